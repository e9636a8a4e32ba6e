/*
 * Builds an animator controller from JSON, checking it strictly and stopping at the first mistake
 * with a null result and a message that says where it is. Parameters are read first, then states,
 * the default state and transitions, because later sections name entries of earlier ones and those
 * names are turned into list indices on the spot. A registered loader finds and reads the file,
 * parses its text, and passes itself along so that states can load clips by path.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/platform/JsonReader.h"

#include <algorithm>

namespace eng {

namespace {

using Json = nlohmann::ordered_json;

// Refuses any key outside the allowed list, so a misspelt optional key is reported instead of
// silently leaving its default in force. "comment" passes everywhere. On success error is left
// untouched, which the callers depend on.
bool CheckKeys(const Json& j, std::initializer_list<const char*> allowed, std::string& error) {
  for (const auto& [key, _] : j.items()) {
    if (key == "comment") continue;
    // The init-capture gives the lambda a real variable, since C++17 does not let a lambda capture
    // a structured binding directly.
    if (std::none_of(allowed.begin(), allowed.end(), [&key = key](const char* a) { return key == a; })) {
      error = "unknown key \"" + key + "\"";
      return false;
    }
  }
  return true;
}

// On failure p may be half filled, so the caller must drop it.
bool ReadParameter(const Json& j, AnimatorParameter& p, std::string& error) {
  if (!j.is_object() || !CheckKeys(j, {"name", "type", "default"}, error)) {
    // CheckKeys sets a message when it fails, so an empty one means the value was not an object.
    // This holds only if error was empty on entry.
    if (error.empty()) error = "expected an object";
    return false;
  }
  // The comma operator stores the message and then yields false as the return value; the same form
  // is used below.
  if (!j.contains("name") || !j["name"].is_string()) return error = "\"name\" missing", false;
  p.name = j["name"].get<std::string>();
  // A missing or non-string type becomes an empty string, which matches no branch below and ends
  // in the error, so the type is mandatory.
  const std::string type = j.contains("type") && j["type"].is_string()
                               ? j["type"].get<std::string>()
                               : std::string();
  if (type == "float") p.type = AnimatorParameterType::Float;
  else if (type == "int") p.type = AnimatorParameterType::Int;
  else if (type == "bool") p.type = AnimatorParameterType::Bool;
  else if (type == "trigger") p.type = AnimatorParameterType::Trigger;
  else return error = "\"type\" must be float, int, bool or trigger", false;
  if (j.contains("default")) {
    const Json& d = j["default"];
    // The default must fit the declared type. A float accepts 2 as well as 2.5, an int refuses 2.0
    // because JSON parsing makes it a floating-point number, and bool and trigger share the
    // boolean default.
    switch (p.type) {
      case AnimatorParameterType::Float:
        if (!d.is_number()) return error = "\"default\" must be a number", false;
        p.defaultFloat = d.get<float>();
        break;
      case AnimatorParameterType::Int:
        if (!d.is_number_integer()) return error = "\"default\" must be a whole number", false;
        p.defaultInt = d.get<int>();
        break;
      default:
        if (!d.is_boolean()) return error = "\"default\" must be true or false", false;
        p.defaultBool = d.get<bool>();
        break;
    }
  }
  return true;
}

// Resolves the parameter name to its index in c, so the controller's parameters must be complete
// before any condition is read.
bool ReadCondition(const Json& j, const AnimatorController& c, AnimatorCondition& out,
                   std::string& error) {
  if (!j.is_object() || !CheckKeys(j, {"parameter", "mode", "value"}, error)) {
    if (error.empty()) error = "expected an object";
    return false;
  }
  if (!j.contains("parameter") || !j["parameter"].is_string()) {
    return error = "\"parameter\" missing", false;
  }
  const std::string name = j["parameter"].get<std::string>();
  out.parameter = c.FindParameter(name);
  if (out.parameter < 0) return error = "no parameter \"" + name + "\"", false;
  const AnimatorParameterType type = c.parameters[static_cast<size_t>(out.parameter)].type;
  const bool boolish = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
  // A bool or trigger may leave out the mode and gets "if". A number parameter without one gets an
  // empty string, which the table lookup rejects.
  std::string mode = j.contains("mode") && j["mode"].is_string() ? j["mode"].get<std::string>()
                     : boolish                                   ? "if"
                                                                 : "";
  static const std::pair<const char*, ConditionMode> kModes[] = {
      {"if", ConditionMode::If},         {"ifNot", ConditionMode::IfNot},
      {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
      {"equals", ConditionMode::Equals}, {"notEqual", ConditionMode::NotEqual}};
  bool found = false;
  for (const auto& [n, m] : kModes) {
    if (mode == n) {
      out.mode = m;
      found = true;
    }
  }
  if (!found) return error = "\"mode\" must be if, ifNot, greater, less, equals or notEqual", false;
  const bool needsValue = out.mode != ConditionMode::If && out.mode != ConditionMode::IfNot;
  // Equal flags mean a mismatch: both true is, for example, "greater" on a bool, both false is
  // "if" on a number. One comparison therefore catches both mistakes, and boolish picks the
  // message.
  if (needsValue == boolish) {
    return error = boolish ? "a bool or trigger parameter takes \"if\" or \"ifNot\""
                           : "a number parameter takes greater, less, equals or notEqual",
           false;
  }
  if (type == AnimatorParameterType::Trigger && out.mode == ConditionMode::IfNot) {
    return error = "a trigger takes \"if\" only", false;
  }
  // The threshold is kept as a float even for int parameters. With "if" or "ifNot" a given value
  // is accepted but not read.
  if (needsValue) {
    if (!j.contains("value") || !j["value"].is_number()) return error = "\"value\" missing", false;
    out.threshold = j["value"].get<float>();
  }
  return true;
}

}  // namespace

// Exact, case-sensitive search that returns the position in the list, or -1. Transitions and the
// default state store this position, so reordering states after loading would make them point
// elsewhere.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Returns the list position or -1, like FindState; conditions and speed parameters store it.
int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// True only the first time a given text is passed, then false for as long as this controller
// lives. The memory belongs to the controller, so animators sharing it also share what has been
// reported.
bool AnimatorController::FirstReport(std::string_view what) const {
  if (std::find(_reported.begin(), _reported.end(), what) != _reported.end()) return false;
  _reported.emplace_back(what);
  return true;
}

// Expects error to be empty on entry, because the readers tell their failures apart by it.
// resources may be null as long as no state gives its clip as a path.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j,
                                                                 Resources* resources,
                                                                 std::string& error) {
  if (!j.is_object()) {
    error = "a controller must be an object";
    return nullptr;
  }
  if (!CheckKeys(j, {"defaultState", "parameters", "states", "transitions"}, error)) return nullptr;
  auto c = std::make_shared<AnimatorController>();

  if (j.contains("parameters")) {
    const Json& list = j["parameters"];
    if (!list.is_array()) {
      error = "\"parameters\" must be a list";
      return nullptr;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      AnimatorParameter p;
      if (!ReadParameter(list[i], p, error)) {
        error = "parameters[" + std::to_string(i) + "]: " + error;
        return nullptr;
      }
      // Tested before the parameter is added, or it would find itself. Duplicates must be refused
      // because a lookup by name only ever reaches the first.
      if (c->FindParameter(p.name) >= 0) {
        error = "parameters[" + std::to_string(i) + "]: \"" + p.name + "\" given twice";
        return nullptr;
      }
      c->parameters.push_back(std::move(p));
    }
  }

  if (!j.contains("states") || !j["states"].is_array()) {
    error = "\"states\" must be a list";
    return nullptr;
  }
  const Json& states = j["states"];
  for (size_t i = 0; i < states.size(); ++i) {
    const Json& s = states[i];
    const std::string where = "states[" + std::to_string(i) + "]: ";
    if (!s.is_object() || !CheckKeys(s, {"name", "clip", "speed", "loop", "speedParameter"}, error)) {
      error = where + (error.empty() ? "expected an object" : error);
      return nullptr;
    }
    AnimatorState state;
    if (!s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty()) {
      error = where + "\"name\" missing";
      return nullptr;
    }
    state.name = s["name"].get<std::string>();
    if (c->FindState(state.name) >= 0) {
      error = where + "state \"" + state.name + "\" given twice";
      return nullptr;
    }
    if (s.contains("speed")) {
      if (!s["speed"].is_number()) {
        error = where + "\"speed\" must be a number";
        return nullptr;
      }
      state.speed = s["speed"].get<float>();
    }
    if (s.contains("loop")) {
      if (!s["loop"].is_boolean()) {
        error = where + "\"loop\" must be true or false";
        return nullptr;
      }
      state.loop = s["loop"].get<bool>();
    }
    if (s.contains("speedParameter")) {
      const Json& sp = s["speedParameter"];
      // A value that is not a string is treated like an unknown name. The test for a negative
      // index has to come first, as it keeps the type check from indexing out of range.
      state.speedParameter = sp.is_string() ? c->FindParameter(sp.get<std::string>()) : -1;
      if (state.speedParameter < 0 ||
          c->parameters[static_cast<size_t>(state.speedParameter)].type !=
              AnimatorParameterType::Float) {
        error = where + "\"speedParameter\" must name a float parameter";
        return nullptr;
      }
    }
    if (s.contains("clip")) {
      const Json& clip = s["clip"];
      // A clip is either a path to load, or an object holding the clip itself. Null or no key
      // leaves the state without a clip, which is allowed.
      if (clip.is_string()) {
        if (!resources) {
          error = where + "clip paths need resources";
          return nullptr;
        }
        state.clip = resources->LoadResource<AnimationClip>(clip.get<std::string>());
        if (!state.clip) {
          error = where + "cannot load clip \"" + clip.get<std::string>() + "\"";
          return nullptr;
        }
      } else if (!clip.is_null()) {
        std::string clipError;
        auto inlineClip = AnimationClip::FromJson(clip, clipError);
        if (!inlineClip) {
          error = where + "clip: " + clipError;
          return nullptr;
        }
        // An unnamed inline clip takes the name of its state; a clip loaded by path is left as it
        // is.
        if (inlineClip->name.empty()) inlineClip->name = state.name;
        state.clip = std::move(inlineClip);
      }
    }
    c->states.push_back(std::move(state));
  }

  // The first state is the default unless one is named. With an empty list the index is -1, and
  // naming a default then fails.
  c->defaultState = c->states.empty() ? -1 : 0;
  if (j.contains("defaultState")) {
    const Json& d = j["defaultState"];
    c->defaultState = d.is_string() ? c->FindState(d.get<std::string>()) : -1;
    if (c->defaultState < 0) {
      error = "\"defaultState\" must name a state";
      return nullptr;
    }
  }

  if (j.contains("transitions")) {
    const Json& list = j["transitions"];
    if (!list.is_array()) {
      error = "\"transitions\" must be a list";
      return nullptr;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& t = list[i];
      const std::string where = "transitions[" + std::to_string(i) + "]: ";
      if (!t.is_object() ||
          !CheckKeys(t, {"from", "to", "conditions", "exitTime", "offset"}, error)) {
        error = where + (error.empty() ? "expected an object" : error);
        return nullptr;
      }
      AnimatorTransition tr;
      const std::string from = t.contains("from") && t["from"].is_string()
                                   ? t["from"].get<std::string>()
                                   : std::string();
      // -1 stands for "*", any state, but is also what FindState returns for an unknown name. The
      // check below therefore compares the text too. A missing "from" becomes empty and is
      // refused, since state names cannot be empty.
      tr.from = from == "*" ? -1 : c->FindState(from);
      if (from != "*" && tr.from < 0) {
        error = where + "\"from\" must name a state or be \"*\"";
        return nullptr;
      }
      tr.to = t.contains("to") && t["to"].is_string() ? c->FindState(t["to"].get<std::string>()) : -1;
      if (tr.to < 0) {
        error = where + "\"to\" must name a state";
        return nullptr;
      }
      if (t.contains("conditions")) {
        const Json& conds = t["conditions"];
        if (!conds.is_array()) {
          error = where + "\"conditions\" must be a list";
          return nullptr;
        }
        for (size_t k = 0; k < conds.size(); ++k) {
          AnimatorCondition cond;
          // error is still empty here, as ReadCondition needs; the place is put in front
          // afterwards, giving for example "transitions[2]: conditions[0]: no parameter".
          if (!ReadCondition(conds[k], *c, cond, error)) {
            error = where + "conditions[" + std::to_string(k) + "]: " + error;
            return nullptr;
          }
          tr.conditions.push_back(cond);
        }
      }
      for (const char* key : {"exitTime", "offset"}) {
        if (!t.contains(key)) continue;
        // Negative numbers are refused because a negative exitTime is read below as none given.
        if (!t[key].is_number() || t[key].get<float>() < 0) {
          error = where + "\"" + key + "\" must be a number >= 0";
          return nullptr;
        }
        (std::string(key) == "exitTime" ? tr.exitTime : tr.offset) = t[key].get<float>();
      }
      // With neither, nothing would say when to take the transition. An exitTime of 0 counts as
      // given.
      if (tr.conditions.empty() && tr.exitTime < 0) {
        error = where + "needs conditions or an exitTime";
        return nullptr;
      }
      c->transitions.push_back(std::move(tr));
    }
  }
  return c;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJsonText(std::string_view text,
                                                                     Resources* resources,
                                                                     std::string& error) {
  Json j;
  // The project's own reader goes first and the library parser is the fallback. Its false argument
  // turns exceptions off, so bad text yields a discarded value, which is tested next.
  if (!json_reader::ReadJson(text, j)) j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "not valid JSON";
    return nullptr;
  }
  return FromJson(j, resources, error);
}

void RegisterAnimatorControllerLoader(Resources& resources) {
  resources.RegisterLoader<AnimatorController>(
      [](const std::string& path, Resources& r) -> std::shared_ptr<AnimatorController> {
        // The path comes without its ending; an empty result means no file was found for it.
        const std::string file = r.ResolveFile(path, {".controller.json", ".json"});
        if (file.empty()) {
          r.ReportError(path, "no controller file (.controller.json or .json)");
          return nullptr;
        }
        std::string text;
        if (!Resources::ReadFile(file, text)) {
          r.ReportError(path, file + ": cannot read");
          return nullptr;
        }
        std::string error;
        // Passing the same Resources lets clip paths inside the controller load through it. On
        // failure c is null, and the null is returned after the report.
        auto c = AnimatorController::FromJsonText(text, &r, error);
        if (!c) r.ReportError(path, file + ": " + error);
        return c;
      });
}

}  // namespace eng
