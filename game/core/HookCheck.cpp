/*
 * Keeps the names already reported for the whole process, so a hook tested repeatedly logs a
 * single line.
 */
#include "game/core/HookCheck.h"

#include <set>
#include <string>

#include "engine/log/Log.h"

namespace velmora {

void ReportUnsetHook(std::string_view hook) {
#ifndef NDEBUG
  static std::set<std::string> reported;
  if (reported.insert(std::string(hook)).second) eng::Log::Error("~~~Hook not wired: ", hook);
#else
  (void)hook;
#endif
}

}  // namespace velmora
