/*
 * Owns an edit engine and stands between it and the window system. Keys, characters and mouse
 * events go down to the engine as edit operations, while the engine reports caret, scroll range
 * and repaint needs back through the IOn... callbacks. Caret and scroll reports are packed into
 * small records and sent through OnNotify, which hands them to the caret child or the vertical
 * scroll bar; a scroll bar movement returns the same way and sets the engine's scroll position.
 * The mouse-down flag is shared state: while it is set, moves extend the drag and keys are
 * swallowed. Methods that look at the caret move the engine's shared iterator and put it back
 * afterwards.
 */
#include "text/controls/CPWL_EditCtrl.h"

#include "api/IPDE_PlatformHandler.h"
#include "engine/graphics/CFX_Matrix.h"
#include "platform/ui/key_codes.h"
#include "text/controls/CPWL_Caret.h"
#include "text/controls/CPWL_ScrollBar.h"
#include "text/controls/IPWL_Edit_Notify.h"
#include "text/engine/CFVT_Line.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_Edit_Iterator.h"
#include "text/engine/IPWL_FontMap.h"
#include "text/engine/edit_engine_support.h"

namespace {

using fxedit::kTolerance;

// Puts the edit's iterator back where it stood.
using IteratorKeeper = fxedit::PlaceSaver<IFX_Edit_Iterator>;

// 0..1 components as one byte each, red in the lowest byte.
uint32_t PackRGB(const PWL_Color& color) {
  // Each component is scaled by 255 and cut, not rounded, to an integer. Red 1, green 0.5 and blue
  // 0 give 255, 127 and 0, packed as 0x007FFF.
  int32_t alpha = 0;
  float r = 0, g = 0, b = 0;
  PWL_ColorToRGB(color, alpha, r, g, b);
  auto byte = [](float v) { return static_cast<uint32_t>(static_cast<int32_t>(v * 255) & 0xFF); };
  return byte(b) << 16 | byte(g) << 8 | byte(r);
}

}  // namespace

// The engine lives exactly as long as the control: made here, deleted in the destructor.
CPWL_EditCtrl::CPWL_EditCtrl() : m_pEdit(IFX_Edit::NewEdit()) {}

CPWL_EditCtrl::~CPWL_EditCtrl() {
  IFX_Edit::DelEdit(m_pEdit);
}

// Creation -----------------------------------------------------------------

void CPWL_EditCtrl::OnCreate(CPWL_CreateParam& cp) {
  // The same value SetCursor passes for horizontal text.
  cp.cursorType = 3;
}

void CPWL_EditCtrl::CreateChildWnd(const CPWL_CreateParam& cp) {
  // A read-only control gets no caret child, so ShowCaret has to cope with a null pointer. The
  // second test keeps a repeated call from creating another caret over the first.
  if (IsReadOnly() || m_pEditCaret) return;
  CPWL_CreateParam ecp = cp;
  // The caret starts with an empty rectangle and no border; its place comes later through
  // ShowCaret.
  ecp.rect = CFX_FloatRect();
  ecp.flags = PWL_STYLE_CHILDMATRIX | PWL_STYLE_NOCLIP;
  ecp.borderStyle = PBS_SOLID;
  ecp.borderWidth = 0;
  ecp.parent = this;
  m_pEditCaret = new CPWL_Caret();
  m_pEditCaret->Create(ecp);
}

void CPWL_EditCtrl::OnCreated() {
  if (!m_pEdit) return;
  // The font size, rich mode, font map and notify target are all handed over before Initialize, so
  // the engine starts with them in place and its reports from then on reach this control.
  const CPWL_CreateParam cp = GetCreateParam();
  SetFontSize(cp.fontSize);
  if (HasFlag(PWL_EDIT_RICH)) m_pEdit->SetRichText(1, 1);
  m_pEdit->SetFontMap(GetFontMap(), cp.fontIndex);
  m_pEdit->SetNotify(this);
  m_pEdit->Initialize();
}

