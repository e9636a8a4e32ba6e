/*
 * Drives the interactive widgets from pointer events and a per-frame update. Pointer handlers
 * record whether the pointer is down and inside; currentState ranks those flags, and UpdateVisual
 * turns the result into a tint that LateUpdate fades in. UpdateVisual is virtual, so the same
 * per-frame call also refreshes a toggle's mark and a slider's anchors. Toggle and slider values
 * change through Set, which stores the new value before it calls listeners.
 */
#include "engine/ui/Widgets.h"

#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace eng {
// Returns an empty string on success, else a message, as in "fadeDuration: expected a number".
// Entries read before the error stay written to out.
std::string FieldTraits<ui::ColorBlock>::Read(ui::ColorBlock& out, const Json& v, FieldReader& reader) {
  if (!v.is_object()) return "expected an object of colours, " + detail::DescribeJson(v);
  struct Slot {
    const char* name;
    Color* color;
  };
  const Slot slots[] = {{"normalColor", &out.normalColor}, {"highlightedColor", &out.highlightedColor},
                        {"pressedColor", &out.pressedColor}, {"disabledColor", &out.disabledColor}};
  for (const Slot& s : slots) {
    if (!v.contains(s.name)) continue;
    std::string error = FieldTraits<Color>::Read(*s.color, v[s.name], reader);
    if (!error.empty()) return std::string(s.name) + ": " + error;
  }
  for (const char* name : {"colorMultiplier", "fadeDuration"}) {
    if (!v.contains(name)) continue;
    if (!v[name].is_number()) return std::string(name) + ": expected a number";
    (std::string(name) == "colorMultiplier" ? out.colorMultiplier : out.fadeDuration) = v[name].get<float>();
  }
  return {};
}
}  // namespace eng

namespace eng::ui {

// ---- selectable ----

void Selectable::Reflect(Reflector& r) {
  r.field("interactable", &Selectable::_interactable)
      .field("transition", &Selectable::transition)
      .field("targetGraphic", &Selectable::targetGraphic)
      .field("colors", &Selectable::colors);
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  _tinted = nullptr;  // the first tint after enabling is applied at once
  UpdateVisual();
}

void Selectable::OnDisable() {
  _down = false;
  _inside = false;
  _fading = false;
  _tinted = nullptr;
  if (Graphic* g = targetGraphic.Get(); g && transition == Transition::ColorTint) g->SetTint(Color::White());
}

// Asks for the state again each frame, because a canvas group above, the colours or the target
// graphic can change without a pointer event. Then it moves a running fade on.
void Selectable::LateUpdate() {
  UpdateVisual();
  Graphic* g = targetGraphic.Get();
  if (!_fading || !g) return;
  _fadeTime += Time::unscaledDeltaTime();
  const float t = colors.fadeDuration > 0 ? std::min(1.0f, _fadeTime / colors.fadeDuration) : 1.0f;
  g->SetTint(Lerp(_tintFrom, _tintTo, t));
  if (t >= 1) _fading = false;
}

void Selectable::SetInteractable(bool on) {
  _interactable = on;
  if (!on) _down = false;
  UpdateVisual();
}

bool Selectable::IsInteractable() const { return _interactable && CanvasGroup::InteractableOf(*gameObject()); }

// The order of the tests is the ranking: Disabled beats the rest, and a press dragged off the
// widget shows Normal until the pointer returns.
Selectable::State Selectable::currentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (_down && _inside) return State::Pressed;
  if (_inside) return State::Highlighted;
  return State::Normal;
}

