/*
 * A list box whose items, layout and selection live in an IFX_List, while this control feeds it
 * input, paints it and links it to the scroll bar. A user's choice takes effect in the list first
 * and is then put to the host through NotifySelectionChanged. The host may refuse it, and the list
 * then returns to m_Accepted, the last selection that was agreed. Keys, characters and the wheel
 * ask at once; a mouse choice asks when the button is released. Selections made by the program
 * through Select skip the question and become the agreed state.
 */
#include "text/controls/CPWL_ListBox.h"

#include "engine/core/CFX_ByteTextBuf.h"
#include "platform/ui/key_codes.h"
#include "text/appearance/pwl_appearance_stream.h"
#include "text/appearance/pwl_device_painting.h"
#include "text/controls/CPWL_List_Notify.h"
#include "text/controls/CPWL_ScrollBar.h"
#include "text/controls/IPWL_Filler_Notify.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IPWL_FontMap.h"

CPWL_ListBox::CPWL_ListBox() : m_pList(IFX_List::NewList()) {}

CPWL_ListBox::~CPWL_ListBox() {
  // The list goes first, because it may still hold a pointer to the notify. After OnDestroy the
  // notify is null and its delete does nothing.
  IFX_List::DelList(m_pList);
  delete m_pListNotify;
}

CFX_ByteString CPWL_ListBox::GetClassName() const {
  return "CPWL_ListBox";
}

void CPWL_ListBox::OnCreated() {
  if (!m_pList) return;
  // Frees the notify of an earlier call, so that creating the control again does not leak it.
  delete m_pListNotify;
  m_pListNotify = nullptr;
  m_pList->SetFontMap(GetFontMap(), GetCreateParam().fontIndex);
  m_pListNotify = new CPWL_List_Notify(this);
  m_pList->SetNotify(m_pListNotify);
  SetHoverSel(HasFlag(PLBS_HOVERSEL));
  m_pList->SetMultipleSel(HasFlag(PLBS_MULTIPLESEL) ? 1 : 0);
  m_pList->SetFontSize(GetCreateParam().fontSize);
  const bool bRTL = HasFlag(PWL_STYLE_RTL);
  m_pList->SetAlignment(bRTL ? 2 : 0);
  m_pList->SetDirectionRTL(bRTL ? 1 : 0, 1, 1);
}

void CPWL_ListBox::OnDestroy() {
  // Detached before it is deleted, so the list, which lives on until the destructor, keeps no
  // dangling pointer.
  if (m_pList) m_pList->SetNotify(nullptr);
  delete m_pListNotify;
  m_pListNotify = nullptr;
}

// The window less both borders: with a border of 1 and an inner border of 1, each side moves in by
// 2. It differs from the client rectangle by the scroll bar's strip, which painting makes use of.
CFX_FloatRect CPWL_ListBox::GetListRect() const {
  return PWL_DeflateRect(GetWindowRect(),
                         static_cast<float>(GetBorderWidth() + GetInnerBorderWidth()));
}

void CPWL_ListBox::RePosChildWnd() {
  CPWL_Wnd::RePosChildWnd();
  if (m_pList) m_pList->SetPlateRect(GetListRect());
}

// Forwarders ----------------------------------------------------------------

void CPWL_ListBox::AddString(const CFX_WideString& str) {
  if (m_pList) m_pList->AddString(str);
}

void CPWL_ListBox::Select(int32_t nItemIndex) {
  if (!m_pList) return;
  m_pList->Select(nItemIndex);
  m_nSelectedIndex = nItemIndex;
  // The new selection becomes the state to fall back on; without this, a later refusal would undo
  // the program's choice as well.
  m_Accepted = m_pList->GetSelection();
}

void CPWL_ListBox::SetCaret(int32_t nItemIndex) {
  if (!m_pList) return;
  m_pList->SetCaret(nItemIndex);
  m_Accepted = m_pList->GetSelection();
}

void CPWL_ListBox::SetTopItem(int32_t nItemIndex) {
  if (m_pList) m_pList->SetTopItem(nItemIndex);
}

void CPWL_ListBox::ScrollToListItem(int32_t nItemIndex) {
  if (m_pList) m_pList->ScrollToListItem(nItemIndex);
}

int32_t CPWL_ListBox::GetCurSel() const {
  return m_pList ? m_pList->GetSelect() : -1;
}

bool CPWL_ListBox::IsItemSelected(int32_t nItemIndex) const {
  return m_pList && m_pList->IsItemSelected(nItemIndex);
}

