// velmora-icongen: draws the game's 2D sprites (menu icons, pack backgrounds and particle
// textures) from code and writes them as PNG under an assets folder.
//
//   velmora-icongen <assets-dir>          e.g. build/bin/velmora-icongen assets
//   velmora-icongen --check <assets-dir>  exit 1 when a committed image differs from the code
//
// Everything is drawn with signed-distance shapes (Canvas.h), so the output is the same on every
// run and machine; rerun it after changing a design and commit the PNGs.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/velmora-icongen/Canvas.h"
#include "app/velmora-icongen/Output.h"
#include "app/velmora-icongen/RewardSprites.h"
#include "app/velmora-icongen/UiSprites.h"

using namespace icongen;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kIcon = 128;
const Rgba kInk = Hex("#1E2433");
const Rgba kWhite = Hex("#FFFFFF");

// A small deterministic generator for scattered details (stars, dots).
struct Rng {
  unsigned state;
  // A 32-bit xorshift. The state must start non-zero, because zero shifts and xors to zero for
  // good. The low 24 bits divided by 2^24 fit a float exactly, so the result can be 0 but stays
  // below 1.
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state & 0xFFFFFF) / static_cast<float>(0x1000000);
  }
};

// The round badge most icons sit on: a shadow, a dark rim and a top-lit face.
void Badge(Canvas& c, Rgba color) {
  const V2 centre{64, 64};
  c.Shadow(Circle(centre, 58), {0, 4}, 4, WithAlpha(kInk, 0.35f));
  // The order makes the rim: the face painted next has radius 56, so 4 px of this ink disc stay
  // visible round it. The gradient's ends, 8 and 120, are the face's top and bottom (64 minus and
  // plus 56).
  c.Fill(Circle(centre, 60), kInk);
  c.FillGradient(Circle(centre, 56), Shade(color, 1.25f), Shade(color, 0.8f), 8, 120);
  // A soft highlight on the upper half.
  c.Fill(Intersect(Circle(centre, 56), Circle({64, 20}, 52)), WithAlpha(kWhite, 0.12f));
}

// The rounded tile of the pack icons.
void Tile(Canvas& c, Rgba top, Rgba bottom) {
  const Sdf tile = Box({64, 64}, {56, 56}, 18);
  c.Shadow(tile, {0, 4}, 4, WithAlpha(kInk, 0.35f));
  // Growing the tile by 4 before filling it with ink leaves a 4 px rim once the tile itself is
  // painted on top. The highlight after that covers y 8 to 52 and is clipped so that it follows
  // the rounded corners.
  c.Fill(Grow(tile, 4), kInk);
  c.FillGradient(tile, top, bottom, 8, 120);
  c.Fill(Intersect(tile, Box({64, 30}, {56, 22}, 0)), WithAlpha(kWhite, 0.10f));
}

// --- Skins ----------------------------------------------------------------------------------

struct SkinLook {
  const char* name;
  const char* body;
  const char* badge;
  int hat;  // 0 none, 1 beanie, 2 cap, 3 headband, 4 ears, 5 helmet, 6 hood
  bool boss;
};

