#include "js/document/annot_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "annot/framework/CPDE_Annot.h"
#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "api/CReader_Annot.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/core/fx_pdf_string.h"
#include "engine/doc/CPDF_DefaultAppearance.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Stream.h"
#include "js/document/CJS_Annotation.h"

namespace {

const char* const kTypeNames[] = {"Caret",     "Circle",    "FileAttachment", "FreeText",
                                  "Highlight", "Ink",       "Line",           "Polygon",
                                  "PolyLine",  "Sound",     "Square",         "Squiggly",
                                  "Stamp",     "StrikeOut", "Text",           "Underline"};

const char16_t* const kLineEndings[] = {
    u"OpenArrow", u"ClosedArrow", u"ROpenArrow", u"RClosedArrow", u"Butt",
    u"Diamond",   u"Circle",      u"Square",     u"Slash",        u"None"};

CFX_ByteString AsNameBytes(const CFX_WideString& text) {
  return PDF_EncodeText(text);
}

void SetFlagBit(CReader_Annot* pAnnot, int bit, bool bOn) {
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  if (!pDict) return;
  int flags = static_cast<int>(pDict->GetNumber("F"));
  flags = bOn ? (flags | bit) : (flags & ~bit);
  pDict->SetAtInteger("F", flags);
}

CPDF_Array* NumberArray(const std::vector<float>& numbers) {
  auto* pArray = new CPDF_Array;
  for (float value : numbers) pArray->AddNumber(value);
  return pArray;
}

// The dictionary under `key` (a stream's dictionary counts), or a new one
// that the caller stores.
CPDF_Dictionary* ExistingOrNewDict(CPDF_Dictionary* pDict, const char* key, bool& bNew) {
  CPDF_Object* pObject = pDict->GetElementValue(key);
  CPDF_Dictionary* pSub = pObject ? pObject->GetDict() : nullptr;
  bNew = !pSub;
  return pSub ? pSub : new CPDF_Dictionary;
}

void SetColorEntry(CReader_Annot* pAnnot, const char* key, int color) {
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  if (!pDict) return;
  auto* pArray = new CPDF_Array;
  if (color != -1) {
    pArray->AddNumber(static_cast<float>(color & 0xFF) / 255.0f);
    pArray->AddNumber(static_cast<float>((color >> 8) & 0xFF) / 255.0f);
    pArray->AddNumber(static_cast<float>((color >> 16) & 0xFF) / 255.0f);
  }
  pDict->SetAt(key, pArray);
}

// Default appearance with one part replaced.
void RebuildDA(CReader_Annot* pAnnot, const CFX_ByteString* pFont, const float* pSize) {
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  if (!pDict) return;
  CPDF_DefaultAppearance old(pDict->GetString("DA"));
  CFX_ByteString font;
  float size = 0;
  if (old.HasFont()) old.GetFont(font, size);
  if (pFont) font = *pFont;
  if (pSize) size = *pSize;
  if (!font.IsEmpty() && font[0] == '/') font = font.Mid(1);
  // The font operator, then the colours and the text matrix of the old
  // string; nothing else of it.
  CPDF_DefaultAppearance rebuilt;
  rebuilt.SetFont(font, size);
  CFX_ByteString da = rebuilt.GetStr();
  if (old.HasColor(TRUE)) da += " " + old.GetColorString(TRUE);
  if (old.HasColor(FALSE)) da += " " + old.GetColorString(FALSE);
  const CFX_ByteString oldText = pDict->GetString("DA");
  const FX_STRSIZE tm = oldText.Find(" Tm");
  if (tm >= 0) {
    // The six operands before "Tm".
    FX_STRSIZE start = tm;
    int fields = 0;
    while (start > 0 && fields < 6) {
      while (start > 0 && oldText[start - 1] == ' ') --start;
      while (start > 0 && oldText[start - 1] != ' ') --start;
      ++fields;
    }
    da += " " + oldText.Mid(start, tm + 3 - start);
  }
  pDict->SetAtString("DA", da);
}

CPDE_Annot* EditorAnnot(CReader_Annot* pAnnot) {
  return dynamic_cast<CPDE_Annot*>(pAnnot);
}

}  // namespace

int AnnotTypeCodeOf(const CFX_ByteString& key) {
  for (int i = 0; i < 16; ++i) {
    if (key == kTypeNames[i]) return i;
  }
  return -1;
}

const char* AnnotTypeName(int nCode) {
  return nCode >= 0 && nCode < 16 ? kTypeNames[nCode] : "";
}

bool IsLineEndingName(const CFX_WideString& name) {
  for (const char16_t* ending : kLineEndings) {
    if (name == ending) return true;
  }
  return false;
}

