/*
 * Creates and releases form widgets and hands their drawing, input and design operations to
 * whoever serves them at the moment: the design notify, the signature handler, the designer or the
 * filler. An annotation's kind name and the application's current tool decide this in PartyOf, and
 * the Route templates make the call or give a fallback when that party is not set. The choice is
 * made anew on each call, so changing the tool or m_bDesignMode redirects the next event without
 * any further step. OnLoad also builds missing appearances before it passes the call on.
 */
#include "forms/CBF_AnnotHandler.h"

#include <algorithm>
#include <set>
#include <vector>

#include "annot/clipboard/CPDE_AnnotClipboard.h"
#include "api/CReader_InterForm.h"
#include "api/IBaseForm.h"
#include "api/IPDE_AnnotDesigner.h"
#include "api/IPDE_AnnotFiller.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Tool.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Module.h"
#include "forms/CBF_Widget.h"
#include "forms/widget_appearance.h"

namespace {

// The field tools of the design component and the kind each one makes.
struct FieldTool {
  // Compared exactly with the current tool's name. IsDesignMode looks at the name alone, CanAnswer
  // also compares the kind with the widget's GetFieldType.
  const char* name;
  int kind;
};
constexpr FieldTool kFieldTools[] = {{"PushButton Tool", 1}, {"CheckBox Tool", 2}, {"RadioButton Tool", 3},
                                     {"TextField Tool", 6},  {"ListBox Tool", 5},  {"ComboBox Tool", 4}};

// Gives null for a null annotation and for one that is not a CBF_Widget, so callers have to test
// the result.
CBF_Widget* WidgetOf(CReader_Annot* pAnnot) { return dynamic_cast<CBF_Widget*>(pAnnot); }

}  // namespace

// Needs both the notify object and the mode flag. While it holds, events go to the notify before
// anyone else, even those of signature fields.
bool CBF_AnnotHandler::DesignNotifyActive() const { return m_pDesignNotify && m_bDesignMode; }

CFX_ByteString CBF_AnnotHandler::KindOf(CReader_Annot* pAnnot) {
  return pAnnot ? pAnnot->GetKindName() : CFX_ByteString();
}

CFX_ByteString CBF_AnnotHandler::CurrentToolName() {
  IPDE_Tool* pTool = m_pApp ? m_pApp->GetCurrentTool() : nullptr;
  CFX_ByteString name;
  // Without an application or a tool the name stays empty and matches none of the field tools.
  if (pTool)
    pTool->GetName(name);
  return name;
}

CBF_AnnotHandler::Party CBF_AnnotHandler::PartyOf(const CFX_ByteString& kindName) {
  // Signatures are sorted out first because IsDesignMode can answer 1 for them as well; in the
  // other order a signature in design mode would land with the designer. For other kinds the tool
  // decides: "Annot" or a field tool gives the designer, another tool the filler.
  if (IsSignature(kindName))
    return Party::kSignature;
  return IsDesignMode(kindName) ? Party::kDesigner : Party::kFiller;
}

// Calls exactly one party. If that party is not set the call is dropped and not offered to the
// next one, so a signature event without a signature handler does not reach the filler.
template <typename Sig, typename Design, typename Fill>
void CBF_AnnotHandler::RouteVoid(Party party, Sig sig, Design design, Fill fill) {
  if (party == Party::kSignature) {
    if (m_pSignature)
      sig(m_pSignature);
  } else if (party == Party::kDesigner) {
    if (m_pDesigner)
      design(m_pDesigner);
  } else if (m_pFiller) {
    fill(m_pFiller);
  }
}

// For operations that have no meaning while a form is being filled in: the filler's case gives the
// fallback, just like a party that is not set.
template <typename R, typename Sig, typename Design>
R CBF_AnnotHandler::RouteDesign(Party party, R fallback, Sig sig, Design design) {
  if (party == Party::kSignature)
    return m_pSignature ? sig(m_pSignature) : fallback;
  if (party == Party::kDesigner)
    return m_pDesigner ? design(m_pDesigner) : fallback;
  return fallback;
}