// Paints one figure from back to front, each layer covering part of the one before: badge,
// shoulders, ears, head, mask, headgear, crown. Moving a step changes what hides what. The body
// colour also supplies the shaded tones, so a new look needs only a row in main's table.
void DrawSkin(const SkinLook& s) {
  Canvas c(kIcon, kIcon);
  const Rgba body = Hex(s.body);
  Badge(c, Hex(s.badge));
  // The shoulder box spans y 86 to 138, past both the badge and the 128 px canvas. This disc has
  // the size of the badge's face and cuts the shoulders off there, so the dark rim stays whole.
  const Sdf inside = Circle({64, 64}, 56);
  const Rgba dark = Shade(body, 0.65f);

  // Shoulders and head, clipped to the badge.
  c.Fill(Intersect(inside, Grow(Box({64, 112}, {34, 26}, 22), 3)), kInk);
  c.FillGradient(Intersect(inside, Box({64, 112}, {34, 26}, 22)), Shade(body, 1.1f), dark, 86, 128);
  const V2 head{64, 56};
  if (s.hat == 4) {  // ears behind the head
    // Must come before the head: the inner corner of each ear, such as (60, 36), lies inside the
    // head's circle and is hidden by it, so the ears seem to grow from behind.
    c.Outlined(Polygon({{40, 44}, {44, 18}, {60, 36}}), body, kInk, 3);
    c.Outlined(Polygon({{88, 44}, {84, 18}, {68, 36}}), body, kInk, 3);
  }
  c.Outlined(Circle(head, 25), Shade(body, 1.05f), kInk, 3);
  c.Fill(Intersect(Circle(head, 25), Circle({56, 46}, 18)), WithAlpha(kWhite, 0.18f));

  // The thief's mask: a dark band with two bright eyes.
  const Sdf band = Intersect(Circle(head, 25), Box({64, 58}, {30, 7}, 3));
  // The band's box is 60 px wide and the head only 50, so clipping it to the head makes its ends
  // follow the curve of the face.
  c.Fill(band, kInk);
  c.Fill(Ellipse({54, 58}, {4.5f, 3.5f}), kWhite);
  c.Fill(Ellipse({74, 58}, {4.5f, 3.5f}), kWhite);
  // The boss flag is tested twice. The brows go on the mask here, but the crown waits until after
  // the switch so that headgear can't cover it; Boss09, for example, wears both a cap and a crown.
  if (s.boss) {  // angry brows and a crown
    c.Fill(Segment({47, 47}, {59, 51}, 2.2f), kInk);
    c.Fill(Segment({81, 47}, {69, 51}, 2.2f), kInk);
  }

  switch (s.hat) {
    case 1:  // beanie
      // Cutting a circle with a box gives a dome with a flat lower edge: the circle starts at y 20
      // and the box ends at y 48. The cap below is built the same way.
      c.Outlined(Intersect(Circle({64, 46}, 26), Box({64, 33}, {30, 15}, 0)), dark, kInk, 3);
      c.Outlined(Circle({64, 18}, 6), Shade(body, 1.3f), kInk, 2.5f);
      break;
    case 2:  // cap with a brim
      c.Outlined(Intersect(Circle({64, 48}, 26), Box({64, 34}, {30, 14}, 0)), dark, kInk, 3);
      c.Outlined(Box({80, 45}, {16, 4}, 3), dark, kInk, 2.5f);
      break;
    case 3:  // headband with tails
      c.Outlined(Intersect(Circle(head, 25), Box({64, 40}, {30, 4}, 0)), Hex("#E04848"), kInk, 2.5f);
      c.Outlined(Segment({88, 40}, {100, 50}, 3), Hex("#E04848"), kInk, 2.0f);
      break;
    case 5:  // space helmet
      // The pale line runs over a wider dark one on the same circle, so some ink still shows
      // beside it. Swapping the two would bury the pale line.
      c.Stroke(Circle(head, 30), 5, kInk);
      c.Stroke(Circle(head, 30), 2.5f, Hex("#BFE6FF"));
      c.Fill(Intersect(Circle(head, 28), Circle({52, 42}, 10)), WithAlpha(kWhite, 0.45f));
      break;
    case 6:  // hood
      // The stroke follows the outline of the cut shape, so besides the arc round the head it also
      // draws the straight lower edge at y 76.
      c.Stroke(Intersect(Circle(head, 28), Box({64, 50}, {34, 26}, 0)), 6, dark);
      break;
    // Reached by 0, which adds nothing, and by 4, whose ears were already drawn before the head.
    default:
      break;
  }
  if (s.boss) {
    c.Outlined(Polygon({{44, 30}, {46, 10}, {55, 20}, {64, 6}, {73, 20}, {82, 10}, {84, 30}}), Hex("#F4C430"), kInk, 3);
    c.Fill(Circle({64, 20}, 3), Hex("#E04848"));
  }
  // The name becomes the file name, so two rows with the same name would write to the same PNG and
  // the later one would win.
  Save(c, std::string("Image/Icon/Skin/") + s.name);
}

// --- Skills ---------------------------------------------------------------------------------

void SkillGun() {
  Canvas c(kIcon, kIcon);
  Badge(c, Hex("#4A78C8"));
  // Grip, body and muzzle are joined into one shape before outlining, so the ink runs round the
  // whole silhouette. Outlined one by one, they would show seams where they overlap.
  const Sdf gun = Union(Union(Box({62, 52}, {30, 10}, 4), Polygon({{44, 56}, {64, 56}, {58, 96}, {38, 96}})),
                        Box({93, 48}, {6, 4}, 1));
  c.Shadow(gun, {0, 3}, 2, WithAlpha(kInk, 0.4f));
  c.Outlined(gun, Hex("#EEF2F7"), kInk, 3.5f);
  c.Stroke(Intersect(Circle({70, 66}, 9), Box({70, 72}, {12, 8}, 0)), 4, kInk);
  c.Fill(Box({60, 47}, {20, 2}, 1), Hex("#AFC0D6"));
  Save(c, "Image/Icon/Skill/Gun");
}

void SkillReducer() {
  Canvas c(kIcon, kIcon);
  Badge(c, Hex("#3FA66A"));
  // A small figure with four arrows pressing in.
  c.Outlined(Circle({64, 56}, 9), kWhite, kInk, 3);
  c.Outlined(Box({64, 76}, {11, 9}, 7), kWhite, kInk, 3);
  const float k = 1.0f;
  for (int i = 0; i < 4; ++i) {
    // The arrows lie on the diagonals: 45, 135, 225 and 315 degrees. The tip is 26 px from the
    // centre and the base 40, so each points inwards. For i = 0 the tip is near (82.4, 84.4) and
    // the base's middle near (92.3, 94.3).
    const float a = kPi * 0.25f + static_cast<float>(i) * kPi * 0.5f;
    const V2 d{std::cos(a), std::sin(a)};
    const V2 n{-d.y, d.x};
    const V2 tip = V2{64, 66} + d * 26.0f * k;
    const V2 base = V2{64, 66} + d * 40.0f;
    const Sdf arrow = Union(Polygon({tip, base + n * 9.0f, base - n * 9.0f}), Segment(base, V2{64, 66} + d * 50.0f, 3.5f));
    c.Outlined(arrow, Hex("#FFE066"), kInk, 3);
  }
  Save(c, "Image/Icon/Skill/Reducer");
}

