#pragma once
// FigureGhost: the see-through look of a figure made of many parts. Build() remembers every
// renderer below a root (but one, which its owner switches itself) with its own materials and
// makes see-through copies of `invisible` tinted with the colour of each of them (keeping the
// invisible material's alpha and each material's texture); Apply(true) puts the copies on,
// Apply(false) the figure's own materials back.

#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Components.h"

namespace velmora {

class FigureGhost {
 public:
  void Build(eng::Transform* root, const eng::Renderer* skip, const std::shared_ptr<eng::Material>& invisible);
  void Apply(bool ghost);
  void Clear() { _slots.clear(); }
  size_t size() const { return _slots.size(); }

  // A see-through copy of `invisible` in the colour and texture of `normal`.
  static std::shared_ptr<eng::Material> Tinted(const eng::Material& normal, const eng::Material& invisible);

 private:
  struct Slot {
    eng::Ref<eng::MeshRenderer> renderer;
    std::vector<std::shared_ptr<eng::Material>> normal, ghost;
  };
  std::vector<Slot> _slots;
};

}  // namespace velmora
