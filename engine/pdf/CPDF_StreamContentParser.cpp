#include "engine/pdf/CPDF_StreamContentParser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/fx_number_text.h"
#include "engine/core/fx_pdf_string.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Boolean.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Null.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_PageObjectHolder.h"
#include "engine/pdf/CPDF_PathObject.h"
#include "engine/pdf/CPDF_ShadingObject.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_String.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "engine/pdf/pdf_text_codes.h"

namespace {

constexpr size_t kMaxOperands = 4096;
constexpr int kOpsPerStep = 200;

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// An operand naming one of the styles 0..last (line cap, line join, text
// render mode): a number out of range is the nearest style.
int StyleOperand(float v, int last) { return v >= last ? last : v > 0 ? static_cast<int>(v) : 0; }

}  // namespace

CPDF_StreamContentParser::CPDF_StreamContentParser(CPDF_PageObjectHolder* pHolder, const CFX_Matrix& initialCTM,
                                                   const CPDF_AllStates* pStates, int level,
                                                   std::set<const CPDF_Stream*>* pChain)
    : m_pHolder(pHolder), m_pDocument(pHolder->GetDocument()), m_pResources(pHolder->GetResources()),
      m_pPageResources(pHolder->GetResources()), m_Level(level), m_pChain(pChain) {
  if (pStates) {
    m_States = *pStates;
  } else {
    m_States.m_GraphState.New();
    m_States.m_ColorState.New();
    m_States.m_ColorState.GetModify()->m_FillColor.SetDeviceColorSpace(PDFCS_DEVICEGRAY);
    m_States.m_ColorState.GetModify()->m_StrokeColor.SetDeviceColorSpace(PDFCS_DEVICEGRAY);
    m_States.m_TextState.New();
    m_States.m_GeneralState.New();
  }
  // The form's matrix (or the page's identity) comes before the states' CTM.
  CFX_Matrix ctm = initialCTM;
  ctm.Concat(m_States.m_CTM);
  m_States.m_CTM = ctm;
  m_States.m_TextMatrix.SetIdentity();
  m_States.m_TextLineMatrix.SetIdentity();
}

CPDF_StreamContentParser::~CPDF_StreamContentParser() = default;

int CPDF_StreamContentParser::EstimateProgress() const {
  if (m_Lexer.GetData().empty()) return 100;
  return static_cast<int>(m_Lexer.GetPos() * 100 / m_Lexer.GetData().size());
}

BOOL CPDF_StreamContentParser::Continue(IFX_Pause* pPause) {
  if (m_bDone) return TRUE;
  int ops = 0;
  CFX_ByteString text;
  while (true) {
    const CPDF_ContentLexer::TokenType type = m_Lexer.NextToken(&text);
    if (type == CPDF_ContentLexer::kEof) break;
    if (type == CPDF_ContentLexer::kKeyword && !(text == "true" || text == "false" || text == "null")) {
      OnOperator(text);
      ClearOperands();
      // The parse ends at the first object past the cap (which marks it
      // cut), not when the cap is reached: what follows may make none.
      if (m_bDone) break;
      if (++ops >= kOpsPerStep) {
        ops = 0;
        if (pPause && pPause->NeedToPauseNow()) return FALSE;
      }
      continue;
    }
    if (type == CPDF_ContentLexer::kArrayEnd || type == CPDF_ContentLexer::kDictEnd ||
        type == CPDF_ContentLexer::kOther)
      continue;
    CPDF_Object* pObj = m_Lexer.ReadObject(type, text, 0);
    if (!pObj) continue;
    if (m_Operands.size() >= kMaxOperands) ClearOperands();
    m_Operands.emplace_back(pObj);
  }
  m_bDone = true;
  m_PathData.Clear();
  return TRUE;
}

void CPDF_StreamContentParser::ClearOperands() { m_Operands.clear(); }

CPDF_Object* CPDF_StreamContentParser::GetOperand(int fromEnd) const {
  if (fromEnd < 0 || fromEnd >= OperandCount()) return nullptr;
  return m_Operands[m_Operands.size() - 1 - fromEnd].get();
}

