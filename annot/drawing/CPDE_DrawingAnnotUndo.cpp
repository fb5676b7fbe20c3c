/*
 * Carries out undo and redo for drawing comments and converts between point lists and PDF number
 * arrays. Steps that change a comment keep its page and annotation dictionary, not the comment
 * object, and look the object up or make it anew each time, because a deletion ends it. Creating
 * and erasing can take the annotation off the page and put it back. Moving, resizing and caption
 * steps exchange stored rectangles, end points or text with the comment's, so Undo and Redo have
 * to alternate. When the comment cannot be found, a step does nothing.
 */
#include "annot/drawing/CPDE_DrawingAnnotUndo.h"

#include "annot/drawing/CPDE_DrawingAnnotCircle.h"
#include "annot/drawing/CPDE_DrawingAnnotInk.h"
#include "annot/drawing/CPDE_DrawingAnnotLine.h"
#include "annot/drawing/CPDE_DrawingAnnotPolyLine.h"
#include "annot/drawing/CPDE_DrawingAnnotPolygon.h"
#include "annot/drawing/CPDE_DrawingAnnotSquare.h"
#include "annot/drawing/drawing_ink_list.h"
#include "annot/drawing/drawing_measure.h"
#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_App.h"
#include "api/IPDE_CommentsAnnot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Page.h"
#include "text/controls/CPWL_EditCtrl.h"

// The caller owns the copy and has to release it or hand it on; null gives null.
CPDF_Array* DrawingTool_CopyArray(CPDF_Array* pArray) {
  return pArray ? static_cast<CPDF_Array*>(pArray->Clone(TRUE)) : nullptr;
}

// Coordinates are laid out flat: the points (1, 2) and (3, 4) become 1 2 3 4. The caller owns the
// new array.
CPDF_Array* DrawingTool_PointsToArray(const DrawingTool_PointArray& points) {
  auto* pArray = new CPDF_Array;
  for (int i = 0; i < points.GetSize(); ++i) {
    pArray->AddNumber(points.GetAt(i).x);
    pArray->AddNumber(points.GetAt(i).y);
  }
  return pArray;
}

void DrawingTool_ArrayToPoints(CPDF_Array* pArray, DrawingTool_PointArray& out) {
  out.RemoveAll();
  // Testing i + 1 against the count ignores a last number without a partner: five numbers give two
  // points. A null array leaves the output empty.
  for (DWORD i = 0; pArray && i + 1 < pArray->GetCount(); i += 2)
    out.Add(CFX_PointF(pArray->GetNumber(i), pArray->GetNumber(i + 1)));
}

