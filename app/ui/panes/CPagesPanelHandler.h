#pragma once

// The pages panel as a built-in module: the module ("Pages") registers the
// panel handler ("Pages"), which makes one panel window per document and
// panel bar. The window's view hosts the thumbnail view; a click on a
// thumbnail shows that page in the document's active view, and every page
// change made through the page organizer rebuilds the thumbnails of the
// document's active panel window.

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "api/IPDE_Module.h"
#include "api/IPDE_PanelHandler.h"
#include "api/IPDE_PanelWnd.h"
#include "api/IPDE_SelectionHandler.h"
#include "app/ui/panes/CPE_PanelWndList.h"
#include "api/IReader_POEventHandler.h"

class CPDE_ThumbView;
class CPagesPanelHandler;
class CPDE_PagesPanelWnd;

// The panel window's view: the thumbnail view over its whole area.
class CPDE_PagesPanelView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kViewId = 19501;
  static constexpr int kThumbViewId = 10301;
  CPDE_PagesPanelView(CPDE_PagesPanelWnd* pOwner, QWidget* pParent);
  CPDE_ThumbView* GetThumbView() const { return m_pThumbView; }
  // Loads (again) every thumbnail of the document.
  void Rebuild();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CPDE_PagesPanelWnd* m_pOwner;
  CPDE_ThumbView* m_pThumbView = nullptr;
};

class CPDE_PagesPanelWnd : public IPDE_PanelWnd {
 public:
  CPDE_PagesPanelWnd(IPDE_App* pApp, CPagesPanelHandler* pProvider, CPDF_Document* pDoc, HWND hParent);
  ~CPDE_PagesPanelWnd() override;
  IPDE_App* GetApp() const { return m_pApp; }
  CPDF_Document* GetDocument() const { return m_pDoc; }
  HWND GetParent() const { return m_hParent; }
  CPDE_PagesPanelView* GetView() const { return m_pView.data(); }
  // The document shown (null when the host does not know it).
  IPDE_PEDocument* GetPEDocument() const;
  // Makes the view; 1 when it was made by this call. The window makes it
  // the first time it is shown (the thumbnails take the document view's
  // rotation then): a panel nobody opens fills no thumbnails.
  int CreateView();

  // IPDE_PanelWnd
  int LocatePage(int nPage) override;
  void Show() override;
  void SetRotation(int nQuarterTurns) override;
  void GetSelectedPages(CFX_ArrayTemplate<int>& pages) override;
  HWND GetHwnd() override;
  void Reload() override;

 private:
  IPDE_App* m_pApp;
  CPagesPanelHandler* m_pProvider;
  CPDF_Document* m_pDoc;
  HWND m_hParent;
  // The view is a child of the panel's bar and may go with it first.
  QPointer<CPDE_PagesPanelView> m_pView;
};

class CPagesPanelSelHandler : public IPDE_SelectionHandler {
 public:
  CPagesPanelSelHandler(IPDE_App* pApp, CPagesPanelHandler* pProvider) : m_pApp(pApp), m_pProvider(pProvider) {}
  CFX_ByteString& GetType(CFX_ByteString& type) override;
  // Deleting pages needs the page organizer, two pages at least and the
  // right to change or assemble pages.
  int CanDelete(IPDE_PEDocument* pDoc, void* pSelection) override;
  int HasSelection(IPDE_PEDocument* pDoc, void* pSelection) override;
  int CanSelectAll(IPDE_PEDocument* pDoc, void* pSelection) override;

 private:
  IPDE_App* m_pApp;
  CPagesPanelHandler* m_pProvider;
};

// Rebuilds the thumbnails after each change to the page set.
class CPagesPanel_POEventHandler : public IReader_POEventHandler {
 public:
  CPagesPanel_POEventHandler(IPDE_App* pApp, CPagesPanelHandler* pProvider) : m_pApp(pApp), m_pProvider(pProvider) {}
  void OnDidInsertPages(IPDE_PEDocument* pDoc, int, int) override { Rebuild(pDoc); }
  void OnDidDeletePages(IPDE_PEDocument* pDoc, int, int) override { Rebuild(pDoc); }
  void OnDidReplacePages(IPDE_PEDocument* pDoc, int, int, const PageList*) override { Rebuild(pDoc); }
  void OnDidSwapPages(IPDE_PEDocument* pDoc, int, int) override { Rebuild(pDoc); }
  void OnDidRotatePage(IPDE_PEDocument* pDoc, int, int) override { Rebuild(pDoc); }
  void OnDidChangePageBox(IPDE_PEDocument* pDoc, int, const CFX_FloatRect*, const CFX_FloatRect*) override {
    Rebuild(pDoc);
  }
  void OnDidMovePages(IPDE_PEDocument* pDoc, int, const PageList*) override { Rebuild(pDoc); }

 private:
  void Rebuild(IPDE_PEDocument* pDoc);
  IPDE_App* m_pApp;
  CPagesPanelHandler* m_pProvider;
};

class CPagesPanelHandler : public IPDE_PanelHandler {
 public:
  CPagesPanelHandler() = default;
  ~CPagesPanelHandler() override;
  IPDE_App* GetApp() const { return m_pApp; }
  CPDF_Document* GetLastDocument() const { return m_pLastDoc; }

  // IPDE_PanelHandler
  void Init(IPDE_App* pApp) override;
  CFX_ByteString GetName() override { return "Pages"; }
  CFX_WideString GetTitle() override;
  CFX_WideString GetTooltip() override { return u"Pages Panel"; }
  CFX_WideString GetTabTitle() override { return GetTitle(); }
  IPDE_PanelWnd* CreatePanelWnd(CPDF_Document* pDoc, HWND hParent) override;
  IPDE_PanelWnd* FindPanelWnd(CPDF_Document* pDoc, HWND hParent) override;
  void DestroyPanelWnd(CPDF_Document* pDoc, HWND hParent) override;
  CFX_DIBitmap* GetIcon() override;
  IPDE_PanelWnd* SetActivePanelWnd(CPDF_Document* pDoc, HWND hParent) override;
  IPDE_PanelWnd* GetActivePanelWnd(CPDF_Document* pDoc) override;

 private:
  IPDE_App* m_pApp = nullptr;
  CFX_DIBitmap* m_pIcon = nullptr;
  int m_bIconLoaded = 0;
  CPDF_Document* m_pLastDoc = nullptr;
  std::unique_ptr<CPagesPanelSelHandler> m_pSelHandler;
  std::unique_ptr<CPagesPanel_POEventHandler> m_pEventHandler;
  CPE_PanelWndList<CPDE_PagesPanelWnd> m_Windows;
};

class CPagesPanelController : public CPE_PanelModule<CPagesPanelController, CPagesPanelHandler> {
 public:
  CFX_ByteString GetName() override { return "Pages"; }
};
