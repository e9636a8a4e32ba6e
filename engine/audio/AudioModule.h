#pragma once
// The engine module of audio: owns the AudioSystem, moves every playing sound on after each
// frame's logic (by the frame's real time: sound does not follow the time scale), holds all
// sound while the application is paused, and on attach registers the AudioClip loader and the
// AudioSource component.
//
//   eng::AudioModule::Install(engine, app.IsHeadless());

#include "engine/audio/Audio.h"
#include "engine/core/EngineModule.h"

#include <memory>

namespace eng {

class AudioModule : public EngineModule {
 public:
  // nullptr: the silent device.
  explicit AudioModule(std::unique_ptr<AudioDevice> device = nullptr);

  // Adds an audio module to `engine` at the audio order, on the SDL output unless headless
  // (the silent device when no output opens).
  static AudioModule* Install(Engine& engine, bool headless);
  // The current engine's audio module, or nullptr.
  static AudioModule* Current();

  AudioSystem& system() { return _system; }

  std::string_view name() const override { return "audio"; }
  void OnAttach(Engine& engine) override;
  void OnDetach(Engine& engine) override;
  void PostUpdate(float deltaTime) override;
  void OnApplicationPause(bool paused) override;

 private:
  AudioSystem _system;
  Engine* _engine = nullptr;
};

// The audio types for templates and Resources, without a module (tools that only load).
void RegisterAudioTypes(Resources& resources);

}  // namespace eng
