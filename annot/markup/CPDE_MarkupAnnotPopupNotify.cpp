/*
 * Turns what happens in a comment's note window into changes on the page's annotations. The
 * callbacks find the annotation behind a note item through ItemComment or the item's private data,
 * which OnItemCreate fills and OnItemDelete clears. Colour and text edits read the old values
 * first, write the new ones with a fresh date, and then hand both to an undo item. A reply
 * deletion builds its undo item while the thread still stands. The remaining callbacks place or
 * hide the popup, select the comment for a context menu, or answer whether an item may be edited.
 */
#include "annot/markup/CPDE_MarkupAnnotPopupNotify.h"

#include <deque>
#include <set>
#include <vector>

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/CPDE_MarkupAnnotPopupReplyUndoItem.h"
#include "api/IPDE_Undo.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPopup_Note.h"
#include "api/PDE_LocalDateTime.h"
#include "engine/doc/CPDF_AnnotList.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "text/appearance/PWL_Color.h"
#include "text/controls/IPWL_NoteItem.h"

// The application pointer is taken from the comment once, here, and later used to look up the undo
// and base annotation services. A null comment leaves it null.
CPDE_MarkupAnnotPopupNotify::CPDE_MarkupAnnotPopupNotify(CPDE_MarkupAnnot* pComment, IPDE_PageView* pPageView)
    : m_pComment(pComment), m_pPageView(pPageView), m_pApp(pComment ? pComment->GetApp() : nullptr) {}

// An item without a parent, a null item and a reply item with no private data yet give the
// window's own comment. A reply item whose annotation is not a markup comment gives null, so
// callers must check the result.
CPDE_MarkupAnnot* CPDE_MarkupAnnotPopupNotify::ItemComment(IPWL_NoteItem* pItem) {
  if (pItem && pItem->GetParentItem()) {
    // OnItemCreate stores the pointer as a CReader_Annot*, so it is cast back to that same type
    // before dynamic_cast tests for the comment class.
    if (auto* p = static_cast<CReader_Annot*>(pItem->GetPrivateData()))
      return dynamic_cast<CPDE_MarkupAnnot*>(p);
  }
  return m_pComment;
}

void CPDE_MarkupAnnotPopupNotify::OnSetPopupRect(float left, float bottom, float right, float top) {
  IPDE_PEPage* pPage = m_pComment ? m_pComment->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  CPDE_MarkupAnnotPopup* pPopup = m_pComment ? m_pComment->GetPopup(false) : nullptr;
  if (!pPopup || !pDoc || !pDoc->IsAllowed(32))
    return;
  IPDE_DocView* pDocView = pDoc->GetActiveDocView();
  // The active document view's own view of this page is preferred for the conversion. The view
  // given at construction stands in when there is no active view or it has none for this page.
  IPDE_PageView* pView = pDocView ? pDocView->GetPageView(pPage->GetPageIndex()) : m_pPageView;
  if (!pView)
    pView = m_pPageView;
  // The host passes device pixels: left, top as (left, bottom) and right,
  // bottom as (right, top) of its rectangle.
  CFX_FloatRect rect;
  MKA_DeviceRectToPage(pView, static_cast<int>(left), static_cast<int>(bottom), static_cast<int>(right),
                       static_cast<int>(top), rect, kMKA_PointScale);
  // The popup's rectangle is stored first, in page coordinates, and the note is then moved to the
  // same rectangle, so the two agree.
  pPopup->SetRect(rect);
  pPopup->MoveNote(rect, nullptr);
  pDoc->SetModified();
}

void CPDE_MarkupAnnotPopupNotify::OnSetVisible(bool bShown) {
  CPDE_MarkupAnnotPopup* pPopup = m_pComment ? m_pComment->GetPopup(false) : nullptr;
  if (!pPopup)
    return;
  // Showing records the open state and leaves the note alone; hiding also takes the note down.
  pPopup->SetOpen(bShown ? 1 : 0);
  if (!bShown)
    pPopup->ShowNote(0, nullptr);
}

