/*
 * Carries out the undo steps of signature fields: taking a field out and putting it back, moving
 * its widget, exchanging its name. The steps keep the widget dictionary and look up the live
 * annotation or field object through it when they run, because a page may have made new objects
 * since. For create and remove, m_pOwned is the state: set while the field is out of the document,
 * empty while it is in. TakeOut and PutBack each test it first, so a repeated call changes
 * nothing.
 */
#include "security/sign/CSG_SignatureUndo.h"

#include "annot/framework/CPDE_Annot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "forms/CBF_Widget.h"
#include "security/sign/CSG_AnnotHandler.h"
#include "security/sign/CSG_Designer.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignatureF.h"

namespace {

constexpr UINT kCreateText = 20076;
constexpr UINT kMoveText = 20080;
constexpr UINT kDeleteText = 20081;
constexpr UINT kCutText = 20266;

void NotifyOtherViews(IPDE_PEPage* pPage, const CFX_FloatRect& rect) {
  if (!pPage) return;
  PDE_FloatRectArray rects;
  rects.Add(rect);
  pPage->NotifyOtherViews(nullptr, rects);
}

}  // namespace

// ---- Create and remove ----------------------------------------------------------------

CSG_FieldPresenceItem::CSG_FieldPresenceItem(CSG_Module* pModule, CSG_SignatureF* pField,
                                             std::unique_ptr<CSG_SignatureF> owned)
    : m_pModule(pModule), m_pDoc(pField ? pField->GetDocument() : nullptr), m_pField(pField),
      m_pWidget(pField ? pField->GetDict() : nullptr), m_pOwned(std::move(owned)) {}

void CSG_FieldPresenceItem::TakeOut() {
  CSG_Signatures* list = m_pModule ? m_pModule->GetDocSignatures(m_pDoc) : nullptr;
  if (m_pOwned || !list) return;
  // The page may have released its widgets (and their field objects) since.
  m_pField = list->FindSignatureOfDict(m_pWidget);
  CReader_Annot* annot = m_pField ? m_pField->GetAnnot() : nullptr;
  if (!annot) return;
  // Rectangle and page are read while the field still stands on its page; the repaint after
  // RemoveField needs both.
  const CFX_FloatRect rect = sigfield::WidgetOf(annot) ? sigfield::WidgetOf(annot)->GetAnnotRect() : CFX_FloatRect();
  IPDE_PEPage* page = annot->GetPage();
  // Listeners hear 0 before the removal, while the annotation can still be used; PutBack sends 1
  // only after the insertion.
  CSG_Designer::NotifyListeners(m_pModule, annot, 0);
  m_pOwned = list->RemoveField(m_pField);
  sigfield::InvalidatePageRect(page, nullptr, rect, 1);
}

void CSG_FieldPresenceItem::PutBack() {
  CSG_Signatures* list = m_pModule ? m_pModule->GetOrCreateDocSignatures(m_pDoc) : nullptr;
  if (!m_pOwned || !list) return;
  // The step gives up ownership before the call, as the list holds the field once it is inserted.
  // If InsertField answers null, the object goes back into m_pOwned, so it is not leaked and a
  // later call can try again.
  CSG_SignatureF* field = m_pOwned.release();
  // The dictionary's "P" names the page it was on.
  CReader_Annot* annot = list->InsertField(field, nullptr, 0, 1, CFX_WideString());
  if (!annot) {
    m_pOwned.reset(field);
    return;
  }
  sigfield::InvalidatePageRect(annot->GetPage(), nullptr, field->GetDict()->GetRect("Rect"), 1);
  CSG_Designer::NotifyListeners(m_pModule, annot, 1);
}

CSG_CreateUndoRedoItem::CSG_CreateUndoRedoItem(CSG_Module* pModule, CSG_SignatureF* pField)
    : CSG_FieldPresenceItem(pModule, pField, nullptr) {
  m_Description = sigfield::FormatName(sigfield::LoadSigString(pModule ? pModule->GetApp() : nullptr, kCreateText),
                                       pField ? pField->GetFullName() : CFX_WideString());
}

CSG_RemoveUndoRedoItem::CSG_RemoveUndoRedoItem(CSG_Module* pModule, std::unique_ptr<CSG_SignatureF> removed, int bCut)
    : CSG_FieldPresenceItem(pModule, removed.get(), nullptr) {
  IPDE_App* app = pModule ? pModule->GetApp() : nullptr;
  // The field is out of the form by now: the full name it had there.
  CFX_WideString name = removed ? removed->GetCachedFullName() : CFX_WideString();
  // "T" holds only the field's own part of the name, without its parents' names, so it is the
  // second choice.
  if (name.IsEmpty() && removed && removed->GetDict()) name = removed->GetDict()->GetUnicodeText("T");
  m_Description = bCut ? sigfield::LoadSigString(app, kCutText)
                       : sigfield::FormatName(sigfield::LoadSigString(app, kDeleteText), name);
  // Moved last: the lines above still read the field through "removed", which is empty after the
  // move.
  m_pOwned = std::move(removed);
}

// ---- Move -------------------------------------------------------------------------------

CSG_MoveUndoRedItem::CSG_MoveUndoRedItem(CSG_Module* pModule, CPDF_Dictionary* pWidget, IPDE_PEPage* pStartPage,
                                         const CFX_FloatRect& oldRect)
    : m_pModule(pModule), m_pWidget(pWidget), m_pStartPage(pStartPage), m_OldRect(oldRect), m_NewRect(oldRect) {}

