/*
 * Turns a press, drag and release on a page view into one new note. The press records the start
 * point and the view, moves only maintain a clipped frame that OnDraw inverts, and the release
 * clears that state and hands the start point, converted to page coordinates, to PlaceNote.
 * PlaceNote creates the annotation, fills it from the settings, opens its popup and records the
 * undo item last, when the note is complete. Switching to or away from the tool clears the
 * document's annotation selection and focus.
 */
#include "annot/notes/CPDE_TextAnnotToolHandler.h"

#include <algorithm>

#include "annot/framework/annot_utilities.h"
#include "annot/framework/raster_ops.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "annot/notes/CPDE_TextAnnot.h"
#include "annot/notes/CPDE_TextAnnotUndoItem.h"
#include "annot/notes/note_icons.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "api/IPopup_Note.h"
#include "api/IReader_RegistryManager.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Page.h"

namespace {

// Side of the note's square in page units; PlaceNote builds the rectangle from it before fitting
// it into the page box.
constexpr int kNoteSize = 20;

// Intersects a device rectangle with the page area of the view. With a page spanning 0 to 600, a
// frame from 550 to 700 comes back as 550 to 600.
FX_RECT ClipToPageView(IPDE_PageView* pPageView, FX_RECT rect) {
  FX_RECT page;
  pPageView->GetPageRect(page);
  rect.left = std::max(rect.left, page.left);
  rect.top = std::max(rect.top, page.top);
  rect.right = std::min(rect.right, page.right);
  rect.bottom = std::min(rect.bottom, page.bottom);
  return rect;
}

}  // namespace

void CPDE_TextAnnotToolHandler::ResetSelection() {
  if (IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr) {
    pDoc->ClearSelectedAnnots();
    pDoc->SetFocusAnnot(nullptr, 0);
    pDoc->InvalidateOtherViews(nullptr);
  }
}

void CPDE_TextAnnotToolHandler::OnActivate(int nActivation) {
  (void)nActivation;
  ResetSelection();
}

void CPDE_TextAnnotToolHandler::OnDeactivate() { ResetSelection(); }

int CPDE_TextAnnotToolHandler::OnChar(UINT nChar, UINT nFlags) {
  (void)nFlags;
  return MKA_UndoShortcut(m_pApp, nChar);
}

// Without an active document the tool counts as enabled; with one, the document kind is tested
// before the permission.
int CPDE_TextAnnotToolHandler::IsEnabled() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pDoc)
    return 1;
  if (pDoc->GetDocumentKind() == 1)
    return 0;
  return pDoc->IsAllowed(0x20) ? 1 : 0;
}

IPDE_SelectionHandler* CPDE_TextAnnotToolHandler::GetToolSelectionHandler() {
  return m_pApp ? m_pApp->GetSelectionHandler("Annotation") : nullptr;
}

IReader_MousePtHandler* CPDE_TextAnnotToolHandler::GetMousePtHandlerMgr() {
  return m_pApp ? m_pApp->GetMousePtHandler("Annotation") : nullptr;
}

// Takes the press only inside the page; the right and bottom edges are exclusive, so with a page
// from 0 to 600 a press at x = 600 is refused. Returning 0 leaves the drag state untouched.
int CPDE_TextAnnotToolHandler::OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  if (!pPageView)
    return 0;
  FX_RECT page;
  pPageView->GetPageRect(page);
  if (point.x < page.left || point.x >= page.right || point.y < page.top || point.y >= page.bottom)
    return 0;
  m_bPressed = 1;
  m_bDragging = 1;
  m_Start = point;
  // Moves and the release work with this stored view, not with the one passed to them, so a drag
  // stays bound to the page where it began.
  m_pPageView = pPageView;
  m_LastFrame = FX_RECT();
  return 1;
}

