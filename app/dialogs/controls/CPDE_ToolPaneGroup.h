#pragma once

// The titled, foldable button groups of the task pane's tool pages
// ("ContentEditing", "Link", ...). A group has no window of its own: the
// page (CPDE_ToolPanePage) forwards its paint and mouse events to each
// group and supplies the fonts, the arrow images and the repaints. Unfolded,
// a group shows its buttons as a grid of 32-px icons or as a list of
// icon-and-text rows; a button may host a child widget that the group moves
// and shows with it.

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>
#include <vector>

#include "api/PDE_ToolPaneButtonInfo.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/MessageWindow.h"

class CPDE_ToolPaneGroup;
class CPDE_ToolPanePage;
class QPainter;

struct CPDE_ToolPaneButton;
using PDE_ToolPaneButtonFillProc = void (*)(CPDE_ToolPaneButton* pButton);
using PDE_HostedReleaseProc = void (*)(QWidget* pHosted);

struct CPDE_ToolPaneButton {
  enum Kind { kLabel = -1, kIcon = 0, kIconText = 1, kIconDropDown = 2, kIconTextDropDown = 3 };
  enum State { kNormal = 0, kHot = 1, kChecked = 2, kPressed = 3, kDisabled = 4 };

  int nKind = kIcon;
  int nState = kDisabled;
  QRect rect;  // page coordinates
  CFX_WideString text;
  CFX_WideString title;
  CFX_ByteString name;
  QImage image;
  QImage disabledImage;
  CPDE_ToolPaneGroup* pGroup = nullptr;
  PDE_ExecuteProc command = nullptr;
  PDE_DropDownProc dropDown = nullptr;
  PDE_ComputeEnabledProc enabled = nullptr;
  PDE_ComputeMarkedProc checked = nullptr;
  PDE_ReleaseProc releaseA = nullptr;
  PDE_HostedReleaseProc releaseB = nullptr;
  int bPressed = 0;
  PDE_Value userData = 0;
  QPointer<QWidget> pHosted;
  int nHostedWidth = 0;
  int nHostedHeight = 0;
};

class CPDE_ToolPaneGroup {
 public:
  static constexpr int kHeaderHeight = 24;
  static constexpr int kButtonSize = 32;
  static constexpr int kDropDownWidth = 40;

  CPDE_ToolPaneGroup(CPDE_ToolPanePage* pPage, const CFX_ByteString& name, const CFX_WideString& title,
                     bool bListLayout);
  ~CPDE_ToolPaneGroup();
  CPDE_ToolPaneGroup(const CPDE_ToolPaneGroup&) = delete;
  CPDE_ToolPaneGroup& operator=(const CPDE_ToolPaneGroup&) = delete;

  CPDE_ToolPaneButton* AddButton(const PDE_ToolPaneButtonInfo* pInfo);
  void SetPosition(int x, int y);
  void SetWidth(int width);
  QRect GetRect() const { return m_rcHeader; }
  QRect GetBodyRect() const { return m_rcBody; }
  void ToggleExpanded();
  bool IsExpanded() const { return m_bExpanded; }
  bool IsHeaderHot() const { return m_bHeaderHot; }
  const CFX_ByteString& GetName() const { return m_Name; }
  const CFX_WideString& GetTitle() const { return m_Title; }
  int CountButtons() const { return static_cast<int>(m_Buttons.size()); }
  CPDE_ToolPaneButton* GetButton(int index) const;
  // The button under a page point of the unfolded group (labels and hosted
  // windows included); null elsewhere and in a folded group.
  CPDE_ToolPaneButton* ButtonAt(const QPoint& point) const;

  void OnPaint(QPainter* pPainter);
  // The header title's font and left edge: the page's header font after
  // the arrow, moved left and made smaller as far as the title needs to
  // fit in the header.
  void LayoutTitle(QFont& font, int& left) const;
  bool OnMouseMove(const QPoint& point);
  bool OnLButtonDown(const QPoint& point);
  bool OnLButtonUp(const QPoint& point);

