/*
 * Carries out and enables the eight page commands. RunPageCommand and UpdatePageCommand both reach
 * the document through DocumentOf and apply the same ID range, permission test and page limits, so
 * a command whose menu item is disabled also does nothing if its ID arrives anyway. Insert and
 * extract have helpers that run a file dialog and work with a second PDF document; the other
 * commands call the document directly. No state is kept here between calls.
 */
#include "app/shell/page_commands.h"

#include <memory>
#include <string>
#include <vector>

#include "api/CCmdUI.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/document_paths.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_View.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/ui/IModalService.h"

namespace {

// A null view or a view without a document gives null, so a non-null result also proves that pView
// is not null. RunPageCommand relies on this when it asks the view for its current page.
CPE_DocumentImpl* DocumentOf(CPE_View* pView) {
  CPE_Document* pDoc = pView ? pView->GetDocument() : nullptr;
  return pDoc ? pDoc->GetDocumentImpl() : nullptr;
}

void ShowError(CPE_View* pView, const char16_t* text) {
  platform::ShowMessageBox(pView, CFX_WideString(text), CFX_WideString(u"Folivane"), MB_OK | MB_ICONERROR);
}

// A cancelled dialog and a reported error return TRUE as well: the value says that the command was
// handled, not that pages were added.
BOOL InsertFromFile(CPE_View* pView, CPE_DocumentImpl* pDoc, int nPage) {
  platform::FileDialogOptions options;
  options.filter = u"PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||";
  options.overwritePrompt = false;
  std::vector<CFX_WideString> files;
  int filterIndex = 1;
  if (!platform::GetModalService()->GetOpenFileName(pView, options, &files, &filterIndex) || files.empty())
    return TRUE;
  CPDF_Parser parser;
  // The tests run left to right, so the page count is asked only of a document that exists. A file
  // without pages counts as unreadable.
  if (parser.StartParse(files[0].UTF8Encode().c_str()) != 0 || !parser.GetDocument() ||
      parser.GetDocument()->GetPageCount() <= 0) {
    ShowError(pView, u"The pages of this file could not be read.");
    return TRUE;
  }
  // pSource comes from parser, which therefore has to stay in scope until InsertPagesFromFile has
  // returned.
  CPDF_Document* pSource = parser.GetDocument();
  PDE_InsertPagesRequest request;
  request.nPosition = nPage + 1;
  request.pSource = pSource;
  // Page indices travel as WORDs, so the loop stops after index 0xFFFF instead of wrapping round
  // to page 0.
  for (int i = 0; i < pSource->GetPageCount() && i <= 0xFFFF; ++i)
    request.pages.Add(static_cast<WORD>(i));
  request.bOutlines = 1;
  CFX_WideString name = files[0];
  // Only the bare name is passed on: "/home/a/b.pdf" has its last slash at 7 and a length of 13,
  // which leaves the last 5 characters, "b.pdf". A name without a slash stays whole.
  const FX_STRSIZE slash = name.ReverseFind(u'/');
  if (slash >= 0)
    name = name.Right(name.GetLength() - slash - 1);
  request.fileName = name;
  if (!pDoc->InsertPagesFromFile(request))
    ShowError(pView, u"The pages could not be inserted.");
  return TRUE;
}

BOOL ExtractToFile(CPE_View* pView, CPE_DocumentImpl* pDoc, int nPage) {
  platform::FileDialogOptions options;
  options.filter = u"PDF Files (*.pdf)|*.pdf||";
  options.defaultExt = u"pdf";
  CFX_WideString suffix;
  // Page indices start at 0 but the proposed name counts from 1: index 2 gives " (page 3)".
  suffix.Format(u" (page %d)", nPage + 1);
  CFX_WideString path;
  StartFileDialogAtDocument(pDoc->GetFilePath(path, 1, 1), suffix, &options);
  CFX_WideString file;
  int filterIndex = 1;
  if (!platform::GetModalService()->GetSaveFileName(pView, options, &file, &filterIndex) || file.IsEmpty())
    return TRUE;
  CPDF_Document target;
  if (!target.CreateNewDoc()) {
    ShowError(pView, u"The page could not be copied out.");
    return TRUE;
  }
  PDE_PageIndexList pages;
  pages.Add(static_cast<WORD>(nPage));
  CPDF_Creator creator(&target);
  // The order matters: the file is written only after the page has been copied and the new
  // document holds exactly that one page, so a failed copy does not reach the chosen file.
  if (!pDoc->ExtractPage(pages, &target) || target.GetPageCount() != 1 ||
      !creator.Create(file.UTF8Encode().c_str()))
    ShowError(pView, u"The page could not be copied out.");
  return TRUE;
}

// Bits 4 and 11, counted from 1, of the PDF permission flags. IsRefusedByPermissions accepts
// either one.
constexpr DWORD kModifyPermission = 8;
constexpr DWORD kAssemblePermission = 0x400;

// Every command but Extract changes the pages: that needs the permission to
// change the document or to assemble it (the owner has both).
bool IsRefusedByPermissions(CPE_DocumentImpl* pDoc, UINT nID) {
  return nID != ID_PAGES_EXTRACT && !pDoc->IsAllowed(kModifyPermission) && !pDoc->IsAllowed(kAssemblePermission);
}

// Quarter turns clockwise, brought into 0..3 even for negative or large angles: -90 gives -1, then
// 3; 450 gives 5, then 1. A missing page or "Rotate" entry counts as 0.
int CurrentRotation(CPE_DocumentImpl* pDoc, int nPage) {
  CPDF_Document* pPDFDoc = pDoc->GetPDFDocument();
  CPDF_Dictionary* pPage = pPDFDoc ? pPDFDoc->GetPage(nPage) : nullptr;
  CPDF_Object* pRotate = pPage ? CPDF_Document::GetPageAttr(pPage, "Rotate") : nullptr;
  const int degrees = pRotate ? pRotate->GetInteger() : 0;
  return ((degrees / 90) % 4 + 4) % 4;
}

}  // namespace

