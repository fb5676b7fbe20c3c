/*
 * Hosts a CPWL_Note control in a Qt child widget of the page view: Qt mouse, key, focus and paint
 * events go down to the control, and its focus, undo and colour callbacks come back up. One page
 * point is kept for the window's corner and another for the rope's anchor, so both can be found
 * again after the view has scrolled. CreateNoteWindow must run before the control is used, and
 * DestroyNoteWindow leaves a fresh control for the next creation. Gaining or losing the focus
 * switches activation, and with it the opacity, the selection handler and the remembered text
 * selection.
 */
#include "annot/popups/CPopup_Note_Frame.h"

#include <QApplication>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <map>
#include <cmath>
#include <cstring>

#include "annot/framework/CPDE_AnnotEditInputMethod.h"
#include "annot/framework/CPDE_AnnotSpellCheck.h"
#include "annot/popups/CPopup_EditUndoItem.h"
#include "annot/popups/CPopup_Note.h"
#include "annot/popups/CPopup_Note_Rope.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_InputMethod.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PlatformHandler.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_DataCollector.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_DataCollectorImpl.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/window_handles.h"
#include "text/controls/CPWL_CreateParam.h"
#include "text/controls/CPWL_Edit.h"
#include "text/controls/CPWL_Note.h"
#include "text/controls/pwl_wnd_constants.h"
#include "text/engine/CPWL_FontMap.h"

namespace {

// In pixels, for width and height alike. ClampToPage applies it before the page limits, so a
// visible area smaller than this still wins.
constexpr int kMinNoteSize = 100;

// Frames with an open edit undo, by the number handed to the undo service.
std::map<int, CPopup_Note_Frame*>& EditUndoFrames() {
  static std::map<int, CPopup_Note_Frame*> frames;
  return frames;
}
constexpr char kSelectionType[] = "PopupSelect";

}  // namespace

// Turns the percent setting into an alpha from 0 to 255. The default of 70 gives 70 * 255 / 100 =
// 178 in whole numbers, the same value as without a registry; settings outside 0 to 100 are cut to
// the ends.
int GetPopupOpacity(IPDE_App* pApp) {
  IReader_RegistryManager* pRegistry = pApp ? pApp->GetRegistryManager() : nullptr;
  if (!pRegistry)
    return 178;
  const int value = pRegistry->GetInt(u"Annotation", u"PopupOpacity", 70);
  if (value > 100)
    return 255;
  if (value < 0)
    return 0;
  return value * 255 / 100;
}

CPopup_Note_Frame::CPopup_Note_Frame(CPopup_Note* pOwner, IPDE_PageView* pPageView, IPWL_FontMap* pFontMap,
                                     IPWL_NoteNotify* pNotify)
    : m_pOwner(pOwner), m_pFontMap(pFontMap), m_pNotify(pNotify), m_pPageView(pPageView) {
  m_pNote = std::make_unique<CPWL_Note>(pOwner, pNotify, this);
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  // Fetched once and kept, so the destructor can still reach the application after it has cleared
  // the page view pointer.
  m_pApp = pDoc ? pDoc->GetApp() : nullptr;
  m_pSpellCheck = std::make_unique<CPDE_AnnotSpellCheck>(m_pApp, u"ANNOT");
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_InputMethodEnabled);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt sends moves only while a button is held, and the control would not learn
  // of plain hovering.
  setMouseTracking(true);
  hide();
}

CPopup_Note_Frame::~CPopup_Note_Frame() {
  // An OnEndEditUndo that arrives later with this number then finds no entry instead of a deleted
  // frame.
  if (m_nEditUndoId)
    EditUndoFrames().erase(m_nEditUndoId);
  // The page view may be gone already (its window deletes this one as a
  // child): nothing outside is told or asked any more.
  m_pPageView = nullptr;
  m_bNotify = 0;
  // Hiding a focused window passes the focus on, possibly to a window that
  // is being destroyed with this one: the focus is dropped instead.
  clearFocus();
  // Dropping the focus above may have unregistered the handler already through focusOutEvent; the
  // flag keeps it from being done twice.
  if (m_pApp && m_bSelectionRegistered)
    m_pApp->UnregisterSelectionHandler(this);
  m_pInputMethod = nullptr;
  // Must precede the two releases below: it still works on m_pNote, and taking the focus off the
  // control can call OnKillFocus, which uses m_InputMethods.
  DestroyNoteWindow();
  m_pNote.reset();
  m_InputMethods.clear();
}

IPDE_PEDocument* CPopup_Note_Frame::GetDocument() const {
  IPDE_PEPage* pPage = m_pPageView ? m_pPageView->GetPage() : nullptr;
  return pPage ? pPage->GetDocument() : nullptr;
}

