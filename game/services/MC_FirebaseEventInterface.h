#pragma once
// Structured analytics events: an event name and a JSON object, written compact with its keys in
// a fixed order, sent through the SDK bridge's FirebaseLogEvent. Fire and forget: nothing is
// stored or retried; without an SDK the bridge drops them.
//
//   MC_FirebaseEventInterface::instance().MoneyFlow(1, 50, "gamePass");
//   // firebaseLogEvent("velmora_game_moneyflow",
//   //   {"moneyid":0,"moneyname":"cash","addorreduce":1,"mchange":50,"moneyleft":120,"reason":"gamePass"})
//
// What the records read from other systems (the level indexes, the current level type) comes
// from the save record, or through EventSources where the save does not hold it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "game/core/Singleton.h"
#include "game/data/save/ArchivedData_Character.h"

namespace velmora {

// The records, each with its keys in the order they are written.
struct FirebaseGameInit { int32_t max_level = 0, max_ad = 0, login_day = 0; std::string ToJson() const; };
struct FirebaseLevelUp { std::string type; int32_t aflevel = 0; std::string ToJson() const; };
struct FirebaseMoneyFlow {
  int32_t moneyid = 0;
  std::string moneyname = "cash";
  int32_t addorreduce = 0, mchange = 0, moneyleft = 0;
  std::string reason;
  std::string ToJson() const;
};
struct FirebaseADButtonShow { std::string ad_type = "rewarded", ad_position, ad_position_type; std::string ToJson() const; };
struct FirebaseTask { std::string tasktype, taskid, taskname; std::string ToJson() const; };
struct FirebaseStart { int32_t playtype = 0, playid = 0, playlevel = 0; std::string ToJson() const; };
struct FirebaseEnd {
  int32_t playtype = 0, playid = 0, playlevel = 0;
  std::string result;
  int32_t duration = 0, playtotal = 0;
  std::string ToJson() const;
};
struct FirebaseUnlock { int32_t unlocktype = 0; std::string unlockid, unlockname; std::string ToJson() const; };
struct FirebaseAge { int32_t module_id = 0; std::string module_name; std::string ToJson() const; };

class MC_FirebaseEventInterface : public Singleton<MC_FirebaseEventInterface> {
 public:
  static constexpr const char* kGameInit = "velmora_game_init";
  static constexpr const char* kLevelUp = "velmora_game_levelup";
  static constexpr const char* kMoneyFlow = "velmora_game_moneyflow";
  static constexpr const char* kButtonShow = "velmora_game_button_show";
  static constexpr const char* kButtonClick = "velmora_game_button_click";
  static constexpr const char* kTask = "velmora_game_task";
  static constexpr const char* kStart = "velmora_game_start";
  static constexpr const char* kEnd = "velmora_game_end";
  static constexpr const char* kUnlock = "velmora_game_unlock";
  static constexpr const char* kAge = "velmora_game_age";

  // max_level: the saved Normal level index; max_ad: ads started; login_day: login days.
  void GameInit();
  // skillType: "gun", "shrink", "potion", "shoes" or "bag"; level: the new level.
  void LevelUp(std::string_view skillType, int32_t level);
  // addorreduce 1 for a gain, 0 for a spend; moneyleft is the coin count now (send it after
  // changing the count).
  void MoneyFlow(int32_t addorreduce, int32_t change, std::string_view reason);
  void ADButtonShow(std::string_view site);
  void ADButtonClick(std::string_view site);
  void Task(const std::string& tasktype, const std::string& taskid, const std::string& taskname);
  // Remembers the moment in playTime.
  void LevelStart(ELevelType levelType);
  // duration: whole seconds since the last LevelStart; playtotal: the Normal level index plus
  // every pack's level index.
  void levelEnd(ELevelType levelType, const std::string& result);
  void UnlockPlot(int32_t unlocktype, const std::string& unlockid, const std::string& unlockname);
  void Age(int32_t id, const std::string& name);

  // The button record of a site: position and position type by site, empty for other sites.
  static FirebaseADButtonShow ButtonRecord(std::string_view site);

  // Seconds on GL_Time's clock at the last LevelStart.
  int64_t playTime = 0;

 private:
  void Send(const char* name, const std::string& json);
  // playtype, playid, playlevel of the level being played.
  FirebaseStart PlayRecord(ELevelType levelType) const;
};

}  // namespace velmora
