/*
 * Runs the page crop dialog: it takes a page range, four margins, a box choice and a unit,
 * previews the result on one page and writes the page boxes on OK. The margin table m_Margins is
 * the shared state: margins go in from the edits or from a page's boxes, and the rectangles to
 * show and write come out of it. Edits do not act at once but start short timers, whose handler
 * ends in RefreshPreview, which brings edits, tool rectangle, size label and preview into line.
 * OnInitDialog has to run before that, as it creates the edits and sizes the per-page rectangles.
 * Page boxes are set only in ApplyCrop, called from OnOK.
 */
#include "organizer/crop/CPDE_POCropDlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "app/dialogs/common/CGW_PageInputEdit.h"
#include "app/dialogs/common/CPDE_CMDlg_NumberSpinEdit.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "organizer/CPDE_POModule.h"
#include "organizer/crop/CPDE_POCropPreviewer.h"
#include "organizer/crop/CPDE_POCropToolHandler.h"
#include "organizer/crop/CPDE_POUnitEdit.h"
#include "organizer/page_boxes.h"
#include "organizer/split/split_run.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_handles.h"
#include "platform/win_window_types.h"

namespace {

// Resource ids of the template and its controls. They have to match the template, because controls
// are looked up by id at run time and a lookup that finds nothing is mostly skipped without
// notice.
constexpr UINT kTemplate = 1588;
constexpr UINT kRangeEdit = 1472;
constexpr UINT kRangeCount = 1621;
constexpr UINT kShowAll = 1602;
constexpr UINT kUnits = 1604;
constexpr UINT kBoxList = 1591;
constexpr UINT kConstrain = 1592;
constexpr UINT kRemoveWhite = 1597;
constexpr UINT kSetToZero = 1598;
constexpr UINT kSubset = 1601;
constexpr UINT kPreview = 1589;
constexpr UINT kScroll = 1607;
constexpr UINT kNavigatorPlace = 1609;
constexpr UINT kPageCount = 1615;
constexpr UINT kSizeLabel = 1610;
// The placeholders of the top, bottom, left and right edits and the labels
// they follow.
constexpr UINT kEditPlaces[4] = {1612, 1611, 1613, 1614};
// The position in both arrays is the side number, also used for m_pEdits and for the maxima in
// OnInitDialog, so the order can't be changed here alone.
constexpr UINT kEditLabels[4] = {1593, 1594, 1595, 1596};

// "pt\ninch\ncm\npc\nmm"
constexpr UINT kUnitNames = 6563;
// "CropBox\nArtBox\nTrimBox\nBleedBox"
constexpr UINT kBoxNames = 6568;
// "Cropped page\nArtBox\nTrimBox\nBleedBox\nsize"
constexpr UINT kSizeNames = 6569;
// The list index of these texts is what KeepSubset receives, so their order carries meaning.
constexpr UINT kSubsetTexts[] = {6543, 6550, 6551};
// "Cropping page\n(\npages left)"
constexpr UINT kProgressText = 5483;
// "The operation is canceled by user."
constexpr UINT kCancelled = 6448;

// Wait between a change in the range, margin or navigator edit and the recomputation it causes.
constexpr UINT kDelayMs = 40;

// Languages whose users measure pages in centimetres.
bool UsesCentimetres(int nLanguage) {
  for (int id : {49007, 49010, 49014, 49016, 49018, 49019, 49033}) {
    if (nLanguage == id)
      return true;
  }
  return false;
}

// Takes a box from scaled points to user space by dividing each side by the page's user unit: with
// u = 2 a right edge of 1200 becomes 600. The caller has to pass a nonzero u.
CFX_FloatRect Divided(const CFX_FloatRect& rect, float u) {
  return CFX_FloatRect(rect.left / u, rect.bottom / u, rect.right / u, rect.top / u);
}

}  // namespace

// Opens the dialog on the page in the active view. The page rectangle on screen, taken back to
// page coordinates, becomes the override that ReadBoxes passes on, and the crop tool is made
// current for as long as the dialog object lives.
CPDE_POCropDlg::CPDE_POCropDlg(IPDE_App* pApp, const CFX_ArrayTemplate<int>* pSelection)
    : CPDE_PODlg(kTemplate, pApp, pSelection ? *pSelection : CFX_ArrayTemplate<int>(), kRangeEdit, kRangeCount) {
  IPDE_DocView* pView = m_pDocument ? m_pDocument->GetActiveDocView() : nullptr;
  IPDE_PageView* pPageView = pView ? pView->GetCurrentPageView() : nullptr;
  // m_nCurrentPage counts from 1, while document calls and m_Pages count from 0; hence the + 1
  // here and the - 1 wherever a page is read.
  m_nCurrentPage = CurrentPageIndex(m_pDocument) + 1;
  if (pPageView) {
    FX_RECT area;
    pPageView->GetPageRect(area);
    pPageView->DeviceRectToPage(area.left, area.top, area.right, area.bottom, m_OwnRect);
    // Negative coordinates are raised to zero, so left -5, bottom -3, right 600, top 790 becomes
    // 0, 0, 600, 790.
    m_OwnRect.left = std::max(0.0f, m_OwnRect.left);
    m_OwnRect.bottom = std::max(0.0f, m_OwnRect.bottom);
    m_OwnRect.right = std::max(0.0f, m_OwnRect.right);
    m_OwnRect.top = std::max(0.0f, m_OwnRect.top);
    // Without a page on screen the page's own CropBox is used.
    if (!m_OwnRect.IsEmpty())
      m_pOverride = &m_OwnRect;
    if (IPDE_PEPage* pPage = pPageView->GetPage())
      m_nCurrentPage = pPage->GetPageIndex() + 1;
  }
  if (CPDE_POCropToolHandler* pTool = GetCropTool()) {
    // A rectangle drawn in another page view says nothing about this page, so it is dropped before
    // the tool moves to the new view.
    if (pTool->GetPageView() != pPageView)
      pTool->ResetRect();
    pTool->SetPageView(pPageView);
    // Has to be read before SetCurrentTool replaces it; the destructor puts this tool back.
    m_pPreviousTool = pApp->GetCurrentTool();
    pApp->SetCurrentTool(pTool, 0, 0);
    pTool->SetDialogActive(1);
  }
  Init(pSelection);
}

