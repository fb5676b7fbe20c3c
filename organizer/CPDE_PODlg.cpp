/*
 * Gives the organizer's dialogs their shared life cycle around one document and one page list. The
 * constructor stores the active document, fills m_Pages and registers a factory for the page edit;
 * building the dialog creates the edit, and OnInitDialog then shows the pages in it. On OK,
 * ReadPagesOnOK checks that the same document is still active and replaces m_Pages with what was
 * typed. Page lists hold indexes from 0, while the scroll and spin helpers work with page numbers
 * from 1.
 */
#include "organizer/CPDE_PODlg.h"


#include <QScrollBar>

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_UIMgr.h"
#include "app/dialogs/common/CGW_PageInputEdit.h"
#include "app/dialogs/common/CPDE_CMDlg_NumberSpinEdit.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "organizer/page_boxes.h"
#include "platform/ui/window_handles.h"
#include "platform/win_window_types.h"

// The document is taken once and may be null; later checks compare it with the host's active
// document.
CPDE_PODlg::CPDE_PODlg(UINT templateId, IPDE_App* pApp)
    : platform::CDialogEx(templateId, "Quillon",
                          pApp ? platform::GetHandleWidget(pApp->GetMainHWnd()) : nullptr),
      m_pApp(pApp),
      m_pDocument(pApp ? pApp->GetActiveDocument() : nullptr) {}

// The first constructor must have set m_pDocument before SetInitialPages asks for its current
// page. The edit itself does not exist until the dialog is built.
CPDE_PODlg::CPDE_PODlg(UINT templateId, IPDE_App* pApp, const CFX_ArrayTemplate<int>& pages,
                       UINT nEditId, UINT nCountId)
    : CPDE_PODlg(templateId, pApp) {
  SetInitialPages(pages);
  m_nCountId = nCountId;
  UsePageEdit(nEditId);
}

BOOL CPDE_PODlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  if (m_pApp)
    m_pApp->TranslateDialog(GetSafeHwnd(), "Quillon", GetTemplateId());
  // Dialogs made with the short constructor have a zero m_nCountId and skip this step.
  if (m_nCountId)
    FillPageEdit(m_Pages, m_nCountId);
  return TRUE;
}

// A derived OnOK must stop on 0, whether the dialog has just closed or stays open for a
// correction.
int CPDE_PODlg::ReadPagesOnOK() {
  if (!IsDocumentActive()) {
    EndDialog(IDOK);
    return 0;
  }
  return ReadPageEdit(m_Pages);
}

int CPDE_PODlg::CurrentPageIndex(IPDE_PEDocument* pDoc) {
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  IPDE_PageView* pPageView = pView ? pView->GetCurrentPageView() : nullptr;
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  return pPage ? pPage->GetPageIndex() : 0;
}

CFX_FloatRect CPDE_PODlg::GetPageBox(CPDF_Dictionary* pPage, const char* boxName,
                                     const CFX_FloatRect* pOverrideCrop) {
  return ReadPageBox(pPage, boxName, pOverrideCrop);
}

bool CPDE_PODlg::HasEvenAndOddPages(const CFX_ArrayTemplate<int>& pages) {
  bool even = false, odd = false;
  for (int i = 0; i < pages.GetSize() && !(even && odd); ++i)
    (pages[i] % 2 ? odd : even) = true;
  return even && odd;
}

// Walks backwards so that RemoveAt does not shift entries still to be checked. Subset 1 turns
// indexes 0, 1, 2, 3 into 1, 3, which are pages 2 and 4.
void CPDE_PODlg::KeepSubset(CFX_ArrayTemplate<int>& pages, int nSubset) {
  for (int i = pages.GetSize() - 1; i >= 0; --i) {
    if ((nSubset == 1 && pages[i] % 2 == 0) || (nSubset == 2 && pages[i] % 2 == 1))
      pages.RemoveAt(i);
  }
}

// Steps stop at the ends: line down on page 5 of 5 stays at 5. Page numbers start at 1, so 0 is
// free to mean "no move".
int CPDE_PODlg::ScrolledPage(int nCode, int nPos, int nPage, int nCount) {
  switch (nCode) {
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
      return nPage < nCount ? nPage + 1 : nPage;
    case SB_LINEUP:
    case SB_PAGEUP:
      return nPage > 1 ? nPage - 1 : nPage;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      return nPos;
    default:
      return 0;
  }
}

