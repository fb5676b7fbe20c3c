#include "bench/probe/probe_viewer.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "api/IPDE_PDViewer.h"
#include "api/IPDE_ToRenderPage.h"
#include "api/IPDE_ViewerContentProvider.h"
#include "app/core/CPDE_ThumbRenderPool.h"
#include "app/core/CPDE_ViewerImpl.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocSource.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "app/core/app_host.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "engine/graphics/fx_codec_png.h"
#include "platform/ui/IModalService.h"

namespace probe {
namespace {

int Fail(const std::string& reason) {
  std::fprintf(stderr, "pdfprobe-viewer: %s\n", reason.c_str());
  return 1;
}

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

long PeakResidentKiB() {
  struct rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A whole number in [1, max]; false for anything else.
bool ParseNumber(const std::string& text, long max, long* out) {
  if (text.empty() || text.size() > 9)
    return false;
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
  }
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (v < 1 || v > max)
    return false;
  *out = v;
  return true;
}

// Positional arguments and the options of the viewer commands.
struct Args {
  std::vector<std::string> positional;
  std::string password;
  bool annots = false;
  bool hashes = false;
  long threads = 0;
  std::string out;
};

bool ParseArgs(const std::vector<std::string>& in, Args* out, std::string* error) {
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == "--password") {
      if (i + 1 >= in.size()) {
        *error = "missing value after --password";
        return false;
      }
      out->password = in[++i];
    } else if (in[i] == "--out") {
      if (i + 1 >= in.size()) {
        *error = "missing directory after --out";
        return false;
      }
      out->out = in[++i];
    } else if (in[i] == "--annots") {
      out->annots = true;
    } else if (in[i] == "--hashes") {
      out->hashes = true;
    } else if (in[i] == "--threads") {
      if (i + 1 >= in.size() || !ParseNumber(in[i + 1], 256, &out->threads)) {
        *error = "--threads needs a number from 1 to 256";
        return false;
      }
      ++i;
    } else if (in[i].rfind("--", 0) == 0) {
      *error = "unknown option " + in[i];
      return false;
    } else {
      out->positional.push_back(in[i]);
    }
  }
  return true;
}

// A document opened as the program opens it: a host, a document source
// without windows, the document object and its render content provider.
// There is no screen: every dialog the opening would show (the password
// prompt of a protected file, an error box) is answered as cancelled, so a
// file that needs a password fails with a message instead of stopping the
// program on a window it cannot create.
class OpenedDocument {
 public:
  OpenedDocument() : m_App(std::make_unique<CPE_AppImpl>()) {
    platform::SetModalService(&m_NoDialogs);
    SetHostApp(m_App.get());
  }
  ~OpenedDocument() {
    m_Source.reset();
    SetHostApp(nullptr);
    platform::SetModalService(nullptr);
  }

  std::string Open(const std::string& path, const std::string& password) {
    m_Source = std::make_unique<CPE_DocSource>();
    CPE_DocumentImpl* pDoc = m_Source->CreateDocumentObject();
    m_Source->SetPassword(CFX_WideString::FromUTF8(password));
    const CFX_WideString wpath = CFX_WideString::FromUTF8(path);
    if (!pDoc || !m_Source->Open(&wpath, 0))
      return "cannot open " + path;
    pDoc->AttachContent(m_Source->GetContentProvider());
    m_pProvider = pDoc->GetRenderContentProvider();
    if (!m_pProvider || !m_pProvider->GetPDFDocument())
      return "cannot open " + path + ": no document";
    return std::string();
  }

  IPDE_ViewerContentProvider* provider() const { return m_pProvider; }

 private:
  platform::IModalService m_NoDialogs;
  std::unique_ptr<CPE_AppImpl> m_App;
  std::unique_ptr<CPE_DocSource> m_Source;
  IPDE_ViewerContentProvider* m_pProvider = nullptr;
};

struct ViewerDeleter {
  void operator()(IPDE_PDViewer* p) const {
    if (p)
      p->Release();
  }
};
using ViewerPtr = std::unique_ptr<IPDE_PDViewer, ViewerDeleter>;

