/*
 * Builds a FileInfo entry for each picked or dropped path and decides whether it joins the split
 * list. Both ways in pass a PDF through CheckSplitFile, which parses it in a loop and hands each
 * failed parse to HandleSplitFileOpenError until the file opens or is refused. Passwords typed on
 * the way are written into the entry, so a later parse can use them without asking again.
 * PortfolioWarningShown is shared by all calls and keeps its value between them. The row functions
 * at the end tie a list row to its entry by a raw pointer, so the entry must outlive the row's use
 * of it.
 */
#include "organizer/split/split_intake.h"

#include <QMimeDatabase>
#include <QTreeWidgetItem>

#include <memory>

#include "api/IGlobalWnd.h"
#include "api/IPDE_App.h"
#include "api/IReader_UIMgr.h"
#include "app/dialogs/controls/xlistctrl.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "organizer/FileInfo.h"
#include "organizer/split/split_run.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/qt_string.h"
#include "platform/win_window_types.h"

int PortfolioWarningShown = 0;

void SetPortfolioWarningShown(int nValue) { PortfolioWarningShown = nValue; }

namespace {

const char kSection[] = "PageOrganizer_DLL";
const char16_t kFilter[] = u"PDF Files(*.pdf)|*.pdf||";

// "\"%s\" Invalid file format."
constexpr UINT kInvalidFormat = 6594;
// "have been added into the table."
constexpr UINT kAlreadyAdded = 6580;
// "The files you selected include PDF Portfolio(s), PDF Portfolio(s) cannot
// be added. "
constexpr UINT kPortfolio = 6597;
// The refusal of a file wrapped for rights management.
constexpr UINT kRightsManaged = 5480;
// "An error occured when opening %s. This file is damaged and could not be
// repaired."
constexpr UINT kDamaged = 5481;
// "The file \"%s\" is protected. It cannot be used for this command."
constexpr UINT kProtected = 5486;
// "is not found or could not be opened."
constexpr UINT kNotOpened = 6423;
// "Format Error: Not a PDF or corrupted."
constexpr UINT kFormatError = 6430;
// "Invalid password. Please input again."
constexpr UINT kInvalidPassword = 6431;
// "is encrypted"
constexpr UINT kEncrypted = 4436;
// "is encrypted with certificate, you doesn't have correct certificate."
constexpr UINT kNoCertificate = 4437;

// The large-file limits of the split.
constexpr int kPageLimit = 250;
constexpr int kSizeLimitMB = 30;
// The password dialog's kinds.
constexpr int kOpenPassword = 0;
constexpr int kPermissionPassword = 1;

// Without an application the text is empty, so callers can fill and show it without a check of
// their own.
CFX_WideString Text(IPDE_App* pApp, UINT nId) {
  CFX_WideString text;
  if (pApp)
    pApp->LoadLangString(text, kSection, nId);
  return text;
}

int Show(IPDE_App* pApp, const CFX_WideString& text, UINT nStyle) {
  IReader_UIMgr* pUI = pApp ? pApp->GetUIMgr() : nullptr;
  return pUI ? pUI->ShowMessageBox(text.c_str(), nStyle, CFX_WideString(), nullptr, 0, nullptr) : 0;
}

// "\"name\" text".
void ShowNamed(IPDE_App* pApp, const CFX_WideString& name, UINT nTextId) {
  Show(pApp, split::Fill(u"\"%s\" %s", {name, Text(pApp, nTextId)}), MB_ICONHAND);
}

// The extension of the path from its last '.' on, lower case, followed by
// ';', is one of the filter's.
bool InFilter(const CFX_WideString& path) {
  // For "/x/Plan.PDF" the extension becomes ".pdf;", which occurs in the filter once its bars are
  // semicolons: "PDF Files(*.pdf);*.pdf;;". A path without a dot is refused.
  const FX_STRSIZE dot = path.ReverseFind(u'.');
  if (dot < 0)
    return false;
  CFX_WideString ext = path.Mid(dot);
  ext.MakeLower();
  // The semicolon makes the match run to the end of a filter entry; without it ".pd" would be
  // found inside ".pdf".
  ext += u";";
  CFX_WideString filter(kFilter);
  filter.Replace(u"|", u";");
  return filter.Find(ext.c_str()) >= 0;
}

bool IsRightsManagementWrapper(CPDF_Parser* pParser) {
  CPDF_Dictionary* pWrapper = pParser->GetWrapperDict();
  if (!pWrapper)
    return false;
  const CFX_ByteString type = pWrapper->GetString("Type");
  return type == "TessalMSRMS" || type == "TessalMSRMSV2" || type == "MicrosoftIRMServices";
}

// A document without pages counts as not loading, and the first page that fails ends the walk.
// Every page is loaded, so the time grows with the page count.
bool AllPagesLoad(CPDF_Document* pDoc) {
  if (!pDoc || pDoc->GetPageCount() < 1)
    return false;
  for (int i = 0; i < pDoc->GetPageCount(); ++i) {
    if (!pDoc->GetPage(i))
      return false;
  }
  return true;
}

}  // namespace

