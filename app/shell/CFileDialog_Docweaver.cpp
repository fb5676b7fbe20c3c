#include "app/shell/CFileDialog_Docweaver.h"

#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "engine/pdf/CPDF_Parser.h"

CFileDialog_Docweaver::CFileDialog_Docweaver(QWidget* pParent, const platform::FileDialogOptions& options)
    : m_pParent(pParent), m_Options(options), m_nFilterIndex(options.filterIndex) {}

BOOL CFileDialog_Docweaver::DoModal() {
  platform::FileDialogOptions options = m_Options;
  options.refuseChoice = [this](const std::vector<CFX_WideString>& files) { return OnFileNameOK(files); };
  m_Files.clear();
  return platform::GetModalService()->GetOpenFileName(m_pParent, options, &m_Files, &m_nFilterIndex);
}

int CFileDialog_Docweaver::OnFileNameOK(const std::vector<CFX_WideString>& files) {
  for (const CFX_WideString& path : files) {
    const FX_STRSIZE dot = path.ReverseFind(u'.');
    if (dot < 0 || !path.Mid(dot + 1).EqualNoCase(u"pdf"))
      continue;
    if (IsPortfolioFile(path, 2) == 3)
      return 1;
  }
  return 0;
}

int CFileDialog_Docweaver::IsPortfolioFile(const CFX_WideString& path, int nFlags) {
  if (!(nFlags & 2))
    return 0;
  CPDF_Parser parser;
  if (parser.StartParse(path.UTF8Encode().c_str()) != PDFPARSE_ERROR_SUCCESS)
    return 0;
  CPE_AppImpl* pApp = GetHostApp();
  const int bPortfolio = pApp && pApp->HasCollection(parser.GetDocument());
  parser.CloseParser();
  return bPortfolio ? 3 : 0;
}
