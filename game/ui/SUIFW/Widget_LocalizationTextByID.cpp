/*
 * Keeps a Text label on the same object filled with the table text of a fixed id. Start sets the
 * style and first text and then subscribes to the language event; each event fetches the text
 * again, and OnDestroy ends the subscription.
 */
#include "game/ui/SUIFW/Widget_LocalizationTextByID.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/core/GL_GameEvent.h"
#include "game/data/save/GL_CoreData.h"
#include "game/ui/SUIFW/LanguageMgr.h"

namespace velmora::SUIFW {

void Widget_LocalizationTextByID::Reflect(eng::Reflector& r) {
  r.field("_id", &Widget_LocalizationTextByID::_id)
      .field("isBold", &Widget_LocalizationTextByID::isBold)
      .field("isRichTextLabel", &Widget_LocalizationTextByID::isRichTextLabel);
}

eng::ui::Text* Widget_LocalizationTextByID::Label() const { return GetComponent<eng::ui::Text>(); }

void Widget_LocalizationTextByID::Start() {
  if (eng::ui::Text* label = Label()) {
    // A rich text label keeps its own font style, and isBold is ignored.
    if (isRichTextLabel) {
      label->supportRichText = true;
    } else {
      label->fontStyle = isBold ? eng::ui::FontStyle::Bold : eng::ui::FontStyle::Normal;
    }
  }
  ChangeLanguage(GL_CoreData::instance().Language());
  GL_GameEvent::instance().RegisterEvent(EEventID::EID_ChangeLanguage,
                                         EventCallBack::Of<&Widget_LocalizationTextByID::OnChangeLanguage>(this));
  _registered = true;
}

void Widget_LocalizationTextByID::OnDestroy() {
  // An object destroyed before its Start ran has nothing to unregister.
  if (!_registered) return;
  // existing() is checked for null, as the bus may already be gone.
  if (GL_GameEvent* bus = GL_GameEvent::existing())
    bus->UnregisterEvent(EEventID::EID_ChangeLanguage,
                         EventCallBack::Of<&Widget_LocalizationTextByID::OnChangeLanguage>(this));
  _registered = false;
}

void Widget_LocalizationTextByID::ChangeLanguage(ELanguage language) {
  // The text follows the manager's current language, not the argument, which is only recorded. The
  // manager stores its language before sending the event, so the new text is found.
  if (eng::ui::Text* label = Label()) label->SetText(LanguageMgr::GetInstance().ShowText(_id));
  _curLanguage = language;
}

void Widget_LocalizationTextByID::OnChangeLanguage(const EventParamPtr& param) {
  // A parameter of another type is ignored.
  if (const auto* p = ParamAs<EventParam<ELanguage>>(param)) ChangeLanguage(p->_param);
}

}  // namespace velmora::SUIFW
