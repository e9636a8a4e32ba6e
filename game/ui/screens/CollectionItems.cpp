/*
 * Creates the skin and trail cells of the collection screen and keeps them in step with the game's
 * data. A page's Init picks a template for each ID, copies it under the page's content, joins it
 * to the form's toggle group, initialises it and returns the cells to the caller. Refresh then
 * reads unlock and selection state from GL_SkinSystem or GL_TrailingSystem, while clicks go to
 * handlers on the form. A cell's Init must run before its Refresh, which depends on the ID and
 * child widgets stored there.
 */
#include "game/ui/screens/CollectionItems.h"

#include "engine/core/Object.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/meta/GL_TrailingSystem.h"
#include "game/ui/SUIFW/UiNodeHelper.h"
#include "game/ui/screens/MetaScreenParts.h"
#include "game/ui/screens/UI_IF_SelectSkin.h"

namespace velmora {

namespace {

eng::GameObject* Find(eng::Component& owner, const char* name) {
  eng::Transform* t = SUIFW::UiNodeHelper::FindTheChildNode(owner.transform(), name);
  return t ? t->gameObject() : nullptr;
}

template <typename T>
T* FindComponent(eng::Component& owner, const char* name) {
  eng::GameObject* go = Find(owner, name);
  return go ? go->GetComponent<T>() : nullptr;
}

// Accepts null so that optional nodes may be absent from a layout, and leaves an object alone when
// it is already in the wanted state.
void SetActive(eng::GameObject* go, bool active) {
  if (go != nullptr && go->activeSelf() != active) go->SetActive(active);
}

// A toggle made from `original` under the page's "Content", in the form's toggle group.
template <typename T>
T* MakeToggle(const eng::Template* original, eng::Component& page, eng::ui::ToggleGroup* group) {
  if (original == nullptr) return nullptr;
  eng::GameObject* content = Find(page, "Content");
  // A page without a "Content" node gets its cells directly under itself.
  eng::GameObject* copy = eng::Object::Instantiate(*original, (content ? content : page.gameObject())->transform());
  T* item = copy->GetComponent<T>();
  auto* toggle = copy->GetComponent<eng::ui::Toggle>();
  if (toggle != nullptr) toggle->SetGroup(group);
  return item;
}

}  // namespace

// ---- skins ----

void UI_Item_ToggleSkin::Init(int skinID, UI_IF_SelectSkin& form) {
  _skinID = skinID;
  gameObject()->SetName("Skin" + std::to_string(skinID));
  _toggle = GetComponent<eng::ui::Toggle>();
  _imgIcon = FindComponent<eng::ui::Image>(*this, "ImgIcon");
  _imgUnlockIcon = FindComponent<eng::ui::Image>(*this, "ImgUnlockIcon");
  _imgLocked = Find(*this, "ImgLocked");
  if (_toggle == nullptr) return;
  eng::Ref<UI_IF_SelectSkin> owner(&form);
  eng::Ref<UI_Item_ToggleSkin> self(this);
  // Both references are tested on every call, so the handler does nothing once the form or the
  // cell is gone.
  _toggle->onValueChanged.AddListener([owner, self](bool on) {
    if (owner.Get() && self.Get()) owner.Get()->OnSkinToggle(*self.Get(), on);
  });
}

void UI_Item_ToggleSkin::Refresh() {
  GL_SkinSystem& skins = GL_SkinSystem::instance();
  const SSkinInfo* skin = skins.GetSkinInfo(_skinID);
  if (skin == nullptr) return;
  SetSprite(_imgIcon, SkinIconPath(*skin, ShownColour()));
  // This icon stays on colour 0, whichever colour the main icon shows.
  SetSprite(_imgUnlockIcon, SkinIconPath(*skin, 0));
  const bool unlocked = skin->IsUnlocked();
  SetActive(_imgLocked, !unlocked);
  if (_toggle != nullptr) {
    _toggle->SetInteractable(unlocked);
    // Set silently, because this copies the current choice into the toggle; a notification would
    // reach OnSkinToggle as if the player had clicked.
    _toggle->SetIsOnWithoutNotify(skins.CurSkinID() == _skinID);
  }
}

void UI_Item_ToggleSkin_Color::Init(int skinID, UI_IF_SelectSkin& form) {
  // The base Init comes first, since it stores the skin ID and finds the shared widgets.
  UI_Item_ToggleSkin::Init(skinID, form);
  _colorButtons.clear();
  eng::GameObject* list = Find(*this, "ColorList");
  if (list == nullptr) return;
  eng::Ref<UI_IF_SelectSkin> owner(&form);
  eng::Ref<UI_Item_ToggleSkin_Color> self(this);
  for (int c = 0; c < list->transform()->childCount(); ++c) {
    eng::GameObject* buttonObject = list->transform()->GetChild(c)->gameObject();
    auto* button = buttonObject->GetComponent<eng::ui::Button>();
    // Stored even when null, so that a position in _colorButtons equals the child index and the
    // colour index; Refresh relies on this.
    _colorButtons.push_back(button);
    if (button == nullptr) continue;
    button->onClick.AddListener([owner, self, c] {
      if (owner.Get() && self.Get()) owner.Get()->OnColorButton(*self.Get(), c);
    });
  }
}

// The colour index in GL_SkinSystem belongs to the worn skin only. If skin 3 is worn in colour 2,
// the cell of skin 3 shows colour 2 and the other colour cells show 0.
int UI_Item_ToggleSkin_Color::ShownColour() const {
  const GL_SkinSystem& skins = GL_SkinSystem::instance();
  return skins.CurSkinID() == _skinID ? skins.CurSkinColorIndex() : 0;
}

void UI_Item_ToggleSkin_Color::Refresh() {
  UI_Item_ToggleSkin::Refresh();
  // One button per colour the skin has, each showing that colour; the worn colour marked.
  const GL_SkinSystem& skins = GL_SkinSystem::instance();
  const SSkinInfo* skin = skins.GetSkinInfo(_skinID);
  const int colours = skin ? static_cast<int>(skin->_icon.size()) : 0;
  for (int c = 0; c < static_cast<int>(_colorButtons.size()); ++c) {
    eng::ui::Button* button = _colorButtons[static_cast<size_t>(c)];
    if (button == nullptr) continue;
    // A skin with a single colour shows no buttons, as there is nothing to choose. With 5 buttons
    // and 3 colours, buttons 0 to 2 show and 3 and 4 are hidden.
    SetActive(button->gameObject(), c < colours && colours > 1);
    // This also protects the dereference of skin below: for an unknown skin colours is 0, so no
    // button gets past this line.
    if (c >= colours) continue;
    SetSprite(button->gameObject()->GetComponent<eng::ui::Image>(), SkinIconPath(*skin, c));
    button->SetInteractable(skin->IsUnlocked());
    eng::Transform* mark = button->transform()->Find("Mark");
    // Both the skin and the colour must match; otherwise the same colour index would be marked on
    // skins that are not worn.
    if (mark != nullptr) SetActive(mark->gameObject(), skins.CurSkinID() == _skinID && skins.CurSkinColorIndex() == c);
  }
}

// ---- trails ----

void UI_Item_ToggleTrailing::Init(int trailingID, UI_IF_SelectSkin& form) {
  _trailingID = trailingID;
  gameObject()->SetName("Trailing" + std::to_string(trailingID));
  _toggle = GetComponent<eng::ui::Toggle>();
  _imgIcon = FindComponent<eng::ui::Image>(*this, "ImgIcon");
  _imgLocked = Find(*this, "ImgLocked");
  _imgMask = Find(*this, "ImgMask");
  _btnADGet = Find(*this, "BtnADGet");
  // BtnADGet may be absent, so the animator and the click listener below each depend on it.
  _animAD = _btnADGet ? _btnADGet->GetComponent<eng::Animator>() : nullptr;
  eng::Ref<UI_IF_SelectSkin> owner(&form);
  eng::Ref<UI_Item_ToggleTrailing> self(this);
  if (_toggle != nullptr) {
    _toggle->onValueChanged.AddListener([owner, self](bool on) {
      if (owner.Get() && self.Get()) owner.Get()->OnTrailingToggle(*self.Get(), on);
    });
  }
  if (auto* button = _btnADGet ? _btnADGet->GetComponent<eng::ui::Button>() : nullptr) {
    button->onClick.AddListener([owner, self] {
      if (owner.Get() && self.Get()) owner.Get()->OnTrailingAD(*self.Get());
    });
  }
}

// A trail is in one of three states: unlocked (toggle usable, no overlays), offered (mask and ad
// button shown) or locked (lock shown). An offered trail shows no lock, but its toggle stays
// disabled until CheckUnlocked reports true.
void UI_Item_ToggleTrailing::Refresh() {
  const GL_TrailingSystem& trails = GL_TrailingSystem::instance();
  const STrailingInfo* trail = trails.GetTrailingInfo(_trailingID);
  if (trail == nullptr) return;
  SetSprite(_imgIcon, trail->_icon);
  const bool unlocked = trails.CheckUnlocked(_trailingID);
  const bool offered = !unlocked && trails.CheckCanShow(_trailingID);
  SetActive(_imgLocked, !unlocked && !offered);
  SetActive(_imgMask, offered);
  SetActive(_btnADGet, offered);
  // Each refresh clears the ad flag, which WaitsForAD reads back through HasAD, so it has to be
  // set again after a refresh.
  SetHasAD(_animAD, false);
  if (_toggle != nullptr) {
    _toggle->SetInteractable(unlocked);
    _toggle->SetIsOnWithoutNotify(trails.CurTrailingID() == _trailingID);
  }
}

bool UI_Item_ToggleTrailing::WaitsForAD() const {
  // The button's own active flag, set by Refresh, tells whether the trail is on offer, so the
  // unlock rules are not asked again.
  return _btnADGet != nullptr && _btnADGet->activeSelf() && !HasAD(_animAD);
}

// ---- pages ----

void UI_Item_SkinGroup::Reflect(eng::Reflector& r) {
  r.field("_toggleSkin", &UI_Item_SkinGroup::_toggleSkin)
      .field("_toggleSkinColor", &UI_Item_SkinGroup::_toggleSkinColor)
      .field("_toggleSkinStore", &UI_Item_SkinGroup::_toggleSkinStore);
}

// The result can be shorter than skinIDs, as an unknown skin or a missing template is skipped: IDs
// 1, 2, 3 with 2 unknown give two cells. Callers must not match cells to IDs by position.
std::vector<UI_Item_ToggleSkin*> UI_Item_SkinGroup::Init(EUnlockType type, const std::vector<int>& skinIDs,
                                                         eng::ui::ToggleGroup* group, UI_IF_SelectSkin& form) {
  _unlockType = type;
  gameObject()->SetName(std::string("Page") + std::to_string(static_cast<int>(type)));
  std::vector<UI_Item_ToggleSkin*> made;
  for (int id : skinIDs) {
    const SSkinInfo* skin = GL_SkinSystem::instance().GetSkinInfo(id);
    if (skin == nullptr) continue;
    UI_Item_ToggleSkin* item = nullptr;
    // The page type is tested before the skin's own type, so a DefaultUnlock skin listed on an
    // OwnedUnlock page gets the store cell without colour buttons from this choice.
    if (type == EUnlockType::OwnedUnlock) {
      item = MakeToggle<UI_Item_ToggleSkin_Store>(_toggleSkinStore.get(), *this, group);
    } else if (skin->_initialUnlockType == EUnlockType::DefaultUnlock) {
      item = MakeToggle<UI_Item_ToggleSkin_Color>(_toggleSkinColor.get(), *this, group);
    } else {
      item = MakeToggle<UI_Item_ToggleSkin>(_toggleSkin.get(), *this, group);
    }
    if (item == nullptr) continue;
    item->Init(id, form);
    made.push_back(item);
  }
  return made;
}

void UI_Item_TrailingGroup::Reflect(eng::Reflector& r) {
  r.field("_toggleTrailing", &UI_Item_TrailingGroup::_toggleTrailing)
      .field("_toggleTrailingStore", &UI_Item_TrailingGroup::_toggleTrailingStore);
}

// Unlike the skin page, this does not look up the trail first. An unknown ID still gets a cell,
// whose Refresh returns early and leaves it as the template made it.
std::vector<UI_Item_ToggleTrailing*> UI_Item_TrailingGroup::Init(EUnlockType type, const std::vector<int>& trailingIDs,
                                                                 eng::ui::ToggleGroup* group, UI_IF_SelectSkin& form) {
  _unlockType = type;
  gameObject()->SetName(std::string("Page") + std::to_string(static_cast<int>(type)));
  std::vector<UI_Item_ToggleTrailing*> made;
  for (int id : trailingIDs) {
    UI_Item_ToggleTrailing* item =
        type == EUnlockType::OwnedUnlock
            ? MakeToggle<UI_Item_ToggleTrailing_Store>(_toggleTrailingStore.get(), *this, group)
            : MakeToggle<UI_Item_ToggleTrailing>(_toggleTrailing.get(), *this, group);
    if (item == nullptr) continue;
    item->Init(id, form);
    made.push_back(item);
  }
  return made;
}

}  // namespace velmora
