#pragma once

// A print job without the Print dialog (the command line, scripts that
// print without user interface, Print All Tabs): picks the printer, makes
// its device context, fills the device fields of the settings, prepares
// booklets and posters and runs the print loop on the calling thread.

#include <memory>

#include "engine/core/CFX_WideString.h"
#include "platform/ddi/printer_interface.h"
#include "print/job/CPDE_PrinterBasePrinter.h"
#include "print/print_preview_geometry.h"

class PrintPageItem;
namespace platform {
class PrinterDC;
}

class CPDE_QuietPrinter : public CPDE_PrinterBasePrinter {
 public:
  CPDE_QuietPrinter();
  ~CPDE_QuietPrinter() override;

  // A PDF file the job prints into ("FILE:"); empty: the printer.
  void SetOutputFile(const CFX_WideString& path) { m_OutputFile = path; }
  // Prints the job Init gave; 1 when it printed, 0 when it could not.
  int Run();

  // The tile grid of an item as the settings and the printer's metrics give
  // it, in screen pixels with the truncations of each conversion. A paper
  // that leaves no room after margins, marks and overlap gives one tile.
  static PDE_PosterTiles ComputePosterTiles(const PrintPageItem& item, const CPDE_PrinterSettings& s);
  // The grid of an item written into it and the settings; the paper turns
  // (and the device context is made again) when that needs fewer sheets.
  void ComputePosterTiles(PrintPageItem* pItem, const CFX_WideString& printer);
  // Copies (collation) of the settings from the printer's device mode.
  void CopiesFromDevMode(const CFX_WideString& printer);
  void CollateFromDevMode(const CFX_WideString& printer);

 private:
  DEVMODEW* DevModeOf(const CFX_WideString& printer);
  // The printer's device context (a file's with an output file); null when
  // none could be made.
  platform::PrinterDC* OpenDevice(const CFX_WideString& printer);

  CFX_WideString m_OutputFile;
  std::unique_ptr<platform::PrinterDC> m_pFileDC;
  DEVMODEW m_FileMode{};
};
