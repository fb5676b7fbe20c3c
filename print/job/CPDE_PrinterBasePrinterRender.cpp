// Drawing of one sheet: pages as form XObjects of the composed PDF (bitmap
// bands where the page prints as an image), annotations chosen by what
// prints, page borders, tile marks and labels.

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <mutex>

#include <QGuiApplication>
#include <QScreen>

#include "api/IReader_PrintEventHandler.h"
#include "api/IReader_PrintProvider.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "platform/print/PrinterDC.h"
#include "print/job/print_overlay_place.h"
#include "print/job/CPDE_PrinterBasePrinter.h"
#include "print/job/CPDE_PrinterProcesser.h"
#include "print/job/CPDE_PrinterProgressEventHandler.h"
#include "print/job/CReader_Pause.h"
#include "print/job/CPDE_PrinterSettings.h"

namespace {

// Function-local static, so it exists from the first call on. SetScreenSizeSource writes through
// the returned reference and ScreenSize reads through it. An empty function means no override.
std::function<void(int*, int*)>& ScreenSource() {
  static std::function<void(int*, int*)> source;
  return source;
}
// Works as ScreenSource does, for the time printed in tile labels. The arguments are filled in the
// order year, month, day, hour, minute, second.
std::function<void(int*, int*, int*, int*, int*, int*)>& LabelClock() {
  static std::function<void(int*, int*, int*, int*, int*, int*)> clock;
  return clock;
}

// An installed source wins outright. Otherwise the fixed size is set first and replaced only when
// a GUI application with a primary screen exists, so a process without a display still gets usable
// numbers.
void ScreenSize(int* cx, int* cy) {
  if (ScreenSource()) {
    ScreenSource()(cx, cy);
    return;
  }
  *cx = 1920;
  *cy = 1080;
  if (qGuiApp) {
    if (QScreen* pScreen = QGuiApplication::primaryScreen()) {
      *cx = pScreen->size().width();
      *cy = pScreen->size().height();
    }
  }
}

// The print event handlers of the host, in registration order.
std::vector<IReader_PrintEventHandler*> Handlers(IReader_PrintProvider* pProvider) {
  std::vector<IReader_PrintEventHandler*> handlers;
  if (!pProvider)
    return handlers;
  // Yields an empty list without a provider and leaves out null host objects, so callers can use
  // each pointer unchecked. The static_cast does no type check: a host object must really be an
  // IReader_PrintEventHandler. The pointers are borrowed, not owned.
  const int count = pProvider->CountHostObjects();
  for (int i = 0; i < count; ++i) {
    if (auto* pHandler = static_cast<IReader_PrintEventHandler*>(pProvider->GetHostObject(i)))
      handlers.push_back(pHandler);
  }
  return handlers;
}

// What one rendered page holds while it prints: the page, the render
// context, the progressive renderer and the page's annotation objects, and
// for bitmap printing the band bitmap with its device.
struct RenderHolder {
  // Borrowed from the caller. Free releases the other objects but never the page.
  CPDF_Page* pPage = nullptr;
  int pageIndex = -1;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  // The renderer is given a raw pointer to this context, and the context raw pointers to the
  // entries of annots, so teardown must go renderer, context, annotations.
  std::unique_ptr<CPDF_RenderContext> pContext;
  std::unique_ptr<CPDF_ProgressiveRenderer> pRenderer;
  std::vector<std::unique_ptr<CPDF_Annot>> annots;
  std::unique_ptr<CFX_FxgeDevice> pDevice;
  // The device draws into this bitmap. Members are destroyed in reverse order of declaration,
  // which would drop the bitmap before its device, so a finished band goes through Free instead of
  // relying on the destructor.
  std::unique_ptr<CFX_DIBitmap> pBitmap;

