#pragma once
// The save record <-> MS-NRBF bytes, plus the text form of the save tool (dump lines and
// PATH=VALUE edits). None of these throws.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/save/ArchivedData_Character.h"

namespace velmora {

// The library name our files carry for the game's classes. Readers accept any library name; this
// one matches the reference program's assembly ("Velmora", version 1.0.0.0), so the .NET
// BinaryFormatter resolves our files without a binder.
inline constexpr const char* kSaveLibraryName = "Velmora, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

struct SaveDecodeResult {
  std::shared_ptr<ArchivedData_Character> record;  // null on failure
  std::string error;
};

// Reads a stream whose root is an ArchivedData_Character. Members are found by name: order
// changes, extra members and missing members (which keep their defaults) all load.
SaveDecodeResult DecodeCharacterData(std::span<const uint8_t> bytes) noexcept;

// Writes the record as BinaryFormatter lays it out: objects in breadth-first order, lists as
// List`1 with _items/_size/_version, the dictionary with its comparer and key/value pairs.
bool EncodeCharacterData(const ArchivedData_Character& record, std::vector<uint8_t>& out,
                         std::string* error = nullptr, std::string_view libraryName = kSaveLibraryName) noexcept;

// One line per value, "path=value" (see docs/save-file.md for the shape).
std::string DumpCharacterData(const ArchivedData_Character& record);

// Applies one "PATH=VALUE" edit. Returns false (with `error`) and leaves the record unchanged
// when the path or value is bad.
bool SetCharacterData(ArchivedData_Character& record, std::string_view assignment, std::string& error);

// Shortest text that reads back to the same value (0.625, 12.5, 29456789.25).
std::string FormatFloat(float v);
std::string FormatDouble(double v);

}  // namespace velmora
