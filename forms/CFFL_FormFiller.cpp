/*
 * Runs a form field's live control from creation to commit. Mouse and focus calls find or make the
 * control for a page view in m_Controls, and points are turned into control space before they are
 * passed on. While m_bActive is set, losing the focus commits the value through the script steps
 * and then ends the control. Those scripts can delete the filler, so the code after them tests the
 * alive token before it touches a member. An edit that gains the focus also gets an input method
 * and opens edit undo on the document, and both end when it loses the focus.
 */
#include "forms/CFFL_FormFiller.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include <map>

#include "annot/framework/CPDE_AnnotEditInputMethod.h"
#include "api/IBaseForm.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_InputMethod.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PlatformHandler.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_RegistryManager.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Widget.h"
#include "forms/CFFL_AutoComplete.h"
#include "forms/CFFL_EditUndoItem.h"
#include "forms/CFFL_IFormFiller.h"
#include "forms/CFFL_Module.h"
#include "forms/widget_appearance.h"
#include "platform/ui/window_handles.h"
#include "text/controls/CPWL_Edit.h"
#include "text/controls/CPWL_Wnd.h"
#include "text/controls/FieldActionData.h"
#include "text/controls/IPWL_Edit_Notify.h"
#include "text/controls/pwl_wnd_constants.h"
#include "text/engine/CPWL_FontMap.h"

namespace {

constexpr int kHintDelayMs = 800;

// A COLORREF keeps red in the low byte, then green, then blue: 0x00FF8000 gives red 0, green
// 128/255 (about 0.5) and blue 1.
PWL_Color RgbOf(COLORREF color) {
  return PWL_Color(COLORTYPE_RGB, static_cast<float>(color & 0xFF) / 255.0f,
                   static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                   static_cast<float>((color >> 16) & 0xFF) / 255.0f);
}

// The documents whose edit undo a filler opened, by the number its end
// callback gets.
struct EditUndoOwner {
  // Both are plain pointers that own nothing, so the document has to be tested as open before it
  // is used.
  IPDE_App* pApp;
  IPDE_PEDocument* pDoc;
};
std::map<int, EditUndoOwner>& EditUndoOwners() {
  static std::map<int, EditUndoOwner> owners;
  return owners;
}
// Incremented before use, so the first number handed out is 1 and 0 can mean that a filler has
// none yet.
int g_nNextEditUndoId = 0;

// An undo or redo of the main stack ends the field's editing: the focus
// goes, which commits the field.
void OnEndEditUndo(intptr_t nData) {
  // The callback gets a number instead of a filler pointer: a deleted filler has erased its entry,
  // so a late call finds nothing and returns.
  auto it = EditUndoOwners().find(nData);
  if (it == EditUndoOwners().end())
    return;
  // Copied out of the map, because moving the focus commits the field, and a script run by that
  // may delete the filler, whose destructor erases this entry.
  const EditUndoOwner owner = it->second;
  if (owner.pApp && owner.pApp->IsDocumentOpen(owner.pDoc))
    owner.pDoc->SetFocusAnnot(nullptr, 0);
}

}  // namespace

bool IsDirectionSettingRTL(IPDE_App* pApp) {
  IReader_RegistryManager* pStore = pApp ? pApp->GetRegistryManager() : nullptr;
  // The language's direction serves both as the default for the stored setting and as the answer
  // when there is no registry manager. Without an application the answer is false.
  const int def = pApp ? pApp->IsRTLLanguage() : 0;
  return (pStore ? pStore->GetInt(u"ContentEditor\\Editing", u"MPDirection", def) : def) != 0;
}

CFFL_FormFiller::CFFL_FormFiller(IPDE_App* pApp, CBF_Widget* pWidget)
    : m_pApp(pApp), m_pWidget(pWidget), m_pDocument(pWidget ? pWidget->GetDocument() : nullptr) {}

// The subclass part is already gone here, so virtual calls made while the controls are destroyed
// reach this class's versions. A subclass that needs its own overrides during that has to destroy
// its controls in its own destructor.
CFFL_FormFiller::~CFFL_FormFiller() {
  EndTimer();
  DestroyAllControls();
  if (m_nEditUndoId) {
    EditUndoOwners().erase(m_nEditUndoId);
    m_nEditUndoId = 0;
  }
}

IPDE_PEDocument* CFFL_FormFiller::GetDocument() const {
  // The stored pointer is checked against the open documents on each call, so callers must take
  // the document from here, and again after anything that may close it.
  return m_pApp && m_pDocument && m_pApp->IsDocumentOpen(m_pDocument) ? m_pDocument : nullptr;
}

CFFL_IFormFiller* CFFL_FormFiller::GetFormFiller() { return ::GetFormFiller(m_pApp); }

// ---------------------------------------------------------------------------
// Geometry

