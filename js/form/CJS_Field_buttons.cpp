// Field members of text layout, fonts, the calculation order, push buttons
// (icon fit, captions and icons per face), default check states, field
// actions, the focus and the pages of the widgets.

#include <algorithm>

#include "api/CReader_Annot.h"
#include "api/CReader_InterForm.h"
#include "api/IGlobalWnd.h"
#include "api/IPDE_App.h"
#include "api/IPDE_ConsentService.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "engine/doc/CPDF_DefaultAppearance.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_String.h"
#include "js/document/CJS_Document.h"
#include "js/document/CJS_Icon.h"
#include "js/form/CJS_Field.h"
#include "js/runtime/js_define.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/window_handles.h"

namespace {

// Returns the widget's "MK" dictionary, creating and attaching an empty one when it is missing.
// Because it can change the document, it is used here only where a value is about to be written;
// readers look up "MK" themselves.
CPDF_Dictionary* MKOf(CPDF_FormControl* pControl) {
  CPDF_Dictionary* pWidget = pControl->GetWidget();
  CPDF_Dictionary* pMK = pWidget->GetDict("MK");
  if (!pMK) {
    pMK = new CPDF_Dictionary;
    pWidget->SetAt("MK", pMK);
  }
  return pMK;
}

// Returns the icon fit dictionary "IF" inside "MK". On a bare widget one call adds both levels, so
// it belongs on write paths only.
CPDF_Dictionary* IconFitOf(CPDF_FormControl* pControl) {
  CPDF_Dictionary* pMK = MKOf(pControl);
  CPDF_Dictionary* pIF = pMK->GetDict("IF");
  if (!pIF) {
    pIF = new CPDF_Dictionary;
    pMK->SetAt("IF", pIF);
  }
  return pIF;
}

// "TP" as stored, any integer; 0 when absent.
int TextPositionOf(CPDF_FormControl* pControl) {
  // Goes past MKOf on purpose: reading the position must not leave an empty "MK" behind in the
  // widget.
  CPDF_Dictionary* pMK = pControl->GetWidget()->GetDict("MK");
  return pMK ? pMK->GetInteger("TP") : 0;
}

void IconPosition(CPDF_FormControl* pControl, float& x, float& y) {
  pControl->GetIconFit().GetIconPosition(x, y);
}

// Both key tables are indexed by the face number that scripts pass: 0 is the normal face, 1 the
// pressed one, 2 the rollover. The two must keep the same order, since the caption and icon
// methods share that numbering.
const char* const kCaptionKeys[] = {"CA", "AC", "RC"};
const char* const kIconKeys[] = {"I", "IX", "RI"};
// Indexed by the script's scale condition: 0 always, 1 never, 2 when the icon is too big, 3 when
// it is too small. ButtonProperty maps the engine's scale methods back to the same numbers, so a
// change here needs one there.
const char kScaleWhen[] = {'A', 'N', 'B', 'S'};
// Parallel to kHighlightNames, and in the order of the engine's highlighting mode, whose value is
// cast straight to an index. For example "push" is found at 3 and stored as the name P.
const char* const kHighlights[] = {"none", "invert", "outline", "push", "toggle"};
const char kHighlightNames[] = {'N', 'I', 'O', 'P', 'T'};

// The ZapfDingbats mark of a style name.
char StyleMark(const CFX_ByteString& style) {
  if (style == "circle")
    return 'l';
  if (style == "cross")
    return '8';
  if (style == "diamond")
    return 'u';
  if (style == "square")
    return 'n';
  if (style == "star")
    return 'H';
  // The check mark. It serves "check" and also any name not listed above, so an unknown style is
  // not refused.
  return '4';
}

// The base font name of the control's DA font in the form's resources.
CFX_ByteString BaseFontOf(CPDF_FormControl* pControl, CPDF_InterForm* pForm) {
  CFX_ByteString tag;
  float size = 0;
  // Works in two steps: the default appearance gives a resource name, and the form's font under
  // that name gives "BaseFont". With "/Helv 12 Tf" the tag is "Helv", which may lead to
  // "Helvetica". A missing tag, form or font gives an empty string.
  pControl->GetDefaultAppearance().GetFont(tag, size);
  CPDF_Dictionary* pFont = tag.IsEmpty() || !pForm ? nullptr : pForm->GetFormFont(tag);
  return pFont ? pFont->GetString("BaseFont") : CFX_ByteString();
}

// The resource name of a font of the form with this base name; empty when
// none.
CFX_ByteString FindFormFont(CPDF_InterForm* pForm, const CFX_ByteString& baseFont) {
  // The first font with a matching base name wins, so when several resources share a base font the
  // one with the lowest index is used.
  for (DWORD i = 0; i < pForm->CountFormFonts(); ++i) {
    CFX_ByteString tag;
    CPDF_Dictionary* pFont = pForm->GetFormFont(i, tag);
    if (pFont && pFont->GetString("BaseFont") == baseFont)
      return tag;
  }
  return CFX_ByteString();
}

// Writes to the widget itself, so an appearance inherited from the field or the form stays as it
// is for the other controls.
void WriteDA(CPDF_FormControl* pControl, const CPDF_DefaultAppearance& da) {
  pControl->GetWidget()->SetAtString("DA", da.GetStr());
}

// A JavaScript action; a script over 64 bytes goes into a stream.
CPDF_Dictionary* NewJavaScriptAction(CPDF_Document* pDoc, const CFX_WideString& script) {
  auto* pAction = new CPDF_Dictionary;
  pAction->SetAtName("Type", "Action");
  pAction->SetAtName("S", "JavaScript");
  // An empty script still gives an action, but one without a "JS" entry. setAction stores it over
  // the earlier action of that trigger.
  if (script.IsEmpty())
    return pAction;
  const CFX_ByteString bytes = CPDF_String(script).GetString();
  // The limit counts encoded bytes, not characters: 64 bytes stay a string, 65 become a stream. A
  // PDF stream must be an indirect object, so without a document to hold it even a long script is
  // stored as a string.
  if (bytes.GetLength() > 64 && pDoc) {
    auto* pStream = new CPDF_Stream(new CPDF_Dictionary);
    pStream->SetData(reinterpret_cast<const BYTE*>(bytes.c_str()), bytes.GetLength(), FALSE, FALSE);
    pAction->SetAtReference("JS", pDoc, pDoc->AddIndirectObject(pStream));
  } else {
    pAction->SetAtString("JS", script);
  }
  return pAction;
}

// Returns the additional actions dictionary of a widget or a field, attached before it is returned
// so that the caller's entries land in the document.
CPDF_Dictionary* AAOf(CPDF_Dictionary* pDict) {
  CPDF_Dictionary* pAA = pDict->GetDict("AA");
  if (!pAA) {
    pAA = new CPDF_Dictionary;
    pDict->SetAt("AA", pAA);
  }
  return pAA;
}

}  // namespace