void CPDE_MarkupAnnotPopupNotify::OnItemCreate(IPWL_NoteItem* pItem) {
  IPWL_NoteItem* pParent = pItem ? pItem->GetParentItem() : nullptr;
  if (!pParent)
    return;
  // A parent item with no comment behind it falls back to the window's comment, so the new reply
  // still has something to answer.
  auto* pParentComment = dynamic_cast<CPDE_MarkupAnnot*>(static_cast<CReader_Annot*>(pParent->GetPrivateData()));
  if (!pParentComment)
    pParentComment = m_pComment;
  // The reply is kept as the item's private data, which is how later edits and the deletion of
  // this item find their annotation.
  if (CReader_Annot* pReply = pParentComment ? pParentComment->CreateReply() : nullptr)
    pItem->SetPrivateData(pReply);
}

// Deletes the reply together with everything that answers it. The order matters: record for undo,
// collect the thread, detach the reply from its parent, delete the annotations, then clear what
// the item still holds.
void CPDE_MarkupAnnotPopupNotify::OnItemDelete(IPWL_NoteItem* pItem) {
  IPDE_PEPage* pPage = m_pComment ? m_pComment->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  auto* pReply = pItem ? dynamic_cast<CPDE_MarkupAnnot*>(static_cast<CReader_Annot*>(pItem->GetPrivateData()))
                       : nullptr;
  if (pReply && pPage) {
    // The thread is recorded before it goes.
    IPDE_Undo* pUndo = GetUndo(m_pApp);
    // No step is added while the undo service is busy with this document.
    if (pUndo && pDoc && !pUndo->IsBusy(pDoc)) {
      // The constructor reads the thread, its flags and the reply's place among its siblings from
      // the live annotations, so it has to run before RemoveReply and DeleteAnnot.
      auto* pUndoItem = new CPDE_MarkupAnnotPopupReplyUndoItem(pReply, m_pPageView);
      pUndoItem->SetDeleteKind();
      pUndo->AddItem(pDoc, pUndoItem, 0);
    }
    IPWL_NoteItem* pParentItem = pItem->GetParentItem();
    auto* pParent = pParentItem
                        ? dynamic_cast<CPDE_MarkupAnnot*>(static_cast<CReader_Annot*>(pParentItem->GetPrivateData()))
                        : nullptr;
    if (!pParent)
      pParent = m_pComment;
    // The whole sub-thread, breadth first over "IRT" links; each
    // annotation once, so a loop of links ends.
    std::vector<CReader_Annot*> doomed{pReply};
    // Annotations are tracked by dictionary because "IRT" refers to dictionaries. With B and C
    // answering A, and D answering B, the first pass from A finds B and C, the pass from B adds D,
    // and the queue then runs empty.
    std::set<CPDF_Dictionary*> seen{pReply->GetAnnotDict()};
    std::deque<CPDF_Dictionary*> queue{pReply->GetAnnotDict()};
    // The limit is compared with the number of annotations seen, between passes, so a pass that
    // has started still finishes its scan of the page.
    while (!queue.empty() && static_cast<int>(seen.size()) < kMKA_MaxLinkDepth) {
      CPDF_Dictionary* pDict = queue.front();
      queue.pop_front();
      for (int i = 0; i < pPage->CountAnnots(); ++i) {
        CReader_Annot* p = pPage->GetAnnot(i);
        CPDF_Dictionary* pChild = p && p->GetPDFAnnot() ? p->GetPDFAnnot()->GetAnnotDict() : nullptr;
        if (pChild && pChild->GetDict("IRT") == pDict && seen.insert(pChild).second) {
          doomed.push_back(p);
          queue.push_back(pChild);
        }
      }
    }
    // The parent drops the reply before DeleteAnnot is called on it. Deletion also waits until the
    // search is over, since that loop walks the page's annotations by index.
    pParent->RemoveReply(pReply);
    pParent->MarkReported();
    for (CReader_Annot* p : doomed)
      pPage->DeleteAnnot(p);
  }
  if (CPDE_MarkupAnnotPopup* pPopup = m_pComment ? m_pComment->GetPopup(false) : nullptr)
    pPopup->ForgetItemText(pItem);
  // Without this the item would keep pointing at the annotation just deleted, and ItemComment
  // would hand it out.
  if (pItem)
    pItem->SetPrivateData(nullptr);
  if (pDoc)
    pDoc->SetModified();
}

