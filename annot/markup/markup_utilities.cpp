/*
 * Supplies the free helper functions that comment code shares: it names comment types and review
 * states, finds, creates and registers fonts, formats dates, converts rectangles, and reaches
 * hints, toolbars, cursors, undo and the property box through the application object. The
 * functions keep no state of their own; what they change lives in the PDF dictionaries, the
 * document, the page views and the application's services. The font helpers build on each other:
 * created fonts get a tag in their dictionary, a later search accepts only tagged fonts, and
 * registration puts a font under a free name in the nearest resources. A service that cannot be
 * reached mostly ends in a quiet zero, null or empty result, so callers have to check what they
 * get.
 */
#include "annot/markup/markup_utilities.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "api/IPDE_App.h"
#include "api/CReader_Toolbar.h"
#include "api/IPDE_AnnotMarkupHandler.h"
#include "api/IPDE_Markup.h"
#include "api/IPropertyBox.h"
#include "api/IReader_UIMgr.h"
#include "annot/framework/CPDE_Annot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPopup_Note.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Tool.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_DataCollector.h"
#include "app/core/CPE_DataCollectorImpl.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/tool_feedback.h"
#include "api/PDE_LocalDateTime.h"
#include "app/dialogs/controls/CPDE_DateTime.h"
#include "engine/core/fx_number_text.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_EmbeddedFont.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "engine/graphics/fx_font_tables.h"
#include "platform/sysinfo/code_page.h"
#include "platform/sysinfo/locale_info.h"
#include "platform/ui/DpiProvider.h"
#include "platform/ui/window_handles.h"
#include "text/controls/IPWL_NoteItem.h"

namespace {

bool Contains(const CFX_ByteString& s, const char* sub) {
  return s.Find(sub) >= 0;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Lower(std::string s) {
  // The unsigned char parameter matters: std::tolower has undefined behaviour for negative values,
  // which a plain char may hold for bytes above 127.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string WithoutBlanksAndHyphens(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c != ' ' && c != '-')
      out += c;
  }
  return out;
}

int Dpi() {
  const int dpi = platform::GetDpiProvider() ? platform::GetDpiProvider()->GetLogicalDpi() : 96;
  // A missing provider and a zero or negative reading both fall back to 96, so callers can divide
  // by the result.
  return dpi > 0 ? dpi : 96;
}

}  // namespace

// Gives 0 for the two models that carry a review state, 1 for "Marked" and 2 for everything else,
// the empty text included.
int MKA_StateModelClass(const CFX_ByteString& model) {
  if (model == "Review" || model == "MigrationStatus")
    return 0;
  return model == "Marked" ? 1 : 2;
}

// The comparison is exact, case included. Code 0 covers "None", an empty state and every unknown
// word alike, so it cannot tell them apart.
int MKA_ReviewStateCode(const CFX_ByteString& state) {
  if (state == "Accepted")
    return 1;
  if (state == "Rejected")
    return 2;
  if (state == "Cancelled")
    return 3;
  if (state == "Completed")
    return 4;
  return 0;
}

CFX_WideString MKA_ReviewStateWord(const CFX_ByteString& state) {
  // Only the four states with a code are shown, as their own text; "None" or an unknown state
  // gives an empty string rather than a word.
  return MKA_ReviewStateCode(state) ? CFX_WideString::FromUTF8(state.AsStringView()) : CFX_WideString();
}

