/*
 * Draws the sheet preview of the print dialog, rendering pages in short slices so that the window
 * stays responsive. Refresh computes the page scales and sets m_bDirty; the next paintEvent sees
 * the flag and calls Rebuild, which makes a white sheet bitmap and starts one job per visible
 * page. Unfinished jobs are continued by OnRenderTimer and copied to the sheet after each slice.
 * Borders, poster grid and frame are drawn over the sheet at paint time, so hovering or picking a
 * tile needs no new rendering. Page rectangles are relative to the sheet, which lies kFrameMargin
 * inside the widget.
 */
#include "print/CPDE_PrinterPreview.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "api/IReader_PrintEventHandler.h"
#include "app/core/app_routines.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/doc/CPDF_OCContext.h"
#include "platform/print/print_system.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/win_ui_types.h"
#include "print/CPDE_PrinterDlg.h"
#include "print/job/CPDE_PrinterProcesser.h"
#include "print/job/CPDE_PrinterSettings.h"
#include "print/job/PrintPageItem.h"
#include "print/job/print_overlay_place.h"

namespace {

// Printer units in screen pixels.
int ScreenFromPrinter(int value, int dpi, int screen) {
  // Example: 300 units at 600 dpi are half an inch, so 48 pixels on a 96 dpi screen. An unknown
  // printer resolution gives 0 instead of a division by zero.
  return dpi > 0 ? static_cast<int>(static_cast<double>(value) / dpi * screen) : 0;
}

// The right and bottom edges are exclusive, so the plain differences are the width and height.
QRect ToQRect(const PDE_DeviceRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// A dotted cosmetic pen: one pixel on, one off.
QPen DottedPen(COLORREF color) {
  QPen pen(platform::DeviceContext::ColorOf(color));
  pen.setWidth(1);
  pen.setCosmetic(true);
  pen.setDashPattern({1, 1});
  return pen;
}

}  // namespace

PreviewRenderJob::PreviewRenderJob() = default;

PreviewRenderJob::~PreviewRenderJob() {
  // The renderer goes before what it draws from and onto.
  pRenderer.reset();
  pContext.reset();
  annots.clear();
  pDevice.reset();
  pBitmap.reset();
}

CPDE_PrinterPreview::CPDE_PrinterPreview(UINT id, QWidget* parent) : QWidget(parent) {
  (void)id;
  // Moves without a pressed button must arrive too, for marking the hovered tile.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  // The render slices: a zero-interval timer, so input keeps its turn
  // between slices.
  m_Timer.setInterval(0);
  m_Timer.setSingleShot(false);
  QObject::connect(&m_Timer, &QTimer::timeout, this, [this] { OnRenderTimer(); });
}

CPDE_PrinterPreview::~CPDE_PrinterPreview() {
  m_Timer.stop();
  m_Jobs.clear();
  // The device draws onto m_pSheet, so it lets go while that bitmap still exists.
  m_SheetDevice.Detach();
}

platform::CDialog::ControlFactory CPDE_PrinterPreview::Factory(CPDE_PrinterPreview** created) {
  return [created](QWidget* parent, const platform::DialogItemTemplate& item) -> QWidget* {
    auto* preview = new CPDE_PrinterPreview(item.id, parent);
    if (created)
      *created = preview;
    return preview;
  };
}

void CPDE_PrinterPreview::Attach(CPDE_PrinterDlg* pDialog, CPDE_PrinterSettings* pSettings) {
  m_pDialog = pDialog;
  m_pSettings = pSettings;
}

// The widget is made larger than the sheet by the frame margin on each side; GetSheetRect takes
// the same margin off again.
void CPDE_PrinterPreview::SetSheetGeometry(const QRect& sheet) {
  setGeometry(sheet.adjusted(-kFrameMargin, -kFrameMargin, kFrameMargin, kFrameMargin));
}

QRect CPDE_PrinterPreview::GetSheetRect() const {
  return QRect(kFrameMargin, kFrameMargin, std::max(0, width() - 2 * kFrameMargin),
               std::max(0, height() - 2 * kFrameMargin));
}

// One pixel inside the sheet on each side. The result is -1 whether or not a rectangle was asked
// for.
int CPDE_PrinterPreview::GetPreviewRect(QRect* pRect) const {
  if (pRect)
    *pRect = GetSheetRect().adjusted(1, 1, -1, -1);
  return -1;
}

int CPDE_PrinterPreview::IsCurrentView() const { return m_pSettings && m_pSettings->pageRangeType == 1 ? 1 : 0; }

int CPDE_PrinterPreview::IsTurnedView() const {
  if (!IsCurrentView() || !m_pSettings->autoRotate || !m_pDialog)
    return 0;
  // A landscape view on portrait paper prints turned a quarter; the
  // preview shows the paper turned so that the view reads upright.
  const CFX_FloatRect& view = m_pDialog->viewRect;
  // A square view counts as wide. The height is taken as an absolute value, so the order of top
  // and bottom does not matter.
  const bool wide = view.right - view.left >= std::fabs(view.top - view.bottom);
  return wide && m_pSettings->physicalWidth < m_pSettings->physicalHeight && m_pSettings->scaleMode != 5 ? 1 : 0;
}

int CPDE_PrinterPreview::TilesOfItem() const {
  // Counts not yet computed (0) are taken as 1, so the product is at least 1.
  return m_pSettings ? std::max(1, m_pSettings->tilesAcross) * std::max(1, m_pSettings->tilesDown) : 1;
}

// Off while one tile is enlarged, since the sheet then shows that tile and not the whole poster.
// Mouse picking and hovering depend on this test as well.
int CPDE_PrinterPreview::IsPosterGrid() const {
  return m_pSettings && m_pSettings->scaleMode == 5 && !m_bTileZoom && TilesOfItem() > 1 ? 1 : 0;
}

PDE_DeviceRect CPDE_PrinterPreview::DrawingArea() const {
  const QRect sheet = GetSheetRect();
  if (IsTurnedView())
    return PreviewTurnedViewArea(sheet.width(), sheet.height());
  PDE_DeviceRect area;
  area.right = sheet.width();
  area.bottom = sheet.height();
  return area;
}

// Needs m_pSettings, which it reads without a test; callers check it first. Offsets are in screen
// pixels before the preview zoom, while margins and gap stay in the settings' inches.
PDE_PreviewSheet CPDE_PrinterPreview::MakeSheet() const {
  const CPDE_PrinterSettings& s = *m_pSettings;
  const PDE_DeviceRect area = DrawingArea();
  PDE_PreviewSheet sheet;
  sheet.clientLeft = area.left;
  sheet.clientTop = area.top;
  sheet.clientWidth = area.right - area.left;
  sheet.clientHeight = area.bottom - area.top;
  sheet.zoom = s.previewScale;
  sheet.dpiX = s.screenDpiX;
  sheet.dpiY = s.screenDpiY;
  sheet.offsetX = ScreenFromPrinter(s.physicalOffsetX, s.dpiX, s.screenDpiX);
  sheet.offsetY = ScreenFromPrinter(s.physicalOffsetY, s.dpiY, s.screenDpiY);
  sheet.marginX = s.marginX;
  sheet.marginY = s.marginY;
  sheet.gap = s.pageGap;
  sheet.across = std::max(1, s.GetGridCount(0));
  sheet.down = std::max(1, s.GetGridCount(1));
  sheet.autoCenter = s.autoCenter;
  // The paper is shown turned a quarter, so horizontal and vertical offsets and margins change
  // places.
  if (IsTurnedView()) {
    std::swap(sheet.offsetX, sheet.offsetY);
    std::swap(sheet.marginX, sheet.marginY);
  }
  return sheet;
}

PDE_PosterGrid CPDE_PrinterPreview::GetPosterGrid() const {
  PDE_PosterGrid grid;
  if (!m_pSettings)
    return grid;
  const CPDE_PrinterSettings& s = *m_pSettings;
  const QRect sheet = GetSheetRect();
  grid.width = sheet.width();
  grid.height = sheet.height();
  // The overlap goes from the user's unit to points and then to preview pixels. Half an inch is 36
  // points; at a preview scale of 0.25 and 96 dpi that makes 36 * 0.25 * 96 / 72 = 12 pixels.
  const double points = ConvertUnit(static_cast<float>(s.tileOverlap), s.unitType, 0);
  grid.overlapX = static_cast<int>(points * s.previewScale * s.screenDpiX / 72.0);
  grid.overlapY = static_cast<int>(points * s.previewScale * s.screenDpiY / 72.0);
  grid.across = std::max(1, s.tilesAcross);
  grid.down = std::max(1, s.tilesDown);
  return grid;
}

// Works out how many sheets a poster page needs and stores the counts in both the settings and the
// page entry. The settings feed the poster grid; the entry's useCustomScale is read later by
// Refresh as the "fits" input.
void CPDE_PrinterPreview::ComputeTiles(PrintPageItem* pItem) {
  if (!pItem || !m_pSettings || !m_pDialog)
    return;
  CPDE_PrinterSettings& s = *m_pSettings;
  // With auto-rotate the printer first takes the record's orientation.
  if (s.autoRotate) {
    DEVMODEW* pMode = m_pDialog->GetSelectedDevMode();
    if (pMode && pMode->dmOrientation != s.orientation) {
      pMode->dmOrientation = static_cast<short>(s.orientation);
      m_pDialog->OpenSelectedPrinter();
    }
  }
  // A current view tiles the view, not the page.
  float width = pItem->width;
  float height = pItem->height;
  if (s.pageRangeType == 1) {
    const CFX_FloatRect& view = m_pDialog->viewRect;
    width = view.right - view.left;
    height = std::fabs(view.top - view.bottom);
    // An odd rotation is a quarter turn either way, so width and height change places.
    if (pItem->rotation % 2)
      std::swap(width, height);
  }
  const PDE_PosterTiles tiles = PosterTilesOf(width, height, s);
  if (tiles.turned) {
    // Fewer sheets on the paper turned: the printer turns.
    if (DEVMODEW* pMode = m_pDialog->GetSelectedDevMode()) {
      pMode->dmOrientation = pMode->dmOrientation == DMORIENT_PORTRAIT ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
      // The record has to follow the printer. Otherwise the auto-rotate step above would find the
      // two different on the next call and turn the paper back.
      s.orientation = pMode->dmOrientation;
      m_pDialog->OpenSelectedPrinter();
    }
  }
  s.tilesAcross = std::max(1, tiles.across);
  s.tilesDown = std::max(1, tiles.down);
  pItem->tilesAcross = s.tilesAcross;
  pItem->tilesDown = s.tilesDown;
  pItem->useCustomScale = tiles.fits;
}

// Prepares the scales without rendering: the pages are drawn when the requested repaint calls
// Rebuild.
void CPDE_PrinterPreview::Refresh() {
  if (!m_pSettings || !m_pDialog)
    return;
  CPDE_PrinterSettings& s = *m_pSettings;
  const PDE_DeviceRect area = DrawingArea();
  const int paperW = ScreenFromPrinter(s.physicalWidth, s.dpiX, s.screenDpiX);
  const int paperH = ScreenFromPrinter(s.physicalHeight, s.dpiY, s.screenDpiY);
  const PDE_PreviewSheet sheet = MakeSheet();
  const int across = sheet.across;
  const int down = sheet.down;
  // The width that pages cannot use: gaps between columns, both margins and both offsets, in
  // preview pixels. Two columns with a 0.2 inch gap, 0.25 inch margins and offsets of 4 pixels at
  // 96 dpi give 19 + 48 + 8 = 75, which at scale 0.5 is cut to 37.
  const int extraW = static_cast<int>((static_cast<int>(sheet.gap * sheet.dpiX) * (across - 1) +
                                       2 * static_cast<int>(sheet.marginX * sheet.dpiX) + 2 * sheet.offsetX) *
                                      s.previewScale);
  const int extraH = static_cast<int>((static_cast<int>(sheet.gap * sheet.dpiY) * (down - 1) +
                                       2 * static_cast<int>(sheet.marginY * sheet.dpiY) + 2 * sheet.offsetY) *
                                      s.previewScale);
  for (PrintPageItem* pItem : s.pages) {
    // An entry with page index -1 has no page to measure and is passed over throughout this class.
    if (!pItem->onPreviewSheet || pItem->pageIndex == -1)
      continue;
    PDE_PreviewFactorInput in;
    in.scaleType = s.scaleMode;
    in.clientWidth = area.right - area.left;
    in.clientHeight = area.bottom - area.top;
    in.paperWidth = IsTurnedView() ? paperH : paperW;
    in.paperHeight = IsTurnedView() ? paperW : paperH;
    in.pageWidth = m_pDialog->GetEntryPreviewWidth(pItem);
    in.pageHeight = m_pDialog->GetEntryPreviewHeight(pItem);
    in.across = across;
    in.down = down;
    in.extraWidth = extraW;
    in.extraHeight = extraH;
    in.scaleFactor = s.customScale;
    in.previewScale = s.previewScale;
    in.fits = pItem->useCustomScale;
    if (IsCurrentView()) {
      // The fields hold left, right, bottom and top in the order of their slots, as in
      // CurrentViewRects. The width is therefore top minus left, and the height the distance from
      // right to bottom.
      const PDE_DeviceRect view = m_pDialog->GetCurrentViewPreviewRect(IsTurnedView() ? 0 : 1);
      in.currentView = 1;
      in.viewWidth = view.top - view.left;
      in.viewHeight = std::abs(view.bottom - view.right);
    }
    pItem->dialogScale = PreviewFactor(in);
  }
  // Runs after the loop, with the new factor of each shown page already in place.
  m_pDialog->ComputeScales();
  m_bDirty = 1;
  update();
}

void CPDE_PrinterPreview::CurrentViewRects(const PrintPageItem* pItem, PDE_DeviceRect* pPage,
                                           PDE_DeviceRect* pClip) {
  // The view's rectangle at 1.0 in the page as drawn from its corner, in
  // the slots left, right, bottom, top.
  const PDE_DeviceRect view = m_pDialog->GetCurrentViewPreviewRect(IsTurnedView() ? 0 : 1);
  const int vl = view.left;
  const int vt = std::min(view.right, view.bottom);
  const int vw = view.top - view.left;
  const int vh = std::abs(view.bottom - view.right);
  const double f = pItem->dialogScale;
  *pClip = PreviewCurrentViewRect(MakeSheet(), vw, vh, f);
  // On turned paper the page's width and height change places, like the paper's.
  const int pw = IsTurnedView() ? m_pDialog->GetEntryPreviewHeight(pItem) : m_pDialog->GetEntryPreviewWidth(pItem);
  const int ph = IsTurnedView() ? m_pDialog->GetEntryPreviewWidth(pItem) : m_pDialog->GetEntryPreviewHeight(pItem);
  // The page is shifted so that the view's corner falls on the corner of the clip. With the view
  // starting at 100, a factor of 0.5 and the clip at 40, the page begins at 40 - 50 = -10 and its
  // first part is cut off.
  pPage->left = pClip->left - static_cast<int>(vl * f);
  pPage->top = pClip->top - static_cast<int>(vt * f);
  pPage->right = pPage->left + static_cast<int>(pw * f);
  pPage->bottom = pPage->top + static_cast<int>(ph * f);
}

// Gives the scaled rectangle of an entry relative to the sheet, or an empty one when there is no
// page. In poster mode it may also correct the selected tile in the settings, so it is more than a
// plain query.
PDE_DeviceRect CPDE_PrinterPreview::GetItemRect(int item) {
  PDE_DeviceRect rect;
  if (!m_pSettings || !m_pDialog)
    return rect;
  CPDE_PrinterSettings& s = *m_pSettings;
  const PrintPageItem* pItem = s.GetEntry(item);
  if (!pItem || pItem->pageIndex == -1)
    return rect;
  const double f = pItem->dialogScale;
  const int width = static_cast<int>(m_pDialog->GetEntryPreviewWidth(pItem) * f);
  const int height = static_cast<int>(m_pDialog->GetEntryPreviewHeight(pItem) * f);
  PDE_PreviewSheet sheet = MakeSheet();
  if (s.scaleMode == 5) {
    // The page centred on the whole poster.
    PDE_PosterGrid grid = GetPosterGrid();
    sheet.across = sheet.down = 1;
    sheet.gap = 0;
    // A tile is enlarged only when one is selected; -1 stands for none.
    if (m_bTileZoom && s.selectedTileColumn >= 0 && s.selectedTileRow >= 0) {
      // One tile's sheet: the poster laid out over every tile, moved so
      // that the selected tile's corner is the sheet's.
      sheet.clientWidth = static_cast<int>(PosterSheetLength(grid.across, sheet.clientWidth, grid.overlapX));
      sheet.clientHeight = static_cast<int>(PosterSheetLength(grid.down, sheet.clientHeight, grid.overlapY));
      const PDE_DeviceRect onPoster = PreviewCellRect(sheet, 0, 0, width, height, width, height);
      // The grid's overlap already contains the preview scale, which PreviewEnlargedTileRect
      // receives separately, so it is divided out again: 12 pixels at 0.25 become 48.
      const int overlapX = s.previewScale > 0 ? static_cast<int>(grid.overlapX / s.previewScale) : 0;
      const int overlapY = s.previewScale > 0 ? static_cast<int>(grid.overlapY / s.previewScale) : 0;
      const QRect client = GetSheetRect();
      return PreviewEnlargedTileRect(onPoster, client.width(), client.height(), s.previewScale, sheet.offsetX,
                                     sheet.offsetY, overlapX, overlapY, s.selectedTileColumn, s.selectedTileRow);
    }
    if (TilesOfItem() > 1) {
      // The selection travels through a copy because ClampSelectedTile works on its own structure.
      // It is written back so that a tile beyond a reduced grid does not stay selected.
      PDE_TileSelection selection{s.selectedTileColumn, s.selectedTileRow, s.previousTilesAcross,
                                  s.previousTilesDown};
      ClampSelectedTile(&selection, s.tilesAcross, s.tilesDown);
      s.selectedTileColumn = selection.column;
      s.selectedTileRow = selection.row;
      s.previousTilesAcross = selection.previousAcross;
      s.previousTilesDown = selection.previousDown;
    }
    return PreviewCellRect(sheet, 0, 0, width, height, width, height);
  }
  if (IsCurrentView()) {
    PDE_DeviceRect clip;
    CurrentViewRects(pItem, &rect, &clip);
    return rect;
  }
  // The cells are as large as the largest page of the sheet.
  int cellW = 0;
  int cellH = 0;
  for (const PrintPageItem* pOther : s.pages) {
    if (!pOther->onPreviewSheet || pOther->pageIndex == -1)
      continue;
    cellW = std::max(cellW, static_cast<int>(m_pDialog->GetEntryPreviewWidth(pOther) * pOther->dialogScale));
    cellH = std::max(cellH, static_cast<int>(m_pDialog->GetEntryPreviewHeight(pOther) * pOther->dialogScale));
    // With one page per sheet the first shown entry alone sets the cell size.
    if (!s.multiplePagesPerSheet)
      break;
  }
  return PreviewCellRect(sheet, m_pDialog->GetColumnOfEntry(item), m_pDialog->GetRowOfEntry(item), width, height,
                         cellW, cellH);
}

// Drops unfinished rendering and its page pointers; the flag makes the next paint start afresh.
void CPDE_PrinterPreview::ClearJobs() {
  m_Timer.stop();
  m_Jobs.clear();
  m_bDirty = 1;
}

void CPDE_PrinterPreview::Rebuild() {
  m_Timer.stop();
  m_Jobs.clear();
  const QRect sheet = GetSheetRect();
  // The device must release the old sheet before the assignment below destroys it.
  m_SheetDevice.Detach();
  m_pSheet = std::make_unique<CFX_DIBitmap>();
  if (sheet.width() <= 0 || sheet.height() <= 0 ||
      !m_pSheet->Create(sheet.width(), sheet.height(), FXDIB_Rgb32)) {
    m_pSheet.reset();
    // The flag is cleared on failure too, so later paints do not retry until something marks the
    // preview dirty again.
    m_bDirty = 0;
    return;
  }
  m_pSheet->Clear(0xFFFFFFFF);
  m_SheetDevice.Attach(m_pSheet.get());
  // Cleared before the jobs start, because OnRenderTimer leaves jobs untouched while the flag is
  // set, and the loop in RenderNow would then not end.
  m_bDirty = 0;
  if (!m_pSettings || !m_pDialog || !m_pDialog->processor || !m_pDialog->processor->GetDocument())
    return;
  CPDE_PrinterSettings& s = *m_pSettings;
  // The render options of every page.
  m_Options = CPDF_RenderOptions();
  m_Options.m_Flags = (GetRenderOptionFlag() ? RENDER_PRINTGRAPHICTEXT : 0) | RENDER_PRINTPREVIEW |
                      RENDER_LIMITEDIMAGECACHE;
  if (s.gray) {
    m_Options.m_ColorMode = RENDER_COLOR_GRAY;
    m_Options.m_BackColor = 0xFFFFFFFF;
    m_Options.m_ForeColor = 0xFF000000;
  }
  m_Options.m_pOCContext = s.ocContext.get();
  m_PaintPause.Init(100);
  for (int i = 0; i < s.CountEntries(); ++i) {
    const PrintPageItem* pItem = s.GetEntry(i);
    if (pItem && pItem->onPreviewSheet && pItem->pageIndex != -1)
      StartJob(i);
  }
  // For a dynamic XFA document the timer stays off; jobs left over then advance through RenderNow.
  if (!m_Jobs.empty() && !m_pDialog->processor->IsDynamicXFA())
    m_Timer.start();
}

// Renders a page into a bitmap of its own, just as large as its visible part. A page that finishes
// in its first slice goes straight to the sheet and is not kept in m_Jobs.
void CPDE_PrinterPreview::StartJob(int item) {
  CPDE_PrinterSettings& s = *m_pSettings;
  const PrintPageItem* pItem = s.GetEntry(item);
  CPDF_Document* pDoc = m_pDialog->processor->GetDocument();
  const PDE_DeviceRect rect = GetItemRect(item);
  PDE_DeviceRect clip = DrawingArea();
  if (IsCurrentView() && s.scaleMode != 5) {
    PDE_DeviceRect page;
    CurrentViewRects(pItem, &page, &clip);
  }
  FX_RECT visible(rect.left, rect.top, rect.right, rect.bottom);
  visible.Intersect(FX_RECT(clip.left, clip.top, clip.right, clip.bottom));
  if (visible.IsEmpty() || rect.right <= rect.left || rect.bottom <= rect.top)
    return;
  // The print event handlers place their content on the page once.
  m_pDialog->AddPageOverlays(rect, item, pItem->pageIndex);
  // Held until the method returns, so it covers loading the page as well as the first render
  // slice.
  std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex());
  CPDF_Page* pPage = m_pDialog->GetPage(pItem->pageIndex);
  if (!pPage)
    return;
  auto job = std::make_unique<PreviewRenderJob>();
  job->pPage = pPage;
  job->pageIndex = pItem->pageIndex;
  job->x = visible.left;
  job->y = visible.top;
  // In a turned view the page is drawn upright, as the paper shown is already turned.
  const int rotation = IsTurnedView() ? 0 : pItem->rotation;
  // The matrix is relative to the visible part. A page starting at -10 with its visible part at 0
  // gets the offset -10, so its first ten pixels fall outside the bitmap.
  pPage->GetDisplayMatrix(job->matrix, rect.left - visible.left, rect.top - visible.top, rect.right - rect.left,
                          rect.bottom - rect.top, rotation);
  job->pBitmap = std::make_unique<CFX_DIBitmap>();
  if (!job->pBitmap->Create(visible.Width(), visible.Height(), FXDIB_Rgb32))
    return;
  job->pBitmap->Clear(0xFFFFFFFF);
  job->pDevice = std::make_unique<CFX_FxgeDevice>();
  job->pDevice->Attach(job->pBitmap.get());
  job->pContext = std::make_unique<CPDF_RenderContext>(pPage);
  // Other values leave out the page content and draw just the annotations collected below.
  if (s.printWhat >= 0 && s.printWhat <= 2)
    job->pContext->AppendObjectList(pPage, &job->matrix);
  for (CPDF_Dictionary* pAnnot : m_pDialog->CollectPrintedAnnots(pPage, pItem->pageIndex)) {
    // The job owns the annotations because the context gets plain pointers to them. Holding them
    // by unique_ptr keeps those addresses valid when the vector grows.
    job->annots.push_back(std::make_unique<CPDF_Annot>(pAnnot, pDoc));
    job->pContext->AppendAnnot(job->annots.back().get(), &job->matrix);
  }
  job->pRenderer = std::make_unique<CPDF_ProgressiveRenderer>(job->pContext.get(), job->pDevice.get(), &m_Options);
  job->pRenderer->Start(&m_PaintPause);
  const bool done = job->pRenderer->GetStatus() != CPDF_ProgressiveRenderer::ToBeContinued;
  // Overlays wait for the finished page; drawn earlier, they could be covered by content still to
  // come.
  if (done)
    DrawOverlays(*job);
  Compose(*job);
  if (!done)
    m_Jobs.push_back(std::move(job));
}

