/*
 * A tap method stores what its ad will grant, then Tap has the ad counted, reported and shown.
 * When the SDK reports completion, the listener set in Init brings the site back to
 * CB_AdPlayCompleted, which picks the reward by site and reads the stored value. The value must
 * therefore be stored before Tap, and it stays in its member until a later tap replaces it. The
 * rating prompt, web pages and level reports work from the save data and from optional hooks into
 * the game.
 */
#include "game/services/GL_AD_Logic.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "game/core/GL_Tools.h"
#include "game/data/save/GL_CoreData.h"
#include "game/data/tables/GameDataTable.h"
#include "game/services/GL_AD_Interface.h"
#include "game/services/GL_Analytics_Logic.h"
#include "game/services/GL_SDK.h"
#include "game/services/MC_FirebaseEventInterface.h"

namespace velmora {

namespace {

using DataModule::GameDataTable;
using DataModule::TableGlobalVariableData;

// May be null when the table has no row 1, so each caller checks and falls back.
const TableGlobalVariableData* GlobalRow() { return GameDataTable::GetTableGlobalVariableData(1); }

}  // namespace

// Returns whatever could be read; `problems` ends up empty only when all four links were found as
// text. A link that could not be read is left as it was constructed.
AdLinks AdLinks::FromJson(std::string_view text, std::string& problems) {
  AdLinks links;
  problems.clear();
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    problems = "not a JSON object";
    return links;
  }
  const std::pair<const char*, std::string*> keys[] = {{"store_page", &links.storePage},
                                                        {"privacy_policy", &links.privacyPolicy},
                                                        {"terms_of_use", &links.termsOfUse},
                                                        {"terms_of_use_fr", &links.termsOfUseFR}};
  for (const auto& [key, field] : keys) {
    auto it = doc.find(key);
    if (it != doc.end() && it->is_string()) {
      *field = it->get<std::string>();
      continue;
    }
    // The comma goes in only once something is listed, so two gaps read: no text "store_page", no
    // text "terms_of_use".
    problems += problems.empty() ? "" : ", ";
    problems += std::string("no text \"") + key + "\"";
  }
  return links;
}

// --- start-up ----------------------------------------------------------------------------

void GL_AD_Logic::Init() {
  // Without the row the interval keeps the value it had.
  if (const TableGlobalVariableData* row = GlobalRow()) _adIntervalTime = row->ADIntervalTime;
  LoadLinks();
  // The lambda captures nothing and looks the singleton up when called. Until this is set, a
  // completed ad does not reach the rewards here.
  GL_AD_Interface::instance().SetPlayCompletedListener(
      [](const std::string& site) { GL_AD_Logic::instance().CB_AdPlayCompleted(site); });
}

void GL_AD_Logic::LoadLinks() {
  if (eng::Engine::Current() == nullptr) return;  // no resources to read (a bare unit test)
  auto asset = eng::Resources::Load<eng::TextAsset>(kLinksResource);
  if (!asset) {
    eng::Log::Error("~~~Ad links: no resource ", kLinksResource, "; the store and legal pages cannot open");
    return;
  }
  std::string problems;
  // Problems are logged but the links that did read are kept, so one bad key does not disable the
  // other pages.
  _links = AdLinks::FromJson(asset->text(), problems);
  if (!problems.empty()) eng::Log::Error("~~~Ad links: ", kLinksResource, ": ", problems);
}

// --- offers and taps ---------------------------------------------------------------------

bool GL_AD_Logic::IsAvailableAD(const std::string& site) { return GL_AD_Interface::instance().IsAvailableAD(site); }

bool GL_AD_Logic::IsAD_Strimo(const std::string& site) { return GL_Tools::IsAD_Strimo(site); }

// Callers store the reward value before this, because completion reads it from the member and
// carries only the site.
void GL_AD_Logic::Tap(const std::string& site) {
  PlayAD(site);
  GL_SDK::instance().StrimoEventAD(site, "gt_ad_button_click");
  MC_FirebaseEventInterface::instance().ADButtonClick(site);
}

void GL_AD_Logic::AD_AddCoin() {
  const TableGlobalVariableData* row = GlobalRow();
  // Without the table row the ad still plays but pays 0 coins.
  _moneyValue = row ? row->SkinPriceAD : 0;
  Tap(GL_AD_Interface::AddCoin);
}

void GL_AD_Logic::AD_AddCoin2() {
  const TableGlobalVariableData* row = GlobalRow();
  _moneyValue = row ? row->SkinPriceAD : 0;
  Tap(GL_AD_Interface::AddCoin2);
}

void GL_AD_Logic::AD_MoreCoin(int32_t value) {
  const TableGlobalVariableData* row = GlobalRow();
  // Pays the multiple less one share: for a value of 100 and a multiple of 3 that is 100 * 2 =
  // 200, which with the 100 itself makes 300.
  _moneyValue = row ? value * (row->SettlementMultiple - 1) : 0;
  Tap(GL_AD_Interface::MoreCoin);
}

