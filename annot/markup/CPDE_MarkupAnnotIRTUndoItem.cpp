/*
 * Undoes and redoes the adding or removal of a note together with the notes that refer to it.
 * Construction walks the page through the "IRT" links and makes a tree of steps, which has to
 * happen while the notes are still on the page, because later replays follow this tree and do not
 * search again. Undo and Redo choose between RestoreNote and RemoveNote by kind, and each of these
 * replays the children in the same direction. Annotations are looked up by dictionary at every
 * replay, since the annotation object may be a new one by then.
 */
#include "annot/markup/CPDE_MarkupAnnotIRTUndoItem.h"

#include <algorithm>

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_App.h"
#include "api/IPDE_CommentsAnnot.h"
#include "api/IPDE_Markup.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"

CPDE_MarkupAnnotIRTUndoItem::CPDE_MarkupAnnotIRTUndoItem(CReader_Annot* pNote, int nKind) : m_nKind(nKind) {
  std::vector<CPDF_Dictionary*> seen;
  Build(pNote, seen);
}

CPDE_MarkupAnnotIRTUndoItem::CPDE_MarkupAnnotIRTUndoItem(CReader_Annot* pNote, int nKind,
                                                         std::vector<CPDF_Dictionary*>& seen)
    : m_nKind(nKind) {
  Build(pNote, seen);
}

// The step owns its child steps, so deleting the root frees the whole tree.
CPDE_MarkupAnnotIRTUndoItem::~CPDE_MarkupAnnotIRTUndoItem() {
  for (CPDE_MarkupAnnotIRTUndoItem* pChild : m_Children)
    delete pChild;
}

void CPDE_MarkupAnnotIRTUndoItem::Build(CReader_Annot* pNote, std::vector<CPDF_Dictionary*>& seen) {
  m_pPage = pNote ? pNote->GetPage() : nullptr;
  m_pNoteDict = pNote && pNote->GetPDFAnnot() ? pNote->GetPDFAnnot()->GetAnnotDict() : nullptr;
  if (!m_pPage || !m_pNoteDict)
    return;
  // The note is entered before its children are searched, so a link that leads back to it finds it
  // in the list and is skipped.
  seen.push_back(m_pNoteDict);
  if (auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pNote))
    pComment->GetModDate(m_SavedDate);
  // All branches share the list and nothing is taken out of it, so the limit counts the notes
  // collected so far, not just the nesting. A note that reaches it still gets its own step, but
  // without children.
  if (static_cast<int>(seen.size()) >= kMKA_MaxLinkDepth)
    return;
  for (int i = 0; i < m_pPage->CountAnnots(); ++i) {
    CReader_Annot* pOther = m_pPage->GetAnnot(i);
    CPDF_Dictionary* pDict = pOther && pOther->GetPDFAnnot() ? pOther->GetPDFAnnot()->GetAnnotDict() : nullptr;
    if (!pDict || pDict->GetDict("IRT") != m_pNoteDict)
      continue;
    if (std::find(seen.begin(), seen.end(), pDict) != seen.end())
      continue;
    m_Children.push_back(new CPDE_MarkupAnnotIRTUndoItem(pOther, m_nKind, seen));
  }
}

void CPDE_MarkupAnnotIRTUndoItem::Release() {
  delete this;
}

// Children carry the same kind as their parent, so passing on the direction makes them do the same
// as the parent: undoing kind 1 restores the parent and then, through Undo, each child.
void CPDE_MarkupAnnotIRTUndoItem::ReplayChildren(int bUndo) {
  for (CPDE_MarkupAnnotIRTUndoItem* pChild : m_Children) {
    if (bUndo)
      pChild->Undo();
    else
      pChild->Redo();
  }
}

void CPDE_MarkupAnnotIRTUndoItem::Undo() {
  if (!m_pPage || !m_pNoteDict)
    return;
  if (m_nKind == 0)
    RemoveNote(1);
  else
    RestoreNote(1);
}

void CPDE_MarkupAnnotIRTUndoItem::Redo() {
  if (!m_pPage || !m_pNoteDict)
    return;
  if (m_nKind == 0)
    RestoreNote(0);
  else
    RemoveNote(0);
}

void CPDE_MarkupAnnotIRTUndoItem::RestoreNote(int bUndo) {
  CReader_Annot* pNote = m_pPage->GetAnnotByDict(m_pNoteDict);
  // A note still on the page is reused, so a repeated restore does not add it twice.
  if (!pNote)
    pNote = m_pPage->AddAnnotFromDict(m_pNoteDict, -1);
  auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pNote);
  if (pComment)
    pComment->SetModDate(m_SavedDate);
  // The children come back after their parent is on the page and before RebuildRelations below,
  // which can then find them.
  ReplayChildren(bUndo);
  if (pNote)
    m_pPage->UpdateAnnotInOtherViews(nullptr, pNote);
  if (pComment)
    pComment->RebuildRelations();
  if (IPDE_PEDocument* pDoc = m_pPage->GetDocument())
    pDoc->SetModified();
}

void CPDE_MarkupAnnotIRTUndoItem::RemoveNote(int bUndo) {
  CReader_Annot* pNote = m_pPage->GetAnnotByDict(m_pNoteDict);
  if (!pNote)
    return;
  auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pNote);
  // The parent is looked up now, while the note still exists; a note that links to itself counts
  // as having none.
  CPDF_Dictionary* pParentDict = m_pNoteDict->GetDict("IRT");
  CPDE_MarkupAnnot* pParent = pParentDict && pParentDict != m_pNoteDict ? MKA_FindComment(m_pPage, pParentDict) : nullptr;
  // The deepest notes go first.
  ReplayChildren(bUndo);
  IPDE_PEDocument* pDoc = m_pPage->GetDocument();
  IPDE_App* pApp = pDoc ? pDoc->GetApp() : nullptr;
  // The rectangle is copied before the deletion because the repaint at the end still needs it.
  const CFX_FloatRect rect = pNote->GetPDFAnnot() ? pNote->GetPDFAnnot()->GetRect() : CFX_FloatRect();
  // The listener, the comments service and the popup are dealt with while pNote is still valid;
  // after DeleteAnnot it must not be used.
  if (pComment) {
    if (IPDE_MarkupChangeListener** pp = pComment->GetChangeListener())
      if (*pp)
        (*pp)->OnCommentDeleting(pComment);
  }
  if (IPDE_CommentsAnnot* pComments = pApp ? pApp->GetCommentsAnnot() : nullptr)
    pComments->NotifyCommentsChanged(pNote);
  if (pComment)
    pComment->DestroyPopup();
  if (pParent)
    pParent->RemoveStateAnnot(pNote);
  m_pPage->DeleteAnnot(pNote);
  // The parent forgets the note in its reply lists too.
  if (pParent)
    pParent->RebuildRelations();
  if (IPDE_Markup* pMarkup = GetMarkupAnnot(pApp))
    pMarkup->RefreshPropertyBox();
  MKA_RepaintInOtherViews(m_pPage, rect, 5);
  if (pDoc)
    pDoc->SetModified();
}
