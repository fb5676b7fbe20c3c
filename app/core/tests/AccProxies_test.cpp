#include <gtest/gtest.h>

#include "api/CReader_Annot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "app/core/CAccProxyObjects.h"
#include "app/core/CPE_PageViewImpl.h"
#include "app/core/tests/core_test_env.h"

namespace {

using namespace acc;

class FakePage;

class FakeDoc : public IPDE_PEDocument {
 public:
  int GetPageCount() override { return 12; }
  CFX_WideString& GetFilePath(CFX_WideString& path, int, int) override {
    path = u"/docs/a.pdf";
    return path;
  }
  IPDE_PEPage* GetPage(int n) override;
};

class FakePage : public IPDE_PEPage {
 public:
  int index = 0;
  FakeDoc* doc = nullptr;
  IPDE_PageView* view = nullptr;
  IPDE_PEDocument* GetDocument() override { return doc; }
  int GetPageIndex() override { return index; }
  IPDE_PageView* FindPageViewByViewer(HWND) override { return view; }
  CReader_Annot* GetFocusAnnot() override { return focus; }
  CReader_Annot* focus = nullptr;
};

class FakePageView : public IPDE_PageView {
 public:
  ~FakePageView() override {
    if (proxy)
      proxy->Disconnect();
  }
  FakePage* page = nullptr;
  int visible = 1;
  FX_RECT rect{100, 50, 300, 350};
  CAccPageProxyObject* proxy = nullptr;
  IPDE_PEPage* GetPage() override { return page; }
  int IsVisible() override { return visible; }
  FX_RECT& GetPageRect(FX_RECT& r) override {
    r = rect;
    return r;
  }
  void ScreenToClient(int x, int y, int& outX, int& outY) override {
    outX = x - 1000;
    outY = y - 500;
  }
  void* GetAccessibleProxy() override {
    if (!proxy)
      proxy = CAccPageProxyObject::Create(this);
    return static_cast<CBaseProxyObject*>(proxy);
  }
};

FakePage g_pages[12];
IPDE_PEPage* FakeDoc::GetPage(int n) { return n >= 0 && n < 12 ? &g_pages[n] : nullptr; }

class Site : public IAccViewerSite {
 public:
  IPDE_PEDocument* doc = nullptr;
  FakePageView* views = nullptr;
  int shown = 2;
  IPDE_PEDocument* GetAccDocument() override { return doc; }
  int GetAccPageCount() override { return 12; }
  int CountAccPageViews() override { return shown; }
  IPDE_PageView* GetAccPageView(int n) override { return n >= 0 && n < shown ? &views[n] : nullptr; }
  IPDE_PageView* GetAccPageViewAtPoint(int x, int) override { return x < 50 ? &views[0] : nullptr; }
  FX_RECT GetAccScreenRect() override { return FX_RECT(1000, 500, 1800, 1100); }
};

}  // namespace

