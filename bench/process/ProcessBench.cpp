// Whole-process benchmarks of the real game on the heaviest shipped level: the level with the
// most objects among those with a winning replay (tests/replays/<TYPE>/<NAME>.win), so the
// choice follows the levels as they are added. Each iteration starts a fresh process.
//   BM_SimPlayHeaviest   `velmora-sim play --timing` of the level's winning replay:
//                        sim_frames_per_s (played frames / their time, the boot left out),
//                        peak_rss_MB (the process's resident high-water mark)
//   BM_WindowedFrame     `velmora --level --play --timing` in a window (needs a display: run
//                        under xvfb-run, Mesa llvmpipe): frame_ms (the frames' own work
//                        without the 40 fps wait, after the boot), frame_max_ms, peak_rss_MB
// The level's name, type and object count are the benchmark's label.
// VELMORA_BENCH_TREE=DIR measures another worktree's levels before they are merged: its
// tests/replays choose the level and its assets/ is searched first (--extra-assets).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/platform/HeadlessDevice.h"
#include "game/boot/GameBoot.h"

namespace {

namespace fs = std::filesystem;

struct Level {
  std::string name, type, replay;
  int objects = 0;
};

// The other worktree of VELMORA_BENCH_TREE, or empty.
std::string Tree() {
  const char* tree = std::getenv("VELMORA_BENCH_TREE");
  return tree != nullptr && *tree != 0 ? fs::absolute(tree).string() : std::string();
}
std::vector<std::string> ExtraAssets() {
  const std::string tree = Tree();
  if (tree.empty()) return {};
  return {"--extra-assets", tree + "/assets"};
}

// The replayed level with the most objects in its template.
const Level& Heaviest() {
  static const Level level = [] {
    Level best;
    eng::HeadlessDevice device;
    eng::Engine engine(device);
    const std::string tree = Tree();
    if (!tree.empty()) engine.resources().AddSearchRoot(tree + "/assets", true);
    velmora::InstallGameModules(engine, nullptr, true);
    velmora::RegisterGameComponents();
    std::error_code ec;
    const std::string replays = tree.empty() ? std::string(VELMORA_REPLAYS) : tree + "/tests/replays";
    for (const auto& typeDir : fs::directory_iterator(replays, ec)) {
      if (!typeDir.is_directory()) continue;
      for (const auto& file : fs::directory_iterator(typeDir.path(), ec)) {
        if (file.path().extension() != ".win") continue;
        const std::string name = file.path().stem().string();
        auto tmpl = engine.resources().LoadResource<eng::Template>("Level/Formal/" + name);
        if (tmpl && tmpl->objectCount() > best.objects)
          best = {name, typeDir.path().filename().string(), file.path().string(), tmpl->objectCount()};
      }
    }
    return best;
  }();
  return level;
}

struct ChildRun {
  bool ok = false;  // exited with 0
  std::string out;  // its standard output
  long peakRssKb = 0;
};

// Runs a program (no shell) with its standard error discarded; its own resource use comes from wait4.
ChildRun Run(const std::vector<std::string>& args) {
  ChildRun run;
  int fds[2];
  if (pipe(fds) != 0) return run;
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) run.out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) == pid) {
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakRssKb = usage.ru_maxrss;
  }
  return run;
}

struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

std::string Label(const Level& level) {
  return level.type + "/" + level.name + " (" + std::to_string(level.objects) + " objects)";
}

void BM_SimPlayHeaviest(benchmark::State& state) {
  const Level& level = Heaviest();
  if (level.name.empty()) {
    state.SkipWithError("no level with a winning replay");
    return;
  }
  double frames = 0, seconds = 0, rss = 0;
  int n = 0;
  for (auto _ : state) {
    TempDir data;
    std::vector<std::string> args = {VELMORA_SIM, "play", "--level", level.name, "--type", level.type, "--replay",
                                     level.replay, "--timing", "--data-dir", data.path.string()};
    for (const std::string& a : ExtraAssets()) args.push_back(a);
    const ChildRun run = Run(args);
    long long us = 0;
    int played = 0;
    const size_t at = run.out.find("play time ");
    if (!run.ok || at == std::string::npos ||
        std::sscanf(run.out.c_str() + at, "play time %lld us frames %d", &us, &played) != 2 || us <= 0) {
      state.SkipWithError("velmora-sim play failed");
      return;
    }
    frames += played;
    seconds += static_cast<double>(us) * 1e-6;
    rss = std::max(rss, static_cast<double>(run.peakRssKb) / 1024.0);
    ++n;
  }
  state.counters["sim_frames_per_s"] = frames / seconds;
  state.counters["frames"] = frames / n;
  state.counters["peak_rss_MB"] = rss;
  state.SetLabel(Label(level));
}
BENCHMARK(BM_SimPlayHeaviest)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WindowedFrame(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 1280x1024x24\"");
    return;
  }
  const Level& level = Heaviest();
  if (level.name.empty()) {
    state.SkipWithError("no level with a winning replay");
    return;
  }
  double avg = 0, worst = 0, rss = 0;
  int n = 0;
  for (auto _ : state) {
    TempDir data;
    // 100 frames of boot, then 300 measured (7.5 s at 40 fps), the level in play.
    std::vector<std::string> args = {VELMORA_GAME, "--level", level.name, "--type", level.type, "--play", "--frames",
                                     "400", "--timing", "--data-dir", data.path.string()};
    for (const std::string& a : ExtraAssets()) args.push_back(a);
    const ChildRun run = Run(args);
    long long avgUs = 0, maxUs = 0;
    const size_t at = run.out.find("frame work avg ");
    if (!run.ok || at == std::string::npos ||
        std::sscanf(run.out.c_str() + at, "frame work avg %lld us max %lld us", &avgUs, &maxUs) != 2) {
      state.SkipWithError("velmora failed");
      return;
    }
    avg += static_cast<double>(avgUs) / 1000.0;
    worst = std::max(worst, static_cast<double>(maxUs) / 1000.0);
    rss = std::max(rss, static_cast<double>(run.peakRssKb) / 1024.0);
    ++n;
  }
  state.counters["frame_ms"] = avg / n;
  state.counters["frame_max_ms"] = worst;
  state.counters["peak_rss_MB"] = rss;
  state.SetLabel(Label(level));
}
BENCHMARK(BM_WindowedFrame)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
