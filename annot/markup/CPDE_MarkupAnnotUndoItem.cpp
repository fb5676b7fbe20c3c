/*
 * Takes a comment off its page or puts it back, for both directions of the undo stack. With kind 0
 * Undo calls Remove and Redo calls Restore; with another kind it is the reverse, and both paths
 * end in Finish. The annotation object does not survive removal, so the item keeps the dictionary
 * and looks the annotation up by it on each run. The page and dictionary pointers are plain
 * references and must stay valid as long as the item is used.
 */
#include "annot/markup/CPDE_MarkupAnnotUndoItem.h"

#include "annot/framework/annot_utilities.h"
#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotIRTUndoItem.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_App.h"
#include "api/IPDE_CommentsAnnot.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_Markup.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "engine/core/fx_number_text.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"

CPDE_MarkupAnnotUndoItem::CPDE_MarkupAnnotUndoItem(CReader_Annot* pAnnot, int nKind) : m_nKind(nKind) {
  m_pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = m_pPage ? m_pPage->GetDocument() : nullptr;
  m_pApp = pDoc ? pDoc->GetApp() : nullptr;
  m_pAnnotDict = pAnnot && pAnnot->GetPDFAnnot() ? pAnnot->GetPDFAnnot()->GetAnnotDict() : nullptr;
  if (!m_pPage || !m_pAnnotDict)
    return;
  m_pPopupDict = m_pAnnotDict->GetDict("Popup");
  if (auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot))
    pComment->GetModDate(m_OldDate);
  // Collects the annotations whose "IRT" is this very dictionary, compared by pointer. If B
  // answers A and C answers B, the item for A gets a child for B here, not for C.
  for (int i = 0; i < m_pPage->CountAnnots(); ++i) {
    CReader_Annot* pOther = m_pPage->GetAnnot(i);
    CPDF_Dictionary* pDict = pOther && pOther->GetPDFAnnot() ? pOther->GetPDFAnnot()->GetAnnotDict() : nullptr;
    if (pDict && pDict != m_pAnnotDict && pDict->GetDict("IRT") == m_pAnnotDict)
      m_Children.push_back(new CPDE_MarkupAnnotIRTUndoItem(pOther, nKind));
  }
}

// The child steps belong to this item and go with it.
CPDE_MarkupAnnotUndoItem::~CPDE_MarkupAnnotUndoItem() {
  for (CPDE_MarkupAnnotIRTUndoItem* pChild : m_Children)
    delete pChild;
}

void CPDE_MarkupAnnotUndoItem::Undo() {
  if (!m_pPage || !m_pAnnotDict)
    return;
  if (m_nKind == 0)
    Remove(1);
  else
    Restore(1);
}

void CPDE_MarkupAnnotUndoItem::Redo() {
  if (!m_pPage || !m_pAnnotDict)
    return;
  if (m_nKind == 0)
    Restore(0);
  else
    Remove(0);
}

CFX_WideString CPDE_MarkupAnnotUndoItem::GetDescription() {
  const CFX_WideString name = MKA_GetAnnotTypeName(m_pApp, m_pAnnotDict);
  CFX_WideString format = m_nKind == 0 ? CFX_WideString(u"Create %s") : MKA_LoadString(m_pApp, 6386);
  if (format.IsEmpty())
    format = u"Delete %s";
  // The name is put in by hand in place of "%s". For "Delete %s" the position is 7, so Left(7)
  // gives "Delete ", the name follows and Mid(9) adds the rest, here nothing. A format without
  // "%s" is returned as it is.
  const FX_STRSIZE at = format.Find(u"%s");
  if (at < 0)
    return format;
  return format.Left(at) + name + format.Mid(at + 2);
}

void CPDE_MarkupAnnotUndoItem::ReplayChildren(int bUndo) {
  for (CPDE_MarkupAnnotIRTUndoItem* pChild : m_Children) {
    if (bUndo)
      pChild->Undo();
    else
      pChild->Redo();
  }
}

