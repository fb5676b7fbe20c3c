#include "app/shell/AccessibleViews.h"

#include <QApplication>

#include <QAccessible>
#include <QAccessibleWidget>

#include <map>

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "app/core/CAccProxyObjects.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/shell/CPE_ViewPage.h"
#include "platform/ui/qt_string.h"

namespace {

// The document proxy's view of a page view window.
class PreviewSite : public IAccViewerSite {
 public:
  explicit PreviewSite(CPE_Preview* pPreview) : m_pPreview(pPreview) {}
  IPDE_PEDocument* GetAccDocument() override { return m_pPreview->GetDocument(); }
  int GetAccPageCount() override { return m_pPreview->GetPageCount(); }
  int CountAccPageViews() override {
    IPDE_DocView* pDocView = DocView();
    return pDocView ? pDocView->CountVisiblePageViews() : 0;
  }
  IPDE_PageView* GetAccPageView(int n) override {
    IPDE_DocView* pDocView = DocView();
    return pDocView ? pDocView->GetVisiblePageView(n) : m_pPreview->GetPageView(n);
  }
  IPDE_PageView* GetAccPageViewAtPoint(int x, int y) override {
    // A page's child is the page itself, not the margin around it.
    if (CPE_DocViewImpl* pDocView = DocView())
      return pDocView->HitTestPageView(x, y, 0);
    const int page = m_pPreview->PageIndexAtPoint(x, y, 0);
    return page >= 0 ? m_pPreview->GetPageView(page) : nullptr;
  }
  FX_RECT GetAccScreenRect() override {
    const QPoint origin = m_pPreview->mapToGlobal(QPoint(0, 0));
    return FX_RECT(origin.x(), origin.y(), origin.x() + m_pPreview->width(), origin.y() + m_pPreview->height());
  }

 private:
  CPE_DocViewImpl* DocView() const {
    CPE_View* pView = m_pPreview->GetOwnerView();
    return pView ? pView->GetDocViewImpl() : nullptr;
  }
  CPE_Preview* m_pPreview;
};

struct ProxyRecord {
  std::unique_ptr<PreviewSite> site;
  CAccDocumentProxyObject* proxy = nullptr;
};

std::map<CPE_Preview*, ProxyRecord>& Records() {
  static std::map<CPE_Preview*, ProxyRecord> records;
  return records;
}

QString Description(CBaseProxyObject* pProxy) {
  CFX_WideString text;
  if (!pProxy || pProxy->get_accDescription(AccVariant::I4(acc::CHILDID_SELF), &text) != acc::S_OK)
    return QString();
  return platform::ToQString(text);
}

QRect Location(CBaseProxyObject* pProxy) {
  long left = 0, top = 0, width = 0, height = 0;
  if (!pProxy || pProxy->accLocation(&left, &top, &width, &height, AccVariant::I4(acc::CHILDID_SELF)) != acc::S_OK)
    return QRect();
  return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width), static_cast<int>(height));
}

class PreviewAccessible;

// One page of the window; holds a reference on its proxy, which answers
// "not connected" once the page view is gone.
class PageAccessible : public QAccessibleInterface {
 public:
  PageAccessible(PreviewAccessible* pParent, CBaseProxyObject* pProxy) : m_pParent(pParent), m_pProxy(pProxy) {
    m_pProxy->AddRef();
  }
  ~PageAccessible() override { m_pProxy->Release(); }

  bool isValid() const override { return m_pProxy->IsConnected(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name || t == QAccessible::Description ? Description(m_pProxy) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return Location(m_pProxy); }
  QAccessible::Role role() const override { return QAccessible::Client; }
  QAccessible::State state() const override {
    QAccessible::State s;
    AccVariant state;
    if (m_pProxy->get_accState(AccVariant::I4(acc::CHILDID_SELF), &state) != acc::S_OK) {
      s.invalid = true;
      return s;
    }
    s.readOnly = (state.lVal & acc::STATE_SYSTEM_READONLY) != 0;
    s.invisible = (state.lVal & acc::STATE_SYSTEM_INVISIBLE) != 0;
    return s;
  }
  CBaseProxyObject* proxy() const { return m_pProxy; }
  QAccessibleInterface* focusChild() const override;

 private:
  PreviewAccessible* m_pParent;
  CBaseProxyObject* m_pProxy;
};

class PreviewAccessible : public QAccessibleWidget {
 public:
  explicit PreviewAccessible(CPE_Preview* pPreview)
      : QAccessibleWidget(pPreview, QAccessible::Document), m_pPreview(pPreview) {
    m_pProxy = AccDocumentProxyFor(pPreview);
    m_pProxy->AddRef();
  }
  ~PreviewAccessible() override {
    for (auto& entry : m_Pages)
      QAccessible::deleteAccessibleInterface(entry.second);
    m_pProxy->Release();
  }

