#include "annot/freetext/CPDE_FreeTextAnnotEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "annot/framework/CPDE_AnnotEditInputMethod.h"
#include "annot/framework/CPDE_AnnotSpellCheck.h"
#include "annot/freetext/CPDE_FreeTextAnnot.h"
#include "annot/freetext/CPDE_FreeTextAnnotEditEx.h"
#include "annot/freetext/CPDE_FreeTextAnnotModule.h"
#include "annot/freetext/freetext_geometry.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_InputMethod.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PlatformHandler.h"
#include "api/IPDE_SysFont.h"
#include "api/IPDE_Toolbar.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_RegistryManager.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Page.h"
#include "text/appearance/pwl_appearance_stream.h"
#include "text/controls/CPWL_CreateParam.h"
#include "text/controls/pwl_wnd_constants.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/CFVT_Word.h"
#include "text/engine/CPWL_FontMap.h"
#include "text/engine/IFX_Edit_Iterator.h"
#include "text/engine/IFX_VariableText.h"
#include "text/engine/IFX_VariableText_Iterator.h"

namespace {

FreeTextFormat& FallbackFormat() {
  static FreeTextFormat format = [] {
    FreeTextFormat f;
    InitFreeTextFormat(f);
    return f;
  }();
  return format;
}

// The undo service calls this for the document whose edit undo it ends.
void EndEditUndoProc(intptr_t nData) {
  if (auto* pDoc = reinterpret_cast<IPDE_PEDocument*>(nData)) pDoc->ClearSelection(0);
}

CFX_WideString XmlEscaped(const CFX_WideString& text) {
  CFX_WideString out;
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    const FX_WCHAR c = text.GetAt(i);
    if (c == u'&')
      out += u"&amp;";
    else if (c == u'<')
      out += u"&lt;";
    else if (c == u'>')
      out += u"&gt;";
    else
      out += c;
  }
  return out;
}

// Plain contents as rich text: one paragraph per line.
CFX_WideString PlainToRich(const CFX_WideString& text) {
  CFX_WideString out = u"<body xmlns=\"http://www.w3.org/1999/xhtml\"><p>";
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    const FX_WCHAR c = text.GetAt(i);
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < text.GetLength() && text.GetAt(i + 1) == u'\n')
        ++i;
      out += u"</p><p>";
      continue;
    }
    out += XmlEscaped(CFX_WideString(c));
  }
  out += u"</p></body>";
  return out;
}

}  // namespace

CPDE_FreeTextAnnotEdit::CPDE_FreeTextAnnotEdit(IPDE_PageView* pPageView, CPDE_FreeTextAnnot* pAnnot, int bAutoScroll)
    : m_pPageView(pPageView), m_pAnnot(pAnnot), m_bAutoScroll(bAutoScroll) {
  Create(bAutoScroll);
  if (m_pPageView && m_pEditWnd) {
    m_pInputMethod = static_cast<IPDE_InputMethod*>(m_pPageView->GetInputMethod());
    m_pInputHandler = std::make_unique<CPDE_AnnotEditInputMethod>(m_pEditWnd.get());
  }
}

CPDE_FreeTextAnnotEdit::CPDE_FreeTextAnnotEdit(CPDE_FreeTextAnnot* pAnnot, int bAutoScroll)
    : m_pAnnot(pAnnot), m_bAutoScroll(bAutoScroll) {
  Create(bAutoScroll);
}

CPDE_FreeTextAnnotEdit::~CPDE_FreeTextAnnotEdit() {
  if (m_pInputMethod && m_pInputHandler && m_pEditWnd && m_pEditWnd->IsFocusedEdit()) {
    m_pInputMethod->Deactivate();
    m_pInputMethod->ClearHandler();
  }
  if (m_pEditWnd)
    m_pEditWnd->Destroy();
  m_pEditWnd.reset();
  m_pInputHandler.reset();
  m_pSpellCheck.reset();
}

FreeTextFormat* CPDE_FreeTextAnnotEdit::GetFormat() const {
  FreeTextFormat* pFormat = m_pModule ? m_pModule->GetFreeTextFormat() : nullptr;
  return pFormat ? pFormat : &FallbackFormat();
}

IPDE_PEDocument* CPDE_FreeTextAnnotEdit::GetDocument() const {
  IPDE_PEPage* pPage = m_pAnnot ? m_pAnnot->GetPage() : nullptr;
  return pPage ? pPage->GetDocument() : nullptr;
}

