#include "text/engine/CFX_ListCtrl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "text/engine/IFX_List_Notify.h"

namespace {

constexpr float kListTolerance = 0.0001f;

// Sets the flag for the length of a notification, so that none starts
// while another runs.
class NotifyGuard {
 public:
  explicit NotifyGuard(int32_t& flag) : flag_(flag) { flag_ = 1; }
  ~NotifyGuard() { flag_ = 0; }

 private:
  int32_t& flag_;
};

}  // namespace

CFX_ListCtrl::CFX_ListCtrl() = default;

CFX_ListCtrl::~CFX_ListCtrl() = default;

CFX_PointF CFX_ListCtrl::ToVisiblePoint(const CFX_PointF& point) const {
  const CFX_FloatRect& plate = GetPlate();
  return CFX_PointF(point.x - (m_ptScrollPos.x - plate.left),
                    point.y - (m_ptScrollPos.y - plate.top));
}

CFX_PointF CFX_ListCtrl::ToListPoint(const CFX_PointF& point) const {
  const CFX_FloatRect& plate = GetPlate();
  return CFX_PointF(point.x + (m_ptScrollPos.x - plate.left),
                    point.y + (m_ptScrollPos.y - plate.top));
}

CFX_FloatRect CFX_ListCtrl::ToVisibleRect(const CFX_FloatRect& rect) const {
  const CFX_PointF lb = ToVisiblePoint(CFX_PointF(rect.left, rect.bottom));
  const CFX_PointF rt = ToVisiblePoint(CFX_PointF(rect.right, rect.top));
  return CFX_FloatRect(lb.x, lb.y, rt.x, rt.y);
}

CFX_FloatRect CFX_ListCtrl::ToListRect(const CFX_FloatRect& rect) const {
  const CFX_PointF lb = ToListPoint(CFX_PointF(rect.left, rect.bottom));
  const CFX_PointF rt = ToListPoint(CFX_PointF(rect.right, rect.top));
  return CFX_FloatRect(lb.x, lb.y, rt.x, rt.y);
}

void CFX_ListCtrl::StorePlate(const CFX_FloatRect& rect) {
  CFX_List::StorePlate(rect);
  m_ptScrollPos.x = rect.left;
  SetScrollPos(CFX_PointF(rect.left, rect.top));
  LayoutItems(0);
  RepaintItem(-1);
}

void CFX_ListCtrl::SetPlateRect(const CFX_FloatRect& rect) {
  StorePlate(rect);
}

void CFX_ListCtrl::LayoutItems(int32_t nIndex) {
  CFX_List::LayoutItems(nIndex);
  ReportScrollRange();
}

CFX_FloatRect CFX_ListCtrl::GetContentRect() const {
  return ToVisibleRect(CFX_List::GetContentRect());
}

CFX_FloatRect CFX_ListCtrl::GetItemRect(int32_t nIndex) const {
  if (!IsValid(nIndex)) return CFX_FloatRect();
  return ToVisibleRect(CFX_List::GetItemRect(nIndex));
}

int32_t CFX_ListCtrl::GetItemIndex(const CFX_PointF& point) const {
  return CFX_List::GetItemIndex(ToListPoint(point));
}

void CFX_ListCtrl::ReportScrollRange() {
  if (!m_pNotify || m_bNotifyFlag) return;
  const CFX_FloatRect& plate = GetPlate();
  const CFX_FloatRect content = CFX_List::GetContentRect();
  NotifyGuard guard(m_bNotifyFlag);
  m_pNotify->IOnSetScrollInfoY(plate.bottom, plate.top, content.bottom, content.top,
                               GetFirstHeight(), plate.top - plate.bottom);
}