  bool isValid() const override { return m_pProxy->IsConnected() && QAccessibleWidget::isValid(); }
  QAccessible::Role role() const override { return QAccessible::Document; }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description)
      return Description(m_pProxy);
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    return s;
  }
  int childCount() const override {
    long count = 0;
    return m_pProxy->get_accChildCount(&count) == acc::S_OK ? static_cast<int>(count) : 0;
  }
  QAccessibleInterface* child(int index) const override {
    CBaseProxyObject* pChild = nullptr;
    if (m_pProxy->get_accChild(AccVariant::I4(index + 1), &pChild) != acc::S_OK || !pChild)
      return nullptr;
    QAccessibleInterface* pIface = PageFor(pChild);
    pChild->Release();
    return pIface;
  }
  int indexOfChild(const QAccessibleInterface* pChild) const override {
    const int count = childCount();
    for (int i = 0; i < count; ++i) {
      if (child(i) == pChild)
        return i;
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    AccVariant at;
    m_pProxy->accHitTest(x, y, &at);
    if (at.vt != acc::VT_DISPATCH || !at.pdispVal)
      return nullptr;
    QAccessibleInterface* pIface = PageFor(at.pdispVal);
    at.pdispVal->Release();
    return pIface;
  }

  // The page interface of a page proxy, made once and kept registered.
  QAccessibleInterface* PageFor(CBaseProxyObject* pProxy) const {
    auto it = m_Pages.find(pProxy);
    if (it != m_Pages.end()) {
      QAccessibleInterface* pIface = QAccessible::accessibleInterface(it->second);
      if (pIface && pIface->isValid())
        return pIface;
      QAccessible::deleteAccessibleInterface(it->second);
      m_Pages.erase(it);
    }
    auto* pPage = new PageAccessible(const_cast<PreviewAccessible*>(this), pProxy);
    m_Pages[pProxy] = QAccessible::registerAccessibleInterface(pPage);
    return pPage;
  }
  QWindow* windowHandle() const { return QAccessibleWidget::window(); }

 private:
  CPE_Preview* m_pPreview;
  CAccDocumentProxyObject* m_pProxy = nullptr;
  mutable std::map<CBaseProxyObject*, QAccessible::Id> m_Pages;
};

QWindow* PageAccessible::window() const { return m_pParent->windowHandle(); }
QAccessibleInterface* PageAccessible::parent() const { return m_pParent; }

QAccessibleInterface* PageAccessible::focusChild() const {
  // The keyboard focus in another window: that window's object.
  QWidget* pFocus = QApplication::focusWidget();
  if (pFocus && pFocus != m_pParent->object())
    return QAccessible::queryAccessibleInterface(pFocus);
  // In the viewer the page itself, or a focus annotation without an
  // object, has the focus: no child to name.
  auto* pPage = dynamic_cast<CAccPageProxyObject*>(m_pProxy);
  AccVariant focus;
  if (!pPage || pPage->get_accFocus(&focus) != acc::S_OK || focus.vt != acc::VT_DISPATCH || !focus.pdispVal)
    return nullptr;
  focus.pdispVal->Release();
  return nullptr;
}

QAccessibleInterface* Factory(const QString&, QObject* pObject) {
  if (auto* pPreview = qobject_cast<CPE_Preview*>(pObject))
    return new PreviewAccessible(pPreview);
  return nullptr;
}

}  // namespace

void InstallViewAccessibility() {
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  QAccessible::installFactory(Factory);
}

CAccDocumentProxyObject* AccDocumentProxyFor(CPE_Preview* pPreview) {
  ProxyRecord& record = Records()[pPreview];
  if (!record.proxy) {
    record.site = std::make_unique<PreviewSite>(pPreview);
    record.proxy = CAccDocumentProxyObject::Create(record.site.get());
  }
  return record.proxy;
}

void ReleaseAccDocumentProxy(CPE_Preview* pPreview) {
  auto it = Records().find(pPreview);
  if (it == Records().end())
    return;
  it->second.proxy->Disconnect();
  Records().erase(it);
}

void NotifyAccDocumentMoved(CPE_Preview* pPreview) {
  if (Records().find(pPreview) == Records().end())
    return;
  QAccessibleEvent event(pPreview, QAccessible::LocationChanged);
  QAccessible::updateAccessibility(&event);
}