  void Init(CPDF_Page* page, int index) {
    Free();
    pPage = page;
    pageIndex = index;
    scaleX = scaleY = 1.0f;
  }
  // An opaque white band of that size with its device.
  bool MakeBand(int width, int rows) {
    // On false no device has been made, and the caller must not go on to render.
    pBitmap = std::make_unique<CFX_DIBitmap>();
    if (!pBitmap->Create(width, rows, FXDIB_Rgb))
      return false;
    pBitmap->Clear(0xFFFFFFFF);
    pDevice = std::make_unique<CFX_FxgeDevice>();
    pDevice->Attach(pBitmap.get());
    return true;
  }
  // Drops users before what they point to. The device and bitmap stay, so the finished pixels can
  // still be put on the sheet afterwards.
  void FreeRendering() {
    pRenderer.reset();
    pContext.reset();
    annots.clear();
  }
  void Free() {
    FreeRendering();
    pDevice.reset();
    pBitmap.reset();
  }
};

// Lets unique_ptr hand the wrapper back through Release instead of delete, on every way out of the
// scope that holds it.
struct WrapperReleaser {
  void operator()(IReader_DocumentWrapper* p) const {
    if (p)
      p->Release();
  }
};
using WrapperPtr = std::unique_ptr<IReader_DocumentWrapper, WrapperReleaser>;

}  // namespace

// Replaces the size that DrawTileLabel scales its text by. Passing an empty function returns to
// the real screen.
void CPDE_PrinterBasePrinter::SetScreenSizeSource(std::function<void(int*, int*)> source) {
  ScreenSource() = std::move(source);
}

// Fixes the time shown in tile labels, which makes their text repeatable. Passing an empty
// function returns to the system clock.
void CPDE_PrinterBasePrinter::SetLabelClock(std::function<void(int*, int*, int*, int*, int*, int*)> clock) {
  LabelClock() = std::move(clock);
}

// Decides by subtype and printWhat alone; the annotation's flags and optional content are tested
// by CollectPrintedAnnots. Example: a "Stamp" prints for 1, 2 and values above 3, while a
// "Highlight" prints for 1 and values above 3 but not for 2.
int CPDE_PrinterBasePrinter::ShouldPrintAnnot(CPDF_Dictionary* pAnnot, int pageIndex, int printWhat) {
  const CFX_ByteString subtype = pAnnot ? pAnnot->GetString("Subtype") : CFX_ByteString();
  if (subtype == "Widget") {
    // Widgets print in every mode. Only in mode 3, where page content is left out, does the host
    // get a say over each one, and without a provider they all print.
    if (printWhat != 3)
      return 1;
    if (!provider)
      return 1;
    // The document, page index and dictionary travel as plain PDE_Value integers, and any nonzero
    // answer means print.
    return provider->Reserved33(reinterpret_cast<PDE_Value>(processor ? processor->GetDocument() : nullptr),
                                static_cast<PDE_Value>(pageIndex), reinterpret_cast<PDE_Value>(pAnnot)) != 0
               ? 1
               : 0;
  }
  static const char* const kAlways[] = {"Movie", "Screen", "PrinterMark", "TrapNet", "Watermark", "3D", "Link"};
  for (const char* name : kAlways) {
    if (subtype == name)
      return printWhat != 3 ? 1 : 0;
  }
  // Sticky notes ("Text") print their icons with the other comments, where
  // the page view draws them.
  static const char* const kMarkups[] = {"Text",     "FreeText",  "Line",      "Square",   "Circle",
                                         "Polygon",  "PolyLine",  "Highlight", "Underline", "Squiggly",
                                         "StrikeOut", "Stamp",    "Caret",     "Ink",      "FileAttachment",
                                         "Sound",    "RichMedia"};
  // Returns from inside the loop, so a listed markup never reaches the final return: with
  // printWhat 0 it is left out, although an unlisted subtype prints then.
  for (const char* name : kMarkups) {
    if (subtype == name) {
      if (printWhat == 1 || printWhat > 3)
        return 1;
      return printWhat == 2 && subtype == "Stamp" ? 1 : 0;
    }
  }
  // Subtypes in neither list print only when printWhat is 0.
  return printWhat == 0 ? 1 : 0;
}