void CPDE_PrinterPreview::Compose(const PreviewRenderJob& job) {
  // The whole bitmap is copied after each slice, unfinished parts included, which show as white.
  if (m_pSheet && job.pBitmap)
    m_SheetDevice.SetDIBits(job.pBitmap.get(), job.x, job.y);
}

void CPDE_PrinterPreview::DrawOverlays(PreviewRenderJob& job) {
  const std::vector<PDE_PrintOverlayItem>* pItems =
      m_pDialog && m_pDialog->processor ? m_pDialog->processor->GetOverlays(job.pageIndex) : nullptr;
  if (!pItems || pItems->empty() || !job.pBitmap)
    return;
  platform::DeviceContext dc(job.pBitmap.get());
  QPainter* pPainter = dc.GetPainter();
  if (!pPainter)
    return;
  // Placed as on paper: by the item's matrix in page space, then with the
  // page onto the bitmap.
  for (const PDE_PrintOverlayItem& item : *pItems) {
    const PDE_PlacedOverlay placed = PlacePrintOverlay(item, job.matrix);
    if (item.pImage) {
      // The anchor is the image's lower-left corner.
      if (placed.width > 0 && placed.height > 0 && job.pDevice)
        job.pDevice->StretchDIBits(item.pImage, static_cast<int>(placed.x), static_cast<int>(placed.y) - placed.height,
                                   placed.width, placed.height);
      continue;
    }
    // Rounded to the nearest pixel: 11.5 becomes 12, and a size below 0.5 becomes 0 and is
    // skipped.
    const int pixels = static_cast<int>(placed.fontSize + 0.5f);
    if (pixels <= 0 || item.text.IsEmpty())
      continue;
    QFont font(platform::ToQString(item.fontFace));
    font.setPixelSize(pixels);
    pPainter->setFont(font);
    pPainter->setPen(platform::DeviceContext::ColorOf(item.color));
    pPainter->drawText(QPointF(placed.x, placed.y), platform::ToQString(item.text));
  }
}

