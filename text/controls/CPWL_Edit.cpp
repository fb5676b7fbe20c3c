/*
 * Drives an editable text field: the window side takes keys, mouse, focus and menu commands and
 * passes them to the edit engine behind m_pEdit, which holds the text, selection and layout.
 * Creation flags are copied into the engine once, and later behaviour reads the same flags again,
 * so both must stay in step. Typed and pasted changes are first offered to the filler, which can
 * refuse them or end the control. The engine reports its operations back through the On...
 * callbacks, which refresh spelling marks and inform the edit notifier. The same state is output
 * twice, as a PDF content stream and as direct drawing.
 */
#include "text/controls/CPWL_Edit.h"

#include <algorithm>
#include <memory>

#include "api/IPDE_PlatformHandler.h"
#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/core/CXML_Element.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "platform/ui/input_timing.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/thread_timers.h"
#include "text/appearance/pwl_appearance_stream.h"
#include "text/controls/CPWL_Caret.h"
#include "text/controls/CPWL_ScrollBar.h"
#include "text/controls/IPWL_Edit_Notify.h"
#include "text/controls/IPWL_Filler_Notify.h"
#include "text/controls/IPWL_FocusHandler.h"
#include "text/controls/IPWL_Provider.h"
#include "text/controls/IPWL_SpellCheck.h"
#include "text/controls/pwl_button_and_spelling.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/CPWL_FontMap.h"
#include "text/engine/IFX_VariableText.h"
#include "text/engine/IFX_VariableText_Iterator.h"

namespace {

// Rich text as a document stores it: an XHTML body, or a root holding "p"
// paragraphs.
bool IsRichTextXML(const CFX_WideString& sText) {
  // The parser is given a length in bytes, so it has to come from the UTF-8 string and not from
  // sText: "é" is one character there but two bytes here.
  const CFX_ByteString utf8 = sText.UTF8Encode();
  std::unique_ptr<CXML_Element> pRoot(
      CXML_Element::Parse(utf8.c_str(), static_cast<size_t>(utf8.GetLength()), TRUE));
  // Text that does not parse as XML is no error; SetText then stores it as plain text.
  if (!pRoot) return false;
  if (pRoot->GetTagName().EqualNoCase("body")) return true;
  // Only direct children of the root count. A "div" holding a "p" is accepted, while a "p" nested
  // one level deeper, or a root holding only "b", leaves the text plain. The children belong to
  // pRoot and must not be deleted here.
  for (DWORD i = 0; i < pRoot->CountChildren(); ++i) {
    CXML_Element* pChild = pRoot->GetElement(i);
    if (pChild && pChild->GetTagName().EqualNoCase("p")) return true;
  }
  return false;
}

// The text with every no-break space made a space.
CFX_WideString WithPlainSpaces(const CFX_WideString& sText) {
  CFX_WideString sRet = sText;
  sRet.Replace(u"\u00A0", u" ");
  return sRet;
}

}  // namespace

CPWL_Edit::CPWL_Edit() = default;

CPWL_Edit::~CPWL_Edit() = default;

CFX_ByteString CPWL_Edit::GetClassName() const {
  return "CPWL_Edit";
}

// Creation and layout ----------------------------------------------------------

void CPWL_Edit::OnCreated() {
  // The base class has to run first, since the scroll bar, the engine and the caret used below are
  // looked up after it.
  CPWL_EditCtrl::OnCreated();
  if (CPWL_ScrollBar* pBar = GetVScrollBar()) {
    pBar->RemoveFlag(PWL_STYLE_PRESSOPAQUE);
    pBar->SetTransparency(255);
  }
  if (m_pEdit) {
    // The engine codes alignment as 0, 1 and 2 for left, centre and right, and likewise for top,
    // middle and bottom. Right is tested before centre, so it wins if both flags are set. The
    // closing 0 in these setters is the paint argument that SetAlignFormatH fills from bPaint: no
    // repaint is asked for during creation.
    m_pEdit->SetAlignmentH(HasFlag(PWL_EDIT_RIGHT) ? 2 : HasFlag(PWL_EDIT_CENTER) ? 1 : 0, 0);
    m_pEdit->SetAlignmentV(HasFlag(PWL_EDIT_BOTTOM) ? 2 : HasFlag(PWL_EDIT_MIDDLE) ? 1 : 0, 0);
    if (HasFlag(PWL_EDIT_PASSWORD)) m_pEdit->SetPasswordChar('*', 0);
    m_pEdit->SetRichText(HasFlag(PWL_EDIT_RICH) ? 1 : 0, 0);
    m_pEdit->SetMultiLine(HasFlag(PWL_EDIT_MULTILINE) ? 1 : 0, 0);
    m_pEdit->SetAutoReturn(HasFlag(PWL_EDIT_AUTORETURN) ? 1 : 0, 0);
    m_pEdit->SetAutoFontSize(HasFlag(PWL_STYLE_AUTOFONTSIZE) ? 1 : 0, 0);
    m_pEdit->SetAutoScroll(HasFlag(PWL_EDIT_AUTOSCROLL) ? 1 : 0, 0);
    m_pEdit->EnableUndo(HasFlag(PWL_EDIT_UNDO) ? 1 : 0);
  }
  // A right-to-left edit aligns its text to the right (unless centred). A
  // left-to-right one only sets the direction: making its alignment follow
  // the direction would turn a right-aligned field left-aligned while it is
  // edited, although its appearance and caret keep it at the right.
  if (HasFlag(PWL_STYLE_RTL))
    SetDirectionRTL(true, true);
  else if (m_pEdit)
    m_pEdit->SetDirectionRTL(0, 1, 1);
  if (HasFlag(PWL_EDIT_TEXTOVERFLOW)) {
    // Overflowing text may be drawn outside the window, so the window's clip is set to an empty
    // rectangle, and the caret is not clipped to the client area as it is in the other branch.
    SetClipRect(CFX_FloatRect());
    if (m_pEdit) m_pEdit->SetTextOverflow(1, 0);
  } else if (m_pEditCaret) {
    m_pEditCaret->SetClipRect(GetClientRect());
  }
  if (HasFlag(PWL_EDIT_SPELLCHECK)) m_pSpellCheck = GetCreateParam().spellCheck;
  // Remembers the window without the bar's extra width. RePosChildWnd places the bar from this
  // rectangle and ShowVScrollBar returns to it.
  m_rcOldWindow = GetWindowRect();
  if (m_pEdit) {
    // Connected after the settings above; from here the engine's edits arrive in OnInsertWord and
    // the callbacks next to it.
    m_pEdit->SetOprNotify(this);
    m_pEdit->EnableOprNotify(1);
  }
}

// The window less both borders on each side, and less the bar while it is shown. With a border of
// 1 and an inner border of 1, a window from 0 to 100 gives a client area from 2 to 98.
CFX_FloatRect CPWL_Edit::GetClientRect() const {
  CFX_FloatRect rcClient = PWL_DeflateRect(
      GetWindowRect(), static_cast<float>(GetBorderWidth() + GetInnerBorderWidth()));
  if (CPWL_ScrollBar* pBar = GetVScrollBar()) {
    if (pBar->IsVisible()) rcClient.right -= PWL_SCROLLBAR_WIDTH;
  }
  return rcClient;
}

