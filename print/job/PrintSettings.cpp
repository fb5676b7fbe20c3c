/*
 * Derives grid and sheet counts from the print settings and manages the page entries they own.
 * Entries are created on the heap, handed out as borrowed pointers and deleted in ClearEntries, so
 * callers must not delete them.
 */
#include "print/job/PrintSettings.h"

#include "engine/doc/CPDF_OCContext.h"

PrintSettings::PrintSettings() = default;

PrintSettings::~PrintSettings() { ClearEntries(); }

int PrintSettings::GetGridCount(int kind) const {
  if (multiplePagesPerSheet == 0)
    return 1;
  if (multiplePagesPerSheet != 1)
    return 0;
  switch (kind) {
    case 0:
      return columns;
    case 1:
      return rows;
    case 2:
      return columns * rows;
    default:
      return 0;
  }
}

// Keeps the mode as asked in requestedScaleMode, because mode 3 is stored as scaleMode 1 and could
// not be told from a plain 1 afterwards.
void PrintSettings::SetScaleMode(int mode) {
  requestedScaleMode = mode;
  if (mode == 3) {
    multiplePagesPerSheet = 1;
    scaleMode = 1;
  } else {
    scaleMode = mode;
  }
}

int PrintSettings::IsPaperSizeByPageActive() const {
  return requestedScaleMode >= 0 && requestedScaleMode <= 2 ? paperSizeByPage : 0;
}

CReader_PTPage* PrintSettings::NewEntry(int pageIndex) {
  auto* pEntry = new CReader_PTPage;
  pEntry->pageIndex = pageIndex;
  pages.push_back(pEntry);
  return pEntry;
}

CReader_PTPage* PrintSettings::InsertBlankEntry(int position) {
  auto* pEntry = new CReader_PTPage;
  if (position < 0)
    position = 0;
  if (position > CountEntries())
    position = CountEntries();
  pages.insert(pages.begin() + position, pEntry);
  return pEntry;
}

int PrintSettings::SetSheetCount(int entries) {
  const int perSheet = GetGridCount(2);
  // Ceiling division: 9 entries at 4 per sheet give (9 + 3) / 4 = 3 sheets.
  sheetCount = perSheet > 0 ? (entries + perSheet - 1) / perSheet : 0;
  return sheetCount;
}

void PrintSettings::ClearEntries() {
  for (CReader_PTPage* pEntry : pages)
    delete pEntry;
  pages.clear();
}
