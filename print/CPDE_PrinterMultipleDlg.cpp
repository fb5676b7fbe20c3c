/*
 * Lets the user choose how many pages share a sheet, in what order and with or without a border,
 * and writes each choice into the settings record of the owning dialog. OnInitDialog copies the
 * record into the controls; OnCommand then routes control changes to handlers that update the
 * record and ask the owner for a new preview. m_bInitializing is raised while the program fills
 * the two count edits, so that OnCountsTyped ignores the notifications this filling causes.
 */
#include "print/CPDE_PrinterMultipleDlg.h"

#include <QComboBox>

#include "print/CPDE_PrinterDlg.h"
#include "print/CPDE_PrinterPageRangeEdit.h"
#include "print/job/CPDE_PrinterSettings.h"

namespace {
// The count edits send this message to the panel when their text changes. OnMessage just answers
// it with 1; typed counts are taken up in OnCommand on EN_CHANGE.
constexpr UINT kNotify = 0x0300;
}

CPDE_PrinterMultipleDlg::CPDE_PrinterMultipleDlg(CPDE_PrinterDlg* pOwner) : CPDE_PrinterPanelBase(kTemplate, pOwner) {
  // The factory writes the new edit through this address when it runs. Before that the pointer is
  // null, which is why later uses test it.
  SetControlFactory(kColumns, CPDE_PrinterPageRangeEdit::Factory(&m_pColumns));
  SetControlFactory(kRows, CPDE_PrinterPageRangeEdit::Factory(&m_pRows));
}

BOOL CPDE_PrinterMultipleDlg::OnInitDialog() {
  CPDE_PrinterPanelBase::OnInitDialog();
  CPDE_PrinterSettings& s = *GetOwner()->settings;
  // An id of 0 makes FillList use the text as it stands. The position in the list is the choice
  // number that GridForChoice switches on, 0 for "2" up to 5 for the custom grid, so the order
  // here is fixed by that switch.
  FillList(kPagesPerSheet, {{0, u"2"}, {0, u"4"}, {0, u"6"}, {0, u"9"}, {0, u"16"}, {19879, u"Custom Scale"}});
  FillList(kPageOrder, {{19880, u"Horizontal"},
                        {19881, u"Horizontal Reversed"},
                        {19882, u"Vertical"},
                        {19883, u"Vertical Reversed"}});
  // The space between pages has no control: 0.2 inch.
  m_Margin = 0.2;
  if (QComboBox* pChoice = Combo(kPagesPerSheet))
    pChoice->setCurrentIndex(s.pagesPerSheetMode >= 0 && s.pagesPerSheetMode <= 5 ? s.pagesPerSheetMode : 0);
  // InitInteger replaces the edit's text, which notifies the panel just as typing does.
  m_bInitializing = 1;
  if (m_pColumns)
    m_pColumns->InitInteger(1, 99, s.columns, kNotify);
  if (m_pRows)
    m_pRows->InitInteger(1, 99, s.rows, kNotify);
  m_bInitializing = 0;
  SelectPageOrder(s.pageOrder);
  SetBorderCheck(s.printPageBorder);
  return TRUE;
}

int CPDE_PrinterMultipleDlg::GetChoice() const {
  QComboBox* pChoice = Combo(kPagesPerSheet);
  const int choice = pChoice ? pChoice->currentIndex() : 0;
  // No selection (-1) counts as choice 0.
  return choice >= 1 && choice <= 5 ? choice : 0;
}

int CPDE_PrinterMultipleDlg::GetColumns() const { return m_pColumns ? m_pColumns->GetInteger() : 1; }
int CPDE_PrinterMultipleDlg::GetRows() const { return m_pRows ? m_pRows->GetInteger() : 1; }

void CPDE_PrinterMultipleDlg::SetCounts(int columns, int rows) {
  // Without the flag, a notification from the first edit could reach OnCountsTyped while the
  // second still holds its old count, and a half-changed grid would be stored.
  m_bInitializing = 1;
  if (m_pColumns)
    m_pColumns->InitInteger(1, 99, columns, kNotify);
  if (m_pRows)
    m_pRows->InitInteger(1, 99, rows, kNotify);
  m_bInitializing = 0;
}

void CPDE_PrinterMultipleDlg::EnableCountEdits(BOOL bEnable) {
  EnableDlgItem(kColumns, bEnable);
  EnableDlgItem(kRows, bEnable);
}

int CPDE_PrinterMultipleDlg::GetBorderCheck() const { return m_bBorder; }