// Showing the bar widens the window by exactly the width GetClientRect takes off for it, so the
// text keeps its line width and does not wrap anew because of the bar.
void CPWL_Edit::ShowVScrollBar(bool bShow) {
  // Before creation ends there is no plate yet, and so no overflow.
  CPWL_ScrollBar* pBar = IsValid() ? GetVScrollBar() : nullptr;
  // Leaving when nothing changes also protects m_rcOldWindow: a second show would otherwise store
  // the already widened window as the old one, and the field would grow with each call.
  if (!pBar || pBar->IsVisible() == bShow || (bShow && m_bHidingBar)) return;
  if (bShow) {
    pBar->SetVisible(true);
    // Has to be saved before Move, because RePosChildWnd puts the bar at the right edge of this
    // rectangle.
    m_rcOldWindow = GetWindowRect();
    CFX_FloatRect rcWindow = m_rcOldWindow;
    rcWindow.right += PWL_SCROLLBAR_WIDTH;
    Move(rcWindow, true, true);
  } else {
    pBar->SetVisible(false);
    Move(m_rcOldWindow, true, true);
  }
}

void CPWL_Edit::RePosChildWnd() {
  if (CPWL_ScrollBar* pBar = GetVScrollBar()) {
    // The bar stands just outside the old window, in the strip that ShowVScrollBar adds. If the
    // old right edge is 100, the bar begins at 100 and ends at 100 plus its width.
    const CFX_FloatRect rcBar(m_rcOldWindow.right, m_rcOldWindow.bottom,
                              m_rcOldWindow.right + PWL_SCROLLBAR_WIDTH, m_rcOldWindow.top);
    pBar->Move(rcBar, true, false);
  }
  // The client area changes with the window and the bar, so the caret's clip is renewed here; an
  // overflowing edit keeps its caret unclipped, as in OnCreated.
  if (m_pEditCaret && !HasFlag(PWL_EDIT_TEXTOVERFLOW)) m_pEditCaret->SetClipRect(GetClientRect());
  CPWL_EditCtrl::RePosChildWnd();
}

bool CPWL_Edit::WndHitTest(const CFX_PointF& point) const {
  if (!HasFlag(PWL_EDIT_TEXTOVERFLOW)) return CPWL_Wnd::WndHitTest(point);
  if (!IsValid() || !IsVisible()) return false;
  // Overflowing text can lie outside the window and must still take clicks, so the hit area is the
  // smallest rectangle around window and content.
  CFX_FloatRect rc = GetWindowRect();
  rc.Union(GetContentRect());
  return rc.Contains(point);
}

// Text ---------------------------------------------------------------------------

CFX_WideString CPWL_Edit::GetDefaultRichStyle() const {
  // Builds a CSS-like style from the control's own font and colour, which SetText hands to the
  // engine beside the XML. Size 12, font Helvetica and pure red give
  // "font-size:12pt;font-family:Helvetica;color:#FF0000". Without a font map or a font name the
  // family part is left out.
  CFX_WideString sStyle = u"font-size:";
  CFX_ByteTextBuf size;
  size << GetFontSize();
  sStyle += CFX_WideString::FromUTF8(size.AsStringView());
  sStyle += u"pt";
  if (IPWL_FontMap* pFontMap = GetFontMap()) {
    const CFX_ByteString sFont = pFontMap->GetFontName(GetCreateParam().fontIndex);
    if (!sFont.IsEmpty()) sStyle += u";font-family:" + CFX_WideString::FromUTF8(sFont.AsStringView());
  }
  int32_t alpha = 0;
  float r = 0, g = 0, b = 0;
  PWL_ColorToRGB(GetTextColor(), alpha, r, g, b);
  // Scales a component from 0..1 to 0..255 and cuts the fraction: 1 gives 255 (FF), 0.5 gives 127
  // (7F). The mask keeps the value to two hex digits, so the colour has six digits.
  auto byte = [](float v) { return static_cast<int32_t>(v * 255) & 0xFF; };
  CFX_WideString sColor;
  sColor.Format(u";color:#%02X%02X%02X", byte(r), byte(g), byte(b));
  sStyle += sColor;
  return sStyle;
}

void CPWL_Edit::SetText(const CFX_WideString& sText) {
  if (!m_pEdit) return;
  // Rich text keeps every run and its formatting; anything else is plain.
  // Reducing the rich text to the first text piece of each paragraph would
  // drop the formatting and every span after the first of a paragraph.
  if (HasFlag(PWL_EDIT_RICH) && IsRichTextXML(sText)) {
    // The style has to outlive the call below, which takes its address.
    const CFX_WideString sStyle = GetDefaultRichStyle();
    m_pEdit->SetRichTextXML(sText, &sStyle, 1, 0);
    return;
  }
  if (HasFlag(PWL_EDIT_RICH)) {
    // Plain text in a rich edit takes the control's font, size and colour;
    // without them its characters would have no size.
    const CFVT_WordProps props = GetDefaultProps();
    m_pEdit->SetText(sText, 1, nullptr, &props, 0);
    return;
  }
  m_pEdit->SetText(sText, 1, nullptr, nullptr, 0);
}

void CPWL_Edit::SetRichTextXML(const CFX_WideString& sRichTextXML, const CFX_WideString& sStyle,
                               int32_t nFlags) {
  // An empty style is passed as null, meaning that no style is supplied. Unlike SetText, this
  // neither tests the rich flag nor checks that the text is rich text XML.
  if (m_pEdit)
    m_pEdit->SetRichTextXML(sRichTextXML, sStyle.IsEmpty() ? nullptr : &sStyle, 1, nFlags);
}

CFX_WideString CPWL_Edit::GetText() const {
  return m_pEdit ? m_pEdit->GetText() : CFX_WideString();
}

CFX_WideString CPWL_Edit::GetRichTextXML(const CFX_WideString* pDefaultStyle,
                                         int32_t bCompatible) const {
  return m_pEdit ? m_pEdit->GetRichTextXML(pDefaultStyle, bCompatible) : CFX_WideString();
}

CFX_FloatRect CPWL_Edit::GetContentRect() const {
  return m_pEdit ? m_pEdit->GetContentRect() : CFX_FloatRect();
}

void CPWL_Edit::SetSel(int32_t nStartChar, int32_t nEndChar) {
  if (m_pEdit) m_pEdit->SetSelByIndex(nStartChar, nEndChar);
}

void CPWL_Edit::GetSel(int32_t& nStartChar, int32_t& nEndChar) const {
  // Both results are set first, so without an engine the caller gets an empty selection at 0
  // rather than whatever its variables held.
  nStartChar = 0;
  nEndChar = 0;
  if (m_pEdit) m_pEdit->GetSel(nStartChar, nEndChar);
}

int32_t CPWL_Edit::GetTotalWords() const {
  return m_pEdit ? m_pEdit->GetTotalWords() : 0;
}

bool CPWL_Edit::IsTextFull() const {
  return m_pEdit && m_pEdit->IsTextFull();
}

void CPWL_Edit::SetLimitChar(int32_t nLimitChar) {
  if (m_pEdit) m_pEdit->SetLimitChar(nLimitChar, 1);
}

