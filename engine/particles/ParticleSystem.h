#pragma once
// ParticleSystem: a CPU particle simulation, stepped by the particles module once per frame
// after the animators, drawn as camera-facing quads through the render module (headless: it
// simulates and draws nothing).
//
// A cycle lasts `_duration` seconds after an optional start delay. During it particles are
// emitted at `_rateOverTime` per second and by bursts at fixed times; a looping system starts a
// new cycle at the end of each, a non-looping one stops emitting and is finished (isPlaying
// false) once its last particle has died. Every particle lives its start lifetime. Stop ends
// emission at once and lets the living particles die (or clears them too); Clear removes the
// particles; Pause freezes everything until Play. Play, Stop, Pause and Clear act on the child
// particle systems as well unless told otherwise.
//
// The numbers an effect needs to know how long it lives: duration(), looping(),
// startLifetimeMax(), startDelayMax(), and totalDuration() (delay + duration + longest
// lifetime, infinity for a looping system).
//
// With the same seed (`_autoRandomSeed` false, `_randomSeed`) a system emits the same particles
// on every play; with the automatic seed each play draws its seed from the module, so runs are
// still repeatable from start to end.

#include "engine/core/Core.h"
#include "engine/particles/ParticleTypes.h"
#include "engine/render/Components.h"
#include "engine/render/Geometry.h"

#include <limits>
#include <vector>

namespace eng {

enum class ParticleSimulationSpace { Local = 0, World = 1 };
// Emission shapes, in the system's local space (Z forward):
//   None        the origin, along +Z
//   Sphere      inside a ball of `_shapeRadius`, outwards
//   Hemisphere  the +Z half of that ball, outwards
//   Cone        from a disc of `_shapeRadius` in the XY plane, along +Z spread to `_shapeAngle`
//               degrees at the rim (half angle)
//   Box         inside `_shapeBoxSize` centred on the origin, along +Z
//   Circle      a disc of `_shapeRadius` in the XZ plane (flat on the ground), outwards
// `_shapeRadiusThickness` (0..1) is the emitting part of the radius measured from the rim:
// 1 the whole volume, 0 the surface only.
enum class ParticleShape { None = 0, Sphere = 1, Hemisphere = 2, Cone = 3, Box = 4, Circle = 5 };
enum class ParticleStopBehavior { StopEmitting = 0, StopEmittingAndClear = 1 };

class ParticleSystem final : public Renderer {
 public:
  static void Reflect(Reflector& r);

  struct State {
    Vec3 position{0.0f};  // local or world, by the simulation space
    Vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float startSize = 1.0f;
    float rotation = 0.0f;         // degrees about the view axis
    float angularVelocity = 0.0f;  // degrees per second
    Color startColor = Color::White();
  };

  ParticleSystem();

  // Playback; withChildren also reaches every particle system below this object.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Emits `count` particles now (outside the cycle's emission).
  void Emit(int count);

  bool isPlaying() const { return _playing && !_paused; }
  bool isPaused() const { return _paused; }
  bool isStopped() const { return !_playing && !_paused && _particles.empty(); }
  bool isEmitting() const { return _emitting && !_paused; }
  // Emitting or holding living particles (with children: any of them is).
  bool IsAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(_particles.size()); }
  const std::vector<State>& particles() const { return _particles; }
  // Seconds into the current cycle (0 while the start delay runs).
  float time() const { return _time; }