CFX_WideString MKA_GetAnnotTypeName(IPDE_App* /*pApp*/, CPDF_Dictionary* pAnnotDict) {
  if (!pAnnotDict)
    return CFX_WideString();
  const CFX_ByteString subtype = pAnnotDict->GetString("Subtype");
  const CFX_ByteString intent = pAnnotDict->GetString("IT");
  struct Entry {
    const char* subtype;
    const char* intent;
    const char16_t* name;
  };
  // The first match wins, so a row with an intent must stand above the row of the same subtype
  // without one. A Line with intent "LineArrow" is named "Arrow", while a Line with any intent not
  // listed falls through to "Line". Moving the general row up would hide the special ones.
  static constexpr Entry kNames[] = {
      {"Text", nullptr, u"Text"},
      {"FreeText", nullptr, u"Free Text"},
      {"Line", "LineArrow", u"Arrow"},
      {"Line", "LineDimension", u"Dimension"},
      {"Line", nullptr, u"Line"},
      {"Square", nullptr, u"Square"},
      {"Circle", nullptr, u"Circle"},
      {"Polygon", "PolygonCloud", u"Cloudy"},
      {"Polygon", "PolygonDimension", u"Area"},
      {"Polygon", nullptr, u"Polygon"},
      {"PolyLine", "PolyLineDimension", u"Primeter"},
      {"PolyLine", nullptr, u"Polyline"},
      {"Highlight", nullptr, u"Hilight"},
      {"Underline", nullptr, u"Underline"},
      {"Squiggly", nullptr, u"Squiggly"},
      {"StrikeOut", nullptr, u"Strikethrough"},
      {"Caret", nullptr, u"Caret"},
      {"Ink", nullptr, u"Ink"},
      {"FileAttachment", nullptr, u"FileAttachment"},
      {"Stamp", nullptr, u"Stamp"},
  };
  for (const Entry& e : kNames) {
    if (subtype == e.subtype && (!e.intent || intent == e.intent))
      return CFX_WideString(e.name);
  }
  // A subtype outside the table is shown under its raw PDF name, so "Redact" stays "Redact".
  return CFX_WideString::FromUTF8(subtype.AsStringView());
}

bool MKA_IsBoldFontName(const CFX_ByteString& name) {
  return Contains(name, "Bold");
}

// The style word must end the name here, while the bold test accepts its word anywhere.
// "Arial-BoldItalic" therefore counts as both bold and italic.
bool MKA_IsItalicFontName(const CFX_ByteString& name) {
  const std::string s(name.AsStringView());
  return EndsWith(s, "Italic") || EndsWith(s, "Oblique");
}

bool MKA_IsBase14FontName(const CFX_ByteString& name) {
  // Has to come before the next test, since "Courier New" also contains "Courier" and would
  // otherwise pass as the standard font.
  if (Contains(name, "Courier New") || Contains(name, "CourierNew"))
    return false;
  if (Contains(name, "Courier") || Contains(name, "Helvetica"))
    return true;
  if (Contains(name, "Times New Roman"))
    return false;
  return Contains(name, "Times");
}

// Writes the family only when it returns 1; on 0 the caller's text is left as it was. Matching is
// by substring, so "Helvetica-Bold" gives "Helvetica" and "Times-Bold" gives "Times Roman".
int MKA_GetBase14FamilyName(const CFX_ByteString& name, CFX_ByteString& family) {
  if (Contains(name, "CourierNew") || Contains(name, "Courier New"))
    return 0;
  static constexpr std::pair<const char*, const char*> kFamilies[] = {
      {"Courier", "Courier"}, {"Helvetica", "Helvetica"}, {"Symbol", "Symbol"}};
  for (const auto& f : kFamilies) {
    if (Contains(name, f.first)) {
      family = f.second;
      return 1;
    }
  }
  // Must precede the plain "Times" test, which would also match both of these spellings.
  if (Contains(name, "TimesNewRoman") || Contains(name, "Times New Roman"))
    return 0;
  if (Contains(name, "Times")) {
    family = "Times Roman";
    return 1;
  }
  if (Contains(name, "ZapfDingbats")) {
    family = "ZapfDingbats";
    return 1;
  }
  return 0;
}

// Splits a face name into a family and two style flags by cutting one known suffix, whatever its
// case. "Helvetica-BoldOblique" becomes "Helvetica", bold and italic; a name without such a suffix
// is returned whole with both flags off.
void MKA_ParseFontStyle(const CFX_ByteString& face, CFX_ByteString& family, bool& bBold, bool& bItalic) {
  family = face;
  bBold = bItalic = false;
  const std::string lower = Lower(std::string(face.AsStringView()));
  struct Suffix {
    const char* text;
    bool bold;
    bool italic;
  };
  static constexpr Suffix kSuffixes[] = {
      {"-bold", true, false},        {",bold", true, false},        {"-italic", false, true},
      {",italic", false, true},      {"-oblique", false, true},     {"-bolditalic", true, true},
      {",bolditalic", true, true},   {"-boldoblique", true, true},
  };
  for (const Suffix& s : kSuffixes) {
    if (EndsWith(lower, s.text)) {
      // The cut is made in the original name, not the lowered copy, so the family keeps its
      // capitals. Lowering works byte by byte, hence the suffix has the same length in both.
      family = face.Left(face.GetLength() - static_cast<FX_STRSIZE>(std::char_traits<char>::length(s.text)));
      bBold = s.bold;
      bItalic = s.italic;
      break;
    }
  }
  // Runs after the suffix is gone, so "Times-Bold" is first cut to "Times" and then gets the same
  // family name that MKA_GetBase14FamilyName gives.
  if (family == "Times" || family == "Times-Roman")
    family = "Times Roman";
}

