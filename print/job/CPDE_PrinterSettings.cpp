/*
 * Works out grid and sheet numbers for a print job and keeps its page list. NewEntry and
 * InsertBlankEntry allocate the entries and return plain pointers into the list. Those pointers
 * dangle once ClearEntries runs, which the destructor also does.
 */
#include "print/job/CPDE_PrinterSettings.h"

#include "engine/doc/CPDF_OCContext.h"

CPDE_PrinterSettings::CPDE_PrinterSettings() = default;

CPDE_PrinterSettings::~CPDE_PrinterSettings() { ClearEntries(); }

int CPDE_PrinterSettings::GetGridCount(int kind) const {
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

void CPDE_PrinterSettings::SetScaleMode(int mode) {
  requestedScaleMode = mode;
  if (mode == 3) {
    multiplePagesPerSheet = 1;
    scaleMode = 1;
  } else {
    scaleMode = mode;
  }
}

int CPDE_PrinterSettings::IsPaperSizeByPageActive() const {
  return requestedScaleMode >= 0 && requestedScaleMode <= 2 ? paperSizeByPage : 0;
}

PrintPageItem* CPDE_PrinterSettings::NewEntry(int pageIndex) {
  auto* pEntry = new PrintPageItem;
  pEntry->pageIndex = pageIndex;
  pages.push_back(pEntry);
  return pEntry;
}

PrintPageItem* CPDE_PrinterSettings::InsertBlankEntry(int position) {
  auto* pEntry = new PrintPageItem;
  if (position < 0)
    position = 0;
  // With 3 entries, position 7 becomes 3 and the blank is appended; -2 becomes 0 and it goes
  // first.
  if (position > CountEntries())
    position = CountEntries();
  pages.insert(pages.begin() + position, pEntry);
  return pEntry;
}

int CPDE_PrinterSettings::SetSheetCount(int entries) {
  const int perSheet = GetGridCount(2);
  // Rounds up: 5 entries on a 2 x 2 grid give (5 + 3) / 4 = 2 sheets. A grid count of 0 gives 0
  // and avoids dividing by zero.
  sheetCount = perSheet > 0 ? (entries + perSheet - 1) / perSheet : 0;
  return sheetCount;
}

void CPDE_PrinterSettings::ClearEntries() {
  for (PrintPageItem* pEntry : pages)
    delete pEntry;
  pages.clear();
}
