#pragma once
// The seven-day sign-in. Each new calendar day on which the game starts makes the next day's
// reward claimable (unclaimed days stay claimable); tapping a claimable day pays it. After seven
// claims the sign-in is over. Dates are the local dates of GL_Time's clock.
//
//   auto& signIn = GL_SignInSystem::instance();   // scene singleton
//   signIn.Init();                                 // the day check
//   if (signIn.isOpen) { /* the main menu opens the sign-in form once */ }
//   signIn.UI_SignIn(0);                           // day 1 tapped

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "game/core/SceneSingleton.h"
#include "game/data/save/GL_CoreData.h"
#include "game/meta/MetaTableData.h"
#include "game/core/SRewardData.h"

namespace velmora {

class GL_SignInSystem : public SceneSingleton<GL_SignInSystem> {
 public:
  static constexpr const char* kTypeName = "GL_SignInSystem";
  static constexpr int32_t kDayCount = 7;

  void Init();
  void Init(GL_CoreData& coreData, const MetaTableData& tables);
  // The day check; the argument is not read.
  void LoadSignInData(bool isUIOpen);
  // Day `index` (0..6) tapped: pays it when it is claimable.
  void UI_SignIn(int32_t index);

  const std::vector<SRewardData>& SignInRewardList() const { return _signInRewardList; }
  const SSignInData& SignInData() const { return *_signInData; }
  ESignInState DayState(int32_t index) const;

  // The main menu opens the sign-in form by itself once while this is set, and clears it.
  bool isOpen = false;

 private:
  GL_CoreData& CoreData() const { return _coreData ? *_coreData : GL_CoreData::instance(); }

  GL_CoreData* _coreData = nullptr;
  MetaTableData _tables;
  std::vector<SRewardData> _signInRewardList;
  std::shared_ptr<SSignInData> _signInData = std::make_shared<SSignInData>();
};

}  // namespace velmora
