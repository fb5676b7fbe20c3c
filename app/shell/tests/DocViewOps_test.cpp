// What modules ask of a document view: zoom to a page rectangle, the page
// view nearest a device rectangle, and snapshots of a page region.

#include <gtest/gtest.h>

#include <QTest>
#include <sys/stat.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>

#include "annot/actions/CPDE_ActionHandler.h"
#include "api/CReader_ActionHandler.h"
#include "api/IPDE_PDViewer.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_ToRenderPage.h"
#include "api/IReader_DispViewer.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_ThumbnailView.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocSource.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/url_services.h"
#include "app/ui/panes/CPDE_BmkTreeCtrl.h"
#include "app/ui/panes/CPDE_ThumbView.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Reference.h"
#include "platform/ui/tool_feedback.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

using fvtest::W;

namespace {

class DocViewOps : public fvtest::ShellTest {
 protected:
  CPE_Preview* Open(int w, int h) {
    Start();
    path_ = CopySample("ops.pdf");
    if (!app_->OpenDocumentFile(W(path_)))
      return nullptr;
    CPE_View* pView = Frame()->GetActiveView();
    CPE_Preview* pPreview = pView ? pView->GetPreview() : nullptr;
    if (pPreview) {
      // The page view keeps the size given here, outside the window's
      // layout: its bars stay, so no new layout gives it another size.
      pPreview->SetOwnerFrame(nullptr);
      pPreview->resize(w, h);
      pPreview->ChangeLayoutMode(1);
      pPreview->ApplyZoom(1, 1.0);
      pPreview->FinishRendering();
    }
    return pPreview;
  }
  CPE_DocViewImpl* DocView() { return Frame()->GetActiveView()->GetDocViewImpl(); }
  // Small pages in one column, with gaps between them.
  CPE_Preview* OpenColumn() {
    CPE_Preview* p = Open(700, 900);
    if (p) {
      p->ApplyZoom(1, 0.3);
      p->FinishRendering();
    }
    return p;
  }
  std::string path_;
};

}  // namespace

TEST_F(DocViewOps, ZoomToRectAcceptsExactly64AndRefusesMore) {
  for (int extra : {0, 1}) {
    // A 6 x 6 point square is 8 x 8 pixels at 100 %: a client 512 high
    // needs exactly 64, one pixel more needs more than 64.
    CPE_Preview* p = Open(900, 512 + extra);
    ASSERT_NE(p, nullptr);
    IPDE_PageView* pView = DocView()->GetPageView(0);
    ASSERT_NE(pView, nullptr);
    FX_RECT device;
    pView->PageRectToDevice(100, 106, 500, 506, device);
    ASSERT_EQ(device.Height(), 8);
    ASSERT_EQ(device.Width(), 8);
    const int accepted = DocView()->ZoomToRect(0, 100, 106, 500, 506);
    EXPECT_EQ(accepted, extra == 0 ? 1 : 0) << extra;
    EXPECT_DOUBLE_EQ(p->GetViewer()->GetZoom(), extra == 0 ? 64.0 : 1.0);
    app_.reset();
    fvtest::RunEvents(1);
  }
}

TEST_F(DocViewOps, ZoomToRectTakesTheSmallerRatioAndCentresTheRectangle) {
  CPE_Preview* p = Open(600, 600);
  ASSERT_NE(p, nullptr);
  IPDE_PageView* pView = DocView()->GetPageView(0);
  FX_RECT device;
  pView->PageRectToDevice(100, 250, 400, 475, device);  // twice as wide as high
  ASSERT_EQ(DocView()->ZoomToRect(0, 100, 250, 400, 475), 1);
  EXPECT_NEAR(p->GetViewer()->GetZoom(), 600.0 / device.Width(), 1e-9);
  p->FinishRendering();
  int cx = 0;
  int cy = 0;
  DocView()->GetPageView(0)->PagePointToDevice(175, 437.5f, cx, cy);
  EXPECT_NEAR(cx, 300, 3);
  EXPECT_NEAR(cy, 300, 3);
}