void CPDE_PrinterPreview::OnRenderTimer() {
  // The jobs belong to an outdated layout; the next paint replaces them in Rebuild.
  if (m_bDirty) {
    m_Timer.stop();
    return;
  }
  CPDF_Document* pDoc = m_pDialog && m_pDialog->processor ? m_pDialog->processor->GetDocument() : nullptr;
  for (auto it = m_Jobs.begin(); it != m_Jobs.end();) {
    PreviewRenderJob& job = **it;
    if (pDoc && job.pRenderer->GetStatus() == CPDF_ProgressiveRenderer::ToBeContinued) {
      std::lock_guard<CPDF_DocumentMutex> lock(pDoc->GetMutex());
      // A fresh pause for each job, so that one page does not use up the slice of the next. The
      // document lock is taken per job too and freed before overlays are drawn.
      CReader_Pause pause;
      pause.Init(70);
      job.pRenderer->Continue(&pause);
    }
    // What is drawn so far reaches the sheet before a finished job goes.
    const bool done = !pDoc || job.pRenderer->GetStatus() != CPDF_ProgressiveRenderer::ToBeContinued;
    if (done)
      DrawOverlays(job);
    Compose(job);
    if (done)
      it = m_Jobs.erase(it);
    else
      ++it;
  }
  if (m_Jobs.empty())
    m_Timer.stop();
  update();
}