void GL_AD_Logic::AD_AddCard() { Tap(GL_AD_Interface::AddCard); }

void GL_AD_Logic::AD_BossSkin(int32_t uid) {
  // Kept until completion, where both boss-skin hooks receive it.
  _bossSkinUID = uid;
  Tap(GL_AD_Interface::BossSkin);
}

void GL_AD_Logic::AD_UnlockTheme(ELevelType type) {
  _unlcokPlotType = type;
  Tap(GL_AD_Interface::UnlockTheme);
}

void GL_AD_Logic::AD_UnlockTrailing(int32_t id) {
  _unlockTrailingUID = id;
  Tap(GL_AD_Interface::UnlockTail);
}

void GL_AD_Logic::PlayAD(const std::string& site) {
  GL_Analytics_Logic& analytics = GL_Analytics_Logic::instance();
  analytics.SendLogEvent(EAnalyticsType::ADReward, 0);
  analytics.SendLogEvent(site, "0");
  analytics.SendLogEvent(EAnalyticsType::ADImpression, site);
  GL_CoreData& coreData = GL_CoreData::instance();
  // Counted and saved before the ad is requested, so an ad that fails to show or is closed early
  // is counted too.
  coreData.ArchivedData()._adPlayNumber += 1;
  coreData.SaveData();
  GL_AD_Interface::instance().PlayAD(site);
}

// --- completion --------------------------------------------------------------------------

void GL_AD_Logic::GrantCoins(bool closeSettlement) {
  // Pays the amount stored by the last coin tap; the money-flow report below uses the same figure.
  GL_CoreData::instance().AddMoneyNumber(_moneyValue, true);
  MC_FirebaseEventInterface::instance().MoneyFlow(1, _moneyValue, "ad");
  // Chooses one hook, not both: the settlement reward closes its screen, the other coin rewards
  // call `cbAddCoin`. If the chosen hook is unset, the coins are still paid and the other hook is
  // not called in its place.
  if (closeSettlement) {
    if (_hooks.cbCloseSettlementSucceed) _hooks.cbCloseSettlementSucceed();
  } else if (_hooks.cbAddCoin) {
    _hooks.cbAddCoin();
  }
}

// A site that matches no branch, such as Skip, grants nothing.
void GL_AD_Logic::CB_AdPlayCompleted(const std::string& site) {
  if (site == GL_AD_Interface::AddCoin || site == GL_AD_Interface::AddCoin2) {
    GrantCoins(false);
  } else if (site == GL_AD_Interface::MoreCoin) {
    GrantCoins(true);
  } else if (site == GL_AD_Interface::AddCard) {
    GL_CoreData& coreData = GL_CoreData::instance();
    // Adds three cards but stops at the cap: with one card fewer than the maximum, the player
    // gains just one.
    coreData.CardNumber(std::clamp(coreData.CardNumber() + 3, 0, GL_CoreData::kMaxCardNumber));
    if (_hooks.cbKeyNumberChanged) _hooks.cbKeyNumberChanged();
  } else if (site == GL_AD_Interface::BossSkin) {
    // The unlocking hook runs before the callback hook, so whatever the callback refreshes can
    // already see the new state. The theme and trail branches keep the same order.
    if (_hooks.unlockBossSkin) _hooks.unlockBossSkin(_bossSkinUID);
    if (_hooks.cbUnlockBossSkin) _hooks.cbUnlockBossSkin(_bossSkinUID);
  } else if (site == GL_AD_Interface::UnlockTheme) {
    if (_hooks.unlockPlotLevel) _hooks.unlockPlotLevel(_unlcokPlotType);
    if (_hooks.cbUnlockTheme) _hooks.cbUnlockTheme(_unlcokPlotType);
  } else if (site == GL_AD_Interface::UnlockTail) {
    if (_hooks.unlockTrailing) _hooks.unlockTrailing(_unlockTrailingUID);
    if (_hooks.cbUnlockTrailing) _hooks.cbUnlockTrailing(_unlockTrailingUID);
  }
}

// --- vibration, rating, pages ------------------------------------------------------------

void GL_AD_Logic::Vibrate(int64_t ms, int power) {
  // The player's vibration setting is checked here, so callers need not test it themselves.
  if (!GL_CoreData::instance().IsVibrate()) return;
  if (GL_SDK* sdk = GL_SDK::existing()) sdk->Vibrate(ms, power);  // no SDK object: nothing to shake
}

int32_t GL_AD_Logic::NormalLevelIndex() const {
  // The hook, when set, takes precedence over the save. Without either source the index is 0, the
  // first level.
  if (_hooks.normalLevelIndex) return _hooks.normalLevelIndex();
  const ArchivedData_Character& record = GL_CoreData::instance().ArchivedData();
  return record._levelUnlockInfo ? record._levelUnlockInfo->_curLevelIndex : 0;
}