TEST_F(DocViewOps, PageViewAtRectPrefersTheHitThenTheNearestCentreAndTheLaterOnATie) {
  ASSERT_NE(OpenColumn(), nullptr);
  CPE_DocViewImpl* pDocView = DocView();
  IPDE_PageView* p0 = pDocView->GetPageView(0);
  IPDE_PageView* p1 = pDocView->GetPageView(1);
  FX_RECT r0;
  FX_RECT r1;
  p0->GetPageDeviceRect(r0);
  p1->GetPageDeviceRect(r1);
  ASSERT_LT(r0.bottom, r1.top) << "pages lie in a column with a gap";
  const int x = (r0.left + r0.right) / 2;
  auto at = [&](int px, int py, IPDE_PageView* pStart) {
    return pDocView->GetPageViewAtRect(FX_RECT(px, py, px, py), pStart);
  };
  EXPECT_EQ(at(x, r1.top + 2, p0), p1);          // inside page 1
  EXPECT_EQ(at(x, r0.bottom, p1), p0);           // in the gap, nearer page 0
  EXPECT_EQ(at(x, r1.top - 1, p0), p1);          // in the gap, nearer page 1
  const int c0 = (r0.top + r0.bottom) / 2;
  const int c1 = (r1.top + r1.bottom) / 2;
  if ((c0 + c1) % 2 == 0) {
    EXPECT_EQ(at(x, (c0 + c1) / 2, p0), p1);     // equally near: the later page
  }
  // A reversed rectangle over page 0 is normalised and found by intersection.
  EXPECT_EQ(pDocView->GetPageViewAtRect(FX_RECT(x + 5, r0.top + 20, x - 5, r0.top + 10), p1), p0);
}

TEST_F(DocViewOps, PageMeasuresFollowTheLayoutOutOfViewAndBeforeTheNextFrame) {
  CPE_Preview* p = Open(700, 300);
  ASSERT_NE(p, nullptr);
  const int last = p->GetViewer()->GetPageCount() - 1;
  ASSERT_GT(last, 0);
  IPDE_PageView* pFirst = DocView()->GetPageView(0);
  IPDE_PageView* pLast = DocView()->GetPageView(last);
  ASSERT_NE(pLast, nullptr);
  ASSERT_EQ(pLast->IsVisible(), 0) << "the last page lies below the window";
  FX_RECT first;
  FX_RECT away;
  pFirst->GetPageDeviceRect(first);
  pLast->GetPageDeviceRect(away);
  // Its place comes from the layout: below the first page, as large as the
  // page at this zoom; the page's measures follow the same layout.
  EXPECT_GT(away.top, first.bottom);
  EXPECT_GT(away.top, 300);
  EXPECT_EQ(pLast->GetPageHeight(), away.Height());
  EXPECT_EQ(pLast->GetPageWidth(), away.Width());
  EXPECT_GT(away.Height(), 0);
  // A zoom is measured before the next frame is drawn.
  p->ApplyZoom(1, 0.5);
  EXPECT_NEAR(pLast->GetPageHeight(), away.Height() / 2, 1);
  FX_RECT halved;
  pLast->GetPageDeviceRect(halved);
  EXPECT_NEAR(halved.Height(), away.Height() / 2, 1);
}

TEST_F(DocViewOps, HitTestFlagTellsThePagesCellFromThePageItself) {
  CPE_Preview* p = OpenColumn();
  ASSERT_NE(p, nullptr);
  CPE_DocViewImpl* pDocView = DocView();
  IPDE_PageView* p1 = pDocView->GetPageView(1);
  FX_RECT page;
  p1->GetPageDeviceRect(page);
  FX_RECT cell;
  p->GetViewer()->GetPage(1)->GetPageBox(cell);
  ASSERT_LT(cell.top, page.top) << "the cell holds a margin above the page";
  const int x = (page.left + page.right) / 2;
  const int margin = page.top - 1;
  EXPECT_EQ(pDocView->HitTestPageView(x, margin, 1), p1);
  EXPECT_EQ(pDocView->GetPageViewAtPoint(x, margin), p1);
  EXPECT_EQ(pDocView->HitTestPageView(x, margin, 0), nullptr);
  EXPECT_EQ(pDocView->HitTestPageView(x, page.top + 2, 0), p1);
}

