#include "engine/anim/AnimationModule.h"

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"

#include <algorithm>

namespace eng {

void AnimationModule::OnAttach(Engine& engine) {
  _engine = &engine;
  RegisterAnimationComponents();
  RegisterAnimationClipLoader(engine.resources());
  RegisterAnimatorControllerLoader(engine.resources());
}

void AnimationModule::OnDetach(Engine&) {
  for (Animator* a : _animators) {
    if (a) a->_moduleIndex = -1;
  }
  _animators.clear();
  _engine = nullptr;
}

void AnimationModule::Add(Animator& animator) {
  if (animator._moduleIndex >= 0) return;
  animator._moduleIndex = static_cast<int32_t>(_animators.size());
  _animators.push_back(&animator);
}

void AnimationModule::Remove(Animator& animator) {
  const int32_t i = animator._moduleIndex;
  if (i < 0 || static_cast<size_t>(i) >= _animators.size() || _animators[static_cast<size_t>(i)] != &animator) {
    return;
  }
  // The slot is emptied now and closed up after the frame's walk, so the order of the others
  // (the order they were enabled) stays and a removal during the walk skips nobody.
  _animators[static_cast<size_t>(i)] = nullptr;
  animator._moduleIndex = -1;
}

void AnimationModule::PostUpdate(float deltaTime) {
  const float unscaled = _engine ? _engine->time().unscaledDeltaTime : deltaTime;
  // Animators enabled during the walk are appended and stepped in this frame too.
  for (size_t i = 0; i < _animators.size(); ++i) {
    Animator* a = _animators[i];
    if (!a) continue;
    a->Step(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaled : deltaTime);
  }
  size_t out = 0;
  for (size_t i = 0; i < _animators.size(); ++i) {
    Animator* a = _animators[i];
    if (!a) continue;
    a->_moduleIndex = static_cast<int32_t>(out);
    _animators[out++] = a;
  }
  _animators.resize(out);
}

}  // namespace eng