void SkillPotion() {
  Canvas c(kIcon, kIcon);
  Badge(c, Hex("#8A5CD8"));
  const Sdf flask = Union(Circle({64, 78}, 26), Box({64, 44}, {9, 16}, 2));
  c.Outlined(flask, WithAlpha(Hex("#E8F4FF"), 0.95f), kInk, 3.5f);
  // The disc is 4 px smaller than the flask's bulb, which leaves a wall of glass, and the box
  // starts at y 76, which gives the liquid its level surface.
  c.Fill(Intersect(Circle({64, 78}, 22), Box({64, 92}, {26, 16}, 0)), Hex("#FF5FA2"));
  c.Fill(Circle({56, 84}, 4), WithAlpha(kWhite, 0.7f));
  c.Fill(Circle({70, 76}, 2.5f), WithAlpha(kWhite, 0.7f));
  c.Outlined(Box({64, 28}, {11, 5}, 2), Hex("#B07A45"), kInk, 3);
  c.Fill(Segment({52, 66}, {50, 80}, 3), WithAlpha(kWhite, 0.55f));
  Save(c, "Image/Icon/Skill/Potion");
}

void SkillShoe() {
  Canvas c(kIcon, kIcon);
  Badge(c, Hex("#E0883A"));
  for (int i = 0; i < 3; ++i) {
    const float y = 52.0f + 12.0f * static_cast<float>(i);
    c.Fill(Segment({18, y}, {36, y}, 3), WithAlpha(kWhite, 0.8f));
  }
  const Sdf shoe = Union(Polygon({{44, 40}, {66, 40}, {70, 60}, {100, 70}, {104, 84}, {44, 84}}), Box({74, 84}, {30, 5}, 4));
  c.Outlined(shoe, kWhite, kInk, 3.5f);
  c.Fill(Box({74, 86}, {29, 3}, 2), Hex("#E04848"));
  c.Fill(Segment({60, 52}, {68, 60}, 2), kInk);
  c.Fill(Segment({66, 50}, {74, 58}, 2), kInk);
  Save(c, "Image/Icon/Skill/Shoe");
}

void SkillBriefcase() {
  Canvas c(kIcon, kIcon);
  Badge(c, Hex("#C99A18"));
  // The handle is a full rounded frame from y 30 to 50. The bag, painted later, starts at y 46 and
  // hides the frame's lower side.
  c.Stroke(Box({64, 40}, {14, 10}, 5), 6, kInk);
  c.Stroke(Box({64, 40}, {14, 10}, 5), 2.5f, Hex("#6B4423"));
  const Sdf bag = Box({64, 72}, {36, 26}, 6);
  c.Outlined(bag, Hex("#8A5A2E"), kInk, 3.5f);
  c.Fill(Box({64, 64}, {35, 2}, 0), Shade(Hex("#8A5A2E"), 0.7f));
  c.Outlined(Box({64, 66}, {7, 6}, 2), Hex("#F4C430"), kInk, 2.5f);
  c.Fill(Box({44, 56}, {10, 3}, 1), WithAlpha(kWhite, 0.25f));
  Save(c, "Image/Icon/Skill/Briefcase");
}

// --- Packs ----------------------------------------------------------------------------------

void PlotSpace() {
  Canvas c(kIcon, kIcon);
  Tile(c, Hex("#2B2F6B"), Hex("#141733"));
  Rng rng{7};
  // Star centres fall between 16 and 112 and radii stay below 2.5, so the stars keep clear of the
  // tile's edges at 8 and 120.
  for (int i = 0; i < 14; ++i) c.Fill(Circle({16 + rng.Next() * 96, 16 + rng.Next() * 96}, 1 + rng.Next() * 1.5f), kWhite);
  // A ringed planet: the ring's back half, the planet, then the ring's front half over it.
  const Sdf ring = [](V2 p) {
    // Scaling by the radii 38 and 10 turns the ellipse into a unit circle, and the distance from
    // that circle is scaled back by the short radius. The band is therefore 2 px to each side at
    // top and bottom but 7.6 px at the left and right ends, like a flat ring seen at a slant.
    const V2 q{(p.x - 64) / 38.0f, (p.y - 66) / 10.0f};
    return std::fabs(Len(q) - 1.0f) * 10.0f - 2.0f;
  };
  // Negative below y 66, so intersecting with it keeps the ring's lower half. That half is painted
  // again after the planet, ink first, while the planet goes on hiding the upper half.
  const Sdf front = [](V2 p) { return 66.0f - p.y; };
  c.Fill(Grow(ring, 2.5f), kInk);
  c.Fill(ring, Hex("#FFE066"));
  c.Outlined(Circle({64, 66}, 22), Hex("#F08A2C"), kInk, 3);
  c.Fill(Intersect(Circle({64, 66}, 22), Circle({54, 56}, 16)), WithAlpha(kWhite, 0.2f));
  c.Fill(Intersect(Circle({64, 66}, 22), Box({64, 58}, {24, 3}, 0)), Hex("#C8553D"));
  c.Fill(Intersect(Grow(ring, 2.5f), front), kInk);
  c.Fill(Intersect(ring, front), Hex("#FFE066"));
  Save(c, "Image/Icon/Plot/Space");
}

