#pragma once
// Frame time. The engine keeps one TimeState; the static accessors read the current engine's
// (defaults when no engine is running). During FixedUpdate and fixed-step routines deltaTime()
// is the fixed step.

#include <cstdint>

namespace eng {

struct TimeState {
  float deltaTime = 0.0f;          // scaled; fixedDeltaTime inside fixed steps
  float unscaledDeltaTime = 0.0f;  // the device's frame time, capped by maximumDeltaTime
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 0.1f;   // cap of one frame's time, so catch-up stays bounded
  double time = 0.0;               // scaled game time at the start of this frame
  double unscaledTime = 0.0;
  double fixedTime = 0.0;          // game time of the last fixed step
  double realtimeSinceStartup = 0.0;
  float timeScale = 1.0f;
  int64_t frameCount = 0;          // frames started so far (the current frame's number)
  int targetFrameRate = 40;        // <= 0: as fast as possible
  bool inFixedTimeStep = false;
  float frameDeltaTime = 0.0f;     // scaled frame time, kept while fixed steps run
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float maximumDeltaTime();
  static float time();
  static float unscaledTime();
  static float fixedTime();
  static float realtimeSinceStartup();
  static int frameCount();
  static float timeScale();
  static int targetFrameRate();
  static bool inFixedTimeStep();

  static void SetTimeScale(float scale);  // clamped to >= 0
  static void SetTargetFrameRate(int fps);
  static void SetFixedDeltaTime(float seconds);
  static void SetMaximumDeltaTime(float seconds);
};

}  // namespace eng
