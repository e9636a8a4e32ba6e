/*
 * Turns game moments into named analytics events with a JSON body and hands them to the SDK. Each
 * public event method fills a record, mostly from its arguments and the save record, lets ToJson
 * write it and passes the text to Send, the single way out. Level events share PlayRecord, so a
 * start and an end describe the level in the same way. LevelStart also stores the time that
 * levelEnd measures from, so it has to be called first.
 */
#include "game/services/MC_FirebaseEventInterface.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "game/core/GL_Time.h"
#include "game/data/save/GL_CoreData.h"
#include "game/services/GL_SDK.h"

namespace velmora {

namespace {

using nlohmann::ordered_json;

// Indent -1 writes everything on one line. The replace handler swaps invalid UTF-8 for the
// replacement character, where the default handler would throw, so a badly encoded name can't stop
// an event.
std::string Dump(const ordered_json& doc) {
  return doc.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// Uses the same clock as the rest of the game, in whole seconds; milliseconds are dropped.
int64_t NowSeconds() {
  const LocalDateTime now = GL_Time::instance().Now();
  return GL_Time::DaysFromCivil(now.year, now.month, now.day) * 86400 + now.hour * 3600 + now.minute * 60 +
         now.second;
}

// A save without level data counts as index 0, the first level.
int32_t NormalLevelIndex(const ArchivedData_Character& record) {
  return record._levelUnlockInfo ? record._levelUnlockInfo->_curLevelIndex : 0;
}

// Null when the save has no pack dictionary, when the type isn't in it or when its entry is empty,
// so callers must check.
const SPlotPackageArchiveInfo* PackArchive(const ArchivedData_Character& record, ELevelType type) {
  if (!record._plotPackageArchiveInfoDic) return nullptr;
  auto it = record._plotPackageArchiveInfoDic->find(type);
  return it == record._plotPackageArchiveInfoDic->end() ? nullptr : it->second.get();
}

}  // namespace

// ordered_json keeps keys in the order they are first assigned, so moving these lines changes the
// text that is sent. The same holds for the other ToJson methods.
std::string FirebaseGameInit::ToJson() const {
  ordered_json doc;
  doc["max_level"] = max_level;
  doc["max_ad"] = max_ad;
  doc["login_day"] = login_day;
  return Dump(doc);
}

std::string FirebaseLevelUp::ToJson() const {
  ordered_json doc;
  doc["type"] = type;
  doc["aflevel"] = aflevel;
  return Dump(doc);
}

std::string FirebaseMoneyFlow::ToJson() const {
  ordered_json doc;
  doc["moneyid"] = moneyid;
  doc["moneyname"] = moneyname;
  doc["addorreduce"] = addorreduce;
  doc["mchange"] = mchange;
  doc["moneyleft"] = moneyleft;
  doc["reason"] = reason;
  return Dump(doc);
}

std::string FirebaseADButtonShow::ToJson() const {
  ordered_json doc;
  doc["ad_type"] = ad_type;
  doc["ad_position"] = ad_position;
  doc["ad_position_type"] = ad_position_type;
  return Dump(doc);
}

std::string FirebaseTask::ToJson() const {
  ordered_json doc;
  doc["tasktype"] = tasktype;
  doc["taskid"] = taskid;
  doc["taskname"] = taskname;
  return Dump(doc);
}

std::string FirebaseStart::ToJson() const {
  ordered_json doc;
  doc["playtype"] = playtype;
  doc["playid"] = playid;
  doc["playlevel"] = playlevel;
  return Dump(doc);
}

std::string FirebaseEnd::ToJson() const {
  ordered_json doc;
  doc["playtype"] = playtype;
  doc["playid"] = playid;
  doc["playlevel"] = playlevel;
  doc["result"] = result;
  doc["duration"] = duration;
  doc["playtotal"] = playtotal;
  return Dump(doc);
}

std::string FirebaseUnlock::ToJson() const {
  ordered_json doc;
  doc["unlocktype"] = unlocktype;
  doc["unlockid"] = unlockid;
  doc["unlockname"] = unlockname;
  return Dump(doc);
}

std::string FirebaseAge::ToJson() const {
  ordered_json doc;
  doc["module_id"] = module_id;
  doc["module_name"] = module_name;
  return Dump(doc);
}

void MC_FirebaseEventInterface::Send(const char* name, const std::string& json) {
  GL_SDK::instance().FirebaseLogEvent(name, json);
}

void MC_FirebaseEventInterface::GameInit() {
  GL_CoreData& coreData = GL_CoreData::instance();
  const ArchivedData_Character& record = coreData.ArchivedData();
  // The braces fill the record by position, so the values must follow the order of its fields. The
  // level goes out as the 0-based index here, while PlayRecord adds 1.
  Send(kGameInit, FirebaseGameInit{NormalLevelIndex(record), record._adPlayNumber, record._loginDayNumber}.ToJson());
}

void MC_FirebaseEventInterface::LevelUp(std::string_view skillType, int32_t level) {
  Send(kLevelUp, FirebaseLevelUp{std::string(skillType), level}.ToJson());
}

void MC_FirebaseEventInterface::MoneyFlow(int32_t addorreduce, int32_t change, std::string_view reason) {
  // moneyid and moneyname keep their defaults, 0 and "cash", as coins are the one currency
  // reported.
  FirebaseMoneyFlow record;
  record.addorreduce = addorreduce;
  record.mchange = change;
  record.moneyleft = GL_CoreData::instance().MoneyNumber();
  record.reason = std::string(reason);
  Send(kMoneyFlow, record.ToJson());
}

// Both the show and the click event use this table, so a site is described alike in each. The
// match is exact and case-sensitive; an unknown site still gives a record, with ad_type "rewarded"
// and both position fields empty.
FirebaseADButtonShow MC_FirebaseEventInterface::ButtonRecord(std::string_view site) {
  struct Row {
    std::string_view site, position, positionType;
  };
  static constexpr Row kRows[] = {
      {"AddCoin", "prop_add_skin_cash", "prop"},        {"AddCoin2", "prop_add_prop_cash", "prop"},
      {"MoreCoin", "prop_multiple_cash", "prop"},       {"AddCard", "prop_add_card", "prop"},
      {"BossSkin", "item_skin", "item"},                {"UnlockTheme", "content_unlock_level", "content"},
      {"UnlockTail", "item_trail", "item"},             {"Skip", "feature_skip", "feature"},
  };
  FirebaseADButtonShow record;
  for (const Row& row : kRows) {
    if (row.site != site) continue;
    record.ad_position = std::string(row.position);
    record.ad_position_type = std::string(row.positionType);
  }
  return record;
}

void MC_FirebaseEventInterface::ADButtonShow(std::string_view site) { Send(kButtonShow, ButtonRecord(site).ToJson()); }

void MC_FirebaseEventInterface::ADButtonClick(std::string_view site) { Send(kButtonClick, ButtonRecord(site).ToJson()); }

void MC_FirebaseEventInterface::Task(const std::string& tasktype, const std::string& taskid, const std::string& taskname) {
  Send(kTask, FirebaseTask{tasktype, taskid, taskname}.ToJson());
}

// Playtype 1 is the Normal track with playid 0; playtype 2 is a pack, with the level type's number
// as playid. The level is the saved index made 1-based, so index 4 is sent as 5. It is read at the
// time of the call, so a change to the saved index before the call shows in the event.
FirebaseStart MC_FirebaseEventInterface::PlayRecord(ELevelType levelType) const {
  const ArchivedData_Character& record = GL_CoreData::instance().ArchivedData();
  if (levelType == ELevelType::Normal) return {1, 0, NormalLevelIndex(record) + 1};
  const SPlotPackageArchiveInfo* pack = PackArchive(record, levelType);
  // A pack with no archive yet is reported as level 1.
  return {2, static_cast<int32_t>(levelType), (pack ? pack->_curLevelIndex : 0) + 1};
}

void MC_FirebaseEventInterface::LevelStart(ELevelType levelType) {
  // There is one start time for all level types, so another LevelStart restarts the measurement.
  playTime = NowSeconds();
  Send(kStart, PlayRecord(levelType).ToJson());
}

// Reads the level from the save again instead of remembering what LevelStart sent. playTime isn't
// cleared, so a second end without a new start is measured from the same moment.
void MC_FirebaseEventInterface::levelEnd(ELevelType levelType, const std::string& result) {
  const FirebaseStart play = PlayRecord(levelType);
  const ArchivedData_Character& record = GL_CoreData::instance().ArchivedData();
  // The sum uses the 0-based indexes without adding 1: Normal at 12 and packs at 3 and 4 give 19.
  int32_t total = NormalLevelIndex(record);
  if (record._plotPackageArchiveInfoDic) {
    for (const auto& [type, pack] : *record._plotPackageArchiveInfoDic) {
      // An entry can exist without an archive; it adds nothing.
      if (pack) total += pack->_curLevelIndex;
    }
  }
  FirebaseEnd end;
  end.playtype = play.playtype;
  end.playid = play.playid;
  end.playlevel = play.playlevel;
  end.result = result;
  // A clock set back while playing gives 0, not a negative length.
  end.duration = static_cast<int32_t>(std::max<int64_t>(NowSeconds() - playTime, 0));
  end.playtotal = total;
  Send(kEnd, end.ToJson());
}

void MC_FirebaseEventInterface::UnlockPlot(int32_t unlocktype, const std::string& unlockid, const std::string& unlockname) {
  Send(kUnlock, FirebaseUnlock{unlocktype, unlockid, unlockname}.ToJson());
}

void MC_FirebaseEventInterface::Age(int32_t id, const std::string& name) { Send(kAge, FirebaseAge{id, name}.ToJson()); }

}  // namespace velmora
