/*
 * Shows read-only text by wrapping an edit object that does the layout. On creation the style
 * bits, font size and font map go into the edit; later moves hand it the new client rectangle. The
 * same laid-out text then serves both painting on a device and writing an appearance stream. The
 * label owns the edit and deletes it in its destructor.
 */
#include "text/controls/CPWL_Label.h"

#include "engine/core/CFX_ByteTextBuf.h"
#include "text/appearance/pwl_appearance_stream.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IPWL_FontMap.h"
#include "text/engine/IFX_VariableText.h"
#include "text/engine/IFX_VariableText_Iterator.h"

CPWL_Label::CPWL_Label() : m_pEdit(IFX_Edit::NewEdit()) {}

CPWL_Label::~CPWL_Label() {
  IFX_Edit::DelEdit(m_pEdit);
}

CFX_ByteString CPWL_Label::GetClassName() const {
  return "CPWL_Label";
}

void CPWL_Label::OnCreated() {
  SetParamByFlag();
  SetFontSize(GetCreateParam().fontSize);
  if (!m_pEdit) return;
  m_pEdit->SetFontMap(GetFontMap(), GetCreateParam().fontIndex);
  m_pEdit->Initialize();
  if (HasFlag(PWL_EDIT_TEXTOVERFLOW)) {
    // Overflowing text may run outside the label, so the label's own clip is emptied;
    // DrawThisAppearance makes the matching choice for the edit.
    SetClipRect(CFX_FloatRect());
    m_pEdit->SetTextOverflow(1, 1);
  }
}

void CPWL_Label::SetParamByFlag() {
  if (!m_pEdit) return;
  // When several alignment bits are set the first one tested wins: left before centre before
  // right, and top before middle before bottom.
  if (HasFlag(PWL_EDIT_LEFT))
    m_pEdit->SetAlignmentH(0, 1);
  else if (HasFlag(PWL_EDIT_CENTER))
    m_pEdit->SetAlignmentH(1, 1);
  else if (HasFlag(PWL_EDIT_RIGHT))
    m_pEdit->SetAlignmentH(2, 1);
  else
    m_pEdit->SetAlignmentH(0, 1);
  if (HasFlag(PWL_EDIT_TOP))
    m_pEdit->SetAlignmentV(0, 1);
  else if (HasFlag(PWL_EDIT_MIDDLE))
    m_pEdit->SetAlignmentV(1, 1);
  else if (HasFlag(PWL_EDIT_BOTTOM))
    m_pEdit->SetAlignmentV(2, 1);
  else
    m_pEdit->SetAlignmentV(0, 1);
  if (HasFlag(PWL_EDIT_PASSWORD)) m_pEdit->SetPasswordChar('*', 1);
  m_pEdit->SetMultiLine(HasFlag(PWL_EDIT_MULTILINE) ? 1 : 0, 1);
  m_pEdit->SetAutoReturn(HasFlag(PWL_EDIT_AUTORETURN) ? 1 : 0, 1);
  m_pEdit->SetAutoFontSize(HasFlag(PWL_STYLE_AUTOFONTSIZE) ? 1 : 0, 1);
  m_pEdit->SetAutoScroll(HasFlag(PWL_EDIT_AUTOSCROLL) ? 1 : 0, 1);
  m_pEdit->SetAutoFontSizeAllSteps(HasFlag(PWL_STYLE_AUTOFONTSIZEALLSTEPS) ? 1 : 0);
  // Has to follow the alignment above, because it reads the alignment already set to decide
  // whether to replace it.
  SetDirectionRTL(HasFlag(PWL_STYLE_RTL), true);
}

