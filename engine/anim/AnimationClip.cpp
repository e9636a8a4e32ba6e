/*
 * Turns clip JSON into AnimationClip objects and evaluates their curves at a given time. The
 * registered loader reads and parses a file, then hands it to FromJson, which uses ReadCurve for
 * each curve, sorts the events and settles the length. Problems travel upward as text in `error`,
 * gaining context at each level until the loader reports them and returns null. Sample relies on
 * what ReadCurve establishes: ascending times, one value per time and unit quaternions.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace eng {

namespace {

using Json = nlohmann::ordered_json;

// Numbers expected after the time in a key, so a quaternion key is a list of five and an active
// key a list of two. A new enumerator counts as three values unless given a case.
int ValueCount(ClipProperty p) {
  switch (p) {
    case ClipProperty::Quaternion: return 4;
    case ClipProperty::Active: return 1;
    default: return 3;
  }
}

bool PropertyFromName(const std::string& name, ClipProperty& out) {
  static const std::pair<const char*, ClipProperty> kNames[] = {
      {"position", ClipProperty::Position}, {"rotation", ClipProperty::Rotation},
      {"quaternion", ClipProperty::Quaternion}, {"scale", ClipProperty::Scale},
      {"active", ClipProperty::Active}};
  for (const auto& [n, p] : kNames) {
    if (name == n) {
      out = p;
      return true;
    }
  }
  return false;
}

// On failure `curve` may already hold some of the keys, so the caller must drop it. The failure
// returns use the comma operator: the message is assigned first, then false is the result.
bool ReadCurve(const Json& j, ClipCurve& curve, std::string& error) {
  if (!j.is_object()) return error = "expected an object", false;
  for (const auto& [key, _] : j.items()) {
    if (key != "path" && key != "property" && key != "keys") {
      return error = "unknown key \"" + key + "\"", false;
    }
  }
  if (j.contains("path")) {
    if (!j["path"].is_string()) return error = "\"path\" must be a string", false;
    curve.path = j["path"].get<std::string>();
  }
  if (!j.contains("property") || !j["property"].is_string() ||
      !PropertyFromName(j["property"].get<std::string>(), curve.property)) {
    return error = "\"property\" must be one of position, rotation, quaternion, scale, active",
           false;
  }
  const Json* keys = j.contains("keys") ? &j["keys"] : nullptr;
  if (!keys || !keys->is_array() || keys->empty()) {
    return error = "\"keys\" must be a non-empty list", false;
  }
  const int n = ValueCount(curve.property);
  // Starts below every valid time, so the first key is checked only against zero. Equal times
  // pass, since only a smaller one is refused.
  float last = -1.0f;
  for (size_t k = 0; k < keys->size(); ++k) {
    const Json& key = (*keys)[k];
    const std::string where = "key " + std::to_string(k) + ": ";
    if (!key.is_array() || static_cast<int>(key.size()) != n + 1) {
      return error = where + "expected [time, " + std::to_string(n) + " value(s)]", false;
    }
    Vec4 v(0.0f);
    for (int i = 0; i <= n; ++i) {
      const Json& x = key[static_cast<size_t>(i)];
      float f = 0.0f;
      if (x.is_number()) {
        f = x.get<float>();
      } else if (x.is_boolean() && curve.property == ClipProperty::Active && i == 1) {
        f = x.get<bool>() ? 1.0f : 0.0f;
      } else {
        return error = where + "expected numbers", false;
      }
      if (i == 0) {
        if (f < 0.0f || f < last) return error = where + "times must be >= 0 and ascending", false;
        last = f;
        curve.times.push_back(f);
      } else {
        v[i - 1] = f;
      }
    }
    if (curve.property == ClipProperty::Quaternion) {
      // Stored as (x, y, z, w); normalised so hand-written keys need not be exact.
      const float len = glm::length(v);
      // Dividing by a zero length would give non-finite values, so such a key is refused.
      if (len < 1e-6f) return error = where + "zero quaternion", false;
      v /= len;
    }
    curve.values.push_back(v);
  }
  return true;
}

}  // namespace

Vec4 ClipCurve::Sample(float time) const {
  if (times.empty()) return Vec4(0.0f);
  // For finite times these exits leave a time strictly between the first and last key, so `i`
  // below is at least 1 and both values[i - 1] and values[i] exist.
  if (time <= times.front() || times.size() == 1) return values.front();
  if (time >= times.back()) return values.back();
  // First key after `time`; the segment is [i-1, i].
  const size_t i =
      static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
  // With times 0, 1, 1, 2 and a time of 1, upper_bound skips both keys at 1, so i is 3 and the
  // segment starts at the later duplicate: two keys at one time make a jump.
  const Vec4& a = values[i - 1];
  if (property == ClipProperty::Active) return a;
  const Vec4& b = values[i];
  const float span = times[i] - times[i - 1];
  const float t = span > 0.0f ? (time - times[i - 1]) / span : 1.0f;
  if (property == ClipProperty::Quaternion) {
    // Quat takes w first while the Vec4 keeps it last, hence the reordering in and out.
    const Quat q = math::Slerp(Quat(a.w, a.x, a.y, a.z), Quat(b.w, b.x, b.y, b.z), t);
    return {q.x, q.y, q.z, q.w};
  }
  return a + (b - a) * t;
}

// Curves may end at different times, so the latest end wins; a clip with no keys or events gets
// length 0.
void AnimationClip::FitLength() {
  float end = 0.0f;
  for (const ClipCurve& c : curves) {
    if (!c.times.empty()) end = std::max(end, c.times.back());
  }
  for (const ClipEvent& e : events) end = std::max(end, e.time);
  _length = end;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& j, std::string& error) {
  if (!j.is_object()) {
    error = "a clip must be an object";
    return nullptr;
  }
  auto clip = std::make_shared<AnimationClip>();
  for (const auto& [key, _] : j.items()) {
    if (key != "name" && key != "length" && key != "curves" && key != "events" &&
        key != "comment") {
      error = "unknown clip key \"" + key + "\"";
      return nullptr;
    }
  }
  if (j.contains("name")) {
    if (!j["name"].is_string()) {
      error = "\"name\" must be a string";
      return nullptr;
    }
    clip->name = j["name"].get<std::string>();
  }
  if (j.contains("curves")) {
    const Json& curves = j["curves"];
    if (!curves.is_array()) {
      error = "\"curves\" must be a list";
      return nullptr;
    }
    for (size_t i = 0; i < curves.size(); ++i) {
      ClipCurve curve;
      if (!ReadCurve(curves[i], curve, error)) {
        // Prefixes the inner message, giving for example "curves[2]: key 0: zero quaternion".
        error = "curves[" + std::to_string(i) + "]: " + error;
        return nullptr;
      }
      clip->curves.push_back(std::move(curve));
    }
  }
  if (j.contains("events")) {
    const Json& events = j["events"];
    if (!events.is_array()) {
      error = "\"events\" must be a list";
      return nullptr;
    }
    for (size_t i = 0; i < events.size(); ++i) {
      const Json& e = events[i];
      if (!e.is_object() || !e.contains("time") || !e["time"].is_number() ||
          !e.contains("function") || !e["function"].is_string() || e["time"].get<float>() < 0) {
        error = "events[" + std::to_string(i) + "]: expected {\"time\": >= 0, \"function\": name}";
        return nullptr;
      }
      clip->events.push_back({e["time"].get<float>(), e["function"].get<std::string>()});
    }
    // A stable sort keeps events with equal times in the order they were written.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  }
  // Must come before the "length" key is read, because FitLength would overwrite the explicit
  // value. With keys up to 2 s and a "length" of 3, the clip lasts 3 s.
  clip->FitLength();
  if (j.contains("length")) {
    if (!j["length"].is_number() || j["length"].get<float>() < 0) {
      error = "\"length\" must be a number >= 0";
      return nullptr;
    }
    clip->SetLength(j["length"].get<float>());
  }
  return clip;
}

void RegisterAnimationClipLoader(Resources& resources) {
  resources.RegisterLoader<AnimationClip>(
      [](const std::string& path, Resources& r) -> std::shared_ptr<AnimationClip> {
        const std::string file = r.ResolveFile(path, {".clip.json"});
        if (file.empty()) {
          r.ReportError(path, "no clip file (.clip.json)");
          return nullptr;
        }
        std::string text;
        if (!Resources::ReadFile(file, text)) {
          r.ReportError(path, file + ": cannot read");
          return nullptr;
        }
        // The last argument turns parse exceptions off, so bad text gives a discarded value to
        // test.
        const Json j = Json::parse(text, nullptr, false);
        if (j.is_discarded()) {
          r.ReportError(path, file + ": not valid JSON");
          return nullptr;
        }
        std::string error;
        auto clip = AnimationClip::FromJson(j, error);
        if (!clip) r.ReportError(path, file + ": " + error);
        return clip;
      });
}

}  // namespace eng