  // Settings.
  float duration() const { return _duration; }
  void SetDuration(float seconds) { _duration = seconds; }
  bool looping() const { return _looping; }
  void SetLooping(bool on) { _looping = on; }
  const MinMaxFloat& startDelay() const { return _startDelay; }
  void SetStartDelay(MinMaxFloat v) { _startDelay = v; }
  const MinMaxFloat& startLifetime() const { return _startLifetime; }
  void SetStartLifetime(MinMaxFloat v) { _startLifetime = v; }
  const MinMaxFloat& startSpeed() const { return _startSpeed; }
  void SetStartSpeed(MinMaxFloat v) { _startSpeed = v; }
  const MinMaxFloat& startSize() const { return _startSize; }
  void SetStartSize(MinMaxFloat v) { _startSize = v; }
  void SetStartRotation(MinMaxFloat degrees) { _startRotation = degrees; }
  void SetAngularVelocity(MinMaxFloat degreesPerSecond) { _angularVelocity = degreesPerSecond; }
  const MinMaxColor& startColor() const { return _startColor; }
  void SetStartColor(MinMaxColor v) { _startColor = v; }
  float gravityModifier() const { return _gravityModifier; }
  void SetGravityModifier(float v) { _gravityModifier = v; }
  ParticleSimulationSpace simulationSpace() const { return _simulationSpace; }
  void SetSimulationSpace(ParticleSimulationSpace s) { _simulationSpace = s; }
  bool playOnAwake() const { return _playOnAwake; }
  void SetPlayOnAwake(bool on) { _playOnAwake = on; }
  int maxParticles() const { return _maxParticles; }
  void SetMaxParticles(int n) { _maxParticles = n < 0 ? 0 : n; }
  bool emissionEnabled() const { return _emissionEnabled; }
  void SetEmissionEnabled(bool on) { _emissionEnabled = on; }
  const MinMaxFloat& rateOverTime() const { return _rateOverTime; }
  void SetRateOverTime(MinMaxFloat perSecond) { _rateOverTime = perSecond; }
  const std::vector<Burst>& bursts() const { return _bursts; }
  void SetBursts(std::vector<Burst> bursts) { _bursts = std::move(bursts); }
  ParticleShape shape() const { return _shape; }
  void SetShape(ParticleShape s) { _shape = s; }
  void SetShapeRadius(float r) { _shapeRadius = r; }
  void SetShapeAngle(float degrees) { _shapeAngle = degrees; }
  void SetShapeRadiusThickness(float t) { _shapeRadiusThickness = t; }
  void SetShapeBoxSize(Vec3 size) { _shapeBoxSize = size; }
  const Gradient& colorOverLifetime() const { return _colorOverLifetime; }
  void SetColorOverLifetime(Gradient g) { _colorOverLifetime = std::move(g); }
  const Curve& sizeOverLifetime() const { return _sizeOverLifetime; }
  void SetSizeOverLifetime(Curve c) { _sizeOverLifetime = std::move(c); }
  void SetRandomSeed(uint32_t seed, bool autoSeed = false) {
    _randomSeed = static_cast<int64_t>(seed);
    _autoRandomSeed = autoSeed;
  }
  bool useUnscaledTime() const { return _useUnscaledTime; }
  void SetUseUnscaledTime(bool on) { _useUnscaledTime = on; }

  // Lifetime data for effects.
  float startLifetimeMax() const { return _startLifetime.Max(); }
  float startDelayMax() const { return _startDelay.Max(); }
  float totalDuration() const {
    return _looping ? std::numeric_limits<float>::infinity()
                    : startDelayMax() + _duration + startLifetimeMax();
  }

  // Advances the simulation by `deltaTime` seconds (the module calls this each frame; tests and
  // tools may call it directly). Does nothing while paused.
  void Step(float deltaTime);

  // The particles as the renderer draws them: world positions, sizes and colours over life.
  void GetRenderParticles(std::vector<Particle>& out) const;
  void Collect(RenderContext& context) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ParticlesModule;
  void PlaySelf();
  void StopSelf(ParticleStopBehavior behavior);
  void EmitOne(float preAge);
  bool Full() const { return static_cast<int>(_particles.size()) >= _maxParticles; }
  void Advance(State& p, float dt, const Vec3& gravity) const;
  Vec3 Gravity() const;
  template <typename F>
  void ForEachSystem(bool withChildren, F&& f);

  // Settings (reflected).
  float _duration = 5.0f;
  bool _looping = true;
  MinMaxFloat _startDelay = 0.0f;
  MinMaxFloat _startLifetime = 5.0f;
  MinMaxFloat _startSpeed = 5.0f;
  MinMaxFloat _startSize = 1.0f;
  MinMaxFloat _startRotation = 0.0f;
  MinMaxFloat _angularVelocity = 0.0f;
  MinMaxColor _startColor;
  float _gravityModifier = 0.0f;
  ParticleSimulationSpace _simulationSpace = ParticleSimulationSpace::Local;
  bool _playOnAwake = true;
  int _maxParticles = 1000;
  bool _emissionEnabled = true;
  MinMaxFloat _rateOverTime = 10.0f;
  std::vector<Burst> _bursts;
  ParticleShape _shape = ParticleShape::Cone;
  float _shapeRadius = 1.0f;
  float _shapeAngle = 25.0f;
  float _shapeRadiusThickness = 1.0f;
  Vec3 _shapeBoxSize{1.0f, 1.0f, 1.0f};
  Gradient _colorOverLifetime;
  Curve _sizeOverLifetime;
  bool _autoRandomSeed = true;
  int64_t _randomSeed = 0;
  bool _useUnscaledTime = false;

  // Run state.
  std::vector<State> _particles;
  std::vector<int> _burstsDone;  // repeats of each burst fired in this cycle
  ParticleRandom _rng;
  bool _seeded = false;
  bool _playing = false;
  bool _paused = false;
  bool _emitting = false;
  float _time = 0.0f;
  float _delayLeft = 0.0f;
  float _rate = 0.0f;            // this cycle's rate
  double _emitAccumulator = 0.0;  // particles owed by the rate (fraction carried over)
  ParticleBatch _batch;
  int32_t _moduleIndex = -1;
};

}  // namespace eng
