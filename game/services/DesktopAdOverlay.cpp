/*
 * Each frame Update asks the desktop SDK whether an ad is playing and brings the overlay into
 * line: Show when one has begun, Refresh while it runs, Hide once it is over. The widgets are
 * built for the first ad and afterwards just switched on and off. `_shown` marks that the game's
 * time scale is being held at 0, and the scale that Show saved is put back by Hide, or by
 * OnDestroy if the overlay goes first.
 */
#include "game/services/DesktopAdOverlay.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/services/DesktopSdk.h"
#include "game/services/GL_SDK.h"

namespace velmora {

namespace {

using eng::Vec2;
using eng::ui::RectTransform;

eng::Color Hex(const char* hex) {
  eng::Color c;
  eng::Color::FromHex(hex, c);
  return c;
}

// A UI node under `parent`, anchored between `anchorMin` and `anchorMax`.
eng::GameObject* Node(const char* name, eng::Transform* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 position,
                      Vec2 size) {
  eng::GameObject* object = eng::GameObject::Create(name, parent);
  object->SetLayer(eng::layers::UI);
  auto* rect = object->AddComponent<RectTransform>();
  rect->SetAnchors(anchorMin, anchorMax);
  rect->SetAnchoredPosition(position);
  rect->SetSizeDelta(size);
  return object;
}

eng::ui::Image* Fill(eng::GameObject* object, const char* colour) {
  auto* image = object->AddComponent<eng::ui::Image>();
  image->SetColor(Hex(colour));
  return image;
}

eng::ui::Text* Label(eng::GameObject* object, std::string_view text, int size, const char* colour) {
  auto* label = object->AddComponent<eng::ui::Text>();
  label->SetText(text);
  label->SetFontSize(size);
  label->SetColor(Hex(colour));
  label->alignment = eng::TextAnchor::MiddleCenter;
  label->raycastTarget = false;
  return label;
}

constexpr Vec2 kCentre{0.5f, 0.5f};

}  // namespace

// Null stands for three cases alike: no GL_SDK object, one that has not started, and a bridge of
// another type, for which the dynamic_cast gives null.
DesktopSdk* DesktopAdOverlay::Sdk() {
  GL_SDK* sdk = GL_SDK::existing();
  return sdk != nullptr && sdk->IsStarted() ? dynamic_cast<DesktopSdk*>(sdk->Bridge()) : nullptr;
}

void DesktopAdOverlay::Awake() { eng::Object::DontDestroyOnLoad(gameObject()); }

// Destroyed in mid-ad, the overlay gets no further Update to call Hide, so the game would stay
// frozen without this.
void DesktopAdOverlay::OnDestroy() {
  if (_shown) eng::Time::SetTimeScale(_savedTimeScale);
}

void DesktopAdOverlay::Build() {
  // A root canvas of its own, drawn over everything and catching every pointer.
  eng::GameObject* root = eng::GameObject::Create("AdOverlay", transform());
  root->SetLayer(eng::layers::UI);
  root->AddComponent<RectTransform>();
  auto* canvas = root->AddComponent<eng::ui::Canvas>();
  canvas->sortingOrder = kSortingOrder;
  canvas->matchWidthOrHeight = 0.5f;
  root->AddComponent<eng::ui::GraphicRaycaster>();
  _root = root;
  eng::Transform* top = root->transform();

  Fill(Node("Backdrop", top, {0, 0}, {1, 1}, {0, 0}, {0, 0}), "#141B2B");
  // The stand-in's badge, top left; the close button, top right (clear of a notch).
  eng::GameObject* badge = Node("Badge", top, {0, 1}, {0, 1}, {48 + 130, -96 - 40}, {260, 80});
  Fill(badge, "#F2B33D");
  Label(Node("Text", badge->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}), "AD", 44, "#2B2B3A")->fontStyle =
      eng::ui::FontStyle::Bold;
  // With a centred pivot the offset is the margin plus half the size: 48 + 70 leaves 48 units to
  // the right of the 140-unit button, and 96 + 70 leaves 96 above it.
  eng::GameObject* close = Node("BtnClose", top, {1, 1}, {1, 1}, {-48 - 70, -96 - 70}, {140, 140});
  auto* closeImage = Fill(close, "#FFFFFF");
  auto* button = close->AddComponent<eng::ui::Button>();
  button->targetGraphic = closeImage;
  button->onClick.AddListener([this] { CloseEarly(); });
  _closeButton = button;
  Label(Node("Text", close->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}), "X", 64, "#2B2B3A")->fontStyle =
      eng::ui::FontStyle::Bold;

  // The middle: what plays, for whom, and how long it still runs.
  Label(Node("Title", top, kCentre, kCentre, {0, 420}, {960, 120}), "Rewarded ad", 88, "#FFFFFF");
  _siteText = Label(Node("Site", top, kCentre, kCentre, {0, 300}, {960, 90}), "", 60, "#F2B33D");
  eng::GameObject* panel = Node("Panel", top, kCentre, kCentre, {0, -20}, {720, 420});
  Fill(panel, "#FFFFFF");
  // Stretched over the panel but 80 units shorter and moved up by 40, so of the panel's 420 units
  // the lowest 80 stay free for the unit label.
  _countdownText = Label(Node("Countdown", panel->transform(), {0, 0}, {1, 1}, {0, 40}, {0, -80}), "", 200, "#2B2B3A");
  Label(Node("Unit", panel->transform(), {0.5f, 0}, {0.5f, 0}, {0, 70}, {680, 70}), "seconds left", 44, "#2B2B3A");
  eng::GameObject* track = Node("Progress", top, kCentre, kCentre, {0, -300}, {720, 24});
  Fill(track, "#2B3A55");
  // Both anchors start at x = 0 with no size of its own, so the bar is empty until Refresh moves
  // the right anchor.
  eng::GameObject* fill = Node("Fill", track->transform(), {0, 0}, {0, 1}, {0, 0}, {0, 0});
  Fill(fill, "#F2B33D");
  _progressFill = fill->GetComponent<RectTransform>();
  _progressFill->SetPivot({0, 0.5f});
  Label(Node("Hint", top, {0.5f, 0}, {0.5f, 0}, {0, 260}, {960, 140}),
        "Watch to the end for the reward.\nClosing it now gives nothing.", 40, "#C9D1E0");
  root->SetActive(false);
}