float CPWL_Edit::GetCharArrayAutoFontSize(CFX_Font* pFont, const CFX_FloatRect& rcPlate,
                                          int32_t nCharArray) {
  // Returning 0 means "no size found" throughout this function; SetCharArray then leaves the font
  // size alone. Standard fonts take that way too.
  if (!pFont || nCharArray <= 0) return 0;
  if (CPWL_FontMap::IsStandardFont(pFont->GetFamilyName())) return 0;
  FX_RECT rcBBox;
  if (!pFont->GetBBox(rcBBox)) return 0;
  const float fBoxHeight = static_cast<float>(rcBBox.top - rcBBox.bottom);
  const float fBoxWidth = static_cast<float>(rcBBox.right - rcBBox.left);
  // A box without height or width gives no size rather than a division by 0.
  if (fBoxHeight <= 0 || fBoxWidth <= 0) return 0;
  // The font box is in thousandths of the font size, so the largest size that fits is space * 1000
  // / box. For a plate 100 wide and 20 high with 10 cells, and a box 1000 wide and 1250 high, the
  // height allows 16 and a cell of width 10 allows 10; the result is 10, so the widest glyph box
  // still fits its cell.
  const float fCellWidth = (rcPlate.right - rcPlate.left) / static_cast<float>(nCharArray);
  return std::min((rcPlate.top - rcPlate.bottom) * 1000.0f / fBoxHeight,
                  fCellWidth * 1000.0f / fBoxWidth);
}

void CPWL_Edit::SetCharArray(int32_t nCharArray) {
  // Cells exist only in a comb edit. A count of 0 or less is ignored, so it does not take an
  // existing division away.
  if (!m_pEdit || !HasFlag(PWL_EDIT_COMB) || nCharArray <= 0) return;
  m_pEdit->SetCharArray(nCharArray, 1);
  // A comb places characters by cell, so overflow is switched on in the engine. The control's own
  // PWL_EDIT_TEXTOVERFLOW flag is not touched, and clipping and hit testing here still go by that
  // flag.
  m_pEdit->SetTextOverflow(1, 1);
  if (!HasFlag(PWL_STYLE_AUTOFONTSIZE)) return;
  IPWL_FontMap* pFontMap = GetFontMap();
  if (!pFontMap) return;
  const float fFontSize =
      GetCharArrayAutoFontSize(pFontMap->GetFXFont(0), GetClientRect(), nCharArray);
  if (fFontSize > 0) {
    // Automatic sizing goes off before the computed size is set, so that the comb keeps this one
    // size instead of having the engine choose another.
    m_pEdit->SetAutoFontSize(0, 1);
    m_pEdit->SetFontSize(fFontSize, 1);
  }
}

void CPWL_Edit::SetHorzScale(int32_t nHorzScale, bool bPaint) {
  if (m_pEdit) m_pEdit->SetHorzScale(static_cast<float>(nHorzScale), bPaint ? 1 : 0);
}

void CPWL_Edit::SetCharSpace(float fCharSpace, bool bPaint) {
  if (m_pEdit) m_pEdit->SetCharSpace(fCharSpace, bPaint ? 1 : 0);
}

// This and the rich text setters that follow, up to SetRichTextItalic, return false without an
// engine and otherwise pass on the engine's own answer.
bool CPWL_Edit::SetRichFontSize(float fFontSize) {
  return m_pEdit && m_pEdit->SetRichFontSize(fFontSize);
}
bool CPWL_Edit::SetRichFontIndex(const CFX_ByteString* pFontName) {
  return m_pEdit && m_pEdit->SetRichFontIndex(pFontName, -1);
}
bool CPWL_Edit::SetRichTextColor(uint32_t dwColor) {
  return m_pEdit && m_pEdit->SetRichTextColor(dwColor);
}
bool CPWL_Edit::SetRichTextScript(int32_t nScriptType) {
  return m_pEdit && m_pEdit->SetRichTextScript(nScriptType);
}
bool CPWL_Edit::SetRichTextUnderline(bool bUnderline) {
  return m_pEdit && m_pEdit->SetRichTextUnderline(bUnderline ? 1 : 0);
}
bool CPWL_Edit::SetRichTextCrossout(bool bCrossout) {
  return m_pEdit && m_pEdit->SetRichTextCrossout(bCrossout ? 1 : 0);
}
bool CPWL_Edit::SetRichTextCharSpace(float fCharSpace) {
  return m_pEdit && m_pEdit->SetRichTextCharSpace(fCharSpace);
}
bool CPWL_Edit::SetRichTextHorzScale(int32_t nHorzScale) {
  return m_pEdit && m_pEdit->SetRichTextHorzScale(static_cast<float>(nHorzScale));
}
bool CPWL_Edit::SetRichTextLineLeading(float fLineLeading) {
  return m_pEdit && m_pEdit->SetRichTextLineLeading(fLineLeading);
}
bool CPWL_Edit::SetRichTextAlignment(int32_t nAlignment) {
  return m_pEdit && m_pEdit->SetRichTextAlignment(nAlignment);
}
bool CPWL_Edit::SetRichTextBold(bool bBold) {
  return m_pEdit && m_pEdit->SetRichTextBold(bBold ? 1 : 0, 0);
}
bool CPWL_Edit::SetRichTextItalic(bool bItalic) {
  return m_pEdit && m_pEdit->SetRichTextItalic(bItalic ? 1 : 0);
}

void CPWL_Edit::SetAlignFormatH(int32_t nFormat, bool bPaint) {
  // The engine and the flags are changed together, because the flags are what other code reads
  // back. Each known value sets one flag and removes the other two; another value leaves the flags
  // as they were.
  if (m_pEdit) m_pEdit->SetAlignmentH(nFormat, bPaint ? 1 : 0);
  switch (nFormat) {
    case 0:
      AddFlag(PWL_EDIT_LEFT);
      RemoveFlag(PWL_EDIT_RIGHT | PWL_EDIT_CENTER);
      break;
    case 1:
      AddFlag(PWL_EDIT_CENTER);
      RemoveFlag(PWL_EDIT_RIGHT | PWL_EDIT_LEFT);
      break;
    case 2:
      AddFlag(PWL_EDIT_RIGHT);
      RemoveFlag(PWL_EDIT_CENTER | PWL_EDIT_LEFT);
      break;
    default:
      break;
  }
}

void CPWL_Edit::SetAlignFormatV(int32_t nFormat, bool bPaint) {
  // Works as SetAlignFormatH does, with 0, 1 and 2 for top, middle and bottom.
  if (m_pEdit) m_pEdit->SetAlignmentV(nFormat, bPaint ? 1 : 0);
  switch (nFormat) {
    case 0:
      AddFlag(PWL_EDIT_TOP);
      RemoveFlag(PWL_EDIT_BOTTOM | PWL_EDIT_MIDDLE);
      break;
    case 1:
      AddFlag(PWL_EDIT_MIDDLE);
      RemoveFlag(PWL_EDIT_BOTTOM | PWL_EDIT_TOP);
      break;
    case 2:
      AddFlag(PWL_EDIT_BOTTOM);
      RemoveFlag(PWL_EDIT_MIDDLE | PWL_EDIT_TOP);
      break;
    default:
      break;
  }
}