// Writes the top-left width x height of `bitmap` (BGR or BGRA rows,
// `bytesPerPixel` 3 or 4) as binary PPM.
bool WritePpm(const CFX_DIBitmap& bitmap, int width, int height, int bytesPerPixel, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f)
    return false;
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = bitmap.GetScanline(y);
    for (int x = 0; x < width; ++x) {
      row[x * 3] = s[x * bytesPerPixel + 2];
      row[x * 3 + 1] = s[x * bytesPerPixel + 1];
      row[x * 3 + 2] = s[x * bytesPerPixel];
    }
    std::fwrite(row.data(), 1, row.size(), f);
  }
  return std::fclose(f) == 0;
}

// Writes the part of the bitmap as binary PPM (P6) or PNG (by extension).
bool WriteImage(const CFX_DIBitmap& bitmap, const FX_RECT& part, int dpi, const std::string& path) {
  CFX_DIBitmap out;
  if (!out.Create(part.Width(), part.Height(), FXDIB_Rgb32))
    return false;
  for (int y = 0; y < part.Height(); ++y) {
    const uint8_t* s = bitmap.GetScanline(part.top + y) + part.left * 4;
    std::copy(s, s + part.Width() * 4, out.GetScanline(y));
  }
  const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
  if (png) {
    std::vector<uint8_t> bytes;
    CFX_DIBAttribute attr;
    attr.m_nXDPI = attr.m_nYDPI = dpi;
    attr.m_wDPIUnit = FXCODEC_RESUNIT_INCH;
    return FXCodec_PngEncode(&out, FALSE, &attr, &bytes) && FXCodec_WriteFile(CFX_ByteString(path.c_str()), bytes);
  }
  return WritePpm(out, part.Width(), part.Height(), 4, path);
}

// Writes a 24-bit thumbnail (BGR rows) as binary PPM.
bool WriteThumbnail(const CFX_DIBitmap& bitmap, const std::string& path) {
  if (bitmap.GetBPP() != 24)
    return false;
  return WritePpm(bitmap, bitmap.GetWidth(), bitmap.GetHeight(), 3, path);
}

// FNV-1a over the pixels of the bitmap's rows (the padding left out), so
// that two builds' frames can be compared without keeping them.
uint64_t HashPixels(const CFX_DIBitmap& bitmap) {
  uint64_t hash = 14695981039346656037ull;
  const size_t bytes = static_cast<size_t>(bitmap.GetWidth()) * (bitmap.GetBPP() / 8);
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const uint8_t* row = bitmap.GetScanline(y);
    for (size_t i = 0; i < bytes; ++i)
      hash = (hash ^ row[i]) * 1099511628211ull;
  }
  return hash;
}

void PrintFigures(const char* what, double ms, int frames) {
  std::printf("%s: %.1f ms\n", what, ms);
  if (frames >= 0)
    std::printf("frames: %d\n", frames);
  std::printf("peak resident: %ld KiB\n", PeakResidentKiB());
}

}  // namespace

// viewer-page FILE PAGE DPI OUT.ppm|OUT.png: the page alone in a viewer of
// its size at the resolution, rendered whole.
int ViewerPage(const std::vector<std::string>& in) {
  Args a;
  std::string error;
  if (!ParseArgs(in, &a, &error))
    return Fail(error);
  if (a.positional.size() != 4)
    return Fail("usage: pdfprobe-viewer viewer-page FILE PAGE DPI OUT.ppm|OUT.png [--annots] [--password P]");
  long dpi = 0;
  if (!ParseNumber(a.positional[2], 2400, &dpi))
    return Fail("bad resolution " + a.positional[2] + " (1 to 2400)");
  const auto start = Clock::now();
  OpenedDocument doc;
  error = doc.Open(a.positional[0], a.password);
  if (!error.empty())
    return Fail(error);
  ViewerPtr viewer(CreatePDViewer(doc.provider(), 0, 0, 0));
  long page = 0;
  if (!viewer || !ParseNumber(a.positional[1], viewer->GetPageCount(), &page))
    return Fail("bad page number " + a.positional[1]);
  viewer->SetResolution(static_cast<int>(dpi), static_cast<int>(dpi));
  viewer->RecalcPageSizes();
  PDE_ViewerSettings settings;
  settings.zoomMode = 2;
  settings.layoutMode = 0;
  settings.hGap = settings.vGap = 0;
  settings.fitGap = 0;
  settings.drawAnnotations = a.annots ? 1 : 0;
  viewer->SetViewSettings(settings);
  // The viewport is the page.
  auto* pSlot = static_cast<CPDE_ToRenderPageImpl*>(viewer->GetPage(static_cast<int>(page - 1)));
  const int width = pSlot->m_nPixelWidth;
  const int height = pSlot->m_nPixelHeight;
  if (width < 1 || height < 1 || static_cast<double>(width) * height > 400.0e6)
    return Fail("page size " + std::to_string(width) + "x" + std::to_string(height) + " cannot be drawn");
  viewer->SetViewportSize(width, height);
  viewer->GoToPageEx(static_cast<int>(page - 1), 0);
  const auto renderStart = Clock::now();
  CFX_DIBitmap* pBitmap = viewer->Render(0);
  const double renderMs = Milliseconds(renderStart);
  if (!pBitmap)
    return Fail("page " + a.positional[1] + " could not be drawn");
  FX_RECT rect;
  pSlot->GetPageRect(rect, 0);
  rect.Intersect(FX_RECT(0, 0, width, height));
  if (rect.IsEmpty() || !WriteImage(*pBitmap, rect, static_cast<int>(dpi), a.positional[3]))
    return Fail("cannot write " + a.positional[3]);
  std::printf("render: %.1f ms\n", renderMs);
  PrintFigures("total", Milliseconds(start), -1);
  return 0;
}

