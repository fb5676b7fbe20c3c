#pragma once

// The main frame's menu bar window. Its top-level entries open CPE_MenuBtn
// menus; choosing a command sends WM_COMMAND with its id to the frame that
// holds the bar. A docked bar narrower than its buttons wraps them into
// rows 5 pixels apart and grows to hold them; the bar is always docked, and
// its state is kept under "MenuBar" as before.

#include <QMenuBar>
#include <QPointer>
#include <vector>

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class CPE_MenuBar : public QMenuBar {
 public:
  // The main frame passes 59398 (AFX_IDW_MENUBAR).
  static constexpr UINT kDefaultId = 59398;

  explicit CPE_MenuBar(QWidget* pParentFrame, UINT nId = kDefaultId);

  UINT GetBarId() const { return m_nId; }
  // Fills the bar from a menu whose entries are the top-level popups.
  BOOL LoadMenu(HMENU hMenu);
  // Saves and restores the bar's state under <path>MenuBar, where path is the
  // given profile path, else "SOFTWARE\<key>\<profile>\MenuBar\" of the
  // application.
  // Saving while a document is edited in place writes nothing and succeeds;
  // a bar always comes back docked. Load returns 0 when the key cannot be read.
  BOOL SaveState(const CFX_WideString& profilePath = CFX_WideString());
  BOOL LoadState(const CFX_WideString& profilePath = CFX_WideString());

  // One button as the row layout measures it.
  struct RowItem {
    QSize size;
    bool separator = false;
  };
  // The space between two rows.
  static constexpr int kRowGap = 5;
  // Lays the buttons out in rows within the width (less what is reserved
  // at the end of the bar) and, unless floating, the height: a button that
  // would end beyond the width starts a new row below the current one,
  // unless it is the first button, a separator, or the new row would not
  // fit the height. A separator that starts a row takes no room. Fills the
  // buttons' rectangles (from 0, 0) and whether each ends its row; returns
  // the number of rows (0 without buttons).
  static int LayoutRows(const std::vector<RowItem>& items, int nWidth, int nHeight, bool bFloating, int nReserved,
                        std::vector<QRect>* pRects, std::vector<bool>* pRowEnds);

  // The bar's layout is out of date: it is recomputed and the frame lays
  // itself out again. The full form first forgets every button's place.
  void RecalcLayout(BOOL bFull);
  int IsFullLayout() const { return m_bFullLayout; }
  // The rows at the bar's width (1 while its buttons fit in one).
  int GetRowCount() const;
  // A visible button's rectangle in the bar (empty for a hidden one).
  QRect GetButtonRect(QAction* pAction) const;
  // The image size the bar's menu buttons take (never changed: 0 x 0).
  QSize GetImageSize() const { return m_ImageSize; }

  int heightForWidth(int nWidth) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void actionEvent(QActionEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* pWatched, QEvent* event) override;

 private:
  struct Layout {
    std::vector<QAction*> actions;
    std::vector<QRect> rects;
    int rows = 0;
    QSize size;
  };
  Layout ComputeLayout(int nWidth) const;
  // The bar shows its own rows: docked, with buttons that do not fit in one.
  bool WrapsRows() const;
  QAction* ActionAt(const QPoint& pos) const;
  // Keeps the toolkit's overflow button out of sight while the bar wraps.
  void UpdateOverflowButton();
  void OnTriggered(QAction* pAction);

  UINT m_nId;
  int m_bFullLayout = 0;
  QSize m_ImageSize{0, 0};
  // The rows at the last width they were computed for.
  mutable Layout m_Layout;
  mutable int m_nLayoutWidth = -1;
  QPointer<QAction> m_pHot;
  QPointer<QAction> m_pPressed;
};
