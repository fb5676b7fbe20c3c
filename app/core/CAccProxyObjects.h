#pragma once

// What assistive clients (screen readers) see of an open document: the
// document proxy presents the page view window as a read-only document whose
// children are the shown pages; each page view owns a page proxy that
// presents its page as a read-only client area. The answers (result codes,
// variant kinds, roles, states, navigation) are kept here free of any
// toolkit; the shell adapts them to its accessibility framework. An owner
// clears its proxy's link when it goes, so a client still holding the proxy
// is answered "not connected" and never reaches the destroyed view.

#include <atomic>
#include <cstdint>

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class IPDE_PEDocument;
class IPDE_PageView;

namespace acc {

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT CO_E_OBJNOTCONNECTED = static_cast<HRESULT>(0x800401FDu);

constexpr int VT_EMPTY = 0;
constexpr int VT_I4 = 3;
constexpr int VT_DISPATCH = 9;
constexpr long CHILDID_SELF = 0;
constexpr long ROLE_SYSTEM_CLIENT = 10;
constexpr long ROLE_SYSTEM_DOCUMENT = 15;
constexpr long STATE_SYSTEM_READONLY = 0x40;
constexpr long STATE_SYSTEM_INVISIBLE = 0x8000;
constexpr long NAVDIR_NEXT = 5;
constexpr long NAVDIR_PREVIOUS = 6;
constexpr long NAVDIR_FIRSTCHILD = 7;
constexpr long NAVDIR_LASTCHILD = 8;

enum class Interface { kAccessible, kDispatch, kUnknown, kOther };

}  // namespace acc

class CBaseProxyObject;

// A variant as the accessibility interface passes it.
struct AccVariant {
  int vt = acc::VT_EMPTY;
  long lVal = 0;
  CBaseProxyObject* pdispVal = nullptr;  // holds a reference when set by a proxy

  static AccVariant I4(long value) {
    AccVariant v;
    v.vt = acc::VT_I4;
    v.lVal = value;
    return v;
  }
};

class CBaseProxyObject {
 public:
  virtual ~CBaseProxyObject() = default;

  acc::HRESULT QueryInterface(acc::Interface iid, CBaseProxyObject** ppOut);
  long AddRef();
  long Release();
  long GetRefCount() const { return m_nRef.load(); }

  acc::HRESULT GetTypeInfoCount() { return acc::E_NOTIMPL; }
  acc::HRESULT get_accHelp() { return acc::E_NOTIMPL; }
  acc::HRESULT get_accHelpTopic() { return acc::E_NOTIMPL; }
  acc::HRESULT get_accName(CFX_WideString*) { return acc::E_NOTIMPL; }
  acc::HRESULT get_accValue(CFX_WideString*) { return acc::E_NOTIMPL; }

  virtual int IsConnected() const = 0;
  virtual acc::HRESULT get_accChildCount(long* pCount) = 0;
  virtual acc::HRESULT get_accChild(const AccVariant& child, CBaseProxyObject** ppChild) = 0;
  virtual acc::HRESULT get_accDescription(const AccVariant& child, CFX_WideString* pText) = 0;
  virtual acc::HRESULT get_accRole(const AccVariant& child, AccVariant* pRole) = 0;
  virtual acc::HRESULT get_accState(const AccVariant& child, AccVariant* pState) = 0;
  virtual acc::HRESULT accLocation(long* pLeft, long* pTop, long* pWidth, long* pHeight, const AccVariant& child) = 0;
  virtual acc::HRESULT accHitTest(long x, long y, AccVariant* pAt) = 0;
  virtual acc::HRESULT accNavigate(long dir, const AccVariant& start, AccVariant* pEnd) {
    (void)dir; (void)start; (void)pEnd;
    return IsConnected() ? acc::E_NOTIMPL : acc::CO_E_OBJNOTCONNECTED;
  }

 private:
  std::atomic<long> m_nRef{0};
};

// What the document proxy asks of the page view window.
class IAccViewerSite {
 public:
  virtual ~IAccViewerSite() = default;
  virtual IPDE_PEDocument* GetAccDocument() = 0;
  virtual int GetAccPageCount() = 0;
  virtual int CountAccPageViews() = 0;
  virtual IPDE_PageView* GetAccPageView(int n) = 0;
  virtual IPDE_PageView* GetAccPageViewAtPoint(int x, int y) = 0;
  // The window's client rectangle in screen pixels.
  virtual FX_RECT GetAccScreenRect() = 0;
};

class CAccDocumentProxyObject : public CBaseProxyObject {
 public:
  // Made with one reference, the owner's.
  static CAccDocumentProxyObject* Create(IAccViewerSite* pSite);
  // The owner goes: the link is cleared and its reference released.
  void Disconnect();

  int IsConnected() const override { return m_pSite ? 1 : 0; }
  acc::HRESULT get_accChildCount(long* pCount) override;
  acc::HRESULT get_accChild(const AccVariant& child, CBaseProxyObject** ppChild) override;
  acc::HRESULT get_accDescription(const AccVariant& child, CFX_WideString* pText) override;
  acc::HRESULT get_accRole(const AccVariant& child, AccVariant* pRole) override;
  acc::HRESULT get_accState(const AccVariant& child, AccVariant* pState) override;
  acc::HRESULT accLocation(long* pLeft, long* pTop, long* pWidth, long* pHeight, const AccVariant& child) override;
  acc::HRESULT accHitTest(long x, long y, AccVariant* pAt) override;

 private:
  explicit CAccDocumentProxyObject(IAccViewerSite* pSite) : m_pSite(pSite) {}
  IAccViewerSite* m_pSite;
};

class CAccPageProxyObject : public CBaseProxyObject {
 public:
  static CAccPageProxyObject* Create(IPDE_PageView* pPageView);
  void Disconnect();
  IPDE_PageView* GetPageView() const { return m_pPageView; }

  int IsConnected() const override { return m_pPageView ? 1 : 0; }
  acc::HRESULT get_accChildCount(long* pCount) override;
  acc::HRESULT get_accChild(const AccVariant& child, CBaseProxyObject** ppChild) override;
  acc::HRESULT get_accDescription(const AccVariant& child, CFX_WideString* pText) override;
  acc::HRESULT get_accRole(const AccVariant& child, AccVariant* pRole) override;
  acc::HRESULT get_accState(const AccVariant& child, AccVariant* pState) override;
  acc::HRESULT accLocation(long* pLeft, long* pTop, long* pWidth, long* pHeight, const AccVariant& child) override;
  acc::HRESULT accHitTest(long x, long y, AccVariant* pAt) override;
  acc::HRESULT accNavigate(long dir, const AccVariant& start, AccVariant* pEnd) override;
  // The focus inside the page while the viewer window has the keyboard
  // focus (the shell answers another focused window itself): the page
  // itself without a focus annotation; empty for a focus annotation, which
  // has no accessible object.
  acc::HRESULT get_accFocus(AccVariant* pFocus);

 private:
  explicit CAccPageProxyObject(IPDE_PageView* pPageView) : m_pPageView(pPageView) {}
  IPDE_PageView* m_pPageView;
};
