#include "assets/assets.h"

// Defined by the resource compiler for assets.qrc. Calling it is what keeps the
// resource in the program: from a static library the linker would otherwise drop
// it, as nothing refers to it.
int qInitResources_assets();

void InitAssets() { qInitResources_assets(); }
