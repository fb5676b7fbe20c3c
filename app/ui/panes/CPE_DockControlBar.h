#pragma once

// The docking bar of one navigation panel: a QDockWidget with a 25-pixel
// caption carrying a single close button, holding the panel's content
// window. The bar writes its docking state under
// "Windows\Panels\<panel name>" of the settings store.

#include <QDockWidget>
#include <QToolButton>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CFX_DIBitmap;
class IPDE_PanelWnd;
class IReader_RegistryManager;

struct PanelBarInfo {
  QWidget* m_pContent = nullptr;
  CFX_WideString m_TabTitle;
  CFX_WideString m_Title;
  CFX_ByteString m_Name;
  CFX_DIBitmap* m_pIcon = nullptr;
  int m_nStyle = 2;
  IPDE_PanelWnd* m_pPanelWnd = nullptr;
  int m_nBarFlag = 0;
  int m_nReserved = 0;
  int m_bViewCreated = 0;
  int m_bTabVisible = 1;
  int m_nIndex = -1;
};

// Rectangles as stored: left, top, right, bottom.
struct PanelRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct PanelState {
  int m_nCount = 0;
  int m_nID = 0;
  int m_nIndex = 0;
  int m_bFloating = 0;
  int m_bTabbed = 0;
  int m_bVisible = 1;
  int m_nMRUWidth = 0;
  int m_nParentWnd = 0;
  int m_nPinState = 0;
  int m_nAlignment = 0x1000;  // docked at the left edge
  int m_nRowIndex = 0;
  PanelRect m_RectDocked;
  PanelRect m_RectFloat;
  CFX_WideString m_Name;
  int m_bActive = 1;
};

// The caption's close button (tooltip text 6091, "Close").
class CPE_CloseButton : public QToolButton {
  Q_OBJECT
 public:
  static constexpr int kHitCode = 19;
  explicit CPE_CloseButton(QWidget* pParent);
};

class CPE_TabControlBar;

class CPE_DockControlBar : public QDockWidget {
  Q_OBJECT

 public:
  static constexpr int kCaptionHeight = 25;

  explicit CPE_DockControlBar(QWidget* pParent = nullptr);
  ~CPE_DockControlBar() override;

  // Copies the panel's description (not its content window) and sets the
  // caption.
  void SetPanelInfo(const PanelBarInfo& info);
  const PanelBarInfo& GetPanelInfo() const { return m_Info; }
  void SetContentWindow(QWidget* pContent);
  // The panel window was destroyed by its handler.
  void ForgetPanelWnd() { m_Info.m_pPanelWnd = nullptr; }
  QWidget* GetContentWindow() const { return m_Info.m_pContent; }
  // The panel's view was shown once (it is made and filled lazily).
  void MarkViewCreated() { m_Info.m_bViewCreated = 1; }
  // The tab image (index into the manager's images), -1 for none.
  void SetImageIndex(int index) { m_nImageIndex = index; }
  int GetImageIndex() const { return m_nImageIndex; }
  void SetControlId(int nId) { m_nControlId = nId; }
  int GetControlId() const { return m_nControlId; }

  // The tabbed bar holding this bar (null when not tabbed).
  void SetTabbedBar(CPE_TabControlBar* pBar) { m_pTabbedBar = pBar; }
  CPE_TabControlBar* GetTabbedBar() const { return m_pTabbedBar; }

  void SetAttached(int bAttached) { m_bAttached = bAttached; }
  int IsAttached() const { return m_bAttached; }
  void SetShownByUser(int bShown) { m_bShownByUser = bShown; }
  int IsShownByUser() const { return m_bShownByUser; }
  // The panel's toggle flag (from its registration): its tab stands at the
  // bottom of the navigation column and a click on it unfolds the bar.
  void SetToggleFlag(int nFlag) { m_nToggleFlag = nFlag; }
  int GetToggleFlag() const { return m_nToggleFlag; }

  int GetState(PanelState* pState) const;
  int RestoreState(const PanelState* pState);
  const PanelState& GetRestoredState() const { return m_Restored; }
  // Writes the state under the panel's key; 1 when written.
  int SavePanelState(IReader_RegistryManager* pStore) const;
  // While held, the write a resize makes waits: the bar only notes it, and
  // its manager writes the state when it lets the writes go.
  void SetSavesHeld(int bHeld) {
    m_bSavesHeld = bHeld;
    m_bSavePending = 0;
  }
  int IsSavePending() const { return m_bSavePending; }
  // Reads the panel's key; 0 (nothing changed) when it does not exist.
  int LoadState(IReader_RegistryManager* pStore);
  static CFX_WideString KeyFor(const CFX_ByteString& name);
  // Whether the pane (or the docked bar that holds it) is docked along the
  // top or bottom edge of its main window: its caption is then drawn as a
  // horizontal pane's.
  static bool IsHorizontallyDocked(const QWidget* pPane);

 signals:
  void closeRequested(CPE_DockControlBar* pBar);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The panel window hears the bar shown and hidden.
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // Files dropped on the bar: first offered to the panel window, else
  // opened as files dropped on the main frame are (not while the document
  // is edited in place, nor without a main window).
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // The caption strip is painted in the visual style's pane caption.
  bool eventFilter(QObject* pWatched, QEvent* event) override;

 private:
  PanelBarInfo m_Info;
  PanelState m_Restored;
  CPE_TabControlBar* m_pTabbedBar = nullptr;
  CPE_CloseButton* m_pCloseButton = nullptr;
  QWidget* m_pCaption = nullptr;
  int m_nControlId = 0;
  int m_bAttached = 0;
  int m_bShownByUser = 1;
  int m_nImageIndex = -1;
  int m_nToggleFlag = 0;
  int m_bSavesHeld = 0;
  int m_bSavePending = 0;
};