// FALSE only for an ID outside the range, which leaves it to other handlers. The range test needs
// the IDs in the header to stay consecutive, with insert first and move down last.
BOOL RunPageCommand(CPE_View* pView, UINT nID) {
  if (nID < ID_PAGES_INSERT_FROM_FILE || nID > ID_PAGES_MOVE_DOWN)
    return FALSE;
  CPE_DocumentImpl* pDoc = DocumentOf(pView);
  if (!pDoc || pDoc->GetPageCount() <= 0 || IsRefusedByPermissions(pDoc, nID))
    return TRUE;
  const int count = pDoc->GetPageCount();
  // Whatever the view reports is brought into 0..count - 1; count is at least 1 here.
  const int page = std::max(0, std::min(pView->GetCurrentPage(), count - 1));
  switch (nID) {
    case ID_PAGES_INSERT_FROM_FILE:
      return InsertFromFile(pView, pDoc, page);
    case ID_PAGES_EXTRACT:
      return ExtractToFile(pView, pDoc, page);
    case ID_PAGES_DUPLICATE: {
      CFX_ArrayTemplate<int> list;
      list.Add(page);
      if (pDoc->DuplicatePages(page + 1, list, list))
        pView->GotoPage(page + 1);
      return TRUE;
    }
    case ID_PAGES_DELETE:
      // A document keeps at least one page.
      if (count > 1)
        pDoc->DeletePageRange(page, 1);
      return TRUE;
    case ID_PAGES_ROTATE_RIGHT:
      pDoc->RotatePage(page, (CurrentRotation(pDoc, page) + 1) % 4);
      return TRUE;
    case ID_PAGES_ROTATE_LEFT:
      // Three turns right equal one turn left, and adding 3 keeps the operand of % from going
      // negative: 0 gives 3, 1 gives 0.
      pDoc->RotatePage(page, (CurrentRotation(pDoc, page) + 3) % 4);
      return TRUE;
    case ID_PAGES_MOVE_UP:
    case ID_PAGES_MOVE_DOWN: {
      const bool up = nID == ID_PAGES_MOVE_UP;
      if (up ? page == 0 : page + 1 >= count)
        return TRUE;
      PDE_PageIndexList list;
      list.Add(static_cast<WORD>(page));
      // The target is an insertion point counted while the page is still in its old place. Moving
      // page 2 down inserts before index 4, and once its old slot closes the page is at 3, where
      // the view follows it.
      if (pDoc->MovePages(up ? page - 1 : page + 2, list))
        pView->GotoPage(up ? page - 1 : page + 1);
      return TRUE;
    }
  }
  return TRUE;
}

// Returns 1 for a disabled command too; 0 means the ID is not a page command and pCmdUI was left
// alone.
int UpdatePageCommand(CPE_View* pView, CCmdUI* pCmdUI) {
  const UINT nID = pCmdUI->m_nID;
  if (nID < ID_PAGES_INSERT_FROM_FILE || nID > ID_PAGES_MOVE_DOWN)
    return 0;
  CPE_DocumentImpl* pDoc = DocumentOf(pView);
  const int count = pDoc ? pDoc->GetPageCount() : 0;
  const int page = pView ? pView->GetCurrentPage() : 0;
  BOOL enable = count > 0;
  if (nID == ID_PAGES_DELETE)
    enable = count > 1;
  else if (nID == ID_PAGES_MOVE_UP)
    enable = count > 1 && page > 0;
  else if (nID == ID_PAGES_MOVE_DOWN)
    enable = count > 1 && page + 1 < count;
  // Permissions come last so that they can only disable. Without a document, count is 0 and the
  // command is already off.
  if (pDoc && IsRefusedByPermissions(pDoc, nID))
    enable = FALSE;
  pCmdUI->Enable(enable);
  return 1;
}