CPDF_Dictionary* AnnotDictOf(CReader_Annot* pAnnot) {
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  return pPDFAnnot ? pPDFAnnot->GetAnnotDict() : nullptr;
}

bool IsAnnotAlive(IPDE_PEDocument* pDoc, CReader_Annot* pAnnot, CPDF_Dictionary* pDict) {
  if (!pDoc || !pAnnot || !pDoc->HasAnnot(pAnnot)) return false;
  return !pDict || AnnotDictOf(pAnnot) == pDict;
}

void RefreshAnnot(CReader_Annot* pAnnot, bool bRegenerate, bool bUpdateViews) {
  if (!pAnnot) return;
  if (bRegenerate) {
    if (CPDE_Annot* pEditor = EditorAnnot(pAnnot)) {
      pEditor->ResetAppearance();
      pEditor->ClearCachedAppearance();
    }
  }
  IPDE_PEPage* pPage = pAnnot->GetPage();
  if (bUpdateViews && pPage) pPage->UpdateAnnotInOtherViews(nullptr, pAnnot);
  if (IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr) pDoc->SetModified();
}

void SetAnnotAlignment(CReader_Annot* pAnnot, int value) {
  if (CPDF_Dictionary* pDict = AnnotDictOf(pAnnot)) pDict->SetAtInteger("Q", value);
}

void SetAnnotAttachIcon(CReader_Annot* pAnnot, const CFX_WideString& icon) {
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  if (!pDict) return;
  const bool bKnown = icon == u"Paperclip" || icon == u"Graph" || icon == u"Tag";
  pDict->SetAtName("Name", bKnown ? AsNameBytes(icon) : CFX_ByteString("PushPin"));
}

void SetAnnotAuthor(CReader_Annot* pAnnot, const CFX_WideString& text) {
  if (CPDF_Dictionary* pDict = AnnotDictOf(pAnnot)) pDict->SetAtString("T", text);
}

void SetAnnotBorderEffectIntensity(CReader_Annot* pAnnot, int value) {
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  if (!pDict) return;
  bool bNew = false;
  CPDF_Dictionary* pBE = ExistingOrNewDict(pDict, "BE", bNew);
  pBE->SetAtInteger("I", value);
  if (bNew) {
    if (pDict->KeyExist("BE"))
      delete pBE;
    else
      pDict->SetAt("BE", pBE);
  }
}

void SetAnnotBorderEffectStyle(CReader_Annot* pAnnot, const CFX_WideString& style) {
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  if (!pDict) return;
  bool bNew = false;
  CPDF_Dictionary* pBE = ExistingOrNewDict(pDict, "BE", bNew);
  pBE->SetAtName("S", style == u"C" ? "C" : "S");
  if (bNew) {
    if (pDict->KeyExist("BE"))
      delete pBE;
    else
      pDict->SetAt("BE", pBE);
  }
}

void SetAnnotCallout(CReader_Annot* pAnnot, const std::vector<float>& numbers) {
  if (CPDF_Dictionary* pDict = AnnotDictOf(pAnnot)) pDict->SetAt("CL", NumberArray(numbers));
}

void SetAnnotCaretSymbol(CReader_Annot* pAnnot, const CFX_WideString& symbol) {
  if (CPDF_Dictionary* pDict = AnnotDictOf(pAnnot)) pDict->SetAtName("Sy", AsNameBytes(symbol));
}

void SetAnnotContents(CReader_Annot* pAnnot, const CFX_WideString& text) {
  if (CPDF_Dictionary* pDict = AnnotDictOf(pAnnot)) pDict->SetAtString("Contents", text);
}

void SetAnnotHidden(CReader_Annot* pAnnot, bool bOn) {
  SetFlagBit(pAnnot, kAnnotFlagHidden, bOn);
}
void SetAnnotNoView(CReader_Annot* pAnnot, bool bOn) {
  SetFlagBit(pAnnot, kAnnotFlagNoView, bOn);
}
void SetAnnotPrint(CReader_Annot* pAnnot, bool bOn) {
  SetFlagBit(pAnnot, kAnnotFlagPrint, bOn);
}
void SetAnnotReadOnly(CReader_Annot* pAnnot, bool bOn) {
  SetFlagBit(pAnnot, kAnnotFlagReadOnly, bOn);
}

void SetAnnotLeaderExtend(CReader_Annot* pAnnot, int value) {
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  if (pDict && value > 0) pDict->SetAtInteger("LLE", value);
}

void SetAnnotLeaderLength(CReader_Annot* pAnnot, int value) {
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  if (pDict && value > 0) pDict->SetAtInteger("LL", value);
}