void CPDE_MarkupAnnotPopupNotify::OnSetAuthorName(IPWL_NoteItem* pItem) {
  // The author name is stored as the comment's title.
  if (CPDE_MarkupAnnot* p = pItem ? ItemComment(pItem) : nullptr)
    p->SetTitle(pItem->GetAuthorName());
}

void CPDE_MarkupAnnotPopupNotify::OnSetSubjectName(IPWL_NoteItem* pItem) {
  if (CPDE_MarkupAnnot* p = pItem ? ItemComment(pItem) : nullptr)
    p->SetSubject(pItem->GetSubjectName());
}

void CPDE_MarkupAnnotPopupNotify::OnSetBkColor(IPWL_NoteItem* pItem) {
  CPDE_MarkupAnnot* p = pItem ? ItemComment(pItem) : nullptr;
  if (!p)
    return;
  int32_t alpha = 0;
  float r = 0, g = 0, b = 0;
  PWL_ColorToRGB(pItem->GetBkColor(), alpha, r, g, b);
  // Date and colour are read before anything is set, because the undo item needs the values from
  // before the edit.
  CPDE_DateTime oldDate;
  p->GetModDate(oldDate);
  COLORREF oldColor = 0;
  p->GetColor(oldColor);
  // Packs components in the range 0 to 1 as a COLORREF, red in the low byte, with fractions cut
  // off. Red 1.0, green 0.5 and blue 0 give 255, 127 and 0, which is 0x007FFF. The alpha value is
  // not used.
  const COLORREF color = static_cast<COLORREF>(static_cast<int>(r * 255)) | (static_cast<int>(g * 255) << 8) |
                         (static_cast<int>(b * 255) << 16);
  p->SetColor(color, 0);
  p->MarkReported();
  const CPDE_DateTime now;
  p->SetModifiedDate(now);
  IPDE_PEDocument* pDoc = p->GetPage() ? p->GetPage()->GetDocument() : nullptr;
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  if (pUndo && pDoc && !pUndo->IsBusy(pDoc)) {
    auto* pUndoItem = new CPDE_MarkupAnnotPopupReplyUndoItem(p, m_pPageView);
    pUndoItem->SetColors(oldColor, color);
    pUndoItem->SetDates(oldDate, now);
    pUndo->AddItem(pDoc, pUndoItem, 0);
  }
  // The notes are synced through the window's own comment, also when the coloured item is a reply.
  if (CPDE_MarkupAnnotPopup* pPopup = m_pComment->GetPopup(true))
    pPopup->SyncNotesFrom(m_pPageView);
}

void CPDE_MarkupAnnotPopupNotify::OnSetContents(IPWL_NoteItem* pItem) {
  if (!pItem)
    return;
  const CFX_WideString rich = pItem->GetRichContents();
  const CFX_WideString plain = pItem->GetContents();
  const bool bReply = pItem->GetParentItem() != nullptr;
  CPDE_MarkupAnnot* p = ItemComment(pItem);
  if (!p)
    return;
  // Empty text on both sides counts as no edit, even if the rich forms differ.
  if (plain.IsEmpty() && p->GetContents().IsEmpty())
    return;
  // The item's own form of the text it was filled with is no change
  // either (the edit writes rich text its own way).
  CPDE_MarkupAnnotPopup* pPopup = m_pComment->GetPopup(false);
  if (rich == p->GetRichContents() || (pPopup && pPopup->IsItemTextUnchanged(pItem, rich)))
    return;
  if (pPopup)
    pPopup->RememberItemText(pItem);
  // Both forms of the text and the date are copied before the setters run; the undo item stores
  // them next to the new ones.
  const CFX_WideString oldRich = p->GetRichContents();
  const CFX_WideString oldPlain = p->GetContents();
  CPDE_DateTime oldDate;
  p->GetModDate(oldDate);
  p->SetRichContents(rich);
  p->SetContents(plain);
  const CPDE_DateTime now;
  p->SetModifiedDate(now);
  p->MarkReported();
  IPDE_PEDocument* pDoc = p->GetPage() ? p->GetPage()->GetDocument() : nullptr;
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  if (pUndo && pDoc && !pUndo->IsBusy(pDoc)) {
    auto* pUndoItem = new CPDE_MarkupAnnotPopupReplyUndoItem(p, m_pPageView);
    // SetRichTexts also makes this a text edit step; SetContentsTexts just adds the plain form to
    // it.
    pUndoItem->SetRichTexts(oldRich, rich);
    pUndoItem->SetContentsTexts(oldPlain, plain);
    pUndoItem->SetDates(oldDate, now);
    pUndo->AddItem(pDoc, pUndoItem, 0);
  }
  // A reply gets the new date shown on its item. The window's own comment has its appearance
  // rebuilt and is redrawn in the other views.
  if (bReply) {
    const PDE_DateTime t = PDE_LocalDateTime();
    pItem->SetDateTime(t, MKA_FormatNoteDate(m_pApp, t));
  } else {
    p->ClearCachedAppearance();
    p->ResetAppearance();
    if (p->GetPage())
      p->GetPage()->UpdateAnnotInOtherViews(nullptr, p);
  }
  // The comment hands out the address of a listener pointer, so both the address and the pointer
  // stored there are checked.
  if (IPDE_MarkupChangeListener** pp = m_pComment->GetChangeListener()) {
    if (*pp)
      (*pp)->OnCommentChanged(p);
  }
}

