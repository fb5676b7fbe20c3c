/*
 * Routes the events of free-text annotations to one of three handlers, for typewriter, text box
 * and call-out, chosen by the annotation's kind on each call. Mouse events go first to an open
 * text edit; when none is open on the annotation, they fall through to the shared markup
 * behaviour. A double click or the Enter key opens an edit through TryBeginEdit, while a press
 * elsewhere or a loss of focus closes it by clearing the document's selection. Moves pass through
 * CommitMove, which changes the rectangle, the dependent geometry, the appearance and the undo
 * record in a fixed order. Code that changes a rectangle takes the old view box beforehand, so
 * that both the old and the new area can be repainted.
 */
#include "annot/freetext/CPDE_FreeTextAnnotHandler.h"

#include <cmath>

#include "annot/framework/annot_utilities.h"
#include "annot/freetext/CPDE_FreeTextAnnot.h"
#include "annot/freetext/CPDE_FreeTextAnnotBaseAnnotHandler.h"
#include "annot/freetext/CPDE_FreeTextAnnotEdit.h"
#include "annot/freetext/CPDE_FreeTextAnnotUndo.h"
#include "annot/freetext/freetext_geometry.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Tool.h"
#include "api/IPDE_Undo.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Page.h"

namespace {

// The design-mode command a call-out refuses (the link designer refuses it
// for quadrilateral links as well).
constexpr int kCommandRefusedByCallout = 8;

// Gives null for a null pointer and for any annotation that is not free text, so callers can test
// the result instead of checking the type first.
CPDE_FreeTextAnnot* AsFreeText(CReader_Annot* pAnnot) { return dynamic_cast<CPDE_FreeTextAnnot*>(pAnnot); }

// Tests bit value 128 of the "F" entry, which is the Locked flag in PDF. With F = 132 (128 + 4)
// the test holds; with F = 4 it does not. A null annotation or a missing dictionary counts as not
// locked, so a caller that needs an annotation must check for null itself.
bool IsLocked(CPDE_FreeTextAnnot* pAnnot) {
  CPDF_Dictionary* pDict = pAnnot ? pAnnot->GetAnnotDict() : nullptr;
  return pDict && (pDict->GetInteger("F") & 128);
}

CFX_ByteString ToolName(IPDE_App* pApp) {
  IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr;
  CFX_ByteString name;
  if (pTool)
    pTool->GetName(name);
  return name;
}

// True when the document's current selection belongs to one of the three kinds. Mouse presses ask
// this before clearing, so that a selection of another type is left alone.
bool IsFreeTextSelection(IPDE_PEDocument* pDoc) {
  if (!pDoc)
    return false;
  CFX_ByteString type;
  pDoc->GetSelectionType(type);
  return type == "FreeTextSelectHandler_TW" || type == "FreeTextSelectHandler_TB" ||
         type == "FreeTextSelectHandler_CO";
}

}  // namespace

// Creates one handler per kind and registers each with the application as a selection handler. The
// application gets raw pointers while this object keeps ownership, so the destructor has to take
// them back. Without an application the handlers still exist but are not registered.
CPDE_FreeTextAnnotHandler::CPDE_FreeTextAnnotHandler(IPDE_App* pApp, CPDE_FreeTextAnnotModule* pModule)
    : CPDE_MarkupAnnotHandler(pApp), m_pModule(pModule) {
  m_pTypewriter = std::make_unique<CPDE_FreeTextAnnotTWAnnotHandler>(pApp, pModule);
  m_pTextBox = std::make_unique<CPDE_FreeTextAnnotTBAnnotHandler>(pApp, pModule);
  m_pCallout = std::make_unique<CPDE_FreeTextAnnotCOAnnotHandler>(pApp, pModule);
  if (pApp)
    for (CPDE_FreeTextAnnotBaseAnnotHandler* p :
         std::initializer_list<CPDE_FreeTextAnnotBaseAnnotHandler*>{m_pTypewriter.get(), m_pTextBox.get(),
                                                                    m_pCallout.get()})
      pApp->RegisterSelectionHandler(p);
}

