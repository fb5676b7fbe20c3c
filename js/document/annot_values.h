#pragma once

// Annotation values for document scripts: one record of property values
// (a queued change of an Annotation object in delay mode, or everything a
// new annotation of addAnnot gets), the writers that put one value into an
// annotation dictionary, the applier of queued changes, and the creation of
// annotations by type. The writers check neither rights nor types and do
// not regenerate appearances; callers do, through RefreshAnnot.

#include <optional>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Dictionary;
class CReader_Annot;
class IPDE_PEDocument;
class IPDE_PEPage;

// Type codes, in the order of the type names.
enum JSAnnotType {
  JSANNOT_CARET = 0,
  JSANNOT_CIRCLE,
  JSANNOT_FILEATTACHMENT,
  JSANNOT_FREETEXT,
  JSANNOT_HIGHLIGHT,
  JSANNOT_INK,
  JSANNOT_LINE,
  JSANNOT_POLYGON,
  JSANNOT_POLYLINE,
  JSANNOT_SOUND,
  JSANNOT_SQUARE,
  JSANNOT_SQUIGGLY,
  JSANNOT_STAMP,
  JSANNOT_STRIKEOUT,
  JSANNOT_TEXT,
  JSANNOT_UNDERLINE,
};

// The code of a type key ("PolyLine" spelled so), -1 for any other key;
// and the name of a code ("" for -1).
int AnnotTypeCodeOf(const CFX_ByteString& key);
const char* AnnotTypeName(int nCode);
bool IsLineEndingName(const CFX_WideString& name);

// Property codes of queued changes.
enum JSAnnotProperty {
  ANNOTP_NAME = 0,
  ANNOTP_ARROWBEGIN = 1,
  ANNOTP_ARROWEND = 2,
  ANNOTP_ATTACHICON = 3,
  ANNOTP_AUTHOR = 4,
  ANNOTP_BORDEREFFECTINTENSITY = 5,
  ANNOTP_BORDEREFFECTSTYLE = 6,
  ANNOTP_CALLOUT = 7,
  ANNOTP_CARETSYMBOL = 8,
  ANNOTP_CONTENTS = 9,
  ANNOTP_DASH = 11,
  ANNOTP_FILLCOLOR = 12,
  ANNOTP_GESTURES = 13,
  ANNOTP_HIDDEN = 14,
  ANNOTP_LEADEREXTEND = 15,
  ANNOTP_LEADERLENGTH = 16,
  ANNOTP_LINEENDING = 17,
  ANNOTP_NOVIEW = 18,
  ANNOTP_POINT = 19,
  ANNOTP_POINTS = 20,
  ANNOTP_POPUPOPEN = 21,
  ANNOTP_POPUPRECT = 22,
  ANNOTP_PRINT = 23,
  ANNOTP_READONLY = 24,
  ANNOTP_RECT = 25,
  ANNOTP_SOUNDICON = 26,
  ANNOTP_STROKECOLOR = 27,
  ANNOTP_STYLE = 28,
  ANNOTP_SUBJECT = 29,
  ANNOTP_TEXTFONT = 30,
  ANNOTP_TEXTSIZE = 31,
  ANNOTP_WIDTH = 32,
  ANNOTP_ALIGNMENT = 33,
  ANNOTP_VERTICES = 34,
  ANNOTP_QUADS = 35,
  ANNOTP_NOTEICON = 36,
  ANNOTP_OPACITY = 37,
};

using JSAnnotNumbers = std::optional<std::vector<float>>;

// One set of annotation property values. Colours are 0x00BBGGRR, -1 for
// none. Rectangles are left, top, right, bottom.
struct CJS_AnnotDelayData {
  int nType = -1;
  int nProperty = 0;
  CFX_WideString sType;
  // The target of a queued change and its dictionary when it was queued:
  // a change applies only while that annotation is still on a page.
  CReader_Annot* pAnnot = nullptr;
  CPDF_Dictionary* pAnnotDict = nullptr;
  int nPageIndex = 0;
  int alignment = 0;
  CFX_WideString arrowBegin = u"None";
  CFX_WideString arrowEnd = u"None";
  CFX_WideString attachIcon = u"PushPin";
  CFX_WideString author;
  CFX_WideString caretSymbol;
  CFX_WideString contents;
  std::optional<std::vector<int>> dash;
  int fillColor = -1;
  bool hidden = false;
  int leaderExtend = 0;
  int leaderLength = 0;
  CFX_WideString lineEnding = u"None";
  // addAnnot reads "lineEnding" as a number too; no annotation type uses it.
  int lineEndingCode = 0;
  CFX_WideString noteIcon = u"Note";
  CFX_WideString name;
  int pointX = 0;
  int pointY = 0;
  JSAnnotNumbers points;
  bool popupOpen = false;
  int popupRect[4] = {0, 0, 0, 0};
  bool print = false;
  bool readOnly = false;
  int rect[4] = {0, 0, 0, 0};
  CFX_WideString soundIcon;
  int strokeColor = 255;
  CFX_WideString style;
  CFX_WideString subject;
  CFX_WideString textFont;
  int textSize = 0;
  int width = 1;
  JSAnnotNumbers vertices;
  // One list of x, y numbers per stroke.
  std::optional<std::vector<std::vector<float>>> gestures;
  JSAnnotNumbers quads;
  std::vector<float> callout;
  float opacity = 1.0f;
  CFX_WideString borderEffectStyle;
  int borderEffectIntensity = 1;
  // The "NM" of the target when the change was queued; addAnnot's "NM".
  CFX_WideString nameKey;
};