// Opens the dialog for a rectangle the caller already has. nPage counts from 0 and is the whole
// range when there is no selection. pRect is clamped in place, so the caller sees the change, and
// its address is kept in m_pOverride: the rectangle has to live as long as the dialog. The current
// tool is not switched here.
CPDE_POCropDlg::CPDE_POCropDlg(IPDE_App* pApp, const CFX_ArrayTemplate<int>* pSelection, CFX_FloatRect* pRect,
                               int nPage)
    : CPDE_PODlg(kTemplate, pApp, pSelection ? *pSelection : CFX_ArrayTemplate<int>(), kRangeEdit, kRangeCount) {
  if (!pSelection || pSelection->GetSize() == 0) {
    m_Pages.RemoveAll();
    m_Pages.Add(nPage);
  }
  if (pRect) {
    pRect->left = std::max(0.0f, pRect->left);
    pRect->bottom = std::max(0.0f, pRect->bottom);
    pRect->right = std::max(0.0f, pRect->right);
    pRect->top = std::max(0.0f, pRect->top);
    m_pOverride = pRect;
  }
  m_nCurrentPage = nPage + 1;
  if (CPDE_POCropToolHandler* pTool = GetCropTool())
    pTool->SetDialogActive(1);
  Init(pSelection);
}

// Common end of both constructors. Without a document the page count is 0, and the ranges set up
// later treat that as 1.
void CPDE_POCropDlg::Init(const CFX_ArrayTemplate<int>* pSelection) {
  (void)pSelection;
  m_nPageCount = m_pDocument ? m_pDocument->GetPageCount() : 0;
  UsePageScrollBar(kScroll, &m_pScroll, [this](int nCode, int nPos) { OnVScroll(nCode, nPos); });
}

// Marks the crop tool inactive and then returns to the tool recorded by the constructor, if there
// was one.
CPDE_POCropDlg::~CPDE_POCropDlg() {
  if (CPDE_POCropToolHandler* pTool = GetCropTool())
    pTool->SetDialogActive(0);
  if (m_pPreviousTool && m_pApp)
    m_pApp->SetCurrentTool(m_pPreviousTool, 0, 0);
}

// Gives null when there is no app, no such module or a module of another type, so each caller
// tests the result.
CPDE_POCropToolHandler* CPDE_POCropDlg::GetCropTool() const {
  auto* pModule = m_pApp ? dynamic_cast<CPDE_POModule*>(m_pApp->GetModuleByName("PageOrganizer")) : nullptr;
  return pModule ? pModule->GetCropTool() : nullptr;
}

QComboBox* CPDE_POCropDlg::Combo(UINT id) const { return qobject_cast<QComboBox*>(GetDlgItem(id)); }

// A missing list counts as index 0, but an empty QComboBox reports -1, so a caller that uses the
// result as an array index has to clamp it, as RefreshPreview does.
int CPDE_POCropDlg::ComboIndex(UINT id) const {
  QComboBox* pCombo = Combo(id);
  return pCombo ? pCombo->currentIndex() : 0;
}

bool CPDE_POCropDlg::IsChecked(UINT id) const { return IsDlgButtonChecked(id) == platform::BST_CHECKED; }

CFX_WideString CPDE_POCropDlg::Text(UINT nId) const {
  CFX_WideString text;
  if (m_pApp)
    m_pApp->LoadLangString(text, "Quillon", nId);
  return text;
}

// Gives null without a document or for an index outside 0 to count - 1; ApplyCrop relies on this
// to pass over such pages.
CPDF_Dictionary* CPDE_POCropDlg::PageDict(int nPage) const {
  CPDF_Document* pPDF = m_pDocument ? m_pDocument->GetPDFDocument() : nullptr;
  return pPDF && nPage >= 0 && nPage < pPDF->GetPageCount() ? pPDF->GetPage(nPage) : nullptr;
}

