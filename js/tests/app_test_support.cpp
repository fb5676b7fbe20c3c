#include "js/tests/app_test_support.h"

#include "api/IPDE_DocView.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "js/app/CJS_App.h"
#include "js/binding/CJS_EngineContext.h"
#include "js/runtime/CJS_Runtime.h"

namespace jstest {

AppTest::AppTest() {
  // The real class in place of the stand-in, in a host that records.
  CJS_Runtime::InstallClassInit("app", &CJS_App::Init);
  host_->ReleaseAll();
  host_ = std::make_unique<CAppHost>();
  host_->LoadModules();
}

int AppTest::CountAppTimers(IJS_Runtime* pRuntime) {
  CJS_Runtime* pJS = pRuntime->GetCJSRuntime();
  v8::Isolate* isolate = pJS->GetIsolate();
  v8::HandleScope scope(isolate);
  v8::Context::Scope contextScope(pJS->GetEngine()->Get());
  CJS_ValueHolder holder(isolate);
  if (!pJS->GetNamedObject("app", holder))
    return -1;
  auto* pWrapper = static_cast<CJS_Object*>(jsbinding::GetWrapper(isolate, holder.Get(), &CJS_App::GetClass()));
  return pWrapper ? static_cast<app*>(pWrapper->GetEmbedObject())->CountTimers() : -1;
}

struct CViewedDocument::View : public IPDE_DocView, public IPDE_PageView, public IPDE_PEPage {
  explicit View(CViewedDocument* pDoc) : m_pDoc(pDoc) {}
  // IPDE_DocView
  IPDE_PageView* GetCurrentPageView() override { return this; }
  int GotoPage(int nPage) override {
    m_pDoc->m_GotoPages.push_back(nPage);
    m_pDoc->m_nCurrent = nPage;
    return 1;
  }
  // IPDE_PageView
  IPDE_PEPage* GetPage() override { return this; }
  // IPDE_PEPage
  int GetPageIndex() override { return m_pDoc->m_nCurrent; }
  CViewedDocument* m_pDoc;
};

CViewedDocument::CViewedDocument(IPDE_App* pApp, const CFX_WideString& path, int nPages)
    : fvtest::CTestJSDocument(pApp, path), m_nPages(nPages), m_pView(std::make_unique<View>(this)) {}

CViewedDocument::~CViewedDocument() = default;

IPDE_DocView* CViewedDocument::GetActiveDocView() { return m_pView.get(); }

}  // namespace jstest
