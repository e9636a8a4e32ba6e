#pragma once
// The figures' generated assets: flat-shaded meshes (Mesh/Figure/...), the palette materials
// (Prefab/Character/Mat/...), the skin, space-suit, disguise and guard-model templates, and the
// animator controllers of the figures. velmora-meshgen writes them under assets/; the test
// checks that the files there are what this code makes.

#include <map>
#include <string>

namespace figgen {

// Path below assets/ -> file text, for every generated file.
std::map<std::string, std::string> GenerateAssets();

}  // namespace figgen