namespace {

// Takes the pointer by reference and clears it, so freeing the same variable again does nothing.
void Free(CPDF_Array*& pArray) {
  if (pArray) pArray->Release();
  pArray = nullptr;
}

IPDE_App* AppOf(IPDE_PEPage* pPage) {
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  return pDoc ? pDoc->GetApp() : nullptr;
}

void Modified(IPDE_PEPage* pPage) {
  if (IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr) pDoc->SetModified();
}

void Repaint(IPDE_PEPage* pPage, const CFX_FloatRect& rect, float grow) {
  MKA_RepaintInOtherViews(pPage, rect, grow);
}

// Used where a change may have moved or shrunk the comment, so that its old place is redrawn as
// well as its new one.
void RepaintPage(IPDE_PEPage* pPage) {
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (pPDFPage)
    Repaint(pPage, CFX_FloatRect(0, 0, pPDFPage->GetPageWidth(), pPDFPage->GetPageHeight()), 0);
}

// The callers do this before DeleteAnnot, while the comment object can still be passed.
void TellComments(IPDE_PEPage* pPage, CReader_Annot* pAnnot) {
  IPDE_App* pApp = AppOf(pPage);
  if (IPDE_CommentsAnnot* pComments = pApp ? pApp->GetCommentsAnnot() : nullptr)
    pComments->NotifyCommentsChanged(pAnnot);
}

// Returned by value, so a caller can take it before deleting the comment and repaint the spot
// afterwards. Without a PDF annotation it is an empty rectangle.
CFX_FloatRect EngineRect(CPDE_MarkupAnnot* pComment) {
  return pComment && pComment->GetPDFAnnot() ? pComment->GetPDFAnnot()->GetRect() : CFX_FloatRect();
}

// The popup's notes placed at the comment's anchor in every view. Undo and
// redo refresh a popup the comment has and make none: a popup made here
// would stay in the file with no step to take it away.
void PlaceNotes(CPDE_MarkupAnnot* pComment) {
  // GetPopup(true) is reached only after GetPopup(false) has found a popup, which keeps this from
  // making one.
  CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(false) ? pComment->GetPopup(true) : nullptr;
  if (!pPopup) return;
  float x = 0, y = 0;
  pComment->GetCenter(x, y);
  pPopup->SetNotePosition(x, y, nullptr);
}

// The popup attached again, its notes made and placed, its annotation back
// on the page when bReAdd, the note shown when it is active and open.
void RestorePopup(IPDE_PEPage* pPage, CPDE_MarkupAnnot* pComment, CPDF_Dictionary* pPopupDict,
                  bool bReAdd, bool bShow) {
  // No dictionary means that the step has no popup to bring back.
  if (!pPopupDict) return;
  pComment->CreatePopupFromDict(pPopupDict);
  CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(true);
  if (!pPopup) return;
  // The lookup keeps a popup annotation that is already on the page from being added twice.
  if (bReAdd && !pPage->GetAnnotByDict(pPopupDict)) pPage->AddAnnotFromDict(pPopupDict, -1);
  // Notes are made only for a page that has a view; otherwise the popup is just attached.
  if (pPage->CountPageViews() > 0) {
    pPopup->CreateNote(nullptr, 0);
    PlaceNotes(pComment);
    if (bShow && pPopup->GetActiveNote() && MKA_IsPopupOpen(AppOf(pPage), pComment))
      pPopup->ShowNote(1, nullptr);
  }
}

// The ink strokes replaced by those of the list (and its pressures).
void RebuildInk(CPDE_DrawingAnnotInk* pInk, CPDF_Array* pList, CPDF_Array* pPressure,
                bool bPressure) {
  // Both lists are emptied first, so a null list leaves the ink without strokes and old pressures
  // never stay beside new strokes.
  pInk->RemoveInkList();
  pInk->RemovePressureList();
  if (bPressure && pList) {
    // The ink gets copies, because the arrays stay with the undo step and are needed again when
    // the user goes back and forth.
    pInk->SetInkListArray(DrawingTool_CopyArray(pList));
    if (pPressure) pInk->SetPressureListArray(DrawingTool_CopyArray(pPressure));
    CFX_FloatRect box;
    // This path sets the arrays directly, so the rectangle is worked out here from the new points.
    pInk->SetRect(pInk->GetPointsBBox(box));
    return;
  }
  for (DWORD i = 0; pList && i < pList->GetCount(); ++i) {
    DrawingTool_PointArray stroke;
    DrawingTool_ArrayToPoints(pList->GetArray(i), stroke);
    pInk->AddStroke(stroke);
  }
}

// Moves keep the number of points: the strokes are rebuilt and the pen
// pressures kept as they were.
void MoveInk(CPDE_DrawingAnnotInk* pInk, CPDF_Array* pList) {
  // Copied before the rebuild, which removes the ink's own pressure list.
  CPDF_Array* pPressure = DrawingTool_CopyArray(pInk->GetPressureListArray());
  RebuildInk(pInk, pList, nullptr, false);
  if (pPressure) pInk->SetPressureListArray(pPressure);
}

}  // namespace

// ---------------------------------------------------------------------------

CPDE_DrawingAnnotUndoCreate::CPDE_DrawingAnnotUndoCreate(IPDE_PEPage* pPage,
                                                         CPDF_Dictionary* pAnnotDict)
    : m_pPage(pPage), m_pAnnotDict(pAnnotDict) {}

void CPDE_DrawingAnnotUndoCreate::Undo() {
  CPDE_MarkupAnnot* pComment = MKA_FindComment(m_pPage, m_pAnnotDict);
  if (!pComment) return;
  // Kept at the first undo, while the popup still exists; Redo attaches the popup again from this
  // dictionary. Later undos keep the one already stored.
  if (!m_pPopupDict && pComment->GetPopup(false)) m_pPopupDict = pComment->GetPopupAnnotDict();
  // Taken before the deletion, since the repaint below needs it when the comment is gone.
  const CFX_FloatRect rect = EngineRect(pComment);
  TellComments(m_pPage, pComment);
  pComment->DestroyPopup();
  m_pPage->DeleteAnnot(pComment);
  Repaint(m_pPage, rect, 5);
  Modified(m_pPage);
}

