/*
 * Turns game states into open forms and passes refresh calls on to forms already on screen. Init
 * subscribes DoGameState, which for the states it handles closes the normal forms and then opens
 * what belongs to the new state; the age check goes through ShowAgeLimit, which opens an age form
 * or moves on to Loading. The other notifications look their form up by name through the showing
 * check, so a form that is not showing is skipped rather than loaded.
 */
#include "game/ui/forms/UI_Diplomats.h"

#include <algorithm>
#include <iterator>

#include "engine/log/Log.h"
#include "game/core/EGameState.h"
#include "game/data/save/GL_CoreData.h"
#include "game/core/GL_GameEvent.h"
#include "game/services/GL_SDK.h"
#include "game/ui/SUIFW/UIManager.h"
#include "game/ui/forms/UI_FormCalls.h"

namespace velmora {

using SUIFW::BaseUIForm;
using SUIFW::UIManager;

void UI_Diplomats::Init() {
  // Repeated calls do nothing, so the handler is registered once and a state change does not open
  // its forms twice.
  if (_registered) return;
  _registered = true;
  GL_GameEvent::instance().RegisterEvent(EEventID::GameState, EventCallBack::Of<&UI_Diplomats::DoGameState>(this));
}

bool UI_Diplomats::IsShowAgeLimit() {
  GL_CoreData& coreData = GL_CoreData::instance();
  // A first game resets the saved state to "ask" before it is read below; later starts use
  // whatever was saved. The SDK is consulted only while the state still says "ask", so a settled
  // gate stays closed whatever the SDK would answer.
  if (coreData.IsFirstGame()) coreData.AgeLimitStates(kAgeGateAsk);
  return coreData.AgeLimitStates() == kAgeGateAsk && GL_SDK::instance().IsShowAgePopup();
}

// Codes are compared exactly, including case: "US" gives "SelectAge" and "BR" gives "SelectAge2",
// while "us" matches nothing. The lists are tried in order, so a code entered in two of them gets
// the earlier form. Null means that no age form applies, which ShowAgeLimit treats as settled.
const char* UI_Diplomats::AgeFormFor(std::string_view code) {
  static constexpr std::string_view kBirthDate[] = {"GB", "US"};
  static constexpr std::string_view kBirthYear[] = {"BR", "CO"};
  static constexpr std::string_view kNotice[] = {
      "AT", "BE", "BG", "CH", "CY", "CZ", "DE", "DK", "EE", "EEA", "ES", "FI", "FR", "GR", "HR", "HU", "ID", "IE", "IS",
      "IT", "JP", "KR", "LI", "LT", "LU", "LV", "MT", "NL", "NO", "PL", "PT", "RO", "RU", "SE", "SI", "SK", "TH", "VN"};
  static constexpr std::string_view kConsent[] = {
      "AF", "AO", "BF", "BI", "BJ", "BM", "BW", "CA", "CAU", "CF", "CG", "CM", "CV", "DJ", "DZ", "EG",
      "ER", "ET", "GA", "GH", "GM", "GN", "GQ", "IL", "IN", "IQ", "IR", "JO", "KE", "KM", "KW", "LB",
      "LY", "MA", "MG", "ML", "MR", "MU", "MZ", "NA", "NE", "NG", "OM", "PS", "QA", "RW", "SA", "SD",
      "SL", "SN", "SO", "SY", "TD", "TG", "TN", "TR", "TZ", "UA", "UG", "YE", "ZA", "ZM", "ZR", "ZW"};
  // A generic lambda, because the lists differ in length and so are arrays of different types.
  auto in = [code](const auto& list) { return std::find(std::begin(list), std::end(list), code) != std::end(list); };
  if (in(kBirthDate)) return "SelectAge";
  if (in(kBirthYear)) return "SelectAge2";
  if (in(kNotice)) return "SelectAge3";
  if (in(kConsent)) return "SelectAge4";
  return nullptr;
}

void UI_Diplomats::SetGameState(EGameState state) {
  // Without a setGameState query the request is dropped silently.
  if (_queries.setGameState) _queries.setGameState(state);
}

void UI_Diplomats::ShowAgeLimit(const std::optional<AgeLimitData>& msg) {
  const char* form = msg ? AgeFormFor(msg->country_code) : nullptr;
  if (form != nullptr) {
    // The form's InitData reads the limit as a std::string, so the value in the any must have
    // exactly that type. The return keeps the game from moving on to Loading here; the form's Pass
    // does that later.
    ShowUI(form, std::any(msg->login_age_limit));
    return;
  }
  if (msg) {
    // A known country without an age form needs no question, so the gate is settled for later
    // starts too. With no address data the saved state is left alone, which is why the question
    // comes back.
    GL_CoreData::instance().AgeLimitStates(kAgeGateSettled);
  } else {
    eng::Log::Error("~~~Age gate: the SDK gave no address data; the gate is asked again at the next start");
  }
  SetGameState(EGameState::Loading);
  // Also at once: the copy the state change queued is dropped when this runs inside a delivery.
  GL_GameEvent::instance().SendEvent(EEventID::GameState, MakeEventParam(EGameState::Loading), true);
}

void UI_Diplomats::ShowUI(const std::string& name, const std::any& data) { UIManager::GetInstance().ShowUIForms(name, data); }

void UI_Diplomats::ShowTips(const std::string& title, const std::string& text) { ShowUI("Tips", std::any(TipsText{title, text})); }

void UI_Diplomats::CloseUI(const std::string& name) { UIManager::GetInstance().CloseUIForms(name); }

void UI_Diplomats::CloseAllNormalUI() { UIManager::GetInstance().CloseAllUI_NormalForms(); }

void UI_Diplomats::DoGameState(const EventParamPtr& param) {
  const auto* state = ParamAs<EventParam<EGameState>>(param);
  // A parameter that does not carry a game state is ignored.
  if (state == nullptr) return;
  switch (state->_param) {
    case EGameState::GameMain:
      CloseAllNormalUI();
      ShowUI("Main");
      // Opens in addition to "Main" and after it; the flag is only read here, not cleared.
      if (_exitGameInPlot) ShowUI("PlotWindow");
      break;
    case EGameState::SelectLevel:
      CloseAllNormalUI();
      ShowUI("SelectLevel");
      break;
    case EGameState::Playing:
      // Only clears the normal forms; nothing is opened from here for this state.
      CloseAllNormalUI();
      break;
    case EGameState::Revive:
      CloseAllNormalUI();
      ShowUI("GameRevive");
      break;
    case EGameState::Settlement:
      CloseAllNormalUI();
      ShowUI("Settlement");
      break;
    case EGameState::SettlementSucceed: {
      CloseAllNormalUI();
      // An id of -1 stands for no trial and is also the default when the query is not set. With id
      // 5 "GetTrailing" is tried first; with -1 a Normal level goes straight to
      // "SettlementSucceed" and another type to "PlotSettlementSucceed".
      const int trying = _queries.curTryTrailingID ? _queries.curTryTrailingID() : -1;
      const ELevelType type = _queries.curLevelType ? _queries.curLevelType() : ELevelType::Normal;
      if (trying != -1) {
        ShowUI("GetTrailing");
        // Tests what is really on screen after the show, so a form that failed to open falls
        // through to the result screen below.
        if (ShowingBase("GetTrailing") != nullptr) break;
        // Without the trial screen the level still ends with its result screen.
        eng::Log::Info("~~~\"GetTrailing\" did not open; the result screen shows instead");
      }
      ShowUI(type != ELevelType::Normal ? "PlotSettlementSucceed" : "SettlementSucceed");
      break;
    }
    case EGameState::Loading:
      CloseAllNormalUI();
      ShowUI("Test");
      break;
    case EGameState::AgeVerification:
      CloseAllNormalUI();
      // ShowAgeLimit may send the Loading event at once, so this handler can be entered again
      // before the call returns; keep code that relies on the old state from following it.
      ShowAgeLimit(GL_SDK::instance().GetAddressIpInfo());
      break;
    default:
      break;
  }
}

// Existing() keeps a mere query from creating the manager. A form that is loaded but hidden counts
// as absent, so callers must not count on a notification reaching it.
BaseUIForm* UI_Diplomats::ShowingBase(const std::string& name) {
  UIManager* manager = UIManager::Existing();
  BaseUIForm* form = manager ? manager->GetUI(name) : nullptr;
  return form != nullptr && form->IsShow() ? form : nullptr;
}

void UI_Diplomats::CB_RefreshGetItem() {
  // Refresh belongs to BaseUIForm, so the calls interface is cast across to it. The item numbers
  // of "Game" are updated afterwards even when "GetItem" is not showing.
  if (auto* form = ShowingForm<UI_IF_GetItemCalls>("GetItem")) dynamic_cast<BaseUIForm*>(form)->Refresh();
  RefreshItemNumberText();
}

// The two forms are checked independently, so either, both or neither may be told.
void UI_Diplomats::CB_KeyNumberChanged() {
  if (auto* form = ShowingForm<UI_IF_ChestRoomCalls>("ChestRoom")) form->CB_KeyNumberChanged();
  if (auto* form = ShowingForm<UI_IF_GameCalls>("Game")) form->RefreshKey();
}

void UI_Diplomats::CB_CloseSettlementSucceed() {
  if (auto* form = ShowingForm<UI_IF_SettlementSucceedCalls>("SettlementSucceed")) form->CB_CloseSettlementSucceed();
  if (auto* form = ShowingForm<UI_IF_GetPlotRewardCalls>("GetPlotReward")) form->CB_CloseSettlementSucceed();
}

void UI_Diplomats::RefreshShowMoneyText(bool isDelay) {
  if (auto* form = ShowingForm<UI_IF_GameCalls>("Game")) form->RefreshMoneyNum(isDelay);
}

void UI_Diplomats::PlayCoinEffect(const eng::Vec3& startPos) {
  if (auto* form = ShowingForm<UI_IF_GameCalls>("Game")) form->PlayCoinEffect(startPos);
}

// Each of the three forms is looked up on its own; one being absent does not stop the others.
void UI_Diplomats::CB_AddCoin() {
  if (auto* form = ShowingForm<UI_IF_SelectSkinCalls>("SelectSkin")) form->CB_AddCoin();
  if (auto* form = ShowingForm<UI_IF_GetDiscountSkinCalls>("GetDiscountSkin")) form->CB_AddCoin();
  if (auto* form = ShowingForm<UI_IF_GetItemCalls>("GetItem")) form->CB_AddCoin();
}

void UI_Diplomats::GuideUnlockItem(ESkillType type) {
  if (auto* form = ShowingForm<UI_IF_GameCalls>("Game")) form->GuideUnlockItem(type);
}

void UI_Diplomats::SwitchItemList() {
  if (auto* form = ShowingForm<UI_IF_GameCalls>("Game")) form->SwitchItemList();
}

void UI_Diplomats::RefreshItemNumberText() {
  if (auto* form = ShowingForm<UI_IF_GameCalls>("Game")) form->RefreshItemNumberText();
}

void UI_Diplomats::SetSkinRed() {
  if (auto* form = ShowingForm<UI_IF_MainCalls>("Main")) form->SetSkinRed();
}

void UI_Diplomats::SetSkillRed() {
  if (auto* form = ShowingForm<UI_IF_MainCalls>("Main")) form->SetSkillRed();
}

void UI_Diplomats::SetTaskRed() {
  if (auto* form = ShowingForm<UI_IF_MainCalls>("Main")) form->SetTaskRed();
}

void UI_Diplomats::CB_UnlockBossSkin(int id) {
  if (auto* form = ShowingForm<UI_IF_GetSpecialSkinCalls>("GetSpecialSkin")) form->CB_UnlockBossSkin(id);
}

void UI_Diplomats::HideCoinBG() {
  if (auto* form = ShowingForm<UI_IF_GameCalls>("Game")) form->HideCoinBG();
}

void UI_Diplomats::ShowCoinBG() {
  if (auto* form = ShowingForm<UI_IF_GameCalls>("Game")) form->ShowCoinBG();
}

void UI_Diplomats::SetCoinBGBule() {
  if (auto* form = ShowingForm<UI_IF_GameCalls>("Game")) form->SetCoinBGBule();
}

void UI_Diplomats::SetCoinBG() {
  if (auto* form = ShowingForm<UI_IF_GameCalls>("Game")) form->SetCoinBG();
}

void UI_Diplomats::CB_UnlockTheme(ELevelType type) {
  if (auto* form = ShowingForm<UI_IF_PlotWindowCalls>("PlotWindow")) form->CB_UnlockedPlot(type);
}

// "SelectSkin" is told the id, while "GetTrailing" is dismissed through its own ClickClose, so
// whatever that handler does on a click happens here too.
void UI_Diplomats::CB_UnlockTrailing(int id) {
  if (auto* form = ShowingForm<UI_IF_SelectSkinCalls>("SelectSkin")) form->CB_UnlockTrailing(id);
  if (auto* form = ShowingForm<UI_IF_GetTrailingCalls>("GetTrailing")) form->ClickClose();
}

void UI_Diplomats::RefreshTask() {
  if (auto* form = ShowingForm<UI_IF_SignInAndTaskCalls>("SignInAndTask")) form->RefreshAllTaskToggle();
  // Runs whether or not the task form is showing, because the mark sits on "Main", which has its
  // own showing check.
  SetTaskRed();
}

void UI_Diplomats::RefreshSignIn() {
  if (auto* form = ShowingForm<UI_IF_SignInAndTaskCalls>("SignInAndTask")) form->RefreshAllSignInToggle();
}

void UI_Diplomats::SetPlotBtnAnim(bool jump) {
  if (auto* form = ShowingForm<UI_IF_MainCalls>("Main")) form->SetPlotBtnAnim(jump);
}

// Refreshes "GetItem" alone; CB_RefreshGetItem does the same and also updates the item numbers in
// "Game".
void UI_Diplomats::RefreshHaveMoneyUI() {
  if (auto* form = ShowingForm<UI_IF_GetItemCalls>("GetItem")) dynamic_cast<BaseUIForm*>(form)->Refresh();
}

}  // namespace velmora
