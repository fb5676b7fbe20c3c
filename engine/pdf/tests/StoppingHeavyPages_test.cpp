// Work for a page whose content inflates to far more than the file holds
// stops at its next check once it is no longer wanted, wherever it is:
// measuring the content, keeping its start, running it, or decoding it for
// the content parser. Stopped from another thread, the call returns having
// read little more of the content (the engine's count of content bytes
// read), the page can be worked on again, and the document closes with
// nothing left behind (the suite also runs under the address sanitizer).
// Never timed.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_DocumentMutex.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/fx_content_progress.h"
#include "engine/pdf/fx_decode_limits.h"
#include "engine/pdf/tests/PageTestSupport.h"
#include "testing/heavy_pdf.h"

namespace {


constexpr uint64_t kMiB = uint64_t{1} << 20;
// Content read between two checks at most (a piece of the measure or the
// read, a piece of content run), and a piece more: the stop is seen at the
// check after it was asked for.
constexpr uint64_t kReadAfterStop = 2 * engine::detail::kCheckedPiece;

enum class Work { kRecording, kThumbnail, kParserRead };

struct Case {
  const char* name;
  Work work;
  // The page's content: `megabytes` MiB of `unit` under two Flate filters.
  // The file is a few KiB, so its cap is kMinContentByteCap (64 MiB):
  // content past it is measured to the cap, its start read and kept, and
  // what was kept run; content within it is measured, then run.
  const char* unit;
  uint64_t megabytes;
  // Content bytes read since the work began when the stop is asked for:
  // inside the part of the work the case is about.
  uint64_t stopAt;
};

const Case kCases[] = {
    {"RecordingMeasuringContentPastTheCap", Work::kRecording, " ", 3000, 16 * kMiB},
    {"RecordingRunningKeptContent", Work::kRecording, "q Q ", 3000, 144 * kMiB},
    {"RecordingRunningContentWithinTheCap", Work::kRecording, " ", 48, 64 * kMiB},
    {"ThumbnailDrawnAtOnce", Work::kThumbnail, " ", 3000, 16 * kMiB},
    {"ContentParserReading", Work::kParserRead, " ", 3000, 16 * kMiB},
};

class StoppingHeavyPages : public ::testing::TestWithParam<Case> {};

// Runs the work on a thread of its own; answers whether it stopped (true)
// or ended whole.
bool RunWork(Work work, CPDF_Page* page, const std::atomic<bool>* pAbort) {
  switch (work) {
    case Work::kRecording:
      return page->GetRecordedContent(FALSE, pAbort) == nullptr;
    case Work::kThumbnail: {
      CFX_DIBitmap bitmap;
      if (!bitmap.CreateFilled(120, 160, FXDIB_Rgb, 0xFFFFFFFF)) return false;
      CFX_Matrix matrix;
      page->GetDisplayMatrix(matrix, 0, 0, 120, 160, 0);
      return CPDF_RenderContext::RenderPlainPage(&bitmap, page, 0, matrix, nullptr, pAbort) == -2;
    }
    case Work::kParserRead: {
      std::vector<BYTE> data;
      return CPDF_Page::ReadContent(page->PlanContent(), 0, pAbort, &data) == CPDF_Page::kContentStopped;
    }
  }
  return false;
}

}  // namespace

TEST_P(StoppingHeavyPages, AStopFromAnotherThreadEndsTheWorkAtItsNextCheck) {
  const Case& c = GetParam();
  auto parser = pagetest::Open(fvtest::DoublyDeflatedPagePdf(c.unit, c.megabytes, "Heavy page end"));
  ASSERT_TRUE(parser);
  auto page = std::make_unique<CPDF_Page>();
  ASSERT_TRUE(page->Load(parser->GetDocument(), parser->GetDocument()->GetPage(0)));

  std::atomic<bool> abort{false};
  std::atomic<bool> finished{false};
  bool stopped = false;
  const uint64_t start = FX_ContentBytesRead();
  std::thread worker([&] {
    stopped = RunWork(c.work, page.get(), &abort);
    finished = true;
  });
  while (!finished && FX_ContentBytesRead() - start < c.stopAt) std::this_thread::yield();
  abort = true;
  const uint64_t atStop = FX_ContentBytesRead();
  const bool endedFirst = finished;
  worker.join();
  ASSERT_FALSE(endedFirst) << "the work ended before the stop, having read " << (atStop - start) / kMiB << " MiB";
  EXPECT_TRUE(stopped);
  EXPECT_LE(FX_ContentBytesRead() - atStop, kReadAfterStop) << "read after the stop";

  // A stop is no failure of the page: the work, asked again, is done.
  if (c.work != Work::kRecording || std::string(c.unit) == " ") {
    std::atomic<bool> never{false};
    EXPECT_FALSE(RunWork(c.work, page.get(), &never));
  }
  page.reset();
  parser.reset();
}

