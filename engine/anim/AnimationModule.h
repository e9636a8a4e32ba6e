#pragma once
// The animation module: registers Animator and the clip / controller loaders, and steps every
// enabled animator once per frame in the post-update stage (after LateUpdate, before particles,
// trails and drawing), in the order the animators were enabled.
//
//   engine.AddModule(std::make_unique<AnimationModule>(), module_order::Animation);

#include "engine/core/EngineModule.h"

#include <vector>

namespace eng {

class Animator;

class AnimationModule final : public EngineModule {
 public:
  std::string_view name() const override { return "animation"; }
  void OnAttach(Engine& engine) override;
  void OnDetach(Engine& engine) override;
  void PostUpdate(float deltaTime) override;

  size_t animatorCount() const { return _animators.size(); }

  // Called by Animator::OnEnable / OnDisable.
  void Add(Animator& animator);
  void Remove(Animator& animator);

 private:
  Engine* _engine = nullptr;
  std::vector<Animator*> _animators;
};

}  // namespace eng
