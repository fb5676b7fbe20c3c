// A long recording lets others at its document between pieces of the file
// and takes the document back before it goes on or unwinds; a page that
// goes while its recording runs stops it, whoever holds the document; a
// thread about to change the document first lets the holders it was let
// in by finish (a page's recording, made again later, stops instead), and a
// sound file stays sound.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/core/IFX_Pause.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_DocumentMutex.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/fx_mupdf_checkpoint.h"
#include "engine/pdf/fx_mupdf_document.h"
#include "engine/pdf/tests/PageTestSupport.h"
#include "testing/ScopedTempDir.h"
#include "testing/heavy_pdf.h"
#include "testing/pdf_bytes.h"

namespace {

using Clock = std::chrono::steady_clock;

// Hands the drawing to the worker and comes back at once.
class NoWait : public IFX_Pause {
 public:
  BOOL NeedToPauseNow() override { return TRUE; }
};

// Page 0 of the document drawn in the background: Start hands the drawing
// to a render worker, whose recording takes the document.
struct BackgroundDrawing {
  std::unique_ptr<CPDF_Page> page;
  CFX_FxgeDevice device;
  std::unique_ptr<CPDF_RenderContext> context;
  std::unique_ptr<CPDF_ProgressiveRenderer> renderer;
  NoWait noWait;

  // Loaded, not parsed (parsing would read the content whole).
  bool Start(CPDF_Document* doc) {
    page = std::make_unique<CPDF_Page>();
    if (!page->Load(doc, doc->GetPage(0)) || !device.Create(200, 200, FXDIB_Rgb32)) return false;
    CFX_Matrix matrix;
    page->GetDisplayMatrix(matrix, 0, 0, 200, 200, 0);
    context = std::make_unique<CPDF_RenderContext>(page.get());
    context->AppendObjectList(page.get(), &matrix);
    renderer = std::make_unique<CPDF_ProgressiveRenderer>(context.get(), &device, nullptr);
    renderer->SetBackground(TRUE);
    renderer->Start(&noWait);
    return true;
  }
};

// A page drawing `count` form objects, each a dictionary over several pieces
// of the file: its recording spends its time reading objects, so it lets
// others in from the middle of one.
std::string ObjectHeavyPagePdf(int count) {
  std::string pad;
  for (int i = 0; i < 600; ++i) pad += "/K" + std::to_string(i) + " " + std::to_string(i) + " ";
  std::string content;
  std::string xobjects;
  std::vector<std::string> forms;
  for (int i = 0; i < count; ++i) {
    content += "q /X" + std::to_string(i) + " Do Q\n";
    xobjects += "/X" + std::to_string(i) + " " + std::to_string(5 + i) + " 0 R ";
    forms.push_back(pagetest::StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Pad << " + pad + " >>",
                                           "0 0 1 1 re f"));
  }
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << /XObject << " + xobjects +
          " >> >> >>",
      pagetest::StreamObject("", content)};
  bodies.insert(bodies.end(), forms.begin(), forms.end());
  return fvtest::MakePdfBytes(bodies);
}

// Waits until the render worker's recording holds the document.
bool WaitUntilTheWorkerHolds(CPDF_DocumentMutex& mutex) {
  const auto start = Clock::now();
  while (mutex.try_lock()) {
    mutex.unlock();
    std::this_thread::yield();
    if (Clock::now() - start > std::chrono::seconds(10)) return false;
  }
  return true;
}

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
  BackgroundDrawing drawing;
  ASSERT_TRUE(drawing.Start(doc));
  auto& renderer = drawing.renderer;
  auto& context = drawing.context;
  auto& page = drawing.page;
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

TEST(DocumentLock, FinishingParkedHoldersWaitsUntilTheyAreDoneAndKeepsTheLock) {
  CPDF_DocumentMutex mutex;
  std::atomic<bool> yielding{false};
  std::atomic<bool> released{false};
  bool resumed = false;
  bool yieldedAgain = false;
  std::thread holder([&] {
    mutex.lock();
    mutex.lock();
    yielding = true;
    while (!mutex.HasWaiters()) std::this_thread::yield();
    // Parked until the other thread is done with the document.
    resumed = mutex.YieldToWaiters(nullptr, [] { return false; });
    // Asked to finish: no more yields while asked.
    yieldedAgain = mutex.YieldToWaiters(nullptr, [] { return false; }) && mutex.IsHeldByThisThread();
    released = true;  // its work done, the lock goes next
    mutex.unlock();
    mutex.unlock();
  });
  while (!yielding) std::this_thread::yield();
  mutex.lock();
  mutex.lock();
  mutex.FinishParkedHolders();
  // The holder went on to its end and let go of the document whole before
  // this thread got it back, with both of its own levels.
  EXPECT_TRUE(released);
  EXPECT_TRUE(mutex.IsHeldByThisThread());
  mutex.unlock();
  EXPECT_TRUE(mutex.IsHeldByThisThread());
  mutex.unlock();
  EXPECT_FALSE(mutex.IsHeldByThisThread());
  holder.join();
  EXPECT_TRUE(resumed);
  EXPECT_TRUE(yieldedAgain);
  // Nobody parked: it returns at once, lock held.
  mutex.lock();
  mutex.FinishParkedHolders();
  EXPECT_TRUE(mutex.IsHeldByThisThread());
  mutex.unlock();
}


