#pragma once
// Paging scroller: on a horizontal scroll view whose content is laid out by a grid, a drag end
// slides the content so that the nearest child is centred; a quick flick moves one child. The
// mouse wheel pages too: each turn over the view slides one child on (down) or back (up).

#include <functional>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"

namespace velmora {

using OnCenterHandler = std::function<void(eng::GameObject* centred)>;

class ScrollViweCenterOnChild : public eng::Component,
                                public eng::ui::IBeginDragHandler,
                                public eng::ui::IDragHandler,
                                public eng::ui::IEndDragHandler,
                                public eng::ui::IScrollHandler {
 public:
  static void Reflect(eng::Reflector& r);

  static constexpr float kFlickTime = 0.2f;
  static constexpr float kFlickDistance = 50.0f;

  float centerDur = 0.5f;
  eng::ui::UIEvent<eng::GameObject*> onCenter;
  int curChildIndex = 0;
  float dargTimer = 0;

  // Computes the centring positions of the content's children; once, after they exist.
  void Init();
  // Centres child `index` 0.02 s from now, by a jump or a slide; raises no onCenter.
  void SetChildInIndex(int index, bool hasAnim);
  // Slides `step` children on (negative: back), clamped to the ends, and raises onCenter with
  // the child it lands on.
  void Page(int step);
  // Index of the position nearest `currentX` (lower index on ties), moved one step by a
  // flick (press/current pointer points of the drag, or none), clamped; raises onCenter.
  float FindClosestPos(float currentX, const eng::ui::PointerEventData* drag);

  const std::vector<float>& childrenPos() const { return _childrenPos; }
  bool centering() const { return _centering; }
  float targetPos() const { return _targetPos; }
  float centerTimer() const { return _centerTimer; }
  eng::ui::RectTransform* container() const { return _container.Get(); }

  void OnBeginDrag(eng::ui::PointerEventData& e) override;
  void OnDrag(eng::ui::PointerEventData& e) override;
  void OnEndDrag(eng::ui::PointerEventData& e) override;
  void OnScroll(eng::ui::PointerEventData& e) override;

 protected:
  void Update() override;

 private:
  eng::Routine CenterLater(int index, bool hasAnim);
  void ApplyCenter(int index, bool hasAnim);
  void SetContentX(float x, const eng::Vec3& from);

  eng::Ref<eng::ui::ScrollRect> _scrollView;
  eng::Ref<eng::ui::RectTransform> _container;
  std::vector<float> _childrenPos;
  float _targetPos = 0;
  bool _centering = false;
  float _centerTimer = 0;
  eng::Vec3 _startCenterV{0, 0, 0};
};

}  // namespace velmora
