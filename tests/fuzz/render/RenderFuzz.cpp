// libFuzzer target: bytes as a mesh file, a sprite file and a material file (textures resolve to a stand-in,
// or to nothing for paths starting with "missing").

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (eng::Log::SetStderrEnabled(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    eng::Mesh mesh;
    std::string error;
    if (!eng::ParseMeshJson(text, "fuzz.mesh.json", mesh, error) && error.empty()) std::abort();
  }
  {
    eng::Sprite sprite;
    std::string error;
    if (!eng::ParseSpriteMeta(text, sprite, error) && error.empty()) std::abort();
  }
  {
    eng::Material material;
    std::string error;
    static const auto standIn = std::make_shared<const eng::Texture>(1, 1);
    auto resolve = [](const std::string& path) -> std::shared_ptr<const eng::Texture> {
      if (path.rfind("missing", 0) == 0) return nullptr;
      return standIn;
    };
    if (!eng::ParseMaterialJson(text, "fuzz.mat.json", material, error, resolve) && error.empty()) {
      std::abort();
    }
  }
  return 0;
}
