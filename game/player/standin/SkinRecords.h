#pragma once
// Stand-ins for the skin and trail records until the skin and trail systems land: only the
// resource paths the character builds its look from.
#include <string>
#include <vector>

namespace velmora {

struct SSkinInfo {
  int32_t _uid = 0;
  std::vector<std::string> _skinSite;  // one model template per colour
};

struct STrailingInfo {
  int32_t _uid = 0;
  std::string _trailingSite;  // the trail template
};

}  // namespace velmora
