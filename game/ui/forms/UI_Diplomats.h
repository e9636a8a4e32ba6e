#pragma once
// The UI coordinator: opens the forms of each game state and forwards game events to the form
// that is showing. Game systems reach forms only through it.

#include <any>
#include <functional>
#include <string>

#include "engine/math/Math.h"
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
};

class UI_Diplomats : public Singleton<UI_Diplomats> {
 public:
  // Registers DoGameState for GameState on the event bus (once).
  void Init();
  UI_DiplomatsQueries& Queries() { return _queries; }

  // The age gate: whether it runs before loading, and opening it for the device's country.
  // Until the age forms exist the gate is off and opening it only remembers the data.
  bool IsShowAgeLimit() const { return _showAgeLimit; }
  void ShowAgeLimit(const AgeLimitData& data);

  void ShowUI(const std::string& name, const std::any& data = {});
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
  bool _showAgeLimit = false;
  std::optional<AgeLimitData> _lastAgeLimit;  // what ShowAgeLimit was given last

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
