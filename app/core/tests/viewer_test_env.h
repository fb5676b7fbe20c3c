#pragma once

// Test support for the page viewers: PDF files of given page sizes and
// contents built by code, opened the program's way (document object and
// render content provider), viewers made over them, a fake clock for the
// rendering pauses and a recorder of the viewer's events.

#include <memory>
#include <string>
#include <vector>

#include "api/IPDE_PDViewer.h"
#include "api/IPDE_ViewerEventHandler.h"
#include "app/core/tests/document_test_env.h"

class CPDE_ViewerImpl;
class CPDE_ViewerPageLayout;
class IPDE_ViewerContentProvider;

namespace fvtest {

// One page of a built PDF: its media box size in points, UserUnit, Rotate,
// content stream and annotation dictionaries (PDF syntax, on this page).
struct PageSpec {
  float width = 612;
  float height = 792;
  float userUnit = 0;  // 0: no entry
  int rotate = 0;
  std::string content;
  std::vector<std::string> annots;
};

// Writes a PDF of the pages to path and returns the path.
std::string WritePagesPdf(const std::string& path, const std::vector<PageSpec>& pages);

// A viewer's events, in order: "erase", "start", "finished", "current 3",
// "layout 2", "shown 1", "before", "after" ("state" notices are counted
// only).
class EventRecorder : public IPDE_ViewerEventHandler {
 public:
  void OnBeforeDraw(CFX_DIBitmap*) override { events.push_back("before"); }
  int OnAfterDraw(CFX_DIBitmap*) override {
    events.push_back("after");
    return 0;
  }
  void OnEraseBackground(CFX_DIBitmap*) override { events.push_back("erase"); }
  void OnPageStateChanged(IPDE_ToRenderPage*, int) override { ++stateNotices; }
  void OnCurrentPageChanged(IPDE_ToRenderPage* pPage) override;
  void OnRenderStart() override { events.push_back("start"); }
  void OnRenderFinished() override { events.push_back("finished"); }
  void OnLayoutChanged(int nPage) override { events.push_back("layout " + std::to_string(nPage)); }
  void OnPageShown(int nPage) override { events.push_back("shown " + std::to_string(nPage)); }
  int Count(const std::string& event) const;

  std::vector<std::string> events;
  int stateNotices = 0;
};

struct ViewerDeleter {
  void operator()(IPDE_PDViewer* p) const {
    if (p)
      p->Release();
  }
};
using ViewerPtr = std::unique_ptr<IPDE_PDViewer, ViewerDeleter>;

// Documents opened through a document source without windows, and viewers
// over their render content providers.
class ViewerTest : public DocumentTest {
 protected:
  ~ViewerTest() override;
  // Opens the PDF (a file written with WritePagesPdf or any path) and
  // returns the document's render content provider; null on failure.
  IPDE_ViewerContentProvider* OpenProvider(const std::string& path);
  IPDE_ViewerContentProvider* OpenPages(const std::vector<PageSpec>& pages);
  // A viewer over the provider (layout kind 0 unless given).
  static CPDE_ViewerImpl* Impl(IPDE_PDViewer* pViewer);
  static CPDE_ViewerPageLayout* Layout(IPDE_PDViewer* pViewer);

  std::vector<std::unique_ptr<TestDocSource>> sources_;
  int docs_ = 0;
};

// A clock that moves by `step` milliseconds at every reading.
struct FakeClock {
  uint32_t now = 1000;
  uint32_t step = 0;
  uint32_t Read() {
    const uint32_t t = now;
    now += step;
    return t;
  }
};

// Pages with N pages of that size and no content (white pages).
std::vector<PageSpec> BlankPages(int count, float width = 612, float height = 792);

}  // namespace fvtest
