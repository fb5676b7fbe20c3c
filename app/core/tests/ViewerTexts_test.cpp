// Number texts of the zoom and page-number boxes, the zoom ladder, the page
// frame and shadow, and the data collector.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/IPDE_PDViewer.h"
#include "app/core/CPE_DataCollectorImpl.h"
#include "app/core/CReader_Format.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/core/page_decoration.h"
#include "app/core/tests/document_test_env.h"
#include "app/core/zoom_steps.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"

namespace {

std::string U8(const CFX_WideString& text) { return text.UTF8Encode().c_str(); }

class ViewerTextsTest : public fvtest::DocumentTest {};

// A viewer whose fit zooms are given.
class FitViewer : public IPDE_PDViewer {
 public:
  double GetFitZoom(int mode) override { return mode == 4 ? fitWidth : mode == 3 ? fitPage : 0.0; }
  double fitWidth = 0;
  double fitPage = 0;
};

class RecordingSink : public IReader_DataCollectorSink {
 public:
  RecordingSink(std::vector<std::string>* pLog, const std::string& name) : m_pLog(pLog), m_Name(name) {}
  ~RecordingSink() override { m_pLog->push_back("freed " + m_Name); }
  void CollectSinkEvent(const FX_WCHAR* a, const FX_WCHAR* b, const FX_WCHAR* c) override {
    m_pLog->push_back(m_Name + " " + U8(a) + "/" + U8(b) + "/" + U8(c));
  }
  void CollectSinkValue(PDE_Value a, PDE_Value b, PDE_Value c) override {
    m_pLog->push_back(m_Name + " " + std::to_string(a + b + c));
  }

 private:
  std::vector<std::string>* m_pLog;
  std::string m_Name;
};

}  // namespace

TEST_F(ViewerTextsTest, ZoomPercentagesAndTheZoomList) {
  EXPECT_EQ(U8(CReader_Format::FormatZoomPercent(0.3333)), "33.33%");
  EXPECT_EQ(U8(CReader_Format::FormatZoomPercent(64.0)), "6400%");
  EXPECT_EQ(U8(CReader_Format::FormatZoomPercent(1.25)), "125%");
  EXPECT_EQ(U8(CReader_Format::FormatZoomPercent(0.123456)), "12.35%");
  EXPECT_EQ(U8(CReader_Format::FormatNumber(125.5)), "125.5");
  EXPECT_EQ(U8(CReader_Format::TrimNumberText(u"100.000000")), "100");
  EXPECT_EQ(U8(FormatPageNumber(10, 0)), "1 / 10");
  EXPECT_EQ(U8(FormatPageNumber(10, 2)), "3 / 10");
  std::vector<CFX_WideString> list;
  CReader_Format::FillZoomList(&list, 1);
  std::string joined;
  for (const CFX_WideString& text : list)
    joined += U8(text) + "|";
  EXPECT_EQ(joined,
            "Actual Size|Fit Page|Fit Width|Fit Visible|8.33%|12.5%|25%|33.33%|50%|66.67%|75%|100%|125%|150%|"
            "200%|300%|400%|600%|800%|1200%|1600%|3200%|6400%|");
  // A language that writes decimals with a comma.
  SetAppRegistryNames(u"Corvalis", u"Folivane");
  SetLanguageId(13);
  CReader_Format::FillZoomList(&list, 0);
  ASSERT_EQ(list.size(), 19u);
  EXPECT_EQ(U8(list[0]), "8,33%");
  EXPECT_EQ(U8(list[7]), "100%");
}