// Renders to the end without waiting for the timer, for callers that need the complete sheet at
// once.
void CPDE_PrinterPreview::RenderNow() {
  if (m_bDirty)
    Rebuild();
  while (!m_Jobs.empty())
    OnRenderTimer();
}

QRect CPDE_PrinterPreview::TileArea(int column, int row) const {
  const PDE_DeviceRect span = PosterTileSpan(GetPosterGrid(), column, row);
  // Moved from sheet to widget coordinates and widened by 2 pixels, so that a repaint also covers
  // the edges of the mark.
  return ToQRect(span).translated(kFrameMargin, kFrameMargin).adjusted(-2, -2, 2, 2);
}

void CPDE_PrinterPreview::paintEvent(QPaintEvent* event) {
  if (m_bDirty)
    Rebuild();
  QPainter painter(this);
  const QRect clip = event->rect();
  // Drawn into a back buffer of the widget's size, then copied at once.
  CFX_DIBitmap back;
  if (width() <= 0 || height() <= 0 || !back.Create(width(), height(), FXDIB_Rgb32))
    return;
  // The control's background is white, as its colour handler answers.
  back.Clear(0xFFFFFFFF);
  {
    // The context lives in this inner block so that painting on the back buffer has ended before
    // the buffer is read as an image below.
    platform::DeviceContext dc(&back);
    QPainter& p = *dc.GetPainter();
    const QRect sheet = GetSheetRect();
    const PDE_DeviceRect area = DrawingArea();
    const QRect drawn = ToQRect(area).translated(sheet.topLeft());
    // The sheet: white, with the pages as rendered so far.
    if (m_pSheet) {
      // The image refers to the sheet's own pixels without copying them, so it must not outlive
      // m_pSheet.
      const QImage image(m_pSheet->GetBuffer(), m_pSheet->GetWidth(), m_pSheet->GetHeight(), m_pSheet->GetPitch(),
                         QImage::Format_RGB32);
      p.drawImage(drawn.topLeft(), image, ToQRect(area));
    }
    if (m_pSettings && m_pDialog) {
      CPDE_PrinterSettings& s = *m_pSettings;
      // Page borders: one for each page of the sheet (the first only when
      // the sheet holds one page).
      if (s.printPageBorder) {
        const int printableW = drawn.width() - 2 * static_cast<int>(MakeSheet().offsetX * s.previewScale);
        const int printableH = drawn.height() - 2 * static_cast<int>(MakeSheet().offsetY * s.previewScale);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < s.CountEntries(); ++i) {
          const PrintPageItem* pItem = s.GetEntry(i);
          if (!pItem || !pItem->onPreviewSheet || pItem->pageIndex == -1)
            continue;
          PDE_DeviceRect r = GetItemRect(i);
          // Edges are held inside the printable area, so a page larger than the sheet still shows
          // its border.
          r.left = std::max(r.left, 1);
          r.top = std::max(r.top, 1);
          r.right = std::min(r.right, printableW - 1);
          r.bottom = std::min(r.bottom, printableH - 1);
          // drawRect with a one-pixel pen covers one pixel more than the given width and height,
          // hence the -1.
          p.drawRect(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1).translated(sheet.topLeft()));
          if (!s.multiplePagesPerSheet)
            break;
        }
      }
      // The poster's grid, with the picked and the hovered tile.
      if (IsPosterGrid()) {
        PDE_PosterGrid grid = GetPosterGrid();
        // The grid itself is moved to widget coordinates here, so its lines and tiles need no
        // further shift, unlike the page rectangles above.
        grid.left = sheet.left();
        grid.top = sheet.top();
        p.setPen(DottedPen(kGridColor));
        p.setBrush(Qt::NoBrush);
        for (int x : PosterGridLinesX(grid))
          p.drawLine(x, grid.top, x, grid.top + grid.height - 1);
        for (int y : PosterGridLinesY(grid))
          p.drawLine(grid.left, y, grid.left + grid.width - 1, y);
        auto mark = [&](int column, int row, COLORREF color) {
          // Negative indexes mean that no tile is marked.
          if (column < 0 || row < 0)
            return;
          const QRect tile = ToQRect(PosterTileSpan(grid, column, row)).adjusted(0, 0, -1, -1);
          p.setPen(QPen(platform::DeviceContext::ColorOf(color), 1));
          p.drawRect(tile);
          p.setPen(DottedPen(color));
          p.drawRect(tile.adjusted(1, 1, -1, -1));
        };
        mark(s.hoveredTileColumn, s.hoveredTileRow, kHoveredColor);
        // Drawn last, so the selection shows when the same tile is also hovered.
        mark(s.selectedTileColumn, s.selectedTileRow, kSelectedColor);
      }
    }
    // The frame: 2 pixels round the drawing area enlarged by 3 pixels.
    QPen frame(platform::DeviceContext::ColorOf(kFrameColor), 2);
    frame.setJoinStyle(Qt::MiterJoin);
    p.setPen(frame);
    p.setBrush(Qt::NoBrush);
    const QRect outer = drawn.adjusted(-3, -3, 3, 3);
    // The pen is centred on its line, so moving in by 1 keeps its 2 pixels within the enlarged
    // area: of the 3 added pixels the outer two are frame and one is a gap.
    p.drawRect(QRectF(outer).adjusted(1, 1, -1, -1));
  }
  const QImage shown(back.GetBuffer(), back.GetWidth(), back.GetHeight(), back.GetPitch(), QImage::Format_RGB32);
  painter.drawImage(clip.topLeft(), shown, clip);
}