TEST_F(DocViewOps, PageViewsCoverEveryPageAndReverseViewCountsVisiblePagesFromTheLast) {
  CPE_Preview* p = Open(700, 900);
  ASSERT_NE(p, nullptr);
  p->ApplyZoom(1, 0.3);
  p->FinishRendering();
  CPE_DocViewImpl* pDocView = DocView();
  const int count = pDocView->GetDocument()->GetPageCount();
  ASSERT_GE(count, 3);
  // Every page index below the count has its page view, shown or not.
  EXPECT_EQ(pDocView->CountPageViews(), count);
  EXPECT_NE(pDocView->GetPageView(count - 1), nullptr);
  EXPECT_EQ(pDocView->GetPageView(count), nullptr);
  EXPECT_EQ(pDocView->GetPageView(-1), nullptr);

  auto visibleIndexes = [&] {
    std::vector<int> pages;
    for (int n = 0; n < pDocView->CountVisiblePageViews(); ++n)
      pages.push_back(pDocView->GetVisiblePageView(n)->GetPage()->GetPageIndex());
    return pages;
  };
  const std::vector<int> forward = visibleIndexes();
  ASSERT_GE(forward.size(), 2u);
  EXPECT_TRUE(std::is_sorted(forward.begin(), forward.end()));
  p->ToggleReverseView();
  p->FinishRendering();
  const std::vector<int> reversed = visibleIndexes();
  ASSERT_GE(reversed.size(), 2u);
  EXPECT_TRUE(std::is_sorted(reversed.rbegin(), reversed.rend()));
  p->ToggleReverseView();
}

TEST_F(DocViewOps, GotoPagePointPutsThePointAtTheTopLeftAndAnUnknownPageShowsTheFirst) {
  CPE_Preview* p = Open(700, 700);
  ASSERT_NE(p, nullptr);
  // Pages wider than the window, so that any point can reach its corner.
  p->ApplyZoom(1, 3.0);
  p->FinishRendering();
  CPE_DocViewImpl* pDocView = DocView();
  struct Case {
    int page;
    int shown;
  } const cases[] = {{1, 1}, {99, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(pDocView->GotoPagePoint(c.page, 100, 500), 1);
    p->FinishRendering();
    EXPECT_EQ(p->GetCurrentPage(), c.shown);
    int x = -1;
    int y = -1;
    pDocView->GetPageView(c.shown)->PagePointToDevice(100, 500, x, y);
    EXPECT_NEAR(x, 0, 2);
    EXPECT_NEAR(y, 0, 2);
  }
}

TEST_F(DocViewOps, PageOperationsResetTheCaretOfEveryView) {
  ASSERT_NE(Open(700, 700), nullptr);
  CPE_DocViewImpl* pDocView = DocView();
  IPDE_PEDocument* pDoc = pDocView->GetDocument();
  auto* pCaret = static_cast<CPE_DocViewImpl::CaretRecord*>(pDocView->GetCaret());
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"rotate", [&] { pDoc->RotatePage(1, 1); }},
      {"move", [&] {
         PDE_PageIndexList pages;
         pages.Add(0);
         pDoc->MovePages(2, pages);
       }},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    pDocView->ShowCaret(1, 10, 50, 100, 120);
    ASSERT_EQ(pCaret->bShown, 1);
    operation();
    EXPECT_EQ(pCaret->bShown, 0);
    EXPECT_EQ(pCaret->nPage, 0);
    EXPECT_EQ(pCaret->right, 0);
  }
}