void PlotFootball() {
  Canvas c(kIcon, kIcon);
  Tile(c, Hex("#5CC46B"), Hex("#2E8A42"));
  for (int i = 0; i < 4; ++i) c.Fill(Box({64, 20.0f + 28.0f * static_cast<float>(i)}, {56, 6}, 0), WithAlpha(kWhite, 0.08f));
  const V2 m{64, 64};
  c.Outlined(Circle(m, 32), kWhite, kInk, 3.5f);
  std::vector<V2> pent;
  for (int i = 0; i < 5; ++i) {
    // Starting at minus 90 degrees puts the first corner straight up, at (64, 53), because y grows
    // downwards. The loop below repeats the same angles so that the seams leave from the corners;
    // change both together.
    const float a = -kPi / 2 + static_cast<float>(i) * 2 * kPi / 5;
    pent.push_back({m.x + 11 * std::cos(a), m.y + 11 * std::sin(a)});
  }
  c.Fill(Polygon(pent), kInk);
  for (int i = 0; i < 5; ++i) {
    const float a = -kPi / 2 + static_cast<float>(i) * 2 * kPi / 5;
    const V2 d{std::cos(a), std::sin(a)};
    c.Fill(Segment(m + d * 11.0f, m + d * 24.0f, 1.8f), kInk);
    // The patch is centred 34 px out, beyond the ball's radius of 32, and clipped to the ball, so
    // only its inner part shows at the rim. It reaches in to 25 px, where the seam ending at 24
    // plus its 1.8 px cap meets it.
    c.Fill(Intersect(Circle(m, 32), Circle(m + d * 34.0f, 9)), kInk);
  }
  Save(c, "Image/Icon/Plot/Football");
}

void PlotMirror() {
  Canvas c(kIcon, kIcon);
  Tile(c, Hex("#B9A8E8"), Hex("#7355B5"));
  c.Outlined(Ellipse({64, 60}, {28, 38}), Hex("#E6C26A"), kInk, 3);
  c.FillGradient(Ellipse({64, 60}, {21, 31}), Hex("#EAF6FF"), Hex("#9FC9E8"), 30, 92);
  c.Fill(Intersect(Ellipse({64, 60}, {21, 31}), Segment({44, 66}, {74, 30}, 4)), WithAlpha(kWhite, 0.8f));
  c.Fill(Intersect(Ellipse({64, 60}, {21, 31}), Segment({56, 82}, {82, 50}, 2.5f)), WithAlpha(kWhite, 0.6f));
  c.Outlined(Box({64, 104}, {14, 4}, 2), Hex("#E6C26A"), kInk, 2.5f);
  Save(c, "Image/Icon/Plot/Mirror");
}

void PlotHard() {
  Canvas c(kIcon, kIcon);
  Tile(c, Hex("#E05A4A"), Hex("#8E2424"));
  c.Outlined(Star({64, 64}, 42, 28, 10), Hex("#FFD54A"), kInk, 3);
  const Sdf bolt = Polygon({{70, 28}, {48, 68}, {62, 68}, {56, 100}, {82, 56}, {67, 56}});
  c.Outlined(bolt, Hex("#FFFFFF"), kInk, 3);
  Save(c, "Image/Icon/Plot/Hard");
}

void PlotGlass() {
  Canvas c(kIcon, kIcon);
  Tile(c, Hex("#8FE3F0"), Hex("#3AA7C4"));
  const Sdf pane = Box({64, 64}, {32, 38}, 4);
  c.Outlined(pane, WithAlpha(Hex("#E8FBFF"), 0.75f), kInk, 3);
  c.Fill(Intersect(pane, Segment({40, 56}, {60, 32}, 3)), WithAlpha(kWhite, 0.9f));
  const V2 hit{72, 70};
  const V2 rays[] = {{96, 58}, {88, 100}, {60, 102}, {40, 80}, {76, 28}};
  // Some cracks end right on the pane's edge, at x 96 or y 102. The clip stops their round ends
  // from sticking out past the glass.
  for (const V2& r : rays) c.Fill(Intersect(pane, Segment(hit, r, 1.6f)), kInk);
  c.Stroke(Circle(hit, 8), 1.6f, kInk);
  Save(c, "Image/Icon/Plot/Glass");
}

void PlotDark() {
  Canvas c(kIcon, kIcon);
  Tile(c, Hex("#3A2F5A"), Hex("#12101E"));
  c.Fill(Polygon({{64, 22}, {30, 110}, {98, 110}}), WithAlpha(Hex("#FFF3B0"), 0.18f));
  // The second disc, shifted right and up, bites out the crescent. As the cut is part of the
  // shape, the outline follows its inner curve too.
  const Sdf moon = Subtract(Circle({60, 60}, 26), Circle({74, 50}, 22));
  c.Outlined(moon, Hex("#FFE58A"), kInk, 3);
  c.Fill(Star({92, 34}, 8, 3, 4), Hex("#FFF6CC"));
  c.Fill(Star({84, 88}, 5, 2, 4), Hex("#FFF6CC"));
  Save(c, "Image/Icon/Plot/Dark");
}

