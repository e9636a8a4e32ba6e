/*
 * Turns skins, trails and rewards into icon paths, puts loaded sprites on images, drives the
 * "hasAD" flag of ad buttons and spawns short effects. The path functions return an empty string
 * when there is nothing to show, and SetSprite then leaves the image alone, so callers can pass a
 * path on unchecked. AdPoll keeps one timer for two uses: Tick with the caller's own callbacks, or
 * Check and Poll on a single animator.
 */
#include "game/ui/screens/MetaScreenParts.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GL_Tools.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/meta/GL_TrailingSystem.h"
#include "game/services/GL_AD_Logic.h"
#include "game/services/GL_Analytics_Logic.h"
#include "game/ui/forms/UI_Diplomats.h"

namespace velmora {

void SetSprite(eng::ui::Image* image, const std::string& path) {
  if (image == nullptr || path.empty()) return;
  if (auto sprite = eng::Resources::Load<eng::Sprite>(path)) image->SetSprite(sprite);
}

std::string SkinIconPath(const SSkinInfo& skin, int colour) {
  if (skin._icon.empty()) return {};
  // The lower clamp comes before the cast, because a negative int would become a huge size_t and
  // pick the last icon. With three icons, colour -1 gives icon 0 and colour 5 gives icon 2. The
  // empty test above keeps size() - 1 from wrapping.
  const size_t i = std::min(static_cast<size_t>(std::max(colour, 0)), skin._icon.size() - 1);
  return skin._icon[i];
}

std::string WornSkinIconPath() {
  const GL_SkinSystem& skins = GL_SkinSystem::instance();
  const SSkinInfo* skin = skins.CurSkinInfo();
  return skin ? SkinIconPath(*skin, skins.CurSkinColorIndex()) : std::string();
}

std::string RewardIconPath(const SRewardData& reward) {
  if (!reward._rewardSprite.empty()) return reward._rewardSprite;
  // Records built before the reward system installed its lookup carry no sprite.
  switch (reward._rewardType) {
    case ERewardType::Gold:
      return "Image/UI/Coin";
    case ERewardType::Skin: {
      const SSkinInfo* skin = GL_SkinSystem::instance().GetSkinInfo(reward._rewardValue);
      return skin ? SkinIconPath(*skin, 0) : std::string();
    }
    case ERewardType::Trailing: {
      const STrailingInfo* trail = GL_TrailingSystem::instance().GetTrailingInfo(reward._rewardValue);
      return trail ? trail->_icon : std::string();
    }
  }
  return {};
}

// When two tabs name each other's roots, turning one on and the other off leaves the same roots
// showing in either order.
void ShowTab(const KitForm& form, const TabParts& tab, bool on, bool report) {
  form.Show(tab.lookOn, on);
  form.Show(tab.lookOff, !on);
  form.Show(tab.root, on);
  form.Show(tab.otherRoot, !on);
  if (on && report) GL_Analytics_Logic::instance().SendLogEvent(EAnalyticsType::PageView, tab.pageView);
}

bool HasAD(const eng::Animator* animator) { return animator != nullptr && animator->GetBool("hasAD"); }

void SetHasAD(eng::Animator* animator, bool hasAD) {
  if (animator != nullptr) animator->SetBool("hasAD", hasAD);
}

bool AdPoll::Due(float dt) {
  timer += dt;
  // Exactly 1.0 still waits, so a timer that starts full fires on the first frame with a positive
  // dt. The overshoot is dropped: from 0, frames of 0.4 s fire at 1.2 and the count starts again
  // at 0.
  if (timer <= kInterval) return false;
  timer = 0;
  return true;
}

void AdPoll::Tick(float dt, const std::function<bool()>& waiting, const std::function<void()>& ask) {
  // Due is called first, so the timer runs and restarts even while nothing is waiting. Poll
  // differs: it returns before counting once the flag is true.
  if (Due(dt) && waiting()) ask();
}

void AdPoll::Check(eng::Animator* animator, const char* site) {
  SetHasAD(animator, GL_Tools::IsAD_Strimo(site));
  timer = 0;
}

void AdPoll::Poll(eng::Animator* animator, const char* site, float dt) {
  if (animator == nullptr || HasAD(animator)) return;
  if (Due(dt)) SetHasAD(animator, GL_AD_Logic::instance().IsAvailableAD(site));
}

void PlayCoinBurst(eng::Transform& at) {
  UI_Diplomats::instance().PlayCoinEffect(at.position());
  // Beside the button rather than in it: the button may go while the coins fly.
  eng::Transform* parent = at.parent() ? at.parent() : &at;
  eng::GameObject* burst = UI_Burst::Play(eng::Resources::Load<eng::Template>("Prefab/UI/SignIn/CoinBurst"), *parent);
  auto* from = at.gameObject()->GetComponent<eng::ui::RectTransform>();
  auto* to = burst ? burst->GetComponent<eng::ui::RectTransform>() : nullptr;
  // Anchors and anchored position are relative to the parent, so they are copied only when the
  // burst is the button's sibling. Under a button without a parent it keeps the template's own
  // placement.
  if (from != nullptr && to != nullptr && parent != &at) {
    to->SetAnchorMin(from->anchorMin());
    to->SetAnchorMax(from->anchorMax());
    to->SetAnchoredPosition(from->anchoredPosition());
  }
}

void UI_Burst::Reflect(eng::Reflector& r) { r.field("_life", &UI_Burst::_life); }

eng::GameObject* UI_Burst::Play(const std::shared_ptr<eng::Template>& effect, eng::Transform& at) {
  if (!effect) return nullptr;
  return eng::Object::Instantiate(*effect, &at);
}

void UI_Burst::Update() {
  _life -= eng::Time::deltaTime();
  if (_life <= 0) eng::Object::Destroy(gameObject());
}

}  // namespace velmora
