#include "app/velmora-icongen/RewardSprites.h"

#include <algorithm>
#include <cmath>

#include "app/velmora-icongen/Canvas.h"
#include "app/velmora-icongen/Output.h"

namespace icongen {

namespace {

constexpr float kPi = 3.14159265358979f;

// A closed treasure chest seen from the front: wooden body and domed lid, gold bands and lock,
// the darker outline every colour icon has.
void Chest() {
  Canvas c(160, 160);
  const Rgba wood = Hex("#B8733A"), woodDark = Hex("#7A4420"), gold = Hex("#F4C430"), goldDark = Hex("#8A6410");
  const Sdf body = Box({80, 104}, {58, 34}, 8);
  const Sdf lid = Intersect(Ellipse({80, 72}, {58, 40}), Box({80, 52}, {58, 20}, 0));
  c.Shadow(Union(body, lid), {0, 6}, 6, WithAlpha(Hex("#1E2433"), 0.25f));
  c.Outlined(body, wood, woodDark, 5);
  c.Outlined(lid, Shade(wood, 1.12f), woodDark, 5);
  // Planks: two darker grooves across the body.
  c.Fill(Box({80, 94}, {54, 1.5f}, 0), WithAlpha(woodDark, 0.55f));
  c.Fill(Box({80, 116}, {54, 1.5f}, 0), WithAlpha(woodDark, 0.55f));
  // Gold bands over lid and body, and the rim between them.
  for (float x : {42.0f, 118.0f}) {
    c.Outlined(Box({x, 96}, {7, 42}, 2), gold, goldDark, 3);
  }
  c.Outlined(Box({80, 71}, {60, 5}, 2), gold, goldDark, 3);
  // The lock.
  c.Outlined(Box({80, 84}, {13, 15}, 4), gold, goldDark, 3);
  c.Fill(Circle({80, 81}, 4), goldDark);
  c.Fill(Box({80, 88}, {1.8f, 5}, 1), goldDark);
  // Soft top light on the lid.
  c.Fill(Intersect(lid, Box({80, 44}, {48, 6}, 6)), WithAlpha(Hex("#FFFFFF"), 0.25f));
  Save(c, "Image/UI/Chest");
}

// A round soft glow, white (the template tints it): full at the middle, gone at the rim.
void Glow() {
  constexpr int n = 128;
  Canvas c(n, n);
  c.Paint([](V2 p) { return Rgba{1, 1, 1, SoftFalloff(p, V2{n * 0.5f, n * 0.5f}, n * 0.5f)}; });
  Save(c, "Image/UI/Glow");
}

// Twelve rays around the middle, fading outwards, white (tinted gold behind the best prize).
void Burst() {
  constexpr int n = 192;
  constexpr int rays = 12;
  Canvas c(n, n);
  c.Paint([](V2 p) {
    const V2 d = p - V2{n * 0.5f, n * 0.5f};
    const float r = Len(d) / (n * 0.5f);
    if (r >= 1.0f) return Rgba{1, 1, 1, 0};
    const float angle = std::atan2(d.y, d.x);
    // Distance from the nearest ray's centre line, as a fraction of half a ray period.
    const float phase = std::fabs(std::remainder(angle * rays / (2 * kPi), 1.0f)) * 2.0f;
    const float ray = std::clamp((0.55f - phase) * 6.0f, 0.0f, 1.0f);
    const float fade = (1.0f - r) * std::min(r * 4.0f, 1.0f);
    return Rgba{1, 1, 1, std::max(ray * fade, 0.0f) * 0.9f + (1.0f - std::min(r * 1.6f, 1.0f)) * 0.35f};
  });
  Save(c, "Image/UI/Burst");
}

// A four-pointed sparkle with a soft glow, white.
void Sparkle() {
  constexpr int n = 96;
  Canvas c(n, n);
  c.Paint([](V2 p) { return Rgba{1, 1, 1, SoftFalloff(p, V2{n * 0.5f, n * 0.5f}, n * 0.5f) * 0.45f}; });
  c.Fill(Star({48, 48}, 44, 9, 4), Hex("#FFFFFF"));
  Save(c, "Image/UI/Sparkle");
}

}  // namespace

void DrawRewardSprites() {
  Chest();
  Glow();
  Burst();
  Sparkle();
}

}  // namespace icongen