int AddSplitFilesFromDialog(QWidget* pDialog, IPDE_App* pApp, SplitFileList* pList, omg::xlistctrl* pListCtrl) {
  if (!pList)
    return 0;
  platform::FileDialogOptions options;
  options.filter = kFilter;
  options.multiSelect = true;
  options.overwritePrompt = false;
  std::vector<CFX_WideString> files;
  int filterIndex = 1;
  if (!platform::GetModalService()->GetOpenFileName(pDialog, options, &files, &filterIndex) || files.empty())
    return 0;
  const size_t before = pList->size();
  std::vector<CFX_WideString> listed;
  bool bDeselected = false;
  for (const CFX_WideString& path : files) {
    if (!InFilter(path)) {
      Show(pApp, split::Fill(Text(pApp, kInvalidFormat), {path}), MB_ICONINFORMATION);
      continue;
    }
    auto pEntry = std::make_unique<FileInfo>(FileInfo::FromPath(path));
    pEntry->extension = CFX_WideString(u"pdf");
    pEntry->nFileTypeId = 6435;
    FileInfo* pSame = nullptr;
    // The comparison is on the exact path text. Entries appended earlier in this same loop are
    // compared too, so a file chosen twice is listed once.
    for (const auto& pOld : *pList) {
      if (pOld->fullPath == path) {
        pSame = pOld.get();
        break;
      }
    }
    if (pSame) {
      if (pListCtrl) {
        // The old selection is dropped only at the first duplicate; clearing again later would
        // lose the rows already selected for this batch. Without duplicates the selection stays
        // untouched.
        if (!bDeselected)
          pListCtrl->clearSelection();
        bDeselected = true;
        const int row = SplitFileRow(pListCtrl, pSame);
        // The row is -1 for an entry that the control does not show yet, such as one appended a
        // moment ago by this loop.
        if (QTreeWidgetItem* pItem = row >= 0 ? pListCtrl->topLevelItem(row) : nullptr)
          pItem->setSelected(true);
      }
      listed.push_back(pSame->fileName);
      continue;
    }
    // Ownership moves to the list only after the check; a refused entry is freed at the end of the
    // pass.
    if (CheckSplitFile(pApp, pEntry.get()))
      pList->push_back(std::move(pEntry));
  }
  if (!listed.empty()) {
    // Two duplicates a.pdf and b.pdf give "a.pdf" ,"b.pdf" in quotes, followed by the localised
    // text.
    CFX_WideString message = u"\"" + listed[0] + u"\"";
    for (size_t i = 1; i < listed.size(); ++i)
      message += u" ,\"" + listed[i] + u"\"";
    Show(pApp, message + u" " + Text(pApp, kAlreadyAdded), MB_ICONINFORMATION);
  }
  return pList->size() > before ? 1 : 0;
}