TEST(AccProxies, DocumentAndPageAnswers) {
  FakeDoc doc;
  FakePageView views[12];
  for (int i = 0; i < 12; ++i) {
    g_pages[i].index = i;
    g_pages[i].doc = &doc;
    g_pages[i].view = &views[i];
    views[i].page = &g_pages[i];
  }
  Site site;
  site.doc = &doc;
  site.views = views;
  CAccDocumentProxyObject* pDoc = CAccDocumentProxyObject::Create(&site);
  const AccVariant self = AccVariant::I4(CHILDID_SELF);

  long count = 0;
  EXPECT_EQ(pDoc->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(pDoc->get_accChildCount(nullptr), E_INVALIDARG);
  CBaseProxyObject* pChild = nullptr;
  EXPECT_EQ(pDoc->get_accChild(self, &pChild), S_OK);
  EXPECT_EQ(pChild, pDoc);
  pChild->Release();
  EXPECT_EQ(pDoc->get_accChild(AccVariant::I4(13), &pChild), E_INVALIDARG);
  EXPECT_EQ(pDoc->get_accChild(AccVariant::I4(5), &pChild), E_INVALIDARG);  // not shown
  EXPECT_EQ(pDoc->get_accChild(AccVariant::I4(2), &pChild), S_OK);
  EXPECT_EQ(pChild, views[1].GetAccessibleProxy());
  pChild->Release();
  CFX_WideString text;
  EXPECT_EQ(pDoc->get_accDescription(self, &text), S_OK);
  EXPECT_EQ(text, u"/docs/a.pdf,12 Pages");
  AccVariant v;
  EXPECT_EQ(pDoc->get_accRole(self, &v), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, ROLE_SYSTEM_DOCUMENT);
  EXPECT_EQ(pDoc->get_accState(self, &v), S_OK);
  EXPECT_EQ(v.lVal, STATE_SYSTEM_READONLY);
  long l = 0, t = 0, w = 0, h = 0;
  EXPECT_EQ(pDoc->accLocation(&l, &t, &w, &h, self), S_OK);
  EXPECT_EQ(l, 1000);
  EXPECT_EQ(w, 800);
  // Outside the window: S_FALSE, and still the page under the point.
  EXPECT_EQ(pDoc->accHitTest(990, 600, &v), S_FALSE);
  EXPECT_EQ(v.vt, VT_DISPATCH);
  EXPECT_EQ(v.pdispVal, views[0].GetAccessibleProxy());
  v.pdispVal->Release();
  EXPECT_EQ(pDoc->accHitTest(1500, 600, &v), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  CBaseProxyObject* pOut = nullptr;
  EXPECT_EQ(pDoc->QueryInterface(Interface::kOther, &pOut), E_NOINTERFACE);
  EXPECT_EQ(pOut, nullptr);
  EXPECT_EQ(pDoc->get_accHelp(), E_NOTIMPL);

  auto* pPage = static_cast<CBaseProxyObject*>(views[4].GetAccessibleProxy());
  EXPECT_EQ(pPage->get_accDescription(self, &text), S_OK);
  EXPECT_EQ(text, u"Page 5");
  EXPECT_EQ(pPage->get_accRole(self, &v), S_OK);
  EXPECT_EQ(v.lVal, ROLE_SYSTEM_CLIENT);
  views[4].visible = 0;
  EXPECT_EQ(pPage->get_accState(self, &v), S_OK);
  EXPECT_EQ(v.lVal, STATE_SYSTEM_READONLY | STATE_SYSTEM_INVISIBLE);
  EXPECT_EQ(pPage->accHitTest(1150, 600, &v), S_OK);  // client (150, 100) on the page
  EXPECT_EQ(v.lVal, CHILDID_SELF);
  EXPECT_EQ(pPage->accHitTest(1050, 600, &v), S_FALSE);
  EXPECT_EQ(v.vt, VT_EMPTY);

  struct Nav {
    int page;
    long dir;
    long start;
    HRESULT result;
    int target;  // -1: empty
  };
  const Nav navs[] = {
      {4, NAVDIR_NEXT, CHILDID_SELF, S_OK, 5},      {4, NAVDIR_PREVIOUS, CHILDID_SELF, S_OK, 3},
      {11, NAVDIR_NEXT, CHILDID_SELF, S_OK, -1},    {0, NAVDIR_PREVIOUS, CHILDID_SELF, S_OK, -1},
      {4, NAVDIR_NEXT, 2, S_OK, -1},                {4, 1, CHILDID_SELF, S_OK, -1},
      {4, NAVDIR_FIRSTCHILD, CHILDID_SELF, S_OK, -1}, {4, 9, CHILDID_SELF, E_INVALIDARG, -1},
  };
  for (const Nav& n : navs) {
    auto* pFrom = static_cast<CBaseProxyObject*>(views[n.page].GetAccessibleProxy());
    AccVariant end;
    EXPECT_EQ(pFrom->accNavigate(n.dir, AccVariant::I4(n.start), &end), n.result) << n.page << " " << n.dir;
    if (n.target < 0) {
      EXPECT_EQ(end.vt, VT_EMPTY) << n.page << " " << n.dir;
    } else {
      EXPECT_EQ(end.pdispVal, views[n.target].GetAccessibleProxy());
      end.pdispVal->Release();
    }
  }

  // Focus inside the page: the page itself, or nothing for a focused
  // annotation (annotations have no accessible object).
  auto* pFocusPage = static_cast<CAccPageProxyObject*>(views[3].GetAccessibleProxy());
  AccVariant focus;
  EXPECT_EQ(pFocusPage->get_accFocus(&focus), S_OK);
  EXPECT_EQ(focus.vt, VT_I4);
  EXPECT_EQ(focus.lVal, CHILDID_SELF);
  CReader_Annot annot;
  g_pages[3].focus = &annot;
  EXPECT_EQ(pFocusPage->get_accFocus(&focus), S_OK);
  EXPECT_EQ(focus.vt, VT_EMPTY);
  g_pages[3].focus = nullptr;
  EXPECT_EQ(pFocusPage->get_accFocus(nullptr), E_INVALIDARG);
  pDoc->Disconnect();
}

TEST(AccProxies, AProxyWhoseOwnerWentAnswersNotConnected) {
  fvtest::CoreTestEnv env;
  CBaseProxyObject* pHeld = nullptr;
  {
    CPE_PageViewImpl view(nullptr, nullptr);
    pHeld = static_cast<CBaseProxyObject*>(view.GetAccessibleProxy());
    pHeld->AddRef();  // a client's reference
    EXPECT_EQ(pHeld->GetRefCount(), 2);
  }
  AccVariant v;
  CFX_WideString text;
  long count = 0;
  EXPECT_EQ(pHeld->get_accRole(AccVariant::I4(CHILDID_SELF), &v), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(pHeld->get_accDescription(AccVariant::I4(CHILDID_SELF), &text), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(pHeld->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(pHeld->accNavigate(NAVDIR_NEXT, AccVariant::I4(CHILDID_SELF), &v), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(static_cast<CAccPageProxyObject*>(pHeld)->get_accFocus(&v), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(pHeld->Release(), 0);

  Site site;
  CAccDocumentProxyObject* pDoc = CAccDocumentProxyObject::Create(&site);
  pDoc->AddRef();
  pDoc->Disconnect();
  EXPECT_EQ(pDoc->accHitTest(0, 0, &v), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(pDoc->Release(), 0);
}

TEST(PageViewGuides, InsertAfterEqualsAndFindWithinHalfTheBounds) {
  std::vector<float> guides = {10, 20, 20, 30};
  EXPECT_EQ(CPE_PageViewImpl::AddGuide(guides, 20), 3);
  EXPECT_EQ(guides, (std::vector<float>{10, 20, 20, 20, 30}));
  std::vector<float> empty;
  EXPECT_EQ(CPE_PageViewImpl::AddGuide(empty, 7), 0);
  const std::vector<float> three = {10, 20, 30};
  struct Case {
    float v, a, b;
    int expected;
  };
  const Case cases[] = {{21, 0, 4, 1}, {23, 0, 4, -1}, {30, 0, 0, 2}, {11, 4, 0, 0}, {12, 4, 0, -1}, {25, 0, 20, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(CPE_PageViewImpl::FindGuide(three, c.v, c.a, c.b), c.expected) << c.v << " " << c.a << " " << c.b;
  CPE_PageViewImpl::RemoveGuide(guides, 9);
  EXPECT_EQ(guides.size(), 5u);
  CPE_PageViewImpl view(nullptr, nullptr);
  EXPECT_EQ(view.GetDataType(), "GuidesLine");
}
