// velmora-meshgen: writes the figures' generated meshes, materials, templates and animator
// controllers under an assets folder.
//   velmora-meshgen [--assets DIR] [--check]
// --check writes nothing and exits 1 when a file differs from what would be written.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/velmora-meshgen/FigureGen.h"

int main(int argc, char** argv) {
  std::filesystem::path assets = VELMORA_ASSETS_DIR;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--assets" && i + 1 < argc) {
      assets = argv[++i];
    } else if (a == "--check") {
      check = true;
    } else {
      std::cerr << "usage: velmora-meshgen [--assets DIR] [--check]\n";
      return 2;
    }
  }
  int differing = 0;
  for (const auto& [path, text] : figgen::GenerateAssets()) {
    const std::filesystem::path file = assets / path;
    std::ifstream in(file, std::ios::binary);
    std::stringstream old;
    if (in) old << in.rdbuf();
    if (in && old.str() == text) continue;
    ++differing;
    if (check) {
      std::cout << "differs: " << path << "\n";
      continue;
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream outFile(file, std::ios::binary);
    outFile << text;
    if (!outFile) {
      std::cerr << "velmora-meshgen: cannot write " << file << "\n";
      return 1;
    }
    std::cout << "wrote " << path << "\n";
  }
  if (check && differing > 0) return 1;
  std::cout << (check ? "up to date" : "done") << "\n";
  return 0;
}