TEST_F(DocViewOps, SnapshotAtAFixedResolutionMatchesAnotherRenderer) {
  ASSERT_TRUE(fvtest::NeedTool("pdftoppm"));
  CPE_Preview* p = Open(700, 700);
  ASSERT_NE(p, nullptr);
  IReader_RegistryManager* pStore = app_->GetHost()->GetRegistryManager();
  CPE_DocumentImpl* pDoc = Frame()->GetActiveView()->GetDocument()->GetDocumentImpl();
  // A two-inch square from the top-left inch of the first page.
  const float top = 792.0f - 72.0f;  // the sample is a Letter page
  pDoc->SetSnapshotRegion(1, 72, 216, top - 144, top, 0);
  pStore->WriteString(u"SnapShot", u"UseFixedSnapShotDpi", u"1");
  pStore->WriteString(u"SnapShot", u"FixedSnapShotDpi", u"300");
  std::unique_ptr<CFX_DIBitmap> pShot(static_cast<CFX_DIBitmap*>(DocView()->RenderSnapshot()));
  ASSERT_NE(pShot, nullptr);
  EXPECT_EQ(pShot->GetWidth(), 600);
  EXPECT_EQ(pShot->GetHeight(), 600);

  const std::string out = dir_.Child("crop");
  ASSERT_EQ(fvtest::RunTool({"pdftoppm", "-r", "300", "-f", "1", "-l", "1", "-x", "300", "-y", "300", "-W", "600",
                             "-H", "600", "-singlefile", path_, out})
                .status,
            0);
  std::ifstream in(out + ".ppm", std::ios::binary);
  std::string magic;
  int w = 0, h = 0, maxval = 0;
  in >> magic >> w >> h >> maxval;
  in.get();
  ASSERT_EQ(magic, "P6");
  ASSERT_EQ(w, 600);
  ASSERT_EQ(h, 600);
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  int64_t total = 0;
  int far = 0;
  int ink = 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = pShot->GetBuffer() + y * pShot->GetPitch();
    for (int x = 0; x < w; ++x) {
      const unsigned char* ref = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      // Ours is B, G, R, x.
      const int d = std::abs(row[x * 4 + 2] - ref[0]) + std::abs(row[x * 4 + 1] - ref[1]) + std::abs(row[x * 4] - ref[2]);
      total += d;
      far += d > 3 * 96 ? 1 : 0;
      ink += ref[0] + ref[1] + ref[2] < 3 * 200 ? 1 : 0;
    }
  }
  EXPECT_GT(ink, 100) << "the region holds some of the page's content";
  EXPECT_LT(static_cast<double>(total) / (w * h * 3), 6.0);
  EXPECT_LT(far, w * h / 50);

  // A resolution no device has falls back to the screen's, at the view's zoom.
  pStore->WriteString(u"SnapShot", u"FixedSnapShotDpi", u"99999");
  pShot.reset(static_cast<CFX_DIBitmap*>(DocView()->RenderSnapshot()));
  ASSERT_NE(pShot, nullptr);
  EXPECT_EQ(pShot->GetWidth(), 192);
  // An inactive region gives no snapshot.
  pDoc->SetSnapshotRegion(0, 72, 216, top - 144, top, 0);
  EXPECT_EQ(DocView()->RenderSnapshot(), nullptr);
}

TEST_F(DocViewOps, TheCaretIsARectangleThePageViewPaintsInverted) {
  CPE_Preview* p = Open(700, 700);
  ASSERT_NE(p, nullptr);
  CPE_DocViewImpl* pDocView = DocView();
  // A caret in the blank margin of the page.
  pDocView->ShowCaret(0, 20, 22, 740, 760);
  auto* pRecord = static_cast<CPE_DocViewImpl::CaretRecord*>(pDocView->GetCaret());
  EXPECT_EQ(pRecord->bShown, 1);
  EXPECT_EQ(pRecord->top, 760);
  RECT caret;
  ASSERT_TRUE(platform::GetWindowCaret(p->GetSafeHwnd(), &caret));
  FX_RECT device;
  pDocView->GetPageView(0)->PageRectToDevice(20, 22, 740, 760, device);
  EXPECT_EQ(caret.left, device.left);
  EXPECT_EQ(caret.bottom, device.bottom);
  p->FinishRendering();
  const QImage shown = p->grab().toImage();
  EXPECT_EQ(shown.pixelColor(device.left, (device.top + device.bottom) / 2), QColor(Qt::black));
  pDocView->HideCaret();
  EXPECT_EQ(pRecord->bShown, 0);
  EXPECT_FALSE(platform::GetWindowCaret(p->GetSafeHwnd(), &caret));
  const QImage hidden = p->grab().toImage();
  EXPECT_EQ(hidden.pixelColor(device.left, (device.top + device.bottom) / 2), QColor(Qt::white));
}

