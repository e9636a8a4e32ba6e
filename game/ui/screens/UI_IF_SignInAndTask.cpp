/*
 * Fills two tabs, missions and sign-in days, with rows built once in Init from the task and
 * sign-in systems. A claim button only tells its system; the row changes its look when Refresh
 * next reads the state from there. Each row remembers the state it last showed, so that it can
 * animate the step from claimable to claimed and draw every other case at once. Both kinds of row
 * share their reward display, colours and finishing animation through UI_Item_RewardRow. The form
 * itself switches tabs, reports page views and stops the rows' animations when it hides.
 */
#include "game/ui/screens/UI_IF_SignInAndTask.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/data/tables/TextIds.h"
#include "game/flow/GL_Game.h"
#include "game/meta/GL_SignInSystem.h"
#include "game/services/GL_Analytics_Logic.h"
#include "game/ui/forms/UI_Diplomats.h"
#include "game/ui/screens/MetaScreenParts.h"

namespace velmora {

// ---- shared looks ----

void UI_Item_RewardRow::Reflect(eng::Reflector& r) {
  r.field("_colorTasking", &UI_Item_RewardRow::_colorTasking)
      .field("_colorCompleted", &UI_Item_RewardRow::_colorCompleted)
      .field("_colorFinished", &UI_Item_RewardRow::_colorFinished)
      .field("_colorDesNormal", &UI_Item_RewardRow::_colorDesNormal)
      .field("_colorDesCompleted", &UI_Item_RewardRow::_colorDesCompleted)
      .field("_effMoney", &UI_Item_RewardRow::_effMoney)
      .field("_imgBG", &UI_Item_RewardRow::_imgBG)
      .field("_ImgTrailingIcon", &UI_Item_RewardRow::_ImgTrailingIcon)
      .field("_ImgSkinIcon", &UI_Item_RewardRow::_ImgSkinIcon)
      .field("_imgCheck", &UI_Item_RewardRow::_imgCheck)
      .field("_rewardRoot", &UI_Item_RewardRow::_rewardRoot)
      .field("_coinRoot", &UI_Item_RewardRow::_coinRoot)
      .field("_textDes", &UI_Item_RewardRow::_textDes)
      .field("_textCoin", &UI_Item_RewardRow::_textCoin)
      .field("_textGet", &UI_Item_RewardRow::_textGet)
      .field("_btnGet", &UI_Item_RewardRow::_btnGet);
}

void UI_Item_RewardRow::SetActive(const eng::Ref<eng::GameObject>& go, bool active) {
  // Skips missing objects and those already in the wanted state, so repeated refreshes don't
  // switch them again.
  if (go && go->activeSelf() != active) go->SetActive(active);
}

void UI_Item_RewardRow::ShowReward(const SRewardData& reward) {
  const ERewardType type = reward._rewardType;
  if (_textCoin) {
    _textCoin->gameObject()->SetActive(type == ERewardType::Gold);
    _textCoin->SetText(std::to_string(reward._rewardValue));
  }
  SetActive(_coinRoot, type == ERewardType::Gold);
  if (_ImgSkinIcon) _ImgSkinIcon->gameObject()->SetActive(type == ERewardType::Skin);
  if (_ImgTrailingIcon) _ImgTrailingIcon->gameObject()->SetActive(type == ERewardType::Trailing);
  // Both images get the same icon, which does no harm because at most one of them is active: the
  // skin image for a skin, the trail image for a trail, neither for gold.
  const std::string icon = RewardIconPath(reward);
  SetSprite(_ImgSkinIcon.Get(), icon);
  SetSprite(_ImgTrailingIcon.Get(), icon);
}

// The three flags are the check mark, the claim button and the reward, in that order. An open row
// passes false, false, true, a claimable one false, true, true, and a claimed one true, false,
// false.
void UI_Item_RewardRow::SetLooks(eng::Color des, eng::Color bg, bool check, bool button, bool reward) {
  if (_textDes) _textDes->SetColor(des);
  if (_imgBG) _imgBG->SetColor(bg);
  SetActive(_imgCheck, check);
  if (_btnGet) _btnGet->gameObject()->SetActive(button);
  SetActive(_rewardRoot, reward);
}

// Plays the effect, then fades the background in two halves of kFinishStep each, from the
// completed colour to white and from white to the finished colour. The caller sets the starting
// look first, as this routine touches only the description's colour and the background.
eng::Routine UI_Item_RewardRow::FinishAnimation(std::shared_ptr<eng::Template> effect, eng::Ref<eng::Transform> at) {
  if (at.Get() != nullptr) UI_Burst::Play(effect, *at.Get());
  const eng::Color white{1, 1, 1, 1};
  if (_textDes) _textDes->SetColor(_colorDesNormal);
  for (int half = 0; half < 2; ++half) {
    const eng::Color from = half == 0 ? _colorCompleted : white;
    const eng::Color to = half == 0 ? white : _colorFinished;
    for (float t = 0;;) {
      // The clamp makes each half end exactly on its target colour. If the step were 0.2 s and
      // frames took 0.15 s, t would go 0.15, then 0.2, giving 0.75 and 1 of the way.
      t = std::min(t + eng::Time::deltaTime(), kFinishStep);
      if (_imgBG) _imgBG->SetColor(eng::Lerp(from, to, t / kFinishStep));
      // Leaving before the wait lets the second half start in the same frame, and lets the routine
      // end without an idle frame.
      if (t >= kFinishStep) break;
      co_await eng::NextFrame{};
    }
  }
}

// ---- a mission ----

void UI_Item_ToggleTask::Reflect(eng::Reflector& r) {
  // The shared fields are registered by the base; without this call the row's colours, images and
  // button would be missing from its reflected fields.
  UI_Item_RewardRow::Reflect(r);
  r.field("_textProgress", &UI_Item_ToggleTask::_textProgress);
}

void UI_Item_ToggleTask::Init(GL_Task& task) {
  // The row keeps a bare pointer and reads the task at every refresh and click, so the task must
  // outlive the row.
  _task = &task;
  gameObject()->SetName("Task" + std::to_string(task._uid));
  ShowReward(task._taskRewardData);
  if (_btnGet) {
    _btnGet->onClick.AddListener([this] {
      if (_task != nullptr) GL_TaskSystem::instance().UI_TaskCompleted(*_task);
    });
  }
  // Remembers the starting state without drawing it. A task that is already finished when the row
  // is built therefore gets its final look from the first Refresh, with no animation.
  _curState = task.TaskState();
}

void UI_Item_ToggleTask::Refresh() {
  if (_task == nullptr) return;
  const ETaskState state = _task->TaskState();
  if (_textProgress) {
    _textProgress->gameObject()->SetActive(state == ETaskState::Tasking);
    // Reads like "3/10": the recorded count, then the target. It is shown only while the task is
    // still running.
    _textProgress->SetText(std::to_string(_task->TaskRecordNumber_Actually()) + "/" +
                           std::to_string(_task->_taskRecordNumber_Target));
  }
  switch (state) {
    case ETaskState::Tasking:
      SetLooks(_colorDesNormal, _colorTasking, false, false, true);
      break;
    case ETaskState::Completed:
      SetLooks(_colorDesCompleted, _colorCompleted, false, true, true);
      break;
    case ETaskState::Finished:
      // Animates only when this row last showed the task as claimable and is visible now. A row on
      // a hidden tab takes the finished look at once.
      if (_curState == ETaskState::Completed && gameObject()->activeInHierarchy()) {
        SetLooks(_colorDesNormal, _colorCompleted, true, false, false);
        StartRoutine(FinishAnimation(_effMoney, eng::Ref<eng::Transform>(transform())));
      } else {
        SetLooks(_colorDesNormal, _colorFinished, true, false, false);
      }
      break;
    case ETaskState::Failure:
      // Leaves before the state is remembered and the labels are set, so apart from the progress
      // text the row stays as it was.
      return;
  }
  _curState = state;
  RefreshLanguage();
}

void UI_Item_ToggleTask::RefreshLanguage() {
  if (_task == nullptr) return;
  if (_textDes) _textDes->SetText(KitForm::Text(_task->_taskDescription));
  // The claim button's label (the same word as a day's claim, in every language).
  if (_textGet) _textGet->SetText(_task->TaskState() == ETaskState::Completed ? KitForm::Text(TextId::SignInClaim) : " ");
}

// ---- a day ----

void UI_Item_ToggleSignIn::Reflect(eng::Reflector& r) {
  UI_Item_RewardRow::Reflect(r);
  r.field("_effLight", &UI_Item_ToggleSignIn::_effLight)
      .field("_imgItemBG", &UI_Item_ToggleSignIn::_imgItemBG);
}

ESignInState UI_Item_ToggleSignIn::DayState() const { return GL_SignInSystem::instance().DayState(_index); }

void UI_Item_ToggleSignIn::Init(int index) {
  _index = index;
  // The index counts from 0 and the name from 1, so index 0 becomes "Day1".
  gameObject()->SetName("Day" + std::to_string(index + 1));
  const auto& rewards = GL_SignInSystem::instance().SignInRewardList();
  // An index outside the reward list leaves the row's reward display untouched.
  if (index >= 0 && index < static_cast<int>(rewards.size())) {
    const SRewardData& reward = rewards[static_cast<size_t>(index)];
    ShowReward(reward);
    // The item background belongs to skins and trails; gold has its own root, switched in
    // ShowReward.
    if (_imgItemBG) _imgItemBG->gameObject()->SetActive(reward._rewardType != ERewardType::Gold);
  }
  if (_btnGet) _btnGet->onClick.AddListener([this] { GL_SignInSystem::instance().UI_SignIn(_index); });
  // As with missions, a day signed in before the row was built must not animate on the first
  // Refresh.
  _curState = DayState();
}

// Moves both the item background and the coin root, so it needn't know the reward's type; only one
// of them is showing for a given day. The vertical position is reset to 0 as well.
void UI_Item_ToggleSignIn::PlaceReward(float x) {
  for (eng::GameObject* go : {_imgItemBG ? _imgItemBG->gameObject() : nullptr, _coinRoot.Get()}) {
    if (go == nullptr) continue;
    if (auto* rect = go->GetComponent<eng::ui::RectTransform>()) rect->SetAnchoredPosition({x, 0});
  }
}

void UI_Item_ToggleSignIn::Refresh() {
  // A fade still running from an earlier refresh would go on painting the background over the
  // colours set below.
  StopAllRoutines();
  const ESignInState state = DayState();
  const auto& rewards = GL_SignInSystem::instance().SignInRewardList();
  const bool gold = _index < static_cast<int>(rewards.size()) && rewards[static_cast<size_t>(_index)]._rewardType == ERewardType::Gold;
  switch (state) {
    case ESignInState::NotSignIn:
      SetLooks(_colorDesNormal, _colorTasking, false, false, true);
      PlaceReward(0);
      break;
    case ESignInState::CanSignIn:
      SetLooks(_colorDesCompleted, _colorCompleted, false, true, true);
      // The claimable day is the one state with a button, and its reward stands shifted beside it.
      // The other two states put the reward back to 0, so a claimed day doesn't keep the shift.
      PlaceReward(kClaimableShift);
      break;
    case ESignInState::AlreadySignIn:
      PlaceReward(0);
      if (_curState == ESignInState::CanSignIn && gameObject()->activeInHierarchy()) {
        SetLooks(_colorDesNormal, _colorCompleted, true, false, false);
        // Gold bursts from the middle of the row's own transform, other rewards from the claim
        // button, or from the row if it has no button. SetLooks has just hidden the button, but
        // its transform still gives the place.
        eng::Ref<eng::Transform> at(gold || !_btnGet ? transform() : _btnGet->transform());
        StartRoutine(FinishAnimation(gold ? _effMoney : _effLight, at));
      } else {
        SetLooks(_colorDesNormal, _colorFinished, true, false, false);
      }
      break;
  }
  // Stored after the switch, which compares against the previous state. Stored earlier, the step
  // from claimable to claimed would never be seen.
  _curState = state;
  RefreshLanguage();
}

void UI_Item_ToggleSignIn::RefreshLanguage() {
  if (_textDes) _textDes->SetText(KitForm::Text(TextId::SignInDay, _index + 1));
  if (_textGet) {
    const ESignInState state = DayState();
    _textGet->SetText(state == ESignInState::AlreadySignIn ? " "
                      : state == ESignInState::CanSignIn   ? KitForm::Text(TextId::SignInClaim)
                                                           : std::string());
  }
}

// ---- the form ----

void UI_IF_SignInAndTask::Reflect(eng::Reflector& r) {
  r.field("_itemTask", &UI_IF_SignInAndTask::_itemTask).field("_itemSignIn", &UI_IF_SignInAndTask::_itemSignIn);
}

void UI_IF_SignInAndTask::Init() {
  SetLayer(SUIFW::UIFormType::Normal, SUIFW::UIFormLucenyType::ImPenetrable);
  RigisterButtonObjectEvent("BtnClose", [this](eng::GameObject*) { OnClickClose(); });
  _toggleTask = Child<eng::ui::Toggle>("ToggleTask");
  _toggleSignIn = Child<eng::ui::Toggle>("ToggleSignIn");
  // A switch made through the toggle reports its page view, unlike the calls made by Init and
  // InitData.
  if (_toggleTask) _toggleTask->onValueChanged.AddListener([this](bool on) { OnTaskTab(on, true); });
  if (_toggleSignIn) _toggleSignIn->onValueChanged.AddListener([this](bool on) { OnSignInTab(on, true); });
  if (eng::GameObject* content = Child("ContentTask"); content && _itemTask) {
    for (const auto& task : GL_TaskSystem::instance().TaskList()) {
      auto* item = eng::Object::Instantiate(*_itemTask, content->transform())->GetComponent<UI_Item_ToggleTask>();
      // A template without the row component is left out of the list, so the loops over the lists
      // need no null checks.
      if (item == nullptr) continue;
      item->Init(*task);
      taskToggleList.push_back(item);
    }
  }
  if (eng::GameObject* content = Child("ContentSignIn"); content && _itemSignIn) {
    // One row per reward, so a row's index is also its place in the reward list and its day number
    // less one.
    const int days = static_cast<int>(GL_SignInSystem::instance().SignInRewardList().size());
    for (int i = 0; i < days; ++i) {
      auto* item = eng::Object::Instantiate(*_itemSignIn, content->transform())->GetComponent<UI_Item_ToggleSignIn>();
      if (item == nullptr) continue;
      item->Init(i);
      signInToggleList.push_back(item);
    }
  }
  // Brings the tabs in line with the toggles' initial state. Nothing is reported, because Refresh
  // sends the page view; reporting here too would count the opening twice.
  OnSignInTab(_toggleSignIn != nullptr && _toggleSignIn->isOn(), false);
  OnTaskTab(_toggleTask != nullptr && _toggleTask->isOn(), false);
}

void UI_IF_SignInAndTask::InitData(const std::any& data) {
  const bool* signIn = std::any_cast<bool>(&data);
  // The data must hold exactly a bool, true for the sign-in tab and false for missions. Any other
  // type, even an int 1, or no data at all leaves the tabs as they are.
  if (signIn == nullptr) return;
  // Both set first (the group would switch the other one), then the lists follow.
  if (_toggleSignIn) _toggleSignIn->SetIsOnWithoutNotify(*signIn);
  if (_toggleTask) _toggleTask->SetIsOnWithoutNotify(!*signIn);
  OnSignInTab(*signIn, false);
  OnTaskTab(!*signIn, false);
}

void UI_IF_SignInAndTask::OnTaskTab(bool on, bool report) {
  // The names are the tab's on and off looks, its own list, the other tab's list and the page name
  // to report. OnSignInTab passes the two lists the other way round.
  ShowTab(*this, {"objToggleTaskOn", "objToggleTaskOff", "ScrollViewTask", "ScrollViewSignIn", "Mission"}, on, report);
}

void UI_IF_SignInAndTask::OnSignInTab(bool on, bool report) {
  ShowTab(*this, {"objToggleSignInOn", "objToggleSignInOff", "ScrollViewSignIn", "ScrollViewTask", "Signin"}, on, report);
}

void UI_IF_SignInAndTask::Refresh() {
  // OnHide undoes this with SetCoinBG, so the changed coin background lasts only while the form is
  // up.
  UI_Diplomats::instance().SetCoinBGBule();
  RefreshAllTaskToggle();
  RefreshAllSignInToggle();
  // Without a sign-in toggle the view counts as "Mission".
  const bool signIn = _toggleSignIn != nullptr && _toggleSignIn->isOn();
  GL_Analytics_Logic::instance().SendLogEvent(EAnalyticsType::PageView, signIn ? "Signin" : "Mission");
}

void UI_IF_SignInAndTask::RefreshLanguage() {
  for (UI_Item_ToggleTask* item : taskToggleList) item->RefreshLanguage();
  for (UI_Item_ToggleSignIn* item : signInToggleList) item->RefreshLanguage();
}

void UI_IF_SignInAndTask::OnHide() {
  UI_Diplomats::instance().SetCoinBG();
  StopAllRoutines();
  CancelPending();
  // The rows start their fades on themselves, so the form's own StopAllRoutines doesn't reach
  // them. A fade cut short here leaves a colour in between, which the next Refresh replaces with
  // the finished one, as the row already remembers the claimed state.
  for (UI_Item_ToggleTask* item : taskToggleList) item->StopAllRoutines();
  for (UI_Item_ToggleSignIn* item : signInToggleList) item->StopAllRoutines();
}

void UI_IF_SignInAndTask::OnClickClose() {
  GL_Game::instance().CheckPlotTips();
  CloseUIForm();
}

void UI_IF_SignInAndTask::RefreshAllTaskToggle() {
  // Covers the rows of a hidden tab too, so switching tabs needs no refresh of its own.
  for (UI_Item_ToggleTask* item : taskToggleList) item->Refresh();
}

void UI_IF_SignInAndTask::RefreshAllSignInToggle() {
  for (UI_Item_ToggleSignIn* item : signInToggleList) item->Refresh();
}

}  // namespace velmora
