/*
 * Gives static access to the running engine's TimeState. Getters go through Now, which falls back
 * to constant defaults, and setters go through Mutable, which yields null without an engine, so
 * that a set is then dropped.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace eng {

namespace {
const TimeState kDefaults{};
const TimeState& Now() {
  Engine* e = Engine::Current();
  return e ? e->time() : kDefaults;
}
TimeState* Mutable() {
  Engine* e = Engine::Current();
  return e ? &e->time() : nullptr;
}
}  // namespace

float Time::deltaTime() { return Now().deltaTime; }
float Time::unscaledDeltaTime() { return Now().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Now().fixedDeltaTime; }
float Time::maximumDeltaTime() { return Now().maximumDeltaTime; }
float Time::time() {
  const TimeState& t = Now();
  // Inside a fixed step this is the time of that step, so it agrees with deltaTime().
  return static_cast<float>(t.inFixedTimeStep ? t.fixedTime : t.time);
}
float Time::unscaledTime() { return static_cast<float>(Now().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(Now().fixedTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(Now().realtimeSinceStartup); }
int Time::frameCount() { return static_cast<int>(Now().frameCount); }
float Time::timeScale() { return Now().timeScale; }
int Time::targetFrameRate() { return Now().targetFrameRate; }
bool Time::inFixedTimeStep() { return Now().inFixedTimeStep; }

void Time::SetTimeScale(float scale) {
  // A negative scale becomes 0, which stops scaled time instead of reversing it.
  if (TimeState* t = Mutable()) t->timeScale = std::max(0.0f, scale);
}
void Time::SetTargetFrameRate(int fps) {
  if (TimeState* t = Mutable()) t->targetFrameRate = fps;
}
void Time::SetFixedDeltaTime(float seconds) {
  // The lower bound keeps the step positive, so 0 becomes 0.0001 seconds.
  if (TimeState* t = Mutable()) t->fixedDeltaTime = std::max(0.0001f, seconds);
}
void Time::SetMaximumDeltaTime(float seconds) {
  if (TimeState* t = Mutable()) t->maximumDeltaTime = std::max(0.0001f, seconds);
}

}  // namespace eng
