#pragma once
// ScrollRect: drags its content inside a viewport. Movement types: Unrestricted (the content
// goes wherever it is dragged), Elastic (it may be pulled past the edges and springs back over
// `elasticity` seconds), Clamped (it stops at the edges). When released it keeps moving with
// its velocity, slowed by `decelerationRate` (the part of the speed kept after one second).

#include "engine/core/Core.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/Canvas.h"

namespace eng::ui {

class ScrollRect final : public Component,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  static void Reflect(Reflector& r);

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // null: this object's own rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 60;  // canvas units per mouse wheel notch
  UIEvent<Vec2> onValueChanged;

  Vec2 velocity() const { return _velocity; }
  void SetVelocity(Vec2 v) { _velocity = v; }
  bool dragging() const { return _dragging; }
  void StopMovement() { _velocity = {0, 0}; }

  // 0..1 per axis: 0 shows the content's left / bottom end, 1 its right / top end.
  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 v);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  // The wheel moves the content (turning it towards you shows what is further down).
  void OnScroll(PointerEventData& e) override;

  // One step of the release movement (LateUpdate calls it with the frame time).
  void Step(float dt);

  // Content and view rectangles in the viewport's local space.
  struct Bounds {
    Vec2 min{0, 0}, max{0, 0};
    Vec2 size() const { return max - min; }
  };
  Bounds ContentBounds() const;
  Bounds ViewBounds() const;

 protected:
  void LateUpdate() override { Step(Time::unscaledDeltaTime()); }
  void OnDisable() override;

 private:
  RectTransform* View() const;
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentPosition(Vec2 p);
  void SetNormalizedPosition(float v, int axis);
  static float RubberDelta(float over, float viewSize);

  Vec2 _velocity{0, 0};
  bool _dragging = false;
  Vec2 _pointerStart{0, 0};
  Vec2 _contentStart{0, 0};
  Vec2 _prevPosition{0, 0};
  bool _hasPrev = false;
};

}  // namespace eng::ui
