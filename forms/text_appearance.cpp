// The normal appearance of text fields: the value laid out by the text
// engine in the widget's client area, written inside a "/Tx" marked-content
// section, with the dividers of comb fields.

#include "annot/framework/CPDE_Annot.h"
#include "api/IBaseForm.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "forms/widget_appearance.h"
#include "text/appearance/pwl_appearance_stream.h"
#include "text/controls/CPWL_Edit.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IPWL_FontMap.h"

namespace {

// A font size of 0 asks for automatic sizing. The small tolerance catches sizes that are not
// exactly 0 after being read as floats.
bool IsZeroSize(float size) { return size > -0.01f && size < 0.01f; }

}  // namespace

// A given pValue is shown in place of the field's own value, except in rich text fields, which
// take their text from the field alone. If the dictionary belongs to no form field, nothing is
// written and the present appearance stays.
void WriteTextFieldAppearance(CPDF_InterForm* pForm, IBaseForm* pModule, CPDF_Document* pDoc, IPDE_PEPage* pPage,
                              CPDF_Dictionary* pWidgetDict, const CFX_WideString* pValue, int bTestShared) {
  (void)pPage;
  CPDF_FormControl* pControl = GetWidgetFormControl(pForm, pWidgetDict);
  CPDF_FormField* pField = pControl ? pControl->GetField() : nullptr;
  if (!pField)
    return;
  IPDE_App* pApp = pModule ? pModule->GetApp() : nullptr;
  const DWORD flags = pField->GetFieldFlags();
  const CFX_FloatRect window = GetControlRotatedRect(pControl);
  const int nBorderWidth = GetDictBorderWidth(pWidgetDict);
  const int nBorderStyle = GetDictBorderStyle(pWidgetDict);
  // Border styles 2 and 3 take up twice the width: with a width of 1 the client area is drawn in
  // by 2, otherwise by 1.
  const float p = static_cast<float>(nBorderStyle == 2 || nBorderStyle == 3 ? 2 * nBorderWidth : nBorderWidth);
  const CFX_FloatRect client = PWL_DeflateRect(window, p);
  const int nMaxLen = pField->GetMaxLen();
  // The comb flag counts only with a positive length, because that length is the number of cells
  // and the divisor of the cell width below.
  const bool bComb = (flags & FORMTEXT_COMB) && nMaxLen > 0;

  CFX_ByteTextBuf body;
  // The dividers are kept apart from the text because they go ahead of it in the final content,
  // although they are made later.
  CFX_ByteTextBuf lines;
  CFX_Edit_FontArray fonts;
  ScopedEdit holder;
  IFX_Edit* pEdit = holder.pEdit;
  IPWL_FontMap* pFontMap = GetWidgetFontMap(pModule, pDoc);
  // Without an edit or a font map only the text is left out; background, border and dividers are
  // still written.
  if (pEdit && pFontMap) {
    pEdit->EnableRefresh(0);
    const int nFontIndex = GetControlFontIndex(pApp, pFontMap, pDoc, pForm, pControl, "N");
    pEdit->SetFontMap(pFontMap, nFontIndex < 0 ? 0 : nFontIndex);
    pEdit->SetPlateRect(client, 1, 0);
    int nMEOptions = 0;
    GetWidgetMEOptions(pWidgetDict, nMEOptions);
    pEdit->SetDirectionRTL(nMEOptions, 1, 1);
    pEdit->SetAlignmentH(pControl->GetControlAlignment(), 1);
    float fFontSize = GetControlFontSize(pControl);
    bool bClip = true;
    if (flags & FORMTEXT_MULTILINE) {
      pEdit->SetMultiLine(1, 1);
      pEdit->SetAutoReturn(1, 1);
      IPDE_PEDocument* pActive = pApp ? pApp->GetActiveDocument() : nullptr;
      if (pActive && pActive->GetDocumentKind() != 0) {
        // The layout of XFA forms: the whole box, no clip.
        pEdit->SetPlateRect(window, 1, 0);
        bClip = false;
      } else {
        // Leaves some space above the first line if a line of k + 1 still fits. With size 12 and p
        // 1, a client 78 high becomes 74 (less 1 and 3). At 17.5 that leaves 13.5, too little over
        // 13, so only the 3 is taken off; at 16 neither fits and the whole client is used.
        // Automatic size is judged as 8.
        const float k = IsZeroSize(fFontSize) ? 8.0f : fFontSize;
        CFX_FloatRect plate = client;
        if (client.Height() - (k + 1) > 1) {
          const CFX_FloatRect first(client.left + p, client.bottom, client.right, client.top - p - k / 4);
          const CFX_FloatRect second(client.left + p, client.bottom, client.right, client.top - k / 4);
          if (first.Height() - (k + 1) > 1)
            plate = first;
          else if (second.Height() - (k + 1) >= 1)
            plate = second;
        }
        pEdit->SetPlateRect(plate, 1, 0);
      }
    } else {
      pEdit->SetAlignmentV(1, 1);
    }
    uint16_t wSubWord = 0;
    // The same character goes to the layout and, through wSubWord, to the stream writer, so the
    // written text matches the measured text. Zero means no replacement.
    if (flags & FORMTEXT_PASSWORD) {
      pEdit->SetPasswordChar('*', 1);
      wSubWord = '*';
    }
    if (nMaxLen > 0) {
      if (bComb) {
        pEdit->SetCharArray(nMaxLen, 1);
        // Automatic size in a comb must suit the single cells, so it is worked out from them. If
        // that gives nothing usable, the size stays 0 and the general automatic sizing below
        // applies.
        if (IsZeroSize(fFontSize)) {
          const float fAuto =
              CPWL_Edit::GetCharArrayAutoFontSize(pFontMap->GetFXFont(nFontIndex < 0 ? 0 : nFontIndex), client,
                                                  nMaxLen);
          if (fAuto > 0)
            fFontSize = fAuto;
        }
      } else {
        // A given display value is never cut: its own length is the limit.
        pEdit->SetLimitChar(pValue ? static_cast<int>(pValue->GetLength()) : nMaxLen, 1);
      }
    }
    // Tested only now because the comb branch may have replaced a zero size with a real one.
    if (IsZeroSize(fFontSize))
      pEdit->SetAutoFontSize(1, 1);
    else
      pEdit->SetFontSize(fFontSize, 1);
    const bool bRich = (flags & FORMTEXT_RICHTEXT) != 0;
    if (bRich)
      pEdit->SetRichText(1, 1);
    // Plate, alignment, limits, font size and the rich text mode are set before this call, and the
    // text is given after it.
    pEdit->Initialize();
    pEdit->SetAutoScroll(1, 1);
    if (bRich) {
      CFX_WideString rich = pField->GetRichTextString();
      // A rich field that has only a plain value shows that value instead of an empty box.
      if (rich.IsEmpty())
        rich = GetFieldValueText(pField);
      const CFX_WideString style = pField->GetDefaultStyle();
      pEdit->SetRichTextXML(rich, &style, 1, 1);
    } else {
      pEdit->SetText(pValue ? *pValue : pField->GetValue(), 1, nullptr, nullptr, 0);
    }
    pEdit->SetCaret(0);

    const CFX_ByteString text =
        PWL_GetEditAppStream(pEdit, CFX_PointF(0, 0), nullptr, bComb ? 0 : 1, wSubWord, &fonts);
    // With no text, not even an empty marked section is written. The "/Tx BMC" and "EMC" pair
    // marks the variable text in the stream, and "q" and "Q" keep the clip and colour from
    // reaching beyond it.
    if (!text.IsEmpty()) {
      body << "/Tx BMC\n"
           << "q\n";
      if (bClip) {
        AppendRectOperands(body, client);
        // "W" and "n" turn the rectangle into a clip without painting it.
        body << " re\nW\nn\n";
      }
      body << "BT\n";
      if (!bRich)
        body << PWL_GetColorAppStream(GetControlTextColor(pControl), 1);
      body << text << "ET\n"
           << "Q\nEMC\n";
    }
  }

  // The dividers of a comb field.
  if (bComb && (nBorderStyle == 0 || nBorderStyle == 1)) {
    const CFX_ByteString stroke = PWL_GetColorAppStream(GetControlBorderColor(pControl), 0);
    // A control without a border colour gets no dividers.
    if (!stroke.IsEmpty()) {
      lines << "q\n" << nBorderWidth << " w\n" << stroke;
      // Style 0 draws solid lines; style 1 draws dashes, written out as "[3 3] 0 d".
      if (nBorderStyle == 0)
        lines << " 2 J 0 j\n";
      else
        lines << "[" << 3 << " " << 3 << "] " << 0 << " d\n";
      const float cell = client.Width() / static_cast<float>(nMaxLen);
      // Only the inner edges are drawn, one fewer than the cells. With 5 cells, a client width of
      // 198 and a left edge of 1, each cell is 39.6 wide and the lines stand at 40.6, 80.2, 119.8
      // and 159.4.
      for (int i = 1; i < nMaxLen; ++i) {
        const float x = client.left + cell * static_cast<float>(i);
        lines << x << " " << client.bottom << " m\n" << x << " " << client.top << " l S\n";
      }
      lines << "Q\n";
    }
  }

  // Later content paints over earlier content, so the order is background, border, dividers and
  // then text.
  CFX_ByteString content = GetControlBackgroundAppStream(pControl) + GetControlBorderAppStream(pControl);
  content += lines.GetByteString();
  content += body.GetByteString();
  WriteWidgetAppearance(pModule, pForm, pDoc, pWidgetDict, "N", CFX_ByteString(), window,
                        GetControlMatrix(pControl), content, bTestShared);
  // The fonts were collected while the text stream was written, and that stream refers to them.
  // They are added once the "N" appearance has been written.
  AddFontsToAppearance(pDoc, pWidgetDict, fonts, "N");
}