// Takes one generic callable for both parties, which works where the signature handler and the
// designer have the method with the same parameters. Where these differ, as in CanMove,
// RouteDesign is used with two callables.
template <typename R, typename Call>
R CBF_AnnotHandler::RouteDesignCall(const CFX_ByteString& kindName, R fallback, Call call) {
  return RouteDesign<R>(PartyOf(kindName), fallback, call, call);
}

template <typename Call>
void CBF_AnnotHandler::RouteDesignVoid(const CFX_ByteString& kindName, Call call) {
  RouteVoid(PartyOf(kindName), call, call, [](IPDE_AnnotFiller*) {});
}

// The active design notify comes first and its answer is final. Otherwise the party is worked out
// once and kept, so the test for the filler and the call that follows rest on the same answer. R
// comes from the fallback, so a plain 0 or 1 makes the result an int.
template <typename R, typename Call>
R CBF_AnnotHandler::RouteEvent(CReader_Annot* pAnnot, R fallback, Call call) {
  if (DesignNotifyActive())
    return call(m_pDesignNotify);
  const Party party = PartyOf(KindOf(pAnnot));
  if (party != Party::kFiller)
    return RouteDesign<R>(party, fallback, call, call);
  return m_pFiller ? call(m_pFiller) : fallback;
}

template <typename Call>
void CBF_AnnotHandler::RouteEventVoid(CReader_Annot* pAnnot, Call call) {
  if (DesignNotifyActive()) {
    call(m_pDesignNotify);
    return;
  }
  RouteVoid(PartyOf(KindOf(pAnnot)), call, call, call);
}

FX_RECT& CBF_AnnotHandler::RectInView(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                      int nOutset) {
  // Emptied before the tests, so that a missing annotation or view leaves an empty rectangle and
  // not the caller's old one. The returned reference is the caller's own rect.
  rect = FX_RECT(0, 0, 0, 0);
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  if (!pPDFAnnot || !pPageView)
    return rect;
  CFX_FloatRect box = pPDFAnnot->GetRect();
  box.Normalize();
  pPageView->PageRectToDevice(box.left, box.right, box.bottom, box.top, rect);
  if (nOutset != 0) {
    // The outset only grows a rectangle whose left and top are the smaller values. Top 40 and
    // bottom 20 with an outset of 3 would shrink to 37 and 23; normalized first, they become 17
    // and 43.
    rect.Normalize();
    rect.left -= nOutset;
    rect.top -= nOutset;
    rect.right += nOutset;
    rect.bottom += nOutset;
  }
  return rect;
}

// ---------------------------------------------------------------------------
// Who answers

int CBF_AnnotHandler::IsDesignMode(const CFX_ByteString& kindName) {
  // The kind name matters for signatures only, whose handler answers for itself. For other kinds
  // the current tool alone decides, so a field tool means design mode for widgets of every other
  // field type too; CanAnswer is the stricter test.
  if (DesignNotifyActive())
    return 1;
  if (IsSignature(kindName))
    return m_pSignature ? m_pSignature->IsDesignMode(kindName) : 0;
  IPDE_Tool* pTool = m_pApp ? m_pApp->GetCurrentTool() : nullptr;
  if (!pTool)
    return 0;
  const CFX_ByteString tool = CurrentToolName();
  if (tool == "Annot")
    return 1;
  for (const FieldTool& field : kFieldTools) {
    if (tool == field.name)
      return 1;
  }
  return 0;
}