CFX_Matrix CFFL_FormFiller::GetWidgetMatrix() {
  const CFX_FloatRect rect = m_pWidget->GetAnnotRect();
  const float w = rect.Width(), h = rect.Height();
  CFX_Matrix matrix;
  // Each turn is followed by a shift that brings the control back onto the widget's box. For a
  // widget 100 wide and 20 high at 90 degrees, the control is 20 by 100: its corner (0, 0) goes to
  // (100, 0) and (20, 100) goes to (0, 20).
  switch (m_pWidget->GetRotate()) {
    case 90: matrix = CFX_Matrix(0, 1, -1, 0, w, 0); break;
    case 180: matrix = CFX_Matrix(-1, 0, 0, -1, w, h); break;
    case 270: matrix = CFX_Matrix(0, -1, 1, 0, 0, h); break;
    default: break;
  }
  // The page position is added to the shift the rotation has set, not assigned, or rotated widgets
  // would lose that shift.
  matrix.e += rect.left;
  matrix.f += rect.bottom;
  return matrix;
}

CFX_FloatRect CFFL_FormFiller::GetControlRect() {
  const CFX_FloatRect rect = m_pWidget->GetAnnotRect();
  // An odd number of quarter turns swaps the sides: 90 and 270 give 1 and 3, both odd, while 0 and
  // 180 give 0 and 2.
  if ((m_pWidget->GetRotate() / 90) & 1)
    return CFX_FloatRect(0, 0, rect.Height(), rect.Width());
  return CFX_FloatRect(0, 0, rect.Width(), rect.Height());
}

CFX_FloatRect CFFL_FormFiller::ControlToPageRect(const CFX_FloatRect& rect) {
  CFX_FloatRect out = rect;
  GetWidgetMatrix().TransformRect(out);
  return out;
}

CFX_PointF CFFL_FormFiller::PageToControlPoint(const CFX_PointF& point) {
  // The inverse of the matrix used for drawing, so a click lands on what is drawn under it at each
  // rotation.
  return GetWidgetMatrix().GetInverse().Transform(point);
}

CFX_PointF CFFL_FormFiller::DeviceToControlPoint(IPDE_PageView* pPageView, const PDE_Point& point) {
  float x = 0, y = 0;
  if (pPageView)
    pPageView->DevicePointToPage(point.x, point.y, x, y);
  return PageToControlPoint(CFX_PointF(x, y));
}

FX_RECT CFFL_FormFiller::PageToDeviceRect(IPDE_PageView* pPageView, const CFX_FloatRect& rect) {
  FX_RECT out;
  if (pPageView)
    pPageView->PageRectToDevice(rect.left, rect.right, rect.bottom, rect.top, out);
  return out;
}

FX_RECT& CFFL_FormFiller::GetViewBBox(FX_RECT& rect, IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  (void)pAnnot;
  CFX_FloatRect box = m_pWidget->GetAnnotRect();
  // The control's window may reach beyond the widget's rectangle, so both are united. The lookup
  // does not create a control, which keeps this usable from painting and from the hint timer.
  if (CPWL_Wnd* pControl = GetControl(pPageView, false))
    box.Union(ControlToPageRect(pControl->GetWindowRect()));
  rect = PageToDeviceRect(pPageView, box);
  // Page y grows upwards and device y downwards, so top and bottom can come out swapped until the
  // rectangle is normalized.
  rect.Normalize();
  const FX_RECT focus = GetFocusDeviceRect(pPageView);
  // An empty focus rectangle is left out, since uniting with one at the origin would stretch the
  // box to the window's corner.
  if (focus.right > focus.left && focus.bottom > focus.top)
    rect.Union(focus);
  // One more pixel on each side, so 10 to 50 becomes 9 to 51 and lines drawn on the edge are
  // repainted too.
  rect.left -= 1;
  rect.top -= 1;
  rect.right += 1;
  rect.bottom += 1;
  return rect;
}

FX_RECT CFFL_FormFiller::GetFocusDeviceRect(IPDE_PageView* pPageView) {
  CPWL_Wnd* pControl = GetControl(pPageView, false);
  if (!pControl)
    return FX_RECT();
  const CFX_FloatRect focus = pControl->GetFocusRect();
  if (focus.IsEmpty())
    return FX_RECT();
  FX_RECT rect = PageToDeviceRect(pPageView, ControlToPageRect(focus));
  rect.Normalize();
  return rect;
}

void CFFL_FormFiller::InvalidateViewBox(IPDE_PageView* pPageView, bool bErase) {
  (void)bErase;  // the page view repaints whole: nothing stays to erase
  HWND hWnd = pPageView ? pPageView->GetWindowHandle() : nullptr;
  if (!hWnd)
    return;
  FX_RECT box;
  GetViewBBox(box, pPageView, m_pWidget);
  platform::WinRect rect{box.left, box.top, box.right, box.bottom};
  platform::InvalidateRect(hWnd, &rect);
}

// ---------------------------------------------------------------------------
// Controls