// Builds a key that the category does not hold yet. A positive n fixes the starting length: the
// base is cut to n characters or filled up with digits of the position, so "F1" with n 4 starts as
// "F123". With n zero or less the whole base is the start. Without a category dictionary nothing
// can collide and the start is returned at once.
CFX_ByteString MKA_MakeResourceName(CPDF_Dictionary* pResources, const CFX_ByteString& category, int n,
                                    const CFX_ByteString& base) {
  std::string b(base.AsStringView());
  if (b.empty()) {
    b = category == "ExtGState" ? "GS" : category == "ColorSpace" ? "CS" : category == "Font" ? "ZiTi" : "Res";
  }
  std::string candidate;
  size_t i = 0;
  if (n > 0) {
    for (i = 0; i < static_cast<size_t>(n); ++i)
      candidate += i < b.size() ? b[i] : static_cast<char>('0' + i % 10);
  } else {
    candidate = b;
    i = b.size();
  }
  CPDF_Dictionary* pCategory = pResources ? pResources->GetDict(category.AsStringView()) : nullptr;
  while (pCategory && pCategory->KeyExist(candidate)) {
    if (i < b.size()) {
      candidate += b[i];
      i += 2;
    } else {
      // Each collision makes the name one character longer, so the loop ends once it passes the
      // keys in use. "GS" with n 0 becomes "GS2", then "GS23"; the digit wraps to 0 after 9.
      candidate += static_cast<char>('0' + i % 10);
      ++i;
    }
  }
  return CFX_ByteString(candidate);
}

// Walks up the Parent chain and returns the nearest Resources dictionary, which may therefore
// belong to an ancestor and be shared with other dictionaries.
CPDF_Dictionary* MKA_FindResources(CPDF_Dictionary* pDict) {
  std::set<const CPDF_Dictionary*> seen;
  // The set of visited dictionaries stops the walk when a damaged file links Parent entries in a
  // ring; without it the loop would never end.
  while (pDict && seen.insert(pDict).second) {
    if (CPDF_Dictionary* pResources = pDict->GetDict("Resources"))
      return pResources;
    pDict = pDict->GetDict("Parent");
  }
  return nullptr;
}

// The tag is the integer 1 under "FxTag" in the font dictionary. MKA_CreateStandardFont and
// MKA_AddSystemFont set it, and MKA_FindTaggedFont relies on it to pick fonts for reuse.
bool MKA_HasFxTag(CPDF_Font* pFont) {
  return pFont && pFont->GetFontDict() && pFont->GetFontDict()->GetInteger("FxTag") == 1;
}

void MKA_SetFxTag(CPDF_Font* pFont) {
  if (pFont && pFont->GetFontDict())
    pFont->GetFontDict()->SetAtInteger("FxTag", 1);
}

bool MKA_FindFontResource(CPDF_Dictionary* pForm, CPDF_Font* pFont, CFX_ByteString& name) {
  CPDF_Dictionary* pResources = MKA_FindResources(pForm);
  CPDF_Dictionary* pFonts = pResources ? pResources->GetDict("Font") : nullptr;
  if (!pFonts || !pFont || !pFont->GetFontDict())
    return false;
  const CPDF_Dictionary* pWanted = pFont->GetFontDict();
  for (const CFX_ByteString& key : pFonts->GetKeys()) {
    CPDF_Dictionary* pDict = pFonts->GetDict(key.AsStringView());
    if (!pDict || pDict->GetString("Type") != "Font")
      continue;
    // Two pointers may stand for one indirect object, so equal object numbers count as a match
    // too. Number 0 marks a direct object and must be excluded, or any two direct fonts would look
    // the same.
    if (pDict == pWanted || (pDict->GetObjNum() && pDict->GetObjNum() == pWanted->GetObjNum())) {
      name = key;
      return true;
    }
  }
  return false;
}

