#pragma once

// What spoolix-spool does with a printer's interface library: list its
// capabilities, and show its document or device property sheet the way a
// printing application's "Properties" button does.

#include <functional>
#include <ostream>
#include <string>

#include "platform/spool/PrinterInterfaceLibrary.h"

namespace platform {

class ComPropSheetHost;

struct SpoolOptions {
  std::u16string printer = u"Quillon Printer";
  // Where to copy the job settings file after OK; empty: nowhere.
  std::string saveJobSettings;
};

// Runs a property sheet and answers IDOK or IDCANCEL; the default shows it
// and waits for the user.
using SheetRunner = std::function<int(ComPropSheetHost& host)>;

// Prints what DrvDeviceCapabilities answers for every capability, then the
// forms. 0, or 2 when the printer cannot be opened.
int PrintCapabilities(PrinterInterfaceLibrary& library, const SpoolOptions& options,
                      std::ostream& out, std::ostream& err);

// The document property sheet: the device mode is sized and passed out, the
// library adds its pages, and after OK the resulting device mode is printed
// and the job settings file copied where asked. Needs a QApplication.
// 0 after OK, 1 after Cancel, 2 on failure.
int ShowDocumentProperties(PrinterInterfaceLibrary& library, const SpoolOptions& options,
                           std::ostream& out, std::ostream& err,
                           const SheetRunner& run = SheetRunner());

// The printer's own property sheet. 0 after OK, 1 after Cancel, 2 on failure.
int ShowDeviceProperties(PrinterInterfaceLibrary& library, const SpoolOptions& options,
                         std::ostream& out, std::ostream& err,
                         const SheetRunner& run = SheetRunner());

}  // namespace platform