void CPWL_Label::SetDirectionRTL(bool bRTL, bool bWhole) {
  if (!m_pEdit) return;
  // Direction and alignment change in one undo group, so that a single undo takes both back.
  m_pEdit->BeginGroupUndo(CFX_WideString());
  m_pEdit->SetDirectionRTL(bRTL ? 1 : 0, bWhole ? 1 : 0, 1);
  IFX_VariableText* pVT = m_pEdit->GetVariableText();
  int32_t nAlignment = pVT ? pVT->GetAlignment() : 0;
  const int32_t nWanted = bRTL ? 2 : 0;
  if (m_pEdit->IsRichText()) {
    IFX_VariableText_Iterator* pIterator = pVT ? pVT->GetIterator() : nullptr;
    CFVT_Section section;
    // Rich text keeps its alignment per section, so the section's value replaces the general one
    // when it can be read.
    if (pIterator && pIterator->GetSection(section)) nAlignment = section.SecProps.nAlignment;
    // Centred text (1) stays centred in either direction. For a right-to-left label an alignment
    // of 0 becomes 2.
    if (nAlignment != 1) m_pEdit->SetRichTextAlignment(nWanted);
  } else if (nAlignment != 1) {
    m_pEdit->SetAlignmentH(nWanted, 1);
  }
  m_pEdit->EndGroupUndo();
}

float CPWL_Label::GetFontSize() const {
  return m_pEdit ? m_pEdit->GetFontSize() : 0;
}

void CPWL_Label::SetFontSize(float fFontSize) {
  if (m_pEdit) m_pEdit->SetFontSize(fFontSize, 1);
}

void CPWL_Label::SetText(const CFX_WideString& sText) {
  if (!m_pEdit) return;
  m_pEdit->SetText(sText, 1, nullptr, nullptr, 0);
  // The label's edit has no display sink of its own: the label repaints.
  InvalidateRect(nullptr);
}

CFX_WideString CPWL_Label::GetText() const {
  return m_pEdit ? m_pEdit->GetText() : CFX_WideString();
}

CFX_FloatRect CPWL_Label::GetContentRect() const {
  return m_pEdit ? m_pEdit->GetContentRect() : CFX_FloatRect();
}

void CPWL_Label::SetLimitChar(int32_t nLimitChar) {
  if (m_pEdit) m_pEdit->SetLimitChar(nLimitChar, 1);
}

int32_t CPWL_Label::GetTotalWords() const {
  return m_pEdit ? m_pEdit->GetTotalWords() : 0;
}

void CPWL_Label::RePosChildWnd() {
  // Lays the text out again in the new client rectangle; without this it would keep the old width
  // after a resize.
  if (m_pEdit) m_pEdit->SetPlateRect(GetClientRect(), 1, 0);
}

void CPWL_Label::DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) {
  // The base class paints first, so the text lands on top of it.
  CPWL_Wnd::DrawThisAppearance(pDevice, pUser2Device);
  if (!m_pEdit) return;
  // Normally only the words in view are drawn, clipped to the client rectangle. Overflowing text
  // gets no word range, so words outside the label are drawn as well.
  const CFVT_WordRange wrVisible = m_pEdit->GetVisibleWordRange();
  const bool bOverflow = HasFlag(PWL_EDIT_TEXTOVERFLOW);
  const CFX_FloatRect rcClip = bOverflow ? CFX_FloatRect() : GetClientRect();
  IFX_Edit::DrawEdit(pDevice, pUser2Device, m_pEdit,
                     PWL_ColorToARGB(GetTextColor(), GetTransparency()), rcClip, CFX_PointF(),
                     bOverflow ? nullptr : &wrVisible);
}

CFX_ByteString CPWL_Label::GetTextAppearanceStream(const CFX_PointF& ptOffset) const {
  if (!m_pEdit) return CFX_ByteString();
  const CFX_ByteString sEdit = PWL_GetEditAppStream(m_pEdit, ptOffset, nullptr, 1, 0, nullptr);
  // Tested before BT is written, so an empty label adds no empty text object to the stream.
  if (sEdit.IsEmpty()) return CFX_ByteString();
  CFX_ByteTextBuf sText;
  sText << "BT\n" << PWL_GetColorAppStream(GetTextColor(), 1) << sEdit << "ET\n";
  return CFX_ByteString(sText.AsStringView());
}

void CPWL_Label::GetThisAppearanceStream(CFX_ByteTextBuf& sAppStream) {
  CPWL_Wnd::GetThisAppearanceStream(sAppStream);
  sAppStream << GetTextAppearanceStream(CFX_PointF());
}