void CSG_MoveUndoRedItem::Complete(const CFX_FloatRect& newRect, IPDE_PEPage* pEndPage) {
  m_NewRect = newRect;
  // A null end page means the widget stayed on its page, and Apply then only changes the
  // rectangle.
  m_pEndPage = pEndPage == m_pStartPage ? nullptr : pEndPage;
}

CFX_WideString CSG_MoveUndoRedItem::GetDescription() {
  // The widget is on either page, depending on whether the step was last undone or redone, so both
  // are searched.
  CReader_Annot* annot = m_pStartPage ? m_pStartPage->GetAnnotByDict(m_pWidget) : nullptr;
  if (!annot && m_pEndPage) annot = m_pEndPage->GetAnnotByDict(m_pWidget);
  CFX_WideString name;
  if (CBF_Widget* widget = sigfield::WidgetOf(annot)) widget->GetFieldFullName(name);
  return sigfield::FormatName(sigfield::LoadSigString(m_pModule ? m_pModule->GetApp() : nullptr, kMoveText), name);
}

void CSG_MoveUndoRedItem::Apply(int bForward) {
  const CFX_FloatRect& to = bForward ? m_NewRect : m_OldRect;
  const CFX_FloatRect& from = bForward ? m_OldRect : m_NewRect;
  if (!m_pEndPage) {
    CBF_Widget* widget = sigfield::WidgetOf(m_pStartPage ? m_pStartPage->GetAnnotByDict(m_pWidget) : nullptr);
    if (!widget) return;
    widget->SetRect(to);
    widget->ResetAppearance(nullptr, 0);
    widget->ClearCachedAppearance();
    m_pStartPage->UpdateAnnotInOtherViews(nullptr, widget);
    sigfield::InvalidatePageRect(m_pStartPage, nullptr, to, 1);
    // The old place is repainted as well as the new one, or the widget's former picture would stay
    // on screen.
    NotifyOtherViews(m_pStartPage, from);
    sigfield::InvalidatePageRect(m_pStartPage, nullptr, from, 1);
    if (IPDE_PEDocument* doc = m_pStartPage->GetDocument()) doc->SetModified();
    return;
  }
  IPDE_PEPage* current = bForward ? m_pStartPage : m_pEndPage;
  IPDE_PEPage* target = bForward ? m_pEndPage : m_pStartPage;
  CReader_Annot* annot = current->GetAnnotByDict(m_pWidget);
  // When the move fails the step ends here, before any rectangle or rotation is changed.
  if (!annot || !current->MoveAnnotToPage(target, annot)) return;
  // Looked up again on the target page instead of reusing the annotation found on the page it
  // left.
  CBF_Widget* widget = sigfield::WidgetOf(target->GetAnnotByDict(m_pWidget));
  if (!widget) return;
  // Keeps the widget's angle to the page content when the pages are rotated differently. A widget
  // at 0 going from a page at 90 to one at 0 gives -90; C++ keeps the sign in %, so 360 is added
  // and the result is 270. The way back gives 270 + 90 - 0 = 360, which becomes 0.
  const int rotation = widget->GetRotate() + sigfield::PageRotation(target) - sigfield::PageRotation(current);
  widget->SetRotation(((rotation % 360) + 360) % 360);
  widget->SetRect(to);
  widget->ClearCachedAppearance();
  widget->ResetAppearance(nullptr, 0);
  sigfield::InvalidatePageRect(target, nullptr, to, 1);
  sigfield::InvalidatePageRect(current, nullptr, from, 1);
  IPDE_PEDocument* doc = target->GetDocument();
  if (doc) doc->SetModified();
  if (CSG_Signatures* list = m_pModule ? m_pModule->GetDocSignatures(doc) : nullptr)
    list->OnFieldStatusChanged(list->FindSignatureOfDict(m_pWidget));
  // For listeners a change of page is a removal followed by an insertion, the same 0 and 1 that
  // TakeOut and PutBack send.
  CSG_Designer::NotifyListeners(m_pModule, widget, 0);
  CSG_Designer::NotifyListeners(m_pModule, widget, 1);
}

// ---- Rename -----------------------------------------------------------------------------

CSG_RenameUndRdoItem::CSG_RenameUndRdoItem(CSG_Module* pModule, CPDF_Dictionary* pWidget,
                                           const CFX_WideString& previousName, IPDE_PEPage* pPage)
    : m_pModule(pModule), m_pWidget(pWidget), m_Name(previousName), m_pPage(pPage) {}

void CSG_RenameUndRdoItem::Exchange() {
  CBF_Widget* widget = sigfield::WidgetOf(m_pPage ? m_pPage->GetAnnotByDict(m_pWidget) : nullptr);
  if (!widget) return;
  CFX_WideString current;
  // Read before SetFieldName overwrites it. With "A" stored and the field called "B", one run
  // leaves the field "A" and "B" stored, and the next run reverses that. A refused name returns
  // early and keeps the stored one.
  widget->GetFieldFullName(current);
  CSG_Signatures* list = m_pModule ? m_pModule->GetDocSignatures(m_pPage->GetDocument()) : nullptr;
  if (!widget->SetFieldName(m_Name)) return;
  if (list) list->OnFieldRenamed(m_pWidget);
  m_pPage->UpdateAnnotInOtherViews(nullptr, widget);
  m_Name = current;
}