void PlotKill() {
  Canvas c(kIcon, kIcon);
  Tile(c, Hex("#C8444E"), Hex("#5E1A2A"));
  const Sdf blade = Polygon({{30, 98}, {88, 40}, {100, 28}, {96, 46}, {40, 104}});
  c.Outlined(blade, Hex("#E8EEF5"), kInk, 3);
  c.Fill(Intersect(blade, Segment({34, 100}, {96, 34}, 2)), WithAlpha(kWhite, 0.8f));
  c.Outlined(Segment({34, 86}, {50, 102}, 4), Hex("#4A4F5A"), kInk, 2.5f);
  // The grip goes last so that it lies over the lower end of the blade and the guard.
  c.Outlined(Segment({22, 110}, {38, 94}, 6), Hex("#8A5A2E"), kInk, 2.5f);
  Save(c, "Image/Icon/Plot/Kill");
}

void PlotSmall() {
  Canvas c(kIcon, kIcon);
  Tile(c, Hex("#F6D77A"), Hex("#D19A1E"));
  // The handle starts just inside the lens's radius of 30, so the lens drawn next covers the
  // joint. The glare further down comes after the little figure so that it seems to lie on the
  // glass.
  c.Outlined(Segment({76, 78}, {100, 102}, 7), Hex("#6B4423"), kInk, 3);
  c.Outlined(Circle({56, 56}, 30), WithAlpha(Hex("#DFF4FF"), 0.85f), kInk, 3);
  c.Stroke(Circle({56, 56}, 30), 5, Hex("#9AA6B4"));
  c.Outlined(Circle({56, 50}, 5), Hex("#3F7FD8"), kInk, 2);
  c.Outlined(Box({56, 63}, {6, 6}, 4), Hex("#3F7FD8"), kInk, 2);
  c.Fill(Intersect(Circle({56, 56}, 27), Circle({44, 42}, 12)), WithAlpha(kWhite, 0.5f));
  Save(c, "Image/Icon/Plot/Small");
}

// Pack backgrounds: portrait, quiet, a gradient and one repeating motif each.
void PlotBackground(const char* name, const char* top, const char* bottom, int motif) {
  constexpr int w = 256, h = 456;
  Canvas c(w, h);
  // The box is 2 px larger than the canvas on each side, which keeps its smoothed edge out of the
  // picture.
  c.FillGradient(Box({w / 2.0f, h / 2.0f}, {w / 2.0f + 2, h / 2.0f + 2}, 0), Hex(top), Hex(bottom), 0, h);
  // Each motif gets its own seed, from 13 for motif 0 to 6852 for motif 7. The added 13 matters:
  // without it motif 0 would seed the generator with zero, and each number it gave would be 0.
  Rng rng{static_cast<unsigned>(motif * 977 + 13)};
  const Rgba soft = WithAlpha(kWhite, 0.10f);
  switch (motif) {
    case 0:  // stars
      for (int i = 0; i < 90; ++i) {
        // Each star takes four numbers in a fixed order: x, y, radius, opacity. Adding or moving a
        // call shifts the stars that follow, and the saved image then no longer matches in check
        // mode.
        const V2 p{rng.Next() * w, rng.Next() * h};
        const float r = 0.6f + rng.Next() * 1.6f;
        c.Fill(Circle(p, r), WithAlpha(kWhite, 0.35f + 0.5f * rng.Next()));
      }
      c.Fill(Circle({200, 80}, 34), WithAlpha(Hex("#F08A2C"), 0.55f));
      c.Fill(Circle({50, 360}, 20), WithAlpha(Hex("#8A5CD8"), 0.5f));
      break;
    case 1:  // pitch stripes and a centre circle
      // Taking every second of eight 57 px bands gives stripes centred at y 28, 142, 256 and 370.
      for (int i = 0; i < 8; i += 2) c.Fill(Box({w / 2.0f, 28.0f + 57.0f * static_cast<float>(i)}, {w / 2.0f + 2, 28}, 0), soft);
      c.Stroke(Circle({w / 2.0f, h / 2.0f}, 60), 4, WithAlpha(kWhite, 0.25f));
      c.Fill(Box({w / 2.0f, h / 2.0f}, {w / 2.0f + 2, 2}, 0), WithAlpha(kWhite, 0.25f));
      break;
    case 2:  // diagonal shines
      // The lines lean 200 px to the right on their way up, so the count starts at -4 (x = -160,
      // reaching 40 at the top) to fill the upper left corner as well.
      for (int i = -4; i < 12; ++i) {
        const float x = static_cast<float>(i) * 40.0f;
        c.Fill(Segment({x, h + 10.0f}, {x + 200, -10}, 5 + 4 * rng.Next()), soft);
      }
      break;
    case 3:  // warning chevrons
      for (int i = 0; i < 14; ++i) {
        const float y = static_cast<float>(i) * 36.0f;
        // Two strokes meet at the middle, 30 px higher than at the sides. They start 10 px outside
        // the canvas, more than their radius of 6, so the round ends don't show.
        c.Fill(Segment({-10, y + 30}, {w / 2.0f, y}, 6), WithAlpha(kInk, 0.12f));
        c.Fill(Segment({w / 2.0f, y}, {w + 10.0f, y + 30}, 6), WithAlpha(kInk, 0.12f));
      }
      break;
    case 4:  // panes
      for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 3; ++x) {
          // Panes are 72 by 64 px on a pitch of 84 by 76, which leaves 12 px between neighbours
          // both ways. The three columns span x 8 to 248 of 256.
          c.Stroke(Box({44.0f + 84.0f * static_cast<float>(x), 40.0f + 76.0f * static_cast<float>(y)}, {36, 32}, 3), 3,
                   WithAlpha(kWhite, 0.22f));
        }
      }
      break;
    case 5:  // a torch cone in the dark
      // The apex lies above the canvas and the base beyond its sides and bottom, so only the two
      // slanted edges can be seen.
      c.Fill(Polygon({{w / 2.0f, -10}, {-60, h + 10.0f}, {w + 60.0f, h + 10.0f}}), WithAlpha(Hex("#FFF3B0"), 0.06f));
      for (int i = 0; i < 40; ++i) c.Fill(Circle({rng.Next() * w, rng.Next() * h}, 1.0f), WithAlpha(kWhite, 0.15f));
      break;
    case 6:  // slashes
      for (int i = 0; i < 10; ++i) {
        const V2 a{rng.Next() * w, rng.Next() * h};
        c.Fill(Segment(a, a + V2{40, -40}, 2.5f), WithAlpha(kWhite, 0.12f));
      }
      break;
    default:  // dots
      for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 7; ++x) {
          // Odd rows move by 18 px, half the 36 px column pitch, which staggers the dots.
          const float ox = (y % 2) ? 18.0f : 0.0f;
          c.Fill(Circle({18.0f + ox + 36.0f * static_cast<float>(x), 20.0f + 38.0f * static_cast<float>(y)}, 5), soft);
        }
      }
      break;
  }
  Save(c, std::string("Image/Icon/PlotBG/") + name);
}

