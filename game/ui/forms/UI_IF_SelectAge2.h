#pragma once
// "SelectAge2": the birth-year form. A paging strip of years from 1900 to this year, centred on
// this year at the start; the centred year is larger and in the select colour. OK takes this year
// minus the centred year as the age.

#include <vector>

#include "engine/ui/Graphic.h"
#include "game/ui/forms/UI_AgeForm.h"
#include "game/ui/widgets/ScrollViweCenterOnChild.h"

namespace velmora {

// One year of the strip.
class UI_Item_SelectAge2Year : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r);
  // The text and the rectangle of its object; the text shows the year.
  void Init(int year);
  int Year() const { return _year; }
  // a: 0 at the centre of the strip, 1 from 220 units away.
  void Highlight(float a);

  eng::Color _normalColor{0.17f, 0.17f, 0.23f, 1.0f};
  eng::Color _selectColor{0.95f, 0.70f, 0.24f, 1.0f};
  float _normalScale = 1.0f;
  float _selectScale = 1.2f;
  int _year = 0;
  eng::Ref<eng::ui::Text> _textYear;
  eng::Ref<eng::ui::RectTransform> _rectT;
};

class UI_IF_SelectAge2 : public UI_AgeForm {
 public:
  static constexpr float kHighlightDistance = 220.0f;

  static void Reflect(eng::Reflector& r) { UI_AgeForm::Reflect(r); }
  void Init() override;
  void Refresh() override;
  void RefreshLanguage() override {}
  void onUpdate() override;

  // "btnSelectAgeOK".
  void OnConfirm();
  // The year at the centre; 0 when there is none.
  int CentredYear() const;

  eng::Ref<UI_Item_SelectAge2Year> _itemYear;
  eng::Ref<ScrollViweCenterOnChild> _svCenter;
  eng::Ref<eng::Transform> _itemYearRoot;
  std::vector<eng::Ref<UI_Item_SelectAge2Year>> _listItemYear;
};

}  // namespace velmora
