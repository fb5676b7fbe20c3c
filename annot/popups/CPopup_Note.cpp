/*
 * Forwards the calls of the note interface to a frame window that is built on demand. Most methods
 * go through GetFrame, so even a getter can create the window, while IsVisible, IsCreated, EndDrag
 * and DestroyWindow look only at the stored pointer. When no window can be made, the methods do
 * nothing or answer with 0, null or an empty value.
 */
#include "annot/popups/CPopup_Note.h"

#include <QCursor>
#include <QWidget>

#include "annot/popups/CPopup_Note_Frame.h"
#include "annot/popups/CPopup_Note_Rope.h"
#include "api/IPDE_PageView.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/window_handles.h"
#include "text/controls/CPWL_Note.h"

CPopup_Note::CPopup_Note(IPDE_PageView* pPageView, IPWL_FontMap* pFontMap, IPWL_NoteNotify* pNotify)
    : m_pPageView(pPageView), m_pNotify(pNotify), m_pFontMap(pFontMap) {}

// The guarded pointer reads null once the page view has deleted the frame as its child, and
// deleting null does nothing, so the frame is not freed twice.
CPopup_Note::~CPopup_Note() {
  delete m_pFrame.data();
}

CPopup_Note_Frame* CPopup_Note::GetFrame() {
  if (!m_pFrame)
    m_pFrame = new CPopup_Note_Frame(this, m_pPageView, m_pFontMap, m_pNotify);
  // After DestroyWindow the frame object is still there and only its window is made again. A
  // failed creation also keeps the frame, and the next call tries once more.
  if (!m_pFrame->IsWindowCreated() && !m_pFrame->CreateNoteWindow())
    return nullptr;
  return m_pFrame.data();
}

void CPopup_Note::DestroyWindow() {
  if (m_pFrame)
    m_pFrame->DestroyNoteWindow();
}

void CPopup_Note::EndDrag() {
  if (!m_pFrame || !m_pFrame->IsButtonHeld())
    return;
  // There is no mouse event here to take the release point from, so the cursor gives it, once in
  // screen and once in frame coordinates.
  const QPoint global = QCursor::pos();
  m_pFrame->FinishDrag(global, m_pFrame->mapFromGlobal(QPointF(global)));
}

int CPopup_Note::ShowAt(const FX_RECT& rect) {
  CPopup_Note_Frame* pFrame = GetFrame();
  if (!pFrame)
    return 0;
  pFrame->PlaceWindow(rect, true, true, false, true, true, true);
  return 1;
}

void CPopup_Note::SetNoteValue(int value) {
  if (CPopup_Note_Frame* pFrame = GetFrame())
    pFrame->GetNote()->SetIconType(value);
}

void CPopup_Note::UpdateNoteHeader() {
  if (CPopup_Note_Frame* pFrame = GetFrame()) {
    pFrame->GetNote()->RePosChildWnd();
    pFrame->update();
  }
}

void CPopup_Note::SetOwnerValue(int bEnable) {
  if (CPopup_Note_Frame* pFrame = GetFrame())
    pFrame->SetOwnerValue(bEnable);
}

void CPopup_Note::SetUseOpacity(int bUse) {
  if (CPopup_Note_Frame* pFrame = GetFrame())
    pFrame->SetUseOpacity(bUse);
}

void CPopup_Note::ShowNote(int bShow) {
  if (CPopup_Note_Frame* pFrame = GetFrame())
    pFrame->ShowNote(bShow != 0);
}

// The point comes in device pixels and is stored in page coordinates, so the anchor stays on its
// spot of the page when the view scrolls or zooms. GetScrollPos converts it back.
void CPopup_Note::SetScrollPos(const POINT& point) {
  if (CPopup_Note_Frame* pFrame = GetFrame()) {
    float x = 0;
    float y = 0;
    m_pPageView->DevicePointToPage(point.x, point.y, x, y);
    pFrame->SetAnchor(x, y);
  }
}

IPWL_NoteItem* CPopup_Note::GetFocusedItem() {
  CPopup_Note_Frame* pFrame = GetFrame();
  return pFrame ? pFrame->GetNote()->GetFocusedNoteItem() : nullptr;
}

