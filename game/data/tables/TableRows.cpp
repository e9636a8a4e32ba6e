/*
 * Picks a text row's column for a language and returns a reference into that row, so the result
 * must not outlive the row.
 */
#include "game/data/tables/TableRows.h"

namespace DataModule {

const std::string& TableTextData::Text(velmora::ELanguage language) const {
  using velmora::ELanguage;
  switch (language) {
    case ELanguage::EN: return EN;
    case ELanguage::CN: return CN;
    case ELanguage::HK: return HK;
    case ELanguage::JA: return JA;
    case ELanguage::KO: return KO;
    case ELanguage::FR: return FR;
    case ELanguage::DE: return DE;
    case ELanguage::IT: return IT;
    case ELanguage::PT: return PT;
    case ELanguage::ES: return ES;
    case ELanguage::RU: return RU;
    // The row's ID member is its integer id, so this language's text stands in Indonesian.
    case ELanguage::ID: return Indonesian;
    case ELanguage::TR: return TR;
    case ELanguage::AR: return AR;
  }
  return EN;  // a value outside the enumeration
}

}  // namespace DataModule
