/*
 * Undoes and redoes edits made in a comment's note, with Apply choosing the work by kind and
 * direction. The constructor captures the reply's thread from the live page, so it must run before
 * the thread is removed. Removing and restoring a thread are opposites: creation and deletion
 * share the same two methods with the directions swapped. Text and colour edits write the old or
 * new value and pass through Finish, which updates the note, the listener and the document.
 * Annotations are looked up from their dictionaries when a step runs, since removal and restoring
 * replace the annotation objects.
 */
#include "annot/markup/CPDE_MarkupAnnotPopupReplyUndoItem.h"

#include <algorithm>
#include <deque>
#include <set>

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_Markup.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPropertyBox.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"

namespace {

CPDF_Dictionary* DictOf(CReader_Annot* pAnnot) {
  return pAnnot && pAnnot->GetPDFAnnot() ? pAnnot->GetPDFAnnot()->GetAnnotDict() : nullptr;
}

// In PDF, "RT" defaults to "R", a reply, so a missing key counts as one; the value "Group" marks a
// group member instead. An annotation with a "State" key records a state and is not part of the
// thread.
bool IsReplyDict(CPDF_Dictionary* pDict) {
  return pDict && pDict->KeyExist("IRT") && !pDict->KeyExist("State") &&
         (!pDict->KeyExist("RT") || pDict->GetString("RT") == "R");
}

}  // namespace

CPDE_MarkupAnnotPopupReplyUndoItem::CPDE_MarkupAnnotPopupReplyUndoItem(CReader_Annot* pAnnot,
                                                                       IPDE_PageView* pPageView) {
  (void)pPageView;
  m_pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  m_pAnnotDict = DictOf(pAnnot);
  // For a comment that is not a reply, page and dictionary are kept and m_pReply stays null. Text
  // and colour steps still work then, while RestoreReplyTree returns without doing anything.
  if (!m_pPage || !m_pAnnotDict || !IsReplyDict(m_pAnnotDict))
    return;
  // The thread below the reply, and its place among its siblings.
  m_pParentDict = m_pAnnotDict->GetDict("IRT");
  m_pReply = std::make_unique<Node>();
  m_pReply->pDict = m_pAnnotDict;
  m_pReply->nFlags = m_pAnnotDict->GetInteger("F");
  std::vector<CPDF_Dictionary*> seen{m_pAnnotDict};
  CaptureChildren(m_pReply.get(), seen);
  // Replies count from 1. For the third reply the dictionary of the second is kept; for the first,
  // m_pPrevDict stays null and the reply goes back in front.
  if (CPDE_MarkupAnnot* pParent = MKA_FindComment(m_pPage, m_pParentDict)) {
    for (int i = 1; i <= pParent->CountReplies(); ++i) {
      if (DictOf(pParent->GetReply(i)) == m_pAnnotDict) {
        m_pPrevDict = i > 1 ? DictOf(pParent->GetReply(i - 1)) : nullptr;
        break;
      }
    }
  }
}

void CPDE_MarkupAnnotPopupReplyUndoItem::CaptureChildren(Node* pNode, std::vector<CPDF_Dictionary*>& seen) {
  // Depth first in the parent's reply order; a reply met before is not
  // taken again, so looped "IRT" links end.
  CPDE_MarkupAnnot* pComment = MKA_FindComment(m_pPage, pNode->pDict);
  // The limit is on the number of dictionaries captured over the whole thread, not on how deep
  // this branch goes.
  if (!pComment || static_cast<int>(seen.size()) >= kMKA_MaxLinkDepth)
    return;
  for (int i = 1; i <= pComment->CountReplies(); ++i) {
    CPDF_Dictionary* pDict = DictOf(pComment->GetReply(i));
    if (!pDict || std::find(seen.begin(), seen.end(), pDict) != seen.end())
      continue;
    // Marked before the recursion, so that a link leading back here from further down finds it
    // already taken.
    seen.push_back(pDict);
    auto pChild = std::make_unique<Node>();
    pChild->pDict = pDict;
    pChild->nFlags = pDict->GetInteger("F");
    CaptureChildren(pChild.get(), seen);
    pNode->children.push_back(std::move(pChild));
  }
}

CFX_WideString CPDE_MarkupAnnotPopupReplyUndoItem::GetDescription() {
  switch (m_nKind) {
    case 0: return u"Create Reply";
    case 1: return u"Delete Reply";
    // A captured reply tells an edit of a reply from an edit of the comment itself.
    case 2: return m_pReply ? CFX_WideString(u"Edit Reply") : CFX_WideString(u"Edit Popup");
    case 3: return u"Reset reply color";
    default: return CFX_WideString();
  }
}

