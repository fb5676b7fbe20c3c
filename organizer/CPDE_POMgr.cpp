#include "organizer/CPDE_POMgr.h"

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_SecurityHandler.h"
#include "api/IReader_SecurityMethod.h"
#include "api/IReader_UIMgr.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "organizer/CPDE_PODeleteDlg.h"
#include "organizer/CPDE_POExtractDlg.h"
#include "organizer/CPDE_PODuplicateDlg.h"
#include "organizer/CPDE_POInsertDlg.h"
#include "organizer/CPDE_POInsertFileDlg.h"
#include "organizer/CPDE_POMovePageDlg.h"
#include "organizer/CPDE_POPromptDlg.h"
#include "organizer/CPDE_POReplaceDlg.h"
#include "organizer/CPDE_POSwapDlg.h"
#include "organizer/FileInfo.h"
#include "organizer/clipboard_pages.h"
#include "organizer/crop/CPDE_POCropDlg.h"
#include "organizer/CPDE_PORotateDlg.h"
#include "organizer/split/CPDE_POSplitDlg.h"
#include "organizer/split/split_intake.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/window_handles.h"

#include <QCursor>
#include "platform/win_window_types.h"

#include <memory>
#include <vector>

namespace {

const char kSection[] = "PageOrganizer_DLL";
const char kFeature[] = "PageOrganizer";

// "Do you want to delete these pages? The operation cannot be undone."
constexpr UINT kAskDelete = 6565;
// "You cannot delete all pages."
constexpr UINT kCannotDeleteAll = 6449;
// "No page is selected. Please select appropriate options."
constexpr UINT kNoPageSelected = 6481;
// "\"%s\" Invalid file format."
constexpr UINT kInvalidFormat = 6594;
// "The current file have no permission to split."
constexpr UINT kNoPermissionToSplit = 5490;
// "Security settings will be removed if the document is split."
constexpr UINT kSecurityRemoved = 5492;
// "The clipboard holds no image or text."
constexpr UINT kClipboardEmpty = 6604;
// "No other document is open."
constexpr UINT kNoOtherDocument = 6605;

}  // namespace

int CPDE_POMgr::ShowMessage(IPDE_App* pApp, UINT nTextId, UINT nStyle) {
  IReader_UIMgr* pUI = pApp ? pApp->GetUIMgr() : nullptr;
  if (!pUI)
    return 0;
  CFX_WideString text;
  pApp->LoadLangString(text, kSection, nTextId);
  return pUI->ShowMessageBox(text.c_str(), nStyle, CFX_WideString(), nullptr, 0, nullptr);
}

void CPDE_POMgr::ClearUndo(IPDE_App* pApp) {
  IPDE_Undo* pUndo = GetUndo(pApp);
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  if (pUndo && pDoc)
    pUndo->ClearUndo(pDoc);
}

int CPDE_POMgr::QuarterTurns(CPDF_Dictionary* pPage) {
  const int rotate = pPage ? pPage->GetInteger("Rotate") : 0;
  return (((rotate + 360) / 90) % 4 + 4) % 4;
}

int CPDE_POMgr::TurnedQuarters(CPDF_Dictionary* pPage, int nStep) {
  int turns = QuarterTurns(pPage) + nStep;
  if (turns < 0)
    turns += 4;
  else if (turns > 4)
    turns -= 4;
  return turns;
}

int CPDE_POMgr::CanCopyPagesOut(IPDE_PEDocument* pDoc, IPDE_App* pApp) {
  CPDF_Parser* pParser = pDoc ? pDoc->GetParser() : nullptr;
  if (!pParser)
    return 1;
  CPDF_Dictionary* pTrailer = pParser->GetTrailer();
  if (!pTrailer || !pTrailer->KeyExist("Encrypt"))
    return 1;
  IReader_SecurityHandler* pHandler = pApp ? pApp->GetSecurityHandler() : nullptr;
  if (!pHandler)
    return 1;
  IReader_SecurityMethod* pMethod = pHandler->FindMethod(pDoc);
  if (!pMethod)
    return 1;
  if (pMethod->GetName().CompareNoCase(u"RMS Encryption") == 0)
    return 0;
  return pHandler->CanRemoveSecurity(pDoc) ? 0 : 1;
}

void CPDE_POMgr::DeletePageList(IPDE_PEDocument* pDoc, const CFX_ArrayTemplate<int>& pages) {
  if (!pDoc)
    return;
  int i = pages.GetSize() - 1;
  while (i >= 0) {
    int first = i;
    while (first > 0 && pages[first - 1] == pages[first] - 1)
      --first;
    pDoc->DeletePageRange(pages[first], i - first + 1);
    i = first - 1;
  }
}

