// One Playing frame of the drawn gun while no guard can be shot: the target search over the
// floor's guards (one ray each for those in range), every guard behind a wall. Also the whole
// skill system's cool-down update.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/HeadlessDevice.h"
#include "game/data/save/GL_CoreData.h"
#include "game/skills/GL_ItemSystem.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/skills/SkillHooks.h"

namespace velmora {
namespace {

void BM_GunSearchAllHidden(benchmark::State& state) {
  eng::HeadlessDevice device;  // 1/40 s per frame
  eng::Engine engine(device);
  engine.AddModule<eng::PhysicsModule>(eng::module_order::Physics);
  RegisterSkillComponents();
  eng::Transform* character = eng::GameObject::Create("Character")->transform();
  std::vector<GunTarget> targets;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    // Guards on a ring of radius 5 around the character, each behind its own wall at radius 3.
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
    // With 4 guards the angles are 0, 90, 180 and 270 degrees, so guard 1 stands near (0, 1, 5)
    // and its wall near (0, 1, 3).
    const eng::Vec3 dir{std::cos(a), 0.0f, std::sin(a)};
    eng::GameObject* guard = eng::GameObject::Create("Guard");
    guard->SetLayer(eng::layers::Guard);
    guard->transform()->SetPosition(dir * 5.0f + eng::Vec3(0, 1, 0));
    guard->AddComponent<eng::BoxCollider>()->SetSize({1, 4, 1});
    eng::GameObject* wall = eng::GameObject::Create("Wall");
    wall->SetLayer(eng::layers::Wall);
    wall->transform()->SetPosition(dir * 3.0f + eng::Vec3(0, 1, 0));
    // Turns the box's z axis along dir, so the 0.2 side is the wall's depth and the 1.5 side lies
    // across the line from character to guard.
    wall->transform()->SetRotation(eng::math::LookRotation(dir));
    wall->AddComponent<eng::BoxCollider>()->SetSize({1.5f, 4, 0.2f});
    // The pointer is an invented value, non-null and different for each guard (64, 128, 192), with
    // no object behind it: it can serve as an identity but must not be dereferenced.
    targets.push_back({reinterpret_cast<GL_GuardBase*>(static_cast<uintptr_t>(i + 1) * 64),
                       guard->transform()->position(), false});
  }
  engine.RunFrame();
  SkillHooks& links = SkillHooks::Get();
  links.gameState = [] { return EGameState::Playing; };
  links.character = [character] { return character; };
  // Appends to out and reads targets by reference, so the vector has to outlive the hook.
  links.guardList = [&targets](std::vector<GunTarget>& out) { out.insert(out.end(), targets.begin(), targets.end()); };
  GL_ItemSystem& items = GL_ItemSystem::instance();
  GL_CoreData core;
  items.Init(core);
  items.UseGun();
  for (auto _ : state) {
    items.DoUpdate(0.025f);
  }
  // Checked once after the loop: had the gun stopped being drawn, the later iterations would not
  // have measured the search.
  if (!items.IsGunning()) state.SkipWithError("a hidden guard was shot");
  // The shared hooks hold lambdas over this function's locals, so they are reset before those
  // locals go out of scope.
  SkillHooks::Get() = SkillHooks{};
}
BENCHMARK(BM_GunSearchAllHidden)->Arg(4)->Arg(16)->Arg(64);

void BM_SkillCoolDowns(benchmark::State& state) {
  GL_CoreData core;
  SkillTableData tables;
  for (int t = 1; t <= 5; ++t) {
    DataModule::TableSkillData row;
    row.ID = row.SkillType = t;
    row.IsActiveSkill = t <= 3;
    tables.skills.push_back(row);
    for (int level = 1; level <= 5; ++level) {
      DataModule::TableSkillInfoData info;
      // Ids stay distinct because the level is below 100: type 3 at level 2 gives 302.
      info.ID = t * 100 + level;
      info.SkillType = t;
      info.SkillLevel = level;
      info.SkillParam = 1e9f;
      tables.levels.push_back(info);
    }
  }
  SkillHooks::Get().calculateGuide = [](ESkillType, int32_t) {};
  SkillHooks::Get().useReducer = SkillHooks::Get().usePotion = [] {};
  GL_SkillSystem system;
  system.Init(core, tables);
  system.UseSkillReducer();
  system.UseSkillPotion();
  // Both uses are made before the loop, so the timing covers the update alone.
  for (auto _ : state) system.DoUpdate(0.025f);
  SkillHooks::Get() = SkillHooks{};
}
BENCHMARK(BM_SkillCoolDowns);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
