#pragma once
// The desktop stand-in's rewarded ad on screen: while the desktop SDK plays an ad, a full-screen
// overlay shows the site's name, the seconds left and a close button. Closing early reports
// "onAdClosed" and nothing is granted; playing through reports "onAdPlayCompleted" and the reward
// arrives. While it shows the game's time stands still (time scale 0) and the overlay takes every
// pointer, so nothing underneath runs or is touched; Escape closes it like the button.
//
//   eng::GameObject::Create("DesktopAdOverlay")->AddComponent<velmora::DesktopAdOverlay>();
//
// It finds the desktop SDK through GL_SDK each frame; without one it never shows. Headless it
// shows the same way (nothing is drawn), and the ad completes after its length.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace velmora {

class DesktopSdk;

class DesktopAdOverlay : public eng::Component {
 public:
  static constexpr int kSortingOrder = 32000;  // above forms, pop-ups and open drop-down lists

  bool IsShown() const { return _shown; }
  // The texts and the button, for tests and screenshots (null before the first ad).
  eng::ui::Text* SiteText() const { return _siteText.Get(); }
  eng::ui::Text* CountdownText() const { return _countdownText.Get(); }
  eng::ui::Button* CloseButton() const { return _closeButton.Get(); }
  eng::GameObject* Root() const { return _root.Get(); }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static DesktopSdk* Sdk();
  void Build();
  void Show(const DesktopSdk& sdk);
  void Hide();
  void Refresh(const DesktopSdk& sdk);
  void CloseEarly();

  eng::Ref<eng::GameObject> _root;
  eng::Ref<eng::ui::Text> _siteText;
  eng::Ref<eng::ui::Text> _countdownText;
  eng::Ref<eng::ui::RectTransform> _progressFill;
  eng::Ref<eng::ui::Button> _closeButton;
  bool _shown = false;
  float _savedTimeScale = 1.0f;
  float _length = 0.0f;  // the ad's length when it began
};

}  // namespace velmora