// Follows "IRT" up to the comment that starts the thread: if C answers B and B answers A, C leads
// to A, which is not a reply and ends the walk. A repeated dictionary or the depth limit ends it
// too. The result is null when the page has no comment for the dictionary reached.
CPDE_MarkupAnnot* CPDE_MarkupAnnotPopupReplyUndoItem::GetTopComment(CPDF_Dictionary* pDict) {
  std::set<CPDF_Dictionary*> visited;
  for (int depth = 0; pDict && depth < kMKA_MaxLinkDepth && IsReplyDict(pDict); ++depth) {
    CPDF_Dictionary* pNext = pDict->GetDict("IRT");
    if (!pNext || !visited.insert(pDict).second)
      break;
    pDict = pNext;
  }
  return MKA_FindComment(m_pPage, pDict);
}

void CPDE_MarkupAnnotPopupReplyUndoItem::Undo() {
  Apply(1);
  // A visible property box that has no source for its current kind after the change gets one
  // selected again.
  if (IPropertyBox* pBox = GetPropertyBox(m_pPage && m_pPage->GetDocument() ? m_pPage->GetDocument()->GetApp() : nullptr)) {
    if (pBox->IsVisible() && !pBox->GetSource(pBox->GetCurrentKind()))
      pBox->SelectSource(pBox->GetCurrentKind());
  }
}

void CPDE_MarkupAnnotPopupReplyUndoItem::Redo() {
  Apply(0);
  if (IPropertyBox* pBox = GetPropertyBox(m_pPage && m_pPage->GetDocument() ? m_pPage->GetDocument()->GetApp() : nullptr)) {
    if (pBox->IsVisible() && !pBox->GetSource(pBox->GetCurrentKind()))
      pBox->SelectSource(pBox->GetCurrentKind());
  }
}

// The date is read back from the comment, so the note shows the right one even when the step
// carries no dates. The note items belong to the popup of the thread's top comment, which for a
// reply is not pTarget's own.
template <typename Fn>
void CPDE_MarkupAnnotPopupReplyUndoItem::Finish(CPDE_MarkupAnnot* pTarget, Fn updateNote) {
  CPDE_DateTime date;
  pTarget->GetModDate(date);
  if (CPDE_MarkupAnnot* pTop = GetTopComment(m_pAnnotDict))
    if (CPDE_MarkupAnnotPopup* pPopup = pTop->GetPopup(false))
      updateNote(pPopup, date);
  if (IPDE_MarkupChangeListener** pp = pTarget->GetChangeListener())
    if (*pp)
      (*pp)->OnCommentChanged(pTarget);
  if (IPDE_PEDocument* pDoc = m_pPage->GetDocument())
    pDoc->SetModified();
}

void CPDE_MarkupAnnotPopupReplyUndoItem::Apply(int bUndo) {
  if (!m_pPage || !m_pAnnotDict)
    return;
  switch (m_nKind) {
    // Undoing a creation removes the thread and redoing it restores the thread; case 1 is the
    // mirror image.
    case 0:
      if (bUndo)
        RemoveReplyTree();
      else
        RestoreReplyTree();
      break;
    case 1:
      if (bUndo)
        RestoreReplyTree();
      else
        RemoveReplyTree();
      break;
    case 2: {
      CPDE_MarkupAnnot* pTarget = MKA_FindComment(m_pPage, m_pAnnotDict);
      if (!pTarget)
        return;
      const CFX_WideString& rich = bUndo ? m_OldRich : m_NewRich;
      pTarget->SetRichContents(rich);
      pTarget->SetContents(bUndo ? m_OldText : m_NewText);
      // Dates are written when SetDates was called; otherwise the comment keeps the date it has.
      if (m_bDates)
        pTarget->SetModDate(bUndo ? m_OldDate : m_NewDate);
      pTarget->ResetAppearance();
      pTarget->ClearCachedAppearance();
      m_pPage->UpdateAnnotInOtherViews(nullptr, pTarget);
      Finish(pTarget, [&](CPDE_MarkupAnnotPopup* pPopup, const CPDE_DateTime& date) {
        pPopup->SetItemContents(pTarget, rich, date);
      });
      break;
    }
    case 3: {
      CPDE_MarkupAnnot* pTarget = MKA_FindComment(m_pPage, m_pAnnotDict);
      if (!pTarget)
        return;
      const COLORREF color = bUndo ? m_OldColor : m_NewColor;
      pTarget->SetColor(color, 0);
      if (m_bDates)
        pTarget->SetModDate(bUndo ? m_OldDate : m_NewDate);
      Finish(pTarget, [&](CPDE_MarkupAnnotPopup* pPopup, const CPDE_DateTime& date) {
        pPopup->SetItemColor(pTarget, color, date);
      });
      break;
    }
    default:
      break;
  }
}