void SetAnnotName(CReader_Annot* pAnnot, const CFX_WideString& text) {
  if (CPDF_Dictionary* pDict = AnnotDictOf(pAnnot)) pDict->SetAtString("NM", text);
}

void SetAnnotNoteIcon(CReader_Annot* pAnnot, const CFX_WideString& icon) {
  if (CPDF_Dictionary* pDict = AnnotDictOf(pAnnot)) pDict->SetAtName("Name", AsNameBytes(icon));
}

void SetAnnotSoundIcon(CReader_Annot* pAnnot, const CFX_WideString& icon) {
  if (CPDF_Dictionary* pDict = AnnotDictOf(pAnnot)) pDict->SetAtName("Name", AsNameBytes(icon));
}

void SetAnnotOpacity(CReader_Annot* pAnnot, float value) {
  if (CPDF_Dictionary* pDict = AnnotDictOf(pAnnot)) pDict->SetAtNumber("CA", value);
}

void SetAnnotPoint(CReader_Annot* pAnnot, int x, int y) {
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  if (!pDict) return;
  CPDF_Array* pOld = pDict->GetArray("Rect");
  const float r2 = pOld && pOld->GetCount() > 2 ? pOld->GetNumber(2) : 0.0f;
  const float r3 = pOld && pOld->GetCount() > 3 ? pOld->GetNumber(3) : 0.0f;
  pDict->SetAt("Rect", NumberArray({static_cast<float>(x), static_cast<float>(y), r2, r3}));
}

void SetAnnotPopupOpen(CReader_Annot* pAnnot, bool bOpen) {
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  auto* pMarkup = dynamic_cast<CPDE_MarkupAnnot*>(pAnnot);
  if (!pDict || !pDict->KeyExist("Popup") || !pMarkup) return;
  CPDE_MarkupAnnotPopup* pPopup = pMarkup->GetPopup(true);
  if (!pPopup) return;
  pPopup->SetOpen(bOpen ? 1 : 0);
  pPopup->ShowNote(bOpen ? 1 : 0, nullptr);
  pPopup->SetNoteHover(bOpen ? 1 : 0, nullptr);
}

void SetAnnotPopupRect(CReader_Annot* pAnnot, const int rect[4]) {
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  CPDF_Object* pPopup = pDict ? pDict->GetElementValue("Popup") : nullptr;
  CPDF_Dictionary* pPopupDict =
      pPopup && pPopup->GetType() == PDFOBJ_DICTIONARY ? pPopup->GetDict() : nullptr;
  if (!pPopupDict) return;
  pPopupDict->SetAt("Rect",
                    NumberArray({static_cast<float>(rect[0]), static_cast<float>(rect[3]),
                                 static_cast<float>(rect[2]), static_cast<float>(rect[1])}));
}

void SetAnnotRect(CReader_Annot* pAnnot, const int rect[4]) {
  if (CPDF_Dictionary* pDict = AnnotDictOf(pAnnot))
    pDict->SetAt("Rect", NumberArray({static_cast<float>(rect[0]), static_cast<float>(rect[3]),
                                      static_cast<float>(rect[2]), static_cast<float>(rect[1])}));
}

void SetAnnotStyle(CReader_Annot* pAnnot, const CFX_WideString& style) {
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  if (!pDict) return;
  if (style != u"S" && style != u"D" && style != u"B" && style != u"I" && style != u"U") return;
  bool bNew = false;
  CPDF_Dictionary* pBS = ExistingOrNewDict(pDict, "BS", bNew);
  if (bNew) pDict->SetAt("BS", pBS);
  pBS->SetAtName("S", AsNameBytes(style));
}

void SetAnnotSubject(CReader_Annot* pAnnot, const CFX_WideString& text) {
  if (CPDF_Dictionary* pDict = AnnotDictOf(pAnnot)) pDict->SetAtString("Subj", text);
}

void SetAnnotTextFont(CReader_Annot* pAnnot, const CFX_WideString& font) {
  const CFX_ByteString bytes = PDF_EncodeText(font);
  RebuildDA(pAnnot, &bytes, nullptr);
}

void SetAnnotTextSize(CReader_Annot* pAnnot, int size) {
  const float value = static_cast<float>(size);
  RebuildDA(pAnnot, nullptr, &value);
}

void SetAnnotWidth(CReader_Annot* pAnnot, int width) {
  if (CPDE_Annot* pEditor = EditorAnnot(pAnnot)) {
    pEditor->SetBorderWidth(width);
    return;
  }
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  if (!pDict) return;
  bool bNew = false;
  CPDF_Dictionary* pBS = ExistingOrNewDict(pDict, "BS", bNew);
  if (bNew) pDict->SetAt("BS", pBS);
  pBS->SetAtInteger("W", width);
}