// ---------------------------------------------------------------------------
// Postponed and direct changes of the kinds of this file.

bool Field::ApplyControlKinds(IPDE_PEDocument* pDoc, CPDF_FormField* pField, const DelayedFieldChange& change) {
  // Returns true when a control was changed or the field needs a refresh. False covers three cases
  // alike: a field type that does not have the property, a value that is not understood, and
  // controls that already hold the value. Most cases therefore compare each control before writing
  // to it.
  const int type = pField->GetFieldType();
  CPDF_InterForm* pForm = pField->GetInterForm();
  bool bChanged = false;
  switch (change.eProp) {
    case FP_ALIGNMENT: {
      if (type != FIELDTYPE_TEXTFIELD)
        return false;
      // Maps the word to the "Q" value, so "center" becomes 1. Any other word gives -1 and is
      // refused before a control is touched.
      const int q = change.string == "left" ? 0 : change.string == "center" ? 1 : change.string == "right" ? 2 : -1;
      if (q < 0)
        return false;
      for (CPDF_FormControl* pControl : TargetControls(pField, change.nControlIndex)) {
        // An equal alignment is skipped only when the widget has its own "Q". One that is merely
        // inherited or a default gets written out, so it no longer depends on the field or the
        // form.
        if (pControl->GetControlAlignment() == q && pControl->GetWidget()->KeyExist("Q"))
          continue;
        pControl->GetWidget()->SetAtInteger("Q", q);
        bChanged = true;
      }
      break;
    }
    case FP_HIGHLIGHT: {
      if (type != FIELDTYPE_PUSHBUTTON)
        return false;
      int mode = -1;
      for (int i = 0; i < 5; ++i) {
        if (change.string == kHighlights[i])
          mode = i;
      }
      if (mode < 0)
        return false;
      for (CPDF_FormControl* pControl : TargetControls(pField, change.nControlIndex)) {
        // As with "Q", a mode that matches only because it is the default is still written, which
        // makes it explicit in the widget.
        if (static_cast<int>(pControl->GetHighlightingMode()) == mode && pControl->GetWidget()->KeyExist("H"))
          continue;
        pControl->GetWidget()->SetAtName("H", CFX_ByteString(&kHighlightNames[mode], 1));
        bChanged = true;
      }
      break;
    }
    case FP_ROTATION:
      if (type != FIELDTYPE_TEXTFIELD)
        return false;
      for (CPDF_FormControl* pControl : TargetControls(pField, change.nControlIndex)) {
        // The comparison uses the effective rotation, so asking for 0 on a widget without "R"
        // writes nothing and creates no "MK".
        if (pControl->GetRotation() == change.num)
          continue;
        MKOf(pControl)->SetAtInteger("R", change.num);
        bChanged = true;
      }
      break;
    case FP_STYLE: {
      const char mark = StyleMark(change.string);
      for (CPDF_FormControl* pControl : TargetControls(pField, change.nControlIndex)) {
        const CFX_WideString caption = pControl->GetNormalCaption();
        // The style of a check box or radio button is stored as its normal caption. Only a caption
        // of exactly this one character counts as set; a longer one that begins with the mark is
        // replaced.
        if (caption.GetLength() == 1 && caption[0] == static_cast<FX_WCHAR>(mark))
          continue;
        MKOf(pControl)->SetAtString("CA", CFX_ByteString(&mark, 1));
        bChanged = true;
      }
      break;
    }
    case FP_TEXTFONT: {
      if (type != FIELDTYPE_PUSHBUTTON && type != FIELDTYPE_COMBOBOX && type != FIELDTYPE_LISTBOX &&
          type != FIELDTYPE_TEXTFIELD)
        return false;
      // A copy, because the loop may replace the name with the fallback. From then on the
      // remaining controls are compared with "Helvetica" as well, and not with the font that was
      // asked for.
      CFX_ByteString name = change.string;
      for (CPDF_FormControl* pControl : TargetControls(pField, change.nControlIndex)) {
        if (BaseFontOf(pControl, pForm) == name)
          continue;
        // Set before a font has been found, so the field counts as changed even if no resource
        // name turns up and the control keeps its old font.
        bChanged = true;
        // A font the form already has is reused under its resource name. Only when there is none
        // is a standard font added, so the second control of a field finds the font that the first
        // one added.
        CFX_ByteString tag = pForm ? FindFormFont(pForm, name) : CFX_ByteString();
        if (tag.IsEmpty() && pForm) {
          CPDF_Document* pPDFDoc = pForm->GetDocument();
          // Only the standard fonts can be added by name. ZapfDingbats keeps its built-in encoding
          // because its codes stand for symbols; WinAnsi would map them to letters.
          CPDF_Font* pFont = CPDF_Font::IsStandardFontName(name)
                                 ? CPDF_Font::AddStandardFont(pPDFDoc, name,
                                                              name == "ZapfDingbats" ? PDFFONT_ENCODING_BUILTIN
                                                                                     : PDFFONT_ENCODING_WINANSI)
                                 : nullptr;
          // The fallback for a name that is not standard or could not be added. Helvetica is first
          // looked up in the form, and pFont stays null when it is there, so the step below adds
          // nothing.
          if (!pFont) {
            name = "Helvetica";
            tag = FindFormFont(pForm, name);
            if (tag.IsEmpty())
              pFont = CPDF_Font::AddStandardFont(pPDFDoc, name);
          }
          // AddFormFont fills in the resource name the font was given. If it fails, the tag is
          // cleared, so that no appearance string can name a font the form does not have.
          if (pFont && tag.IsEmpty() && !pForm->AddFormFont(pFont->GetFontDict(), tag))
            tag = CFX_ByteString();
        }
        if (tag.IsEmpty())
          continue;
        CPDF_DefaultAppearance da = pControl->GetDefaultAppearance();
        CFX_ByteString oldTag;
        float size = 0;
        // The size is read first and handed back to SetFont, since the font operator carries both
        // and only the font is meant to change.
        da.GetFont(oldTag, size);
        da.SetFont(tag, size);
        WriteDA(pControl, da);
      }
      break;
    }
    case FP_TEXTSIZE:
      for (CPDF_FormControl* pControl : TargetControls(pField, change.nControlIndex)) {
        CPDF_DefaultAppearance da = pControl->GetDefaultAppearance();
        CFX_ByteString tag;
        float size = 0;
        // The counterpart of the font case: the tag is read and written back, so only the size
        // changes. Sizes arrive as whole numbers, so a stored 9.5 never equals the request and is
        // always replaced.
        da.GetFont(tag, size);
        if (size == static_cast<float>(change.num))
          continue;
        da.SetFont(tag, static_cast<float>(change.num));
        WriteDA(pControl, da);
        bChanged = true;
      }
      break;
    case FP_CALCORDERINDEX: {
      if (type != FIELDTYPE_COMBOBOX && type != FIELDTYPE_TEXTFIELD)
        return false;
      CPDF_Dictionary* pFormDict = pForm ? pForm->GetFormDict() : nullptr;
      CPDF_Dictionary* pFieldDict = pField->GetFieldDict();
      // The field's present place in the "CO" array; -1 means that it is not in the calculation
      // order.
      const int p = pForm ? pForm->FindFieldInCalculationOrder(pField) : -1;
      int n = change.num;
      if (pFormDict && pFieldDict && p != n) {
        CPDF_Array* pCO = pFormDict->GetArray("CO");
        CPDF_Document* pPDFDoc = pForm->GetDocument();
        // Entries of "CO" refer to fields by object number. A field dictionary without one cannot
        // be referenced, so the result is null and the callers insert nothing.
        auto newRef = [&]() -> CPDF_Object* {
          if (pFieldDict->GetObjNum())
            return new CPDF_Reference(pPDFDoc, pFieldDict->GetObjNum());
          return nullptr;
        };
        if (p == -1 && n > 0) {
          if (!pCO) {
            pCO = new CPDF_Array;
            pFormDict->SetAt("CO", pCO);
          }
          if (CPDF_Object* pRef = newRef()) {
            // An index at or past the end appends. With three entries, 7 puts the field at index
            // 3, while 1 puts it before the second entry.
            if (n >= static_cast<int>(pCO->GetCount()))
              pCO->Add(pRef);
            else
              pCO->InsertAt(n, pRef);
          }
        } else if (p > 0 && n > 0 && pCO) {
          // The old entry goes first, so the field is not listed twice. That shifts every later
          // entry down by one, and a target behind the old place is lowered to match.
          pCO->RemoveAt(p);
          if (n > p)
            --n;
          if (n <= static_cast<int>(pCO->GetCount())) {
            if (CPDF_Object* pRef = newRef())
              pCO->InsertAt(n, pRef);
          }
        }
      }
      // The field is refreshed whether or not the order moved.
      bChanged = true;
      break;
    }
    case FP_BUTTONALIGNX:
    case FP_BUTTONALIGNY:
    case FP_BUTTONFITBOUNDS:
    case FP_BUTTONPOSITION:
    case FP_BUTTONSCALEHOW:
    case FP_BUTTONSCALEWHEN:
      if (type != FIELDTYPE_PUSHBUTTON)
        return false;
      // The "continue" statements in the inner switch belong to this loop: they go to the next
      // control and skip the line that sets bChanged. A "break" leaves only the switch and so
      // marks the control as changed.
      for (CPDF_FormControl* pControl : TargetControls(pField, change.nControlIndex)) {
        const CPDF_IconFit fit = pControl->GetIconFit();
        switch (change.eProp) {
          case FP_BUTTONALIGNX:
          case FP_BUTTONALIGNY: {
            float x = 0.5f, y = 0.5f;
            IconPosition(pControl, x, y);
            // "A" holds both coordinates in one array. Both are read, the chosen one is replaced
            // through this reference, and the pair is written back, so changing X keeps Y and the
            // other way round.
            float& which = change.eProp == FP_BUTTONALIGNX ? x : y;
            if (which == static_cast<float>(change.num))
              continue;
            which = static_cast<float>(change.num);
            auto* pA = new CPDF_Array;
            pA->AddNumber(x);
            pA->AddNumber(y);
            IconFitOf(pControl)->SetAt("A", pA);
            break;
          }
          case FP_BUTTONFITBOUNDS:
            // The engine returns an integer BOOL. Comparing it with FALSE first makes a real bool,
            // so any nonzero value equals true.
            if ((fit.GetFittingBounds() != FALSE) == change.b)
              continue;
            IconFitOf(pControl)->SetAtBoolean("FB", change.b);
            break;
          case FP_BUTTONPOSITION:
            if (TextPositionOf(pControl) == change.num)
              continue;
            MKOf(pControl)->SetAtInteger("TP", change.num);
            break;
          case FP_BUTTONSCALEHOW: {
            // 0 stands for proportional scaling, stored as "P"; every other number means "A",
            // which stretches the icon without keeping its proportions. ButtonProperty reads them
            // back as 0 and 1.
            const bool bProportional = change.num == 0;
            if ((fit.IsProportionalScale() != FALSE) == bProportional)
              continue;
            IconFitOf(pControl)->SetAtName("S", bProportional ? "P" : "A");
            break;
          }
          default: {
            // A value outside 0 to 3 keeps the condition but still writes
            // the icon fit back.
            if (change.num >= 0 && change.num <= 3) {
              const CFX_ByteString sw(&kScaleWhen[change.num], 1);
              // An absent or unknown condition is "A".
              const CFX_ByteString stored = fit.GetDict() ? fit.GetDict()->GetString("SW") : CFX_ByteString();
              // Looks at the raw entry, so that a missing "SW" equals condition 0 and setting 0
              // writes nothing. Setting 2 on the same button gives "B", which differs from "A" and
              // is stored.
              const bool bKnown = stored == "N" || stored == "B" || stored == "S";
              if ((bKnown ? stored : CFX_ByteString("A")) == sw)
                continue;
              IconFitOf(pControl)->SetAtName("SW", sw);
            } else {
              // Called only for its side effect: it makes sure that the icon fit dictionary
              // exists. The control then counts as changed although no entry was set.
              IconFitOf(pControl);
            }
            break;
          }
        }
        bChanged = true;
      }
      break;
    default:
      return false;
  }
  (void)pDoc;
  return bChanged;
}

