/*
 * Joins the annotation handler and the guide-line handler into one, with annotations taking
 * precedence. HitTest asks the annotation handler first and the guide lines only if that finds
 * nothing; the mouse events then go through SelectTarget, which chooses the handler by the data
 * type of the object passed in. Both handlers are looked up by name in the application on every
 * call, so no pointer to them is held here, and a lookup that yields null turns the event into a
 * result of 0.
 */
#include "annot/framework/CPDE_AnnotMousePointHandlerMgr.h"

#include "annot/framework/annot_utilities.h"
#include "api/IPDE_App.h"

CFX_ByteString& CPDE_AnnotMousePointHandlerMgr::GetName(CFX_ByteString& name) {
  name = "Annotation&GuidesLine";
  return name;
}

CDataType* CPDE_AnnotMousePointHandlerMgr::HitTest(IPDE_PageView* pPageView, int x, int y) {
  if (!m_pApp)
    return nullptr;
  IReader_MousePtHandler* pAnnots = m_pApp->GetMousePtHandler(annot::kAnnotationType);
  // A missing annotation handler counts as no hit, so the guide lines still get their turn.
  if (CDataType* pHit = pAnnots ? pAnnots->HitTest(pPageView, x, y) : nullptr)
    return pHit;
  IReader_MousePtHandler* pGuides = m_pApp->GetMousePtHandler("GuidesLine");
  return pGuides ? pGuides->HitTest(pPageView, x, y) : nullptr;
}

// A null object, or one of any other type, goes to the guide-line handler, so events over an empty
// spot end up there. A non-null pObject must point to a CDataType, because its type is read
// through that cast.
IReader_MousePtHandler* CPDE_AnnotMousePointHandlerMgr::SelectTarget(void* pObject) {
  if (!m_pApp)
    return nullptr;
  const bool bAnnot = pObject && static_cast<CDataType*>(pObject)->GetDataType() == annot::kAnnotationType;
  return m_pApp->GetMousePtHandler(bAnnot ? annot::kAnnotationType : "GuidesLine");
}

// Expects the method's object parameter to be called o. It returns from the enclosing method and
// needs a call that yields a number, so OnMouseEnter and OnMouseExit, which return nothing, spell
// the same steps out.
#define FV_FORWARD(call)                                  \
  do {                                                    \
    IReader_MousePtHandler* pTarget = SelectTarget(o);    \
    return pTarget ? pTarget->call : 0;                   \
  } while (0)

int CPDE_AnnotMousePointHandlerMgr::OnLButtonDown(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) { FV_FORWARD(OnLButtonDown(v, o, f, p)); }
int CPDE_AnnotMousePointHandlerMgr::OnLButtonUp(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) { FV_FORWARD(OnLButtonUp(v, o, f, p)); }
int CPDE_AnnotMousePointHandlerMgr::OnLButtonDblClk(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) { FV_FORWARD(OnLButtonDblClk(v, o, f, p)); }
int CPDE_AnnotMousePointHandlerMgr::OnMouseMove(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) { FV_FORWARD(OnMouseMove(v, o, f, p)); }
int CPDE_AnnotMousePointHandlerMgr::OnRButtonDown(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) { FV_FORWARD(OnRButtonDown(v, o, f, p)); }
int CPDE_AnnotMousePointHandlerMgr::OnRButtonUp(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) { FV_FORWARD(OnRButtonUp(v, o, f, p)); }
int CPDE_AnnotMousePointHandlerMgr::OnRButtonDblClk(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) { FV_FORWARD(OnRButtonDblClk(v, o, f, p)); }
int CPDE_AnnotMousePointHandlerMgr::OnMouseWheel(IPDE_PageView* v, void* o, UINT f, short z, const PDE_Point& p) { FV_FORWARD(OnMouseWheel(v, o, f, z, p)); }

#undef FV_FORWARD

void CPDE_AnnotMousePointHandlerMgr::OnMouseEnter(IPDE_PageView* v, void* o) {
  if (IReader_MousePtHandler* pTarget = SelectTarget(o))
    pTarget->OnMouseEnter(v, o);
}

void CPDE_AnnotMousePointHandlerMgr::OnMouseExit(IPDE_PageView* v, void* o) {
  if (IReader_MousePtHandler* pTarget = SelectTarget(o))
    pTarget->OnMouseExit(v, o);
}
