#pragma once
// Dropdown: a button that shows the chosen option in its caption and, when clicked, opens a
// list built from its template: the template (usually inactive, with a scroll view) is copied
// as the child "Dropdown List" of the dropdown, with its own canvas on top of everything, and
// its item (the first toggle inside it) is copied once per option ("Item <i>: <text>"). A
// full-screen "Blocker" behind the list closes it when clicked elsewhere. Choosing an item sets
// the value and closes the list.

#include "engine/core/Core.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

#include <memory>
#include <string>
#include <vector>

namespace eng::ui {

struct OptionData {
  std::string text;
  std::shared_ptr<Sprite> image;
};

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  static void Reflect(Reflector& r);

  Ref<RectTransform> templateRect;  // "template" in templates
  Ref<Text> captionText;
  Ref<Image> captionImage;
  Ref<Text> itemText;    // inside the template's item
  Ref<Image> itemImage;  // inside the template's item
  std::vector<OptionData> options;
  UIEvent<int> onValueChanged;

  int value() const { return _value; }
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  void RefreshShownValue();

  // Virtual so a game drop-down can adjust the list after it opens.
  virtual void Show();
  virtual void Hide();
  bool IsExpanded() const { return static_cast<bool>(_list); }
  GameObject* list() const { return _list.Get(); }

  void OnPointerClick(PointerEventData& e) override;

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  void Set(int v, bool notify);
  int _value = 0;
  Ref<GameObject> _list;
  Ref<GameObject> _blocker;
};

}  // namespace eng::ui

namespace eng {
template <>
struct FieldTraits<ui::OptionData> {
  static constexpr FieldKind kind = FieldKind::Custom;
  // "text" or {"text": "...", "image": "Sprite/Path"}
  static std::string Read(ui::OptionData& out, const Json& v, FieldReader& reader);
  static void Copy(const ui::OptionData& from, ui::OptionData& to, const CloneContext&) { to = from; }
};
}  // namespace eng