void Selectable::UpdateVisual() {
  if (transition != Transition::ColorTint) return;
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  Color c = colors.normalColor;
  switch (currentState()) {
    case State::Normal: c = colors.normalColor; break;
    case State::Highlighted: c = colors.highlightedColor; break;
    case State::Pressed: c = colors.pressedColor; break;
    case State::Disabled: c = colors.disabledColor; break;
  }
  const float m = colors.colorMultiplier;
  const Color target(std::min(1.0f, c.r * m), std::min(1.0f, c.g * m), std::min(1.0f, c.b * m),
                     std::min(1.0f, c.a * m));
  // A graphic not tinted yet, a fade without duration or an inactive widget gets the colour
  // directly. _tinted is compared, not dereferenced.
  if (g != _tinted || colors.fadeDuration <= 0 || !isActiveAndEnabled()) {
    g->SetTint(target);
    _tinted = g;
    _tintTo = target;
    _fading = false;
    return;
  }
  // LateUpdate comes here each frame; without this return the fade would restart at zero time and
  // never finish.
  if (target == _tintTo) return;
  // Starts from the tint shown now, so a fade cut short by a new state does not jump.
  _tintFrom = g->tint();
  _tintTo = target;
  _fadeTime = 0;
  _fading = true;
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  _down = true;
  UpdateVisual();
}
// No interactable check here, unlike in OnPointerDown: a widget disabled by a canvas group during
// a press must still drop _down.
void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  _down = false;
  UpdateVisual();
}
void Selectable::OnPointerEnter(PointerEventData&) {
  _inside = true;
  UpdateVisual();
}
void Selectable::OnPointerExit(PointerEventData&) {
  _inside = false;
  UpdateVisual();
}

// ---- button ----

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  Press();
}

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

// ---- toggle group ----

void ToggleGroup::Reflect(Reflector& r) { r.field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

void ToggleGroup::RegisterToggle(Toggle& t) {
  for (auto& r : _toggles) {
    if (r.Get() == &t) return;
  }
  _toggles.emplace_back(&t);
}

void ToggleGroup::UnregisterToggle(Toggle& t) {
  std::erase_if(_toggles, [&t](const Ref<Toggle>& r) { return !r || r.Get() == &t; });
}

// Walks a copy because listeners called from Set may register or unregister toggles. The toggle
// passed in must be registered and already on: in a group that needs one, the others' Set(false)
// looks for another that is on and would refuse without it.
void ToggleGroup::NotifyToggleOn(Toggle& on, bool sendCallback) {
  const std::vector<Ref<Toggle>> copy = _toggles;
  for (const auto& r : copy) {
    Toggle* t = r.Get();
    if (!t || t == &on) continue;
    t->Set(false, sendCallback);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  for (const auto& r : _toggles) {
    if (r && r->isOn()) return true;
  }
  return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const auto& r : _toggles) {
    if (r && r->isOn()) out.push_back(r.Get());
  }
  return out;
}

// Lifts the rule for the loop; otherwise Set would refuse to turn off the last toggle still on.
void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool was = allowSwitchOff;
  allowSwitchOff = true;
  const std::vector<Ref<Toggle>> copy = _toggles;
  for (const auto& r : copy) {
    if (Toggle* t = r.Get()) t->Set(false, sendCallback);
  }
  allowSwitchOff = was;
}

void ToggleGroup::EnsureValidState() {
  if (allowSwitchOff || AnyTogglesOn()) return;
  for (const auto& r : _toggles) {
    if (Toggle* t = r.Get(); t && t->isActiveAndEnabled()) {
      t->SetIsOn(true);
      return;
    }
  }
}

// ---- toggle ----

void Toggle::Reflect(Reflector& r) {
  Selectable::Reflect(r);
  r.field("isOn", &Toggle::_isOn).field("graphic", &Toggle::graphic).field("group", &Toggle::_group);
}

// Joining is silent. When two toggles of one group are both loaded as on, the one enabled later
// stays on and turns the earlier off.
void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = _group.Get()) {
    g->RegisterToggle(*this);
    if (_isOn) g->NotifyToggleOn(*this, false);
  }
  UpdateMark();
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = _group.Get()) g->UnregisterToggle(*this);
  Selectable::OnDisable();
}