void CPDE_DrawingAnnotUndoCreate::Redo() {
  // A dictionary that is already on the page means the comment is there, and adding it again would
  // double it.
  if (!m_pPage || !m_pAnnotDict || m_pPage->GetAnnotByDict(m_pAnnotDict)) return;
  auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(m_pPage->AddAnnotFromDict(m_pAnnotDict, -1));
  if (!pComment) return;
  const CFX_ByteString type = pComment->GetType();
  // Only these types get the stored date for both creation and modification; an ink comment keeps
  // the dates it comes back with.
  if (type == "Line" || type == "Circle" || type == "Square" || type == "Polygon" ||
      type == "PolyLine") {
    pComment->SetCreationDate(m_Date);
    pComment->SetModDate(m_Date);
  }
  RestorePopup(m_pPage, pComment, m_pPopupDict, true, true);
  MKA_RefreshPropertyBox(AppOf(m_pPage));
  m_pPage->UpdateAnnotInOtherViews(nullptr, pComment);
  Modified(m_pPage);
}

// ---------------------------------------------------------------------------

void CPDE_DrawingAnnotEditUndoItem::Undo() {
  // The edit control has its own history and this item only forwards to it; with no control it
  // does nothing.
  if (m_pEdit) m_pEdit->Undo();
}

void CPDE_DrawingAnnotEditUndoItem::Redo() {
  if (m_pEdit) m_pEdit->Redo();
}

// ---------------------------------------------------------------------------

CPDE_DrawingAnnotUndoInk::CPDE_DrawingAnnotUndoInk(IPDE_PEPage* pPage, CPDF_Dictionary* pAnnotDict,
                                                   CPDF_Array* pOldInk, CPDF_Array* pNewInk,
                                                   int bCreated,
                                                   CPDE_DrawingAnnotInkToolHandler* pTool,
                                                   int bPressure, CPDF_Array* pOldPressure,
                                                   CPDF_Array* pNewPressure)
    : m_pPage(pPage),
      m_pAnnotDict(pAnnotDict),
      m_pOldInk(pOldInk),
      m_pNewInk(pNewInk),
      m_bCreated(bCreated),
      m_bPressure(bPressure),
      m_pTool(pTool) {
  // The item takes ownership of the arrays it is given. Without pressure the two pressure arrays
  // are released at once, since they are not stored and the destructor would miss them.
  if (bPressure) {
    m_pOldPressure = pOldPressure;
    m_pNewPressure = pNewPressure;
  } else {
    Free(pOldPressure);
    Free(pNewPressure);
  }
}

CPDE_DrawingAnnotUndoInk::~CPDE_DrawingAnnotUndoInk() {
  Free(m_pOldInk);
  Free(m_pNewInk);
  Free(m_pOldPressure);
  Free(m_pNewPressure);
}

// Picks the strokes and pressures of one side, the old for Undo and the new for Redo. The stored
// arrays are only copied from, so this can be repeated any number of times.
void CPDE_DrawingAnnotUndoInk::Rebuild(bool bOld) {
  auto* pInk = dynamic_cast<CPDE_DrawingAnnotInk*>(MKA_FindComment(m_pPage, m_pAnnotDict));
  if (!pInk) return;
  RebuildInk(pInk, bOld ? m_pOldInk : m_pNewInk, bOld ? m_pOldPressure : m_pNewPressure,
             m_bPressure != 0);
  pInk->MarkReported();
}

void CPDE_DrawingAnnotUndoInk::Undo() {
  CPDE_MarkupAnnot* pComment = MKA_FindComment(m_pPage, m_pAnnotDict);
  if (!pComment) return;
  DrawingTool_RemoveCurrentInk(pComment);
  const CFX_FloatRect rect = EngineRect(pComment);
  // When the step made the comment, undoing it removes the whole annotation; when it only changed
  // the strokes of an existing one, the old strokes and the old date come back.
  if (m_bCreated) {
    if (!m_pPopupDict && pComment->GetPopup(false)) m_pPopupDict = pComment->GetPopupAnnotDict();
    TellComments(m_pPage, pComment);
    pComment->DestroyPopup();
    m_pPage->DeleteAnnot(pComment);
  } else {
    Rebuild(true);
    pComment->SetModDate(m_OldModDate);
    pComment->ResetAppearance();
    MKA_RefreshPropertyBox(AppOf(m_pPage));
  }
  // This is the rectangle from before the change, so the area of strokes that are now gone is
  // redrawn.
  Repaint(m_pPage, rect, 5);
  Modified(m_pPage);
}

