#pragma once
// Where the generator writes, and the check mode that compares instead of writing.

#include <string>

#include "app/velmora-icongen/Canvas.h"

namespace icongen {

// The assets folder and the mode, set once by main.
void SetOutput(const std::string& root, bool check);
// Writes (or, in check mode, compares) "<root>/<relative>.png".
void Save(const Canvas& c, const std::string& relative);
// The same, plus the sprite settings beside it ("<relative>.sprite.json"): the 9-slice border in
// pixels, [left, bottom, right, top], at 100 pixels per unit.
struct Border {
  int left = 0, bottom = 0, right = 0, top = 0;
};
void SaveSprite(const Canvas& c, const std::string& relative, Border border);
// Images written or checked, and whether every one was fine.
int Written();
bool AllOk();
const std::string& Root();
bool Checking();

}  // namespace icongen