float CPDF_StreamContentParser::GetNumber(int fromEnd) const {
  CPDF_Object* p = GetOperand(fromEnd);
  return p && p->IsNumber() ? Finite(p->GetNumber()) : 0.0f;
}

CFX_ByteString CPDF_StreamContentParser::GetName(int fromEnd) const {
  CPDF_Object* p = GetOperand(fromEnd);
  return p && p->IsName() ? p->GetString() : CFX_ByteString();
}

CPDF_Object* CPDF_StreamContentParser::FindResource(const char* type, const CFX_ByteString& name) const {
  // The backend keeps the first 127 bytes of longer names in dictionaries.
  constexpr int kKeptNameBytes = 127;
  for (CPDF_Dictionary* pRes : {m_pResources, m_pPageResources}) {
    if (!pRes) continue;
    CPDF_Dictionary* pSub = pRes->GetDict(type);
    if (!pSub) continue;
    if (pSub->KeyExist(name.c_str())) return pSub->GetElementValue(name.c_str());
    if (name.GetLength() > kKeptNameBytes) {
      const CFX_ByteString kept = name.Left(kKeptNameBytes);
      if (pSub->KeyExist(kept.c_str())) return pSub->GetElementValue(kept.c_str());
    }
  }
  return nullptr;
}

void CPDF_StreamContentParser::AddObject(CPDF_PageObject* pObj) {
  if (!m_pHolder->ChargeObject()) {
    // The page has as many objects as it may have: the rest is left out.
    delete pObj;
    m_bDone = true;
    return;
  }
  pObj->m_ClipPath = m_States.m_ClipPath;
  pObj->m_GeneralState = m_States.m_GeneralState;
  pObj->m_ContentMark = m_CurContentMark;
  // Every kind keeps colours and line state: a form's content inherits them.
  pObj->m_ColorState = m_States.m_ColorState;
  pObj->m_GraphState = m_States.m_GraphState;
  pObj->CalcBoundingBox();
  m_pHolder->AppendObject(pObj);
}

void CPDF_StreamContentParser::SaveState() {
  // Saves nested past the cap are ignored with their restores (as the
  // drawing does), and the page counts as damaged.
  if (static_cast<int>(m_StateStack.size()) >= kMaxStateDepth) {
    ++m_IgnoredSaves;
    m_pHolder->GetContentBudget()->cut = true;
    return;
  }
  m_StateStack.push_back(m_States);
}

void CPDF_StreamContentParser::RestoreState() {
  if (m_IgnoredSaves > 0) {
    --m_IgnoredSaves;
    return;
  }
  if (m_StateStack.empty()) return;
  m_States = m_StateStack.back();
  m_StateStack.pop_back();
}

void CPDF_StreamContentParser::SetDeviceColor(bool bStroke, int family) {
  CPDF_ColorStateData* pData = m_States.m_ColorState.GetModify();
  CPDF_Color& color = bStroke ? pData->m_StrokeColor : pData->m_FillColor;
  int n = family == PDFCS_DEVICERGB ? 3 : family == PDFCS_DEVICECMYK ? 4 : 1;
  if (OperandCount() < n) return;
  color.SetDeviceColorSpace(family);
  float v[4];
  for (int i = 0; i < n; ++i) v[i] = GetNumber(n - 1 - i);
  color.SetValue(v, n);
}

void CPDF_StreamContentParser::SetColorSpace(bool bStroke) {
  CFX_ByteString name = GetName(0);
  if (name.IsEmpty()) return;
  CPDF_Object* pCS = nullptr;
  int comps = 0;
  int family = 0;
  if (name == "DeviceGray" || name == "DeviceRGB" || name == "DeviceCMYK" || name == "Pattern") {
    CPDF_Name tmp(name);
    family = CPDF_Color::GetFamilyOf(&tmp, &comps);
  } else {
    pCS = FindResource("ColorSpace", name);
    family = CPDF_Color::GetFamilyOf(pCS, &comps);
    if (!family) return;
  }
  CPDF_ColorStateData* pData = m_States.m_ColorState.GetModify();
  CPDF_Color& color = bStroke ? pData->m_StrokeColor : pData->m_FillColor;
  color.SetColorSpace(family, pCS, comps);
}

