// The four appearance streams of check boxes and radio buttons: normal and
// down, each for the on state and for "Off", from the "MK" colours, the
// border and the check style the caption's first character names.

#include "annot/framework/CPDE_Annot.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "forms/widget_appearance.h"
#include "text/appearance/pwl_appearance_stream.h"
#include "text/appearance/pwl_marks_and_icons.h"

namespace {

// The control's on-state name: the first state of its normal appearance
// other than "Off"; for a field with "Opt" its index among the field's
// controls; else "Yes".
CFX_ByteString OnStateName(CPDF_FormControl* pControl) {
  CFX_ByteString name = pControl->GetOnStateName();
  if (!name.IsEmpty())
    return name;
  CPDF_FormField* pField = pControl->GetField();
  CPDF_Object* pOpt = pField ? pField->GetFieldAttr("Opt") : nullptr;
  if (pOpt && pOpt->GetDirect() && pOpt->GetDirect()->IsArray()) {
    name.Format("%d", pField->GetControlIndex(pControl));
    return name;
  }
  return "Yes";
}

struct ButtonLook {
  CPDF_FormControl* pControl = nullptr;
  CFX_FloatRect window;  // the rotated rectangle
  CFX_FloatRect client;
  PWL_Color crFill;
  PWL_Color crText;
  WidgetBorder normal;
  int nStyle = 0;
};

bool PrepareLook(CPDF_InterForm* pForm, CPDF_Dictionary* pWidgetDict, bool bRadio, ButtonLook& look) {
  look.pControl = GetWidgetFormControl(pForm, pWidgetDict);
  if (!look.pControl)
    return false;
  look.crFill = GetControlFillColor(look.pControl);
  look.normal = GetWidgetNormalBorder(pWidgetDict, GetControlBorderColor(look.pControl), look.crFill);
  look.window = GetControlRotatedRect(look.pControl);
  look.client = PWL_DeflateRect(look.window, look.normal.fWidth);
  // The text colour of "DA", transparent without one: the mark then takes
  // the stream's own colour.
  const CPDF_DefaultAppearance da = look.pControl->GetDefaultAppearance();
  look.crText = da.HasColor() ? GetControlTextColor(look.pControl) : PWL_Color();
  look.nStyle = GetCheckStyleOfCaption(look.pControl->GetNormalCaption(), bRadio);
  return true;
}

void WriteStates(CPDF_InterForm* pForm, IBaseForm* pModule, CPDF_Document* pDoc, CPDF_Dictionary* pWidgetDict,
                 const ButtonLook& look, const CFX_ByteString& normalOn, const CFX_ByteString& normalOff,
                 const CFX_ByteString& downOn, const CFX_ByteString& downOff, int bTestShared) {
  const CFX_ByteString on = OnStateName(look.pControl);
  const CFX_Matrix matrix = GetControlMatrix(look.pControl);
  struct Stream {
    const char* mode;
    CFX_ByteString state;
    const CFX_ByteString& content;
  } streams[] = {{"N", on, normalOn}, {"N", "Off", normalOff}, {"D", on, downOn}, {"D", "Off", downOff}};
  for (const Stream& stream : streams) {
    WriteWidgetAppearance(pModule, pForm, pDoc, pWidgetDict, stream.mode, stream.state, look.window, matrix,
                          stream.content, bTestShared);
  }
  if (GetDictAppearanceState(pWidgetDict).IsEmpty())
    SetDictAppearanceState(pWidgetDict, "Off");
}

}  // namespace

void WriteCheckBoxAppearance(CPDF_InterForm* pForm, IBaseForm* pModule, CPDF_Document* pDoc, IPDE_PEPage* pPage,
                             CPDF_Dictionary* pWidgetDict, int bTestShared) {
  (void)pPage;
  ButtonLook look;
  if (!PrepareLook(pForm, pWidgetDict, false, look))
    return;
  const CFX_ByteString normal =
      PWL_GetRectFillAppStream(look.window, look.crFill) + GetBorderAppStream(look.window, look.normal);
  const WidgetBorder downBorder = GetWidgetDownBorder(look.normal);
  const CFX_ByteString down = PWL_GetRectFillAppStream(look.window, PWL_ColorSubtract(look.crFill, 0.25f)) +
                              GetBorderAppStream(look.window, downBorder);
  const CFX_ByteString mark = PWL_GetCheckBoxAppStream(look.client, look.nStyle, look.crText);
  WriteStates(pForm, pModule, pDoc, pWidgetDict, look, normal + mark, normal, down + mark, down, bTestShared);
}

void WriteRadioButtonAppearance(CPDF_InterForm* pForm, IBaseForm* pModule, CPDF_Document* pDoc,
                                IPDE_PEPage* pPage, CPDF_Dictionary* pWidgetDict, int bTestShared) {
  (void)pPage;
  ButtonLook look;
  if (!PrepareLook(pForm, pWidgetDict, true, look))
    return;
  const CFX_FloatRect square = PWL_DeflateRect(GetCenterSquareRect(look.window), 1.0f);
  const bool bCircle = look.nStyle == 1;
  CFX_ByteString normal;
  WidgetBorder normalBorder = look.normal;
  if (bCircle) {
    if (normalBorder.nStyle == 2) {
      normalBorder.crLeftTop = PWL_Color(COLORTYPE_GRAY, 1);
      normalBorder.crRightBottom = PWL_ColorSubtract(look.crFill, 0.25f);
    } else if (normalBorder.nStyle == 3) {
      normalBorder.crLeftTop = PWL_Color(COLORTYPE_GRAY, 0.5f);
      normalBorder.crRightBottom = PWL_Color(COLORTYPE_GRAY, 0.75f);
    }
    normal = PWL_GetCircleFillAppStream(square, look.crFill) +
             PWL_GetCircleBorderAppStream(square, normalBorder.fWidth, normalBorder.crBorder,
                                          normalBorder.crLeftTop, normalBorder.crRightBottom, normalBorder.nStyle,
                                          normalBorder.dash);
  } else {
    normal = PWL_GetRectFillAppStream(look.window, look.crFill) + GetBorderAppStream(look.window, normalBorder);
  }
  CFX_ByteString down;
  WidgetBorder downBorder = GetWidgetDownBorder(normalBorder);
  if (bCircle) {
    PWL_Color crDownFill = PWL_ColorSubtract(look.crFill, 0.25f);
    if (downBorder.nStyle == 2) {
      downBorder.crLeftTop = PWL_ColorSubtract(look.crFill, 0.25f);
      downBorder.crRightBottom = PWL_Color(COLORTYPE_GRAY, 1);
      crDownFill = look.crFill;
    } else if (downBorder.nStyle == 3) {
      downBorder.crLeftTop = PWL_Color(COLORTYPE_GRAY, 0);
      downBorder.crRightBottom = PWL_Color(COLORTYPE_GRAY, 1);
    }
    down = PWL_GetCircleFillAppStream(square, crDownFill) +
           PWL_GetCircleBorderAppStream(square, downBorder.fWidth, downBorder.crBorder, downBorder.crLeftTop,
                                        downBorder.crRightBottom, downBorder.nStyle, downBorder.dash);
  } else {
    down = PWL_GetRectFillAppStream(look.window, PWL_ColorSubtract(look.crFill, 0.25f)) +
           GetBorderAppStream(look.window, downBorder);
  }
  const CFX_ByteString mark = PWL_GetRadioButtonAppStream(look.client, look.nStyle, look.crText);
  WriteStates(pForm, pModule, pDoc, pWidgetDict, look, normal + mark, normal, down + mark, down, bTestShared);
}