void CFFL_FormFiller::BuildCreateParams(CPWL_CreateParam& cp) {
  // The rectangle is unrotated and starts at 0, 0. Rotation and page position come in later
  // through GetWidgetMatrix, both in drawing and in GetWindowMatrix.
  cp.rect = GetControlRect();
  // The control calls back into this filler, so the filler must outlive the controls it makes.
  cp.provider = this;
  cp.parent = nullptr;
  cp.flags = PWL_STYLE_BORDER | PWL_STYLE_BACKGROUND | PWL_STYLE_VISIBLE;
  if (m_pWidget->GetFieldFlags() & FORMFIELD_READONLY)
    cp.flags |= PWL_STYLE_READONLY;
  // One variable serves all three colour queries. It is read only after a query succeeds, so a
  // colour the widget lacks leaves the value already in cp.
  COLORREF color = 0;
  if (m_pWidget->GetFillColor(color))
    cp.backgroundColor = RgbOf(color);
  if (m_pWidget->GetBorderColor(color))
    cp.borderColor = RgbOf(color);
  cp.textColor = PWL_Color(COLORTYPE_GRAY, 0);
  if (m_pWidget->GetTextColor(color))
    cp.textColor = RgbOf(color);
  cp.fontSize = m_pWidget->GetFontSize();
  // A size of 0 or less is not used as a size: it turns on automatic sizing.
  if (cp.fontSize <= 0)
    cp.flags |= PWL_STYLE_AUTOFONTSIZE;
  cp.borderWidth = m_pWidget->GetBorderWidth();
  // Styles 2 and 3 double the width, so a border of 1 takes 2 units in the control. An unknown
  // style falls back to 0 with the width unchanged.
  switch (m_pWidget->GetBorderStyle()) {
    case 1:
      cp.borderStyle = 1;
      cp.dash = PWL_Dash(3, 3, 0);
      break;
    case 2:
      cp.borderStyle = 2;
      cp.borderWidth *= 2;
      break;
    case 3:
      cp.borderStyle = 3;
      cp.borderWidth *= 2;
      break;
    case 4: cp.borderStyle = 4; break;
    default: cp.borderStyle = 0; break;
  }
  cp.systemHandler = GetPlatformHandler(m_pApp);
  CPDF_Document* pPDFDoc = m_pWidget->GetPDFDocument();
  cp.fontMap = m_pApp ? m_pApp->GetFontMap(pPDFDoc) : nullptr;
  CBF_InterForm* pForm = m_pWidget->GetInterForm();
  cp.fontIndex = GetControlFontIndex(m_pApp, cp.fontMap, pPDFDoc, pForm ? pForm->GetInterForm() : nullptr,
                                     m_pWidget->GetFormControl(), "N");
  // A negative index means no font was found; the control then uses index 0.
  if (cp.fontIndex < 0)
    cp.fontIndex = 0;
}

CPWL_Wnd* CFFL_FormFiller::GetControl(IPDE_PageView* pPageView, bool bCreate) {
  if (!pPageView)
    return nullptr;
  auto it = m_Controls.find(pPageView);
  // A plain lookup returns the control as it is, even when the widget's appearance has changed
  // since. Only a call with bCreate brings it up to date.
  if (!bCreate)
    return it != m_Controls.end() ? it->second : nullptr;
  if (it != m_Controls.end()) {
    // The ages noted at creation tell whether the control is stale. If only the appearance
    // changed, the editing state is carried over; if the value changed as well, the field's new
    // value replaces what was typed. The control returned may be a new one, so callers must drop
    // pointers they held before.
    auto* pAttachment = static_cast<ControlAttachment*>(it->second->GetAttachedData());
    if (pAttachment && pAttachment->nAppearanceAge != m_pWidget->GetAppearanceAge())
      return ResetControl(pPageView, pAttachment->nValueAge == m_pWidget->GetValueAge() ? 1 : 0);
    return it->second;
  }
  CPWL_CreateParam cp;
  BuildCreateParams(cp);
  cp.attachedHWnd = pPageView->GetWindowHandle();
  // The attachment belongs to the filler, not to the control: DestroyControl deletes it, or the
  // failure branch below when no control is made.
  auto* pAttachment = new ControlAttachment;
  pAttachment->pWidget = m_pWidget;
  pAttachment->pPageView = pPageView;
  pAttachment->nAppearanceAge = m_pWidget->GetAppearanceAge();
  pAttachment->nValueAge = m_pWidget->GetValueAge();
  cp.attachedData = pAttachment;
  int nMEOptions = 0;
  GetWidgetMEOptions(m_pWidget->GetAnnotDict(), nMEOptions);
  // The widget's own direction option decides here and overrides what BuildCreateParams may have
  // set in this flag.
  if (nMEOptions)
    cp.flags |= PWL_STYLE_RTL;
  else
    cp.flags &= ~PWL_STYLE_RTL;
  CPWL_Wnd* pControl = CreateControl(cp, pPageView);
  if (!pControl) {
    delete pAttachment;
    return nullptr;
  }
  // Entered only once creation has succeeded, so a lookup made by a callback during CreateControl
  // does not find this control yet.
  m_Controls[pPageView] = pControl;
  return pControl;
}

CPWL_Wnd* CFFL_FormFiller::ResetControl(IPDE_PageView* pPageView, int bRestore) {
  (void)bRestore;
  return GetControl(pPageView, false);
}

