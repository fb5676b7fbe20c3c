#include "app/core/CLinkAndAnnotMousePtHandler.h"

#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"

namespace {

IReader_MousePtHandler* Named(const char* name) {
  CPE_AppImpl* pApp = GetHostApp();
  return pApp ? pApp->GetMousePtHandler(name) : nullptr;
}

// Hit objects are CDataType objects handed on as void*.
IReader_MousePtHandler* ForObject(void* pObject) {
  const CFX_ByteString kind = pObject ? static_cast<CDataType*>(pObject)->GetDataType() : CFX_ByteString();
  if (kind == "TextLink")
    return Named("TextLink");
  if (kind == "Annotation")
    return Named("Annotation");
  return Named("GuidesLine");
}

}  // namespace

CFX_ByteString& CLinkAndAnnotMousePtHandler::GetName(CFX_ByteString& name) {
  name = "Annotation&TextLink&GuidesLine";
  return name;
}

CDataType* CLinkAndAnnotMousePtHandler::HitTest(IPDE_PageView* pPageView, int x, int y) {
  for (const char* name : {"Annotation", "TextLink", "GuidesLine"}) {
    IReader_MousePtHandler* pHandler = Named(name);
    if (CDataType* pObject = pHandler ? pHandler->HitTest(pPageView, x, y) : nullptr)
      return pObject;
  }
  return nullptr;
}

#define FV_FORWARD(call)                                      \
  do {                                                        \
    IReader_MousePtHandler* pHandler = ForObject(pObject);    \
    return pHandler ? pHandler->call : 0;                     \
  } while (0)

int CLinkAndAnnotMousePtHandler::OnLButtonDown(IPDE_PageView* v, void* pObject, UINT f, const PDE_Point& pt) { FV_FORWARD(OnLButtonDown(v, pObject, f, pt)); }
int CLinkAndAnnotMousePtHandler::OnLButtonUp(IPDE_PageView* v, void* pObject, UINT f, const PDE_Point& pt) { FV_FORWARD(OnLButtonUp(v, pObject, f, pt)); }
int CLinkAndAnnotMousePtHandler::OnLButtonDblClk(IPDE_PageView* v, void* pObject, UINT f, const PDE_Point& pt) { FV_FORWARD(OnLButtonDblClk(v, pObject, f, pt)); }
int CLinkAndAnnotMousePtHandler::OnMouseMove(IPDE_PageView* v, void* pObject, UINT f, const PDE_Point& pt) { FV_FORWARD(OnMouseMove(v, pObject, f, pt)); }
int CLinkAndAnnotMousePtHandler::OnRButtonDown(IPDE_PageView* v, void* pObject, UINT f, const PDE_Point& pt) { FV_FORWARD(OnRButtonDown(v, pObject, f, pt)); }
int CLinkAndAnnotMousePtHandler::OnRButtonUp(IPDE_PageView* v, void* pObject, UINT f, const PDE_Point& pt) { FV_FORWARD(OnRButtonUp(v, pObject, f, pt)); }
int CLinkAndAnnotMousePtHandler::OnRButtonDblClk(IPDE_PageView* v, void* pObject, UINT f, const PDE_Point& pt) { FV_FORWARD(OnRButtonDblClk(v, pObject, f, pt)); }
int CLinkAndAnnotMousePtHandler::OnMouseWheel(IPDE_PageView* v, void* pObject, UINT f, short z, const PDE_Point& pt) { FV_FORWARD(OnMouseWheel(v, pObject, f, z, pt)); }

#undef FV_FORWARD

void CLinkAndAnnotMousePtHandler::OnMouseEnter(IPDE_PageView* v, void* pObject) {
  if (IReader_MousePtHandler* pHandler = ForObject(pObject))
    pHandler->OnMouseEnter(v, pObject);
}

void CLinkAndAnnotMousePtHandler::OnMouseExit(IPDE_PageView* v, void* pObject) {
  if (IReader_MousePtHandler* pHandler = ForObject(pObject))
    pHandler->OnMouseExit(v, pObject);
}
