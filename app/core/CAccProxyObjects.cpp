/*
 * Answers accessibility queries about a document window and its pages. The queries check their out
 * pointers first and the link to the site or page view second, so a null pointer gives
 * E_INVALIDARG even on a disconnected proxy. The document proxy finds page proxies through their
 * page views and hands them out with an added reference. Create gives the owner one reference;
 * Disconnect clears the link and gives that reference back, and the object lives on until the last
 * client releases it.
 */
#include "app/core/CAccProxyObjects.h"

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"

using namespace acc;

namespace {

// Null for a null view. No reference is added, so a caller that passes the proxy on must add one.
CBaseProxyObject* ProxyOf(IPDE_PageView* pPageView) {
  return pPageView ? static_cast<CBaseProxyObject*>(pPageView->GetAccessibleProxy()) : nullptr;
}

// pProxy must not be null. AccVariant has no destructor to drop the added reference, so whoever
// receives the variant has to release it.
void SetDispatch(AccVariant* pOut, CBaseProxyObject* pProxy) {
  pOut->vt = VT_DISPATCH;
  pOut->pdispVal = pProxy;
  pProxy->AddRef();
}

}  // namespace

// One object serves every interface except kOther, so the result is this same pointer with a
// reference the caller must release.
acc::HRESULT CBaseProxyObject::QueryInterface(Interface iid, CBaseProxyObject** ppOut) {
  if (!ppOut)
    return E_INVALIDARG;
  if (iid == Interface::kOther) {
    *ppOut = nullptr;
    return E_NOINTERFACE;
  }
  *ppOut = this;
  AddRef();
  return S_OK;
}

long CBaseProxyObject::AddRef() { return ++m_nRef; }

long CBaseProxyObject::Release() {
  // The count is kept in a local because the member is gone once the object is deleted.
  const long count = --m_nRef;
  if (count == 0)
    delete this;
  return count;
}

// ---------------------------------------------------------------------------
// Document

CAccDocumentProxyObject* CAccDocumentProxyObject::Create(IAccViewerSite* pSite) {
  auto* pProxy = new CAccDocumentProxyObject(pSite);
  // The count starts at 0, so this makes the owner's reference the first one.
  pProxy->AddRef();
  return pProxy;
}

void CAccDocumentProxyObject::Disconnect() {
  // The link must be cleared before Release, which may delete this object. A second call would
  // take away a reference that belongs to a client.
  m_pSite = nullptr;
  Release();
}

// Counts the page views while the site has a document, and otherwise takes the site's page count.
acc::HRESULT CAccDocumentProxyObject::get_accChildCount(long* pCount) {
  if (!pCount)
    return E_INVALIDARG;
  if (!m_pSite)
    return CO_E_OBJNOTCONNECTED;
  *pCount = m_pSite->GetAccDocument() ? m_pSite->CountAccPageViews() : m_pSite->GetAccPageCount();
  return S_OK;
}

acc::HRESULT CAccDocumentProxyObject::get_accChild(const AccVariant& child, CBaseProxyObject** ppChild) {
  if (!ppChild)
    return E_INVALIDARG;
  *ppChild = nullptr;
  if (!m_pSite)
    return CO_E_OBJNOTCONNECTED;
  // Child ids are one-based, with 0 for the document itself. With 10 pages, ids 0 to 10 pass, and
  // id 3 asks for the page view at index 2.
  if (child.vt != VT_I4 || child.lVal < 0 || child.lVal > m_pSite->GetAccPageCount())
    return E_INVALIDARG;
  if (child.lVal == CHILDID_SELF)
    return QueryInterface(Interface::kDispatch, ppChild);
  // A page without a view, or whose view has no proxy, is refused like a bad id, with *ppChild
  // left null.
  CBaseProxyObject* pProxy = ProxyOf(m_pSite->GetAccPageView(static_cast<int>(child.lVal) - 1));
  if (!pProxy)
    return E_INVALIDARG;
  *ppChild = pProxy;
  pProxy->AddRef();
  return S_OK;
}

// Gives text such as "<path>,12 Pages"; without a document the call still succeeds, with empty
// text.
acc::HRESULT CAccDocumentProxyObject::get_accDescription(const AccVariant&, CFX_WideString* pText) {
  if (!pText)
    return E_INVALIDARG;
  if (!m_pSite)
    return CO_E_OBJNOTCONNECTED;
  pText->Empty();
  IPDE_PEDocument* pDoc = m_pSite->GetAccDocument();
  if (!pDoc)
    return S_OK;
  CFX_WideString path;
  pDoc->GetFilePath(path, 1, 1);
  pText->Format(u"%s,%d Pages", path.c_str(), pDoc->GetPageCount());
  return S_OK;
}

