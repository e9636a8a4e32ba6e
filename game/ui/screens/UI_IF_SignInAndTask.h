#pragma once
// "SignInAndTask": two tabs, the seven days of sign-in rewards and the missions. Each day and
// each mission is an item that shows its reward and its state (to come, to claim, claimed) and
// claims through the sign-in and mission systems; claiming plays a short colour change.

#include <memory>
#include <vector>

#include "engine/core/Template.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/core/SRewardData.h"
#include "game/data/save/ArchivedData_Character.h"
#include "game/meta/GL_TaskSystem.h"
#include "game/ui/forms/KitForm.h"
#include "game/ui/forms/UI_FormCalls.h"

namespace velmora {

// What the day and mission items share: their looks and the colour change of a claim.
class UI_Item_RewardRow : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r);
  static constexpr float kFinishStep = 0.2f;  // each half of the claim's colour change

  eng::Color _colorTasking{1, 1, 1, 1}, _colorCompleted{1, 1, 1, 1}, _colorFinished{1, 1, 1, 1};
  eng::Color _colorDesNormal{0, 0, 0, 1}, _colorDesCompleted{0, 0, 0, 1};
  std::shared_ptr<eng::Template> _effMoney;
  eng::Ref<eng::ui::Image> _imgBG, _ImgTrailingIcon, _ImgSkinIcon;
  eng::Ref<eng::GameObject> _imgCheck, _rewardRoot;
  eng::Ref<eng::GameObject> _coinRoot;  // the coin reward (icon and text)
  eng::Ref<eng::ui::Text> _textDes, _textCoin, _textGet;
  eng::Ref<eng::ui::Button> _btnGet;

 protected:
  // Icons and coin text of a reward; which of them show is the item's own choice.
  void ShowReward(const SRewardData& reward);
  // The looks of one state: description and background colours, check, button, reward.
  void SetLooks(eng::Color des, eng::Color bg, bool check, bool button, bool reward);
  // The claim: `effect` at `at`, background from the claimable colour to white and on to the
  // claimed one, 0.2 s each, the description back to its normal colour.
  eng::Routine FinishAnimation(std::shared_ptr<eng::Template> effect, eng::Ref<eng::Transform> at);
  void SetActive(const eng::Ref<eng::GameObject>& go, bool active);
};

class UI_Item_ToggleTask : public UI_Item_RewardRow {
 public:
  static void Reflect(eng::Reflector& r);

  eng::Ref<eng::ui::Text> _textProgress;  // the count reached of the target, while it runs
  GL_Task* _task = nullptr;
  ETaskState _curState = ETaskState::Tasking;

  void Init(GL_Task& task);
  void Refresh();
  void RefreshLanguage();
};

class UI_Item_ToggleSignIn : public UI_Item_RewardRow {
 public:
  static void Reflect(eng::Reflector& r);
  static constexpr float kClaimableShift = -85.0f;  // the claimable day's reward frame

  std::shared_ptr<eng::Template> _effLight;
  eng::Ref<eng::ui::Image> _imgItemBG;
  int _index = 0;
  ESignInState _curState = ESignInState::NotSignIn;

  void Init(int index);
  void Refresh();
  void RefreshLanguage();
  ESignInState DayState() const;

 private:
  void PlaceReward(float x);
};

class UI_IF_SignInAndTask : public KitForm, public UI_IF_SignInAndTaskCalls {
 public:
  static void Reflect(eng::Reflector& r);

  std::shared_ptr<eng::Template> _itemTask, _itemSignIn;

  void Init() override;
  void InitData(const std::any& data) override;
  void Refresh() override;
  void RefreshLanguage() override;
  void OnHide() override;
  void OnClickClose();
  void RefreshAllTaskToggle() override;
  void RefreshAllSignInToggle() override;

  const std::vector<UI_Item_ToggleTask*>& TaskItems() const { return taskToggleList; }
  const std::vector<UI_Item_ToggleSignIn*>& SignInItems() const { return signInToggleList; }

 private:
  void OnTaskTab(bool on, bool report);
  void OnSignInTab(bool on, bool report);

  eng::ui::Toggle* _toggleTask = nullptr;
  eng::ui::Toggle* _toggleSignIn = nullptr;
  std::vector<UI_Item_ToggleTask*> taskToggleList;
  std::vector<UI_Item_ToggleSignIn*> signInToggleList;
};

}  // namespace velmora
