/*
 * Finds the annotation under the mouse and passes its mouse input to the annotation handler
 * manager. HitTest asks the page view for the annotation at a point; the event methods take an
 * object as an untyped pointer, treat it as a CReader_Annot and hand back whatever the manager
 * returns. Nothing is kept between calls except the manager pointer, which is used without a null
 * check and is not deleted here.
 */
#include "annot/framework/CPDE_AnnotMousePointHandler.h"

#include "annot/framework/CPDE_AnnotHandlerMgr.h"
#include "annot/framework/annot_utilities.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PageView.h"

namespace {

// The cast checks no type, so the pointer must really denote a CReader_Annot. Null stays null and
// reaches the manager as a null annotation.
CReader_Annot* AnnotOf(void* pObject) { return static_cast<CReader_Annot*>(pObject); }

}  // namespace

CFX_ByteString& CPDE_AnnotMousePointHandler::GetName(CFX_ByteString& name) {
  name = annot::kAnnotationType;
  return name;
}

CDataType* CPDE_AnnotMousePointHandler::HitTest(IPDE_PageView* pPageView, int x, int y) {
  if (!pPageView)
    return nullptr;
  IPDE_DocView* pDocView = pPageView->GetDocView();
  // Only a doc view that reports read mode blocks the hit; a page view without a doc view is still
  // searched.
  if (pDocView && pDocView->IsReadMode())
    return nullptr;
  return pPageView->GetAnnotAtPoint(x, y, nullptr);
}

int CPDE_AnnotMousePointHandler::OnLButtonDown(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) { return m_pMgr->OnLButtonDown(v, AnnotOf(o), f, p); }
int CPDE_AnnotMousePointHandler::OnLButtonUp(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) { return m_pMgr->OnLButtonUp(v, AnnotOf(o), f, p); }
int CPDE_AnnotMousePointHandler::OnLButtonDblClk(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) { return m_pMgr->OnLButtonDblClk(v, AnnotOf(o), f, p); }
int CPDE_AnnotMousePointHandler::OnMouseMove(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) { return m_pMgr->OnMouseMove(v, AnnotOf(o), f, p); }
int CPDE_AnnotMousePointHandler::OnRButtonDown(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) { return m_pMgr->OnRButtonDown(v, AnnotOf(o), f, p); }
int CPDE_AnnotMousePointHandler::OnRButtonUp(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) { return m_pMgr->OnRButtonUp(v, AnnotOf(o), f, p); }
int CPDE_AnnotMousePointHandler::OnRButtonDblClk(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) { return m_pMgr->OnRButtonDblClk(v, AnnotOf(o), f, p); }
int CPDE_AnnotMousePointHandler::OnMouseWheel(IPDE_PageView* v, void* o, UINT f, short z, const PDE_Point& p) { return m_pMgr->OnMouseWheel(v, AnnotOf(o), f, z, p); }
void CPDE_AnnotMousePointHandler::OnMouseEnter(IPDE_PageView* v, void* o) { m_pMgr->OnMouseEnter(v, AnnotOf(o)); }
void CPDE_AnnotMousePointHandler::OnMouseExit(IPDE_PageView* v, void* o) { m_pMgr->OnMouseExit(v, AnnotOf(o)); }
