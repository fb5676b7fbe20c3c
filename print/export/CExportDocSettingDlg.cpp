/*
 * Collects the page range, layout and languages for an export to a text document. OnInitDialog
 * fills the controls from the members and the registry, OnCommand follows the clicks, and OnOK
 * reads the page controls and stores the layout. The caller then fetches the pages with
 * GetPageChoice. The layout type is kept as 0 or 1 here, but the converter and the language dialog
 * know it as mode 3 or 4.
 */
#include "print/export/CExportDocSettingDlg.h"

#include <QComboBox>

#include <cstdlib>

#include "api/IPDE_App.h"
#include "api/IPDE_OCRConverter.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "platform/ui/qt_string.h"
#include "print/export/CExport_LangSettingDlg.h"

CExportDocSettingDlg::CExportDocSettingDlg(IPDE_App* host, const CFX_WideString& fileExtension, QWidget* parent)
    : CPDE_DialogEx(kTemplate, parent, host, nullptr, "Quillon", TRUE, FALSE, TRUE),
      m_FileExtension(fileExtension),
      m_pHost(host) {
  IPDE_App* pHost = Host();
  IPDE_PEDocument* pDoc = pHost ? pHost->GetActiveDocument() : nullptr;
  // Counted once, at construction. Without an active document it is 0 and both page lists stay
  // empty.
  m_nPageCount = pDoc ? pDoc->GetPageCount() : 0;
}

CExportDocSettingDlg::~CExportDocSettingDlg() = default;

IPDE_App* CExportDocSettingDlg::Host() const { return m_pHost ? m_pHost : static_cast<IPDE_App*>(GetHostApp()); }

bool CExportDocSettingDlg::ShowsLayoutFor(const CFX_WideString& extension) {
  // Compares without regard to case and expects no leading dot: "DOCX" matches, ".docx" does not.
  CFX_WideString ext = extension;
  ext.MakeLower();
  return ext == u"doc" || ext == u"rtf" || ext == u"docx";
}

bool CExportDocSettingDlg::ShowsLanguageFor(const CFX_WideString& extension) {
  CFX_WideString ext = extension;
  ext.MakeLower();
  return ext != u"txt";
}

CExport_LangSettingDlg* CExportDocSettingDlg::LanguageDialog() {
  // Made on first use and then kept. The mode is passed only at creation, so later layout changes
  // must go through SetLayoutMode.
  if (!m_pLanguageDialog)
    m_pLanguageDialog = std::make_unique<CExport_LangSettingDlg>(m_pHost, this, m_nLayoutType > 0 ? 4 : 3);
  return m_pLanguageDialog.get();
}

void CExportDocSettingDlg::EnableLists(BOOL bEnable) {
  EnableDlgItem(kFrom, bEnable);
  EnableDlgItem(kTo, bEnable);
}

BOOL CExportDocSettingDlg::OnInitDialog() {
  CPDE_DialogEx::OnInitDialog();
  // 2. Both lists from 1 to the page count, disabled.
  for (UINT id : {kFrom, kTo}) {
    if (auto* pCombo = qobject_cast<QComboBox*>(GetDlgItem(id))) {
      pCombo->setEditable(true);
      // The user may type a number, but typing must not add entries to the list. OnOK reads the
      // text, not the index.
      pCombo->setInsertPolicy(QComboBox::NoInsert);
      for (int page = 1; page <= m_nPageCount; ++page)
        pCombo->addItem(QString::number(page));
      pCombo->setCurrentIndex(m_nPageCount > 0 ? 0 : -1);
    }
  }
  EnableLists(FALSE);
  // 3. The page choice.
  for (UINT id : {kCurrentPage, kAllPages, kRange})
    CheckDlgButton(id, platform::BST_UNCHECKED);
  // The current page wins over all pages, and the range applies when neither flag is set.
  if (m_bCurrentPage) {
    CheckDlgButton(kCurrentPage, platform::BST_CHECKED);
  } else if (!m_bAllPages) {
    CheckDlgButton(kRange, platform::BST_CHECKED);
    EnableLists(TRUE);
    m_nFirstPage = std::max(1, m_nFirstPage);
    m_nLastPage = std::max(1, m_nLastPage);
    // Pages count from 1 and list rows from 0. A last page of 12 in a document of 10 selects row
    // 9; with no pages the result is -1, no selection.
    if (auto* pTo = qobject_cast<QComboBox*>(GetDlgItem(kTo)))
      pTo->setCurrentIndex(std::min(m_nLastPage, m_nPageCount) - 1);
  } else {
    CheckDlgButton(kAllPages, platform::BST_CHECKED);
  }
  if (auto* pFrom = qobject_cast<QComboBox*>(GetDlgItem(kFrom)))
    pFrom->setCurrentIndex(m_nFirstPage > 0 ? std::min(m_nFirstPage, m_nPageCount) - 1 : -1);
  // 4. The page count.
  SetDlgItemText(kOf, CFX_WideString::FormatInteger(m_nPageCount));
  // 5. The layout.
  IPDE_App* pHost = Host();
  IReader_RegistryManager* pRegistry = pHost ? pHost->GetRegistryManager() : nullptr;
  // Read before the language dialog is first needed below, since its creation depends on this
  // value.
  m_nLayoutType = pRegistry ? pRegistry->GetInt(u"OCR", u"Type", 0) : 0;
  CheckDlgButton(kPageLayout, m_nLayoutType > 0 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  CheckDlgButton(kFlowingText, m_nLayoutType > 0 ? platform::BST_UNCHECKED : platform::BST_CHECKED);
  // 6. The languages.
  if (!m_bHideLanguageButton)
    m_LanguageText = LanguageDialog()->GetSavedLanguages();
  // 7. Without the layout group the dialog is that much lower.
  if (m_bHideLayout) {
    const QRect group = GetDlgItemRect(kLayoutGroup);
    // The group's height is what everything below it moves up by: for a group 60 high, the three
    // buttons rise by 60 and the dialog loses 60.
    const int shift = group.height();
    for (UINT id : {kLayoutGroup, kFlowingText, kPageLayout}) {
      if (QWidget* pItem = GetDlgItem(id))
        pItem->hide();
    }
    for (UINT id : {static_cast<UINT>(kLanguage), static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)}) {
      const QRect rect = GetDlgItemRect(id);
      MoveDlgItem(id, rect.translated(0, -shift));
    }
    resize(width(), height() - shift);
  }
  // 8.
  if (QWidget* pButton = GetDlgItem(kLanguage))
    pButton->setVisible(!m_bHideLanguageButton);
  return TRUE;
}

