#pragma once
// The UI module: registers the UI components, and each frame lays the canvases out and sends
// pointer events (frame start, before any Update), then lays them out again and builds the
// draw list (after the 3D scene). With a windowed render back end it draws the list through
// it: one dynamic mesh, one sub-mesh per batch, the "Sprite" shader, the glyph atlas pages as
// textures, stencil states for masks. Headless it builds the list only when asked for it.
//
//   engine.AddModule(std::make_unique<ui::UIModule>(), module_order::UI);

#include "engine/core/EngineModule.h"
#include "engine/ui/DrawList.h"

#include <memory>

namespace eng {
class Engine;
class RenderBackend;
}

namespace eng::ui {

// Gives every UI component its template type name (done by the module; harmless to repeat).
void RegisterUIComponents();

class UIModule final : public EngineModule {
 public:
  UIModule();
  ~UIModule() override;
  std::string_view name() const override { return "ui"; }
  void OnAttach(Engine& engine) override;
  void OnDetach(Engine& engine) override;
  void OnFrameStart(float deltaTime) override;
  void RenderUI() override;

  // The list of the last frame. Headless it is built on the first call after the frame (from
  // the canvases as they are then), as nothing else needs it.
  const DrawList& lastDrawList() const;
  // Draw calls handed to the back end in the last frame (0 headless).
  int lastSubmittedBatches() const { return _submitted; }

  // Draws a draw list through a back end onto a screen of that size (what RenderUI does).
  class Submitter;

 private:
  Engine* _engine = nullptr;
  mutable DrawList _list;
  mutable bool _listStale = false;
  std::unique_ptr<Submitter> _submitter;
  int _submitted = 0;
};

}  // namespace eng::ui