// Unregisters the three handlers before destroying them; in the reverse order the application
// would still hold pointers to freed objects.
CPDE_FreeTextAnnotHandler::~CPDE_FreeTextAnnotHandler() {
  if (IPDE_App* pApp = GetApp())
    for (CPDE_FreeTextAnnotBaseAnnotHandler* p :
         std::initializer_list<CPDE_FreeTextAnnotBaseAnnotHandler*>{m_pTypewriter.get(), m_pTextBox.get(),
                                                                    m_pCallout.get()})
      pApp->UnregisterSelectionHandler(p);
  m_pTypewriter.reset();
  m_pTextBox.reset();
  m_pCallout.reset();
}

// The returned pointer stays owned by this object. An unknown kind, such as the -1 that
// IsDesignMode passes for an unknown name, gives null.
CPDE_FreeTextAnnotBaseAnnotHandler* CPDE_FreeTextAnnotHandler::KindHandler(int nKind) {
  switch (nKind) {
    case CPDE_FreeTextAnnot::kTypewriter:
      return m_pTypewriter.get();
    case CPDE_FreeTextAnnot::kCallout:
      return m_pCallout.get();
    case CPDE_FreeTextAnnot::kTextBox:
      return m_pTextBox.get();
    default:
      return nullptr;
  }
}

// Null means that the annotation is null, is not free text or has an unknown kind. A non-null
// result therefore also proves that AsFreeText on the same annotation is non-null, and many
// methods below rely on this when they use the cast without a check.
CPDE_FreeTextAnnotBaseAnnotHandler* CPDE_FreeTextAnnotHandler::KindHandler(CReader_Annot* pAnnot) {
  CPDE_FreeTextAnnot* p = AsFreeText(pAnnot);
  return p ? KindHandler(p->GetKind()) : nullptr;
}

// Asks about this one annotation, not about its kind as a whole. When it returns true,
// KindHandler(pAnnot) is non-null, so callers may dereference it directly.
bool CPDE_FreeTextAnnotHandler::IsEditing(CReader_Annot* pAnnot) {
  CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(pAnnot);
  return pKind && pKind->IsEditing(AsFreeText(pAnnot));
}

void CPDE_FreeTextAnnotHandler::EndAllEdits() {
  for (int kind : {CPDE_FreeTextAnnot::kTypewriter, CPDE_FreeTextAnnot::kTextBox, CPDE_FreeTextAnnot::kCallout})
    if (CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(kind))
      pKind->EndEdit(1);
}

// Like EndAllEdits, but each handler also gets the document, which limits the call to edits in
// that document.
void CPDE_FreeTextAnnotHandler::EndEditsInDocument(IPDE_PEDocument* pDoc) {
  for (int kind : {CPDE_FreeTextAnnot::kTypewriter, CPDE_FreeTextAnnot::kTextBox, CPDE_FreeTextAnnot::kCallout})
    if (CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(kind))
      pKind->EndEditInDocument(pDoc, 1);
}

// The "Hand" and "Annot" tools are accepted before the type of the annotation is looked at, so
// they give 1 even for a null one. The three drawing tools answer only for free text, and each of
// them answers for all three kinds: with the "Textbox" tool a call-out is answered too.
int CPDE_FreeTextAnnotHandler::CanAnswer(CReader_Annot* pAnnot) {
  IPDE_App* pApp = GetApp();
  if (!pApp || !pApp->GetCurrentTool())
    return 0;
  const CFX_ByteString tool = ToolName(pApp);
  if (tool == "Hand" || tool == "Annot")
    return 1;
  if (!AsFreeText(pAnnot))
    return 0;
  return tool == "Typewriter" || tool == "Textbox" || tool == "Callout" ? 1 : 0;
}

// Returns 0 while the named kind has an editor and 1 otherwise, also for a name that matches none.
// The kind names here are spelled "TypeWriter", "TextBox" and "CallOut", unlike the tool names
// "Typewriter", "Textbox" and "Callout" in CanAnswer; the comparison is case-sensitive, so the two
// sets cannot be exchanged.
int CPDE_FreeTextAnnotHandler::IsDesignMode(const CFX_ByteString& kindName) {
  const int kind = kindName == "TypeWriter" ? CPDE_FreeTextAnnot::kTypewriter
                   : kindName == "TextBox"  ? CPDE_FreeTextAnnot::kTextBox
                   : kindName == "CallOut"  ? CPDE_FreeTextAnnot::kCallout
                                            : -1;
  CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(kind);
  return pKind && pKind->HasEditor() ? 0 : 1;
}