CPWL_Wnd* CFFL_FormFiller::RebuildControl(IPDE_PageView* pPageView, int bRestore) {
  // The state has to be read before the old control is destroyed, as it is held in that control.
  if (bRestore)
    SaveEditState(pPageView);
  // The old control must leave the map first, or GetControl would find it again instead of making
  // a new one.
  DestroyControl(pPageView);
  CPWL_Wnd* pControl = nullptr;
  if (bRestore) {
    // RestoreEditState is expected to create the control itself; the line after it only looks it
    // up. With the empty base version the result is null.
    RestoreEditState(pPageView);
    pControl = GetControl(pPageView, false);
  } else {
    pControl = GetControl(pPageView, true);
  }
  m_pWidget->UpdateField();
  return pControl;
}

void CFFL_FormFiller::DestroyControl(IPDE_PageView* pPageView) {
  auto it = m_Controls.find(pPageView);
  if (it == m_Controls.end())
    return;
  CPWL_Wnd* pControl = it->second;
  // Removed from the map before it is torn down, so callbacks that run during Destroy no longer
  // find it through GetControl.
  m_Controls.erase(it);
  // Told while the control still exists, so that no pointer to it is kept after the delete.
  if (CFFL_AutoComplete* pAutoComplete = ::GetAutoComplete(m_pApp))
    pAutoComplete->OnControlDestroyed(pControl);
  auto* pAttachment = static_cast<ControlAttachment*>(pControl->GetAttachedData());
  // From here on GetWindowMatrix answers the identity for this control, so teardown callbacks do
  // not reach the page view.
  if (pAttachment)
    pAttachment->pPageView = nullptr;
  pControl->Destroy();
  delete pControl;
  // Deleted last, because the control may still hand it back in callbacks while it is being
  // destroyed.
  delete pAttachment;
}

void CFFL_FormFiller::DestroyAllControls() {
  // DestroyControl erases the entry, which would invalidate a loop iterator, so the first entry is
  // fetched anew each time.
  while (!m_Controls.empty())
    DestroyControl(m_Controls.begin()->first);
}

void CFFL_FormFiller::EndControl(IPDE_PageView* pPageView, bool bDestroy) {
  m_bActive = 0;
  // Must come before the destruction: the view box includes the control's window, and without the
  // control the area outside the widget would not be repainted.
  InvalidateViewBox(pPageView, true);
  if (bDestroy)
    DestroyControl(pPageView);
}

IPDE_PageView* CFFL_FormFiller::GetCurPageView() {
  IPDE_PEDocument* pDoc = GetDocument();
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  IPDE_PEPage* pPage = m_pWidget->GetPage();
  // The result is null when the document is closed or the active view or the page is missing.
  // GetControl accepts that and answers null in turn.
  return pDocView && pPage ? pDocView->GetPageView(pPage->GetPageIndex()) : nullptr;
}

IPDE_PageView* CFFL_FormFiller::GetEditPageView(IPDE_PEDocument* pDoc) {
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  if (!pDocView)
    return nullptr;
  if (CReader_Annot* pFocus = pDoc->GetFocusAnnot()) {
    IPDE_PEPage* pPage = pFocus->GetPage();
    // A focus annotation without a page gives null; it does not fall back to the current page
    // view.
    return pPage ? pDocView->GetPageView(pPage->GetPageIndex()) : nullptr;
  }
  return pDocView->GetCurrentPageView();
}

void CFFL_FormFiller::MarkDocumentModified() {
  if (IPDE_PEDocument* pDoc = GetDocument())
    pDoc->SetModified();
}

// ---------------------------------------------------------------------------
// Committing

int CFFL_FormFiller::CommitValue(IPDE_PageView* pPageView) {
  // An unchanged value skips all scripts, so merely passing the focus through a field runs none of
  // them.
  if (!IsValueChanged(pPageView))
    return 1;
  CFFL_IFormFiller* pFormFiller = GetFormFiller();
  if (!pFormFiller)
    return 1;
  // The steps below may run scripts that delete this filler.
  const std::weak_ptr<int> alive = GetAliveToken();
  CBF_Widget* pWidget = m_pWidget;
  int bResult = 1, bExit = 0;
  pFormFiller->RunCommitKeystroke(pWidget, pPageView, bResult, bExit);
  // The alive test stands before each further use of a member, since the step just run may have
  // deleted this object. The local copies stay readable even then.
  if (bExit || alive.expired())
    return 1;
  // A refusal is not reported to the caller: the typed value is dropped by rebuilding the control
  // from the field, without restoring the editing state.
  if (!bResult) {
    ResetControl(pPageView, 0);
    return 1;
  }
  bResult = 1;
  pFormFiller->RunValidate(pWidget, pPageView, bResult, bExit);
  if (bExit || alive.expired())
    return 1;
  if (!bResult) {
    ResetControl(pPageView, 0);
    return 1;
  }
  // Written only after both the keystroke and validate steps have accepted, and before calculate
  // and format, which work on the new value.
  WriteValue(pPageView);
  pFormFiller->RunCalculate(pWidget, pPageView, bExit);
  if (bExit || alive.expired())
    return 1;
  pFormFiller->RunFormat(pWidget, pPageView, bExit);
  if (bExit || alive.expired())
    return 1;
  // The value was written without the engine's change notification: the
  // form's listener (signatures a change invalidates) hears of it here.
  IPDE_PEDocument* pDoc = GetDocument();
  if (auto* pForm = dynamic_cast<CBF_InterForm*>(pDoc ? pDoc->GetFormHandler() : nullptr))
    pForm->NotifyFormChanged();
  return 1;
}

