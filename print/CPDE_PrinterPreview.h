#pragma once

// The sheet preview of the Print dialog (control 1700, a static control
// that notifies): one sheet as it prints, with the pages the settings put
// on it rendered progressively from the document into a cached sheet
// bitmap (a 100 ms budget while the paint sets the pages up, then slices of
// 70 ms on a zero-interval timer), page borders, and for posters the tile
// grid whose tiles are hovered, picked and, by a double click, shown
// enlarged. The layout (which pages, their placed sizes, cells and print
// scales) is the dialog's print core; the preview turns it into pixels.
//
// The widget is the sheet with a margin of kFrameMargin pixels round it, in
// which the sheet's 2-pixel frame is drawn.

#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "platform/ui/CDialog.h"
#include "print/job/CPDE_PrinterBasePrinter.h"
#include "print/job/CReader_Pause.h"
#include "print/print_preview_geometry.h"

class CPDE_PrinterDlg;
class CPDE_PrinterSettings;
class PrintPageItem;
class CPDF_Annot;
class CPDF_Page;
class CPDF_ProgressiveRenderer;
class CPDF_RenderContext;

// One page being rendered into the preview.
struct PreviewRenderJob {
  PreviewRenderJob();
  ~PreviewRenderJob();
  std::unique_ptr<CPDF_RenderContext> pContext;
  std::unique_ptr<CPDF_ProgressiveRenderer> pRenderer;
  std::unique_ptr<CFX_FxgeDevice> pDevice;
  std::vector<std::unique_ptr<CPDF_Annot>> annots;
  std::unique_ptr<CFX_DIBitmap> pBitmap;
  CPDF_Page* pPage = nullptr;
  int pageIndex = -1;
  int x = 0;  // the bitmap's place in the sheet
  int y = 0;
  CFX_Matrix matrix;
};

class CPDE_PrinterPreview : public QWidget {
 public:
  static constexpr int kFrameMargin = 4;
  static constexpr UINT kRenderTimer = 1;
  static constexpr COLORREF kGridColor = 0x969696;
  static constexpr COLORREF kSelectedColor = 0x606060;
  static constexpr COLORREF kHoveredColor = 0x808080;
  static constexpr COLORREF kFrameColor = 0x666666;

  CPDE_PrinterPreview(UINT id, QWidget* parent);
  ~CPDE_PrinterPreview() override;
  // Puts the preview in place of the template's item; *created gets it.
  static platform::CDialog::ControlFactory Factory(CPDE_PrinterPreview** created);

  void Attach(CPDE_PrinterDlg* pDialog, CPDE_PrinterSettings* pSettings);
  // The preview factor of every page of the shown sheet, the print scales,
  // and a rebuild of the sheet at the next paint.
  void Refresh();
  // The sheet's place in the dialog (the widget takes it with its frame
  // margin).
  void SetSheetGeometry(const QRect& sheet);
  // The sheet's area within the widget.
  QRect GetSheetRect() const;
  // The drawing area shrunk by one pixel on every side; answers -1.
  int GetPreviewRect(QRect* pRect) const;
  // The rectangle of the page of an item within the sheet (its bitmap's
  // coordinates).
  PDE_DeviceRect GetItemRect(int item);
  // The poster tiles of an item, written into it and the settings.
  void ComputeTiles(PrintPageItem* pItem);

  int IsTileZoom() const { return m_bTileZoom; }
  void SetTileZoom(int bZoom) { m_bTileZoom = bZoom; }
  // Renders the sheet now: the rebuild when it is due and every page to
  // its end (what the paint and the timer do in slices).
  void RenderNow();
  // Pages still being rendered.
  int CountRenderJobs() const { return static_cast<int>(m_Jobs.size()); }
  int IsTimerRunning() const { return m_Timer.isActive() ? 1 : 0; }
  int IsDirty() const { return m_bDirty; }
  // The cached sheet (null before the first rebuild).
  const CFX_DIBitmap* GetSheetBitmap() const { return m_pSheet.get(); }
  // Stops every render job (before the job prints).
  void ClearJobs();
  // The poster grid over the sheet at the preview scale.
  PDE_PosterGrid GetPosterGrid() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // Dirty: a new sheet, the jobs of the shown pages started.
  void Rebuild();
  void StartJob(int item);
  void OnRenderTimer();
  // Draws the job's bitmap into the sheet.
  void Compose(const PreviewRenderJob& job);
  // The print event handlers' texts and images of the job's page, drawn on
  // its bitmap once the page is rendered.
  void DrawOverlays(PreviewRenderJob& job);
  // The sheet as the geometry sees it.
  PDE_PreviewSheet MakeSheet() const;
  int IsCurrentView() const;
  int IsTurnedView() const;
  int IsPosterGrid() const;
  // The drawing area in the sheet (the turned band of a turned view).
  PDE_DeviceRect DrawingArea() const;
  // The current view's page and clip rectangles.
  void CurrentViewRects(const PrintPageItem* pItem, PDE_DeviceRect* pPage, PDE_DeviceRect* pClip);
  int TilesOfItem() const;
  void UpdateTile(const QPoint& point, int bSelect);
  QRect TileArea(int column, int row) const;

  CPDE_PrinterDlg* m_pDialog = nullptr;
  CPDE_PrinterSettings* m_pSettings = nullptr;
  COLORREF m_Background = 0xFFFFFF;
  CReader_Pause m_PaintPause;
  int m_bDirty = 1;
  std::vector<std::unique_ptr<PreviewRenderJob>> m_Jobs;
  std::unique_ptr<CFX_DIBitmap> m_pSheet;
  CFX_FxgeDevice m_SheetDevice;
  CPDF_RenderOptions m_Options;
  int m_bHoverTracking = 0;
  int m_bTileZoom = 0;
  QTimer m_Timer;
};
