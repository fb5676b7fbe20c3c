/*
 * Adds a vertical bar to a dialog taller than the work area and scrolls by moving the dialog's
 * direct children. Bar signals and scroll codes both end in ScrollTo, which keeps m_nPos as the
 * offset already applied.
 */
#include "app/ui/skin/CReader_SubDialogScrollBarEx.h"

#include <QScrollBar>
#include <QWidget>

#include <algorithm>

#include "platform/ui/DpiProvider.h"

void CReader_SubDialogScrollBarEx::Attach(QWidget* pDialog, int workAreaHeight) {
  SubclassWindow(pDialog);
  if (!pDialog) return;
  if (workAreaHeight < 0) workAreaHeight = platform::GetDpiProvider()->GetWorkArea().height();
  const int height = pDialog->height();
  if (workAreaHeight <= 0 || workAreaHeight >= height) return;
  m_nMax = height;
  // For a dialog of 900 and a work area of 700 the page is 701, so the limit is 900 - 701 + 1 =
  // 200, just the hidden part.
  m_nPage = workAreaHeight + 1;
  m_nPos = 0;
  auto* pBar = new QScrollBar(Qt::Vertical, pDialog);
  pBar->setRange(0, GetScrollLimit());
  pBar->setSingleStep(1);
  pBar->setPageStep(m_nPage);
  const int width = pBar->sizeHint().width();
  pBar->setGeometry(pDialog->width() - width, 0, width, workAreaHeight);
  pBar->show();
  m_pBar = pBar;
  QObject::connect(pBar, &QScrollBar::valueChanged, this, [this](int value) { ScrollTo(value); });
}

int CReader_SubDialogScrollBarEx::GetScrollLimit() const { return std::max(0, m_nMax - m_nPage + 1); }

void CReader_SubDialogScrollBarEx::OnVScroll(int nCode, int nTrackPos) {
  // Without this test SB_ENDSCROLL would fall to the default case and jump to nTrackPos.
  if (!m_pBar || nCode == SB_ENDSCROLL) return;
  int next = m_nPos;
  switch (nCode) {
    case SB_LINEUP: next = m_nPos - 1; break;
    case SB_LINEDOWN: next = m_nPos + 1; break;
    case SB_PAGEUP: next = m_nPos - m_nPage; break;
    case SB_PAGEDOWN: next = m_nPos + m_nPage; break;
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = GetScrollLimit(); break;
    default: next = nTrackPos; break;
  }
  next = std::clamp(next, 0, GetScrollLimit());
  m_pBar->setValue(next);
  // When setValue has already scrolled through valueChanged, this call finds nPos equal to m_nPos
  // and does nothing.
  ScrollTo(next);
}

void CReader_SubDialogScrollBarEx::ScrollTo(int nPos) {
  QWidget* pDialog = GetWidget();
  if (!pDialog || nPos == m_nPos) return;
  // Moves are relative: from 0 to 50 the delta is -50 and the controls go up.
  const int delta = m_nPos - nPos;
  m_nPos = nPos;
  for (QWidget* pChild : pDialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // The bar is a direct child too and must stay in place.
    if (pChild != m_pBar) pChild->move(pChild->x(), pChild->y() + delta);
  }
  pDialog->update();
}
