/*
 * Turns calendar days into claimable rewards and pays them. LoadSignInData builds the reward list,
 * attaches to the saved sign-in data and compares the saved date with the clock. UI_SignIn then
 * moves one day from CanSignIn to AlreadySignIn and pays the matching entry of that list. Both
 * work on the object the save record holds, so Init comes before any claim.
 */
#include "game/meta/GL_SignInSystem.h"

#include <algorithm>
#include <string>

#include "game/core/GL_Time.h"
#include "game/core/GL_Tools.h"
#include "game/core/ValueRanges.h"
#include "game/meta/GL_RewardLogic.h"
#include "game/meta/MetaHooks.h"

namespace velmora {

void GL_SignInSystem::Init() { Init(GL_CoreData::instance(), MetaTableData::FromGameTables()); }

void GL_SignInSystem::Init(GL_CoreData& coreData, const MetaTableData& tables) {
  _coreData = &coreData;
  _tables = tables;
  _signInRewardList.clear();
  LoadSignInData(false);
}

ESignInState GL_SignInSystem::DayState(int32_t index) const {
  const auto& states = _signInData->_signInState;
  if (!states || index < 0 || static_cast<size_t>(index) >= states->size()) return ESignInState::NotSignIn;
  return (*states)[static_cast<size_t>(index)];
}

void GL_SignInSystem::LoadSignInData(bool /*isUIOpen*/) {
  if (_signInRewardList.empty()) {
    // Index 0 holds day 1. A day without a row gets a default reward, because skipping it would
    // shift the later days to wrong indexes.
    for (int32_t day = 1; day <= kDayCount; ++day) {
      auto row = _tables.signIn.find(day);
      _signInRewardList.push_back(row == _tables.signIn.end()
                                      ? SRewardData()
                                      : SRewardData(row->second.RewardType, row->second.RewardValue));
    }
  }

  ArchivedData_Character& record = CoreData().ArchivedData();
  if (!record._signInData) {
    auto data = std::make_shared<SSignInData>();
    data->_signInState = std::make_shared<SaveList<ESignInState>>(kDayCount, ESignInState::NotSignIn);
    record._signInData = data;
    CoreData().SaveData();
  }
  _signInData = record._signInData;
  // A record from a damaged file may lack the day list or have too few days.
  if (!_signInData->_signInState) _signInData->_signInState = std::make_shared<SaveList<ESignInState>>();
  if (_signInData->_signInState->size() < static_cast<size_t>(kDayCount))
    _signInData->_signInState->resize(kDayCount, ESignInState::NotSignIn);

  SSignInData& data = *_signInData;
  // After the seventh claim the date and the counters stand still, and isOpen stays as it was.
  if (data._yetSignInNumber > kDayCount - 1) return;

  LocalDateTime now = GL_Time::instance().Now();
  if (GL_Tools::PassOneDay(data._timeYear, data._timeMonth, data._timeDay)) {
    // Counts the day checks of one date; a count of 1 lets the form open. When IsFirstGame is true
    // the count starts at 0, so the form waits for the second check of that day.
    data._oneDayNumber = CoreData().IsFirstGame() ? 0 : 1;
    // _loginNumber is the index of the next day to release: at 2, day 3 becomes CanSignIn and the
    // number moves to 3. Past 6 it goes on counting but releases nothing.
    if (data._loginNumber >= 0 && data._loginNumber <= kDayCount - 1)
      (*data._signInState)[static_cast<size_t>(data._loginNumber)] = ESignInState::CanSignIn;
    data._loginNumber = SaturatingAdd(data._loginNumber, 1);
    data._timeYear = now.year;
    data._timeMonth = now.month;
    data._timeDay = now.day;
    CoreData().SaveData();
    const MetaHooks& hooks = MetaHooks::Get();
    if (hooks.theDayPassed) hooks.theDayPassed();
  } else if (data._timeYear == now.year && data._timeMonth == now.month && data._timeDay == now.day) {
    data._oneDayNumber = SaturatingAdd(data._oneDayNumber, 1);
    CoreData().SaveData();
  }

  if (data._oneDayNumber == 1) {
    const auto& states = *data._signInState;
    isOpen = std::find(states.begin(), states.end(), ESignInState::CanSignIn) != states.end();
  }
}

void GL_SignInSystem::UI_SignIn(int32_t index) {
  // The state changes before the payout below, so a second tap on the same day stops here.
  if (index < 0 || index > kDayCount - 1 || DayState(index) != ESignInState::CanSignIn) return;
  (*_signInData->_signInState)[static_cast<size_t>(index)] = ESignInState::AlreadySignIn;
  _signInData->_yetSignInNumber = SaturatingAdd(_signInData->_yetSignInNumber, 1, 0, kSignInDays);
  GL_RewardLogic::instance().RewardSettlement(_signInRewardList[static_cast<size_t>(index)], "signin", 1);
  CoreData().SaveData();
  const MetaHooks& hooks = MetaHooks::Get();
  if (hooks.refreshSignIn) hooks.refreshSignIn();
  if (hooks.sendLogEvent) hooks.sendLogEvent("SignIn", index + 1);
  if (hooks.taskEvent) {
    std::string day = "day";
    day += std::to_string(index + 1);
    hooks.taskEvent("1", std::to_string(index + 1), day);
  }
}

}  // namespace velmora