// Puts the frame under the page view's widget and creates the control in it, still hidden. Returns
// false when the view has no widget. The control starts with an empty rectangle and gets its real
// size from SizeNoteToWindow.
bool CPopup_Note_Frame::CreateNoteWindow() {
  QWidget* pParent = m_pPageView ? platform::GetHandleWidget(m_pPageView->GetWindowHandle()) : nullptr;
  if (!pParent)
    return false;
  setParent(pParent);
  if (pParent->window() && pParent->window()->layoutDirection() == Qt::RightToLeft)
    setLayoutDirection(Qt::RightToLeft);
  hide();
  m_bCreated = true;
  m_pInputMethod = static_cast<IPDE_InputMethod*>(m_pPageView->GetInputMethod());

  CPWL_CreateParam cp;
  cp.rect = CFX_FloatRect();
  cp.systemHandler = GetPlatformHandler(m_pApp);
  cp.fontMap = m_pFontMap;
  // The control asks this frame for its matrix and menu strings through the provider, and reports
  // focus changes through the focus handler.
  cp.provider = this;
  cp.focusHandler = this;
  cp.flags = PWL_STYLE_VISIBLE | PWL_STYLE_BORDER | PWL_STYLE_BACKGROUND;
  if (auto* pMap = dynamic_cast<CPWL_FontMap*>(m_pFontMap)) {
    const int32_t index = pMap->FindOrAddFont("Arial", 1, 0, 1, 0, 0);
    // A negative index means that the font could not be found or added, and font 0 is used
    // instead.
    cp.fontIndex = index >= 0 ? index : 0;
  }
  cp.fontSize = 13;
  cp.textColor = PWL_Color(COLORTYPE_GRAY, 0);
  cp.borderStyle = 0;
  cp.borderWidth = 1;
  cp.borderColor = PWL_Color(COLORTYPE_RGB, 80 / 255.0f, 80 / 255.0f, 80 / 255.0f);
  // The value is an alpha, so 255 means opaque.
  cp.transparency = m_bUseOpacity ? GetPopupOpacity(m_pApp) : 255;
  cp.attachedHWnd = platform::GetWidgetHandle(this);
  cp.attachedData = this;
  cp.spellCheck = m_pSpellCheck.get();
  m_pNote->Create(cp);
  m_pNote->RePosChildWnd();
  LoadUIStrings();
  return true;
}

void CPopup_Note_Frame::DestroyNoteWindow() {
  if (!m_bCreated)
    return;
  // The notify is told while the control still exists. Only then is the control muted, so that
  // losing the focus and being destroyed are not reported as well.
  if (m_bNotify && m_pNotify)
    m_pNotify->OnNoteNotify();
  m_pNote->EnableNotify(false);
  m_pNote->KillFocus();
  m_pNote->Destroy();
  m_pNote = std::make_unique<CPWL_Note>(m_pOwner, m_pNotify, this);
  // The rope is a child of the page view's widget and not of this frame, so it would not go away
  // with the frame.
  delete m_pRope.data();
  m_bCreated = false;
  hide();
}

void CPopup_Note_Frame::LoadUIStrings() {
  m_pNote->SetOptionsText(u"Options");
  m_pNote->SetReplyString(u"Reply");
  m_pNote->SetReplyAuthorFormat(u"<AUTHOR_NAME>", true);
  m_pNote->SetReplyAuthorFormat(u"<AUTHOR_NAME> to <PARENT_AUTHOR_NAME>", false);
}

// ---------------------------------------------------------------------------
// Placement

