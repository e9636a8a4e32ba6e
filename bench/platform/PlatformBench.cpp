// Per-frame cost of the headless back end (scripted input) and of moving sounds on.
#include "engine/audio/Audio.h"
#include "engine/platform/HeadlessDevice.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// One headless frame while two fingers drag: begin, poll (script applied), present.
void BM_HeadlessFrameTwoFingerDrag(benchmark::State& state) {
  eng::HeadlessDevice device;
  eng::InputState input;
  for (auto _ : state) {
    if (device.Script().Finished()) {
      device.Script().Drag(0, {100, 100}, {900, 1500}, 60);
      device.Script().Drag(1, {900, 100}, {100, 1500}, 60);
    }
    benchmark::DoNotOptimize(device.BeginFrame(40));
    device.PollEvents(input);
    device.Present();
    benchmark::DoNotOptimize(input.Touches().data());
  }
}
BENCHMARK(BM_HeadlessFrameTwoFingerDrag);

// AudioSystem::Update with N playing players on the silent device.
void BM_AudioUpdate(benchmark::State& state) {
  eng::AudioSystem system(std::make_unique<eng::SilentAudioDevice>());
  std::shared_ptr<eng::AudioClip> clip = eng::AudioClip::Silent("loop", 2.0f);
  std::vector<std::unique_ptr<eng::AudioPlayer>> players;
  for (int i = 0; i < state.range(0); ++i) {
    players.push_back(std::make_unique<eng::AudioPlayer>(&system));
    players.back()->SetClip(clip);
    players.back()->SetLoop(true);
    players.back()->Play();
  }
  for (auto _ : state) system.Update(1.0f / 40.0f);
}
BENCHMARK(BM_AudioUpdate)->Arg(8)->Arg(64);

}  // namespace
