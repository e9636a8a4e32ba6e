/*
 * Wires up the rating prompt in Init; both buttons close the form, and only one of them changes
 * the save.
 */
#include "game/ui/screens/UI_IF_RateUs.h"

#include "game/data/save/GL_CoreData.h"
#include "game/services/GL_AD_Logic.h"

namespace velmora {

void UI_IF_RateUs::Init() {
  SetLayer(SUIFW::UIFormType::PopUp, SUIFW::UIFormLucenyType::ImPenetrable);
  RigisterButtonObjectEvent("btn_sure", [this](eng::GameObject*) {
    GL_CoreData& data = GL_CoreData::instance();
    data.ArchivedData()._isRateUs = kRateUsDone;
    // Saved before the rating call, so the mark is already stored if the player leaves there.
    data.SaveData();
    GL_AD_Logic::instance().Open_Evaluate();
    CloseUIForm();
  });
  RigisterButtonObjectEvent("btn_Later", [this](eng::GameObject*) { CloseUIForm(); });
  SortOnItsOwnAfterCreation(kSortingOrder);
}

}  // namespace velmora