// Gives the dictionaries in drawing order, since both the vector and the band path draw them in
// sequence. Within a pass the order of the page's Annots array is kept. A missing page or array
// gives an empty list.
std::vector<CPDF_Dictionary*> CPDE_PrinterBasePrinter::CollectPrintedAnnots(CPDF_Page* pPage, int pageIndex) {
  std::vector<CPDF_Dictionary*> result;
  CPDF_Dictionary* pPageDict = pPage ? pPage->GetFormDict() : nullptr;
  CPDF_Array* pAnnots = pPageDict ? pPageDict->GetArray("Annots") : nullptr;
  if (!pAnnots)
    return result;
  // Pass 0: everything but widgets; pass 1: widgets, over the rest.
  for (int pass = 0; pass < 2; ++pass) {
    for (DWORD i = 0; i < pAnnots->GetCount(); ++i) {
      CPDF_Dictionary* pAnnot = pAnnots->GetDict(i);
      if (!pAnnot)
        continue;
      const bool widget = pAnnot->GetString("Subtype") == "Widget";
      // Takes non-widgets in pass 0 and widgets in pass 1, so each annotation is considered once.
      if (widget != (pass == 1))
        continue;
      if (!ShouldPrintAnnot(pAnnot, pageIndex, settings->printWhat))
        continue;
      // Flag bits of the PDF format: 0x2 is Hidden and 0x4 is Print. An annotation needs Print set
      // and Hidden clear, so F = 4 passes, while F = 6 and a missing F do not.
      const int flags = pAnnot->GetInteger("F");
      if ((flags & 0x2) || !(flags & 0x4))
        continue;
      // An annotation without an OC entry is not subject to layers. Without an optional content
      // context the layer test is skipped altogether.
      if (settings->ocContext) {
        if (CPDF_Dictionary* pOC = pAnnot->GetDict("OC")) {
          if (!settings->ocContext->CheckOCGVisible(pOC))
            continue;
        }
      }
      result.push_back(pAnnot);
    }
  }
  return result;
}

int CPDE_PrinterBasePrinter::RenderPageInRect(platform::PrinterDC* pDC, int left, int top, int right, int bottom,
                                              int pageIndex, int rotation) {
  // Nothing is drawn for such a document, yet this counts as success. A 0 is kept for a missing
  // document or page.
  if (processor && processor->IsDynamicXFA())
    return 1;
  CPDF_Document* pDoc = processor ? processor->GetDocument() : nullptr;
  if (!pDoc)
    return 0;
  // Held across both the page lookup and the rendering, so the page fetched here is used under the
  // same lock.
  std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex());
  CPDF_Page* pPage = GetPage(pageIndex);
  if (!pPage)
    return 0;
  RenderPageBanded(pDC, pageIndex, pPage, left, top, right - left, bottom - top, rotation);
  return 1;
}

