#pragma once
// Registers the form classes under their template names (and the framework's components).
namespace velmora {
void RegisterUIFormComponents();
}
