#pragma once
// Registers the game's screens (the forms built on the kit) under their template names. They
// live above the game systems they show, so the boot registers them next to the framework's
// RegisterUIFormComponents().
namespace velmora {
void RegisterScreenForms();
}