// addAnnot reads its property object into the same record.
using JSAnnotProps = CJS_AnnotDelayData;

// The annotation dictionary, or null.
CPDF_Dictionary* AnnotDictOf(CReader_Annot* pAnnot);
// Whether the annotation is still on a page of the document (and still
// over the same dictionary when one is given).
bool IsAnnotAlive(IPDE_PEDocument* pDoc, CReader_Annot* pAnnot, CPDF_Dictionary* pDict = nullptr);

// Regenerates the appearance, repaints the annotation in every view of its
// page and marks the document modified.
void RefreshAnnot(CReader_Annot* pAnnot, bool bRegenerate, bool bUpdateViews);

// The dictionary writers.
void SetAnnotAlignment(CReader_Annot* pAnnot, int value);
void SetAnnotAttachIcon(CReader_Annot* pAnnot, const CFX_WideString& icon);
void SetAnnotAuthor(CReader_Annot* pAnnot, const CFX_WideString& text);
void SetAnnotBorderEffectIntensity(CReader_Annot* pAnnot, int value);
void SetAnnotBorderEffectStyle(CReader_Annot* pAnnot, const CFX_WideString& style);
void SetAnnotCallout(CReader_Annot* pAnnot, const std::vector<float>& numbers);
void SetAnnotCaretSymbol(CReader_Annot* pAnnot, const CFX_WideString& symbol);
void SetAnnotContents(CReader_Annot* pAnnot, const CFX_WideString& text);
void SetAnnotHidden(CReader_Annot* pAnnot, bool bOn);
void SetAnnotLeaderExtend(CReader_Annot* pAnnot, int value);
void SetAnnotLeaderLength(CReader_Annot* pAnnot, int value);
void SetAnnotName(CReader_Annot* pAnnot, const CFX_WideString& text);
void SetAnnotNoteIcon(CReader_Annot* pAnnot, const CFX_WideString& icon);
void SetAnnotNoView(CReader_Annot* pAnnot, bool bOn);
void SetAnnotOpacity(CReader_Annot* pAnnot, float value);
void SetAnnotPoint(CReader_Annot* pAnnot, int x, int y);
void SetAnnotPopupOpen(CReader_Annot* pAnnot, bool bOpen);
void SetAnnotPopupRect(CReader_Annot* pAnnot, const int rect[4]);
void SetAnnotPrint(CReader_Annot* pAnnot, bool bOn);
void SetAnnotReadOnly(CReader_Annot* pAnnot, bool bOn);
void SetAnnotRect(CReader_Annot* pAnnot, const int rect[4]);
void SetAnnotSoundIcon(CReader_Annot* pAnnot, const CFX_WideString& icon);
void SetAnnotStyle(CReader_Annot* pAnnot, const CFX_WideString& style);
void SetAnnotSubject(CReader_Annot* pAnnot, const CFX_WideString& text);
void SetAnnotTextFont(CReader_Annot* pAnnot, const CFX_WideString& font);
void SetAnnotTextSize(CReader_Annot* pAnnot, int size);
void SetAnnotWidth(CReader_Annot* pAnnot, int width);
// Appends one stroke to "InkList".
void SetAnnotInkList(CReader_Annot* pAnnot, const std::vector<float>& stroke);
// "InkList" becomes exactly these strokes.
void SetAnnotInkStrokes(CReader_Annot* pAnnot, const std::vector<std::vector<float>>& strokes);
void SetAnnotQuads(CReader_Annot* pAnnot, const std::vector<float>& numbers);
void SetAnnotVertices(CReader_Annot* pAnnot, const std::vector<float>& numbers);
void SetAnnotLineStart(CReader_Annot* pAnnot, float x, float y);
void SetAnnotLineEnd(CReader_Annot* pAnnot, float x, float y);
void SetAnnotArrowBegin(CReader_Annot* pAnnot, const CFX_WideString& name);
void SetAnnotArrowEnd(CReader_Annot* pAnnot, const CFX_WideString& name);
void SetAnnotLineEnding(CReader_Annot* pAnnot, const CFX_WideString& name);
void SetAnnotDash(CReader_Annot* pAnnot, const std::vector<int>& dash);
// -1 writes an empty colour (none).
void SetAnnotFillColor(CReader_Annot* pAnnot, int color);
void SetAnnotStrokeColor(CReader_Annot* pAnnot, int color);

// Writes the one value of a queued change to its annotation (no refresh);
// a change whose annotation has left its page is dropped.
void ApplyAnnotDelayData(IPDE_PEDocument* pDoc, const CJS_AnnotDelayData& data);

// A new annotation of the record's type on its page with the record's
// values and a regenerated appearance; null for types without a creation
// and for missing geometry (then nothing is added to the page).
CReader_Annot* CreateAnnotByType(IPDE_PEDocument* pDoc, const CJS_AnnotDelayData& data);

// The creations CreateAnnotByType dispatches to, one per type.
CReader_Annot* CreateCaretAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data);
CReader_Annot* CreateCircleAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data);
CReader_Annot* CreateFileAttachmentAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data);
CReader_Annot* CreateHighlightAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data);
CReader_Annot* CreateInkAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data);
CReader_Annot* CreateLineAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data);
CReader_Annot* CreatePolygonAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data);
CReader_Annot* CreatePolyLineAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data);
CReader_Annot* CreateSquareAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data);
CReader_Annot* CreateSquigglyAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data);
CReader_Annot* CreateStrikeOutAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data);
CReader_Annot* CreateTextAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data);
CReader_Annot* CreateUnderlineAnnot(IPDE_PEPage* pPage, const CJS_AnnotDelayData& data);
