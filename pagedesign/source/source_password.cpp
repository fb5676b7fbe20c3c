/*
 * Prompts for a password and parses the source file with it, in a loop that only a wrong password
 * keeps going. Each round takes both encodings of the typed text from a fresh dialog and hands
 * them to the parser together, so one try covers both.
 */
#include "pagedesign/source/source_password.h"

#include <algorithm>

#include "engine/pdf/CPDF_Parser.h"
#include "pagedesign/CPDE_PD_UIMgr.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/source/CPDE_PDPasswordDlg.h"
#include "pagedesign/source/source_files.h"
#include "pagedesign/source/source_page_import.h"
#include "platform/ui/window_functions.h"

namespace {

constexpr UINT kWrongPasswordText = 4460;
constexpr int kPasswordTries = 3;

// The name the prompt shows: the file's name, or the whole path when no
// such file is there.
CFX_WideString FileNameOf(const CFX_WideString& path) {
  if (!pagedesign::FileExists(path)) return path;
  // Either separator may come last: in a\b/c.pdf they stand at 1 and 3, so the name starts at 4.
  const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  return slash >= 0 ? path.Mid(slash + 1) : path;
}

}  // namespace

int OpenSourceWithPassword(CPDF_Parser* pParser, CPDE_PageDesignModule* pModule, HWND hParent,
                           const CFX_WideString& path) {
  if (!pParser) return 0;
  const CFX_WideString name = FileNameOf(path);
  for (int tries = kPasswordTries; tries > 0; --tries) {
    // Declared outside the inner block so that they outlive the dialog, which is destroyed before
    // parsing starts and before the message is shown.
    CFX_ByteString utf8, codePage;
    {
      CPDE_PDPasswordDlg dialog(pModule, platform::WidgetFromWindow(hParent), name);
      if (dialog.DoModal() != IDOK) return 0;
      utf8 = dialog.GetPassword();
      codePage = dialog.GetCodePagePassword();
    }
    const DWORD result = ParseWithTypedPassword(pParser, path, utf8, codePage, nullptr);
    if (result == PDFPARSE_ERROR_SUCCESS) return 1;
    if (result != PDFPARSE_ERROR_PASSWORD) return 0;
    if (CPDE_PD_UIMgr* pMgr = pModule ? pModule->GetUIMgr() : nullptr)
      pMgr->ShowMessage(pModule->LoadText(kWrongPasswordText), MB_ICONERROR);
  }
  return 0;
}
