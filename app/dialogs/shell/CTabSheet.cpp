/*
 * Keeps the pages of a tab sheet in parallel arrays of titles, orders and windows, filled up to
 * m_nCount, and shows one page at a time under a tab bar. Pages are added first and get their tabs
 * when BuildTabs runs. SelectPage and OnTabClicked both switch pages and update m_nCurrent;
 * m_bBuilding is raised while the code itself changes the bar, so that OnTabClicked acts only on
 * changes made in the bar.
 */
#include "app/dialogs/shell/CTabSheet.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include "platform/ui/qt_string.h"
#include "platform/ui/window_handles.h"

namespace {

// Tabs at least kMinTabWidth pixels wide.
class MinWidthTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;

 protected:
  QSize tabSizeHint(int index) const override {
    QSize size = QTabBar::tabSizeHint(index);
    size.setWidth(qMax(size.width(), CTabSheet::kMinTabWidth));
    return size;
  }
};

}  // namespace

CTabSheet::CTabSheet(QWidget* parent) : QWidget(parent), m_pTabs(new MinWidthTabBar(this)) {
  setObjectName(QStringLiteral("SysTabControl32"));
  platform::AssociateWidget(GetSafeHwnd(), this);
  m_pTabs->setDrawBase(false);
  m_pTabs->setExpanding(false);
  connect(m_pTabs, &QTabBar::currentChanged, this, [this](int index) { OnTabClicked(index); });
}

CTabSheet::~CTabSheet() = default;

int CTabSheet::AddPage(CFX_WideString title, void* pPage, int nOrder) {
  QWidget* page = platform::GetHandleWidget(static_cast<HWND>(pPage));
  if (!page) return 0;
  return AddPageWindow(title, page, static_cast<uint32_t>(nOrder));
}

int CTabSheet::AddPageWindow(const CFX_WideString& title, QWidget* pPage, uint32_t nOrder) {
  if (!pPage || m_nCount >= kMaxPages) return 0;
  int position = 0;
  for (int i = 0; i < m_nCount; ++i)
    if (m_Orders[i] < nOrder) position = i;
  // Shifts from the end down, so that no entry is overwritten before it has been copied.
  for (int i = m_nCount; i > position; --i) {
    m_Titles[i] = m_Titles[i - 1];
    m_Orders[i] = m_Orders[i - 1];
    m_Pages[i] = m_Pages[i - 1];
  }
  m_Titles[position] = title;
  m_Orders[position] = nOrder;
  m_Pages[position] = pPage;
  ++m_nCount;
  if (pPage->parentWidget() != this) pPage->setParent(this);
  pPage->hide();
  return 1;
}

void CTabSheet::BuildTabs(const CFX_WideString& requested) {
  m_bBuilding = true;
  while (m_pTabs->count() > 0) m_pTabs->removeTab(0);
  for (int i = 0; i < m_nCount; ++i) m_pTabs->addTab(platform::ToQString(m_Titles[i]));
  m_bBuilding = false;
  int chosen = 0;
  // No match leaves the first page chosen; when titles repeat, the last match wins.
  if (!requested.IsEmpty())
    for (int i = 0; i < m_nCount; ++i)
      if (m_Titles[i] == requested) chosen = i;
  // Makes the chosen index differ from the current one, so that SelectPage does not skip its work:
  // the rebuilt bar stands on its first tab and still has to be moved.
  m_nCurrent = -1;
  LayoutPages(chosen);
  SelectPage(chosen);
}

// The area inside the frame, below the tabs. In a 400 by 300 sheet with tabs 24 high, top is 27,
// left 1, right 399 - 3 = 396 and bottom 299 - 3 = 296. QRect counts both edges as inside, so the
// page is 396 by 270.
QRect CTabSheet::GetPageRect() const {
  const int tabHeight = m_pTabs->count() > 0 ? m_pTabs->tabRect(0).height() : 0;
  QRect area = rect();
  area.setTop(area.top() + tabHeight + 3);
  area.setLeft(area.left() + 1);
  area.setRight(area.right() - 3);
  area.setBottom(area.bottom() - 3);
  return area;
}

void CTabSheet::LayoutPages(int shown) {
  m_pTabs->setGeometry(0, 0, width(), m_pTabs->sizeHint().height());
  const QRect area = GetPageRect();
  for (int i = 0; i < m_nCount; ++i) {
    QWidget* page = m_Pages[i];
    // The entry of a deleted page stays in the arrays and is skipped.
    if (!page) continue;
    page->setGeometry(area);
    page->setVisible(i == shown);
  }
}

// Returns the index that was current before, which is -1 when no page was; an index out of range
// also gives -1 and changes nothing.
int CTabSheet::SelectPage(int index) {
  if (index < 0 || index >= m_nCount) return -1;
  const int previous = m_nCurrent;
  if (index != m_nCurrent) {
    if (m_nCurrent >= 0 && m_nCurrent < m_nCount && m_Pages[m_nCurrent]) m_Pages[m_nCurrent]->hide();
    m_nCurrent = index;
    if (m_Pages[index]) m_Pages[index]->show();
    m_bBuilding = true;
    m_pTabs->setCurrentIndex(index);
    m_bBuilding = false;
  }
  return previous;
}

int CTabSheet::GetCurSel() const { return m_pTabs->currentIndex(); }

CFX_WideString CTabSheet::GetTitle(int index) const {
  return index >= 0 && index < m_nCount ? m_Titles[index] : CFX_WideString();
}

uint32_t CTabSheet::GetOrder(int index) const {
  return index >= 0 && index < m_nCount ? m_Orders[index] : 0;
}

QWidget* CTabSheet::GetPage(int index) const {
  return index >= 0 && index < m_nCount ? m_Pages[index].data() : nullptr;
}

void CTabSheet::OnTabClicked(int index) {
  if (m_bBuilding || index < 0 || index >= m_nCount || index == m_nCurrent) return;
  if (m_nCurrent >= 0 && m_nCurrent < m_nCount && m_Pages[m_nCurrent]) m_Pages[m_nCurrent]->hide();
  m_nCurrent = index;
  if (m_Pages[index]) m_Pages[index]->show();
}

void CTabSheet::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  // Starts one pixel above the bar's lower edge so that tabs and frame join: with a bar 24 high
  // the frame begins at y = 23.
  frame.rect = rect().adjusted(0, m_pTabs->height() - 1, 0, 0);
  frame.tabBarSize = m_pTabs->sizeHint();
  frame.shape = QTabBar::RoundedNorth;
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

void CTabSheet::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutPages(m_nCurrent);
}
