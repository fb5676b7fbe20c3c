/*
 * Replaces pages of the active document with pages taken from another PDF file. OnInitDialog opens
 * that file and keeps its parser in m_pParser, because the page edit works on the parsed document.
 * OnOK turns the two spin edits into m_Pages and calls ReplacePages, which opens the file a second
 * time, asks for confirmation and passes one request to the document. The dialog closes only if
 * that succeeds or its document is no longer active.
 */
#include "organizer/CPDE_POReplaceDlg.h"

#include <algorithm>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_UIMgr.h"
#include "app/dialogs/common/CGW_PageInputEdit.h"
#include "app/dialogs/common/CPDE_CMDlg_NumberSpinEdit.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kTemplate = 1478;
constexpr UINT kWithPages = 1492;
// "Do you want to permanently replace these pages? "
constexpr UINT kAskReplace = 5482;

}  // namespace

CPDE_POReplaceDlg::CPDE_POReplaceDlg(IPDE_App* pApp, const FileInfo& file, const CFX_ArrayTemplate<int>& pages)
    : CPDE_PODlg(kTemplate, pApp), m_File(file) {
  SetInitialPages(pages);
  UsePageEdit(kWithPages);
}

CPDE_POReplaceDlg::~CPDE_POReplaceDlg() = default;

// With bAnyPassword set, a permission password that is not empty wins over the open password;
// otherwise the open password is used. StartParse reports success as 0. The caller owns the
// parser, and the document taken from it must not be used after the parser is gone.
std::unique_ptr<CPDF_Parser> CPDE_POReplaceDlg::OpenReplacement(bool bAnyPassword) {
  auto pParser = std::make_unique<CPDF_Parser>();
  const CFX_ByteString& password = !bAnyPassword || m_File.permissionPassword.IsEmpty()
                                       ? m_File.openPassword
                                       : m_File.permissionPassword;
  if (!password.IsEmpty())
    pParser->SetPassword(password.c_str());
  if (pParser->StartParse(m_File.openPath.UTF8Encode().c_str()) != 0) {
    if (IReader_UIMgr* pUI = m_pApp ? m_pApp->GetUIMgr() : nullptr)
      pUI->ShowMessageBox(u"Folivane can not open this file!", MB_OK, CFX_WideString(), nullptr, 0, nullptr);
    return nullptr;
  }
  return pParser;
}

BOOL CPDE_POReplaceDlg::OnInitDialog() {
  CPDE_PODlg::OnInitDialog();
  const int count = m_pDocument ? m_pDocument->GetPageCount() : 1;
  // Keeps the spin range 1 to n valid even for a document that reports no pages.
  const int n = count > 0 ? count : 1;
  m_pParser = OpenReplacement(true);
  if (!m_pParser) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  CPDF_Document* pReplacement = m_pParser->GetDocument();
  const int pages = pReplacement->GetPageCount();
  if (m_pPageEdit) {
    m_pPageEdit->SetDocument(m_pApp, pReplacement, m_pDocument ? m_pDocument->HasPageLabels() : 0);
    if (m_File.bWholeFile) {
      // A whole file of 12 pages starts as "1-12", a single page as plain "1".
      m_pPageEdit->setText(pages == 1 ? QStringLiteral("1") : QStringLiteral("1-%1").arg(pages));
    } else {
      CFX_ArrayTemplate<int> first;
      first.Add(0);
      m_pPageEdit->SetRangeText(first);
    }
  }
  // m_Pages is zero-based and must not be empty here, while the edits count from 1. Only its ends
  // are shown: pages 2, 4 and 7 give 3 and 8, and OnOK then lists every page from 2 to 7.
  m_pFrom = CreateSpinEdit(1485, 1487, 1, n, m_Pages[0] + 1);
  m_pTo = CreateSpinEdit(1486, 1480, 1, n, m_Pages[m_Pages.GetSize() - 1] + 1);
  SetDlgItemInt(1495, count);
  SetDlgItemInt(1494, pages);
  CFX_WideString path;
  if (m_pDocument)
    m_pDocument->GetFilePath(path, 1, 1);
  SetDlgItemText(1488, AfterLastSeparator(path));
  SetDlgItemText(1484, m_File.fileName);
  return TRUE;
}

void CPDE_POReplaceDlg::OnOK() {
  if (!IsDocumentActive()) {
    EndDialog(IDOK);
    return;
  }
  const int from = SpinValue(m_pFrom.get(), 1), to = SpinValue(m_pTo.get(), 1);
  m_Pages.RemoveAll();
  // The two edits may be in either order: from 5 to 2 lists the zero-based pages 1 to 4.
  for (int i = std::min(from, to) - 1; i <= std::max(from, to) - 1; ++i)
    m_Pages.Add(i);
  // A 0, for instance after the user answers No, leaves the dialog open for another try.
  if (ReplacePages())
    EndDialog(IDOK);
}

int CPDE_POReplaceDlg::ReplacePages() {
  if (!m_pDocument || !m_pPageEdit || m_Pages.GetSize() == 0)
    return 0;
  std::unique_ptr<CPDF_Parser> pParser = OpenReplacement(false);
  if (!pParser)
    return 0;
  // The page edit stays bound to the copy opened with the dialog, which
  // lives as long as the dialog; this one is used for the replacement and
  // closed on return.
  CPDF_Document* pReplacement = pParser->GetDocument();
  CFX_ArrayTemplate<int> source;
  if (!ReadPageEdit(source))
    return 0;
  // Asked after the page edit has been read, so the user confirms only a range that was accepted.
  if (ShowText(kAskReplace, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
    return 0;
  const int count = m_pDocument->GetPageCount();
  PDE_ReplacePagesRequest request;
  // Only the first listed page matters as target; the source list sets how many follow. With first
  // target 8, a document of 10 pages and four source pages, the loop takes two, for targets 8 and
  // 9.
  request.nFirstTarget = m_Pages[0];
  request.pSource = pReplacement;
  // The i-th listed page replaces the i-th page from the start; those
  // beyond the end of the document are left out.
  for (int i = 0; i < source.GetSize() && request.nFirstTarget + i < count; ++i)
    request.pages.Add(static_cast<WORD>(source[i]));
  if (!m_pDocument->ReplacePages(request))
    return 0;
  m_pDocument->SetModified();
  return 1;
}
