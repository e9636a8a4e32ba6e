#pragma once
// Registers the widget components and their enums under their template names.
namespace velmora {
void RegisterUIWidgetComponents();
}
