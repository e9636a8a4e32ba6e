#pragma once
// The UI coordinator: opens the forms of each game state and forwards game events to the form
// that is showing. Game systems reach forms only through it.

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "game/core/EGameState.h"
#include "game/core/EventParam.h"
#include "game/core/Singleton.h"
#include "game/data/save/ArchivedData_Character.h"
#include "game/core/ESkillType.h"
#include "game/services/SdkData.h"

namespace velmora {

namespace SUIFW {
class BaseUIForm;
}

// What the coordinator reads from game systems when it chooses forms; set by the controller.
// Unset: a Normal level, no trail on trial.
struct UI_DiplomatsQueries {
  std::function<ELevelType()> curLevelType;   // GL_SceneManager.CurLevelType
  std::function<int()> curTryTrailingID;       // GL_TrailingSystem._curTryTrailingID (-1: none)
  std::function<void(EGameState)> setGameState;  // GL_Game.SetGameState (unset: nothing changes)
};

class UI_Diplomats : public Singleton<UI_Diplomats> {
 public:
  // Registers DoGameState for GameState on the event bus (once).
  void Init();
  UI_DiplomatsQueries& Queries() { return _queries; }

  // The age gate's save state (GL_CoreData.AgeLimitStates).
  static constexpr int32_t kAgeGateNotApplied = 0;  // a save from before the gate: never asked
  static constexpr int32_t kAgeGateAsk = 1;
  static constexpr int32_t kAgeGateSettled = 2;

  // Asked once at start-up: a new save is marked to be asked; true when it is to be asked and
  // the SDK wants the age pop-up.
  bool IsShowAgeLimit();
  // Opens the age form of the device's country with its age limit. A country without a form
  // settles the gate and loads at once (the Loading event sent directly as well, so the loading
  // form opens in this pass). No address data at all: the game loads without settling the gate,
  // so it is asked again at the next start. The game never waits in the gate without a form.
  void ShowAgeLimit(const std::optional<AgeLimitData>& msg);
  // The form of a country code (exact, case-sensitive); nullptr for a country without one.
  static const char* AgeFormFor(std::string_view countryCode);
  // Through the controller (Queries().setGameState).
  void SetGameState(EGameState state);

  void ShowUI(const std::string& name, const std::any& data = {});
  // The message box "Tips" with a title and a message.
  void ShowTips(const std::string& title, const std::string& text);
  void CloseUI(const std::string& name);
  void CloseAllNormalUI();

  void DoGameState(const EventParamPtr& param);

  // Forwarders: each acts only on a loaded, showing form of the right class.
  void CB_RefreshGetItem();
  void CB_KeyNumberChanged();
  void CB_CloseSettlementSucceed();
  void RefreshShowMoneyText(bool isDelay);
  void PlayCoinEffect(const eng::Vec3& startPos);
  void CB_AddCoin();
  void GuideUnlockItem(ESkillType type);
  void SwitchItemList();
  void RefreshItemNumberText();
  void SetSkinRed();
  void SetSkillRed();
  void SetTaskRed();
  void CB_UnlockBossSkin(int id);
  void HideCoinBG();
  void ShowCoinBG();
  void SetCoinBGBule();
  void SetCoinBG();
  void CB_UnlockTheme(ELevelType type);
  void CB_UnlockTrailing(int id);
  void RefreshTask();
  void RefreshSignIn();
  void SetPlotBtnAnim(bool jump);
  void RefreshHaveMoneyUI();

  // The loaded form `name` as T when it is of that class and showing; else null.
  template <typename T>
  static T* ShowingForm(const std::string& name);

  bool _exitGameInPlot = false;  // set by the controller entering GameMain from a pack level

 private:
  static SUIFW::BaseUIForm* ShowingBase(const std::string& name);
  UI_DiplomatsQueries _queries;
  bool _registered = false;
};

template <typename T>
T* UI_Diplomats::ShowingForm(const std::string& name) {
  return dynamic_cast<T*>(ShowingBase(name));
}

}  // namespace velmora