int CBF_AnnotHandler::CanAnswer(CReader_Annot* pAnnot) {
  // In design cases the answer is what OnFocusChanged returns, so asking is also a call into the
  // notify or the designer. DrawWithHighlight asks on each drawing.
  if (DesignNotifyActive())
    return m_pDesignNotify->OnFocusChanged(pAnnot);
  const CFX_ByteString kind = KindOf(pAnnot);
  if (IsSignature(kind))
    return m_pSignature ? m_pSignature->CanAnswer(pAnnot) : 0;
  IPDE_Tool* pTool = m_pApp ? m_pApp->GetCurrentTool() : nullptr;
  if (!pTool)
    return 0;
  const CFX_ByteString tool = CurrentToolName();
  CBF_Widget* pWidget = WidgetOf(pAnnot);
  // Use mode: the widget must be visible, and a read-only one is refused unless it is a text field
  // (type 6). A push button (type 1) then answers whatever the document permits; the other types
  // need a page with a document.
  if ((m_pApp && m_pApp->IsHandToolActive()) || tool == "Pencil") {
    if (!pWidget || !pWidget->IsVisible())
      return 0;
    const int type = pWidget->GetFieldType();
    if (pWidget->IsReadOnly() && type != 6)
      return 0;
    if (type == 1)
      return 1;
    IPDE_PEPage* pPage = pWidget->GetPage();
    IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
    // One of the three permissions is enough here, while CanModify wants both 0x20 and 0x8.
    return pDoc && (pDoc->IsAllowed(0x100) || pDoc->IsAllowed(0x20) || pDoc->IsAllowed(0x8)) ? 1 : 0;
  }
  if (tool == "Annot")
    return m_pDesigner ? m_pDesigner->OnFocusChanged(pAnnot) : 0;
  // A field tool answers for its own kind only: with "ListBox Tool" a widget of type 5 goes to the
  // designer and one of type 4 gives 0. An annotation that is no widget has type 0, which is in no
  // table entry.
  const int type = pWidget ? pWidget->GetFieldType() : 0;
  for (const FieldTool& field : kFieldTools) {
    if (tool == field.name && type == field.kind)
      return m_pDesigner ? m_pDesigner->OnFocusChanged(pAnnot) : 0;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Life cycle

CReader_Annot* CBF_AnnotHandler::NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) {
  // A widget is made only when the document's form handler is a CBF_InterForm and the annotation's
  // dictionary belongs to a control of the form. In the other cases the result is null and nothing
  // has been allocated.
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  auto* pForm = dynamic_cast<CBF_InterForm*>(pDoc ? pDoc->GetFormHandler() : nullptr);
  if (!pForm || !pPDFAnnot)
    return nullptr;
  CPDF_FormControl* pControl = GetWidgetFormControl(pForm->GetInterForm(), pPDFAnnot->GetAnnotDict());
  if (!pControl)
    return nullptr;
  auto* pWidget = new CBF_Widget(pPDFAnnot, pPage, pForm, m_pModule);
  // Ties the control to the new widget; ReleaseAnnot undoes this.
  pForm->SetWidget(pControl, pWidget);
  return pWidget;
}

void CBF_AnnotHandler::ReleaseAnnot(CReader_Annot* pAnnot) {
  CBF_Widget* pWidget = WidgetOf(pAnnot);
  // The form has to forget the widget while it still exists, or it would keep a pointer to a
  // deleted object. The control is looked up again by the annotation's dictionary, and if it is
  // gone there is nothing to untie.
  if (pWidget && pWidget->GetInterForm()) {
    CPDF_InterForm* pForm = pWidget->GetInterForm()->GetInterForm();
    CPDF_FormControl* pControl = pForm ? pForm->GetControlByDict(pWidget->GetAnnotDict()) : nullptr;
    if (pControl)
      pWidget->GetInterForm()->RemoveWidget(pControl);
  }
  // With a signature handler set, releasing is its task, and the return keeps the delete below
  // from running on the same object. Without one, a signature is deleted here like any other
  // widget.
  if (IsSignature(KindOf(pAnnot)) && m_pSignature) {
    m_pSignature->ReleaseAnnot(pAnnot);
    return;
  }
  delete pAnnot;
}

void CBF_AnnotHandler::OnCreate(CReader_Annot* pAnnot) {
  auto create = [&](auto* p) { p->OnCreate(pAnnot); };
  // The design notify is not called here. While it is active, IsDesignMode gives 1, so a widget
  // that is no signature is announced to the designer.
  RouteVoid(PartyOf(KindOf(pAnnot)), create, create, create);
}

void CBF_AnnotHandler::OnLoad(CReader_Annot* pAnnot) {
  const CFX_ByteString kind = KindOf(pAnnot);
  if (IsSignature(kind)) {
    if (m_pSignature)
      m_pSignature->OnLoad(pAnnot);
    return;
  }
  CBF_Widget* pWidget = WidgetOf(pAnnot);
  CBF_InterForm* pForm = pWidget ? pWidget->GetInterForm() : nullptr;
  CPDF_InterForm* pInterForm = pForm ? pForm->GetInterForm() : nullptr;
  IPDE_PEPage* pPage = pWidget ? pWidget->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  // Builds the appearance when the whole form or this one widget asks for it. If a link from
  // widget to document is missing this step is skipped, but the load is still passed on at the
  // end.
  if (pWidget && pInterForm && pDoc) {
    CPDF_Dictionary* pDict = pWidget->GetAnnotDict();
    const bool bOwnNeed = pDict && pDict->GetBoolean("NeedAppearances");
    // A widget with its own flag makes sure that the document's list exists. In the form-wide case
    // the list is just fetched, and without one nothing is built.
    if (bOwnNeed)
      EnsureRegeneratedWidgetList(m_pModule, pDoc);
    if (pInterForm->NeedConstructAP() || bOwnNeed) {
      std::set<DWORD>* pList = GetRegeneratedWidgetList(m_pModule, pDoc);
      // The object number remembers what has been built. Object 42 is built and listed on its
      // first load and skipped on the second, unless its appearance was dropped in between, which
      // is asked only for listed numbers. A dictionary without a number cannot be listed and is
      // built on each load.
      const DWORD objnum = pDict ? pDict->GetObjNum() : 0;
      // Made before, unless the page let it go since.
      const bool bMade = objnum && pList && pList->count(objnum) &&
                         !pInterForm->GetDocument()->TakeDroppedGeneratedEdit(objnum);
      if (pList && !bMade) {
        if (objnum)
          pList->insert(objnum);
        // The viewer's own appearances, not the user's edits: once drawn
        // (synced), they may go with the page and come back from the backend.
        CPDF_Document::GeneratedEdits generated(pInterForm->GetDocument());
        // The ResetAppearance calls have to stay inside this block, where `generated` is alive, to
        // count as the viewer's own changes.
        const int type = pWidget->GetFieldType();
        // Text fields (6) and combo boxes (4) show a value that formatting may change, so they are
        // formatted first. The other types are drawn from their own state.
        if (type != 6 && type != 4) {
          pWidget->ResetAppearance(nullptr, 0);
        } else {
          CFX_WideString value;
          int bFormatted = 0;
          pWidget->OnFormat(value, 0, bFormatted);
          // A combo box is given the value whether or not it was formatted, a text field only when
          // formatting took place; otherwise the text field gets null, as the other types do.
          if (type == 4 || bFormatted)
            pWidget->ResetAppearance(&value, 1);
          else
            pWidget->ResetAppearance(nullptr, 0);
        }
      }
    }
  }
  auto load = [&](auto* p) { p->OnLoad(pAnnot); };
  // Comes last, so that the designer or the filler finds the appearance already built.
  RouteVoid(PartyOf(kind), load, load, load);
}

void CBF_AnnotHandler::OnDelete(CReader_Annot* pAnnot) {
  // The filler is not told of a deletion here; it gets its OnDelete from OnRelease.
  RouteDesignVoid(KindOf(pAnnot), [&](auto* p) { p->OnDelete(pAnnot); });
}

// The filler hears a release as the widget's deletion.
void CBF_AnnotHandler::OnRelease(CReader_Annot* pAnnot) {
  auto release = [&](auto* p) { p->OnRelease(pAnnot); };
  RouteVoid(PartyOf(KindOf(pAnnot)), release, release, [&](IPDE_AnnotFiller* p) { p->OnDelete(pAnnot); });
}

int CBF_AnnotHandler::DeleteAnnot(CReader_Annot* pAnnot) {
  return RouteDesignCall(KindOf(pAnnot), 0, [&](auto* p) { return p->DeleteAnnot(pAnnot); });
}

// ---------------------------------------------------------------------------
// Drawing

FX_RECT& CBF_AnnotHandler::GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  // A missing signature handler or designer is replaced by the annotation's own rectangle, a
  // missing filler by an empty one.
  if (DesignNotifyActive())
    return m_pDesignNotify->GetViewBBox(rect, pPageView, pAnnot);
  const CFX_ByteString kind = KindOf(pAnnot);
  if (IsSignature(kind))
    return m_pSignature ? m_pSignature->GetViewBBox(rect, pPageView, pAnnot) : RectInView(rect, pPageView, pAnnot);
  if (IsDesignMode(kind))
    return m_pDesigner ? m_pDesigner->GetViewBBox(rect, pPageView, pAnnot) : RectInView(rect, pPageView, pAnnot);
  if (m_pFiller)
    return m_pFiller->GetViewBBox(rect, pPageView, pAnnot);
  rect = FX_RECT(0, 0, 0, 0);
  return rect;
}

