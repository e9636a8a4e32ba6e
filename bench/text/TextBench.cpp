// Layout cost of UI text: one long mixed-script paragraph and a screenful of short labels, with
// the shaping cache warm (labels laid out again, the usual case) and cold (every text new).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Unicode.h"

namespace {

using namespace eng;

// Times text layout through one set of fonts, glyph atlas and text engine that the benchmarks
// share. Shared builds the set on first use, and its members are created in the order fonts,
// atlas, engine because each needs the ones before it. The layout benchmarks lay everything out
// once untimed, then repeat it, clearing the shape cache in each pass when their argument is 1.
// The third one times the search for a font size that fits a box.
struct Rig {
  std::unique_ptr<FontSet> fonts = FontSet::LoadDefault();
  std::unique_ptr<GlyphAtlas> atlas = std::make_unique<GlyphAtlas>(*fonts);
  std::unique_ptr<TextEngine> engine = std::make_unique<TextEngine>(*fonts, *atlas);
};

// The state carries over from one benchmark to the next. A cold run empties only the shape cache,
// so the fonts and the atlas stay as earlier runs left them.
Rig& Shared() {
  static Rig rig;
  return rig;
}

// About 200 characters: Latin, Cyrillic, Chinese, Japanese, Korean and Arabic, with rich text.
const std::string kParagraph =
    "Collect <color=#FFD700>three keys</color> to open the chest room. Соберите три ключа. "
    "收集三把钥匙，打开宝箱房间。鍵を三つ集めよう。열쇠 세 개를 모으세요. "
    "اجمع ثلاثة مفاتيح لفتح الغرفة 3 مرات. Avoid the guards and reach the exit!";

const char* kLabels[] = {
    "Start game", "开始游戏", "開始遊戲", "ゲームを始める", "게임 시작", "Inizia partita", "Commencer",
    "Começar", "Empezar", "Spiel starten", "Начать игру", "Mulai permainan", "Oyunu başlat",
    "ابدأ اللعبة", "Settings", "Level 12", "x2 Coins", "Watch ad", "Skins", "Trails",
};

std::vector<std::string> Labels200() {
  std::vector<std::string> labels;
  // The number makes all 200 texts different: entries 0 and 20 become "Start game 0" and "Start
  // game 20". Without it only 20 distinct texts would remain. The 20 must match the length of
  // kLabels.
  for (int i = 0; i < 200; ++i) labels.push_back(std::string(kLabels[i % 20]) + " " + std::to_string(i));
  return labels;
}

TextSettings ParagraphSettings() {
  TextSettings s;
  s.size = 28;
  s.anchor = TextAnchor::UpperCenter;
  return s;
}

void BM_LayoutParagraph(benchmark::State& state) {
  Rig& rig = Shared();
  const bool cold = state.range(0) != 0;
  const TextSettings s = ParagraphSettings();
  // Done before timing, so that the warm case does not pay for first use in its first iteration.
  benchmark::DoNotOptimize(rig.engine->Layout(kParagraph, s, {600, 1000}));
  for (auto _ : state) {
    // The clearing sits inside the timed loop, so its own cost is part of the cold figure.
    if (cold) rig.engine->ClearShapeCache();
    TextLayout layout = rig.engine->Layout(kParagraph, s, {600, 1000});
    benchmark::DoNotOptimize(layout.quads.data());
  }
  // Counts code points, not bytes, and includes the characters of the colour tags.
  state.counters["chars"] = static_cast<double>(text::DecodeUtf8(kParagraph).size());
}
BENCHMARK(BM_LayoutParagraph)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Layout200Labels(benchmark::State& state) {
  Rig& rig = Shared();
  const bool cold = state.range(0) != 0;
  const std::vector<std::string> labels = Labels200();
  TextSettings s;
  s.size = 32;
  s.anchor = TextAnchor::MiddleCenter;
  for (const std::string& l : labels) benchmark::DoNotOptimize(rig.engine->Layout(l, s, {300, 60}));
  for (auto _ : state) {
    // Cleared once per pass, not per label. As no text repeats within a pass, each label still
    // finds its own shaping gone.
    if (cold) rig.engine->ClearShapeCache();
    for (const std::string& l : labels) {
      TextLayout layout = rig.engine->Layout(l, s, {300, 60});
      benchmark::DoNotOptimize(layout.quads.data());
    }
  }
  // Reports labels per second: each iteration counts as 200 items.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(labels.size()));
}
BENCHMARK(BM_Layout200Labels)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BestFitParagraph(benchmark::State& state) {
  Rig& rig = Shared();
  TextSettings s = ParagraphSettings();
  // The size is looked for between 10 and 60 in a 500 x 400 box, smaller than the 600 x 1000 one
  // used for plain layout. There is no untimed first call here.
  s.bestFit = true;
  s.minSize = 10;
  s.maxSize = 60;
  for (auto _ : state) benchmark::DoNotOptimize(rig.engine->BestFitSize(kParagraph, s, {500, 400}));
}
BENCHMARK(BM_BestFitParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