void CPDE_MarkupAnnotPopupReplyUndoItem::RemoveReplyTree() {
  CReader_Annot* pReply = m_pPage->GetAnnotByDict(m_pAnnotDict);
  // The top comment is looked up before the deletion and refreshed after it.
  CPDE_MarkupAnnot* pTop = GetTopComment(m_pAnnotDict);
  if (!pReply)
    return;
  CPDE_MarkupAnnot* pParent = MKA_FindComment(m_pPage, m_pParentDict);
  // Breadth first below the reply, each annotation once.
  std::vector<CReader_Annot*> doomed{pReply};
  std::set<CPDF_Dictionary*> seen{m_pAnnotDict};
  std::deque<CPDF_Dictionary*> queue{m_pAnnotDict};
  while (!queue.empty() && static_cast<int>(seen.size()) < kMKA_MaxLinkDepth) {
    CPDF_Dictionary* pDict = queue.front();
    queue.pop_front();
    for (int i = 0; i < m_pPage->CountAnnots(); ++i) {
      CReader_Annot* p = m_pPage->GetAnnot(i);
      CPDF_Dictionary* pChild = DictOf(p);
      // insert returns false in second for a dictionary already seen, so an annotation is not
      // listed for deletion twice.
      if (pChild && pChild->GetDict("IRT") == pDict && seen.insert(pChild).second) {
        doomed.push_back(p);
        queue.push_back(pChild);
      }
    }
  }
  // The parent lets go of the reply before the page deletes it.
  if (pParent)
    pParent->RemoveReply(pReply);
  for (CReader_Annot* p : doomed)
    m_pPage->DeleteAnnot(p);
  // If the walk upwards ended at the reply itself, that annotation has just been deleted and must
  // not be used.
  if (pTop && pTop != pReply)
    RefreshNotes(pTop);
  if (IPDE_PEDocument* pDoc = m_pPage->GetDocument())
    pDoc->SetModified();
}

// Inserts the captured children below pParent in their old order, each after the one before it:
// for B and C, first B after null, then C after B. A child that does not come back as a comment
// gives a null pReply, and the call for its own children returns at once.
void CPDE_MarkupAnnotPopupReplyUndoItem::RecreateTree(CPDE_MarkupAnnot* pParent, const Node* pNode, int depth) {
  if (!pParent || !pNode || depth > kMKA_MaxLinkDepth)
    return;
  CPDF_Dictionary* pPrev = nullptr;
  for (const auto& pChild : pNode->children) {
    auto* pReply = dynamic_cast<CPDE_MarkupAnnot*>(pParent->InsertReplyAfter(pChild->pDict, pPrev));
    pChild->pDict->SetAtInteger("F", pChild->nFlags);
    pPrev = pChild->pDict;
    RecreateTree(pReply, pChild.get(), depth + 1);
  }
}

void CPDE_MarkupAnnotPopupReplyUndoItem::RestoreReplyTree() {
  CPDE_MarkupAnnot* pParent = MKA_FindComment(m_pPage, m_pParentDict);
  // The thread is not inserted again if the reply is already on the page. A parent that cannot be
  // found also stops the restore.
  if (!pParent || !m_pReply || m_pPage->GetAnnotByDict(m_pAnnotDict))
    return;
  auto* pReply = dynamic_cast<CPDE_MarkupAnnot*>(pParent->InsertReplyAfter(m_pAnnotDict, m_pPrevDict));
  m_pAnnotDict->SetAtInteger("F", m_pReply->nFlags);
  RecreateTree(pReply, m_pReply.get(), 1);
  if (pReply && m_bDates)
    pReply->SetModDate(m_OldDate);
  // Looked up after the insertion, so that RefreshNotes rebuilds the relations with the restored
  // replies on the page.
  if (CPDE_MarkupAnnot* pTop = GetTopComment(m_pAnnotDict))
    RefreshNotes(pTop);
  if (IPDE_PEDocument* pDoc = m_pPage->GetDocument())
    pDoc->SetModified();
}

void CPDE_MarkupAnnotPopupReplyUndoItem::RefreshNotes(CPDE_MarkupAnnot* pTop) {
  // Relations are rebuilt before the note's reply items, which are then made for the thread as it
  // now stands.
  pTop->RebuildRelations();
  CPDE_MarkupAnnotPopup* pPopup = pTop->GetPopup(true);
  if (!pPopup)
    return;
  pPopup->RebuildReplyItems(nullptr);
  bool bVisible = false;
  for (int i = 0; i < m_pPage->CountPageViews() && !bVisible; ++i) {
    IPDE_PageView* pView = m_pPage->GetPageViewAt(i);
    bVisible = pView && pView->IsVisible();
  }
  if (bVisible) {
    // The note is shown again if the popup is marked open and MKA_IsPopupOpen agrees, and hidden
    // otherwise. Without a visible page view it is left alone.
    const int bShow = pPopup->GetOpen() && MKA_IsPopupOpen(pTop->GetApp(), pTop) ? 1 : 0;
    pPopup->ShowNote(bShow, nullptr);
  }
}
