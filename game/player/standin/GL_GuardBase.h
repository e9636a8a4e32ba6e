#pragma once
// The guard base now lives with the guards; this path stays for code that included it here.
#include "game/guards/GL_GuardBase.h"
