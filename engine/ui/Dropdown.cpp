/*
 * Runs a dropdown whose pop-up list is cloned from a template each time it opens. A left click
 * calls Show, which puts a full-screen blocker under the root canvas and a copy of the template
 * under the dropdown, with one item per option. Choosing an item sets the value and closes the
 * list, while clicking the blocker only closes it. Value changes go through Set, which clamps,
 * refreshes the caption and then notifies. The list and blocker are held by reference so that Hide
 * can destroy both.
 */
#include "engine/ui/Dropdown.h"

#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace eng {
// Accepts a plain string as shorthand for an option with text only. Returns an empty string on
// success and otherwise the error message. The option is reset first, so keys that are left out
// stay blank.
std::string FieldTraits<ui::OptionData>::Read(ui::OptionData& out, const Json& v, FieldReader& reader) {
  out = {};
  if (v.is_string()) {
    out.text = v.get<std::string>();
    return {};
  }
  if (!v.is_object()) return "expected an option text or {\"text\", \"image\"}, " + detail::DescribeJson(v);
  if (v.contains("text")) {
    if (!v["text"].is_string()) return "text: expected a string";
    out.text = v["text"].get<std::string>();
  }
  // A null image means no image, whereas a path that does not load is an error.
  if (v.contains("image") && !v["image"].is_null()) {
    if (!v["image"].is_string()) return "image: expected a sprite path";
    out.image = reader.Load<Sprite>(v["image"].get<std::string>());
    if (!out.image) return "image: cannot load sprite \"" + v["image"].get<std::string>() + "\"";
  }
  return {};
}
}  // namespace eng

namespace eng::ui {

void Dropdown::Reflect(Reflector& r) {
  Selectable::Reflect(r);
  r.field("template", &Dropdown::templateRect)
      .field("captionText", &Dropdown::captionText)
      .field("captionImage", &Dropdown::captionImage)
      .field("itemText", &Dropdown::itemText)
      .field("itemImage", &Dropdown::itemImage)
      .field("options", &Dropdown::options)
      .field("value", &Dropdown::_value);
}

void Dropdown::Start() {
  if (RectTransform* t = templateRect.Get()) t->gameObject()->SetActive(false);
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  // The blocker sits under the root canvas and not under this object, so it has to be removed
  // explicitly.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

// With three options, 7 becomes 2 and -1 becomes 0; with none the value is 0. The caption is
// refreshed even when the value stays the same, because the options may have changed, and before
// listeners run, so they see the new caption.
void Dropdown::Set(int v, bool notify) {
  if (options.empty()) {
    v = 0;
  } else {
    v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  }
  const bool changed = v != _value;
  _value = v;
  RefreshShownValue();
  if (changed && notify) onValueChanged.Invoke(_value);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options.push_back({t, nullptr});
  RefreshShownValue();
}

// Resets the value without notifying listeners.
void Dropdown::ClearOptions() {
  options.clear();
  _value = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  // The value can be out of range here, for instance with no options; the caption is then blanked.
  const OptionData* o = (_value >= 0 && _value < static_cast<int>(options.size()))
                            ? &options[static_cast<size_t>(_value)]
                            : nullptr;
  if (Text* t = captionText.Get()) t->SetText(o ? o->text : std::string());
  if (Image* i = captionImage.Get()) {
    i->SetSprite(o ? o->image : nullptr);
    // An image without a sprite is switched off, so that it does not draw as a plain rectangle.
    i->SetEnabled(o && o->image);
  }
}

void Dropdown::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  Show();
}

namespace {
// Path of `target` below `root` ("" for root itself); false when it is not below it.
bool PathBelow(const Transform* root, const Transform* target, std::string& path) {
  std::vector<std::string> names;
  for (const Transform* t = target; t; t = t->parent()) {
    if (t == root) {
      path.clear();
      // Names were gathered from the target upwards, so they are joined in reverse: Item, then
      // Content, gives "Content/Item".
      for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += *it;
      }
      return true;
    }
    names.push_back(t->gameObject()->name());
  }
  return false;
}

RectTransform* StretchedChild(const char* name, Transform* parent) {
  GameObject* o = GameObject::Create(name, parent);
  o->SetLayer(parent->gameObject()->layer());
  auto* rt = o->AddComponent<RectTransform>();
  // Anchors at opposite corners with a zero size delta make the child fill its parent and follow
  // its size.
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
  return rt;
}
}  // namespace