void CPDF_StreamContentParser::SetColor(bool bStroke, bool bNamed) {
  CPDF_ColorStateData* pData = m_States.m_ColorState.GetModify();
  CPDF_Color& color = bStroke ? pData->m_StrokeColor : pData->m_FillColor;
  std::vector<float> values;
  CPDF_Object* pPattern = nullptr;
  for (int i = OperandCount() - 1; i >= 0; --i) {
    CPDF_Object* p = GetOperand(i);
    if (p->IsNumber()) values.push_back(Finite(p->GetNumber()));
    else if (bNamed && p->IsName() && i == 0) pPattern = FindResource("Pattern", p->GetString());
  }
  if (color.IsNull()) color.SetDeviceColorSpace(PDFCS_DEVICEGRAY);
  if (color.IsPattern()) {
    color.SetValue(pPattern, values.data(), static_cast<int>(values.size()));
    return;
  }
  int n = color.CountComps();
  if (static_cast<int>(values.size()) > n && n > 0) values.erase(values.begin(), values.end() - n);
  color.SetValue(values.data(), static_cast<int>(values.size()));
}

void CPDF_StreamContentParser::ApplyExtGState(CPDF_Dictionary* pGS) {
  if (!pGS) return;
  for (const CFX_ByteString& key : pGS->GetKeys()) {
    CPDF_Object* v = pGS->GetElementValue(key.c_str());
    if (!v) continue;
    if (key == "LW") m_States.m_GraphState.GetModify()->m_LineWidth = Finite(v->GetNumber());
    else if (key == "LC") m_States.m_GraphState.GetModify()->m_LineCap = static_cast<CFX_GraphStateData::LineCap>(std::clamp(v->GetInteger(), 0, 2));
    else if (key == "LJ") m_States.m_GraphState.GetModify()->m_LineJoin = static_cast<CFX_GraphStateData::LineJoin>(std::clamp(v->GetInteger(), 0, 2));
    else if (key == "ML") m_States.m_GraphState.GetModify()->m_MiterLimit = Finite(v->GetNumber());
    else if (key == "D" && v->IsArray() && v->AsArray()->GetArray(0)) {
      CPDF_Array* pDash = v->AsArray()->GetArray(0);
      CFX_GraphStateData* g = m_States.m_GraphState.GetModify();
      g->SetDashCount(static_cast<int>(std::min<DWORD>(pDash->GetCount(), 64)));
      for (int i = 0; i < g->m_DashCount; ++i) g->m_DashArray[i] = Finite(pDash->GetNumber(i));
      g->m_DashPhase = Finite(v->AsArray()->GetNumber(1));
    } else if (key == "RI") m_States.m_GeneralState.GetModify()->m_RenderIntent = CPDF_GeneralState::GetRenderIntent(v->GetString());
    else if (key == "FL") m_States.m_GeneralState.GetModify()->m_Flatness = Finite(v->GetNumber());
    else if (key == "BM") {
      CFX_ByteString mode = v->IsArray() ? v->AsArray()->GetString(0) : v->GetString();
      m_States.m_GeneralState.GetModify()->SetBlendMode(mode);
      if (mode != "Normal" && mode != "Compatible") m_bTransparency = true;
    } else if (key == "SMask") {
      CPDF_GeneralStateData* g = m_States.m_GeneralState.GetModify();
      g->m_pSoftMask = v->IsDictionary() ? v : nullptr;
      g->m_SMaskMatrix = m_States.m_CTM;
      if (g->m_pSoftMask) m_bTransparency = true;
    } else if (key == "CA") {
      m_States.m_GeneralState.GetModify()->m_StrokeAlpha = std::clamp(Finite(v->GetNumber()), 0.0f, 1.0f);
      if (v->GetNumber() < 1) m_bTransparency = true;
    } else if (key == "ca") {
      m_States.m_GeneralState.GetModify()->m_FillAlpha = std::clamp(Finite(v->GetNumber()), 0.0f, 1.0f);
      if (v->GetNumber() < 1) m_bTransparency = true;
    } else if (key == "AIS") m_States.m_GeneralState.GetModify()->m_AlphaSource = v->GetInteger() ? 1 : (v->IsBoolean() && v->GetString() == "true");
    else if (key == "Font" && v->IsArray()) {
      CPDF_TextStateData* t = m_States.m_TextState.GetModify();
      t->m_pFontDict = v->AsArray()->GetDict(0);
      t->m_pFont = t->m_pFontDict ? CPDF_Font::LoadFont(m_pDocument, t->m_pFontDict) : nullptr;
      t->m_FontSize = Finite(v->AsArray()->GetNumber(1));
    }
  }
}

