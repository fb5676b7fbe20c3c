#include "annot/freetext/CPDE_FreeTextAnnotEditEx.h"

#include "annot/freetext/CPDE_FreeTextAnnot.h"
#include "annot/freetext/CPDE_FreeTextAnnotEdit.h"
#include "annot/freetext/CPDE_FreeTextAnnotModule.h"
#include "api/IPDE_App.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PlatformHandler.h"
#include "api/IPDE_Undo.h"
#include "text/engine/CFVT_SecProps.h"
#include "text/engine/CFVT_WordProps.h"
#include "text/engine/CPWL_FontMap.h"

namespace {

FreeTextFormat* FormatOf(CPDE_FreeTextAnnotEditEx* pEdit) {
  CPDE_FreeTextAnnotEdit* pOwner = pEdit->GetOwner();
  return pOwner ? pOwner->GetFormat() : nullptr;
}

uint32_t StyleBits(const FreeTextFormat& f) {
  uint32_t bits = 0;
  if (f.bItalic)
    bits |= PVTWORD_STYLE_ITALIC;
  if (f.bUnderline)
    bits |= FXFONT_UNDERLINE;
  if (f.bStrikeout)
    bits |= FXFONT_LINETHROUGH;
  if (f.bBold)
    bits |= PVTWORD_STYLE_BOLD;
  return bits;
}

}  // namespace

void CPDE_FreeTextAnnotEditEx::GetDefaultProps(CFVT_SecProps& secProps, CFVT_WordProps& wordProps) {
  FreeTextFormat* pFormat = FormatOf(this);
  if (!pFormat)
    return;
  secProps = CFVT_SecProps(pFormat->fLineLeading, 0, pFormat->nAlign, 1, pFormat->nWritingDirection);
  wordProps = CFVT_WordProps(pFormat->nFontIndex, pFormat->fFontSize, pFormat->textColor, pFormat->nScriptType,
                             StyleBits(*pFormat), pFormat->fCharSpace, static_cast<float>(pFormat->nHorzScale));
}

CFVT_WordProps CPDE_FreeTextAnnotEditEx::GetCharProps(uint16_t word) {
  CFVT_SecProps sec;
  CFVT_WordProps props;
  GetDefaultProps(sec, props);
  FreeTextFormat* pFormat = FormatOf(this);
  CPDE_FreeTextAnnotEdit* pOwner = GetOwner();
  auto* pMap = pOwner ? dynamic_cast<CPWL_FontMap*>(pOwner->GetFontMap()) : nullptr;
  if (pFormat && pMap) {
    int32_t flags = 0;
    if (pFormat->bItalic)
      flags |= 0x40;
    if (pFormat->bBold)
      flags |= 0x40000;
    // A font that lacks the character falls back to one that has it.
    const int32_t nIndex = pMap->GetWordFontIndex(word, pFormat->fontName.UTF8Encode(), flags,
                                                  pMap->CharSetFromUnicode(word, pFormat->nCharset), 0, 0);
    if (nIndex >= 0)
      props.nFontIndex = nIndex;
  }
  return props;
}

void CPDE_FreeTextAnnotEditEx::ResetEmptyAlignment() {
  FreeTextFormat* pFormat = FormatOf(this);
  CPDE_FreeTextAnnotEdit* pOwner = GetOwner();
  if (!pFormat || !pOwner || !m_pEdit)
    return;
  m_pEdit->SetRichTextAlignment(pFormat->nAlign);
  if (m_pAnnot && m_pAnnot->GetKind() == CPDE_FreeTextAnnot::kTypewriter) {
    pOwner->SetAlignment(pFormat->nAlign);
    m_pAnnot->SetAlignment(pFormat->nAlign);
  }
  pOwner->ApplyTextArea();
}

