// Field members of how a field looks and behaves: widget flags (hidden,
// display, print), colours of the control and its text, border, rectangle,
// alternate name, maximum length, field flags, check boxes and the fields
// under a name.

#include <algorithm>
#include <cmath>

#include "api/CReader_Annot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/doc/CPDF_DefaultAppearance.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Page.h"
#include "js/document/CJS_Document.h"
#include "js/form/CJS_Color.h"
#include "js/form/CJS_Field.h"
#include "js/runtime/js_define.h"

namespace {

constexpr int kInvisible = 1, kHidden = 2, kPrint = 4, kNoView = 32;

v8::Local<v8::Context> Current(v8::Isolate* isolate) { return isolate->GetCurrentContext(); }

CPDF_Dictionary* MK(CPDF_FormControl* pControl, bool bCreate) {
  CPDF_Dictionary* pWidget = pControl ? pControl->GetWidget() : nullptr;
  CPDF_Dictionary* pMK = pWidget ? pWidget->GetDict("MK") : nullptr;
  if (!pMK && bCreate && pWidget) {
    pMK = new CPDF_Dictionary;
    pWidget->SetAt("MK", pMK);
  }
  return pMK;
}

PWL_Color ControlColor(CPDF_FormControl* pControl, const char* entry) {
  int type = 0;
  float fc[4] = {0, 0, 0, 0};
  pControl->GetOriginalColor(type, fc, entry);
  return PWL_Color(type, fc[0], fc[1], fc[2], fc[3]);
}

CPDF_Array* ColorArray(const PWL_Color& color) {
  auto* pArray = new CPDF_Array;
  const int count = color.nColorType == COLORTYPE_GRAY ? 1 : color.nColorType == COLORTYPE_RGB ? 3
                                                               : color.nColorType == COLORTYPE_CMYK ? 4 : 0;
  const float values[4] = {color.fColor1, color.fColor2, color.fColor3, color.fColor4};
  for (int i = 0; i < count; ++i)
    pArray->AddNumber(values[i]);
  return pArray;
}

// The text colour of the control's DA as a device colour and its type:
// no colour operator gives type 0.
void TextColorARGB(CPDF_FormControl* pControl, FX_ARGB& argb, int& type) {
  const CPDF_DefaultAppearance da = pControl->GetDefaultAppearance();
  argb = 0;
  type = COLORTYPE_TRANSPARENT;
  da.GetColor(argb, type);
}

// What a script reads: ["T"] without a colour, else the device colour's
// bytes as RGB (a gray or CMYK text colour reads back as RGB).
PWL_Color TextColor(CPDF_FormControl* pControl) {
  FX_ARGB argb = 0;
  int type = 0;
  TextColorARGB(pControl, argb, type);
  if (type == COLORTYPE_TRANSPARENT)
    return PWL_Color();
  return PWL_Color(COLORTYPE_RGB, ((argb >> 16) & 0xff) / 255.0f, ((argb >> 8) & 0xff) / 255.0f, (argb & 0xff) / 255.0f);
}

// A device colour in a colour type (gray and CMYK made from its RGB).
PWL_Color ColorOfARGB(FX_ARGB argb, int type) {
  const float r = ((argb >> 16) & 0xff) / 255.0f, g = ((argb >> 8) & 0xff) / 255.0f, b = (argb & 0xff) / 255.0f;
  PWL_Color color;
  color.nColorType = type;
  switch (type) {
    case COLORTYPE_GRAY:
      PWL_ColorRGBToGray(r, g, b, color.fColor1);
      break;
    case COLORTYPE_RGB:
      color.fColor1 = r;
      color.fColor2 = g;
      color.fColor3 = b;
      break;
    case COLORTYPE_CMYK: {
      // Black taken out first: RGB black is CMYK 0 0 0 1.
      const float k = 1 - std::max({r, g, b});
      const float rest = 1 - k;
      color.fColor1 = rest > 0 ? (1 - r - k) / rest : 0;
      color.fColor2 = rest > 0 ? (1 - g - k) / rest : 0;
      color.fColor3 = rest > 0 ? (1 - b - k) / rest : 0;
      color.fColor4 = k;
      break;
    }
    default:
      color = PWL_Color();
      break;
  }
  return color;
}

// Writes the fill colour of a DA from a device colour in a colour type.
void SetTextColorARGB(CPDF_DefaultAppearance& da, FX_ARGB argb, int type) {
  if (type == COLORTYPE_TRANSPARENT) {
    da.RemoveColor();
    return;
  }
  const PWL_Color color = ColorOfARGB(argb, type);
  const float fc[4] = {color.fColor1, color.fColor2, color.fColor3, color.fColor4};
  da.SetColor(type, fc);
}

// A rectangle element: a whole number in the 32-bit range, else 0.
float WholeNumberOr0(v8::Local<v8::Value> element) {
  if (element.IsEmpty() || !element->IsNumber())
    return 0;
  const double value = element.As<v8::Number>()->Value();
  if (!std::isfinite(value) || value != std::trunc(value) || value < -2147483648.0 || value > 2147483647.0)
    return 0;
  return static_cast<float>(value);
}

const char* const kBorderStyles[] = {"solid", "dashed", "beveled", "inset", "underline"};
const char kBorderNames[] = {'S', 'D', 'B', 'I', 'U'};

int BorderStyleOf(CPDF_Dictionary* pWidget) {
  CPDF_Dictionary* pBS = pWidget ? pWidget->GetDict("BS") : nullptr;
  const CFX_ByteString s = pBS ? pBS->GetString("S") : CFX_ByteString("S");
  for (int i = 0; i < 5; ++i) {
    if (s.GetLength() == 1 && s[0] == kBorderNames[i])
      return i;
  }
  return 0;
}

int BorderWidthOf(CPDF_Dictionary* pWidget) {
  if (!pWidget)
    return 0;
  if (CPDF_Array* pBorder = pWidget->GetArray("Border"); pBorder && pBorder->GetCount() >= 3)
    return static_cast<int>(pBorder->GetNumber(2));
  CPDF_Dictionary* pBS = pWidget->GetDict("BS");
  return pBS && pBS->KeyExist("W") ? pBS->GetInteger("W") : 1;
}

void SetBorderWidth(CPDF_Dictionary* pWidget, int width) {
  if (CPDF_Array* pBorder = pWidget->GetArray("Border"); pBorder && pBorder->GetCount() >= 3) {
    pBorder->RemoveAt(2);
    pBorder->InsertAt(2, new CPDF_Number(width));
    return;
  }
  CPDF_Dictionary* pBS = pWidget->GetDict("BS");
  if (!pBS) {
    pBS = new CPDF_Dictionary;
    pWidget->SetAt("BS", pBS);
  }
  pBS->SetAtInteger("W", width);
}

// Display from the widget flags: 1 hidden, 2 no print, 3 no view, 0 shown.
int DisplayOf(int flags) {
  if (flags & (kInvisible | kHidden))
    return 1;
  if (!(flags & kPrint))
    return 2;
  if (flags & kNoView)
    return 3;
  return 0;
}

int FlagsForDisplay(int flags, int display) {
  switch (display) {
    case 0: return (flags & ~(kInvisible | kHidden | kNoView)) | kPrint;
    case 1: return (flags & ~(kInvisible | kNoView)) | kHidden | kPrint;
    case 2: return flags & ~(kInvisible | kHidden | kNoView | kPrint);
    // Invisible stays as it was.
    case 3: return (flags & ~kHidden) | kNoView | kPrint;
    default: return flags;
  }
}

// Kinds whose value the field holds (flags, maximum length, calculation
// order, alternate name), and the border width, written to every widget.
bool IsFieldLevelKind(FieldPropertyKind kind) {
  switch (kind) {
    case FP_CALCORDERINDEX:
    case FP_CHARLIMIT:
    case FP_COMB:
    case FP_COMMITONSELCHANGE:
    case FP_DONOTSCROLL:
    case FP_MULTILINE:
    case FP_MULTIPLESELECTION:
    case FP_PASSWORD:
    case FP_RICHTEXT:
    case FP_USERNAME:
    case FP_LINEWIDTH:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::vector<CPDF_FormControl*> TargetControls(CPDF_FormField* pField, int nControlIndex) {
  std::vector<CPDF_FormControl*> controls;
  if (nControlIndex < 0) {
    for (int i = 0; i < pField->CountControls(); ++i)
      controls.push_back(pField->GetControl(i));
  } else if (nControlIndex < pField->CountControls()) {
    controls.push_back(pField->GetControl(nControlIndex));
  }
  return controls;
}

bool Field::SetOrPostpone(DelayedFieldChange change) {
  // rect alone works whatever the document kind.
  if ((IsXFA() && change.eProp != FP_RECT) || !m_bCanSet)
    return false;
  change.sFieldName = m_FieldName;
  change.nControlIndex = m_nFormControlIndex;
  if (m_bDelay)
    PostponeChange(std::move(change));
  else
    ApplyPostponedChange(m_pDocument, change);
  return true;
}

void Field::ApplyAppearanceChange(IPDE_PEDocument* pDoc, const DelayedFieldChange& change) {
  std::vector<CPDF_FormField*> fields;
  CollectFormFields(pDoc, change.sFieldName, fields);
  for (CPDF_FormField* pField : fields) {
    CPDF_Dictionary* pFieldDict = pField->GetFieldDict();
    bool bChanged = false;
    bool bRegenerate = true;
    switch (change.eProp) {
      case FP_HIDDEN:
      case FP_DISPLAY: {
        bRegenerate = false;
        const int display = change.eProp == FP_HIDDEN ? (change.b ? 1 : 0) : change.num;
        for (CPDF_FormControl* pControl : TargetControls(pField, change.nControlIndex)) {
          CPDF_Dictionary* pWidget = pControl->GetWidget();
          const int old = pWidget->GetInteger("F");
          const int now = FlagsForDisplay(old, display);
          if (now == old)
            continue;
          // A field hidden as a whole gives up the keyboard focus first.
          if (change.eProp == FP_DISPLAY && display == 1 && change.nControlIndex < 0 && pDoc) {
            CReader_Annot* pFocus = pDoc->GetFocusAnnot();
            CPDF_Annot* pFocusPDF = pFocus ? pFocus->GetPDFAnnot() : nullptr;
            if (pFocusPDF && pFocusPDF->GetAnnotDict() == pWidget)
              pDoc->SetFocusAnnot(nullptr, 0);
          }
          pWidget->SetAtInteger("F", now);
          bChanged = true;
        }
        break;
      }
      case FP_FILLCOLOR:
      case FP_STROKECOLOR: {
        // Compared and written as a device colour with its colour type.
        const char* entry = change.eProp == FP_FILLCOLOR ? "BG" : "BC";
        const FX_ARGB argb = PWL_ColorToARGB(change.color, 255);
        const int type = change.color.nColorType;
        for (CPDF_FormControl* pControl : TargetControls(pField, change.nControlIndex)) {
          int oldType = 0;
          const FX_ARGB oldArgb = pControl->GetColor(oldType, entry);
          if (oldType == type && (type == COLORTYPE_TRANSPARENT || oldArgb == argb))
            continue;
          CPDF_Dictionary* pMK = MK(pControl, true);
          if (type == COLORTYPE_TRANSPARENT)
            pMK->RemoveAt(entry);
          else
            pMK->SetAt(entry, ColorArray(ColorOfARGB(argb, type)));
          bChanged = true;
        }
        break;
      }
      case FP_TEXTCOLOR: {
        // Compared and written as a device colour with its colour type.
        const FX_ARGB argb = PWL_ColorToARGB(change.color, 255);
        const int type = change.color.nColorType;
        for (CPDF_FormControl* pControl : TargetControls(pField, change.nControlIndex)) {
          FX_ARGB oldArgb = 0;
          int oldType = 0;
          TextColorARGB(pControl, oldArgb, oldType);
          if (oldType == type && (type == COLORTYPE_TRANSPARENT || oldArgb == argb))
            continue;
          CPDF_DefaultAppearance da = pControl->GetDefaultAppearance();
          SetTextColorARGB(da, argb, type);
          pControl->GetWidget()->SetAtString("DA", da.GetStr());
          bChanged = true;
        }
        break;
      }
      case FP_LINEWIDTH:
        for (CPDF_FormControl* pControl : TargetControls(pField, -1)) {
          if (BorderWidthOf(pControl->GetWidget()) == change.num)
            continue;
          SetBorderWidth(pControl->GetWidget(), change.num);
          bChanged = true;
        }
        break;
      case FP_BORDERSTYLE: {
        int style = -1;
        for (int i = 0; i < 5; ++i) {
          if (change.string == kBorderStyles[i])
            style = i;
        }
        if (style < 0)
          return;
        for (CPDF_FormControl* pControl : TargetControls(pField, change.nControlIndex)) {
          CPDF_Dictionary* pWidget = pControl->GetWidget();
          if (BorderStyleOf(pWidget) == style && pWidget->GetDict("BS"))
            continue;
          CPDF_Dictionary* pBS = pWidget->GetDict("BS");
          if (!pBS) {
            pBS = new CPDF_Dictionary;
            pWidget->SetAt("BS", pBS);
          }
          pBS->SetAtName("S", CFX_ByteString(&kBorderNames[style], 1));
          bChanged = true;
        }
        break;
      }
      case FP_RECT:
        for (CPDF_FormControl* pControl : TargetControls(pField, change.nControlIndex)) {
          // Normalised and held to the widget's page; a rectangle wholly
          // outside the page leaves the widget alone.
          CFX_FloatRect rect = change.rect;
          rect.Normalize();
          const int page = ControlPageIndex(pDoc, pControl);
          IPDE_PEPage* pPage = page >= 0 && pDoc ? pDoc->GetPage(page) : nullptr;
          if (CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr) {
            CFX_FloatRect box = pPDFPage->GetPageBBox();
            box.Normalize();
            rect.Intersect(box);
          }
          if (rect.IsEmpty())
            continue;
          CPDF_Dictionary* pWidget = pControl->GetWidget();
          const CFX_FloatRect old = pControl->GetRect();
          if (old.left == rect.left && old.right == rect.right && old.bottom == rect.bottom && old.top == rect.top)
            continue;
          pWidget->SetAtRect("Rect", rect);
          bChanged = true;
        }
        break;
      case FP_USERNAME:
        if (pField->GetAlternateName() != change.widestring) {
          pFieldDict->SetAtString("TU", change.widestring);
          bChanged = true;
        }
        break;
      case FP_CHARLIMIT:
        if (pField->GetFieldType() == FIELDTYPE_TEXTFIELD && pField->GetMaxLen() != change.num) {
          pFieldDict->SetAtInteger("MaxLen", change.num);
          bChanged = true;
        }
        break;
      case FP_COMB:
      case FP_MULTILINE:
      case FP_PASSWORD:
      case FP_DONOTSCROLL:
      case FP_RICHTEXT:
      case FP_COMMITONSELCHANGE:
      case FP_MULTIPLESELECTION: {
        DWORD flag = 0;
        bool bApplies = false;
        const int type = pField->GetFieldType();
        const bool bText = type == FIELDTYPE_TEXTFIELD;
        switch (change.eProp) {
          case FP_COMB: flag = change.b ? (FORMTEXT_COMB | FORMTEXT_DONOTSCROLL | FORMTEXT_DONOTSPELLCHECK) : FORMTEXT_COMB; bApplies = bText; break;
          case FP_MULTILINE: flag = FORMTEXT_MULTILINE; bApplies = bText; break;
          case FP_PASSWORD: flag = FORMTEXT_PASSWORD; bApplies = bText; break;
          case FP_DONOTSCROLL: flag = FORMTEXT_DONOTSCROLL; bApplies = bText; break;
          case FP_RICHTEXT: flag = FORMTEXT_RICHTEXT; bApplies = bText; break;
          case FP_COMMITONSELCHANGE:
            flag = FORMCOMBO_COMMITONSELCHANGE;
            bApplies = type == FIELDTYPE_COMBOBOX || type == FIELDTYPE_LISTBOX;
            break;
          default: flag = FORMLIST_MULTISELECT; bApplies = type == FIELDTYPE_LISTBOX; break;
        }
        if (!bApplies)
          break;
        const DWORD old = pField->GetFieldFlags();
        const DWORD now = change.b ? (old | flag) : (old & ~flag);
        if (now != old) {
          pFieldDict->SetAtInteger("Ff", static_cast<int>(now));
          bChanged = true;
        }
        break;
      }
      default:
        bChanged = ApplyControlKinds(pDoc, pField, change);
        break;
    }
    if (!bChanged)
      continue;
    if (CPDF_InterForm* pForm = pField->GetInterForm())
      pForm->SetModified(TRUE);
    // A change of one selected widget refreshes that widget; changes of the
    // whole field, and of what the field itself holds, refresh the field.
    const std::vector<CPDF_FormControl*> targets = TargetControls(pField, change.nControlIndex);
    if (change.nControlIndex >= 0 && !IsFieldLevelKind(change.eProp) && !targets.empty())
      UpdateWidgetAppearance(pDoc, targets[0], true, bRegenerate, true);
    else
      UpdateFieldAppearance(pDoc, pField, true, bRegenerate, true, false);
  }
}

// ---------------------------------------------------------------------------

bool Field::hidden(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  if (bPut)
    return SetChange(FP_HIDDEN, &DelayedFieldChange::b, vp.ToBool());
  CPDF_FormControl* pControl = IsXFA() ? nullptr : FirstControl();
  if (!pControl)
    return false;
  vp.SetBool((pControl->GetWidget()->GetInteger("F") & (kInvisible | kHidden)) != 0);
  return true;
}

bool Field::display(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  if (bPut)
    return SetChange(FP_DISPLAY, &DelayedFieldChange::num, vp.ToInt());
  CPDF_FormControl* pControl = IsXFA() ? nullptr : FirstControl();
  if (!pControl)
    return false;
  vp.SetInt(DisplayOf(pControl->GetWidget()->GetInteger("F")));
  return true;
}

bool Field::print(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  if (IsXFA())
    return false;
  std::vector<CPDF_FormField*> fields;
  MatchingFields(fields);
  if (fields.empty())
    return false;
  if (!bPut) {
    CPDF_FormControl* pControl = GetTargetControl(fields[0]);
    if (!pControl)
      return false;
    vp.SetBool((pControl->GetWidget()->GetInteger("F") & kPrint) != 0);
    return true;
  }
  if (!m_bCanSet)
    return false;
  const bool bPrint = vp.ToBool();
  for (CPDF_FormField* pField : fields) {
    bool bChanged = false;
    const std::vector<CPDF_FormControl*> controls = TargetControls(pField, m_nFormControlIndex);
    for (CPDF_FormControl* pControl : controls) {
      CPDF_Dictionary* pWidget = pControl->GetWidget();
      const int old = pWidget->GetInteger("F");
      const int now = bPrint ? (old | kPrint) : (old & ~kPrint);
      if (now != old) {
        pWidget->SetAtInteger("F", now);
        bChanged = true;
      }
    }
    if (!bChanged)
      continue;
    if (m_nFormControlIndex < 0)
      UpdateFieldAppearance(m_pDocument, pField, true, false, true, false);
    else
      UpdateWidgetAppearance(m_pDocument, controls[0], true, false, true);
  }
  return true;
}

namespace {

bool ReadColor(Field* pField, bool bXFA, CJS_Value& vp, int which) {
  CPDF_FormControl* pControl = bXFA ? nullptr : pField->FirstControl();
  if (!pControl)
    return false;
  const PWL_Color color = which == 0 ? TextColor(pControl) : ControlColor(pControl, which == 1 ? "BG" : "BC");
  CJS_Color::ConvertColorToArray(color, vp);
  return true;
}

}  // namespace

bool Field::ColorProperty(CJS_Value& vp, bool bPut, int which, FieldPropertyKind kind) {
  if (!bPut)
    return ReadColor(this, IsXFA(), vp, which);
  if (!vp.IsArray())
    return false;
  // fillColor looks its fields up first: a name that matches none fails.
  if (kind == FP_FILLCOLOR) {
    std::vector<CPDF_FormField*> fields;
    MatchingFields(fields);
    if (fields.empty())
      return false;
  }
  PWL_Color color;
  ConvertArrayToColor(vp, color);
  return SetChange(kind, &DelayedFieldChange::color, color);
}

bool Field::textColor(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  return ColorProperty(vp, bPut, 0, FP_TEXTCOLOR);
}

bool Field::fillColor(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  return ColorProperty(vp, bPut, 1, FP_FILLCOLOR);
}

bool Field::strokeColor(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  return ColorProperty(vp, bPut, 2, FP_STROKECOLOR);
}

bool Field::lineWidth(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  if (bPut)
    return SetChange(FP_LINEWIDTH, &DelayedFieldChange::num, vp.ToInt());
  CPDF_FormField* pField = IsXFA() ? nullptr : FirstField();
  if (!pField || pField->CountControls() == 0 || !GetTargetControl(pField))
    return false;
  vp.SetInt(BorderWidthOf(pField->GetControl(0)->GetWidget()));
  return true;
}

bool Field::borderStyle(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  if (bPut)
    return SetChange(FP_BORDERSTYLE, &DelayedFieldChange::string, vp.ToUTF8());
  CPDF_FormControl* pControl = IsXFA() ? nullptr : FirstControl();
  if (!pControl)
    return false;
  vp.SetUTF8(kBorderStyles[BorderStyleOf(pControl->GetWidget())]);
  return true;
}

bool Field::rect(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  v8::Isolate* isolate = vp.GetIsolate();
  if (bPut) {
    if (!vp.IsArray())
      return false;
    // Left, bottom, right, top; normalised when applied, so either corner
    // order gives the same rectangle.
    float v[4] = {0, 0, 0, 0};
    v8::Local<v8::Object> array = vp.ToV8().As<v8::Object>();
    for (int i = 0; i < 4; ++i) {
      v8::Local<v8::Value> element;
      if (array->Get(Current(isolate), i).ToLocal(&element))
        v[i] = WholeNumberOr0(element);
    }
    return SetChange(FP_RECT, &DelayedFieldChange::rect, CFX_FloatRect(v[0], v[1], v[2], v[3]));
  }
  // Read whatever the document kind.
  CPDF_FormControl* pControl = FirstControl();
  if (!pControl)
    return false;
  CFX_FloatRect r = pControl->GetRect();
  r.Normalize();
  v8::Local<v8::Array> out = v8::Array::New(isolate);
  const float values[] = {r.left, r.top, r.right, r.bottom};
  for (int i = 0; i < 4; ++i)
    out->Set(Current(isolate), i, v8::Integer::New(isolate, static_cast<int>(values[i]))).Check();
  vp.Set(out);
  return true;
}

bool Field::userName(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  if (bPut)
    return SetChange(FP_USERNAME, &DelayedFieldChange::widestring, vp.ToWideString());
  CPDF_FormField* pField = IsXFA() ? nullptr : FirstField();
  if (!pField)
    return false;
  vp.SetWideString(pField->GetAlternateName());
  return true;
}

bool Field::charLimit(CJS_Value& vp, CFX_WideString& error, bool bPut) {
  if (bPut)
    return SetChange(FP_CHARLIMIT, &DelayedFieldChange::num, vp.ToInt());
  CPDF_FormField* pField = IsXFA() ? nullptr : FirstField({FIELDTYPE_TEXTFIELD});
  if (!pField)
    return false;
  vp.SetInt(pField->GetMaxLen());
  return true;
}

bool Field::FlagProperty(CJS_Value& vp, bool bPut, FieldPropertyKind kind, DWORD flag, int nType, int nType2) {
  if (bPut)
    return SetChange(kind, &DelayedFieldChange::b, vp.ToBool());
  CPDF_FormField* pField = IsXFA() ? nullptr : FirstField({nType, nType2});
  if (!pField)
    return false;
  vp.SetBool((pField->GetFieldFlags() & flag) != 0);
  return true;
}

bool Field::comb(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return FlagProperty(vp, bPut, FP_COMB, FORMTEXT_COMB, FIELDTYPE_TEXTFIELD, FIELDTYPE_TEXTFIELD);
}
bool Field::multiline(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return FlagProperty(vp, bPut, FP_MULTILINE, FORMTEXT_MULTILINE, FIELDTYPE_TEXTFIELD, FIELDTYPE_TEXTFIELD);
}
bool Field::password(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return FlagProperty(vp, bPut, FP_PASSWORD, FORMTEXT_PASSWORD, FIELDTYPE_TEXTFIELD, FIELDTYPE_TEXTFIELD);
}
bool Field::doNotScroll(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return FlagProperty(vp, bPut, FP_DONOTSCROLL, FORMTEXT_DONOTSCROLL, FIELDTYPE_TEXTFIELD, FIELDTYPE_TEXTFIELD);
}
bool Field::richText(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return FlagProperty(vp, bPut, FP_RICHTEXT, FORMTEXT_RICHTEXT, FIELDTYPE_TEXTFIELD, FIELDTYPE_TEXTFIELD);
}
bool Field::commitOnSelChange(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return FlagProperty(vp, bPut, FP_COMMITONSELCHANGE, FORMCOMBO_COMMITONSELCHANGE, FIELDTYPE_COMBOBOX,
                      FIELDTYPE_LISTBOX);
}
bool Field::multipleSelection(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return FlagProperty(vp, bPut, FP_MULTIPLESELECTION, FORMLIST_MULTISELECT, FIELDTYPE_LISTBOX, FIELDTYPE_LISTBOX);
}

// ---------------------------------------------------------------------------

bool Field::isBoxChecked(JSCallArguments& args, CFX_WideString& error) {
  const int index = args.GetLength() > 0 ? args.Get(0).ToInt() : -1;
  CPDF_FormField* pField = IsXFA() ? nullptr : FirstField();
  if (!pField)
    return false;
  const int type = pField->GetFieldType();
  const bool bBox = type == FIELDTYPE_CHECKBOX || type == FIELDTYPE_RADIOBUTTON;
  // An index that names no control is refused.
  if (index < 0 || index >= pField->CountControls())
    return false;
  args.Return().SetBool(bBox && pField->GetControl(index)->IsChecked());
  return true;
}

bool Field::checkThisBox(JSCallArguments& args, CFX_WideString& error) {
  if (IsXFA() || !m_bCanSet || args.GetLength() < 1)
    return false;
  const int index = args.Get(0).ToInt();
  const bool bCheck = args.GetLength() > 1 ? args.Get(1).ToBool() : true;
  CPDF_FormField* pField = FirstField();
  if (!pField)
    return false;
  const int type = pField->GetFieldType();
  if ((type != FIELDTYPE_CHECKBOX && type != FIELDTYPE_RADIOBUTTON) || index < 0 || index >= pField->CountControls())
    return false;
  pField->CheckControl(index, bCheck ? TRUE : FALSE, TRUE);
  UpdateFieldAppearance(m_pDocument, pField, true, true, true, false);
  return true;
}

bool Field::getArray(JSCallArguments& args, CFX_WideString& error) {
  if (IsXFA())
    return false;
  std::vector<CPDF_FormField*> fields;
  MatchingFields(fields);
  if (fields.empty() || !m_pJSDoc)
    return false;
  std::vector<CFX_WideString> names;
  for (CPDF_FormField* pField : fields)
    names.push_back(pField->GetFullName());
  std::sort(names.begin(), names.end(),
            [](const CFX_WideString& a, const CFX_WideString& b) { return a.Compare(std::u16string_view(b.c_str(), b.GetLength())) < 0; });
  v8::Isolate* isolate = args.GetIsolate();
  v8::Local<v8::Array> array = v8::Array::New(isolate);
  int n = 0;
  for (const CFX_WideString& name : names) {
    // Kept by the Document object rather than by this Field object: an
    // event's target goes with its event, and the Field objects a script
    // keeps from it would stop working.
    CJS_Value object(isolate);
    Field* pField = JSNewOwnedObject<CJS_Field, Field>(GetRuntime(), m_pJSDoc, "Field", object);
    if (!pField)
      return false;
    pField->BindField(m_pJSDoc, name);
    array->Set(Current(isolate), n++, object.ToV8()).Check();
  }
  args.Return().Set(array);
  return true;
}
