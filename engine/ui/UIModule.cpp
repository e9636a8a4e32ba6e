/*
 * Binds the UI components and enums to their names and turns a draw list into a single mesh plus a
 * queue of draw items for the render back end. Attaching the module does the registration; after
 * that each frame enters twice, first to lay out and handle pointer input, later to lay out again
 * and draw. Both drawing and later queries share one cached list, and a stale flag says whether
 * that list still has to be built. The nested submitter keeps its mesh, frame and glyph textures
 * between frames, and textures must be brought up to date before batches look them up.
 */
#include "engine/ui/UIModule.h"

#include "engine/core/Core.h"
#include "engine/render/RenderModule.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"

namespace eng::ui {

void RegisterUIComponents() {
  RegisterComponent<RectTransform>("RectTransform");
  RegisterComponent<Canvas>("Canvas");
  RegisterComponent<CanvasGroup>("CanvasGroup");
  RegisterComponent<GraphicRaycaster>("GraphicRaycaster");
  RegisterComponent<Image>("Image");
  RegisterComponent<RawImage>("RawImage");
  RegisterComponent<Text>("Text");
  RegisterComponent<Mask>("Mask");
  RegisterComponent<Shadow>("Shadow");
  RegisterComponent<Outline>("Outline");
  RegisterComponent<Button>("Button");
  RegisterComponent<Toggle>("Toggle");
  RegisterComponent<ToggleGroup>("ToggleGroup");
  RegisterComponent<Slider>("Slider");
  RegisterComponent<ScrollRect>("ScrollRect");
  RegisterComponent<Dropdown>("Dropdown");
  RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
  RegisterComponent<GridLayoutGroup>("GridLayoutGroup");
  RegisterComponent<ContentSizeFitter>("ContentSizeFitter");
  RegisterComponent<LayoutElement>("LayoutElement");
  RegisterComponent<EventSystem>("EventSystem");
  // Each pair ties a name to an enumerator's number, so the tables must change with the enums:
  // "Elastic" is 1 below just as MovementType::Elastic is 1 in ScrollRect.h.
  RegisterEnum<TextAnchor>({{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
                            {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                            {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
  RegisterEnum<RenderMode>({{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}});
  RegisterEnum<ImageType>({{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
  RegisterEnum<FillMethod>({{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3},
                            {"Radial360", 4}});
  RegisterEnum<HorizontalWrapMode>({{"Wrap", 0}, {"Overflow", 1}});
  RegisterEnum<VerticalWrapMode>({{"Truncate", 0}, {"Overflow", 1}});
  RegisterEnum<FontStyle>({{"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3}});
  RegisterEnum<Selectable::Transition>({{"None", 0}, {"ColorTint", 1}});
  RegisterEnum<Slider::Direction>({{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2},
                                   {"TopToBottom", 3}});
  RegisterEnum<ScrollRect::MovementType>({{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
  RegisterEnum<GridLayoutGroup::Corner>({{"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2},
                                         {"LowerRight", 3}});
  RegisterEnum<GridLayoutGroup::StartAxis>({{"Horizontal", 0}, {"Vertical", 1}});
  RegisterEnum<GridLayoutGroup::Constraint>({{"Flexible", 0}, {"FixedColumnCount", 1},
                                             {"FixedRowCount", 2}});
  RegisterEnum<ContentSizeFitter::FitMode>({{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});
}

// ---- drawing through the render back end ----

class UIModule::Submitter {
 public:
  Submitter() : _material("Sprite") { _mesh.dynamic = true; }

  // Returns the number of batches queued, or 0 for an empty list or a screen without area. That
  // early return comes before the atlas upload, so changed glyph pages stay dirty until a later
  // draw.
  int Draw(const DrawList& list, RenderBackend& backend, int width, int height) {
    if (list.batches.empty() || width <= 0 || height <= 0) return 0;
    UploadAtlas();
    _mesh.positions.resize(list.vertices.size());
    _mesh.uvs.resize(list.vertices.size());
    _mesh.colors.resize(list.vertices.size());
    _mesh.normals.clear();
    // Indices simply count up, so a batch's vertex range doubles as its index range: first 6 and
    // count 6 draw vertices 6 to 11.
    _mesh.indices.resize(list.vertices.size());
    for (size_t i = 0; i < list.vertices.size(); ++i) {
      const DrawVertex& v = list.vertices[i];
      _mesh.positions[i] = Vec3(v.position.x, v.position.y, 0);
      _mesh.uvs[i] = v.uv;
      _mesh.colors[i] = v.color;
      _mesh.indices[i] = static_cast<uint32_t>(i);
    }
    _mesh.submeshes.resize(list.batches.size());
    for (size_t b = 0; b < list.batches.size(); ++b) {
      _mesh.submeshes[b] = {list.batches[b].first, list.batches[b].count};
    }
    _mesh.MarkChanged();

    RenderFrame& frame = _frame;  // kept, so its queue's storage is reused
    frame.queue.Clear();
    // Batches must be drawn in list order, since later ones cover earlier ones and masks rely on
    // stencil values written before them.
    frame.sortQueue = false;
    frame.camera.orthographic = true;
    // One world unit becomes one pixel with the origin at the bottom left. For 1920 x 1080 the
    // camera sits at (960, 540) with a half height of 540, so y runs from 0 to 1080. The mesh at z
    // = 0 is 10 units away, between the clip planes.
    frame.camera.position = {width * 0.5f, height * 0.5f, -10.0f};
    frame.camera.rotation = Quat(1, 0, 0, 0);
    frame.camera.orthographicSize = height * 0.5f;
    frame.camera.nearClip = 0.1f;
    frame.camera.farClip = 100.0f;
    // Keeps the 3D scene already on screen beneath the UI.
    frame.camera.clearColor = false;
    frame.camera.clearDepth = true;  // also clears the stencil for the masks
    for (size_t b = 0; b < list.batches.size(); ++b) {
      const DrawBatch& batch = list.batches[b];
      DrawItem item;
      // Items hold plain pointers to members that outlive the call; all of them share one material
      // and differ by sub-mesh, texture and stencil state.
      item.mesh = &_mesh;
      item.material = &_material;
      item.subMesh = static_cast<int>(b);
      item.castShadows = false;
      item.receiveShadows = false;
      item.stencil = batch.stencil;
      item.colorWrite = batch.colorWrite;
      item.mainTexture = TextureFor(batch.texture);
      frame.queue.Add(item);
    }
    backend.Render(frame, width, height);
    return static_cast<int>(list.batches.size());
  }

 private:
  // A missing texture or a page number out of range falls through to white, so the batch still
  // draws in its vertex colours.
  const Texture* TextureFor(const TextureSource& t) {
    switch (t.kind) {
      case TextureSource::Kind::Texture:
        if (t.texture) return t.texture;
        break;
      case TextureSource::Kind::Atlas:
        if (t.page >= 0 && t.page < static_cast<int>(_pages.size())) return _pages[static_cast<size_t>(t.page)].get();
        break;
      case TextureSource::Kind::White: break;
    }
    if (!_white) _white = WhiteTexture();
    return _white.get();
  }

  // Glyph pages become white textures whose alpha is the coverage; rows keep their order, so
  // the atlas's texture coordinates (v = 0 at the first row) apply as they are.
  void UploadAtlas() {
    GlyphAtlas* atlas = UIGlyphAtlas();
    if (!atlas) return;
    // Textures are only ever added, and the index in _pages is the atlas page number that
    // TextureFor looks up.
    while (static_cast<int>(_pages.size()) < atlas->PageCount()) {
      _pages.push_back(std::make_shared<Texture>());
      _pages.back()->name = "UI glyph page " + std::to_string(_pages.size() - 1);
    }
    for (int i = 0; i < atlas->PageCount(); ++i) {
      const AtlasPage& p = atlas->Page(i);
      Texture& tex = *_pages[static_cast<size_t>(i)];
      // A size mismatch forces an upload even when nothing is dirty, which covers a texture just
      // added above.
      if (p.dirty.Empty() && tex.Width() == p.width && tex.Height() == p.height) continue;
      // The whole page is rebuilt however small the change. All bytes start at 255 and only alpha
      // is overwritten: pixel 2 lands in byte 11.
      std::vector<uint8_t> rgba(static_cast<size_t>(p.width) * p.height * 4, 255);
      for (size_t k = 0; k < p.pixels.size(); ++k) rgba[k * 4 + 3] = p.pixels[k];
      tex.SetPixels(p.width, p.height, std::move(rgba));
      tex.MarkChanged();
      atlas->ClearDirty(i);
    }
  }

  Mesh _mesh;
  Material _material;
  RenderFrame _frame;
  std::vector<std::shared_ptr<Texture>> _pages;
  std::shared_ptr<const Texture> _white;
};

// Submitter is only declared in the header, so the constructor and destructor are defined here,
// where unique_ptr can see the complete type.
UIModule::UIModule() : _submitter(std::make_unique<Submitter>()) {}
UIModule::~UIModule() = default;

void UIModule::OnAttach(Engine& engine) {
  _engine = &engine;
  RegisterUIComponents();
  // Registers the render loaders only when no Sprite loader is present, so loaders set up earlier
  // are left in place.
  if (!engine.resources().HasLoader(std::type_index(typeid(Sprite)))) {
    RegisterRenderLoaders(engine.resources());
  }
}

// With the engine pointer cleared, RenderUI finds no back end and only marks the list stale.
void UIModule::OnDetach(Engine&) { _engine = nullptr; }

void UIModule::OnFrameStart(float) {
  // Layout runs first so that pointer events are tested against current rectangles.
  Canvas::ForceUpdateCanvases();
  if (EventSystem* es = EventSystem::current()) es->Process();
}

void UIModule::RenderUI() {
  Canvas::ForceUpdateCanvases();
  // Reset before the early return below, so a frame that draws nothing reports 0.
  _submitted = 0;
  RenderBackend* backend = nullptr;
  if (_engine) {
    auto* render = _engine->GetModule<RenderModule>();
    backend = render ? render->backend() : nullptr;
  }
  if (!backend || backend->IsHeadless()) {
    // Nothing draws the list: it is built when asked for, so a headless run that never looks
    // at it never lays out text (nor reads the fonts).
    _listStale = true;
    return;
  }
  BuildDrawList(_list);
  _listStale = false;
  const InputState& in = _engine->input();
  _submitted = _submitter->Draw(_list, *backend, in.ScreenWidth(), in.ScreenHeight());
}

// The reference is to the module's own list, whose contents the next build replaces. Repeated
// calls within a headless frame build it once.
const DrawList& UIModule::lastDrawList() const {
  if (_listStale) {
    BuildDrawList(_list);
    _listStale = false;
  }
  return _list;
}

}  // namespace eng::ui
