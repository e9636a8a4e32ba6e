#pragma once
// The modal mask behind pop-up forms: an image under the "PopUp" node that fades in behind a
// pop-up and out when it closes. While another masked pop-up stays open the mask stays dark
// behind it.

#include "engine/core/Core.h"
#include "engine/render/Components.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/ui/SUIFW/UIType.h"

namespace velmora::SUIFW {

class UIMaskMgr : public eng::Component {
 public:
  static void Reflect(eng::Reflector&) {}
  static constexpr const char* kObjectName = "_UIMaskMgr";
  static constexpr const char* kTypeName = "SUIFW.UIMaskMgr";
  static constexpr float kCameraDepthRaise = 100.0f;

  // Lucency, Translucence, ImPenetrable.
  static constexpr eng::Color color1{0, 0, 0, 0};
  static constexpr eng::Color color2{220.0f / 255.0f, 220.0f / 255.0f, 220.0f / 255.0f, 50.0f / 255.0f};
  static constexpr eng::Color color3{0, 0, 0, 0.8f};

  // The manager, on an object "_UIMaskMgr" made (and started) when there is none.
  static UIMaskMgr& GetInstance();

  // Brings the mask up behind `goDisplayUIForms`, fading in over `time` seconds.
  void SetMaskWindow(eng::GameObject* goDisplayUIForms, float time, UIFormLucenyType lucenyType);
  // Takes the mask down over `time` seconds (leaving it active as `b`), unless another masked
  // pop-up is still open, which keeps the dark mask behind it.
  void CancelMaskWindow(float time, bool b);

  eng::ui::Image* MaskPanel() const;
  eng::Camera* UICamera() const { return _uiCamera.Get(); }
  float OriginalUICameraDepth() const { return _originalUICameraDepth; }

 private:
  void StartUp();
  void StopFades();
  eng::Routine OpenFade(float time, eng::Color target);
  eng::Routine CloseFade(float time, eng::Color from, bool activeAtEnd);

  eng::Ref<eng::Transform> _GoCanvasRoot;
  eng::Ref<eng::Transform> _TraUIScriptsNode;
  eng::Ref<eng::GameObject> _GoMaskPanel;
  eng::Ref<eng::Camera> _uiCamera;
  float _originalUICameraDepth = 0;
  eng::RoutineHandle _fade;

  static inline eng::Ref<UIMaskMgr> _instance;
};

}  // namespace velmora::SUIFW