int CBF_AnnotHandler::DrawWithHighlight(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot,
                                        CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix) {
  // The appearance of a filled widget is the filler's to show.
  CBF_Widget* pWidget = WidgetOf(pAnnot);
  // Without a filler nothing is drawn, even if the widget has an appearance.
  if (!m_pFiller || !pWidget || !pWidget->IsVisible())
    return 0;
  const int result = pWidget->DrawAppearance(pDevice, pMatrix, 0, nullptr);
  // Drawn after the appearance, so the highlight lies on top of it, and only on widgets that
  // CanAnswer accepts. The result tells of the appearance alone.
  if (CanAnswer(pAnnot))
    pWidget->DrawHighlight(pDevice, hDC, pPageView, pMatrix);
  return result;
}

int CBF_AnnotHandler::OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                             const CFX_Matrix* pMatrix, int nOption, int nOption2) {
  // Wider than DesignNotifyActive: a set m_DesignTool is enough for the notify to draw, even
  // outside design mode, where input still goes to the usual parties.
  if (m_pDesignNotify && (m_bDesignMode || m_DesignTool))
    return m_pDesignNotify->OnDraw(pPageView, hDC, pAnnot, pDevice, pMatrix, nOption, nOption2);
  const CFX_ByteString kind = KindOf(pAnnot);
  if (IsSignature(kind)) {
    if (m_pSignature)
      return m_pSignature->OnDraw(pPageView, hDC, pAnnot, pDevice, pMatrix, nOption, nOption2);
    // Without its handler a signature still shows its appearance, but with no highlight.
    CBF_Widget* pWidget = WidgetOf(pAnnot);
    return pWidget && pWidget->IsVisible() ? pWidget->DrawAppearance(pDevice, pMatrix, 0, nullptr) : 0;
  }
  // Unlike the Route templates, drawing goes on to the filler when the designer is not set, so
  // widgets stay on screen in design mode.
  if (IsDesignMode(kind) && m_pDesigner)
    return m_pDesigner->OnDraw(pPageView, hDC, pAnnot, pDevice, pMatrix, nOption, nOption2);
  return m_pFiller ? m_pFiller->OnDraw(pPageView, hDC, pAnnot, pDevice, pMatrix, nOption, nOption2) : 0;
}

