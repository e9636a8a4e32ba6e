#pragma once
// The chest room's and the end screens' pictures under Image/UI/: the chest, the glow and rays
// behind a prize, the sparkle of the last chest and the veil behind a caught figure.
namespace icongen {
void DrawRewardSprites();
}