int CPDE_PrinterBasePrinter::RenderPageBanded(platform::PrinterDC* pDC, int pageIndex, CPDF_Page* pPage, int x,
                                              int y, int width, int height, int rotation) {
  CPDF_Document* pDoc = processor->GetDocument();
  // RenderPageInRect already holds this mutex on the same thread, so it has to be one that a
  // thread may lock again.
  std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex());
  const std::vector<IReader_PrintEventHandler*> handlers = Handlers(provider);
  // A wrapper is created only when a handler will receive it, and it lives to the end of the
  // method because DrawOverPage needs it after the page is drawn.
  WrapperPtr pWrapper(provider && !handlers.empty() ? provider->CreateDocumentWrapper() : nullptr);
  int wantsBitmap = 0;
  for (IReader_PrintEventHandler* pHandler : handlers) {
    // One handler asking for a bitmap is enough, so the remaining ones are not asked.
    if (pHandler->WantsBitmapPrint(pWrapper.get(), pPage, pageIndex)) {
      wantsBitmap = 1;
      break;
    }
  }
  // Printing is vector; the driver is never a PostScript one.
  postScriptDevice = 0;
  const CPDE_PrinterSettings& s = *settings;
  // Gray is drawn into gray bands in every mode (the tiles of a poster
  // too): a vector sheet keeps its colours.
  const bool banded = s.gray || (s.requestedScaleMode != 5 && (s.printAsImage || wantsBitmap));
  // Maps page space to the full target rectangle, not to the clipped part. Content, annotations,
  // overlays and handlers all use it, so they line up on every tile.
  CFX_Matrix matrix;
  pPage->GetDisplayMatrix(matrix, x, y, width, height, rotation);
  const std::vector<CPDF_Dictionary*> annots = CollectPrintedAnnots(pPage, pageIndex);
  const BOOL bContent = s.printWhat != 3;
  FX_RECT clip(x, y, x + width, y + height);
  // While a tile sheet prints, the page rectangle can reach far beyond the sheet. The clip narrows
  // the output to this tile without changing the scale.
  if (m_pTileClip)
    clip.Intersect(*m_pTileClip);
  if (!banded) {
    if (s.ocContext)
      pDC->SetOptionalContent(pDoc, s.ocContext.get());
    // Set for the page only and lifted straight after, since borders, labels and marks are drawn
    // later on the same device.
    pDC->SetClipRect(&clip);
    pDC->DrawPage(pDoc, pPage->GetFormDict(), matrix, bContent, annots);
    pDC->SetClipRect(nullptr);
  } else {
    // Bands of at most kBandRows rows over the part of the page that is on
    // the printable area.
    FX_RECT area = clip;
    // Device coordinates start at the corner of the printable area, hence 0, 0 and the paper size
    // less the margin offset on both sides.
    area.Intersect(0, 0, s.physicalWidth - 2 * s.physicalOffsetX, s.physicalHeight - 2 * s.physicalOffsetY);
    const int rows = area.Height();
    // Rounds up: kBandRows + 1 rows make two bands, the second one row high. A page wholly off the
    // printable area makes none.
    const int bands = rows > 0 ? (rows + kBandRows - 1) / kBandRows : 0;
    CPDF_RenderOptions options;
    options.m_Flags = RENDER_PRINTING | RENDER_PRINTPREVIEW | RENDER_LIMITEDIMAGECACHE;
    if (s.gray) {
      options.m_ColorMode = RENDER_COLOR_GRAY;
      options.m_BackColor = 0xFFFFFFFF;
      options.m_ForeColor = 0xFF000000;
    }
    options.m_pOCContext = s.ocContext.get();
    for (int band = 0; band < bands && !cancelled; ++band) {
      const int top = area.top + band * kBandRows;
      // The last band holds what is left, so no bitmap extends below the area.
      const int bandRows = std::min(kBandRows, area.bottom - top);
      RenderHolder holder;
      holder.Init(pPage, pageIndex);
      if (!holder.MakeBand(area.Width(), bandRows))
        break;
      CFX_Matrix bandMatrix = matrix;
      // Shifts the page so that the band's top left pixel becomes 0, 0 of the bitmap. With
      // area.left 50 and top 300, device point 60, 310 lands at 10, 10.
      bandMatrix.Concat(1, 0, 0, 1, static_cast<float>(-area.left), static_cast<float>(-top));
      holder.pContext = std::make_unique<CPDF_RenderContext>(pPage);
      if (bContent)
        holder.pContext->AppendObjectList(pPage, &bandMatrix);
      for (CPDF_Dictionary* pAnnot : annots) {
        // The holder must own each annotation until rendering is over, because the context is
        // handed only the raw pointer.
        holder.annots.push_back(std::make_unique<CPDF_Annot>(pAnnot, pDoc));
        holder.pContext->AppendAnnot(holder.annots.back().get(), &bandMatrix);
      }
      holder.pRenderer =
          std::make_unique<CPDF_ProgressiveRenderer>(holder.pContext.get(), holder.pDevice.get(), &options);
      CReader_Pause pause;
      pause.Init(70);
      holder.pRenderer->Start(&pause);
      // Rendering goes in slices, with the pause armed anew before each, so a cancel is noticed
      // within a band and not only between bands.
      while (holder.pRenderer->GetStatus() == CPDF_ProgressiveRenderer::ToBeContinued && !cancelled) {
        pause.Init(70);
        holder.pRenderer->Continue(&pause);
      }
      // The renderer, context and annotations go before the band is put on
      // the sheet; one band is all the memory bitmap printing holds.
      holder.FreeRendering();
      pDC->DrawBitmap(area.left, top, *holder.pBitmap, s.gray);
      holder.Free();
      // Reports finished bands, from 1 up to bands.
      if (progress)
        progress->OnFlattenProgress(band + 1, bands);
    }
  }
  // Overlays go over page content and annotations in both modes, and the handlers' own drawing
  // goes over the overlays.
  DrawOverlays(pDC, pageIndex, matrix, clip);
  for (IReader_PrintEventHandler* pHandler : handlers) {
    if (cancelled)
      break;
    pHandler->DrawOverPage(pWrapper.get(), matrix, pPage, pageIndex, pDC);
  }
  return 1;
}

