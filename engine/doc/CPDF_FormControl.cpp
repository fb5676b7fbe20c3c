/*
 * Reads a form control's state, colours, captions, actions and text settings from its widget
 * dictionary, and switches its appearance state. Values missing from the widget may come from the
 * field and then the form, as with the default appearance. Check state rests on GetOnStateName,
 * which finds the name of the "on" appearance that IsChecked, IsDefaultChecked, CheckControl and
 * GetExportValue share. Colours, captions, icons, rotation and text position come from the MK
 * dictionary, and each getter has a default for when it is absent.
 */
#include "engine/doc/CPDF_FormControl.h"

#include <cmath>

#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Stream.h"

// A missing dictionary, a missing SW and an unknown value all end as Always.
CPDF_IconFit::ScaleMethod CPDF_IconFit::GetScaleMethod() const {
  CFX_ByteString sw = m_pDict ? m_pDict->GetString("SW", "A") : CFX_ByteString("A");
  if (sw == "B")
    return Bigger;
  if (sw == "S")
    return Smaller;
  if (sw == "N")
    return Never;
  return Always;
}

BOOL CPDF_IconFit::IsProportionalScale() const {
  return !m_pDict || m_pDict->GetString("S", "P") != "A";
}

// The default of 0.5 for both centres the icon. An array with fewer than two elements is ignored
// as a whole, so the two values never mix file data with a default.
void CPDF_IconFit::GetIconPosition(float& fLeft, float& fBottom) const {
  fLeft = fBottom = 0.5f;
  CPDF_Array* pA = m_pDict ? m_pDict->GetArray("A") : nullptr;
  if (pA && pA->GetCount() >= 2) {
    fLeft = pA->GetNumber(0);
    fBottom = pA->GetNumber(1);
  }
}

BOOL CPDF_IconFit::GetFittingBounds() const {
  return m_pDict ? m_pDict->GetBoolean("FB") : FALSE;
}

CPDF_FormControl::CPDF_FormControl(CPDF_FormField* pField, CPDF_Dictionary* pWidgetDict)
    : m_pField(pField), m_pWidgetDict(pWidgetDict), m_WidgetObjNum(pWidgetDict ? pWidgetDict->GetObjNum() : 0) {}

// Looks the widget up again by object number and refreshes m_pWidgetDict, even though the method
// is const. A widget without an object number cannot be found this way: the result is null and the
// stored pointer stays as it was.
CPDF_Dictionary* CPDF_FormControl::ResolveWidget() const {
  CPDF_InterForm* pForm = GetInterForm();
  CPDF_Document* pDoc = pForm ? pForm->GetDocument() : nullptr;
  if (!pDoc || !m_WidgetObjNum)
    return nullptr;
  CPDF_Object* pObj = pDoc->GetIndirectObject(m_WidgetObjNum);
  m_pWidgetDict = pObj ? pObj->AsDictionary() : nullptr;
  return m_pWidgetDict;
}

CPDF_InterForm* CPDF_FormControl::GetInterForm() const {
  return m_pField ? m_pField->GetInterForm() : nullptr;
}

int CPDF_FormControl::GetType() const {
  return m_pField ? m_pField->GetType() : CPDF_FormField::Unknown;
}

CFX_FloatRect CPDF_FormControl::GetRect() const {
  return GetWidget() ? GetWidget()->GetRect("Rect") : CFX_FloatRect();
}

// The normal appearance N is searched before the pressed one D, and the first key other than "Off"
// is taken. The result is empty when neither holds a dictionary with such a key.
CFX_ByteString CPDF_FormControl::GetOnStateName() const {
  CPDF_Dictionary* pAP = GetWidget() ? GetWidget()->GetDict("AP") : nullptr;
  if (!pAP)
    return CFX_ByteString();
  for (const char* key : {"N", "D"}) {
    CPDF_Object* pStates = pAP->GetElementValue(key);
    if (!pStates || !pStates->IsDictionary())
      continue;
    for (const CFX_ByteString& state : pStates->AsDictionary()->GetKeys()) {
      if (state != "Off")
        return state;
    }
  }
  return CFX_ByteString();
}

CFX_ByteString CPDF_FormControl::GetCheckedAPState() const {
  return GetOnStateName();
}