// ---------------------------------------------------------------------------
// Properties

bool Field::TextKind(CJS_Value& vp, bool bPut, FieldPropertyKind kind) {
  return SetChange(kind, &DelayedFieldChange::string, vp.ToUTF8());
}

// Fills both the number and the boolean from the same script value, because the kinds sharing this
// path read different members: FP_BUTTONFITBOUNDS uses the boolean and the others the number.
bool Field::NumberKind(CJS_Value& vp, bool bPut, FieldPropertyKind kind) {
  DelayedFieldChange change;
  change.eProp = kind;
  change.num = vp.ToInt();
  change.b = vp.ToBool();
  return SetOrPostpone(std::move(change));
}

bool Field::alignment(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return TextKind(vp, bPut, FP_ALIGNMENT);
  CPDF_FormControl* pControl = IsXFA() ? nullptr : FirstControl({FIELDTYPE_TEXTFIELD});
  if (!pControl)
    return false;
  const int q = pControl->GetControlAlignment();
  // The reverse of the words in ApplyControlKinds. A stored value outside 0 to 2 reads as an empty
  // string, not as an error.
  vp.SetUTF8(q == 0 ? "left" : q == 1 ? "center" : q == 2 ? "right" : "");
  return true;
}

bool Field::highlight(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return TextKind(vp, bPut, FP_HIGHLIGHT);
  CPDF_FormControl* pControl = IsXFA() ? nullptr : FirstControl({FIELDTYPE_PUSHBUTTON});
  if (!pControl)
    return false;
  const int mode = static_cast<int>(pControl->GetHighlightingMode());
  // A mode outside the table leaves the value untouched, yet the read still succeeds.
  if (mode >= 0 && mode < 5)
    vp.SetUTF8(kHighlights[mode]);
  return true;
}