void CPDE_MarkupAnnotPopupNotify::OnContextMenu(int32_t x, int32_t y) {
  if (CPDE_MarkupAnnotPopup* pPopup = m_pComment ? m_pComment->GetPopup(false) : nullptr)
    pPopup->ActivateNote(nullptr, nullptr);
  IPDE_PEPage* pPage = m_pComment ? m_pComment->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pDoc)
    return;
  pDoc->ClearSelectedAnnots();
  pDoc->AddSelectedAnnot(m_pComment);
  // Group members are counted from 1, hence the inclusive upper bound. The selection ends up as
  // the comment plus its group, with the focus on the comment.
  for (int i = 1; i <= m_pComment->CountGroupMembers(); ++i)
    pDoc->AddSelectedAnnot(m_pComment->GetGroupMember(i));
  pDoc->SetFocusAnnot(m_pComment, 0);
  // Without a page view the screen coordinates are passed on unconverted.
  int cx = x;
  int cy = y;
  if (m_pPageView)
    m_pPageView->ScreenToClient(x, y, cx, cy);
  // The point travels as one value, y in the high 16 bits and x in the low 16: x 300 and y 20 give
  // 0x0014012C. The mask keeps a negative x from spilling its sign bits into the y half.
  if (IPDE_Annot* pBase = GetBaseAnnot(m_pApp))
    pBase->IsAnnotEditable(m_pPageView, static_cast<PDE_Value>((static_cast<uint32_t>(cy) << 16) | (static_cast<uint32_t>(cx) & 0xFFFF)));
}

bool CPDE_MarkupAnnotPopupNotify::CanModify(IPWL_NoteItem* pItem) {
  IPDE_PEPage* pPage = m_pComment ? m_pComment->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  // The lock is tested on the window's own comment, so locking it also blocks edits to the replies
  // below it. The item's own comment must then be modifiable as well.
  if (!pDoc || !pDoc->IsAllowed(32) || m_pComment->IsLocked())
    return false;
  CPDE_MarkupAnnot* p = ItemComment(pItem);
  return p && p->IsModifiable();
}

void CPDE_MarkupAnnotPopupNotify::OnDrawNoteIcon(IPDE_PageView* pPageView, IPopup_Note* pTarget) {
  CPDF_Dictionary* pDict = m_pComment ? m_pComment->GetAnnotDict() : nullptr;
  // Without the NoZoom flag the note's anchor is left as it is.
  if (!pPageView || !pTarget || !pDict || !(pDict->GetInteger("F") & PDFANNOT_FLAG_NOZOOM))
    return;
  CFX_Matrix matrix;
  if (!pPageView->GetDisplayMatrix(matrix))
    return;
  // The matrix the page view draws the annotation with: its size and
  // orientation kept about the top-left corner of "Rect".
  const CFX_Matrix display = CPDF_AnnotList::GetDisplayMatrix(pDict, matrix);
  float x = 0;
  float y = 0;
  m_pComment->GetCenter(x, y);
  display.TransformPoint(x, y);
  // Adding 0.5 before the cast rounds to the nearest pixel: 120.4 gives 120 and 120.6 gives 121.
  pTarget->SetScrollPos(POINT{static_cast<int>(x + 0.5f), static_cast<int>(y + 0.5f)});
}
