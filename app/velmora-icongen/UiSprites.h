#pragma once
// The screens' sprites: 9-sliced rounded shapes (white, so the forms tint them with the scene's
// accent colour) and the glyph icons of the menus and the HUD, under Image/UI/.
namespace icongen {
void DrawUiSprites();
}