// Reads the MediaBox, the four other boxes and the rotation class of a page counted from 0. The
// override applies to the four boxes but not to the MediaBox. When *pValid comes back false the
// rotation class must not be used.
void CPDE_POCropDlg::ReadBoxes(int nPage, CFX_FloatRect* pMedia, CFX_FloatRect boxes[4], int* pClass,
                               bool* pValid) const {
  CPDF_Dictionary* pPage = PageDict(nPage);
  *pMedia = ReadPageBox(pPage, "MediaBox");
  // The same order as the entries of the box list, so the list index picks a box directly.
  static const char* const kNames[4] = {"CropBox", "ArtBox", "TrimBox", "BleedBox"};
  for (int k = 0; k < 4; ++k)
    boxes[k] = ReadPageBox(pPage, kNames[k], m_pOverride);
  *pClass = GetRotationClass(pPage, pValid);
}

// The order follows what each step needs: the margins come first because the limits of the edits
// are worked out from them, and RefreshPreview comes last because it reads the edits, the lists
// and the previewer.
BOOL CPDE_POCropDlg::OnInitDialog() {
  CPDE_PODlg::OnInitDialog();
  if (m_pApp)
    m_pApp->GetLanguageIdTo(m_nLanguage);
  if (m_nPageCount <= 1 && m_pScroll)
    m_pScroll->hide();
  // Keeps the page within 1 to the page count: page 12 of 10 becomes 10. With no pages at all it
  // becomes 1.
  m_nCurrentPage = std::max(1, std::min(m_nCurrentPage, std::max(1, m_nPageCount)));
  CFX_FloatRect media, boxes[4];
  int q = 0;
  bool valid = true;
  ReadBoxes(m_nCurrentPage - 1, &media, boxes, &q, &valid);
  m_Margins.toolRect = boxes[kCropBox];
  if (valid)
    m_Margins.MarginsFromBoxes(q, media, boxes);
  m_Margins.SaveMargins();
  // One entry for each page, indexed by the page number counted from 0.
  m_Margins.pageRects.assign(static_cast<size_t>(std::max(0, m_nPageCount)), PageFxRects());
  const float W = m_Margins.displayWidth, H = m_Margins.displayHeight;
  const float* crop = m_Margins.margins[kCropBox];
  // Each limit is the displayed size less the opposite margin less 10, which keeps a strip of the
  // page between the two. With a height of 792 and a bottom margin of 50 the top edit may go up to
  // 732. A negative limit is raised to 0 when the edit is created.
  const double maxima[4] = {H - crop[kBottom] - 10, H - crop[kTop] - 10, W - crop[kRight] - 10,
                            W - crop[kLeft] - 10};
  for (int side = 0; side < 4; ++side) {
    QWidget* pPlace = GetDlgItem(kEditPlaces[side]);
    if (!pPlace)
      continue;
    pPlace->hide();
    // The placeholder only lends its position. An edit whose Create fails leaves its slot null, so
    // code that walks m_pEdits has to allow for null entries.
    auto pEdit = std::make_unique<CPDE_POUnitEdit>(m_pApp, this);
    if (pEdit->Create(pPlace->x(), pPlace->y(), GetDlgItem(kEditLabels[side]), 0, std::max(0.0, maxima[side]), 0,
                      TRUE))
      m_pEdits[side] = std::move(pEdit);
  }
  if (QWidget* pPlace = GetDlgItem(kNavigatorPlace)) {
    pPlace->hide();
    pPlace->setEnabled(false);
    auto pNavigator = std::make_unique<CPDE_CMDlg_NumberSpinEdit>(m_pApp, this);
    if (pNavigator->Create(pPlace->x(), pPlace->y(), pPlace, 1, std::max(1, m_nPageCount), m_nCurrentPage, FALSE)) {
      pNavigator->ExpandWidth(5);
      m_pNavigator = std::move(pNavigator);
    }
  }
  if (m_pScroll) {
    m_pScroll->setRange(1, std::max(1, m_nPageCount));
    m_pScroll->setPageStep(1);
    m_pScroll->setValue(m_nCurrentPage);
  }
  for (auto& pEdit : m_pEdits) {
    if (!pEdit)
      continue;
    pEdit->ExpandWidth(10);
    pEdit->SetStepShown(2, 1.0);
  }
  SetDlgItemInt(kPageCount, m_nPageCount);
  if (m_pPageEdit) {
    // The change callback gets nothing but a void pointer and casts it back to this dialog, so
    // m_pUserData has to hold the dialog itself.
    m_pPageEdit->m_pUserData = this;
    m_pPageEdit->m_pChangeProc = [](void* p) { static_cast<CPDE_POCropDlg*>(p)->OnPageRangeChanged(); };
  }
  auto fill = [this](UINT id, const std::vector<CFX_WideString>& texts) {
    QComboBox* pCombo = Combo(id);
    if (!pCombo)
      return;
    pCombo->clear();
    for (const CFX_WideString& text : texts)
      pCombo->addItem(platform::ToQString(text));
    pCombo->setCurrentIndex(0);
  };
  std::vector<CFX_WideString> subsets;
  for (UINT id : kSubsetTexts)
    subsets.push_back(Text(id));
  fill(kSubset, subsets);
  fill(kBoxList, SplitLines(Text(kBoxNames)));
  // Called by hand for the initial range: it sets whether the subset list is enabled and starts
  // the timer that reads the range into m_Pages.
  OnPageRangeChanged();
  if (QComboBox* pBoxes = Combo(kBoxList)) {
    // Widens the drop-down list to its longest entry plus a scroll bar and the width of one digit,
    // so that entries are not cut off when the combo box is narrower. Texts 60 wide, a bar of 17
    // and a digit of 7 give 84.
    const QFontMetrics metrics(pBoxes->font());
    int widest = 0;
    for (int i = 0; i < pBoxes->count(); ++i)
      widest = std::max(widest, metrics.horizontalAdvance(pBoxes->itemText(i)));
    pBoxes->view()->setMinimumWidth(widest + QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                                    metrics.horizontalAdvance(QStringLiteral("0")));
  }
  fill(kUnits, SplitLines(Text(kUnitNames)));
  if (QComboBox* pUnits = Combo(kUnits)) {
    // The index refers to the order in kUnitNames, where 2 is centimetres. Other languages take
    // the application's unit, and an index outside the list falls back to the first entry.
    const int unit = UsesCentimetres(m_nLanguage) ? 2 : (m_pApp ? m_pApp->GetUnitType() : 0);
    pUnits->setCurrentIndex(unit >= 0 && unit < pUnits->count() ? unit : 0);
  }
  CheckDlgButton(kShowAll, m_bShowAllBoxes ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  if (QWidget* pFrame = GetDlgItem(kPreview)) {
    // The frame is a plain widget whose paint events are taken over by eventFilter; the previewer
    // gets its size from the frame once, here.
    pFrame->installEventFilter(this);
    m_pPreviewer = std::make_unique<CPDE_POCropPreviewer>(m_pApp, 0, 0, pFrame->width(), pFrame->height());
    m_pPreviewer->SetShowMode(m_bShowAllBoxes ? CPDE_POCropPreviewer::kShowAll : 0);
    m_pPreviewer->SetPage(m_nCurrentPage);
  }
  RefreshPreview();
  return TRUE;
}

// Shows an answer of the margin table in the edits. A step of zero or less leaves the present
// step, and bKeepValues leaves the numbers as they stand. The range is set before the value, so
// that the value meets its new limits and not the previous ones.
void CPDE_POCropDlg::ApplyEditState(const MarginEditState& state) {
  EnableMarginEdits(state.bEnable);
  for (int side = 0; side < 4; ++side) {
    CPDE_POUnitEdit* pEdit = m_pEdits[side].get();
    if (!pEdit)
      continue;
    if (state.step > 0)
      pEdit->SetStepShown(2, state.step);
    pEdit->m_fMaxPoints = state.maxPoints[side];
    pEdit->SetRange(0, std::max(0.0, state.maxValue[side]));
    if (!state.bKeepValues)
      pEdit->SetValue(state.value[side], 0);
  }
}

// The flag in m_Margins has to follow the controls, since OnConstrainProportions reads it to
// decide whether to act.
void CPDE_POCropDlg::EnableMarginEdits(bool bEnable) {
  for (auto& pEdit : m_pEdits) {
    if (pEdit)
      pEdit->Enable(bEnable);
  }
  m_Margins.bEditsEnabled = bEnable ? 1 : 0;
}

void CPDE_POCropDlg::ShowToolRect() {
  CPDE_POCropToolHandler* pTool = GetCropTool();
  if (!pTool)
    return;
  // The table works in scaled points, the page view in user space.
  pTool->ShowRect(Divided(m_Margins.toolRect, GetUserUnit(PageDict(m_nCurrentPage - 1))));
}

void CPDE_POCropDlg::RenderCurrent() {
  if (m_pPreviewer)
    m_pPreviewer->SetPage(m_nCurrentPage);
}

void CPDE_POCropDlg::InvalidatePreview() {
  if (QWidget* pFrame = GetDlgItem(kPreview))
    pFrame->update();
}

// Finds the side by comparing pointers. A null edit, or one that is not a margin edit, matches no
// side and leaves the table alone; only the tool rectangle is shown again. A page without a usable
// rotation is reported to the table as class -1.
void CPDE_POCropDlg::OnMarginEdited(CPDE_CMDlg_NumberSpinEdit* pEdit) {
  int side = -1;
  for (int i = 0; i < 4; ++i) {
    if (pEdit && m_pEdits[i].get() == pEdit)
      side = i;
  }
  if (side >= 0) {
    CFX_FloatRect media, boxes[4];
    int q = 0;
    bool valid = true;
    ReadBoxes(m_nCurrentPage - 1, &media, boxes, &q, &valid);
    m_Margins.OnMarginEdited(side, pEdit->GetValue(), ComboIndex(kUnits), ComboIndex(kBoxList), valid ? q : -1,
                             media);
  }
  ShowToolRect();
}

// Replaces m_Pages as a whole, so the selection given to the constructor no longer counts after
// the first call. The subset is applied after parsing, because it picks from the pages the text
// names.
void CPDE_POCropDlg::ReadPageRange() {
  m_Pages.RemoveAll();
  if (m_pPageEdit)
    m_pPageEdit->ParsePageRange(m_Pages);
  KeepSubset(m_Pages, ComboIndex(kSubset));
}

// Parses into a local list just to see whether there is a choice between even and odd pages.
// m_Pages changes later, when the range timer calls ReadPageRange.
void CPDE_POCropDlg::OnPageRangeChanged() {
  CFX_ArrayTemplate<int> pages;
  if (m_pPageEdit)
    m_pPageEdit->ParsePageRange(pages);
  EnableDlgItem(kSubset, HasEvenAndOddPages(pages));
  SetTimer(kRangeTimer, kDelayMs);
}

// The three timers of this dialog work as one-shots: each is killed before its work is done. Other
// ids belong to the base class.
void CPDE_POCropDlg::OnTimer(UINT_PTR id) {
  if (id != kRangeTimer && id != kMarginTimer && id != kNavigatorTimer) {
    CPDE_PODlg::OnTimer(id);
    return;
  }
  KillTimer(id);
  if (id == kRangeTimer) {
    ReadPageRange();
  } else if (id == kMarginTimer) {
    TakeMarginEdit();
  } else {
    RenderCurrent();
  }
  RefreshPreview();
  InvalidatePreview();
}

// Carries a pending margin into the table. Killing the timer first lets OnTimer, RefreshPreview
// and OnOK call this without the same edit being taken again later. The refresh is left to the
// caller, as RefreshPreview itself calls this method.
void CPDE_POCropDlg::TakeMarginEdit() {
  KillTimer(kMarginTimer);
  // With the constraint on, one value goes into all four edits: 20 typed at the top gives 20 on
  // each side. The first loop finishes before the second starts, so all edits agree by the time
  // the first side reaches the table.
  if (IsChecked(kConstrain) && m_pLastChanged) {
    const double value = m_pLastChanged->GetValue();
    for (auto& pEdit : m_pEdits) {
      if (pEdit)
        pEdit->SetValue(value, 0);
    }
    for (auto& pEdit : m_pEdits)
      OnMarginEdited(pEdit.get());
  } else {
    OnMarginEdited(m_pLastChanged);
  }
  RenderCurrent();
}

void CPDE_POCropDlg::OnSpinEditChanged(CPDE_CMDlg_NumberSpinEdit* pEdit) {
  m_pLastChanged = pEdit;
  if (pEdit && pEdit == m_pNavigator.get()) {
    KillTimer(kNavigatorTimer);
    // The page number changes at once, while drawing waits for the timer.
    m_nCurrentPage = SpinValue(m_pNavigator.get(), m_nCurrentPage);
    if (m_pScroll && m_pScroll->value() != m_nCurrentPage) {
      // With its signals left on, the scroll bar would report this move as a scroll and set the
      // navigator again.
      const QSignalBlocker quiet(m_pScroll);
      m_pScroll->setValue(m_nCurrentPage);
    }
    SetTimer(kNavigatorTimer, kDelayMs);
    return;
  }
  SetTimer(kMarginTimer, kDelayMs);
}

// The sender is identified by the window handle in wParam. A message from an unknown sender goes
// on to the base class.
LRESULT CPDE_POCropDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kNumberSpinEditChanged) {
    CPDE_CMDlg_NumberSpinEdit* pFound = nullptr;
    if (m_pNavigator && wParam == reinterpret_cast<WPARAM>(m_pNavigator->GetSafeHwnd()))
      pFound = m_pNavigator.get();
    for (auto& pEdit : m_pEdits) {
      if (pEdit && wParam == reinterpret_cast<WPARAM>(pEdit->GetSafeHwnd()))
        pFound = pEdit.get();
    }
    if (pFound) {
      OnSpinEditChanged(pFound);
      return 0;
    }
  }
  return CPDE_PODlg::OnMessage(message, wParam, lParam);
}