// Everything that can be refused is checked before any object is created, so a bad template leaves
// nothing behind.
void Dropdown::Show() {
  if (IsExpanded() || !isActiveAndEnabled() || !IsInteractable()) return;
  RectTransform* tmplRect = templateRect.Get();
  if (!tmplRect) {
    Log::Error("Dropdown ", gameObject()->name(), ": no template");
    return;
  }
  GameObject* tmpl = tmplRect->gameObject();
  Toggle* protoToggle = tmpl->GetComponentInChildren<Toggle>(true);
  if (!protoToggle) {
    Log::Error("Dropdown ", gameObject()->name(), ": the template has no item with a toggle");
    return;
  }
  // The item, text and image references point into the template. Their places are kept as paths,
  // so the matching objects can be found in each copy: the item below the template, text and image
  // below the item.
  std::string itemPath, textPath, imagePath;
  PathBelow(tmpl->transform(), protoToggle->transform(), itemPath);
  const bool hasText = itemText && PathBelow(protoToggle->transform(), itemText->transform(), textPath);
  const bool hasImage = itemImage && PathBelow(protoToggle->transform(), itemImage->transform(), imagePath);

  Canvas* root = GetComponentInParent<Canvas>();
  if (root) root = root->rootCanvas();

  // Blocker behind the list: a click anywhere else closes it.
  if (root) {
    RectTransform* b = StretchedChild("Blocker", root->transform());
    auto* bc = b->gameObject()->AddComponent<Canvas>();
    bc->overrideSorting = true;
    // One less than the list's order, so within the same render mode the blocker draws beneath the
    // list.
    bc->sortingOrder = 29999;
    b->gameObject()->AddComponent<GraphicRaycaster>();
    auto* img = b->gameObject()->AddComponent<Image>();
    // Fully transparent: the image is there to be clicked, not seen.
    img->SetColor(Color::Clear());
    auto* button = b->gameObject()->AddComponent<Button>();
    button->transition = Selectable::Transition::None;
    // The listener holds a reference that it checks, not a bare pointer, as the dropdown may be
    // gone when the click arrives.
    Ref<Dropdown> self(this);
    button->onClick.AddListener([self] {
      if (Dropdown* d = self.Get()) d->Hide();
    });
    _blocker = b->gameObject();
  }

  GameObject* list = Object::Instantiate(*tmpl, transform());
  list->SetName("Dropdown List");
  list->SetActive(true);
  auto* lc = list->GetComponent<Canvas>();
  if (!lc) lc = list->AddComponent<Canvas>();
  lc->overrideSorting = true;
  lc->sortingOrder = 30000;
  if (!list->GetComponent<GraphicRaycaster>()) list->AddComponent<GraphicRaycaster>();
  // Stored before the early return below, so that Hide can still remove a list that got no items.
  _list = list;

  Transform* protoItem = itemPath.empty() ? list->transform() : list->transform()->Find(itemPath);
  if (!protoItem) return;
  Transform* contentT = protoItem->parent();
  auto* itemRect = protoItem->gameObject()->GetComponent<RectTransform>();
  auto* contentRect = contentT ? contentT->gameObject()->GetComponent<RectTransform>() : nullptr;
  protoItem->gameObject()->SetActive(false);
  // Size and position are read before the prototype is destroyed; they set the spacing of the
  // items and the content height.
  const float itemHeight = itemRect ? itemRect->size().y : 0.0f;
  const Vec2 firstPos = itemRect ? itemRect->anchoredPosition() : Vec2(0);
  for (size_t i = 0; i < options.size(); ++i) {
    GameObject* item = Object::Instantiate(*protoItem->gameObject(), contentT);
    item->SetName("Item " + std::to_string(i) + ": " + options[i].text);
    item->SetActive(true);
    if (auto* rt = item->GetComponent<RectTransform>()) {
      // Items stack downwards: with height 40 and a first position of -20 they land at -20, -60
      // and -100.
      rt->SetAnchoredPosition({firstPos.x, firstPos.y - itemHeight * static_cast<float>(i)});
    }
    if (hasText) {
      Transform* t = textPath.empty() ? item->transform() : item->transform()->Find(textPath);
      if (Text* tx = t ? t->gameObject()->GetComponent<Text>() : nullptr) tx->SetText(options[i].text);
    }
    if (hasImage) {
      Transform* t = imagePath.empty() ? item->transform() : item->transform()->Find(imagePath);
      if (Image* im = t ? t->gameObject()->GetComponent<Image>() : nullptr) {
        im->SetSprite(options[i].image);
        im->SetEnabled(options[i].image != nullptr);
      }
    }
    if (Toggle* tg = item->GetComponent<Toggle>()) {
      // Set silently and before the listener is added, so marking the current option does not
      // count as a choice.
      tg->SetIsOnWithoutNotify(static_cast<int>(i) == _value);
      Ref<Dropdown> self(this);
      const int index = static_cast<int>(i);
      // The toggle's new state is ignored, so clicking the option already chosen, which may turn
      // its toggle off, still closes the list. SetValue then notifies nobody, as the value is
      // unchanged.
      tg->onValueChanged.AddListener([self, index](bool) {
        if (Dropdown* d = self.Get()) {
          d->SetValue(index);
          d->Hide();
        }
      });
    }
  }
  Object::Destroy(protoItem->gameObject());
  if (contentRect && itemRect) {
    // Keeps the space the template has around its one item: content 48 high with an item of 40
    // leaves 8, so five options need 208. Content shorter than the item adds nothing.
    const float extra = contentRect->size().y - itemHeight;
    contentRect->SetSizeWithCurrentAnchors(Axis::Vertical,
                                           itemHeight * static_cast<float>(options.size()) + std::max(0.0f, extra));
  }
}

// Also works when nothing is open. Both references are cleared at once, so a later call does not
// destroy the same objects again.
void Dropdown::Hide() {
  if (GameObject* l = _list.Get()) Object::Destroy(l);
  if (GameObject* b = _blocker.Get()) Object::Destroy(b);
  _list = nullptr;
  _blocker = nullptr;
}

}  // namespace eng::ui
