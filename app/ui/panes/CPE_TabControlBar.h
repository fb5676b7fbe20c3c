#pragma once

// The tabbed bar of the navigation panels: a QDockWidget whose content is
// the panel tab window (one tab per panel bar, tabs along the left edge).
// It collapses to a 45-pixel strip of tabs, expands to its last width and
// maximises to the frame's width. Its caption carries the toggle button
// (kind 33) and the maximise button (kind 24). The divider beside it
// (`CSlider`) sets its width.

#include <QDockWidget>
#include <QImage>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <vector>

class CPE_PanelTabBar;
namespace platform {
class CFX_OleDropTargetEx;
}

class CPE_DockControlBar;
class CPE_TabControlBar;
class CPE_MultiMiniFrame;

class CPE_PanelBtn : public QToolButton {
  Q_OBJECT
 public:
  CPE_PanelBtn(int nKind, QWidget* pParent);
  int GetKind() const { return m_nKind; }

 private:
  int m_nKind;
};

class CPE_PanelTabWnd : public QTabWidget {
  Q_OBJECT
 public:
  explicit CPE_PanelTabWnd(QWidget* pParent);
  ~CPE_PanelTabWnd() override;
  int GetRememberedTab() const { return m_nRememberedTab; }
  void SetRememberedTab(int n) { m_nRememberedTab = n; }
  // The width of the tab strip itself.
  int GetTabAreaSize() const;

  // The icon column and its tabs (CPE_PanelTabWnd.cpp).
  CPE_PanelTabBar* GetPanelTabBar() const;
  // The 45-px icon column and the content area beside it.
  QRect GetIconColumnRect() const;
  QRect GetContentRect() const;
  // The image (of the tab image list, 24 x 24) of a tab's icon: 1, or 0 for
  // an index out of range; -1 means no image.
  int SetTabImage(int index, int image);
  int GetTabImage(int index) const;
  void SetTabImageList(const std::vector<QImage>& images);
  // The click on a tab: activation, folding and unfolding of the bar.
  // Returns 1 when the bar folded at a pane with the toggle flag.
  int OnTabClick(int index);
  // A tab's label: its tooltip follows (a panel bar's own title when it has
  // one), and the bar's caption text when the tab is the active one. 0 for
  // an index out of range or an empty text.
  int SetTabLabel(int index, const QString& text);
  // Activates a tab, first telling the panel (m_OnActivatingTab) so that it
  // can make its window. 0 for an index out of range.
  int ActivateTab(int index);
  // Told before a tab's pane is shown (the panel makes its window lazily).
  std::function<void(int index)> m_OnActivatingTab;

 signals:
  // The tab under a dragged file became active.
  void tabActivatedByDrag(int index);
  // A tab was dragged out of its bar and let go at a screen point.
  void tabDraggedOut(int index, const QPoint& globalPos);

 private:
  void InitPanelTabBar();

  int m_nRememberedTab = -1;
  platform::CFX_OleDropTargetEx* m_pDropTarget = nullptr;
};

// The divider at the right of the left-docked tabbed bar.
class CSlider : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 5;
  // The program's cursor over a vertical divider.
  static constexpr unsigned kCursorId = 6664;
  explicit CSlider(CPE_TabControlBar* pBar, QWidget* pParent);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  CPE_TabControlBar* m_pBar;
  int m_nPressX = -1;
  int m_nPressWidth = 0;
};

class CPE_TabControlBar : public QDockWidget {
  Q_OBJECT

 public:
  static constexpr int kCaptionHeight = 40;
  static constexpr int kCollapsedWidth = 45;
  static constexpr int kDefaultWidth = 265;
  static constexpr int kFirstControlId = 9950;
  static constexpr int kMenuId = 3188;

  explicit CPE_TabControlBar(QWidget* pParent);
  ~CPE_TabControlBar() override;

  // The next tabbed-bar control id of the process (9950 upward).
  static int TakeNextControlId();
  static int PeekNextControlId();
  int GetControlId() const { return m_nControlId; }

  CPE_PanelTabWnd* GetTabWnd() const { return m_pTabWnd; }
  // The parent the tabs' panel bars have once they are tabbed.
  QWidget* GetTabPageParent() const;
  void AddTab(CPE_DockControlBar* pBar);
  void RemoveTab(CPE_DockControlBar* pBar);
  int FindTab(const CPE_DockControlBar* pBar) const;
  int GetTabCount() const { return static_cast<int>(m_Tabs.size()); }
  CPE_DockControlBar* GetTabBar(int index) const;
  // Takes out every tab whose panel bar's flag (PanelBarInfo::m_nBarFlag)
  // equals the value, appending the panel bars to the list in tab order.
  void TakeTabsWithFlag(std::vector<CPE_DockControlBar*>& bars, int nFlag);
  // The number of tabs that show.
  int CountShownTabs() const;
  int GetActiveTab() const;
  void SetActiveTab(int index);
  int IsTabShown(const CPE_DockControlBar* pBar) const;
  void SetTabShown(CPE_DockControlBar* pBar, int bShow);