bool Field::rotation(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return NumberKind(vp, bPut, FP_ROTATION);
  CPDF_FormControl* pControl = IsXFA() ? nullptr : FirstControl({});
  if (!pControl)
    return false;
  vp.SetInt(pControl->GetRotation());
  return true;
}

bool Field::style(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return TextKind(vp, bPut, FP_STYLE);
  CPDF_FormControl* pControl = IsXFA() ? nullptr : FirstControl({FIELDTYPE_CHECKBOX, FIELDTYPE_RADIOBUTTON});
  if (!pControl)
    return false;
  const CFX_WideString caption = pControl->GetNormalCaption();
  // Only the first character decides, and an empty caption counts as 0. That and any unlisted
  // character read as "check", in line with StyleMark, which writes the check mark for unknown
  // names.
  const FX_WCHAR c = caption.IsEmpty() ? 0 : caption[0];
  vp.SetUTF8(c == u'8' ? "cross" : c == u'H' ? "star" : c == u'l' ? "circle" : c == u'n' ? "square"
             : c == u'u' ? "diamond" : "check");
  return true;
}

bool Field::textFont(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut) {
    // An empty font name is refused here, before a change is built, so it never reaches the
    // Helvetica fallback.
    if (vp.ToUTF8().IsEmpty())
      return false;
    return TextKind(vp, bPut, FP_TEXTFONT);
  }
  CPDF_FormField* pField = nullptr;
  CPDF_FormControl* pControl =
      IsXFA() ? nullptr
              : FirstControl({FIELDTYPE_PUSHBUTTON, FIELDTYPE_COMBOBOX, FIELDTYPE_LISTBOX, FIELDTYPE_TEXTFIELD},
                             &pField);
  if (!pControl)
    return false;
  // Scripts see the base font name, such as "Helvetica", and not the resource name in the
  // appearance string. The setter takes the same kind of name, so a value read here can be
  // assigned to another field.
  vp.SetUTF8(BaseFontOf(pControl, pField->GetInterForm()).c_str());
  return true;
}

bool Field::textSize(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return NumberKind(vp, bPut, FP_TEXTSIZE);
  CPDF_FormControl* pControl = IsXFA() ? nullptr : FirstControl({});
  if (!pControl)
    return false;
  CFX_ByteString tag;
  float size = 0;
  pControl->GetDefaultAppearance().GetFont(tag, size);
  // The cast drops the fraction: a size of 9.5 reads as 9.
  vp.SetInt(static_cast<int>(size));
  return true;
}

bool Field::calcOrderIndex(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return NumberKind(vp, bPut, FP_CALCORDERINDEX);
  CPDF_FormField* pField = IsXFA() ? nullptr : FirstField({FIELDTYPE_COMBOBOX, FIELDTYPE_TEXTFIELD});
  if (!pField)
    return false;
  CPDF_InterForm* pForm = pField->GetInterForm();
  vp.SetInt(pForm ? pForm->FindFieldInCalculationOrder(pField) : -1);
  return true;
}

// The shared body of the six button layout properties. Writing goes through NumberKind to
// ApplyControlKinds; reading takes the first push button control. Dynamic XFA forms are turned
// away before either path.
bool Field::ButtonProperty(CJS_Value& vp, bool bPut, FieldPropertyKind kind) {
  if (IsXFA())
    return false;
  if (bPut)
    return NumberKind(vp, bPut, kind);
  CPDF_FormControl* pControl = FirstControl({FIELDTYPE_PUSHBUTTON});
  if (!pControl)
    return false;
  const CPDF_IconFit fit = pControl->GetIconFit();
  float x = 0.5f, y = 0.5f;
  fit.GetIconPosition(x, y);
  switch (kind) {
    case FP_BUTTONALIGNX: vp.SetInt(static_cast<int>(x)); break;
    case FP_BUTTONALIGNY: vp.SetInt(static_cast<int>(y)); break;
    case FP_BUTTONFITBOUNDS: vp.SetBool(fit.GetFittingBounds() != FALSE); break;
    case FP_BUTTONPOSITION: vp.SetInt(TextPositionOf(pControl)); break;
    case FP_BUTTONSCALEHOW: vp.SetInt(fit.IsProportionalScale() ? 0 : 1); break;
    default: {
      // The default branch serves FP_BUTTONSCALEWHEN. Methods are compared by name because the
      // script's numbers need not follow the order of the engine's enum; anything else reads as 0.
      const int method = static_cast<int>(fit.GetScaleMethod());
      // Always 0, never 1, too big 2, too small 3.
      vp.SetInt(method == CPDF_IconFit::Never ? 1 : method == CPDF_IconFit::Bigger ? 2
                : method == CPDF_IconFit::Smaller ? 3 : 0);
      break;
    }
  }
  return true;
}

