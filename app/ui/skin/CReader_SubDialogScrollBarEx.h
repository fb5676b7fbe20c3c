#pragma once

// A vertical scroll bar for a dialog that is taller than the screen's work
// area: range 0 to the dialog's height, a page of the work-area height + 1.
// Scrolling moves the dialog's controls. The scroll codes are the system's
// (SB_LINEUP ... SB_ENDSCROLL).

#include <QPointer>

#include <QScrollBar>

#include "app/ui/skin/CFX_SubClassWnd.h"
#include "platform/ui/win_ui_types.h"

class CReader_SubDialogScrollBarEx : public CFX_SubClassWnd {
 public:
  // Attaches; a dialog no taller than the work area gets no scroll bar.
  // workAreaHeight < 0: the height of the work area.
  void Attach(QWidget* pDialog, int workAreaHeight = -1);

  bool HasScrollBar() const { return m_pBar != nullptr; }
  QScrollBar* GetScrollBar() const { return m_pBar.data(); }
  int GetScrollMax() const { return m_nMax; }
  int GetScrollPage() const { return m_nPage; }
  int GetScrollPos() const { return m_nPos; }
  // The largest position: max - page + 1.
  int GetScrollLimit() const;
  // A scroll request (WM_VSCROLL): moves to the new position.
  void OnVScroll(int nCode, int nTrackPos = 0);

 private:
  void ScrollTo(int nPos);

  QPointer<QScrollBar> m_pBar;
  int m_nMax = 0;
  int m_nPage = 0;
  int m_nPos = 0;
};
