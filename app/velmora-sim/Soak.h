#pragma once
// velmora-sim soak: the booted game driven by random touches over its levels, to shake out
// crashes, sanitizer reports and memory that grows while nothing new is loaded.
//
// Every level the tables play (or those given), each as its type: a first pass plays each one
// briefly (every template and pooled object is loaded once: the warm-up), the heap in use is
// taken, then the rest of the frames are spread over the levels again. Random drags steer, skill
// buttons are pressed now and then; a loss is retried, a win continued; every level is rebuilt
// when its turn comes. At the end:
//   soak levels <L> frames <F> wins <W> losses <X> heap warm <KB> KB end <KB> KB max <KB> KB rss <KB> KB
//        log errors <N>     (the game's error lines while soaking, the first kinds listed after)
//   soak ok            (exit 0), or "soak failed: ..." (exit 1) when the heap grew past the bound.

#include <string>
#include <vector>

#include "game/boot/GameBoot.h"

namespace velmora {

struct SoakConfig {
  long frames = 20000;               // all levels together, warm-up included
  std::vector<std::string> levels;   // template names; empty: every level the tables play
  unsigned seed = 1;
  // The most the heap may grow after the warm-up: a fixed allowance plus a share of the warm heap.
  long growthAllowanceKB = 4096;
  double growthShare = 0.05;
};

int RunSoak(const BootConfig& boot, const SoakConfig& soak);

}  // namespace velmora