void CPDE_PrinterBasePrinter::DrawOverlays(platform::PrinterDC* pDC, int pageIndex, const CFX_Matrix& pageToDevice,
                                           const FX_RECT& clip) {
  const std::vector<PDE_PrintOverlayItem>* pItems = processor ? processor->GetOverlays(pageIndex) : nullptr;
  if (!pItems || pItems->empty())
    return;
  // Items are placed in page space by their matrix, then with the page.
  pDC->SetClipRect(&clip);
  // Reads the list that AddPageOverlays stored with the processor, so that method has to run
  // before the page is rendered. Later items cover earlier ones.
  for (const PDE_PrintOverlayItem& item : *pItems) {
    const PDE_PlacedOverlay placed = PlacePrintOverlay(item, pageToDevice);
    // An image's anchor is its lower-left corner.
    if (item.pImage)
      pDC->StretchBitmap(static_cast<int>(placed.x), static_cast<int>(placed.y) - placed.height, placed.width,
                         placed.height, *item.pImage);
    else
      pDC->DrawText(placed.x, placed.y, placed.fontSize, item.fontFace, item.text, item.color);
  }
  pDC->SetClipRect(nullptr);
}

// Asks the claiming handler for its image and text items and stores them with the processor;
// DrawOverlays draws them later. This happens once per page index, so a page on several tiles or
// entries does not collect its items twice.
void CPDE_PrinterBasePrinter::AddPageOverlays(const PDE_DeviceRect& rect, int entry, int pageIndex) {
  (void)entry;
  if (!provider || !processor || processor->IsDynamicXFA())
    return;
  IReader_PrintEventHandler* pHandler = processor->FindClaimingHandler();
  if (!pHandler)
    return;
  CPDF_Document* pDoc = processor->GetDocument();
  std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex());
  CPDF_Page* pPage = GetPage(pageIndex);
  if (!pPage || processor->GetOverlaysAdded(pageIndex))
    return;
  WrapperPtr pWrapper(provider->CreateDocumentWrapper());
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const int images = pHandler->CountImageItems(pWrapper.get(), pageIndex);
  for (int i = 0; i < images; ++i) {
    PDE_PrintOverlayItem item;
    // A handler may decline a single index. That item is skipped and the rest are still asked for.
    if (pHandler->GetImageItem(pWrapper.get(), pageIndex, rect.left, rect.top, width, height, i, &item))
      processor->AddImageOverlay(pageIndex, item);
  }
  const int texts = pHandler->CountTextItems(pWrapper.get(), pageIndex);
  for (int i = 0; i < texts; ++i) {
    PDE_PrintOverlayItem item;
    if (pHandler->GetTextItem(pWrapper.get(), pageIndex, rect.left, rect.top, width, height, i, &item))
      processor->AddTextOverlay(pageIndex, item);
  }
  // Set even when the handler had no items, so it is not asked again for this page.
  processor->SetOverlaysAdded(pageIndex);
}

void CPDE_PrinterBasePrinter::DrawRectangle(platform::PrinterDC* pDC, int left, int top, int right, int bottom,
                                            int penWidth, DWORD color) {
  if (!pDC)
    return;
  // A pen is centred on its line, so the frame moves in by half the width to keep the stroke
  // within the rectangle. Pen 4 turns 10..100 into 12..98.
  if (penWidth > 1) {
    left += penWidth / 2;
    top += penWidth / 2;
    right -= penWidth / 2;
    bottom -= penWidth / 2;
  }
  pDC->Rectangle(left, top, right, bottom, penWidth, color);
}

