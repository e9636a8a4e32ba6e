#pragma once
// Text ids (TableTextData keys) that code uses directly. Ids that other tables name (skill names,
// pack names, trail names, mission descriptions) are not listed here; the table checks follow
// those references. When code starts using a new id, add it here so the shipped text table is
// checked for it. Placeholders in the texts are written {0}.

#include <array>

namespace velmora::TextId {

inline constexpr int LevelNumber = 16;       // "Level {0}": 1-based Normal level number
// 47 and 67 take the 0-based level index that opens the pack or skill: after clearing level N
// (1-based) the index is N, so "Clear level {0}" reads true with the number as it is.
inline constexpr int UnlockAtLevel = 47;     // "Clear level {0} to unlock": packs and skills
inline constexpr int PackLevelNumber = 59;   // "Stage {0}": 1-based level inside a pack
inline constexpr int PackUnlockLevel = 67;   // "Clear level {0}": a pack cell's level
inline constexpr int SignInDay = 72;         // "Day {0}"
inline constexpr int SignInClaim = 76;       // the claim button of a claimable day (and a mission's)
inline constexpr int AgeNotice = 106;        // notice form, {0} = age limit
inline constexpr int AgeConsent = 109;       // consent form, {0} = age limit
// The age forms' labels, 110 to 121.
inline constexpr int AgeTitle = 110;         // "How old are you?"
inline constexpr int AgeBirthDate = 111;     // birth-date form's prompt
inline constexpr int AgeBirthYear = 112;     // birth-year form's prompt
inline constexpr int AgeDay = 113, AgeMonth = 114, AgeYear = 115;
inline constexpr int AgeConfirm = 116;
inline constexpr int AgeTerms = 117, AgePolicy = 118;
inline constexpr int AgeRefused = 119;       // the refusal panel
inline constexpr int AgeReEnter = 120, AgeExit = 121;
inline constexpr int SkillCoolDown = 716;    // "Cool-down": what an active skill's value is
inline constexpr int SkillBonus = 717;       // "Bonus": what a passive skill's value is
inline constexpr int MultiplyReward = 726;   // "Get ×{0}": the ad that multiplies a pack's coins
inline constexpr int PushTitleFirst = 3001;  // the six reminder titles, 3001 to 3006
inline constexpr int PushTitleCount = 6;

inline constexpr std::array<int, 29> kUsedByCode = {
    LevelNumber,  UnlockAtLevel, PackLevelNumber, PackUnlockLevel, SignInDay, SignInClaim, AgeNotice,
    AgeConsent,   AgeTitle,      AgeBirthDate,    AgeBirthYear,    AgeDay,    AgeMonth,    AgeYear,
    AgeConfirm,   AgeTerms,      AgePolicy,       AgeRefused,      AgeReEnter, AgeExit,    3001,
    3002,         3003,          3004,            3005,            3006,      SkillCoolDown, SkillBonus,
    MultiplyReward};

}  // namespace velmora::TextId