TEST_F(DocViewOps, DestinationsCarryThePageTheFitNameAndTheParameters) {
  CPE_Preview* p = Open(800, 600);
  ASSERT_NE(p, nullptr);
  CPDF_Document* pDoc = DocView()->GetDocument()->GetPDFDocument();
  ASSERT_NE(pDoc, nullptr);
  CFX_ArrayTemplate<float> params;
  params.Add(10.0f);
  params.Add(700.0f);
  struct Case {
    int page, fit;
    const char* name;  // null: no fit name
  };
  const Case cases[] = {{1, 1, "XYZ"}, {1, 2, "Fit"}, {1, 3, "FitH"}, {1, 4, "FitV"}, {1, 5, "FitR"},
                        {1, 6, nullptr}, {1, 7, "FitBH"}, {1, 0, nullptr}, {99, 2, "Fit"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + "/" + std::to_string(c.fit));
    CPDF_Array* pDest = CPE_DocViewImpl::BuildDest(pDoc, c.page, c.fit, &params);
    const DWORD named = c.name ? 1 : 0;
    ASSERT_EQ(pDest->GetCount(), 3u + named);
    auto* pRef = static_cast<CPDF_Reference*>(pDest->GetElement(0));
    ASSERT_EQ(pRef->GetType(), PDFOBJ_REFERENCE);
    EXPECT_EQ(pRef->GetRefObjNum(), c.page == 99 ? 0u : pDoc->GetPage(c.page)->GetObjNum());
    if (c.name) {
      EXPECT_EQ(pDest->GetString(1), c.name);
    }
    EXPECT_FLOAT_EQ(pDest->GetNumber(1 + named), 10.0f);
    EXPECT_FLOAT_EQ(pDest->GetNumber(2 + named), 700.0f);
    pDest->Release();
  }

  // The view goes to the destination's page.
  EXPECT_EQ(DocView()->GotoDest(2, 2, nullptr), 1);
  p->FinishRendering();
  EXPECT_EQ(p->GetCurrentPage(), 2);
  // A page dictionary shows its page; one not in the document changes nothing.
  DocView()->GotoPageDict(pDoc->GetPage(1));
  p->FinishRendering();
  EXPECT_EQ(p->GetCurrentPage(), 1);
  CPDF_Dictionary stranger;
  DocView()->GotoPageDict(&stranger);
  p->FinishRendering();
  EXPECT_EQ(p->GetCurrentPage(), 1);
  EXPECT_EQ(DocView()->ScrollToAnnot(nullptr), 0);

  // Modules get an off-screen viewer of this view's document.
  IReader_DispViewer* pDisp = DocView()->CreateDispViewer(nullptr);
  ASSERT_NE(pDisp, nullptr);
  pDisp->Release();
}

namespace {

// Records what reaches the host's action handler.
struct TriggerRecorder : CReader_ActionHandler {
  int DoActionWithTrigger(PDE_Value trigger, const CPDF_Action& action, int nKind, IPDE_PEDocument* pDoc) override {
    ++calls;
    lastTrigger = trigger;
    lastKind = nKind;
    lastDoc = pDoc;
    lastDict = action.GetDict();
    return 7;
  }
  int calls = 0;
  PDE_Value lastTrigger = -1;
  int lastKind = 0;
  IPDE_PEDocument* lastDoc = nullptr;
  CPDF_Dictionary* lastDict = nullptr;
};

// The program's action handler, installed in the host for one test.
class ProgramActions {
 public:
  explicit ProgramActions(CPE_AppImpl* pHost) : m_pHost(pHost), m_pHandler(new CPDE_ActionHandler(pHost)) {
    m_pHost->SetActionHandler(m_pHandler);
  }
  ~ProgramActions() {
    m_pHost->SetActionHandler(nullptr);
    m_pHandler->Release();
  }
  ProgramActions(const ProgramActions&) = delete;
  ProgramActions& operator=(const ProgramActions&) = delete;

 private:
  CPE_AppImpl* m_pHost;
  CPDE_ActionHandler* m_pHandler;
};

}  // namespace

TEST_F(DocViewOps, ActionsRunThroughTheHostsHandlerOnlyWhenOneIsInstalled) {
  ASSERT_NE(Open(800, 600), nullptr);
  CPDF_Dictionary dict;
  dict.SetAtName("S", "Named");
  const CPDF_Action action(&dict);
  EXPECT_EQ(DocView()->ExecuteAction(action), 0);  // no handler: nothing runs

  TriggerRecorder handler;
  app_->GetHost()->SetActionHandler(&handler);
  EXPECT_EQ(DocView()->ExecuteAction(action), 7);
  app_->GetHost()->SetActionHandler(nullptr);
  EXPECT_EQ(handler.calls, 1);
  EXPECT_EQ(handler.lastTrigger, 0);
  EXPECT_EQ(handler.lastKind, 3);
  EXPECT_EQ(handler.lastDoc, DocView()->GetDocument());
  EXPECT_EQ(handler.lastDict, &dict);
}