// Looks for a font to reuse before a new one is made. pFont and name are written only on success.
bool MKA_FindTaggedFont(CPDF_Document* pDoc, CPDF_Dictionary* pForm, const CFX_ByteString& baseFont,
                        CPDF_Font*& pFont, CFX_ByteString& name) {
  CPDF_Dictionary* pResources = MKA_FindResources(pForm);
  CPDF_Dictionary* pFonts = pResources ? pResources->GetDict("Font") : nullptr;
  if (!pDoc || !pFonts)
    return false;
  // Blanks and hyphens are dropped on both sides, so the family "Times Roman" finds a font whose
  // base name is "Times-Roman". Letter case still counts.
  const std::string wanted = WithoutBlanksAndHyphens(baseFont.AsStringView());
  for (const CFX_ByteString& key : pFonts->GetKeys()) {
    CPDF_Dictionary* pDict = pFonts->GetDict(key.AsStringView());
    if (!pDict)
      continue;
    CPDF_Font* pCandidate = CPDF_Font::LoadFont(pDoc, pDict);
    if (MKA_HasFxTag(pCandidate) && WithoutBlanksAndHyphens(pCandidate->GetBaseFont().AsStringView()) == wanted) {
      pFont = pCandidate;
      name = key;
      return true;
    }
  }
  return false;
}

void MKA_AddFontResource(CPDF_Dictionary* pForm, CPDF_Font* pFont, CFX_ByteString& name) {
  if (!pForm || !pFont || !pFont->GetFontDict())
    return;
  CFX_ByteString existing;
  if (MKA_FindFontResource(pForm, pFont, existing))
    return;
  // An inherited Resources dictionary is used when there is one, and a new one is hung on the form
  // only when the whole Parent chain has none. The font may thus be registered at an ancestor.
  CPDF_Dictionary* pResources = MKA_FindResources(pForm);
  if (!pResources) {
    pResources = new CPDF_Dictionary;
    pForm->SetAt("Resources", pResources);
  }
  CPDF_Dictionary* pFonts = pResources->GetDict("Font");
  if (!pFonts) {
    pFonts = new CPDF_Dictionary;
    pResources->SetAt("Font", pFonts);
  }
  // The incoming name serves as the base and is replaced by the key chosen: "Helvetica" starts as
  // "Helv" and grows only if that key is taken.
  name = MKA_MakeResourceName(pResources, "Font", 4, name);
  CPDF_Dictionary* pFontDict = pFont->GetFontDict();
  if (pFontDict->GetObjNum() && pFontDict->GetDocument())
    pFonts->SetAtReference(name.AsStringView(), pFontDict->GetDocument(), pFontDict->GetObjNum());
}

CPDF_Font* MKA_CreateStandardFont(CPDF_Document* pDoc, const CFX_ByteString& name) {
  if (!pDoc)
    return nullptr;
  // ZapfDingbats has its own glyph set, to which the WinAnsi letters do not apply, so it keeps its
  // built-in encoding.
  CPDF_Font* pFont = CPDF_Font::AddStandardFont(
      pDoc, name, name == "ZapfDingbats" ? PDFFONT_ENCODING_BUILTIN : PDFFONT_ENCODING_WINANSI);
  MKA_SetFxTag(pFont);
  return pFont;
}