void DesktopAdOverlay::Show(const DesktopSdk& sdk) {
  if (!_root) Build();
  // Clicks need an event system; the game's canvas brings one, a bare scene may not.
  if (eng::ui::EventSystem::current() == nullptr) {
    eng::GameObject* events = eng::GameObject::Create("EventSystem", transform());
    events->AddComponent<eng::ui::EventSystem>();
  }
  _shown = true;
  // What is left at this moment counts as the full length, so the bar starts empty even if the SDK
  // has already counted some time off.
  _length = sdk.AdRemaining();
  // Must be read before the scale is set to 0. Update calls Show only while `_shown` is false, so
  // the overlay's own 0 is not saved over the game's value.
  _savedTimeScale = eng::Time::timeScale();
  eng::Time::SetTimeScale(0.0f);  // the game stands still under the ad
  _root->SetActive(true);
  _siteText->SetText(sdk.AdSite());
}

void DesktopAdOverlay::Hide() {
  // Update calls this on every frame without an ad; without the guard it would keep overwriting
  // the time scale the game has set.
  if (!_shown) return;
  _shown = false;
  if (_root) _root->SetActive(false);
  eng::Time::SetTimeScale(_savedTimeScale);
}

void DesktopAdOverlay::Refresh(const DesktopSdk& sdk) {
  const float left = std::max(sdk.AdRemaining(), 0.0f);
  // Rounded up, so 1.2 seconds left reads 2, and 0 appears only when nothing is left.
  _countdownText->SetText(std::to_string(static_cast<int>(std::ceil(left))));
  // With a length of 2 and 0.5 left, 1 - 0.25 fills the bar to 0.75. A length of 0 counts as done,
  // which avoids dividing by zero.
  const float done = _length > 0.0f ? 1.0f - left / _length : 1.0f;
  _progressFill->SetAnchorMax({std::clamp(done, 0.0f, 1.0f), 1.0f});
}

// CloseAd only queues its report for the SDK's next Update, while Hide lets the game run again at
// once, even if the SDK is gone.
void DesktopAdOverlay::CloseEarly() {
  if (DesktopSdk* sdk = Sdk()) sdk->CloseAd();
  Hide();
}

void DesktopAdOverlay::Update() {
  DesktopSdk* sdk = Sdk();
  const bool playing = sdk != nullptr && sdk->IsAdPlaying();
  if (!playing) {
    Hide();
    return;
  }
  if (!_shown) Show(*sdk);
  const eng::Engine* engine = eng::Engine::Current();
  if (engine != nullptr && engine->input().GetKeyDown(eng::Key::Escape)) {
    CloseEarly();
    // The ad has just been ended and the overlay hidden, so there is no countdown left to refresh.
    return;
  }
  Refresh(*sdk);
}

}  // namespace velmora
