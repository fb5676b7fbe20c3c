// The appearance streams of push buttons: the normal appearance always, the
// rollover and down appearances when the button's highlighting pushes or
// toggles. Each is background, border and the face: caption and icon laid
// out by the text position "TP" and the icon fit "IF".

#include "api/IBaseForm.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Stream.h"
#include "forms/widget_appearance.h"
#include "text/appearance/pwl_appearance_stream.h"
#include "text/controls/pwl_button_and_spelling.h"
#include "text/engine/IPWL_FontMap.h"

namespace {

int LayoutOfTextPosition(int tp) { return tp >= 1 && tp <= 6 ? tp : 0; }

// An icon without a name gets the name of its state.
void NameIcon(CPDF_Stream* pIcon, const char* name) {
  CPDF_Dictionary* pDict = pIcon ? pIcon->GetDict() : nullptr;
  if (pDict && pDict->GetString("Name").IsEmpty())
    pDict->SetAtString("Name", CFX_ByteString(name));
}

}  // namespace

void WritePushButtonAppearance(CPDF_InterForm* pForm, IBaseForm* pModule, CPDF_Document* pDoc, IPDE_PEPage* pPage,
                               CPDF_Dictionary* pWidgetDict, int bTestShared) {
  (void)pPage;
  CPDF_FormControl* pControl = GetWidgetFormControl(pForm, pWidgetDict);
  if (!pControl)
    return;
  IPDE_App* pApp = pModule ? pModule->GetApp() : nullptr;
  int nMEOptions = 0;
  GetWidgetMEOptions(pWidgetDict, nMEOptions);
  const CFX_FloatRect window = GetControlRotatedRect(pControl);
  const int nLayout = LayoutOfTextPosition(pControl->GetTextPosition());
  const PWL_Color crFill = GetControlFillColor(pControl);
  const WidgetBorder normalBorder = GetWidgetNormalBorder(pWidgetDict, GetControlBorderColor(pControl), crFill);
  const CFX_FloatRect client = PWL_DeflateRect(window, normalBorder.fWidth);

  // Text colour and size: black and 12 unless "DA" says otherwise.
  const CPDF_DefaultAppearance da = pControl->GetDefaultAppearance();
  const PWL_Color crText = da.HasColor() ? GetControlTextColor(pControl) : PWL_Color(COLORTYPE_GRAY, 0);
  float fFontSize = 12.0f;
  if (da.HasFont()) {
    CFX_ByteString tag;
    da.GetFont(tag, fFontSize);
  }

  CPDF_Dictionary* pMK = pControl->GetMK();
  auto caption = [&](const char* entry) {
    return pMK && pMK->KeyExist(entry) ? pControl->GetCaption(entry) : CFX_WideString();
  };
  auto icon = [&](const char* entry) { return pMK && pMK->KeyExist(entry) ? pControl->GetIcon(entry) : nullptr; };
  const CFX_WideString normalCaption = caption("CA");
  CFX_WideString rolloverCaption = caption("RC");
  CFX_WideString downCaption = caption("AC");
  CPDF_Stream* pNormalIcon = icon("I");
  CPDF_Stream* pRolloverIcon = icon("RI");
  CPDF_Stream* pDownIcon = icon("IX");
  NameIcon(pNormalIcon, "ImgA");
  NameIcon(pRolloverIcon, "ImgB");
  NameIcon(pDownIcon, "ImgC");

  CPDF_IconFit iconFit = pControl->GetIconFit();
  const CFX_FloatRect face = iconFit.GetFittingBounds() ? window : client;
  const CFX_Matrix matrix = GetControlMatrix(pControl);
  IPWL_FontMap* pFontMap = GetWidgetFontMap(pModule, pDoc);

  auto write = [&](const char* mode, const CFX_ByteString& frame, CPDF_Stream* pIcon, const CFX_WideString& text) {
    CFX_Edit_FontArray fonts;
    const int nFontIndex = GetControlFontIndex(pApp, pFontMap, pDoc, pForm, pControl, mode);
    const CFX_ByteString content =
        frame + GetPushButtonAppStream(face, pFontMap, pIcon, iconFit, text, crText, fFontSize, nLayout,
                                       nFontIndex < 0 ? 0 : nFontIndex, &fonts, nMEOptions != 0);
    WriteWidgetAppearance(pModule, pForm, pDoc, pWidgetDict, mode, CFX_ByteString(), window, matrix, content,
                          bTestShared);
    if (pIcon)
      AddImageToAppearance(pDoc, pWidgetDict, mode, pIcon);
    AddFontsToAppearance(pDoc, pWidgetDict, fonts, mode);
  };
  const CFX_ByteString frame = PWL_GetRectFillAppStream(window, crFill) + GetBorderAppStream(window, normalBorder);
  write("N", frame, pNormalIcon, normalCaption);

  const CPDF_FormControl::HighlightingMode highlight = pControl->GetHighlightingMode();
  if (highlight != CPDF_FormControl::Push && highlight != CPDF_FormControl::Toggle) {
    RemoveAppearance(pWidgetDict, "D");
    RemoveAppearance(pWidgetDict, "R");
    return;
  }
  if (rolloverCaption.IsEmpty() && !pRolloverIcon) {
    rolloverCaption = normalCaption;
    pRolloverIcon = pNormalIcon;
  }
  write("R", frame, pRolloverIcon, rolloverCaption);

  if (downCaption.IsEmpty() && !pDownIcon) {
    downCaption = normalCaption;
    pDownIcon = pNormalIcon;
  }
  const WidgetBorder downBorder = GetWidgetDownBorder(normalBorder);
  const CFX_ByteString downFrame = PWL_GetRectFillAppStream(window, PWL_ColorSubtract(crFill, 0.25f)) +
                                   GetBorderAppStream(window, downBorder);
  write("D", downFrame, pDownIcon, downCaption);
}
