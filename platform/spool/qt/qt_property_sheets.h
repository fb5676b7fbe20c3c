#pragma once

// Property sheets of the printer libraries as Qt dialogs (ComPropSheetHost).

namespace platform {

// Installs the Qt sheets as the ones spool commands show
// (SetPropertySheetFactory). A sheet is made only when shown, and needs a
// QApplication then.
void InstallQtPropertySheets();

}  // namespace platform
