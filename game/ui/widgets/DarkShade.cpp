/*
 * Keeps one sprite object in the world and refits it to a screen rectangle on each Cover call.
 * Cover turns screen points into world points at a fixed depth, derives position and scale from
 * them, and creates the object if there is none. The weak point is lifetime: the scene may destroy
 * the object first, so each use fetches it again through _object.
 */
#include "game/ui/widgets/DarkShade.h"

#include <glm/glm.hpp>

#include "engine/render/Components.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "game/core/DarkQueues.h"

namespace velmora {

// The shade must draw no earlier than the transparent world and strictly before what shines
// through it.
static_assert(kQueueDarkShade >= eng::kQueueTransparent && kQueueLitThroughDark > kQueueDarkShade);

DarkShade::DarkShade(std::shared_ptr<eng::Sprite> sprite) : _sprite(std::move(sprite)) {
  // A private copy, so the changed queue does not reach other users of the default sprite
  // material.
  _material = std::make_shared<eng::Material>(*eng::DefaultSpriteMaterial());
  _material->SetRenderQueue(kQueueDarkShade);
}

DarkShade::~DarkShade() {
  if (eng::GameObject* o = _object.Get()) eng::Object::Destroy(o);
}

eng::GameObject* DarkShade::Make() {
  eng::GameObject* o = eng::GameObject::Create("DarkShade");
  auto* renderer = o->AddComponent<eng::SpriteRenderer>();
  renderer->SetSprite(_sprite);
  renderer->SetCastShadows(false);
  renderer->SetSharedMaterial(_material);
  _object = o;
  return o;
}

void DarkShade::Show(bool shown) {
  eng::GameObject* o = _object.Get();
  if (o != nullptr && o->activeSelf() != shown) o->SetActive(shown);
}

bool DarkShade::Shown() const {
  eng::GameObject* o = _object.Get();
  return o != nullptr && o->activeSelf();
}

void DarkShade::Cover(eng::Vec2 centre, eng::Vec2 size, const eng::CameraView& view, eng::Vec2 screen) {
  if (!_sprite) return;
  // Just past the near plane: in front of the whole world, so it shades all of it.
  const float distance = view.nearClip * 1.5f;
  const eng::Vec3 middle = view.ScreenToWorldPoint({centre.x, centre.y, distance}, screen);
  const eng::Vec3 right = view.ScreenToWorldPoint({centre.x + size.x * 0.5f, centre.y, distance}, screen);
  const eng::Vec3 top = view.ScreenToWorldPoint({centre.x, centre.y + size.y * 0.5f, distance}, screen);
  // The sprite's unscaled size in world units: 200 pixels at 100 per unit give 2. Zero is refused
  // below because the scale divides by it.
  const eng::Vec2 quad = eng::Vec2(_sprite->PixelRect().z, _sprite->PixelRect().w) / _sprite->pixelsPerUnit;
  if (quad.x <= 0 || quad.y <= 0) return;
  eng::GameObject* o = _object.Get();
  if (o == nullptr) o = Make();
  eng::Transform* t = o->transform();
  t->SetPosition(middle);
  t->SetRotation(view.rotation);
  // Centre to edge is half the extent, hence the 2. With 0.5 from middle to right and a quad 2
  // wide, the x scale is 2 * 0.5 / 2 = 0.5.
  t->SetLocalScale({2 * glm::length(right - middle) / quad.x, 2 * glm::length(top - middle) / quad.y, 1});
  Show(true);
}

}  // namespace velmora