  // Lays the buttons out again (after a hosted window's size changed).
  void Layout();

 private:
  void Invalidate(const QRect& rect);
  void SetState(CPDE_ToolPaneButton* pButton, int nState);
  void PlaceHosted();
  void PaintIconAndText(QPainter* p, const CPDE_ToolPaneButton& button);

  std::vector<std::unique_ptr<CPDE_ToolPaneButton>> m_Buttons;
  QRect m_rcHeader;
  QRect m_rcBody;
  CFX_WideString m_Title;
  CFX_ByteString m_Name;
  bool m_bExpanded = false;
  CPDE_ToolPanePage* m_pPage;
  int m_nWidth = 100;
  int m_nX = 0;
  int m_nY = 0;
  bool m_bListLayout;
  bool m_bHeaderHot = false;
};

// A task-pane page window that holds groups stacked from the top: it paints
// them, forwards the mouse to them, gives them its fonts and arrow images and
// sets their buttons' states from the enabled and checked queries. A tool's
// CreatePage can return its handle (GetSafeHwnd).
class CPDE_ToolPanePage : public QWidget, public platform::MessageWindow {
 public:
  explicit CPDE_ToolPanePage(QWidget* pParent = nullptr);
  ~CPDE_ToolPanePage() override;

  CPDE_ToolPaneGroup* AddGroup(const CFX_ByteString& name, const CFX_WideString& title, bool bListLayout);
  // The first group whose name equals `name`, ASCII letters compared
  // without regard to case.
  CPDE_ToolPaneGroup* FindGroup(const CFX_ByteString& name) const;
  // Adds a button to a group, made (grid layout, titled by its name) when missing.
  CPDE_ToolPaneButton* AddGroupButton(const CFX_ByteString& groupName, const PDE_ToolPaneButtonInfo* pInfo);
  int CountGroups() const { return static_cast<int>(m_Groups.size()); }
  CPDE_ToolPaneGroup* GetGroup(int index) const;
  int GetGroupCount() const { return CountGroups(); }
  CPDE_ToolPaneGroup* GetGroupAt(int index) const { return GetGroup(index); }
  // The page name (the provider's key name).
  void SetName(const CFX_ByteString& name) { m_Name = name; }
  const CFX_ByteString& GetName() const { return m_Name; }

  // The arrow drawn in a folded (0) or unfolded (1) group header; the
  // unfolded one is also the drop-down arrow. Null for other values.
  const QImage* GetGroupArrowBitmap(int bExpanded) const;
  const QFont& GetHeaderFont() const { return m_HeaderFont; }
  const QFont& GetTextFont() const { return m_TextFont; }
  // Stacks the groups from the top at the page's width, one pixel apart, and
  // returns the height they take. Nothing scrolls: groups below the page are
  // clipped.
  int LayoutGroups();
  // LayoutGroups and a repaint.
  void RelayoutGroups();
  // The idle update: every button of an unfolded group takes its state from
  // its queries. Without an enable query a button is disabled; hot and
  // pressed buttons are left alone.
  void UpdateButtonStates();
  // WM_IDLEUPDATECMDUI runs UpdateButtonStates.
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void InvalidateRect(const QRect& rect);
  // The tooltip of the button under a page point: its tooltip text, else
  // its title; empty over labels, hosted windows and empty places.
  QString TooltipAt(const QPoint& point) const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  // The pointer left the page: no button or header stays hot.
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Taken and ignored: the page neither scrolls nor reacts to keys, focus,
  // context menus, right clicks or double clicks.
  void wheelEvent(QWheelEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  std::vector<std::unique_ptr<CPDE_ToolPaneGroup>> m_Groups;
  QImage m_Arrows[2];
  QFont m_HeaderFont;
  QFont m_TextFont;
  CFX_ByteString m_Name;
};