// ---------------------------------------------------------------------------
// Drawing and input

int CFFL_FormFiller::OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                            const CFX_Matrix* pMatrix, int nOption, int nOption2) {
  (void)hDC; (void)pAnnot; (void)nOption; (void)nOption2;
  // An existing control is drawn in place of the widget's stored appearance, and before the
  // visibility test. Its matrix goes from control space to page space and then through the
  // caller's matrix.
  if (CPWL_Wnd* pControl = GetControl(pPageView, false)) {
    CFX_Matrix matrix = GetWidgetMatrix();
    if (pMatrix)
      matrix.Concat(*pMatrix);
    pControl->DrawAppearance(pDevice, &matrix);
    return 1;
  }
  if (!m_pWidget->IsVisible())
    return 0;
  return m_pWidget->DrawAppearance(pDevice, pMatrix, 0, nullptr);
}

int CFFL_FormFiller::OnDrawInactive(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot,
                                    CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, int nOption,
                                    int nOption2) {
  (void)pPageView; (void)hDC; (void)pAnnot; (void)nOption; (void)nOption2;
  // Draws the stored appearance even while a control exists on this page view.
  return m_pWidget->DrawAppearance(pDevice, pMatrix, 0, nullptr);
}

void CFFL_FormFiller::StopHint() {
  // Stops a hint still waiting for its time as well as one already shown.
  EndTimer();
  m_pWidget->ReleaseHint();
}

void CFFL_FormFiller::OnMouseExit(IPDE_PageView* pPageView, CReader_Annot* pAnnot) {
  (void)pPageView; (void)pAnnot;
  StopHint();
}

int CFFL_FormFiller::OnLButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                   const PDE_Point& point) {
  (void)pAnnot; (void)nFlags;
  CPWL_Wnd* pControl = GetControl(pPageView, true);
  if (!pControl)
    return 0;
  // Set before the click is passed on: key, character and wheel events are ignored while this is
  // 0, and OnKillFocus commits only when it is set.
  m_bActive = 1;
  InvalidateViewBox(pPageView, true);
  // The control is called last, so no member is touched after a call that might delete the filler.
  pControl->OnLButtonDown(DeviceToControlPoint(pPageView, point));
  return 1;
}

int CFFL_FormFiller::OnLButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                 const PDE_Point& point) {
  (void)nFlags;
  CPWL_Wnd* pControl = GetControl(pPageView, false);
  if (!pControl)
    return 0;
  IPDE_PEDocument* pDoc = GetDocument();
  // If the focus went elsewhere between press and release, the filler is made inactive but its
  // control is kept, and it still gets the release so that its press is completed.
  if (!pDoc || pDoc->GetFocusAnnot() != pAnnot) {
    EndControl(pPageView, false);
    pControl = GetControl(pPageView, false);
    if (!pControl)
      return 1;
  }
  pControl->OnLButtonUp(DeviceToControlPoint(pPageView, point));
  return 1;
}

int CFFL_FormFiller::OnLButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                     const PDE_Point& point) {
  (void)pAnnot; (void)nFlags;
  CPWL_Wnd* pControl = GetControl(pPageView, false);
  if (!pControl)
    return 0;
  pControl->OnLButtonDblClk(DeviceToControlPoint(pPageView, point));
  return 1;
}

int CFFL_FormFiller::OnMouseMove(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                 const PDE_Point& point) {
  (void)pAnnot; (void)nFlags;
  // Only a real change of position restarts the wait. Repeated move events at the same point would
  // otherwise keep the 800 ms from ever running out.
  if (point.x != m_LastPoint.x || point.y != m_LastPoint.y) {
    StopHint();
    BeginTimer(kHintDelayMs);
    m_LastPoint = point;
  }
  // Hovering is enough to create the control, though it does not make the filler active.
  CPWL_Wnd* pControl = GetControl(pPageView, true);
  if (!pControl)
    return 0;
  pControl->OnMouseMove(DeviceToControlPoint(pPageView, point));
  return 1;
}

int CFFL_FormFiller::OnMouseWheel(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags, short zDelta,
                                  const PDE_Point& point) {
  (void)pAnnot; (void)nFlags;
  StopHint();
  if (!m_bActive)
    return 0;
  CPWL_Wnd* pControl = GetControl(pPageView, true);
  if (!pControl)
    return 0;
  const int handled = pControl->OnMouseWheel(zDelta, DeviceToControlPoint(pPageView, point));
  // The wheel has moved the content under a resting pointer, so the wait for the hint starts
  // again.
  if (handled)
    BeginTimer(kHintDelayMs);
  return handled;
}

