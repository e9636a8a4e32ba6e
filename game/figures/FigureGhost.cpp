/*
 * Keeps two parallel material lists for the renderers below a root and swaps between them. Build
 * makes the copies once, so Apply can run repeatedly without creating materials, and it skips
 * renderers that no longer exist.
 */
#include "game/figures/FigureGhost.h"

namespace velmora {

std::shared_ptr<eng::Material> FigureGhost::Tinted(const eng::Material& normal, const eng::Material& invisible) {
  auto ghost = std::make_shared<eng::Material>(invisible);
  const eng::Color c = normal.color();
  ghost->SetColor(eng::Color(c.r, c.g, c.b, invisible.color().a));
  ghost->SetMainTexture(normal.mainTexture());
  return ghost;
}

void FigureGhost::Build(eng::Transform* root, const eng::Renderer* skip, const std::shared_ptr<eng::Material>& invisible) {
  _slots.clear();
  if (root == nullptr || !invisible) return;
  for (eng::MeshRenderer* r : root->GetComponentsInChildren<eng::MeshRenderer>(true)) {
    if (r == skip) continue;
    Slot slot;
    slot.renderer = r;
    slot.normal = r->sharedMaterials();
    // An empty slot takes `invisible` itself, so both lists keep the same length and order.
    for (const auto& m : slot.normal) slot.ghost.push_back(m ? Tinted(*m, *invisible) : invisible);
    _slots.push_back(std::move(slot));
  }
}

void FigureGhost::Apply(bool ghost) {
  for (Slot& slot : _slots)
    if (eng::MeshRenderer* r = slot.renderer.Get()) r->SetSharedMaterials(ghost ? slot.ghost : slot.normal);
}

}  // namespace velmora
