/*
 * Wraps a QTabBar under a drawn frame and keeps one untyped pointer per tab. The control's own
 * methods raise m_bQuiet around their calls to the bar, so m_OnSelChange hears only of selections
 * made in the bar itself. The pointers are stored and handed back; removing tabs does not free
 * what they point to.
 */
#include "app/dialogs/shell/CRP_TabCtrl.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

CRP_TabCtrl::CRP_TabCtrl(QWidget* parent) : QWidget(parent), m_pTabs(new QTabBar(this)) {
  setObjectName(QStringLiteral("SysTabControl32"));
  m_pTabs->setDrawBase(false);
  m_pTabs->setExpanding(false);
  m_pTabs->setFocusPolicy(Qt::TabFocus);
  setFocusProxy(m_pTabs);
  // The bar has already moved when this runs, so a receiver that refuses calls SetCurSel with the
  // old index, which reports nothing.
  connect(m_pTabs, &QTabBar::currentChanged, this, [this](int index) {
    if (!m_bQuiet && m_OnSelChange) m_OnSelChange(index);
  });
}

void CRP_TabCtrl::InsertItem(int index, const QString& text, void* data) {
  m_bQuiet = true;
  // The first tab becomes current at once and would report index 0 without the flag. An index out
  // of range appends, so the data goes to the returned position.
  const int at = m_pTabs->insertTab(index, text);
  m_pTabs->setTabData(at, QVariant::fromValue(data));
  m_bQuiet = false;
  m_pTabs->setGeometry(0, 0, width(), m_pTabs->sizeHint().height());
}

void CRP_TabCtrl::DeleteAllItems() {
  m_bQuiet = true;
  while (m_pTabs->count() > 0) m_pTabs->removeTab(0);
  m_bQuiet = false;
}

int CRP_TabCtrl::GetItemCount() const { return m_pTabs->count(); }

int CRP_TabCtrl::GetCurSel() const { return m_pTabs->currentIndex(); }

void CRP_TabCtrl::SetCurSel(int index) {
  m_bQuiet = true;
  m_pTabs->setCurrentIndex(index);
  m_bQuiet = false;
}

void* CRP_TabCtrl::GetItemData(int index) const {
  return index >= 0 && index < m_pTabs->count() ? m_pTabs->tabData(index).value<void*>() : nullptr;
}

void CRP_TabCtrl::SetItemText(int index, const QString& text) { m_pTabs->setTabText(index, text); }

QRect CRP_TabCtrl::GetItemRect(int index) const { return m_pTabs->tabRect(index); }

void CRP_TabCtrl::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  frame.rect = rect().adjusted(0, m_pTabs->height() - 1, 0, 0);
  frame.tabBarSize = m_pTabs->sizeHint();
  frame.shape = QTabBar::RoundedNorth;
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

void CRP_TabCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_pTabs->setGeometry(0, 0, width(), m_pTabs->sizeHint().height());
}