// --- Trails ---------------------------------------------------------------------------------

void TrailIcon(int index) {
  Canvas c(kIcon, kIcon);
  Badge(c, Hex("#3A4256"));
  const Sdf inside = Circle({64, 64}, 54);
  // An index other than 1 to 5 falls to the rainbow; main passes 6 for it.
  switch (index) {
    case 1: {  // ribbon
      for (int i = 0; i < 24; ++i) {
        // Dividing by 23, not 24, makes t reach exactly 1 on the last disc. The overlapping discs
        // grow from radius 3 to 12 and turn from faint to opaque along a wave. The last one, at
        // (104, 50), just crosses the inner circle, hence the clip.
        const float t = static_cast<float>(i) / 23.0f;
        const V2 p{24 + 80 * t, 90 - 40 * t + 14 * std::sin(t * kPi * 2)};
        c.Fill(Intersect(inside, Circle(p, 3 + 9 * t)), Mix(WithAlpha(Hex("#5FD7FF"), 0.3f), Hex("#BFF2FF"), t));
      }
      break;
    }
    case 2: {  // footprints
      auto print = [&](V2 at, float tilt) {
        // Tilt 0 points up the canvas, since y grows downwards; -0.2 leans the step slightly left.
        // Only the direction from sole to toes turns, not the ellipses themselves.
        const V2 d{std::sin(tilt), -std::cos(tilt)};
        c.Fill(Ellipse(at, {10, 14}), kWhite);
        c.Fill(Ellipse(at + d * 22.0f, {8, 7}), kWhite);
      };
      print({48, 88}, -0.2f);
      print({80, 52}, -0.2f);
      break;
    }
    case 3: {  // sparkles
      c.Outlined(Star({58, 60}, 26, 9, 4), Hex("#FFE066"), kInk, 2.5f);
      c.Outlined(Star({88, 86}, 13, 5, 4), Hex("#FFF6CC"), kInk, 2);
      c.Outlined(Star({34, 90}, 9, 3.5f, 4), Hex("#FFF6CC"), kInk, 2);
      break;
    }
    case 4: {  // flame
      const Sdf outer = Union(Circle({64, 80}, 24), Polygon({{42, 78}, {54, 22}, {64, 50}, {76, 30}, {86, 78}}));
      c.Outlined(outer, Hex("#FF7A2C"), kInk, 3);
      c.Fill(Union(Circle({64, 86}, 13), Polygon({{52, 84}, {64, 52}, {76, 84}})), Hex("#FFD54A"));
      break;
    }
    case 5: {  // bubbles
      c.Outlined(Circle({56, 70}, 22), WithAlpha(Hex("#9FE0FF"), 0.5f), Hex("#DDF6FF"), 3);
      c.Outlined(Circle({88, 44}, 12), WithAlpha(Hex("#9FE0FF"), 0.5f), Hex("#DDF6FF"), 2.5f);
      c.Outlined(Circle({86, 88}, 8), WithAlpha(Hex("#9FE0FF"), 0.5f), Hex("#DDF6FF"), 2);
      c.Fill(Circle({48, 62}, 5), WithAlpha(kWhite, 0.8f));
      break;
    }
    default: {  // rainbow
      const char* bands[] = {"#E04848", "#F08A2C", "#F4D03F", "#4FB86A", "#3F7FD8", "#8A5CD8"};
      for (int i = 0; i < 6; ++i) {
        // The radii go down from 40 to 12.5 in steps of 5.5. The thickness of 5.6 is a touch more,
        // so neighbouring bands meet without a gap, and the box ending at y 84 keeps the upper
        // half of the rings.
        const float r = 40.0f - 5.5f * static_cast<float>(i);
        c.Fill(Intersect(Ring({64, 84}, r, 5.6f), Box({64, 60}, {60, 24}, 0)), Hex(bands[i]));
      }
      break;
    }
  }
  char name[64];
  // Pads to two digits, so index 1 gives Trailing01.
  std::snprintf(name, sizeof name, "Image/Icon/Trailing/Trailing%02d", index);
  Save(c, name);
}