void CPDF_StreamContentParser::PaintPath(int fillType, bool bStroke) {
  int clipType = m_PathClipType;
  m_PathClipType = 0;
  if (m_PathData.GetPointCount() == 0) return;
  if (fillType || bStroke) {
    auto* pObj = new CPDF_PathObject;
    pObj->m_Path = m_PathData;
    pObj->m_FillType = fillType;
    pObj->m_bStroke = bStroke;
    pObj->m_Matrix = m_States.m_CTM;
    AddObject(pObj);
  }
  if (clipType) {
    CFX_PathData clip = m_PathData;
    clip.Transform(&m_States.m_CTM);
    m_States.m_ClipPath.AppendPath(clip, clipType, FALSE);
  }
  m_PathData.Clear();
}

void CPDF_StreamContentParser::ShowText(const std::vector<CFX_ByteString>& strs, const std::vector<float>& kerning) {
  CPDF_TextStateData* ts = m_States.m_TextState.GetModify();
  CFX_Matrix trm = m_States.m_TextMatrix;
  trm.Concat(m_States.m_CTM);
  ts->m_Matrix[0] = trm.a;
  ts->m_Matrix[1] = trm.b;
  ts->m_Matrix[2] = trm.c;
  ts->m_Matrix[3] = trm.d;
  ts->m_CTM[0] = m_States.m_CTM.a;
  ts->m_CTM[1] = m_States.m_CTM.b;
  ts->m_CTM[2] = m_States.m_CTM.c;
  ts->m_CTM[3] = m_States.m_CTM.d;
  auto pText = std::make_unique<CPDF_TextObject>();
  pText->m_TextState = m_States.m_TextState;
  pText->m_PosX = trm.e;
  pText->m_PosY = trm.f;
  // strs[i] is followed by kerning[i] (zero: none); a kerning before the first
  // string comes with an empty first string.
  std::vector<DWORD> codes;
  std::vector<float> kernings;
  for (size_t i = 0; i < strs.size(); ++i) {
    for (DWORD c : PDF_SplitCharCodes(ts->m_pFont, ts->m_pFontDict, strs[i])) {
      codes.push_back(c);
      kernings.push_back(0);
    }
    if (i < kerning.size() && kerning[i] != 0) {
      codes.push_back(PDF_TEXT_KERNING);
      kernings.push_back(kerning[i]);
    }
  }
  pText->SetItems(codes, kernings);
  CFX_Matrix advance(1, 0, 0, 1, pText->GetTextWidth(), pText->GetTextHeightAdvance());
  advance.Concat(m_States.m_TextMatrix);
  m_States.m_TextMatrix = advance;
  if (pText->CountChars() == 0) return;
  int mode = ts->m_TextMode;
  if (mode >= PDFTEXT_FILL_CLIP) {
    std::unique_ptr<CPDF_PageObject> clone(pText->Clone());
    static_cast<CPDF_TextObject*>(clone.get())->m_ClipPath.SetNull();
    m_ClipTextList.emplace_back(static_cast<CPDF_TextObject*>(clone.release()));
  }
  // Text that only clips paints nothing: it lives in the clip path alone.
  if (mode == PDFTEXT_CLIP) return;
  pText->m_GraphState = m_States.m_GraphState;
  AddObject(pText.release());
}

