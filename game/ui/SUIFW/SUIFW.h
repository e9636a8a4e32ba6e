#pragma once
// Registers the form framework's components (and the widgets they use) under their template
// names; call once at start-up before any form template loads.
namespace velmora::SUIFW {
void RegisterSUIFWComponents();
}
