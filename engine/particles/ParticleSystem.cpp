/*
 * Runs one emitter's particles on the CPU and turns them into a camera-facing batch for drawing.
 * PlaySelf and StopSelf set the _playing, _emitting and _paused flags, and Step reads them as it
 * moves time forward. Step first ages the particles it already holds, then uses up the start
 * delay, then walks the rest of the frame through one or more cycles, calling EmitOne for each
 * particle due. Random values come from _rng, so the order of draws is part of the result and must
 * stay stable for repeatable effects. Collect reads the outcome through GetRenderParticles and
 * changes nothing in the simulation.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/particles/ParticlesModule.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kMinDuration = 0.05f;  // a looping cycle never shrinks to nothing

// Null when there is no current engine; callers then use a constant seed or skip registration, so
// a system can still be stepped by hand.
ParticlesModule* Module() {
  Engine* e = Engine::Current();
  return e ? e->GetModule<ParticlesModule>() : nullptr;
}

// Created on first use and shared by the systems that have no material; the static keeps the raw
// pointer used in Collect valid.
std::shared_ptr<Material> DefaultParticleMaterial() {
  static const std::shared_ptr<Material> m = std::make_shared<Material>("Particle");
  return m;
}

}  // namespace

// Registers settings only. Run state such as _particles, _time and _rng is left out, so a new
// setting has to be added here as well as in the class.
void ParticleSystem::Reflect(Reflector& r) {
  Renderer::Reflect(r);
  r.field("_duration", &ParticleSystem::_duration)
      .field("_looping", &ParticleSystem::_looping)
      .field("_startDelay", &ParticleSystem::_startDelay)
      .field("_startLifetime", &ParticleSystem::_startLifetime)
      .field("_startSpeed", &ParticleSystem::_startSpeed)
      .field("_startSize", &ParticleSystem::_startSize)
      .field("_startRotation", &ParticleSystem::_startRotation)
      .field("_angularVelocity", &ParticleSystem::_angularVelocity)
      .field("_startColor", &ParticleSystem::_startColor)
      .field("_gravityModifier", &ParticleSystem::_gravityModifier)
      .field("_simulationSpace", &ParticleSystem::_simulationSpace)
      .field("_playOnAwake", &ParticleSystem::_playOnAwake)
      .field("_maxParticles", &ParticleSystem::_maxParticles)
      .field("_emissionEnabled", &ParticleSystem::_emissionEnabled)
      .field("_rateOverTime", &ParticleSystem::_rateOverTime)
      .field("_bursts", &ParticleSystem::_bursts)
      .field("_shape", &ParticleSystem::_shape)
      .field("_shapeRadius", &ParticleSystem::_shapeRadius)
      .field("_shapeAngle", &ParticleSystem::_shapeAngle)
      .field("_shapeRadiusThickness", &ParticleSystem::_shapeRadiusThickness)
      .field("_shapeBoxSize", &ParticleSystem::_shapeBoxSize)
      .field("_colorOverLifetime", &ParticleSystem::_colorOverLifetime)
      .field("_sizeOverLifetime", &ParticleSystem::_sizeOverLifetime)
      .field("_autoRandomSeed", &ParticleSystem::_autoRandomSeed)
      .field("_randomSeed", &ParticleSystem::_randomSeed)
      .field("_useUnscaledTime", &ParticleSystem::_useUnscaledTime);
}

ParticleSystem::ParticleSystem() { _castShadows = false; }

// Without a game object there is no hierarchy to search, so f runs on this system alone.
template <typename F>
void ParticleSystem::ForEachSystem(bool withChildren, F&& f) {
  if (!withChildren || !gameObject()) {
    f(*this);
    return;
  }
  for (ParticleSystem* s : GetComponentsInChildren<ParticleSystem>(true)) f(*s);
}

void ParticleSystem::Play(bool withChildren) {
  ForEachSystem(withChildren, [](ParticleSystem& s) { s.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  ForEachSystem(withChildren, [behavior](ParticleSystem& s) { s.StopSelf(behavior); });
}

void ParticleSystem::Pause(bool withChildren) {
  ForEachSystem(withChildren, [](ParticleSystem& s) { s._paused = true; });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEachSystem(withChildren, [](ParticleSystem& s) { s._particles.clear(); });
}

// Ignores _paused: a frozen system that holds particles or is still emitting counts as alive.
bool ParticleSystem::IsAlive(bool withChildren) const {
  if (_emitting || !_particles.empty()) return true;
  if (!withChildren || !gameObject()) return false;
  for (const ParticleSystem* s : GetComponentsInChildren<ParticleSystem>(true)) {
    if (s->_emitting || !s->_particles.empty()) return true;
  }
  return false;
}

// Resumes a paused play, does nothing while already emitting, and otherwise starts a new cycle
// from zero. Particles left from an earlier play are kept and go on living beside the new ones.
void ParticleSystem::PlaySelf() {
  if (_paused) {
    _paused = false;
    if (_playing) return;  // a paused play resumes where it was
  }
  if (_playing && _emitting) return;
  // Seeding has to come before the delay and the rate are evaluated, since both take _rng. A fixed
  // seed is applied at every start; an automatic one is taken once, and later starts continue the
  // same sequence.
  if (!_autoRandomSeed) {
    _rng.Seed(static_cast<uint32_t>(_randomSeed));  // the same particles every play
  } else if (!_seeded) {
    ParticlesModule* m = Module();
    _rng.Seed(m ? m->NextSeed() : 0x1234567u);
  }
  _seeded = true;
  _playing = true;
  _emitting = true;
  _time = 0.0f;
  _delayLeft = std::max(0.0f, _startDelay.Evaluate(_rng));
  _emitAccumulator = 0.0;
  // Sized to the bursts present now. Bursts appended during play have no counter and wait for the
  // next start.
  _burstsDone.assign(_bursts.size(), 0);
  _rate = std::max(0.0f, _rateOverTime.Evaluate(_rng));
}

// Step does not look at _playing before ageing particles, so those left here still move and die
// normally.
void ParticleSystem::StopSelf(ParticleStopBehavior behavior) {
  _emitting = false;
  _playing = false;
  _paused = false;
  if (behavior == ParticleStopBehavior::StopEmittingAndClear) _particles.clear();
}

// Needs no running cycle, so the generator may have to be seeded here first. The new particles
// start at age 0 and stay subject to _maxParticles.
void ParticleSystem::Emit(int count) {
  if (!_seeded) {
    ParticlesModule* m = Module();
    _rng.Seed(_autoRandomSeed ? (m ? m->NextSeed() : 0x1234567u) : static_cast<uint32_t>(_randomSeed));
    _seeded = true;
  }
  for (int i = 0; i < count; ++i) EmitOne(0.0f);
}

// Acceleration in the space the particles are stored in. For local simulation, world down is
// turned into the object's frame so particles fall downwards even when the emitter is tilted. A
// negative modifier makes them rise.
Vec3 ParticleSystem::Gravity() const {
  const Vec3 g(0.0f, -kGravity * _gravityModifier, 0.0f);
  if (_gravityModifier == 0.0f || _simulationSpace == ParticleSimulationSpace::World) return g;
  const Transform* t = transform();
  return t ? t->InverseTransformDirection(g) : g;
}

// Velocity is updated before position, so a particle at rest under 9.81 moves 0.0981 down in a
// first step of 0.1 s.
void ParticleSystem::Advance(State& p, float dt, const Vec3& gravity) const {
  p.age += dt;
  p.velocity += gravity * dt;
  p.position += p.velocity * dt;
  p.rotation += p.angularVelocity * dt;
}

// preAge is how long ago, measured back from the end of the current step, the particle should have
// appeared.
void ParticleSystem::EmitOne(float preAge) {
  // Every random number is drawn whether or not the particle is kept, so one dropped particle
  // does not change the look of the next.
  State p;
  p.lifetime = _startLifetime.Evaluate(_rng);
  const float speed = _startSpeed.Evaluate(_rng);
  p.startSize = _startSize.Evaluate(_rng);
  p.rotation = _startRotation.Evaluate(_rng);
  p.angularVelocity = _angularVelocity.Evaluate(_rng);
  p.startColor = _startColor.Evaluate(_rng);

  Vec3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
  const float radius = std::max(0.0f, _shapeRadius);
  const float inner = 1.0f - std::clamp(_shapeRadiusThickness, 0.0f, 1.0f);  // of the radius
  // Three values are drawn for every shape, even those that use fewer, so changing the shape does
  // not shift the random sequence.
  const float u = _rng.Value(), v = _rng.Value(), w = _rng.Value();
  switch (_shape) {
    case ParticleShape::None: break;
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
      // A uniform z with a uniform angle spreads directions evenly over the sphere; picking two
      // angles would crowd the poles. The hemisphere folds the lower half up.
      const float z = 2.0f * u - 1.0f, phi = 2.0f * math::kPi * v;
      const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
      dir = {s * std::cos(phi), s * std::sin(phi), _shape == ParticleShape::Hemisphere ? std::abs(z) : z};
      const float i3 = inner * inner * inner;
      // The cube root makes the density even through the volume. With full thickness, w = 0.125
      // lands at half the radius; with thickness 0, inner is 1 and every particle sits on the
      // surface.
      pos = dir * (radius * std::cbrt(i3 + (1.0f - i3) * w));
      break;
    }
    case ParticleShape::Cone: {
      const float theta = 2.0f * math::kPi * u;
      const float i2 = inner * inner;
      // The square root does the same for a disc's area: at full thickness, v = 0.25 gives k =
      // 0.5.
      const float k = std::sqrt(i2 + (1.0f - i2) * v);  // 0 centre .. 1 rim
      // The clamp keeps tan finite. Since the tilt below scales with k, a 45 degree cone sends
      // particles straight out at the centre, at about 26.6 degrees halfway and at 45 at the rim.
      const float spread = std::tan(std::clamp(_shapeAngle, 0.0f, 89.0f) * math::kDeg2Rad);
      pos = Vec3(std::cos(theta) * k * radius, std::sin(theta) * k * radius, 0.0f);
      dir = glm::normalize(Vec3(std::cos(theta) * k * spread, std::sin(theta) * k * spread, 1.0f));
      break;
    }
    case ParticleShape::Box:
      pos = (Vec3(u, v, w) - Vec3(0.5f)) * _shapeBoxSize;
      break;
    case ParticleShape::Circle: {
      const float theta = 2.0f * math::kPi * u;
      const float i2 = inner * inner;
      const float k = std::sqrt(i2 + (1.0f - i2) * v);
      dir = Vec3(std::cos(theta), 0.0f, std::sin(theta));
      pos = dir * (k * radius);
      break;
    }
  }

  // Also guarantees a positive lifetime for every stored particle, which GetRenderParticles
  // divides by.
  if (p.lifetime <= 0.0f || preAge >= p.lifetime) return;
  if (static_cast<int>(_particles.size()) >= _maxParticles) return;

  const Transform* t = transform();
  // World particles take the transform once, at birth, and so stay behind when the emitter moves;
  // local ones are transformed at draw time and follow it.
  if (_simulationSpace == ParticleSimulationSpace::World && t) {
    p.position = t->TransformPoint(pos);
    p.velocity = t->TransformDirection(dir) * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  if (preAge > 0.0f) Advance(p, preAge, Gravity());
  _particles.push_back(p);
}

void ParticleSystem::Step(float dt) {
  // Written as a negated comparison so that a NaN dt is rejected too.
  if (_paused || !(dt > 0.0f)) return;
  const Vec3 g = Gravity();
  // Existing particles are advanced before any are emitted, because new ones get their share of
  // this step through preAge and would otherwise move twice.
  for (size_t i = 0; i < _particles.size();) {
    State& p = _particles[i];
    if (p.age + dt >= p.lifetime) {
      // The last particle fills the gap and i stays put so that it is checked as well. Particle
      // order is therefore not preserved.
      p = _particles.back();
      _particles.pop_back();
      continue;
    }
    Advance(p, dt, g);
    ++i;
  }

  float remaining = dt;
  // Time beyond the delay still counts: with 0.3 s left and a 0.5 s step, the cycle gets 0.2 s.
  if (_emitting && _delayLeft > 0.0f) {
    const float d = std::min(_delayLeft, remaining);
    _delayLeft -= d;
    remaining -= d;
  }
  const float duration = std::max(_duration, kMinDuration);
  // Each pass covers the time up to the end of the step or of the cycle, whichever is nearer. The
  // limit of 64 passes bounds the work of a huge step: at the shortest cycle of 0.05 s that is 3.2
  // s, and the rest is dropped.
  for (int guard = 0; _emitting && remaining > 0.0f && _delayLeft <= 0.0f && guard < 64; ++guard) {
    // The outer max covers a duration shortened to less than the time already reached.
    const float seg = std::max(0.0f, std::min(remaining, duration - _time));
    const float segEnd = _time + seg;
    const float after = remaining - seg;  // time left in this step once the segment is done
    if (_emissionEnabled) {
      for (size_t b = 0; b < _bursts.size() && b < _burstsDone.size(); ++b) {
        const Burst& burst = _bursts[b];
        // Repeats are counted rather than matched to a time window, so a large step fires several
        // at once. One missed while emission was off fires when it is switched on again, aged as
        // if on time.
        while (_burstsDone[b] < std::max(1, burst.cycles)) {
          const float tb = burst.time + static_cast<float>(_burstsDone[b]) * burst.interval;
          if (tb > segEnd || tb > duration) break;
          ++_burstsDone[b];
          // Evaluated even when the system is full, which keeps the random sequence independent of
          // the particle limit.
          const long n = std::lround(burst.count.Evaluate(_rng));
          // A full system drops the rest of a burst (a huge count costs nothing).
          for (long k = 0; k < n && !Full(); ++k) EmitOne(segEnd - tb + after);
        }
      }
      if (_rate > 0.0f && seg > 0.0f) {
        // A tiny tolerance so that 20 per second over 2 s is 40 whatever the frame times.
        const double before = _emitAccumulator;
        _emitAccumulator += static_cast<double>(_rate) * seg;
        // At 10 per second with 0.5 carried over, a 0.1 s segment makes 1.5: one particle is
        // emitted, placed 0.05 s into the segment, and 0.5 is carried on.
        const double owed = std::floor(_emitAccumulator + 1e-4);
        const int n = static_cast<int>(std::min(owed, 1e6));
        // The tolerance can round owed up past the accumulator, so the remainder is held at zero.
        // Particles refused by the limit are not saved for later.
        _emitAccumulator = std::max(0.0, _emitAccumulator - owed);
        for (int j = 1; j <= n && !Full(); ++j) {
          const float at = static_cast<float>((j - before) / _rate);  // into the segment
          EmitOne(std::clamp(seg - at, 0.0f, seg) + after);
        }
      }
    }
    _time = segEnd;
    remaining = after;
    // Frame times summed in floats fall a hair short of the end; that counts as the end.
    if (_time >= duration - 1e-5f) {
      // A new cycle re-arms the bursts and picks a new rate, but does not repeat the start delay.
      // The loop then spends the remaining time in it.
      if (_looping) {
        _time = 0.0f;
        std::fill(_burstsDone.begin(), _burstsDone.end(), 0);
        _rate = std::max(0.0f, _rateOverTime.Evaluate(_rng));
      } else {
        _emitting = false;
      }
    }
  }
  if (_playing && !_emitting && _particles.empty()) _playing = false;  // finished
}

// Writes world-space particles for either simulation space. Only the position goes through the
// matrix, so the object's scale does not change particle size.
void ParticleSystem::GetRenderParticles(std::vector<Particle>& out) const {
  out.resize(_particles.size());
  const Transform* t = transform();
  const bool local = _simulationSpace == ParticleSimulationSpace::Local && t;
  const Mat4 m = local ? t->localToWorldMatrix() : Mat4(1.0f);
  for (size_t i = 0; i < _particles.size(); ++i) {
    const State& p = _particles[i];
    const float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    Particle& q = out[i];
    q.position = local ? Vec3(m * Vec4(p.position, 1.0f)) : p.position;
    q.size = p.startSize * _sizeOverLifetime.Evaluate(life);
    q.rotation = p.rotation;
    const Color c = _colorOverLifetime.Evaluate(life);
    q.color = Color(p.startColor.r * c.r, p.startColor.g * c.g, p.startColor.b * c.b,
                    p.startColor.a * c.a);
    q.uvRect = Vec4(0, 0, 1, 1);
  }
}

void ParticleSystem::Collect(RenderContext& context) {
  if (_particles.empty()) return;
  GetRenderParticles(_batch.particles);
  _batch.Build(context.camera.rotation);
  const Material* m = _materials.empty() || !_materials[0] ? DefaultParticleMaterial().get()
                                                           : _materials[0].get();
  // The vertices are already in world space, hence the identity matrix.
  context.queue.Add(Item(_batch.GetMesh(), *m, Mat4(1.0f)));
}

// Runs on each enable, so a system with _playOnAwake starts again whenever its object comes back.
void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  if (ParticlesModule* m = Module()) m->Add(*this);
  if (_playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
  Renderer::OnDisable();
  if (ParticlesModule* m = Module()) m->Remove(*this);
  // An inactive system is over: a pooled effect that comes back starts afresh.
  StopSelf(ParticleStopBehavior::StopEmittingAndClear);
}

}  // namespace eng