void CPWL_EditCtrl::RePosChildWnd() {
  // The plate is the area the engine lays text out in, so it has to follow the client rectangle
  // whenever the window is repositioned.
  if (m_pEdit) m_pEdit->SetPlateRect(GetClientRect(), 1, 0);
}

// Forwarders ---------------------------------------------------------------

float CPWL_EditCtrl::GetFontSize() const {
  return m_pEdit ? m_pEdit->GetFontSize() : 0;
}

void CPWL_EditCtrl::SetFontSize(float fFontSize) {
  if (m_pEdit) m_pEdit->SetFontSize(fFontSize, 1);
}

bool CPWL_EditCtrl::IsModified() const {
  return m_pEdit && m_pEdit->IsModified();
}

void CPWL_EditCtrl::SetText(const CFX_WideString& sText) {
  // Unlike the editing calls below, this has no read-only check, so a program can still fill a
  // read-only field.
  if (m_pEdit) m_pEdit->SetText(sText, 1, nullptr, nullptr, 0);
}

void CPWL_EditCtrl::Clear() {
  if (m_pEdit && !IsReadOnly()) m_pEdit->Clear();
}

void CPWL_EditCtrl::Delete() {
  if (m_pEdit && !IsReadOnly()) m_pEdit->Delete();
}

void CPWL_EditCtrl::Backspace() {
  if (m_pEdit && !IsReadOnly()) m_pEdit->Backspace();
}

void CPWL_EditCtrl::SelectAll() {
  if (m_pEdit) m_pEdit->SelectAll();
}

bool CPWL_EditCtrl::CanUndo() const {
  // Undo and Redo go through these tests, so the read-only rule and the null check hold for them
  // too.
  return m_pEdit && !IsReadOnly() && m_pEdit->CanUndo();
}

bool CPWL_EditCtrl::CanRedo() const {
  return m_pEdit && !IsReadOnly() && m_pEdit->CanRedo();
}

void CPWL_EditCtrl::Undo() {
  if (CanUndo()) m_pEdit->Undo();
}

void CPWL_EditCtrl::Redo() {
  if (CanRedo()) m_pEdit->Redo();
}

int32_t CPWL_EditCtrl::GetCaret() const {
  return m_pEdit ? m_pEdit->GetCaret() : -1;
}

void CPWL_EditCtrl::SetCaret(int32_t nPos) {
  if (m_pEdit) m_pEdit->SetCaret(nPos);
}

void CPWL_EditCtrl::EnableRefresh(bool bRefresh) {
  if (m_pEdit) m_pEdit->EnableRefresh(bRefresh ? 1 : 0);
}

CFX_PointF CPWL_EditCtrl::GetScrollPos() const {
  return m_pEdit ? m_pEdit->GetScrollPos() : CFX_PointF();
}

void CPWL_EditCtrl::SetScrollPos(const CFX_PointF& point) {
  if (m_pEdit) m_pEdit->SetScrollPos(point);
}

int32_t CPWL_EditCtrl::GetCharSet() const {
  // A negative character set means none was chosen and becomes 1, the field's initial value.
  return m_nCharSet < 0 ? 1 : m_nCharSet;
}

// Typing -------------------------------------------------------------------

CFVT_WordProps CPWL_EditCtrl::GetTypingProps() const {
  // The caller must have checked m_pEdit; InsertWord and InsertText do so before calling. Typed
  // text takes on the look of the word at the caret, and the control's defaults apply where there
  // is no such word, as in an empty text.
  CFVT_WordProps props;
  IFX_Edit_Iterator* pIterator = m_pEdit->GetIterator();
  bool bFromWord = false;
  if (pIterator) {
    // The iterator belongs to the engine and is shared, so its place is restored when this block
    // ends.
    IteratorKeeper keeper(pIterator);
    pIterator->SetAt(m_pEdit->GetCaretWordPlace());
    CFVT_Word word;
    if (pIterator->GetWord(word)) {
      props = word.WordProps;
      // The engine chooses the font by character.
      props.nFontIndex = -1;
      bFromWord = true;
    }
  }
  return bFromWord ? props : GetDefaultProps();
}

