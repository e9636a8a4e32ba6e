/*
 * Answers the pack window's questions by comparing a pack's table values with its linked saved
 * progress; a pack without a linked record reads as a default one.
 */
#include "game/level/LevelRecords.h"

namespace velmora {

namespace {
// The static record outlives the call, so returning a reference to it is valid.
const SPlotPackageArchiveInfo& ArchiveOrZero(const std::shared_ptr<SPlotPackageArchiveInfo>& archive) {
  static const SPlotPackageArchiveInfo zero;
  return archive ? *archive : zero;
}
}  // namespace

int32_t SPlotPackageInfo::GetUnlockParem() const { return _unlockParam - ArchiveOrZero(_archiveInfo)._unlockParam; }

bool SPlotPackageInfo::IsMaxLevel() const { return ArchiveOrZero(_archiveInfo)._maxPlayLevel >= LevelCount() - 1; }

float SPlotPackageInfo::GetTrailingProgress() const {
  // An empty pack would divide by zero.
  if (_levelInfoList.empty()) return 0.0f;
  return static_cast<float>(ArchiveOrZero(_archiveInfo)._curLevelIndex) / static_cast<float>(LevelCount());
}

std::string SPlotPackageInfo::GetTrailingProgressString() const {
  return std::to_string(ArchiveOrZero(_archiveInfo)._curLevelIndex) + "/" + std::to_string(LevelCount());
}

bool SPlotPackageInfo::IsLevelCheck() const {
  int32_t index = _levelUnlockInfo ? _levelUnlockInfo->_curLevelIndex : 0;
  // The index counts from 0 and the unlock level from 1: level 10 is reached at index 9.
  return index >= _unlockLevel - 1;
}

bool SPlotPackageInfo::CanPlay() const { return IsUnlockParemCheck() || ArchiveOrZero(_archiveInfo)._curLevelIndex > 0; }

}  // namespace velmora
