// Runs the windowed game twice, with the developer console shown and hidden, and compares the
// screenshots: the console, folded to its title bar in the top-right corner, must show there, and
// the rest of the frame must not change (it covers no more of the level than that bar, and the
// overlay leaves the game's drawing alone, also on the frames after it drew).
//   velmora_console_check VELMORA DIR
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace {

bool Load(const char* path, eng::Texture& image) {
  std::string error;
  if (eng::LoadImageFile(path, image, error)) return true;
  std::fprintf(stderr, "cannot read %s: %s\n", path, error.c_str());
  return false;
}

// Runs the game for 120 frames with a fresh save in `data` and a screenshot to `shot`; both runs
// take one seed, so the level's random background colour is the same.
bool RunGame(const std::string& exe, const std::string& data, const std::string& shot, bool console) {
  std::vector<std::string> args = {exe, "--data-dir", data, "--seed", "7", "--frames", "120", "--screenshot", shot};
  if (console) args.push_back("--console");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  std::fprintf(stderr, "%s%s failed (status %d)\n", exe.c_str(), console ? " --console" : "", status);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmora_console_check VELMORA DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[2];
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  const std::string shownPng = (dir / "shown.png").string(), hiddenPng = (dir / "hidden.png").string();
  if (!RunGame(argv[1], (dir / "shown").string(), shownPng, true) ||
      !RunGame(argv[1], (dir / "hidden").string(), hiddenPng, false))
    return 1;
  eng::Texture shown, hidden;
  if (!Load(shownPng.c_str(), shown) || !Load(hiddenPng.c_str(), hidden)) return 1;
  const int w = shown.Width(), h = shown.Height();
  if (w != hidden.Width() || h != hidden.Height() || w < 300 || h < 400) {
    std::fprintf(stderr, "sizes differ or are too small: %dx%d, %dx%d\n", w, h, hidden.Width(), hidden.Height());
    return 1;
  }
  // Rows are stored bottom first; the folded console is a bar about 190 x 18 pixels docked 4
  // pixels from the top-right corner.
  auto differs = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(shown.Pixels()[i + c]) - int(hidden.Pixels()[i + c])) > 8) return true;
    return false;
  };
  auto fraction = [&](int x0, int y0, int x1, int y1) {
    int n = 0, total = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++total) n += differs(x, y) ? 1 : 0;
    return total > 0 ? double(n) / total : 0.0;
  };
  const double bar = fraction(w - 150, h - 20, w - 10, h - 8);
  const double rest = fraction(0, 0, w, h - 30);
  std::printf("console bar: %.1f%% of pixels differ; the frame below it: %.2f%%\n", bar * 100, rest * 100);
  return bar > 0.5 && rest < 0.005 ? 0 : 1;
}
