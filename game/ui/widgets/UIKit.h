#pragma once
// The screens' kit: the accent colour every form follows (the scene look's UI colour), the
// graphics that take it, and the press and disabled look of kit buttons. The templates under
// assets/Prefab/UI/ carry these components; docs/forms.md ("The kit") shows how to build a form.

#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/math/Math.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace velmora {

class UIKit {
 public:
  // Dark grey of text on white, and the accent used before any scene look is known.
  static eng::Color TextDark();
  static eng::Color DefaultAccent();

  // Where the accent comes from (set by the game controller: the scene look's UI colour).
  static void SetAccentSource(std::function<eng::Color()> source);
  static eng::Color Accent();

  // Every enabled UI_Accent under `root` (on inactive objects too) takes `accent`.
  static void ApplyAccent(eng::GameObject& root, eng::Color accent);
  static void ApplyAccent(eng::GameObject& root) { ApplyAccent(root, Accent()); }

  // Relative luminance and contrast ratio (1 to 21) of two opaque colours.
  static float Luminance(eng::Color c);
  static float Contrast(eng::Color a, eng::Color b);
  // `c` darkened in steps until white reads on it (and it on white) at 4.5 : 1 or better.
  static eng::Color ReadableOnWhite(eng::Color c);
  // The disabled look: most of the colour taken out, a little lighter.
  static eng::Color Desaturate(eng::Color c);
  // Whether a line of `layout` ends inside a word of a script that spaces its words (CJK
  // ideographs, kana and Hangul may break anywhere).
  static bool BreaksInsideAWord(const eng::TextLayout& layout);

 private:
  static std::function<eng::Color()>& Source();
};

// On a graphic that takes the accent colour. `readable`: darkened so that white text on it, or
// it as text on white, keeps 4.5 : 1 (button faces, accent texts); otherwise the accent as it is
// (cells, bars, images). `shade` < 1 darkens, > 1 lightens towards white; `alpha` is the alpha.
class UI_Accent : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r);

  bool readable = false;
  float shade = 1.0f;
  float alpha = 1.0f;

  void Apply(eng::Color accent);
  // Greyed while its button is not interactable.
  void SetDisabled(bool disabled);
  bool disabled() const { return _disabled; }
  eng::Color ColorFor(eng::Color accent) const;

 private:
  eng::Color _accent = UIKit::DefaultAccent();
  bool _disabled = false;
};

// On a best-fit text of the kit: shrinks the text (down to its minimum size) before a line would
// break inside a word, so long words stay whole; only when even the minimum cannot hold a word
// does it wrap inside it. Lowers the text's maximum size as needed; `maxSize` keeps the
// template's.
class UI_KeepWords : public eng::Component {
 public:
  static void Reflect(eng::Reflector&) {}
  int maxSize = 0;  // the template's maximum (0 until first seen)
  // The size chosen for the current text and box.
  int chosenSize() const { return _chosen; }

 protected:
  void LateUpdate() override;

 private:
  std::string _text;
  eng::Vec2 _box{0.0f};
  int _chosen = 0;
};

// On a kit button (next to its Button or Toggle): while pressed it sinks `pressOffset` units and
// scales to `pressScale` over `pressTime` seconds (unscaled), and springs back on release; while
// not interactable every UI_Accent below it is greyed.
class UI_KitButton : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r);

  float pressOffset = 6.0f;
  float pressScale = 0.96f;
  float pressTime = 0.08f;

  // 0 at rest, 1 fully pressed.
  float pressAmount() const { return _amount; }

 protected:
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Pose(float amount);
  void ShowDisabled(bool disabled);

  float _amount = 0.0f;
  float _appliedOffset = 0.0f;
  int _disabledShown = -1;  // -1 not yet set
};

}  // namespace velmora
