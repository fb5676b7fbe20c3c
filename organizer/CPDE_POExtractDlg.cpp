#include "organizer/CPDE_POExtractDlg.h"

#include <memory>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Document.h"
#include "organizer/CPDE_POMgr.h"
#include "platform/paths/path_names.h"
#include "platform/ui/IModalService.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kTemplate = 1420;
constexpr UINT kRangeEdit = 1428;
constexpr UINT kPageCount = 1422;
constexpr UINT kDeleteAfter = 1424;
constexpr UINT kSeparateFiles = 1423;
// "You cannot delete all pages."
constexpr UINT kCannotDeleteAll = 6449;
// "Extracted pages from "
constexpr UINT kExtractedTitle = 6566;
// "These files could not be written; no page was deleted:"
constexpr UINT kNotWritten = 6614;
// "Destination Folder"
constexpr UINT kDestinationFolder = 6615;

// A new engine document holding the listed pages of the document.
std::unique_ptr<CPDF_Document> NewDocumentOf(IPDE_PEDocument* pDoc, const CFX_ArrayTemplate<int>& pages) {
  auto pNew = std::make_unique<CPDF_Document>();
  if (!pNew->CreateNewDoc())
    return nullptr;
  if (!pDoc->ExtractPage(CPDE_PODlg::ToIndexList(pages), pNew.get()) || pNew->GetPageCount() != pages.GetSize())
    return nullptr;
  return pNew;
}

}  // namespace

CPDE_POExtractDlg::CPDE_POExtractDlg(IPDE_App* pApp, const CFX_ArrayTemplate<int>& pages)
    : CPDE_PODlg(kTemplate, pApp, pages, kRangeEdit, kPageCount) {}

BOOL CPDE_POExtractDlg::OnInitDialog() {
  CPDE_PODlg::OnInitDialog();
  if (!m_pDocument || m_pDocument->GetPageCount() == 1 || !m_pDocument->IsAllowed(1024))
    EnableDlgItem(kDeleteAfter, FALSE);
  return TRUE;
}

void CPDE_POExtractDlg::OnOK() {
  if (!ReadPagesOnOK())
    return;
  if (IsDlgButtonChecked(kDeleteAfter) && m_Pages.GetSize() >= m_pDocument->GetPageCount()) {
    ShowText(kCannotDeleteAll, MB_OK);
    return;
  }
  ExtractPages(m_Pages);
}

CFX_WideString CPDE_POExtractDlg::FileName() const {
  CFX_WideString path;
  if (m_pDocument)
    m_pDocument->GetFilePath(path, 1, 1);
  return AfterLastSeparator(path);
}

CFX_WideString CPDE_POExtractDlg::SeparateFilePath(const CFX_WideString& folder,
                                                   const CFX_WideString& fileName, int nPage) {
  const FX_STRSIZE dot = fileName.ReverseFind(u'.');
  const CFX_WideString base = dot < 0 ? CFX_WideString() : fileName.Left(dot);
  const CFX_WideString name = base + CFX_WideString::FromUTF8(" " + std::to_string(nPage) + ".pdf");
  return CFX_WideString(platform::JoinPath(std::u16string_view(folder.c_str(), folder.GetLength()),
                                           std::u16string_view(name.c_str(), name.GetLength()))
                            .c_str());
}

void CPDE_POExtractDlg::ExtractPages(const CFX_ArrayTemplate<int>& pages) {
  const bool bDelete = IsDlgButtonChecked(kDeleteAfter) == platform::BST_CHECKED;
  if (IsDlgButtonChecked(kSeparateFiles) == platform::BST_CHECKED)
    ExtractToFiles(pages, bDelete);
  else
    ExtractToOneDocument(pages, bDelete);
}

void CPDE_POExtractDlg::ExtractToOneDocument(const CFX_ArrayTemplate<int>& pages, bool bDelete) {
  std::unique_ptr<CPDF_Document> pNew = NewDocumentOf(m_pDocument, pages);
  EndDialog(IDOK);
  if (!pNew || !m_pApp)
    return;
  CFX_WideString title;
  m_pApp->LoadLangString(title, "Quillon", kExtractedTitle);
  title += FileName();
  // The pages go only once their copy has a window.
  if (m_pApp->OpenEngineDocument(pNew.release(), title) && bDelete)
    DeleteExtracted(pages);
}

void CPDE_POExtractDlg::ExtractToFiles(const CFX_ArrayTemplate<int>& pages, bool bDelete) {
  CFX_WideString title, folder;
  if (m_pApp)
    m_pApp->LoadLangString(title, "PageOrganizer_DLL", kDestinationFolder);
  const BOOL bPicked = platform::GetModalService()->BrowseForFolder(this, title, CFX_WideString(), &folder);
  EndDialog(IDOK);
  if (!bPicked || folder.IsEmpty())
    return;
  IReader_UIMgr* pUI = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  IReader_UIProgress* pProgress = pUI ? pUI->CreateProgress(nullptr, 1) : nullptr;
  if (pProgress)
    pProgress->SetRange(0, pages.GetSize());
  const CFX_WideString fileName = FileName();
  std::vector<CFX_WideString> failed;
  bool bCancelled = false;
  for (int i = 0; i < pages.GetSize(); ++i) {
    if (pProgress && pProgress->IsCancelled()) {
      bCancelled = true;
      break;
    }
    const CFX_WideString path = SeparateFilePath(folder, fileName, pages[i] + 1);
    if (pProgress)
      pProgress->SetText(path);
    CFX_ArrayTemplate<int> one;
    one.Add(pages[i]);
    std::unique_ptr<CPDF_Document> pNew = NewDocumentOf(m_pDocument, one);
    // The writer goes through a temporary file that replaces the target
    // only once complete.
    if (!pNew || !CPDF_Creator(pNew.get()).Create(path.UTF8Encode().c_str()))
      failed.push_back(path);
    if (pProgress) {
      pProgress->SetPos(i + 1);
      pProgress->PumpMessages();
    }
  }
  if (pProgress && pProgress->IsCancelled())
    bCancelled = true;
  if (pProgress)
    pUI->DestroyProgress(pProgress);
  if (!failed.empty()) {
    CFX_WideString text;
    m_pApp->LoadLangString(text, "PageOrganizer_DLL", kNotWritten);
    for (size_t i = 0; i < failed.size(); ++i)
      text += CFX_WideString(i ? u", \"" : u" \"") + failed[i] + CFX_WideString(u"\"");
    pUI->ShowMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION, CFX_WideString(), nullptr, 0, nullptr);
  }
  // Pages whose copies are not all written stay.
  if (bDelete && failed.empty() && !bCancelled)
    DeleteExtracted(pages);
}

void CPDE_POExtractDlg::DeleteExtracted(const CFX_ArrayTemplate<int>& pages) {
  CPDE_POMgr::DeletePageList(m_pDocument, pages);
  m_pDocument->SetModified();
}