// The factory runs later, when the dialog is built, so the variable behind ppScroll must still
// exist then.
void CPDE_PODlg::UsePageScrollBar(UINT nId, QScrollBar** ppScroll, std::function<void(int nCode, int nPos)> onScroll) {
  SetControlFactory(nId, [ppScroll, onScroll](QWidget* parent, const platform::DialogItemTemplate&) -> QWidget* {
    auto* pScroll = new QScrollBar(Qt::Vertical, parent);
    *ppScroll = pScroll;
    // Qt emits actionTriggered after it adjusts the slider position but before it updates the
    // value, so the position is what gets read. With pScroll as context object, the connection
    // ends with the scroll bar.
    QObject::connect(pScroll, &QScrollBar::actionTriggered, pScroll, [pScroll, onScroll](int action) {
      switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: onScroll(SB_LINEDOWN, 0); break;
        case QAbstractSlider::SliderSingleStepSub: onScroll(SB_LINEUP, 0); break;
        case QAbstractSlider::SliderPageStepAdd: onScroll(SB_PAGEDOWN, 0); break;
        case QAbstractSlider::SliderPageStepSub: onScroll(SB_PAGEUP, 0); break;
        case QAbstractSlider::SliderMove: onScroll(SB_THUMBTRACK, pScroll->sliderPosition()); break;
        default: break;
      }
    });
    // Reports where the thumb came to rest once the drag ends.
    QObject::connect(pScroll, &QScrollBar::sliderReleased, pScroll,
                     [pScroll, onScroll] { onScroll(SB_THUMBPOSITION, pScroll->sliderPosition()); });
    return pScroll;
  });
}

// Gives 0, with nothing shown, when there is no host or UI manager.
int CPDE_PODlg::ShowText(UINT nTextId, UINT nStyle) {
  IReader_UIMgr* pUI = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  if (!pUI)
    return 0;
  CFX_WideString text;
  m_pApp->LoadLangString(text, "Quillon", nTextId);
  return pUI->ShowMessageBox(text.c_str(), nStyle, CFX_WideString(), nullptr, 0, nullptr);
}

// m_pPageEdit stays null until the dialog is built, which is why the methods using it test it
// first.
void CPDE_PODlg::UsePageEdit(UINT nEditId) {
  SetControlFactory(nEditId, [this](QWidget* parent, const platform::DialogItemTemplate&) -> QWidget* {
    m_pPageEdit = new CGW_PageInputEdit(parent);
    return m_pPageEdit;
  });
}

void CPDE_PODlg::FillPageEdit(const CFX_ArrayTemplate<int>& pages, UINT nCountId) {
  if (!m_pDocument)
    return;
  SetDlgItemInt(nCountId, m_pDocument->GetPageCount());
  if (!m_pPageEdit)
    return;
  m_pPageEdit->SetDocument(m_pApp, m_pDocument->GetPDFDocument(), m_pDocument->HasPageLabels());
  m_pPageEdit->SetRangeText(pages);
  // The pages' own range ("2", "1,4-11,14"), without the comma the edit
  // adds for more input: "2," read as an unfinished entry.
  QString text = m_pPageEdit->text();
  if (text.endsWith(u',')) {
    text.chop(1);
    m_pPageEdit->setText(text);
    // Puts the cursor at the end without selecting the text.
    m_pPageEdit->end(false);
  }
}

// Callers must go by the return value: after a refused range the list may still hold the parsed
// pages.
int CPDE_PODlg::ReadPageEdit(CFX_ArrayTemplate<int>& pages) {
  pages.RemoveAll();
  if (!m_pPageEdit)
    return 0;
  m_pPageEdit->ParsePageRange(pages);
  if (pages.GetSize() == 0) {
    m_pPageEdit->ShowRangeError(0);
    return 0;
  }
  if (m_pPageEdit->ShowRangeError(2))
    return 0;
  return 1;
}

int CPDE_PODlg::IsDocumentActive() const {
  return m_pDocument && m_pApp && m_pApp->GetActiveDocument() == m_pDocument;
}