bool Field::buttonAlignX(CJS_Value& vp, CFX_WideString&, bool bPut) { return ButtonProperty(vp, bPut, FP_BUTTONALIGNX); }
bool Field::buttonAlignY(CJS_Value& vp, CFX_WideString&, bool bPut) { return ButtonProperty(vp, bPut, FP_BUTTONALIGNY); }
bool Field::buttonFitBounds(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return ButtonProperty(vp, bPut, FP_BUTTONFITBOUNDS);
}
bool Field::buttonPosition(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return ButtonProperty(vp, bPut, FP_BUTTONPOSITION);
}
bool Field::buttonScaleHow(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return ButtonProperty(vp, bPut, FP_BUTTONSCALEHOW);
}
bool Field::buttonScaleWhen(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return ButtonProperty(vp, bPut, FP_BUTTONSCALEWHEN);
}

// Flags written at once on every field of the listed types.
bool Field::DirectFlag(CJS_Value& vp, bool bPut, DWORD flag, std::initializer_list<int> types, bool bFirstOnly,
                       bool bOnlyWhenChanged) {
  if (IsXFA())
    return false;
  std::vector<CPDF_FormField*> fields;
  MatchingFields(fields);
  if (fields.empty())
    return false;
  // Tests the field type against the caller's list. Reading tests just the first matching field,
  // while writing tests each field and passes over those of other types.
  auto applies = [&](CPDF_FormField* pField) {
    return std::find(types.begin(), types.end(), pField->GetFieldType()) != types.end();
  };
  if (!bPut) {
    if (!applies(fields[0]))
      return false;
    vp.SetBool((fields[0]->GetFieldFlags() & flag) != 0);
    return true;
  }
  // Comes after the read branch, so a field object that may not be changed can still be read.
  if (!m_bCanSet)
    return false;
  // For flags that apply to a single field: the first match must be of a listed type, and the rest
  // are dropped before the loop.
  if (bFirstOnly) {
    if (!applies(fields[0]))
      return false;
    fields.resize(1);
  }
  const bool bSet = vp.ToBool();
  for (CPDF_FormField* pField : fields) {
    if (!applies(pField))
      continue;
    const DWORD old = pField->GetFieldFlags();
    // Touches only the bits of the given flag. With old flags 0101 and flag 0100, clearing gives
    // 0001 and setting gives 0101 again, which counts as unchanged.
    const DWORD now = bSet ? (old | flag) : (old & ~flag);
    // A real change is written and refreshed. An unchanged field is skipped when bOnlyWhenChanged
    // is set; otherwise it is still refreshed without a write.
    if (now != old)
      pField->GetFieldDict()->SetAtInteger("Ff", static_cast<int>(now));
    else if (bOnlyWhenChanged)
      continue;
    UpdateFieldAppearance(m_pDocument, pField, true, false, bOnlyWhenChanged, false);
  }
  return true;
}

bool Field::doNotSpellCheck(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return DirectFlag(vp, bPut, FORMTEXT_DONOTSPELLCHECK, {FIELDTYPE_TEXTFIELD, FIELDTYPE_COMBOBOX}, false, false);
}
bool Field::editable(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return DirectFlag(vp, bPut, FORMCOMBO_EDIT, {FIELDTYPE_COMBOBOX}, false, true);
}
// Differs from its neighbours in writing to the first matching field only, even when several
// fields share the name.
bool Field::fileSelect(CJS_Value& vp, CFX_WideString&, bool bPut) {
  return DirectFlag(vp, bPut, FORMTEXT_FILESELECT, {FIELDTYPE_TEXTFIELD}, true, true);
}
bool Field::radiosInUnison(CJS_Value& vp, CFX_WideString&, bool bPut) {
  // Reading is an ordinary flag test, and DirectFlag also turns XFA forms away. Writing needs its
  // own path because the names of the on states may have to change with the flag.
  if (!bPut || IsXFA())
    return DirectFlag(vp, bPut, FORMBUTTON_RADIOSINUNISON, {FIELDTYPE_RADIOBUTTON}, false, true);
  if (!m_bCanSet)
    return false;
  std::vector<CPDF_FormField*> fields;
  MatchingFields(fields);
  if (fields.empty())
    return false;
  const bool bSet = vp.ToBool();
  for (CPDF_FormField* pField : fields) {
    if (pField->GetFieldType() != FIELDTYPE_RADIOBUTTON)
      continue;
    const DWORD old = pField->GetFieldFlags();
    const DWORD now = bSet ? (old | FORMBUTTON_RADIOSINUNISON) : (old & ~FORMBUTTON_RADIOSINUNISON);
    // Radios in unison turn on together when their export values are
    // equal, so each control's on state is named by its export value.
    std::vector<std::pair<CPDF_FormControl*, CFX_ByteString>> renames;
    for (int i = 0; i < pField->CountControls(); ++i) {
      CPDF_FormControl* pControl = pField->GetControl(i);
      const CFX_ByteString on = pControl->GetOnStateName();
      const CFX_ByteString exported = pControl->GetExportValue().UTF8Encode();
      // "Off" is the PDF name of the unchecked state, so it can never name an on state. Controls
      // without an on state, or already named by their export value, need no work. The list is
      // gathered first because it helps decide whether the field can be skipped.
      if (!on.IsEmpty() && on != exported && exported != "Off")
        renames.emplace_back(pControl, exported);
    }
    if (now == old && renames.empty())
      continue;
    CPDF_Dictionary* pFieldDict = pField->GetFieldDict();
    pFieldDict->SetAtInteger("Ff", static_cast<int>(now));
    for (const auto& [pControl, exported] : renames) {
      CPDF_Dictionary* pWidget = pControl->GetWidget();
      // The on state's name occurs in up to three places that must agree: the appearance states,
      // the widget's "AS" and the field's "V". If the name is "0" and the export value "Yes", each
      // "0" found there becomes "Yes". It is read before the keys are replaced, since the old name
      // is needed for all three.
      const CFX_ByteString on = pControl->GetOnStateName();
      CPDF_Dictionary* pAP = pWidget->GetDict("AP");
      for (const char* mode : {"N", "D"}) {
        CPDF_Dictionary* pStates = pAP ? pAP->GetDict(mode) : nullptr;
        // An existing state under the new name is left alone, so the rename cannot overwrite
        // another appearance.
        if (pStates && pStates->KeyExist(on.AsStringView()) && !pStates->KeyExist(exported.AsStringView()))
          pStates->ReplaceKey(on.AsStringView(), exported.AsStringView());
      }
      // "AS" selects the appearance by key. If it kept the old name after the rename, a checked
      // button would point to a state that is gone.
      if (pWidget->GetString("AS") == on)
        pWidget->SetAtName("AS", exported);
      if (pFieldDict->GetString("V") == on)
        pFieldDict->SetAtName("V", exported);
    }
    if (CPDF_InterForm* pForm = pField->GetInterForm())
      pForm->SetModified(TRUE);
    UpdateFieldAppearance(m_pDocument, pField, true, false, true, false);
  }
  return true;
}