void AddDroppedSplitFile(IPDE_App* pApp, const CFX_WideString& path, SplitFileList* pList, int* pUnsupported) {
  if (!pList)
    return;
  auto pEntry = std::make_unique<FileInfo>(FileInfo::FromPath(path));
  pEntry->bAccepted = 0;
  pEntry->typeName = platform::FromQString(QMimeDatabase().mimeTypeForFile(platform::ToQString(path)).comment());
  if (pEntry->extension == u"pdf") {
    pEntry->nFileTypeId = 6435;
    pEntry->bAccepted = 1;
    pEntry->openPath = path;
    if (!CheckSplitFile(pApp, pEntry.get()))
      return;
  } else {
    pEntry->nFileTypeId = 0;
    if (pUnsupported)
      *pUnsupported = 1;
  }
  // CheckSplitFile keeps its parser to itself, so the pages are counted with a second parse, using
  // the open password it left in the entry. If this parse fails, the entry is still appended,
  // without its pages.
  if (pEntry->bAccepted) {
    CPDF_Parser parser;
    if (!pEntry->openPassword.IsEmpty())
      parser.SetPassword(pEntry->openPassword.c_str());
    if (parser.StartParse(pEntry->openPath.UTF8Encode().c_str()) == PDFPARSE_ERROR_SUCCESS &&
        parser.GetDocument()) {
      pEntry->nPageCount = parser.GetDocument()->GetPageCount();
      // Page indexes count from zero: three pages give 0, 1, 2.
      pEntry->pages.RemoveAll();
      for (int i = 0; i < pEntry->nPageCount; ++i)
        pEntry->pages.Add(i);
      pEntry->bPagesFilled = 1;
    }
  }
  pList->push_back(std::move(pEntry));
}

int CheckSplitFile(IPDE_App* pApp, FileInfo* pEntry) {
  if (!pEntry)
    return 0;
  auto pParser = std::make_unique<CPDF_Parser>();
  // Cleared by HandleSplitFileOpenError after the first password, so that only later prompts are
  // preceded by the wrong-password message.
  int bFirstAttempt = 1;
  for (;;) {
    if (!pEntry->openPassword.IsEmpty())
      pParser->SetPassword(pEntry->openPassword.c_str());
    const DWORD code = pParser->StartParse(pEntry->openPath.UTF8Encode().c_str());
    if (code == PDFPARSE_ERROR_SUCCESS)
      break;
    if (!HandleSplitFileOpenError(pParser.get(), pEntry, code, &bFirstAttempt, pApp))
      return 0;
    pParser->CloseParser();
  }
  if (IGlobalWnd* pDialogs = GetGlobalWnd(pApp)) {
    int answer = 0;
    // A nonzero result lets the file through without looking at the answer; after a zero result
    // only IDNO declines it.
    if (!pDialogs->ConfirmLargeFile(nullptr, pEntry->fullPath, 1, &answer, 0, nullptr, kPageLimit, kSizeLimitMB) &&
        answer == IDNO) {
      pEntry->bDeclined = 1;
      return 0;
    }
  }
  CPDF_Document* pDoc = pParser->GetDocument();
  if (pApp && pDoc && pApp->HasCollection(pDoc)) {
    pEntry->bPortfolio = 1;
    // Only the message depends on the flag; the portfolio is refused and marked in its entry
    // either way.
    if (!PortfolioWarningShown) {
      Show(pApp, Text(pApp, kPortfolio), MB_ICONHAND);
      PortfolioWarningShown = 1;
    }
    return 0;
  }
  if (IsRightsManagementWrapper(pParser.get())) {
    Show(pApp, Text(pApp, kRightsManaged), MB_ICONHAND);
    return 0;
  }
  if (!AllPagesLoad(pDoc)) {
    Show(pApp, split::Fill(Text(pApp, kDamaged), {pEntry->fileName}), MB_ICONHAND);
    return 0;
  }
  if (pParser->IsEncrypted()) {
    const CFX_ByteString filter = pParser->GetSecurityFilter();
    if (filter == "Standard") {
      // The prompt never changes this parser, so the condition stays true once the loop is
      // entered. The answers end it: 2 accepts, 0 refuses the file, and 1 asks again.
      while (!pParser->IsOwner()) {
        const int answer = AskSplitFilePermissionPassword(pParser.get(), pEntry, pApp);
        if (answer == 2)
          break;
        if (answer == 0)
          return 0;
      }
    } else if (filter == "Adobe.PubSec" && pParser->IsOwner()) {
      Show(pApp, split::Fill(Text(pApp, kProtected), {pEntry->fileName}), MB_ICONHAND);
      return 0;
    }
  }
  return 1;
}