// Does not change the page itself: the number goes to the navigator, and OnSpinEditChanged takes
// m_nCurrentPage from there. A result of zero or less from ScrolledPage means there is nowhere to
// go.
void CPDE_POCropDlg::OnVScroll(int nCode, int nPos) {
  if (m_pNavigator)
    m_pNavigator->setFocus();
  const int page = ScrolledPage(nCode, nPos, m_nCurrentPage, m_nPageCount);
  if (page <= 0 || !m_pNavigator)
    return;
  if (nCode == SB_THUMBTRACK)
    m_pNavigator->SetValue(nPos, 1);
  if (page == SpinValue(m_pNavigator.get(), 0))
    return;
  if (m_pScroll) {
    const QSignalBlocker quiet(m_pScroll);
    m_pScroll->setValue(page);
  }
  m_pNavigator->SetValue(page, 1);
}

BOOL CPDE_POCropDlg::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED) {
    switch (id) {
      case kShowAll:
        OnShowAllBoxes();
        return TRUE;
      case kConstrain:
        OnConstrainProportions();
        return TRUE;
      case kRemoveWhite:
        OnRemoveWhiteMargins();
        return TRUE;
      case kSetToZero:
        OnSetToZero();
        return TRUE;
      default:
        break;
    }
  }
  if (code == platform::CBN_SELCHANGE) {
    switch (id) {
      case kBoxList:
        OnBoxChanged();
        return TRUE;
      case kUnits:
        OnUnitChanged();
        return TRUE;
      case kSubset:
        OnApplyToChanged();
        return TRUE;
      default:
        break;
    }
  }
  return CPDE_PODlg::OnCommand(id, code);
}

