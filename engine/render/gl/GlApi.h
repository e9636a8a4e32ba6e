#pragma once
// The GL entry points of the renderer: libepoxy's loader on the desktop (GL 3.3 core or
// GLES 3.0), Emscripten's GLES 3.0 over WebGL 2 in the browser.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