TEST_F(DocViewOps, PagesChangedInTheEngineDocumentReachThePageViewerOfRenderedFormDocuments) {
  CPE_Preview* p = Open(800, 600);
  ASSERT_NE(p, nullptr);
  auto* pDoc = dynamic_cast<CPE_DocumentImpl*>(DocView()->GetDocument());
  ASSERT_NE(pDoc, nullptr);
  CPDF_Document* pPDF = pDoc->GetPDFDocument();
  const int before = p->GetPageCount();
  ASSERT_EQ(before, pPDF->GetPageCount());

  // An ordinary document answers its kind and the viewer keeps its pages.
  ASSERT_NE(pPDF->CreateNewPage(1), nullptr);
  PDE_PageRange range{1, 1};
  EXPECT_EQ(DocView()->OnPagesChanged(&range, 1), 0);
  EXPECT_EQ(p->GetPageCount(), before);

  // A form document that needs rendering follows the insertion ...
  pDoc->GetDocSourceObject()->SetDocumentKind(1);
  DocView()->OnPagesChanged(&range, 1);
  p->FinishRendering();
  EXPECT_EQ(p->GetPageCount(), before + 1);
  EXPECT_EQ(pDoc->GetPageCount(), before + 1);
  // ... and the deletion of two pages; other change types answer the type.
  ASSERT_TRUE(pPDF->DeletePage(1));
  ASSERT_TRUE(pPDF->DeletePage(0));
  range = PDE_PageRange{0, 2};
  DocView()->OnPagesChanged(&range, 3);
  p->FinishRendering();
  EXPECT_EQ(p->GetPageCount(), before - 1);
  EXPECT_EQ(pDoc->GetPageCount(), before - 1);
  EXPECT_EQ(DocView()->OnPagesChanged(&range, 2), 2);
  EXPECT_EQ(p->GetPageCount(), before - 1);
  pDoc->GetDocSourceObject()->SetDocumentKind(0);
}

TEST_F(DocViewOps, NavigationActionsMoveTheViewAndLandInItsHistory) {
  CPE_Preview* p = Open(800, 600);
  ASSERT_NE(p, nullptr);
  // The program's action handler runs them (the view runs none itself).
  const ProgramActions actions(app_->GetHost());
  CPDF_Document* pDoc = DocView()->GetDocument()->GetPDFDocument();
  ASSERT_NE(pDoc, nullptr);
  const int last = pDoc->GetPageCount() - 1;
  ASSERT_GE(last, 2);
  auto run = [&](CPDF_Dictionary& dict) {
    const int moved = DocView()->ExecuteAction(CPDF_Action(&dict));
    p->FinishRendering();
    return moved;
  };

  CPDF_Dictionary goTo;
  goTo.SetAtName("S", "GoTo");
  goTo.SetAt("D", CPE_DocViewImpl::BuildDest(pDoc, 2, 2, nullptr));
  EXPECT_EQ(run(goTo), 1);
  EXPECT_EQ(p->GetCurrentPage(), 2);

  struct Case {
    const char* name;
    int moved, page;
  };
  const Case cases[] = {{"PrevPage", 1, 1}, {"NextPage", 1, 2}, {"FirstPage", 1, 0}, {"PrevPage", 0, 0},
                        {"LastPage", 1, last}, {"NextPage", 0, last}, {"Print", 0, last}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPDF_Dictionary named;
    named.SetAtName("S", "Named");
    named.SetAtName("N", c.name);
    EXPECT_EQ(run(named), c.moved);
    EXPECT_EQ(p->GetCurrentPage(), c.page);
  }

  // Each move was recorded: one step back in the history is page 0 again.
  DocView()->GoPreviousView();
  p->FinishRendering();
  EXPECT_EQ(p->GetCurrentPage(), 0);

  // A destination outside the document does nothing.
  CPDF_Dictionary nowhere;
  nowhere.SetAtName("S", "GoTo");
  nowhere.SetAt("D", CPE_DocViewImpl::BuildDest(pDoc, 99, 2, nullptr));
  EXPECT_EQ(run(nowhere), 0);

  // A web link asks first: refused, nothing starts; agreed, the address is
  // one argument of the desktop's opener. The view stays where it was.
  std::vector<std::vector<std::string>> started;
  const ProgramLauncher saved = GetProgramLauncher();
  GetProgramLauncher() = [&started](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return TRUE;
  };
  CPDF_Dictionary uri;
  uri.SetAtName("S", "URI");
  uri.SetAtString("URI", CFX_ByteString("https://example.org/a?b=1"));
  const size_t asked = modal_.MessageBoxCalls().size();
  modal_.QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(run(uri), 0);
  EXPECT_TRUE(started.empty());
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(run(uri), 1);
  ASSERT_EQ(modal_.MessageBoxCalls().size(), asked + 2);
  EXPECT_NE(fvtest::U8(modal_.MessageBoxCalls().back().text).find("https://example.org:443\n/a?b=1"),
            std::string::npos);
  // Another scheme is refused before anything is asked; a program beside
  // this local file is refused with a message naming it, whatever the user
  // would answer; a missing file is named as not found.
  CFX_WideString own;
  DocView()->GetDocument()->GetFilePath(own, 0, 0);
  const std::string folder = fvtest::U8(own.Left(own.ReverseFind(u'/')));
  std::ofstream(folder + "/run.desktop") << "[Desktop Entry]\nExec=/bin/true\n";
  std::ofstream(folder + "/tool.sh") << "#!/bin/sh\n";
  ::chmod((folder + "/tool.sh").c_str(), 0755);
  struct Refusal {
    const char* target;
    std::string named;
    const char* why;
  } refusals[] = {{"run.desktop", folder + "/run.desktop", "Only web"},
                  {"tool.sh", folder + "/tool.sh", "Only web"},
                  {"missing.txt", folder + "/missing.txt", "not found"}};
  uri.SetAtString("URI", CFX_ByteString("smb://server/share/setup.exe"));
  const size_t before = modal_.MessageBoxCalls().size();
  EXPECT_EQ(run(uri), 0);
  EXPECT_EQ(modal_.MessageBoxCalls().size(), before);
  for (const Refusal& r : refusals) {
    uri.SetAtString("URI", CFX_ByteString(r.target));
    modal_.QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(run(uri), 0) << r.target;
    const std::string text = fvtest::U8(modal_.MessageBoxCalls().back().text);
    EXPECT_NE(text.find(r.named), std::string::npos) << text;
    EXPECT_NE(text.find(r.why), std::string::npos) << text;
  }
  GetProgramLauncher() = saved;
  EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", "https://example.org/a?b=1"}}));
  EXPECT_EQ(p->GetCurrentPage(), 0);
}

