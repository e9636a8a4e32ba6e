#pragma once
// The pages and toggles of the collection screen "SelectSkin". A page (UI_Item_SkinGroup,
// UI_Item_TrailingGroup) holds the toggles of one way of unlocking, made from its toggle
// templates; a toggle shows one skin or trail and reports to the form when it is turned on.
//
// Toggle children: "ImgIcon" (the icon), "ImgLocked" (the lock cover; a skin's holds
// "ImgUnlockIcon", the first colour's icon as a silhouette), "On" (the toggle's mark: worn).
// A colour toggle adds "ColorList" with one button per colour variant (sibling index = colour);
// a trail toggle adds "ImgMask" and the ad button "BtnADGet" (animator with "hasAD").

#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/core/EUnlockType.h"

namespace velmora {

class UI_IF_SelectSkin;

class UI_Item_ToggleSkin : public eng::Component {
 public:
  static void Reflect(eng::Reflector&) {}

  // Finds the children, remembers the skin and hooks the toggle to the form.
  virtual void Init(int skinID, UI_IF_SelectSkin& form);
  // Icon, lock, interactable and on from the skin system.
  virtual void Refresh();

  int _skinID = 0;
  eng::ui::Toggle* _toggle = nullptr;
  eng::ui::Image* _imgIcon = nullptr;
  eng::ui::Image* _imgUnlockIcon = nullptr;
  eng::GameObject* _imgLocked = nullptr;

 protected:
  // The colour whose icon the toggle shows.
  virtual int ShownColour() const { return 0; }
};

// A default skin with colour variants: its colour buttons wear the skin in that colour.
class UI_Item_ToggleSkin_Color : public UI_Item_ToggleSkin {
 public:
  static void Reflect(eng::Reflector&) {}
  void Init(int skinID, UI_IF_SelectSkin& form) override;
  void Refresh() override;
  // The colour buttons, by colour index.
  const std::vector<eng::ui::Button*>& ColorButtons() const { return _colorButtons; }

 protected:
  int ShownColour() const override;

 private:
  std::vector<eng::ui::Button*> _colorButtons;
};

// A skin of the owned page: the icon only.
class UI_Item_ToggleSkin_Store : public UI_Item_ToggleSkin {
 public:
  static void Reflect(eng::Reflector&) {}
};

class UI_Item_ToggleTrailing : public eng::Component {
 public:
  static void Reflect(eng::Reflector&) {}

  virtual void Init(int trailingID, UI_IF_SelectSkin& form);
  // Icon, lock or ad offer, interactable and on from the trail system; the ad flag goes back to
  // false.
  virtual void Refresh();
  // The ad button shows and its flag is still false.
  bool WaitsForAD() const;
  eng::Animator* AdAnimator() const { return _animAD; }

  int _trailingID = 0;
  eng::ui::Toggle* _toggle = nullptr;
  eng::ui::Image* _imgIcon = nullptr;
  eng::GameObject* _imgLocked = nullptr;
  eng::GameObject* _imgMask = nullptr;
  eng::GameObject* _btnADGet = nullptr;
  eng::Animator* _animAD = nullptr;
};

class UI_Item_ToggleTrailing_Store : public UI_Item_ToggleTrailing {
 public:
  static void Reflect(eng::Reflector&) {}
};

// A page of skins: its toggles laid out by the grid of its child "Content".
class UI_Item_SkinGroup : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r);

  std::shared_ptr<eng::Template> _toggleSkin, _toggleSkinColor, _toggleSkinStore;

  // Makes one toggle per skin id (the owned page takes the store toggle, a default skin the
  // colour toggle, every other the plain one), in `group`; returns them in order.
  std::vector<UI_Item_ToggleSkin*> Init(EUnlockType type, const std::vector<int>& skinIDs, eng::ui::ToggleGroup* group,
                                        UI_IF_SelectSkin& form);
  EUnlockType UnlockType() const { return _unlockType; }

 private:
  EUnlockType _unlockType = EUnlockType::DefaultUnlock;
};

class UI_Item_TrailingGroup : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r);

  std::shared_ptr<eng::Template> _toggleTrailing, _toggleTrailingStore;

  std::vector<UI_Item_ToggleTrailing*> Init(EUnlockType type, const std::vector<int>& trailingIDs,
                                            eng::ui::ToggleGroup* group, UI_IF_SelectSkin& form);
  EUnlockType UnlockType() const { return _unlockType; }

 private:
  EUnlockType _unlockType = EUnlockType::DefaultUnlock;
};

}  // namespace velmora