void CPDE_PrinterBasePrinter::DrawPageBorder(platform::PrinterDC* pDC, int left, int top, int right, int bottom) {
  if (!pDC || !settings->printPageBorder)
    return;
  // A line right on the limit of the printable area could be lost, so such an edge moves in by one
  // pixel: with a printable width of 4800, right 4800 becomes 4799. Other edges stay put.
  const int printableWidth = settings->physicalWidth - 2 * settings->physicalOffsetX;
  const int printableHeight = settings->physicalHeight - 2 * settings->physicalOffsetY;
  if (left <= 0)
    left += 1;
  if (top <= 0)
    top += 1;
  if (right >= printableWidth)
    right -= 1;
  if (bottom >= printableHeight)
    bottom -= 1;
  DrawRectangle(pDC, left, top, right, bottom, 1, 0);
}

void CPDE_PrinterBasePrinter::DrawCornerMarks(platform::PrinterDC* pDC) {
  const CPDE_PrinterSettings& s = *settings;
  // Marks sit a fifth of an inch in from the edges of the printable area; 600 dpi gives 119.
  const int bx = static_cast<int>(0.2 * s.dpiX) - 1;
  const int by = static_cast<int>(0.2 * s.dpiY) - 1;
  const int W = s.physicalWidth - 2 * s.physicalOffsetX;
  const int H = s.physicalHeight - 2 * s.physicalOffsetY;
  auto l = [pDC](int x0, int y0, int x1, int y1, int x2, int y2) {
    pDC->MoveTo(x0, y0);
    pDC->LineTo(x1, y1);
    pDC->LineTo(x2, y2);
  };
  // Each call draws two joined lines that close off a box in one corner, in the order top left,
  // top right, bottom right, bottom left.
  l(0, by, bx, by, bx, 0);
  l(W, by, W - bx, by, W - bx, 0);
  l(W, H - by, W - bx, H - by, W - bx, H);
  l(0, H - by, bx, H - by, bx, H);
}

void CPDE_PrinterBasePrinter::DrawOverlapMarks(platform::PrinterDC* pDC, int entry, int tileSheet) {
  const CPDE_PrinterSettings& s = *settings;
  const int ovx = OverlapPixelsX();
  const int ovy = OverlapPixelsY();
  // Both overlaps must be nonzero, even for a poster that is split in one direction only.
  if (ovx == 0 || ovy == 0)
    return;
  const PrintPageItem* pEntry = s.GetEntry(entry);
  if (!pEntry)
    return;
  const int across = std::max(1, pEntry->tilesAcross);
  const int down = std::max(1, pEntry->tilesDown);
  // Tiles are numbered row by row. With 3 across, k = 4 is row 1, column 1.
  const int k = tileSheet - pEntry->firstTileSheet;
  const int row = k / across;
  const int column = k % across;
  const int bx = static_cast<int>(0.2 * s.dpiX) - 1;
  const int by = static_cast<int>(0.2 * s.dpiY) - 1;
  const int W = s.physicalWidth - 2 * s.physicalOffsetX;
  const int H = s.physicalHeight - 2 * s.physicalOffsetY;
  // One side's pattern along an edge. `along(a, b)` maps (position across
  // the edge, position along it) to device coordinates.
  auto side = [pDC](int band, int other, int ov, int length, int half,
                    const std::function<void(int, int, int*, int*)>& map) {
    // The pattern is built from three values: g, a third of the corner mark, as unit length; n,
    // the middle of the overlap; and o, its inner end. With band and other 119 and ov 60 they are
    // 39, 149 and 179.
    const int g = other / 3;
    const int n = band + ov / 2;
    const int o = band + ov;
    auto seg = [&](int a0, int b0, int a1, int b1) {
      int x0, y0, x1, y1;
      map(a0, b0, &x0, &y0);
      map(a1, b1, &x1, &y1);
      pDC->MoveTo(x0, y0);
      pDC->LineTo(x1, y1);
    };
    // The first three strokes mark the overlap near the start of the edge, the next two form a T
    // halfway along, and the last three repeat the first group at the far end.
    seg(n, 2 * g, n, other);
    seg(o, g, o, other);
    seg(o, other, o + g, other);
    seg(band + 1, half, n + 1, half);
    seg(n + 1, half - 2 * g, n + 1, half + 2 * g);
    seg(n, length - 2 * g, n, length - other);
    seg(o, length - g, o, length - other);
    seg(o, length - other, o + g, length - other);
  };
  // Only edges shared with a neighbouring tile are marked. The right and bottom sides mirror the
  // pattern by subtracting from W or H, and the top and bottom sides swap the two coordinates.
  if (column > 0)
    side(bx, by, ovx, H, s.physicalHeight / 2, [](int a, int b, int* x, int* y) { *x = a; *y = b; });
  if (column < across - 1)
    side(bx, by, ovx, H, s.physicalHeight / 2, [W](int a, int b, int* x, int* y) { *x = W - a; *y = b; });
  if (row > 0)
    side(by, bx, ovy, W, s.physicalWidth / 2, [](int a, int b, int* x, int* y) { *x = b; *y = a; });
  if (row < down - 1)
    side(by, bx, ovy, W, s.physicalWidth / 2, [H](int a, int b, int* x, int* y) { *x = b; *y = H - a; });
}