void CPWL_Edit::SetSpellCheckStyle(bool bSpellCheck) {
  // Changes only the flag that drawing, the context menu and RefreshSpelling test. The checker
  // itself is picked up in OnCreated.
  if (bSpellCheck)
    AddFlag(PWL_EDIT_SPELLCHECK);
  else
    RemoveFlag(PWL_EDIT_SPELLCHECK);
}

void CPWL_Edit::SetDirectionRTL(bool bRTL, bool bWhole) {
  if (!m_pEdit) return;
  // Direction and alignment change in one undo group, so one undo takes both back. The group is
  // closed at the end, so no return may be added in between.
  m_pEdit->BeginGroupUndo(CFX_WideString());
  m_pEdit->SetDirectionRTL(bRTL ? 1 : 0, bWhole ? 1 : 0, 1);
  // Alignment follows direction: 2 (right) for right-to-left, 0 (left) for left-to-right. Centred
  // text, 1, is left centred in both branches below.
  const int32_t nWanted = bRTL ? 2 : 0;
  IFX_VariableText* pVT = m_pEdit->GetVariableText();
  if (m_pEdit->IsRichText()) {
    // In rich text each paragraph has its own alignment, so the one at the iterator's position
    // decides; the alignment of the whole text serves only if no section can be read.
    int32_t nAlignment = pVT ? pVT->GetAlignment() : 0;
    IFX_VariableText_Iterator* pIterator = pVT ? pVT->GetIterator() : nullptr;
    CFVT_Section section;
    if (pIterator && pIterator->GetSection(section)) nAlignment = section.SecProps.nAlignment;
    if (nAlignment != 1) {
      if (bWhole) {
        int32_t nStart = 0;
        int32_t nEnd = 0;
        // The rich alignment setter works on the selection. To reach all paragraphs everything is
        // selected for a moment, and the user's selection is put back afterwards.
        m_pEdit->GetSel(nStart, nEnd);
        m_pEdit->SelectAll();
        m_pEdit->SetRichTextAlignment(nWanted);
        m_pEdit->SetSelByIndex(nStart, nEnd);
      } else {
        m_pEdit->SetRichTextAlignment(nWanted);
      }
    }
  } else if (!pVT || pVT->GetAlignment() != 1) {
    m_pEdit->SetAlignmentH(nWanted, 1);
  }
  m_pEdit->EndGroupUndo();
}

// Selection and clipboard ----------------------------------------------------------

bool CPWL_Edit::CanCopy() const {
  // Password text never counts as copyable, and CanCut builds on this test. A true result also
  // proves that m_pEdit is set, which CopyText and CutText rely on.
  return !HasFlag(PWL_EDIT_PASSWORD) && !HasFlag(PWL_EDIT_NOCOPY) && m_pEdit &&
         m_pEdit->IsSelected();
}

bool CPWL_Edit::CanCut() const {
  return CanCopy() && !IsReadOnly();
}

bool CPWL_Edit::CanClear() const {
  // Deleting reveals nothing, so unlike cutting it stays allowed for password and no-copy edits.
  return !IsReadOnly() && m_pEdit && m_pEdit->IsSelected();
}

bool CPWL_Edit::CanPaste() const {
  if (IsReadOnly()) return false;
  IPDE_PlatformHandler* pSH = GetSystemHandler();
  return pSH && !pSH->GetClipboardText(GetAttachedHWnd()).IsEmpty();
}

bool CPWL_Edit::CanSelectAll() const {
  // False once the selection already spans the whole text, as selecting again would change
  // nothing.
  return m_pEdit && GetSelectWordRange() != m_pEdit->GetWholeWordRange();
}

void CPWL_Edit::CopyText() {
  if (!CanCopy()) return;
  if (IPDE_PlatformHandler* pSH = GetSystemHandler())
    pSH->SetClipboardText(GetAttachedHWnd(), WithPlainSpaces(m_pEdit->GetSelText()));
}

void CPWL_Edit::CutText() {
  if (!CanCut()) return;
  if (IPDE_PlatformHandler* pSH = GetSystemHandler())
    pSH->SetClipboardText(GetAttachedHWnd(), m_pEdit->GetSelText());
  m_pEdit->Clear();
}

void CPWL_Edit::PasteText() {
  if (!CanPaste()) return;
  // Not tested for null because CanPaste has just returned true, which needs a handler and a
  // clipboard that is not empty.
  IPDE_PlatformHandler* pSH = GetSystemHandler();
  CFX_WideString swClipboard = pSH->GetClipboardText(GetAttachedHWnd());
  // The filler sees the whole pasted text as one change of the current selection, before anything
  // is altered. It can refuse through bRC or announce through bExit that the control has ended.
  if (IPWL_Filler_Notify* pFiller = m_pFillerNotify) {
    int32_t bRC = 1;
    int32_t bExit = 0;
    int32_t nStart = 0;
    int32_t nEnd = 0;
    GetSel(nStart, nEnd);
    pFiller->OnBeforeKeyStroke(1, GetAttachedData(), 0, swClipboard, CFX_WideString(), nStart,
                               nEnd, 1, bRC, bExit);
    // With exit set the control may be gone.
    if (bExit || !bRC) return;
  }
  // Tested after the filler's call. With an empty text Clear is skipped as well, so the selected
  // text is kept.
  if (!swClipboard.IsEmpty()) {
    Clear();
    InsertText(swClipboard);
  }
  if (IPWL_Filler_Notify* pFiller = m_pFillerNotify) {
    int32_t bExit = 0;
    pFiller->OnAfterKeyStroke(1, GetAttachedData(), bExit);
  }
}

void CPWL_Edit::ReplaceSel(const CFX_WideString& sText) {
  if (!m_pEdit) return;
  // The begin and end calls bracket the clear and the insert, so the notifier can treat the
  // replacement as one edit. They have to stay paired, with no return between them.
  if (m_pEditNotify) m_pEditNotify->OnBeginEditGroup(this);
  m_pEdit->Clear();
  if (HasFlag(PWL_EDIT_RICH)) {
    // As in SetText, text inserted into a rich edit needs explicit character properties; here they
    // are those used for typing.
    const CFVT_WordProps props = GetTypingProps();
    m_pEdit->InsertText(sText, 1, nullptr, &props, 1, 1, 0);
  } else {
    m_pEdit->InsertText(sText, 1, nullptr, nullptr, 1, 1, 0);
  }
  if (m_pEditNotify) m_pEditNotify->OnEndEditGroup(this);
}

CFVT_WordRange CPWL_Edit::GetSelectWordRange() const {
  CFVT_WordRange range;
  // Without a selection the range stays as constructed, and callers compare or intersect it like
  // any other.
  if (!m_pEdit || !m_pEdit->IsSelected()) return range;
  int32_t nStart = -1;
  int32_t nEnd = -1;
  m_pEdit->GetSel(nStart, nEnd);
  range.Set(m_pEdit->WordIndexToWordPlace(nStart), m_pEdit->WordIndexToWordPlace(nEnd));
  return range;
}

