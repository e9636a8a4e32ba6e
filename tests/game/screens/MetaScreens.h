#pragma once
// The booted game for the collection, pack, sign-in, skill and reward screens: the shipped
// tables with round prices in the global row (a skin of the first class costs 300, a discount
// takes 30 % off), and an SDK that records what it is asked and answers whether an ad is ready.

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/data/save/GL_CoreData.h"
#include "game/flow/GameTables.h"
#include "game/services/GL_SDK.h"
#include "game/services/SdkData.h"
#include "game/ui/forms/UI_Diplomats.h"
#include "tests/game/screens/BootedGame.h"
#include "tests/game/services/RecordingBridge.h"

namespace velmora::testing {

class MetaScreens : public BootedGame {
 protected:
  static constexpr int kSkinPrice1 = 300, kSkinPrice2 = 1500, kSkinPriceAD = 200;
  static constexpr float kSkinDiscount = 0.7f;

  void BeforeBoot() override {
    const std::filesystem::path tables = DataDir() / "tables";
    std::filesystem::create_directories(tables / "Json");
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VELMORA_ASSETS_DIR) / "Json"))
      std::filesystem::copy_file(entry.path(), tables / "Json" / entry.path().filename());
    std::ifstream in(tables / "Json/TableGlobalVariable.json");
    nlohmann::json global = nlohmann::json::parse(in);
    in.close();
    global["1"]["SkinPrice1"] = kSkinPrice1;
    global["1"]["SkinPrice2"] = kSkinPrice2;
    global["1"]["SkinPriceAD"] = kSkinPriceAD;
    global["1"]["SkinDiscount"] = kSkinDiscount;
    std::ofstream(tables / "Json/TableGlobalVariable.json") << global.dump();
    ASSERT_TRUE(UseTableFolder((tables / "").string()));
  }
  void SetUp() override {
    BootedGame::SetUp();
    auto owned = std::make_unique<RecordingBridge>();
    sdk = owned.get();
    sdk->available = true;
    GL_SDK::instance().SetBridge(std::move(owned));
  }

  // Shows a form and lets its show animation and first delayed calls run.
  void Open(const std::string& form, const std::any& data = {}) {
    UI_Diplomats::instance().ShowUI(form, data);
    Frames(12);
  }
  static void Coins(int coins) { GL_CoreData::instance().MoneyNumber(coins); }
  static int Coins() { return GL_CoreData::instance().MoneyNumber(); }
  // The SDK reports that the ad of `site` played through.
  void CompleteAd(const std::string& site) {
    sdk->Send("onAdPlayCompleted", SJson{site}.ToJson());
    Frames(2);
  }
  // How often the SDK heard the call (a prefix of the recorded line, "strimo AddCoin gt_ad_button_show").
  size_t Heard(const std::string& call) const { return sdk->Calls(call).size(); }

  RecordingBridge* sdk = nullptr;
};

}  // namespace velmora::testing
