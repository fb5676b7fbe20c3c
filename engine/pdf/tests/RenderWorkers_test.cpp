// The render workers stop before what they read goes: a document's jobs are
// cancelled (those waiting end at once, those running are stopped) and
// waited for when it is freed, and every job is when the workers are
// stopped or the process exits; other documents' jobs go on.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/IFX_Pause.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_DocumentMutex.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/fx_background_work.h"
#include "engine/pdf/fx_page_prefetch.h"
#include "engine/pdf/fx_render_workers.h"
#include "engine/pdf/tests/PageTestSupport.h"
#include "testing/heavy_pdf.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::detail::SubmitRenderJob;

// Jobs that run until cancelled, counting what happened to them.
struct BlockingJobs {
  std::mutex mutex;
  std::condition_variable changed;
  int started = 0;
  int ended = 0;
  int cancelled = 0;

  struct Flag {
    std::atomic<bool> stop{false};
  };

  void Submit(const CPDF_Document* owner) {
    auto flag = std::make_shared<Flag>();
    SubmitRenderJob(
        [this, flag] {
          Note(&started);
          // A job cancelled before it started ends at once.
          while (!flag->stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          Note(&ended);
        },
        owner,
        [this, flag] {
          flag->stop = true;
          Note(&cancelled);
        });
  }

  void Note(int* counter) {
    std::lock_guard<std::mutex> lock(mutex);
    ++*counter;
    changed.notify_all();
  }

  bool WaitStarted(int count) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return started >= count; });
  }

  int Get(const int& counter) {
    std::lock_guard<std::mutex> lock(mutex);
    return counter;
  }
};

// True once a job submitted now has run: the workers are free again.
bool WorkersTakeNewJobs() {
  auto ran = std::make_shared<std::promise<void>>();
  std::future<void> done = ran->get_future();
  SubmitRenderJob([ran] { ran->set_value(); });
  return done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

// Hands the drawing to the workers and comes back at once.
class NoWait : public IFX_Pause {
 public:
  BOOL NeedToPauseNow() override { return TRUE; }
};

// Pages of a document drawn large in the background, several times each,
// and recorded ahead: more jobs than workers, so that some wait.
struct HeavyRenders {
  struct Drawing {
    CFX_FxgeDevice device;
    std::unique_ptr<CPDF_RenderContext> context;
    std::unique_ptr<CPDF_ProgressiveRenderer> renderer;
  };
  std::vector<std::unique_ptr<CPDF_Page>> pages;
  std::vector<std::unique_ptr<Drawing>> drawings;
  NoWait noWait;

  bool Start(CPDF_Document* doc, int perPage) {
    for (int i = 0; i < doc->GetPageCount(); ++i) {
      auto page = std::make_unique<CPDF_Page>();
      if (!page->Load(doc, doc->GetPage(i))) return false;
      pages.push_back(std::move(page));
    }
    std::vector<const CPDF_Page*> ahead;
    for (const auto& page : pages) ahead.push_back(page.get());
    FX_RecordPagesInBackground(ahead, 0, std::make_shared<std::atomic<bool>>(false));
    for (int round = 0; round < perPage; ++round) {
      for (const auto& page : pages) {
        auto drawing = std::make_unique<Drawing>();
        if (!drawing->device.Create(1200, 1200, FXDIB_Rgb32)) return false;
        CFX_Matrix matrix;
        page->GetDisplayMatrix(matrix, 0, 0, 1200, 1200, 0);
        drawing->context = std::make_unique<CPDF_RenderContext>(page.get());
        drawing->context->AppendObjectList(page.get(), &matrix);
        drawing->renderer =
            std::make_unique<CPDF_ProgressiveRenderer>(drawing->context.get(), &drawing->device, nullptr);
        drawing->renderer->SetBackground(TRUE);
        drawing->renderer->Start(&noWait);
        drawings.push_back(std::move(drawing));
      }
    }
    return true;
  }

  // As a window closing its document does: its drawings, then its pages.
  void Close() {
    drawings.clear();
    pages.clear();
  }
};

// Waits (a while at most) until a worker's recording holds the document.
void WaitUntilAWorkerHolds(CPDF_DocumentMutex& mutex) {
  const auto start = Clock::now();
  while (mutex.try_lock()) {
    mutex.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (Clock::now() - start > std::chrono::seconds(2)) return;
  }
}

}  // namespace

TEST(RenderWorkers, FreeingADocumentEndsItsJobsFirstAndLeavesOtherDocumentsJobsAlone) {
  auto closing = pagetest::Open(pagetest::OnePage("0 0 1 1 re f"));
  auto staying = pagetest::Open(pagetest::OnePage("0 0 1 1 re f"));
  ASSERT_TRUE(closing && staying);
  BlockingJobs closingJobs;
  BlockingJobs stayingJobs;
  // More jobs than workers: some run, the others wait behind them.
  for (int i = 0; i < 8; ++i) closingJobs.Submit(closing->GetDocument());
  std::atomic<bool> ranWithoutCancel{false};
  SubmitRenderJob([&ranWithoutCancel] { ranWithoutCancel = true; }, closing->GetDocument());
  stayingJobs.Submit(staying->GetDocument());
  ASSERT_TRUE(closingJobs.WaitStarted(1));

  closing.reset();
  // Every job of the document ended before it went: the running ones
  // cancelled, the waiting ones run once after their cancel, the one
  // without a cancel dropped.
  EXPECT_EQ(closingJobs.Get(closingJobs.cancelled), 8);
  EXPECT_EQ(closingJobs.Get(closingJobs.ended), 8);
  EXPECT_EQ(closingJobs.Get(closingJobs.started), 8);
  EXPECT_FALSE(ranWithoutCancel);

  // The other document's job runs and is not cancelled.
  ASSERT_TRUE(stayingJobs.WaitStarted(1));
  EXPECT_EQ(stayingJobs.Get(stayingJobs.cancelled), 0);
  EXPECT_EQ(stayingJobs.Get(stayingJobs.ended), 0);
  staying.reset();
  EXPECT_EQ(stayingJobs.Get(stayingJobs.ended), 1);
  EXPECT_TRUE(WorkersTakeNewJobs());
}