// --- Particle textures ----------------------------------------------------------------------
// White (or full-colour where the picture is the point) on transparent; particle colours tint
// them.

void ParticleTextures() {
  constexpr int n = 64;
  const V2 m{32, 32};
  {
    Canvas c(n, n);  // soft round glow
    // The glow ends at radius 31, just short of the 32 px to the border, so no square edge shows.
    c.Paint([&](V2 p) { return WithAlpha(kWhite, SoftFalloff(p, m, 31.0f)); });
    Save(c, "Image/Effect/Soft");
  }
  {
    Canvas c(n, n);  // the same glow with its colour already faded, for additive blending
    c.Paint([&](V2 p) {
      const float a = SoftFalloff(p, m, 31.0f);
      // Brightness sits in the colour and alpha stays 1, so the texture is black at the rim. Added
      // to the scene, black changes nothing.
      return Rgba{a, a, a, 1.0f};
    });
    Save(c, "Image/Effect/Glow");
  }
  {
    Canvas c(n, n);  // ring
    c.Paint([&](V2 p) {
      // Strength is 1 on the circle of radius 24 and falls in a straight line to 0 at radii 19 and
      // 29.
      const float d = std::fabs(Len(p - m) - 24.0f);
      return WithAlpha(kWhite, std::max(0.0f, 1 - d / 5.0f));
    });
    Save(c, "Image/Effect/Ring");
  }
  {
    Canvas c(n, n);  // four-point sparkle
    c.Paint([&](V2 p) { return WithAlpha(kWhite, 0.5f * SoftFalloff(p, m, 31.0f)); });
    c.Fill(Star(m, 30, 5, 4), kWhite);
    Save(c, "Image/Effect/Star");
  }
  {
    Canvas c(n, n);  // lightning bolt
    c.Fill(Grow(Polygon({{36, 2}, {14, 34}, {28, 34}, {22, 62}, {50, 24}, {35, 24}, {44, 2}}), 2), WithAlpha(kWhite, 0.35f));
    c.Fill(Polygon({{36, 2}, {14, 34}, {28, 34}, {22, 62}, {50, 24}, {35, 24}, {44, 2}}), kWhite);
    Save(c, "Image/Effect/Bolt");
  }
  {
    Canvas c(n, n);  // cloud puff
    c.Paint([&](V2 p) {
      float a = 0;
      const V2 blobs[] = {{24, 36}, {40, 36}, {32, 24}};
      // Takes the strongest blob instead of the sum, so overlaps don't build up bright spots. The
      // factor 1.6 below then flattens each middle: within 6.75 px of a blob's centre the puff is
      // fully opaque, and at 9 px it is 0.8.
      for (const V2& b : blobs) a = std::max(a, 1 - std::min(Len(p - b) / 18.0f, 1.0f));
      return WithAlpha(kWhite, std::min(1.0f, a * 1.6f));
    });
    Save(c, "Image/Effect/Puff");
  }
  {
    Canvas c(n, n);  // muzzle flash burst
    c.Paint([&](V2 p) { return WithAlpha(Hex("#FFF4C0"), SoftFalloff(p, m, 31.0f)); });
    c.Fill(Star(m, 30, 10, 6), WithAlpha(Hex("#FFD54A"), 0.9f));
    c.Fill(Circle(m, 9), kWhite);
    Save(c, "Image/Effect/Flash");
  }
  {
    Canvas c(n, n);  // footprint, toes up
    c.Fill(Ellipse({32, 40}, {11, 17}), kWhite);
    c.Fill(Ellipse({32, 12}, {9, 8}), kWhite);
    Save(c, "Image/Effect/Footprint");
  }
  {
    Canvas c(n, n);  // coin
    c.Fill(Circle(m, 29), Hex("#B8860B"));
    c.FillGradient(Circle(m, 25), Hex("#FFE680"), Hex("#F2B01E"), 6, 58);
    c.Fill(Box(m, {4, 13}, 2), Hex("#C8901A"));
    c.Fill(Intersect(Circle(m, 25), Segment({14, 34}, {34, 12}, 4)), WithAlpha(kWhite, 0.6f));
    Save(c, "Image/Effect/Coin");
  }
  {
    Canvas c(n, n);  // "!" bubble over a guard that saw the character
    const Sdf bubble = Union(Circle({32, 28}, 24), Polygon({{26, 46}, {38, 46}, {32, 60}}));
    // The ink goes under the white and 2.5 px beyond it. The pointer's tip at y 60 leaves room for
    // that rim within the 64 px canvas.
    c.Fill(Grow(bubble, 2.5f), kInk);
    c.Fill(bubble, kWhite);
    c.Fill(Segment({32, 12}, {32, 32}, 5), Hex("#E8342A"));
    c.Fill(Circle({32, 42}, 4.5f), Hex("#E8342A"));
    Save(c, "Image/Effect/Exclaim");
  }
  {
    Canvas c(n, n);  // "?" bubble over a guard that heard something
    const Sdf bubble = Union(Circle({32, 28}, 24), Polygon({{26, 46}, {38, 46}, {32, 60}}));
    c.Fill(Grow(bubble, 2.5f), kInk);
    c.Fill(bubble, kWhite);
    const Rgba q = Hex("#F2A516");
    // Removes the lower left quarter of the ring, where y is above 20 and x below 32. At (25, 26)
    // the larger term is -6, so the result is +6, outside. The ring then ends near (32, 28), where
    // the stem below takes over.
    const Sdf hook = Intersect(Ring({32, 20}, 8, 5), [](V2 p) { return -std::max(20.0f - p.y, p.x - 32.0f); });
    c.Fill(hook, q);
    c.Fill(Segment({32, 27}, {32, 33}, 2.5f), q);
    c.Fill(Circle({32, 42}, 4), q);
    Save(c, "Image/Effect/Question");
  }
}

