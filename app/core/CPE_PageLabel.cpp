/*
 * Gives a page its display text, either the label the document defines or its plain number, and
 * finds the page for such a text. The texts sit in two caches indexed by page; BuildCaches fills
 * them directly, while BuildTables makes private tables that AdoptTables later moves in. UseLabels
 * decides which cache is read. A version counter, raised by the calls that change the caches, lets
 * AdoptTables refuse tables built from an older state. The document's entry points at the end
 * forward to the service, and CheckPageLabels decides whether the labels differ from plain
 * numbering at all.
 */
#include "app/core/CPE_PageLabel.h"

#include <mutex>
#include <string>

#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/CReader_Format.h"
#include "app/core/IPE_ViewWindow.h"
#include "app/core/app_host.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/doc/CPDF_PageLabel.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"

namespace {

CFX_WideString Decimal(int n) {
  return CFX_WideString::FromUTF8(std::to_string(n));
}

}  // namespace

// These members are defined here because the header only forward-declares CPDF_PageLabel, and a
// unique_ptr needs the complete type where it deletes its object. The destructor of CPE_PageLabel
// below is here for the same reason.
CPE_PageLabelTables::CPE_PageLabelTables() = default;
CPE_PageLabelTables::CPE_PageLabelTables(CPE_PageLabelTables&&) noexcept = default;
CPE_PageLabelTables& CPE_PageLabelTables::operator=(CPE_PageLabelTables&&) noexcept = default;
CPE_PageLabelTables::~CPE_PageLabelTables() = default;

CPE_PageLabel::CPE_PageLabel(IPDE_PEDocument* pDoc, int bUseLogicalNumbers)
    : m_pDoc(pDoc), m_bUseLogicalNumbers(bUseLogicalNumbers) {}

CPE_PageLabel::~CPE_PageLabel() = default;

int CPE_PageLabel::UseLabels() const {
  // A nonzero GetPageLabelsValid speaks against the labels: Refresh stores the result of
  // CheckPageLabels there, and 1 means they add nothing to plain numbers.
  return m_bUseLogicalNumbers && m_pDoc && !m_pDoc->GetPageLabelsValid() && m_pEngineLabels ? 1 : 0;
}

void CPE_PageLabel::MakeEngineObject() {
  CPDF_Document* pPDFDoc = m_pDoc ? m_pDoc->GetPDFDocument() : nullptr;
  if (pPDFDoc && !m_pEngineLabels) {
    std::lock_guard<CPDF_DocumentMutex> lock(pPDFDoc->GetMutex());
    m_pEngineLabels = std::make_unique<CPDF_PageLabel>(pPDFDoc);
  }
}

CFX_WideString CPE_PageLabel::EngineLabel(int nPage) const {
  CPDF_Document* pPDFDoc = m_pDoc->GetPDFDocument();
  if (!pPDFDoc)
    return m_pEngineLabels->GetLabel(nPage);
  std::lock_guard<CPDF_DocumentMutex> lock(pPDFDoc->GetMutex());
  return m_pEngineLabels->GetLabel(nPage);
}

int CPE_PageLabel::LockedPageCount() const {
  if (!m_pDoc)
    return 0;
  CPDF_Document* pPDFDoc = m_pDoc->GetPDFDocument();
  if (!pPDFDoc)
    return m_pDoc->GetPageCount();
  std::lock_guard<CPDF_DocumentMutex> lock(pPDFDoc->GetMutex());
  return m_pDoc->GetPageCount();
}

bool CPE_PageLabel::StopRequested(const std::function<bool()>& bStop) const {
  // A bStop given by the caller decides alone. Without one the active view's window is asked, and
  // with no such window the work runs to its end.
  if (bStop)
    return bStop();
  IPDE_DocView* pView = m_pDoc ? m_pDoc->GetActiveDocView() : nullptr;
  HWND hWnd = pView ? pView->GetViewHWnd() : nullptr;
  IPE_ViewWindow* pWnd = hWnd ? FindViewWindow(hWnd) : nullptr;
  return pWnd && pWnd->IsStopRequested();
}

CFX_WideString CPE_PageLabel::GetLabel(int nPage) const {
  if (UseLabels()) {
    // A build that was stopped early leaves a short cache, so a page past its end is answered
    // directly: by the engine for labels, by arithmetic for numbers (index 4 gives "5").
    if (nPage >= 0 && nPage < static_cast<int>(m_Labels.size()))
      return m_Labels[static_cast<size_t>(nPage)];
    return m_pEngineLabels->GetLabel(nPage);
  }
  if (nPage >= 0 && nPage < static_cast<int>(m_Numbers.size()))
    return m_Numbers[static_cast<size_t>(nPage)];
  return Decimal(nPage + 1);
}

