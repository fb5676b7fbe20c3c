/*
 * Asks for the target of an export and collects the settings that go with it. DoModal fills the
 * options of the modal service's save dialog, whose extra button calls back into
 * ShowFormatSettings. In image mode that opens the settings of the filter entry's format;
 * otherwise it runs the conversion settings and keeps the pages and languages chosen there. After
 * IDOK the caller reads the path and filter entry, and GetPageList and GetLanguageText turn the
 * kept choices into results.
 */
#include "print/export/CSaveAsSettingDlg.h"

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/win_ui_types.h"
#include "print/export/CExportDocSettingDlg.h"
#include "print/export/CExportImageSettingBase.h"
#include "print/export/CExport_LangSettingDlg.h"
#include "print/export/export_formats.h"

namespace {

constexpr unsigned kOverwritePrompt = 0x2;

// The current page of the active document's view; -1 when one is missing.
int CurrentPageIndex(IPDE_App* pHost) {
  // Each step yields null once an earlier one did, so a missing document, view or page ends in -1.
  IPDE_PEDocument* pDoc = pHost ? pHost->GetActiveDocument() : nullptr;
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  IPDE_PageView* pPageView = pView ? pView->GetCurrentPageView() : nullptr;
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  return pPage ? pPage->GetPageIndex() : -1;
}

}  // namespace

CSaveAsSettingDlg::CSaveAsSettingDlg(IPDE_App* host, int pageExportFlag, int bOpen, const CFX_WideString& defaultExt,
                                     const CFX_WideString& fileName, unsigned flags, const CFX_WideString& filter,
                                     QWidget* parent, int initialFormat, int imageMode)
    : m_pHost(host),
      m_nPageExportFlag(pageExportFlag),
      m_DefaultExt(defaultExt),
      m_FileName(fileName),
      m_Flags(flags),
      m_Filter(filter),
      m_pParent(parent),
      m_nInitialFormat(initialFormat),
      m_nImageMode(imageMode) {
  (void)bOpen;
}

IPDE_App* CSaveAsSettingDlg::Host() const { return m_pHost ? m_pHost : static_cast<IPDE_App*>(GetHostApp()); }

int CSaveAsSettingDlg::DoModal() {
  platform::FileDialogOptions options;
  options.filter = m_Filter;
  options.defaultExt = m_DefaultExt;
  // Either slash may end the folder, so the later one counts: "/tmp/a.png" splits at 4 into "/tmp"
  // and "a.png".
  const int slash = std::max(m_FileName.ReverseFind(u'/'), m_FileName.ReverseFind(u'\\'));
  if (slash >= 0) {
    options.initialDir = m_FileName.Left(slash);
    options.initialName = m_FileName.Mid(slash + 1);
  } else {
    options.initialName = m_FileName;
  }
  options.overwritePrompt = (m_Flags & kOverwritePrompt) != 0;
  CFX_WideString text;
  if (IPDE_App* pHost = Host())
    pHost->LoadLangString(text, "Quillon", 33447);
  options.extraButtonText = text.IsEmpty() ? CFX_WideString(u"Settings...") : text;
  options.extraButtonEnabled = [](int) { return TRUE; };
  options.extraButtonClicked = [this](int filterIndex, QWidget* dialog) { ShowFormatSettings(filterIndex, dialog); };
  CFX_WideString path;
  int filterIndex = 1;
  // An empty path counts as a cancel, and a cancel leaves m_Path and m_nFilterIndex as they were.
  if (!platform::GetModalService()->GetSaveFileName(m_pParent, options, &path, &filterIndex) || path.IsEmpty())
    return IDCANCEL;
  m_Path = path;
  m_nFilterIndex = filterIndex;
  return IDOK;
}

// Must match the order ExportImageFilter builds, where the initial format and PNG (1) trade
// places. With TIFF (3) first, entry 1 gives 3, entry 3 gives 1 and entry 2 stays 2.
int CSaveAsSettingDlg::FormatOfFilterIndex(int n) const {
  if (n == 1)
    return m_nInitialFormat;
  if (n == m_nInitialFormat)
    return 1;
  return n;
}

void CSaveAsSettingDlg::ShowFormatSettings(int filterIndex, QWidget* dialog) {
  QWidget* pParent = dialog ? dialog : m_pParent;
  if (m_nImageMode) {
    m_nChosenFormat = FormatOfFilterIndex(filterIndex);
    (void)m_nPageExportFlag;
    ShowImageFormatSettings(m_nChosenFormat, Host(), pParent);
    return;
  }
  // The file type comes from m_DefaultExt here; filterIndex counts in image mode only.
  CExportDocSettingDlg settings(Host(), m_DefaultExt, pParent);
  settings.m_bCurrentPage = m_bCurrentPage;
  settings.m_bAllPages = m_bAllPages;
  settings.m_nFirstPage = m_nFirstPage;
  settings.m_nLastPage = m_nLastPage;
  settings.m_bHideLayout = CExportDocSettingDlg::ShowsLayoutFor(m_DefaultExt) ? 0 : 1;
  settings.m_bHideLanguageButton = CExportDocSettingDlg::ShowsLanguageFor(m_DefaultExt) ? 0 : 1;
  // Choices are written back on OK only, so after a cancel the earlier pages and languages still
  // hold.
  if (settings.DoModal() != IDOK)
    return;
  m_LanguageText = settings.m_LanguageText;
  settings.GetPageChoice(&m_bCurrentPage, &m_bAllPages, &m_nFirstPage, &m_nLastPage);
}

// The current page wins when both page flags are set. A range from 3 to 5 gives the indexes 2, 3
// and 4.
void CSaveAsSettingDlg::GetPageList(CFX_ArrayTemplate<int>& pages) const {
  pages.RemoveAll();
  if (m_nImageMode)
    return;
  if (m_bCurrentPage) {
    const int index = CurrentPageIndex(Host());
    if (index >= 0)
      pages.Add(index);
    return;
  }
  if (m_bAllPages)
    return;
  // Zero-based copies: a second call gives the same pages.
  for (int page = m_nFirstPage - 1; page <= m_nLastPage - 1; ++page)
    pages.Add(page);
}

CFX_WideString CSaveAsSettingDlg::GetLanguageText() {
  if (m_nImageMode)
    return CFX_WideString();
  // A non-empty result is kept, so the saved languages are not read again on the next call.
  if (m_LanguageText.IsEmpty()) {
    CExport_LangSettingDlg languages(Host(), m_pParent, 3);
    m_LanguageText = languages.GetSavedLanguages();
  }
  return m_LanguageText;
}

// The leading :: picks the free function; without it the method would call itself without end.
int CSaveAsSettingDlg::FormatFromExtension(const CFX_WideString& extension) { return ::FormatFromExtension(extension); }
