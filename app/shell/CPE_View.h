#pragma once

// The document view of a document window. First form: the pages of the
// document's engine document one below the other at 100 % on a grey
// background, scrolled with the scroll bars; pages are drawn as they come
// into sight and the last few drawings are kept.

#include <QAbstractScrollArea>
#include <QImage>

#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "app/core/IPE_ViewWindow.h"
#include "platform/ui/MessageWindow.h"

class CPE_Document;
class CPDE_InputMethod;
class IPDE_InputMethod;

class CPE_View : public QAbstractScrollArea, public platform::MessageWindow, public IPE_ViewWindow {
  Q_OBJECT

 public:
  // Posted after the first view is set up: the document's scripts and open
  // action run then.
  static constexpr UINT kPageReadyMessage = 1065;

  CPE_View(CPE_Document* pDoc, QWidget* pParent);
  ~CPE_View() override;

  CPE_Document* GetDocument() const { return m_pDocument; }
  // Lays the pages out for the document's content and applies the
  // document's viewer preferences.
  void OnInitialUpdate();
  void OnDocumentLoaded();
  // The document is going away; the view shows nothing from now on.
  void OnDocumentClosed();

  // View state for the open-document records: the page at the top of the
  // window, the page-space point at the window's top left, the zoom (1.0 is
  // 100 %), the zoom mode (1 custom) and the page layout (1 continuous).
  int GetCurrentPage() const;
  void GetVisiblePagePoint(float* x, float* y) const;
  float GetZoom() const { return 1.0f; }
  int GetZoomMode() const { return 1; }
  int GetPageLayoutMode() const { return 1; }
  int HasPageView() const { return !m_PageRects.empty(); }
  int GetPageCount() const { return static_cast<int>(m_PageRects.size()); }
  // The page rectangle in content pixels (empty for a bad index).
  QRect GetPageRect(int index) const;
  // The drawing of a page (null when the page cannot be drawn).
  QImage RenderPage(int index);
  // The view's input-method forwarding: an editor drawn in the view sets
  // itself as its handler while it edits.
  IPDE_InputMethod* GetInputMethod() const;

  // Messages and commands sent to the view (WM_COMMAND 3185: Document Properties).
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // IPE_ViewWindow (the first form has one continuous layout at 100 %).
  int GetCurrentPageIndex() override { return GetCurrentPage(); }
  void GotoPage(int nPage) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void Relayout();
  void UpdateScrollBars();
  const QImage& CachedPage(int index);

  CPE_Document* m_pDocument;
  std::vector<QRect> m_PageRects;  // in content pixels
  int m_nContentWidth = 0;
  int m_nContentHeight = 0;
  // Recently drawn pages, most recent first.
  std::list<std::pair<int, QImage>> m_Cache;
  std::unique_ptr<CPDE_InputMethod> m_pInputMethod;
};
