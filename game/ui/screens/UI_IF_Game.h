#pragma once
// The in-game HUD "Game" (Fixed layer, open for the whole run): the coin counter, and while
// playing ("GameRoot") the back, restart and skip buttons, the keys, the three skill buttons
// with their cool-down masks, the guide's flying skill icon and the Dark levels' mask. It follows
// the game state every frame; game systems reach it through the coordinator.

#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/Graphic.h"
#include "game/core/ESkillType.h"
#include "game/ui/forms/KitForm.h"
#include "game/ui/forms/UI_FormCalls.h"
#include "game/ui/widgets/DarkShade.h"

namespace velmora {

class UI_IF_Game : public KitForm, public UI_IF_GameCalls {
 public:
  static void Reflect(eng::Reflector& r);
  static constexpr float kCountTime = 0.6f;
  static constexpr float kCountUpWait = 0.2f;
  static constexpr float kItemNumberDelay = 0.02f;
  static eng::Color PackTextColor();   // (59, 35, 149)
  static eng::Color BlueCoinColor();   // (74, 117, 231)

  void Init() override;
  void Refresh() override;
  void RefreshLanguage() override;
  void RefreshUIColor() override;
  void onUpdate() override;
  void OnHide() override;
  // The darkness of Dark levels in the world, under the cones (null without a "DarkMask").
  const DarkShade* Shade() const { return _shade.get(); }

  void RefreshItemNumberText() override;
  void RefreshKey() override;
  void RefreshMoneyNum(bool isDelay) override;
  void PlayCoinEffect(const eng::Vec3& startPos) override;
  void GuideUnlockItem(ESkillType type) override;
  void SwitchItemList() override;
  void HideCoinBG() override;
  void ShowCoinBG() override;
  void SetCoinBGBule() override;
  void SetCoinBG() override;

  // The coin text: the number and one space.
  static std::string CoinText(int coins) { return std::to_string(coins) + " "; }
  // The coin pill's width for a count: the layout's width `base` for up to three digits, a
  // digit's width more for each further digit up to five, so the count stays inside its pill.
  static float CoinPillWidth(float base, int coins);
  static constexpr float kCoinDigitWidth = 38.0f;

  int curMoney = 0;
  float timer = 0;
  int _minfontSize = 64;
  int _maxfontSize = 74;
  // The guide icon's easing: (time, factor) keys, linear between them; the flight's fraction is
  // t x curve(t). Set in the template.
  std::vector<eng::Vec2> _GuideCurve{{0, 1}, {1, 1}};
  float GuideCurve(float t) const;

 private:
  struct SkillButton {
    ESkillType type;
    const char* button;
    const char* mask;
    const char* timer;
    const char* icon;
    const char* lock;
  };
  static const SkillButton kSkills[3];

  void UpdateSkillButtons();
  void ShowUnlockedSkillButtons();
  bool SkillAllowed(ESkillType type) const;
  eng::Routine CountRoutine(int from, int to, float wait);
  eng::Routine GuideFlight(eng::Vec2 start, eng::Vec2 end);
  eng::ui::Text* CoinLabel() const { return Child<eng::ui::Text>("TextCion"); }
  // Shows `coins` in the coin text, the pill widened to hold it (its left edge stays).
  void ShowCoins(int coins);
  float _coinPillBase = 0;  // the layout's pill width, taken when first shown
  std::vector<eng::GameObject*> _keys;
  eng::Vec2 _rootOffsetMin{0.0f}, _rootOffsetMax{0.0f};
  void UpdateShade();
  eng::RoutineHandle _guide;
  std::unique_ptr<DarkShade> _shade;
};

}  // namespace velmora