// Rebuilds holder.charsets from the installed faces of holder.face and tells whether the wanted
// set is among them. The list is cleared first, so one holder can be asked repeatedly; without a
// mapper or a face name it stays empty and the answer is false.
bool MKA_FamilyHasCharset(MKA_FaceCharsets& holder, int charset) {
  // The installed faces of the family stand for the font enumeration: every
  // character set one of them serves is listed once.
  holder.charsets.clear();
  CFX_FontMapper* pMapper = CFX_FontMapper::Get();
  if (!pMapper || holder.face.IsEmpty())
    return false;
  for (int index : pMapper->EnumFaces(std::string(holder.face.AsStringView()), FXFONT_DEFAULT_CHARSET)) {
    const FX_SystemFontFace* pFace = pMapper->GetFace(index);
    if (!pFace)
      continue;
    for (int served : pFace->charsets)
      if (std::find(holder.charsets.begin(), holder.charsets.end(), served) == holder.charsets.end())
        holder.charsets.push_back(served);
  }
  return std::find(holder.charsets.begin(), holder.charsets.end(), charset) != holder.charsets.end();
}

// Adds an installed face to the document and tags it for later reuse. The style is taken from the
// name: "Arial-BoldItalic" asks for family "Arial" at weight 700, italic. Callers must expect
// null, not only for a missing font.
CPDF_Font* MKA_AddSystemFont(CPDF_Document* pDoc, const CFX_ByteString& face, int charset) {
  if (!pDoc || face.IsEmpty())
    return nullptr;
  CFX_ByteString family;
  bool bBold = false;
  bool bItalic = false;
  MKA_ParseFontStyle(face, family, bBold, bItalic);
  // An unknown set: the system's own when the family offers it, else ANSI,
  // else SYMBOL, else the default set (any face).
  if (charset == 255) {
    MKA_FaceCharsets holder;
    holder.face = family;
    charset = FX_GetCharsetFromCodePage(static_cast<int>(platform::GetSystemCodePage()));
    if (!MKA_FamilyHasCharset(holder, charset)) {
      if (MKA_FamilyHasCharset(holder, FXFONT_ANSI_CHARSET))
        charset = FXFONT_ANSI_CHARSET;
      else if (MKA_FamilyHasCharset(holder, FXFONT_SYMBOL_CHARSET))
        charset = FXFONT_SYMBOL_CHARSET;
      else
        charset = FXFONT_DEFAULT_CHARSET;
    }
  }
  CPDF_EmbeddedFont* pEmbedded =
      CPDF_EmbeddedFont::AddSystemFont(pDoc, family, bBold ? 700 : 400, bItalic, charset, FALSE, TRUE);
  CPDF_Font* pFont = pEmbedded ? pEmbedded->GetPDFFont() : nullptr;
  // Fixed-pitch faces are turned down here and yield null just like a failed load, before any tag
  // is set.
  if (!pFont || (pFont->GetFlags() & PDFFONT_FIXEDPITCH))
    return nullptr;
  MKA_SetFxTag(pFont);
  return pFont;
}

CFX_WideString MKA_FormatNoteDate(IPDE_App* /*pApp*/, const PDE_DateTime& t) {
  return CFX_WideString(platform::FormatShortDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond));
}

// bDateOnly takes precedence: when it is set, bZone has no effect.
CFX_WideString MKA_FormatCommentDate(IPDE_App* pApp, const CPDE_DateTime& date, bool bZone, bool bDateOnly) {
  SYSTEMTIME local;
  date.ToLocalSystemTime(&local);
  CFX_WideString text = MKA_FormatNoteDate(pApp, PDE_DateTimeFromSystemTime(local));
  if (bDateOnly) {
    // The date is taken to end at the first blank; a text without one is kept whole.
    const FX_STRSIZE blank = text.Find(u' ');
    if (blank >= 0)
      text = text.Left(blank);
  } else if (bZone) {
    // The sign is written separately and the hour printed as its absolute value, so hour -5 with
    // minute 30 gives " -05:30".
    text += date.tzHour < 0 ? u" -" : u" +";
    text += CFX_WideString::FromUTF8(FX_FormatCLocale("%02d:%02d", std::abs(date.tzHour), date.tzMinute));
  }
  return text;
}

