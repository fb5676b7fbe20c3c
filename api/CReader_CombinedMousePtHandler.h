#pragma once

// A mouse-pointer handler made of named handlers: its hit test asks them in
// order, and every event goes to the handler named by the hit object's kind,
// or to the last one for any other object and for none.

#include <initializer_list>
#include <vector>

#include "api/IPDE_App.h"
#include "api/IReader_MousePtHandler.h"

class CReader_CombinedMousePtHandler : public IReader_MousePtHandler {
 public:
  CReader_CombinedMousePtHandler(const char* name, std::initializer_list<const char*> parts)
      : m_Name(name), m_Parts(parts) {}

  CFX_ByteString& GetName(CFX_ByteString& name) override {
    name = m_Name;
    return name;
  }

  CDataType* HitTest(IPDE_PageView* pPageView, int x, int y) override {
    for (const char* part : m_Parts) {
      IReader_MousePtHandler* pHandler = Named(part);
      if (CDataType* pObject = pHandler ? pHandler->HitTest(pPageView, x, y) : nullptr)
        return pObject;
    }
    return nullptr;
  }

  // The handler an object's events go to; null when it is not registered.
  IReader_MousePtHandler* SelectTarget(void* pObject) {
    if (m_Parts.empty())
      return nullptr;
    // Hit objects are CDataType objects handed on as void*.
    const CFX_ByteString kind = pObject ? static_cast<CDataType*>(pObject)->GetDataType() : CFX_ByteString();
    for (const char* part : m_Parts) {
      if (kind == part)
        return Named(part);
    }
    return Named(m_Parts.back());
  }

  int OnLButtonDown(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) override { return Forward(o, &IReader_MousePtHandler::OnLButtonDown, v, o, f, p); }
  int OnLButtonUp(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) override { return Forward(o, &IReader_MousePtHandler::OnLButtonUp, v, o, f, p); }
  int OnLButtonDblClk(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) override { return Forward(o, &IReader_MousePtHandler::OnLButtonDblClk, v, o, f, p); }
  int OnMouseMove(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) override { return Forward(o, &IReader_MousePtHandler::OnMouseMove, v, o, f, p); }
  int OnRButtonDown(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) override { return Forward(o, &IReader_MousePtHandler::OnRButtonDown, v, o, f, p); }
  int OnRButtonUp(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) override { return Forward(o, &IReader_MousePtHandler::OnRButtonUp, v, o, f, p); }
  int OnRButtonDblClk(IPDE_PageView* v, void* o, UINT f, const PDE_Point& p) override { return Forward(o, &IReader_MousePtHandler::OnRButtonDblClk, v, o, f, p); }
  int OnMouseWheel(IPDE_PageView* v, void* o, UINT f, short z, const PDE_Point& p) override { return Forward(o, &IReader_MousePtHandler::OnMouseWheel, v, o, f, z, p); }

  void OnMouseEnter(IPDE_PageView* v, void* o) override {
    if (IReader_MousePtHandler* pTarget = SelectTarget(o))
      pTarget->OnMouseEnter(v, o);
  }
  void OnMouseExit(IPDE_PageView* v, void* o) override {
    if (IReader_MousePtHandler* pTarget = SelectTarget(o))
      pTarget->OnMouseExit(v, o);
  }

 protected:
  // The application whose handlers are combined; null while there is none.
  virtual IPDE_App* App() = 0;

 private:
  IReader_MousePtHandler* Named(const char* part) {
    IPDE_App* pApp = App();
    return pApp ? pApp->GetMousePtHandler(part) : nullptr;
  }

  template <typename Method, typename... Args>
  int Forward(void* pObject, Method method, Args... args) {
    IReader_MousePtHandler* pTarget = SelectTarget(pObject);
    return pTarget ? (pTarget->*method)(args...) : 0;
  }

  const char* m_Name;
  std::vector<const char*> m_Parts;
};
