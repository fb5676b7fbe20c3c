// The Print dialog: opening, the page range and page items, the check boxes
// and lists, the page handling radios with their panels, the preview with
// its texts and sheet navigation, validation and Print.

#include "print/CPDE_PrinterDlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <type_traits>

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
#include "platform/ui/DeviceContext.h"
#include "platform/ui/DpiProvider.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/win_ui_types.h"
#include "platform/ui/window_functions.h"
#include "api/IReader_Theme.h"
#include "api/IReader_UIMgr.h"
#include "print/CPDE_PrinterBookletDlg.h"
#include "print/CPDE_PrinterMultipleDlg.h"
#include "print/CPDE_PrinterPageRangeEdit.h"
#include "print/CPDE_PrinterPreview.h"
#include "print/CPDE_PrinterProgressCtrl.h"
#include "print/CPDE_PrinterScaleDlg.h"
#include "print/CPDE_PrinterSilderCtrl.h"
#include "print/CPDE_PrinterTileLargeDlg.h"
#include "print/CPDE_QuietPrinter.h"
#include "print/print_page_text.h"
#include "print/print_preview_geometry.h"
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
  SetControlFactory(kPreview, CPDE_PrinterPreview::Factory(&m_pPreview));
}

CPDE_PrinterDlg::~CPDE_PrinterDlg() {
  if (m_bKeyFilter && qApp)
    qApp->removeEventFilter(this);
  // The panels go first: they reach the dialog until they are gone.
  delete m_pScalePanel;
  delete m_pPosterPanel;
  delete m_pMultiplePanel;
  delete m_pBookletPanel;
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
  if (!m_bKeyFilter && qApp) {
    qApp->installEventFilter(this);
    m_bKeyFilter = TRUE;
  }
  CPDE_PrinterSettings& s = *settings;
  if (m_pPreview)
    m_pPreview->Attach(this, settings);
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
  for (CPDE_PrinterPanelBase* pPanel : std::initializer_list<CPDE_PrinterPanelBase*>{
           m_pScalePanel, m_pPosterPanel, m_pMultiplePanel, m_pBookletPanel}) {
    if (pPanel)
      pPanel->EnablePanel(bEnable);
  }
}