void CPDE_DrawingAnnotUndoInk::Redo() {
  if (!m_pPage || !m_pAnnotDict) return;
  CPDE_MarkupAnnot* pComment = nullptr;
  if (m_bCreated) {
    if (m_pPage->GetAnnotByDict(m_pAnnotDict)) return;
    // The strokes are not rebuilt on this path; they come back with the annotation dictionary.
    pComment = dynamic_cast<CPDE_MarkupAnnot*>(m_pPage->AddAnnotFromDict(m_pAnnotDict, -1));
    if (!pComment) return;
  } else {
    pComment = MKA_FindComment(m_pPage, m_pAnnotDict);
    if (!pComment) return;
    Rebuild(false);
    pComment->ResetAppearance();
  }
  pComment->SetModDate(m_NewModDate);
  // Does nothing unless a popup dictionary is stored, which Undo does when it deletes a comment
  // that has a popup.
  RestorePopup(m_pPage, pComment, m_pPopupDict, true, true);
  MKA_RefreshPropertyBox(AppOf(m_pPage));
  Repaint(m_pPage, EngineRect(pComment), 5);
  Modified(m_pPage);
}

// ---------------------------------------------------------------------------

CPDE_DrawingAnnotUndoMoveToPage::CPDE_DrawingAnnotUndoMoveToPage(IPDE_PEPage* pSource,
                                                                 IPDE_PEPage* pTarget,
                                                                 CPDF_Dictionary* pAnnotDict)
    : m_pSource(pSource), m_pTarget(pTarget), m_pAnnotDict(pAnnotDict) {}

CPDE_DrawingAnnotUndoMoveToPage::~CPDE_DrawingAnnotUndoMoveToPage() {
  Free(m_pOldList);
  Free(m_pNewList);
}

void CPDE_DrawingAnnotUndoMoveToPage::Undo() {
  Apply(true);
}

void CPDE_DrawingAnnotUndoMoveToPage::Redo() {
  Apply(false);
}

