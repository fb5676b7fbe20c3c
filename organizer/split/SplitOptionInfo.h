#pragma once

// The output and limit settings of one split: where the parts go, how
// they are named and whether existing files may be replaced. The Split
// Document dialog keeps one; its Output Options dialog edits it.

#include "engine/core/CFX_WideString.h"

struct SplitOptionInfo {
  // 1: each part goes to the folder of its source file; 0: to the output
  // folder.
  int bSameFolder = 1;
  // Ends in '/'.
  CFX_WideString outputFolder;
  // 0 top-level bookmark titles, 1 label and number before the original
  // name, 2 label and number after it.
  int nNamingMode = 2;
  int bUseLabel = 1;
  int bUseSeparator = 1;
  CFX_WideString label;  // "Part" (localised) by default
  CFX_WideString separator = CFX_WideString(u"_");
  // No existing file is replaced by a part.
  int bNoOverwrite = 1;
  // While the dialog is open the split mode (0 pages, 1 file size, 2
  // bookmarks); when the split starts the maximum pages per part.
  int nModeOrPageCount = 0;
  double dMaxSizeMB = 1.0;
};