namespace {

// The thumbnail owner-drawer as the pages panel has it, remembering which
// pages a frame drew.
class FrameDrawer : public CPDE_ThumbOwnerDrawer {
 public:
  explicit FrameDrawer(CPDE_ThumbRenderPool* pPool) : CPDE_ThumbOwnerDrawer(pPool) {}
  void BeginFrame() {
    m_Shown.clear();
    m_nMisses = 0;
    m_nHits = 0;
  }
  int OnOwnerDraw(int nPage, CFX_DIBitmap* pBitmap, int x, int y, int width, int height) override {
    if (width > 0 && height > 0)
      m_Shown.insert(nPage);
    return CPDE_ThumbOwnerDrawer::OnOwnerDraw(nPage, pBitmap, x, y, width, height);
  }
  const std::set<int>& Shown() const { return m_Shown; }

 private:
  std::set<int> m_Shown;
};

}  // namespace

// viewer-thumbs FILE [--threads N] [--no-prefetch] [--out DIR]: the pages
// panel's grid (zoom 0.2, 400 x 800) scrolled through a screen at a time as
// the panel draws it: the viewer asks the thumbnail pool for each page
// through the panel's content provider, the pool's workers draw them, and
// the view is drawn again as its thumbnails arrive until every shown one
// has, so every thumbnail is drawn and shown. After each view, as the panel
// after each paint (CPDE_ThumbView::PrefetchNeighbours), one screenful of
// pages after the shown ones and one before are asked for; the next screen
// does not wait for them. With --no-prefetch nothing is asked ahead and
// each screen waits until the pool is idle. With --out each thumbnail is
// written to DIR as page-N.ppm (N from 1), at the size the grid showed it,
// to compare drawings.
int ViewerThumbs(const std::vector<std::string>& in) {
  Args a;
  std::string error;
  bool prefetch = true;
  std::vector<std::string> rest;
  for (const std::string& arg : in) {
    if (arg == "--no-prefetch")
      prefetch = false;
    else
      rest.push_back(arg);
  }
  if (!ParseArgs(rest, &a, &error))
    return Fail(error);
  if (a.positional.size() != 1)
    return Fail("usage: pdfprobe-viewer viewer-thumbs FILE [--threads N] [--no-prefetch] [--out DIR] [--password P]");
  const auto start = Clock::now();
  OpenedDocument doc;
  error = doc.Open(a.positional[0], a.password);
  if (!error.empty())
    return Fail(error);
  CPDE_ThumbRenderPool pool(doc.provider()->GetPDFDocument(), CPDE_ThumbRenderPool::kDefaultBudget,
                            static_cast<int>(a.threads));
  // As the panel: told on a worker that a thumbnail is ready, it takes the
  // thumbnails in on its own thread.
  std::mutex readyLock;
  std::condition_variable readyWake;
  uint64_t readyCount = 0;
  pool.SetReadyCallback([&] {
    {
      std::lock_guard<std::mutex> lock(readyLock);
      ++readyCount;
    }
    readyWake.notify_one();
  });
  FrameDrawer drawer(&pool);
  CPDE_ThumbContentProvider provider(doc.provider(), &drawer);
  ViewerPtr viewer(CreatePDViewer(&provider, 1, 0, 0));
  if (!viewer)
    return Fail("no viewer");
  constexpr int kWidth = 400;
  constexpr int kHeight = 800;
  viewer->SetViewportSize(kWidth, kHeight);
  viewer->SetZoom(1, 0.2, -1, -1, 0);
  viewer->GoToPageEx(0, 0);
  const int count = viewer->GetPageCount();
  auto drawView = [&viewer, &pool, &drawer] {
    drawer.BeginFrame();
    pool.NextFrame();
    viewer->Render(1);
    while (viewer->ContinueRender()) {
    }
  };
  auto pageKey = [&viewer](int page) {
    FX_RECT r;
    viewer->GetPage(page)->GetPageRect(r, 1);
    return ThumbKey{page, r.Width(), r.Height(), 0, 0};
  };
  auto prefetchNeighbours = [&drawer, &pageKey, count] {
    const std::set<int>& shown = drawer.Shown();
    if (shown.empty())
      return;
    const int first = *shown.begin();
    const int last = *shown.rbegin();
    const int span = static_cast<int>(shown.size());
    auto ask = [&drawer, &pageKey](int page) {
      const ThumbKey key = pageKey(page);
      if (key.width > 0 && key.height > 0)
        drawer.Prefetch(page, key.width, key.height);
    };
    for (int i = last + 1; i < count && i <= last + span; ++i)
      ask(i);
    for (int i = first - 1; i >= 0 && i >= first - span; --i)
      ask(i);
  };
  int frames = 0;
  int y = 0;
  for (;;) {
    drawView();
    if (prefetch) {
      prefetchNeighbours();
      uint64_t seen = 0;
      while (drawer.m_nMisses > 0) {
        {
          std::unique_lock<std::mutex> lock(readyLock);
          readyWake.wait_for(lock, std::chrono::milliseconds(50), [&] { return readyCount != seen; });
          seen = readyCount;
        }
        // Idle before the delivery: then every thumbnail drawn is delivered.
        const bool idle = pool.GetPendingCount() == 0;
        if (pool.DeliverResults() > 0) {
          viewer->Invalidate();
          drawView();
        } else if (idle) {
          // What is missing could not be drawn: it stays white.
          break;
        }
      }
    } else {
      pool.WaitIdle();
      if (pool.DeliverResults() > 0) {
        viewer->Invalidate();
        drawView();
      }
    }
    ++frames;
    const int bottom = viewer->GetContentHeight() - kHeight;
    if (y >= bottom)
      break;
    y = std::min(bottom, y + kHeight);
    viewer->SetScrollY(y, 0, 0);
  }
  pool.WaitIdle();
  pool.DeliverResults();
  if (!a.out.empty()) {
    for (int i = 0; i < count; ++i) {
      const CFX_DIBitmap* pThumb = pool.Find(pageKey(i));
      const std::string path = a.out + "/page-" + std::to_string(i + 1) + ".ppm";
      if (!pThumb || !WriteThumbnail(*pThumb, path))
        return Fail("cannot write " + path);
    }
  }
  std::printf("pages: %d\n", count);
  PrintFigures("total", Milliseconds(start), frames);
  return 0;
}