INSTANTIATE_TEST_SUITE_P(Work, StoppingHeavyPages, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A page whose content takes long to read is read on a worker for whoever
// wants its objects without waiting: the first ask starts the read and
// answers no, a later one (once the read ended) hands the bytes to the
// page, whose objects are then made without reading again. Short content
// is read at once; a change of the content stops the read.
TEST(StoppingHeavyPages, ContentLongToReadIsReadOnAWorkerForWhoeverWillNotWait) {
  auto parser = pagetest::Open(fvtest::DoublyDeflatedPagePdf(" ", 48, "Heavy page end"));
  ASSERT_TRUE(parser);
  CPDF_Document* doc = parser->GetDocument();
  CPDF_Page page;
  ASSERT_TRUE(page.Load(doc, doc->GetPage(0)));
  page.ParseContentOnUse();
  ASSERT_TRUE(page.HasUnreadContent());
  EXPECT_FALSE(page.PrepareContentWithoutWaiting());
  // A change of the content stops that read: its bytes are never used.
  page.ClearRenderCache();
  EXPECT_FALSE(page.PrepareContentWithoutWaiting());
  const auto start = std::chrono::steady_clock::now();
  while (!page.PrepareContentWithoutWaiting()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  }
  EXPECT_FALSE(page.HasUnreadContent());
  const uint64_t before = FX_ContentBytesRead();
  EXPECT_EQ(page.CountObjects(), 1);
  EXPECT_EQ(FX_ContentBytesRead(), before);

  // Short content: nothing to wait for.
  auto light = pagetest::Open(pagetest::OnePage("0 0 10 10 re f"));
  ASSERT_TRUE(light);
  CPDF_Page lightPage;
  ASSERT_TRUE(lightPage.Load(light->GetDocument(), light->GetDocument()->GetPage(0)));
  lightPage.ParseContentOnUse();
  EXPECT_TRUE(lightPage.PrepareContentWithoutWaiting());
  EXPECT_EQ(lightPage.CountObjects(), 1);
}

// A thread about to change the document while a recording let it in stops
// that recording (which is made again afterwards) rather than waiting for
// the rest of the page: the change is made having read little more of it.
TEST(StoppingHeavyPages, AChangeWaitingForARecordingStopsItAndThePageIsRecordedAgain) {
  auto parser = pagetest::Open(fvtest::DoublyDeflatedPagePdf(" ", 3000, "Heavy page end"));
  ASSERT_TRUE(parser);
  CPDF_Document* doc = parser->GetDocument();
  auto page = std::make_unique<CPDF_Page>();
  ASSERT_TRUE(page->Load(doc, doc->GetPage(0)));
  CPDF_DocumentMutex& mutex = doc->GetMutex();
  const uint64_t start = FX_ContentBytesRead();
  std::atomic<bool> recorded{false};
  std::thread worker([&] {
    CPDF_DocumentMutex::SetBackgroundThread(true);
    recorded = page->GetRecordedContent(FALSE) != nullptr;
  });
  while (FX_ContentBytesRead() - start < 16 * kMiB && !recorded) std::this_thread::yield();
  uint64_t atChange = 0;
  uint64_t changed = 0;
  {
    // Let in by the recording, which parks until this thread is done.
    std::lock_guard<CPDF_DocumentMutex> lock(mutex);
    atChange = FX_ContentBytesRead();
    doc->GetRoot()->SetAtName("PageLayout", "SinglePage");
    EXPECT_TRUE(doc->SyncToBackend());
    changed = FX_ContentBytesRead();
  }
  worker.join();
  EXPECT_LE(changed - atChange, kReadAfterStop) << "read while the change waited";
  // The recording began again after the change and ended whole.
  EXPECT_TRUE(recorded);
  EXPECT_GT(FX_ContentBytesRead() - changed, 64 * kMiB);
  page.reset();
  parser.reset();
}