// Sets the cursor on every move, also without a drag; the frame is updated only between press and
// release.
int CPDE_TextAnnotToolHandler::OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)nFlags;
  MKA_SetAnnotCursor(m_pApp, pPageView, 2);
  if (!m_bDragging || !m_pPageView)
    return 1;
  FX_RECT frame(m_Start.x, m_Start.y, point.x, point.y);
  frame.Normalize();
  frame = ClipToPageView(m_pPageView, frame);
  // Moving further outside the page often clips to the same frame, and then nothing needs
  // repainting.
  if (frame.left == m_LastFrame.left && frame.top == m_LastFrame.top && frame.right == m_LastFrame.right &&
      frame.bottom == m_LastFrame.bottom)
    return 1;
  // The old frame has to be repainted along with the new one, or its inverted lines would stay on
  // screen. The extra 2 pixels leave room for the line itself.
  annot::InvalidateDeviceRect(m_pPageView, annot::Inflated(annot::UnionOf(m_LastFrame, frame), 2));
  m_LastFrame = frame;
  return 1;
}

// Finishes the drag. The release point is ignored, and a release without a preceding accepted
// press places nothing but is still reported as handled.
int CPDE_TextAnnotToolHandler::OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  (void)pPageView;
  (void)nFlags;
  (void)point;
  // View and start point are copied before the members are reset, because PlaceNote runs
  // afterwards and can switch the current tool; by then this tool is already idle.
  IPDE_PageView* pView = m_pPageView;
  const PDE_Point start = m_Start;
  const bool bPlace = m_bDragging && pView;
  if (pView && !m_LastFrame.IsEmpty())
    annot::InvalidateDeviceRect(pView, annot::Inflated(m_LastFrame, 2));
  m_bPressed = 0;
  m_bDragging = 0;
  m_Start = PDE_Point();
  m_pPageView = nullptr;
  m_LastFrame = FX_RECT();
  if (bPlace) {
    float x = 0;
    float y = 0;
    pView->DevicePointToPage(start.x, start.y, x, y);
    PlaceNote(pView, x, y);
  }
  return 1;
}

int CPDE_TextAnnotToolHandler::OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice,
                                       const CFX_Matrix* pMatrix) {
  (void)pPageView;
  (void)pMatrix;
  if (!m_bDragging || !pDevice || m_LastFrame.IsEmpty())
    return 0;
  CFX_PathData path;
  // Half a pixel inwards puts the one-pixel line on pixel centres: a frame from 10 to 20 is drawn
  // from 10.5 to 19.5 and so stays within the invalidated area.
  path.AppendRect(m_LastFrame.left + 0.5f, m_LastFrame.bottom - 0.5f, m_LastFrame.right - 0.5f,
                  m_LastFrame.top + 0.5f);
  CFX_GraphStateData state;
  state.m_LineWidth = 1.0f;
  // The raster operation inverts what is below, so the frame shows on light and dark content
  // without a colour of its own.
  annot::DrawPathRop(pDevice, path, nullptr, &state, 0, annot::R2_NOT);
  return 0;
}

