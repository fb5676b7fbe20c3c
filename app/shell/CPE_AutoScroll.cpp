/*
 * Moves a page view in small steps through the IPE_AutoScrollView interface and paints a marker
 * image over it. Start settles a direction for each axis and starts the view's timer; OnTimer then
 * applies the signed steps and calls Stop once no requested axis moves. The sign of a step has to
 * agree with its direction: ApplyDirections sees to that after Start and Reverse, while
 * ChangeSpeed switches both together. A view must be set before Start, and Init drops it. The
 * marker shares no state with the scrolling.
 */
#include "app/shell/CPE_AutoScroll.h"

#include <QPainter>

#include <cstdlib>

#include "platform/ui/ResourceModule.h"

void CPE_AutoScroll::Init() {
  m_pView = nullptr;
  m_nStepX = 2;
  m_nStepY = 2;
  m_nDirX = kRight;
  m_nDirY = kDown;
}

bool CPE_AutoScroll::Start(bool bKeepDirections) {
  if (m_nState == kRunning || !m_pView)
    return false;
  m_pView->OnAutoScrollStarted();
  if (!bKeepDirections) {
    m_nDirX = InitialDirection(true);
    m_nDirY = InitialDirection(false);
  }
  ApplyDirections();
  m_pView->StartAutoScrollTimer(kTickMs);
  m_nState = kRunning;
  return true;
}

bool CPE_AutoScroll::Stop() {
  if (m_nState == kStopped)
    return false;
  if (m_pView) {
    m_pView->OnAutoScrollStopped();
    m_pView->StopAutoScrollTimer();
  }
  m_nState = kStopped;
  return true;
}

bool CPE_AutoScroll::Pause() {
  if (m_nState != kRunning)
    return false;
  Stop();
  // Stop ends the timer but leaves kStopped behind, so the paused state has to be written after
  // it.
  m_nState = kPaused;
  return true;
}

void CPE_AutoScroll::Reverse() {
  if (m_nState != kRunning)
    return;
  m_nDirY = m_nDirY == kDown ? kUp : kDown;
  ApplyDirections();
}

int CPE_AutoScroll::InitialDirection(bool bHorizontal) {
  const int pos = m_pView ? m_pView->GetAutoScrollPos(bHorizontal) : 0;
  const int extent = m_pView ? m_pView->GetAutoScrollExtent(bHorizontal) : 0;
  const int client = m_pView ? m_pView->GetAutoScrollClientSize(bHorizontal) : 0;
  // With extent 1000 and client size 400 the end is at 600: position 600 turns back, 200 keeps the
  // current direction and 0 goes forward. Content that fits the window also counts as being at its
  // end.
  if (std::abs(pos) >= extent - client)
    return bHorizontal ? kLeft : kUp;
  if (pos != 0)
    return bHorizontal ? m_nDirX : m_nDirY;
  return bHorizontal ? kRight : kDown;
}

void CPE_AutoScroll::ApplyDirections() {
  m_nStepX = m_nDirX == kRight ? std::abs(m_nStepX) : -std::abs(m_nStepX);
  m_nStepY = m_nDirY == kDown ? std::abs(m_nStepY) : -std::abs(m_nStepY);
}

void CPE_AutoScroll::ChangeSpeed(bool bUp) {
  if (m_nDirY == kDown) {
    if (bUp) {
      // Speed skips zero, where the view would stand still: downward steps go 2, 1, then -1 with
      // the direction switched to up.
      if (m_nStepY == 1) {
        m_nStepY = -1;
        m_nDirY = kUp;
      } else {
        --m_nStepY;
      }
    } else {
      ++m_nStepY;
    }
    return;
  }
  if (!bUp) {
    if (m_nStepY == -1) {
      m_nStepY = 1;
      m_nDirY = kDown;
    } else {
      ++m_nStepY;
    }
  } else {
    --m_nStepY;
  }
}

bool CPE_AutoScroll::OnKey(UINT nChar) {
  if (m_nState != kRunning)
    return false;
  switch (nChar) {
    case 27:
      Stop();
      return true;
    case 38:
      ChangeSpeed(true);
      return true;
    case 40:
      ChangeSpeed(false);
      return true;
    default:
      return false;
  }
}

void CPE_AutoScroll::OnTimer(bool bHorizontal, bool bVertical) {
  if (!m_pView)
    return;
  // The layout changes before any position is read, so a jump caused by it is not taken for
  // scrolling.
  if (m_pView->GetAutoScrollPageCount() >= 2 && !m_pView->IsAutoScrollLayoutLocked()) {
    // Single pages and spreads become their continuous forms.
    const int layout = m_pView->GetAutoScrollLayout();
    if (layout == 0)
      m_pView->SetAutoScrollLayout(1);
    else if (layout == 2)
      m_pView->SetAutoScrollLayout(3);
  }
  bool moved = false;
  if (bHorizontal) {
    const int before = m_pView->GetAutoScrollPos(true);
    m_pView->AutoScrollBy(m_nStepX, 0);
    moved = m_pView->GetAutoScrollPos(true) != before;
  }
  if (bVertical) {
    if (m_nStepY == 0)
      m_nStepY = 2;
    const int before = m_pView->GetAutoScrollPos(false);
    m_pView->AutoScrollBy(0, m_nStepY);
    // Keeps the horizontal result, so one axis reaching its end does not stop the other.
    moved = m_pView->GetAutoScrollPos(false) != before || moved;
  }
  if (!moved)
    Stop();
}

void CPE_TransparentWnd::Init(const FX_RECT& rect, int nPage, int nValue) {
  m_Rect = rect;
  m_nPage = nPage;
  m_nValue = nValue;
}

bool CPE_TransparentWnd::HitTest(int x, int y) const { return !m_Rect.IsEmpty() && m_Rect.Contains(x, y); }

QImage CPE_TransparentWnd::WhiteAsTransparent(const QImage& image) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    // The 32-bit format makes each pixel one QRgb, and writing through scanLine detaches the copy,
    // leaving the caller's image untouched.
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
        line[x] = 0;
  }
  return out;
}

void CPE_TransparentWnd::Paint(QPainter& painter) {
  if (m_Rect.IsEmpty())
    return;
  if (m_Image.isNull()) {
    // The program's marker bitmap, loaded once; its white is the view.
    const platform::ResourceModule* pModule = platform::ResourceModule::Find("Quillon");
    if (pModule)
      m_Image = WhiteAsTransparent(pModule->LoadImage(kMarkerImage));
    // A failed load leaves the image null, so the next paint tries again.
    if (m_Image.isNull())
      return;
  }
  painter.drawImage(QRect(m_Rect.left, m_Rect.top, m_Rect.Width(), m_Rect.Height()), m_Image);
}
