#pragma once
// State of one day of the seven-day sign-in. Stored in the save file.

#include <cstdint>

namespace velmora {

enum class ESignInState : int32_t { NotSignIn = 0, CanSignIn = 1, AlreadySignIn = 2 };

}  // namespace velmora
