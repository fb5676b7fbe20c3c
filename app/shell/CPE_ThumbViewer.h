#pragma once

// The page preview popup: while the vertical scroll box of a page view in the
// single-page or facing layouts is dragged, a small rounded window beside the
// right edge shows the page the box points at, with its label (or "5/10")
// below. The holder owns the popup, its own page viewer over the document's
// render content and that viewer's event handler; the page view makes it on
// the first drag and destroys it when its pages reload or it goes.

#include <QTimer>
#include <QWidget>

class QPainter;

#include <memory>

#include "api/IPDE_ViewerEventHandler.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class IPDE_PDViewer;
class IPDE_PEDocument;
class CPE_ThumbViewer;

// The popup's label: the page's label when the document has labels, else
// "page/count" (one-based).
CFX_WideString FormatThumbLabel(IPDE_PEDocument* pDoc, int nPage, int nPageCount);

// Where the popup's label goes: the text rectangle starts below the page
// picture (page rectangle's left and right, from its bottom to its cell's
// bottom), is measured to the text's size and moved so that the text
// stands centred under the page, halfway down the gap below it plus the
// bottom band. Halves are integer divisions.
FX_RECT ThumbLabelRect(const FX_RECT& page, const FX_RECT& cell, int nTextWidth, int nTextHeight);

class CPE_ThumbViewer : public QWidget {
 public:
  // The popup's renderer key among the document's renderers: it waits while
  // a renderer with a lower key (the page view has 0) is busy.
  static constexpr int kRendererKey = 3;
  static constexpr int kControlId = 13500;

  CPE_ThumbViewer(IPDE_PDViewer* pViewer, IPDE_PEDocument* pDoc, QWidget* pParent);

  int GetCurrentPage() const { return m_nCurrentPage; }
  void SetCurrentPage(int nPage) { m_nCurrentPage = nPage; }
  // Goes to the page at fit-page zoom; nothing when it is already shown.
  void SetPage(int nPage);
  // The rounded shape, made at the first placement only.
  void MakeRoundRegion();
  bool HasRoundRegion() const { return m_bRegionMade; }
  // The render timer's tick: advances the rendering unless a renderer with a
  // lower key is busy (1 when it advanced); the window repaints either way.
  int OnRenderTick();
  void StartRenderTimer() { m_RenderTimer.start(0); }
  void StopRenderTimer() { m_RenderTimer.stop(); }
  bool IsRenderTimerActive() const { return m_RenderTimer.isActive(); }
  CFX_WideString GetLabel() const;
  // The page's label or number drawn under its picture.
  void DrawPageLabel(QPainter* pPainter);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  IPDE_PDViewer* m_pViewer;
  IPDE_PEDocument* m_pDocument;
  int m_nCurrentPage = -1;
  bool m_bRegionMade = false;
  QTimer m_RenderTimer;
};

class CPE_ThumbViewerEventHandler : public IPDE_ViewerEventHandler {
 public:
  CPE_ThumbViewerEventHandler(CPE_ThumbViewer* pWnd, IPDE_PEDocument* pDoc) : m_pWnd(pWnd), m_pDocument(pDoc) {}
  void OnEraseBackground(CFX_DIBitmap* pBitmap) override;
  void OnRenderStart() override;
  void OnRenderFinished() override;

 private:
  CPE_ThumbViewer* m_pWnd;
  IPDE_PEDocument* m_pDocument;
};

class CPE_ThumbViewerHolder {
 public:
  explicit CPE_ThumbViewerHolder(IPDE_PEDocument* pDoc);
  ~CPE_ThumbViewerHolder();

  void SetParentWindow(QWidget* pParent) { m_pParent = pParent; }
  void Prepare();
  void Show(int bShow);
  // Left, top, right, bottom in the parent's client pixels.
  void Place(const FX_RECT& rect);
  void ShowPage(int nPage);
  void DestroyThumbViewer();

  CPE_ThumbViewer* GetWindow() const { return m_pWnd; }
  IPDE_PDViewer* GetViewer() const { return m_pViewer; }
  // How often the window was moved (a repeated placement does not move it).
  int GetMoveCount() const { return m_nMoves; }

 private:
  void EnsureViewer();
  void EnsureWindow();

  IPDE_PEDocument* m_pDocument;
  IPDE_PDViewer* m_pViewer = nullptr;
  std::unique_ptr<CPE_ThumbViewerEventHandler> m_pHandler;
  CPE_ThumbViewer* m_pWnd = nullptr;
  QWidget* m_pParent = nullptr;
  FX_RECT m_Placement;
  int m_nMoves = 0;
};