int CFFL_FormFiller::OnRButtonDown(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                   const PDE_Point& point) {
  (void)pAnnot; (void)nFlags;
  // Creates the control if needed but, unlike the left button, leaves m_bActive alone.
  CPWL_Wnd* pControl = GetControl(pPageView, true);
  if (!pControl)
    return 0;
  pControl->OnRButtonDown(DeviceToControlPoint(pPageView, point));
  return 1;
}

int CFFL_FormFiller::OnRButtonUp(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                 const PDE_Point& point) {
  (void)pAnnot; (void)nFlags;
  CPWL_Wnd* pControl = GetControl(pPageView, false);
  if (!pControl)
    return 0;
  pControl->OnRButtonUp(DeviceToControlPoint(pPageView, point));
  return 1;
}

int CFFL_FormFiller::OnRButtonDblClk(IPDE_PageView* pPageView, CReader_Annot* pAnnot, UINT nFlags,
                                     const PDE_Point& point) {
  (void)pAnnot; (void)nFlags;
  CPWL_Wnd* pControl = GetControl(pPageView, false);
  if (!pControl)
    return 0;
  pControl->OnRButtonDblClk(DeviceToControlPoint(pPageView, point));
  return 1;
}

int CFFL_FormFiller::OnSetFocus(CReader_Annot* pAnnot) {
  IPDE_PageView* pPageView = GetCurPageView();
  if (CPWL_Wnd* pControl = GetControl(pPageView, true))
    pControl->SetFocus();
  // Set even when no control could be made, for instance without a page view; the key handlers
  // then find no control and answer 0.
  m_bActive = 1;
  InvalidateViewBox(pPageView, true);
  if (IPDE_PEDocument* pDoc = GetDocument())
    pDoc->SetSelection("FormFiller", pAnnot);
  return 1;
}

int CFFL_FormFiller::OnKillFocus(CReader_Annot* pAnnot) {
  (void)pAnnot;
  const std::weak_ptr<int> alive = GetAliveToken();
  if (m_bActive) {
    IPDE_PageView* pPageView = GetCurPageView();
    // The commit comes before the control loses the focus or is destroyed, because the value is
    // read from the control.
    CommitValue(pPageView);
    if (alive.expired())
      return 1;
    // Looked up again, because a refused value may have replaced the control during the commit.
    if (CPWL_Wnd* pControl = GetControl(pPageView, false))
      pControl->KillFocus();
    const int type = m_pWidget->GetFieldType();
    // Field types 4 and 6 keep their control for later use; for other types it is destroyed and
    // made again from the field when next needed.
    EndControl(pPageView, type != 4 && type != 6);
  }
  if (IPDE_PEDocument* pDoc = GetDocument())
    pDoc->ClearSelection(1);
  return 1;
}

int CFFL_FormFiller::OnKeyDown(CReader_Annot* pAnnot, UINT nKey, UINT nFlags) {
  (void)pAnnot; (void)nFlags;
  if (!m_bActive)
    return 0;
  CPWL_Wnd* pControl = GetControl(GetCurPageView(), false);
  return pControl ? pControl->OnKeyDown(static_cast<uint16_t>(nKey)) : 0;
}

int CFFL_FormFiller::OnKeyUp(CReader_Annot* pAnnot, UINT nKey, UINT nFlags) {
  (void)pAnnot; (void)nFlags;
  if (!m_bActive)
    return 0;
  CPWL_Wnd* pControl = GetControl(GetCurPageView(), false);
  return pControl ? pControl->OnKeyUp(static_cast<uint16_t>(nKey)) : 0;
}

int CFFL_FormFiller::OnChar(CReader_Annot* pAnnot, UINT nChar, UINT nFlags) {
  (void)pAnnot; (void)nFlags;
  if (!m_bActive)
    return 0;
  CPWL_Wnd* pControl = GetControl(GetCurPageView(), false);
  return pControl ? pControl->OnChar(static_cast<uint16_t>(nChar)) : 0;
}

// ---------------------------------------------------------------------------
// Typing

bool CFFL_FormFiller::FillTypingData(IPDE_PageView* pPageView, FieldActionData& data) {
  CPWL_Edit* pEdit = GetTypingEdit(pPageView);
  if (!pEdit)
    return false;
  data.fieldFull = pEdit->IsTextFull() ? 1 : 0;
  data.value = pEdit->GetText();
  if (data.fieldFull) {
    data.change.Empty();
    data.changeEx.Empty();
  }
  return true;
}

void CFFL_FormFiller::ApplyEventData(IPDE_PageView* pPageView, int nTrigger, const FieldActionData& data) {
  if (nTrigger != 12)
    return;
  if (CPWL_Edit* pEdit = GetTypingEdit(pPageView)) {
    pEdit->SetFocus();
    // The selection is set first because ReplaceSel works on it: with "abcd", selStart 1, selEnd 3
    // and the change "X", the edit ends up with "aXd".
    pEdit->SetSel(data.selStart, data.selEnd);
    pEdit->ReplaceSel(data.change);
  }
}

