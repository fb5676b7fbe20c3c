#pragma once

// The bookmark panel as a built-in module: the module ("NavPanel_Bookmark")
// registers the panel handler ("Bookmark"), which makes one panel window per
// document and panel bar. The window's view hosts the bookmark tree and
// navigates the document's active view to the bookmark the user picks; a
// pick also gives the document the selection type "Bookmark", which ends
// any other kind of selection (copy, cut, paste, delete and select-all stay
// off for bookmarks).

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

class CPDE_BmkTreeCtrl;
class CPDF_Dictionary;
class CBmkPanelHandler;
class CPDE_BmkPanelWnd;

// The panel window's view: the tree filling it inside a one-pixel frame.
class CPDE_BmkPanelTreeView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kViewId = 19500;
  static constexpr int kTreeId = 19501;
  CPDE_BmkPanelTreeView(CPDE_BmkPanelWnd* pOwner, QWidget* pParent);
  CPDE_BmkTreeCtrl* GetTree() const { return m_pTree; }
  // Moves the document's active view to the bookmark's destination or runs
  // its action, so the move lands in the view history.
  void GoToBookmark(CPDF_Dictionary* pBookmark);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CPDE_BmkPanelWnd* m_pOwner;
  CPDE_BmkTreeCtrl* m_pTree = nullptr;
};

class CPDE_BmkPanelWnd : public IPDE_PanelWnd {
 public:
  CPDE_BmkPanelWnd(CBmkPanelHandler* pProvider, CPDF_Document* pDoc, HWND hParent);
  ~CPDE_BmkPanelWnd() override;
  CPDF_Document* GetDocument() const { return m_pDoc; }
  HWND GetParent() const { return m_hParent; }
  CBmkPanelHandler* GetProvider() const { return m_pProvider; }
  CPDE_BmkPanelTreeView* GetView() const { return m_pView.data(); }
  void CreateView();

  // IPDE_PanelWnd
  int LocatePage(int nPage) override;
  void Show() override;
  HWND GetHwnd() override;

 private:
  CBmkPanelHandler* m_pProvider;
  CPDF_Document* m_pDoc;
  HWND m_hParent;
  // The view is a child of the panel's bar and may go with it first.
  QPointer<CPDE_BmkPanelTreeView> m_pView;
};

class CBmkPanelSelHandler : public IPDE_SelectionHandler {
 public:
  CBmkPanelSelHandler(IPDE_App* pApp, CBmkPanelHandler* pProvider) : m_pApp(pApp), m_pProvider(pProvider) {}
  CFX_ByteString& GetType(CFX_ByteString& type) override;
  // Bookmarks are never a selection to deselect.
  int HasSelection(IPDE_PEDocument*, void*) override { return 0; }

 private:
  IPDE_App* m_pApp;
  CBmkPanelHandler* m_pProvider;
};

class CBmkPanelHandler : public IPDE_PanelHandler {
 public:
  CBmkPanelHandler() = default;
  ~CBmkPanelHandler() override;
  IPDE_App* GetApp() const { return m_pApp; }
  int CountPanelWnds() const { return m_Windows.Count(); }

  // IPDE_PanelHandler
  void Init(IPDE_App* pApp) override;
  CFX_ByteString GetName() override { return "Bookmark"; }
  CFX_WideString GetTitle() override;
  CFX_WideString GetTooltip() override { return u"Bookmark Panel"; }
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
  std::unique_ptr<CBmkPanelSelHandler> m_pSelHandler;
  CPE_PanelWndList<CPDE_BmkPanelWnd> m_Windows;
};

class CBmkPanelController : public CPE_PanelModule<CBmkPanelController, CBmkPanelHandler> {
 public:
  CFX_ByteString GetName() override { return "NavPanel_Bookmark"; }
};