acc::HRESULT CAccDocumentProxyObject::get_accRole(const AccVariant&, AccVariant* pRole) {
  if (!pRole)
    return E_INVALIDARG;
  if (!m_pSite)
    return CO_E_OBJNOTCONNECTED;
  *pRole = AccVariant::I4(ROLE_SYSTEM_DOCUMENT);
  return S_OK;
}

acc::HRESULT CAccDocumentProxyObject::get_accState(const AccVariant&, AccVariant* pState) {
  if (!pState)
    return E_INVALIDARG;
  if (!m_pSite)
    return CO_E_OBJNOTCONNECTED;
  *pState = AccVariant::I4(STATE_SYSTEM_READONLY);
  return S_OK;
}

// The child argument is ignored: the rectangle is that of the whole window.
acc::HRESULT CAccDocumentProxyObject::accLocation(long* pLeft, long* pTop, long* pWidth, long* pHeight,
                                                  const AccVariant&) {
  if (!pLeft || !pTop || !pWidth || !pHeight)
    return E_INVALIDARG;
  if (!m_pSite)
    return CO_E_OBJNOTCONNECTED;
  const FX_RECT rect = m_pSite->GetAccScreenRect();
  *pLeft = rect.left;
  *pTop = rect.top;
  *pWidth = rect.Width();
  *pHeight = rect.Height();
  return S_OK;
}

acc::HRESULT CAccDocumentProxyObject::accHitTest(long x, long y, AccVariant* pAt) {
  if (!pAt)
    return E_INVALIDARG;
  if (!m_pSite)
    return CO_E_OBJNOTCONNECTED;
  *pAt = AccVariant();
  const FX_RECT screen = m_pSite->GetAccScreenRect();
  acc::HRESULT result = S_FALSE;
  // Right and bottom are exclusive: for a window from x = 100 to 900, 899 is inside and 900 is
  // not.
  if (x >= screen.left && x < screen.right && y >= screen.top && y < screen.bottom) {
    *pAt = AccVariant::I4(CHILDID_SELF);
    result = S_OK;
  }
  // The site expects client pixels, so the window origin is subtracted: screen point (130, 90)
  // with the window at (100, 50) becomes (30, 40). A page proxy found there replaces the plain
  // self id.
  if (CBaseProxyObject* pProxy = ProxyOf(m_pSite->GetAccPageViewAtPoint(static_cast<int>(x - screen.left),
                                                                         static_cast<int>(y - screen.top))))
    SetDispatch(pAt, pProxy);
  return result;
}

// ---------------------------------------------------------------------------
// Page

CAccPageProxyObject* CAccPageProxyObject::Create(IPDE_PageView* pPageView) {
  auto* pProxy = new CAccPageProxyObject(pPageView);
  pProxy->AddRef();
  return pProxy;
}

void CAccPageProxyObject::Disconnect() {
  m_pPageView = nullptr;
  Release();
}

// No annotation handler of the program gives annotations an accessible
// object, so a page has no accessible children.
acc::HRESULT CAccPageProxyObject::get_accChildCount(long* pCount) {
  if (!pCount)
    return E_INVALIDARG;
  if (!m_pPageView)
    return CO_E_OBJNOTCONNECTED;
  *pCount = 0;
  return S_OK;
}

// Only the page itself can be asked for; any other child gives S_FALSE and a null pointer.
acc::HRESULT CAccPageProxyObject::get_accChild(const AccVariant& child, CBaseProxyObject** ppChild) {
  if (!ppChild)
    return E_INVALIDARG;
  *ppChild = nullptr;
  if (!m_pPageView)
    return CO_E_OBJNOTCONNECTED;
  if (child.vt == VT_I4 && child.lVal == CHILDID_SELF)
    return QueryInterface(Interface::kDispatch, ppChild);
  return S_FALSE;
}

acc::HRESULT CAccPageProxyObject::get_accDescription(const AccVariant&, CFX_WideString* pText) {
  if (!pText)
    return E_INVALIDARG;
  if (!m_pPageView)
    return CO_E_OBJNOTCONNECTED;
  pText->Empty();
  IPDE_PEPage* pPage = m_pPageView->GetPage();
  // The page index is zero-based, so index 0 reads "Page 1". Without a page or its document the
  // text stays empty and the call succeeds.
  if (pPage && pPage->GetDocument())
    pText->Format(u"%s %d", u"Page", pPage->GetPageIndex() + 1);
  return S_OK;
}

acc::HRESULT CAccPageProxyObject::get_accRole(const AccVariant&, AccVariant* pRole) {
  if (!pRole)
    return E_INVALIDARG;
  if (!m_pPageView)
    return CO_E_OBJNOTCONNECTED;
  *pRole = AccVariant::I4(ROLE_SYSTEM_CLIENT);
  return S_OK;
}