// Gives null when the placeholder is missing or the edit cannot be created; SpinValue copes with
// that through its fallback.
std::unique_ptr<CPDE_CMDlg_NumberSpinEdit> CPDE_PODlg::CreateSpinEdit(UINT nPlaceholderId, UINT nAfterId, int nMin,
                                                                     int nMax, int nValue, int nWiden) {
  QWidget* pPlace = GetDlgItem(nPlaceholderId);
  if (!pPlace)
    return nullptr;
  pPlace->hide();
  auto pSpin = std::make_unique<CPDE_CMDlg_NumberSpinEdit>(m_pApp, this);
  if (!pSpin->Create(pPlace->x(), pPlace->y(), GetDlgItem(nAfterId), nMin, nMax, nValue, FALSE))
    return nullptr;
  if (nWiden)
    pSpin->ExpandWidth(nWiden);
  return pSpin;
}

int CPDE_PODlg::CheckedRadioIndex(UINT nFirstId) const {
  const std::vector<UINT> group = GetRadioGroup(nFirstId);
  // The result 0 stands both for the first button and for no checked button.
  for (size_t i = 0; i < group.size(); ++i) {
    if (IsDlgButtonChecked(group[i]) == platform::BST_CHECKED)
      return static_cast<int>(i);
  }
  return 0;
}

// With a range of 1 to 10, a typed 15 gives 10 and a typed 0 gives 1.
int CPDE_PODlg::SpinValue(CPDE_CMDlg_NumberSpinEdit* pSpin, int nFallback) {
  if (!pSpin)
    return nFallback;
  const int value = pSpin->GetIntValue();
  if (value < pSpin->GetMin())
    return static_cast<int>(pSpin->GetMin());
  if (value > pSpin->GetMax())
    return static_cast<int>(pSpin->GetMax());
  return value;
}

// A missing link anywhere in the chain from catalog to list counts as no files.
int CPDE_PODlg::HasEmbeddedFiles(CPDF_Document* pDoc) {
  CPDF_Dictionary* pRoot = pDoc ? pDoc->GetRoot() : nullptr;
  CPDF_Dictionary* pNames = pRoot ? pRoot->GetDict("Names") : nullptr;
  CPDF_Dictionary* pFiles = pNames ? pNames->GetDict("EmbeddedFiles") : nullptr;
  CPDF_Array* pList = pFiles ? pFiles->GetArray("Names") : nullptr;
  return pList && pList->GetCount() > 0 ? 1 : 0;
}

CFX_WideString CPDE_PODlg::GetShowWarningSetting(IPDE_App* pApp) {
  CFX_WideString value;
  if (IReader_RegistryManager* pStore = pApp ? pApp->GetRegistryManager() : nullptr)
    pStore->GetString(value, u"PageOrganizer", u"ShowWarning", u"");
  return value;
}

// Indexes are narrowed to 16 bits, so they must not exceed 65535.
PDE_PageIndexList CPDE_PODlg::ToIndexList(const CFX_ArrayTemplate<int>& pages) {
  PDE_PageIndexList list;
  for (int i = 0; i < pages.GetSize(); ++i)
    list.Add(static_cast<WORD>(pages[i]));
  return list;
}

void CPDE_PODlg::SetInitialPages(const CFX_ArrayTemplate<int>& pages) {
  m_Pages.RemoveAll();
  for (int i = 0; i < pages.GetSize(); ++i)
    m_Pages.Add(pages[i]);
  if (m_Pages.GetSize() == 0)
    m_Pages.Add(CurrentPageIndex(m_pDocument));
}

CFX_WideString CPDE_PODlg::AfterLastSeparator(const CFX_WideString& path) {
  // Starting at -1 makes a path without separators come back whole. In "a/b\c.pdf" the last
  // separator is at 3, so the result starts at 4: "c.pdf".
  FX_STRSIZE cut = -1;
  for (FX_STRSIZE i = 0; i < path.GetLength(); ++i) {
    if (path[i] == u'/' || path[i] == u'\\')
      cut = i;
  }
  return path.Mid(cut + 1);
}

// Spin values are page numbers from 1. Before page 3 gives index 2, and after page 3 gives index
// 3. A missing spin edit counts as page 1.
int CPDE_PODlg::DestinationIndex(int nChoice, CPDE_CMDlg_NumberSpinEdit* pBefore, CPDE_CMDlg_NumberSpinEdit* pAfter,
                                 int nCount) {
  switch (nChoice) {
    case 0:
      return SpinValue(pBefore, 1) - 1;
    case 1:
      return SpinValue(pAfter, 1);
    case 2:
      return 0;
    default:
      return nCount;
  }
}
