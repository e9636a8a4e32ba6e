#pragma once
// A headless engine with the UI module, a screen of a chosen size, scripted pointers, and
// helpers that build small UI trees.

#include "engine/core/Core.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/Widgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace eng::ui::test {

class UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_unique<Engine>(device);
    module = engine->AddModule<UIModule>(module_order::UI);
    SetScreen(1080, 1920);
  }
  void TearDown() override { engine.reset(); }

  // The device reports the screen every frame; the input gets it now for layout before a frame.
  void SetScreen(int w, int h) {
    device.SetScreen({w, h, 400});
    engine->input().SetScreen(w, h, 400);
  }
  void Frames(int n = 1) { engine->Run(n); }
  void Layout() { Canvas::ForceUpdateCanvases(); }

  Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    GameObject* o = GameObject::Create(name);
    o->SetLayer(layers::UI);
    o->AddComponent<RectTransform>();
    auto* c = o->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    o->AddComponent<GraphicRaycaster>();
    return c;
  }
  // A rectangle under `parent`, anchored at the parent's centre unless told otherwise.
  RectTransform* MakeRect(const std::string& name, Component* parent, Vec2 size = {100, 100},
                          Vec2 pos = {0, 0}) {
    GameObject* o = GameObject::Create(name, parent->transform());
    o->SetLayer(layers::UI);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
  }
  Image* MakeImage(const std::string& name, Component* parent, Vec2 size = {100, 100},
                   Vec2 pos = {0, 0}) {
    return MakeRect(name, parent, size, pos)->gameObject()->AddComponent<Image>();
  }
  Button* MakeButton(const std::string& name, Component* parent, Vec2 size, Vec2 pos, int* clicks) {
    Image* img = MakeImage(name, parent, size, pos);
    auto* b = img->gameObject()->AddComponent<Button>();
    b->targetGraphic = img;
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  EventSystem* MakeEventSystem() {
    return GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  }

  // Mouse scripting: the state holds until changed; each call runs one frame.
  void MouseAt(Vec2 p, bool held) {
    engine->input().SetMousePosition(p);
    engine->input().SetMouseButton(0, held);
    Frames(1);
  }
  void Drag(Vec2 from, Vec2 to, int steps) {
    MouseAt(from, true);
    for (int i = 1; i <= steps; ++i) MouseAt(from + (to - from) * (float(i) / steps), true);
    MouseAt(to, false);
  }
  static Vec2 Centre(const RectTransform& rt) {
    Vec3 c[4];
    rt.GetWorldCorners(c);
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
  }

  HeadlessDevice device;
  std::unique_ptr<Engine> engine;
  UIModule* module = nullptr;
};

}  // namespace eng::ui::test
