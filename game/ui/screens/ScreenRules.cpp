/*
 * Holds the level captions, the guarded opening of forms, the fitting of content to the screen,
 * the slider glide and small number formats. The captions read the scene manager and fall back to
 * level 1 until it is initialised. The other helpers keep no state between calls.
 */
#include "game/ui/screens/ScreenRules.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/log/Log.h"
#include "game/data/tables/TextIds.h"
#include "game/level/GL_SceneManager.h"
#include "game/ui/SUIFW/UIManager.h"
#include "game/ui/forms/KitForm.h"
#include "game/ui/forms/UI_Diplomats.h"

namespace velmora::screens {

int NormalLevelNumber() {
  GL_SceneManager* scenes = GL_SceneManager::existing();
  if (scenes == nullptr || !scenes->IsInitialised()) return 1;
  return scenes->Progression().ArchiveInfo()._curLevelIndex + 1;
}

std::string PlayedLevelText() {
  GL_SceneManager* scenes = GL_SceneManager::existing();
  const SPlotPackageInfo* pack = scenes != nullptr && scenes->IsInitialised() ? scenes->GetCurPlotLevelInfo() : nullptr;
  if (pack != nullptr && pack->_archiveInfo) {
    // The level chosen for an index outside the pack is its first one.
    const int count = static_cast<int>(pack->_levelInfoList.size());
    const int index = pack->_archiveInfo->_curLevelIndex;
    return KitForm::Text(TextId::PackLevelNumber, index >= 0 && index < count ? index + 1 : 1);
  }
  return KitForm::Text(TextId::LevelNumber, NormalLevelNumber());
}

void ShowFormOr(const std::string& form, const std::function<void()>& otherwise) {
  UI_Diplomats::instance().ShowUI(form);
  SUIFW::UIManager* manager = SUIFW::UIManager::Existing();
  // Success is judged as soon as ShowUI returns, so a form that is not showing by then counts as
  // failed and `otherwise` runs.
  SUIFW::BaseUIForm* shown = manager != nullptr ? manager->GetUI(form) : nullptr;
  if (shown != nullptr && shown->IsShow()) return;
  eng::Log::Info("~~~\"" + form + "\" did not open; the game goes on without it");
  if (otherwise) otherwise();
}

void FitContent(const KitForm& form, const char* node, float height) {
  auto* rect = form.Child<eng::ui::RectTransform>(node);
  if (rect == nullptr || height <= 0) return;
  const float available = KitForm::CanvasSize().y - kTopBand - kBottomBand;
  // A canvas 1448 high leaves 1448 - 248 = 1200, so content of 1400 shrinks to about 0.86; from
  // 1648 up it keeps its size. The offset is (48 - 200) / 2 = -76 either way.
  const float scale = std::min(1.0f, available / height);
  rect->transform()->SetLocalScale(eng::Vec3(scale, scale, 1.0f));
  rect->SetAnchoredPosition({rect->anchoredPosition().x, (kBottomBand - kTopBand) * 0.5f});
}

eng::Routine SlideTo(eng::Ref<eng::ui::Slider> slider, float to, float seconds, std::function<void(float)> onStep) {
  if (!slider) co_return;
  const float from = slider->value();
  // The slider can be destroyed during a wait, so the reference is tested again after each one.
  // With `seconds` at 0 the loop is skipped, which avoids the division and jumps straight to `to`.
  for (float t = 0; t < seconds; t += eng::Time::deltaTime()) {
    if (!slider) co_return;
    slider->SetValue(from + (to - from) * (t / seconds));
    if (onStep) onStep(slider->value());
    co_await eng::NextFrame{};
  }
  if (!slider) co_return;
  slider->SetValue(to);
  if (onStep) onStep(slider->value());
}

// 0.999 gives "99%": only a value within 0.001 of the next whole percent is lifted to it.
std::string Percent(float progress) {
  // A hair above a whole step (0.29 stored as 0.28999) still reads as that step.
  const int whole = static_cast<int>(progress * 100.0f + 1e-3f);
  return std::to_string(whole) + "%";
}

std::string Prefixed(char prefix, int number) {
  std::string text(1, prefix);
  text += std::to_string(number);
  return text;
}

}  // namespace velmora::screens