TEST_F(DocViewOps, ActivatingABookmarkMovesTheViewThroughItsHistory) {
  CPE_Preview* p = Open(800, 600);
  ASSERT_NE(p, nullptr);
  CPDF_Document* pDoc = DocView()->GetDocument()->GetPDFDocument();
  ASSERT_NE(pDoc, nullptr);
  const int last = pDoc->GetPageCount() - 1;
  ASSERT_GE(last, 2);
  // One bookmark with a destination, one with a named action.
  auto* pSecond = new CPDF_Dictionary;
  pSecond->SetAtString("Title", CFX_ByteString("Second"));
  pSecond->SetAt("Dest", CPE_DocViewImpl::BuildDest(pDoc, 1, 2, nullptr));
  auto* pLast = new CPDF_Dictionary;
  pLast->SetAtString("Title", CFX_ByteString("Last"));
  auto* pAction = new CPDF_Dictionary;
  pAction->SetAtName("S", "Named");
  pAction->SetAtName("N", "LastPage");
  pLast->SetAt("A", pAction);
  pSecond->SetAt("Next", pLast);
  auto* pOutlines = new CPDF_Dictionary;
  pOutlines->SetAt("First", pSecond);
  pDoc->GetRoot()->SetAt("Outlines", pOutlines);

  // Bookmarks run their actions through the program's action handler.
  const ProgramActions actions(app_->GetHost());
  CPE_ChildFrame* pFrame = Frame()->GetActiveChildFrame();
  ASSERT_NE(pFrame, nullptr);
  // The tree is made when the panel opens.
  pFrame->GetNavPanelMgrImpl()->ShowPanel("Bookmark", 1);
  CPDE_BmkTreeCtrl* pTree = pFrame->GetBookmarkTree();
  ASSERT_NE(pTree, nullptr);
  pTree->LoadTree(pDoc);
  ASSERT_EQ(pTree->topLevelItemCount(), 2);
  // Enter on the caret item goes where the bookmark points.
  auto enter = [&](int row) {
    pTree->setCurrentItem(pTree->topLevelItem(row));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(pTree, &key);
    fvtest::RunEvents(1);
    p->FinishRendering();
  };
  enter(0);
  EXPECT_EQ(p->GetCurrentPage(), 1);
  // A click in the tree makes the bookmarks the document's selection.
  const QRect row = pTree->visualItemRect(pTree->topLevelItem(0));
  QTest::mouseClick(pTree->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
  fvtest::RunEvents(1);
  p->FinishRendering();
  CFX_ByteString selType;
  EXPECT_EQ(DocView()->GetDocument()->GetSelectionType(selType), "Bookmark");
  enter(1);
  EXPECT_EQ(p->GetCurrentPage(), last);
  // Both moves are in the view history.
  DocView()->GoPreviousView();
  p->FinishRendering();
  EXPECT_EQ(p->GetCurrentPage(), 1);
}

namespace {

// Counts the paints a widget gets.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      ++paints;
    return false;
  }
  int paints = 0;
};

}  // namespace

