#pragma once
// F5 in the window: records the finger as a replay file that `velmora-sim play` plays back to
// the same end. The first F5 rebuilds the level being shown (or played) as `velmora-sim play`
// builds it, fixes the frame time at 1/40 s and starts recording on the next frame; the second
// F5, or the level's end (win or loss), stops and writes "<data folder>/replays/<NAME>-<n>.replay"
// (the path is printed and logged). The file starts with the window's screen, since the drag
// reads raw pixels.

#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "game/core/ELevelType.h"
#include "game/player/Replay.h"

namespace velmora {

class ReplayRecorder final : public eng::EngineModule {
 public:
  ReplayRecorder(eng::Engine& engine, std::string dataDir);
  std::string_view name() const override { return "replay-recorder"; }
  void OnFrameStart(float) override;
  void PostUpdate(float) override;
  void OnDetach(eng::Engine&) override;
  bool Recording() const { return _recording; }

 private:
  void Prepare();
  void Start();
  void Stop(const std::string& result);

  eng::Engine& _engine;
  std::string _dataDir;
  bool _pending = false;
  bool _recording = false;
  std::string _level;
  ELevelType _type = ELevelType::Normal;
  eng::ScreenInfo _screen;
  ReplayWriter _writer;
};

}  // namespace velmora
