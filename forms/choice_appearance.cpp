// The normal appearances of list boxes (the options from the top index
// down, the selected ones white on a dark blue band) and combo boxes (the
// value in the text area beside the drop button, which the widget draws on
// screen and the stream leaves out).

#include "api/IBaseForm.h"
#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "forms/widget_appearance.h"
#include "text/appearance/pwl_appearance_stream.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IPWL_FontMap.h"

namespace {

constexpr float kButtonWidth = 13.0f;

// The edit with the field's font; null when there is no edit or font map.
IFX_Edit* StartEdit(ScopedEdit& holder, IBaseForm* pModule, CPDF_Document* pDoc, CPDF_InterForm* pForm,
                    CPDF_FormControl* pControl) {
  IPWL_FontMap* pFontMap = GetWidgetFontMap(pModule, pDoc);
  if (!holder.pEdit || !pFontMap)
    return nullptr;
  holder.pEdit->EnableRefresh(0);
  const int nFontIndex =
      GetControlFontIndex(pModule ? pModule->GetApp() : nullptr, pFontMap, pDoc, pForm, pControl, "N");
  // A control whose font gives no index (below 0) falls back to index 0, so its text is still laid
  // out. The edit stays in the holder, which the caller keeps while it uses the returned pointer.
  holder.pEdit->SetFontMap(pFontMap, nFontIndex < 0 ? 0 : nFontIndex);
  return holder.pEdit;
}

// Joins background, border and body in that order, because a PDF stream paints later operators
// over earlier ones and the text must end on top. With an empty body the widget shows just its
// background and border.
void Write(CPDF_InterForm* pForm, IBaseForm* pModule, CPDF_Document* pDoc, CPDF_Dictionary* pWidgetDict,
           CPDF_FormControl* pControl, const CFX_ByteString& body, const CFX_Edit_FontArray& fonts,
           int bTestShared) {
  const CFX_ByteString content =
      GetControlBackgroundAppStream(pControl) + GetControlBorderAppStream(pControl) + body;
  WriteWidgetAppearance(pModule, pForm, pDoc, pWidgetDict, "N", CFX_ByteString(), GetControlRotatedRect(pControl),
                        GetControlMatrix(pControl), content, bTestShared);
  // The fonts are added to the "N" appearance, so that one has to be written first.
  AddFontsToAppearance(pDoc, pWidgetDict, fonts, "N");
}

}  // namespace

// Lays out the rows with one edit that is refilled for each option, y moving down by each row's
// height. Without an edit the body stays empty, yet the appearance is still written. A widget with
// no control or field is left untouched.
void WriteListBoxAppearance(CPDF_InterForm* pForm, IBaseForm* pModule, CPDF_Document* pDoc, IPDE_PEPage* pPage,
                            CPDF_Dictionary* pWidgetDict, int bTestShared) {
  (void)pPage;
  CPDF_FormControl* pControl = GetWidgetFormControl(pForm, pWidgetDict);
  CPDF_FormField* pField = pControl ? pControl->GetField() : nullptr;
  if (!pField)
    return;
  const CFX_FloatRect client = GetControlClientRect(pControl);
  CFX_ByteTextBuf body;
  CFX_Edit_FontArray fonts;
  ScopedEdit holder;
  if (IFX_Edit* pEdit = StartEdit(holder, pModule, pDoc, pForm, pControl)) {
    // One option at a time: its content rectangle gives its height.
    pEdit->SetPlateRect(CFX_FloatRect(client.left, 0, client.right, 0), 1, 0);
    int nMEOptions = 0;
    GetWidgetMEOptions(pWidgetDict, nMEOptions);
    pEdit->SetDirectionRTL(nMEOptions, 1, 1);
    pEdit->SetAlignmentH(nMEOptions ? 2 : pControl->GetControlAlignment(), 1);
    // A font size of 0 means automatic in PDF. The list then takes a fixed 12, where the combo box
    // lets the edit choose. The narrow range replaces an exact float comparison with 0.
    float fFontSize = GetControlFontSize(pControl);
    if (fFontSize > -0.01f && fFontSize < 0.01f)
      fFontSize = 12.0f;
    pEdit->SetFontSize(fFontSize, 1);
    pEdit->Initialize();
    const CFX_ByteString textColor = PWL_GetColorAppStream(GetControlTextColor(pControl), 1);
    CFX_ByteTextBuf options;
    float y = client.top;
    // A negative top index starts at option 0, and one past the last option draws no rows. Rows
    // below the box are still written and left to the clip.
    for (int i = std::max(0, pField->GetTopVisibleIndex()); i < pField->CountOptions(); ++i) {
      bool bSelected = false;
      for (int j = 0; j < pField->CountSelectedItems() && !bSelected; ++j)
        bSelected = pField->GetSelectedIndex(j) == i;
      pEdit->SetText(pField->GetOptionLabel(i), 1, nullptr, nullptr, 0);
      const float h = pEdit->GetContentRect().Height();
      // The row is laid out from 0 and shifted to y here. With client.top 100 and rows 14 high,
      // the first covers 86 to 100 and the second 72 to 86. The array gathers the fonts of all
      // rows.
      const CFX_ByteString line = PWL_GetEditAppStream(pEdit, CFX_PointF(0, y), nullptr, 1, 0, &fonts);
      if (bSelected) {
        // q and Q keep the band's colour from leaking, but the white set after BT outlasts ET.
        // That is why each unselected row sets the text colour again.
        options << "q\n" << PWL_GetColorAppStream(PWL_Color(COLORTYPE_RGB, 0, 0.2f, 0.443137f), 1);
        AppendRectOperands(options, CFX_FloatRect(client.left, y - h, client.right, y));
        options << " re f\nQ\n"
                << "BT\n"
                << PWL_GetColorAppStream(PWL_Color(COLORTYPE_GRAY, 1), 1) << line << "ET\n";
      } else {
        options << "BT\n" << textColor << line << "ET\n";
      }
      y -= h;
    }
    if (options.GetSize() > 0) {
      body << "/Tx BMC\n"
           << "q\n";
      AppendRectOperands(body, client);
      body << " re\nW\nn\n" << options.AsStringView() << "Q\nEMC\n";
    }
  }
  // A stream other widgets share gets a new one (as every writer does).
  Write(pForm, pModule, pDoc, pWidgetDict, pControl, body.GetByteString(), fonts, bTestShared);
}

