#pragma once
// The game's sound kinds. Only BGM and OpenGift have clips (GL_GameData::GetAudioClip).

#include <cstdint>

namespace velmora {

enum class EAudioType : int32_t {
  None = 0,
  BGM = 1,
  Blast = 2,
  Shoot = 3,
  ScreenShot = 4,
  BGMSound = 5,
  GainDiamond = 6,
  RandomModel = 7,
  GainModel = 8,
  OpenGift = 9,
};

}  // namespace velmora