void CPDE_PrinterBasePrinter::DrawTileMarks(platform::PrinterDC* pDC, int entry, int tileSheet) {
  if (!pDC || !settings->tileCutMarks)
    return;
  // Corner marks appear on every tile sheet once tileCutMarks is on, while overlap marks also need
  // an overlap and a neighbour.
  DrawCornerMarks(pDC);
  DrawOverlapMarks(pDC, entry, tileSheet);
}

CFX_WideString CPDE_PrinterBasePrinter::GetFileNameForLabel(const CFX_WideString& path) {
  if (path.IsEmpty())
    return u"Select a file first!";
  // Starting at -1 makes a path without separators come back whole. In C:\docs\a.pdf the last
  // separator is at 7 of 13 characters, so the last 5 are kept: a.pdf.
  int cut = -1;
  for (int i = 0; i < path.GetLength(); ++i) {
    if (path[i] == u'/' || path[i] == u'\\' || path[i] == u':')
      cut = i;
  }
  return path.Right(path.GetLength() - cut - 1);
}

void CPDE_PrinterBasePrinter::DrawTileLabel(platform::PrinterDC* pDC, int column, int row, int entry,
                                            const CFX_WideString& path) {
  if (!pDC || !settings->tileLabels)
    return;
  const CPDE_PrinterSettings& s = *settings;
  int cx = 0;
  int cy = 0;
  ScreenSize(&cx, &cy);
  // At least 1: below 144 dpi the factors would be 0 and divide the position.
  const int fx = std::max(1, ((s.dpiX / 96) * 2) / 3);
  // Integer division at each step: 600 dpi gives 600 / 96 = 6, then 12 / 3 = 4. Up to 191 dpi the
  // result is 0 and is raised to 1.
  const int fy = std::max(1, ((s.dpiY / 96) * 2) / 3);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (LabelClock()) {
    LabelClock()(&year, &month, &day, &hour, &minute, &second);
  } else {
    const std::time_t now = std::time(nullptr);
    // localtime_r fills a local struct instead of shared static storage. It counts years from 1900
    // and months from 0, hence the corrections below.
    std::tm local{};
    localtime_r(&now, &local);
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
  }
  auto num = [](int v) { return CFX_WideString::FormatInteger(v); };
  // Column, row and entry are counted from 0 in the code and from 1 on paper: column 1, row 0 of
  // entry 2 starts with "(2,1) -3- ".
  CFX_WideString text = u"(" + num(column + 1) + u"," + num(row + 1) + u") -" + num(entry + 1) + u"- " +
                        GetFileNameForLabel(path) + u" " + num(year) + u"-" + num(month) + u"-" + num(day) + u" " +
                        num(hour) + u":" + num(minute) + u":" + num(second);
  pDC->SelectFont(s.labelFont, 12);
  // Enlarges the label by fx and fy, which is why the position below is divided by them. At 600
  // dpi without overlap, x = 120 / 4 = 30 units, or 120 pixels. ResetMapping has to follow, as the
  // marks are drawn in plain device pixels.
  pDC->SetMapping(cx, cy, cx * fx, cy * fy);
  const int x = static_cast<int>((0.2 * s.dpiX + OverlapPixelsX()) / fx);
  const int y = static_cast<int>(0.2 * s.dpiY * 0.1 / fy);
  pDC->TextOutW(x, y, text);
  pDC->ResetMapping();
}