// The flat background behind the floor: near white, so the scene's background colour tints it,
// lighter in the middle and a little darker towards the edges.
void GameBackground() {
  constexpr int n = 256;
  Canvas c(n, n);
  c.Paint([&](V2 p) {
    // The brightest point sits a little above the middle, at 42 % of the height. Distance is
    // capped at 1, so brightness stays between 1.0 and 0.84; the lower corners reach the cap, the
    // upper ones come to about 0.88.
    const float d = std::min(Len(p - V2{n * 0.5f, n * 0.42f}) / (n * 0.75f), 1.0f);
    const float v = 1.0f - 0.16f * d * d;
    return Rgba{v, v, v, 1.0f};
  });
  Save(c, "Image/BG/Game");
}

}  // namespace

int main(int argc, char** argv) {
  // The folder is the last argument in both forms, which is why argv[argc - 1] serves either way.
  // Wrong usage returns 2, apart from the 1 that reports a failed or stale image.
  const bool check = argc == 3 && std::string(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: velmora-icongen [--check] <assets-dir>\n");
    return 2;
  }
  // Has to come before the first drawing call, because each one ends in a save that reads this
  // root and mode.
  SetOutput(argv[argc - 1], check);

  // The boss rows repeat the body colour and hat of the skin with the same number on a darker
  // badge. The values are copied, so a change to Skin08, for one, must be made in Boss08 too if
  // they are to match.
  const SkinLook skins[] = {
      {"Skin01", "#3F7FD8", "#BFD9F2", 0, false}, {"Skin01_2", "#D84F4F", "#F2C4BF", 0, false},
      {"Skin01_3", "#4FB86A", "#C4EAC9", 0, false}, {"Skin02", "#F08A2C", "#FBD9B0", 1, false},
      {"Skin03", "#8A5CD8", "#DCCBF5", 2, false},  {"Skin04", "#2BB3A8", "#BDEDE8", 3, false},
      {"Skin05", "#E86FA8", "#F8CCE0", 4, false},  {"Skin06", "#E8C53A", "#F8EAB0", 1, false},
      {"Skin07", "#3A3F4A", "#A8B0BE", 6, false},  {"Skin08", "#D9DEE6", "#8893A6", 5, false},
      {"Skin09", "#9E2B3A", "#E6B0B8", 2, false},  {"Skin10", "#9BD83F", "#DDF2B8", 4, false},
      {"Skin11", "#E6E9EF", "#9FB4D6", 5, false},  {"Boss08", "#D9DEE6", "#3B2F4A", 5, true},
      {"Boss09", "#9E2B3A", "#3B2F4A", 2, true},   {"Boss10", "#9BD83F", "#3B2F4A", 4, true},
  };
  for (const SkinLook& s : skins) DrawSkin(s);

  SkillGun();
  SkillReducer();
  SkillPotion();
  SkillShoe();
  SkillBriefcase();

  PlotSpace();
  PlotFootball();
  PlotMirror();
  PlotHard();
  PlotGlass();
  PlotDark();
  PlotKill();
  PlotSmall();
  // The last argument picks the motif, not the name. 7 has no case of its own and takes the
  // default dots.
  PlotBackground("Space", "#1B1F4A", "#0B0C1E", 0);
  PlotBackground("Football", "#6ACB74", "#3A9A4C", 1);
  PlotBackground("Mirror", "#C9BBF0", "#8E78CC", 2);
  PlotBackground("Hard", "#E8775E", "#9E3030", 3);
  PlotBackground("Glass", "#B4EEF6", "#5CB8D2", 4);
  PlotBackground("Dark", "#2A2440", "#0C0B14", 5);
  PlotBackground("Kill", "#C85058", "#5E1A2A", 6);
  PlotBackground("Small", "#F8E39A", "#E0AE3A", 7);

  GameBackground();
  for (int i = 1; i <= 6; ++i) TrailIcon(i);
  ParticleTextures();

  DrawUiSprites();
  DrawRewardSprites();

  std::printf("velmora-icongen: %d images %s %s\n", Written(), Checking() ? "checked under" : "under", Root().c_str());
  // Judged only after the drawing calls have run, so one check lists the stale files together
  // instead of stopping at the first.
  return AllOk() ? 0 : 1;
}