CFVT_WordProps CPWL_EditCtrl::GetDefaultProps() const {
  CFVT_WordProps props;
  // The engine's current size wins over the creation size, since SetFontSize may have changed it
  // since.
  props.fFontSize = m_pEdit ? m_pEdit->GetFontSize() : GetCreateParam().fontSize;
  props.nFontIndex = GetCreateParam().fontIndex;
  props.dwWordColor = PackRGB(GetTextColor());
  return props;
}

bool CPWL_EditCtrl::InsertWord(uint16_t word, int32_t nCharset) {
  // Read-only input counts as handled: the result is true though nothing was inserted. False means
  // there is no engine or the engine refused the word.
  if (IsReadOnly()) return true;
  if (!m_pEdit) return false;
  // Plain text passes no props and leaves the look to the engine; only rich text carries the props
  // of its surroundings.
  if (!HasFlag(PWL_EDIT_RICH)) return m_pEdit->InsertWord(word, nCharset, nullptr, 1, 1, 0) != 0;
  const CFVT_WordProps props = GetTypingProps();
  return m_pEdit->InsertWord(word, nCharset, &props, 1, 1, 0) != 0;
}

bool CPWL_EditCtrl::InsertReturn() {
  if (IsReadOnly()) return true;
  return m_pEdit && m_pEdit->InsertReturn(nullptr, nullptr, 1) != 0;
}

bool CPWL_EditCtrl::InsertText(const CFX_WideString& sText) {
  if (IsReadOnly()) return true;
  if (!m_pEdit) return false;
  if (!HasFlag(PWL_EDIT_RICH))
    return m_pEdit->InsertText(sText, 1, nullptr, nullptr, 1, 1, 0) != 0;
  const CFVT_WordProps props = GetTypingProps();
  return m_pEdit->InsertText(sText, 1, nullptr, &props, 1, 1, 0) != 0;
}

// Keys ---------------------------------------------------------------------

int32_t CPWL_EditCtrl::OnKeyDown(uint16_t nKeyCode) {
  // During a mouse drag keys are reported as handled but dropped, so the text and selection can't
  // change under the drag.
  if (m_bMouseDown) return 1;
  CPWL_Wnd::OnKeyDown(nKeyCode);
  if (!m_pEdit) return 0;
  const int32_t bShift = IsShiftPressed() ? 1 : 0;
  const int32_t bCtrl = IsCtrlPressed() ? 1 : 0;
  switch (nKeyCode) {
    case platform::VK_END:
      m_pEdit->OnVK_END(bShift, bCtrl);
      return 1;
    case platform::VK_HOME:
      m_pEdit->OnVK_HOME(bShift, bCtrl);
      return 1;
    case platform::VK_LEFT:
      m_pEdit->OnVK_LEFT(bShift, bCtrl);
      return 1;
    case platform::VK_UP:
      // Ctrl is not passed on for up and down, so these keys act the same with or without it.
      m_pEdit->OnVK_UP(bShift, 0);
      return 1;
    case platform::VK_RIGHT:
      m_pEdit->OnVK_RIGHT(bShift, bCtrl);
      return 1;
    case platform::VK_DOWN:
      m_pEdit->OnVK_DOWN(bShift, 0);
      return 1;
    case platform::VK_INSERT:
      // Only Shift+Insert pastes; Insert alone is taken without any effect here.
      if (bShift) PasteText();
      return 1;
    case platform::VK_DELETE:
      // With a selection, Shift+Delete cuts and Delete clears it. Without one, Shift makes no
      // difference.
      if (m_pEdit->IsSelected()) {
        if (bShift)
          CutText();
        else
          Clear();
      } else {
        Delete();
      }
      return 1;
    case 'A': case 'a': case 'C': case 'c': case 'V': case 'v':
    case 'X': case 'x': case 'Z': case 'z':
      // Their control characters arrive through OnChar.
      return 1;
    default:
      // Other keys held with Ctrl are reported as not handled, which leaves them to the caller.
      return bCtrl ? 0 : 1;
  }
}