int CBF_AnnotHandler::DrawAppearance(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot,
                                     CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, int nOption,
                                     int nOption2) {
  const CFX_ByteString kind = KindOf(pAnnot);
  if (IsSignature(kind)) {
    return m_pSignature ? m_pSignature->DrawAppearance(pPageView, hDC, pAnnot, pDevice, pMatrix, nOption, nOption2)
                        : IPDE_AnnotHandler::DrawAppearance(pPageView, hDC, pAnnot, pDevice, pMatrix, nOption,
                                                            nOption2);
  }
  // In design mode the base class draws, which leaves out the highlight that DrawWithHighlight
  // adds for filling in.
  if (IsDesignMode(kind))
    return IPDE_AnnotHandler::DrawAppearance(pPageView, hDC, pAnnot, pDevice, pMatrix, nOption, nOption2);
  return DrawWithHighlight(pPageView, hDC, pAnnot, pDevice, pMatrix);
}

// ---------------------------------------------------------------------------
// Routed input

void CBF_AnnotHandler::OnMouseEnter(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  RouteEventVoid(pAnnot, [&](auto* p) { p->OnMouseEnter(pPageView, pAnnot); });
}

void CBF_AnnotHandler::OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  RouteEventVoid(pAnnot, [&](auto* p) { p->OnMouseExit(pPageView, pAnnot); });
}