FX_RECT CPopup_Note_Frame::GetClientWindowRect() const {
  // Right and bottom are exclusive: left 10 and width 100 give 110, where QRect::right() would
  // give 109.
  const QRect g = geometry();
  return FX_RECT(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
}

// Fits a rectangle into the part of the page that shows in the parent widget: it is first grown to
// the minimum size, then cut to the visible size if it is too large, and last shifted inside. Here
// visible is that part, while page is the whole page and may reach beyond the widget.
FX_RECT CPopup_Note_Frame::ClampToPage(FX_RECT rect) const {
  FX_RECT visible;
  if (m_pPageView)
    m_pPageView->GetPageDeviceRect(visible);
  FX_RECT page = visible;
  if (QWidget* pParent = parentWidget()) {
    visible.left = std::max(visible.left, 0);
    visible.top = std::max(visible.top, 0);
    visible.right = std::min(visible.right, pParent->width());
    visible.bottom = std::min(visible.bottom, pParent->height());
  }
  // The height asked for, remembered because the steps below may cut it.
  const int entryHeight = rect.bottom - rect.top;
  if (rect.right - rect.left < kMinNoteSize)
    rect.right = rect.left + kMinNoteSize;
  if (rect.bottom - rect.top < kMinNoteSize)
    rect.bottom = rect.top + kMinNoteSize;
  if (visible.right - visible.left < rect.right - rect.left) {
    rect.left = visible.left;
    rect.right = visible.right;
  }
  if (visible.bottom - visible.top < rect.bottom - rect.top) {
    rect.top = visible.top;
    rect.bottom = visible.bottom;
  }
  // Moves a span inside the limits and keeps its length: 450 to 600 against 0 to 500 becomes 350
  // to 500. The span is no longer than the limits by now, so the second step cannot push it out at
  // the low end.
  auto shift = [](int& a, int& b, int lo, int hi) {
    if (a < lo) {
      b += lo - a;
      a = lo;
    }
    if (b > hi) {
      a -= b - hi;
      b = hi;
    }
  };
  shift(rect.left, rect.right, visible.left, visible.right);
  shift(rect.top, rect.bottom, visible.top, visible.bottom);
  // A note cut to the visible height gets its full height back if the page has room outside the
  // view. With a page from -300 to 900, a visible part from 0 to 400 and 600 asked for, 400 - 600
  // = -200 still lies on the page, so top becomes -200. Growing upwards is tried first, then
  // downwards; if neither fits, the cut stays.
  if (rect.bottom - rect.top == visible.bottom - visible.top && entryHeight > rect.bottom - rect.top) {
    if (rect.bottom - entryHeight >= page.top)
      rect.top = rect.bottom - entryHeight;
    else if (rect.top + entryHeight <= page.bottom)
      rect.bottom = rect.top + entryHeight;
  }
  return rect;
}

// Placing, dragging and following the page all move the window through here, and the flags pick
// the side effects. The clamp comes first so that the geometry, the stored page point and the
// reported rectangle agree.
void CPopup_Note_Frame::PlaceWindow(FX_RECT rect, bool bUpdatePagePos, bool bRepaintParent, bool bSkipUnchanged,
                                    bool bReport, bool bClamp, bool bToTop) {
  if (bClamp)
    rect = ClampToPage(rect);
  const FX_RECT old = GetClientWindowRect();
  if (bSkipUnchanged && old == rect)
    return;
  setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (bToTop)
    raise();
  if (bRepaintParent)
    InvalidateInParent();
  // FollowPage passes false here, since turning the rounded pixels back into page units on every
  // redraw would let the note drift.
  if (bUpdatePagePos && m_pPageView)
    m_pPageView->DevicePointToPage(rect.left, rect.top, m_PagePosX, m_PagePosY);
  if (bReport && m_bNotify && m_pNotify)
    m_pNotify->OnSetPopupRect(static_cast<float>(rect.left), static_cast<float>(rect.top),
                              static_cast<float>(rect.right), static_cast<float>(rect.bottom));
  // A rope on show still points to the old place and is computed again.
  if (m_pRope && m_pRope->isVisible())
    ShowRope(true);
}

void CPopup_Note_Frame::FollowPage() {
  // During a drag the mouse decides the place, and the stored page point must not pull the window
  // back.
  if (m_nDragMode != kDragNone || !m_pPageView)
    return;
  int x = 0;
  int y = 0;
  m_pPageView->PagePointToDevice(m_PagePosX, m_PagePosY, x, y);
  // The size stays in pixels, so zooming moves the note without scaling it. A clamped place is not
  // stored, so the note returns to its page point once there is room again.
  PlaceWindow(FX_RECT(x, y, x + width(), y + height()), false, true, true, false, true);
}

void CPopup_Note_Frame::InvalidateInParent() {
  // The note can be translucent, so the page under it has to be drawn again too.
  if (QWidget* pParent = parentWidget())
    pParent->update(geometry());
  update();
}

POINT CPopup_Note_Frame::GetAnchorDevice() const {
  int x = 0;
  int y = 0;
  if (m_pPageView)
    m_pPageView->PagePointToDevice(m_AnchorX, m_AnchorY, x, y);
  return POINT{x, y};
}

void CPopup_Note_Frame::SizeNoteToWindow() {
  // Refresh is off during the move, so the control does not ask for a repaint halfway through its
  // new layout.
  m_pNote->EnableRefresh(false);
  m_pNote->Move(CFX_FloatRect(0, 0, static_cast<float>(width()), static_cast<float>(height())), true, false);
  m_pNote->EnableRefresh(true);
}

void CPopup_Note_Frame::ShowNote(bool bShow) {
  if (bShow) {
    // Sized before it is shown, so that the first paint already has the right layout.
    SizeNoteToWindow();
    show();
  } else {
    hide();
    if (m_pRope)
      m_pRope->SetRopeVisible(false);
  }
  if (m_bNotify && m_pNotify)
    m_pNotify->OnSetVisible(bShow);
}

// ---------------------------------------------------------------------------
// Opacity, activation, rope

int CPopup_Note_Frame::GetNoteAlpha() const {
  return m_pNote->GetTransparency();
}

void CPopup_Note_Frame::SetNoteAlpha(int alpha) {
  if (m_pNote->GetTransparency() == alpha)
    return;
  m_pNote->SetTransparency(alpha);
  InvalidateInParent();
}

// An active note is kept opaque, so a changed setting reaches it only when it is deactivated.
void CPopup_Note_Frame::ApplyOpacity() {
  if (!m_bActive && m_bUseOpacity)
    SetNoteAlpha(GetPopupOpacity(m_pApp));
}

// The field gates the frame's own reports and EnableNotify those of the control, so both have to
// change together.
void CPopup_Note_Frame::SetOwnerValue(int bEnable) {
  m_bNotify = bEnable;
  m_pNote->EnableNotify(bEnable != 0);
}

void CPopup_Note_Frame::ActivateNote() {
  if (isVisible()) {
    raise();
    SetNoteAlpha(255);
    // The remembered item may have been deleted since, so the control is asked whether it still
    // holds it before the pointer is used.
    if (m_pLastFocusedItem && m_pNote->ContainsItem(m_pLastFocusedItem)) {
      m_pLastFocusedItem->SetFocus();
      m_pLastFocusedItem->SetSel(m_nSelStart, m_nSelEnd);
    } else {
      m_pNote->SetFocus();
    }
    if (m_bNotify && m_pNotify)
      m_pNotify->OnItemNotify(1);
    // Claims the document's selection under the same type name that GetType returns.
    if (IPDE_PEDocument* pDoc = GetDocument())
      pDoc->SetSelection(kSelectionType, nullptr);
  }
  m_bActive = true;
}

void CPopup_Note_Frame::DeactivateNote(bool bClearSelection) {
  // Cleared first, so that a ReleaseSelection caused by the steps below does not enter this method
  // again.
  m_bActive = false;
  // The item and its selected range have to be read before KillFocus takes the focus away;
  // ActivateNote restores both.
  m_pLastFocusedItem = m_pNote->GetFocusedNoteItem();
  // What the user wrote stays out of the usage records: one event for the
  // note and one for every reply below it tell only that they were edited.
  if (IReader_DataCollector* pCollector = ::GetDataCollector())
    ReportEdits(pCollector, m_pNote.get(), 0);
  if (m_pLastFocusedItem) {
    int32_t start = -1;
    int32_t end = -1;
    m_pLastFocusedItem->GetSel(start, end);
    m_nSelStart = start;
    m_nSelEnd = end;
  }
  m_pNote->KillFocus();
  if (m_pRope)
    m_pRope->SetRopeVisible(false);
  if (isVisible()) {
    if (m_bUseOpacity)
      SetNoteAlpha(GetPopupOpacity(m_pApp));
    if (m_bNotify && m_pNotify)
      m_pNotify->OnItemNotify(0);
  }
  IPDE_PEDocument* pDoc = GetDocument();
  CFX_ByteString type;
  // Clears only a selection of the popup's own type, so one that something else has set meanwhile
  // is left alone.
  if (bClearSelection && pDoc && pDoc->GetSelectionType(type) == kSelectionType)
    pDoc->ClearSelection(1);
}

// The note itself is depth 0. The limit bounds the recursion, and replies nested deeper than 256
// levels are passed over.
void CPopup_Note_Frame::ReportEdits(IReader_DataCollector* pCollector, IPWL_NoteItem* pItem, int depth) {
  if (!pItem || depth > 256)
    return;
  pCollector->CollectEvent(u"Note", u"Edit", u"");
  for (int32_t i = 0; i < pItem->CountSubItems(); ++i)
    ReportEdits(pCollector, pItem->GetSubItem(i), depth + 1);
}

void CPopup_Note_Frame::ShowRope(bool bShow) {
  QWidget* pParent = parentWidget();
  if (!pParent)
    return;
  if (!m_pRope)
    m_pRope = new CPopup_Note_Rope(pParent);
  // Comes before the anchor is read below, so an anchor set during this call is already used.
  if (m_pNotify)
    m_pNotify->OnDrawNoteIcon(m_pPageView, m_pOwner);
  if (bShow) {
    int32_t alpha = 0;
    float r = 0, g = 0, b = 0;
    PWL_ColorToRGB(m_pNote->GetBkColor(), alpha, r, g, b);
    // A COLORREF holds red in its lowest byte, then green, then blue: r 1, g 0.5 and b 0 give 255
    // | 127 << 8, which is 0x007FFF.
    m_pRope->SetRopeColor(static_cast<COLORREF>(static_cast<int>(r * 255)) | (static_cast<int>(g * 255) << 8) |
                          (static_cast<int>(b * 255) << 16));
    // The rope lies beside this frame in the parent widget, so the caption is turned into frame
    // pixels and then moved by the frame's corner to match the anchor and the window.
    FX_RECT caption = ControlToWindow(m_pNote->GetCaptionRect());
    const FX_RECT window = GetClientWindowRect();
    caption.left += window.left;
    caption.right += window.left;
    caption.top += window.top;
    caption.bottom += window.top;
    m_pRope->ComputeRope(GetAnchorDevice(), window, caption);
  }
  if (m_pRope->isVisible() != bShow)
    m_pRope->SetRopeVisible(bShow);
}

// The control measures y upwards from the bottom edge and the window downwards from the top: at
// height 200 a top of 190 becomes 10. Adding 0.5 before the cast rounds positive values to the
// nearest pixel.
FX_RECT CPopup_Note_Frame::ControlToWindow(const CFX_FloatRect& rect) const {
  const float h = static_cast<float>(height());
  return FX_RECT(static_cast<int>(rect.left + 0.5f), static_cast<int>(h - rect.top + 0.5f),
                 static_cast<int>(rect.right + 0.5f), static_cast<int>(h - rect.bottom + 0.5f));
}

CFX_PointF CPopup_Note_Frame::ToControl(const QPointF& point) const {
  return CFX_PointF(static_cast<float>(point.x()), static_cast<float>(height() - point.y()));
}

// ---------------------------------------------------------------------------
// Providers

CFX_Matrix CPopup_Note_Frame::GetWindowMatrix(void* /*pAttachedData*/) {
  // The same flip as a matrix: y becomes height - y.
  return CFX_Matrix(1, 0, 0, -1, 0, static_cast<float>(height()));
}

CFX_WideString CPopup_Note_Frame::LoadPopupMenuString(CPWL_Wnd* /*pWnd*/, int32_t nIndex) {
  IPDE_Annot* pBase = GetBaseAnnot(m_pApp);
  CFX_WideString text;
  if (pBase)
    pBase->LoadPopupMenuString(text, GetDocument(), static_cast<UINT>(nIndex));
  return text;
}

// The history belongs to the document, not to the edit; the cast only checks that the asking
// window is an edit control.
bool CPopup_Note_Frame::CanUndo(CPWL_Wnd* pWnd) {
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  return dynamic_cast<CPWL_EditCtrl*>(pWnd) && pUndo && pUndo->CanUndo(GetDocument());
}

bool CPopup_Note_Frame::CanRedo(CPWL_Wnd* pWnd) {
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  return dynamic_cast<CPWL_EditCtrl*>(pWnd) && pUndo && pUndo->CanRedo(GetDocument());
}

void CPopup_Note_Frame::Undo(CPWL_Wnd* pWnd) {
  if (IPDE_Undo* pUndo = dynamic_cast<CPWL_EditCtrl*>(pWnd) ? GetUndo(m_pApp) : nullptr)
    pUndo->Undo(GetDocument());
}

void CPopup_Note_Frame::Redo(CPWL_Wnd* pWnd) {
  if (IPDE_Undo* pUndo = dynamic_cast<CPWL_EditCtrl*>(pWnd) ? GetUndo(m_pApp) : nullptr)
    pUndo->Redo(GetDocument());
}

void CPopup_Note_Frame::OnSetBkColor(const PWL_Color& color) {
  // Nothing is lost without a rope, since ShowRope reads the note's colour when it makes one.
  if (!m_pRope)
    return;
  int32_t alpha = 0;
  float r = 0, g = 0, b = 0;
  PWL_ColorToRGB(color, alpha, r, g, b);
  m_pRope->SetRopeColor(static_cast<COLORREF>(static_cast<int>(r * 255)) | (static_cast<int>(g * 255) << 8) |
                        (static_cast<int>(b * 255) << 16));
}

void CPopup_Note_Frame::OnSetFocus(CPWL_Wnd* pWnd) {
  auto* pEdit = dynamic_cast<CPWL_Edit*>(pWnd);
  // The cast alone would also accept classes derived from CPWL_Edit; the name test keeps out those
  // that report another name.
  if (!pEdit || pWnd->GetClassName() != "CPWL_Edit")
    return;
  auto pHandler = std::make_unique<CPDE_AnnotEditInputMethod>(pEdit);
  if (m_pInputMethod) {
    m_pInputMethod->SetHandler(pHandler.get());
    m_pInputMethod->Activate();
  }
  // The list owns the handler, while the input method was given only a raw pointer. Growing the
  // list moves the owning pointers and not the handlers, so that pointer stays valid.
  m_InputMethods.push_back(std::move(pHandler));
  pEdit->SetEditNotify(this);
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  if (pUndo && GetDocument()) {
    static int s_nextId = 0;
    if (!m_nEditUndoId) {
      // The undo service gets a number instead of a pointer, so that a late callback can be
      // checked against the map. Numbers start at 1 because 0 means that the frame has none yet.
      m_nEditUndoId = ++s_nextId;
      EditUndoFrames()[m_nEditUndoId] = this;
    }
    pUndo->BeginEditUndo(GetDocument(), &CPopup_Note_Frame::OnEndEditUndo, m_nEditUndoId);
  }
}

void CPopup_Note_Frame::OnEndEditUndo(intptr_t nData) {
  auto it = EditUndoFrames().find(nData);
  if (it == EditUndoFrames().end())
    return;
  // The editing ends as if the window lost the focus, without telling the
  // annotation.
  CPopup_Note_Frame* pFrame = it->second;
  // SetOwnerValue mutes the control as well, so the old value is put back through it and not by
  // assigning the field.
  const int bNotify = pFrame->m_bNotify;
  pFrame->SetOwnerValue(0);
  pFrame->LoseWindowFocus();
  pFrame->SetOwnerValue(bNotify);
}

void CPopup_Note_Frame::OnKillFocus(CPWL_Wnd* pWnd) {
  auto* pEdit = dynamic_cast<CPWL_Edit*>(pWnd);
  if (!pEdit || pWnd->GetClassName() != "CPWL_Edit")
    return;
  // Reverses OnSetFocus. The input method has to let go of the handler before the erase below
  // destroys it.
  if (m_pInputMethod) {
    m_pInputMethod->Deactivate();
    m_pInputMethod->ClearHandler();
  }
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  if (pUndo && GetDocument())
    pUndo->EndEditUndo(GetDocument());
  m_InputMethods.erase(std::remove_if(m_InputMethods.begin(), m_InputMethods.end(),
                                      [&](const std::unique_ptr<CPDE_AnnotEditInputMethod>& p) {
                                        return p->GetEdit() == pEdit;
                                      }),
                       m_InputMethods.end());
  pEdit->SetEditNotify(nullptr);
}

// ---------------------------------------------------------------------------
// Selection handler: the edit of the focused item

CPWL_Edit* CPopup_Note_Frame::FocusedEdit() const {
  // Looked up anew for each command because the focused item can change in between. With no
  // focused edit the commands below return 0.
  CPWL_NoteItem* pItem = m_pNote ? m_pNote->GetFocusedNoteItem() : nullptr;
  return pItem ? pItem->GetEdit() : nullptr;
}

CFX_ByteString& CPopup_Note_Frame::GetType(CFX_ByteString& type) {
  type = kSelectionType;
  return type;
}

int CPopup_Note_Frame::CanCopy(IPDE_PEDocument*, void*) {
  CPWL_Edit* p = FocusedEdit();
  return p && p->CanCopy();
}
// A result of 1 means that an edit took the command, not that any text was copied; cut, paste and
// delete work the same way.
int CPopup_Note_Frame::DoCopy(IPDE_PEDocument*, void*) {
  CPWL_Edit* p = FocusedEdit();
  if (!p)
    return 0;
  p->CopyText();
  return 1;
}
int CPopup_Note_Frame::CanCut(IPDE_PEDocument*, void*) {
  CPWL_Edit* p = FocusedEdit();
  return p && p->CanCut();
}
int CPopup_Note_Frame::DoCut(IPDE_PEDocument*, void*) {
  CPWL_Edit* p = FocusedEdit();
  if (!p)
    return 0;
  p->CutText();
  return 1;
}
int CPopup_Note_Frame::CanPaste(IPDE_PEDocument*, void*) {
  CPWL_Edit* p = FocusedEdit();
  return p && p->CanPaste();
}
int CPopup_Note_Frame::DoPaste(IPDE_PEDocument*, void*) {
  CPWL_Edit* p = FocusedEdit();
  if (!p)
    return 0;
  p->PasteText();
  return 1;
}
int CPopup_Note_Frame::CanDelete(IPDE_PEDocument*, void*) {
  CPWL_Edit* p = FocusedEdit();
  return p && p->CanClear();
}
int CPopup_Note_Frame::DoDelete(IPDE_PEDocument*, void*) {
  CPWL_Edit* p = FocusedEdit();
  if (!p)
    return 0;
  p->Clear();
  return 1;
}
int CPopup_Note_Frame::CanSelectAll(IPDE_PEDocument*, void*) {
  CPWL_Edit* p = FocusedEdit();
  return p && p->CanSelectAll();
}
int CPopup_Note_Frame::DoSelectAll(IPDE_PEDocument*, void*) {
  CPWL_Edit* p = FocusedEdit();
  if (!p)
    return 0;
  p->SelectAll();
  return 1;
}
int CPopup_Note_Frame::ClearSelection(IPDE_PEDocument*, void*) {
  CPWL_Edit* p = FocusedEdit();
  if (!p)
    return 0;
  // An empty range, which leaves the caret at the start of the text.
  p->SetSel(0, 0);
  return 1;
}
void CPopup_Note_Frame::ReleaseSelection(IPDE_PEDocument*, void*, int) {
  // Passes false because the document is already letting go of the selection and need not be asked
  // to clear it.
  if (m_bActive)
    DeactivateNote(false);
}

void CPopup_Note_Frame::OnBeginEditGroup(CPWL_Edit*) {
  if (IPDE_Undo* pUndo = GetUndo(m_pApp))
    pUndo->BeginGroup(GetDocument(), CFX_WideString(), 1);
}

void CPopup_Note_Frame::OnEndEditGroup(CPWL_Edit*) {
  if (IPDE_Undo* pUndo = GetUndo(m_pApp))
    pUndo->EndGroup(GetDocument(), 1);
}

void CPopup_Note_Frame::OnAddUndo(CPWL_Edit* pEdit) {
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  IPDE_PEDocument* pDoc = GetDocument();
  if (!pUndo || !pDoc)
    return;
  // The item is handed over to the undo service; this frame keeps no pointer to it.
  pUndo->AddItem(pDoc, new CPopup_EditUndoItem(pEdit, m_pApp), 1);
  pDoc->SetModified();
}

// ---------------------------------------------------------------------------
// Drawing

CFX_DIBitmap* CPopup_Note_Frame::RenderToBitmap() {
  CFX_FxgeDevice device;
  // A widget may have a width or height of 0, so each side is raised to at least 1 for the bitmap.
  if (!device.Create(std::max(1, width()), std::max(1, height()), FXDIB_Argb))
    return nullptr;
  // Opaque white, so a translucent note comes out blended with white.
  device.GetBitmap()->Clear(0xFFFFFFFF);
  const CFX_Matrix m(1, 0, 0, -1, 0, static_cast<float>(height()));
  m_pNote->DrawAppearance(&device, &m);
  return device.TakeBitmap().release();
}

void CPopup_Note_Frame::paintEvent(QPaintEvent* /*event*/) {
  CFX_FxgeDevice device;
  if (!device.Create(std::max(1, width()), std::max(1, height()), FXDIB_Argb))
    return;
  // White while the note is moved or resized; otherwise fully transparent, so that the page shows
  // through as far as the note's alpha allows. The range test depends on the order of the drag
  // mode values.
  device.GetBitmap()->Clear(m_nDragMode >= kDragMove && m_nDragMode <= kDragRightBottom ? 0xFFFFFFFF : 0);
  const CFX_Matrix m(1, 0, 0, -1, 0, static_cast<float>(height()));
  m_pNote->DrawAppearance(&device, &m);
  const CFX_DIBitmap* pBitmap = device.GetBitmap();
  // QImage only wraps the device's buffer and copies nothing, so the device must outlive the
  // drawing below.
  const QImage image(pBitmap->GetBuffer(), pBitmap->GetWidth(), pBitmap->GetHeight(), pBitmap->GetPitch(),
                     QImage::Format_ARGB32);
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

void CPopup_Note_Frame::resizeEvent(QResizeEvent* /*event*/) {
  // A resize can arrive before CreateNoteWindow has set up the control.
  if (m_bCreated)
    SizeNoteToWindow();
}

// ---------------------------------------------------------------------------
// Mouse and keys

FX_RECT CPopup_Note_Frame::DragRect(const QPoint& globalPos) const {
  const int dx = globalPos.x() - m_PressGlobal.x();
  const int dy = globalPos.y() - m_PressGlobal.y();
  // Starts from the rectangle at the press and adds the whole distance, not the last step, so
  // clamping on the way leaves no error behind. With the left bottom corner pulled 30 to the
  // right, left 200 becomes 230 and right stays, which makes the note 30 narrower.
  FX_RECT r = m_PressRect;
  switch (m_nDragMode) {
    case kDragMove:
      r = FX_RECT(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
      break;
    case kDragLeftBottom:
      r.left += dx;
      r.bottom += dy;
      break;
    case kDragRightBottom:
      r.right += dx;
      r.bottom += dy;
      break;
    default:
      break;
  }
  return ClampToPage(r);
}

void CPopup_Note_Frame::mousePressEvent(QMouseEvent* event) {
  // Only the left and the right button take the focus and activate the note.
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
    return;
  const CFX_PointF point = ToControl(event->position());
  setFocus(Qt::MouseFocusReason);
  // Runs before the control sees the press: ActivateNote restores the earlier focused item, and
  // the click can then choose another.
  ActivateNote();
  if (event->button() == Qt::RightButton) {
    m_pNote->OnRButtonDown(point);
    return;
  }
  m_nDragMode = m_pNote->NoteHitTest(point);
  m_PressGlobal = event->globalPosition().toPoint();
  m_PressRect = GetClientWindowRect();
  // The grab keeps moves and the release coming when the pointer leaves the frame.
  if (m_nDragMode != kDragOptions)
    grabMouse();
  m_pNote->OnLButtonDown(point);
  m_bFirstMoveDone = false;
}

bool CPopup_Note_Frame::IsButtonHeld() const {
  // Either sign is enough: a press on the options area sets a mode without a grab, and one on
  // plain content takes the grab while the mode stays at none.
  return m_nDragMode != kDragNone || QWidget::mouseGrabber() == this;
}

void CPopup_Note_Frame::FinishDrag(const QPoint& globalPos, const QPointF& localPos) {
  // Copied because the field is reset before the close box is tested.
  const int mode = m_nDragMode;
  const CFX_PointF point = ToControl(localPos);
  if (QWidget::mouseGrabber() == this)
    releaseMouse();
  if (mode >= kDragMove && mode <= kDragRightBottom && globalPos != m_PressGlobal) {
    // This placement reports the rectangle to the notify, while those during the drag do not, so a
    // whole drag gives one report. A click without movement places nothing.
    PlaceWindow(DragRect(globalPos), true, false, false, true, true, true);
    ShowRope(true);
  }
  // Reset before the calls below, so that whatever they set off no longer finds a drag in
  // progress.
  m_nDragMode = kDragNone;
  update();
  // Pressed on the close box and released on it again: the note closes.
  if (mode == kDragClose && m_pNote->NoteHitTest(point) == kDragClose)
    ShowNote(false);
  m_pNote->OnLButtonUp(point);
}

void CPopup_Note_Frame::mouseReleaseEvent(QMouseEvent* event) {
  const CFX_PointF point = ToControl(event->position());
  if (event->button() == Qt::RightButton) {
    // The context menu is a fallback for when the control has not used the click and no left
    // button action is going on. It gets screen coordinates.
    if (!m_pNote->OnRButtonUp(point) && m_nDragMode == kDragNone && m_bNotify && m_pNotify) {
      const QPoint g = event->globalPosition().toPoint();
      m_pNotify->OnContextMenu(g.x(), g.y());
    }
    return;
  }
  if (event->button() != Qt::LeftButton)
    return;
  FinishDrag(event->globalPosition().toPoint(), event->position());
}

void CPopup_Note_Frame::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    m_pNote->OnLButtonDblClk(ToControl(event->position()));
}

void CPopup_Note_Frame::mouseMoveEvent(QMouseEvent* event) {
  if (m_nDragMode >= kDragMove && m_nDragMode <= kDragRightBottom) {
    const QPoint g = event->globalPosition().toPoint();
    // A move event at the press point is no drag yet: the rope stays and the note is not placed.
    if (g == m_PressGlobal)
      return;
    // The rope is hidden once at the first real movement, and FinishDrag brings it back at the new
    // place.
    if (!m_bFirstMoveDone) {
      m_bFirstMoveDone = true;
      if (m_pRope)
        m_pRope->SetRopeVisible(false);
    }
    PlaceWindow(DragRect(g), true, false, false, false, true);
    return;
  }
  // Reached in the other modes too, so the control still follows the pointer while, for example,
  // text is being selected.
  m_pNote->OnMouseMove(ToControl(event->position()));
}

void CPopup_Note_Frame::wheelEvent(QWheelEvent* event) {
  // A note without the focus leaves the wheel to the page view: an ignored event goes on to the
  // parent widget.
  if (!hasFocus()) {
    if (m_pRope)
      m_pRope->SetRopeVisible(false);
    event->ignore();
    return;
  }
  // Accepted without effect, so that the page does not scroll away under a drag.
  if (m_nDragMode != kDragNone) {
    event->accept();
    return;
  }
  if (m_pRope)
    m_pRope->SetRopeVisible(false);
  if (!rect().contains(event->position().toPoint())) {
    event->ignore();
    return;
  }
  // One notch of a common wheel gives 120, and rolling it back gives -120.
  if (m_pNote->OnMouseWheel(static_cast<int16_t>(event->angleDelta().y()), ToControl(event->position()))) {
    event->accept();
    update();
    return;
  }
  // The page view scrolls instead.
  event->ignore();
}

void CPopup_Note_Frame::keyPressEvent(QKeyEvent* event) {
  if (m_nDragMode != kDragNone)
    return;
  // One Qt event can carry a key, a character or both, and zero means that there is none. The key
  // goes to the control before the character.
  if (const UINT vk = platform::VirtualKeyOfEvent(*event))
    m_pNote->OnKeyDown(static_cast<uint16_t>(vk));
  if (const FX_WCHAR ch = platform::CharCodeOfEvent(*event))
    m_pNote->OnChar(ch);
  update();
}

void CPopup_Note_Frame::inputMethodEvent(QInputMethodEvent* event) {
  // Only finished text is passed on; text still being composed is not shown in the note.
  const QString text = event->commitString();
  if (text.isEmpty())
    return;
  const std::u16string u16 = text.toStdU16String();
  // The last handler belongs to the edit that was focused most recently. The length counts UTF-16
  // units, so a character outside the basic plane counts as two.
  if (!m_InputMethods.empty())
    m_InputMethods.back()->OnCompositionResult(u16.data(), static_cast<int>(u16.size()));
  update();
}

void CPopup_Note_Frame::focusInEvent(QFocusEvent* /*event*/) {
  // Registered before ActivateNote claims the document's selection, so the handler for that type
  // is in place by then.
  if (m_pApp && !m_bSelectionRegistered) {
    m_pApp->RegisterSelectionHandler(this);
    m_bSelectionRegistered = true;
  }
  ActivateNote();
}

void CPopup_Note_Frame::focusOutEvent(QFocusEvent* /*event*/) {
  LoseWindowFocus();
}

void CPopup_Note_Frame::LoseWindowFocus() {
  // Deactivation comes first, so the handler is still registered while the document's selection is
  // cleared. The two tests make a second call do nothing, as when the real loss of focus follows
  // OnEndEditUndo.
  if (m_bActive)
    DeactivateNote(true);
  if (m_pApp && m_bSelectionRegistered) {
    m_pApp->UnregisterSelectionHandler(this);
    m_bSelectionRegistered = false;
  }
}

void CPopup_Note_Frame::enterEvent(QEnterEvent* /*event*/) {
  // Computes the rope anew each time, so it fits even if the page has moved while it was hidden.
  ShowRope(true);
}

void CPopup_Note_Frame::leaveEvent(QEvent* /*event*/) {
  if (m_pRope)
    m_pRope->SetRopeVisible(false);
}
