// velmora-save: look into and edit a save file "CharacterData".
//   velmora-save dump FILE               one line per value
//   velmora-save new FILE [--money N] [--force]
//                                        the record a new player starts with; an existing FILE
//                                        is replaced only with --force
//   velmora-save set FILE PATH=VALUE...  change values, write the file back atomically
// Exit 0 on success, 2 when the file or an edit is bad (nothing is written then), 1 on misuse.

#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/RegularFile.h"
#include "game/data/save/GL_FileReadWirte.h"
#include "game/data/save/GameClock.h"
#include "game/data/save/SaveCodec.h"

namespace {

using namespace velmora;

int Usage() {
  std::cerr << "usage: velmora-save dump FILE\n"
               "       velmora-save new FILE [--money N] [--force]\n"
               "       velmora-save set FILE PATH=VALUE ...\n";
  return 1;
}

int Fail(const std::string& file, const std::string& reason) {
  std::cerr << "velmora-save: " << file << ": " << reason << "\n";
  return 2;
}

// Reads and decodes FILE; on failure sets `reason`.
std::shared_ptr<ArchivedData_Character> Load(const std::string& file, std::string& reason) {
  std::vector<uint8_t> bytes;
  const eng::FileRead read = eng::ReadRegularFile(file, GL_FileReadWirte::kMaxFileSize, bytes);
  if (!read.ok()) {
    reason = read.error;
    return nullptr;
  }
  if (bytes.empty()) {
    reason = "the file is empty";
    return nullptr;
  }
  SaveDecodeResult decoded = DecodeCharacterData(bytes);
  if (!decoded.record) reason = decoded.error;
  return decoded.record;
}

int Save(const std::string& file, const ArchivedData_Character& record) {
  GL_FileReadWirte writer;
  writer.InitPath(file);
  if (!writer.Wirte(record)) return Fail(file, writer.LastError());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  eng::Log::SetStderrEnabled(false);
  if (argc < 3) return Usage();
  std::string command = argv[1];
  std::string file = argv[2];
  if (command == "dump" && argc == 3) {
    std::string reason;
    auto record = Load(file, reason);
    if (!record) return Fail(file, reason);
    std::cout << DumpCharacterData(*record);
    return std::cout.good() ? 0 : 1;
  }
  if (command == "new") {
    int32_t money = 0;
    bool force = false;
    for (int i = 3; i < argc; ++i) {
      const std::string_view flag = argv[i];
      if (flag == "--force") {
        force = true;
        continue;
      }
      if (flag != "--money" || i + 1 >= argc) return Usage();
      const std::string_view value = argv[++i];
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), money);
      if (ec != std::errc() || end != value.data() + value.size() || money < 0) return Usage();
    }
    // Anything at FILE (a save, or what is in its place) is the player's until told otherwise.
    std::error_code ec;
    if (!force && std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found)
      return Fail(file, "exists; give --force to replace it with a new player's save");
    // What the game writes at the end of a new player's first frame.
    ArchivedData_Character record;
    const LocalClock& clock = LocalClock::Default();
    record._moneyNumber = money;
    record._recordMinute = clock.MinutesSince1970();
    LocalDate today = clock.Today();
    record._loginDayData = std::make_shared<LoginDayData>(LoginDayData{today.year, today.month, today.day});
    record._loginDayNumber = 1;
    return Save(file, record);
  }
  if (command == "set" && argc >= 4) {
    std::string reason;
    auto record = Load(file, reason);
    if (!record) return Fail(file, reason);
    for (int i = 3; i < argc; ++i) {
      std::string error;
      if (!SetCharacterData(*record, argv[i], error)) return Fail(file, std::string(argv[i]) + ": " + error);
    }
    return Save(file, *record);
  }
  return Usage();
}