int32_t CPWL_ListBox::GetTopVisibleIndex() const {
  if (!m_pList) return -1;
  // Despite being const this scrolls the list: the first selected item is brought into view before
  // the top index is read, so the result may differ from the top item shown before the call.
  m_pList->ScrollToListItem(m_pList->GetFirstSelected());
  return m_pList->GetTopItem();
}

int32_t CPWL_ListBox::GetCount() const {
  return m_pList ? m_pList->GetCount() : 0;
}

float CPWL_ListBox::GetFirstHeight() const {
  return m_pList ? m_pList->GetFirstHeight() : 0;
}

CFX_FloatRect CPWL_ListBox::GetContentRect() const {
  return m_pList ? m_pList->GetContentRect() : CFX_FloatRect();
}

float CPWL_ListBox::GetFontSize() const {
  return m_pList ? m_pList->GetFontSize() : 0;
}

void CPWL_ListBox::SetFontSize(float fFontSize) {
  if (m_pList) m_pList->SetFontSize(fFontSize);
}

CFX_WideString CPWL_ListBox::GetText() const {
  return m_pList ? m_pList->GetText() : CFX_WideString();
}

// Host notification -----------------------------------------------------------

void CPWL_ListBox::OnSelectionVerdict(bool bAccepted) {
  if (!m_pList) return;
  if (bAccepted)
    m_Accepted = m_pList->GetSelection();
  else
    m_pList->SetSelection(m_Accepted);
}

void CPWL_ListBox::NotifySelectionChanged(bool bKeyDown, int32_t& bExit) {
  // With no host to ask, every choice is accepted.
  if (!m_pFillerNotify) {
    OnSelectionVerdict(true);
    return;
  }
  // A working copy for the call: changes the host makes to it are not read back, and only bRC and
  // bExit decide what follows.
  CFX_WideString swChange = GetText();
  int32_t bRC = 1;
  m_pFillerNotify->OnBeforeKeyStroke(0, GetAttachedData(), 0, swChange, CFX_WideString(), 0,
                                     swChange.GetLength(), bKeyDown ? 1 : 0, bRC, bExit);
  // With exit set the control may be gone.
  if (bExit) return;
  if (!bRC) {
    // A keystroke script refused the choice: the list goes back to the
    // choice last accepted, so that it never shows an item the field did
    // not take (it would be saved or read as the field's value later).
    OnSelectionVerdict(false);
    return;
  }
  // Updated before OnAfterKeyStroke, so the host finds the new index. A refusal never gets here:
  // with item 2 accepted and Down moving to 3, the list goes back to 2 and m_nSelectedIndex stays
  // 2.
  if (m_pList) m_nSelectedIndex = m_pList->GetSelect();
  OnSelectionVerdict(true);
  // Nothing may use the control after this call, as the host can end it here too. The input
  // handlers keep to that: they hold bExit in a local and only return 1.
  m_pFillerNotify->OnAfterKeyStroke(0, GetAttachedData(), bExit);
}

// Input -------------------------------------------------------------------------

bool CPWL_ListBox::MoveSelectionByKey(uint16_t nKeyCode) {
  if (!m_pList) return false;
  const int32_t bShift = IsShiftPressed() ? 1 : 0;
  const int32_t bCtrl = IsCtrlPressed() ? 1 : 0;
  switch (nKeyCode) {
    case platform::VK_UP:
      m_pList->OnVK_UP(bShift, bCtrl);
      return true;
    case platform::VK_DOWN:
      m_pList->OnVK_DOWN(bShift, bCtrl);
      return true;
    case platform::VK_LEFT:
      m_pList->OnVK_LEFT(bShift, bCtrl);
      return true;
    case platform::VK_RIGHT:
      m_pList->OnVK_RIGHT(bShift, bCtrl);
      return true;
    case platform::VK_HOME:
      m_pList->OnVK_HOME(bShift, bCtrl);
      return true;
    case platform::VK_END:
      m_pList->OnVK_END(bShift, bCtrl);
      return true;
    default:
      return false;
  }
}

bool CPWL_ListBox::MoveSelectionByChar(uint16_t nChar) {
  return m_pList && m_pList->OnChar(nChar, IsShiftPressed() ? 1 : 0, IsCtrlPressed() ? 1 : 0);
}

int32_t CPWL_ListBox::OnKeyDown(uint16_t nKeyCode) {
  CPWL_Wnd::OnKeyDown(nKeyCode);
  if (!MoveSelectionByKey(nKeyCode)) return 0;
  int32_t bExit = 0;
  NotifySelectionChanged(true, bExit);
  return 1;
}

int32_t CPWL_ListBox::OnChar(uint16_t nChar) {
  CPWL_Wnd::OnChar(nChar);
  if (!MoveSelectionByChar(nChar)) return 0;
  int32_t bExit = 0;
  NotifySelectionChanged(true, bExit);
  return 1;
}

