/*
 * Formats a snapshot of the running level as plain text lines. PrintPlayTrace looks up the figures
 * and the current floor, then hands them to one printer each for figures, guards and moving props,
 * which share the small text helpers at the top. Nothing here changes the game, and a missing
 * figure, floor or guard manager just leaves its lines out.
 */
#include "app/velmora-sim/PlayTrace.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Core.h"
#include "engine/physics/Rigidbody.h"
#include "game/guards/GL_GuardBase.h"
#include "game/level/GL_FloorData.h"
#include "game/level/GL_SceneManager.h"
#include "game/player/GL_Character.h"

namespace velmora {

namespace {

// The switch has no default, so a compiler with switch warnings can point out a state added to the
// enum but not here. A value outside the list prints as "?".
const char* CharacterStateName(ECharacterState s) {
  switch (s) {
    case ECharacterState::None: return "None";
    case ECharacterState::Spawn: return "Spawn";
    case ECharacterState::Idle: return "Idle";
    case ECharacterState::Playing: return "Playing";
    case ECharacterState::Passing: return "Passing";
    case ECharacterState::Dead: return "Dead";
  }
  return "?";
}

const char* GuardStateName(EGuardState s) {
  switch (s) {
    case EGuardState::Idle: return "Idle";
    case EGuardState::Move: return "Move";
    case EGuardState::ReachTarget: return "ReachTarget";
    case EGuardState::Stand: return "Stand";
    case EGuardState::Vertigo: return "Vertigo";
    case EGuardState::Sleep: return "Sleep";
    case EGuardState::Alert: return "Alert";
    case EGuardState::Dead: return "Dead";
  }
  return "?";
}

// Gives three space-separated columns, rounded to two decimals: -0.001 prints as "-0.00". snprintf
// cuts the text at the buffer's size if the numbers are huge.
std::string Vec(const eng::Vec3& v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", v.x, v.y, v.z);
  return text;
}

// Degrees from +z towards +x (0 looks along +z, 90 along +x).
std::string Heading(const eng::Vec3& forward) {
  char text[16];
  // x comes first in atan2 because the angle is measured from +z. The result runs from -180 to
  // 180, so a guard looking along -x prints -90, not 270; the height part of the direction is
  // ignored.
  std::snprintf(text, sizeof text, "%.0f", std::atan2(forward.x, forward.z) * eng::math::kRad2Deg);
  return text;
}

// The object's path of names below the floor ("Guards/Sentry").
std::string PathBelow(const eng::Transform* t, const eng::Transform* root) {
  std::string path;
  // Climbs from the object and puts each parent's name in front: "Sentry" becomes "Guards/Sentry".
  // The root's own name is left out, and the root itself gives an empty path.
  for (; t != nullptr && t != root; t = t->parent())
    path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
  return path;
}

// A template because it serves both GL_Character and GL_Character2, needing only that they share
// these method names. A figure without a rigidbody prints zero velocity.
template <typename Figure>
void PrintFigure(std::ostream& out, int frame, const char* label, Figure* figure) {
  if (figure == nullptr || !figure->gameObject()->activeInHierarchy()) return;
  const eng::Rigidbody* body = figure->Body();
  out << "trace " << frame << " " << label << " pos " << Vec(figure->transform()->position()) << " vel "
      << Vec(body ? body->velocity() : eng::Vec3(0.0f)) << " state " << CharacterStateName(figure->CharacterState())
      << "\n";
}

void PrintGuards(std::ostream& out, int frame, const GL_FloorData& floor, const GL_Character* figure) {
  // The cast gives null both for no manager and for one of another class; either way no guard
  // lines are printed.
  const auto* guards = dynamic_cast<const GL_GuardManager*>(floor.GuardManager());
  if (guards == nullptr) return;
  for (const eng::Ref<GL_GuardBase>& ref : guards->GuardList()) {
    const GL_GuardBase* guard = ref.Get();
    if (guard == nullptr) continue;
    // Position, heading and distance are all taken from this one transform, so they agree with
    // each other even when the body has moved away from the guard's own object.
    const eng::Transform* body = guard->Body() ? guard->Body() : guard->transform();
    // Stays "-" when there is no figure to measure to.
    char dist[32] = "-";
    if (figure != nullptr) {
      eng::Vec3 d = figure->transform()->position() - body->position();
      // Distance is measured on the ground plane: an offset of 3, 0.5, 4 gives 5.00 whatever the
      // height.
      d.y = 0.0f;
      std::snprintf(dist, sizeof dist, "%.2f", glm::length(d));
    }
    out << "trace " << frame << " guard " << PathBelow(guard->transform(), floor.transform()) << " "
        << guard->type().name() << " pos " << Vec(body->position()) << " yaw " << Heading(body->forward())
        << " state " << GuardStateName(guard->GuardState())
        << " dist " << dist << " sees " << (guard->SeesCharacter() ? "yes" : "no") << "\n";
  }
}

// Pushed props (crates, pots, balls): every dynamic body below the floor that is neither a figure
// nor a guard and moves now. Bodies at rest are left out so a room of crates does not flood the trace.
void PrintMovingBodies(std::ostream& out, int frame, const GL_FloorData& floor) {
  constexpr float kMovingSpeed = 0.05f;  // units or radians a second
  for (const eng::Rigidbody* body : floor.gameObject()->GetComponentsInChildren<eng::Rigidbody>()) {
    if (body->isKinematic() || body->IsSleeping()) continue;
    const eng::GameObject* object = body->gameObject();
    // Parents are searched because a body can sit on a child object of a guard or figure.
    if (object->GetComponentInParent<GL_GuardBase>() != nullptr || object->GetComponentInParent<GL_Character>() != nullptr ||
        object->GetComponentInParent<GL_Character2>() != nullptr)
      continue;
    const eng::Vec3 velocity = body->velocity();
    const float speed = glm::length(velocity);
    // Skipped only if both speeds are low, so a ball spinning on the spot is still printed, with a
    // speed near 0.
    if (speed < kMovingSpeed && glm::length(body->angularVelocity()) < kMovingSpeed) continue;
    char speedText[32];
    std::snprintf(speedText, sizeof speedText, "%.2f", speed);
    out << "trace " << frame << " body " << PathBelow(body->transform(), floor.transform()) << " pos "
        << Vec(body->position()) << " vel " << Vec(velocity) << " speed " << speedText << "\n";
  }
}

}  // namespace

void PrintPlayTrace(std::ostream& out, int frame) {
  GL_Character* figure = GL_Character::existing();
  PrintFigure(out, frame, "figure", figure);
  PrintFigure(out, frame, "figure2", GL_Character2::existing());
  const GL_SceneManager* scene = GL_SceneManager::existing();
  const GL_FloorData* floor = scene ? scene->CurLevelData() : nullptr;
  if (floor == nullptr) return;
  // The figure is passed on even when inactive, so guards can show a distance in a block that has
  // no figure line. The second figure is not measured to.
  PrintGuards(out, frame, *floor, figure);
  PrintMovingBodies(out, frame, *floor);
}

}  // namespace velmora