// Only the top-left corner goes through the view. The size is computed from scale and the screen
// resolution, so scale acts as inches per page unit: a width of 10 at scale 0.5 and 96 dpi gives
// 480 pixels. Fractions are cut off. Without a view, out is not touched.
void MKA_PageRectToDevice(IPDE_PageView* pView, float left, float top, float right, float bottom, FX_RECT& out,
                          float scale) {
  if (!pView)
    return;
  int x = 0;
  int y = 0;
  pView->PagePointToDevice(left, top, x, y);
  const int dpi = Dpi();
  out.left = x;
  out.top = y;
  out.right = x + static_cast<int>((right - left) * scale * dpi);
  // Page y grows upwards and device y downwards, hence top minus bottom is the positive height.
  out.bottom = y + static_cast<int>(scale * (top - bottom) * dpi);
}

// The counterpart of MKA_PageRectToDevice: 480 pixels at 96 dpi and scale 0.5 come back as 10 page
// units. A zero scale would divide by zero, so it leaves out unchanged, as a missing view does.
void MKA_DeviceRectToPage(IPDE_PageView* pView, int left, int top, int right, int bottom, CFX_FloatRect& out,
                          float scale) {
  if (!pView || scale == 0)
    return;
  float x = 0;
  float y = 0;
  pView->DevicePointToPage(left, top, x, y);
  const float dpi = static_cast<float>(Dpi());
  out.left = x;
  out.top = y;
  out.right = x + (right - left) / dpi / scale;
  out.bottom = y - (bottom - top) / dpi / scale;
}

int MKA_CanShowNotes(IPDE_App* pApp) {
  IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr;
  if (!pTool)
    return 1;
  CFX_ByteString name;
  pTool->GetName(name);
  // These two tools suppress notes; any other tool, or none at all, allows them.
  return name == "Magnifier Tool" || name == "Loupe Tool" ? 0 : 1;
}

IPWL_NoteItem* MKA_FindNoteItem(IPWL_NoteItem* pItem, void* pAnnot) {
  // Depth first with an explicit stack; the item tree is the note's own and
  // finite, the stack only keeps deep threads off the call stack.
  std::vector<IPWL_NoteItem*> stack;
  if (pItem)
    stack.push_back(pItem);
  while (!stack.empty()) {
    IPWL_NoteItem* p = stack.back();
    stack.pop_back();
    if (p->GetPrivateData() == pAnnot)
      return p;
    // Children are pushed last to first so that the first child is popped next. The search thus
    // visits items in reading order and returns the topmost match.
    for (int32_t i = p->CountSubItems() - 1; i >= 0; --i) {
      if (IPWL_NoteItem* pSub = p->GetSubItem(i))
        stack.push_back(pSub);
    }
  }
  return nullptr;
}

void MKA_SetHintTarget(IPDE_App* pApp, CReader_Annot* pAnnot) {
  if (IPDE_Markup* pMarkup = GetMarkupAnnot(pApp))
    pMarkup->SetHintTarget(pAnnot);
}

// Acts only on a comment that sits on a page of the active document and is still listed by that
// page; in every other case it returns 0 and closes nothing.
int MKA_CloseHint(IPDE_App* pApp) {
  IPDE_Markup* pMarkup = GetMarkupAnnot(pApp);
  auto* pTarget = pMarkup ? dynamic_cast<CPDE_MarkupAnnot*>(pMarkup->GetHintTarget()) : nullptr;
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  IPDE_PEPage* pPage = pTarget ? pTarget->GetPage() : nullptr;
  if (!pTarget || !pDoc || !pPage || pPage->GetDocument() != pDoc || !pPage->HasAnnot(pTarget))
    return 0;
  pTarget->CloseHint();
  return 1;
}

// Shows the hint of the current target, set through MKA_SetHintTarget, in the first view of its
// page that contains the cursor. If the cursor is over none of them, nothing is shown.
void MKA_ShowHoverHint(IPDE_App* pApp) {
  IPDE_Markup* pMarkup = GetMarkupAnnot(pApp);
  auto* pTarget = pMarkup ? dynamic_cast<CPDE_MarkupAnnot*>(pMarkup->GetHintTarget()) : nullptr;
  if (!pTarget || !pMarkup->IsHintEnabled())
    return;
  IPDE_PEPage* pPage = pTarget->GetPage();
  // No hint while the comment's note shows: it says the same.
  if (CPDE_MarkupAnnotPopup* pPopup = pTarget->GetPopup(false))
    if (pPopup->GetActiveNote())
      return;
  // The cursor in the client pixels of the page view it is over.
  const QPoint global = QCursor::pos();
  for (int i = 0; pPage && i < pPage->CountPageViews(); ++i) {
    IPDE_PageView* pView = pPage->GetPageViewAt(i);
    QWidget* pWidget = pView ? platform::GetHandleWidget(pView->GetWindowHandle()) : nullptr;
    if (!pWidget)
      continue;
    // The hint position is relative to the view's widget, so the screen position is mapped for
    // each candidate before the containment test.
    const QPoint local = pWidget->mapFromGlobal(global);
    if (!pWidget->rect().contains(local))
      continue;
    pTarget->ShowHint(pView->GetWindowHandle(), POINT{local.x(), local.y()});
    return;
  }
}