void CPDE_POCropDlg::OnShowAllBoxes() {
  m_bShowAllBoxes = IsChecked(kShowAll) ? 1 : 0;
  // The show mode is either kShowAll or an index of the box list, so the single-box modes share
  // the list's numbering.
  if (m_pPreviewer)
    m_pPreviewer->SetShowMode(m_bShowAllBoxes ? CPDE_POCropPreviewer::kShowAll : ComboIndex(kBoxList));
  RefreshPreview();
  InvalidatePreview();
}

// With all boxes shown the mode stays as it is, but the refresh is still needed, because the
// edits, the tool rectangle and the size label follow the selected box.
void CPDE_POCropDlg::OnBoxChanged() {
  m_bShowAllBoxes = IsChecked(kShowAll) ? 1 : 0;
  if (!m_bShowAllBoxes && m_pPreviewer)
    m_pPreviewer->SetShowMode(ComboIndex(kBoxList));
  RenderCurrent();
  RefreshPreview();
  InvalidatePreview();
}

// Converts nothing here: RefreshPreview reads the unit list again and hands its index to the
// margin table and the size label.
void CPDE_POCropDlg::OnUnitChanged() {
  RenderCurrent();
  RefreshPreview();
  InvalidatePreview();
}

void CPDE_POCropDlg::OnApplyToChanged() {
  ReadPageRange();
  RenderCurrent();
  RefreshPreview();
  InvalidatePreview();
}