// The page of a control's widget: through the form's widget when it has
// one, else from the engine document.
int Field::ControlPageIndex(IPDE_PEDocument* pDoc, CPDF_FormControl* pControl) {
  CReader_InterForm* pHandler = GetFormHandler(pDoc);
  // The form's widget knows its page directly, which saves the search below. Without a handler, a
  // widget or a page, control falls through to the dictionaries.
  if (CReader_Annot* pWidget = pHandler ? pHandler->GetControlWidget(pControl) : nullptr) {
    if (IPDE_PEPage* pPage = pWidget->GetPage())
      return pPage->GetPageIndex();
  }
  CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
  if (!pPDFDoc)
    return -1;
  CPDF_Dictionary* pWidgetDict = pControl->GetWidget();
  // "P" is optional in a widget, and it may name a page that is not in the page tree. Both cases
  // go on to the full search.
  if (CPDF_Dictionary* pPage = pWidgetDict->GetDict("P")) {
    const int index = pPDFDoc->GetPageIndex(pPage);
    if (index >= 0)
      return index;
  }
  for (int i = 0; i < pPDFDoc->GetPageCount(); ++i) {
    CPDF_Dictionary* pPage = pPDFDoc->GetPage(i);
    CPDF_Array* pAnnots = pPage ? pPage->GetArray("Annots") : nullptr;
    for (DWORD j = 0; pAnnots && j < pAnnots->GetCount(); ++j) {
      // Compares dictionary addresses: a reference in "Annots" resolves to the same object that
      // the control holds. The search covers every annotation of every page, so it is the slow
      // last resort, and -1 means that no page lists the widget.
      if (pAnnots->GetDict(j) == pWidgetDict)
        return i;
    }
  }
  return -1;
}

bool Field::page(CJS_Value& vp, CFX_WideString&, bool bPut) {
  // The property is read-only: an assignment leaves the field null and fails just like an XFA form
  // or a missing field.
  CPDF_FormField* pField = bPut || IsXFA() ? nullptr : FirstField();
  if (!pField)
    return false;
  if (pField->CountControls() == 0) {
    vp.SetInt(-1);
    return true;
  }
  v8::Isolate* isolate = vp.GetIsolate();
  // A field with controls gives an array even when there is only one, with the pages in control
  // order. Only a field without controls gives the plain number -1.
  v8::Local<v8::Array> pages = v8::Array::New(isolate);
  for (int i = 0; i < pField->CountControls(); ++i)
    pages->Set(isolate->GetCurrentContext(), i, v8::Integer::New(isolate, ControlPageIndex(m_pDocument, pField->GetControl(i))))
        .Check();
  vp.Set(pages);
  return true;
}

// ---------------------------------------------------------------------------
// Methods

bool Field::buttonGetCaption(JSCallArguments& args, CFX_WideString&) {
  // The face defaults to the normal one. It indexes the key table, so a number outside 0 to 2 must
  // be refused before the lookup.
  const int face = args.GetLength() > 0 ? args.Get(0).ToInt() : 0;
  CPDF_FormControl* pControl = IsXFA() ? nullptr : FirstControl({FIELDTYPE_PUSHBUTTON});
  if (!pControl || face < 0 || face > 2)
    return false;
  args.Return().SetWideString(pControl->GetCaption(kCaptionKeys[face]));
  return true;
}

bool Field::buttonGetIcon(JSCallArguments& args, CFX_WideString&) {
  const int face = args.GetLength() > 0 ? args.Get(0).ToInt() : 0;
  CPDF_FormControl* pControl = IsXFA() ? nullptr : FirstControl({FIELDTYPE_PUSHBUTTON});
  if (!pControl || face < 0 || face > 2)
    return false;
  Icon* pIcon = JSNewOwnedObject<CJS_Icon, Icon>(GetRuntime(), this, "Icon", args.Return());
  if (!pIcon)
    return false;
  // The Icon takes the button's own stream, which may be absent for a face without an icon.
  // Passing such an Icon to buttonSetIcon clears the target face.
  pIcon->SetStream(pControl->GetIcon(kIconKeys[face]));
  return true;
}