int32_t CPWL_EditCtrl::OnChar(uint16_t nChar) {
  if (m_bMouseDown) return 1;
  CPWL_Wnd::OnChar(nChar);
  if (!m_pEdit) return 0;
  // Line feed and Escape are never inserted as text and go back as not handled.
  if (nChar == 10 || nChar == 27) return 0;
  // Ctrl with a letter arrives as that letter's position in the alphabet: 1 for A, 3 for C, 22 for
  // V, 24 for X, 26 for Z. Ctrl together with Alt is left out because some keyboard layouts type
  // ordinary characters that way.
  if (IsCtrlPressed() && !IsAltPressed()) {
    switch (nChar) {
      case 1:
        SelectAll();
        return 1;
      case 3:
        CopyText();
        return 1;
      case 22:
        PasteText();
        return 1;
      case 24:
        CutText();
        return 1;
      case 26:
        if (IsShiftPressed())
          Redo();
        else
          Undo();
        return 1;
      default:
        // Other control characters under Ctrl are refused, including 8 and 13, so backspace and
        // return below act only without Ctrl or with Ctrl+Alt. Characters from 32 up go on to be
        // typed.
        if (nChar < 32) return 0;
        break;
    }
  }
  // Tested after the shortcuts, so selecting all and copying still work in a read-only control.
  if (IsReadOnly()) return 1;
  // A backspace over a selection removes only the selection.
  const bool bBackspaceOverSelection = nChar == 8 && m_pEdit->IsSelected();
  // Removes the selection so that the typed character takes its place. The backspace flag had to
  // be read first, as the selection is gone after this.
  Clear();
  if (bBackspaceOverSelection) return 1;
  if (nChar == 8) {
    Backspace();
  } else if (nChar == 13) {
    InsertReturn();
  } else {
    // With the Insert state on, typing overwrites: the character after the caret goes before the
    // new one comes in.
    if (IsInsertOn()) Delete();
    InsertWord(nChar, GetCharSet());
  }
  return 1;
}

// Mouse --------------------------------------------------------------------

int32_t CPWL_EditCtrl::OnLButtonDown(const CFX_PointF& point) {
  CPWL_Wnd::OnLButtonDown(point);
  if (m_pEdit && ClientHitTest(point)) {
    if (m_bMouseDown) InvalidateRect(nullptr);
    m_bMouseDown = 1;
    // Capture keeps moves and the release coming to this control when the pointer leaves it;
    // OnLButtonUp gives it back.
    SetCapture();
    m_pEdit->OnMouseDown(point, IsShiftPressed() ? 1 : 0, IsCtrlPressed() ? 1 : 0);
  }
  return 1;
}

int32_t CPWL_EditCtrl::OnLButtonUp(const CFX_PointF& point) {
  CPWL_Wnd::OnLButtonUp(point);
  if (m_bMouseDown) {
    // Focus is taken on release, and only when the pointer is still inside the client area. A drag
    // that ends outside still drops the capture and the flag.
    if (ClientHitTest(point) && !IsFocused()) SetFocus();
    ReleaseCapture();
    m_bMouseDown = 0;
  }
  return 1;
}

int32_t CPWL_EditCtrl::OnMouseMove(const CFX_PointF& point) {
  CPWL_Wnd::OnMouseMove(point);
  if (m_bMouseDown && m_pEdit) m_pEdit->OnMouseMove(point, 0, 0);
  return 1;
}

void CPWL_EditCtrl::SetCursor() {
  if (!IsValid()) return;
  if (IPDE_PlatformHandler* pSH = GetSystemHandler()) pSH->SetCursor(IsTextHorizontal() ? 3 : 4);
}

bool CPWL_EditCtrl::IsTextHorizontal() const {
  const CFX_Matrix mt = GetWindowMatrix();
  // Sends two points of equal height through the window matrix and checks that they still are.
  // Unrotated, both keep y = 1; after a quarter turn they get y = 0 and y = 1, and the text counts
  // as vertical. A half turn still counts as horizontal.
  const CFX_PointF a = mt.Transform(CFX_PointF(0, 1));
  const CFX_PointF b = mt.Transform(CFX_PointF(1, 1));
  return a.y == b.y;
}