void CPDF_StreamContentParser::OnOperator(const CFX_ByteString& op) {
  const char* o = op.c_str();
  const int n = OperandCount();
  auto is = [o](const char* name) { return std::strcmp(o, name) == 0; };
  CPDF_TextStateData* ts = nullptr;
  auto text = [&]() -> CPDF_TextStateData* {
    if (!ts) ts = m_States.m_TextState.GetModify();
    return ts;
  };
  // Path construction.
  if (is("m") && n >= 2) {
    m_PathCurX = m_PathStartX = GetNumber(1);
    m_PathCurY = m_PathStartY = GetNumber(0);
    m_PathData.MoveTo(m_PathCurX, m_PathCurY);
  } else if (is("l") && n >= 2) {
    if (m_PathData.GetPointCount() == 0) m_PathData.MoveTo(m_PathCurX, m_PathCurY);
    m_PathCurX = GetNumber(1);
    m_PathCurY = GetNumber(0);
    m_PathData.LineTo(m_PathCurX, m_PathCurY);
  } else if ((is("c") && n >= 6) || ((is("v") || is("y")) && n >= 4)) {
    if (m_PathData.GetPointCount() == 0) m_PathData.MoveTo(m_PathCurX, m_PathCurY);
    float x1, y1, x2 = 0, y2 = 0, x3, y3;
    if (is("c")) {
      x1 = GetNumber(5), y1 = GetNumber(4), x2 = GetNumber(3), y2 = GetNumber(2);
    } else if (is("v")) {
      x1 = m_PathCurX, y1 = m_PathCurY, x2 = GetNumber(3), y2 = GetNumber(2);
    } else {
      x1 = GetNumber(3), y1 = GetNumber(2);
    }
    x3 = GetNumber(1);
    y3 = GetNumber(0);
    if (is("y")) x2 = x3, y2 = y3;
    m_PathData.BezierTo(x1, y1, x2, y2, x3, y3);
    m_PathCurX = x3;
    m_PathCurY = y3;
  } else if (is("h")) {
    if (m_PathData.GetPointCount()) {
      m_PathData.ClosePath();
      m_PathCurX = m_PathStartX;
      m_PathCurY = m_PathStartY;
    }
  } else if (is("re") && n >= 4) {
    float x = GetNumber(3), y = GetNumber(2), w = GetNumber(1), h = GetNumber(0);
    m_PathData.AppendRect(x, y, x + w, y + h);
    m_PathCurX = m_PathStartX = x;
    m_PathCurY = m_PathStartY = y;
  }
  // Painting.
  else if (is("S")) PaintPath(PDFFILL_NONE, true);
  else if (is("s")) { m_PathData.ClosePath(); PaintPath(PDFFILL_NONE, true); }
  else if (is("f") || is("F")) PaintPath(PDFFILL_WINDING, false);
  else if (is("f*")) PaintPath(PDFFILL_ALTERNATE, false);
  else if (is("B")) PaintPath(PDFFILL_WINDING, true);
  else if (is("B*")) PaintPath(PDFFILL_ALTERNATE, true);
  else if (is("b")) { m_PathData.ClosePath(); PaintPath(PDFFILL_WINDING, true); }
  else if (is("b*")) { m_PathData.ClosePath(); PaintPath(PDFFILL_ALTERNATE, true); }
  else if (is("n")) PaintPath(PDFFILL_NONE, false);
  else if (is("W")) m_PathClipType = PDFFILL_WINDING;
  else if (is("W*")) m_PathClipType = PDFFILL_ALTERNATE;
  // Graphics state.
  else if (is("q")) SaveState();
  else if (is("Q")) RestoreState();
  else if (is("cm") && n >= 6) {
    CFX_Matrix m(GetNumber(5), GetNumber(4), GetNumber(3), GetNumber(2), GetNumber(1), GetNumber(0));
    m.Concat(m_States.m_CTM);
    m_States.m_CTM = m;
  } else if (is("w") && n >= 1) m_States.m_GraphState.GetModify()->m_LineWidth = GetNumber(0);
  else if (is("J") && n >= 1) m_States.m_GraphState.GetModify()->m_LineCap = static_cast<CFX_GraphStateData::LineCap>(StyleOperand(GetNumber(0), 2));
  else if (is("j") && n >= 1) m_States.m_GraphState.GetModify()->m_LineJoin = static_cast<CFX_GraphStateData::LineJoin>(StyleOperand(GetNumber(0), 2));
  else if (is("M") && n >= 1) m_States.m_GraphState.GetModify()->m_MiterLimit = GetNumber(0);
  else if (is("d") && n >= 2) {
    CPDF_Object* pArray = GetOperand(1);
    CFX_GraphStateData* g = m_States.m_GraphState.GetModify();
    if (pArray && pArray->IsArray()) {
      g->SetDashCount(static_cast<int>(std::min<DWORD>(pArray->AsArray()->GetCount(), 64)));
      for (int i = 0; i < g->m_DashCount; ++i) g->m_DashArray[i] = Finite(pArray->AsArray()->GetNumber(i));
    }
    g->m_DashPhase = GetNumber(0);
  } else if (is("ri") && n >= 1) m_States.m_GeneralState.GetModify()->m_RenderIntent = CPDF_GeneralState::GetRenderIntent(GetName(0));
  else if (is("i") && n >= 1) m_States.m_GeneralState.GetModify()->m_Flatness = GetNumber(0);
  else if (is("gs") && n >= 1) {
    CPDF_Object* pGS = FindResource("ExtGState", GetName(0));
    ApplyExtGState(pGS ? pGS->AsDictionary() : nullptr);
  }
  // Colour.
  else if (is("CS")) SetColorSpace(true);
  else if (is("cs")) SetColorSpace(false);
  else if (is("SC")) SetColor(true, false);
  else if (is("sc")) SetColor(false, false);
  else if (is("SCN")) SetColor(true, true);
  else if (is("scn")) SetColor(false, true);
  else if (is("G")) SetDeviceColor(true, PDFCS_DEVICEGRAY);
  else if (is("g")) SetDeviceColor(false, PDFCS_DEVICEGRAY);
  else if (is("RG")) SetDeviceColor(true, PDFCS_DEVICERGB);
  else if (is("rg")) SetDeviceColor(false, PDFCS_DEVICERGB);
  else if (is("K")) SetDeviceColor(true, PDFCS_DEVICECMYK);
  else if (is("k")) SetDeviceColor(false, PDFCS_DEVICECMYK);
  // Text.
  else if (is("BT")) {
    m_bInText = true;
    m_States.m_TextMatrix.SetIdentity();
    m_States.m_TextLineMatrix.SetIdentity();
    m_ClipTextList.clear();
  } else if (is("ET")) {
    m_bInText = false;
    if (!m_ClipTextList.empty()) {
      m_States.m_ClipPath.AppendTexts(std::move(m_ClipTextList));
      m_ClipTextList.clear();
    }
  } else if (is("Tc") && n >= 1) text()->m_CharSpace = GetNumber(0);
  else if (is("Tw") && n >= 1) text()->m_WordSpace = GetNumber(0);
  else if (is("Tz") && n >= 1) text()->m_HorzScale = GetNumber(0) / 100.0f;
  else if (is("TL") && n >= 1) m_States.m_TextLeading = GetNumber(0);
  else if (is("Ts") && n >= 1) text()->m_Rise = GetNumber(0);
  else if (is("Tr") && n >= 1) text()->m_TextMode = StyleOperand(GetNumber(0), 7);
  else if (is("Tf") && n >= 2) {
    CPDF_Object* pFont = FindResource("Font", GetName(1));
    text()->m_pFontDict = pFont ? pFont->AsDictionary() : nullptr;
    text()->m_pFont = text()->m_pFontDict ? CPDF_Font::LoadFont(m_pDocument, text()->m_pFontDict) : nullptr;
    text()->m_FontName = GetName(1);
    text()->m_FontSize = GetNumber(0);
  } else if ((is("Td") || is("TD")) && n >= 2) {
    float tx = GetNumber(1), ty = GetNumber(0);
    if (is("TD")) m_States.m_TextLeading = -ty;
    CFX_Matrix t(1, 0, 0, 1, tx, ty);
    t.Concat(m_States.m_TextLineMatrix);
    m_States.m_TextLineMatrix = m_States.m_TextMatrix = t;
  } else if (is("Tm") && n >= 6) {
    CFX_Matrix m(GetNumber(5), GetNumber(4), GetNumber(3), GetNumber(2), GetNumber(1), GetNumber(0));
    m_States.m_TextLineMatrix = m_States.m_TextMatrix = m;
  } else if (is("T*") || is("'") || is("\"")) {
    if (is("\"") && n >= 3) {
      text()->m_WordSpace = GetNumber(2);
      text()->m_CharSpace = GetNumber(1);
    }
    CFX_Matrix t(1, 0, 0, 1, 0, -m_States.m_TextLeading);
    t.Concat(m_States.m_TextLineMatrix);
    m_States.m_TextLineMatrix = m_States.m_TextMatrix = t;
    if (!is("T*") && n >= 1 && GetOperand(0)->IsString()) ShowText({GetOperand(0)->GetString()}, {0});
  } else if (is("Tj") && n >= 1) {
    if (GetOperand(0)->IsString()) ShowText({GetOperand(0)->GetString()}, {0});
  } else if (is("TJ") && n >= 1) {
    CPDF_Object* pArray = GetOperand(0);
    if (pArray->IsArray()) {
      std::vector<CFX_ByteString> strs;
      std::vector<float> kerning;
      const CPDF_Array* pItems = pArray->AsArray();
      for (DWORD i = 0; i < pItems->GetCount(); ++i) {
        const int type = pItems->GetElementType(i);
        if (type == PDFOBJ_STRING) {
          strs.push_back(pItems->GetString(i));
          kerning.push_back(0);
        } else if (type == PDFOBJ_NUMBER) {
          if (strs.empty()) {
            strs.emplace_back();
            kerning.push_back(0);
          }
          kerning.back() += Finite(pItems->GetNumber(i));
        }
      }
      ShowText(strs, kerning);
    }
  }
  // Objects.
  else if (is("Do") && n >= 1) OnDo();
  else if (is("sh") && n >= 1) OnShading();
  else if (is("BI")) OnBeginImage();
  else if (is("BMC") && n >= 1) OnMarkedContent(false);
  else if (is("BDC") && n >= 2) OnMarkedContent(true);
  else if (is("EMC")) m_CurContentMark.DeleteLastMark();
  // d0, d1, MP, DP, BX, EX and unknown operators change nothing here.
}