// Returns a pointer the caller does not own; from the save, it points into the record itself, so
// AddGameNumberAD can change the entry through it and then save. Null means there is no entry for
// this type.
SPlotPackageArchiveInfo* GL_AD_Logic::PlotArchive(ELevelType type) const {
  if (_hooks.plotArchive) return _hooks.plotArchive(type);
  const ArchivedData_Character& record = GL_CoreData::instance().ArchivedData();
  if (!record._plotPackageArchiveInfoDic) return nullptr;
  auto it = record._plotPackageArchiveInfoDic->find(type);
  return it == record._plotPackageArchiveInfoDic->end() ? nullptr : it->second.get();
}

void GL_AD_Logic::CheckRateUs() {
  GL_CoreData& coreData = GL_CoreData::instance();
  const int32_t stage = coreData.ArchivedData()._isRateUs;
  // The stage is an index into `kRateUsLevels`; -1 marks that all prompts have been shown and ends
  // here, as does an index past the list.
  if (stage < 0 || stage >= static_cast<int32_t>(std::size(kRateUsLevels))) return;
  // The level must match exactly; being beyond it does not bring the prompt up.
  if (NormalLevelIndex() != kRateUsLevels[stage]) return;
  if (_hooks.showUI) _hooks.showUI("RateUs");
  // With a list of three levels, stages 0 and 1 move on to 1 and 2, and stage 2 stores -1. Moving
  // on keeps a second check at the same level from prompting for this stage again.
  const bool last = stage + 1 == static_cast<int32_t>(std::size(kRateUsLevels));
  coreData.RefreshRateUsIndex(last ? -1 : stage + 1);
}

// Tries the hook first, then the running application, and with neither just logs the address. An
// empty address, as from a link that failed to load, is logged as an error and opens nothing.
void GL_AD_Logic::OpenPage(const std::string& url, const char* what) {
  if (url.empty()) {
    eng::Log::Error("~~~No address for the ", what, " page (", kLinksResource, ")");
    return;
  }
  if (_hooks.openUrl) {
    _hooks.openUrl(url);
    return;
  }
  if (eng::Application* app = eng::Application::Current()) {
    app->OpenUrl(url);
    return;
  }
  eng::Log::Info("~~~Open address (no platform, not opened): ", url);
}

void GL_AD_Logic::Open_Evaluate() { OpenPage(_links.storePage, "store"); }

void GL_AD_Logic::Open_GDPR() { OpenPage(_links.privacyPolicy, "privacy policy"); }

void GL_AD_Logic::Open_TermsOfUse() {
  // Only French has a page of its own; the other languages share the general one.
  const bool french = GL_CoreData::instance().Language() == ELanguage::FR;
  OpenPage(french ? _links.termsOfUseFR : _links.termsOfUse, "terms of use");
}

// --- level-play reports ------------------------------------------------------------------

void GL_AD_Logic::AddGameNumberAD() {
  GL_Analytics_Logic& analytics = GL_Analytics_Logic::instance();
  GL_CoreData& coreData = GL_CoreData::instance();
  // With no hook to name the current level type, the play counts as a normal level.
  const ELevelType type = _hooks.curLevelType ? _hooks.curLevelType() : ELevelType::Normal;
  if (type == ELevelType::Normal) {
    // Indices count from 0 and reports from 1, so index 4 is reported as level 5.
    const int32_t n = NormalLevelIndex() + 1;
    analytics.SendLogEvent(EAnalyticsType::LevelPlay, n);
    ArchivedData_Character& record = coreData.ArchivedData();
    // `_levelIndexData` holds the last level reported as LevelUser. Replaying that level sends
    // LevelPlay again but stops here, so LevelUser goes out only when the number changes.
    if (n == record._levelIndexData) return;
    record._levelIndexData = n;
    coreData.SaveData();
    analytics.SendLogEvent(EAnalyticsType::LevelUser, n);
    return;
  }
  SPlotPackageArchiveInfo* pack = PlotArchive(type);
  // A missing archive counts as index 0, so the first level is reported.
  const int32_t n = (pack ? pack->_curLevelIndex : 0) + 1;
  // Theme levels send 0 here and give their real number under ThemePlay, which keeps them apart
  // from the normal level numbers.
  analytics.SendLogEvent(EAnalyticsType::LevelPlay, 0);
  analytics.SendLogEvent(EAnalyticsType::ThemePlay, n);
  // Without an archive there is nowhere to remember the last report, so the once-per-level reports
  // are left out.
  if (pack == nullptr || n == pack->_levelIndexData) return;
  pack->_levelIndexData = n;
  coreData.SaveData();
  analytics.SendLogEvent(EAnalyticsType::LevelUser, 0);
  // The event name joins the ThemeUser name and the level type with a dash, and the level number
  // goes along as text.
  analytics.SendLogEvent(std::string(AnalyticsTypeName(EAnalyticsType::ThemeUser)) + "-" + LevelTypeName(type),
                         std::to_string(n));
}

}  // namespace velmora