// Moves the comment to the other page and puts its geometry there. Points and rectangles are
// exchanged with the stored ones, while stroke and vertex lists are kept as two fixed sides, old
// and new.
void CPDE_DrawingAnnotUndoMoveToPage::Apply(bool bUndo) {
  if (!m_pSource || !m_pTarget || !m_pAnnotDict) return;
  // The comment is on the target page before an undo and on the source page before a redo.
  IPDE_PEPage* pFrom = bUndo ? m_pTarget : m_pSource;
  IPDE_PEPage* pTo = bUndo ? m_pSource : m_pTarget;
  CPDE_MarkupAnnot* pComment = MKA_FindComment(pFrom, m_pAnnotDict);
  if (!pComment) return;
  // Read before anything moves; the same area is repainted on both pages at the end.
  const CFX_FloatRect R = pComment->GetAnnotRect();
  pComment->MarkReported();
  const CFX_ByteString type = pComment->GetType();
  const bool bKnown = type == "Line" || type == "Square" || type == "Circle" || type == "Polygon" ||
                      type == "PolyLine" || type == "Ink";
  if (bKnown) {
    // Fetched before ReleasePopup below; the stored dictionary is the fallback for a comment that
    // has no popup at the moment.
    CPDF_Dictionary* pPopupDict =
        pComment->GetPopup(false) ? pComment->GetPopupAnnotDict() : m_pPopupDict;
    if (pComment->GetPopup(false)) pComment->ReleasePopup();
    pFrom->MoveAnnotToPage(pTo, pComment);
    pComment->MoveToPage(pFrom, pTo);
    CPDF_Array* pList = bUndo ? m_pOldList : m_pNewList;
    if (auto* pLine = dynamic_cast<CPDE_DrawingAnnotLine*>(pComment)) {
      // Both ends are read before either is set. With the line starting at (10, 10) and m_Start at
      // (50, 50), the line ends up at (50, 50) and m_Start holds (10, 10) for the opposite step.
      CFX_PointF s, e;
      pLine->GetStartPoint(s);
      pLine->GetEndPoint(e);
      pLine->SetStartPoint(m_Start);
      pLine->SetEndPoint(m_End);
      m_Start = s;
      m_End = e;
    } else if (type == "Square" || type == "Circle") {
      const CFX_FloatRect r = pComment->GetAnnotRect();
      pComment->SetRect(m_Rect);
      m_Rect = r;
    } else if (auto* pChain = dynamic_cast<CPDE_DrawingAnnotVertexChain*>(pComment)) {
      DrawingTool_PointArray vertices;
      DrawingTool_ArrayToPoints(pList, vertices);
      pChain->SetVertices(vertices);
    } else if (auto* pInk = dynamic_cast<CPDE_DrawingAnnotInk*>(pComment)) {
      MoveInk(pInk, pList);
    }
    // The appearance is drawn from the geometry, so it is reset after the new shape is in place.
    pComment->ResetAppearance();
    if (pPopupDict) {
      pComment->CreatePopupFromDict(pPopupDict);
      if (CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(true)) {
        pPopup->MovePopupAnnot(pFrom, pTo);
        pPopup->CreateNote(nullptr, 0);
        PlaceNotes(pComment);
        // A remembered popup rectangle comes after PlaceNotes and so overrides the position taken
        // from the comment's anchor; an empty one leaves that position.
        const CFX_FloatRect& popupRect = bUndo ? m_OldPopupRect : m_NewPopupRect;
        if (!popupRect.IsEmpty()) {
          pPopup->SetRect(popupRect);
          pPopup->MoveNote(popupRect, nullptr);
        }
        if (pPopup->GetActiveNote() && MKA_IsPopupOpen(AppOf(pTo), pComment))
          pPopup->ShowNote(1, nullptr);
      }
    }
    pComment->SetModDate(bUndo ? m_OldModDate : m_NewModDate);
  }
  MKA_RefreshPropertyBox(AppOf(pTo));
  pTo->UpdateAnnotInOtherViews(nullptr, pComment);
  Repaint(pTo, R, 5);
  Repaint(pFrom, R, 5);
  Modified(pFrom);
}

// ---------------------------------------------------------------------------

CPDE_DrawingAnnotUndoResize::CPDE_DrawingAnnotUndoResize(IPDE_PEPage* pPage,
                                                         CPDF_Dictionary* pAnnotDict)
    : m_pPage(pPage), m_pAnnotDict(pAnnotDict) {}

CPDE_DrawingAnnotUndoResize::~CPDE_DrawingAnnotUndoResize() {
  Free(m_pOldList);
  Free(m_pNewList);
}

void CPDE_DrawingAnnotUndoResize::Undo() {
  Apply(true);
}

void CPDE_DrawingAnnotUndoResize::Redo() {
  Apply(false);
}