int MKA_IsPopupOpen(IPDE_App* pApp, CReader_Annot* pAnnot) {
  IPDE_Markup* pMarkup = GetMarkupAnnot(pApp);
  IPDE_AnnotMarkupHandler* pHandler = pMarkup ? pMarkup->GetMarkupHandler() : nullptr;
  return pHandler && pAnnot ? pHandler->IsAnnotShown(pAnnot) : 0;
}

void MKA_MarkAnnotCreated(IPDE_App* pApp, CReader_Annot* pAnnot) {
  IPDE_Markup* pMarkup = GetMarkupAnnot(pApp);
  if (pMarkup && pAnnot)
    pMarkup->MarkAnnotCreated(pAnnot);
}

CFX_WideString MKA_GetDefaultAuthor(IPDE_App* pApp) {
  CFX_WideString author;
  GetDefaultAuthor(author, pApp, nullptr);
  return author;
}

// Refreshes by selecting the kind that is already current. A hidden or missing box is left alone
// and gives 0.
int MKA_RefreshPropertyBox(IPDE_App* pApp) {
  IPropertyBox* pBox = GetPropertyBox(pApp);
  if (!pBox || !pBox->IsVisible())
    return 0;
  pBox->SelectSource(pBox->GetCurrentKind());
  return 1;
}

namespace {

// Only two toolbars have a title; any other name gets an empty one.
CFX_WideString ToolbarTitle(const CFX_ByteString& name) {
  if (name == "Comments")
    return u"Comments";
  if (name == "Drawing")
    return u"Drawing";
  return CFX_WideString();
}

}  // namespace

CReader_Toolbar* MKA_GetToolbar(IPDE_App* pApp, const CFX_ByteString& name, HWND hFrame) {
  IReader_UIMgr* pUI = pApp ? pApp->GetUIMgr() : nullptr;
  if (!pUI)
    return nullptr;
  if (CReader_Toolbar* pBar = pUI->GetToolbarByName(name.c_str(), hFrame, 0))
    return pBar;
  // Reached only when the first lookup, with 0 as its last argument, finds nothing. Just the bar
  // from this second call gets its texts, so an existing bar keeps the title it has.
  CReader_Toolbar* pBar = pUI->GetToolbarByName(name.c_str(), hFrame, 1);
  if (pBar) {
    pBar->SetDescription(ToolbarTitle(name));
    pBar->SetTitle(ToolbarTitle(name));
  }
  return pBar;
}

CReader_Toolbar* MKA_CreateToolbar(IPDE_App* pApp, const CFX_ByteString& name, HWND hFrame,
                                   CReader_ToolbarHandler* pHandler) {
  IReader_UIMgr* pUI = pApp ? pApp->GetUIMgr() : nullptr;
  CReader_Toolbar* pBar = pUI ? pUI->CreateToolbar(name.c_str(), ToolbarTitle(name), hFrame, pHandler, 1) : nullptr;
  if (pBar) {
    pBar->SetDescription(ToolbarTitle(name));
    pBar->SetTitle(ToolbarTitle(name));
  }
  return pBar;
}

// The cast also filters: an annotation that exists on the page but is not a markup comment gives
// null, the same as one that is not found.
CPDE_MarkupAnnot* MKA_FindComment(IPDE_PEPage* pPage, const CPDF_Dictionary* pAnnotDict) {
  if (!pPage || !pAnnotDict)
    return nullptr;
  return dynamic_cast<CPDE_MarkupAnnot*>(pPage->GetAnnotByDict(pAnnotDict));
}

