#include "engine/doc/CPDF_Bookmark.h"

#include <cmath>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"

namespace {

int ColorByte(float value) {
  if (!(value > 0))
    return 0;
  if (value >= 1)
    return 255;
  return static_cast<int>(std::lround(value * 255));
}

}  // namespace

CFX_WideString CPDF_Bookmark::GetTitle() const {
  if (!m_pDict)
    return CFX_WideString();
  CFX_WideString title = m_pDict->GetUnicodeText("Title");
  CFX_WideString result;
  for (FX_STRSIZE i = 0; i < title.GetLength(); ++i) {
    FX_WCHAR ch = title.GetAt(i);
    result += ch < 32 ? u' ' : ch;
  }
  return result;
}

DWORD CPDF_Bookmark::GetColorRef() const {
  CPDF_Array* pColor = m_pDict ? m_pDict->GetArray("C") : nullptr;
  if (!pColor || pColor->GetCount() < 3)
    return 0;
  int r = ColorByte(pColor->GetNumber(0));
  int g = ColorByte(pColor->GetNumber(1));
  int b = ColorByte(pColor->GetNumber(2));
  return static_cast<DWORD>(r | (g << 8) | (b << 16));
}

int CPDF_Bookmark::GetFontStyle() const {
  return m_pDict ? m_pDict->GetInteger("F") : 0;
}

int CPDF_Bookmark::GetCount() const {
  return m_pDict ? m_pDict->GetInteger("Count") : 0;
}

CPDF_Dest CPDF_Bookmark::GetDest(CPDF_Document* pDoc) const {
  CPDF_Object* pDest = m_pDict ? m_pDict->GetElementValue("Dest") : nullptr;
  if (!pDest)
    return CPDF_Dest();
  return CPDF_Dest(pDest).Resolve(pDoc);
}

CPDF_Action CPDF_Bookmark::GetAction() const {
  return CPDF_Action(m_pDict ? m_pDict->GetDict("A") : nullptr);
}

void CPDF_Bookmark::SetTitle(const CFX_WideString& title) {
  if (m_pDict)
    m_pDict->SetAtString("Title", title);
}

void CPDF_Bookmark::SetColorRef(DWORD colorref) {
  if (!m_pDict)
    return;
  auto* pColor = new CPDF_Array;
  pColor->AddNumber((colorref & 0xff) / 255.0f);
  pColor->AddNumber(((colorref >> 8) & 0xff) / 255.0f);
  pColor->AddNumber(((colorref >> 16) & 0xff) / 255.0f);
  m_pDict->SetAt("C", pColor);
}

void CPDF_Bookmark::SetFontStyle(int style) {
  if (m_pDict)
    m_pDict->SetAtInteger("F", style);
}