bool Field::buttonSetCaption(JSCallArguments& args, CFX_WideString&) {
  if (IsXFA() || !m_bCanSet)
    return false;
  const CFX_WideString caption = args.GetLength() > 0 ? args.Get(0).ToWideString() : CFX_WideString();
  const int face = args.GetLength() > 1 ? args.Get(1).ToInt() : 0;
  CPDF_FormField* pField = FirstField({FIELDTYPE_PUSHBUTTON});
  if (!pField)
    return false;
  std::vector<CPDF_FormControl*> controls = TargetControls(pField, m_nFormControlIndex);
  // An object bound to one control fails when that control is gone. This is also what makes
  // controls[0] valid in the refresh below, which uses it only for a bound object.
  if (controls.empty() && m_nFormControlIndex >= 0)
    return false;
  for (CPDF_FormControl* pControl : controls) {
    // A face outside 0 to 2 writes nothing, but the call still refreshes the button and succeeds,
    // unlike buttonGetCaption, which fails.
    if (face >= 0 && face <= 2)
      MKOf(pControl)->SetAtString(kCaptionKeys[face], caption);
  }
  if (m_nFormControlIndex < 0)
    UpdateFieldAppearance(m_pDocument, pField, true, true, true, false);
  else
    UpdateWidgetAppearance(m_pDocument, controls[0], true, true, true);
  return true;
}

bool Field::SetButtonIcon(CPDF_FormField* pField, CPDF_Stream* pStream, int face) {
  std::vector<CPDF_FormControl*> controls = TargetControls(pField, m_nFormControlIndex);
  if (controls.empty() && m_nFormControlIndex >= 0)
    return false;
  CPDF_Document* pPDFDoc = m_pDocument ? m_pDocument->GetPDFDocument() : nullptr;
  if (!pPDFDoc)
    return false;
  // "MK" refers to icons by object number, and 0 means that the stream has none yet. A stream
  // already in the document is reused, so several controls and faces can share one object.
  if (pStream && !pStream->GetObjNum())
    pPDFDoc->AddIndirectObject(pStream);
  // An Icon without a stream (the face of a button that had none) takes
  // the face's icon away.
  for (CPDF_FormControl* pControl : controls) {
    if (face < 0 || face > 2)
      continue;
    // Setting an icon may create "MK"; removing one looks it up directly, so clearing a face does
    // not add an empty dictionary to a widget that had none.
    if (pStream)
      MKOf(pControl)->SetAtReference(kIconKeys[face], pPDFDoc, pStream->GetObjNum());
    else if (CPDF_Dictionary* pMK = pControl->GetWidget()->GetDict("MK"))
      pMK->RemoveAt(kIconKeys[face]);
  }
  if (m_nFormControlIndex < 0)
    UpdateFieldAppearance(m_pDocument, pField, true, true, true, false);
  else
    UpdateWidgetAppearance(m_pDocument, controls[0], true, true, true);
  return true;
}

bool Field::buttonSetIcon(JSCallArguments& args, CFX_WideString&) {
  if (IsXFA() || !m_bCanSet || args.GetLength() < 1)
    return false;
  // A null icon is accepted and changes nothing. To remove an icon, a script passes an Icon object
  // without a stream, which SetButtonIcon handles.
  if (args.Get(0).IsNull())
    return true;
  Icon* pIcon = IconOfValue(args.Get(0));
  if (!pIcon)
    return false;
  const int face = args.GetLength() > 1 ? args.Get(1).ToInt() : 0;
  CPDF_FormField* pField = FirstField({FIELDTYPE_PUSHBUTTON});
  if (!pField)
    return false;
  return SetButtonIcon(pField, pIcon->GetStream(), face);
}

bool Field::buttonImportIcon(JSCallArguments& args, CFX_WideString&) {
  CPDF_FormField* pField = IsXFA() ? nullptr : FirstField();
  if (!pField)
    return false;
  // The shared image chooser when the common dialogs are there, else a
  // file dialog for images.
  // Owned by the viewer window of the document's active view.
  CFX_WideString path;
  IPDE_App* pApp = m_pDocument ? m_pDocument->GetApp() : nullptr;
  IPDE_DocView* pView = m_pDocument ? m_pDocument->GetActiveDocView() : nullptr;
  HWND hOwner = pView ? pView->GetViewerWindow() : nullptr;
  // A run that cannot ask (no screen, a quiet run) opens no dialog that
  // nobody would close: the choice counts as cancelled.
  IPDE_ConsentService* pConsent = pApp ? pApp->GetConsentService() : nullptr;
  // The script gets one of three numbers: 0 when the icon was set, 1 when no file was chosen, and
  // -1 when the file could not be made into an icon. This test stands before both dialogs so that
  // neither can open in such a run.
  if (!pConsent || !pConsent->CanAsk()) {
    args.Return().SetInt(1);
    return true;
  }
  if (IGlobalWnd* pGlobal = pApp ? GetGlobalWnd(pApp) : nullptr) {
    path = pGlobal->BrowseIconImage(hOwner);
  } else if (platform::IModalService* pModal = platform::GetModalService()) {
    platform::FileDialogOptions options;
    // Pairs of a label and its patterns separated by bars, closed by a double bar.
    options.filter =
        u"Image Files (*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.tiff)|*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.tiff|"
        u"All Files (*.*)|*.*||";
    std::vector<CFX_WideString> files;
    int index = 1;
    if (pModal->GetOpenFileName(platform::GetHandleWidget(hOwner), options, &files, &index) && !files.empty())
      path = files[0];
  }
  // An empty path covers a cancelled dialog as well as the case where neither chooser was
  // available.
  if (path.IsEmpty()) {
    args.Return().SetInt(1);
    return true;
  }
  CReader_InterForm* pHandler = GetFormHandler(m_pDocument);
  CPDF_Stream* pStream = pHandler ? pHandler->CreateIconFromImage(path) : nullptr;
  if (!pStream) {
    args.Return().SetInt(-1);
    return true;
  }
  CPDF_FormControl* pControl = GetTargetControl(pField);
  if (!pControl)
    return false;
  CPDF_Document* pPDFDoc = m_pDocument->GetPDFDocument();
  if (!pStream->GetObjNum())
    pPDFDoc->AddIndirectObject(pStream);
  // Only the normal face of the one target control is set, in contrast to buttonSetIcon, which
  // takes a face and can reach all controls of the field.
  MKOf(pControl)->SetAtReference("I", pPDFDoc, pStream->GetObjNum());
  UpdateWidgetAppearance(m_pDocument, pControl, true, true, true);
  args.Return().SetInt(0);
  return true;
}