void WriteComboBoxAppearance(CPDF_InterForm* pForm, IBaseForm* pModule, CPDF_Document* pDoc, IPDE_PEPage* pPage,
                             CPDF_Dictionary* pWidgetDict, const CFX_WideString* pValue, int bTestShared) {
  (void)pPage;
  CPDF_FormControl* pControl = GetWidgetFormControl(pForm, pWidgetDict);
  CPDF_FormField* pField = pControl ? pControl->GetField() : nullptr;
  if (!pField)
    return;
  const CFX_FloatRect client = GetControlClientRect(pControl);
  CFX_ByteTextBuf body;
  CFX_Edit_FontArray fonts;
  ScopedEdit holder;
  if (IFX_Edit* pEdit = StartEdit(holder, pModule, pDoc, pForm, pControl)) {
    int nMEOptions = 0;
    GetWidgetMEOptions(pWidgetDict, nMEOptions);
    CFX_FloatRect area = client;
    pEdit->SetDirectionRTL(nMEOptions, 1, 1);
    // The room for the drop button is on the left for right-to-left text, else on the right. A
    // client from 0 to 100 leaves 13 to 100 or 0 to 87 for the value.
    if (nMEOptions) {
      pEdit->SetAlignmentH(2, 1);
      area.left = client.left + kButtonWidth;
    } else {
      pEdit->SetAlignmentH(pControl->GetControlAlignment(), 1);
      area.right = client.right - kButtonWidth;
    }
    // A client narrower than the button puts right before left; swapping them keeps the width from
    // being negative.
    area.Normalize();
    pEdit->SetPlateRect(area, 1, 0);
    const float fFontSize = GetControlFontSize(pControl);
    if (fFontSize > -0.01f && fFontSize < 0.01f)
      pEdit->SetAutoFontSize(1, 1);
    else
      pEdit->SetFontSize(fFontSize, 1);
    pEdit->Initialize();
    CFX_WideString text;
    // A given value wins even when it is empty; null means read the field. The first selected
    // option then gives its label, and with no selection the field's own value is shown.
    if (pValue) {
      text = *pValue;
    } else {
      const int nSelected = pField->CountSelectedItems() > 0 ? pField->GetSelectedIndex(0) : -1;
      text = nSelected >= 0 ? pField->GetOptionLabel(nSelected) : pField->GetValue();
    }
    pEdit->SetText(text, 1, nullptr, nullptr, 0);
    const CFX_ByteString stream = PWL_GetEditAppStream(pEdit, CFX_PointF(0, 0), nullptr, 1, 0, &fonts);
    if (!stream.IsEmpty()) {
      body << "/Tx BMC\n"
           << "q\n";
      const CFX_FloatRect content = pEdit->GetContentRect();
      // Only text larger than its area is clipped here, unlike the list, which clips whenever it
      // has rows.
      if (content.Width() > area.Width() || content.Height() > area.Height()) {
        AppendRectOperands(body, area);
        body << " re\nW\nn\n";
      }
      body << "BT\n"
           << PWL_GetColorAppStream(GetControlTextColor(pControl), 1) << stream << "ET\n"
           << "Q\nEMC\n";
    }
  }
  Write(pForm, pModule, pDoc, pWidgetDict, pControl, body.GetByteString(), fonts, bTestShared);
}
