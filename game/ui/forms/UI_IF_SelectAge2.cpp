/*
 * Builds a strip of year cells from one template cell and takes the age from the cell at the
 * centre. Init makes the cells and sizes their container before it starts the scroll view,
 * onUpdate restyles the cells by their distance from the centre, and OnConfirm turns the centred
 * index back into a year. The order of _listItemYear matters, since the scroll view's
 * curChildIndex is used directly as an index into it.
 */
#include "game/ui/forms/UI_IF_SelectAge2.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/Layout.h"
#include "game/core/GL_Time.h"
#include "game/ui/SUIFW/UiNodeHelper.h"

namespace velmora {

void UI_Item_SelectAge2Year::Reflect(eng::Reflector& r) {
  r.field("_normalColor", &UI_Item_SelectAge2Year::_normalColor)
      .field("_selectColor", &UI_Item_SelectAge2Year::_selectColor)
      .field("_normalScale", &UI_Item_SelectAge2Year::_normalScale)
      .field("_selectScale", &UI_Item_SelectAge2Year::_selectScale);
}

void UI_Item_SelectAge2Year::Init(int year) {
  _year = year;
  _textYear = GetComponentInChildren<eng::ui::Text>(true);
  _rectT = GetComponent<eng::ui::RectTransform>();
  if (_textYear) _textYear->SetText(std::to_string(year));
}

void UI_Item_SelectAge2Year::Highlight(float a) {
  // Cells further out than the highlight distance keep the plain look. Halfway, with a = 0.5, the
  // default scales give 1.2 + (1.0 - 1.2) * 0.5 = 1.1.
  a = std::clamp(a, 0.0f, 1.0f);
  if (!_textYear) return;
  _textYear->SetColor(eng::Lerp(_selectColor, _normalColor, a));
  const float scale = _selectScale + (_normalScale - _selectScale) * a;
  _textYear->transform()->SetLocalScale({scale, scale, 1.0f});
}

void UI_IF_SelectAge2::Init() {
  InitAgeForm();
  eng::GameObject* root = gameObject();
  if (eng::Transform* node = SUIFW::UiNodeHelper::FindTheChildNode(root, "ItemYear"))
    _itemYear = node->gameObject()->GetComponent<UI_Item_SelectAge2Year>();
  if (eng::Transform* node = SUIFW::UiNodeHelper::FindTheChildNode(root, "svCenter"))
    _svCenter = node->gameObject()->GetComponent<ScrollViweCenterOnChild>();
  _itemYearRoot = SUIFW::UiNodeHelper::FindTheChildNode(root, "Content");
  if (_itemYear && _itemYearRoot) {
    const int thisYear = GL_Time::instance().Now().year;
    for (int year = kFirstYear; year <= thisYear; ++year) {
      eng::GameObject* copy = eng::Object::Instantiate(*_itemYear->gameObject(), _itemYearRoot.Get());
      copy->SetActive(true);
      auto* item = copy->GetComponent<UI_Item_SelectAge2Year>();
      item->Init(year);
      _listItemYear.emplace_back(item);
    }
    // The template is switched off once the copies exist; each copy was activated on its own, so
    // only real years show.
    _itemYear->gameObject()->SetActive(false);
    // The strip is as wide as its cells, so every year can reach the centre.
    auto* content = _itemYearRoot->gameObject()->GetComponent<eng::ui::RectTransform>();
    auto* grid = _itemYearRoot->gameObject()->GetComponent<eng::ui::GridLayoutGroup>();
    if (content && grid) {
      const float n = static_cast<float>(_listItemYear.size());
      // n cells have n - 1 gaps: 3 cells of width 100 with spacing 10 need 320. The height is left
      // as it was.
      content->SetSizeDelta({n * grid->cellSize.x + (n - 1) * grid->spacing.x, content->sizeDelta().y});
    }
  }
  if (_svCenter) {
    _svCenter->Init();
    // Years were added in ascending order, so the last index is this year.
    _svCenter->SetChildInIndex(static_cast<int>(_listItemYear.size()) - 1, false);
  }
  RigisterButtonObjectEvent("btnSelectAgeOK", [this](eng::GameObject*) { OnConfirm(); });
  RigisterButtonObjectEvent("btnReEnter", [this](eng::GameObject*) { ReEnter(); });
  RigisterButtonObjectEvent("btnExit", [](eng::GameObject*) { ExitGame(); });
  RigisterButtonObjectEvent("btnYearRight", [this](eng::GameObject*) {
    if (_svCenter) _svCenter->SetChildInIndex(_svCenter->curChildIndex + 1, true);
  });
  RigisterButtonObjectEvent("btnYearLeft", [this](eng::GameObject*) {
    if (_svCenter) _svCenter->SetChildInIndex(_svCenter->curChildIndex - 1, true);
  });
}

// Nothing here moves the strip, so showing the form again does not bring it back to this year.
void UI_IF_SelectAge2::Refresh() {
  ShowRefusal(false);
  Report(EOutcome::Shown);
}

void UI_IF_SelectAge2::onUpdate() {
  if (!_svCenter) return;
  const auto* viewRect = _svCenter->GetComponent<eng::ui::RectTransform>();
  if (viewRect == nullptr) return;
  // Horizontal distance between the middles of the item and of the view, in the view's units.
  const eng::Transform* view = _svCenter->transform();
  // The average of two opposite corners is the middle of the rectangle. Converting it to the
  // view's space keeps the distance comparable with kHighlightDistance at any canvas scale.
  auto middle = [view](const eng::ui::RectTransform& rect) {
    eng::Vec3 c[4];
    rect.GetWorldCorners(c);
    return view->InverseTransformPoint((c[0] + c[2]) * 0.5f).x;
  };
  const float centre = middle(*viewRect);
  for (const auto& item : _listItemYear) {
    if (!item || !item->_rectT) continue;
    // The absolute value treats both sides alike: a cell 110 units left or right of the centre
    // gets 0.5.
    item->Highlight(std::abs(middle(*item->_rectT) - centre) / kHighlightDistance);
  }
}

int UI_IF_SelectAge2::CentredYear() const {
  if (!_svCenter) return 0;
  const int index = _svCenter->curChildIndex;
  // 0 can stand for "no year" because the strip starts at kFirstYear, and OnConfirm ignores it.
  if (index < 0 || index >= static_cast<int>(_listItemYear.size()) || !_listItemYear[index]) return 0;
  return _listItemYear[index]->Year();
}

void UI_IF_SelectAge2::OnConfirm() {
  const int year = CentredYear();
  if (year == 0) return;
  // Only the year is known, so the birthday counts as already passed: 2010 chosen in 2024 gives 14
  // on any day. The lower bound of 0 covers a clock set back after the strip was built.
  Judge(std::max(GL_Time::instance().Now().year - year, 0));
}

}  // namespace velmora