int CPDE_POMgr::EnsurePagesSelected(IPDE_App* pApp, const CFX_ArrayTemplate<int>& pages) {
  if (pages.GetSize() > 0)
    return 1;
  ShowMessage(pApp, kNoPageSelected, MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

int CPDE_POMgr::DeletePages(const CFX_ArrayTemplate<int>& pages, int bShowDialog) {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pDoc)
    return 0;
  if (bShowDialog) {
    CPDE_PODeleteDlg dialog(m_pApp, pages);
    if (dialog.DoModal() != IDOK)
      return 0;
    ClearUndo(m_pApp);
    return 1;
  }
  if (pages.GetSize() == 0)
    return 0;
  if (ShowMessage(m_pApp, kAskDelete, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
    return 0;
  if (pages.GetSize() >= pDoc->GetPageCount()) {
    ShowMessage(m_pApp, kCannotDeleteAll, MB_OK);
    return 0;
  }
  CPDE_PODeleteDlg(m_pApp, pages).DeletePages(pages);
  ClearUndo(m_pApp);
  return 1;
}

int CPDE_POMgr::InsertPagesFromFile(int nIndex) {
  (void)nIndex;  // the dialog asks where
  if (!m_pApp || !m_pApp->GetActiveDocument())
    return 0;
  platform::FileDialogOptions options;
  options.filter = CFX_WideString(u"PDF Files(*.pdf)|*.pdf||");
  options.defaultExt = CFX_WideString(u"pdf");
  std::vector<CFX_WideString> files;
  if (!platform::GetModalService()->GetOpenFileName(nullptr, options, &files, nullptr) || files.empty())
    return 0;
  auto pParser = std::make_unique<CPDF_Parser>();
  CFX_ByteString password;
  if (!OpenAskingPassword(pParser.get(), files[0], &password))
    return 0;
  CPDE_POInsertFileDlg dialog(m_pApp);
  dialog.SetSourcePath(files[0]);
  if (dialog.DoModal() != IDOK)
    return 0;
  return InsertAllPages(dialog.GetInsertIndex(), pParser->GetDocument());
}

int CPDE_POMgr::InsertFileAt(int nPosition, const CFX_WideString& path) {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pDoc || path.IsEmpty())
    return 0;
  auto pParser = std::make_unique<CPDF_Parser>();
  CFX_ByteString password;
  if (!OpenAskingPassword(pParser.get(), path, &password))
    return 0;
  return InsertAllPages(nPosition, pParser->GetDocument());
}

int CPDE_POMgr::OpenAskingPassword(CPDF_Parser* pParser, const CFX_WideString& path, CFX_ByteString* pPassword) {
  IReader_UIMgr* pUI = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  auto tell = [pUI](const char16_t* text) {
    if (pUI)
      pUI->ShowMessageBox(text, MB_OK, CFX_WideString(), nullptr, 0, nullptr);
  };
  const CFX_ByteString fileName = path.UTF8Encode();
  int tries = 0;
  for (;;) {
    const DWORD result = pParser->StartParse(fileName.c_str());
    if (result == 0)
      return 1;
    if (result != PDFPARSE_ERROR_PASSWORD) {
      tell(u"Folivane can not open this file!");
      return 0;
    }
    pParser->CloseParser();
    if (tries == 4) {
      tell(u"The password is invalidate!");
      return 0;
    }
    CFX_WideString password;
    if (!platform::GetModalService()->GetPassword(nullptr, path, &password))
      return 0;
    *pPassword = password.UTF8Encode();
    pParser->SetPassword(pPassword->c_str());
    ++tries;
  }
}

int CPDE_POMgr::InsertAllPages(int nPosition, CPDF_Document* pSource) {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pDoc || !pSource)
    return 0;
  const int count = pDoc->GetPageCount();
  if (nPosition < 0 || nPosition > count)
    nPosition = count;
  PDE_InsertPagesRequest request;
  request.nPosition = nPosition;
  request.pSource = pSource;
  for (int i = 0; i < pSource->GetPageCount(); ++i)
    request.pages.Add(static_cast<WORD>(i));
  request.bAsk = 1;
  if (!pDoc->InsertPagesFromFile(request))
    return 0;
  pDoc->SetModified();
  pDoc->SetModifiedBy(kFeature);
  pDoc->ClearSelectedAnnots();
  return 1;
}

int CPDE_POMgr::InsertBlankPages(int nIndex) {
  if (!m_pApp || !m_pApp->GetActiveDocument())
    return 0;
  CPDE_POInsertDlg dialog(m_pApp, nIndex, CPDE_POInsertDlg::kBlankPages);
  if (dialog.DoModal() != IDOK)
    return 0;
  ClearUndo(m_pApp);
  return 1;
}

int CPDE_POMgr::InsertPagesFromClipboard(int nIndex) {
  if (!m_pApp || !m_pApp->GetActiveDocument())
    return 0;
  CPDE_POInsertDlg dialog(m_pApp, nIndex, CPDE_POInsertDlg::kClipboard);
  if (dialog.DoModal() != IDOK || !dialog.IsDocumentActive())
    return 0;
  float width = 612, height = 792;
  CPDE_POInsertDlg::CreatePDFPageSize(m_pApp, &width, &height);
  std::unique_ptr<CPDF_Document> pPage = NewClipboardPageDocument(width, height);
  if (!pPage) {
    ShowMessage(m_pApp, kClipboardEmpty, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  return InsertAllPages(dialog.GetInsertIndex(), pPage.get());
}

int CPDE_POMgr::InsertPagesFromOpenFiles(int nIndex) {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pDoc)
    return 0;
  CPDE_POInsertDlg dialog(m_pApp, nIndex, CPDE_POInsertDlg::kOpenFiles);
  if (dialog.DoModal() != IDOK || !dialog.IsDocumentActive())
    return 0;
  // The other open documents, as a list to pick one from.
  platform::MenuTemplate menu;
  std::vector<IPDE_PEDocument*> others;
  for (int i = 0; i < m_pApp->CountDocuments(); ++i) {
    IPDE_PEDocument* pOther = m_pApp->GetDocument(i);
    if (!pOther || pOther == pDoc || !pOther->GetPDFDocument())
      continue;
    others.push_back(pOther);
    platform::MenuItemTemplate item;
    item.id = static_cast<UINT>(others.size());
    CFX_WideString path;
    pOther->GetFilePath(path, 1, 1);
    item.text = path;
    menu.items.push_back(item);
  }
  if (others.empty()) {
    ShowMessage(m_pApp, kNoOtherDocument, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  const QPoint at = QCursor::pos();
  const UINT chosen = platform::GetModalService()->TrackPopupMenu(menu, TPM_RETURNCMD, at.x(), at.y(),
                                                                 m_pApp->GetMainHWnd(), nullptr);
  if (chosen == 0 || chosen > others.size())
    return 0;
  return InsertAllPages(dialog.GetInsertIndex(), others[chosen - 1]->GetPDFDocument());
}

int CPDE_POMgr::ExtractPages(const CFX_ArrayTemplate<int>& pages) {
  if (!m_pApp || !m_pApp->GetActiveDocument())
    return 0;
  CPDE_POExtractDlg dialog(m_pApp, pages);
  if (dialog.DoModal() != IDOK)
    return 0;
  ClearUndo(m_pApp);
  return 1;
}

int CPDE_POMgr::ShowRotateDialog(const CFX_ArrayTemplate<int>& pages) {
  if (!m_pApp || !m_pApp->GetActiveDocument())
    return 0;
  CPDE_PORotateDlg dialog(m_pApp, pages);
  if (dialog.DoModal() != IDOK)
    return 0;
  ClearUndo(m_pApp);
  return 1;
}

namespace {

// Shows the dialog, or does its operation without it; then clears undo. 0
// only when the dialog was not confirmed.
template <typename Dialog, typename Operation>
int ShowOrDo(IPDE_App* pApp, Dialog& dialog, int bShowDialog, Operation operation) {
  if (bShowDialog) {
    if (dialog.DoModal() != IDOK)
      return 0;
  } else {
    operation();
  }
  CPDE_POMgr::ClearUndo(pApp);
  return 1;
}

}  // namespace

int CPDE_POMgr::SwapPages(int nPage, int nOther, int bShowDialog) {
  if (!m_pApp || !m_pApp->GetActiveDocument())
    return 0;
  CPDE_POSwapDlg dialog(m_pApp, nPage, nOther);
  return ShowOrDo(m_pApp, dialog, bShowDialog, [&] { dialog.SwapPages(nPage, nOther); });
}

int CPDE_POMgr::MovePages(int nTarget, const CFX_ArrayTemplate<int>& pages, int bShowDialog) {
  if (!m_pApp || !m_pApp->GetActiveDocument())
    return 0;
  CPDE_POMovePageDlg dialog(m_pApp, nTarget, pages);
  return ShowOrDo(m_pApp, dialog, bShowDialog, [&] { dialog.MovePages(nTarget, pages); });
}

int CPDE_POMgr::DuplicatePages(int nTarget, const CFX_ArrayTemplate<int>& pages, int bShowDialog) {
  if (!m_pApp || !m_pApp->GetActiveDocument())
    return 0;
  CPDE_PODuplicateDlg dialog(m_pApp, nTarget, pages);
  return ShowOrDo(m_pApp, dialog, bShowDialog, [&] { dialog.DuplicatePages(nTarget, pages); });
}

int CPDE_POMgr::SplitDocument() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (pDoc) {
    if (CPDE_PODlg::HasEmbeddedFiles(pDoc->GetPDFDocument())) {
      const CFX_WideString show = CPDE_PODlg::GetShowWarningSetting(m_pApp);
      if (show.IsEmpty() || show == CFX_WideString(u"Yes")) {
        CPDE_POPromptDlg prompt(platform::GetHandleWidget(m_pApp->GetMainHWnd()), m_pApp);
        if (prompt.DoModal() != IDOK)
          return 0;
      }
    }
    CPDF_Parser* pParser = pDoc->GetParser();
    CPDF_Dictionary* pTrailer = pParser ? pParser->GetTrailer() : nullptr;
    if (CPDF_Dictionary* pEncrypt = pTrailer ? pTrailer->GetDict("Encrypt") : nullptr) {
      if (pEncrypt->GetString("Filter") == "Adobe.PubSec") {
        // The split leaves such a document out of its list.
        ShowMessage(m_pApp, kNoPermissionToSplit, MB_OK | MB_ICONEXCLAMATION);
      } else if (ShowMessage(m_pApp, kSecurityRemoved, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL) {
        return 0;
      }
    }
  }
  CPDE_POSplitDlg dialog(m_pApp);
  if (dialog.DoModal() != IDOK)
    return 0;
  if (pDoc)
    ClearUndo(m_pApp);
  return 1;
}

int CPDE_POMgr::PickReplacementFile(IPDE_App* pApp, FileInfo* pInfo) {
  platform::FileDialogOptions options;
  options.filter = CFX_WideString(u"PDF Files(*.pdf)|*.pdf||");
  options.overwritePrompt = false;
  std::vector<CFX_WideString> files;
  QWidget* pParent = pApp ? platform::GetHandleWidget(pApp->GetMainHWnd()) : nullptr;
  if (!platform::GetModalService()->GetOpenFileName(pParent, options, &files, nullptr) || files.empty())
    return 0;
  FileInfo info = FileInfo::FromPath(files[0]);
  if (info.extension != CFX_WideString(u"pdf")) {
    CFX_WideString text;
    if (pApp)
      pApp->LoadLangString(text, kSection, kInvalidFormat);
    const FX_STRSIZE at = text.Find(u"%s");
    if (at >= 0)
      text = text.Left(at) + files[0] + text.Mid(at + 2);
    if (IReader_UIMgr* pUI = pApp ? pApp->GetUIMgr() : nullptr)
      pUI->ShowMessageBox(text.c_str(), MB_ICONINFORMATION, CFX_WideString(), nullptr, 0, nullptr);
    return 0;
  }
  *pInfo = info;
  return 1;
}

int CPDE_POMgr::ReplacePages(const CFX_ArrayTemplate<int>& pages) {
  if (!m_pApp || !m_pApp->GetActiveDocument())
    return 0;
  FileInfo info;
  const int bPicked = PickReplacementFile(m_pApp, &info);
  // The portfolio message of the next command is shown again.
  SetPortfolioWarningShown(0);
  if (!bPicked)
    return 0;
  // A protected file asks its password before the dialog shows its pages.
  CPDF_Parser parser;
  if (!OpenAskingPassword(&parser, info.openPath, &info.openPassword))
    return 0;
  parser.CloseParser();
  CPDE_POReplaceDlg dialog(m_pApp, info, pages);
  const int result = dialog.DoModal();
  SetPortfolioWarningShown(0);
  if (result != IDOK)
    return 0;
  ClearUndo(m_pApp);
  return 1;
}

int CPDE_POMgr::CropPages(const CFX_ArrayTemplate<int>& pages) {
  if (!m_pApp || !m_pApp->GetActiveDocument())
    return 0;
  CPDE_POCropDlg dialog(m_pApp, &pages);
  if (dialog.DoModal() != IDOK)
    return 0;
  ClearUndo(m_pApp);
  return 1;
}

int CPDE_POMgr::RotatePages(IPDE_PEDocument* pDoc, const CFX_ArrayTemplate<int>& pages,
                            int nDirection) {
  if (!pDoc)
    pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pDoc || pages.GetSize() == 0)
    return 0;
  const int delta = nDirection == 0 ? 1 : nDirection == 1 ? 2 : -1;
  CPDF_Document* pPDF = pDoc->GetPDFDocument();
  for (int i = 0; i < pages.GetSize(); ++i)
    pDoc->RotatePage(pages[i], TurnedQuarters(pPDF ? pPDF->GetPage(pages[i]) : nullptr, delta));
  pDoc->SetModified();
  pDoc->SetModifiedBy(kFeature);
  if (IPDE_Undo* pUndo = GetUndo(m_pApp))
    pUndo->ClearUndo(pDoc);
  return 1;
}
