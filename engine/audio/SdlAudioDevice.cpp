/*
 * Renders clips through SDL_mixer, handing out voice numbers that stay distinct from the mixer's
 * reusable channels. PlaySound decodes a clip once into a cached chunk, starts it on a free
 * channel and records the voice in gChannelVoice; later calls look the channel up by voice and do
 * nothing once the sound has ended. Music is opened from the clip's own bytes, so the clip is held
 * while it plays. The mixer, the voice table and gOpen are process-wide, so one device can be open
 * at a time.
 */
#include "engine/audio/SdlAudioDevice.h"

#include "engine/audio/Audio.h"

#include "engine/log/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>

namespace eng {
namespace {

// Which voice each mixer channel plays (0: none). The mixer clears a channel from its own
// thread when the sound ends, so a stopped voice can never halt the sound that took its channel.
std::array<std::atomic<int>, SdlAudioDevice::kChannels> gChannelVoice{};
// Set only after a complete Open and cleared at the end of the destructor, so a failed Open can be
// tried again.
bool gOpen = false;

void OnChannelFinished(int channel) {
  if (channel >= 0 && channel < SdlAudioDevice::kChannels) gChannelVoice[channel].store(0);
}

// Maps 0..1 to the mixer's 0..128, rounded to nearest: 0.7 gives 89.6, so 90.
int MixVolume(float volume) {
  return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
  if (gOpen) {
    Log::Error("Audio: the mixer is open already");
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info("Audio: no audio output (", SDL_GetError(), ")");
    return nullptr;
  }
  // OGG chunks decode without the optional library too; only say so when it is missing.
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) Log::Info("Audio: ", Mix_GetError());
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Info("Audio: the output does not open (", Mix_GetError(), ")");
    // Undoes the earlier steps in reverse, so a failed open leaves no audio subsystem reference
    // behind.
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  for (auto& v : gChannelVoice) v.store(0);
  Mix_ChannelFinished(OnChannelFinished);
  gOpen = true;
  Log::Info("Audio: SDL_mixer on ", SDL_GetCurrentAudioDriver());
  return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice());
}

SdlAudioDevice::~SdlAudioDevice() {
  // Playback halts before the chunks and music it reads are freed, and those are freed before the
  // mixer closes.
  Mix_HaltChannel(-1);
  StopMusic();
  for (auto& [key, cached] : _chunks) Mix_FreeChunk(cached.chunk);
  _chunks.clear();
  Mix_ChannelFinished(nullptr);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gOpen = false;
}

// Returns the decoded chunk for a clip, or nullptr if it has no bytes or does not decode. The
// cache is keyed by address without keeping clips alive, so an entry counts only while its clip
// has not expired.
Mix_Chunk* SdlAudioDevice::ChunkFor(const std::shared_ptr<AudioClip>& clip) {
  auto it = _chunks.find(clip.get());
  if (it != _chunks.end()) {
    if (!it->second.clip.expired()) return it->second.chunk;
    Mix_FreeChunk(it->second.chunk);  // a new clip at a freed clip's address
    _chunks.erase(it);
  }
  // Chunks of clips that are gone are freed before a new one is made.
  for (auto i = _chunks.begin(); i != _chunks.end();) {
    if (i->second.clip.expired()) {
      Mix_FreeChunk(i->second.chunk);
      i = _chunks.erase(i);
    } else {
      ++i;
    }
  }
  const std::vector<uint8_t>& bytes = clip->Bytes();
  if (bytes.empty()) return nullptr;  // a silent clip
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes the mixer close rw, on failure as well. The samples are decoded in full here, so
  // playing the chunk does not read the clip's bytes.
  Mix_Chunk* chunk = rw != nullptr ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (chunk == nullptr) {
    Log::Error("Audio: cannot decode ", clip->Name(), " (", Mix_GetError(), ")");
    return nullptr;
  }
  _chunks[clip.get()] = Cached{clip, chunk};
  return chunk;
}

int SdlAudioDevice::ChannelOf(int voice) const {
  if (voice <= 0) return -1;
  for (int ch = 0; ch < kChannels; ++ch) {
    if (gChannelVoice[ch].load() == voice) return ch;
  }
  return -1;
}

int SdlAudioDevice::PlaySound(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) {
  if (!clip) return 0;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (chunk == nullptr) return 0;
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= kChannels) {
    if (channel >= 0) Mix_HaltChannel(channel);
    return 0;  // every channel is busy: this sound is dropped
  }
  // Volume belongs to the channel, so without this a sound would inherit the level of the one that
  // used the channel before.
  Mix_Volume(channel, MixVolume(volume));
  // The earlier pause held only the channels playing at that time; a sound started during a pause
  // has to be held by itself.
  if (_paused) Mix_Pause(channel);
  const int voice = _nextVoice++;
  gChannelVoice[channel].store(voice);
  return voice;
}

void SdlAudioDevice::StopSound(int voice) {
  const int channel = ChannelOf(voice);
  // Halting triggers OnChannelFinished, which clears the voice's slot.
  if (channel >= 0) Mix_HaltChannel(channel);
}

void SdlAudioDevice::SetSoundVolume(int voice, float volume) {
  const int channel = ChannelOf(voice);
  if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

// A paused sound still counts as sounding, because Mix_Playing does not look at the pause state.
bool SdlAudioDevice::IsVoiceSounding(int voice) const {
  const int channel = ChannelOf(voice);
  return channel >= 0 && Mix_Playing(channel) != 0;
}

bool SdlAudioDevice::PlayMusic(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) {
  StopMusic();
  if (!clip || clip->Bytes().empty()) return false;
  const std::vector<uint8_t>& bytes = clip->Bytes();
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  _music = rw != nullptr ? Mix_LoadMUS_RW(rw, 1) : nullptr;
  if (_music == nullptr) {
    Log::Error("Audio: cannot open ", clip->Name(), " as music (", Mix_GetError(), ")");
    return false;
  }
  // The mixer reads music from the clip's bytes as it plays, and SDL_RWFromConstMem does not copy
  // them; this reference keeps them alive until StopMusic.
  _musicClip = clip;
  Mix_VolumeMusic(MixVolume(volume));
  // Here 1 means one pass, unlike Mix_PlayChannel, where the number counts extra repeats and 0 is
  // one pass.
  if (Mix_PlayMusic(_music, loop ? -1 : 1) != 0) {
    Log::Error("Audio: cannot play ", clip->Name(), " (", Mix_GetError(), ")");
    StopMusic();
    return false;
  }
  if (_paused) Mix_PauseMusic();
  return true;
}

void SdlAudioDevice::StopMusic() {
  // _music is freed before _musicClip is released, since it may still read those bytes.
  if (_music == nullptr) return;
  Mix_HaltMusic();
  Mix_FreeMusic(_music);
  _music = nullptr;
  _musicClip.reset();
}

void SdlAudioDevice::SetMusicVolume(float volume) { Mix_VolumeMusic(MixVolume(volume)); }

void SdlAudioDevice::SetPaused(bool paused) {
  if (paused == _paused) return;
  _paused = paused;
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

void UseSdlAudioOutput() {
  // The lambda converts the returned pointer to the base type; Open itself does not match the
  // OutputOpener signature.
  AudioSystem::SetOutputOpener([]() -> std::unique_ptr<AudioDevice> { return SdlAudioDevice::Open(); });
}

}  // namespace eng