void SetAnnotInkList(CReader_Annot* pAnnot, const std::vector<float>& stroke) {
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  if (!pDict) return;
  CPDF_Array* pInk = pDict->GetArray("InkList");
  if (!pInk) {
    if (pDict->KeyExist("InkList")) return;
    pInk = new CPDF_Array;
    pDict->SetAt("InkList", pInk);
  }
  pInk->Add(NumberArray(stroke));
}

void SetAnnotInkStrokes(CReader_Annot* pAnnot, const std::vector<std::vector<float>>& strokes) {
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  if (!pDict) return;
  // An empty list that each stroke is appended to.
  pDict->SetAt("InkList", new CPDF_Array);
  for (const std::vector<float>& stroke : strokes) SetAnnotInkList(pAnnot, stroke);
}

void SetAnnotQuads(CReader_Annot* pAnnot, const std::vector<float>& numbers) {
  if (CPDF_Dictionary* pDict = AnnotDictOf(pAnnot))
    pDict->SetAt("QuadPoints", NumberArray(numbers));
}

void SetAnnotVertices(CReader_Annot* pAnnot, const std::vector<float>& numbers) {
  if (CPDF_Dictionary* pDict = AnnotDictOf(pAnnot)) pDict->SetAt("Vertices", NumberArray(numbers));
}

void SetAnnotLineStart(CReader_Annot* pAnnot, float x, float y) {
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  if (!pDict) return;
  CPDF_Array* pL = pDict->GetArray("L");
  if (!pL && pDict->KeyExist("L")) return;
  const bool bNew = !pL;
  if (bNew) pL = new CPDF_Array;
  const DWORD n = pL->GetCount();
  if (n >= 1)
    pL->SetAt(0, new CPDF_Number(x));
  else
    pL->AddNumber(x);
  if (n >= 2)
    pL->SetAt(1, new CPDF_Number(y));
  else
    pL->AddNumber(y);
  if (n < 3) pL->AddNumber(0);
  if (n < 4) pL->AddNumber(0);
  if (bNew) pDict->SetAt("L", pL);
}

void SetAnnotLineEnd(CReader_Annot* pAnnot, float x, float y) {
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  if (!pDict) return;
  CPDF_Array* pL = pDict->GetArray("L");
  if (!pL && pDict->KeyExist("L")) return;
  const bool bNew = !pL;
  if (bNew) pL = new CPDF_Array;
  const DWORD n = pL->GetCount();
  if (n == 0) pL->AddNumber(0);
  if (n < 2) pL->AddNumber(0);
  if (n > 2)
    pL->SetAt(2, new CPDF_Number(x));
  else
    pL->AddNumber(x);
  if (n > 3)
    pL->SetAt(3, new CPDF_Number(y));
  else
    pL->AddNumber(y);
  if (bNew) pDict->SetAt("L", pL);
}

void SetAnnotArrowBegin(CReader_Annot* pAnnot, const CFX_WideString& name) {
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  if (!pDict) return;
  const bool bKnown = IsLineEndingName(name);
  CPDF_Array* pLE = pDict->GetArray("LE");
  if (!pLE) {
    // A single-name "LE" (free text) is replaced like a missing one.
    if (bKnown) {
      auto* pNew = new CPDF_Array;
      pNew->AddName(AsNameBytes(name));
      pNew->AddName("None");
      pDict->SetAt("LE", pNew);
    }
    return;
  }
  if (pLE->GetCount() > 0) pLE->RemoveAt(0);
  pLE->InsertAt(0, new CPDF_Name(bKnown ? AsNameBytes(name) : CFX_ByteString("None")));
}

void SetAnnotArrowEnd(CReader_Annot* pAnnot, const CFX_WideString& name) {
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  if (!pDict) return;
  const bool bKnown = IsLineEndingName(name);
  CPDF_Array* pLE = pDict->GetArray("LE");
  if (!pLE) {
    if (bKnown) {
      auto* pNew = new CPDF_Array;
      pNew->AddName("None");
      pNew->AddName(AsNameBytes(name));
      pDict->SetAt("LE", pNew);
    }
    return;
  }
  if (pLE->GetCount() > 1) pLE->RemoveAt(1);
  pLE->Add(new CPDF_Name(bKnown ? AsNameBytes(name) : CFX_ByteString("None")));
}