// viewer-thumbs-pool FILE [--threads N] [--out DIR]: every thumbnail of the
// pages panel (zoom 0.125, each page at its size in the grid) drawn by the
// panel's worker pool (one worker per hardware thread less one unless given)
// into its cache. Prints the largest thumbnail ("box: W x H"), so a peer can
// draw the same pages at the same pixel size. With --out each thumbnail is
// written to DIR as page-N.ppm (N from 1), to compare drawings.
int ViewerThumbsPool(const std::vector<std::string>& in) {
  Args a;
  std::string error;
  if (!ParseArgs(in, &a, &error))
    return Fail(error);
  if (a.positional.size() != 1)
    return Fail("usage: pdfprobe-viewer viewer-thumbs-pool FILE [--threads N] [--out DIR] [--password P]");
  const auto start = Clock::now();
  OpenedDocument doc;
  error = doc.Open(a.positional[0], a.password);
  if (!error.empty())
    return Fail(error);
  CPDE_ThumbRenderPool pool(doc.provider()->GetPDFDocument(), CPDE_ThumbRenderPool::kDefaultBudget,
                            static_cast<int>(a.threads));
  CPDE_ThumbOwnerDrawer drawer(&pool);
  CPDE_ThumbContentProvider provider(doc.provider(), &drawer);
  ViewerPtr viewer(CreatePDViewer(&provider, 1, 0, 0));
  if (!viewer)
    return Fail("no viewer");
  viewer->SetViewportSize(400, 800);
  viewer->SetZoom(1, 0.125, -1, -1, 1);
  const double openMs = Milliseconds(start);
  const auto drawStart = Clock::now();
  int boxWidth = 0;
  int boxHeight = 0;
  const int count = viewer->GetPageCount();
  for (int i = 0; i < count; ++i) {
    FX_RECT r;
    viewer->GetPage(i)->GetPageRect(r, 1);
    boxWidth = std::max(boxWidth, r.Width());
    boxHeight = std::max(boxHeight, r.Height());
    pool.Request({i, r.Width(), r.Height(), 0, 0});
  }
  std::vector<ThumbKey> keys;
  for (int i = 0; i < count; ++i) {
    FX_RECT r;
    viewer->GetPage(i)->GetPageRect(r, 1);
    keys.push_back({i, r.Width(), r.Height(), 0, 0});
  }
  pool.WaitIdle();
  const int delivered = pool.DeliverResults();
  if (!a.out.empty()) {
    for (const ThumbKey& key : keys) {
      const CFX_DIBitmap* pThumb = pool.Find(key);
      const std::string path = a.out + "/page-" + std::to_string(key.page + 1) + ".ppm";
      if (!pThumb || !WriteThumbnail(*pThumb, path))
        return Fail("cannot write " + path);
    }
  }
  std::printf("pages: %d\n", count);
  std::printf("thumbnails: %d\n", delivered);
  std::printf("threads: %d\n", pool.GetThreadCount());
  std::printf("box: %d x %d\n", boxWidth, boxHeight);
  std::printf("open: %.1f ms\n", openMs);
  std::printf("draw: %.1f ms\n", Milliseconds(drawStart));
  PrintFigures("total", Milliseconds(start), -1);
  return delivered == count ? 0 : 1;
}

