// A long recording lets others at its document between pieces of the file
// and takes the document back before it goes on or unwinds; a page that
// goes while its recording runs stops it, whoever holds the document.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/core/IFX_Pause.h"
#include "engine/pdf/CPDF_DocumentMutex.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/tests/PageTestSupport.h"
#include "testing/heavy_pdf.h"

namespace {

using Clock = std::chrono::steady_clock;

// Hands the drawing to the worker and comes back at once.
class NoWait : public IFX_Pause {
 public:
  BOOL NeedToPauseNow() override { return TRUE; }
};

}  // namespace

TEST(DocumentLock, AYieldStoppedMeanwhileTakesTheLockBackBeforeItReturns) {
  CPDF_DocumentMutex mutex;
  std::atomic<bool> stop{false};
  std::atomic<bool> yielding{false};
  std::atomic<bool> returned{false};
  bool resumed = true;
  bool heldOnReturn = false;
  std::thread holder([&] {
    mutex.lock();
    mutex.lock();  // two levels
    yielding = true;
    // Yields only once the other thread waits (a yield without a waiter
    // returns at once).
    while (!mutex.HasWaiters()) std::this_thread::yield();
    resumed = mutex.YieldToWaiters([&] { return stop.load(); }, [] { return false; });
    heldOnReturn = mutex.IsHeldByThisThread();
    returned = true;
    mutex.unlock();
    mutex.unlock();
  });
  while (!yielding) std::this_thread::yield();
  mutex.lock();
  stop = true;
  // Stopped, the holder still waits for the document.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(returned);
  mutex.unlock();
  holder.join();
  EXPECT_FALSE(resumed);
  EXPECT_TRUE(heldOnReturn);
  // Both levels were given back.
  EXPECT_TRUE(mutex.try_lock());
  mutex.unlock();
}

TEST(DocumentLock, APageGoingWhileARenderWorkerRecordsItStopsTheRecordingThoughTheDocumentIsHeld) {
  // Reading the page's content whole (hundreds of MiB of spaces) takes far
  // longer than the test.
  auto parser = pagetest::Open(fvtest::SpacePaddedPagePdf(600, "Heavy page end"));
  ASSERT_TRUE(parser);
  CPDF_Document* doc = parser->GetDocument();
  // Loaded, not parsed (parsing reads the content whole).
  auto page = std::make_unique<CPDF_Page>();
  ASSERT_TRUE(page->Load(doc, doc->GetPage(0)));
  CFX_FxgeDevice device;
  ASSERT_TRUE(device.Create(200, 200, FXDIB_Rgb32));
  CFX_Matrix matrix;
  page->GetDisplayMatrix(matrix, 0, 0, 200, 200, 0);
  auto context = std::make_unique<CPDF_RenderContext>(page.get());
  context->AppendObjectList(page.get(), &matrix);
  auto renderer = std::make_unique<CPDF_ProgressiveRenderer>(context.get(), &device, nullptr);
  renderer->SetBackground(TRUE);
  NoWait noWait;
  renderer->Start(&noWait);
  ASSERT_EQ(renderer->GetStatus(), CPDF_ProgressiveRenderer::ToBeContinued);
  // Once the worker's recording holds the document, this thread takes it
  // (the recording lets it in) and lets the drawing and the page go while
  // holding it: the recording stops, and takes the document back to
  // unwind once this thread waits for it.
  CPDF_DocumentMutex& mutex = doc->GetMutex();
  const auto start = Clock::now();
  while (mutex.try_lock()) {
    mutex.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_LT(Clock::now() - start, std::chrono::seconds(10));
  }
  {
    std::lock_guard<CPDF_DocumentMutex> lock(mutex);
    renderer.reset();
    context.reset();
    page.reset();
    EXPECT_TRUE(mutex.IsHeldByThisThread());
  }
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  // The document goes on as before.
  EXPECT_EQ(doc->GetPageCount(), 1);
  EXPECT_TRUE(CPDF_Page().Load(doc, doc->GetPage(0)));
}