void SetAnnotLineEnding(CReader_Annot* pAnnot, const CFX_WideString& name) {
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  if (!pDict || !IsLineEndingName(name)) return;
  const bool bExists = pDict->KeyExist("LE");
  if (name == u"None") {
    if (bExists) {
      auto* pNew = new CPDF_Array;
      pNew->AddName("None");
      pDict->SetAt("LE", pNew);
    }
    return;
  }
  auto* pNew = new CPDF_Array;
  if (!bExists) pNew->AddName("None");
  pNew->AddName(AsNameBytes(name));
  pDict->SetAt("LE", pNew);
}

void SetAnnotDash(CReader_Annot* pAnnot, const std::vector<int>& dash) {
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  if (!pDict) return;
  bool bNew = false;
  CPDF_Dictionary* pBS = ExistingOrNewDict(pDict, "BS", bNew);
  if (bNew) pDict->SetAt("BS", pBS);
  auto* pD = new CPDF_Array;
  for (int value : dash) pD->AddNumber(static_cast<float>(value));
  pBS->SetAt("D", pD);
}

void SetAnnotFillColor(CReader_Annot* pAnnot, int color) {
  SetColorEntry(pAnnot, "IC", color);
}
void SetAnnotStrokeColor(CReader_Annot* pAnnot, int color) {
  SetColorEntry(pAnnot, "C", color);
}

// ---------------------------------------------------------------------------