void CPDE_PrinterMultipleDlg::SetBorderCheck(int bCheck) {
  m_bBorder = bCheck ? 1 : 0;
  CheckDlgButton(kBorder, m_bBorder ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

// An order outside 0 to 3 leaves the list as it is.
void CPDE_PrinterMultipleDlg::SelectPageOrder(int order) {
  if (QComboBox* pOrder = Combo(kPageOrder)) {
    if (order >= 0 && order <= 3)
      pOrder->setCurrentIndex(order);
  }
}

// With multiPage 0 the grid is 1 by 1 whatever the choice. Choice 0 looks at paperOrientation and
// choice 2 at orientation: choice 2 with orientation 1 gives 2 columns by 3 rows, otherwise 3 by
// 2.
void CPDE_PrinterMultipleDlg::GridForChoice(int choice, int multiPage, int paperOrientation, int orientation,
                                            int currentColumns, int currentRows, int* columns, int* rows) {
  *columns = 1;
  *rows = 1;
  if (multiPage == 0)
    return;
  switch (choice) {
    case 0:  // "2": side by side, above each other on paper turned for it
      *columns = paperOrientation == 1 ? 1 : 2;
      *rows = paperOrientation == 1 ? 2 : 1;
      break;
    case 1:
      *columns = *rows = 2;
      break;
    case 2:  // "6": more rows than columns on portrait paper
      *columns = orientation == 1 ? 2 : 3;
      *rows = orientation == 1 ? 3 : 2;
      break;
    case 3:
      *columns = *rows = 3;
      break;
    case 4:
      *columns = *rows = 4;
      break;
    // The custom choice keeps the grid already in the record.
    default:
      *columns = currentColumns;
      *rows = currentRows;
      break;
  }
}

void CPDE_PrinterMultipleDlg::OnPagesPerSheet() {
  CPDE_PrinterDlg* pOwner = GetOwner();
  CPDE_PrinterSettings& s = *pOwner->settings;
  // 1, 2.
  const int choice = GetChoice();
  s.pagesPerSheetMode = choice;
  // This comes before GridForChoice, which reads the orientations from the record after the owner
  // has turned the printer.
  pOwner->ReorientForPagesPerSheet(choice);
  // 3, 4.
  int columns = 1;
  int rows = 1;
  GridForChoice(choice, s.multiplePagesPerSheet, s.paperOrientation, s.orientation, s.columns, s.rows, &columns,
                &rows);
  SetCounts(columns, rows);
  s.columns = columns;
  s.rows = rows;
  // A new grid changes the number of sheets: 12 pages make 6 sheets at 2 per sheet but 3 at 4 per
  // sheet, so an old position may no longer exist.
  s.currentSheet = 0;
  s.firstShownEntry = 0;
  pOwner->UpdateArrangeControls();
  pOwner->RefreshPreview();
}

void CPDE_PrinterMultipleDlg::OnPageOrder() {
  QComboBox* pOrder = Combo(kPageOrder);
  const int selection = pOrder ? pOrder->currentIndex() : 0;
  const int order = selection >= 1 && selection <= 3 ? selection : 0;
  GetOwner()->SetPageOrderMemory(order);
  GetOwner()->settings->pageOrder = order;
  GetOwner()->RefreshPreview();
}

void CPDE_PrinterMultipleDlg::OnCountsTyped() {
  // A custom grid typed into the two edits: the sheets follow it.
  CPDE_PrinterSettings& s = *GetOwner()->settings;
  if (m_bInitializing || GetChoice() != kCustomChoice || !s.multiplePagesPerSheet)
    return;
  // A notification that leaves both counts as they were must not throw the user back to the first
  // sheet.
  if (GetColumns() == s.columns && GetRows() == s.rows)
    return;
  s.columns = GetColumns();
  s.rows = GetRows();
  s.currentSheet = 0;
  s.firstShownEntry = 0;
  GetOwner()->RefreshPreview();
}

BOOL CPDE_PrinterMultipleDlg::OnCommand(UINT id, UINT code) {
  switch (id) {
    case kPagesPerSheet:
      if (code == platform::CBN_SELCHANGE)
        OnPagesPerSheet();
      return TRUE;
    case kPageOrder:
      if (code == platform::CBN_SELCHANGE)
        OnPageOrder();
      return TRUE;
    case kBorder:
      m_bBorder = IsDlgButtonChecked(kBorder) == platform::BST_CHECKED ? 1 : 0;
      GetOwner()->settings->printPageBorder = m_bBorder;
      GetOwner()->RefreshPreview();
      return TRUE;
    case kColumns:
    case kRows:
      if (code == platform::EN_CHANGE)
        OnCountsTyped();
      return TRUE;
    default:
      return CPDE_PrinterPanelBase::OnCommand(id, code);
  }
}

LRESULT CPDE_PrinterMultipleDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kNotify)
    return 1;
  return CPDE_PrinterPanelBase::OnMessage(message, wParam, lParam);
}