int CBF_AnnotHandler::OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                    const PDE_Point& point) {
  // This and the other mouse calls give 0 when the party in charge is not set.
  return RouteEvent(pAnnot, 0, [&](auto* p) { return p->OnLButtonDown(pPageView, pAnnot, nFlags, point); });
}

int CBF_AnnotHandler::OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                  const PDE_Point& point) {
  return RouteEvent(pAnnot, 0, [&](auto* p) { return p->OnLButtonUp(pPageView, pAnnot, nFlags, point); });
}

int CBF_AnnotHandler::OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                      const PDE_Point& point) {
  return RouteEvent(pAnnot, 0, [&](auto* p) { return p->OnLButtonDblClk(pPageView, pAnnot, nFlags, point); });
}

int CBF_AnnotHandler::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                  const PDE_Point& point) {
  return RouteEvent(pAnnot, 0, [&](auto* p) { return p->OnMouseMove(pPageView, pAnnot, nFlags, point); });
}

int CBF_AnnotHandler::OnMouseWheel(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, short zDelta,
                                   const PDE_Point& point) {
  return RouteEvent(pAnnot, 0, [&](auto* p) { return p->OnMouseWheel(pPageView, pAnnot, nFlags, zDelta, point); });
}

int CBF_AnnotHandler::OnRButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                    const PDE_Point& point) {
  return RouteEvent(pAnnot, 0, [&](auto* p) { return p->OnRButtonDown(pPageView, pAnnot, nFlags, point); });
}

int CBF_AnnotHandler::OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                  const PDE_Point& point) {
  return RouteEvent(pAnnot, 0, [&](auto* p) { return p->OnRButtonUp(pPageView, pAnnot, nFlags, point); });
}

int CBF_AnnotHandler::OnRButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                      const PDE_Point& point) {
  return RouteEvent(pAnnot, 0,
                    [&](auto* p) { return p->OnRButtonDblClk(pPageView, pAnnot, nFlags, point); });
}

void CBF_AnnotHandler::OnSelected(CReader_Annot* pAnnot) {
  RouteEventVoid(pAnnot, [&](auto* p) { p->OnSelected(pAnnot); });
}

void CBF_AnnotHandler::OnDeselected(CReader_Annot* pAnnot) {
  RouteEventVoid(pAnnot, [&](auto* p) { p->OnDeselected(pAnnot); });
}

// Without the party that serves it, a widget takes and gives up the focus.
int CBF_AnnotHandler::OnSetFocus(CReader_Annot* pAnnot) {
  return RouteEvent(pAnnot, 1, [&](auto* p) { return p->OnSetFocus(pAnnot); });
}

int CBF_AnnotHandler::OnKillFocus(CReader_Annot* pAnnot) {
  return RouteEvent(pAnnot, 1, [&](auto* p) { return p->OnKillFocus(pAnnot); });
}

