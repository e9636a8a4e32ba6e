/*
 * Plays controller states on an object's hierarchy: each Step advances the clock, fires the events
 * it passed, reports a finished state, takes transitions and writes the pose. State changes go
 * through Enter, which resets the clock and has Bind resolve the clip's curve paths to transforms.
 * ApplyPose then samples the curves through ApplyClip, laying the new state over the old during a
 * fade. A negative `_state` means nothing is playing; otherwise it indexes the states of
 * `_controller`, so the two must change together. Events and the end listener can call back in, so
 * Step rechecks its state after them.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationModule.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Lets callers name a state with or without the layer prefix; a name lacking it passes through
// unchanged.
std::string_view StripLayer(std::string_view name) {
  const std::string_view prefix = Animator::kLayerPrefix;
  if (name.substr(0, prefix.size()) == prefix) name.remove_prefix(prefix.size());
  return name;
}

// currentStateName returns a reference, so its "no state" result needs an object that outlives the
// call.
const std::string kEmpty;

}  // namespace

void Animator::Reflect(Reflector& r) {
  r.field("_controller", &Animator::_controller)
      .field("_speed", &Animator::_speed)
      .field("_updateMode", &Animator::_updateMode);
}

void RegisterAnimationComponents() {
  RegisterComponent<Animator>("Animator");
  RegisterEnum<AnimatorUpdateMode>({{"Normal", 0}, {"UnscaledTime", 1}});
}

// Everything that indexes or points into the old controller is dropped before the new default
// state is entered. On an inactive animator `_started` stays false, which leaves that entry to
// OnEnable.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  _controller = std::move(controller);
  _state = -1;
  _fading = false;
  _time = 0.0f;
  _bindings.clear();
  _boundClip = nullptr;
  ResetParameters();
  _started = false;
  if (isActiveAndEnabled()) {
    _started = true;
    if (_controller && _controller->defaultState >= 0) Enter(_controller->defaultState, 0.0f);
  }
}

void Animator::ResetParameters() {
  _params.clear();
  if (!_controller) return;
  _params.resize(_controller->parameters.size());
  for (size_t i = 0; i < _params.size(); ++i) {
    const AnimatorParameter& p = _controller->parameters[i];
    _params[i].f = p.defaultFloat;
    _params[i].i = p.defaultInt;
    _params[i].b = p.defaultBool;
  }
}

void Animator::OnEnable() {
  if (Engine* e = Engine::Current()) {
    if (auto* m = e->GetModule<AnimationModule>()) m->Add(*this);
  }
  // The default state starts the first time the animator runs; later enables carry on from
  // where it stopped.
  if (!_started) {
    _started = true;
    // Only a size mismatch resets the parameters, so values set before the first enable are kept.
    if (_params.size() != (_controller ? _controller->parameters.size() : 0)) ResetParameters();
    if (_controller && _controller->defaultState >= 0 && _state < 0) {
      Enter(_controller->defaultState, 0.0f);
    }
  }
}

void Animator::OnDisable() {
  if (Engine* e = Engine::Current()) {
    if (auto* m = e->GetModule<AnimationModule>()) m->Remove(*this);
  }
}

void Animator::OnCloned(const Component&) {
  // Playback state is per object: a copy starts afresh from its controller.
  _state = -1;
  // The index must be cleared too: AnimationModule::Add ignores an animator whose index is 0 or
  // more, so a copied one would keep the clone from being stepped. The emptied parameters are
  // refilled with defaults by the size checks elsewhere.
  _time = 0.0f;
  _started = false;
  _moduleIndex = -1;
  _bindings.clear();
  _boundClip = nullptr;
  _params.clear();
}

// Shared lookup for Play and CrossFade; `call` only names the caller in the log. A hit also
// readies the parameters and sets `_started`, so a state requested before the first enable is not
// replaced by the default one.
int Animator::FindState(std::string_view stateName, const char* call) {
  if (!_controller) {
    Log::Error("Animator on \"", name(), "\": ", call, "(\"", stateName, "\") without a controller");
    return -1;
  }
  const int s = _controller->FindState(StripLayer(stateName));
  if (s < 0) {
    if (_controller->FirstReport(std::string("state:").append(stateName))) {
      Log::Error("Animator on \"", name(), "\": no state \"", stateName, "\" in controller ",
                 _controller->label());
    }
    return -1;
  }
  if (_params.size() != _controller->parameters.size()) ResetParameters();
  _started = true;
  return s;
}

// `normalizedTime` is a fraction of the clip: 0.5 in a 2 s clip starts at 1 s. Infinite and NaN
// values become 0, and Enter raises negative ones to 0.
void Animator::Play(std::string_view stateName, float normalizedTime) {
  const int s = FindState(stateName, "Play");
  if (s >= 0) Enter(s, std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
}

void Animator::CrossFade(std::string_view stateName, float fadeSeconds) {
  const int s = FindState(stateName, "CrossFade");
  if (s < 0) return;
  // Written as a negation so that a NaN duration also takes the immediate path. With no current
  // state there is nothing to fade from.
  if (!(fadeSeconds > 0.0f) || _state < 0) {
    Enter(s, 0.0f);
    return;
  }
  const int from = _state;
  const float fromTime = _time;
  // Copied before Enter, whose Bind call replaces `_bindings` with those of the new clip.
  std::vector<Ref<Transform>> fromBindings = _bindings;
  // Enter clears `_fading`, so the fade fields are set after it. Its pose write is held back
  // because it would show the new state at full weight before the fade begins.
  Enter(s, 0.0f, false);
  _fading = true;
  _prevState = from;
  _prevTime = fromTime;
  _prevBindings = std::move(fromBindings);
  _fadeTime = 0.0f;
  _fadeDuration = fadeSeconds;
  if (isActiveAndEnabled()) ApplyPose();
}

// Needs a controller and a valid state index. It ends a running fade and rearms the end notice, so
// entering the current state again restarts it.
void Animator::Enter(int state, float normalizedTime, bool writePose) {
  _state = state;
  _fading = false;
  const AnimatorState& st = _controller->states[static_cast<size_t>(state)];
  const float length = st.clip ? st.clip->length() : 0.0f;
  _time = std::max(0.0f, normalizedTime) * length;
  _endSent = false;
  Bind();
  if (writePose && isActiveAndEnabled()) ApplyPose();
}

// Forgetting the bound clip defeats the early return in Bind, so paths are looked up again after
// the hierarchy changed.
void Animator::Rebind() {
  _boundClip = nullptr;
  Bind();
}

// Keeps `_bindings` parallel to the clip's curves: entry i is the target of curve i. A path that
// finds no object still gets a null entry, since leaving it out would shift later curves onto the
// wrong targets.
void Animator::Bind() {
  const AnimationClip* clip =
      _state >= 0 ? _controller->states[static_cast<size_t>(_state)].clip.get() : nullptr;
  if (clip == _boundClip && _bindings.size() == (clip ? clip->curves.size() : 0)) return;
  _boundClip = clip;
  _bindings.clear();
  if (!clip) return;
  _bindings.reserve(clip->curves.size());
  Transform* root = transform();
  for (const ClipCurve& c : clip->curves) {
    Transform* t = c.path.empty() || c.path == "." ? root : (root ? root->Find(c.path) : nullptr);
    _bindings.emplace_back(t);
  }
}

const std::string& Animator::currentStateName() const {
  return _controller && _state >= 0 ? _controller->states[static_cast<size_t>(_state)].name : kEmpty;
}

std::string Animator::currentStateFullPath() const {
  return _state >= 0 ? std::string(kLayerPrefix) + currentStateName() : std::string();
}

bool Animator::IsName(std::string_view name) const {
  return _state >= 0 && !name.empty() && StripLayer(name) == currentStateName();
}

bool Animator::HasState(std::string_view stateName) const {
  return _controller && _controller->FindState(StripLayer(stateName)) >= 0;
}

float Animator::currentClipLength() const {
  if (!_controller || _state < 0) return 0.0f;
  const auto& clip = _controller->states[static_cast<size_t>(_state)].clip;
  return clip ? clip->length() : 0.0f;
}

bool Animator::currentStateLoops() const {
  return _controller && _state >= 0 && _controller->states[static_cast<size_t>(_state)].loop;
}

// Not wrapped for loops: 5 s into a 2 s looping clip gives 2.5. A state without a clip or with
// zero length counts as finished (1), so exit times up to 1 can pass.
float Animator::normalizedTime() const {
  if (_state < 0) return 0.0f;
  const float length = currentClipLength();
  return length > 0.0f ? _time / length : 1.0f;
}

// Returns -1 when the name is unknown or its type differs, so setters do nothing and getters
// return false or zero. On success the index is valid for `_params`, which is rebuilt from the
// defaults if it was too short.
int Animator::ParamIndex(std::string_view pname, AnimatorParameterType type, const char* what) const {
  if (!_controller) return -1;
  const int i = _controller->FindParameter(pname);
  if (i < 0 || _controller->parameters[static_cast<size_t>(i)].type != type) {
    if (_controller->FirstReport(std::string("param:").append(pname))) {
      Log::Error("Animator on \"", name(), "\": no ", what, " parameter \"", pname,
                 "\" in controller ", _controller->label());
    }
    return -1;
  }
  if (static_cast<size_t>(i) >= _params.size()) const_cast<Animator*>(this)->ResetParameters();
  return i;
}

void Animator::SetBool(std::string_view n, bool v) {
  const int i = ParamIndex(n, AnimatorParameterType::Bool, "bool");
  if (i >= 0) _params[static_cast<size_t>(i)].b = v;
}
void Animator::SetInteger(std::string_view n, int v) {
  const int i = ParamIndex(n, AnimatorParameterType::Int, "int");
  if (i >= 0) _params[static_cast<size_t>(i)].i = v;
}
void Animator::SetFloat(std::string_view n, float v) {
  const int i = ParamIndex(n, AnimatorParameterType::Float, "float");
  if (i >= 0) _params[static_cast<size_t>(i)].f = v;
}
void Animator::SetTrigger(std::string_view n) {
  const int i = ParamIndex(n, AnimatorParameterType::Trigger, "trigger");
  if (i >= 0) _params[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view n) {
  const int i = ParamIndex(n, AnimatorParameterType::Trigger, "trigger");
  if (i >= 0) _params[static_cast<size_t>(i)].b = false;
}
bool Animator::GetBool(std::string_view n) const {
  const int i = ParamIndex(n, AnimatorParameterType::Bool, "bool");
  return i >= 0 && _params[static_cast<size_t>(i)].b;
}
int Animator::GetInteger(std::string_view n) const {
  const int i = ParamIndex(n, AnimatorParameterType::Int, "int");
  return i >= 0 ? _params[static_cast<size_t>(i)].i : 0;
}
float Animator::GetFloat(std::string_view n) const {
  const int i = ParamIndex(n, AnimatorParameterType::Float, "float");
  return i >= 0 ? _params[static_cast<size_t>(i)].f : 0.0f;
}

// Takes the first transition in list order whose exit time and conditions all pass, so earlier
// entries have priority. One without conditions needs only its exit time, if it has one.
bool Animator::CheckTransitions() {
  const float nt = normalizedTime();
  for (const AnimatorTransition& t : _controller->transitions) {
    // A negative `from` matches any current state except the target, which keeps such a transition
    // from restarting its own state over and over.
    if (t.from >= 0 ? t.from != _state : t.to == _state) continue;
    if (t.exitTime >= 0.0f && nt < t.exitTime) continue;
    bool ok = true;
    for (const AnimatorCondition& c : t.conditions) {
      const ParamValue& v = _params[static_cast<size_t>(c.parameter)];
      const AnimatorParameterType type = _controller->parameters[static_cast<size_t>(c.parameter)].type;
      // Bool and trigger values are read through `v.b` by If and IfNot; the numeric modes compare
      // ints as floats.
      const float x = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
      switch (c.mode) {
        case ConditionMode::If: ok = v.b; break;
        case ConditionMode::IfNot: ok = !v.b; break;
        case ConditionMode::Greater: ok = x > c.threshold; break;
        case ConditionMode::Less: ok = x < c.threshold; break;
        case ConditionMode::Equals: ok = x == c.threshold; break;
        case ConditionMode::NotEqual: ok = x != c.threshold; break;
      }
      if (!ok) break;
    }
    if (!ok) continue;
    // Triggers are used up by the transition that fired on them.
    for (const AnimatorCondition& c : t.conditions) {
      if (_controller->parameters[static_cast<size_t>(c.parameter)].type ==
          AnimatorParameterType::Trigger) {
        _params[static_cast<size_t>(c.parameter)].b = false;
      }
    }
    Enter(t.to, t.offset);
    return true;
  }
  return false;
}

// Each interval excludes its start and includes its end, so consecutive steps do not fire an event
// twice. Starting at exactly 0 is widened to -1 to let events at time 0 through.
void Animator::FireEvents(float from, float to) {
  const AnimationClip* clip = _boundClip;
  if (!clip || clip->events.empty() || to <= from) return;
  const float length = clip->length();
  const bool loop = currentStateLoops() && length > 0.0f;
  GameObject* object = gameObject();
  const int state = _state;
  auto fire = [&](float a, float b) {  // events with a < time <= b (time 0 fires from a < 0)
    for (const ClipEvent& e : clip->events) {
      if (e.time <= a || e.time > b) continue;
      for (Component* c : object->components()) {
        if (const MethodInfo* m = c->type().FindMethod(e.function)) m->Call(*c);
      }
      // The event list belongs to the clip that was playing, so the rest is abandoned once another
      // state or clip takes over.
      if (_state != state || _boundClip != clip) return false;  // an event changed the state
    }
    return true;
  };
  if (!loop) {
    fire(from == 0.0f ? -1.0f : from, std::min(to, length));
    return;
  }
  // Walk the cycles the step covers (at most a few per frame).
  float cycleStart = std::floor(from / length) * length;
  // With length 2 and a step from 1.5 to 4.5, the cycles start at 0, 2 and 4 and cover (1.5, 2],
  // (-0.5, 2] and (-2.5, 0.5]. The negative starts include events at time 0. Past 16 cycles the
  // remaining events are dropped.
  for (int guard = 0; guard < 16 && cycleStart < to; ++guard, cycleStart += length) {
    const float a = from - cycleStart;
    const float b = std::min(to - cycleStart, length);
    if (!fire(a <= 0.0f && from == cycleStart ? -1.0f : a, b)) return;
  }
}

// The clock moves first, then events, end notice and transitions run, and the pose comes last so
// that it shows the state finally chosen.
void Animator::Step(float deltaTime) {
  if (!_controller || !isActiveAndEnabled()) return;
  // Held for the step: an event or end listener may hand the animator another controller.
  const std::shared_ptr<AnimatorController> keep = _controller;
  if (_params.size() != _controller->parameters.size()) ResetParameters();
  if (_state < 0) {
    if (_controller->defaultState < 0) return;
    Enter(_controller->defaultState, 0.0f);
  }
  const AnimatorState& st = _controller->states[static_cast<size_t>(_state)];
  float rate = _speed * st.speed;
  if (st.speedParameter >= 0) rate *= _params[static_cast<size_t>(st.speedParameter)].f;
  const float before = _time;
  // A negative rate plays backwards but stops at 0 and does not wrap, even in a looping state.
  _time = std::max(0.0f, _time + deltaTime * rate);
  if (_fading) {
    const AnimatorState& prev = _controller->states[static_cast<size_t>(_prevState)];
    float prevRate = _speed * prev.speed;
    if (prev.speedParameter >= 0) prevRate *= _params[static_cast<size_t>(prev.speedParameter)].f;
    _prevTime = std::max(0.0f, _prevTime + deltaTime * prevRate);
    // The fade follows the animator's speed but not the states' own speeds. The absolute value
    // lets it finish during reverse playback; at speed 0 it stands still.
    _fadeTime += deltaTime * std::abs(_speed);
    if (_fadeTime >= _fadeDuration) _fading = false;
  }
  const int state = _state;
  FireEvents(before, _time);
  // An event played another state (or changed the controller).
  if (_controller != keep || _state != state || !isActiveAndEnabled()) return;
  // Sent once per entry into the state, as Enter clears the flag. The listener may change the
  // state, hence the second check after the call.
  if (!st.loop && !_endSent && _time >= currentClipLength()) {
    _endSent = true;
    if (_onStateEnd) {
      const std::string ended = st.name;
      _onStateEnd(ended);
      if (_controller != keep || _state != state || !isActiveAndEnabled()) return;
    }
  }
  // At most a few transitions per frame, so a cycle of zero-length states cannot spin.
  for (int i = 0; i < 4 && CheckTransitions(); ++i) {
  }
  ApplyPose();
}

// Writes the pose at the current time without advancing the clock or firing events.
void Animator::Evaluate() {
  if (!_controller || _state < 0) return;
  Bind();
  ApplyPose();
}

// In a fade the old state is written at full weight and the new one blended over it: 0.1 s into a
// 0.4 s fade gives weight 0.25. Properties that only the old clip drives therefore keep its values
// until the fade ends.
void Animator::ApplyPose() {
  if (_fading) {
    const AnimatorState& prev = _controller->states[static_cast<size_t>(_prevState)];
    if (prev.clip && !ApplyClip(*prev.clip, _prevTime, prev.loop, _prevBindings, 1.0f)) return;
    if (_boundClip) {
      ApplyClip(*_boundClip, _time, currentStateLoops(), _bindings,
                std::clamp(_fadeTime / _fadeDuration, 0.0f, 1.0f));
    }
    return;
  }
  if (_boundClip) ApplyClip(*_boundClip, _time, currentStateLoops(), _bindings, 1.0f);
}

// Returns false once a curve has deactivated the animator, telling ApplyPose not to write the
// second clip of a fade.
bool Animator::ApplyClip(const AnimationClip& clip, float time, bool loop,
                         const std::vector<Ref<Transform>>& bindings, float weight) {
  const float length = clip.length();
  float t = time;
  if (loop && length > 0.0f) {
    // In a 2 s loop, time 4.5 samples at 0.5 and time 4 samples at 0, not at the end. Otherwise
    // the time is held at the clip's length.
    t = std::fmod(time, length);
  } else if (t > length) {
    t = length;
  }
  const bool blend = weight < 1.0f;
  const size_t n = std::min(bindings.size(), clip.curves.size());
  for (size_t i = 0; i < n; ++i) {
    Transform* target = bindings[i].Get();
    if (!target) continue;
    const ClipCurve& c = clip.curves[i];
    const Vec4 v = c.Sample(t);
    switch (c.property) {
      case ClipProperty::Position: {
        const Vec3 p(v);
        target->SetLocalPosition(blend ? glm::mix(target->localPosition(), p, weight) : p);
        break;
      }
      case ClipProperty::Rotation:
      case ClipProperty::Quaternion: {
        const Quat q = c.property == ClipProperty::Rotation ? math::FromEuler(Vec3(v))
                                                            : Quat(v.w, v.x, v.y, v.z);
        // A blend starts from the transform's present value, which is why the order of the two
        // clips in ApplyPose matters.
        target->SetLocalRotation(blend ? math::Slerp(target->localRotation(), q, weight) : q);
        break;
      }
      case ClipProperty::Scale: {
        const Vec3 p(v);
        target->SetLocalScale(blend ? glm::mix(target->localScale(), p, weight) : p);
        break;
      }
      case ClipProperty::Active: {
        GameObject* go = target->gameObject();
        // A flag cannot be blended, so it applies at full effect whatever the weight.
        const bool on = v.x > 0.5f;
        if (go->activeSelf() != on) go->SetActive(on);
        // Deactivating our own object (or a parent) stops the animator mid-pose.
        if (!isActiveAndEnabled()) return false;
        break;
      }
    }
  }
  return true;
}

}  // namespace eng
