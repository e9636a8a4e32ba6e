#pragma once
// The Dark levels' darkness, drawn in the world rather than on the canvas: a camera-facing
// sprite just past the near plane that covers exactly the screen rectangle of a HUD graphic
// (the figure-following "DarkMask", whose own drawing is left off). Drawn in the scene after
// the transparent world and before what lights the dark (queue kQueueDarkShade), so the
// guards' cones stay bright on top of it while the rest keeps the spot-light look.

#include <memory>

#include "engine/core/Core.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace eng {
class Material;
struct Sprite;
}  // namespace eng

namespace velmora {

class DarkShade {
 public:
  explicit DarkShade(std::shared_ptr<eng::Sprite> sprite);
  ~DarkShade();
  DarkShade(const DarkShade&) = delete;
  DarkShade& operator=(const DarkShade&) = delete;

  // Covers the screen rectangle (pixels from the bottom-left; centre and size) as `view`
  // sees it on a screen of `screen` pixels, and shows.
  void Cover(eng::Vec2 centre, eng::Vec2 size, const eng::CameraView& view, eng::Vec2 screen);
  void Show(bool shown);
  bool Shown() const;
  // The world object (made on the first cover, again if the scene dropped it); null before.
  eng::GameObject* Object() const { return _object.Get(); }

 private:
  eng::GameObject* Make();
  eng::Ref<eng::GameObject> _object;
  std::shared_ptr<eng::Sprite> _sprite;
  std::shared_ptr<eng::Material> _material;
};

}  // namespace velmora