void CFX_ListCtrl::RepaintItem(int32_t nItemIndex) {
  if (!m_pNotify || m_bNotifyFlag) return;
  CFX_FloatRect rect;
  if (nItemIndex == -1) {
    rect = GetPlate();
  } else {
    rect = GetItemRect(nItemIndex);
    rect.left -= 1;
    rect.bottom -= 1;
    rect.right += 1;
    rect.top += 1;
  }
  NotifyGuard guard(m_bNotifyFlag);
  m_pNotify->IOnInvalidateRect(&rect);
}

void CFX_ListCtrl::SetScrollPos(const CFX_PointF& point) {
  ScrollToY(point.y);
}

void CFX_ListCtrl::ScrollToY(float fy) {
  if (std::fabs(m_ptScrollPos.y - fy) < kListTolerance) return;
  const CFX_FloatRect& plate = GetPlate();
  const CFX_FloatRect content = CFX_List::GetContentRect();
  const float fHeight = plate.top - plate.bottom;
  if (content.top - content.bottom < fHeight) {
    fy = plate.top;
  } else if (content.bottom - (fy - fHeight) >= kListTolerance) {
    // Space below the last item is shown as asked.
  } else if (fy > content.top) {
    fy = content.top;
  }
  m_ptScrollPos.y = fy;
  RepaintItem(-1);
  if (m_pNotify && !m_bNotifyFlag) {
    NotifyGuard guard(m_bNotifyFlag);
    m_pNotify->IOnSetScrollPosY(m_ptScrollPos.y);
  }
}

void CFX_ListCtrl::ScrollToListItem(int32_t nItemIndex) {
  if (!IsValid(nItemIndex)) return;
  const CFX_FloatRect& plate = GetPlate();
  const CFX_FloatRect rcItem = GetItemRect(nItemIndex);
  const CFX_FloatRect rcOuter = CFX_List::GetItemRect(nItemIndex);
  if (rcItem.bottom - plate.bottom > -kListTolerance) {
    if (rcItem.top - plate.top >= kListTolerance && rcItem.bottom - plate.bottom >= kListTolerance)
      SetScrollPos(CFX_PointF(0, rcOuter.top));
  } else if (rcItem.top - plate.top <= -kListTolerance) {
    SetScrollPos(CFX_PointF(0, plate.top - plate.bottom + rcOuter.bottom));
  }
}

bool CFX_ListCtrl::IsItemFullyShown(int32_t nItemIndex) const {
  const CFX_FloatRect& plate = GetPlate();
  const CFX_FloatRect rcItem = GetItemRect(nItemIndex);
  return plate.bottom <= rcItem.bottom && rcItem.top <= plate.top;
}

void CFX_ListCtrl::ScrollIfHidden(int32_t nItemIndex) {
  if (!IsItemFullyShown(nItemIndex)) ScrollToListItem(nItemIndex);
}

int32_t CFX_ListCtrl::GetTopItem() const {
  const CFX_FloatRect& plate = GetPlate();
  int32_t nItem = GetItemIndex(CFX_PointF(plate.left, plate.top));
  if (!IsItemFullyShown(nItem) && IsValid(nItem + 1) && IsItemFullyShown(nItem + 1)) ++nItem;
  return nItem;
}

void CFX_ListCtrl::AddString(const CFX_WideString& str) {
  AppendItem(str);
  LayoutItems(GetCount() - 1);
}

void CFX_ListCtrl::SetTopItem(int32_t nIndex) {
  if (IsValid(nIndex)) ScrollToY(CFX_List::GetItemRect(nIndex).top);
}

void CFX_ListCtrl::ApplySingleSelection(int32_t nItemIndex) {
  if (!IsValid(nItemIndex) || nItemIndex == m_nSelItem) return;
  if (m_nSelItem >= 0) {
    SetItemSelect(m_nSelItem, 0);
    RepaintItem(m_nSelItem);
  }
  SetItemSelect(nItemIndex, 1);
  RepaintItem(nItemIndex);
  m_nSelItem = nItemIndex;
}

