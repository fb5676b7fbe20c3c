/*
 * Passes captured mouse input to the handler manager, whose button and key-step state decides what
 * is still open. Releases, double clicks and wheel turns are forwarded with the object they came
 * with. A move or a new press may find a button still held in the manager, so the missing release
 * is made up here before anything else is forwarded. Moves go to the active document's editing
 * object instead of the object passed in.
 */
#include "annot/framework/CPDE_AnnotCaptureHandler.h"

#include "annot/framework/CPDE_AnnotHandlerMgr.h"
#include "annot/framework/annot_utilities.h"
#include "api/CReader_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "platform/ui/tool_feedback.h"
#include "platform/ui/window_functions.h"

namespace {

CReader_Annot* AnnotOf(void* pObject) { return static_cast<CReader_Annot*>(pObject); }

}  // namespace

CFX_ByteString& CPDE_AnnotCaptureHandler::GetName(CFX_ByteString& name) {
  // EndCapturedDrag compares the document's editing type with this same constant, so the name
  // given here and the one tested there must stay equal.
  name = annot::kCaptureName;
  return name;
}

int CPDE_AnnotCaptureHandler::PressAgain(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point,
                                         bool bRight) {
  CReader_Annot* pAnnot = AnnotOf(pObject);
  // A press without an object returns 1 before EndCapturedDrag is reached, so the held drag goes
  // on.
  if (!pAnnot)
    return 1;
  // The release comes before the new press; otherwise the manager would get a second button-down
  // while the first is still open.
  EndCapturedDrag();
  IPDE_PEDocument* pDoc = annot::DocumentOf(pAnnot);
  if (!pDoc || !pDoc->HasPageView(pPageView) || !pDoc->HasAnnot(pAnnot))
    return 1;
  return bRight ? m_pMgr->OnRButtonDown(pPageView, pAnnot, nFlags, point)
                : m_pMgr->OnLButtonDown(pPageView, pAnnot, nFlags, point);
}

int CPDE_AnnotCaptureHandler::OnLButtonDown(IPDE_PageView* pPageView, void* pObject, UINT nFlags,
                                           const PDE_Point& point) {
  return PressAgain(pPageView, pObject, nFlags, point, false);
}

int CPDE_AnnotCaptureHandler::OnLButtonUp(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) {
  return m_pMgr->OnLButtonUp(pPageView, AnnotOf(pObject), nFlags, point);
}

int CPDE_AnnotCaptureHandler::OnLButtonDblClk(IPDE_PageView* pPageView, void* pObject, UINT nFlags,
                                             const PDE_Point& point) {
  return m_pMgr->OnLButtonDblClk(pPageView, AnnotOf(pObject), nFlags, point);
}

int CPDE_AnnotCaptureHandler::OnMouseMove(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) {
  (void)pObject;
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pDoc)
    return 0;
  void* pEditing = pDoc->GetEditingObject();
  // The manager believes the left button is down but the message says otherwise. With only the
  // right button held, nFlags & MK_LBUTTON is 0 and the left drag is closed. Unlike the
  // right-button case below, the move is still delivered afterwards.
  if (m_pMgr->IsLButtonDown() && !(nFlags & MK_LBUTTON))
    m_pMgr->OnLButtonUp(pPageView, AnnotOf(pEditing), nFlags, point);
  if (m_pMgr->IsRButtonDown() && !(nFlags & MK_RBUTTON)) {
    m_pMgr->OnRButtonUp(pPageView, AnnotOf(pEditing), 0, point);
    return 1;
  }
  // Read again because the release just sent may have changed the editing object; with none left
  // the move returns 0.
  pEditing = pDoc->GetEditingObject();
  return pEditing ? m_pMgr->OnMouseMove(pPageView, AnnotOf(pEditing), nFlags, point) : 0;
}

int CPDE_AnnotCaptureHandler::OnRButtonDown(IPDE_PageView* pPageView, void* pObject, UINT nFlags,
                                           const PDE_Point& point) {
  return PressAgain(pPageView, pObject, nFlags, point, true);
}

int CPDE_AnnotCaptureHandler::OnRButtonUp(IPDE_PageView* pPageView, void* pObject, UINT nFlags, const PDE_Point& point) {
  return m_pMgr->OnRButtonUp(pPageView, AnnotOf(pObject), nFlags, point);
}

int CPDE_AnnotCaptureHandler::OnRButtonDblClk(IPDE_PageView* pPageView, void* pObject, UINT nFlags,
                                             const PDE_Point& point) {
  return m_pMgr->OnRButtonDblClk(pPageView, AnnotOf(pObject), nFlags, point);
}

int CPDE_AnnotCaptureHandler::OnMouseWheel(IPDE_PageView* pPageView, void* pObject, UINT nFlags, short zDelta,
                                          const PDE_Point& point) {
  return pPageView ? m_pMgr->OnMouseWheel(pPageView, AnnotOf(pObject), nFlags, zDelta, point) : 0;
}

void CPDE_AnnotCaptureHandler::EndCapturedDrag() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pDoc)
    return;
  CFX_ByteString type;
  // Another capture may hold the editing object, and its drag is not this handler's to end.
  if (pDoc->GetEditingType(type) != annot::kCaptureName)
    return;
  IPDE_DocView* pDocView = pDoc->GetActiveDocView();
  IPDE_PageView* pPageView = pDocView ? pDocView->GetCurrentPageView() : nullptr;
  // The pointer's position now stands for that of the last message.
  POINT cursor;
  platform::GetCursorPos(&cursor);
  // Mouse messages carry client coordinates while the cursor position is in screen coordinates,
  // hence the conversion to the page view's window.
  if (pPageView)
    platform::ScreenToClient(pPageView->GetWindowHandle(), &cursor);
  PDE_Point point;
  point.x = cursor.x;
  point.y = cursor.y;
  CReader_Annot* pEditing = AnnotOf(pDoc->GetEditingObject());
  // At most one button is released here, the left one taking precedence, with flags 0.
  if (m_pMgr->IsLButtonDown())
    m_pMgr->OnLButtonUp(pPageView, pEditing, 0, point);
  else if (m_pMgr->IsRButtonDown())
    m_pMgr->OnRButtonUp(pPageView, pEditing, 0, point);
  // Tested apart from the buttons. No key message is at hand, so the manager supplies the key it
  // remembers as held.
  if (m_pMgr->IsKeyStepActive())
    m_pMgr->OnKeyUp(pDoc, pEditing, m_pMgr->GetHeldKey(), 0);
}
