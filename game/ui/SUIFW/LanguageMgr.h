#pragma once
// The current UI language and the text lookups of the text table. Setting the language
// refreshes every loaded form at once and tells the fixed labels through the event bus
// (EID_ChangeLanguage, delivered at the bus's next pass).

#include <string>

#include "game/core/Singleton.h"
#include "game/core/ELanguage.h"
#include "game/data/tables/TableDic.h"
#include "game/data/tables/TableRows.h"

namespace velmora {
class GL_CoreData;
}

namespace velmora::SUIFW {

class LanguageMgr : public Singleton<LanguageMgr> {
 public:
  static constexpr const char* kTypeName = "SUIFW.LanguageMgr";

  // Made on first use over the loaded text table, in GL_CoreData's language.
  static LanguageMgr& GetInstance() { return instance(); }
  // Makes the save owner's language setter reach this manager.
  static void ConnectCoreData(GL_CoreData& coreData);

  // The text of `id` in the current language; empty (logged) for a negative id or a missing
  // entry. The two characters backslash-n become a line break.
  std::string ShowText(int id) const { return GetText(id, _language); }
  // The same for `language`, falling back to the EN text when the column is empty.
  std::string GetText(int id, ELanguage language) const;

  ELanguage Language() const { return _language; }
  // Also mirrors the texts' left and right alignments for a right-to-left language.
  void Language(ELanguage value);
  static bool ReadsRightToLeft(ELanguage language) { return language == ELanguage::AR; }

  // Replaces the text table (tests and tools).
  void SetTable(DataModule::TableDic<DataModule::TableTextData> table);
  size_t TextCount() const { return _DicLauguageCache.size(); }

  static std::string ReplaceLineBreaks(std::string text);

 private:
  friend class Singleton<LanguageMgr>;
  LanguageMgr();

  DataModule::TableDic<DataModule::TableTextData> _DicLauguageCache;
  ELanguage _language = ELanguage::EN;
};

}  // namespace velmora::SUIFW