// Scrolling and the caret ---------------------------------------------------

void CPWL_EditCtrl::IOnSetScrollInfoY(float fPlateMin, float fPlateMax, float fContentMin,
                                      float fContentMax, float fSmallStep, float fBigStep) {
  PWL_ScrollInfo info;
  info.fContentMin = fContentMin;
  info.fContentMax = fContentMax;
  info.fPlateWidth = fPlateMax - fPlateMin;
  info.fBigStep = fBigStep;
  info.fSmallStep = fSmallStep;
  // The record is a local variable passed by address, so receivers must copy what they need before
  // returning.
  OnNotify(this, PWL_NOTIFY_SETSCROLLINFO, SBT_VSCROLL, reinterpret_cast<intptr_t>(&info));
  // The bar shows only when the content is higher than the plate by at least the tolerance, so
  // rounding differences don't bring it up. Content 130 high in a plate of 100 leaves 30 to
  // compare.
  ShowVScrollBar((fContentMax - fContentMin) - info.fPlateWidth >= kTolerance);
}

void CPWL_EditCtrl::IOnSetScrollPosY(float fy) {
  OnNotify(this, PWL_NOTIFY_SETSCROLLPOS, SBT_VSCROLL, reinterpret_cast<intptr_t>(&fy));
}

void CPWL_EditCtrl::IOnSetCaret(int32_t bVisible, const CFX_PointF& ptHead,
                                const CFX_PointF& ptFoot, const CFVT_WordPlace& /*place*/) {
  PWL_CaretInfo info;
  info.bVisible = bVisible != 0;
  info.ptHead = ptHead;
  info.ptFoot = ptFoot;
  OnNotify(this, PWL_NOTIFY_SETCARET, 0, reinterpret_cast<intptr_t>(&info));
}

void CPWL_EditCtrl::IOnContentChange(const CFX_FloatRect& rcContent) {
  if (IsValid() && m_pEditNotify) m_pEditNotify->OnContentChange(rcContent);
}

void CPWL_EditCtrl::IOnInvalidateRect(CFX_FloatRect* pRect) {
  InvalidateRect(pRect);
}

void CPWL_EditCtrl::OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam, intptr_t lParam) {
  CPWL_Wnd::OnNotify(pWnd, msg, wParam, lParam);
  switch (msg) {
    case PWL_NOTIFY_SETSCROLLINFO:
    case PWL_NOTIFY_SETSCROLLPOS:
      if (wParam == SBT_VSCROLL) {
        // The engine's range and position go on to the bar; the next case carries the bar's own
        // movement back to the engine.
        if (CPWL_ScrollBar* pBar = GetVScrollBar()) pBar->OnNotify(pWnd, msg, wParam, lParam);
      }
      break;
    case PWL_NOTIFY_SCROLLPOSCHANGED:
      if (wParam == SBT_VSCROLL && m_pEdit && lParam) {
        const float fy = *reinterpret_cast<const float*>(lParam);
        // Only the vertical position changes; the horizontal one is read back and kept.
        m_pEdit->SetScrollPos(CFX_PointF(m_pEdit->GetScrollPos().x, fy));
      }
      break;
    case PWL_NOTIFY_SETCARET:
      if (lParam) ShowCaret(*reinterpret_cast<const PWL_CaretInfo*>(lParam));
      break;
    default:
      break;
  }
}

void CPWL_EditCtrl::ShowCaret(const PWL_CaretInfo& info) {
  if (!m_pEditCaret) return;
  bool bVisible = info.bVisible;
  // A request to show the caret is overruled while the control lacks focus or has a selection.
  if (!IsFocused() || (m_pEdit && m_pEdit->IsSelected())) bVisible = false;
  CFX_PointF ptHead = info.ptHead;
  CFX_PointF ptFoot = info.ptFoot;
  if (HasFlag(PWL_EDIT_RIGHT)) {
    // Right-aligned text draws the caret one unit further left, so x = 100 becomes 99.
    ptHead.x -= 1.0f;
    ptFoot.x -= 1.0f;
  }
  m_pEditCaret->SetCaret(bVisible, ptHead, ptFoot);
}