CReader_Annot* CPDE_FreeTextAnnotHandler::NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) {
  return new CPDE_FreeTextAnnot(pPDFAnnot, pPage);
}

// A missing appearance is built before the base class runs its own load step, so that step already
// finds one.
void CPDE_FreeTextAnnotHandler::OnLoad(CReader_Annot* pAnnot) {
  // A free-text annotation of another program may come with "DA" only.
  if (CPDE_FreeTextAnnot* p = AsFreeText(pAnnot))
    if (!p->HasAppearance())
      p->ResetAppearance();
  CPDE_MarkupAnnotHandler::OnLoad(pAnnot);
}

// Closes an edit that is still open on the annotation being released, since the editor would
// otherwise go on working with it. The document comes from the editor and not from the
// annotation's page. Other annotations without an open edit need nothing here.
void CPDE_FreeTextAnnotHandler::OnRelease(CReader_Annot* pAnnot) {
  CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(pAnnot);
  if (pKind && pKind->IsEditing(AsFreeText(pAnnot)))
    pKind->EndEditInDocument(pKind->GetEditor()->GetDocument(), 1);
}

// Fills the caller's string and returns a reference to that same string, so the result lives only
// as long as the argument does.
CFX_WideString& CPDE_FreeTextAnnotHandler::GetPropertiesTitle(CFX_WideString& title,
                                                              const CFX_ByteString& kindName) {
  if (kindName == "TypeWriter")
    title = u"Typewritter Properties";
  else if (kindName == "TextBox")
    title = u"TextBox Properties";
  else if (kindName == "CallOut")
    title = u"Callout Properties";
  else
    title = u"Properties";
  return title;
}

// Everything is enabled except one command for call-outs; an unknown kind name or command number
// gives 1.
int CPDE_FreeTextAnnotHandler::IsCommandEnabled(const CFX_ByteString& kindName, int nCommand) {
  return kindName == "CallOut" && nCommand == kCommandRefusedByCallout ? 0 : 1;
}

// Adds a margin of one unit on each side of the box from the kind handler. Repainting code adds
// another one, so a box spanning 10 to 50 is returned as 9 to 51 and invalidated as 8 to 52. The
// result is written to the caller's rectangle, which is also what is returned.
FX_RECT& CPDE_FreeTextAnnotHandler::GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(pAnnot);
  rect = annot::Inflated(pKind ? pKind->GetViewBBox(pPageView, AsFreeText(pAnnot)) : FX_RECT(), 1);
  return rect;
}

// Returns 0 without drawing when no kind handler fits the annotation, and 1 once the handler has
// been called.
int CPDE_FreeTextAnnotHandler::OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot,
                                      CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, int nOption,
                                      int nOption2) {
  (void)hDC;
  (void)nOption;
  (void)nOption2;
  CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(pAnnot);
  if (!pKind)
    return 0;
  pKind->OnDraw(pPageView, AsFreeText(pAnnot), pDevice, pMatrix);
  return 1;
}

// The base class is told in both cases, even during an edit. This differs from OnMouseEnter, where
// an open edit takes the event alone.
void CPDE_FreeTextAnnotHandler::OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  if (IsEditing(pAnnot))
    KindHandler(pAnnot)->OnMouseExit(pPageView, AsFreeText(pAnnot));
  CPDE_MarkupAnnotHandler::OnMouseExit(pPageView, pAnnot);
}

int CPDE_FreeTextAnnotHandler::OnRButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                               const PDE_Point& point) {
  if (!pPageView)
    return 1;
  if (IsEditing(pAnnot))
    return KindHandler(pAnnot)->OnEditRButtonDblClk(pPageView, AsFreeText(pAnnot), point);
  return CPDE_MarkupAnnotHandler::OnRButtonDblClk(pPageView, pAnnot, nFlags, point);
}

// The base class does the work, but its result is dropped and the answer is 0 every time.
int CPDE_FreeTextAnnotHandler::OnMoving(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                                        const FX_RECT& newRect, int bFirst) {
  CPDE_MarkupAnnotHandler::OnMoving(pPageView, pAnnot, oldRect, newRect, bFirst);
  return 0;
}