// Writes the one value of a queued change to its annotation (no refresh).
// A change whose annotation has left its page is dropped.
void ApplyAnnotDelayData(IPDE_PEDocument* pDoc, const CJS_AnnotDelayData& data) {
  if (!IsAnnotAlive(pDoc, data.pAnnot, data.pAnnotDict)) return;
  CReader_Annot* p = data.pAnnot;
  switch (data.nProperty) {
    case ANNOTP_NAME:
      SetAnnotName(p, data.name);
      break;
    case ANNOTP_ARROWBEGIN:
      SetAnnotArrowBegin(p, data.arrowBegin);
      break;
    case ANNOTP_ARROWEND:
      SetAnnotArrowEnd(p, data.arrowEnd);
      break;
    case ANNOTP_ATTACHICON:
      SetAnnotAttachIcon(p, data.attachIcon);
      break;
    case ANNOTP_AUTHOR:
      SetAnnotAuthor(p, data.author);
      break;
    case ANNOTP_BORDEREFFECTINTENSITY:
      SetAnnotBorderEffectIntensity(p, data.borderEffectIntensity);
      break;
    case ANNOTP_BORDEREFFECTSTYLE:
      SetAnnotBorderEffectStyle(p, data.borderEffectStyle);
      break;
    case ANNOTP_CALLOUT:
      SetAnnotCallout(p, data.callout);
      break;
    case ANNOTP_CARETSYMBOL:
      SetAnnotCaretSymbol(p, data.caretSymbol);
      break;
    case ANNOTP_CONTENTS:
      SetAnnotContents(p, data.contents);
      break;
    case ANNOTP_DASH:
      if (data.dash) SetAnnotDash(p, *data.dash);
      break;
    case ANNOTP_FILLCOLOR:
      SetAnnotFillColor(p, data.fillColor);
      break;
    case ANNOTP_GESTURES:
      if (data.gestures) SetAnnotInkStrokes(p, *data.gestures);
      break;
    case ANNOTP_HIDDEN:
      SetAnnotHidden(p, data.hidden);
      break;
    case ANNOTP_LEADEREXTEND:
      SetAnnotLeaderExtend(p, data.leaderExtend);
      break;
    case ANNOTP_LEADERLENGTH:
      SetAnnotLeaderLength(p, data.leaderLength);
      break;
    case ANNOTP_LINEENDING:
      SetAnnotLineEnding(p, data.lineEnding);
      break;
    case ANNOTP_NOVIEW:
      SetAnnotNoView(p, data.hidden);
      break;
    case ANNOTP_POINT:
      SetAnnotPoint(p, data.pointX, data.pointY);
      break;
    case ANNOTP_POPUPOPEN:
      SetAnnotPopupOpen(p, data.popupOpen);
      break;
    case ANNOTP_POPUPRECT:
      SetAnnotPopupRect(p, data.popupRect);
      break;
    case ANNOTP_PRINT:
      SetAnnotPrint(p, data.print);
      break;
    case ANNOTP_READONLY:
      SetAnnotReadOnly(p, data.readOnly);
      break;
    case ANNOTP_RECT:
      SetAnnotRect(p, data.rect);
      break;
    case ANNOTP_SOUNDICON:
      SetAnnotSoundIcon(p, data.soundIcon);
      break;
    case ANNOTP_STROKECOLOR:
      SetAnnotStrokeColor(p, data.strokeColor);
      break;
    case ANNOTP_STYLE:
      SetAnnotStyle(p, data.style);
      break;
    case ANNOTP_SUBJECT:
      SetAnnotSubject(p, data.subject);
      break;
    case ANNOTP_TEXTFONT:
      SetAnnotTextFont(p, data.textFont);
      break;
    case ANNOTP_TEXTSIZE:
      SetAnnotTextSize(p, data.textSize);
      break;
    case ANNOTP_WIDTH:
      SetAnnotWidth(p, data.width);
      break;
    case ANNOTP_ALIGNMENT:
      SetAnnotAlignment(p, data.alignment);
      break;
    case ANNOTP_VERTICES:
      if (data.vertices) SetAnnotVertices(p, *data.vertices);
      break;
    case ANNOTP_QUADS:
      if (data.quads) SetAnnotQuads(p, *data.quads);
      break;
    case ANNOTP_NOTEICON:
      SetAnnotNoteIcon(p, data.noteIcon);
      break;
    case ANNOTP_OPACITY:
      SetAnnotOpacity(p, data.opacity);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Creation

namespace {

enum Geometry { kFromRect, kFromPoint, kNone };

struct Creation {
  int nType;
  const char* subtype;
  Geometry geometry;
};

const Creation kCreations[] = {
    {JSANNOT_CARET, "Caret", kFromRect},
    {JSANNOT_CIRCLE, "Circle", kFromRect},
    {JSANNOT_FILEATTACHMENT, "FileAttachment", kFromPoint},
    {JSANNOT_HIGHLIGHT, "Highlight", kFromRect},
    {JSANNOT_INK, "Ink", kFromRect},
    {JSANNOT_LINE, "Line", kNone},
    {JSANNOT_POLYGON, "Polygon", kNone},
    {JSANNOT_POLYLINE, "PolyLine", kNone},
    {JSANNOT_SQUARE, "Square", kFromRect},
    {JSANNOT_SQUIGGLY, "Squiggly", kFromRect},
    {JSANNOT_STRIKEOUT, "StrikeOut", kFromRect},
    {JSANNOT_TEXT, "Text", kFromPoint},
    {JSANNOT_UNDERLINE, "Underline", kFromRect},
};

bool IsTextMarkup(int nType) {
  return nType == JSANNOT_HIGHLIGHT || nType == JSANNOT_SQUIGGLY || nType == JSANNOT_STRIKEOUT ||
         nType == JSANNOT_UNDERLINE;
}

// Whether the record holds what a shape of that type is made of.
bool HasGeometry(int nType, const CJS_AnnotDelayData& data) {
  switch (nType) {
    case JSANNOT_LINE:
      return data.points && data.points->size() >= 4;
    case JSANNOT_POLYGON:
    case JSANNOT_POLYLINE:
      return data.vertices.has_value();
    case JSANNOT_INK:
      return data.gestures.has_value();
    default:
      // A list given empty is given: the annotation is made without points.
      return !IsTextMarkup(nType) || data.quads.has_value();
  }
}

// The creation of one type on the page: the steps of every type, each
// where the type takes it.
CReader_Annot* CreateOfType(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data, int nType) {
  const Creation* pCreation = nullptr;
  for (const Creation& c : kCreations) {
    if (c.nType == nType) pCreation = &c;
  }
  // Nothing half made stays on the page: the shape is checked first.
  if (!pPage || !pCreation || !HasGeometry(nType, data)) return nullptr;
  const int t = nType;
  CFX_FloatRect rect;
  if (pCreation->geometry == kFromRect)
    rect = CFX_FloatRect(static_cast<float>(data.rect[0]), static_cast<float>(data.rect[3]),
                         static_cast<float>(data.rect[2]), static_cast<float>(data.rect[1]));
  else if (pCreation->geometry == kFromPoint)
    rect =
        CFX_FloatRect(static_cast<float>(data.pointX), static_cast<float>(data.pointY),
                      static_cast<float>(data.pointX + 20), static_cast<float>(data.pointY + 20));
  pPage->ParsePage();
  CReader_Annot* pAnnot = pPage->CreateAnnot(pCreation->subtype, rect);
  CPDF_Dictionary* pDict = AnnotDictOf(pAnnot);
  if (!pDict) return nullptr;
  CPDE_Annot* pEditor = EditorAnnot(pAnnot);
  const bool bShape = t == JSANNOT_LINE || t == JSANNOT_CIRCLE || t == JSANNOT_SQUARE ||
                      t == JSANNOT_POLYGON || t == JSANNOT_POLYLINE;
  const bool bStyled = bShape || t == JSANNOT_CARET || IsTextMarkup(t) || t == JSANNOT_TEXT;
  if (t == JSANNOT_LINE) {
    SetAnnotLineStart(pAnnot, (*data.points)[0], (*data.points)[1]);
    SetAnnotLineEnd(pAnnot, (*data.points)[2], (*data.points)[3]);
  }
  if (pEditor)
    pEditor->SetFlags(kAnnotFlagPrint);
  else
    pDict->SetAtInteger("F", kAnnotFlagPrint);
  if (t != JSANNOT_TEXT && t != JSANNOT_FILEATTACHMENT) {
    if (pEditor)
      pEditor->SetBorderWidth(2);
    else
      SetAnnotWidth(pAnnot, 2);
  }
  if (t == JSANNOT_LINE) {
    SetAnnotArrowBegin(pAnnot, data.arrowBegin);
    SetAnnotArrowEnd(pAnnot, data.arrowEnd);
  }
  if (!data.author.IsEmpty()) SetAnnotAuthor(pAnnot, data.author);
  if (!data.contents.IsEmpty() && t != JSANNOT_FILEATTACHMENT)
    SetAnnotContents(pAnnot, data.contents);
  if (bStyled) {
    if (!data.style.IsEmpty() && data.style != u"S")
      SetAnnotStyle(pAnnot, data.style);
    else if (pEditor)
      pEditor->SetBorderStyle(0);  // solid
    else
      SetAnnotStyle(pAnnot, u"S");
    if (data.dash) SetAnnotDash(pAnnot, *data.dash);
  }
  if ((t == JSANNOT_CIRCLE || t == JSANNOT_SQUARE || t == JSANNOT_POLYGON) &&
      data.borderEffectStyle == u"C") {
    SetAnnotBorderEffectStyle(pAnnot, u"C");
    SetAnnotBorderEffectIntensity(pAnnot, std::clamp(data.borderEffectIntensity, 0, 2));
  }
  if (bShape && data.fillColor != -1) SetAnnotFillColor(pAnnot, data.fillColor);
  if (data.hidden) SetAnnotHidden(pAnnot, true);
  if (!data.name.IsEmpty()) SetAnnotName(pAnnot, data.name);
  if (data.popupOpen) SetAnnotPopupOpen(pAnnot, true);
  if (data.popupRect[2] - data.popupRect[0] > 0 || data.popupRect[3] - data.popupRect[1] > 0)
    SetAnnotPopupRect(pAnnot, data.popupRect);
  SetAnnotPrint(pAnnot, data.print);
  if (data.readOnly) SetAnnotReadOnly(pAnnot, true);
  SetAnnotStrokeColor(pAnnot, data.strokeColor);
  if (!data.subject.IsEmpty()) SetAnnotSubject(pAnnot, data.subject);
  SetAnnotWidth(pAnnot, data.width);
  float caretInset = 0;
  if (t == JSANNOT_CARET) {
    const float w = static_cast<float>(data.rect[2] - data.rect[0]);
    caretInset = static_cast<float>(std::floor(w * 1000.0f) / 5000.0f);
    pDict->SetAt("RD", NumberArray({caretInset, caretInset, caretInset, caretInset}));
  }
  if (IsTextMarkup(t)) SetAnnotQuads(pAnnot, *data.quads);
  if (t == JSANNOT_TEXT) SetAnnotNoteIcon(pAnnot, data.noteIcon);
  if (t == JSANNOT_FILEATTACHMENT) {
    SetAnnotAttachIcon(pAnnot, data.attachIcon);
    if (!data.contents.IsEmpty()) SetAnnotContents(pAnnot, data.contents);
  }
  SetAnnotOpacity(pAnnot, data.opacity);
  if (t == JSANNOT_POLYGON || t == JSANNOT_POLYLINE) SetAnnotVertices(pAnnot, *data.vertices);
  if (t == JSANNOT_INK) SetAnnotInkStrokes(pAnnot, *data.gestures);
  if (pEditor) {
    pEditor->ResetAppearance();
    pEditor->ClearCachedAppearance();
  }
  // An attachment without a handler of its own still shows its icon: a
  // sheet with lines in the stroke colour.
  if (t == JSANNOT_FILEATTACHMENT && !DictHasAppearance(pDict) && pEditor) {
    // Components in thousandths, written without the locale's decimal mark.
    CFX_ByteString content = "q 1 w";
    for (int shift = 0; shift <= 16; shift += 8) {
      const int permille = ((data.strokeColor >> shift) & 0xFF) * 1000 / 255;
      CFX_ByteString part;
      part.Format(" %d.%03d", permille / 1000, permille % 1000);
      content += part;
    }
    content += " RG 1 1 18 18 re 5 14 m 15 14 l 5 10 m 15 10 l 5 6 m 12 6 l S Q";
    WriteAnnotAppearance(pEditor->GetPDFDocument(), pDict, "N", CFX_ByteString(),
                         CFX_FloatRect(0, 0, 20, 20), CFX_Matrix(), content, 0);
    pEditor->ClearCachedAppearance();
  }
  if (t == JSANNOT_CARET) {
    CPDF_Dictionary* pAP = pDict->GetDict("AP");
    CPDF_Stream* pN = pAP ? pAP->GetStream("N") : nullptr;
    if (CPDF_Dictionary* pNDict = pN ? pN->GetDict() : nullptr) {
      pNDict->RemoveAt("Matrix");
      pNDict->SetAtMatrix("Matrix", CFX_Matrix(1, 0, 0, 1, caretInset, caretInset));
    }
  }
  pPage->UpdateAnnotInOtherViews(nullptr, pAnnot);
  return pAnnot;
}

}  // namespace

CReader_Annot* CreateCaretAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data) {
  return CreateOfType(pPage, data, JSANNOT_CARET);
}
CReader_Annot* CreateCircleAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data) {
  return CreateOfType(pPage, data, JSANNOT_CIRCLE);
}
CReader_Annot* CreateFileAttachmentAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data) {
  return CreateOfType(pPage, data, JSANNOT_FILEATTACHMENT);
}
CReader_Annot* CreateHighlightAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data) {
  return CreateOfType(pPage, data, JSANNOT_HIGHLIGHT);
}
CReader_Annot* CreateInkAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data) {
  return CreateOfType(pPage, data, JSANNOT_INK);
}
CReader_Annot* CreateLineAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data) {
  return CreateOfType(pPage, data, JSANNOT_LINE);
}
CReader_Annot* CreatePolygonAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data) {
  return CreateOfType(pPage, data, JSANNOT_POLYGON);
}
CReader_Annot* CreatePolyLineAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data) {
  return CreateOfType(pPage, data, JSANNOT_POLYLINE);
}
CReader_Annot* CreateSquareAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data) {
  return CreateOfType(pPage, data, JSANNOT_SQUARE);
}
CReader_Annot* CreateSquigglyAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data) {
  return CreateOfType(pPage, data, JSANNOT_SQUIGGLY);
}
CReader_Annot* CreateStrikeOutAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data) {
  return CreateOfType(pPage, data, JSANNOT_STRIKEOUT);
}
CReader_Annot* CreateTextAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data) {
  return CreateOfType(pPage, data, JSANNOT_TEXT);
}
CReader_Annot* CreateUnderlineAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data) {
  return CreateOfType(pPage, data, JSANNOT_UNDERLINE);
}

