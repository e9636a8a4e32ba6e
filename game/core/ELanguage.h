#pragma once
// The fourteen UI languages. The values are stored in the save file (_languageIndex), so they never
// change; the text table has one column per language (see TableTextData::Text).

namespace velmora {

enum class ELanguage : int {
  EN = 0,
  CN = 1,  // simplified Chinese
  HK = 2,  // traditional Chinese
  JA = 3,
  KO = 4,
  FR = 5,
  DE = 6,
  IT = 7,
  PT = 8,
  ES = 9,
  RU = 10,
  ID = 11,  // Indonesian; its text column is named "Indonesian"
  TR = 12,
  AR = 13,
};

inline constexpr int kLanguageCount = 14;

}  // namespace velmora