// Ticking the box replaces the present margins by those of the page's own boxes. Clearing it, or
// ticking it while the edits are disabled, changes nothing.
void CPDE_POCropDlg::OnConstrainProportions() {
  if (m_Margins.bEditsEnabled && IsChecked(kConstrain))
    ResetMarginsFromPage(m_nCurrentPage - 1);
}

void CPDE_POCropDlg::OnRemoveWhiteMargins() {
  if (IsChecked(kRemoveWhite)) {
    EnableMarginEdits(false);
    EnableDlgItem(kSetToZero, FALSE);
    EnableDlgItem(kConstrain, FALSE);
    CheckDlgButton(kConstrain, platform::BST_UNCHECKED);
    // Has to come before RefreshPreview, which overwrites the margins with those of the content
    // box; RestoreMargins needs this copy when the box is cleared.
    m_Margins.SaveMargins();
    RenderCurrent();
  } else {
    ShowToolRect();
    EnableDlgItem(kSetToZero, TRUE);
    EnableDlgItem(kConstrain, TRUE);
    // RefreshPreview works out the boxes from the margins in this mode, so the saved ones have to
    // be back before it runs.
    RestoreMargins(m_nCurrentPage - 1);
  }
  RefreshPreview();
  InvalidatePreview();
}

void CPDE_POCropDlg::OnSetToZero() {
  EnableMarginEdits(true);
  SetMarginsToZero();
}

// Starts again from the boxes of a page counted from 0. The edits are enabled after
// RefreshPreview, which sets their state too, and only if the margins turned out usable.
void CPDE_POCropDlg::ResetMarginsFromPage(int nPage) {
  CFX_FloatRect media, boxes[4];
  int q = 0;
  bool valid = true;
  ReadBoxes(nPage, &media, boxes, &q, &valid);
  m_Margins.toolRect = boxes[kCropBox];
  ShowToolRect();
  if (valid)
    m_Margins.MarginsFromBoxes(q, media, boxes);
  if (m_pPreviewer)
    m_pPreviewer->SetPage(nPage + 1);
  RefreshPreview();
  if (!m_Margins.bMarginsUnusable)
    EnableMarginEdits(true);
}

void CPDE_POCropDlg::SetMarginsToZero() {
  CFX_FloatRect media, boxes[4];
  int q = 0;
  bool valid = true;
  ReadBoxes(m_nCurrentPage - 1, &media, boxes, &q, &valid);
  m_Margins.toolRect = CFX_FloatRect(0, 0, media.right, media.top);
  for (auto& pEdit : m_pEdits) {
    if (pEdit)
      pEdit->SetValue(0, 0);
  }
  // The loop above changes what the edits show; this one carries the zeros into the margin table,
  // side by side.
  for (auto& pEdit : m_pEdits)
    OnMarginEdited(pEdit.get());
  RenderCurrent();
  RefreshPreview();
  InvalidatePreview();
}

void CPDE_POCropDlg::RestoreMargins(int nPage) {
  m_Margins.RestoreMargins();
  if (m_pPreviewer)
    m_pPreviewer->SetPage(nPage + 1);
  InvalidatePreview();
  if (!m_Margins.bMarginsUnusable)
    EnableMarginEdits(true);
}