  // While the bar's tabs are put in place, a tab that becomes current makes
  // no view: the bar opens (or stays a strip) once they are all in.
  void SetPlacingTabs(int bPlacing) { m_bPlacingTabs = bPlacing; }

  // The frame edge the bar is docked at (CBRS_ALIGN_LEFT 0x1000,
  // CBRS_ALIGN_TOP 0x2000, CBRS_ALIGN_RIGHT 0x4000, CBRS_ALIGN_BOTTOM
  // 0x8000); 0 while it floats. A bar is made for the frame's panel area
  // at the left edge.
  static constexpr int kAlignLeft = 0x1000;
  static constexpr int kAlignTop = 0x2000;
  static constexpr int kAlignRight = 0x4000;
  static constexpr int kAlignBottom = 0x8000;
  int GetDockAlignment() const { return isFloating() ? 0 : m_nDockAlignment; }
  void SetDockAlignment(int nAlignment) { m_nDockAlignment = nAlignment; }

  int IsCollapsed() const { return m_bCollapsed; }
  int IsMaximized() const { return m_bMaximized; }
  int Collapse(CPE_DockControlBar* pBar, int bFlag);
  int Expand(CPE_DockControlBar* pBar, int bFloat);
  void Maximize();
  void LeaveMaximized();
  void Toggle();
  void UpdateCaptionButtons(int bForce);

  // The width last chosen by the user (0 until then).
  int GetLastWidth() const { return *m_pLastWidth; }
  void SetLastWidth(int w) { LastWidth() = w; }
  // A frame's docked bar keeps the width in the process-wide value, so that
  // every frame's panels open at the width chosen last in any of them.
  void ShareLastWidth(int* pShared) { m_pLastWidth = pShared ? pShared : &m_nLastWidth; }
  // The divider was dragged to make the bar nWidth wide.
  void OnDividerDragged(int nWidth);
  // Applies a width to the bar and its container.
  void ApplyWidth(int nWidth);
  int CurrentWidth() const;
  void SetSlider(CSlider* pSlider) { m_pSlider = pSlider; }
  // The available width of the frame (for maximising).
  void SetFrameWidthSource(QWidget* pFrameClient) { m_pFrameClient = pFrameClient; }
  int FrameClientWidth() const;

  CPE_PanelBtn* GetCaptionButton(int nKind) const;

  // Floating, the bar wears the floating frame's caption (title, close
  // button, moved by dragging); docked, its own caption with the toggle
  // and maximise buttons. The floating caption is made on first use.
  CPE_MultiMiniFrame* GetFloatingCaption();
  // The floating caption when one was made, else null.
  CPE_MultiMiniFrame* FindFloatingCaption() const { return m_pFloatCaption; }
  void UseFloatingCaption(int bFloating);

 signals:
  void widthChosen(int nWidth);
  void menuRequested(const QPoint& globalPos);
  void stateChanged();
  // A double click on the caption (float, or dock again).
  void captionDoubleClicked();
  // A panel's tab was dragged out of the bar and let go at a screen point.
  void tabTornOut(CPE_DockControlBar* pBar, const QPoint& globalPos);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* pWatched, QEvent* event) override;

 private:
  void EnsureActiveView();
  int& LastWidth() { return *m_pLastWidth; }

  CPE_PanelTabWnd* m_pTabWnd = nullptr;
  QWidget* m_pCaption = nullptr;
  CPE_MultiMiniFrame* m_pFloatCaption = nullptr;
  CSlider* m_pSlider = nullptr;
  QWidget* m_pFrameClient = nullptr;
  std::vector<CPE_DockControlBar*> m_Tabs;
  std::vector<int> m_Shown;
  CPE_PanelBtn* m_pToggle = nullptr;
  CPE_PanelBtn* m_pMaximize = nullptr;
  int m_nControlId = 0;
  int m_bCollapsed = 0;
  int m_bMaximized = 0;
  int m_bCollapsedBeforeMax = 0;
  int m_nLastWidth = 0;
  int* m_pLastWidth = &m_nLastWidth;  // the shared value once ShareLastWidth is called
  int m_bPlacingTabs = 0;
  int m_nDockAlignment = kAlignLeft;
};