// viewer-scroll FILE: continuous layout in a 1000 x 800 viewport at the
// viewer's default zoom (fit width), one complete frame per viewport height
// from the first page to the last, each asked for at once. With --hashes
// each frame's pixels are hashed and printed ("frame N: HASH"), so that two
// builds can be shown to draw the same frames.
int ViewerScroll(const std::vector<std::string>& in) {
  Args a;
  std::string error;
  if (!ParseArgs(in, &a, &error))
    return Fail(error);
  if (a.positional.size() != 1)
    return Fail("usage: pdfprobe-viewer viewer-scroll FILE [--annots] [--hashes] [--password P]");
  const auto start = Clock::now();
  OpenedDocument doc;
  error = doc.Open(a.positional[0], a.password);
  if (!error.empty())
    return Fail(error);
  ViewerPtr viewer(CreatePDViewer(doc.provider(), 0, 1, 400));
  if (!viewer)
    return Fail("no viewer");
  constexpr int kWidth = 1000;
  constexpr int kHeight = 800;
  viewer->SetViewportSize(kWidth, kHeight);
  viewer->SetDrawAnnotations(a.annots ? 1 : 0);
  viewer->GoToPageEx(0, 0);
  const double openMs = Milliseconds(start);
  int frames = 0;
  for (;;) {
    CFX_DIBitmap* pFrame = viewer->Render(0);
    if (a.hashes && pFrame)
      std::printf("frame %d: %016llx\n", frames, static_cast<unsigned long long>(HashPixels(*pFrame)));
    ++frames;
    const int y = viewer->GetScrollY();
    if (y + kHeight >= viewer->GetContentHeight())
      break;
    viewer->ScrollBy(0, kHeight, 0);
    if (viewer->GetScrollY() == y)
      break;
  }
  std::printf("pages: %d\n", viewer->GetPageCount());
  std::printf("open: %.1f ms\n", openMs);
  PrintFigures("total", Milliseconds(start), frames);
  return 0;
}

}  // namespace probe
