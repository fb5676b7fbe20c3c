#include "organizer/CPDE_POInsertDlg.h"

#include <QWidget>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_RegistryManager.h"
#include "app/dialogs/common/CPDE_CMDlg_NumberSpinEdit.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Name.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kTemplate = 1641;
constexpr UINT kBefore = 1642;
constexpr UINT kAfter = 1643;
constexpr UINT kBeginning = 1644;
constexpr UINT kEnd = 1645;
constexpr UINT kCountLabel = 1655;
constexpr UINT kBeforePlace = 1651;
constexpr UINT kAfterPlace = 1654;
constexpr UINT kCountPlace = 1656;
constexpr UINT kCaptions[] = {4381, 4380, 4382};
constexpr int kMaxCount = 1000;

// The page dictionary's own box, normalised; empty when it has none.
CFX_FloatRect OwnBox(CPDF_Dictionary* pPage, const char* name) {
  CPDF_Array* pArray = pPage ? pPage->GetArray(name) : nullptr;
  if (!pArray)
    return CFX_FloatRect();
  CFX_FloatRect rect = pArray->GetRect();
  return rect;
}

}  // namespace

CPDE_POInsertDlg::CPDE_POInsertDlg(IPDE_App* pApp, int nCurrentPage, int nMode)
    : CPDE_PODlg(kTemplate, pApp), m_nCurrentPage(nCurrentPage), m_nMode(nMode) {}

CPDE_POInsertDlg::~CPDE_POInsertDlg() = default;

BOOL CPDE_POInsertDlg::OnInitDialog() {
  CPDE_PODlg::OnInitDialog();
  const int count = m_pDocument ? m_pDocument->GetPageCount() : 0;
  const int n = count > 0 ? count : 1;
  m_pBefore = CreateSpinEdit(kBeforePlace, kBefore, 1, n, m_nCurrentPage + 1);
  m_pAfter = CreateSpinEdit(kAfterPlace, kAfter, 1, n, m_nCurrentPage + 1);
  m_pCount = CreateSpinEdit(kCountPlace, kCountLabel, 1, kMaxCount, 1);
  SetDlgItemInt(1650, count);
  SetDlgItemInt(1653, count);
  CheckRadioButton(kBefore, kEnd, kBefore);
  if (m_pAfter)
    m_pAfter->Enable(FALSE);
  if (m_nMode >= kBlankPages && m_nMode <= kOpenFiles) {
    CFX_WideString caption;
    if (m_pApp)
      m_pApp->LoadLangString(caption, "Quillon", kCaptions[m_nMode]);
    SetWindowText(caption);
  }
  if (m_nMode == kClipboard || m_nMode == kOpenFiles) {
    // No count: the buttons move up to the count's row and the dialog
    // loses a button's height.
    QWidget* pLabel = GetDlgItem(kCountLabel);
    const int top = pLabel ? pLabel->y() : 0;
    if (pLabel)
      pLabel->hide();
    if (m_pCount)
      m_pCount->hide();
    int buttonHeight = 0;
    for (UINT id : {IDOK, IDCANCEL}) {
      if (QWidget* pButton = GetDlgItem(id)) {
        buttonHeight = pButton->height();
        pButton->move(pButton->x(), top);
      }
    }
    resize(width(), height() - buttonHeight);
  }
  return TRUE;
}

BOOL CPDE_POInsertDlg::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED && id >= kBefore && id <= kEnd) {
    if (m_pBefore)
      m_pBefore->Enable(id == kBefore);
    if (m_pAfter)
      m_pAfter->Enable(id == kAfter);
    if (id == kBefore && m_pBefore)
      m_pBefore->setFocus();
    if (id == kAfter && m_pAfter)
      m_pAfter->setFocus();
    return TRUE;
  }
  return CPDE_PODlg::OnCommand(id, code);
}

int CPDE_POInsertDlg::ComputeInsertIndex() {
  const int count = m_pDocument ? m_pDocument->GetPageCount() : 0;
  m_nInsertIndex = DestinationIndex(m_nChoice, m_pBefore.get(), m_pAfter.get(), count);
  if (m_nInsertIndex < 0)
    m_nInsertIndex = 0;
  if (m_nInsertIndex > count)
    m_nInsertIndex = count;
  return m_nInsertIndex;
}

void CPDE_POInsertDlg::OnOK() {
  m_nChoice = CheckedRadioIndex(kBefore);
  EndDialog(IDOK);
  if (!IsDocumentActive())
    return;
  ComputeInsertIndex();
  if (m_nMode == kBlankPages)
    InsertBlankPages();
}

void CPDE_POInsertDlg::CreatePDFPageSize(IPDE_App* pApp, float* pWidth, float* pHeight) {
  int width = 61200, height = 79200;
  IReader_RegistryManager* pStore = pApp ? pApp->GetRegistryManager() : nullptr;
  if (pStore) {
    if (IReader_RegistryManager::HKEY hKey = pStore->OpenSectionKey(u"Settings\\CreatePDF")) {
      width = pStore->GetKeyInt(hKey, u"PageWidth", width);
      height = pStore->GetKeyInt(hKey, u"PageHeight", height);
      pStore->CloseKey(hKey);
    }
  }
  *pWidth = width / 100.0f;
  *pHeight = height / 100.0f;
}

CFX_FloatRect CPDE_POInsertDlg::BlankPageBox(IPDE_App* pApp, CPDF_Document* pDoc, int nIndex) {
  CPDF_Dictionary* pPage = pDoc && nIndex >= 0 && nIndex < pDoc->GetPageCount() ? pDoc->GetPage(nIndex) : nullptr;
  CFX_FloatRect box = OwnBox(pPage, "MediaBox");
  if (box.IsEmpty())
    box = OwnBox(pPage, "CropBox");
  if (box.IsEmpty()) {
    box.right = 612;
    box.top = 792;
  }
  if (pApp && pApp->GetRegistryManager())
    CreatePDFPageSize(pApp, &box.right, &box.top);
  // Left and bottom of a neighbour may lie beyond the configured size.
  if (box.IsEmpty())
    box = CFX_FloatRect(0, 0, 612, 792);
  return box;
}

void CPDE_POInsertDlg::InsertBlankPages() {
  if (!m_pDocument)
    return;
  const int count = SpinValue(m_pCount.get(), 1);
  const CFX_FloatRect box = BlankPageBox(m_pApp, m_pDocument->GetPDFDocument(), m_nInsertIndex);
  CPDF_Document blank;
  if (!blank.CreateNewDoc())
    return;
  PDE_InsertPagesRequest request;
  request.nPosition = m_nInsertIndex;
  request.pSource = &blank;
  request.bAsk = 1;
  for (int i = 0; i < count; ++i) {
    CPDF_Dictionary* pPage = blank.CreateNewPage(i);
    if (!pPage)
      return;
    auto* pBox = new CPDF_Array;
    for (float v : {box.left, box.bottom, box.right, box.top})
      pBox->AddNumber(v);
    pPage->SetAt("MediaBox", pBox);
    pPage->SetAt("Resources", new CPDF_Dictionary);
    pPage->SetAtName("Type", "Page");
    request.pages.Add(static_cast<WORD>(i));
  }
  if (m_pDocument->InsertPagesFromFile(request))
    m_pDocument->SetModified();
}