int CFFL_FormFiller::IsFieldFull(IPDE_PageView* pPageView) {
  CPWL_Edit* pEdit = GetTypingEdit(pPageView);
  return pEdit && pEdit->IsTextFull() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// The Edit menu

int CFFL_FormFiller::CanSelectAll(IPDE_PEDocument* pDoc) {
  // GetMenuEdit is virtual and asked anew for each command, so a subclass only has to name its
  // edit to get the whole menu.
  CPWL_Edit* pEdit = GetMenuEdit(pDoc);
  return pEdit && pEdit->CanSelectAll() ? 1 : 0;
}

int CFFL_FormFiller::CanDelete(IPDE_PEDocument* pDoc) {
  CPWL_Edit* pEdit = GetMenuEdit(pDoc);
  return pEdit && pEdit->CanClear() ? 1 : 0;
}

int CFFL_FormFiller::CanCopy(IPDE_PEDocument* pDoc) {
  CPWL_Edit* pEdit = GetMenuEdit(pDoc);
  return pEdit && pEdit->CanCopy() ? 1 : 0;
}

int CFFL_FormFiller::CanCut(IPDE_PEDocument* pDoc) {
  CPWL_Edit* pEdit = GetMenuEdit(pDoc);
  return pEdit && pEdit->CanCut() ? 1 : 0;
}

int CFFL_FormFiller::CanPaste(IPDE_PEDocument* pDoc) {
  CPWL_Edit* pEdit = GetMenuEdit(pDoc);
  return pEdit && pEdit->CanPaste() ? 1 : 0;
}

void CFFL_FormFiller::DoSelectAll(IPDE_PEDocument* pDoc) {
  if (CPWL_Edit* pEdit = GetMenuEdit(pDoc))
    pEdit->SelectAll();
}

void CFFL_FormFiller::DoDelete(IPDE_PEDocument* pDoc) {
  if (CPWL_Edit* pEdit = GetMenuEdit(pDoc))
    pEdit->Clear();
}

void CFFL_FormFiller::DoCopy(IPDE_PEDocument* pDoc) {
  if (CPWL_Edit* pEdit = GetMenuEdit(pDoc))
    pEdit->CopyText();
}

void CFFL_FormFiller::DoCut(IPDE_PEDocument* pDoc) {
  if (CPWL_Edit* pEdit = GetMenuEdit(pDoc))
    pEdit->CutText();
}

void CFFL_FormFiller::DoPaste(IPDE_PEDocument* pDoc) {
  if (CPWL_Edit* pEdit = GetMenuEdit(pDoc))
    pEdit->PasteText();
}

void CFFL_FormFiller::ClearSelection(IPDE_PEDocument* pDoc) {
  if (CPWL_Edit* pEdit = GetMenuEdit(pDoc))
    pEdit->SetSel(-1, -1);
}

// ---------------------------------------------------------------------------
// Edit controls: input method, edit undo and typing steps

void CFFL_FormFiller::OnEditFocusSet(CPWL_Wnd* pWnd) {
  // Other windows inside a control, such as a list, report focus here too. The name test drops
  // them and is what makes the cast below valid.
  if (!pWnd || pWnd->GetClassName() != "CPWL_Edit")
    return;
  auto* pEdit = static_cast<CPWL_Edit*>(pWnd);
  // The attachment hangs on the root window; the edit itself may be a child, as in a combo box.
  auto* pAttachment = static_cast<ControlAttachment*>(pWnd->GetRoot()->GetAttachedData());
  IPDE_PageView* pPageView = pAttachment ? pAttachment->pPageView : GetCurPageView();
  auto* pInputMethod = pPageView ? static_cast<IPDE_InputMethod*>(pPageView->GetInputMethod()) : nullptr;
  if (pInputMethod) {
    // The vector owns the adapter while the input method gets only a plain pointer, so the adapter
    // must stay until ClearHandler has been called.
    m_InputMethods.push_back(std::make_unique<CPDE_AnnotEditInputMethod>(pEdit));
    pInputMethod->SetHandler(m_InputMethods.back().get());
    pInputMethod->Activate();
    m_pInputMethod = pInputMethod;
  }
  // Gives null for a filler that does not implement the interface, so its edit reports no typing
  // steps.
  pEdit->SetEditNotify(dynamic_cast<IPWL_Edit_Notify*>(this));
  IPDE_PEDocument* pDoc = GetDocument();
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  if (pDoc && pUndo) {
    // The number is taken once and reused each time the focus returns. It is registered before
    // BeginEditUndo, so the end callback can find its owner.
    if (!m_nEditUndoId) {
      m_nEditUndoId = ++g_nNextEditUndoId;
      EditUndoOwners()[m_nEditUndoId] = EditUndoOwner{m_pApp, pDoc};
    }
    pUndo->BeginEditUndo(pDoc, &OnEndEditUndo, m_nEditUndoId);
  }
}

void CFFL_FormFiller::OnEditFocusKilled(CPWL_Wnd* pWnd) {
  if (!pWnd || pWnd->GetClassName() != "CPWL_Edit")
    return;
  auto* pEdit = static_cast<CPWL_Edit*>(pWnd);
  if (m_pInputMethod) {
    // The handler is cleared before the loop below frees the adapter it points to.
    m_pInputMethod->Deactivate();
    m_pInputMethod->ClearHandler();
    m_pInputMethod = nullptr;
  }
  // Runs backwards so that an erase shifts only entries already visited: removing index 1 of 3
  // moves the last one down, and index 0 comes next.
  for (size_t i = m_InputMethods.size(); i-- > 0;) {
    if (m_InputMethods[i]->GetEdit() == pEdit)
      m_InputMethods.erase(m_InputMethods.begin() + static_cast<std::ptrdiff_t>(i));
  }
  IPDE_PEDocument* pDoc = GetDocument();
  if (IPDE_Undo* pUndo = pDoc ? GetUndo(m_pApp) : nullptr)
    pUndo->EndEditUndo(pDoc);
  pEdit->SetEditNotify(nullptr);
}

void CFFL_FormFiller::AddEditUndoItem(CPWL_Edit* pEdit) {
  IPDE_PEDocument* pDoc = GetDocument();
  IPDE_Undo* pUndo = pDoc ? GetUndo(m_pApp) : nullptr;
  // While an undo or redo is running, the edit's changes are not recorded, or replaying a step
  // would add a new one.
  if (pUndo && pEdit && !pUndo->IsBusy(pDoc))
    pUndo->AddItem(pDoc, new CFFL_EditUndoItem(pEdit, u"Input Data"), 1);
}

// ---------------------------------------------------------------------------
// IPWL_Provider

CFX_Matrix CFFL_FormFiller::GetWindowMatrix(void* pAttachedData) {
  auto* pAttachment = static_cast<ControlAttachment*>(pAttachedData);
  if (!pAttachment || !pAttachment->pPageView)
    return CFX_Matrix();
  CFX_Matrix matrix = GetWidgetMatrix();
  CFX_Matrix display;
  // Without a display matrix the result stays in page space.
  if (pAttachment->pPageView->GetDisplayMatrix(display))
    matrix.Concat(display);
  return matrix;
}

CFX_WideString CFFL_FormFiller::LoadPopupMenuString(CPWL_Wnd* pWnd, int32_t nIndex) {
  (void)pWnd;
  IPDE_Annot* pBase = GetBaseAnnot(m_pApp);
  CFX_WideString text;
  if (pBase)
    pBase->LoadPopupMenuString(text, m_pDocument, static_cast<UINT>(nIndex));
  return text;
}

bool CFFL_FormFiller::CanUndo(CPWL_Wnd* pWnd) {
  auto* pEdit = dynamic_cast<CPWL_EditCtrl*>(pWnd);
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  IPDE_PEDocument* pDoc = GetDocument();
  // Both the edit and the document's undo stack must have something to undo; a window that is no
  // edit gives false.
  return pEdit && pEdit->CanUndo() && pUndo && pDoc && pUndo->CanUndo(pDoc);
}

bool CFFL_FormFiller::CanRedo(CPWL_Wnd* pWnd) {
  auto* pEdit = dynamic_cast<CPWL_EditCtrl*>(pWnd);
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  IPDE_PEDocument* pDoc = GetDocument();
  return pEdit && pEdit->CanRedo() && pUndo && pDoc && pUndo->CanRedo(pDoc);
}

void CFFL_FormFiller::Undo(CPWL_Wnd* pWnd) {
  if (!CanUndo(pWnd))
    return;
  // CanUndo has already ruled out null for both. The step goes through the document's stack, whose
  // item calls back into the edit, so the stack and the edit stay in step.
  GetUndo(m_pApp)->Undo(GetDocument());
}

void CFFL_FormFiller::Redo(CPWL_Wnd* pWnd) {
  if (!CanRedo(pWnd))
    return;
  GetUndo(m_pApp)->Redo(GetDocument());
}

// ---------------------------------------------------------------------------
// The hover hint

IPDE_PlatformHandler* CFFL_FormFiller::GetSystemHandler() const { return GetPlatformHandler(m_pApp); }

void CFFL_FormFiller::TimerProc() {
  IPDE_PageView* pPageView = GetCurPageView();
  HWND hWnd = pPageView ? pPageView->GetWindowHandle() : nullptr;
  QWidget* pView = hWnd ? platform::GetHandleWidget(hWnd) : nullptr;
  if (!pView)
    return;
  const QPoint screen = QCursor::pos();
  // Another window or popup may lie over the view at this point; then no hint is shown.
  if (QApplication::widgetAt(screen) != pView)
    return;
  const QPoint client = pView->mapFromGlobal(screen);
  FX_RECT box;
  GetViewBBox(box, pPageView, m_pWidget);
  // The pointer may have left the field while the timer ran, so its present position is tested
  // instead of m_LastPoint.
  if (!box.Contains(client.x(), client.y()))
    return;
  CFX_WideString tip;
  // Only an active control supplies its own tip; otherwise ShowHint gets an empty text.
  if (m_bActive) {
    if (CPWL_Wnd* pControl = GetControl(pPageView, false)) {
      const PDE_Point point{client.x(), client.y()};
      tip = pControl->GetTipText(DeviceToControlPoint(pPageView, point));
    }
  }
  POINT at;
  at.x = client.x();
  at.y = client.y();
  m_pWidget->ShowHint(hWnd, at, tip);
}
