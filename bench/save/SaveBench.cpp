// The save file's cost per write and per read, on the fully populated fixture record.
//   BM_EncodeAndAtomicWrite: serialise + temporary file + fsync + rename (what RealSaveData does)
//   BM_ReadAndDecode: open + read + deserialise (what LoadArchivedData does)
// The codec alone is measured too, to tell it apart from the file system.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/log/Log.h"
#include "game/data/save/GL_FileReadWirte.h"
#include "game/data/save/SaveCodec.h"

namespace {

using namespace velmora;

std::vector<uint8_t> FullFixture() {
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/tests/game/data/save/fixtures/full.bin", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::shared_ptr<ArchivedData_Character> FullRecord() { return DecodeCharacterData(FullFixture()).record; }

struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    char pattern[] = "/tmp/velmora-bench-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
};

void BM_Encode(benchmark::State& state) {
  auto record = FullRecord();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    EncodeCharacterData(*record, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMicrosecond);

void BM_Decode(benchmark::State& state) {
  std::vector<uint8_t> bytes = FullFixture();
  for (auto _ : state) {
    auto r = DecodeCharacterData(bytes);
    benchmark::DoNotOptimize(r.record.get());
  }
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMicrosecond);

void BM_EncodeAndAtomicWrite(benchmark::State& state) {
  auto record = FullRecord();
  TempFolder folder;
  GL_FileReadWirte file;
  file.InitPath((folder.path / "CharacterData").string());
  for (auto _ : state) {
    if (!file.Wirte(*record)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_EncodeAndAtomicWrite)->Unit(benchmark::kMicrosecond);

void BM_ReadAndDecode(benchmark::State& state) {
  auto record = FullRecord();
  TempFolder folder;
  GL_FileReadWirte file;
  file.InitPath((folder.path / "CharacterData").string());
  file.Wirte(*record);
  for (auto _ : state) {
    auto r = file.Read();
    if (!r) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(r.get());
  }
}
BENCHMARK(BM_ReadAndDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