void MKA_RepaintInOtherViews(IPDE_PEPage* pPage, const CFX_FloatRect& rect, float grow) {
  if (!pPage)
    return;
  CFX_FloatRect r = rect;
  // Edges may arrive swapped, and growing them in that state would shrink the area. With a grow of
  // 1, left 10 and right 4 become 4 and 10, then 3 and 11. The work is done on a copy, so the
  // caller's rectangle stays as it is.
  r.Normalize();
  r.Inflate(grow, grow);
  PDE_FloatRectArray rects;
  rects.Add(r);
  pPage->NotifyOtherViews(nullptr, rects);
}

CFX_WideString MKA_LoadString(IPDE_App* pApp, UINT nId) {
  CFX_WideString text;
  if (pApp)
    pApp->LoadLangString(text, "MarkupAnnot", nId);
  return text;
}

void MKA_SetWindowCursor(IPDE_PageView* pPageView, UINT nCursorId) {
  HWND hWnd = pPageView ? pPageView->GetWindowHandle() : nullptr;
  // Id 0 means no change, and a cursor already in place is not set again. MKA_SetAnnotCursor
  // relies on the former by passing 0 when it has no base service to ask.
  if (hWnd && nCursorId && platform::GetWindowResourceCursor(hWnd) != nCursorId)
    platform::SetWindowResourceCursor(hWnd, nCursorId);
}

void MKA_SetAnnotCursor(IPDE_App* pApp, IPDE_PageView* pPageView, int nKind) {
  IPDE_Annot* pBase = GetBaseAnnot(pApp);
  MKA_SetWindowCursor(pPageView, pBase ? pBase->GetCursor(nKind) : 0);
}

bool MKA_ToolNameIs(IPDE_App* pApp, const char* name) {
  IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr;
  if (!pTool)
    return false;
  CFX_ByteString toolName;
  pTool->GetName(toolName);
  return toolName == name;
}

// Returns 1 when the key was taken as a shortcut, even if there was nothing to undo, and 0 when
// the caller should go on handling it.
int MKA_UndoShortcut(IPDE_App* pApp, UINT nChar) {
  const bool bCtrl = platform::GetKeyState(platform::VK_CONTROL) < 0;
  const bool bAlt = platform::GetKeyState(platform::VK_MENU) < 0;
  // 26 is the control character that Ctrl+Z produces, Z being the 26th letter. Alt must be up,
  // because Windows reports AltGr as Ctrl and Alt together.
  if (nChar != 26 || !bCtrl || bAlt)
    return 0;
  IPDE_Undo* pUndo = GetUndo(pApp);
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  if (!pUndo || !pDoc)
    return 0;
  // A negative key state means the key is down, so Ctrl+Shift+Z redoes and plain Ctrl+Z undoes.
  if (platform::GetKeyState(platform::VK_SHIFT) < 0)
    pUndo->Redo(pDoc);
  else
    pUndo->Undo(pDoc);
  return 1;
}

void MKA_ReportUsage(const FX_WCHAR* word) {
  // Only what was used is told, never the text it was used on.
  if (IReader_DataCollector* pCollector = ::GetDataCollector())
    pCollector->CollectEvent(word, u"Edit", u"");
}

void MKA_ShowCommentProperties(IPDE_App* pApp, CReader_Annot* pAnnot) {
  IPDE_PEDocument* pDoc = pAnnot && pAnnot->GetPage() ? pAnnot->GetPage()->GetDocument() : nullptr;
  IPropertyBox* pBox = GetPropertyBox(pApp);
  // All checks come before the first change, so a comment the document does not list leaves the
  // user's selection intact.
  if (!pDoc || !pBox || !pDoc->HasAnnot(pAnnot))
    return;
  // The comment becomes the selection the box shows.
  pDoc->ClearSelectedAnnots();
  pDoc->AddSelectedAnnot(pAnnot);
  pDoc->SetFocusAnnot(pAnnot, 0);
  // The selection and focus are set before the box is shown and told to read source kind 0, the
  // annotations; the other way round it would read the old selection.
  pBox->Show(0);
  pBox->SelectSource(0);
}