TEST_F(ViewerTextsTest, TypedZoomsPerMode) {
  struct Case {
    const char16_t* typed;
    int mode;
    const char* expected;
  } cases[] = {
      {u"150%", 2, "150"},  {u"12.5", 2, "12.5"}, {u"0", 2, "8.3"},     {u"9000", 2, "6400"},
      {u"abc", 2, ""},      {u"12.5", 1, "12"},   {u"9000", 1, "9000"}, {u".5", 2, ""},
      {u"12.5", 3, "12.5"}, {u"150", 0, ""},      {u"Fit Page", 2, ""}, {u"7.%", 3, "7"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(U8(ValidateZoomText(c.typed, c.mode)), c.expected) << U8(c.typed) << " mode " << c.mode;
  EXPECT_TRUE(Messages().empty());
  // Mode 3 tells about the range when nothing usable was typed.
  EXPECT_EQ(U8(ValidateZoomText(u"zoom", 3)), "");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("8.33%"), std::string::npos) << Messages()[0];
  EXPECT_NE(Messages()[0].find("6400%"), std::string::npos) << Messages()[0];
}

TEST_F(ViewerTextsTest, ZoomLadderStepsThroughTheFitZooms) {
  FitViewer viewer;
  viewer.fitWidth = 1.4;
  viewer.fitPage = 70.0;  // above the largest step: left out
  const std::vector<double> steps = BuildZoomSteps(&viewer);
  ASSERT_EQ(steps.size(), 20u);
  int mode = 0;
  EXPECT_DOUBLE_EQ(FindZoomStep(steps, 1, 1.25, &viewer, &mode), 1.4);
  EXPECT_EQ(mode, 4);
  EXPECT_DOUBLE_EQ(FindZoomStep(steps, 1, 1.4, &viewer, &mode), 1.5);
  EXPECT_EQ(mode, 1);
  EXPECT_DOUBLE_EQ(FindZoomStep(steps, 2, 1.25, &viewer, &mode), 1.0);
  EXPECT_EQ(mode, 2);
  // Nothing beyond the ends: 1.0.
  EXPECT_DOUBLE_EQ(FindZoomStep(steps, 1, 64.0, &viewer, &mode), 1.0);
  EXPECT_DOUBLE_EQ(FindZoomStep(steps, 2, 0.0833, &viewer, &mode), 1.0);
  EXPECT_DOUBLE_EQ(FindZoomStep(steps, 2, 0.1, &viewer, &mode), 0.0833);
  EXPECT_EQ(mode, 1);
}

TEST(PageDecoration, EdgesAreCutToTheViewportAndTheShadowLiesRightAndBelow) {
  CFX_FxgeDevice device;
  ASSERT_TRUE(device.Create(600, 800, FXDIB_Rgb32));
  CFX_DIBitmap* pBitmap = device.GetBitmap();
  pBitmap->Clear(0xFFFFFFFF);
  // The left edge of (10, 10, 50, 80) within (0, 30, 100, 60): (10, 30) to (10, 60).
  DrawPageFrameEdge(&device, FX_RECT(10, 10, 50, 80), FX_RECT(0, 30, 100, 60), kPageEdgeLeft);
  auto black = [pBitmap](int x, int y) { return (pBitmap->GetPixel(x, y) & 0xFFFFFF) == 0; };
  EXPECT_FALSE(black(10, 29));
  EXPECT_TRUE(black(10, 30));
  EXPECT_TRUE(black(10, 59));
  EXPECT_FALSE(black(10, 60));
  EXPECT_FALSE(black(11, 40));
  // Shadow of (100, 100, 500, 700): (501, 103, 504, 702) and (103, 701, 504, 704).
  pBitmap->Clear(0xFFFFFFFF);
  DrawPageShadow(&device, FX_RECT(100, 100, 500, 700));
  EXPECT_FALSE(black(500, 300));
  EXPECT_TRUE(black(501, 103));
  EXPECT_TRUE(black(503, 701));
  EXPECT_FALSE(black(501, 102));
  EXPECT_FALSE(black(504, 300));
  EXPECT_TRUE(black(103, 701));
  EXPECT_TRUE(black(103, 703));
  EXPECT_FALSE(black(102, 702));
  EXPECT_FALSE(black(300, 704));
}

TEST_F(ViewerTextsTest, TheCollectorHandsReportsToItsSinksInOrderAndFreesThemLastFirst) {
  ASSERT_NE(GetDataCollector(), nullptr);
  std::vector<std::string> log;
  {
    CPE_DataCollectorImpl collector;
    collector.CollectEvent(u"SelectText", u"Copy", u"nobody hears");
    EXPECT_TRUE(log.empty());
    auto* first = new RecordingSink(&log, "first");
    collector.AddSink(first);
    collector.AddSink(new RecordingSink(&log, "second"));
    collector.AddSink(first);
    collector.CollectEvent(u"SelectText", u"Copy", u"words");
    collector.CollectValue(1, 2, 3);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"first SelectText/Copy/words", "second SelectText/Copy/words", "first 6",
                                           "second 6", "freed second", "freed first"}));
}
