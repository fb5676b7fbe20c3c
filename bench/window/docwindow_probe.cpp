// docwindow-probe FILE [WIDTH HEIGHT] [--first-render]: opens FILE in a document window of the
// editor (off-screen, with the program's modules), and prints the time from
// the open request to the first complete render of the first page and the
// time to page through the whole document with Page Down, each screen
// rendered to its end:
//   start: libraries 40 ms, host 30 ms, modules 60 ms, resident 90.1 MB
//   open: 12.3 ms
//   first render: 45.6 ms
//   after the open: events 10.2 ms, render's end 8.1 ms
//   resident at first render: 120.4 MB
//   resident after page 50: 180.4 MB
//   ...
//   scroll: 7890.1 ms (500 pages, 1234 screens)
//   window thread: busy 4567.8 ms, waiting 3322.3 ms
//   frames: 5678.9 ms
//   events: 1234.5 ms
//   memory: resident 190.2 MB: heap 60.1 MB in use and 12.0 MB free; the
//           engine's backend 45.0 MB (in the heap or mapped); 20.3 MB of
//           freed buffers kept
// With --first-render it ends after the first render. FOLIVANE_PROBE_MEMORY=1
// prints the memory line with every resident line. FOLIVANE_PROBE_BACKEND=1
// adds what the backend's parsed objects hold at the end and ends there,
// before anything is freed (for a heap profiler's view of what stayed).
// The start is split by phase: from the process start to main (loading
// the libraries, 10 ms steps), the host (toolkit, user interface, module
// table) and the modules (the application and its main frame); the first
// page is the first render.
// In a large document every page takes the first page's size until the
// window's background job has measured them all; as in the window, the job
// starts once the first render is through, and the scroll waits until its
// sizes are in (outside the times), so every run pages through the same
// screens of the pages' own sizes. It scrolls at the zoom that makes a letter page 984 pixels wide, so every run pages through
// the same screens, looking at the middle of the page column (pages are
// centred in it, however wide the widest page makes it). Settings go to a private temporary folder.

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "api/IPDE_PDViewer.h"
#include "api/IPDE_PEDocument.h"
#include "app/main/program_modules.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/ui/ui_setup.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/fx_background_work.h"
#include "engine/pdf/fx_engine_memory.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/qt_string.h"

namespace {

double Ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// CPU time of the calling thread, in milliseconds.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double MB(double bytes) { return bytes / (1024.0 * 1024.0); }

double ResidentMB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return MB(static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)));
}

// Milliseconds since the process started, in the kernel's clock ticks.
double MsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the command name (which may hold spaces) in its
  // parentheses; the start time is the 22nd field, the 20th after it.
  const size_t close = text.rfind(')');
  if (close == std::string::npos)
    return 0;
  unsigned long long start = 0;
  const char* p = text.c_str() + close + 1;
  for (int field = 3; field <= 22 && *p; ++field) {
    while (*p == ' ')
      ++p;
    if (field == 22)
      start = std::strtoull(p, nullptr, 10);
    while (*p && *p != ' ')
      ++p;
  }
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  return (static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - static_cast<double>(start) / ticks) * 1000.0;
}

// Resident memory by kind, from /proc/self/smaps: malloc's heaps (the main
// one and the threads' arenas, which glibc maps 64 MiB aligned), other
// anonymous memory (mapped blocks: pictures, decodes, the file's bytes) and
// files (code, fonts). mallinfo2's free bytes count pages malloc_trim
// already gave back; the heaps' resident size less their bytes in use is
// what the heap really keeps.
struct ResidentSplit {
  double heaps = 0;
  double otherAnonymous = 0;
  double files = 0;
};

ResidentSplit SplitResident() {
  ResidentSplit split;
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  double* kind = nullptr;
  while (std::getline(smaps, line)) {
    unsigned long long start = 0, end = 0;
    char perms[8] = "";
    unsigned long long offset = 0;
    char device[16] = "";
    unsigned long long inode = 0;
    int name = 0;
    if (std::sscanf(line.c_str(), "%llx-%llx %7s %llx %15s %llu %n", &start, &end, perms, &offset, device, &inode,
                    &name) >= 6 &&
        line.find(':') != std::string::npos && line.compare(0, 4, "Rss:") != 0 && line.find(" kB") == std::string::npos) {
      const std::string path = name > 0 && name <= static_cast<int>(line.size()) ? line.substr(name) : std::string();
      const bool arena = path.empty() && start % (64ull << 20) == 0 && end - start <= (64ull << 20);
      if (path == "[heap]" || arena)
        kind = &split.heaps;
      else if (path.empty() || path[0] == '[')
        kind = &split.otherAnonymous;
      else
        kind = &split.files;
      continue;
    }
    if (kind && line.compare(0, 4, "Rss:") == 0) *kind += MB(std::strtod(line.c_str() + 4, nullptr) * 1024.0);
  }
  return split;
}

