/*
 * Holds one process-wide reason string, where empty means that nothing has failed. Report fills
 * it, Watch feeds Report from a scene load, now or on completion, and Clear lets the next start
 * report again.
 */
#include "game/core/StartUpFailure.h"

#include "engine/core/Scene.h"
#include "engine/log/Log.h"

namespace velmora {
namespace {

std::string& Stored() {
  static std::string why;
  return why;
}

}  // namespace

void StartUpFailure::Report(std::string why) {
  if (!Stored().empty()) return;
  // An empty reason would read as no failure in Why, so it gets a text.
  if (why.empty()) why = "unknown reason";
  eng::Log::Error("~~~Game start-up stopped: ", why);
  Stored() = std::move(why);
}

const std::string& StartUpFailure::Why() { return Stored(); }

void StartUpFailure::Watch(const std::shared_ptr<eng::AsyncOperation>& load, std::string sceneName) {
  if (!load) {
    Report("the scene \"" + sceneName + "\" did not start loading");
    return;
  }
  auto report = [sceneName = std::move(sceneName)](eng::AsyncOperation& op) {
    if (op.failed()) Report("the scene \"" + sceneName + "\" did not load: " + op.error());
  };
  if (load->isDone()) {
    report(*load);
  } else {
    load->completed = std::move(report);
  }
}

void StartUpFailure::Clear() { Stored().clear(); }

}  // namespace velmora