int32_t CPDE_FreeTextAnnotEditEx::OnChar(uint16_t nChar) {
  if (!m_pEdit || IsMouseDown())
    return 1;
  if (IsEmptyText())
    ResetEmptyAlignment();
  if (nChar == 10 || nChar == 27)
    return 0;
  if (IsCtrlPressed() && !IsAltPressed())
    return CPWL_Edit::OnChar(nChar);
  if (nChar < 32 && nChar != 8 && nChar != 13)
    return 0;
  if (IsReadOnly())
    return 1;
  const bool bSelection = m_pEdit->IsSelected() != 0;
  if (bSelection) {
    m_pEdit->Clear();
    if (nChar == 8)
      return 1;
  }
  CPDE_FreeTextAnnotEdit* pOwner = GetOwner();
  if (nChar == 8) {
    m_pEdit->Backspace();
    if (pOwner)
      pOwner->SyncCaretFormat();
    return 1;
  }
  CFVT_SecProps sec;
  CFVT_WordProps word;
  if (nChar == 13) {
    GetDefaultProps(sec, word);
    m_pEdit->InsertReturn(&sec, &word);
    return 1;
  }
  if (IsInsertOn())
    m_pEdit->Delete();
  // The format bar's current values are what the next character takes.
  FreeTextFormat* pFormat = FormatOf(this);
  IPDE_FormatTools* pTools = m_pAnnot ? GetFormatTools(m_pAnnot->GetApp()) : nullptr;
  if (pFormat && pTools) {
    const CFX_WideString name = pTools->GetFontName();
    if (!name.IsEmpty())
      pFormat->fontName = name;
    if (pTools->GetFontSize() > 0)
      pFormat->fFontSize = pTools->GetFontSize();
    pFormat->bStrikeout = pTools->IsStrikeout();
    pFormat->bUnderline = pTools->IsUnderline();
    pFormat->nScriptType = pTools->IsSubscript() ? 2 : pTools->IsSuperscript() ? 1 : 0;
    COLORREF color = 0;
    if (pTools->GetTextColor(color))
      pFormat->textColor = color;
    pFormat->nAlign = pTools->GetAlign();
    pFormat->fLineLeading = pTools->GetLineLeading();
    pFormat->bBold = pTools->IsBold();
    pFormat->bItalic = pTools->IsItalic();
  }
  word = GetCharProps(nChar);
  m_pEdit->InsertWord(nChar, GetCharSet(), &word);
  return 1;
}

void CPDE_FreeTextAnnotEditEx::InsertWithFormat(const CFX_WideString& text) {
  CFVT_SecProps sec;
  CFVT_WordProps word;
  GetDefaultProps(sec, word);
  const FX_STRSIZE n = text.GetLength();
  for (FX_STRSIZE i = 0; i < n; ++i) {
    const FX_WCHAR c = text.GetAt(i);
    if (c == u'\r' || c == u'\n') {
      // CR LF and LF CR are one break; any other CR or LF is one each.
      if (i + 1 < n) {
        const FX_WCHAR next = text.GetAt(i + 1);
        if ((c == u'\r' && next == u'\n') || (c == u'\n' && next == u'\r'))
          ++i;
      }
      m_pEdit->InsertReturn(&sec, &word, 0);
      continue;
    }
    CFVT_WordProps props = GetCharProps(c);
    m_pEdit->InsertWord(c, GetCharSet(), &props, 0);
  }
  m_pEdit->Paint();
}

void CPDE_FreeTextAnnotEditEx::PasteText() {
  IPDE_App* pApp = m_pAnnot ? m_pAnnot->GetApp() : nullptr;
  IPDE_PEDocument* pDoc = GetOwner() ? GetOwner()->GetDocument() : nullptr;
  IPDE_Undo* pUndo = GetUndo(pApp);
  if (pUndo)
    pUndo->BeginGroup(pDoc, u"Typing", 1);
  IPDE_PlatformHandler* pSH = GetSystemHandler();
  const CFX_WideString text = pSH && CanPaste() ? pSH->GetClipboardText(GetAttachedHWnd()) : CFX_WideString();
  if (!text.IsEmpty() && m_pEdit) {
    m_pEdit->Clear();
    InsertWithFormat(text);
    if (GetOwner())
      GetOwner()->SyncCaretFormat();
  }
  if (pUndo)
    pUndo->EndGroup(pDoc, 1);
}

void CPDE_FreeTextAnnotEditEx::SetDirectionRTL(bool bRTL, bool bWhole) {
  if (m_pAnnot && m_pAnnot->GetKind() == CPDE_FreeTextAnnot::kTypewriter)
    bWhole = true;
  IPDE_App* pApp = m_pAnnot ? m_pAnnot->GetApp() : nullptr;
  IPDE_FormatTools* pTools = GetFormatTools(pApp);
  const int nAlign = pTools ? pTools->GetAlign() : 0;
  CPWL_Edit::SetDirectionRTL(bRTL, bWhole);
  if ((m_pAnnot && m_pAnnot->IsCreating()) || nAlign == 0 || nAlign == 2) {
    const int nWanted = bRTL ? 2 : 0;
    if (pTools) {
      if (IPDE_FormatToolsNotify* pNotify = pTools->GetNotify())
        pNotify->OnAlignChanged(nWanted);
      pTools->SetAlign(nWanted);
    }
  }
  IPDE_PEDocument* pDoc = GetOwner() ? GetOwner()->GetDocument() : nullptr;
  if (pDoc)
    pDoc->InvalidateOtherViews(nullptr);
}