CReader_Annot* CreateAnnotByType(IPDE_PEDocument* pDoc, const CJS_AnnotDelayData& data) {
  IPDE_PEPage* pPage = pDoc ? pDoc->GetPage(data.nPageIndex) : nullptr;
  if (!pPage) return nullptr;
  // The page is made ready in the view first.
  if (IPDE_DocView* pView = pDoc->GetActiveDocView()) pView->GetPageView(data.nPageIndex);
  switch (data.nType) {
    case JSANNOT_CARET:
      return CreateCaretAnnot(pPage, data);
    case JSANNOT_CIRCLE:
      return CreateCircleAnnot(pPage, data);
    case JSANNOT_FILEATTACHMENT:
      return CreateFileAttachmentAnnot(pPage, data);
    case JSANNOT_HIGHLIGHT:
      return CreateHighlightAnnot(pPage, data);
    case JSANNOT_INK:
      return CreateInkAnnot(pPage, data);
    case JSANNOT_LINE:
      return CreateLineAnnot(pPage, data);
    case JSANNOT_POLYGON:
      return CreatePolygonAnnot(pPage, data);
    case JSANNOT_POLYLINE:
      return CreatePolyLineAnnot(pPage, data);
    case JSANNOT_SQUARE:
      return CreateSquareAnnot(pPage, data);
    case JSANNOT_SQUIGGLY:
      return CreateSquigglyAnnot(pPage, data);
    case JSANNOT_STRIKEOUT:
      return CreateStrikeOutAnnot(pPage, data);
    case JSANNOT_TEXT:
      return CreateTextAnnot(pPage, data);
    case JSANNOT_UNDERLINE:
      return CreateUnderlineAnnot(pPage, data);
    default:
      // Free text, sound, stamp and unknown types have no creation.
      return nullptr;
  }
}