int CPE_PageLabel::FindPage(const CFX_WideString& label) const {
  const std::vector<CFX_WideString> texts = UseLabels() ? m_Labels : m_Numbers;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] == label)
      return static_cast<int>(i);
  }
  return -1;
}

int CPE_PageLabel::WantsLabels() const {
  return !m_pEngineLabels && m_bUseLogicalNumbers && m_pDoc && !m_pDoc->GetPageLabelsValid() ? 1 : 0;
}

bool CPE_PageLabel::BuildTables(CPDF_Document* pPDFDoc, int nPages, int bLabels, const std::function<bool()>& bStop,
                                CPE_PageLabelTables* pOut) {
  if (bLabels && pPDFDoc) {
    std::lock_guard<CPDF_DocumentMutex> lock(pPDFDoc->GetMutex());
    pOut->pEngineLabels = std::make_unique<CPDF_PageLabel>(pPDFDoc);
  }
  pOut->numbers.reserve(static_cast<size_t>(nPages));
  if (pOut->pEngineLabels)
    pOut->labels.reserve(static_cast<size_t>(nPages));
  for (int i = 0; i < nPages; ++i) {
    if (bStop && bStop())
      return false;
    if (pOut->pEngineLabels) {
      // The lock is taken for one label at a time, so other users of the document get a turn
      // between the pages of a long build.
      std::lock_guard<CPDF_DocumentMutex> lock(pPDFDoc->GetMutex());
      pOut->labels.push_back(pOut->pEngineLabels->GetLabel(i));
    }
    pOut->numbers.push_back(Decimal(i + 1));
  }
  return true;
}

bool CPE_PageLabel::AdoptTables(CPE_PageLabelTables&& tables, int nVersion) {
  // If the build began at version 3 and SyncCaches ran meanwhile, the counter is 4 and the tables
  // are refused. A successful adoption raises it too, so a second set built from version 3 is
  // refused as well.
  if (nVersion != m_nVersion)
    return false;
  ++m_nVersion;
  if (!m_pEngineLabels && tables.pEngineLabels && m_Labels.empty()) {
    m_pEngineLabels = std::move(tables.pEngineLabels);
    m_Labels = std::move(tables.labels);
  }
  // A number cache that is already as long is kept; its texts depend on the position alone.
  if (m_Numbers.size() < tables.numbers.size())
    m_Numbers = std::move(tables.numbers);
  return true;
}

void CPE_PageLabel::BuildCaches(const std::function<bool()>& bStop) {
  ++m_nVersion;
  bool made = false;
  if (!m_pEngineLabels && m_bUseLogicalNumbers && m_pDoc && !m_pDoc->GetPageLabelsValid()) {
    MakeEngineObject();
    made = m_pEngineLabels != nullptr;
  }
  const int n = LockedPageCount();
  if (made) {
    for (int i = 0; i < n && !StopRequested(bStop); ++i)
      m_Labels.push_back(EngineLabel(i));
  }
  if (static_cast<int>(m_Numbers.size()) < n) {
    for (int i = 0; i < n && !StopRequested(bStop); ++i)
      m_Numbers.push_back(Decimal(i + 1));
  }
}

void CPE_PageLabel::SyncCaches(const std::function<bool()>& bStop) {
  ++m_nVersion;
  const int n = LockedPageCount();
  // The number cache tells how many pages were covered before. With 10 cached and 12 pages now,
  // "11" and "12" are added; with 8 pages now, the cache is cut to 8.
  const int k = static_cast<int>(m_Numbers.size());
  const bool labels = UseLabels();
  if (n < k) {
    m_Numbers.resize(static_cast<size_t>(n));
    if (labels && static_cast<int>(m_Labels.size()) > n)
      m_Labels.resize(static_cast<size_t>(n));
  } else {
    for (int i = k; i < n && !StopRequested(bStop); ++i) {
      m_Numbers.push_back(Decimal(i + 1));
      if (labels)
        m_Labels.push_back(EngineLabel(i));
    }
  }
}