BOOL CExportDocSettingDlg::OnCommand(UINT id, UINT code) {
  switch (id) {
    case kCurrentPage:
    case kAllPages:
      // Only the lists react here; which radio is chosen is read in OnOK.
      EnableLists(FALSE);
      return TRUE;
    case kRange:
      EnableLists(TRUE);
      return TRUE;
    case kFlowingText:
      // The new layout reaches the language dialog at once, but the converter and the registry
      // only in OnOK, so this dialog's Cancel leaves those two alone.
      m_nLayoutType = 0;
      LanguageDialog()->SetLayoutMode(3);
      return TRUE;
    case kPageLayout:
      m_nLayoutType = 1;
      LanguageDialog()->SetLayoutMode(4);
      return TRUE;
    case kLanguage: {
      CExport_LangSettingDlg* pDialog = LanguageDialog();
      pDialog->SetLayoutMode(m_nLayoutType > 0 ? 4 : 3);
      // If the language dialog is cancelled, the earlier text stays.
      if (pDialog->DoModal() == IDOK)
        m_LanguageText = pDialog->GetSavedLanguages();
      return TRUE;
    }
    default:
      return CPDE_DialogEx::OnCommand(id, code);
  }
}

void CExportDocSettingDlg::OnOK() {
  m_bCurrentPage = IsDlgButtonChecked(kCurrentPage) == platform::BST_CHECKED ? 1 : 0;
  m_bAllPages = IsDlgButtonChecked(kAllPages) == platform::BST_CHECKED ? 1 : 0;
  auto number = [this](UINT id) {
    auto* pCombo = qobject_cast<QComboBox*>(GetDlgItem(id));
    // Text that does not start with a number gives 0, which GetPageChoice later reports as page 1.
    return pCombo ? std::atoi(pCombo->currentText().toUtf8().constData()) : 0;
  };
  const int from = number(kFrom);
  const int to = number(kTo);
  // The two ends may be entered in either order: 9 to 4 is stored as 4 to 9.
  m_nFirstPage = std::min(from, to);
  m_nLastPage = std::max(from, to);
  IPDE_App* pHost = Host();
  if (IPDE_OCRConverter* pConverter = pHost ? pHost->GetOCRConverter() : nullptr)
    pConverter->SetLayoutMode(m_nLayoutType > 0 ? 4 : 3);
  if (IReader_RegistryManager* pRegistry = pHost ? pHost->GetRegistryManager() : nullptr)
    pRegistry->WriteInt(u"OCR", u"Type", m_nLayoutType > 0 ? 1 : 0);
  EndDialog(IDOK);
}

// All four pointers must be valid, as they are written without a test. The page numbers count from
// 1 and matter only when both flags are 0, which means a range.
void CExportDocSettingDlg::GetPageChoice(int* pCurrentPage, int* pAllPages, int* pFirstPage, int* pLastPage) const {
  *pCurrentPage = m_bCurrentPage;
  *pAllPages = m_bAllPages;
  *pFirstPage = m_nFirstPage > 0 ? m_nFirstPage : 1;
  *pLastPage = m_nLastPage > 0 ? m_nLastPage : 1;
}
