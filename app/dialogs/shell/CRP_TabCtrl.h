#pragma once

// The tab control of the Properties box: a row of tabs, each carrying its
// page, over a frame. Selecting a tab with the mouse reports the new index
// to the box (the box may refuse and select the old tab again).

#include <QWidget>

#include <functional>

class QTabBar;

class CRP_TabCtrl : public QWidget {
 public:
  explicit CRP_TabCtrl(QWidget* parent = nullptr);

  void InsertItem(int index, const QString& text, void* data);
  void DeleteAllItems();
  int GetItemCount() const;
  int GetCurSel() const;
  // Selects without reporting.
  void SetCurSel(int index);
  void* GetItemData(int index) const;
  void SetItemText(int index, const QString& text);
  QRect GetItemRect(int index) const;
  QTabBar* GetTabBar() const { return m_pTabs; }

  // Called with the new index when the user selects a tab.
  std::function<void(int)> m_OnSelChange;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QTabBar* m_pTabs;
  bool m_bQuiet = false;
};