void CPDF_StreamContentParser::OnMarkedContent(bool bWithProps) {
  CPDF_ContentMarkItem item;
  item.SetName(GetName(bWithProps ? 1 : 0));
  if (bWithProps) {
    CPDF_Object* p = GetOperand(0);
    if (p->IsName()) {
      CPDF_Object* pProps = FindResource("Properties", p->GetString());
      if (pProps && pProps->IsDictionary()) item.SetPropertiesDict(pProps->AsDictionary(), p->GetString());
    } else if (p->IsDictionary()) {
      item.SetDirectDict(static_cast<CPDF_Dictionary*>(p->Clone()));
    }
  }
  m_CurContentMark.AddMark(item);
}

void CPDF_StreamContentParser::OnShading() {
  CFX_ByteString name = GetName(0);
  CPDF_Object* pShading = FindResource("Shading", name);
  if (!pShading || !(pShading->IsDictionary() || pShading->IsStream())) return;
  auto* pObj = new CPDF_ShadingObject;
  pObj->m_pShading = pShading;
  pObj->m_ShadingName = name;
  pObj->m_Matrix = m_States.m_CTM;
  AddObject(pObj);
}

void CPDF_StreamContentParser::OnDo() {
  CFX_ByteString name = GetName(0);
  CPDF_Object* pXObj = FindResource("XObject", name);
  CPDF_Stream* pStream = pXObj ? pXObj->AsStream() : nullptr;
  if (!pStream) return;
  CFX_ByteString subtype = pStream->GetDict()->GetString("Subtype");
  if (subtype == "Image") {
    auto* pObj = new CPDF_ImageObject;
    pObj->SetStream(pStream, name);
    pObj->m_Matrix = m_States.m_CTM;
    AddObject(pObj);
    if (pStream->GetDict()->KeyExist("SMask")) m_bTransparency = true;
    return;
  }
  if (subtype != "Form") return;
  // Nesting and cycles: a form inside itself or too deep is left out.
  if (m_Level + 1 > kMaxFormLevel || (m_pChain && m_pChain->count(pStream))) return;
  auto* pObj = new CPDF_FormObject;
  pObj->m_FormName = name;
  pObj->m_FormMatrix = m_States.m_CTM;
  pObj->m_pForm = std::make_unique<CPDF_Form>(m_pDocument, m_pPageResources, pStream, m_pResources);
  // The form's objects start from the states here, in the form's own space.
  CPDF_AllStates states = m_States;
  states.m_CTM.SetIdentity();
  states.m_ClipPath.SetNull();
  pObj->m_pForm->ParseContent(&states, m_Level + 1, m_pChain);
  if (pObj->m_pForm->m_Transparency || pStream->GetDict()->KeyExist("Group")) m_bTransparency = true;
  AddObject(pObj);
}