bool Field::defaultIsChecked(JSCallArguments& args, CFX_WideString&) {
  if (IsXFA() || !m_bCanSet || args.GetLength() < 1)
    return false;
  const int index = args.Get(0).ToInt();
  const bool bDefault = args.GetLength() > 1 ? args.Get(1).ToBool() : true;
  CPDF_FormField* pField = FirstField();
  // Set early, so that the exits below for a bad index or another field type leave false as the
  // result.
  args.Return().SetBool(false);
  if (!pField || index < 0 || index >= pField->CountControls())
    return false;
  const int type = pField->GetFieldType();
  if (type != FIELDTYPE_CHECKBOX && type != FIELDTYPE_RADIOBUTTON)
    return true;
  CPDF_FormControl* pControl = pField->GetControl(index);
  CPDF_Dictionary* pFieldDict = pField->GetFieldDict();
  // "DV" belongs to the whole field and names one state. Clearing writes "Off" only if this
  // control is the default: in a radio group whose default is "B", clearing the button "A" leaves
  // "B" in place.
  if (bDefault)
    pFieldDict->SetAtName("DV", pControl->GetCheckedAPState());
  else if (pControl->IsDefaultChecked())
    pFieldDict->SetAtName("DV", "Off");
  // Besides the default, the control's present state is set to match, so the call also checks or
  // unchecks the button.
  pField->CheckControl(index, bDefault ? TRUE : FALSE, TRUE);
  UpdateFieldAppearance(m_pDocument, pField, true, true, true, false);
  args.Return().SetBool(true);
  return true;
}

bool Field::isDefaultChecked(JSCallArguments& args, CFX_WideString&) {
  // A missing index becomes -1 and fails the range test. A valid index on a field that is neither
  // a check box nor a radio button succeeds with false.
  const int index = args.GetLength() > 0 ? args.Get(0).ToInt() : -1;
  CPDF_FormField* pField = IsXFA() ? nullptr : FirstField();
  if (!pField || index < 0 || index >= pField->CountControls())
    return false;
  const int type = pField->GetFieldType();
  args.Return().SetBool((type == FIELDTYPE_CHECKBOX || type == FIELDTYPE_RADIOBUTTON) &&
                        pField->GetControl(index)->IsDefaultChecked());
  return true;
}

bool Field::setAction(JSCallArguments& args, CFX_WideString&) {
  if (IsXFA() || !m_bCanSet || args.GetLength() < 2)
    return false;
  static const struct {
    const char* trigger;
    const char* key;
    bool bWidget;
  } kTriggers[] = {
      {"MouseEnter", "E", true}, {"MouseExit", "X", true}, {"MouseDown", "D", true}, {"MouseUp", "U", true},
      {"OnFocus", "Fo", true},   {"OnBlur", "Bl", true},   {"Keystroke", "K", false}, {"Format", "F", false},
      {"Validate", "V", false},  {"Calculate", "C", false},
  };
  const CFX_ByteString trigger = args.Get(0).ToUTF8();
  const CFX_WideString script = args.Get(1).ToWideString();
  const auto* pRow = std::find_if(std::begin(kTriggers), std::end(kTriggers),
                                  [&](const auto& row) { return trigger == row.trigger; });
  if (pRow == std::end(kTriggers))
    return false;
  CPDF_Document* pPDFDoc = m_pDocument ? m_pDocument->GetPDFDocument() : nullptr;
  std::vector<CPDF_FormField*> fields;
  MatchingFields(fields);
  for (CPDF_FormField* pField : fields) {
    if (pRow->bWidget) {
      std::vector<CPDF_FormControl*> controls = TargetControls(pField, m_nFormControlIndex);
      if (controls.empty() && m_nFormControlIndex >= 0)
        return false;
      for (CPDF_FormControl* pControl : controls)
        AAOf(pControl->GetWidget())->SetAt(pRow->key, NewJavaScriptAction(pPDFDoc, script));
    } else {
      AAOf(pField->GetFieldDict())->SetAt(pRow->key, NewJavaScriptAction(pPDFDoc, script));
    }
    UpdateFieldAppearance(m_pDocument, pField, true, true, true, false);
  }
  return true;
}

bool Field::setFocus(JSCallArguments& args, CFX_WideString&) {
  CPDF_FormField* pField = FirstField();
  IPDE_DocView* pView = m_pDocument ? m_pDocument->GetActiveDocView() : nullptr;
  if (!pField || pField->CountControls() == 0 || !pView)
    return false;
  CReader_InterForm* pHandler = GetFormHandler(m_pDocument);
  if (!pHandler)
    return false;
  CReader_Annot* pTarget = nullptr;
  if (pField->CountControls() == 1) {
    pTarget = pHandler->GetControlWidget(pField->GetControl(0));
  } else {
    IPDE_PageView* pPageView = pView->GetCurrentPageView();
    IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
    for (int i = 0; pPage && !pTarget && i < pField->CountControls(); ++i) {
      CReader_Annot* pWidget = pHandler->GetControlWidget(pField->GetControl(i));
      if (pWidget && pWidget->GetPage() == pPage)
        pTarget = pWidget;
    }
  }
  if (pTarget)
    m_pDocument->SetFocusAnnot(pTarget, 1);
  return true;
}

bool Field::browseForFileToSubmit(JSCallArguments& args, CFX_WideString&) {
  CPDF_FormField* pField = IsXFA() ? nullptr : FirstField({FIELDTYPE_TEXTFIELD});
  if (!pField || !(pField->GetFieldFlags() & FORMTEXT_FILESELECT))
    return false;
  platform::IModalService* pModal = platform::GetModalService();
  if (!pModal)
    return true;
  platform::FileDialogOptions options;
  options.defaultExt = u"pdf";
  options.initialName = u"*.pdf";
  options.filter = u"PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||";
  // Owned by the main window; the open dialog takes only existing files.
  IPDE_App* pApp = m_pDocument ? m_pDocument->GetApp() : nullptr;
  QWidget* pOwner = pApp ? platform::GetHandleWidget(pApp->GetMainHWnd()) : nullptr;
  std::vector<CFX_WideString> files;
  int index = 1;
  if (pModal->GetOpenFileName(pOwner, options, &files, &index) && !files.empty()) {
    pField->SetValue(files[0], FALSE);
    UpdateFieldAppearance(m_pDocument, pField, true, true, true, true);
  }
  return true;
}