// Brings everything on display into line with the current page and the controls. It ends early in
// two cases: a page outside the range gets an empty size label, and a page without a usable
// rotation gets a size of zero.
void CPDE_POCropDlg::RefreshPreview() {
  // A margin typed in the last moments counts before the edits are shown
  // again.
  if (IsTimerActive(kMarginTimer))
    TakeMarginEdit();
  const int index = m_nCurrentPage - 1;
  m_bCurrentInRange = 0;
  for (int i = 0; i < m_Pages.GetSize(); ++i) {
    if (m_Pages[i] == index)
      m_bCurrentInRange = 1;
  }
  CFX_FloatRect media, boxes[4];
  int q = 0;
  bool valid = true;
  ReadBoxes(index, &media, boxes, &q, &valid);
  // Classes 1 and 3 lie on their side, so a 612 by 792 page is fitted as 792 by 612.
  const bool turned = q == 1 || q == 3;
  float scale = 0;
  if (m_pPreviewer) {
    const float w = std::floor(turned ? media.Height() : media.Width());
    const float h = std::floor(turned ? media.Width() : media.Height());
    scale = m_pPreviewer->FitPageRect(w, h);
  }
  // The fit above is done before this return, so a page outside the range still has its preview;
  // Draw is told through m_bCurrentInRange.
  if (!m_bCurrentInRange) {
    SetDlgItemText(kSizeLabel, CFX_WideString());
    return;
  }
  const int nBox = ComboIndex(kBoxList);
  const int nUnit = ComboIndex(kUnits);
  const bool bConstrain = IsChecked(kConstrain);
  CFX_FloatRect shown[4];
  if (!valid) {
    // A page without a usable rotation keeps its boxes; its size shows as
    // nothing.
    SetDlgItemText(kSizeLabel, FormatSizeLabel(Text(kSizeNames), Text(kUnitNames), nBox, nUnit, 0, 0, m_nLanguage,
                                               m_pApp && m_pApp->IsRTLLanguage()));
    return;
  }
  // Here the margins follow from a box, the page's content, which stands for all four boxes. In
  // the other branch the boxes follow from the margins.
  if (IsChecked(kRemoveWhite)) {
    const CFX_FloatRect content = GetContentBox(m_pDocument ? m_pDocument->GetPDFDocument() : nullptr,
                                                SpinValue(m_pNavigator.get(), m_nCurrentPage) - 1);
    m_Margins.toolRect = content;
    ShowToolRect();
    const CFX_FloatRect all[4] = {content, content, content, content};
    m_Margins.MarginsFromBoxes(q, media, all);
    ApplyEditState(m_Margins.ShowMargins(false, m_Margins.margins[kCropBox], false, nUnit, bConstrain));
    for (CFX_FloatRect& box : shown)
      box = content;
  } else {
    ApplyEditState(m_Margins.BoxesFromMargins(index, q, media, nBox, false, nUnit, bConstrain));
    // BoxesFromMargins works out this entry, so it is read only after that call.
    const PageFxRects& rects = m_Margins.pageRects[static_cast<size_t>(index)];
    for (int k = 0; k < 4; ++k)
      shown[k] = rects.box[k];
  }
  // An empty box list gives -1; the clamp turns that into the first box.
  m_Margins.toolRect = shown[std::max(0, std::min(3, nBox))];
  ShowToolRect();
  const CFX_FloatRect& selected = m_Margins.toolRect;
  float w = selected.right - selected.left, h = selected.top - selected.bottom;
  SquareNearSquare(&w, &h);
  // Points become the chosen unit, and the sides change places on a turned page: 612 by 792 at 72
  // points per inch reads 8.5 by 11, or 11 by 8.5 when turned.
  const double f = GetCropUnit(nUnit).pointsPerUnit;
  double width = w / f, height = h / f;
  if (turned)
    std::swap(width, height);
  SetDlgItemText(kSizeLabel, FormatSizeLabel(Text(kSizeNames), Text(kUnitNames), nBox, nUnit, width, height,
                                             m_nLanguage, m_pApp && m_pApp->IsRTLLanguage()));
  if (m_pPreviewer) {
    // In the order of shown, so that index k names the same box in both.
    static const int kSlots[4] = {CPDE_POCropPreviewer::kSlotCrop, CPDE_POCropPreviewer::kSlotArt,
                                  CPDE_POCropPreviewer::kSlotTrim, CPDE_POCropPreviewer::kSlotBleed};
    for (int k = 0; k < 4; ++k) {
      int rect[4];
      PreviewRectOf(shown[k], media, q, rect);
      m_pPreviewer->SetBoxRect(rect, kSlots[k], scale);
    }
  }
}

// Returning true keeps the frame's own paint handler from running, so nothing is painted over the
// preview.
bool CPDE_POCropDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && m_pPreviewer && watched == GetDlgItem(kPreview)) {
    QPainter painter(static_cast<QWidget*>(watched));
    m_pPreviewer->Draw(&painter, palette().color(QPalette::Window), m_bCurrentInRange != 0);
    return true;
  }
  return CPDE_PODlg::eventFilter(watched, event);
}