// Shared last step for OnEndMoveToPage and OnTextEditCommand. The caller must have taken oldBox
// before changing the rectangle, because the old area can no longer be computed here. The
// annotation must have a page with a document, which both callers check. Without a page view
// oldBox is not used.
void CPDE_FreeTextAnnotHandler::AfterPageRectChange(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* p,
                                                    const FX_RECT& oldBox) {
  // The note of the pop-up is placed at the new centre of the annotation, so this must run after
  // the rectangle is set.
  if (CPDE_MarkupAnnotPopup* pPopup = p->GetPopup(false)) {
    float x = 0;
    float y = 0;
    p->GetCenter(x, y);
    pPopup->SetNoteHover(0, nullptr);
    pPopup->CreateNote(nullptr, 0);
    pPopup->SetNotePosition(x, y, nullptr);
  }
  IPDE_PEDocument* pDoc = p->GetPage()->GetDocument();
  if (pPageView) {
    FX_RECT newBox;
    GetViewBBox(newBox, pPageView, p);
    annot::InvalidateDeviceRect(pPageView, annot::Inflated(oldBox, 1));
    annot::InvalidateDeviceRect(pPageView, annot::Inflated(newBox, 1));
  }
  // The view at hand has just been invalidated by area, so it is named as the one to leave out.
  // Without a page view null is passed and no view is singled out.
  pDoc->InvalidateOtherViews(pPageView ? pPageView->GetDocView() : nullptr);
  MKA_RefreshPropertyBox(GetApp());
}

// Takes a rectangle already in page coordinates, so no view is needed to commit it; a null view
// only skips the repaint by area. The same page is passed twice to CommitMove, which keeps the
// annotation where it is in the page's list.
void CPDE_FreeTextAnnotHandler::OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                                const CFX_FloatRect& rect, int nCode) {
  CPDE_FreeTextAnnot* p = AsFreeText(pAnnot);
  IPDE_PEPage* pPage = p ? p->GetPage() : nullptr;
  if (!pPage || !pPage->GetDocument())
    return;
  FX_RECT oldBox;
  if (pPageView)
    GetViewBBox(oldBox, pPageView, p);
  CFX_FloatRect N = rect;
  N.Normalize();
  // These four codes are treated as a change of size and any other code as a move. The difference
  // only reaches the undo item, through the last argument of CommitMove.
  const bool bSize = nCode == 11 || nCode == 12 || nCode == 13 || nCode == 16;
  CommitMove(p, pPage, pPage, N, bSize ? 0 : 1);
  AfterPageRectChange(pPageView, p, oldBox);
}

// The rectangle passed in is the new text box, not the whole annotation. The annotation's
// rectangle is computed from it, and then the call-out line and the fringe are derived again.
// CommitMove is not used because it would carry the old geometry over to the new rectangle instead
// of rebuilding it around the text.
void CPDE_FreeTextAnnotHandler::OnTextEditCommand(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                                  const CFX_FloatRect& rect, int nCode) {
  (void)nCode;
  CPDE_FreeTextAnnot* p = AsFreeText(pAnnot);
  IPDE_PEPage* pPage = p ? p->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pDoc)
    return;
  FX_RECT oldBox;
  if (pPageView)
    GetViewBBox(oldBox, pPageView, p);
  CFX_FloatRect text = rect;
  text.Normalize();
  const CFX_FloatRect R = p->GetAnnotRect();
  const CFX_FloatRect N = p->CalcCalloutRect(text, 0);
  // The small tolerance absorbs float rounding: a width going from 120 to 120.00005 still counts
  // as the same size, and one going from 120 to 121 does not. With both sizes equal the undo item
  // is marked as a move.
  const bool bSameSize = std::fabs(R.Width() - N.Width()) < 1e-4f && std::fabs(R.Height() - N.Height()) < 1e-4f;
  // The undo item is created while the annotation still has its old rectangle, and CaptureNew is
  // called after the last change. Moving either call would make the two recorded states wrong.
  auto* pItem = new CPDE_FreeTextAnnotUndo_Move(pPage, p, bSameSize ? 1 : 0);
  p->SetModDate(CPDE_DateTime());
  p->SetRect(N);
  if (p->GetKind() == CPDE_FreeTextAnnot::kCallout) {
    // The line runs from its start point to the new box again.
    CFX_PointF k;
    CFX_PointF e;
    // The start point stays fixed; the other two points are computed from it and the new text box.
    ComputeCalloutJoin(p->GetCalloutStart(), text, k, e, p->GetCalloutJoinMargin());
    p->SetCalloutLine3(p->GetCalloutStart(), k, e);
  }
  // The fringe holds the distances from the annotation's rectangle inward to the text box, in the
  // order left, bottom, right, top. For a text box of 100, 100, 200, 150 inside a rectangle of 60,
  // 90, 202, 152 it becomes 40, 10, 2, 2.
  p->SetFringe(CFX_FloatRect(text.left - N.left, text.bottom - N.bottom, N.right - text.right, N.top - text.top));
  p->ResetAppearance();
  pDoc->SetModified();
  pItem->CaptureNew(p, pPage);
  if (IPDE_Undo* pUndo = GetUndo(GetApp()))
    pUndo->AddItem(pDoc, pItem, 0);
  else
    pItem->Release();
  AfterPageRectChange(pPageView, p, oldBox);
}