void CPDE_PrinterDlg::CheckHandlingRadio(int mode, int bOpening) {
  CPDE_PrinterSettings& s = *settings;
  for (UINT id : {kTabSize, kTabPoster, kTabMultiple, kTabBooklet})
    CheckDlgButton(id, platform::BST_UNCHECKED);
  if (mode == 6 && !s.batchMode) {
    CheckDlgButton(kTabBooklet, platform::BST_CHECKED);
    ShowHandlingPanel(3);
    SelectHandlingTab(6, 1);
  } else if (mode == 3) {
    CheckDlgButton(kTabMultiple, platform::BST_CHECKED);
    ShowHandlingPanel(2);
    SelectHandlingTab(3, 1);
  } else if (mode == 5) {
    CheckDlgButton(kTabPoster, platform::BST_CHECKED);
    ShowHandlingPanel(1);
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

void CPDE_PrinterDlg::RunRangeHandler(bool typeFourIsAll) {
  switch (settings->pageRangeType) {
    case 1:
      OnRangeCurrentPage(1);
      break;
    case 4:
      if (typeFourIsAll)
        OnRangeAll();
      else
        OnRangeCurrentPage(1);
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
  RunRangeHandler(false);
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
      ShowHandlingPanel(1);
      SelectHandlingTab(5, 0);
      return TRUE;
    case kTabMultiple:
      ShowHandlingPanel(2);
      SelectHandlingTab(3, 0);
      return TRUE;
    case kTabBooklet:
      ShowHandlingPanel(3);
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

namespace {

bool IsSheetKey(const QKeyEvent* event) {
  return event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp;
}

}  // namespace

void CPDE_PrinterDlg::keyPressEvent(QKeyEvent* event) {
  if (IsSheetKey(event)) {
    Navigate(event->key() == Qt::Key_PageDown ? 1 : -1);
    event->accept();
    return;
  }
  CPDE_DialogEx::keyPressEvent(event);
}

// The sheet keys go to the dialog whatever control has the focus: the printer
// list, the spin boxes and the slider would otherwise use them themselves.
bool CPDE_PrinterDlg::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && watched != this && watched->isWidgetType() &&
      IsSheetKey(static_cast<QKeyEvent*>(event)) && static_cast<QWidget*>(watched)->window() == this) {
    if (type == QEvent::ShortcutOverride) {
      // Claimed here so that no shortcut of the editor fires; the press follows.
      event->accept();
      return true;
    }
    if (settings) Navigate(static_cast<QKeyEvent*>(event)->key() == Qt::Key_PageDown ? 1 : -1);
    return true;
  }
  return CPDE_DialogEx::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Page handling: the radios, their panels and what they apply

void CPDE_PrinterDlg::ShowHandlingPanel(int panel) {
  CPDE_PrinterPanelBase* pShown = nullptr;
  auto make = [this](auto*& pPanel) {
    using Panel = std::remove_pointer_t<std::remove_reference_t<decltype(pPanel)>>;
    if (!pPanel) {
      pPanel = new Panel(this);
      pPanel->CreateAsChild(this);
      // The panel lies inside the handling group: the group shows through.
      pPanel->setAutoFillBackground(false);
      pPanel->setGeometry(GetDlgItemRect(kPanelArea));
    }
    return static_cast<CPDE_PrinterPanelBase*>(pPanel);
  };
  switch (panel) {
    case 0:
      pShown = make(m_pScalePanel);
      break;
    case 1:
      pShown = make(m_pPosterPanel);
      break;
    case 2:
      pShown = make(m_pMultiplePanel);
      break;
    case 3:
      pShown = make(m_pBookletPanel);
      break;
    default:
      return;
  }
  pShown->setGeometry(GetDlgItemRect(kPanelArea));
  pShown->show();
  pShown->raise();
  for (CPDE_PrinterPanelBase* pPanel : std::initializer_list<CPDE_PrinterPanelBase*>{
           m_pScalePanel, m_pPosterPanel, m_pMultiplePanel, m_pBookletPanel}) {
    if (pPanel && pPanel != pShown)
      pPanel->hide();
  }
}

void CPDE_PrinterDlg::OnSizeTab() {
  CPDE_PrinterSettings& s = *settings;
  ShowHandlingPanel(0);
  if (s.pageSizingTab == 1) {
    m_pScalePanel->SyncRadios();
    return;
  }
  m_bApplying = 1;
  s.currentSheet = 0;
  s.firstShownEntry = 0;
  m_pScalePanel->SyncRadios();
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
  CPDE_PrinterSettings& s = *settings;
  if (m_pScalePanel)
    m_pScalePanel->ShowCustomEdit(false);
  if (s.multiplePagesPerSheet == 1 && s.scaleMode != 6 && m_pMultiplePanel)
    m_pMultiplePanel->EnableCountEdits(m_pMultiplePanel->GetChoice() == CPDE_PrinterMultipleDlg::kCustomChoice);
}

void CPDE_PrinterDlg::ReorientForPagesPerSheet(int choice) {
  CPDE_PrinterSettings& s = *settings;
  DEVMODEW* pMode = GetSelectedDevMode();
  if (s.requestedScaleMode != 3 || !pMode)
    return;
  if (choice >= 1) {
    // Four pages and more lie on the printer's own orientation.
    if (s.paperOrientation != 0 || pMode->dmOrientation != s.orientation) {
      pMode->dmOrientation = static_cast<short>(s.orientation);
      OpenSelectedPrinter();
      s.paperOrientation = 0;
      std::swap(s.columns, s.rows);
    }
    return;
  }
  // Two pages side by side: the paper turns a quarter. A user paper that
  // is shorter than wide counts the other way round.
  const bool shortUserPaper = pMode->dmPaperSize == DMPAPER_USER && pMode->dmPaperLength < pMode->dmPaperWidth;
  if (pMode->dmOrientation == DMORIENT_PORTRAIT && s.orientation == 1) {
    pMode->dmOrientation = DMORIENT_LANDSCAPE;
    OpenSelectedPrinter();
    s.paperOrientation = shortUserPaper ? 1 : 2;
  } else if (pMode->dmOrientation == DMORIENT_LANDSCAPE && s.orientation == 2) {
    pMode->dmOrientation = DMORIENT_PORTRAIT;
    OpenSelectedPrinter();
    s.paperOrientation = shortUserPaper ? 2 : 1;
  }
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
    if (s.scaleMode == 6)
      bookletCurrent = 1;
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
      if (m_pMultiplePanel) {
        s.printPageBorder = m_pMultiplePanel->GetBorderCheck();
        s.pageGap = static_cast<float>(m_pMultiplePanel->GetMargin());
        m_pMultiplePanel->SelectPageOrder(m_nPageOrderMemory);
      }
      s.pageOrder = m_nPageOrderMemory;
      s.SetScaleMode(3);
      if (m_bApplying)
        UpdateArrangeControls();
      if (m_pMultiplePanel)
        m_pMultiplePanel->SetBorderCheck(s.printPageBorder);
      s.currentSheet = 0;
      s.firstShownEntry = 0;
      if (m_pMultiplePanel)
        m_pMultiplePanel->OnPagesPerSheet();
      break;
    case 4:
      s.SetScaleMode(4);
      s.customScale = m_CustomScale / 100.0;
      if (m_pScalePanel)
        m_pScalePanel->SetCustomValue(m_CustomScale);
      break;
    case 5:
      s.SetScaleMode(5);
      s.customScale = m_PosterScale / 100.0;
      if (m_pPosterPanel)
        m_pPosterPanel->SetTileScaleValue(m_PosterScale);
      break;
    case 6: {
      if (m_pBookletPanel)
        s.pageGap = static_cast<float>(m_pBookletPanel->GetMargin());
      s.pageOrder = 0;
      s.SetScaleMode(6);
      s.multiplePagesPerSheet = 1;
      if (m_bApplying)
        UpdateArrangeControls();
      if (pMode) {
        ApplyBookletOrientation(pMode);
        // The preview shows both sides turned on the long edge.
        pMode->dmDuplex = s.bookletSubset == 0 ? DMDUP_VERTICAL : DMDUP_SIMPLEX;
        s.duplex = pMode->dmDuplex;
        // The record keeps the printer's orientation: the next handling
        // turns the paper back to it.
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
      if (m_pScalePanel)
        m_pScalePanel->ShowPaperCheck(true);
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
// Layout, the preview, sheet texts and navigation

void CPDE_PrinterDlg::ComputeTiles() {
  for (PrintPageItem* pItem : settings->pages) {
    if (pItem->pageIndex == -1)
      continue;
    if (m_pPreview) {
      m_pPreview->ComputeTiles(pItem);
      continue;
    }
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

void CPDE_PrinterDlg::GetPaperPoints(double* pWidth, double* pHeight) const {
  const CPDE_PrinterSettings& s = *settings;
  *pWidth = s.dpiX > 0 ? static_cast<double>(s.physicalWidth) / s.dpiX * 72.0 : 0;
  *pHeight = s.dpiY > 0 ? static_cast<double>(s.physicalHeight) / s.dpiY * 72.0 : 0;
}

void CPDE_PrinterDlg::GetPreviewSheetSize(double* pWidth, double* pHeight) {
  CPDE_PrinterSettings& s = *settings;
  // The paper in screen pixels; in poster mode the tiles of the sheet's
  // first page make it the whole poster less the overlaps.
  if (s.scaleMode == 5 && m_pPreview) {
    for (int i = s.firstShownEntry; i < s.CountEntries(); ++i) {
      PrintPageItem* pItem = s.GetEntry(i);
      if (pItem->pageIndex != -1) {
        m_pPreview->ComputeTiles(pItem);
        break;
      }
    }
  }
  const double paperW = s.dpiX > 0 ? static_cast<double>(s.physicalWidth) / s.dpiX * s.screenDpiX : 0;
  const double paperH = s.dpiY > 0 ? static_cast<double>(s.physicalHeight) / s.dpiY * s.screenDpiY : 0;
  *pWidth = paperW;
  *pHeight = paperH;
  if (s.scaleMode == 5 && m_pPreview && !m_pPreview->IsTileZoom()) {
    const double overlap = ConvertUnit(static_cast<float>(s.tileOverlap), s.unitType, 0);
    *pWidth = PosterSheetLength(s.tilesAcross, paperW, overlap * s.screenDpiX / 72.0);
    *pHeight = PosterSheetLength(s.tilesDown, paperH, overlap * s.screenDpiY / 72.0);
  }
}

void CPDE_PrinterDlg::PlacePreview() {
  if (!m_pPreview || !settings)
    return;
  CPDE_PrinterSettings& s = *settings;
  double sheetW = 0;
  double sheetH = 0;
  GetPreviewSheetSize(&sheetW, &sheetH);
  // The room in the Preview group between the "Paper:" label and the line.
  const QRect group = GetDlgItemRect(kPreviewGroup);
  const QRect label = GetDlgItemRect(kPaperLabel);
  const QRect line = GetDlgItemRect(kPreviewLine);
  const int top = label.y() + label.height();
  const PDE_PreviewPlacement placement = PlacePreviewInArea(sheetW, sheetH, group.x(), group.width(), top,
                                                            line.y() - top, s.screenDpiX, s.screenDpiY,
                                                            s.previewScale);
  s.previewScale = placement.scale;
  m_pPreview->SetSheetGeometry(QRect(placement.left, placement.top, placement.width, placement.height));
}

double CPDE_PrinterDlg::GetEffectiveScale() {
  if (!processor || !processor->GetDocument())
    return settings->customScale;
  return GetEntryScale(settings->firstShownEntry);
}

CFX_WideString CPDE_PrinterDlg::FormatSize(double widthPoints, double heightPoints) {
  const int unit = GetUnitType();
  std::function<void(CFX_WideString&)> convert;
  if (provider) {
    if (IPDE_App* pApp = GetApp() ? GetApp() : GetHostApp())
      convert = [pApp](CFX_WideString& value) { pApp->ConvertDecimalSeparator(value, 0); };
  }
  return FormatPreviewSize(widthPoints, heightPoints, unit, GetUnitNameText(unit), convert);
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
  // 3. The layout; the preview placed and redrawn; the arrows.
  LayOutSheets();
  PlacePreview();
  if (m_pPreview)
    m_pPreview->Refresh();
  const int items = s.CountEntries();
  const PDE_SheetNavigation nav = SheetNavigationOf(items, PagesPerSheet(), s.firstShownEntry);
  EnableDlgItem(kReverse, items > 1);
  EnableDlgItem(kPrevious, nav.previous);
  EnableDlgItem(kNext, nav.next);
  // 4. Nothing to show.
  if (items == 0) {
    if (m_pSlider) {
      m_pSlider->setRange(0, 0);
      m_pSlider->setValue(0);
    }
    return;
  }
  // 5. Scale, sizes, slider.
  SetDlgItemText(kScale, FormatPreviewScale(GetEffectiveScale()));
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
  double paperW = 0;
  double paperH = 0;
  GetPaperPoints(&paperW, &paperH);
  if (paperW > 0 && paperH > 0)
    SetDlgItemText(kPaperSize, FormatSize(paperW, paperH));
  s.sheetCount = nav.sheets;
  if (m_pSlider) {
    m_pSlider->setRange(0, std::max(0, nav.sheets - 1));
    m_pSlider->setValue(s.currentSheet);
  }
  s.lastSliderPosition = s.currentSheet;
}

void CPDE_PrinterDlg::paintEvent(QPaintEvent* event) {
  CPDE_DialogEx::paintEvent(event);
  if (!m_bPrintersPresent || !settings)
    return;
  // The strip of the preview in the theme's dialog background.
  IPDE_App* pApp = GetApp() ? GetApp() : GetHostApp();
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  if (IReader_Theme* pTheme = pUIMgr ? pUIMgr->GetTheme() : nullptr) {
    const QRect group = GetDlgItemRect(kPreviewGroup);
    const QRect label = GetDlgItemRect(kPaperLabel);
    const QRect line = GetDlgItemRect(kPreviewLine);
    const int top = label.y() + label.height();
    QPainter painter(this);
    painter.fillRect(QRect(group.x() + 2, top, group.width() - 4, line.y() - top),
                     platform::DeviceContext::ColorOf(pTheme->GetBackground(GetSafeHwnd())));
  }
  // The sheet (the whole poster less overlaps) in the user's unit.
  double width = 0;
  double height = 0;
  GetPaperPoints(&width, &height);
  CPDE_PrinterSettings& s = *settings;
  if (s.scaleMode == 5) {
    const double overlap = ConvertUnit(static_cast<float>(s.tileOverlap), s.unitType, 0);
    width = PosterSheetLength(s.tilesAcross, width, overlap);
    height = PosterSheetLength(s.tilesDown, height, overlap);
  }
  const int unit = GetUnitType();
  m_SheetWidth = ConvertUnit(static_cast<float>(width), 0, unit);
  m_SheetHeight = ConvertUnit(static_cast<float>(height), 0, unit);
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
  const PDE_SheetNavigation nav = SheetNavigationOf(s.CountEntries(), PagesPerSheet(), s.firstShownEntry);
  const int pps = std::max(1, PagesPerSheet());
  if (direction > 0 && s.firstShownEntry < nav.lastOffset) {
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
  // 3. A custom scale or poster zoom above 0 and at most 800 per cent: the
  // panel's text as typed, else the percentage kept.
  if (s.requestedScaleMode == 4 || s.requestedScaleMode == 5) {
    const bool custom = s.requestedScaleMode == 4;
    double percent = custom ? m_CustomScale : m_PosterScale;
    const bool panel = custom ? m_pScalePanel != nullptr : m_pPosterPanel != nullptr;
    if (panel) {
      CFX_WideString text = custom ? m_pScalePanel->GetCustomText() : m_pPosterPanel->GetTileScaleText();
      if (provider) {
        if (IPDE_App* pApp = GetApp() ? GetApp() : GetHostApp())
          pApp->ConvertDecimalSeparator(text, 1);
      }
      text.Trim();
      percent = std::strtod(text.UTF8Encode().c_str(), nullptr);
    }
    if (!(percent > 0) || percent > 800) {
      CFX_WideString text;
      text.Format(u"Page zoom must be between %.1f%% and %d%% ", 0.1, 800);
      ShowError(text, MB_ICONEXCLAMATION | MB_OK);
      if (custom && m_pScalePanel)
        m_pScalePanel->FocusCustomEdit();
      else if (!custom && m_pPosterPanel)
        m_pPosterPanel->FocusTileScale();
      return 0;
    }
  }
  // 4. The grid typed in the pages-per-sheet panel, when that is the
  // handling that prints: the panel stays made after another tab was
  // chosen, and its grid would replace the booklet's two pages a sheet.
  if (m_pMultiplePanel && s.requestedScaleMode == 3) {
    s.columns = m_pMultiplePanel->GetColumns();
    s.rows = m_pMultiplePanel->GetRows();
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
    pMode->dmCopies = static_cast<short>(std::min(m_nDeviceCopies, platform::kMaxDeviceCopies));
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
  // 7. Posters: the tiles and scales of every page. The preview stops
  // drawing: the print loop takes the pages over.
  if (m_pPreview)
    m_pPreview->ClearJobs();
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