// Opt is matched by the control's position in the field: with Opt [A B], the control at index 1
// exports B. An index outside Opt, or an empty entry, falls back to the on state name and then to
// "Yes".
CFX_WideString CPDF_FormControl::GetExportValue() const {
  CFX_WideString value;
  if (m_pField) {
    CPDF_Object* pOpt = m_pField->GetFieldAttr("Opt");
    CPDF_Array* pOptArray = pOpt ? pOpt->AsArray() : nullptr;
    int index = m_pField->GetControlIndex(this);
    if (pOptArray && index >= 0 && static_cast<DWORD>(index) < pOptArray->GetCount())
      value = pOptArray->GetUnicodeText(static_cast<DWORD>(index));
  }
  if (value.IsEmpty())
    value = CFX_WideString::FromUTF8(GetOnStateName().AsStringView());
  if (value.IsEmpty())
    value = u"Yes";
  return value;
}

BOOL CPDF_FormControl::IsChecked() const {
  if (!GetWidget())
    return FALSE;
  CFX_ByteString on = GetOnStateName();
  if (GetWidget()->KeyExist("AS")) {
    CFX_ByteString as = GetWidget()->GetString("AS");
    // Without a known on state, any AS value other than "Off" counts as checked.
    return !on.IsEmpty() ? as == on : (!as.IsEmpty() && as != "Off");
  }
  // No appearance state: the field's value names the state.
  CPDF_Object* pV = m_pField ? m_pField->GetFieldAttr("V") : nullptr;
  CFX_ByteString v = pV ? pV->GetString() : CFX_ByteString();
  // An empty on state must not match, or a field without a value would read as checked.
  return !on.IsEmpty() && v == on;
}

BOOL CPDF_FormControl::IsDefaultChecked() const {
  CPDF_Object* pDV = m_pField ? m_pField->GetFieldAttr("DV") : nullptr;
  if (!pDV)
    return FALSE;
  CFX_ByteString on = GetOnStateName();
  return !on.IsEmpty() && pDV->GetString() == on;
}

void CPDF_FormControl::CheckControl(BOOL bChecked) {
  if (!GetWidget())
    return;
  CFX_ByteString on = GetOnStateName();
  // "Yes" stands in for a missing on state; IsChecked then accepts it as a value other than "Off".
  if (bChecked && on.IsEmpty())
    on = "Yes";
  // Only the widget's AS changes here; the field's V is not written.
  GetWidget()->SetAtName("AS", bChecked ? on : CFX_ByteString("Off"));
}

// A missing or unknown H gives Invert.
CPDF_FormControl::HighlightingMode CPDF_FormControl::GetHighlightingMode() const {
  CFX_ByteString h = GetWidget() ? GetWidget()->GetString("H", "I") : CFX_ByteString("I");
  if (h == "N")
    return None;
  if (h == "O")
    return Outline;
  if (h == "P")
    return Push;
  if (h == "T")
    return Toggle;
  return Invert;
}

CPDF_Dictionary* CPDF_FormControl::GetMK() const {
  return GetWidget() ? GetWidget()->GetDict("MK") : nullptr;
}

BOOL CPDF_FormControl::HasMKEntry(const CFX_ByteString& csEntry) const {
  CPDF_Dictionary* pMK = GetMK();
  return pMK && pMK->KeyExist(csEntry.AsStringView());
}

// fc must have room for four values. Only arrays of 1, 3 or 4 numbers are read, so a longer one
// cannot write past the end, and an empty one means transparent.
void CPDF_FormControl::GetOriginalColor(int& iColorType, float fc[4], const CFX_ByteString& csEntry) const {
  iColorType = COLORTYPE_TRANSPARENT;
  for (int i = 0; i < 4; ++i)
    fc[i] = 0;
  CPDF_Dictionary* pMK = GetMK();
  CPDF_Array* pColor = pMK ? pMK->GetArray(csEntry.AsStringView()) : nullptr;
  if (!pColor)
    return;
  DWORD count = pColor->GetCount();
  if (count == 1)
    iColorType = COLORTYPE_GRAY;
  else if (count == 3)
    iColorType = COLORTYPE_RGB;
  else if (count == 4)
    iColorType = COLORTYPE_CMYK;
  else
    return;
  for (DWORD i = 0; i < count; ++i)
    fc[i] = pColor->GetNumber(i);
}

// A component the colour does not have reads 0, as does an index outside 0..3.
float CPDF_FormControl::GetOriginalColor(int index, const CFX_ByteString& csEntry) const {
  int type;
  float fc[4];
  GetOriginalColor(type, fc, csEntry);
  return index >= 0 && index < 4 ? fc[index] : 0;
}