void CPDE_FreeTextAnnotHandler::OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  if (IPDE_Annot* pBase = GetBaseAnnot(GetApp()))
    pBase->ClearDragMark();
  if (IsEditing(pAnnot)) {
    KindHandler(pAnnot)->OnMouseEnter(pPageView, AsFreeText(pAnnot));
    return;
  }
  CPDE_MarkupAnnotHandler::OnMouseEnter(pPageView, pAnnot);
}

// The open edit is offered the press first, and a non-zero answer ends the handling. Otherwise the
// cursor is set, any free-text selection is cleared and the base class gets the press. The
// clearing must stay behind the edit's own test, or a click inside the text would close the edit.
int CPDE_FreeTextAnnotHandler::OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                             const PDE_Point& point) {
  if (!pPageView)
    return 1;
  CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(pAnnot);
  if (pKind && pKind->IsEditing(AsFreeText(pAnnot)) && pKind->OnEditLButtonDown(pPageView, AsFreeText(pAnnot), point))
    return 1;
  if (pKind)
    pKind->SetGripCursor(pPageView, AsFreeText(pAnnot), point);
  // A press outside the open edit ends it, keeping the text.
  IPDE_PEDocument* pDoc = pAnnot && pAnnot->GetPage() ? pAnnot->GetPage()->GetDocument() : nullptr;
  if (IsFreeTextSelection(pDoc))
    pDoc->ClearSelection(1);
  return CPDE_MarkupAnnotHandler::OnLButtonDown(pPageView, pAnnot, nFlags, point);
}

int CPDE_FreeTextAnnotHandler::OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                           const PDE_Point& point) {
  if (!pPageView)
    return 1;
  // Unlike a press, a release during an edit is not passed on: whatever the edit handler answers
  // is returned.
  CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(pAnnot);
  if (pKind && pKind->IsEditing(AsFreeText(pAnnot)))
    return pKind->OnEditLButtonUp(pPageView, AsFreeText(pAnnot), point);
  if (pKind)
    pKind->SetGripCursor(pPageView, AsFreeText(pAnnot), point);
  return CPDE_MarkupAnnotHandler::OnLButtonUp(pPageView, pAnnot, nFlags, point);
}

// A locked annotation gets the base behaviour and never opens an edit from here.
int CPDE_FreeTextAnnotHandler::OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                               const PDE_Point& point) {
  if (!pPageView)
    return 1;
  CPDE_FreeTextAnnot* p = AsFreeText(pAnnot);
  if (IsLocked(p))
    return CPDE_MarkupAnnotHandler::OnLButtonDblClk(pPageView, pAnnot, nFlags, point);
  CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(pAnnot);
  if (!pKind)
    return 0;
  // TryBeginEdit also gives 0 when this annotation is already being edited, so a double click
  // inside an open edit reaches the edit handler through this branch.
  if (!TryBeginEdit(pPageView, p))
    return pKind->OnEditLButtonDblClk(pPageView, p, point);
  // The caret lands where the user clicked.
  pKind->OnEditLButtonDown(pPageView, p, point);
  // The press sent above needs its matching release, because the real press came before the edit
  // was open.
  pKind->OnEditLButtonUp(pPageView, p, point);
  return 1;
}

