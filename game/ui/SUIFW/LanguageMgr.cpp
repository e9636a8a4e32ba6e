/*
 * Looks up UI texts by id and switches the language they are shown in. A lookup takes the column
 * of the wanted language, falls back to EN and then turns written line breaks into real ones. A
 * switch stores the language first, then mirrors the text alignment, refreshes loaded forms and
 * sends the event, so each of these already sees the new value.
 */
#include "game/ui/SUIFW/LanguageMgr.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"  // Graphic.h needs the canvas complete
#include "engine/ui/Graphic.h"
#include "game/core/GL_GameEvent.h"
#include "game/data/save/GL_CoreData.h"
#include "game/data/tables/DataModuleManager.h"
#include "game/ui/SUIFW/UIManager.h"

namespace velmora::SUIFW {

// Sets the fields directly instead of calling the Language setter, so creating the manager
// refreshes no form and sends no event.
LanguageMgr::LanguageMgr() {
  SetTable(DataModule::DataModuleManager::instance().TableTextData_Dictionary());
  _language = GL_CoreData::instance().Language();
  eng::ui::Text::SetMirroredAlignment(ReadsRightToLeft(_language));
}

void LanguageMgr::ConnectCoreData(GL_CoreData& coreData) {
  coreData.Hooks().changeLanguage = [](ELanguage language) { LanguageMgr::GetInstance().Language(language); };
}

void LanguageMgr::SetTable(DataModule::TableDic<DataModule::TableTextData> table) {
  _DicLauguageCache = std::move(table);
  if (_DicLauguageCache.empty()) eng::Log::Error("多语言字典为空");
}

std::string LanguageMgr::ReplaceLineBreaks(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The bound check keeps a lone backslash at the end of the text as it is.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string LanguageMgr::GetText(int id, ELanguage language) const {
  if (id < 0) return {};
  const DataModule::TableTextData* entry = _DicLauguageCache.Find(id);
  if (entry == nullptr) {
    // An id the table does not have is a data error; the label stays empty and the caller goes on.
    eng::Log::Error(kTypeName, "/ShowText()/ Query is Null!  Parameter lauguageID: ", id);
    return {};
  }
  const std::string* text = &entry->Text(language);
  // An empty column is replaced by EN without logging; only a missing id counts as an error.
  if (text->empty()) text = &entry->EN;
  return ReplaceLineBreaks(*text);
}

void LanguageMgr::Language(ELanguage value) {
  _language = value;
  eng::ui::Text::SetMirroredAlignment(ReadsRightToLeft(value));
  // Only loaded forms have texts to refresh; without a manager there are none.
  if (UIManager* manager = UIManager::Existing()) manager->RefreshLanguage();
  // The event needs a current engine; without one the language still changes.
  if (eng::Engine::Current() != nullptr)
    GL_GameEvent::instance().SendEvent(EEventID::EID_ChangeLanguage, MakeEventParam(value));
}

}  // namespace velmora::SUIFW
