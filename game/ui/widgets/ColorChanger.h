#pragma once
// Rainbow vertex colours on a 3D mesh, changing with time: (|sin(t + d)|, |sin(d + 0.45 t)|,
// |sin(d + 1.2 t)|), t = seconds since the level loaded. ColorChanger takes d from the object's
// distance to the world origin, ColorChangerVertex from each vertex's distance to the mesh
// origin. Each works on its own copy of the mesh.

#include <memory>

#include "engine/core/Core.h"

namespace eng {
class Mesh;
}

namespace velmora {

class ColorChanger : public eng::Component {
 public:
  static void Reflect(eng::Reflector&) {}
  static eng::Color ColorAt(float t, float d);

 protected:
  void Start() override;
  void Update() override;
  // The mesh this component recolours (its renderer's, copied on first use); null without one.
  eng::Mesh* OwnMesh();
  virtual void Recolor(eng::Mesh& mesh, float t);

  float _levelStart = 0;

 private:
  std::shared_ptr<eng::Mesh> _mesh;
};

class ColorChangerVertex : public ColorChanger {
 public:
  static void Reflect(eng::Reflector&) {}

 protected:
  void Recolor(eng::Mesh& mesh, float t) override;
};

}  // namespace velmora
