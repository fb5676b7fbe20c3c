#pragma once

// The document view of a document window: the document's pages in an
// embedded page viewer (ViewerHostWidget) over the document's render content
// provider, with its scrolling, zoom, page layouts and view commands.

#include <QRect>
#include <QWidget>

#include <memory>

#include "app/core/IPE_ViewWindow.h"
#include "platform/ui/MessageWindow.h"

class CCmdUI;
class CPE_Document;
class CPDE_InputMethod;
class IPDE_InputMethod;
class ViewerHostWidget;

class CPE_View : public QWidget, public platform::MessageWindow, public IPE_ViewWindow {
  Q_OBJECT

 public:
  // Posted after the first view is set up: the document's scripts and open
  // action run then.
  static constexpr UINT kPageReadyMessage = 1065;

  CPE_View(CPE_Document* pDoc, QWidget* pParent);
  ~CPE_View() override;

  CPE_Document* GetDocument() const { return m_pDocument; }
  ViewerHostWidget* GetViewerHost() const { return m_pHost; }
  // Shows the document's pages and applies its viewer preferences.
  void OnInitialUpdate();
  void OnDocumentLoaded();
  // The document is going away; the view shows nothing from now on.
  void OnDocumentClosed();

  // View state for the open-document records: the current page, the
  // page-space point at the window's top left, the zoom (1.0 is 100 %),
  // the zoom mode and the page layout.
  int GetCurrentPage() const;
  void GetVisiblePagePoint(float* x, float* y) const;
  float GetZoom() const;
  int GetZoomMode() const;
  int GetPageLayoutMode() const;
  int HasPageView() const;
  int GetPageCount() const;
  // The page rectangle in the view's client pixels as of the last frame
  // (empty for a bad index or a page out of view).
  QRect GetPageRect(int index) const;
  // The view's input-method forwarding: an editor drawn in the view sets
  // itself as its handler while it edits.
  IPDE_InputMethod* GetInputMethod() const;

  // The view commands (layouts, zooms, rotation, view history) of the menus
  // and toolbars, and their states.
  BOOL OnCommand(UINT nID);
  int OnUpdateCommandUI(CCmdUI* pCmdUI);

  // Messages and commands sent to the view (WM_COMMAND 3185: Document Properties).
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // IPE_ViewWindow
  int GetCurrentPageIndex() override { return GetCurrentPage(); }
  void GotoPage(int nPage) override;

 private:
  // Attaches the viewer to the document's content; bReload makes a new
  // viewer even when it shows the same provider (the file was loaded again).
  void ShowDocument(bool bReload);

  CPE_Document* m_pDocument;
  ViewerHostWidget* m_pHost = nullptr;
  std::unique_ptr<CPDE_InputMethod> m_pInputMethod;
};