int CPDE_FreeTextAnnotHandler::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                           const PDE_Point& point) {
  if (!pPageView)
    return 1;
  CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(pAnnot);
  if (pKind && pKind->IsEditing(AsFreeText(pAnnot)))
    return pKind->OnEditMouseMove(pPageView, AsFreeText(pAnnot), point);
  // Only a selected annotation shows its grip cursors.
  if (pKind && AsFreeText(pAnnot)->IsSelected())
    pKind->SetGripCursor(pPageView, AsFreeText(pAnnot), point);
  return CPDE_MarkupAnnotHandler::OnMouseMove(pPageView, pAnnot, nFlags, point);
}

// During an edit of this annotation the edit handler decides alone, and its answer is reduced to 0
// or 1. The selection is cleared only when this annotation is not being edited, which can close an
// edit open on another free text in the same document.
int CPDE_FreeTextAnnotHandler::OnRButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                             const PDE_Point& point) {
  if (!pPageView)
    return 1;
  CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(pAnnot);
  if (pKind && pKind->IsEditing(AsFreeText(pAnnot)))
    return pKind->OnEditRButtonDown(pPageView, AsFreeText(pAnnot), point) ? 1 : 0;
  IPDE_PEDocument* pDoc = pAnnot && pAnnot->GetPage() ? pAnnot->GetPage()->GetDocument() : nullptr;
  if (IsFreeTextSelection(pDoc))
    pDoc->ClearSelection(1);
  return CPDE_MarkupAnnotHandler::OnRButtonDown(pPageView, pAnnot, nFlags, point);
}

int CPDE_FreeTextAnnotHandler::OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                           const PDE_Point& point) {
  if (!pPageView)
    return 1;
  CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(pAnnot);
  if (pKind && pKind->IsEditing(AsFreeText(pAnnot)))
    return pKind->OnEditRButtonUp(pPageView, AsFreeText(pAnnot), point);
  return CPDE_MarkupAnnotHandler::OnRButtonUp(pPageView, pAnnot, nFlags, point);
}

// The result is that of TryBeginEdit, so 0 means that no edit was opened: the annotation is
// locked, not modifiable or already being edited, for instance.
int CPDE_FreeTextAnnotHandler::OnEnterKey(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  if (!pPageView)
    return 1;
  CPDE_FreeTextAnnot* p = AsFreeText(pAnnot);
  if (!p || IsLocked(p))
    return 0;
  return TryBeginEdit(pPageView, p);
}

void CPDE_FreeTextAnnotHandler::OnSelected(CReader_Annot* pAnnot) {
  CPDE_MarkupAnnotHandler::OnSelected(pAnnot);
  if (CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(pAnnot))
    pKind->FollowSelection(AsFreeText(pAnnot));
}

// The kind handler leaves the selection only when no other free text of any kind is selected. With
// a text box and a call-out selected, deselecting the text box returns from the loop at the
// call-out.
void CPDE_FreeTextAnnotHandler::OnDeselected(CReader_Annot* pAnnot) {
  CPDE_MarkupAnnotHandler::OnDeselected(pAnnot);
  CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(pAnnot);
  if (!pKind)
    return;
  // Another free text still selected keeps the bars.
  IPDE_PEDocument* pDoc = pAnnot->GetPage() ? pAnnot->GetPage()->GetDocument() : nullptr;
  for (int i = 0; pDoc && i < pDoc->CountSelectedAnnots(); ++i) {
    CReader_Annot* pOther = pDoc->GetSelectedAnnot(i);
    // The list may still contain the annotation being deselected, so it is skipped; otherwise it
    // would count as a remaining selection itself.
    if (pOther != pAnnot && KindHandler(pOther))
      return;
  }
  pKind->LeaveSelection();
}

// The selection is cleared only when this annotation has an open edit; losing focus without one
// leaves the selection alone. The return value is 1 in both cases.
int CPDE_FreeTextAnnotHandler::OnKillFocus(CReader_Annot* pAnnot) {
  CPDE_MarkupAnnotHandler::OnKillFocus(pAnnot);
  if (IsEditing(pAnnot) && pAnnot->GetPage())
    if (IPDE_PEDocument* pDoc = pAnnot->GetPage()->GetDocument())
      pDoc->ClearSelection(1);
  return 1;
}

