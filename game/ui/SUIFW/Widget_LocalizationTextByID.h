#pragma once
// A fixed label of a template: shows text `_id` of the text table and follows language changes.

#include "engine/core/Core.h"
#include "game/core/EventParam.h"
#include "game/core/ELanguage.h"

namespace eng::ui {
class Text;
}

namespace velmora::SUIFW {

class Widget_LocalizationTextByID : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r);

  int _id = 0;
  bool isBold = false;
  bool isRichTextLabel = false;  // the label is a rich-text label: its style is left alone
  ELanguage _curLanguage = ELanguage::EN;

  // Shows the text in `language`.
  void ChangeLanguage(ELanguage language);
  void OnChangeLanguage(const EventParamPtr& param);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  eng::ui::Text* Label() const;
  bool _registered = false;
};

}  // namespace velmora::SUIFW