int32_t CPWL_ListBox::OnLButtonDown(const CFX_PointF& point) {
  CPWL_Wnd::OnLButtonDown(point);
  if (m_pList && ClientHitTest(point)) {
    m_bMouseDown = 1;
    SetFocus();
    // Capture keeps the drag coming when the pointer leaves the box, and it also turns off hover
    // selection in OnMouseMove until the release.
    SetCapture();
    m_pList->OnMouseDown(point, IsShiftPressed() ? 1 : 0, IsCtrlPressed() ? 1 : 0);
  }
  return 1;
}

int32_t CPWL_ListBox::OnLButtonUp(const CFX_PointF& point) {
  CPWL_Wnd::OnLButtonUp(point);
  if (m_bMouseDown) {
    ReleaseCapture();
    m_bMouseDown = 0;
  }
  int32_t bExit = 0;
  // The host is asked once here, at the end of the press, and not for each item a drag passes
  // over.
  NotifySelectionChanged(false, bExit);
  return 1;
}

int32_t CPWL_ListBox::OnMouseMove(const CFX_PointF& point) {
  CPWL_Wnd::OnMouseMove(point);
  if (!m_pList) return 1;
  // Hovering only moves the highlight: the host is not asked and m_Accepted stays as it was, until
  // a click, key or wheel step settles the choice.
  if (m_bHoverSel && !IsCapturing() && ClientHitTest(point))
    m_pList->Select(m_pList->GetItemIndex(point));
  if (m_bMouseDown)
    m_pList->OnMouseMove(point, IsShiftPressed() ? 1 : 0, IsCtrlPressed() ? 1 : 0);
  return 1;
}

int32_t CPWL_ListBox::OnMouseWheel(int16_t zDelta, const CFX_PointF& point) {
  CPWL_Wnd::OnMouseWheel(zDelta, point);
  if (!m_pList) return 0;
  // The wheel moves the selection and not just the view. Only the sign of the delta counts, so
  // -120 and -240 both go down one step.
  if (zDelta < 0)
    m_pList->OnVK_DOWN(IsShiftPressed() ? 1 : 0, IsCtrlPressed() ? 1 : 0);
  else
    m_pList->OnVK_UP(IsShiftPressed() ? 1 : 0, IsCtrlPressed() ? 1 : 0);
  int32_t bExit = 0;
  NotifySelectionChanged(false, bExit);
  return 1;
}

void CPWL_ListBox::KillFocus() {
  CPWL_Wnd::KillFocus();
}

void CPWL_ListBox::OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam, intptr_t lParam) {
  CPWL_Wnd::OnNotify(pWnd, msg, wParam, lParam);
  switch (msg) {
    // Range and position travel from the list to the bar, and SCROLLPOSCHANGED brings the bar's
    // movements back. The messages differ, so neither direction sets off the other here.
    case PWL_NOTIFY_SETSCROLLINFO:
    case PWL_NOTIFY_SETSCROLLPOS:
      if (wParam == SBT_VSCROLL) {
        if (CPWL_ScrollBar* pBar = GetVScrollBar()) pBar->OnNotify(pWnd, msg, wParam, lParam);
      }
      break;
    case PWL_NOTIFY_SCROLLPOSCHANGED:
      // The address in lParam points at the new vertical position; null is ignored.
      if (wParam == SBT_VSCROLL && m_pList && lParam)
        m_pList->SetScrollPos(CFX_PointF(0, *reinterpret_cast<const float*>(lParam)));
      break;
    default:
      break;
  }
}

// Geometry and tips -------------------------------------------------------------

CFX_FloatRect CPWL_ListBox::GetFocusRect() const {
  // With multiple selection the focus mark follows the caret item, which need not be a selected
  // one. It is cut to the client area, as the item may be partly scrolled out.
  if (m_pList && m_pList->IsMultipleSel()) {
    CFX_FloatRect rcCaret = m_pList->GetItemRect(m_pList->GetCaret());
    rcCaret.Intersect(GetClientRect());
    return rcCaret;
  }
  return CPWL_Wnd::GetFocusRect();
}

CFX_WideString CPWL_ListBox::GetTipText(const CFX_PointF& point) const {
  if (!m_pList) return CFX_WideString();
  const int32_t nItem = m_pList->GetItemIndex(point);
  IFX_Edit* pEdit = nItem >= 0 ? m_pList->GetItemEdit(nItem) : nullptr;
  if (!pEdit) return CFX_WideString();
  const CFX_FloatRect rcClient = GetClientRect();
  const CFX_FloatRect rcContent = pEdit->GetContentRect();
  // A tip appears only for text that is cut off: content 120 wide in a client of 100 gives the
  // text, content 90 wide gives none.
  if (rcContent.Width() > rcClient.Width()) return pEdit->GetText();
  return CFX_WideString();
}