int CPDE_FreeTextAnnotHandler::HitTest(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) {
  // Call-outs are hit on their text box and line only.
  CPDE_FreeTextAnnot* p = AsFreeText(pAnnot);
  if (p && p->GetKind() == CPDE_FreeTextAnnot::kCallout)
    return KindHandler(p)->HitTest(pPageView, p, point);
  // The other kinds, and annotations that are not free text, use the test of IPDE_AnnotHandler
  // directly, without going through the markup class in between.
  return IPDE_AnnotHandler::HitTest(pPageView, pAnnot, point);
}

int CPDE_FreeTextAnnotHandler::HitTestGrip(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) {
  CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(pAnnot);
  return pKind ? pKind->HitTestGrip(pPageView, AsFreeText(pAnnot), point) : 0;
}

// The kind handler runs first and the base class follows with the same arguments.
void CPDE_FreeTextAnnotHandler::OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip,
                                           const PDE_Point& press, const PDE_Point& previous,
                                           const PDE_Point& current, int bFirst) {
  if (CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(pAnnot))
    pKind->OnResizing(pPageView, AsFreeText(pAnnot), nGrip, press, previous, current, bFirst);
  CPDE_MarkupAnnotHandler::OnResizing(pPageView, pAnnot, nGrip, press, previous, current, bFirst);
}

// Only the kind handler is called at the end of a resize, so it has to commit the new size itself;
// the base class is not told.
void CPDE_FreeTextAnnotHandler::OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip,
                                            const PDE_Point& press, const PDE_Point& point) {
  if (CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(pAnnot))
    pKind->OnEndResize(pPageView, AsFreeText(pAnnot), nGrip, press, point);
}

void CPDE_FreeTextAnnotHandler::OnCancelResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip,
                                               const PDE_Point& press, const PDE_Point& point) {
  (void)nGrip;
  (void)press;
  (void)point;
  if (IPDE_Annot* pBase = GetBaseAnnot(GetApp()))
    pBase->ClearDragMark();
  if (CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(pAnnot))
    pKind->OnCancelResize(pPageView, AsFreeText(pAnnot));
}

// Single gate for opening an edit: the document must allow changes to this kind, the annotation
// must be modifiable and no edit may be open on it. The locked flag is not read here;
// OnLButtonDblClk and OnEnterKey test it before they call.
int CPDE_FreeTextAnnotHandler::TryBeginEdit(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot) {
  IPDE_PEDocument* pDoc = pAnnot && pAnnot->GetPage() ? pAnnot->GetPage()->GetDocument() : nullptr;
  if (!pAnnot || !pDoc || !CanModify(pDoc, pAnnot->GetKindName()) || !pAnnot->IsModifiable())
    return 0;
  CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(pAnnot);
  if (!pKind || pKind->IsEditing(pAnnot))
    return 0;
  return pKind->BeginEdit(pPageView, pAnnot, 1, 1);
}

// Commits a drag within one page. Only newRect matters: it is in device coordinates and is
// converted with the view, which is why a null view ends the call without a change.
void CPDE_FreeTextAnnotHandler::OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                                          const FX_RECT& newRect) {
  (void)oldRect;
  CPDE_FreeTextAnnot* p = AsFreeText(pAnnot);
  IPDE_PEPage* pPage = p ? p->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!p || !pPageView || !pDoc)
    return;
  if (IPDE_Annot* pBase = GetBaseAnnot(GetApp()))
    pBase->ClearDragMark();
  FX_RECT oldBox;
  // Must be read before CommitMove, which replaces the rectangle this box is computed from.
  GetViewBBox(oldBox, pPageView, p);
  const CFX_FloatRect R = p->GetAnnotRect();
  CFX_FloatRect N;
  pPageView->DeviceRectToPage(newRect.left, newRect.top, newRect.right, newRect.bottom, N);
  // Device and page coordinates may run in opposite vertical directions, so the converted corners
  // are put in order before widths are compared.
  N.Normalize();
  // Pixel rounding never makes a moved annotation narrower.
  if (R.Width() - N.Width() > 1e-6f)
    N.right += R.Width() - N.Width() + 0.5f;
  CommitMove(p, pPage, pPage, N);
  if (CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(p))
    pKind->RepositionPopupAfterMove(p, pPageView);
  FX_RECT newBox;
  GetViewBBox(newBox, pPageView, p);
  annot::InvalidateDeviceRect(pPageView, annot::Inflated(oldBox, 1));
  annot::InvalidateDeviceRect(pPageView, annot::Inflated(newBox, 1));
  pDoc->InvalidateOtherViews(pPageView->GetDocView());
  MKA_RefreshPropertyBox(GetApp());
}