void PrintMemory() {
  const struct mallinfo2 heap = mallinfo2();
  const FX_EngineMemory engine = FX_GetEngineMemory();
  std::printf("memory: resident %.1f MB: heap %.1f MB in use and %.1f MB free; the engine's backend "
              "%.1f MB (in the heap or mapped); %.1f MB of freed buffers kept\n",
              ResidentMB(), MB(static_cast<double>(heap.uordblks + heap.hblkhd)), MB(static_cast<double>(heap.fordblks)),
              MB(static_cast<double>(engine.backendHeap)), MB(static_cast<double>(engine.keptLargeBuffers)));
  if (const char* value = std::getenv("FOLIVANE_PROBE_MEMORY"); value && *value == '1') {
    const ResidentSplit split = SplitResident();
    std::printf("resident split: heaps %.1f MB (%.1f MB in use), other anonymous %.1f MB, files %.1f MB\n",
                split.heaps, MB(static_cast<double>(heap.uordblks)), split.otherAnonymous, split.files);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double libraries = MsSinceProcessStart();
  const auto hostStart = std::chrono::steady_clock::now();
  bool firstRenderOnly = false;
  if (argc >= 2 && std::string(argv[argc - 1]) == "--first-render") {
    firstRenderOnly = true;
    --argc;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: docwindow-probe FILE [WIDTH HEIGHT] [--first-render]\n");
    return 2;
  }
  QTemporaryDir home;
  if (!home.isValid())
    return 1;
  const QByteArray dir = home.path().toUtf8();
  setenv("HOME", dir.constData(), 1);
  setenv("XDG_CONFIG_HOME", (dir + "/config").constData(), 1);
  setenv("XDG_DATA_HOME", (dir + "/data").constData(), 1);
  setenv("XDG_STATE_HOME", (dir + "/state").constData(), 1);
  const QByteArray runtime = dir + "/runtime";
  if (mkdir(runtime.constData(), 0700) == 0)
    setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
  setenv("FOLIVANE_REGISTRY_DIR", (dir + "/registry").constData(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qapp(argc, argv);
  InstallUserInterface(qapp);
  RegisterProgramModules();
  platform::ScriptedModalService modal;
  platform::SetModalService(&modal);
  const int width = argc >= 4 ? std::atoi(argv[2]) : 1000;
  const int height = argc >= 4 ? std::atoi(argv[3]) : 800;
  int code = 0;
  {
    const double host = Ms(hostStart);
    const auto modulesStart = std::chrono::steady_clock::now();
    CPE_App app(std::make_unique<CPE_UIMgrImpl>());
    if (!app.InitInstance({u"docwindow-probe"})) {
      std::fprintf(stderr, "docwindow-probe: the program did not start\n");
      return 1;
    }
    std::printf("start: libraries %.0f ms, host %.1f ms, modules %.1f ms, resident %.1f MB\n", libraries, host,
                Ms(modulesStart), ResidentMB());
    app.GetMainFrame()->resize(width, height);
    const auto start = std::chrono::steady_clock::now();
    if (!app.OpenDocumentFile(platform::FromQString(QString::fromLocal8Bit(argv[1])))) {
      std::fprintf(stderr, "docwindow-probe: cannot open %s\n", argv[1]);
      code = 1;
    } else {
      const double opened = Ms(start);
      CPE_View* pView = app.GetMainFrame()->GetActiveView();
      CPE_Preview* pPreview = pView ? pView->GetPreview() : nullptr;
      IPDE_PDViewer* pViewer = pPreview ? pPreview->GetViewer() : nullptr;
      if (!pViewer) {
        std::fprintf(stderr, "docwindow-probe: no page view\n");
        code = 1;
      } else {
        const auto eventsStart = std::chrono::steady_clock::now();
        QCoreApplication::processEvents();
        const double events = Ms(eventsStart);
        const auto finishStart = std::chrono::steady_clock::now();
        pPreview->FinishRendering();
        const double finish = Ms(finishStart);
        std::printf("open: %.1f ms\nfirst render: %.1f ms\n", opened, Ms(start));
        std::printf("after the open: events %.1f ms, render's end %.1f ms\n", events, finish);
        std::printf("resident at first render: %.1f MB\n", ResidentMB());
        if (firstRenderOnly) {
          std::fflush(stdout);
          _exit(0);
        }
        // The end of a render in the window starts the page-size job of a
        // large document; its sizes arrive as a posted message.
        pPreview->OnRenderFinished();
        const auto measureStart = std::chrono::steady_clock::now();
        while (pViewer->GetPageCount() >= CPE_Preview::kLargeDocumentPages && !pPreview->IsPageSizeJobFinished() &&
               Ms(measureStart) < 30000) {
          QCoreApplication::processEvents();
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        pPreview->ChangeLayoutMode(1);
        // A fixed zoom: a letter page 984 pixels wide, as the peer's
        // `mutool draw -w 984`.
        pViewer->SetZoom(1, 984.0 / (612.0 * 96.0 / 72.0), -1, -1, 0);
        // Pages are centred in a column as wide as the widest page: one
        // very wide page would leave the left edge of every other screen
        // empty, so the screens look at the middle of the column, where
        // every page is.
        pPreview->SetScrollX(std::max(0, (pViewer->GetContentWidth() - pPreview->width()) / 2));
        pPreview->FinishRendering();
        const auto scrollStart = std::chrono::steady_clock::now();
        const double scrollCpuStart = ThreadCpuMs();
        int screens = 0;
        int reported = 0;
        // Where the scroll's time goes: the view's frames (the pages drawn
        // and copied in) and the window's events (painting the frames).
        double renderMs = 0;
        double eventsMs = 0;
        for (int last = -1; pViewer->GetScrollY() != last; ++screens) {
          last = pViewer->GetScrollY();
          pPreview->PageDown();
          const auto renderStart = std::chrono::steady_clock::now();
          pPreview->FinishRendering();
          renderMs += Ms(renderStart);
          const auto eventsStart = std::chrono::steady_clock::now();
          QCoreApplication::processEvents();
          eventsMs += Ms(eventsStart);
          // How resident memory goes as the pages go by.
          const int page = pViewer->GetCurrentPage() + 1;
          if (page / 50 > reported) {
            reported = page / 50;
            std::printf("resident after page %d: %.1f MB\n", reported * 50, ResidentMB());
            // FOLIVANE_PROBE_MEMORY=1: the split of it at each step too.
            if (const char* value = std::getenv("FOLIVANE_PROBE_MEMORY"); value && *value == '1') {
              PrintMemory();
              std::fflush(stdout);
            }
          }
        }
        const double scrollMs = Ms(scrollStart);
        const double busyMs = ThreadCpuMs() - scrollCpuStart;
        std::printf("scroll: %.1f ms (%d pages, %d screens)\n", scrollMs, pViewer->GetPageCount(), screens);
        // The window's own thread: working, or waiting (mostly for pages
        // the workers are still making).
        std::printf("window thread: busy %.1f ms, waiting %.1f ms\n", busyMs, std::max(0.0, scrollMs - busyMs));
        std::printf("frames: %.1f ms\nevents: %.1f ms\n", renderMs, eventsMs);
        PrintMemory();
        // FOLIVANE_PROBE_BACKEND=1: how much of the backend's memory its
        // parsed objects take (what letting go of all of them gives back).
        if (const char* value = std::getenv("FOLIVANE_PROBE_BACKEND"); value && *value == '1') {
          IPDE_PEDocument* pDoc = pPreview->GetDocument();
          CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
          if (pPDFDoc) {
            const size_t before = FX_GetEngineMemory().backendHeap;
            const size_t parsed = pPDFDoc->CountBackendObjects();
            // Once the workers let go of the document.
            pPreview->FinishRendering();
            size_t dropped = 0;
            for (int attempt = 0; attempt < 200 && !dropped; ++attempt) {
              dropped = pPDFDoc->ReleaseBackendObjects({}, TRUE);
              std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            const size_t after = FX_GetEngineMemory().backendHeap;
            std::printf("backend: %zu objects parsed, %zu of them free to go: %.1f MB\n", parsed, dropped,
                        MB(static_cast<double>(before > after ? before - after : 0)));
          }
          // Ends here, before anything is freed: a heap profiler's list of
          // what was never freed is then what the window held at the end.
          std::fflush(stdout);
          _exit(0);
        }
      }
    }
    app.ExitInstance();
  }
  FX_StopBackgroundWork();
  platform::SetModalService(nullptr);
  return code;
}
