#pragma once
// The main menu "Main": the level and its chapter over the floor built behind it, buttons to the
// skins, skills, packs, missions and settings, and page tabs over the pages of "WindowRoot".
// Creating it opens the HUD forms "Game" and "GameTop", which then stay open.

#include <vector>

#include "engine/math/Math.h"
#include "game/ui/forms/KitForm.h"
#include "game/ui/forms/UI_FormCalls.h"

namespace velmora {

class UI_IF_Main : public KitForm, public UI_IF_MainCalls {
 public:
  static void Reflect(eng::Reflector&) {}
  static constexpr float kSlideDelay = 0.02f;

  void Init() override;
  void Refresh() override;
  void RefreshLanguage() override;
  void onUpdate() override;
  void OnHide() override;

  void SetSkinRed() override;
  void SetSkillRed() override;
  void SetTaskRed() override;
  void SetPlotBtnAnim(bool jump) override;

  // Page slide, as the tabs of "ToolsRoot" start it.
  std::vector<float> _childrenPos;
  float _targetPos = 0;
  bool _centering = false;
  float _centerTimer = 0;
  float centerDur = 0.5f;
  eng::Vec3 _startCenterV{0.0f};
  int curChildIndex = 0;

 private:
  void InitPages();
  void OnTab(int index);
  eng::Transform* WindowRoot() const;
  void PlaceWindow(float x);
  eng::Vec2 _pageSize{0.0f};
};

}  // namespace velmora
