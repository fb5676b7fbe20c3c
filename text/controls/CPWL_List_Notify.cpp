/*
 * Turns the list model's callbacks into notifications that the list box receives from itself, and
 * shows or hides the vertical bar as the content outgrows the view.
 */
#include "text/controls/CPWL_List_Notify.h"

#include "text/controls/CPWL_ListBox.h"
#include "text/controls/CPWL_ScrollBar.h"

namespace {

// Absorbs float rounding, so content that just fits brings up no bar.
constexpr float kTolerance = 0.0001f;

}  // namespace

CPWL_List_Notify::~CPWL_List_Notify() = default;

void CPWL_List_Notify::IOnSetScrollInfoY(float fPlateMin, float fPlateMax, float fContentMin,
                                         float fContentMax, float fSmallStep, float fBigStep) {
  PWL_ScrollInfo info;
  info.fPlateWidth = fPlateMax - fPlateMin;
  info.fContentMin = fContentMin;
  info.fContentMax = fContentMax;
  info.fSmallStep = fSmallStep;
  info.fBigStep = fBigStep;
  // info is a local, so the receiver has to read it during this call.
  m_pList->OnNotify(m_pList, PWL_NOTIFY_SETSCROLLINFO, SBT_VSCROLL,
                    reinterpret_cast<intptr_t>(&info));
  CPWL_ScrollBar* pBar = m_pList->GetVScrollBar();
  if (!pBar) return;
  const bool bShow = (fContentMax - fContentMin) - info.fPlateWidth >= kTolerance;
  // The children are placed again only when the bar appears or disappears.
  if (bShow == pBar->IsVisible()) return;
  pBar->SetVisible(bShow);
  m_pList->RePosChildWnd();
}

void CPWL_List_Notify::IOnSetScrollPosY(float fy) {
  m_pList->OnNotify(m_pList, PWL_NOTIFY_SETSCROLLPOS, SBT_VSCROLL, reinterpret_cast<intptr_t>(&fy));
}

void CPWL_List_Notify::IOnInvalidateRect(CFX_FloatRect* pRect) {
  m_pList->InvalidateRect(pRect);
}