acc::HRESULT CAccPageProxyObject::get_accState(const AccVariant&, AccVariant* pState) {
  if (!pState)
    return E_INVALIDARG;
  if (!m_pPageView)
    return CO_E_OBJNOTCONNECTED;
  // States are bits: a hidden page reports 0x40 | 0x8000 = 0x8040.
  long state = STATE_SYSTEM_READONLY;
  if (!m_pPageView->IsVisible())
    state |= STATE_SYSTEM_INVISIBLE;
  *pState = AccVariant::I4(state);
  return S_OK;
}

acc::HRESULT CAccPageProxyObject::accLocation(long* pLeft, long* pTop, long* pWidth, long* pHeight,
                                              const AccVariant&) {
  if (!pLeft || !pTop || !pWidth || !pHeight)
    return E_INVALIDARG;
  if (!m_pPageView)
    return CO_E_OBJNOTCONNECTED;
  // Reports the visible part of the page, taken from page units to device pixels and then to the
  // screen.
  CFX_FloatRect visible;
  m_pPageView->GetVisiblePageRect(visible);
  FX_RECT device;
  m_pPageView->PageRectToDevice(visible.left, visible.right, visible.bottom, visible.top, device);
  int x = device.left;
  int y = device.top;
  // Only the corner needs converting, because the move from client to screen leaves width and
  // height unchanged.
  m_pPageView->ClientToScreen(device.left, device.top, x, y);
  *pLeft = x;
  *pTop = y;
  *pWidth = device.Width();
  *pHeight = device.Height();
  return S_OK;
}

acc::HRESULT CAccPageProxyObject::accHitTest(long x, long y, AccVariant* pAt) {
  if (!pAt)
    return E_INVALIDARG;
  if (!m_pPageView)
    return CO_E_OBJNOTCONNECTED;
  *pAt = AccVariant();
  int cx = static_cast<int>(x);
  int cy = static_cast<int>(y);
  // The point is converted to client pixels to be compared with the page rectangle.
  m_pPageView->ScreenToClient(static_cast<int>(x), static_cast<int>(y), cx, cy);
  FX_RECT page;
  m_pPageView->GetPageRect(page);
  if (cx >= page.left && cx < page.right && cy >= page.top && cy < page.bottom) {
    *pAt = AccVariant::I4(CHILDID_SELF);
    return S_OK;
  }
  return S_FALSE;
}

acc::HRESULT CAccPageProxyObject::get_accFocus(AccVariant* pFocus) {
  if (!pFocus)
    return E_INVALIDARG;
  if (!m_pPageView)
    return CO_E_OBJNOTCONNECTED;
  *pFocus = AccVariant();
  // A missing page counts as having no focus annotation, so the page proxy itself is the answer.
  IPDE_PEPage* pPage = m_pPageView->GetPage();
  if (!pPage || !pPage->GetFocusAnnot())
    *pFocus = AccVariant::I4(CHILDID_SELF);
  return S_OK;
}

acc::HRESULT CAccPageProxyObject::accNavigate(long dir, const AccVariant& start, AccVariant* pEnd) {
  if (!pEnd)
    return E_INVALIDARG;
  if (!m_pPageView)
    return CO_E_OBJNOTCONNECTED;
  *pEnd = AccVariant();
  // Directions 1 to 4 are the spatial moves (up, down, left, right). They are accepted but lead
  // nowhere: success with an empty variant.
  if (dir >= 1 && dir <= 4)
    return S_OK;
  // Only 5 to 8 remain valid here, so 0 or 9 is an invalid argument.
  if (dir < NAVDIR_NEXT || dir > NAVDIR_LASTCHILD)
    return E_INVALIDARG;
  if (start.vt != VT_I4 || start.lVal != CHILDID_SELF)
    return S_OK;
  if (dir == NAVDIR_NEXT || dir == NAVDIR_PREVIOUS) {
    IPDE_PEPage* pPage = m_pPageView->GetPage();
    IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
    if (!pDoc)
      return S_OK;
    // From page index 4, next is 5 and previous is 3. From index 0, previous gives -1, which ends
    // with an empty variant rather than an error.
    const int target = pPage->GetPageIndex() + (dir == NAVDIR_NEXT ? 1 : -1);
    if (target < 0 || target >= pDoc->GetPageCount())
      return S_OK;
    IPDE_PEPage* pTarget = pDoc->GetPage(target);
    // The lookup uses this view's own window handle, so navigation stays within the same viewer. A
    // target without a view or proxy leaves the variant empty.
    IPDE_PageView* pView = pTarget ? pTarget->FindPageViewByViewer(m_pPageView->GetWindowHandle()) : nullptr;
    if (CBaseProxyObject* pProxy = ProxyOf(pView))
      SetDispatch(pEnd, pProxy);
  }
  // First and last child: pages have no accessible annotations.
  return S_OK;
}