IPWL_NoteItem* CPopup_Note::CreateReplyItem(IPWL_NoteItem* pItem) {
  if (!pItem || !GetFrame())
    return nullptr;
  return pItem->CreateSubItem();
}

int CPopup_Note::MoveTo(const FX_RECT& rect, int bClamp) {
  CPopup_Note_Frame* pFrame = GetFrame();
  if (!pFrame)
    return 0;
  // Differs from ShowAt only in the clamp, which the caller can switch off to place the note
  // exactly as given.
  pFrame->PlaceWindow(rect, true, true, false, true, bClamp != 0, true);
  return 1;
}

void CPopup_Note::Relayout(int bShow) {
  if (CPopup_Note_Frame* pFrame = GetFrame())
    pFrame->ShowRope(bShow != 0);
}

void CPopup_Note::SetReadOnly(int value) {
  CPopup_Note_Frame* pFrame = GetFrame();
  if (!pFrame)
    return;
  CPWL_Note* pNote = pFrame->GetNote();
  // The comment's lock and the document's permissions decide whether the
  // note and each of its replies may be edited; the note asks its notify.
  pNote->RefreshModifyState();
  pNote->EnableRead(value != 0);
  if (pFrame->isVisible())
    pFrame->InvalidateInParent();
}

void CPopup_Note::Refresh() {
  CPopup_Note_Frame* pFrame = GetFrame();
  if (pFrame && pFrame->isVisible())
    pFrame->InvalidateInParent();
}

void CPopup_Note::Activate(IPWL_NoteItem* pItem) {
  CPopup_Note_Frame* pFrame = GetFrame();
  if (!pFrame || !pFrame->isVisible())
    return;
  pFrame->setFocus(Qt::OtherFocusReason);
  // Taking the focus normally activates the note through focusInEvent. This covers a frame that
  // already had the focus and so got no such event.
  if (!pFrame->IsActive())
    pFrame->ActivateNote();
  // Comes last because ActivateNote puts the focus back on the item that had it before.
  if (pItem)
    pItem->SetFocus();
}

void CPopup_Note::BringToTop() {
  if (CPopup_Note_Frame* pFrame = GetFrame())
    pFrame->raise();
}

void CPopup_Note::LoadUIStrings() {
  if (CPopup_Note_Frame* pFrame = GetFrame())
    pFrame->LoadUIStrings();
}

void CPopup_Note::ResetState() {
  CPopup_Note_Frame* pFrame = GetFrame();
  // Passing true also clears the document's selection if the popup set it.
  if (pFrame && pFrame->IsActive())
    pFrame->DeactivateNote(true);
}

int CPopup_Note::IsVisible() {
  return m_pFrame && m_pFrame->IsWindowCreated() && m_pFrame->isVisible() ? 1 : 0;
}

int CPopup_Note::IsCreated() {
  return m_pFrame && m_pFrame->IsWindowCreated() ? 1 : 0;
}

IPWL_NoteItem* CPopup_Note::GetContentsItem() {
  CPopup_Note_Frame* pFrame = GetFrame();
  return pFrame ? pFrame->GetNote() : nullptr;
}

void CPopup_Note::GetWindowRect(FX_RECT& rect) {
  CPopup_Note_Frame* pFrame = GetFrame();
  rect = pFrame ? pFrame->GetClientWindowRect() : FX_RECT();
}

void CPopup_Note::GetScrollPos(POINT& point) {
  CPopup_Note_Frame* pFrame = GetFrame();
  point = pFrame ? pFrame->GetAnchorDevice() : POINT{0, 0};
}

HWND CPopup_Note::GetHwnd() {
  CPopup_Note_Frame* pFrame = GetFrame();
  return pFrame ? platform::GetWidgetHandle(pFrame) : nullptr;
}

void CPopup_Note::GetContentRect() {
  if (CPopup_Note_Frame* pFrame = GetFrame())
    pFrame->FollowPage();
}

void CPopup_Note::InvalidateInParent() {
  if (CPopup_Note_Frame* pFrame = GetFrame())
    pFrame->InvalidateInParent();
}

// The frame gives up its ownership of the bitmap, so the caller has to delete it.
CFX_DIBitmap* CPopup_Note::RenderToBitmap() {
  CPopup_Note_Frame* pFrame = GetFrame();
  return pFrame ? pFrame->RenderToBitmap() : nullptr;
}
