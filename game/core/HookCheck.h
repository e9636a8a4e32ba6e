#pragma once
// Hooks are the std::function members through which a library calls one above it; the wiring in
// game/flow fills them at start-up. A hook the game always wires but finds unset is a wiring
// fault: debug builds say so on the error log, once per hook; every build then does the hook's
// simplest honest thing (documented next to the hook), never a global reached by another path.

#include <string_view>

namespace velmora {

// `hook` names the struct and member, "GuardHooks.floor".
void ReportUnsetHook(std::string_view hook);

}  // namespace velmora
