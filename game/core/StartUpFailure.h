#pragma once
// Why the game's start-up stopped (data tables that do not load, a start-up scene that does not
// load), kept for the programs: they print it and exit with an error instead of running a game
// that never comes up. Empty while the start-up is well.
//
//   StartUpFailure::Report("the scene \"Game\" did not load: ...");   // logs once
//   if (!StartUpFailure::Why().empty()) { std::cerr << StartUpFailure::Why(); return 1; }

#include <memory>
#include <string>

namespace eng {
class AsyncOperation;
}

namespace velmora {

class StartUpFailure {
 public:
  // The first report wins (later ones follow from it); it is logged at error level as
  // "~~~Game start-up stopped: <why>".
  static void Report(std::string why);
  static const std::string& Why();
  // Reports the load of a start-up scene if it fails ("the scene \"Loading\" did not load: ...").
  static void Watch(const std::shared_ptr<eng::AsyncOperation>& load, std::string sceneName);
  // A new start (tests that boot more than once in a process).
  static void Clear();
};

}  // namespace velmora
