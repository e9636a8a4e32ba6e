// The headless boot of the real game, process start to the main menu with the floor built:
// each iteration runs `velmora-sim boot --timing` on a fresh data folder (a new player) and
// reads its own measure. Counters (microseconds):
//   boot_us          main() to the main menu, inside the process
//   bar_us           frames of it that only waited for the loading bar
//   boot_no_bar_us   boot_us - bar_us
//   process_us       the whole process, spawn to exit (loader, static start-up, tear-down)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Run {
  long long boot = 0, bar = 0;
  bool ok = false;
};

Run RunBoot(const std::string& dataDir) {
  Run run;
  const std::string command = std::string("'") + VELMORA_SIM + "' boot --timing --data-dir '" + dataDir + "' 2>/dev/null";
  FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return run;
  char line[256];
  while (std::fgets(line, sizeof line, out) != nullptr) {
    long long boot = 0, bar = 0;
    if (std::sscanf(line, "boot time %lld us bar %lld us", &boot, &bar) == 2) {
      run.boot = boot;
      run.bar = bar;
    }
    if (std::string(line).rfind("boot ok", 0) == 0) run.ok = true;
  }
  run.ok = pclose(out) == 0 && run.ok;
  return run;
}

void BM_BootToMainMenu(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path root = pattern;
  double boot = 0, bar = 0, process = 0;
  int n = 0;
  for (auto _ : state) {
    const std::filesystem::path dir = root / std::to_string(n);  // a new player every time
    const auto start = std::chrono::steady_clock::now();
    const Run run = RunBoot(dir.string());
    process += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    if (!run.ok) {
      state.SkipWithError("velmora-sim boot failed");
      break;
    }
    boot += static_cast<double>(run.boot);
    bar += static_cast<double>(run.bar);
    ++n;
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  if (n == 0) return;
  state.counters["boot_us"] = boot / n;
  state.counters["bar_us"] = bar / n;
  state.counters["boot_no_bar_us"] = (boot - bar) / n;
  state.counters["process_us"] = process / n;
}
BENCHMARK(BM_BootToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