// Checks come before closing: an empty range or a range error shows its message and leaves the
// dialog open. If the document is no longer active the dialog closes without cropping.
void CPDE_POCropDlg::OnOK() {
  if (!IsDocumentActive()) {
    EndDialog(IDOK);
    return;
  }
  // A margin typed within the edit delay has not reached the margins yet:
  // take it now, or OK would crop with the value before it.
  if (IsTimerActive(kMarginTimer))
    TakeMarginEdit();
  CPDE_POCropToolHandler* pTool = GetCropTool();
  if (pTool)
    pTool->SetDialogActive(0);
  ReadPageRange();
  if (m_Pages.GetSize() == 0) {
    if (m_pPageEdit)
      m_pPageEdit->ShowRangeError(0);
    return;
  }
  if (m_pPageEdit && m_pPageEdit->ShowRangeError(2))
    return;
  // The dialog ends before the crop starts, yet ApplyCrop still reads the check boxes and lists,
  // so the dialog object and its controls have to outlive this call.
  EndDialog(IDOK);
  if (pTool)
    pTool->ResetRect();
  ApplyCrop(m_Pages);
  if (QWidget* pMain = m_pApp ? platform::GetHandleWidget(m_pApp->GetMainHWnd()) : nullptr) {
    pMain->raise();
    pMain->activateWindow();
  }
}

// Writes the boxes page by page and looks for a cancel after each one. Cancelling ends the loop
// but takes nothing back: pages already done keep their new boxes, which is why the document is
// marked modified in that case too.
void CPDE_POCropDlg::ApplyCrop(const CFX_ArrayTemplate<int>& pages) {
  if (!m_pDocument)
    return;
  const bool bRemoveWhite = IsChecked(kRemoveWhite);
  const int nBox = ComboIndex(kBoxList);
  const int nUnit = ComboIndex(kUnits);
  const bool bConstrain = IsChecked(kConstrain);
  IReader_UIMgr* pUI = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  IReader_UIProgress* pProgress = pUI ? pUI->CreateProgress(nullptr, 1) : nullptr;
  const int n = pages.GetSize();
  if (pProgress)
    pProgress->SetRange(0, n);
  // The loop below reads pageRects by page number, so there has to be an entry for each page the
  // document has now.
  if (m_Margins.pageRects.size() < static_cast<size_t>(m_pDocument->GetPageCount()))
    m_Margins.pageRects.resize(static_cast<size_t>(m_pDocument->GetPageCount()));
  const std::vector<CFX_WideString> parts = SplitLines(Text(kProgressText));
  auto part = [&parts](size_t i) { return i < parts.size() ? parts[i] : CFX_WideString(); };
  CPDF_Document* pPDF = m_pDocument->GetPDFDocument();
  for (int j = 0; j < n; ++j) {
    const int p = pages[j];
    // The number left includes the page in hand: of 5 pages the first shows 5 and the last shows
    // 1.
    if (pProgress)
      pProgress->SetText(split::Fill(u"%s %d  %s%d %s", {part(0), split::Number(p + 1), part(1), split::Number(n - j),
                                                          part(2)}));
    CPDF_Dictionary* pPage = PageDict(p);
    if (pPage) {
      const float u = GetUserUnit(pPage);
      const CFX_FloatRect media = Divided(ReadPageBox(pPage, "MediaBox"), u);
      if (bRemoveWhite) {
        const CFX_FloatRect R = Divided(GetContentBox(pPDF, p), u);
        for (const char* name : {"CropBox", "ArtBox", "TrimBox", "BleedBox"})
          pPage->SetAtRect(name, R);
        m_pDocument->SetPageBoxes(p, &media, &R);
      } else {
        bool valid = true;
        const int q = GetRotationClass(pPage, &valid);
        // A page without a usable rotation keeps its boxes but still counts in the progress.
        if (valid) {
          // The table works in scaled points, so it gets the MediaBox undivided. The results are
          // divided by the user unit only after FinishCropBoxes, just before they are written.
          m_Margins.BoxesFromMargins(p, q, ReadPageBox(pPage, "MediaBox"), nBox, true, nUnit, bConstrain);
          const PageFxRects& rects = m_Margins.pageRects[static_cast<size_t>(p)];
          CFX_FloatRect C = rects.box[kCropBox], A = rects.box[kArtBox], T = rects.box[kTrimBox],
                        L = rects.box[kBleedBox];
          FinishCropBoxes(&C, &A, &T, &L);
          C = Divided(C, u);
          pPage->SetAtRect("ArtBox", Divided(A, u));
          pPage->SetAtRect("TrimBox", Divided(T, u));
          pPage->SetAtRect("BleedBox", Divided(L, u));
          m_pDocument->SetPageBoxes(p, &media, &C);
        }
      }
    }
    if (pProgress) {
      pProgress->SetPos(j + 1);
      pProgress->PumpMessages();
      if (pProgress->IsCancelled()) {
        const CFX_WideString text = Text(kCancelled);
        pUI->ShowMessageBox(text.c_str(), MB_OK, CFX_WideString(), nullptr, 0, nullptr);
        break;
      }
    }
  }
  // A progress object can only have come from pUI, so pUI needs no test of its own here.
  if (pProgress)
    pUI->DestroyProgress(pProgress);
  if (n > 0)
    m_pDocument->SetModified();
}