uint64_t CPDF_StreamContentParser::InlineImageDataLength(const CPDF_Dictionary* pImageDict,
                                                         CPDF_Object* pColorSpace) {
  const int width = pImageDict->GetInteger("Width"), height = pImageDict->GetInteger("Height");
  if (pImageDict->KeyExist("Filter") || width <= 0 || height <= 0) return 0;
  const bool mask = pImageDict->GetBoolean("ImageMask");
  const int bpc = mask ? 1 : pImageDict->GetInteger("BitsPerComponent", 8);
  int comps = 1;
  if (!mask) {
    int c = 0;
    if (CPDF_Color::GetFamilyOf(pColorSpace, &c) == PDFCS_INDEXED) c = 1;
    if (c > 0) comps = c;
  }
  const uint64_t rowBytes = (static_cast<uint64_t>(width) * comps * std::clamp(bpc, 1, 16) + 7) / 8;
  if (static_cast<uint64_t>(height) > UINT64_MAX / rowBytes) return UINT64_MAX;
  return rowBytes * static_cast<uint64_t>(height);
}

void CPDF_StreamContentParser::OnBeginImage() {
  CPDF_Dictionary* pDict = m_Lexer.ReadInlineImageDict();
  if (!pDict) {
    m_bDone = true;
    return;
  }
  std::unique_ptr<CPDF_Dictionary, CPDF_ObjectDeleter> holder(pDict);
  CPDF_Object* pCS = pDict->GetElementValue("ColorSpace");
  if (pCS && pCS->IsName() && !CPDF_Color::GetFamilyOf(pCS, nullptr)) pCS = FindResource("ColorSpace", pCS->GetString());
  size_t start = 0, end = 0;
  if (!m_Lexer.ReadInlineImageData(InlineImageDataLength(pDict, pCS), &start, &end)) {
    // Truncated: the image and the rest of the content are lost.
    m_bDone = true;
    return;
  }
  holder.release();
  auto* pStream = new CPDF_Stream(m_Lexer.GetData().data() + start, static_cast<DWORD>(end - start), pDict);
  auto* pObj = new CPDF_ImageObject;
  pObj->SetInlineStream(pStream);
  CPDF_Object* pCSName = pDict->GetElementValue("ColorSpace");
  if (pCSName && pCSName->IsName() && !CPDF_Color::GetFamilyOf(pCSName, nullptr))
    pObj->SetInlineColorSpace(FindResource("ColorSpace", pCSName->GetString()));
  pObj->m_Matrix = m_States.m_CTM;
  AddObject(pObj);
}