// ---------------------------------------------------------------------------
// Design-mode operations: the signature handler or the designer; nothing
// in use mode.

int CBF_AnnotHandler::CanMove(const CFX_ByteString& kindName) {
  // With the design notify active the answer is 0 before the designer is asked, although
  // IsDesignMode would choose it. CanResize, HitTestGrip and the command and menu calls do the
  // same.
  if (DesignNotifyActive())
    return 0;
  // The signature handler wants the kind name and the designer's method takes none, hence two
  // callables.
  return RouteDesign(
      PartyOf(kindName), 0, [&](IPDE_AnnotHandler* p) { return p->CanMove(kindName); },
      [](IPDE_AnnotDesigner* p) { return p->CanMove(); });
}

int CBF_AnnotHandler::CanResize(const CFX_ByteString& kindName) {
  if (DesignNotifyActive())
    return 0;
  return RouteDesign(
      PartyOf(kindName), 0, [&](IPDE_AnnotHandler* p) { return p->CanResize(kindName); },
      [](IPDE_AnnotDesigner* p) { return p->CanResize(); });
}

int CBF_AnnotHandler::HitTestGrip(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const PDE_Point& point) {
  if (DesignNotifyActive()) return 0;
  return RouteDesignCall(KindOf(pAnnot), 0,
                         [&](auto* p) { return p->HitTestGrip(pPageView, pAnnot, point); });
}

int CBF_AnnotHandler::OnMoving(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                               const FX_RECT& oldRect, const FX_RECT& newRect, int bFirst) {
  // The calls from here to OnEndMoveToPage do not test the design notify. While it is active they
  // go to the designer, or to the signature handler for a signature.
  return RouteDesignCall(KindOf(pAnnot), 0, [&](auto* p) {
    return p->OnMoving(pPageView, pAnnot, oldRect, newRect, bFirst);
  });
}

void CBF_AnnotHandler::OnResizing(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip,
                                  const PDE_Point& press, const PDE_Point& previous,
                                  const PDE_Point& current, int bFirst) {
  RouteDesignVoid(KindOf(pAnnot), [&](auto* p) {
    p->OnResizing(pPageView, pAnnot, nGrip, press, previous, current, bFirst);
  });
}

void CBF_AnnotHandler::OnEndMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot,
                                 const FX_RECT& oldRect, const FX_RECT& newRect) {
  RouteDesignVoid(KindOf(pAnnot), [&](auto* p) { p->OnEndMove(pPageView, pAnnot, oldRect, newRect); });
}

void CBF_AnnotHandler::OnEndResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip,
                                   const PDE_Point& press, const PDE_Point& release) {
  RouteDesignVoid(KindOf(pAnnot), [&](auto* p) { p->OnEndResize(pPageView, pAnnot, nGrip, press, release); });
}

void CBF_AnnotHandler::OnCancelMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const FX_RECT& oldRect,
                                    const FX_RECT& newRect) {
  RouteDesignVoid(KindOf(pAnnot), [&](auto* p) { p->OnCancelMove(pPageView, pAnnot, oldRect, newRect); });
}

void CBF_AnnotHandler::OnCancelResize(IPDE_PageView* pPageView, CReader_Annot* pAnnot, int nGrip,
                                      const PDE_Point& press, const PDE_Point& release) {
  RouteDesignVoid(KindOf(pAnnot), [&](auto* p) { p->OnCancelResize(pPageView, pAnnot, nGrip, press, release); });
}

void CBF_AnnotHandler::MoveToPage(IPDE_PageView* pSource, IPDE_PageView* pTarget, CReader_Annot* pAnnot,
                                  const FX_RECT& oldRect, const FX_RECT& newRect) {
  RouteDesignVoid(KindOf(pAnnot), [&](auto* p) { p->MoveToPage(pSource, pTarget, pAnnot, oldRect, newRect); });
}