bool CPE_PageLabel::AppendPageList(const std::vector<CFX_WideString>* pLabels, size_t count, int nPages,
                                   const std::function<bool()>& bStop, std::vector<CFX_WideString>* pList) {
  for (size_t i = 0; i < count; ++i) {
    if (bStop && bStop())
      return false;
    const CFX_WideString number = FormatPageNumber(nPages, static_cast<int>(i));
    // A page labelled with nothing is named by its place alone.
    const bool bLabel = pLabels && i < pLabels->size() && !(*pLabels)[i].IsEmpty();
    pList->push_back(bLabel ? (*pLabels)[i] + u" (" + number + u")" : number);
  }
  return true;
}

void CPE_PageLabel::FillPageList(std::vector<CFX_WideString>* pList) {
  if (!pList || !m_pDoc)
    return;
  IPDE_DocView* pView = m_pDoc->GetActiveDocView();
  if (!pView || !pView->GetViewHWnd())
    return;
  // Every entry names its place among all pages ("3 / 10"), after the
  // page's label when labels are in use.
  const int n = m_pDoc->GetPageCount();
  const auto stop = [this] { return StopRequested({}); };
  // The cache size sets how many entries there are and n only the total they show: 7 cached pages
  // of 10 give seven entries, the last "7 / 10".
  if (UseLabels())
    AppendPageList(&m_Labels, m_Labels.size(), n, stop, pList);
  else
    AppendPageList(nullptr, m_Numbers.size(), n, stop, pList);
}

void CPE_PageLabel::Refresh() {
  ++m_nVersion;
  const bool hadLabels = !m_Labels.empty();
  m_Labels.clear();
  const int bTrivial = m_pDoc->CheckPageLabels();
  m_pDoc->SetPageLabelsValid(bTrivial);
  // With no labels before and none wanted now, the shown names stay as they were, so neither the
  // cache nor the application's list needs an update. Had there been labels, the work goes on so
  // that the list is told of the change.
  if (!hadLabels && (!m_bUseLogicalNumbers || bTrivial == 1))
    return;
  if (!m_pEngineLabels && !bTrivial)
    MakeEngineObject();
  if (!m_pEngineLabels)
    return;
  const int n = m_pDoc->GetPageCount();
  for (int i = 0; i < n; ++i)
    m_Labels.push_back(m_pEngineLabels->GetLabel(i));
  if (m_bUseLogicalNumbers) {
    if (CPE_AppImpl* pApp = GetHostApp())
      pApp->RaiseDocNameListUpdated(m_pDoc);
  }
}

// ---------------------------------------------------------------------------
// The document's entry points

CPE_PageLabel* CPE_DocumentImpl::GetPageLabelService() { return m_pPageLabel.get(); }

// Returns 1 when the labels equal plain numbering, or there are none, and 0 when they are worth
// showing. A tree with "Kids" counts as worth showing without being walked.
int CPE_DocumentImpl::CheckPageLabels() {
  CPDF_Dictionary* pRoot = m_pPDFDoc ? m_pPDFDoc->GetRoot() : nullptr;
  CPDF_Dictionary* pLabels = pRoot ? pRoot->GetDict("PageLabels") : nullptr;
  if (!pLabels)
    return 1;
  CPDF_Array* pNums = pLabels->GetArray("Nums");
  if (pLabels->KeyExist("Kids"))
    return 0;
  if (!pNums)
    return 1;
  for (DWORD i = 0; i + 1 < pNums->GetCount(); i += 2) {
    const int n = pNums->GetInteger(i);
    CPDF_Dictionary* pLabel = pNums->GetDict(i + 1);
    if (!pLabel || !pLabel->KeyExist("S") || pLabel->GetString("S") != "D")
      return 0;
    if (!pLabel->GetString("P").IsEmpty())
      return 0;
    // "St" is the first number of a range and defaults to 1. A range starting at index 4 is plain
    // numbering only with "St" 5; without "St" this holds only for the range at index 0.
    if (pLabel->KeyExist("St") ? pLabel->GetInteger("St") != n + 1 : n != 0)
      return 0;
  }
  return 1;
}

int CPE_DocumentImpl::HasPageLabels() { return GetPageLabelService()->UseLabels(); }

CFX_WideString& CPE_DocumentImpl::GetPageLabel(CFX_WideString& label, int nPage) {
  label = GetPageLabelService()->GetLabel(nPage);
  return label;
}

int CPE_DocumentImpl::GetPageIndexFromLabel(const CFX_WideString& label) {
  return GetPageLabelService()->FindPage(label);
}

void CPE_DocumentImpl::RefreshPageLabels() { GetPageLabelService()->Refresh(); }