// Puts the comment back to the other size. The branch for lines also exchanges the caption, while
// the other types have their notes placed and their date set together at the end.
void CPDE_DrawingAnnotUndoResize::Apply(bool bUndo) {
  CPDE_MarkupAnnot* pComment = MKA_FindComment(m_pPage, m_pAnnotDict);
  if (!pComment) return;
  pComment->MarkReported();
  IPDE_App* pApp = AppOf(m_pPage);
  const CFX_ByteString type = pComment->GetType();
  CPDF_Array* pList = bUndo ? m_pOldList : m_pNewList;
  const CPDE_DateTime& date = bUndo ? m_OldModDate : m_NewModDate;
  if (auto* pLine = dynamic_cast<CPDE_DrawingAnnotLine*>(pComment)) {
    CFX_PointF s, e;
    pLine->GetStartPoint(s);
    pLine->GetEndPoint(e);
    pLine->SetStartPoint(m_Start);
    pLine->SetEndPoint(m_End);
    const CFX_WideString caption = pLine->GetCaptionText();
    pLine->SetCaptionText(m_Text);
    pLine->ResetAppearance();
    m_Start = s;
    m_End = e;
    // The popup note follows the caption, but only for a line that already has a popup.
    if (pLine->GetPopup(false))
      if (CPDE_MarkupAnnotPopup* pPopup = pLine->GetPopup(true)) {
        PlaceNotes(pLine);
        pPopup->SetNoteText(m_Text, nullptr);
      }
    pLine->SetModDate(date);
    // Stored last, because m_Text is still needed for the popup note above.
    m_Text = caption;
  } else if (type == "Square" || type == "Circle" || type == "Polygon" || type == "PolyLine" ||
             type == "Ink") {
    if (type == "Square" || type == "Circle") {
      // Only a rectangle with real width and height is applied. With left and right both at 100,
      // the comment and m_Rect stay as they are.
      if (m_Rect.left < m_Rect.right && m_Rect.bottom < m_Rect.top) {
        auto* pSquare = dynamic_cast<CPDE_DrawingAnnotSquare*>(pComment);
        auto* pCircle = dynamic_cast<CPDE_DrawingAnnotCircle*>(pComment);
        CFX_FloatRect remembered;
        // m_bWholeRect tells whether m_Rect is the annotation's full rectangle or the shape inside
        // it. The value remembered for the next step is read the same way, or the shape would
        // drift with each undo and redo.
        if (m_bWholeRect) {
          remembered = pComment->GetAnnotRect();
          pComment->SetRect(m_Rect);
        } else if (pSquare) {
          remembered = pSquare->GetShapeRect();
          pSquare->SetShapeRect(m_Rect);
        } else if (pCircle) {
          remembered = pCircle->GetShapeRect();
          pCircle->SetShapeRect(m_Rect);
        }
        m_Rect = remembered;
      }
      pComment->ResetAppearance();
    } else if (auto* pPolygon = dynamic_cast<CPDE_DrawingAnnotPolygon*>(pComment)) {
      DrawingTool_PointArray vertices;
      DrawingTool_ArrayToPoints(pList, vertices);
      pPolygon->SetVertices(vertices);
      // The measure is worked out from the vertices, so it is updated after they are set and
      // before the appearance is drawn.
      DrawingTool_UpdateAreaMeasure(pApp, pPolygon);
      pPolygon->ResetAppearance();
    } else if (auto* pPolyLine = dynamic_cast<CPDE_DrawingAnnotPolyLine*>(pComment)) {
      DrawingTool_PointArray vertices;
      DrawingTool_ArrayToPoints(pList, vertices);
      pPolyLine->SetVertices(vertices);
      DrawingTool_UpdateLengthMeasure(pApp, pPolyLine);
      pPolyLine->ResetAppearance();
    } else if (auto* pInk = dynamic_cast<CPDE_DrawingAnnotInk*>(pComment)) {
      // Read before the strokes change, so that it can serve as the target of the opposite step.
      const CFX_FloatRect remembered = pInk->GetAnnotRect();
      // Without a stored list the existing strokes are scaled into m_Rect, guided by the grip that
      // was dragged; with a list the exact points are put back, which avoids rounding from
      // repeated scaling.
      if (!pList)
        pInk->ScaleToRect(m_nGrip, m_Rect.left, m_Rect.right, m_Rect.bottom, m_Rect.top);
      else
        MoveInk(pInk, pList);
      pInk->ResetAppearance();
      m_Rect = remembered;
    }
    // Comes after the geometry, since the anchor is asked from the comment's new shape.
    PlaceNotes(pComment);
    pComment->SetModDate(date);
  }
  MKA_RefreshPropertyBox(pApp);
  RepaintPage(m_pPage);
  Modified(m_pPage);
}

// ---------------------------------------------------------------------------

CPDE_DrawingAnnotUndoRubber::CPDE_DrawingAnnotUndoRubber(IPDE_PEPage* pPage,
                                                         CPDF_Dictionary* pAnnotDict,
                                                         CPDF_Array* pOldInk, CPDF_Array* pNewInk,
                                                         int bDeleted, CPDF_Array* pOldPressure,
                                                         CPDF_Array* pNewPressure, int bPressure)
    : m_pPage(pPage),
      m_pAnnotDict(pAnnotDict),
      m_pOldInk(pOldInk),
      m_pNewInk(pNewInk),
      m_pOldPressure(pOldPressure),
      m_pNewPressure(pNewPressure),
      m_bDeleted(bDeleted),
      m_bPressure(bPressure) {}

CPDE_DrawingAnnotUndoRubber::~CPDE_DrawingAnnotUndoRubber() {
  Free(m_pOldInk);
  Free(m_pNewInk);
  Free(m_pOldPressure);
  Free(m_pNewPressure);
}