TEST(DocumentLock, ASaveMadeWhileARecordingLetItInWritesTheWholeDocument) {
  const int count = 300;
  auto parser = pagetest::Open(ObjectHeavyPagePdf(count));
  ASSERT_TRUE(parser);
  CPDF_Document* doc = parser->GetDocument();
  BackgroundDrawing drawing;
  ASSERT_TRUE(drawing.Start(doc));
  // Once the worker's recording holds the document, this thread waits for
  // it, is let in, changes the document and saves it.
  CPDF_DocumentMutex& mutex = doc->GetMutex();
  const auto start = Clock::now();
  while (mutex.try_lock()) {
    mutex.unlock();
    std::this_thread::yield();
    ASSERT_LT(Clock::now() - start, std::chrono::seconds(10));
  }
  fvtest::ScopedTempDir dir;
  {
    std::lock_guard<CPDF_DocumentMutex> lock(mutex);
    doc->GetRoot()->SetAtName("PageLayout", "SinglePage");
    CPDF_Creator creator(doc);
    EXPECT_TRUE(creator.Create(dir.Child("saved.pdf").c_str(), FPDFCREATE_OBJECTSTREAM))
        << creator.GetLastError().c_str();
  }
  // The drawing ends (the changed document drawn again if need be), and
  // the document is still whole: not taken for damaged, every object
  // there, and it saves again.
  while (drawing.renderer->GetStatus() == CPDF_ProgressiveRenderer::ToBeContinued) {
    drawing.renderer->Continue(&drawing.noWait);
    std::this_thread::yield();
    ASSERT_LT(Clock::now() - start, std::chrono::seconds(20));
  }
  EXPECT_FALSE(parser->IsRepaired());
  EXPECT_GE(doc->GetLastObjNum(), static_cast<DWORD>(count + 5));
  for (const std::string name : {"saved.pdf", "again.pdf"}) {
    SCOPED_TRACE(name);
    if (name == "again.pdf") {
      CPDF_Creator creator(doc);
      EXPECT_TRUE(creator.Create(dir.Child(name).c_str(), FPDFCREATE_OBJECTSTREAM)) << creator.GetLastError().c_str();
    }
    CPDF_Parser reread;
    ASSERT_EQ(reread.StartParse(dir.Child(name).c_str()), 0u);
    EXPECT_EQ(reread.GetDocument()->GetRoot()->GetString("PageLayout"), "SinglePage");
    EXPECT_EQ(reread.GetDocument()->GetPageCount(), 1);
    EXPECT_GE(reread.GetLastObjNum(), static_cast<DWORD>(count + 5));
  }
}

TEST(DocumentLock, ARecordingStoppedInTheMiddleOfAnObjectLeavesTheFileSound) {
  // The worker is let go of while it reads one of the form objects; its
  // stop unwinds through that read. The file is not taken for damaged (a
  // rebuild of its table, cut short by the stop, once left no pages), and
  // every object still reads.
  const int count = 300;
  const std::string bytes = ObjectHeavyPagePdf(count);
  // Each round opens the file afresh: a recording that got through would
  // be drawn from again without reading.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    auto parser = pagetest::Open(bytes);
    ASSERT_TRUE(parser);
    CPDF_Document* doc = parser->GetDocument();
    CPDF_DocumentMutex& mutex = doc->GetMutex();
    BackgroundDrawing drawing;
    ASSERT_TRUE(drawing.Start(doc));
    ASSERT_TRUE(WaitUntilTheWorkerHolds(mutex));
    {
      std::lock_guard<CPDF_DocumentMutex> lock(mutex);
      drawing.renderer.reset();
      drawing.context.reset();
      drawing.page.reset();
    }
    // The stopped worker takes the document back to unwind, then lets go.
    const auto start = Clock::now();
    while (mutex.HasParkedHolders() || !mutex.try_lock()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_LT(Clock::now() - start, std::chrono::seconds(10));
    }
    mutex.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::lock_guard<CPDF_DocumentMutex> lock(mutex);
    EXPECT_FALSE(parser->IsRepaired());
    EXPECT_EQ(doc->GetPageCount(), 1);
    for (DWORD num = 1; num < static_cast<DWORD>(count + 5); ++num) EXPECT_NE(doc->GetIndirectObject(num), nullptr) << num;
  }
}