void CPWL_EditCtrl::GetCaretInfo(CFX_PointF& ptHead, CFX_PointF& ptFoot) const {
  IFX_Edit_Iterator* pIterator = m_pEdit ? m_pEdit->GetIterator() : nullptr;
  if (!pIterator) return;
  IteratorKeeper keeper(pIterator);
  pIterator->SetAt(m_pEdit->GetCaretWordPlace());
  CFVT_Word word;
  CFVT_Line line;
  if (pIterator->GetWord(word)) {
    // The caret stands behind its word, hence the word's right edge. A word at x = 50, y = 100,
    // with width 6, ascent 9 and descent -3, gives a head at (56, 109) and a foot at (56, 97).
    // Where no word can be read, the line's start and height serve instead.
    ptHead = CFX_PointF(word.ptWord.x + word.fWidth, word.ptWord.y + word.fAscent);
    ptFoot = CFX_PointF(word.ptWord.x + word.fWidth, word.ptWord.y + word.fDescent);
  } else if (pIterator->GetLine(line)) {
    ptHead = CFX_PointF(line.ptLine.x, line.ptLine.y + line.fLineAscent);
    ptFoot = CFX_PointF(line.ptLine.x, line.ptLine.y + line.fLineDescent);
  }
}

void CPWL_EditCtrl::GetCaretPos(int32_t& x, int32_t& y) const {
  CFX_PointF ptHead;
  CFX_PointF ptFoot;
  GetCaretInfo(ptHead, ptFoot);
  ToDevicePoint(ptHead, x, y);
}

void CPWL_EditCtrl::SetEditCaret(bool bVisible) {
  CFX_PointF ptHead;
  CFX_PointF ptFoot;
  if (bVisible) GetCaretInfo(ptHead, ptFoot);
  // Takes the same path as the engine's own caret reports, so ShowCaret's focus and selection
  // rules apply here too.
  IOnSetCaret(bVisible ? 1 : 0, ptHead, ptFoot,
              m_pEdit ? m_pEdit->GetCaretWordPlace() : CFVT_WordPlace());
}

float CPWL_EditCtrl::GetCaretFontSize() const {
  float fFontSize = GetFontSize();
  IFX_Edit_Iterator* pIterator = m_pEdit ? m_pEdit->GetIterator() : nullptr;
  if (!pIterator) return fFontSize;
  IteratorKeeper keeper(pIterator);
  pIterator->SetAt(m_pEdit->GetCaretWordPlace());
  CFVT_Word word;
  CFVT_Section section;
  // The word at the caret decides first, then, in rich text only, the paragraph. In an empty rich
  // paragraph set to 18 in an edit of size 12 the result is 18; in plain text it is 12.
  if (pIterator->GetWord(word))
    fFontSize = word.fFontSize;
  else if (HasFlag(PWL_EDIT_RICH) && pIterator->GetSection(section))
    fFontSize = section.WordProps.fFontSize;
  return fFontSize;
}

CFX_Font* CPWL_EditCtrl::GetCaretFont() const {
  int32_t nFontIndex = 0;
  IFX_Edit_Iterator* pIterator = m_pEdit ? m_pEdit->GetIterator() : nullptr;
  if (pIterator) {
    IteratorKeeper keeper(pIterator);
    pIterator->SetAt(m_pEdit->GetCaretWordPlace());
    CFVT_Word word;
    CFVT_Section section;
    if (pIterator->GetWord(word))
      nFontIndex = word.nFontIndex;
    else if (HasFlag(PWL_EDIT_RICH) && pIterator->GetSection(section))
      nFontIndex = section.WordProps.nFontIndex;
  }
  IPWL_FontMap* pFontMap = GetFontMap();
  // Null without a font map, so callers must check the result.
  return pFontMap ? pFontMap->GetFXFont(nFontIndex) : nullptr;
}
