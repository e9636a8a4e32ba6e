#pragma once
// Stand-in for the UI coordinator: listens for game states on the bus, as the real one does, and
// keeps the form requests it gets instead of opening forms. For Loading it "opens the loading
// form" "Test": an object whose child "Root" holds the loader (GL_SceneLoading), which loads the
// game scene and then finishes the start-up (unless `_openLoadingForm` is off, for tests that
// drive the start-up themselves).
#include <functional>
#include <string>
#include <vector>

#include "game/core/Singleton.h"
#include "game/core/EventParam.h"
#include "game/data/save/ArchivedData_Character.h"

namespace velmora {

enum class EGameState : int32_t;

// What the coordinator reads from game systems when it chooses forms; set by the controller.
// Unset: a Normal level, no trail on trial.
struct UI_DiplomatsQueries {
  std::function<ELevelType()> curLevelType;
  std::function<int()> curTryTrailingID;
};

class UI_Diplomats : public Singleton<UI_Diplomats> {
 public:
  // Registers the GameState handler (once).
  void Init();
  UI_DiplomatsQueries& Queries() { return _queries; }
  // Whether the age gate runs before loading (the gate's own rules come with it).
  bool IsShowAgeLimit() const { return _showAgeLimit; }
  void ShowUI(const std::string& name) { _requests.push_back("show " + name); }
  void CloseAllNormalUI() { _requests.push_back("close normal"); }

  void OnGameState(const EventParamPtr& param);

  bool _exitGameInPlot = false;
  bool _showAgeLimit = false;
  bool _openLoadingForm = true;
  bool _registered = false;
  std::vector<EGameState> _statesReceived;
  std::vector<std::string> _requests;

 private:
  UI_DiplomatsQueries _queries;
};

}  // namespace velmora
