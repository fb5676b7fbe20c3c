#pragma once

// The print dialog: the printer (or a PDF file), which pages and how many
// copies. Without a screen nobody can answer and the dialog counts as
// cancelled; tests put their own answer in place of the user.

#include <functional>
#include <vector>

#include "engine/core/CFX_WideString.h"

class QWidget;

struct PDE_PrintChoice {
  std::vector<CFX_WideString> printers;  // in: the installed printers
  CFX_WideString printer;                // in: preselected; out: chosen (empty with a file)
  CFX_WideString outputFile;             // out: the PDF file printed to, when chosen
  CFX_WideString documentPath;           // in: the printed document's file (where a PDF file
                                         //     starts: its folder, a name made from it)
  int pageCount = 0;                     // in
  int currentPage = 0;                   // in: zero-based
  int selectedCount = 0;                 // in: pages chosen before (thumbnails); 0 for none
  int rangeType = 0;                     // out: 0 all, 1 current page, 2 the chosen pages,
                                         //      3 first to last
  int first = 1;                         // out: one-based
  int last = 1;
  int copies = 1;
};

using PDE_PrintDialogRunner = std::function<int(QWidget* parent, PDE_PrintChoice& choice)>;

// 1 when the user chose to print, 0 when cancelled.
int RunPrintDialog(QWidget* parent, PDE_PrintChoice& choice);
// Replaces the dialog (null restores it).
void SetPrintDialogRunner(PDE_PrintDialogRunner runner);
