// The off-screen render viewer of a document view: positioning, zoom and
// rotation following, the frame around pages and the module's handler.

#include <gtest/gtest.h>

#include "api/IPDE_DocView.h"
#include "api/IPDE_PDViewer.h"
#include "api/IPDE_ToRenderPage.h"
#include "api/IReader_DispViewerHandler.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_RenderViewerImpl.h"
#include "app/core/tests/viewer_test_env.h"
#include "engine/graphics/CFX_DIBitmap.h"

using fvtest::BlankPages;

namespace {

class FakeDocView : public IPDE_DocView {
 public:
  IPDE_PEDocument* GetDocument() override { return pDoc; }
  int GetRotation() override { return rotation; }
  IPDE_PEDocument* pDoc = nullptr;
  int rotation = 0;
};

class CountingHandler : public IReader_DispViewerHandler {
 public:
  void OnRenderStart() override { ++starts; }
  void OnRenderFinished() override { ++finishes; }
  int starts = 0;
  int finishes = 0;
};

struct ReleaseViewer {
  void operator()(IReader_DispViewer* p) const { p->Release(); }
};

class RenderViewerTest : public fvtest::ViewerTest {
 protected:
  void SetUp() override {
    ASSERT_NE(OpenPages(BlankPages(3)), nullptr);
    view_.pDoc = sources_.back()->GetDocumentImpl();
  }
  std::unique_ptr<IReader_DispViewer, ReleaseViewer> Make() {
    return std::unique_ptr<IReader_DispViewer, ReleaseViewer>(NewRenderViewer(&view_, &handler_));
  }
  static CPE_RenderViewerImpl* Impl(IReader_DispViewer* p) { return static_cast<CPE_RenderViewerImpl*>(p); }

  FakeDocView view_;
  CountingHandler handler_;
};

}  // namespace

TEST_F(RenderViewerTest, ZoomChangesSmallerThanAThousandthAreIgnored) {
  struct Case {
    double second;
    double expected;
  } cases[] = {{1.0005, 1.0}, {1.002, 1.002}};
  for (const Case& c : cases) {
    auto viewer = Make();
    viewer->SetViewSize(400, 300);
    viewer->SetPosition(0, 1.0, 306, 396);
    EXPECT_DOUBLE_EQ(Impl(viewer.get())->GetViewer()->GetZoom(), 1.0);
    viewer->SetPosition(0, c.second, 306, 396);
    EXPECT_DOUBLE_EQ(Impl(viewer.get())->GetViewer()->GetZoom(), c.expected) << c.second;
  }
}

TEST_F(RenderViewerTest, ThePagePointComesToTheCentreAndTheRotationFollowsTheView) {
  auto viewer = Make();
  EXPECT_EQ(viewer->GetBitmap(), nullptr);
  viewer->SetViewSize(400, 300);
  viewer->SetPosition(1, 1.0, 306, 396);
  int x = 0, y = 0;
  Impl(viewer.get())->PageToDevice(1, 306, 396, &x, &y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 150);
  // The view turns: the next position turns the viewer and goes to the page.
  view_.rotation = 1;
  viewer->SetPosition(1, 1.0, 100, 700);
  EXPECT_EQ(Impl(viewer.get())->GetViewer()->GetRotation(), 1);
  Impl(viewer.get())->PageToDevice(1, 100, 700, &x, &y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 150);
  EXPECT_NE(viewer->GetTypeTag(), nullptr);
  EXPECT_EQ(viewer->GetTypeTag(), Make()->GetTypeTag());
}

TEST_F(RenderViewerTest, TheModuleDrivesTheRenderingAndHearsItsEnds) {
  auto viewer = Make();
  viewer->SetViewSize(400, 300);
  viewer->SetPosition(0, 0.25, 306, 396);
  CFX_DIBitmap* pBitmap = viewer->GetBitmap();
  ASSERT_NE(pBitmap, nullptr);
  while (viewer->Render()) {
  }
  EXPECT_EQ(handler_.starts, 1);
  EXPECT_EQ(handler_.finishes, 1);
  // At a quarter the page (153 x 198) sits in the workspace with its frame
  // and shadow: workspace, black right edge, shadow, white page.
  FX_RECT rect;
  Impl(viewer.get())->GetViewer()->GetPage(0)->GetPageRect(rect, 0);
  ASSERT_FALSE(rect.IsEmpty());
  const int midY = (rect.top + rect.bottom) / 2;
  EXPECT_EQ(pBitmap->GetPixel(2, 2) & 0xFFFFFF, 0xABABABu);
  EXPECT_EQ(pBitmap->GetPixel(rect.right, midY) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(pBitmap->GetPixel(rect.right + 2, midY) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(pBitmap->GetPixel(rect.right + 5, midY) & 0xFFFFFF, 0xABABABu);
  EXPECT_EQ(pBitmap->GetPixel(rect.left + 10, midY) & 0xFFFFFF, 0xFFFFFFu);
}
