#pragma once
// The rating prompt "RateUs", opened by the ad rules' rate schedule: "btn_sure" ends the
// schedule and opens the store page, "btn_Later" keeps it.

#include "game/ui/forms/KitForm.h"

namespace velmora {

class UI_IF_RateUs : public KitForm {
 public:
  static void Reflect(eng::Reflector&) {}
  static constexpr int kSortingOrder = 100;
  static constexpr int32_t kRateUsDone = -1;

  void Init() override;
};

}  // namespace velmora
