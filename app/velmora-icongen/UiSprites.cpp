#include "app/velmora-icongen/UiSprites.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/velmora-icongen/Canvas.h"
#include "app/velmora-icongen/Output.h"

namespace icongen {

namespace {

constexpr float kPi = 3.14159265358979f;
const Rgba kWhite = Hex("#FFFFFF");
const Rgba kInk = Hex("#1E2433");
// Shapes are white with grey where they should come out darker once tinted: the tint multiplies.
const Rgba kEdge = Hex("#A9A9A9");   // the 10 px bottom edge: about two thirds of the face
const Rgba kFaceLow = Hex("#EDEDED"); // the face's lower end (soft top light)

// --- Shapes -------------------------------------------------------------------------------

// A rounded button face with a 10 px darker bottom edge; corner radius 32, sliced.
void Button() {
  Canvas c(128, 128);
  const Sdf face = Box({64, 56}, {58, 50}, 32);
  c.Fill(Offset(face, {0, 10}), kEdge);
  c.FillGradient(face, kWhite, kFaceLow, 6, 106);
  SaveSprite(c, "Image/UI/Button", {40, 52, 40, 40});
  // The outline of the secondary button, laid over a white face of the same shape.
  Canvas ring(128, 128);
  ring.Fill([face](V2 p) { return std::fabs(face(p) + 3.5f) - 3.5f; }, kWhite);
  SaveSprite(ring, "Image/UI/ButtonRing", {40, 52, 40, 40});
}

// A white panel with corner radius 32 and a soft shadow below.
void Panel() {
  Canvas c(160, 160);
  const Sdf panel = Box({80, 74}, {72, 68}, 32);
  c.Shadow(panel, {0, 8}, 10, WithAlpha(kInk, 0.22f));
  c.Fill(panel, kWhite);
  SaveSprite(c, "Image/UI/Panel", {48, 64, 48, 48});
}

// A round button face with its darker bottom edge.
void Round() {
  Canvas c(128, 128);
  const Sdf face = Circle({64, 58}, 54);
  c.Fill(Offset(face, {0, 10}), kEdge);
  c.FillGradient(face, kWhite, kFaceLow, 4, 112);
  Save(c, "Image/UI/Round");
  Canvas disc(128, 128);
  disc.Fill(Circle({64, 64}, 63), kWhite);
  Save(disc, "Image/UI/Disc");
}

// Small shapes: progress cells, pills (tracks, counters), the toggle knob, the red dot.
void Small() {
  // Cells keep a grey rim so that a white one (a level to come) reads on a white bar.
  Canvas cell(64, 64);
  cell.Fill(Box({32, 32}, {31, 31}, 14), Hex("#B8BDC8"));
  cell.Fill(Box({32, 32}, {27, 27}, 11), kWhite);
  SaveSprite(cell, "Image/UI/Cell", {16, 16, 16, 16});

  Canvas pill(96, 96);
  pill.Fill(Box({48, 48}, {47, 47}, 47), kWhite);
  SaveSprite(pill, "Image/UI/Pill", {47, 47, 47, 47});

  Canvas knob(96, 96);
  knob.Shadow(Circle({48, 46}, 38), {0, 4}, 6, WithAlpha(kInk, 0.3f));
  knob.Fill(Circle({48, 46}, 38), kWhite);
  Save(knob, "Image/UI/Knob");

  Canvas dot(48, 48);
  dot.Fill(Circle({24, 24}, 22), kWhite);
  dot.Fill(Circle({24, 24}, 17), Hex("#F0433A"));
  Save(dot, "Image/UI/RedDot");
}

// --- Glyph icons: white on transparent, with a soft shadow so they read on light tints ----

void Glyph(const Sdf& shape, const std::string& name) {
  Canvas c(96, 96);
  c.Shadow(shape, {0, 3}, 3, WithAlpha(kInk, 0.25f));
  c.Fill(shape, kWhite);
  Save(c, "Image/UI/Icon" + name);
}

Sdf Gear() {
  Sdf teeth = Circle({48, 48}, 26);
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * kPi / 4;
    const V2 d{std::cos(a), std::sin(a)};
    teeth = Union(teeth, Segment(V2{48, 48} + d * 26.0f, V2{48, 48} + d * 34.0f, 7));
  }
  return Subtract(teeth, Circle({48, 48}, 11));
}

Sdf Arrow(V2 from, V2 to, float width) {
  const V2 d = (to - from) * (1.0f / Len(to - from));
  const V2 n{-d.y, d.x};
  return Union(Segment(from, to - d * 8.0f, width),
               Polygon({to + d * 4.0f, to - d * 18.0f + n * 16.0f, to - d * 18.0f - n * 16.0f}));
}

void Glyphs() {
  Glyph(Union(Segment({30, 30}, {66, 66}, 7), Segment({66, 30}, {30, 66}, 7)), "Close");
  Glyph(Gear(), "Gear");
  Glyph(Arrow({72, 48}, {20, 48}, 7), "Back");
  {  // restart: three quarters of a ring and an arrow head
    const Sdf arc = Intersect(Ring({48, 50}, 24, 12), [](V2 p) { return -std::max(p.x - 48.0f, 40.0f - p.y); });
    Glyph(Union(arc, Polygon({{48, 10}, {68, 26}, {48, 40}})), "Restart");
  }
  Glyph(Union(Polygon({{18, 22}, {48, 48}, {18, 74}}), Polygon({{46, 22}, {76, 48}, {46, 74}})), "Skip");
  {  // speaker with two waves
    const Sdf speaker = Union(Box({24, 48}, {9, 12}, 2), Polygon({{26, 38}, {48, 18}, {48, 78}, {26, 58}}));
    const Sdf waves = Intersect(Union(Ring({50, 48}, 16, 6), Ring({50, 48}, 30, 6)), [](V2 p) { return 58.0f - p.x; });
    Glyph(Union(speaker, waves), "Sound");
  }
  {  // a phone shaking
    const Sdf phone = Subtract(Box({48, 48}, {15, 26}, 5), Box({48, 46}, {10, 18}, 1));
    const Sdf shake = Union(Union(Segment({18, 36}, {18, 60}, 3.5f), Segment({78, 36}, {78, 60}, 3.5f)),
                            Union(Segment({9, 42}, {9, 54}, 3.5f), Segment({87, 42}, {87, 54}, 3.5f)));
    Glyph(Union(phone, shake), "Vibration");
  }
  {  // globe
    const Sdf rim = Ring({48, 48}, 30, 6);
    const Sdf meridian = [](V2 p) {
      const V2 q{(p.x - 48) / 13.0f, (p.y - 48) / 30.0f};
      return std::fabs(Len(q) - 1.0f) * 13.0f - 2.5f;
    };
    const Sdf lines = Union(Box({48, 48}, {30, 2.5f}, 0), Box({48, 48}, {2.5f, 30}, 0));
    Glyph(Union(Union(rim, Intersect(meridian, Circle({48, 48}, 30))), Intersect(lines, Circle({48, 48}, 30))), "Language");
  }
  {  // shirt (skins)
    const Sdf shirt = Subtract(Polygon({{30, 16}, {40, 16}, {48, 24}, {56, 16}, {66, 16}, {86, 32}, {76, 46},
                                        {68, 40}, {68, 82}, {28, 82}, {28, 40}, {20, 46}, {10, 32}}),
                               Circle({48, 14}, 9));
    Glyph(shirt, "Skin");
  }
  {  // lightning bolt (skills)
    Glyph(Polygon({{56, 8}, {24, 54}, {44, 54}, {36, 88}, {72, 38}, {52, 38}, {62, 8}}), "Skill");
  }
  {  // flag on a pole (packs)
    Glyph(Union(Segment({26, 14}, {26, 84}, 4), Polygon({{28, 16}, {76, 26}, {60, 38}, {76, 50}, {28, 52}})), "Plot");
  }
  {  // clipboard with a tick (tasks)
    const Sdf board = Subtract(Box({48, 52}, {26, 32}, 6), Box({48, 54}, {19, 24}, 2));
    const Sdf clip = Box({48, 20}, {12, 6}, 3);
    const Sdf tick = Union(Segment({36, 54}, {45, 63}, 4), Segment({45, 63}, {62, 44}, 4));
    Glyph(Union(Union(board, clip), tick), "Task");
  }
  Glyph(Union(Segment({22, 50}, {40, 68}, 7), Segment({40, 68}, {74, 30}, 7)), "Check");
  Glyph(Star({48, 50}, 38, 16, 5), "Star");
}

// --- Full-colour icons ----------------------------------------------------------------------

void ColourIcons() {
  {  // the ad badge: a little screen with a play triangle
    Canvas c(64, 64);
    const Sdf screen = Box({32, 32}, {26, 20}, 7);
    c.Fill(Grow(screen, 3), kWhite);
    c.Fill(screen, Hex("#F2A516"));
    c.Fill(Polygon({{26, 21}, {44, 32}, {26, 43}}), kWhite);
    Save(c, "Image/UI/AdBadge");
  }
  {  // key
    Canvas c(96, 96);
    const Sdf key = Union(Union(Subtract(Circle({30, 48}, 18), Circle({30, 48}, 7)), Box({60, 48}, {24, 6}, 2)),
                          Union(Box({72, 60}, {4, 8}, 1), Box({82, 58}, {4, 6}, 1)));
    c.Outlined(key, Hex("#F4C430"), Hex("#8A6410"), 4);
    c.Fill(Intersect(key, Box({48, 40}, {48, 4}, 0)), WithAlpha(kWhite, 0.35f));
    Save(c, "Image/UI/Key");
    Canvas off(96, 96);
    off.Outlined(key, WithAlpha(kWhite, 0.35f), WithAlpha(kInk, 0.35f), 4);
    Save(off, "Image/UI/KeyEmpty");
  }
  {  // coin
    Canvas c(96, 96);
    c.Outlined(Circle({48, 48}, 38), Hex("#F7C531"), Hex("#A9770E"), 5);
    c.Fill(Ring({48, 48}, 29, 3), Hex("#E0A320"));
    c.Fill(Box({48, 48}, {6, 17}, 3), Hex("#D49412"));
    c.Fill(Intersect(Circle({48, 48}, 36), Segment({24, 52}, {50, 22}, 5)), WithAlpha(kWhite, 0.5f));
    Save(c, "Image/UI/Coin");
  }
  {  // padlock
    Canvas c(96, 96);
    c.Fill(Intersect(Ring({48, 38}, 18, 8), Box({48, 30}, {30, 22}, 0)), Hex("#5A6072"));
    c.Outlined(Box({48, 62}, {26, 20}, 6), Hex("#9AA3B5"), Hex("#3A4050"), 4);
    c.Fill(Circle({48, 60}, 5), Hex("#3A4050"));
    c.Fill(Box({48, 68}, {2.5f, 7}, 1), Hex("#3A4050"));
    Save(c, "Image/UI/Lock");
  }
  {  // crown of the boss cell
    Canvas c(96, 96);
    const Sdf crown = Polygon({{14, 74}, {18, 28}, {34, 50}, {48, 20}, {62, 50}, {78, 28}, {82, 74}});
    c.Outlined(crown, Hex("#F4C430"), Hex("#8A6410"), 4);
    c.Fill(Circle({48, 60}, 6), Hex("#E04848"));
    Save(c, "Image/UI/Crown");
  }
}

// The Dark levels' view: black all round a soft clear circle (a quarter of the width) where the
// figure stands; drawn large, so its edges lie off the screen wherever the figure goes.
void DarkHole() {
  constexpr int n = 256;
  Canvas c(n, n);
  c.Paint([](V2 p) {
    const float d = Len(p - V2{n * 0.5f, n * 0.5f});
    const float a = std::clamp((d - 26.0f) / 14.0f, 0.0f, 1.0f);
    return WithAlpha(Hex("#05040C"), 0.96f * a);
  });
  Save(c, "Image/UI/DarkHole");
}

}  // namespace

void DrawUiSprites() {
  DarkHole();
  Button();
  Panel();
  Round();
  Small();
  Glyphs();
  ColourIcons();
}

}  // namespace icongen
