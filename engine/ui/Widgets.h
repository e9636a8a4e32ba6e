#pragma once
// Interactive widgets: Selectable (interactable flag, colour tint of a target graphic),
// Button, Toggle with ToggleGroup, Slider. Listeners are plain std::function callbacks kept
// in a UIEvent.

#include "engine/core/Core.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <functional>
#include <utility>
#include <vector>

namespace eng::ui {

// Listeners called in the order they were added. A listener added or removed while the event
// is being invoked takes effect from the next invocation.
template <typename... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;
  int AddListener(Listener f) {
    _listeners.push_back({++_next, std::move(f)});
    return _next;
  }
  void RemoveListener(int id) {
    std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { _listeners.clear(); }
  size_t ListenerCount() const { return _listeners.size(); }
  void Invoke(Args... args) const {
    const std::vector<Entry> copy = _listeners;
    for (const Entry& e : copy) e.f(args...);
  }

 private:
  struct Entry {
    int id;
    Listener f;
  };
  std::vector<Entry> _listeners;
  int _next = 0;
};

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;  // seconds from one state's colour to the next
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1 };
  enum class State { Normal, Highlighted, Pressed, Disabled };
  static void Reflect(Reflector& r);

  bool interactable() const { return _interactable; }
  void SetInteractable(bool on);
  // Interactable, and every canvas group above allows interaction.
  bool IsInteractable() const;

  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;

  State currentState() const;
  bool isPointerDown() const { return _down; }
  bool isPointerInside() const { return _inside; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

  // Starts the tint towards the current state's colour (at once when fadeDuration is 0 or the
  // selectable was just enabled); the fade runs in LateUpdate on unscaled time.
  virtual void UpdateVisual();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  bool _interactable = true;
  bool _down = false;
  bool _inside = false;
  // Colour fade of the target graphic's tint.
  const Graphic* _tinted = nullptr;
  Color _tintFrom = Color::White();
  Color _tintTo = Color::White();
  float _fadeTime = 0;
  bool _fading = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  static void Reflect(Reflector& r) { Selectable::Reflect(r); }
  UIEvent<> onClick;
  void OnPointerClick(PointerEventData& e) override;
  // What a click does (also for code that presses the button).
  void Press();
};

class Toggle;

class ToggleGroup final : public Component {
 public:
  static void Reflect(Reflector& r);
  bool allowSwitchOff = false;

  void RegisterToggle(Toggle& t);
  void UnregisterToggle(Toggle& t);
  // Turns every other toggle off (without their own group check).
  void NotifyToggleOn(Toggle& t, bool sendCallback = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool sendCallback = true);
  // Makes sure one toggle is on when switching off is not allowed.
  void EnsureValidState();
  const std::vector<Ref<Toggle>>& toggles() const { return _toggles; }

 protected:
  void Start() override { EnsureValidState(); }

 private:
  std::vector<Ref<Toggle>> _toggles;
};

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  static void Reflect(Reflector& r);

  Ref<Graphic> graphic;  // the check mark: shown while on
  UIEvent<bool> onValueChanged;

  bool isOn() const { return _isOn; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  ToggleGroup* group() const { return _group.Get(); }
  void SetGroup(ToggleGroup* g);

  void OnPointerClick(PointerEventData& e) override;
  void UpdateVisual() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void UpdateMark();
  bool _isOn = false;
  Ref<ToggleGroup> _group;
};

class Slider : public Selectable,
               public IInitializePotentialDragHandler,
               public IDragHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
  static void Reflect(Reflector& r);

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  UIEvent<float> onValueChanged;

  float value() const;
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float v);

  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
  void OnDrag(PointerEventData& e) override;

  // Places the fill and handle for the value (changed anchors only).
  void UpdateVisuals();
  void UpdateVisual() override;

 protected:
  void OnEnable() override;

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void UpdateDrag(const PointerEventData& e);
  int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
  bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
  float _value = 0;
};

}  // namespace eng::ui

namespace eng {
template <>
struct FieldTraits<ui::ColorBlock> {
  static constexpr FieldKind kind = FieldKind::Custom;
  // {"normalColor": .., "highlightedColor": .., "pressedColor": .., "disabledColor": ..,
  //  "colorMultiplier": .., "fadeDuration": ..}; missing entries keep their defaults.
  static std::string Read(ui::ColorBlock& out, const Json& v, FieldReader& reader);
  static void Copy(const ui::ColorBlock& from, ui::ColorBlock& to, const CloneContext&) { to = from; }
};
}  // namespace eng
