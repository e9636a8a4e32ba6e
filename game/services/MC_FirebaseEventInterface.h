#pragma once
// Structured analytics events. Stand-in: keeps the events the controller sends, by name and
// arguments; the records and their JSON come with the analytics work.
#include <string>
#include <vector>

#include "game/core/Singleton.h"
#include "game/data/save/ArchivedData_Character.h"

namespace velmora {

class MC_FirebaseEventInterface : public Singleton<MC_FirebaseEventInterface> {
 public:
  struct Sent {
    std::string name;  // "GameInit", "LevelStart", "levelEnd"
    ELevelType levelType = ELevelType::Normal;
    std::string result;
    bool operator==(const Sent&) const = default;
  };
  void GameInit() { _sent.push_back({"GameInit", ELevelType::Normal, {}}); }
  void LevelStart(ELevelType levelType) { _sent.push_back({"LevelStart", levelType, {}}); }
  void levelEnd(ELevelType levelType, const std::string& result) {
    _sent.push_back({"levelEnd", levelType, result});
  }

  std::vector<Sent> _sent;
};

}  // namespace velmora