// Builds the note in a fixed order: rectangle, annotation, properties, appearance, notification,
// popup, undo item. It returns null before anything is changed if the view has no page, document
// or PDF page.
CPDE_TextAnnot* CPDE_TextAnnotToolHandler::PlaceNote(IPDE_PageView* pPageView, float x, float y) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (!pDoc || !pPDFPage)
    return nullptr;
  IReader_RegistryManager* pRegistry = m_pApp ? m_pApp->GetRegistryManager() : nullptr;

  // Page y grows upwards, so the click is the top edge: a click at (100, 200) gives left 100,
  // bottom 180, right 120, top 200.
  CFX_FloatRect rect(x, y - kNoteSize, x + kNoteSize, y);
  CFX_FloatRect box = pPDFPage->GetPageBBox();
  box.Normalize();
  rect.Normalize();
  // Shifts the square without resizing it. With a right page edge at 612, a click at x = 600 gives
  // 600 to 620, which moves by -8 to 592 to 612. If the page is narrower than the note, the left
  // edge is the one that is kept inside.
  if (box.left > rect.left)
    rect.Translate(box.left - rect.left, 0);
  else if (box.right < rect.right)
    rect.Translate(box.right - rect.right, 0);
  if (box.top < rect.top)
    rect.Translate(0, box.top - rect.top);
  else if (box.bottom > rect.bottom)
    rect.Translate(0, box.bottom - rect.bottom);

  auto* pNote = dynamic_cast<CPDE_TextAnnot*>(pPage->CreateAnnot("Text", rect));
  if (!pNote)
    return nullptr;
  const CFX_WideString section = CFX_WideString::FromUTF8(CPDE_TextAnnot::kSection);
  const CFX_WideString author = MKA_ReadAuthor(pDoc, pRegistry, section, MKA_GetDefaultAuthor(m_pApp));
  const CFX_WideString subject = MKA_ReadSubject(pRegistry, section, u"Note");
  const int nIcon = NoteIcon_ReadDefault(pRegistry, section, kNoteIconComment);
  const int color = MKA_ReadColor(pRegistry, section, 0xFFFF);
  const int opacity = MKA_ReadOpacity(pRegistry, section, 100);
  CPDE_DateTime date;

  // Page and view rotation are both counted in quarter turns and added up: one turn of each stores
  // 180.
  int rotate = pPDFPage->GetPageRotation() * 90;
  if (IPDE_DocView* pDocView = pDoc->GetActiveDocView())
    rotate += 90 * pDocView->GetRotation();
  pNote->GetAnnotDict()->SetAtInteger("Rotate", rotate);
  pNote->SetFlags(kAnnotFlagPrint | kAnnotFlagNoZoom | kAnnotFlagNoRotate);
  pNote->SetTitle(author);
  pNote->SetSubject(subject);
  pNote->SetIconName(NoteIcon_IndexToName(nIcon));
  pNote->SetColor(static_cast<COLORREF>(color), 0);
  pNote->SetOpacity(opacity);
  pNote->SetCreationDate(date);
  // Comes after the setters so that the appearance is built with the icon, colour and opacity just
  // set.
  pNote->ResetAppearance();

  pDoc->SetModified();
  pDoc->ClearSelectedAnnots();
  pPage->UpdateAnnotInOtherViews(nullptr, pNote);

  // A missing setting counts as 1 and keeps this tool; any other value changes to the tool
  // "Annot". Without a registry manager the tool stays as well.
  if (pRegistry && pRegistry->GetInt(u"Keep Tool", u"Keep Tool Selected", 1) != 1)
    if (IPDE_Tool* pSelect = m_pApp->GetToolByName("Annot"))
      m_pApp->SetCurrentTool(pSelect, 0, 0);

  // The note window is created and filled before it is shown, and the contents field in this view
  // is activated last so that typing can start at once.
  if (CPDE_MarkupAnnotPopup* pPopup = pNote->GetPopup(true)) {
    pPopup->CreateNote(nullptr, 0);
    pPopup->SetOpen(1);
    pPopup->SetNoteIcon(pNote->GetIconIndex(), nullptr);
    pPopup->RefreshNoteFromAnnot(nullptr);
    pPopup->ShowNote(1, nullptr);
    if (IPopup_Note* pWindow = pPopup->FindNote(pPageView))
      pPopup->ActivateNote(pWindow->GetContentsItem(), pPageView);
    pPopup->GetPopupAnnot();  // on the page
  }
  // Reuses the variable for the note's modification date, which the undo item stores as both old
  // and new date; Restore later writes it back.
  pNote->GetModDate(date);
  if (IPDE_Undo* pUndo = GetUndo(m_pApp)) {
    // Must be constructed after the popup exists: the constructor records the popup's dictionary
    // at that moment, and a redo rebuilds the popup from it.
    auto* pItem = new CPDE_TextAnnotUndoItem(pPage, pNote, CPDE_TextAnnotUndoItem::kCreate);
    pItem->m_Description = u"Create Note";
    pItem->m_OldDate = date;
    pItem->m_NewDate = date;
    pItem->m_OldRect = pItem->m_NewRect = pNote->GetAnnotRect();
    pUndo->AddItem(pDoc, pItem, 0);
  }
  MKA_MarkAnnotCreated(m_pApp, pNote);
  return pNote;
}