CFVT_WordRange CPWL_Edit::GetLatinWordsRange(const CFVT_WordPlace& place, bool bLatin,
                                             bool bArabic) const {
  return PWL_GetLetterWordRange(m_pEdit, place, bLatin, bArabic);
}

CFVT_WordRange CPWL_Edit::CombineWordRange(const CFVT_WordRange& wr1,
                                           const CFVT_WordRange& wr2) const {
  CFVT_WordRange range;
  // The smallest range covering both, including any gap: 3 to 7 with 5 to 12 gives 3 to 12, and 1
  // to 3 with 8 to 10 gives 1 to 10.
  range.BeginPos = wr1.BeginPos.WordCmp(wr2.BeginPos) <= 0 ? wr1.BeginPos : wr2.BeginPos;
  range.EndPos = wr1.EndPos.WordCmp(wr2.EndPos) >= 0 ? wr1.EndPos : wr2.EndPos;
  return range;
}

// Focus --------------------------------------------------------------------------

void CPWL_Edit::OnSetFocus() {
  // The caret is switched on before the focus handler runs, and m_bFocus is set after it, so
  // during the handler's call the flag still has its earlier value.
  SetEditCaret(true);
  if (IPWL_FocusHandler* pFocusHandler = GetFocusHandler()) pFocusHandler->OnSetFocus(this);
  m_bFocus = 1;
}

void CPWL_Edit::OnKillFocus() {
  // The relayout of the narrower window must not show the bar again.
  m_bHidingBar = true;
  ShowVScrollBar(false);
  m_bHidingBar = false;
  if (m_pEdit) {
    // The undo history ends with the focus.
    m_pEdit->ResetUndo();
    m_pEdit->SelectNone();
  }
  IOnSetCaret(0, CFX_PointF(), CFX_PointF(), CFVT_WordPlace());
  SetCharSet(0);
  if (IPWL_FocusHandler* pFocusHandler = GetFocusHandler()) pFocusHandler->OnKillFocus(this);
  m_bFocus = 0;
}

// Keys and characters ------------------------------------------------------------

int32_t CPWL_Edit::OnKeyDown(uint16_t nKeyCode) {
  // Keys are swallowed while the mouse button is held, so the text cannot change in the middle of
  // a drag selection. OnChar does the same.
  if (m_bMouseDown) return 1;
  // Only Delete is reported to the filler from here, since it changes text without producing a
  // character; OnChar reports the rest. The pointer is null for other keys, which skips both
  // calls.
  IPWL_Filler_Notify* pFiller = nKeyCode == platform::VK_DELETE ? m_pFillerNotify : nullptr;
  if (pFiller) {
    int32_t nStart = 0;
    int32_t nEnd = 0;
    GetSel(nStart, nEnd);
    // With nothing selected, Delete removes the character after the caret, so that one is
    // reported: a caret at 4 becomes the range 4 to 5.
    if (nStart == nEnd) nEnd = nStart + 1;
    CFX_WideString strChange;
    int32_t bRC = 1;
    int32_t bExit = 0;
    pFiller->OnBeforeKeyStroke(1, GetAttachedData(), platform::VK_DELETE, strChange,
                               CFX_WideString(), nStart, nEnd, 1, bRC, bExit);
    if (bExit || !bRC) return 0;
  }
  const int32_t nRet = CPWL_EditCtrl::OnKeyDown(nKeyCode);
  if (pFiller) {
    int32_t bExit = 0;
    // Called after the base class has made the change. If it sets bExit, the function returns
    // without touching a member.
    pFiller->OnAfterKeyStroke(1, GetAttachedData(), bExit);
    if (bExit) return 0;
  }
  return nRet;
}

int32_t CPWL_Edit::OnChar(uint16_t nChar) {
  if (m_bMouseDown) return 1;
  // Characters typed with Ctrl held are commands rather than text, so the filler is not asked
  // about them.
  IPWL_Filler_Notify* pFiller = IsCtrlPressed() ? nullptr : m_pFillerNotify;
  if (pFiller) {
    int32_t nStart = 0;
    int32_t nEnd = 0;
    GetSel(nStart, nEnd);
    int32_t nKeyCode = 0;
    CFX_WideString strChange;
    // Backspace (8) and return (13) are reported as key codes with an empty change, other
    // characters as the change itself. Backspace without a selection covers the character before
    // the caret: a caret at 4 becomes the range 3 to 4.
    if (nChar == 8) {
      nKeyCode = 8;
      if (nStart == nEnd) nStart = nEnd - 1;
    } else if (nChar == 13) {
      nKeyCode = 13;
    } else {
      strChange += static_cast<FX_WCHAR>(nChar);
    }
    int32_t bRC = 1;
    int32_t bExit = 0;
    pFiller->OnBeforeKeyStroke(1, GetAttachedData(), nKeyCode, strChange, CFX_WideString(),
                               nStart, nEnd, 1, bRC, bExit);
    // An exit returns 0, while a refusal returns 1: the character counts as handled although
    // nothing was inserted.
    if (bExit) return 0;
    if (!bRC) return 1;
  }
  const int32_t nRet = CPWL_EditCtrl::OnChar(nChar);
  if (pFiller) {
    int32_t bExit = 0;
    pFiller->OnAfterKeyStroke(1, GetAttachedData(), bExit);
    if (bExit) return 0;
  }
  return nRet;
}

// Mouse ----------------------------------------------------------------------------

int32_t CPWL_Edit::OnLButtonDown(const CFX_PointF& point) {
  CPWL_Wnd::OnLButtonDown(point);
  if (m_pEdit && (HasFlag(PWL_EDIT_TEXTOVERFLOW) || ClientHitTest(point))) {
    m_nLastClickTime = platform::GetTickCount();
    // The interval is filled in by OnLButtonDblClk. With a double click at 1000 and an interval of
    // 500, a press at 1300 is a third click and one at 1600 is an ordinary press.
    if (m_nLastClickTime - m_nLastDblClkTime < m_nDblClkInterval) {
      // The third click selects the paragraph under the point.
      const CFVT_WordPlace place = m_pEdit->SearchWordPlace(point);
      m_pEdit->SetSelByIndex(
          m_pEdit->WordPlaceToWordIndex(m_pEdit->GetSectionBeginPlace(place)),
          m_pEdit->WordPlaceToWordIndex(m_pEdit->GetSectionEndPlace(place)));
      // Clearing the interval makes the test above fail for the next press, so a fourth click
      // starts afresh. The early return also skips the capture, so no drag begins from a third
      // click.
      m_nLastClickTime = 0;
      m_nLastDblClkTime = 0;
      m_nDblClkInterval = 0;
      return 1;
    }
    if (m_bMouseDown) InvalidateRect(nullptr);
    m_bMouseDown = 1;
    SetCapture();
    m_pEdit->OnMouseDown(point, IsShiftPressed() ? 1 : 0, IsCtrlPressed() ? 1 : 0);
  }
  // A read-only field leaves the click for its parent to act on, with the point packed into the
  // notification.
  if (IsReadOnly()) {
    if (CPWL_Wnd* pParent = GetParent()) pParent->OnNotify(this, PWL_NOTIFY_LBUTTONDOWN, 0, PWL_PackPoint(point));
  }
  return 1;
}