// Updates either the selected or the hovered tile and repaints just the old and the new one.
// m_bDirty is left alone, so the pages are not rendered again. Callers first make sure that a
// poster grid is shown, which also guarantees the settings.
void CPDE_PrinterPreview::UpdateTile(const QPoint& point, int bSelect) {
  CPDE_PrinterSettings& s = *m_pSettings;
  PDE_PosterGrid grid = GetPosterGrid();
  int column = 0;
  int row = 0;
  PosterTileAt(grid, point.x() - kFrameMargin, point.y() - kFrameMargin, &column, &row);
  int& oldColumn = bSelect ? s.selectedTileColumn : s.hoveredTileColumn;
  int& oldRow = bSelect ? s.selectedTileRow : s.hoveredTileRow;
  if (column == oldColumn && row == oldRow)
    return;
  // The old tile's area is requested before the references are overwritten, or its mark would stay
  // on screen.
  if (oldColumn >= 0 && oldRow >= 0)
    update(TileArea(oldColumn, oldRow));
  oldColumn = column;
  oldRow = row;
  update(TileArea(column, row));
  if (bSelect) {
    // Remembers the grid the tile was picked in; GetItemRect hands these counts to
    // ClampSelectedTile with the current ones.
    s.previousTilesAcross = s.tilesAcross;
    s.previousTilesDown = s.tilesDown;
  }
}