// Handles a drop that may land on another page. The annotation must still belong to the source
// view's page, otherwise nothing happens. A drop on the same page is handed to OnEndMove.
void CPDE_FreeTextAnnotHandler::MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot,
                                           const FX_RECT& oldRect, const FX_RECT& newRect) {
  (void)oldRect;
  CPDE_FreeTextAnnot* p = AsFreeText(pAnnot);
  IPDE_PEPage* pSourcePage = pSource ? pSource->GetPage() : nullptr;
  IPDE_PEPage* pTargetPage = pTarget ? pTarget->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pSourcePage ? pSourcePage->GetDocument() : nullptr;
  if (!p || !pSourcePage || !pTargetPage || !pDoc || p->GetPage() != pSourcePage)
    return;
  if (pSourcePage == pTargetPage) {
    OnEndMove(pSource, pAnnot, oldRect, newRect);
    return;
  }
  // The edit is closed before the move because it was opened on the source page and the annotation
  // is about to leave it.
  if (CPDE_FreeTextAnnotBaseAnnotHandler* pKind = KindHandler(p))
    if (pKind->IsEditing(p))
      pKind->EndEdit(1);
  if (IPDE_Annot* pBase = GetBaseAnnot(GetApp()))
    pBase->ClearDragMark();
  FX_RECT oldBox;
  GetViewBBox(oldBox, pSource, p);
  CFX_FloatRect N;
  // The drop rectangle is converted with the target view, since it lies in that view's device
  // coordinates.
  pTarget->DeviceRectToPage(newRect.left, newRect.top, newRect.right, newRect.bottom, N);
  N.Normalize();
  CommitMove(p, pSourcePage, pTargetPage, N);
  FX_RECT newBox;
  // After CommitMove the annotation belongs to the target page, so its new box is asked from the
  // target view, while the old box was taken from the source view.
  GetViewBBox(newBox, pTarget, p);
  annot::InvalidateDeviceRect(pSource, annot::Inflated(oldBox, 1));
  annot::InvalidateDeviceRect(pTarget, annot::Inflated(newBox, 1));
  pDoc->InvalidateOtherViews(pTarget->GetDocView());
  MKA_RefreshPropertyBox(GetApp());
}

// Both pages and the document of pFrom must be non-null; the callers check this. That document
// also gets the modified mark and the undo item, even when the pages differ. The value of bMoved
// is only passed on to the undo item.
void CPDE_FreeTextAnnotHandler::CommitMove(CPDE_FreeTextAnnot* p, IPDE_PEPage* pFrom, IPDE_PEPage* pTo,
                                           const CFX_FloatRect& N, int bMoved) {
  IPDE_PEDocument* pDoc = pFrom->GetDocument();
  auto* pItem = new CPDE_FreeTextAnnotUndo_Move(pFrom, p, bMoved);
  // The old rectangle is saved before SetRect overwrites it, because the transformation below
  // needs both the old and the new one.
  const CFX_FloatRect R = p->GetAnnotRect();
  p->SetModDate(CPDE_DateTime());
  p->SetRect(N);
  // The call-out line and the fringe follow the box, onto the new page too.
  CPDF_Page* pFromPDF = pFrom->GetPDFPage();
  CPDF_Page* pToPDF = pTo->GetPDFPage();
  p->TransformGeometry(MKA_GetPageToPageMatrix(pFromPDF ? pFromPDF->GetFormDict() : nullptr,
                                               pToPDF ? pToPDF->GetFormDict() : nullptr, R, N),
                       R, N);
  // The transfer is skipped for a move within one page. For two pages, the page moves the
  // annotation first, and then the annotation is told about its new page.
  if (pFrom != pTo) {
    pFrom->MoveAnnotToPage(pTo, p);
    p->MoveToPage(pFrom, pTo);
  }
  // The appearance is rebuilt only after the rectangle, the geometry and the page are final, and
  // the new state is captured after that, together with the page the annotation ended up on.
  p->ResetAppearance();
  pDoc->SetModified();
  pItem->CaptureNew(p, pTo);
  if (IPDE_Undo* pUndo = GetUndo(GetApp()))
    pUndo->AddItem(pDoc, pItem, 0);
  else
    pItem->Release();
}