void CPDE_FreeTextAnnotEdit::Create(int bAutoScroll) {
  if (!m_pAnnot)
    return;
  IPDE_App* pApp = m_pAnnot->GetApp();
  m_pModule = GetFreeTextModule(pApp);
  FreeTextFormat* pFormat = GetFormat();
  CPDF_Document* pPDFDoc = m_pAnnot->GetPDFDocument();
  m_pFontMap = pApp ? pApp->GetFontMap(pPDFDoc) : nullptr;
  if (!m_pFontMap) {
    m_pOwnFontMap = std::make_unique<CPWL_FontMap>(pApp, pPDFDoc);
    m_pFontMap = m_pOwnFontMap.get();
  }
  int nFontIndex = m_pFontMap->AddFontFromAnnotDict(pPDFDoc, m_pAnnot->GetAnnotDict(), "N");
  if (nFontIndex < 0)
    if (auto* pMap = dynamic_cast<CPWL_FontMap*>(m_pFontMap))
      nFontIndex = pMap->FindOrAddFont(pFormat->fontName.UTF8Encode(), 1, 0, 1, 0, 0);
  if (nFontIndex < 0)
    nFontIndex = 0;

  m_pEditWnd = std::make_unique<CPDE_FreeTextAnnotEditEx>(m_pModule, m_pAnnot);
  m_pEditWnd->SetOwner(this);
  m_nAlign = m_pAnnot->GetKind() == CPDE_FreeTextAnnot::kTypewriter ? m_pAnnot->GetAlignment() : 0;
  if (m_pPageView && m_pAnnot->GetKind() == CPDE_FreeTextAnnot::kTypewriter)
    m_nAlign = m_pAnnot->IsCreating() ? 0 : pFormat->nAlign;

  CPWL_CreateParam cp;
  cp.rect = CalcTextArea(bAutoScroll);
  cp.provider = this;
  cp.systemHandler = GetPlatformHandler(pApp);
  cp.fontMap = m_pFontMap;
  cp.fontIndex = nFontIndex;
  const COLORREF color = m_pAnnot->ReadTextColor();
  cp.textColor = PWL_Color(COLORTYPE_RGB, (color & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                           ((color >> 16) & 0xFF) / 255.0f);
  float size = m_pAnnot->GetFontSize();
  if (!std::isfinite(size) || size <= 0 || size > 1000)
    size = pFormat->fFontSize > 0 ? pFormat->fFontSize : 12.0f;
  cp.fontSize = size;
  cp.flags = PWL_STYLE_VISIBLE | PWL_EDIT_MULTILINE | PWL_EDIT_TOP | PWL_EDIT_AUTORETURN | PWL_EDIT_RICH;
  if (bAutoScroll)
    cp.flags |= PWL_EDIT_AUTOSCROLL;
  if (m_pPageView) {
    m_hParent = m_pPageView->GetWindowHandle();
    cp.attachedHWnd = m_hParent;
    m_pSpellCheck = std::make_unique<CPDE_AnnotSpellCheck>(pApp, u"ANNOT");
    cp.spellCheck = m_pSpellCheck.get();
    cp.flags |= PWL_EDIT_UNDO | PWL_EDIT_SPELLCHECK;
    cp.focusHandler = this;
  }
  m_pEditWnd->Create(cp);
  LoadText();
}

void CPDE_FreeTextAnnotEdit::LoadText() {
  IFX_Edit* pEdit = m_pEditWnd ? m_pEditWnd->GetEdit() : nullptr;
  CPDF_Dictionary* pDict = m_pAnnot ? m_pAnnot->GetAnnotDict() : nullptr;
  if (!pEdit || !pDict)
    return;
  const int nFlag = m_pAnnot->GetKind() == CPDE_FreeTextAnnot::kTypewriter ? 0 : 1;
  CFX_WideString rich = pDict->KeyExist("RC") ? pDict->GetUnicodeText("RC") : CFX_WideString();
  CFX_ByteString style = m_pAnnot->GetDefaultStyle();
  if (rich.IsEmpty() || style.IsEmpty()) {
    if (style.IsEmpty())
      style = m_pAnnot->UpdateDefaultStyle();
    if (rich.IsEmpty())
      rich = PlainToRich(m_pAnnot->GetContents());
  }
  m_pEditWnd->EnableRefresh(false);
  m_pEditWnd->SetRichTextXML(rich, CFX_WideString::FromUTF8(style.AsStringView()), nFlag);
  // Text without rich paragraphs of its own takes the annotation's "Q".
  if (!pDict->KeyExist("RC") && m_pAnnot->GetKind() != CPDE_FreeTextAnnot::kTypewriter) {
    pEdit->SelectAll();
    pEdit->SetRichTextAlignment(std::clamp(m_pAnnot->GetAlignment(), 0, 2));
    pEdit->SelectNone();
  }
  // What is typed at the caret starts from the module's format.
  FreeTextFormat* pFormat = GetFormat();
  m_pEditWnd->SetRichTextColor(pFormat->textColor);
  m_pEditWnd->SetRichTextCrossout(pFormat->bStrikeout != 0);
  m_pEditWnd->SetRichTextUnderline(pFormat->bUnderline != 0);
  m_pEditWnd->SetRichTextScript(pFormat->nScriptType);
  m_pEditWnd->SetRichTextHorzScale(pFormat->nHorzScale);
  m_pEditWnd->SetRichTextCharSpace(pFormat->fCharSpace);
  m_pEditWnd->SetRichTextLineLeading(pFormat->fLineLeading);
  m_pEditWnd->EnableRefresh(true);
  pEdit->ResetUndo();

  if (m_pPageView) {
    if (m_pAnnot->IsCreating()) {
      IPDE_App* pApp = m_pAnnot->GetApp();
      IReader_RegistryManager* pRegistry = pApp ? pApp->GetRegistryManager() : nullptr;
      const int def = pApp ? pApp->IsRTLLanguage() : 0;
      const int dir = pRegistry ? pRegistry->GetInt(u"ContentEditor\\Editing", u"MPDirection", def) : def;
      const int enabled = pRegistry ? pRegistry->GetInt(u"ContentEditor\\Editing", u"MPDirectionEnabled", def) : def;
      const int bRTL = dir && enabled ? 1 : 0;
      m_pEditWnd->CPWL_Edit::SetDirectionRTL(bRTL != 0, true);
      pFormat->nAlign = bRTL ? 2 : 0;
      pFormat->nWritingDirection = bRTL;
      if (IPDE_FormatTools* pTools = GetFormatTools(pApp))
        pTools->SetAlign(pFormat->nAlign);
    } else if (IFX_Edit_Iterator* pIterator = pEdit->GetIterator()) {
      pIterator->SetAt(CFVT_WordPlace(0, 0, -1));
      CFVT_Section section;
      if (pIterator->GetSection(section)) {
        pFormat->nAlign = section.SecProps.nAlignment;
        pFormat->nWritingDirection = section.SecProps.nDirection;
      }
    }
    if (m_pAnnot->GetKind() == CPDE_FreeTextAnnot::kTypewriter)
      m_nAlign = pFormat->nAlign;
  } else if (m_pAnnot->GetKind() == CPDE_FreeTextAnnot::kTypewriter) {
    // A layout keeps the typewriter's own alignment for its anchor.
    if (IFX_Edit_Iterator* pIterator = pEdit->GetIterator()) {
      pIterator->SetAt(CFVT_WordPlace(0, 0, -1));
      CFVT_Section section;
      if (pIterator->GetSection(section))
        m_nAlign = section.SecProps.nAlignment;
    }
  }
  ApplyTextArea();
  m_pEditWnd->SetOwner(this);
}

// ---------------------------------------------------------------------------
// Editor space

CFX_PointF CPDE_FreeTextAnnotEdit::GetTextOrigin() {
  if (!m_pAnnot)
    return CFX_PointF();
  const CFX_FloatRect t = m_pAnnot->GetTextRect();
  const int r = ((m_pAnnot->GetRotation() % 360) + 360) % 360;
  const int a = m_pAnnot->GetKind() == CPDE_FreeTextAnnot::kTypewriter ? std::clamp(m_nAlign, 0, 2) : 0;
  const float midX = (t.left + t.right) * 0.5f;
  const float midY = (t.bottom + t.top) * 0.5f;
  switch (r) {
    case 90:
      return a == 0 ? CFX_PointF(t.left, t.bottom) : a == 1 ? CFX_PointF(t.left, midY) : CFX_PointF(t.left, t.top);
    case 180:
      return a == 0 ? CFX_PointF(t.right, t.bottom) : a == 1 ? CFX_PointF(midX, t.bottom) : CFX_PointF(t.left, t.bottom);
    case 270:
      return a == 0 ? CFX_PointF(t.right, t.top) : a == 1 ? CFX_PointF(t.right, midY) : CFX_PointF(t.right, t.bottom);
    default:
      return a == 0 ? CFX_PointF(t.left, t.top) : a == 1 ? CFX_PointF(midX, t.top) : CFX_PointF(t.right, t.top);
  }
}

CFX_Matrix CPDE_FreeTextAnnotEdit::GetTextMatrix() {
  const CFX_PointF o = GetTextOrigin();
  const int r = m_pAnnot ? ((m_pAnnot->GetRotation() % 360) + 360) % 360 : 0;
  switch (r) {
    case 90:
      return CFX_Matrix(0, 1, -1, 0, o.x, o.y);
    case 180:
      return CFX_Matrix(-1, 0, 0, -1, o.x, o.y);
    case 270:
      return CFX_Matrix(0, -1, 1, 0, o.x, o.y);
    default:
      return CFX_Matrix(1, 0, 0, 1, o.x, o.y);
  }
}

CFX_Matrix CPDE_FreeTextAnnotEdit::GetWindowMatrix(void* pAttachedData) {
  (void)pAttachedData;
  CFX_Matrix matrix = GetTextMatrix();
  CFX_Matrix display;
  if (m_pPageView && m_pPageView->GetDisplayMatrix(display))
    matrix.Concat(display);
  return matrix;
}

namespace {

CFX_FloatRect PageBoxOf(CPDE_FreeTextAnnot* pAnnot) { return pAnnot ? pAnnot->GetPageBox() : CFX_FloatRect(); }

float PageSquareSide(CPDE_FreeTextAnnot* pAnnot) {
  IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  float w = 612;
  float h = 792;
  if (CPDF_Dictionary* pDict = pPDFPage ? pPDFPage->GetFormDict() : nullptr) {
    if (CPDF_Array* pBox = pDict->GetArray("MediaBox")) {
      CFX_FloatRect box = FT_FiniteRect(pBox->GetRect());
      box.Normalize();
      if (box.Width() > 0 && box.Height() > 0) {
        w = box.Width();
        h = box.Height();
      }
    }
  }
  return std::max(w, h);
}

}  // namespace

CFX_FloatRect CPDE_FreeTextAnnotEdit::CalcTextArea(int bAutoSize) {
  if (!m_pAnnot)
    return CFX_FloatRect();
  const CFX_FloatRect t = m_pAnnot->GetTextRect();
  const int r = ((m_pAnnot->GetRotation() % 360) + 360) % 360;
  const bool bTurned = r == 90 || r == 270;
  const float w = bTurned ? t.Height() : t.Width();
  const float h = bTurned ? t.Width() : t.Height();
  const int kind = m_pAnnot->GetKind();
  const int a = std::clamp(m_nAlign, 0, 2);
  CFX_Matrix inverse;
  inverse.SetReverse(GetTextMatrix());
  CFX_FloatRect page = PageBoxOf(m_pAnnot);
  inverse.TransformRect(page);
  auto cut = [&](const CFX_FloatRect& area) { return page.IsEmpty() ? area : ClampRectToBox(page, area, 1); };
  if (kind == CPDE_FreeTextAnnot::kTypewriter) {
    if (!bAutoSize) {
      if (a == 1)
        return CFX_FloatRect(-w / 2, -h, w / 2, 0);
      if (a == 2)
        return CFX_FloatRect(-w, -h, 0, 0);
      return CFX_FloatRect(0, -h, w, 0);
    }
    const float S = PageSquareSide(m_pAnnot);
    CFX_FloatRect area(0, -S, S, 0);
    if (a == 2) {
      area = CFX_FloatRect(-S, -S, 0, 0);
    } else if (a == 1) {
      const float D = page.IsEmpty() ? S / 2 : std::max(0.0f, std::min(-page.left, page.right));
      area = CFX_FloatRect(-D, -S, D, 0);
    }
    return cut(area);
  }
  if (!bAutoSize)
    return CFX_FloatRect(0, -h, w, 0);
  const float S = PageSquareSide(m_pAnnot);
  CFX_FloatRect area = cut(CFX_FloatRect(0, -S, w, 0));
  const CFX_FloatRect f = m_pAnnot->GetFringe();
  const float side = r == 90 ? f.right : r == 180 ? f.top : r == 270 ? f.left : f.bottom;
  area.bottom = std::min(area.top, area.bottom + m_pAnnot->GetBorderThickness() + side);
  return area;
}

void CPDE_FreeTextAnnotEdit::ApplyTextArea() {
  if (!m_pEditWnd)
    return;
  const CFX_FloatRect area = CalcTextArea(m_bAutoScroll);
  m_pEditWnd->Move(area, true, false);
  CFX_FloatRect clip = area;
  clip.Inflate(1, 1);
  m_pEditWnd->SetClipRect(clip);
  if (IFX_Edit* pEdit = m_pEditWnd->GetEdit())
    pEdit->SetPlateRect(area, 1);
}

CFX_FloatRect CPDE_FreeTextAnnotEdit::GetContentRect() {
  if (!m_pEditWnd || !m_pAnnot)
    return CFX_FloatRect();
  CFX_FloatRect content = m_pEditWnd->GetContentRect();
  const CFX_FloatRect window = m_pEditWnd->GetWindowRect();
  if (content.IsEmpty() && content.Width() <= 0 && content.Height() <= 0)
    content = CFX_FloatRect(window.left, window.top, window.left, window.top);
  if (m_pAnnot->GetKind() == CPDE_FreeTextAnnot::kTypewriter) {
    if (content.Width() < 1)
      content.right = content.left + 1;
    if (content.Height() < 10)
      content.bottom = content.top - 10;
  } else {
    content.left = window.left;
    content.right = window.right;
    if (content.Width() < 1)
      content.right = content.left + 1;
    const CFX_FloatRect t = m_pAnnot->GetTextRect();
    const int r = ((m_pAnnot->GetRotation() % 360) + 360) % 360;
    const float h = (r == 90 || r == 270) ? t.Width() : t.Height();
    content.top = window.top;
    if (content.Height() < h)
      content.bottom = content.top - h;
  }
  CFX_Matrix matrix = GetTextMatrix();
  matrix.TransformRect(content);
  return content;
}

CFX_FloatRect CPDE_FreeTextAnnotEdit::GetWindowRectInPage() {
  if (!m_pEditWnd)
    return CFX_FloatRect();
  CFX_FloatRect rect = m_pEditWnd->GetWindowRect();
  GetTextMatrix().TransformRect(rect);
  return rect;
}

void CPDE_FreeTextAnnotEdit::FitAnnotToContent() {
  if (!m_pAnnot)
    return;
  ApplyTextArea();
  m_pAnnot->SetRect(ClampRectToBox(PageBoxOf(m_pAnnot), GetContentRect(), 0));
}

CFX_ByteString CPDE_FreeTextAnnotEdit::GenerateContent(CFX_Edit_FontArray& fonts) {
  IFX_Edit* pEdit = m_pEditWnd ? m_pEditWnd->GetEdit() : nullptr;
  if (!pEdit)
    return CFX_ByteString();
  return PWL_GetEditAppStream(pEdit, CFX_PointF(0, 0), nullptr, 1, 0, &fonts);
}

// ---------------------------------------------------------------------------
// Provider and focus

CFX_WideString CPDE_FreeTextAnnotEdit::LoadPopupMenuString(CPWL_Wnd* pWnd, int32_t nIndex) {
  (void)pWnd;
  IPDE_Annot* pBase = m_pAnnot ? GetBaseAnnot(m_pAnnot->GetApp()) : nullptr;
  CFX_WideString text;
  if (pBase)
    pBase->LoadPopupMenuString(text, GetDocument(), static_cast<UINT>(nIndex));
  return text;
}

bool CPDE_FreeTextAnnotEdit::CanUndo(CPWL_Wnd* pWnd) {
  IPDE_Undo* pUndo = m_pAnnot ? GetUndo(m_pAnnot->GetApp()) : nullptr;
  return pWnd == m_pEditWnd.get() && pUndo && pUndo->CanUndo(GetDocument());
}

bool CPDE_FreeTextAnnotEdit::CanRedo(CPWL_Wnd* pWnd) {
  IPDE_Undo* pUndo = m_pAnnot ? GetUndo(m_pAnnot->GetApp()) : nullptr;
  return pWnd == m_pEditWnd.get() && pUndo && pUndo->CanRedo(GetDocument());
}

void CPDE_FreeTextAnnotEdit::Undo(CPWL_Wnd* pWnd) {
  if (IPDE_Undo* pUndo = pWnd == m_pEditWnd.get() && m_pAnnot ? GetUndo(m_pAnnot->GetApp()) : nullptr)
    pUndo->Undo(GetDocument());
}

void CPDE_FreeTextAnnotEdit::Redo(CPWL_Wnd* pWnd) {
  if (IPDE_Undo* pUndo = pWnd == m_pEditWnd.get() && m_pAnnot ? GetUndo(m_pAnnot->GetApp()) : nullptr)
    pUndo->Redo(GetDocument());
}

void CPDE_FreeTextAnnotEdit::OnSetFocus(CPWL_Wnd* pWnd) {
  (void)pWnd;
  if (m_pInputMethod && m_pInputHandler) {
    m_pInputMethod->SetHandler(m_pInputHandler.get());
    m_pInputMethod->Activate();
  }
  IPDE_PEDocument* pDoc = GetDocument();
  if (IPDE_Undo* pUndo = m_pAnnot ? GetUndo(m_pAnnot->GetApp()) : nullptr)
    pUndo->BeginEditUndo(pDoc, &EndEditUndoProc, reinterpret_cast<intptr_t>(pDoc));
}

void CPDE_FreeTextAnnotEdit::OnKillFocus(CPWL_Wnd* pWnd) {
  (void)pWnd;
  if (m_pInputMethod) {
    m_pInputMethod->Deactivate();
    m_pInputMethod->ClearHandler();
  }
  if (IPDE_Undo* pUndo = m_pAnnot ? GetUndo(m_pAnnot->GetApp()) : nullptr)
    pUndo->EndEditUndo(GetDocument());
}

// ---------------------------------------------------------------------------
// Forwarding to the edit

void CPDE_FreeTextAnnotEdit::SelectAll() { if (m_pEditWnd) m_pEditWnd->SelectAll(); }
bool CPDE_FreeTextAnnotEdit::CanSelectAll() { return m_pEditWnd && m_pEditWnd->CanSelectAll(); }
void CPDE_FreeTextAnnotEdit::Copy() { if (m_pEditWnd) m_pEditWnd->CopyText(); }
void CPDE_FreeTextAnnotEdit::Cut() { if (m_pEditWnd) m_pEditWnd->CutText(); }
void CPDE_FreeTextAnnotEdit::Clear() { if (m_pEditWnd) m_pEditWnd->Clear(); }
void CPDE_FreeTextAnnotEdit::Paste() {
  if (!m_pEditWnd)
    return;
  if (m_pEditWnd->IsEmptyText())
    m_pEditWnd->ResetEmptyAlignment();
  m_pEditWnd->PasteText();
}
bool CPDE_FreeTextAnnotEdit::CanCopy() { return m_pEditWnd && m_pEditWnd->CanCopy(); }
bool CPDE_FreeTextAnnotEdit::CanCut() { return m_pEditWnd && m_pEditWnd->CanCut(); }
bool CPDE_FreeTextAnnotEdit::CanClear() { return m_pEditWnd && m_pEditWnd->CanClear(); }
bool CPDE_FreeTextAnnotEdit::CanPaste() { return m_pEditWnd && m_pEditWnd->CanPaste(); }
int CPDE_FreeTextAnnotEdit::GetCaret() { return m_pEditWnd ? m_pEditWnd->GetCaret() : 0; }
void CPDE_FreeTextAnnotEdit::SetCaret(int nIndex) { if (m_pEditWnd) m_pEditWnd->SetCaret(nIndex); }
void CPDE_FreeTextAnnotEdit::GetSel(int& nStart, int& nEnd) {
  nStart = nEnd = 0;
  if (m_pEditWnd)
    m_pEditWnd->GetSel(nStart, nEnd);
}
void CPDE_FreeTextAnnotEdit::SetSel(int nStart, int nEnd) { if (m_pEditWnd) m_pEditWnd->SetSel(nStart, nEnd); }
CFX_WideString CPDE_FreeTextAnnotEdit::GetText() { return m_pEditWnd ? m_pEditWnd->GetText() : CFX_WideString(); }
CFX_WideString CPDE_FreeTextAnnotEdit::GetRichText() {
  if (!m_pEditWnd || !m_pAnnot)
    return CFX_WideString();
  const CFX_WideString style = CFX_WideString::FromUTF8(m_pAnnot->GetDefaultStyle().AsStringView());
  return m_pEditWnd->GetRichTextXML(&style, 1);
}
bool CPDE_FreeTextAnnotEdit::GetTextColor(COLORREF& color) {
  IFX_Edit* pEdit = m_pEditWnd ? m_pEditWnd->GetEdit() : nullptr;
  IFX_Edit_Iterator* pIterator = pEdit ? pEdit->GetIterator() : nullptr;
  if (!pIterator)
    return false;
  pIterator->SetAt(CFVT_WordPlace(0, 0, -1));
  CFVT_Word word;
  if (!pIterator->NextWord() || !pIterator->GetWord(word))
    return false;
  color = static_cast<COLORREF>(word.WordProps.dwWordColor & 0xFFFFFF);
  return true;
}
void CPDE_FreeTextAnnotEdit::SetFocus() { if (m_pEditWnd) m_pEditWnd->SetFocus(); }
void CPDE_FreeTextAnnotEdit::KillFocus() { if (m_pEditWnd) m_pEditWnd->KillFocus(); }
bool CPDE_FreeTextAnnotEdit::HasCapture() { return m_pEditWnd && m_pEditWnd->IsMouseDown(); }

namespace {

CFX_PointF ToEditor(CPDE_FreeTextAnnotEdit* pEdit, const CFX_PointF& point) {
  CFX_Matrix inverse;
  inverse.SetReverse(pEdit->GetTextMatrix());
  return inverse.Transform(point);
}

}  // namespace

int CPDE_FreeTextAnnotEdit::OnLButtonDown(const CFX_PointF& point) {
  if (!m_pEditWnd)
    return 0;
  if (IPDE_FormatTools* pTools = GetFormatTools(m_pAnnot->GetApp()))
    pTools->LockUpdate();
  return m_pEditWnd->OnLButtonDown(ToEditor(this, point));
}

int CPDE_FreeTextAnnotEdit::OnLButtonUp(const CFX_PointF& point) {
  if (!m_pEditWnd)
    return 0;
  if (IPDE_FormatTools* pTools = GetFormatTools(m_pAnnot->GetApp()))
    pTools->UnlockUpdate();
  const int nRet = m_pEditWnd->OnLButtonUp(ToEditor(this, point));
  SyncCaretFormat();
  return nRet;
}

int CPDE_FreeTextAnnotEdit::OnLButtonDblClk(const CFX_PointF& point) {
  return m_pEditWnd ? m_pEditWnd->OnLButtonDblClk(ToEditor(this, point)) : 0;
}
int CPDE_FreeTextAnnotEdit::OnMouseMove(const CFX_PointF& point) {
  return m_pEditWnd ? m_pEditWnd->OnMouseMove(ToEditor(this, point)) : 0;
}
int CPDE_FreeTextAnnotEdit::OnMouseWheel(short zDelta, const CFX_PointF& point) {
  return m_pEditWnd ? m_pEditWnd->OnMouseWheel(zDelta, ToEditor(this, point)) : 0;
}
int CPDE_FreeTextAnnotEdit::OnRButtonDown(const CFX_PointF& point) {
  return m_pEditWnd ? m_pEditWnd->OnRButtonDown(ToEditor(this, point)) : 0;
}
int CPDE_FreeTextAnnotEdit::OnRButtonUp(const CFX_PointF& point) {
  return m_pEditWnd ? m_pEditWnd->OnRButtonUp(ToEditor(this, point)) : 0;
}
int CPDE_FreeTextAnnotEdit::OnRButtonDblClk(const CFX_PointF& point) {
  return m_pEditWnd ? m_pEditWnd->OnRButtonDblClk(ToEditor(this, point)) : 0;
}
int CPDE_FreeTextAnnotEdit::OnKeyDown(UINT nKey) {
  return m_pEditWnd ? m_pEditWnd->OnKeyDown(static_cast<uint16_t>(nKey)) : 0;
}
int CPDE_FreeTextAnnotEdit::OnKeyUp(UINT nKey) {
  if (!m_pEditWnd)
    return 0;
  if (nKey >= 37 && nKey <= 40)
    SyncCaretFormat();
  return m_pEditWnd->OnKeyUp(static_cast<uint16_t>(nKey));
}
int CPDE_FreeTextAnnotEdit::OnChar(UINT nChar) {
  if (!m_pEditWnd)
    return 0;
  const int nRet = m_pEditWnd->OnChar(static_cast<uint16_t>(nChar));
  if (nRet)
    m_bChanged = 1;
  return nRet;
}

void CPDE_FreeTextAnnotEdit::Draw(CFX_RenderDevice* pDevice, const CFX_Matrix* pPageToDevice) {
  if (!m_pEditWnd || !pDevice)
    return;
  CFX_Matrix matrix = GetTextMatrix();
  if (pPageToDevice)
    matrix.Concat(*pPageToDevice);
  m_pEditWnd->DrawAppearance(pDevice, &matrix);
}

void CPDE_FreeTextAnnotEdit::SyncCaretFormat() {
  IFX_Edit* pEdit = m_pEditWnd ? m_pEditWnd->GetEdit() : nullptr;
  IFX_Edit_Iterator* pIterator = pEdit ? pEdit->GetIterator() : nullptr;
  if (!pIterator || !m_pAnnot)
    return;
  FreeTextFormat* pFormat = GetFormat();
  const CFVT_WordPlace caret = pEdit->GetCaretWordPlace();
  pIterator->SetAt(caret);
  CFVT_Section section;
  if (pIterator->GetSection(section)) {
    pFormat->nAlign = section.SecProps.nAlignment;
    pFormat->fLineLeading = section.SecProps.fLineLeading;
    pFormat->nWritingDirection = section.SecProps.nDirection;
  }
  CFVT_Word word;
  bool bWord = pIterator->GetWord(word) && !(word.Word == u' ' && word.WordProps.fFontSize <= 0);
  if (!bWord) {
    pIterator->SetAt(caret);
    bWord = pIterator->NextWord() && pIterator->GetWord(word);
  }
  if (bWord) {
    const CFVT_WordProps& p = word.WordProps;
    const int nIndex = p.nFontIndex >= 0 ? p.nFontIndex : word.nFontIndex;
    if (nIndex >= 0 && m_pFontMap) {
      pFormat->nFontIndex = nIndex;
      pFormat->nCharset = m_pFontMap->GetCharset(nIndex);
      CFX_WideString name = CFX_WideString::FromUTF8(m_pFontMap->GetFontName(nIndex).AsStringView());
      if (IPDE_Toolbar* pToolbar = GetToolbarService(m_pAnnot->GetApp()))
        if (IPDE_SysFont* pSysFont = pToolbar->GetSysFont())
          name = pSysFont->FindFaceName(name);
      if (!name.IsEmpty())
        pFormat->fontName = name;
    }
    if (p.fFontSize > 0)
      pFormat->fFontSize = p.fFontSize;
    pFormat->nScriptType = p.nScriptType;
    pFormat->bStrikeout = (p.nWordStyle & FXFONT_LINETHROUGH) ? 1 : 0;
    pFormat->bUnderline = (p.nWordStyle & FXFONT_UNDERLINE) ? 1 : 0;
    pFormat->bBold = (p.nWordStyle & PVTWORD_STYLE_BOLD) ? 1 : 0;
    pFormat->bItalic = (p.nWordStyle & PVTWORD_STYLE_ITALIC) ? 1 : 0;
    pFormat->textColor = p.dwWordColor;
    pFormat->fCharSpace = p.fCharSpace;
    pFormat->nHorzScale = static_cast<int>(p.fHorzScale);
  }
  pFormat->borderColor = m_pAnnot->ReadTextColor();
  COLORREF fill = 0;
  pFormat->bNoFill = m_pAnnot->QueryFillColor(fill) ? 0 : 1;
  if (!pFormat->bNoFill)
    pFormat->fillColor = fill;
  IPDE_FormatTools* pTools = GetFormatTools(m_pAnnot->GetApp());
  if (!pTools)
    return;
  if (!pFormat->fontName.IsEmpty())
    pTools->SetFontName(pFormat->fontName);
  pTools->SetFontSize(pFormat->fFontSize);
  pTools->SetBold(pFormat->bBold, 1);
  pTools->SetItalic(pFormat->bItalic, 1);
  pTools->SetTextColor(pFormat->textColor);
  pTools->SetBorderColor(pFormat->borderColor, 0);
  pTools->SetFillColor(pFormat->fillColor, pFormat->bNoFill);
  pTools->SetAlign(pFormat->nAlign);
  pTools->SetLineLeading(pFormat->fLineLeading);
  pTools->SetCharSpace(pFormat->fCharSpace);
  pTools->SetHorzScale(pFormat->nHorzScale);
  pTools->SetSubscript(pFormat->nScriptType == 2);
  pTools->SetSuperscript(pFormat->nScriptType == 1);
  pTools->SetUnderline(pFormat->bUnderline);
  pTools->SetStrikeout(pFormat->bStrikeout);
}