TEST(RenderWorkers, StoppingTheWorkersEndsEveryJobAndLaterJobsStartThemAgain) {
  BlockingJobs jobs;
  for (int i = 0; i < 6; ++i) jobs.Submit(nullptr);
  ASSERT_TRUE(jobs.WaitStarted(1));
  FX_StopBackgroundWork();
  EXPECT_EQ(jobs.Get(jobs.cancelled), 6);
  EXPECT_EQ(jobs.Get(jobs.ended), 6);
  // Stopping again, with nothing running, does nothing.
  FX_StopBackgroundWork();
  EXPECT_TRUE(WorkersTakeNewJobs());
  FX_StopBackgroundWork();
}

// Jobs that come one after the other run on one worker (the one that went
// idle last), so the other workers' heaps stay small; jobs at the same
// time still run side by side.
TEST(RenderWorkers, JobsOneAfterTheOtherRunOnOneWorker) {
  // The workers are started (and idle) before the jobs that count.
  std::promise<void> started;
  SubmitRenderJob([&started] { started.set_value(); }, nullptr, nullptr);
  started.get_future().wait();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::set<std::thread::id> threads;
  for (int i = 0; i < 12; ++i) {
    std::promise<std::thread::id> ran;
    std::future<std::thread::id> id = ran.get_future();
    SubmitRenderJob([&ran] { ran.set_value(std::this_thread::get_id()); }, nullptr, nullptr);
    threads.insert(id.get());
    // The worker is idle again well before the next job.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(threads.size(), 1u);
  // Two jobs that wait for each other run on two workers.
  std::promise<void> firstRunning;
  std::promise<void> secondRan;
  std::shared_future<void> second = secondRan.get_future().share();
  std::promise<std::thread::id> firstId;
  std::promise<std::thread::id> secondId;
  SubmitRenderJob([&] {
    firstId.set_value(std::this_thread::get_id());
    firstRunning.set_value();
    second.wait();
  }, nullptr, nullptr);
  firstRunning.get_future().wait();
  SubmitRenderJob([&] {
    secondId.set_value(std::this_thread::get_id());
    secondRan.set_value();
  }, nullptr, nullptr);
  ASSERT_EQ(second.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_NE(firstId.get_future().get(), secondId.get_future().get());
  FX_StopBackgroundWork();
}

TEST(RenderWorkers, AJobCancellingItsOwnDocumentDoesNotWaitForItself) {
  auto parser = pagetest::Open(pagetest::OnePage("0 0 1 1 re f"));
  ASSERT_TRUE(parser);
  CPDF_Parser* pParser = parser.release();
  auto freed = std::make_shared<std::promise<void>>();
  std::future<void> done = freed->get_future();
  SubmitRenderJob(
      [pParser, freed] {
        delete pParser;
        freed->set_value();
      },
      pParser->GetDocument());
  EXPECT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

// A page that takes far longer to record than the test (hundreds of MiB of
// spaces), and a document of pages heavy to draw.
class ClosingWhileRendering : public ::testing::TestWithParam<int> {
 protected:
  static std::string Document(int kind) {
    return kind == 0 ? fvtest::SpacePaddedPagePdf(600, "Heavy page end") : fvtest::HeavyDocumentPdf(5);
  }
};

TEST_P(ClosingWhileRendering, TheDocumentClosesPromptlyAndTheWorkersAreFreeAfter) {
  auto parser = pagetest::Open(Document(GetParam()));
  ASSERT_TRUE(parser);
  HeavyRenders renders;
  ASSERT_TRUE(renders.Start(parser->GetDocument(), 4));
  WaitUntilAWorkerHolds(parser->GetDocument()->GetMutex());

  const auto start = Clock::now();
  renders.Close();
  parser.reset();
  // Not a measure of speed: a close that waited for the whole queue (or
  // for the recording of the padded page) would take minutes.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(WorkersTakeNewJobs());
}

INSTANTIATE_TEST_SUITE_P(RenderWorkers, ClosingWhileRendering, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 0 ? std::string("PageLongToRecord")
                                                  : std::string("PagesHeavyToDraw");
                         });

TEST(RenderWorkersDeathTest, ExitingWhileDocumentsRenderStopsTheWorkersFirst) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int kind : {0, 1}) {
    EXPECT_EXIT(
        {
          // Kept (reachable) to the end: the process exits with the
          // document open and its drawings under way.
          static std::unique_ptr<CPDF_Parser> parser;
          static HeavyRenders renders;
          parser = pagetest::Open(kind == 0 ? fvtest::SpacePaddedPagePdf(600, "Heavy page end")
                                            : fvtest::HeavyDocumentPdf(5));
          if (!parser || !renders.Start(parser->GetDocument(), 4)) std::_Exit(3);
          WaitUntilAWorkerHolds(parser->GetDocument()->GetMutex());
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << "document kind " << kind;
  }
}