void CBF_AnnotHandler::OnEndMoveToPage(IPDE_PageView* pPageView, CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                                       int nCode) {
  RouteDesignVoid(KindOf(pAnnot), [&](auto* p) { p->OnEndMoveToPage(pPageView, pAnnot, rect, nCode); });
}

int CBF_AnnotHandler::IsCommandEnabled(const CFX_ByteString& kindName, int nCommand) {
  if (DesignNotifyActive())
    return 0;
  return RouteDesign(
      PartyOf(kindName), 0, [&](IPDE_AnnotHandler* p) { return p->IsCommandEnabled(kindName, nCommand); },
      [&](IPDE_AnnotDesigner* p) { return p->IsCommandEnabled(nCommand); });
}

HMENU CBF_AnnotHandler::BuildContextMenu(const CFX_ByteString& kindName) {
  if (DesignNotifyActive())
    return nullptr;
  // The result type is spelled out because a bare nullptr would be deduced as its own type and not
  // as HMENU.
  return RouteDesignCall<HMENU>(kindName, nullptr, [&](auto* p) { return p->BuildContextMenu(kindName); });
}

void CBF_AnnotHandler::OnContextMenuCommand(PDE_Value value, const CFX_ByteString& kindName, int nCommand) {
  if (DesignNotifyActive())
    return;
  RouteDesignVoid(kindName, [&](auto* p) { p->OnContextMenuCommand(value, kindName, nCommand); });
}

int CBF_AnnotHandler::CanCopy(const CFX_ByteString& kindName) {
  return RouteDesignCall(kindName, 0, [&](auto* p) { return p->CanCopy(kindName); });
}

int CBF_AnnotHandler::CanCut(const CFX_ByteString& kindName) {
  return RouteDesignCall(kindName, 0, [&](auto* p) { return p->CanCut(kindName); });
}

int CBF_AnnotHandler::CanPaste(const CFX_ByteString& kindName) {
  return RouteDesignCall(kindName, 0, [&](auto* p) { return p->CanPaste(kindName); });
}

CXML_Element* CBF_AnnotHandler::CopyAnnot(CReader_Annot* pAnnot) {
  return RouteDesignCall<CXML_Element*>(KindOf(pAnnot), nullptr,
                                        [&](auto* p) { return p->CopyAnnot(pAnnot); });
}

CReader_Annot* CBF_AnnotHandler::PasteAnnot(CXML_Element* pRecord, IPDE_PEPage* pPage,
                                            const CFX_FloatRect& rect) {
  // There is no annotation yet, so the kind that selects the party is read from the record.
  CFX_ByteString kind;
  GetRecordKind(kind, pRecord);
  return RouteDesignCall<CReader_Annot*>(
      kind, nullptr, [&](auto* p) { return p->PasteAnnot(pRecord, pPage, rect); });
}

int CBF_AnnotHandler::CanModify(IPDE_PEDocument* pDoc, const CFX_ByteString& kindName) {
  // Does not depend on the tool or the mode. A signature without its handler falls under the
  // document's rule, where both permissions are needed: 0x20 without 0x8 gives 0.
  if (IsSignature(kindName) && m_pSignature)
    return m_pSignature->CanModify(pDoc, kindName);
  return pDoc && pDoc->IsAllowed(0x20) && pDoc->IsAllowed(0x8) ? 1 : 0;
}

CFX_WideString& CBF_AnnotHandler::GetPropertiesTitle(CFX_WideString& title,
                                                     const CFX_ByteString& kindName) {
  // Emptied first, because the title itself is the fallback: in use mode, or with the party not
  // set, the caller gets an empty string.
  title.Empty();
  // The reference type is written out for both the template and the lambda; a lambda without it
  // would return a copy, which cannot be handed on as the caller's string.
  return RouteDesignCall<CFX_WideString&>(kindName, title, [&](auto* p) -> CFX_WideString& {
    return p->GetPropertiesTitle(title, kindName);
  });
}