int32_t CPWL_Edit::OnLButtonDblClk(const CFX_PointF& point) {
  CPWL_Wnd::OnLButtonDblClk(point);
  if (m_pEdit && (HasFlag(PWL_EDIT_TEXTOVERFLOW) || ClientHitTest(point))) {
    // The time and the system's interval are kept for OnLButtonDown, which uses them to recognise
    // a third click.
    m_nLastDblClkTime = platform::GetTickCount();
    m_nDblClkInterval = platform::GetDoubleClickTime();
    CFVT_WordRange range = PWL_GetWordRangeAt(m_pEdit, m_pEdit->SearchWordPlace(point), true, false);
    // Where no word is found the range is empty, so it is widened backwards by one to select a
    // single character: 5 to 5 becomes 4 to 5.
    if (range.BeginPos == range.EndPos) range.BeginPos.nWordIndex -= 1;
    m_pEdit->SetSelByIndex(m_pEdit->WordPlaceToWordIndex(range.BeginPos),
                           m_pEdit->WordPlaceToWordIndex(range.EndPos));
  }
  return 1;
}

int32_t CPWL_Edit::OnMouseWheel(int16_t zDelta, const CFX_PointF& /*point*/) {
  if (!HasFlag(PWL_EDIT_MULTILINE)) return 0;
  const CFX_PointF ptOld = GetScrollPos();
  CFX_PointF ptScroll = ptOld;
  // Only the sign of the delta counts; each event moves by one font size, however large the delta
  // is.
  if (zDelta > 0)
    ptScroll.y += GetFontSize();
  else
    ptScroll.y -= GetFontSize();
  SetScrollPos(ptScroll);
  // The position is read back instead of assumed, so the wheel event counts as handled only if the
  // text really moved.
  return GetScrollPos() != ptOld ? 1 : 0;
}

// Context menu ---------------------------------------------------------------------

int32_t CPWL_Edit::OnRButtonUp(const CFX_PointF& point) {
  if (m_bMouseDown) return 0;
  CPWL_Wnd::OnRButtonUp(point);
  if (!HasFlag(PWL_EDIT_TEXTOVERFLOW) && !ClientHitTest(point)) return 1;
  IPDE_PlatformHandler* pSH = GetSystemHandler();
  if (!pSH || !m_pEdit) return 0;
  SetFocus();

  // The range of the word under the pointer is kept until the menu closes, because a chosen
  // suggestion replaces exactly this word, wherever the caret is.
  const CFVT_WordRange wrLatin = GetLatinWordsRange(m_pEdit->SearchWordPlace(point), true, false);
  const CFX_WideString sLatinWord = m_pEdit->GetRangeText(wrLatin);
  HMENU hPopup = pSH->CreatePopupMenu();
  if (!hPopup) return 0;
  CFX_PointF ptPopup = point;

  std::vector<CFX_ByteString> sSuggestWords;
  // The cheap tests come first, and the checker is called only for a word that is there and in an
  // edit that may be changed. If any test fails the suggestion list stays empty, which the command
  // handling below relies on.
  if (!IsReadOnly() && HasFlag(PWL_EDIT_SPELLCHECK) && !sLatinWord.IsEmpty() && m_pSpellCheck &&
      !m_pSpellCheck->CheckWord(sLatinWord.UTF8Encode())) {
    m_pSpellCheck->SuggestWords(sLatinWord.UTF8Encode(), sSuggestWords);
    // Only the commands 32760 to 32764 replace the word: later suggestions
    // would be entries that do nothing when chosen, so they are not listed.
    if (sSuggestWords.size() > static_cast<size_t>(kPWLEditMaxSuggestions))
      sSuggestWords.resize(kPWLEditMaxSuggestions);
    for (size_t i = 0; i < sSuggestWords.size(); ++i) {
      pSH->AppendMenuItem(hPopup, kPWLEditCommandSuggestion + static_cast<UINT>(i),
                          CFX_WideString::FromUTF8(sSuggestWords[i].AsStringView()));
    }
    if (!sSuggestWords.empty()) pSH->AppendMenuItem(hPopup, 0, CFX_WideString());
    // With a misspelled word the menu opens at the end of the word instead of at the pointer.
    ptPopup = PWL_GetWordEndPoint(m_pEdit, wrLatin.EndPos);
  }

  IPWL_Provider* pProvider = GetProvider();
  auto text = [&](int32_t nIndex, const char16_t* sDefault) {
    // A provider supplies every label, addressed by index 0 to 6; the English texts serve only
    // when there is no provider.
    return pProvider ? pProvider->LoadPopupMenuString(this, nIndex) : CFX_WideString(sDefault);
  };
  if (HasFlag(PWL_EDIT_UNDO)) {
    // The provider, if there is one, keeps its own undo state. It is asked here and also carries
    // out the command below, so the entries shown match what will run.
    const bool bUndo = pProvider ? pProvider->CanUndo(this) : m_pEdit->CanUndo() != 0;
    const bool bRedo = pProvider ? pProvider->CanRedo(this) : m_pEdit->CanRedo() != 0;
    if (bUndo) pSH->AppendMenuItem(hPopup, kPWLEditCommandUndo, text(0, u"&Undo"));
    if (bRedo) pSH->AppendMenuItem(hPopup, kPWLEditCommandRedo, text(1, u"&Redo"));
    if (bUndo || bRedo) pSH->AppendMenuItem(hPopup, 0, CFX_WideString());
  }
  pSH->AppendMenuItem(hPopup, kPWLEditCommandCut, text(2, u"Cu&t"));
  pSH->AppendMenuItem(hPopup, kPWLEditCommandCopy, text(3, u"&Copy"));
  pSH->AppendMenuItem(hPopup, kPWLEditCommandPaste, text(4, u"&Paste"));
  pSH->AppendMenuItem(hPopup, kPWLEditCommandDelete, text(5, u"&Delete"));

  // The entries are listed in every case and then disabled step by step. The conditions repeat
  // those of CanPaste, CanCut, CanCopy and CanClear, so a change to one of these belongs here too.
  if (pSH->GetClipboardText(GetAttachedHWnd()).IsEmpty())
    pSH->EnableMenuItem(hPopup, kPWLEditCommandPaste, 0);
  if (!m_pEdit->IsSelected()) {
    pSH->EnableMenuItem(hPopup, kPWLEditCommandCut, 0);
    pSH->EnableMenuItem(hPopup, kPWLEditCommandCopy, 0);
    pSH->EnableMenuItem(hPopup, kPWLEditCommandDelete, 0);
  }
  if (IsReadOnly()) {
    pSH->EnableMenuItem(hPopup, kPWLEditCommandCut, 0);
    pSH->EnableMenuItem(hPopup, kPWLEditCommandDelete, 0);
    pSH->EnableMenuItem(hPopup, kPWLEditCommandPaste, 0);
  }
  if (HasFlag(PWL_EDIT_PASSWORD) || HasFlag(PWL_EDIT_NOCOPY)) {
    pSH->EnableMenuItem(hPopup, kPWLEditCommandCut, 0);
    pSH->EnableMenuItem(hPopup, kPWLEditCommandCopy, 0);
  }
  pSH->AppendMenuItem(hPopup, 0, CFX_WideString());
  pSH->AppendMenuItem(hPopup, kPWLEditCommandSelectAll, text(6, u"&Select All"));
  if (m_pEdit->GetTotalWords() == 0) pSH->EnableMenuItem(hPopup, kPWLEditCommandSelectAll, 0);
  if (pProvider) pProvider->AppendDirectionMenu(hPopup, this, m_pEdit);

  int32_t x = 0;
  int32_t y = 0;
  // The menu wants screen coordinates, so the point goes from the control's space to the device
  // and from there to the screen.
  ToDevicePoint(ptPopup, x, y);
  pSH->ClientPointToScreen(GetAttachedHWnd(), x, y);
  pSH->SetCursor(0);
  const int32_t nCmd = pSH->TrackPopupMenu(hPopup, x, y, GetAttachedHWnd());

  switch (nCmd) {
    case kPWLEditCommandUndo:
      if (pProvider)
        pProvider->Undo(this);
      else
        Undo();
      break;
    case kPWLEditCommandRedo:
      if (pProvider)
        pProvider->Redo(this);
      else
        Redo();
      break;
    case kPWLEditCommandCut:
      CutText();
      break;
    case kPWLEditCommandCopy:
      CopyText();
      break;
    case kPWLEditCommandPaste:
      PasteText();
      break;
    case kPWLEditCommandDelete:
      Clear();
      break;
    case kPWLEditCommandSelectAll:
      SelectAll();
      break;
    case kPWLCommandRightToLeft:
      SetDirectionRTL(true, m_bWholeTextDirection != 0);
      break;
    case kPWLCommandLeftToRight:
      SetDirectionRTL(false, m_bWholeTextDirection != 0);
      break;
    default: {
      // Suggestions are numbered upwards from a base command, so base + 2 is the third word. The
      // bounds test drops every other result, including any command when no suggestions were
      // listed.
      const int32_t nSuggestion = nCmd - static_cast<int32_t>(kPWLEditCommandSuggestion);
      if (nSuggestion >= 0 && nSuggestion < static_cast<int32_t>(sSuggestWords.size())) {
        // ReplaceSel works on the selection, so the misspelled word is selected first.
        SetSel(m_pEdit->WordPlaceToWordIndex(wrLatin.BeginPos),
               m_pEdit->WordPlaceToWordIndex(wrLatin.EndPos));
        ReplaceSel(CFX_WideString::FromUTF8(sSuggestWords[nSuggestion].AsStringView()));
      }
      break;
    }
  }
  pSH->DestroyMenu(hPopup);
  return 1;
}

