// libFuzzer target: bytes as a data table. The first byte picks the row type, the rest is the
// table text; whatever reads must read the same way again.

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/log/Log.h"
#include "game/data/tables/DataModuleManager.h"
#include "game/data/tables/JsonHelper.h"

namespace {

using Tables = DataModule::DataModuleManager::Tables;

template <size_t I>
void ReadAs(std::string_view text) {
  using Dic = std::tuple_element_t<I, Tables>;
  Dic table;
  std::string error;
  const bool ok = DataModule::JsonHelper::DeserializeFromJsonString(text, table, error);
  if (!ok && (error.empty() || table.size() != 0)) std::abort();  // a refusal says why, keeps nothing
}

template <size_t... I>
void Dispatch(size_t which, std::string_view text, std::index_sequence<I...>) {
  ((which == I ? ReadAs<I>(text) : void()), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (eng::Log::SetStderrEnabled(false), true);
  (void)quiet;
  if (size == 0) return 0;
  constexpr size_t count = std::tuple_size_v<Tables>;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  Dispatch(data[0] % count, text, std::make_index_sequence<count>{});
  int key = 0;
  DataModule::JsonHelper::ParseRowKey(text, key);
  return 0;
}
