// The Print dialog: opening, the page range and page items, the check boxes
// and lists, the page handling radios in their least form, the sheet texts
// and navigation, validation and Print.

#include "print/CPDE_PrinterDlg.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "api/IReader_PrintProvider.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/app_routines.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/ddi/last_error.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/print_system.h"
#include "platform/ui/DpiProvider.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/win_ui_types.h"
#include "platform/ui/window_functions.h"
#include "print/CPDE_PrinterPageRangeEdit.h"
#include "print/CPDE_PrinterProgressCtrl.h"
#include "print/CPDE_PrinterSilderCtrl.h"
#include "print/CPDE_QuietPrinter.h"
#include "print/print_page_text.h"
#include "print/job/CPDE_PrinterFormat.h"
#include "print/job/CPDE_PrinterProcesser.h"
#include "print/job/CPDE_PrinterSettings.h"
#include "print/job/print_messages.h"

const char16_t CPDE_PrinterDlg::kSaveAsPdf[] = u"Save as PDF file...";

namespace {

constexpr UINT kCopiesNotify = 0x0300;

CPDE_PrinterDlg::Runner& DialogRunner() {
  static CPDE_PrinterDlg::Runner runner;
  return runner;
}

bool HasScreen() {
  const QString name = QGuiApplication::platformName();
  return !name.isEmpty() && name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

QComboBox* Combo(const platform::CDialog* pDialog, UINT id) { return qobject_cast<QComboBox*>(pDialog->GetDlgItem(id)); }

// The first entry that begins with the text, ignoring case (CB_FINDSTRING);
// -1 when none does.
int FindPrefix(QComboBox* pCombo, const QString& text) {
  if (!pCombo || text.isEmpty())
    return -1;
  for (int i = 0; i < pCombo->count(); ++i) {
    if (pCombo->itemText(i).startsWith(text, Qt::CaseInsensitive))
      return i;
  }
  return -1;
}

// The list's drop-down as wide as its widest entry plus 20 pixels, no wider
// than the dialog's client area right of the list.
void WidenDropDown(platform::CDialog* pDialog, QComboBox* pCombo) {
  if (!pCombo)
    return;
  const QFontMetrics metrics(pCombo->font());
  int widest = 0;
  for (int i = 0; i < pCombo->count(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(pCombo->itemText(i)));
  const int room = pDialog->width() - pCombo->x();
  pCombo->view()->setMinimumWidth(std::min(widest + platform::ScaleFrom96(20), std::max(room, pCombo->width())));
}

}  // namespace

CPDE_PrinterDlg::CPDE_PrinterDlg(QWidget* parent)
    : CPDE_DialogEx(kTemplate, parent, nullptr, nullptr, "Quillon", TRUE, FALSE, TRUE) {
  SetControlFactory(kCopies, CPDE_PrinterPageRangeEdit::Factory(&m_pCopies));
  SetControlFactory(kSlider, CPDE_PrinterSilderCtrl::Factory(&m_pSlider));
}

CPDE_PrinterDlg::~CPDE_PrinterDlg() {
  // The job reuses the printer list; the file's device context is ours.
  if (printDC == m_pFileDC.get())
    printDC = nullptr;
}

void CPDE_PrinterDlg::SetRunner(Runner runner) { DialogRunner() = std::move(runner); }

int CPDE_PrinterDlg::RunModal() {
  m_nPrintResult = 0;
  if (const Runner runner = DialogRunner()) {
    if (!Create())
      return IDCANCEL;
    return runner(*this);
  }
  if (!HasScreen()) {
    // Nobody can answer: only a print at once goes ahead.
    if (!m_nPrintAtOnce || !Create())
      return IDCANCEL;
    return m_nPrintResult ? IDOK : IDCANCEL;
  }
  return DoModal();
}

void CPDE_PrinterDlg::ShowError(const CFX_WideString& text, UINT style) { ShowPrintMessage(provider, text, style); }

void CPDE_PrinterDlg::AddWorkAreaScrollBar() {
  // Taller than the screen's work area: a vertical scroll bar moves the
  // client area, one pixel a line and the work area's height a page.
  const QRect work = platform::GetDpiProvider()->GetWorkArea();
  if (height() <= work.height() || m_pScrollBar)
    return;
  const int full = height();
  resize(width(), work.height());
  m_pScrollBar = new QScrollBar(Qt::Vertical, this);
  m_pScrollBar->setObjectName(QStringLiteral("printDialogScroll"));
  const int bar = m_pScrollBar->sizeHint().width();
  m_pScrollBar->setGeometry(width() - bar, 0, bar, height());
  m_pScrollBar->setRange(0, full - work.height());
  m_pScrollBar->setSingleStep(1);
  m_pScrollBar->setPageStep(work.height() + 1);
  auto* pPosition = new int(0);
  QObject::connect(m_pScrollBar, &QScrollBar::valueChanged, this, [this, pPosition](int value) {
    const int dy = *pPosition - value;
    *pPosition = value;
    for (QObject* pChild : children()) {
      auto* pWidget = qobject_cast<QWidget*>(pChild);
      if (pWidget && pWidget != m_pScrollBar)
        pWidget->move(pWidget->x(), pWidget->y() + dy);
    }
    update();
  });
  QObject::connect(m_pScrollBar, &QObject::destroyed, [pPosition] { delete pPosition; });
  m_pScrollBar->show();
}

int CPDE_PrinterDlg::PagesPerSheet() const {
  const CPDE_PrinterSettings& s = *settings;
  if (s.multiplePagesPerSheet == 0)
    return 1;
  return s.multiplePagesPerSheet == 1 ? s.columns * s.rows : 0;
}

bool CPDE_PrinterDlg::IsFilePrinter() const {
  QComboBox* pList = Combo(this, kPrinterList);
  return pList && pList->currentText() == platform::ToQString(CFX_WideString(kSaveAsPdf));
}

CFX_WideString CPDE_PrinterDlg::SelectedPrinterName() const {
  QComboBox* pList = Combo(this, kPrinterList);
  return pList ? platform::FromQString(pList->currentText()) : CFX_WideString();
}

BOOL CPDE_PrinterDlg::OnInitDialog() {
  // 1, 2. Base initialisation: theme and language texts (section "Quillon",
  // template 1665); a scroll bar when the screen is too small.
  CPDE_DialogEx::OnInitDialog();
  AddWorkAreaScrollBar();
  CPDE_PrinterSettings& s = *settings;
  // 3. The screen's resolution for the layout.
  s.screenDpiX = s.screenDpiY = platform::GetDpiProvider()->GetLogicalDpi();
  // 4. The printers, sorted, and the PDF file.
  QComboBox* pList = Combo(this, kPrinterList);
  if (!printers->EnumeratePrinters()) {
    if (const DWORD error = platform::GetLastError())
      ShowError(platform::FormatSystemMessage(error), MB_ICONINFORMATION | MB_OK);
  }
  std::vector<CFX_WideString> names;
  printers->CollectPrinterNames(names);
  QStringList sorted;
  for (const CFX_WideString& name : names)
    sorted << platform::ToQString(name);
  sorted.sort(Qt::CaseInsensitive);
  sorted.removeDuplicates();
  if (pList) {
    pList->clear();
    pList->addItems(sorted);
    pList->addItem(platform::ToQString(CFX_WideString(kSaveAsPdf)));
  }
  // 5. The job's printer, else the window's, else the system's.
  CFX_WideString chosen = printers->GetChosenName();
  if (chosen.IsEmpty() && provider)
    provider->GetDefaultPrinterName(chosen);
  if (chosen.IsEmpty())
    chosen = printers->GetSystemDefaultPrinter();
  if (!m_OutputFile.IsEmpty())
    chosen = kSaveAsPdf;
  if (pList) {
    int index = FindPrefix(pList, platform::ToQString(chosen));
    if (index < 0 && pList->count() > 0)
      index = 0;
    pList->setCurrentIndex(index);
  }
  printers->SetPrinterName(SelectedPrinterName());
  WidenDropDown(this, pList);
  // 6, 7. The printer; its orientation.
  if (!OpenSelectedPrinter()) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  if (DEVMODEW* pMode = GetSelectedDevMode())
    s.orientation = pMode->dmOrientation == DMORIENT_LANDSCAPE ? 2 : 1;
  EnableDlgItem(kProperties, !IsFilePrinter());
  // 8. A selected graphic prints as the current view.
  if (provider && provider->GetSnapshotPage()) {
    s.pageRangeType = 1;
    s.currentSheet = 0;
    SetDlgItemText(kRangeCurrentView, LoadPrintString(5326, u"Selected Grap&hic"));
    m_bGraphicMode = 1;
  } else if (!provider && !s.fileSource) {
    ShowItem(kRangeCurrentView, false);
    ShowItem(kRangeCurrentPage, false);
  }
  if (s.batchMode) {
    SetDlgItemText(kRangeAll, u"All PDF files");
    SetDlgItemText(kRangeCurrentView, u"Selected PDF files");
  }
  // 9. The slider steps one sheet; the line stays hidden.
  if (m_pSlider)
    m_pSlider->setSingleStep(1);
  ShowItem(kPreviewLine, false);
  // 10. The range radios.
  CheckDlgButton(kRangeAll, s.pageRangeType == 0 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  CheckDlgButton(kRangeCurrentView, s.pageRangeType == 1 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  CheckDlgButton(kRangeCurrentPage, s.pageRangeType == 2 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  CheckDlgButton(kRangePages, s.pageRangeType == 3 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  EnableDlgItem(kPageText, s.pageRangeType == 3);
  EnableDlgItem(kSubset, s.pageRangeType == 0 || s.pageRangeType == 3);
  // 11. The page text: the job's pages, the document's print range, or
  // all pages.
  const int count = processor ? processor->GetPageCount() : 0;
  CFX_WideString text;
  if (s.pageRangeType == 3 && s.CountEntries() > 0) {
    for (int i = 0; i < s.CountEntries(); ++i) {
      if (i)
        text += u",";
      text += CFX_WideString::FormatInteger(s.GetEntry(i)->pageIndex + 1);
    }
  } else {
    // The document's /ViewerPreferences /PrintPageRange: a pair of page
    // numbers of the document, else nothing.
    int first = 0;
    int last = 0;
    CPDF_Document* pDoc = processor ? processor->GetDocument() : nullptr;
    if (pDoc) {
      std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex());
      CPDF_Dictionary* pRoot = pDoc->GetRoot();
      CPDF_Dictionary* pPrefs = pRoot ? pRoot->GetDict("ViewerPreferences") : nullptr;
      CPDF_Array* pRange = pPrefs ? pPrefs->GetArray("PrintPageRange") : nullptr;
      if (pRange && pRange->GetCount() == 2) {
        CPDF_Object* pA = pRange->GetElementValue(0);
        CPDF_Object* pB = pRange->GetElementValue(1);
        if (pA && pB && pA->GetType() == PDFOBJ_NUMBER && pB->GetType() == PDFOBJ_NUMBER) {
          const float a = pA->GetNumber();
          const float b = pB->GetNumber();
          if (a >= 1 && a <= count && b >= 1 && b <= count && a == std::floor(a) && b == std::floor(b)) {
            first = static_cast<int>(a);
            last = static_cast<int>(b);
          }
        }
      }
    }
    if (first > 0 && !m_bGraphicMode) {
      text = CFX_WideString::FormatInteger(first) + u"-" + CFX_WideString::FormatInteger(last);
      s.pageRangeType = 3;
      CheckDlgButton(kRangePages, platform::BST_CHECKED);
      CheckDlgButton(kRangeAll, platform::BST_UNCHECKED);
      CheckDlgButton(kRangeCurrentView, platform::BST_UNCHECKED);
      CheckDlgButton(kRangeCurrentPage, platform::BST_UNCHECKED);
      EnableDlgItem(kPageText, TRUE);
      EnableDlgItem(kSubset, TRUE);
      s.ClearEntries();
      for (int page = first;; page += first <= last ? 1 : -1) {
        s.NewEntry(page - 1);
        if (page == last)
          break;
      }
    } else if (provider && provider->HasPageLabels() && count > 0) {
      CFX_WideString a;
      CFX_WideString b;
      provider->GetPageLabel(a, 0);
      provider->GetPageLabel(b, count - 1);
      text = a + u"-" + b;
    } else {
      text = u"1-" + CFX_WideString::FormatInteger(count);
    }
  }
  m_PageText = text;
  SetDlgItemText(kPageText, text);
  if (auto* pEdit = qobject_cast<QLineEdit*>(GetDlgItem(kPageText)))
    pEdit->setPlaceholderText(platform::ToQString(LoadPrintString(1705, u"e.g:1-5 or 1,4,7,8,10,....")));
  // 12. Odd and even pages.
  if (QComboBox* pSubset = Combo(this, kSubset)) {
    pSubset->clear();
    pSubset->addItem(platform::ToQString(LoadPrintString(5379, u"All pages in range")));
    pSubset->addItem(platform::ToQString(LoadPrintString(5375, u"Odd pages only")));
    pSubset->addItem(platform::ToQString(LoadPrintString(5376, u"Even pages only")));
    pSubset->setCurrentIndex(s.subset >= 0 && s.subset <= 2 ? s.subset : 0);
    WidenDropDown(this, pSubset);
  }
  // 13. Copies, 1 to 10000.
  const int copiesGiven = s.copiesGiven;
  const int copies = s.copies;
  if (m_pCopies)
    m_pCopies->InitInteger(1, 10000, copies, kCopiesNotify);
  if (copiesGiven && m_pCopies)
    m_pCopies->InitInteger(1, 10000, copies, kCopiesNotify);
  // 14. Collation, paper and colour of the printer; the check values.
  ReadDevMode(0);
  m_nPageOrderMemory = s.pageOrder;
  // 15. What prints of comments and forms.
  if (QComboBox* pWhat = Combo(this, kPrintWhat)) {
    pWhat->clear();
    if (s.printWhatChoices) {
      pWhat->addItem(platform::ToQString(LoadPrintString(19870, u"Document")));
      pWhat->addItem(platform::ToQString(LoadPrintString(19871, u"Document and Markups")));
      pWhat->addItem(platform::ToQString(LoadPrintString(19872, u"Document and Stamps")));
      pWhat->addItem(platform::ToQString(LoadPrintString(19873, u"Form field only")));
      pWhat->setCurrentIndex(s.printWhat >= 0 && s.printWhat <= 3 ? s.printWhat : 0);
    } else {
      pWhat->addItem(platform::ToQString(LoadPrintString(19870, u"Document")));
      pWhat->setCurrentIndex(0);
      s.printWhat = 0;
    }
    WidenDropDown(this, pWhat);
  }
  // 16. Page items: the graphic's page, else every page.
  if (m_bGraphicMode) {
    s.ClearEntries();
    s.NewEntry(provider->GetCurrentPageIndex());
  } else if (s.CountEntries() == 0) {
    for (int page = 0; page < count; ++page)
      s.NewEntry(page);
  }
  // 17, 18. The preview area; "Current View" where the window has one.
  PlacePreview();
  UpdateArrangeControls();
  m_nViewOption = provider ? provider->GetViewOption() : 0;
  if (m_nViewOption && !m_bGraphicMode)
    EnableDlgItem(kRangeCurrentView, FALSE);
  // 19. The saved settings.
  LoadSettings();
  CheckDlgButton(kAutoRotate, s.autoRotate ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  CheckDlgButton(kAutoCenter, s.autoCenter ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  CheckDlgButton(kGray, s.gray ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  // 20. The handling radio.
  if (m_bGraphicMode) {
    s.sizeChoice = 1;
    CheckDlgButton(kTabBooklet, platform::BST_UNCHECKED);
    CheckDlgButton(kTabMultiple, platform::BST_UNCHECKED);
    EnableDlgItem(kTabBooklet, FALSE);
    EnableDlgItem(kTabMultiple, FALSE);
    CheckDlgButton(kTabSize, platform::BST_CHECKED);
    OnSizeTab();
  } else {
    CheckHandlingRadio(s.requestedScaleMode, 1);
  }
  // 21. The option handlers; the reverse check.
  OnAutoRotate();
  OnAutoCenter();
  CheckDlgButton(kReverse, s.reversePages ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  if (s.reversePages)
    reversePending = 1;
  if (processor)
    processor->ResetPaperTable();
  // 22. "Summarize Comments" for a window's document that allows it.
  bool summary = !s.fileSource && !s.batchMode;
  if (summary)
    summary = provider ? !provider->IsDocumentKind1() : !(processor && processor->IsDynamicXFA());
  if (summary && processor && processor->GetDocument()) {
    const DWORD permissions = processor->GetDocument()->GetUserPermissions();
    summary = (permissions & 2) || (permissions | 3) == 0xFFFFFFFF;
  }
  EnableDlgItem(kSummarize, summary);
  if (s.fileSource && !s.batchMode) {
    EnableDlgItem(kRangeCurrentView, FALSE);
    EnableDlgItem(kRangeCurrentPage, FALSE);
  }
  // 23. The sheets, or nothing to print on.
  if (pList && pList->count() > 0) {
    m_bPrintersPresent = 1;
    RefreshPreview();
  } else {
    EnableAll(FALSE);
  }
  // 24. Printing at once.
  if (m_nPrintAtOnce)
    OnOK();
  return TRUE;
}

void CPDE_PrinterDlg::ShowItem(UINT id, bool bShow) {
  if (QWidget* pItem = GetDlgItem(id))
    pItem->setVisible(bShow);
}

void CPDE_PrinterDlg::EnableAll(BOOL bEnable) {
  for (UINT id : GetDlgItemIds()) {
    if (id != platform::IDC_STATIC)
      EnableDlgItem(id, bEnable);
  }
}

void CPDE_PrinterDlg::CheckHandlingRadio(int mode, int bOpening) {
  CPDE_PrinterSettings& s = *settings;
  for (UINT id : {kTabSize, kTabPoster, kTabMultiple, kTabBooklet})
    CheckDlgButton(id, platform::BST_UNCHECKED);
  if (mode == 6 && !s.batchMode) {
    CheckDlgButton(kTabBooklet, platform::BST_CHECKED);
    SelectHandlingTab(6, 1);
  } else if (mode == 3) {
    CheckDlgButton(kTabMultiple, platform::BST_CHECKED);
    SelectHandlingTab(3, 1);
  } else if (mode == 5) {
    CheckDlgButton(kTabPoster, platform::BST_CHECKED);
    SelectHandlingTab(5, 1);
  } else {
    // The size choice keeps the mode asked for (actual size, fit, shrink,
    // custom).
    if (bOpening && (mode == 0 || mode == 1 || mode == 2 || mode == 4))
      s.sizeChoice = mode;
    CheckDlgButton(kTabSize, platform::BST_CHECKED);
    s.pageSizingTab = -1;
    OnSizeTab();
  }
}

// ---------------------------------------------------------------------------
// Page range and page items

bool CPDE_PrinterDlg::ParsePages(const CFX_WideString& text, std::vector<int>* pages) {
  const int count = processor ? processor->GetPageCount() : 0;
  PageLabelResolver resolver;
  if (provider && provider->HasPageLabels()) {
    IReader_PrintProvider* pProvider = provider;
    resolver = [pProvider](const CFX_WideString& label) { return pProvider->GetPageIndexFromLabel(label); };
  }
  return ParsePageText(text, count, resolver, pages);
}

void CPDE_PrinterDlg::BuildItemsFromText() {
  CPDE_PrinterSettings& s = *settings;
  s.ClearEntries();
  std::vector<int> pages;
  const int count = processor ? processor->GetPageCount() : 0;
  if (!ParsePages(m_PageText, &pages)) {
    // A text that does not pass: every page until it does.
    pages.clear();
    for (int page = 1; page <= count; ++page)
      pages.push_back(page);
  }
  for (int page : pages)
    s.NewEntry(page - 1);
}

void CPDE_PrinterDlg::BuildItems(int type) {
  CPDE_PrinterSettings& s = *settings;
  if (type == 3) {
    BuildItemsFromText();
  } else if (type == 1 || type == 2) {
    s.ClearEntries();
    s.NewEntry(provider ? provider->GetCurrentPageIndex() : 0);
  } else {
    s.ClearEntries();
    const int count = processor ? processor->GetPageCount() : 0;
    for (int page = 0; page < count; ++page)
      s.NewEntry(page);
  }
  s.currentSheet = 0;
  s.firstShownEntry = 0;
  reversePending = 1;
}

void CPDE_PrinterDlg::RestoreRememberedHandling() {
  CPDE_PrinterSettings& s = *settings;
  if (s.previousZoomMode != s.requestedScaleMode)
    CheckHandlingRadio(s.previousZoomMode, 0);
  else
    ApplyPageHandling();
}

void CPDE_PrinterDlg::OnRangeAll() {
  CPDE_PrinterSettings& s = *settings;
  s.pageRangeType = 0;
  BuildItems(0);
  EnableDlgItem(kPageText, FALSE);
  CheckDlgButton(kRangePages, platform::BST_UNCHECKED);
  CheckDlgButton(kRangeCurrentView, platform::BST_UNCHECKED);
  EnableDlgItem(kSubset, TRUE);
  EnableDlgItem(kTabBooklet, !m_bGraphicMode);
  EnableDlgItem(kTabMultiple, !m_bGraphicMode);
  RestoreRememberedHandling();
}

void CPDE_PrinterDlg::OnRangeCurrentPage(int type) {
  CPDE_PrinterSettings& s = *settings;
  s.pageRangeType = type;
  BuildItems(type);
  EnableDlgItem(kPageText, FALSE);
  EnableDlgItem(kSubset, FALSE);
  EnableDlgItem(kTabBooklet, FALSE);
  EnableDlgItem(kTabMultiple, FALSE);
  for (UINT id : {kRangeAll, kRangePages, kRangeCurrentView, kRangeCurrentPage}) {
    if (id != (type == 1 ? kRangeCurrentView : kRangeCurrentPage))
      CheckDlgButton(id, platform::BST_UNCHECKED);
  }
  // Several pages a sheet and booklets need more than one page: fitted
  // single pages instead, not remembered as the chosen handling.
  if (s.previousZoomMode == 3 || s.previousZoomMode == 6 || s.requestedScaleMode == 3 ||
      s.requestedScaleMode == 6) {
    s.sizeChoice = 1;
    for (UINT id : {kTabPoster, kTabMultiple, kTabBooklet})
      CheckDlgButton(id, platform::BST_UNCHECKED);
    CheckDlgButton(kTabSize, platform::BST_CHECKED);
    m_bRemember = 0;
    s.pageSizingTab = -1;
    OnSizeTab();
  } else {
    ApplyPageHandling();
  }
}

void CPDE_PrinterDlg::OnRangePages() {
  CPDE_PrinterSettings& s = *settings;
  s.pageRangeType = 3;
  m_PageText = GetDlgItemText(kPageText);
  BuildItems(3);
  EnableDlgItem(kPageText, TRUE);
  EnableDlgItem(kSubset, TRUE);
  EnableDlgItem(kTabBooklet, !m_bGraphicMode);
  EnableDlgItem(kTabMultiple, !m_bGraphicMode);
  CheckDlgButton(kRangeAll, platform::BST_UNCHECKED);
  CheckDlgButton(kRangeCurrentView, platform::BST_UNCHECKED);
  CheckDlgButton(kRangeCurrentPage, platform::BST_UNCHECKED);
  RestoreRememberedHandling();
}

void CPDE_PrinterDlg::RunRangeHandler() {
  switch (settings->pageRangeType) {
    case 1:
    case 4:
      if (settings->pageRangeType == 1) {
        OnRangeCurrentPage(1);
        break;
      }
      OnRangeAll();
      break;
    case 2:
      OnRangeCurrentPage(2);
      break;
    case 3:
      OnRangePages();
      break;
    default:
      OnRangeAll();
      break;
  }
}

void CPDE_PrinterDlg::OnSubsetChanged() {
  QComboBox* pSubset = Combo(this, kSubset);
  const int choice = pSubset ? pSubset->currentIndex() : 0;
  settings->subset = choice >= 0 && choice <= 2 ? choice : 0;
  RunRangeHandler();
}

// ---------------------------------------------------------------------------
// Check boxes, lists and buttons

void CPDE_PrinterDlg::OnAutoRotate() {
  CPDE_PrinterSettings& s = *settings;
  s.autoRotate = IsDlgButtonChecked(kAutoRotate) == platform::BST_CHECKED ? 1 : 0;
  if (s.scaleMode == 5) {
    if (DEVMODEW* pMode = GetSelectedDevMode()) {
      if (pMode->dmOrientation != s.orientation) {
        pMode->dmOrientation = static_cast<short>(s.orientation);
        OpenSelectedPrinter();
      }
    }
  }
  RefreshPreview();
}

void CPDE_PrinterDlg::OnAutoCenter() {
  settings->autoCenter = IsDlgButtonChecked(kAutoCenter) == platform::BST_CHECKED ? 1 : 0;
  RefreshPreview();
}

void CPDE_PrinterDlg::OnReverse() {
  CPDE_PrinterSettings& s = *settings;
  s.currentSheet = 0;
  s.firstShownEntry = 0;
  s.reversePages = s.reversePages ? 0 : 1;
  CheckDlgButton(kReverse, s.reversePages ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  BuildItems(s.pageRangeType);
  reversePending = s.reversePages;
  if (s.scaleMode == 6) {
    const DEVMODEW* pMode = GetSelectedDevMode();
    OrderBookletIfOriented(pMode ? pMode->dmOrientation : 2);
  }
  RefreshPreview();
}

void CPDE_PrinterDlg::OnSummarize() {
  const CFX_WideString question =
      LoadPrintString(33402, u"Do you want to print the summarized comments in the current document?");
  if (ShowPrintMessage(provider, question, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  settings->summarizeComments = 1;
  CPDE_DialogEx::OnCancel();
}

BOOL CPDE_PrinterDlg::OnCommand(UINT id, UINT code) {
  if (!settings)
    return CPDE_DialogEx::OnCommand(id, code);
  CPDE_PrinterSettings& s = *settings;
  switch (id) {
    case kPrinterList:
      if (code == platform::CBN_SELCHANGE)
        OnPrinterChanged();
      return TRUE;
    case kProperties:
      OnProperties();
      return TRUE;
    case kAdvanced:
      return TRUE;
    case kCopies:
      if (code == platform::EN_CHANGE && m_pCopies)
        s.copies = m_pCopies->GetInteger();
      return TRUE;
    case kGray:
      s.gray = IsDlgButtonChecked(kGray) == platform::BST_CHECKED ? 1 : 0;
      RefreshPreview();
      return TRUE;
    case kRangeAll:
      OnRangeAll();
      return TRUE;
    case kRangeCurrentPage:
      OnRangeCurrentPage(2);
      return TRUE;
    case kRangeCurrentView:
      OnRangeCurrentPage(1);
      return TRUE;
    case kRangePages:
      OnRangePages();
      return TRUE;
    case kPageText:
      if (code == platform::EN_CHANGE && IsCreated() && s.pageRangeType == 3) {
        // The sheets follow the typing.
        m_PageText = GetDlgItemText(kPageText);
        BuildItems(3);
        ApplyPageHandling();
      }
      return TRUE;
    case kSubset:
      if (code == platform::CBN_SELCHANGE)
        OnSubsetChanged();
      return TRUE;
    case kReverse:
      OnReverse();
      return TRUE;
    case kTabSize:
      OnSizeTab();
      return TRUE;
    case kTabPoster:
      SelectHandlingTab(5, 0);
      return TRUE;
    case kTabMultiple:
      SelectHandlingTab(3, 0);
      return TRUE;
    case kTabBooklet:
      SelectHandlingTab(6, 0);
      return TRUE;
    case kAutoRotate:
      OnAutoRotate();
      return TRUE;
    case kAutoCenter:
      OnAutoCenter();
      return TRUE;
    case kPrintWhat:
      if (code == platform::CBN_SELCHANGE) {
        QComboBox* pWhat = Combo(this, kPrintWhat);
        const int choice = pWhat ? pWhat->currentIndex() : 0;
        s.printWhat = choice >= 1 && choice <= 3 ? choice : 0;
        RefreshPreview();
      }
      return TRUE;
    case kSummarize:
      OnSummarize();
      return TRUE;
    case kPrevious:
      Navigate(-1);
      return TRUE;
    case kNext:
      Navigate(1);
      return TRUE;
    default:
      return CPDE_DialogEx::OnCommand(id, code);
  }
}

LRESULT CPDE_PrinterDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == CPDE_PrinterSilderCtrl::kMouseReleased || message == CPDE_PrinterSilderCtrl::kKeyReleased) &&
      m_pSlider && settings) {
    const int position = m_pSlider->value();
    if (position != settings->lastSliderPosition)
      ShowSheet(position);
    return 0;
  }
  if (message == kMsgHandOver) {
    SelectAppPrinterNow();
    return 0;
  }
  return CPDE_DialogEx::OnMessage(message, wParam, lParam);
}

void CPDE_PrinterDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp) {
    Navigate(event->key() == Qt::Key_PageDown ? 1 : -1);
    event->accept();
    return;
  }
  CPDE_DialogEx::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Page handling (the tabs apply the record's zoom mode; no panels here)

void CPDE_PrinterDlg::OnSizeTab() {
  CPDE_PrinterSettings& s = *settings;
  if (s.pageSizingTab == 1)
    return;
  m_bApplying = 1;
  s.currentSheet = 0;
  s.firstShownEntry = 0;
  s.pageSizingTab = 1;
  ApplyPageHandling();
  m_bApplying = 0;
}

void CPDE_PrinterDlg::SelectHandlingTab(int value, int force) {
  CPDE_PrinterSettings& s = *settings;
  const int tab = value == 6 ? 4 : (value == 3 ? 3 : (value == 5 ? 2 : 1));
  if (tab != 1 && tab == s.pageSizingTab && !force)
    return;
  s.pageSizingTab = tab;
  m_bApplying = 1;
  s.currentSheet = 0;
  s.firstShownEntry = 0;
  ApplyPageHandling();
  m_bApplying = 0;
}

void CPDE_PrinterDlg::UpdateArrangeControls() {
  // The pages-per-sheet panel's controls are not built here.
}

void CPDE_PrinterDlg::ApplyPageHandling() {
  CPDE_PrinterSettings& s = *settings;
  // 1. One page a sheet, no border, until a mode says otherwise.
  s.multiplePagesPerSheet = 0;
  s.printPageBorder = 0;
  if (m_bApplying)
    UpdateArrangeControls();
  // 2. The paper turned for two-up printing goes back.
  DEVMODEW* pMode = GetSelectedDevMode();
  if (s.paperOrientation != 0 && pMode) {
    pMode->dmOrientation = pMode->dmOrientation == DMORIENT_PORTRAIT ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    OpenSelectedPrinter();
    s.paperOrientation = 0;
  }
  // 3. Booklets and posters print in the record's orientation.
  if (s.scaleMode == 6 || s.scaleMode == 5) {
    if (s.scaleMode == 6 && s.pageRangeType != 1 && s.pageRangeType != 2)
      BuildItems(s.pageRangeType);
    if (pMode && pMode->dmOrientation != s.orientation) {
      pMode->dmOrientation = static_cast<short>(s.orientation);
      OpenSelectedPrinter();
    }
  }
  // 4. The mode the tab asks for.
  int target = s.requestedScaleMode;
  switch (s.pageSizingTab) {
    case 4:
      target = 6;
      break;
    case 3:
      target = 3;
      break;
    case 2:
      target = 5;
      break;
    case 1:
      target = s.sizeChoice;
      break;
    default:
      break;
  }
  if (target == 3 || target == 5 || target == 6 ||
      (target == 4 && s.paperSizeByPage && s.requestedScaleMode >= 0 && s.requestedScaleMode <= 2))
    m_bPaperRefresh = 1;
  // 5. The mode itself.
  switch (target) {
    case 3:
      s.pageOrder = m_nPageOrderMemory;
      s.SetScaleMode(3);
      s.currentSheet = 0;
      s.firstShownEntry = 0;
      break;
    case 4:
      s.SetScaleMode(4);
      s.customScale = m_CustomScale / 100.0;
      break;
    case 5:
      s.SetScaleMode(5);
      s.customScale = m_PosterScale / 100.0;
      break;
    case 6: {
      s.pageOrder = 0;
      s.SetScaleMode(6);
      s.multiplePagesPerSheet = 1;
      if (pMode) {
        ApplyBookletOrientation(pMode);
        // The preview shows both sides turned on the long edge.
        pMode->dmDuplex = s.bookletSubset == 0 ? DMDUP_VERTICAL : DMDUP_SIMPLEX;
        s.duplex = pMode->dmDuplex;
        s.orientation = pMode->dmOrientation;
        OpenSelectedPrinter();
      }
      s.columns = 2;
      s.rows = 1;
      BuildItems(s.pageRangeType);
      OrderBooklet(s.CountEntries(), s.bookletSubset, s.bookletBinding);
      break;
    }
    default:
      s.SetScaleMode(target >= 0 && target <= 2 ? target : 1);
      break;
  }
  // 6. The applied mode is remembered, unless it was a fall-back.
  if (m_bRemember)
    s.previousZoomMode = s.requestedScaleMode;
  else
    m_bRemember = 1;
  // 7.
  RefreshPreview();
}

// ---------------------------------------------------------------------------
// Layout, sheet texts and navigation

void CPDE_PrinterDlg::ComputeTiles() {
  for (PrintPageItem* pItem : settings->pages) {
    if (pItem->pageIndex == -1)
      continue;
    const PDE_PosterTiles tiles = CPDE_QuietPrinter::ComputePosterTiles(*pItem, *settings);
    pItem->tilesAcross = std::max(1, tiles.across);
    pItem->tilesDown = std::max(1, tiles.down);
    pItem->useCustomScale = tiles.fits;
  }
}

void CPDE_PrinterDlg::LayOutSheets() {
  CPDE_PrinterSettings& s = *settings;
  AssignPageSizes();
  AutoRotatePages();
  if (s.scaleMode == 5)
    ComputeTiles();
  ComputeScales();
  s.SetSheetCount(s.CountEntries());
}

void CPDE_PrinterDlg::PlacePreview() {
  // The sheet preview is not drawn here; its area stays empty.
}

double CPDE_PrinterDlg::GetEffectiveScale() {
  if (!processor || !processor->GetDocument())
    return settings->customScale;
  return GetEntryScale(settings->firstShownEntry);
}

CFX_WideString CPDE_PrinterDlg::FormatSize(double widthPoints, double heightPoints) {
  const int unit = GetUnitType();
  auto text = [this, unit](double points) {
    CFX_WideString value = CPDE_PrinterFormat::FormatOneDecimal(ConvertUnit(static_cast<float>(points), 0, unit));
    if (provider) {
      if (IPDE_App* pApp = GetApp() ? GetApp() : GetHostApp())
        pApp->ConvertDecimalSeparator(value, 0);
    }
    return value;
  };
  return text(widthPoints) + u" x " + text(heightPoints) + u" " + GetUnitNameText(unit);
}

void CPDE_PrinterDlg::RefreshPreview() {
  if (!m_bPrintersPresent || !settings)
    return;
  CPDE_PrinterSettings& s = *settings;
  // 1. Subset, reverse, the shown sheet's items.
  ApplySubsetAndReverse();
  // 2. The paper of the shown page, or the record's after a mode change.
  const CFX_WideString printer = IsFilePrinter() ? CFX_WideString(platform::PrintToFilePort()) : SelectedPrinterName();
  if (s.CountEntries() > 0 && !printer.IsEmpty()) {
    DEVMODEW* pMode = GetSelectedDevMode();
    const PrintPageItem* pShown = s.GetEntry(s.firstShownEntry);
    if (s.IsPaperSizeByPageActive() && pShown && pShown->pageIndex >= 0) {
      const int paper = ChoosePaperForPage(printer, pShown->pageIndex);
      if (paper > 0 && pMode && pMode->dmPaperSize != paper) {
        pMode->dmPaperSize = static_cast<short>(paper);
        OpenSelectedPrinter();
      }
    } else if (m_bPaperRefresh && pMode && pMode->dmPaperSize > 0) {
      m_bPaperRefresh = 0;
      if (s.paperSize > 0)
        pMode->dmPaperSize = static_cast<short>(s.paperSize);
      OpenSelectedPrinter();
    }
  }
  // 3. The layout; the arrows.
  LayOutSheets();
  const int items = s.CountEntries();
  const int pps = std::max(1, PagesPerSheet());
  EnableDlgItem(kReverse, items > 1);
  const int lastOffset = pps * (items % pps == 0 ? items / pps - 1 : items / pps);
  EnableDlgItem(kPrevious, items >= 2 && s.firstShownEntry > 0);
  EnableDlgItem(kNext, items >= 2 && s.firstShownEntry < lastOffset);
  // 4. Nothing to show.
  if (items == 0) {
    if (m_pSlider) {
      m_pSlider->setRange(0, 0);
      m_pSlider->setValue(0);
    }
    return;
  }
  // 5. Scale, sizes, slider.
  CFX_WideString scale;
  {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0.2lf", GetEffectiveScale() * 100);
    scale = CFX_WideString::FromUTF8(buffer);
    while (scale.Find(u'.') >= 0 && !scale.IsEmpty() && scale[scale.GetLength() - 1] == u'0')
      scale = scale.Left(scale.GetLength() - 1);
    if (!scale.IsEmpty() && scale[scale.GetLength() - 1] == u'.')
      scale = scale.Left(scale.GetLength() - 1);
  }
  SetDlgItemText(kScale, scale + u"%");
  int shown = s.firstShownEntry;
  if (s.GetEntry(shown) && s.GetEntry(shown)->pageIndex == -1 && s.GetEntry(shown + 1))
    ++shown;
  if (s.pageRangeType == 1) {
    SetDlgItemText(kPageSize, FormatSize(viewRect.right - viewRect.left, std::fabs(viewRect.top - viewRect.bottom)));
  } else if (const PrintPageItem* pItem = s.GetEntry(shown); pItem && pItem->pageIndex >= 0) {
    SetDlgItemText(kPageSize, FormatSize(pItem->width, pItem->height));
  } else {
    SetDlgItemText(kPageSize, CFX_WideString());
  }
  if (s.dpiX > 0 && s.dpiY > 0) {
    m_SheetWidth = static_cast<double>(s.physicalWidth) / s.dpiX * 72.0;
    m_SheetHeight = static_cast<double>(s.physicalHeight) / s.dpiY * 72.0;
    SetDlgItemText(kPaperSize, FormatSize(m_SheetWidth, m_SheetHeight));
  }
  const int sheets = (items + pps - 1) / pps;
  s.sheetCount = sheets;
  if (m_pSlider) {
    m_pSlider->setRange(0, std::max(0, sheets - 1));
    m_pSlider->setValue(s.currentSheet);
  }
  s.lastSliderPosition = s.currentSheet;
}

void CPDE_PrinterDlg::ShowSheet(int sheet) {
  CPDE_PrinterSettings& s = *settings;
  const int pps = std::max(1, PagesPerSheet());
  s.currentSheet = sheet;
  s.firstShownEntry = sheet * pps;
  RefreshPreview();
}

void CPDE_PrinterDlg::Navigate(int direction) {
  CPDE_PrinterSettings& s = *settings;
  const int items = s.CountEntries();
  const int pps = std::max(1, PagesPerSheet());
  const int lastOffset = pps * (items % pps == 0 ? items / pps - 1 : items / pps);
  if (direction > 0 && s.firstShownEntry < lastOffset) {
    s.firstShownEntry += pps;
    s.currentSheet += 1;
  } else if (direction < 0 && s.firstShownEntry > 0) {
    s.firstShownEntry -= pps;
    s.currentSheet -= 1;
  } else {
    return;
  }
  RefreshPreview();
}

// ---------------------------------------------------------------------------
// Print

int CPDE_PrinterDlg::ValidateInput() {
  CPDE_PrinterSettings& s = *settings;
  // 1. The page text.
  if (s.pageRangeType == 3) {
    std::vector<int> pages;
    if (!ParsePages(GetDlgItemText(kPageText), &pages)) {
      ShowError(LoadPrintString(5268, u"Please enter a valid range."), MB_ICONEXCLAMATION | MB_OK);
      return 0;
    }
  }
  // 2. Copies: a whole number from 1 to 10000; ten or more are asked for.
  CFX_WideString copiesText = GetDlgItemText(kCopies);
  copiesText.Trim();
  bool number = !copiesText.IsEmpty() && copiesText.GetLength() <= 9;
  for (int i = 0; number && i < copiesText.GetLength(); ++i)
    number = copiesText[i] >= u'0' && copiesText[i] <= u'9';
  const int copies = number ? std::atoi(copiesText.UTF8Encode().c_str()) : 0;
  if (copies < 1 || copies > 10000) {
    ShowError(u"The value of 'copies' cannot be empty. Please enter a value.", MB_OK);
    if (m_pCopies)
      m_pCopies->InitInteger(1, 10000, 1, kCopiesNotify);
    else
      SetDlgItemText(kCopies, u"1");
    s.copies = 1;
    return 0;
  }
  if (copies >= 10) {
    CFX_WideString question;
    question.Format(LoadPrintString(5150, u"Do you really want to print %ld copies?").c_str(), static_cast<long>(copies));
    if (ShowPrintMessage(provider, question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
      return 0;
  }
  s.copies = copies;
  // 3. A custom scale or poster zoom above 0 and at most 800 per cent.
  if (s.requestedScaleMode == 4 || s.requestedScaleMode == 5) {
    const double percent = s.requestedScaleMode == 4 ? m_CustomScale : m_PosterScale;
    if (!(percent > 0) || percent > 800) {
      CFX_WideString text;
      text.Format(u"Page zoom must be between %.1f%% and %d%% ", 0.1, 800);
      ShowError(text, MB_ICONEXCLAMATION | MB_OK);
      return 0;
    }
  }
  // 5. A scale to print at.
  if (!(GetEffectiveScale() > 0)) {
    ShowError(u"Please enter a different scale value.", MB_ICONEXCLAMATION | MB_OK);
    return 0;
  }
  return 1;
}

void CPDE_PrinterDlg::OnOK() {
  // 1. Nothing while printing (the dialog is hidden then).
  if (m_bPrinting || !IsCreated())
    return;
  CPDE_PrinterSettings& s = *settings;
  // 2. No document: validated and saved, but nothing printed.
  const bool document = processor && processor->GetDocument();
  m_PageText = GetDlgItemText(kPageText);
  // 3, 4.
  if (!ValidateInput())
    return;
  SaveSettings();
  if (!document) {
    EndDialog(IDOK);
    return;
  }
  // 5, 6. The copies and colour go to the printer; the dialog prints
  // uncollated.
  m_nDeviceCopies = m_pCopies ? m_pCopies->GetInteger() : s.copies;
  if (m_nDeviceCopies < 1)
    m_nDeviceCopies = s.copies;
  if (DEVMODEW* pMode = GetSelectedDevMode()) {
    if (CPDE_PrinterInfo::PrinterEntry* pEntry = GetSelectedPrinterRecord())
      printers->CheckPCLPrinter(pEntry);
    pMode->dmCopies = static_cast<short>(std::min(m_nDeviceCopies, 999));
    pMode->dmCollate = DMCOLLATE_FALSE;
    pMode->dmColor = m_bMonochrome ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    pMode->dmFields |= DM_COPIES | DM_COLLATE | DM_COLOR;
    if (s.scaleMode == 6) {
      pMode->dmDuplex = s.bookletSubset == 0 ? DMDUP_HORIZONTAL : DMDUP_SIMPLEX;
      pMode->dmFields |= DM_DUPLEX;
    }
    s.deviceMonochrome = m_bMonochrome;
    if (!OpenSelectedPrinter())
      return;
  }
  // A PDF file: its name, in the document's folder.
  if (IsFilePrinter()) {
    CFX_WideString file = m_OutputFile;
    if (file.IsEmpty()) {
      platform::FileDialogOptions options;
      options.filter = u"PDF Files (*.pdf)|*.pdf||";
      options.defaultExt = u"pdf";
      const CFX_WideString source = processor->GetFilePath();
      const int slash = std::max(source.ReverseFind(u'/'), source.ReverseFind(u'\\'));
      options.initialDir = slash > 0 ? source.Left(slash) : CFX_WideString();
      CFX_WideString name = slash >= 0 ? source.Mid(slash + 1) : source;
      const int dot = name.ReverseFind(u'.');
      options.initialName = (dot > 0 ? name.Left(dot) : name) + u"_print.pdf";
      int filter = 1;
      if (!platform::GetModalService()->GetSaveFileName(this, options, &file, &filter) || file.IsEmpty())
        return;
    }
    s.printToFile = 1;
    s.outputFile = file;
    if (m_pFileDC)
      m_pFileDC->SetOutputPath(file);
  } else {
    s.printToFile = 0;
    s.outputFile.Empty();
  }
  // 7. Posters: the tiles and scales of every page.
  if (s.scaleMode == 5 && !s.batchMode) {
    ComputeTiles();
    ComputeScales();
  }
  LayOutSheets();
  // 8. Out of the way while the job prints.
  m_bPrinting = 1;
  move(0, 0);
  hide();
  // 9, 10, 11.
  if (provider)
    provider->OnBeginPrint();
  int result = 0;
  if (s.showProgress) {
    CPDE_PrinterProgressCtrl progressDialog(this, parentWidget());
    result = progressDialog.Run();
  } else {
    result = s.batchMode ? PrintFiles(printDC, s.copies, s.collate) : PrintDocument(printDC, s.copies, s.collate);
  }
  if (!result && !GetLastError().IsEmpty())
    ShowError(GetLastError(), MB_ICONINFORMATION | MB_OK);
  if (provider)
    provider->OnEndPrint();
  m_nPrintResult = result ? 1 : 0;
  m_bPrinting = 0;
  // 12. The printer's own orientation again; the application prints on it
  // next.
  if (DEVMODEW* pMode = GetSelectedDevMode()) {
    if (CPDE_PrinterInfo::PrinterEntry* pEntry = GetSelectedPrinterRecord()) {
      if (pEntry->orientation)
        pMode->dmOrientation = static_cast<short>(pEntry->orientation);
    }
    if (s.IsPaperSizeByPageActive() && s.paperSize != -1)
      pMode->dmPaperSize = static_cast<short>(s.paperSize);
    SelectAppPrinterNow();
  }
  // 13.
  EndDialog(IDOK);
}

void CPDE_PrinterDlg::OnCancel() {
  if (m_bPrinting)
    return;
  CPDE_DialogEx::OnCancel();
}