void CFX_ListCtrl::SetItemSelected(int32_t nItemIndex, int32_t bSelected) {
  if (!IsValid(nItemIndex) || GetItemSelect(nItemIndex) == (bSelected ? 1 : 0)) return;
  SetItemSelect(nItemIndex, bSelected ? 1 : 0);
  RepaintItem(nItemIndex);
}

void CFX_ListCtrl::ApplyPendingSelection() {
  for (int32_t i = 0; i < m_aSelItems.GetCount(); ++i) {
    const int32_t nItem = m_aSelItems.GetItemIndex(i);
    const int32_t nState = m_aSelItems.GetState(i);
    if (nState == CPLST_Select::kDeselecting)
      SetItemSelected(nItem, 0);
    else if (nState == CPLST_Select::kSelecting)
      SetItemSelected(nItem, 1);
  }
  m_aSelItems.Done();
}

void CFX_ListCtrl::Select(int32_t nItemIndex) {
  if (!IsValid(nItemIndex)) return;
  if (IsMultipleSel()) {
    m_aSelItems.Add(nItemIndex);
    ApplyPendingSelection();
  } else {
    ApplySingleSelection(nItemIndex);
  }
}

void CFX_ListCtrl::SetCaret(int32_t nItemIndex) {
  if (!IsValid(nItemIndex) || !IsMultipleSel() || nItemIndex == m_nCaretIndex) return;
  const int32_t nOld = m_nCaretIndex;
  m_nCaretIndex = nItemIndex;
  SetItemCaret(nOld, 0);
  SetItemCaret(nItemIndex, 1);
  if (IsValid(nOld)) RepaintItem(nOld);
  RepaintItem(nItemIndex);
}

void CFX_ListCtrl::Empty() {
  CFX_List::Empty();
  // The selection named items that are gone.
  m_aSelItems = CPLST_Select();
  m_nSelItem = -1;
  m_nFootIndex = -1;
  m_nCaretIndex = -1;
  RepaintItem(-1);
}

void CFX_ListCtrl::CancelSelect() {
  m_aSelItems.DeselectAll();
}

CFX_WideString CFX_ListCtrl::GetText() const {
  return GetItemText(IsMultipleSel() ? m_nCaretIndex : m_nSelItem);
}

void CFX_ListCtrl::OnMouseDown(const CFX_PointF& point, int32_t bShift, int32_t bCtrl) {
  const int32_t nIndex = GetItemIndex(point);
  if (IsMultipleSel()) {
    if (bCtrl) {
      if (IsItemSelected(nIndex)) {
        m_aSelItems.Sub(nIndex);
        m_bCtrlSel = 0;
      } else {
        m_aSelItems.Add(nIndex);
        m_bCtrlSel = 1;
      }
      m_nFootIndex = nIndex;
    } else {
      m_aSelItems.DeselectAll();
      if (bShift) {
        m_aSelItems.Add(m_nFootIndex, nIndex);
      } else {
        m_aSelItems.Add(nIndex);
        m_nFootIndex = nIndex;
      }
    }
    ApplyPendingSelection();
    SetCaret(nIndex);
  } else {
    ApplySingleSelection(nIndex);
  }
  ScrollIfHidden(nIndex);
}

void CFX_ListCtrl::OnMouseMove(const CFX_PointF& point, int32_t bShift, int32_t bCtrl) {
  const int32_t nIndex = GetItemIndex(point);
  if (IsMultipleSel()) {
    if (bCtrl) {
      if (m_bCtrlSel)
        m_aSelItems.Add(m_nFootIndex, nIndex);
      else
        m_aSelItems.Sub(m_nFootIndex, nIndex);
    } else {
      m_aSelItems.DeselectAll();
      m_aSelItems.Add(m_nFootIndex, nIndex);
    }
    ApplyPendingSelection();
    SetCaret(nIndex);
  } else {
    ApplySingleSelection(nIndex);
  }
  ScrollIfHidden(nIndex);
}