void CPDE_DrawingAnnotUndoRubber::Undo() {
  if (!m_pPage || !m_pAnnotDict) return;
  CPDE_DrawingAnnotInk* pInk = nullptr;
  // When the rubber removed the whole comment, the annotation is put back on the page first;
  // otherwise the ink is still there and only gets its old strokes again.
  if (m_bDeleted) {
    if (m_pPage->GetAnnotByDict(m_pAnnotDict)) return;
    pInk = dynamic_cast<CPDE_DrawingAnnotInk*>(m_pPage->AddAnnotFromDict(m_pAnnotDict, -1));
    if (!pInk) return;
    pInk->SetCreationDate(m_CreationDate);
    // The stored list decides the strokes here, whatever the dictionary brought back.
    RebuildInk(pInk, m_pOldInk, m_pOldPressure, m_bPressure != 0);
    // The popup annotation has its own place on the page, so it is added separately unless it is
    // already there.
    if (CPDE_MarkupAnnotPopup* pPopup = pInk->GetPopup(false) ? pInk->GetPopup(true) : nullptr)
      if (CPDF_Dictionary* pPopupDict = pPopup->GetPopupDict())
        if (!m_pPage->GetAnnotByDict(pPopupDict)) m_pPage->AddAnnotFromDict(pPopupDict, -1);
    pInk->ResetAppearance();
  } else {
    pInk = dynamic_cast<CPDE_DrawingAnnotInk*>(MKA_FindComment(m_pPage, m_pAnnotDict));
    if (!pInk) return;
    RebuildInk(pInk, m_pOldInk, m_pOldPressure, m_bPressure != 0);
    pInk->MarkReported();
    pInk->ResetAppearance();
    pInk->SetModDate(m_OldModDate);
  }
  // Read after the rebuild, so the area covers the strokes that came back.
  Repaint(m_pPage, EngineRect(pInk), 5);
  Modified(m_pPage);
  MKA_RefreshPropertyBox(AppOf(m_pPage));
}

void CPDE_DrawingAnnotUndoRubber::Redo() {
  auto* pInk = dynamic_cast<CPDE_DrawingAnnotInk*>(MKA_FindComment(m_pPage, m_pAnnotDict));
  if (!pInk) return;
  // Read before the change, so the area covers the strokes that are about to vanish.
  const CFX_FloatRect rect = EngineRect(pInk);
  if (m_bDeleted) {
    DrawingTool_RemoveCurrentInk(pInk);
    TellComments(m_pPage, pInk);
    m_pPage->DeleteAnnot(pInk);
  } else {
    RebuildInk(pInk, m_pNewInk, m_pNewPressure, m_bPressure != 0);
    pInk->MarkReported();
    pInk->ResetAppearance();
    pInk->SetModDate(m_NewModDate);
    MKA_RefreshPropertyBox(AppOf(m_pPage));
  }
  Repaint(m_pPage, rect, 5);
  Modified(m_pPage);
}

// ---------------------------------------------------------------------------

void CPDE_DrawingAnnotUndoShowTextInLine::Apply(bool bUndo) {
  auto* pLine = dynamic_cast<CPDE_DrawingAnnotLine*>(MKA_FindComment(m_pPage, m_pAnnotDict));
  if (!pLine) return;
  // The old caption is held here until the end, as m_Text still supplies both the line and its
  // popup note. If the line shows B and m_Text is A, the line ends with A and m_Text with B.
  const CFX_WideString caption = pLine->GetCaptionText();
  pLine->SetCaptionText(m_Text);
  pLine->ResetAppearance();
  pLine->SetModDate(bUndo ? m_OldModDate : m_NewModDate);
  pLine->MarkReported();
  MKA_RefreshPropertyBox(AppOf(m_pPage));
  if (pLine->GetPopup(false))
    if (CPDE_MarkupAnnotPopup* pPopup = pLine->GetPopup(true)) pPopup->SetNoteText(m_Text, nullptr);
  // Undo redraws the whole page, while redo redraws just the line's rectangle as it is after the
  // caption was set.
  if (bUndo)
    RepaintPage(m_pPage);
  else
    Repaint(m_pPage, pLine->GetAnnotRect(), 0);
  Modified(m_pPage);
  m_Text = caption;
}