void CPDE_PrinterPreview::mouseMoveEvent(QMouseEvent* event) {
  if (!IsPosterGrid())
    return;
  // Tells leaveEvent that there may be a hover mark to remove.
  m_bHoverTracking = 1;
  UpdateTile(event->pos(), 0);
}

void CPDE_PrinterPreview::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (!m_bHoverTracking || !m_pSettings)
    return;
  m_bHoverTracking = 0;
  // The repaint is requested while the indexes still name the tile; they are reset right after.
  if (m_pSettings->hoveredTileColumn >= 0 && m_pSettings->hoveredTileRow >= 0)
    update(TileArea(m_pSettings->hoveredTileColumn, m_pSettings->hoveredTileRow));
  m_pSettings->hoveredTileColumn = -1;
  m_pSettings->hoveredTileRow = -1;
}

void CPDE_PrinterPreview::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !IsPosterGrid())
    return;
  UpdateTile(event->pos(), 1);
}

void CPDE_PrinterPreview::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_pSettings || !m_pDialog)
    return;
  // Going back needs no grid test, because IsPosterGrid answers 0 while a tile is enlarged.
  if (m_bTileZoom) {
    m_bTileZoom = 0;
  } else {
    if (!IsPosterGrid())
      return;
    // The tile under the pointer is selected first, since GetItemRect enlarges the selected one.
    UpdateTile(event->pos(), 1);
    m_bTileZoom = 1;
  }
  m_pDialog->RefreshPreview();
}