int CPDE_PrinterBasePrinter::PrintMultiPageSheet(platform::PrinterDC* pDC, int sheet, int entryCount,
                                                 int sheetCount) {
  (void)sheetCount;
  // A page that did not start is not ended; the device's result goes straight back to the caller.
  const int started = pDC->StartPage();
  if (started <= 0)
    return started;
  for (int i = 0; i < entryCount && !cancelled; ++i) {
    const PrintPageItem* pEntry = settings->GetEntry(i);
    // All entries are scanned, since several can share a sheet. An entry that is switched off or
    // has page index -1 leaves its place empty.
    if (!pEntry || pEntry->sheet != sheet || !pEntry->printIt || pEntry->pageIndex == -1)
      continue;
    // Passes -1 because no tile is involved. Overlays are gathered before rendering, and the page
    // is let go only after its last use here.
    const PDE_DeviceRect rect = GetPlacementRect(i, -1);
    AddPageOverlays(rect, i, pEntry->pageIndex);
    RenderPageInRect(pDC, rect.left, rect.top, rect.right, rect.bottom, pEntry->pageIndex, pEntry->rotation);
    DrawPageBorder(pDC, rect.left, rect.top, rect.right, rect.bottom);
    ReleasePageUnlessReused(pEntry->pageIndex, i);
  }
  // Reached after a cancel too, so a started page is always closed.
  return pDC->EndPage();
}

int CPDE_PrinterBasePrinter::PrintTileSheet(platform::PrinterDC* pDC, int tileSheet, int entryCount,
                                            int sheetCount) {
  (void)sheetCount;
  const int started = pDC->StartPage();
  if (started < 1)
    return started;
  for (int i = 0; i < entryCount && !cancelled; ++i) {
    const PrintPageItem* pEntry = settings->GetEntry(i);
    if (!pEntry || !pEntry->printIt || pEntry->pageIndex == -1)
      continue;
    const int tiles = pEntry->tilesAcross * pEntry->tilesDown;
    // An entry owns a run of sheets: with firstTileSheet 4 and 3 by 2 tiles it covers 4 to 9. Zero
    // tiles match no sheet, which also keeps the divisions by tilesAcross below from dividing by
    // zero.
    if (tileSheet < pEntry->firstTileSheet || tileSheet >= pEntry->firstTileSheet + tiles)
      continue;
    const PDE_DeviceRect clip = GetPlacementRect(i, tileSheet);
    const FX_RECT tileClip(clip.left, clip.top, clip.right, clip.bottom);
    // Points at a local of this loop pass, so it must be cleared before the pass ends.
    // RenderPageBanded reads it to limit the drawing to this tile.
    m_pTileClip = &tileClip;
    // The whole page at poster size, placed so that this tile's part falls on the sheet; it may
    // start at negative coordinates.
    const PDE_DeviceRect page = GetTilePageRect(i, tileSheet);
    AddPageOverlays(page, i, pEntry->pageIndex);
    RenderPageInRect(pDC, page.left, page.top, page.right, page.bottom, pEntry->pageIndex, pEntry->rotation);
    DrawPageBorder(pDC, page.left, page.top, page.right, page.bottom);
    m_pTileClip = nullptr;
    const int k = tileSheet - pEntry->firstTileSheet;
    DrawTileLabel(pDC, k % pEntry->tilesAcross, k / pEntry->tilesAcross, i,
                  processor ? processor->GetFilePath() : CFX_WideString());
    DrawTileMarks(pDC, i, tileSheet);
    // The page is needed again for the entry's other tiles, so it is released only after the last
    // one.
    if (k == tiles - 1)
      ReleasePageUnlessReused(pEntry->pageIndex, i);
    // A tile sheet carries a single entry, so the search ends with the first match.
    break;
  }
  return pDC->EndPage();
}