TEST_F(DocViewOps, LayerContextLayoutKindFlagAndAutoScrollState) {
  CPE_Preview* p = Open(600, 500);
  ASSERT_NE(p, nullptr);
  Frame()->show();
  CPE_DocViewImpl* pDocView = DocView();
  IPDE_PEDocument* pDoc = pDocView->GetDocument();
  // The viewer draws with the document's layers until a page view gives it
  // a context of its own.
  ASSERT_NE(pDoc->GetOCProperties(), nullptr);
  EXPECT_EQ(pDocView->GetOCContext(), pDoc->GetOCProperties());
  CPDF_OCContext own(pDoc->GetPDFDocument(), CPDF_OCContext::View);
  int record = 0;
  pDocView->GetPageView(0)->SetRenderContext(&record, 2.0f, &record, &own);
  EXPECT_EQ(pDocView->GetOCContext(), &own);
  EXPECT_EQ(p->GetRenderContext().scale, 2.0f);
  EXPECT_EQ(p->GetRenderContext().pRecord, &record);
  pDocView->GetPageView(0)->SetRenderContext(nullptr, 1.0f, nullptr, nullptr);
  EXPECT_EQ(pDocView->GetOCContext(), pDoc->GetOCProperties());

  // The next paint renders again, and one is asked for.
  PaintCounter counter;
  p->installEventFilter(&counter);
  p->FinishRendering();
  // Wait for the view to go quiet (pages drawn ahead may still repaint on a
  // loaded machine), then expect no paint of its own.
  bool quiet = false;
  for (int i = 0; i < 30 && !quiet; ++i) {
    counter.paints = 0;
    fvtest::RunEvents(100);
    quiet = counter.paints == 0;
  }
  ASSERT_TRUE(quiet);
  pDocView->UpdateLayout();
  EXPECT_TRUE(fvtest::WaitFor([&] { return counter.paints > 0; }, 2000));
  p->removeEventFilter(&counter);

  // The document's kind, whatever the four values; the stored view flag.
  auto* pSource = static_cast<CPE_DocumentImpl*>(pDoc)->GetDocSourceObject();
  pSource->SetDocumentKind(2);
  EXPECT_EQ(pDocView->GetDocumentKind(1, 2, 3, 4), 2);
  pSource->SetDocumentKind(0);
  EXPECT_EQ(pDocView->GetDocumentKind(0, 0, 0, 0), 0);
  EXPECT_EQ(pDocView->GetViewFlag(), 1);
  pDocView->SetViewFlag(0);
  EXPECT_EQ(pDocView->GetViewFlag(), 0);

  // "Read mode" of a document view: its auto scrolling runs.
  EXPECT_EQ(pDocView->IsReadMode(), 0);
  Frame()->GetActiveView()->OnAutoScrollCommand();
  EXPECT_EQ(pDocView->IsReadMode(), 1);
  Frame()->GetActiveView()->OnAutoScrollCommand();
  EXPECT_EQ(pDocView->IsReadMode(), 0);
}

TEST_F(DocViewOps, TheThumbnailViewKeepsItselfOnTheActiveViewWhileItShowsTheDocument) {
  ASSERT_NE(Open(600, 500), nullptr);
  // The thumbnails are made when the pages panel opens.
  Frame()->GetActiveChildFrame()->GetNavPanelMgrImpl()->ShowPanel("Pages", 1);
  QPointer<CPDE_ThumbView> pThumbs = Frame()->GetActiveChildFrame()->findChild<CPDE_ThumbView*>();
  ASSERT_TRUE(pThumbs);
  auto* pTagged = reinterpret_cast<IReader_ThumbnailView*>(DocView()->GetTag());
  ASSERT_EQ(pTagged, static_cast<IReader_ThumbnailView*>(pThumbs.data()));
  EXPECT_EQ(pTagged->GetPageCount(), DocView()->GetDocument()->GetPageCount());
  // Unbound from the document, it leaves the view.
  pThumbs->SetDocument(nullptr, nullptr);
  EXPECT_EQ(DocView()->GetTag(), 0);
  // A tag that is no longer its own stays.
  pThumbs->SetDocument(DocView()->GetDocument(), app_->GetHost());
  ASSERT_NE(DocView()->GetTag(), 0);
  DocView()->SetTag(42);
  pThumbs->SetDocument(nullptr, nullptr);
  EXPECT_EQ(DocView()->GetTag(), 42);
}
