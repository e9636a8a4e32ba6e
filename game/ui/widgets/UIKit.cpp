/*
 * Turns one accent colour into the colours of individual graphics, and runs the per-frame
 * behaviour of kit texts and buttons. A colour from the installed source or the default goes
 * through ApplyAccent to each enabled UI_Accent, which derives its own variant and sets it on its
 * graphic. UI_KitButton tells the same components when the button stops being interactable, and
 * they recolour from the accent they last stored. UI_KeepWords works apart from colour, using
 * BreaksInsideAWord to judge trial layouts.
 */
#include "game/ui/widgets/UIKit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"

namespace velmora {

namespace {
constexpr float kReadableContrast = 4.5f;

float Linear(float channel) {
  return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}
}  // namespace

eng::Color UIKit::TextDark() { return {0x2b / 255.0f, 0x2b / 255.0f, 0x3a / 255.0f, 1.0f}; }
eng::Color UIKit::DefaultAccent() { return {0x2E / 255.0f, 0x86 / 255.0f, 0xAB / 255.0f, 1.0f}; }

// The static lives inside the function, so it is built on first use, and the returned reference
// lets SetAccentSource replace it.
std::function<eng::Color()>& UIKit::Source() {
  static std::function<eng::Color()> source;
  return source;
}

void UIKit::SetAccentSource(std::function<eng::Color()> source) { Source() = std::move(source); }

eng::Color UIKit::Accent() { return Source() ? Source()() : DefaultAccent(); }

void UIKit::ApplyAccent(eng::GameObject& root, eng::Color accent) {
  for (UI_Accent* a : root.GetComponentsInChildren<UI_Accent>(true)) {
    if (a->enabled()) a->Apply(accent);
  }
}

float UIKit::Luminance(eng::Color c) {
  return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

float UIKit::Contrast(eng::Color a, eng::Color b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Each step scales the channels by 0.95 and leaves alpha alone; pure white takes 15 steps, ending
// near 0.463 per channel at about 4.53 : 1. The cap of 40 bounds the loop.
eng::Color UIKit::ReadableOnWhite(eng::Color c) {
  for (int i = 0; i < 40 && Contrast(c, eng::Color::White()) < kReadableContrast; ++i) {
    c.r *= 0.95f;
    c.g *= 0.95f;
    c.b *= 0.95f;
  }
  return c;
}

eng::Color UIKit::Desaturate(eng::Color c) {
  const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  // Keeps a fifth of the channel's distance from grey, then lifts the result: black becomes 0.12,
  // while white would reach 1.02 and is clamped to 1.
  auto mix = [grey](float v) { return std::min(1.0f, (v + (grey - v) * 0.8f) * 0.9f + 0.12f); };
  return {mix(c.r), mix(c.g), mix(c.b), c.a};
}

bool UIKit::BreaksInsideAWord(const eng::TextLayout& layout) {
  auto letter = [](char32_t c) {
    if (c <= U' ' || c == U'-' || c == 0x00A0 || c == 0x00AD) return false;
    return c < 0x2E80 || (c > 0xD7FF && c < 0xF900);
  };
  for (size_t i = 1; i < layout.lines.size(); ++i) {
    const int end = layout.lines[i - 1].firstChar + layout.lines[i - 1].charCount;
    const int next = layout.lines[i].firstChar;
    // Only lines whose character ranges touch can split a word; a gap means the layout left out
    // characters at the break, such as a space.
    if (end < 1 || end != next || next >= static_cast<int>(layout.text.size())) continue;
    if (letter(layout.text[static_cast<size_t>(end - 1)]) && letter(layout.text[static_cast<size_t>(next)])) return true;
  }
  return false;
}

// --- UI_KeepWords --------------------------------------------------------------------------

void UI_KeepWords::LateUpdate() {
  auto* text = GetComponent<eng::ui::Text>();
  eng::TextEngine* engine = eng::ui::UITextEngine();
  auto* rect = GetComponent<eng::ui::RectTransform>();
  if (text == nullptr || engine == nullptr || rect == nullptr || !text->resizeTextForBestFit) return;
  // Must be taken before the text's own maximum is overwritten below, or a text once shrunk could
  // not grow back for shorter content.
  if (maxSize == 0) maxSize = text->resizeTextMaxSize;
  const eng::Vec2 box = rect->size();
  if (text->text() == _text && box == _box) return;
  _text = text->text();
  _box = box;
  eng::TextSettings settings = text->Settings();
  // With best fit off, each trial is laid out at exactly the size being tested.
  settings.bestFit = false;
  const int low = std::min(text->resizeTextMinSize, maxSize);
  // Stays in force when no size passes, so the text then wraps inside a word at the smallest size.
  int chosen = low;
  for (int size = maxSize; size >= low; --size) {
    settings.size = static_cast<float>(size);
    const eng::TextLayout layout = engine->Layout(_text, settings, box);
    if (layout.extent.y <= box.y + 0.5f && !UIKit::BreaksInsideAWord(layout)) {
      chosen = size;
      break;
    }
  }
  _chosen = chosen;
  if (text->resizeTextMaxSize != chosen) {
    text->resizeTextMaxSize = chosen;
    text->SetVerticesDirty();
  }
}

// --- UI_Accent -----------------------------------------------------------------------------

void UI_Accent::Reflect(eng::Reflector& r) {
  r.field("readable", &UI_Accent::readable).field("shade", &UI_Accent::shade).field("alpha", &UI_Accent::alpha);
}

eng::Color UI_Accent::ColorFor(eng::Color accent) const {
  eng::Color c = readable ? UIKit::ReadableOnWhite(accent) : accent;
  if (shade < 1.0f) {
    c = {c.r * shade, c.g * shade, c.b * shade, c.a};
  } else if (shade > 1.0f) {
    // A shade of 1.25 moves each channel a quarter of the way to white, so 0.4 becomes 0.55; from
    // 2 upwards the result is white.
    const float t = std::min(shade - 1.0f, 1.0f);
    c = {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
  }
  if (_disabled) c = UIKit::Desaturate(c);
  c.a = alpha;
  return c;
}

void UI_Accent::Apply(eng::Color accent) {
  // Kept so that SetDisabled can recolour later without being handed the accent again.
  _accent = accent;
  if (auto* graphic = GetComponent<eng::ui::Graphic>()) graphic->SetColor(ColorFor(accent));
}

void UI_Accent::SetDisabled(bool disabled) {
  if (_disabled == disabled) return;
  _disabled = disabled;
  Apply(_accent);
}

// --- UI_KitButton --------------------------------------------------------------------------

void UI_KitButton::Reflect(eng::Reflector& r) {
  r.field("pressOffset", &UI_KitButton::pressOffset)
      .field("pressScale", &UI_KitButton::pressScale)
      .field("pressTime", &UI_KitButton::pressTime);
}

void UI_KitButton::OnDisable() {
  // A button hidden while held comes back at rest.
  Pose(0.0f);
  _amount = 0.0f;
}

void UI_KitButton::LateUpdate() {
  const auto* selectable = GetComponent<eng::ui::Selectable>();
  const bool interactable = selectable == nullptr || selectable->IsInteractable();
  ShowDisabled(!interactable);
  const bool pressed = selectable != nullptr && interactable && selectable->isPointerDown() && selectable->isPointerInside();
  // At 0.08 seconds a 0.016 second frame moves the amount by 0.2, so a full press takes five
  // frames; a zero time jumps at once.
  const float step = pressTime > 0 ? eng::Time::unscaledDeltaTime() / pressTime : 1.0f;
  const float target = pressed ? 1.0f : 0.0f;
  const float next = target > _amount ? std::min(target, _amount + step) : std::max(target, _amount - step);
  if (next != _amount) {
    _amount = next;
    Pose(_amount);
  }
}

void UI_KitButton::Pose(float amount) {
  const float offset = -pressOffset * amount;
  if (auto* rect = GetComponent<eng::ui::RectTransform>()) {
    eng::Vec2 p = rect->anchoredPosition();
    // Adds only the change since the last pose, so movement of the button by other code survives:
    // going from half to full press with an offset of 6 shifts y by -3. The scale below is
    // absolute instead and replaces whatever was set.
    p.y += offset - _appliedOffset;
    rect->SetAnchoredPosition(p);
  }
  _appliedOffset = offset;
  const float s = 1.0f + (pressScale - 1.0f) * amount;
  transform()->SetLocalScale({s, s, 1.0f});
}

void UI_KitButton::ShowDisabled(bool disabled) {
  const int shown = disabled ? 1 : 0;
  // The initial -1 matches neither state, so the first call always reaches the accents; later
  // calls do so only on a change.
  if (shown == _disabledShown) return;
  _disabledShown = shown;
  for (UI_Accent* a : gameObject()->GetComponentsInChildren<UI_Accent>(true)) {
    if (a->enabled()) a->SetDisabled(disabled);
  }
}

}  // namespace velmora