TEST(DocumentLock, AnObjectReadWhileItsReaderIsParkedIsNotLost) {
  // A worker parked as it starts reading object 4 (which nothing read
  // yet); the thread it lets in reads object 4 too. Once back, the worker's read stores its object over
  // the one in the backend's cache: the cache's hold on the other must go
  // with it (it was lost, 40 to 200 bytes of each such object, at exit).
  auto parser = pagetest::Open(fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>",
                                                     "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>",
                                                     "<< /Type /Note /Text (unread) >>"}));
  ASSERT_TRUE(parser);
  CPDF_Document* doc = parser->GetDocument();
  ASSERT_FALSE(parser->IsRepaired());
  pdf_document* backend = engine::detail::BackendOf(doc);
  ASSERT_EQ(pdf_get_xref_entry(engine::detail::GetMuPDFContext(), backend, 4)->obj, nullptr);
  CPDF_DocumentMutex& mutex = doc->GetMutex();
  std::atomic<bool> holding{false};
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    std::lock_guard<CPDF_DocumentMutex> lock(mutex);
    holding = true;
    while (!mutex.HasWaiters()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine::detail::RecordingCheckpoint checkpoint(doc, &stop);
    fz_context* ctx = engine::detail::GetMuPDFContext();
    fz_try(ctx) { pdf_drop_obj(ctx, pdf_load_object(ctx, backend, 4)); }
    fz_catch(ctx) {}
  });
  while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  fz_context* ctx = engine::detail::GetMuPDFContext();
  pdf_obj* mine = nullptr;
  {
    std::lock_guard<CPDF_DocumentMutex> lock(mutex);  // given by the parked worker
    EXPECT_TRUE(mutex.HasParkedHolders());
    fz_try(ctx) { mine = pdf_load_object(ctx, backend, 4); }
    fz_catch(ctx) {}
  }
  worker.join();
  ASSERT_NE(mine, nullptr);
  std::lock_guard<CPDF_DocumentMutex> lock(mutex);
  pdf_obj* cached = pdf_get_xref_entry(ctx, backend, 4)->obj;
  // Either object is the cached one: the cache holds one of them once, and
  // this thread's own hold is its only other one.
  EXPECT_EQ(pdf_obj_refs(ctx, mine), cached == mine ? 2 : 1);
  pdf_drop_obj(ctx, mine);
  CPDF_Object* note = doc->GetIndirectObject(4);
  EXPECT_TRUE(note && note->AsDictionary() && note->AsDictionary()->GetString("Text") == "unread");
}

// A parked holder is half-way through a backend call: the UI's threads it
// yields to may use the document, another worker may not until it resumes.
TEST(DocumentLock, AWorkerWaitsForAParkedHolderWhileTheUIIsLetIn) {
  CPDF_DocumentMutex mutex;
  std::atomic<bool> yielding{false};
  std::atomic<int> order{0};
  int holderResumedAt = 0;
  int workerTookItAt = 0;
  bool workerTriedAtOnce = true;
  std::thread holder([&] {
    CPDF_DocumentMutex::SetBackgroundThread(true);
    mutex.lock();
    yielding = true;
    while (!mutex.HasWaiters()) std::this_thread::yield();
    EXPECT_TRUE(mutex.YieldToWaiters(nullptr, nullptr));
    holderResumedAt = ++order;
    mutex.unlock();
  });
  while (!yielding) std::this_thread::yield();
  mutex.lock();  // the UI, let in by the parked holder
  EXPECT_TRUE(mutex.HasParkedHolders());
  std::atomic<bool> workerStarted{false};
  std::thread worker([&] {
    CPDF_DocumentMutex::SetBackgroundThread(true);
    workerStarted = true;
    mutex.lock();
    workerTookItAt = ++order;
    mutex.unlock();
  });
  while (!workerStarted) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  mutex.unlock();
  // The UI gone, the parked holder is still parked for a moment: a worker
  // is not let in meanwhile.
  std::this_thread::sleep_for(std::chrono::microseconds(200));
  std::thread prober([&] {
    CPDF_DocumentMutex::SetBackgroundThread(true);
    if (mutex.HasParkedHolders()) {
      workerTriedAtOnce = mutex.try_lock();
      if (workerTriedAtOnce) mutex.unlock();
    } else {
      workerTriedAtOnce = false;
    }
  });
  prober.join();
  worker.join();
  holder.join();
  EXPECT_FALSE(workerTriedAtOnce);
  EXPECT_EQ(holderResumedAt, 1);
  EXPECT_EQ(workerTookItAt, 2);
}