// Operation notifications ------------------------------------------------------------

void CPWL_Edit::RefreshSpelling(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {
  if (!HasFlag(PWL_EDIT_SPELLCHECK) || !m_pEdit) return;
  // An edit can split a word or join two, which changes the marks at both places, so the words
  // around the old and the new place are redrawn together with all that lies between them.
  m_pEdit->RefreshWordRange(CombineWordRange(GetLatinWordsRange(oldplace, true, false),
                                             GetLatinWordsRange(place, true, false)));
}

void CPWL_Edit::OnInsertWord(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {
  // The spelling marks are refreshed before the notifier is told; the other text callbacks below
  // keep the same order.
  RefreshSpelling(place, oldplace);
  if (m_pEditNotify) m_pEditNotify->OnInsertWord(place, oldplace);
}

void CPWL_Edit::OnInsertReturn(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {
  RefreshSpelling(place, oldplace);
  if (m_pEditNotify) m_pEditNotify->OnInsertReturn(place, oldplace);
}

void CPWL_Edit::OnBackSpace(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {
  RefreshSpelling(place, oldplace);
  if (m_pEditNotify) m_pEditNotify->OnBackSpace(place, oldplace);
}

void CPWL_Edit::OnDelete(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {
  RefreshSpelling(place, oldplace);
  if (m_pEditNotify) m_pEditNotify->OnDelete(place, oldplace);
}

void CPWL_Edit::OnClear(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {
  RefreshSpelling(place, oldplace);
  if (m_pEditNotify) m_pEditNotify->OnClear(place, oldplace);
}

void CPWL_Edit::OnInsertText(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {
  RefreshSpelling(place, oldplace);
  if (m_pEditNotify) m_pEditNotify->OnInsertText(place, oldplace);
}

void CPWL_Edit::OnAddUndo(IFX_Edit_UndoItem* /*pUndoItem*/) {
  // The notifier gets the control and not the undo item, so it learns which edit has something to
  // undo.
  if (m_pEditNotify) m_pEditNotify->OnAddUndo(this);
}

// Appearance -------------------------------------------------------------------------

CFX_ByteString CPWL_Edit::GetTextAppearanceStream(const CFX_PointF& ptOffset,
                                                  CFX_Edit_FontArray* pFontArray) const {
  if (!m_pEdit) return CFX_ByteString();
  const CFX_ByteString sEdit = PWL_GetEditAppStream(m_pEdit, ptOffset, nullptr, 1, 0, pFontArray);
  // Empty content gives an empty string rather than an empty BT/ET pair, so a caller can test the
  // result directly.
  if (sEdit.IsEmpty()) return CFX_ByteString();
  CFX_ByteTextBuf sText;
  sText << "BT\n" << PWL_GetColorAppStream(GetTextColor(), 1) << sEdit << "ET\n";
  return CFX_ByteString(sText.AsStringView());
}

void CPWL_Edit::AppendCombDividers(CFX_ByteTextBuf& sAppStream) const {
  const int32_t nCharArray = m_pEdit ? m_pEdit->GetCharArray() : 0;
  const int32_t nStyle = GetBorderStyle();
  // Without a border colour there is nothing to stroke with: a stream would
  // leave the colour to the reader (black) where the control draws nothing.
  if (nCharArray <= 0 || (nStyle != PBS_SOLID && nStyle != PBS_DASH) ||
      GetBorderColor().nColorType == COLORTYPE_TRANSPARENT)
    return;
  const CFX_FloatRect rcClient = GetClientRect();
  // Only the inner lines are drawn, since the border closes the ends. A client area from 0 to 100
  // with 4 cells has a step of 25 and lines at 25, 50 and 75.
  const float fStep = (rcClient.right - rcClient.left) / static_cast<float>(nCharArray);
  // The q here and the Q at the end keep line width, colour and dash from reaching the text that
  // follows. The last argument of PWL_GetColorAppStream is 0 for a stroke colour and 1 for a fill
  // colour.
  sAppStream << "q\n" << GetBorderWidth() << " w\n"
             << PWL_GetColorAppStream(GetBorderColor(), 0) << " 2 J 0 j\n";
  if (nStyle == PBS_DASH) {
    const PWL_Dash& dash = GetBorderDash();
    sAppStream << "[" << dash.nDash << " " << dash.nGap << "] " << dash.nPhase << " d\n";
  }
  for (int32_t i = 1; i < nCharArray; ++i) {
    const float x = rcClient.left + fStep * static_cast<float>(i);
    sAppStream << x << " " << rcClient.bottom << " m\n" << x << " " << rcClient.top << " l S\n";
  }
  sAppStream << "Q\n";
}

void CPWL_Edit::GetThisAppearanceStream(CFX_ByteTextBuf& sAppStream) {
  CPWL_Wnd::GetThisAppearanceStream(sAppStream);
  AppendCombDividers(sAppStream);
  if (!m_pEdit) return;

  const CFX_FloatRect rcClient = GetClientRect();
  const CFVT_WordRange wrWhole = m_pEdit->GetWholeWordRange();
  const CFVT_WordRange wrSelect = GetSelectWordRange();
  // Overflowing text is written in full; otherwise only the visible part goes into the stream.
  const CFVT_WordRange wrVisible =
      HasFlag(PWL_EDIT_TEXTOVERFLOW) ? wrWhole : m_pEdit->GetVisibleWordRange();
  // The text is split at the selection into three parts, because the selected part has its own
  // colour. For a text from 0 to 10 with 3 to 6 selected, they are 0 to 3, 3 to 6 and 6 to 10.
  const CFVT_WordRange wrBefore(wrWhole.BeginPos, wrSelect.BeginPos);
  const CFVT_WordRange wrAfter(wrSelect.EndPos, wrWhole.EndPos);
  const int32_t bContinuous = HasFlag(PWL_EDIT_COMB) ? 0 : 1;
  const uint16_t wSubWord = m_pEdit->GetPasswordChar();

  CFX_ByteTextBuf sText;
  // The selection background is written first, as later operators paint over earlier ones and the
  // text must lie on top. It stands outside BT and ET, where PDF allows paths to be painted.
  const CFVT_WordRange wrSelVisible = PWL_IntersectWordRange(wrSelect, wrVisible);
  const CFX_ByteString sSelect = PWL_GetEditSelAppStream(m_pEdit, CFX_PointF(), &wrSelVisible);
  if (!sSelect.IsEmpty())
    sText << PWL_GetColorAppStream(PWL_Color(COLORTYPE_RGB, 0, 51.0f / 255.0f, 113.0f / 255.0f), 1)
          << sSelect;
  // Clips a part to the visible range and wraps it in its own text object; a part without output
  // adds nothing, not even its colour.
  auto run = [&](const CFVT_WordRange& range, const PWL_Color& color) {
    const CFVT_WordRange wr = PWL_IntersectWordRange(wrVisible, range);
    const CFX_ByteString sRun =
        PWL_GetEditAppStream(m_pEdit, CFX_PointF(), &wr, bContinuous, wSubWord, nullptr);
    if (!sRun.IsEmpty()) sText << "BT\n" << PWL_GetColorAppStream(color, 1) << sRun << "ET\n";
  };
  run(wrBefore, GetTextColor());
  // Selected text is white, to be readable on the dark blue background.
  run(wrSelect, PWL_Color(COLORTYPE_GRAY, 1.0f));
  run(wrAfter, GetTextColor());
  if (HasFlag(PWL_EDIT_SPELLCHECK)) {
    const CFX_ByteString sSpell =
        PWL_GetSpellCheckAppStream(m_pEdit, m_pSpellCheck, CFX_PointF(), &wrVisible);
    if (!sSpell.IsEmpty())
      sText << PWL_GetColorAppStream(PWL_Color(COLORTYPE_RGB, 1, 0, 0), 0) << sSpell;
  }
  // Nothing to show means no marked content block at all.
  if (sText.AsStringView().empty()) return;
  // "/Tx BMC" and "EMC" mark the variable text of a form field, so a PDF program can find and
  // replace that part. The clip set inside q and Q ends with the block.
  sAppStream << "q\n/Tx BMC\n";
  if (!HasFlag(PWL_EDIT_TEXTOVERFLOW)) {
    sAppStream << rcClient.left << " " << rcClient.bottom << " " << rcClient.right - rcClient.left
               << " " << rcClient.top - rcClient.bottom << " re W n\n";
  }
  sAppStream << sText << "EMC\nQ\n";
}

void CPWL_Edit::DrawCombDividers(CFX_RenderDevice* pDevice,
                                 const CFX_Matrix* pUser2Device) const {
  const int32_t nCharArray = m_pEdit ? m_pEdit->GetCharArray() : 0;
  const int32_t nStyle = GetBorderStyle();
  // The conditions and the spacing are the same as in AppendCombDividers, so the screen and the
  // stored appearance agree; change both together.
  if (nCharArray <= 0 || (nStyle != PBS_SOLID && nStyle != PBS_DASH) ||
      GetBorderColor().nColorType == COLORTYPE_TRANSPARENT)
    return;
  const CFX_FloatRect rcClient = GetClientRect();
  const float fStep = (rcClient.right - rcClient.left) / static_cast<float>(nCharArray);
  CFX_PathData path;
  for (int32_t i = 1; i < nCharArray; ++i) {
    const float x = rcClient.left + fStep * static_cast<float>(i);
    path.MoveTo(x, rcClient.bottom);
    path.LineTo(x, rcClient.top);
  }
  CFX_GraphStateData gsd;
  gsd.m_LineWidth = static_cast<float>(GetBorderWidth());
  if (nStyle == PBS_DASH) {
    const PWL_Dash& dash = GetBorderDash();
    gsd.SetDashCount(2);
    gsd.m_DashArray[0] = static_cast<float>(dash.nDash);
    gsd.m_DashArray[1] = static_cast<float>(dash.nGap);
    gsd.m_DashPhase = static_cast<float>(dash.nPhase);
  }
  // All dividers are one path, stroked in a single call; the fill colour of 0 leaves the path
  // unfilled.
  pDevice->DrawPath(&path, pUser2Device, &gsd, 0, PWL_ColorToARGB(GetBorderColor(), 255),
                    FXFILL_ALTERNATE);
}

void CPWL_Edit::DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) {
  CPWL_Wnd::DrawThisAppearance(pDevice, pUser2Device);
  DrawCombDividers(pDevice, pUser2Device);
  if (!m_pEdit) return;
  const bool bOverflow = HasFlag(PWL_EDIT_TEXTOVERFLOW);
  // For overflowing text an empty clip and a null range are passed, which stand for no clipping
  // and the whole text.
  const CFX_FloatRect rcClip = bOverflow ? CFX_FloatRect() : GetClientRect();
  const CFVT_WordRange wrVisible = m_pEdit->GetVisibleWordRange();
  const CFVT_WordRange* pRange = bOverflow ? nullptr : &wrVisible;
  if (HasFlag(PWL_EDIT_RICH)) {
    // No text colour is passed for rich text, since its characters carry their own; the plain
    // branch uses the control's colour and transparency.
    IFX_Edit::DrawRichEdit(pDevice, pUser2Device, m_pEdit, rcClip, CFX_PointF(), pRange, nullptr);
  } else {
    IFX_Edit::DrawEdit(pDevice, pUser2Device, m_pEdit,
                       PWL_ColorToARGB(GetTextColor(), GetTransparency()), rcClip, CFX_PointF(),
                       pRange);
  }
  // Drawn last, with the same clip and range as the text, so the marks lie over the words they
  // belong to.
  if (HasFlag(PWL_EDIT_SPELLCHECK))
    PWL_DrawEditSpellCheck(pDevice, pUser2Device, m_pEdit, rcClip, CFX_PointF(), pRange,
                           m_pSpellCheck);
}
