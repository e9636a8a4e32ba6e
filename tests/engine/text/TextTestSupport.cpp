/*
 * Loads the default fonts on the first call and keeps them for later calls; a failed load throws.
 */
#include "tests/engine/text/TextTestSupport.h"

#include <stdexcept>
#include <string>

namespace eng::testing {

const FontSet& DefaultFonts() {
  static const std::unique_ptr<FontSet> fonts = [] {
    std::string error;
    auto set = FontSet::LoadDefault(&error);
    if (!set) throw std::runtime_error(error);
    return set;
  }();
  return *fonts;
}

}  // namespace eng::testing