// An inactive toggle just stores the group; OnEnable registers it later. Null takes it out of its
// group.
void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = _group.Get()) old->UnregisterToggle(*this);
  _group = g;
  if (g && isActiveAndEnabled()) {
    g->RegisterToggle(*this);
    if (_isOn) g->NotifyToggleOn(*this);
  }
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (_isOn == on) return;
  ToggleGroup* g = _group.Get();
  const bool grouped = g && isActiveAndEnabled();
  // The last toggle that is on in a group that needs one stays on.
  if (!on && grouped && !g->allowSwitchOff) {
    bool other = false;
    for (const auto& r : g->toggles()) {
      if (r && r.Get() != this && r->isOn()) other = true;
    }
    if (!other) return;
  }
  _isOn = on;
  if (on && grouped) g->NotifyToggleOn(*this, notify);
  UpdateMark();
  // Comes last, so listeners find mark and group settled; _isOn is read again because listeners of
  // other toggles ran in between.
  if (notify) onValueChanged.Invoke(_isOn);
}

void Toggle::UpdateVisual() {
  Selectable::UpdateVisual();
  UpdateMark();
}

void Toggle::UpdateMark() {
  if (Graphic* m = graphic.Get()) m->SetCrossFadeAlpha(_isOn ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!_isOn);
}

// ---- slider ----

void Slider::Reflect(Reflector& r) {
  Selectable::Reflect(r);
  r.field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .field("direction", &Slider::direction)
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .field("value", &Slider::_value);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  _value = Clamp(_value);
  UpdateVisuals();
}

float Slider::Clamp(float v) const {
  // std::clamp needs its low bound first, so a range given as 10 to 0 is sorted here.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::value() const { return wholeNumbers ? std::round(_value) : _value; }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

// Also right for a falling range: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25. Equal ends
// give 0 instead of a division by zero.
float Slider::normalizedValue() const {
  if (minValue == maxValue) return 0;
  return math::Clamp01((value() - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float v) { SetValue(minValue + (maxValue - minValue) * v); }

void Slider::Set(float v, bool notify) {
  // Clamped before the comparison: with wholeNumbers, a drag from 2.1 to 2.3 stays at 2 and calls
  // nobody.
  v = Clamp(v);
  if (v == _value) return;
  _value = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(v);
}

// Places both by anchors alone, with the cross axis spanning the parent. For n = 0.25 the fill
// covers 0 to 0.25, or 0.75 to 1 when reversed; the handle's two anchors meet at 0.25 or 0.75.
void Slider::UpdateVisuals() {
  const int a = axis();
  const float n = normalizedValue();
  if (RectTransform* f = fillRect.Get()) {
    Vec2 mn(0, 0), mx(1, 1);
    if (reversed()) {
      mn[a] = 1 - n;
    } else {
      mx[a] = n;
    }
    if (f->anchorMin() != mn || f->anchorMax() != mx) f->SetAnchors(mn, mx);
  }
  if (RectTransform* h = handleRect.Get()) {
    Vec2 mn(0, 0), mx(1, 1);
    mn[a] = mx[a] = reversed() ? 1 - n : n;
    if (h->anchorMin() != mn || h->anchorMax() != mx) h->SetAnchors(mn, mx);
  }
}

void Slider::UpdateVisual() {
  Selectable::UpdateVisual();
  UpdateVisuals();  // also after the fill or handle was assigned, or the range changed
}

// Measures along the handle's parent, or the fill's when there is no handle parent. With an area
// that starts at -100 and is 200 wide, a local 50 gives 0.75, and 0.25 when reversed; points
// beyond the ends clamp to 0 or 1.
void Slider::UpdateDrag(const PointerEventData& e) {
  RectTransform* area = nullptr;
  if (handleRect) area = handleRect->parentRect();
  if (!area && fillRect) area = fillRect->parentRect();
  if (!area) return;
  Vec2 local;
  if (!area->ScreenPointToLocal(e.position, local)) return;
  const Rect r = area->rect();
  const int a = axis();
  const float size = r.size()[a];
  if (size <= 0) return;
  float t = math::Clamp01((local[a] - r.min()[a]) / size);
  if (reversed()) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  UpdateDrag(e);
}

}  // namespace eng::ui
