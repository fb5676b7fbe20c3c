#pragma once

// The tab control of the Document Properties: up to 16 pages, each a child
// window with a title and a sort key, kept in display order. A page comes
// in at the position of the last page whose order is smaller than its own
// (0 when there is none), so a page whose order is larger than every
// other's goes in before the last page. The sheet does not own its pages.
// Modules add pages through IReader_UIMgr::AddDocPropertiesPage with the
// sheet's window handle; their page argument is the page window's handle.

#include <QPointer>
#include <QWidget>

#include "api/IReader_FrameWnd.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/MessageWindow.h"

class QTabBar;

class CTabSheet : public QWidget, public platform::MessageWindow, public IReader_DocPropertiesSheet {
 public:
  static constexpr int kMaxPages = 16;
  static constexpr int kMinTabWidth = 90;

  explicit CTabSheet(QWidget* parent = nullptr);
  ~CTabSheet() override;

  // IReader_DocPropertiesSheet: pPage is the page window's handle (HWND).
  int AddPage(CFX_WideString title, void* pPage, int nOrder) override;
  void* GetOwner() override { return m_pOwner; }
  // The document whose properties are shown (its IPDE_PEDocument).
  void SetOwner(void* pOwner) { m_pOwner = pOwner; }

  // 1 when added, 0 when the sheet is full. The page becomes a child of the
  // sheet, hidden until its tab is chosen.
  int AddPageWindow(const CFX_WideString& title, QWidget* pPage, uint32_t nOrder);
  // One tab per page; the page titled `requested` is chosen (the last one
  // of equal titles), else page 0.
  void BuildTabs(const CFX_WideString& requested);
  // Moves every page into the page area and shows only `shown`.
  void LayoutPages(int shown);
  // The previous current index, or -1 for an index out of range.
  int SelectPage(int index);
  int GetCurSel() const;
  int GetCurrentIndex() const { return m_nCurrent; }
  int GetCount() const { return m_nCount; }
  CFX_WideString GetTitle(int index) const;
  uint32_t GetOrder(int index) const;
  QWidget* GetPage(int index) const;
  QTabBar* GetTabBar() const { return m_pTabs; }
  // The client rectangle less the tab row (plus 3), 1 on the left, 3 on
  // the right and at the bottom.
  QRect GetPageRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnTabClicked(int index);

  QTabBar* m_pTabs;
  CFX_WideString m_Titles[kMaxPages];
  uint32_t m_Orders[kMaxPages] = {};
  QPointer<QWidget> m_Pages[kMaxPages];
  int m_nCount = 0;
  int m_nCurrent = 0;
  void* m_pOwner = nullptr;
  bool m_bBuilding = false;
};