int HandleSplitFileOpenError(CPDF_Parser* pParser, FileInfo* pEntry, DWORD nCode, int* pFirstAttempt,
                             IPDE_App* pApp) {
  if (!pEntry)
    return 0;
  switch (nCode) {
    case PDFPARSE_ERROR_FILE:
      ShowNamed(pApp, pEntry->fileName, kNotOpened);
      return 0;
    case PDFPARSE_ERROR_FORMAT:
      Show(pApp, Text(pApp, kFormatError), MB_ICONHAND);
      return 0;
    case PDFPARSE_ERROR_PASSWORD: {
      // With a null pFirstAttempt the message is never shown.
      if (pFirstAttempt && !*pFirstAttempt)
        Show(pApp, Text(pApp, kInvalidPassword), MB_OK | MB_ICONEXCLAMATION);
      IGlobalWnd* pDialogs = GetGlobalWnd(pApp);
      CFX_WideString password;
      if (!pDialogs || !pDialogs->AskDocumentPassword(pEntry->fileName, kOpenPassword, password, CFX_WideString()))
        return 0;
      // Kept as UTF-8 in the entry even before it is proved right; a wrong one is overwritten by
      // the next prompt.
      pEntry->openPassword = password.UTF8Encode();
      if (pParser)
        pParser->SetPassword(pEntry->openPassword.c_str());
      if (pFirstAttempt)
        *pFirstAttempt = 0;
      return 1;
    }
    case PDFPARSE_ERROR_HANDLER:
      ShowNamed(pApp, pEntry->fileName, kEncrypted);
      return 0;
    case PDFPARSE_ERROR_CERT: {
      IGlobalWnd* pDialogs = GetGlobalWnd(pApp);
      const int answer = pDialogs ? pDialogs->OpenWithCertificate(pParser, pEntry->openPath, 1) : 0;
      // A nonzero answer goes back to CheckSplitFile, which then closes the parser and parses
      // again.
      if (answer)
        return answer;
      ShowNamed(pApp, pEntry->fileName, kNoCertificate);
      return 0;
    }
    default:
      return 0;
  }
}

int AskSplitFilePermissionPassword(CPDF_Parser* pParser, FileInfo* pEntry, IPDE_App* pApp) {
  (void)pParser;
  IGlobalWnd* pDialogs = GetGlobalWnd(pApp);
  CFX_WideString typed;
  if (!pEntry || !pDialogs ||
      !pDialogs->AskDocumentPassword(pEntry->fileName, kPermissionPassword, typed, CFX_WideString()))
    return 0;
  const CFX_ByteString password = typed.UTF8Encode();
  // The standard security handler judges the password as the owner's.
  CPDF_Parser check;
  // The password is tried on a parser of its own, which leaves the caller's open document alone.
  check.SetPassword(password.c_str());
  // A successful parse is not enough, because the user password opens the file too; only IsOwner
  // tells the two apart.
  if (check.StartParse(pEntry->openPath.UTF8Encode().c_str()) == PDFPARSE_ERROR_SUCCESS && check.IsOwner()) {
    pEntry->permissionPassword = password;
    return 2;
  }
  Show(pApp, Text(pApp, kInvalidPassword), MB_OK | MB_ICONEXCLAMATION);
  return 1;
}

// A negative row, a row past the end and a null list all give null.
FileInfo* SplitFileOfRow(const omg::xlistctrl* pList, int nRow) {
  const QTreeWidgetItem* pItem = pList && nRow >= 0 ? pList->topLevelItem(nRow) : nullptr;
  return pItem ? reinterpret_cast<FileInfo*>(pItem->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

void SetSplitFileOfRow(omg::xlistctrl* pList, int nRow, FileInfo* pEntry) {
  if (QTreeWidgetItem* pItem = pList && nRow >= 0 ? pList->topLevelItem(nRow) : nullptr)
    pItem->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(pEntry)));
}

int SplitFileRow(const omg::xlistctrl* pList, const FileInfo* pEntry) {
  // Rows are searched by pointer because the user can reorder them, so a row number need not match
  // the position in the file list.
  for (int row = 0; pList && row < pList->GetItemCount(); ++row) {
    if (SplitFileOfRow(pList, row) == pEntry)
      return row;
  }
  return -1;
}
