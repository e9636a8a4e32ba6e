/*
 * Keeps the enabled particle systems and trails in two lists and steps them once per frame, all
 * systems before the trails. Each component holds its own slot number in `_moduleIndex`, or -1
 * when it is in no list, so removal needs no search. The number must match the slot at all times,
 * which is why every function that changes a list also updates it.
 */
#include "engine/particles/ParticlesModule.h"

#include "engine/core/Core.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/TrailRenderer.h"

namespace eng {

// Slots of removed entries are emptied at once and closed up after the frame's walk, so a
// removal while stepping skips nobody and the enable order stays.
template <typename T>
void ParticlesModule::AddTo(std::vector<T*>& list, T& item) {
  // A component already listed is not added twice. One removed and added again within a frame gets
  // a new slot at the end.
  if (item._moduleIndex >= 0) return;
  item._moduleIndex = static_cast<int32_t>(list.size());
  list.push_back(&item);
}

template <typename T>
void ParticlesModule::RemoveFrom(std::vector<T*>& list, T& item) {
  const int32_t i = item._moduleIndex;
  // Removing twice, or with an index that no longer points at this item, does nothing.
  if (i < 0 || static_cast<size_t>(i) >= list.size() || list[static_cast<size_t>(i)] != &item) return;
  list[static_cast<size_t>(i)] = nullptr;
  item._moduleIndex = -1;
}

template <typename T>
void ParticlesModule::Compact(std::vector<T*>& list) {
  size_t out = 0;
  for (T* item : list) {
    if (!item) continue;
    // [A, null, C] becomes [A, C] and C's index goes from 2 to 1; with the old index its later
    // removal would find no match.
    item->_moduleIndex = static_cast<int32_t>(out);
    list[out++] = item;
  }
  list.resize(out);
}

template <typename T>
void ParticlesModule::Detach(std::vector<T*>& list) {
  // Components can outlive the module's lists, so their indices are reset to let them be added
  // again.
  for (T* item : list) {
    if (item) item->_moduleIndex = -1;
  }
  list.clear();
}

void RegisterParticleComponents() {
  RegisterComponent<ParticleSystem>("ParticleSystem");
  RegisterComponent<TrailRenderer>("TrailRenderer");
  RegisterEnum<ParticleSimulationSpace>({{"Local", 0}, {"World", 1}});
  RegisterEnum<ParticleShape>({{"None", 0}, {"Sphere", 1}, {"Hemisphere", 2}, {"Cone", 3},
                               {"Box", 4}, {"Circle", 5}});
}

void ParticlesModule::OnAttach(Engine& engine) {
  _engine = &engine;
  RegisterParticleComponents();
}

void ParticlesModule::OnDetach(Engine&) {
  Detach(_systems);
  Detach(_trails);
  _engine = nullptr;
}

uint32_t ParticlesModule::NextSeed() {
  // splitmix-style step: well spread seeds from a fixed start.
  _seedState += 0x9E3779B9u;
  // Only this copy is mixed. The state advances by an odd constant and each mixing step is
  // reversible, so no seed repeats within 2^32 calls.
  uint32_t z = _seedState;
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  return z ^ (z >> 16);
}

void ParticlesModule::Add(ParticleSystem& s) { AddTo(_systems, s); }
void ParticlesModule::Remove(ParticleSystem& s) { RemoveFrom(_systems, s); }
void ParticlesModule::Add(TrailRenderer& t) { AddTo(_trails, t); }
void ParticlesModule::Remove(TrailRenderer& t) { RemoveFrom(_trails, t); }

void ParticlesModule::PostUpdate(float deltaTime) {
  const float unscaled = _engine ? _engine->time().unscaledDeltaTime : deltaTime;
  // The walk uses an index and rereads the size because a Step may enable another component and
  // grow the vector; that newcomer is stepped in the same frame.
  for (size_t i = 0; i < _systems.size(); ++i) {
    if (ParticleSystem* s = _systems[i]) s->Step(s->useUnscaledTime() ? unscaled : deltaTime);
  }
  for (size_t i = 0; i < _trails.size(); ++i) {
    if (TrailRenderer* t = _trails[i]) t->Step(t->useUnscaledTime() ? unscaled : deltaTime);
  }
  Compact(_systems);
  Compact(_trails);
}

}  // namespace eng
