#pragma once

// What the interface library plugs into the print core: the property sheet
// and procedure map of its window framework, the window-map reset, the
// relabelling of windows from the language file, and the factory of the
// base module's pages.

void FXC_InstallUIFramework();
void FXC_RemoveUIFramework();
