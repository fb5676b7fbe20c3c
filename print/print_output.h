#pragma once

// The print system as the print jobs use it: the installed printers, the
// default one, and handing a finished print (a PDF file) to a printer. The
// print system is CUPS, reached through its `lp`/`lpstat` programs with an
// argument vector (no shell), so names and paths are never interpreted.

#include <vector>

#include "engine/core/CFX_WideString.h"

class CPDF_Document;

namespace printout {

// What a printer is asked to do with the pages of a print file.
struct PrinterOptions {
  int copies = 1;
  int collate = 1;
  int fitToPage = 1;   // scale each page to the paper
  int gray = 0;
  int reverse = 0;     // last page first
  int numberUp = 1;    // pages per sheet (1, 2, 4, 6, 9 or 16)
  int autoRotate = 1;
};

// The printers of the print system; empty when there are none (or when the
// print system is not installed).
std::vector<CFX_WideString> ListPrinters();
// The default printer; empty when none is set.
CFX_WideString DefaultPrinter();

// The arguments of `lp` for printing the file (printer empty: the default).
std::vector<CFX_WideString> BuildLpArguments(const CFX_WideString& printer, const PrinterOptions& options,
                                             const CFX_WideString& file);
// Runs `lp`; 1 when the print system took the job, else 0 with its message.
int SendToPrinter(const CFX_WideString& printer, const PrinterOptions& options, const CFX_WideString& file,
                  CFX_WideString* pError);

// One part of a print: pages of one document, in print order.
struct PrintPart {
  CPDF_Document* pDoc = nullptr;
  std::vector<int> pages;
};
// Writes the parts' pages, in order, as one new PDF file (written beside
// the target and renamed into place). 1 when the whole file was written.
int WritePrintFile(const std::vector<PrintPart>& parts, const CFX_WideString& path);

}  // namespace printout
