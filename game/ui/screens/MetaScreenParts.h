#pragma once
// Small pieces the collection, pack, sign-in, skill and reward screens share: sprites by resource
// path, the icon of a skin in a colour, and the rewarded-ad buttons' "hasAD" flag with its
// once-a-second poll.

#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/core/SRewardData.h"
#include "game/meta/SSkinInfo.h"
#include "game/ui/forms/KitForm.h"

namespace velmora {

// Sets the image's sprite from a resource path; a missing image, an empty path or a sprite that
// does not load leaves the image as it is.
void SetSprite(eng::ui::Image* image, const std::string& path);
// The skin's icon of colour variant `colour` (clamped to the icons it has), "" without icons.
std::string SkinIconPath(const SSkinInfo& skin, int colour);
// The worn skin's icon in the worn colour ("" before the skins are known).
std::string WornSkinIconPath();
// The picture of a reward: the coin sprite for coins, else the skin's first icon or the trail's.
std::string RewardIconPath(const SRewardData& reward);

// One of a screen's two tabs: its looks while on and off, its root, the other tab's root, and
// the page view it reports.
struct TabParts {
  const char* lookOn;
  const char* lookOff;
  const char* root;
  const char* otherRoot;
  const char* pageView;
};
// The tab turned on or off: its look and its root (the other tab's root the other way round);
// turned on with `report`, its page view is sent.
void ShowTab(const KitForm& form, const TabParts& tab, bool on, bool report);

// The "hasAD" flag of an ad button's animator (false without one).
bool HasAD(const eng::Animator* animator);
void SetHasAD(eng::Animator* animator, bool hasAD);

// The ad buttons' poll: once a second of game time, while the flag is still false, ask the
// availability again and set it (polling reports nothing).
class AdPoll {
 public:
  static constexpr float kInterval = 1.0f;
  // The timer starts full, so the first frame asks at once.
  float timer = kInterval;
  // Adds `dt`; once past the interval, starts again and, when `waiting()`, calls `ask()`.
  void Tick(float dt, const std::function<bool()>& waiting, const std::function<void()>& ask);

  // For one ad button's animator. Check sets its flag through the ad check that reports the
  // shown button and starts the interval again; Poll counts only while the flag is false and
  // then asks once past the interval.
  void Check(eng::Animator* animator, const char* site);
  void Poll(eng::Animator* animator, const char* site, float dt);
  void Restart() { timer = 0; }

 private:
  // Adds `dt`; true (and the timer starts again) once past the interval.
  bool Due(float dt);
};

// Coins paid at a button: the HUD's coin effect from there and a burst of coins over it.
void PlayCoinBurst(eng::Transform& at);

// A short UI effect (coins, a light, a burst): a copy of a template placed over an element, gone
// after its `_life`. Its animator plays it.
class UI_Burst : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r);
  float _life = 0.6f;
  // A copy of `effect` under `at` (its middle), or null without a template.
  static eng::GameObject* Play(const std::shared_ptr<eng::Template>& effect, eng::Transform& at);

 protected:
  void Update() override;
};

}  // namespace velmora
