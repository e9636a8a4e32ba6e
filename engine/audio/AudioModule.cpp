/*
 * Connects the audio system to the engine's life cycle. Attaching stores the engine and registers
 * the audio types with its resources; after that, PostUpdate moves playback on and a pause is
 * passed straight to the system. Detaching stops all sound before the engine pointer is dropped.
 */
#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace eng {

void RegisterAudioTypes(Resources& resources) {
  RegisterAudioClipLoader(resources);
  RegisterComponent<AudioSource>("AudioSource");
}

AudioModule::AudioModule(std::unique_ptr<AudioDevice> device) : _system(std::move(device)) {}

AudioModule* AudioModule::Install(Engine& engine, bool headless) {
  return static_cast<AudioModule*>(engine.AddModule(
      std::make_unique<AudioModule>(AudioSystem::OpenDevice(headless)), module_order::Audio));
}

AudioModule* AudioModule::Current() {
  Engine* engine = Engine::Current();
  return engine ? engine->GetModule<AudioModule>() : nullptr;
}

void AudioModule::OnAttach(Engine& engine) {
  _engine = &engine;
  RegisterAudioTypes(engine.resources());
}

void AudioModule::OnDetach(Engine& /*engine*/) {
  _system.StopAll();
  _engine = nullptr;
}

// With no engine attached there is no clock to read, so the caller's delta is used as it is.
void AudioModule::PostUpdate(float deltaTime) {
  // Sound plays in real time: the frame's unscaled time, not the scaled game time.
  _system.Update(_engine ? _engine->time().unscaledDeltaTime : deltaTime);
}

void AudioModule::OnApplicationPause(bool paused) { _system.SetPaused(paused); }

}  // namespace eng