void CFX_ListCtrl::OnVK(int32_t nItemIndex, int32_t bShift, int32_t bCtrl) {
  if (IsMultipleSel()) {
    if (IsValid(nItemIndex)) {
      if (!bCtrl) {
        m_aSelItems.DeselectAll();
        if (bShift) {
          m_aSelItems.Add(m_nFootIndex, nItemIndex);
        } else {
          m_aSelItems.Add(nItemIndex);
          m_nFootIndex = nItemIndex;
        }
        ApplyPendingSelection();
      }
      SetCaret(nItemIndex);
    }
  } else {
    ApplySingleSelection(nItemIndex);
  }
  ScrollIfHidden(nItemIndex);
}

void CFX_ListCtrl::OnVK_UP(int32_t bShift, int32_t bCtrl) {
  OnVK((IsMultipleSel() ? m_nCaretIndex : m_nSelItem) - 1, bShift, bCtrl);
}

void CFX_ListCtrl::OnVK_DOWN(int32_t bShift, int32_t bCtrl) {
  OnVK((IsMultipleSel() ? m_nCaretIndex : m_nSelItem) + 1, bShift, bCtrl);
}

void CFX_ListCtrl::OnVK_LEFT(int32_t bShift, int32_t bCtrl) {
  OnVK(0, bShift, bCtrl);
}

void CFX_ListCtrl::OnVK_RIGHT(int32_t bShift, int32_t bCtrl) {
  OnVK(GetCount() - 1, bShift, bCtrl);
}

void CFX_ListCtrl::OnVK_HOME(int32_t bShift, int32_t bCtrl) {
  OnVK(0, bShift, bCtrl);
}

void CFX_ListCtrl::OnVK_END(int32_t bShift, int32_t bCtrl) {
  OnVK(GetCount() - 1, bShift, bCtrl);
}

int32_t CFX_ListCtrl::OnChar(uint16_t nChar, int32_t bShift, int32_t bCtrl) {
  const int32_t nStart = GetHighestSelected();
  const int32_t nFound = FindNext(nStart, nChar);
  if (nFound == nStart) return 0;
  OnVK(nFound, bShift, bCtrl);
  return 1;
}

FX_ListSelection CFX_ListCtrl::GetSelection() const {
  FX_ListSelection selection;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (IsItemSelected(i)) selection.items.push_back(i);
  }
  selection.nCaret = m_nCaretIndex;
  selection.nAnchor = m_nFootIndex;
  return selection;
}

void CFX_ListCtrl::SetSelection(const FX_ListSelection& selection) {
  std::vector<bool> wanted(static_cast<size_t>(std::max<int32_t>(GetCount(), 0)), false);
  for (int32_t nItem : selection.items) {
    if (IsValid(nItem)) wanted[static_cast<size_t>(nItem)] = true;
  }
  m_aSelItems = CPLST_Select();
  m_nSelItem = -1;
  for (int32_t i = 0; i < GetCount(); ++i) {
    SetItemSelected(i, wanted[static_cast<size_t>(i)] ? 1 : 0);
    if (!wanted[static_cast<size_t>(i)]) continue;
    if (IsMultipleSel())
      m_aSelItems.Add(i);
    else if (m_nSelItem < 0)
      m_nSelItem = i;
  }
  m_aSelItems.Done();
  m_nFootIndex = IsValid(selection.nAnchor) ? selection.nAnchor : -1;
  if (IsMultipleSel() && selection.nCaret != m_nCaretIndex) {
    const int32_t nOld = m_nCaretIndex;
    m_nCaretIndex = IsValid(selection.nCaret) ? selection.nCaret : -1;
    SetItemCaret(nOld, 0);
    SetItemCaret(m_nCaretIndex, 1);
    if (IsValid(nOld)) RepaintItem(nOld);
    if (IsValid(m_nCaretIndex)) RepaintItem(m_nCaretIndex);
  }
}