FX_ARGB CPDF_FormControl::GetColor(int& iColorType, const CFX_ByteString& csEntry) const {
  float fc[4];
  GetOriginalColor(iColorType, fc, csEntry);
  // MK numbers arrive unclamped, so this step limits them: 1.5 gives 255, and a negative number or
  // NaN gives 0.
  auto byte = [](float v) {
    if (!(v > 0))
      return 0;
    return v >= 1 ? 255 : static_cast<int>(std::lround(v * 255));
  };
  switch (iColorType) {
    case COLORTYPE_GRAY:
      return 0xff000000u | (byte(fc[0]) << 16) | (byte(fc[0]) << 8) | byte(fc[0]);
    case COLORTYPE_RGB:
      return 0xff000000u | (byte(fc[0]) << 16) | (byte(fc[1]) << 8) | byte(fc[2]);
    case COLORTYPE_CMYK: {
      // Each ink's remainder is scaled by 1 - k: for 0, 1, 1, 0.5 red is 1 * 0.5, which becomes
      // 128, and green and blue are 0.
      float k = fc[3];
      return 0xff000000u | (byte((1 - fc[0]) * (1 - k)) << 16) | (byte((1 - fc[1]) * (1 - k)) << 8) |
             byte((1 - fc[2]) * (1 - k));
    }
    default:
      return 0;
  }
}

CFX_WideString CPDF_FormControl::GetCaption(const CFX_ByteString& csEntry) const {
  CPDF_Dictionary* pMK = GetMK();
  return pMK ? pMK->GetUnicodeText(csEntry.AsStringView()) : CFX_WideString();
}

CPDF_Stream* CPDF_FormControl::GetIcon(const CFX_ByteString& csEntry) const {
  CPDF_Dictionary* pMK = GetMK();
  return pMK ? pMK->GetStream(csEntry.AsStringView()) : nullptr;
}

CPDF_IconFit CPDF_FormControl::GetIconFit() const {
  CPDF_Dictionary* pMK = GetMK();
  return CPDF_IconFit(pMK ? pMK->GetDict("IF") : nullptr);
}

// The result is one of 0, 90, 180 and 270: 450 becomes 90, -90 becomes 270, and 100 is cut down to
// 90.
int CPDF_FormControl::GetRotation() const {
  CPDF_Dictionary* pMK = GetMK();
  int r = pMK ? pMK->GetInteger("R") : 0;
  r %= 360;
  // The remainder of a negative number is negative in C++, so a full turn is added.
  if (r < 0)
    r += 360;
  return (r / 90) * 90;
}

int CPDF_FormControl::GetTextPosition() const {
  CPDF_Dictionary* pMK = GetMK();
  int tp = pMK ? pMK->GetInteger("TP") : 0;
  // Values outside 0..6 are treated as 0, the same as a missing entry.
  return tp >= 0 && tp <= 6 ? tp : 0;
}

// The nearest DA wins: the widget's own, then the field's, then the form's. They are not merged,
// so a widget DA that sets just a colour does not take its font from the field.
CPDF_DefaultAppearance CPDF_FormControl::GetDefaultAppearance() const {
  if (GetWidget() && GetWidget()->KeyExist("DA"))
    return CPDF_DefaultAppearance(GetWidget()->GetString("DA"));
  if (m_pField && m_pField->GetFieldAttr("DA"))
    return m_pField->GetDefaultAppearance();
  CPDF_InterForm* pForm = GetInterForm();
  return pForm ? pForm->GetDefaultAppearance() : CPDF_DefaultAppearance();
}

int CPDF_FormControl::GetControlAlignment() const {
  // Testing for the key rather than the value lets an explicit 0 on the widget override the
  // field's alignment.
  if (GetWidget() && GetWidget()->KeyExist("Q"))
    return GetWidget()->GetInteger("Q");
  return m_pField ? m_pField->GetFieldAlignment() : 0;
}

// A widget without an A entry gives an action built on a null dictionary.
CPDF_Action CPDF_FormControl::GetAction() const {
  return CPDF_Action(GetWidget() ? GetWidget()->GetDict("A") : nullptr);
}

CPDF_AAction CPDF_FormControl::GetAdditionalAction() const {
  return CPDF_AAction(GetWidget() ? GetWidget()->GetDict("AA") : nullptr);
}