// Painting ----------------------------------------------------------------------

void CPWL_ListBox::DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) {
  CPWL_Wnd::DrawThisAppearance(pDevice, pUser2Device);
  if (!m_pList) return;
  const CFX_FloatRect rcPlate = m_pList->GetPlateRect();
  const CFX_FloatRect rcList = GetListRect();
  const CFX_FloatRect rcClient = GetClientRect();
  for (int32_t i = 0; i < m_pList->GetCount(); ++i) {
    CFX_FloatRect rcItem = m_pList->GetItemRect(i);
    // Skips items wholly above or below the plate; one that is partly in view is still drawn and
    // is cut by the clip.
    if (rcItem.bottom > rcPlate.top || rcItem.top < rcPlate.bottom) continue;
    // Text is anchored at the item's left edge and half its height, so an item from 80 to 100
    // gives y 90. This is taken before rcItem is cut below; otherwise the text of a partly hidden
    // item would shift.
    const CFX_PointF ptOffset(rcItem.left, (rcItem.bottom + rcItem.top) * 0.5f);
    IFX_Edit* pEdit = m_pList->GetItemEdit(i);
    if (pEdit) {
      // A wide item's selection reaches into the scroll bar's strip.
      const CFX_FloatRect rcContent = pEdit->GetContentRect();
      rcItem.Intersect(rcClient.Width() < rcContent.Width() ? rcList : rcClient);
    }
    if (m_pList->IsItemSelected(i)) {
      PWL_DrawFillRect(pDevice, pUser2Device, rcItem, kFXEditSelectionColor);
      if (pEdit)
        IFX_Edit::DrawEdit(pDevice, pUser2Device, pEdit, 0xFFFFFFFF, rcList, ptOffset, nullptr);
    } else if (pEdit) {
      IFX_Edit::DrawEdit(pDevice, pUser2Device, pEdit, PWL_ColorToARGB(GetTextColor(), 255),
                         rcList, ptOffset, nullptr);
    }
  }
}

void CPWL_ListBox::GetThisAppearanceStream(CFX_ByteTextBuf& sAppStream) {
  CPWL_Wnd::GetThisAppearanceStream(sAppStream);
  if (!m_pList) return;
  const CFX_FloatRect rcPlate = m_pList->GetPlateRect();
  const CFX_FloatRect rcClient = GetClientRect();
  CFX_ByteTextBuf sListItems;
  for (int32_t i = 0; i < m_pList->GetCount(); ++i) {
    const CFX_FloatRect rcItem = m_pList->GetItemRect(i);
    if (rcItem.bottom > rcPlate.top || rcItem.top < rcPlate.bottom) continue;
    const CFX_PointF ptOffset(rcItem.left, (rcItem.bottom + rcItem.top) * 0.5f);
    IFX_Edit* pEdit = m_pList->GetItemEdit(i);
    const CFX_ByteString sItem =
        pEdit ? PWL_GetEditAppStream(pEdit, ptOffset, nullptr, 1, 0, nullptr) : CFX_ByteString();
    // Each item gets its own fill and text object, since a rectangle cannot be painted between BT
    // and ET. A selected item without text still gets its bar.
    if (m_pList->IsItemSelected(i)) {
      sListItems << PWL_GetRectFillAppStream(
          rcItem, PWL_Color(COLORTYPE_RGB, 0, 51.0f / 255.0f, 113.0f / 255.0f));
      if (!sItem.IsEmpty())
        sListItems << "BT\n"
                   << PWL_GetColorAppStream(PWL_Color(COLORTYPE_RGB, 1, 1, 1), 1) << sItem
                   << "ET\n";
    } else if (!sItem.IsEmpty()) {
      sListItems << "BT\n" << PWL_GetColorAppStream(GetTextColor(), 1) << sItem << "ET\n";
    }
  }
  // No items in view means no marked section at all.
  if (sListItems.AsStringView().empty()) return;
  // The Tx marked content is where PDF viewers expect a field's variable text. The items are
  // written with their full rectangles, so the clip to the client area is what cuts them at the
  // edges, and Q ends it.
  sAppStream << "/Tx BMC\nq\n" << rcClient.left << " " << rcClient.bottom << " "
             << rcClient.right - rcClient.left << " " << rcClient.top - rcClient.bottom
             << " re W n\n"
             << sListItems << "Q\nEMC\n";
}