void CPDE_MarkupAnnotUndoItem::Remove(int bUndo) {
  CReader_Annot* pAnnot = m_pPage->GetAnnotByDict(m_pAnnotDict);
  if (pAnnot) {
    IPDE_PEDocument* pDoc = m_pPage->GetDocument();
    IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
    IPDE_PageView* pView = pDocView ? m_pPage->GetPageView(pDocView) : nullptr;
    // The replies are replayed while the comment is still on the page, and the listener is told
    // while its pointer is still good.
    ReplayChildren(bUndo);
    auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot);
    if (pComment) {
      if (IPDE_MarkupChangeListener** pp = pComment->GetChangeListener())
        if (*pp)
          (*pp)->OnCommentDeleting(pComment);
    }
    if (IPDE_CommentsAnnot* pComments = m_pApp ? m_pApp->GetCommentsAnnot() : nullptr)
      pComments->NotifyCommentsChanged(pAnnot);
    // The popup goes with its comment; Restore brings its dictionary back.
    if (pComment)
      pComment->DestroyPopup();
    // The rectangle and its device form are taken now because pAnnot must not be used after
    // DeleteAnnot, yet the repaints below need them.
    const CFX_FloatRect rect = pAnnot->GetPDFAnnot() ? pAnnot->GetPDFAnnot()->GetRect() : CFX_FloatRect();
    FX_RECT device;
    if (pView)
      pView->PageRectToDevice(rect.left, rect.right, rect.bottom, rect.top, device);
    m_pPage->DeleteAnnot(pAnnot);
    MKA_RefreshPropertyBox(m_pApp);
    MKA_RepaintInOtherViews(m_pPage, rect, 5);
    if (pView)
      annot::InvalidateDeviceRect(pView, annot::Inflated(device, 1));
  }
  Finish();
}

void CPDE_MarkupAnnotUndoItem::Restore(int bUndo) {
  // An annotation already on the page is reused, so the same dictionary is not added twice.
  CReader_Annot* pAnnot = m_pPage->GetAnnotByDict(m_pAnnotDict);
  if (!pAnnot)
    pAnnot = m_pPage->AddAnnotFromDict(m_pAnnotDict, -1);
  auto* pComment = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot);
  if (pComment) {
    // Read before the popup is made again below; the note reopens only if this and the popup's own
    // open flag are both set.
    const int bOpen = MKA_IsPopupOpen(m_pApp, pComment);
    pComment->SetModDate(m_OldDate);
    if (IPDE_MarkupChangeListener** pp = pComment->GetChangeListener())
      if (*pp)
        (*pp)->OnReserved(pComment);
    CPDE_MarkupAnnotPopup* pPopup = nullptr;
    if (m_pPopupDict) {
      pComment->CreatePopupFromDict(m_pPopupDict);
      pPopup = pComment->GetPopup(true);
      if (pPopup) {
        pPopup->GetPopupAnnot();  // back on the page when it was not there
        pPopup->SetNoteIcon(pComment->GetIconIndex(), nullptr);
      }
    }
    // Runs once the comment is back on the page, so that the replies have something to refer to,
    // and before the relations are rebuilt, so that these can include them.
    ReplayChildren(bUndo);
    m_pPage->UpdateAnnotInOtherViews(nullptr, pComment);
    pComment->RebuildRelations();
    // Without a view of the page there is no place for a note window, so none is created.
    if (pPopup && m_pPage->CountPageViews() > 0) {
      pPopup->CreateNote(nullptr, 0);
      pPopup->ShowNote(pPopup->GetOpen() && bOpen ? 1 : 0, nullptr);
    }
  } else {
    ReplayChildren(bUndo);
  }
  Finish();
}

void CPDE_MarkupAnnotUndoItem::Finish() {
  // Looks the comment up again because Remove has deleted it; the icon refresh matters after
  // Restore. The document is marked as modified in both cases, even when Remove found no
  // annotation.
  if (CPDE_MarkupAnnot* pComment = MKA_FindComment(m_pPage, m_pAnnotDict))
    pComment->RefreshStateIcon();
  if (IPDE_PEDocument* pDoc = m_pPage->GetDocument())
    pDoc->SetModified();
}
