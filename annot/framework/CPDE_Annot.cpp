/*
 * Wraps one PDF annotation and works straight on its dictionary: titles, flags, colours, borders
 * and actions are read from and written to the entries themselves, with no second copy to keep in
 * step. Methods fetch the dictionary through GetAnnotDict and fall back to a neutral answer when
 * there is none. XFDF export and import run through the same accessors, so both see the same rules
 * for empty values. Device mapping goes through GetDisplayMatrix, and appearance streams are
 * written by WriteAnnotAppearance. The free functions serve callers that hold only a dictionary,
 * and several members simply forward to them.
 */
#include "annot/framework/CPDE_Annot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "annot/framework/annot_utilities.h"
#include "api/IPDE_App.h"
#include "api/IPDE_CommentsAnnot.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/PDE_Identity.h"
#include "app/dialogs/controls/CPDE_DateTime.h"
#include "engine/core/CXML_Element.h"
#include "engine/core/fx_crypt.h"
#include "engine/core/fx_number_text.h"
#include "engine/doc/CPDF_AAction.h"
#include "engine/doc/CPDF_AnnotList.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_String.h"
#include "platform/paths/user_names.h"
#include "platform/ui/window_functions.h"

namespace {

using annot::ParseHexColor;
using annot::ReadNumber;

// The XFDF names of the flag bits, in bit order.
constexpr const char* kFlagNames[] = {"invisible", "hidden",   "print",    "nozoom",      "norotate",
                                      "noview",    "readonly", "locked",   "togglenoview"};

// The result is not limited to a byte; GetColor clamps it afterwards. Example: 0.5 gives 1275 + 5
// = 1280, and 1280 / 10 is 128.
int ColorByte(float value) {
  // Rounded to the nearest integer as (int)(v x 255 x 10 + 5) / 10.
  return static_cast<int>(value * 255.0f * 10.0f + 5.0f) / 10;
}

// Ink and black are added and the sum is capped at 1, so heavy ink ends at 0 instead of going
// negative. The cast truncates: ink 0.25 with black 0.25 gives 127.5, which becomes 127.
int CmykChannel(float ink, float black) { return static_cast<int>(255.0f * (1.0f - std::min(1.0f, ink + black))); }

bool IsSpace(FX_WCHAR c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

CFX_WideString Trimmed(const CFX_WideString& text) {
  int start = 0;
  int end = text.GetLength();
  while (start < end && IsSpace(text[start]))
    ++start;
  while (end > start && IsSpace(text[end - 1]))
    --end;
  // For a text of blanks only, start has already reached end, so this yields an empty string,
  // which the flag import skips.
  return text.Mid(start, end - start);
}

// "left,bottom,right,top": four finite numbers separated by commas.
bool ParseRect(const CFX_WideString& text, CFX_FloatRect& rect) {
  // pos runs through the whole text, shared between the comma test here and ReadNumber. What
  // follows the fourth number is not looked at.
  const CFX_ByteString bytes = text.UTF8Encode();
  float values[4] = {};
  int pos = 0;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (pos >= bytes.GetLength() || bytes[pos] != ',')
        return false;
      ++pos;
    }
    if (!ReadNumber(bytes, pos, values[i]))
      return false;
  }
  // Assigned only after all four numbers were read, so a failure leaves the caller's rectangle
  // untouched.
  rect = CFX_FloatRect(values[0], values[1], values[2], values[3]);
  return true;
}

// The clockwise turns of the view and of the page added up, as 0 to 3; a missing view or page
// counts as no turn.
int QuarterTurns(IPDE_PageView* pPageView) {
  IPDE_DocView* pDocView = pPageView ? pPageView->GetDocView() : nullptr;
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  const int view = pDocView ? pDocView->GetRotation() : 0;
  const int page = pPDFPage ? pPDFPage->GetPageRotation() : 0;
  // The remainder of a negative sum is negative in C++, hence the second step: -1 gives -1, then
  // 3, while 5 gives 1 and stays 1.
  return ((view + page) % 4 + 4) % 4;
}

}  // namespace

CPDE_Annot::CPDE_Annot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) : m_pPDFAnnot(pPDFAnnot), m_pPage(pPage) {}

CPDE_Annot::~CPDE_Annot() = default;

int CPDE_Annot::SetPage(IPDE_PEPage* pPage) {
  m_pPage = pPage;
  return 1;
}

CPDF_Dictionary* CPDE_Annot::GetAnnotDict() const { return m_pPDFAnnot ? m_pPDFAnnot->GetAnnotDict() : nullptr; }

// The wrapped annotation's own document comes first; the document of the page is the fallback, for
// instance when there is no wrapped annotation.
CPDF_Document* CPDE_Annot::GetPDFDocument() const {
  if (m_pPDFAnnot && m_pPDFAnnot->GetDocument())
    return m_pPDFAnnot->GetDocument();
  IPDE_PEDocument* pDoc = m_pPage ? m_pPage->GetDocument() : nullptr;
  return pDoc ? pDoc->GetPDFDocument() : nullptr;
}

int CPDE_Annot::GetFlags() { return m_pPDFAnnot ? static_cast<int>(m_pPDFAnnot->GetFlags()) : 0; }

CFX_ByteString CPDE_Annot::GetType() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  return pDict ? pDict->GetString("Subtype") : CFX_ByteString();
}

// Scrolls only when no part of the annotation lies in the client area; one that is partly visible
// leaves the view where it is.
void CPDE_Annot::ScrollIntoView(IPDE_PageView* pPageView) {
  if (!pPageView)
    return;
  RECT client;
  if (!platform::GetClientRect(pPageView->GetWindowHandle(), &client))
    return;
  FX_RECT window(client.left, client.top, client.right, client.bottom);
  const CFX_FloatRect rect = GetAnnotRect();
  FX_RECT device;
  pPageView->PageRectToDevice(rect.left, rect.right, rect.bottom, rect.top, device);
  // Mapping to the device can swap edges, so the rectangle is put in order before the emptiness
  // test and the intersection.
  device.Normalize();
  // An annotation without area skips the intersection. The window then keeps the full client
  // rectangle, and the view normally does not scroll.
  if (!device.IsEmpty()) {
    window.Intersect(device);
    window.Normalize();
  }
  if (!window.IsEmpty())
    return;
  IPDE_DocView* pDocView = pPageView->GetDocView();
  IPDE_PEPage* pPage = pPageView->GetPage();
  // The target is the centre of the annotation in page coordinates: left 100 and right 200 give x
  // 150.
  if (pDocView && pPage)
    pDocView->ScrollToPagePoint(pPage->GetPageIndex(), (rect.left + rect.right) * 0.5f, (rect.bottom + rect.top) * 0.5f);
}

// ---------------------------------------------------------------------------
// Authorship

int CPDE_Annot::IsModifiable() {
  IPDE_PEDocument* pDoc = m_pPage ? m_pPage->GetDocument() : nullptr;
  // The author is compared only while the document's state value is 1; otherwise the stored
  // m_bModifiable decides alone.
  if (!pDoc || pDoc->GetStateValue() != 1)
    return m_bModifiable;
  CFX_WideString author;
  // A comment without an author can be changed by anyone here, whatever m_bModifiable says.
  if (!GetTitle(author) || author.IsEmpty())
    return 1;
  CFX_WideString defaultAuthor;
  CFX_WideString suffix;
  GetDefaultAuthor(defaultAuthor, pDoc->GetApp(), &suffix);
  // Without an e-mail suffix the whole author must equal the default author, ignoring case. With a
  // suffix it is enough that the author contains it, so a changed display name in front of the
  // suffix does not lock users out of their own comments.
  if (suffix.IsEmpty()) {
    suffix = defaultAuthor;
    if (author.CompareNoCase(suffix.AsStringView()) != 0)
      return 0;
  }
  // Find compares exactly, so both sides are lowered first.
  author.MakeLower();
  suffix.MakeLower();
  if (author.Find(suffix.AsStringView()) < 0)
    return 0;
  return m_bModifiable;
}

void GetDefaultAuthor(CFX_WideString& author, IPDE_App* pApp, CFX_WideString* pEmailSuffix) {
  PDE_Identity identity;
  if (pApp)
    pApp->GetIdentity(identity);
  // The name of the identity wins; the system user name stands in when it is empty or there is no
  // app.
  if (!identity.name.IsEmpty())
    author = identity.name;
  else
    author = CFX_WideString::FromUTF8(platform::GetUserName());
  IPDE_PEDocument* pActive = pApp ? pApp->GetActiveDocument() : nullptr;
  if (pActive && pActive->GetStateValue() == 1 && !identity.emailAddress.IsEmpty()) {
    const CFX_WideString suffix = u"(" + identity.emailAddress + u")";
    // Written in this case only. IsModifiable therefore starts with an empty string and takes one
    // that is still empty to mean that no suffix applies.
    if (pEmailSuffix)
      *pEmailSuffix = suffix;
    author += suffix;
  }
}

// ---------------------------------------------------------------------------
// Entries made when missing

void CPDE_Annot::EnsureModDate() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  // The presence of the key decides, not its value, so an existing but empty entry is kept. The
  // flags and the name below follow the same rule.
  if (pDict && !pDict->KeyExist("M"))
    SetModifiedDate(CPDE_DateTime());
}

void CPDE_Annot::EnsureFlags() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (pDict && !pDict->KeyExist("F"))
    pDict->SetAtInteger("F", 0);
}

void CPDE_Annot::EnsureName() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (pDict && !pDict->KeyExist("NM"))
    SetAnnotName(GenerateAnnotName());
}

// Builds a random UUID as lower-case text of 36 characters. When the random source fails the
// result is empty; EnsureName then hands that to SetAnnotName, which stores nothing, and the
// annotation stays without a name.
CFX_WideString GenerateAnnotName() {
  BYTE bytes[16];
  if (!CRYPT_RandomBytes(bytes, sizeof(bytes)))
    return CFX_WideString();
  // Only the upper half of the byte is replaced: 0xAB becomes 0x4B. The next line fixes the top
  // two bits alone, so 0xFF becomes 0xBF.
  bytes[6] = static_cast<BYTE>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<BYTE>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  // Room for 32 digits, 4 hyphens and the terminator, 37 characters in all.
  char text[40];
  std::snprintf(text, sizeof(text), "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return CFX_WideString::FromUTF8(text);
}

// ---------------------------------------------------------------------------
// XFDF attributes

void CPDE_Annot::ExportXFDF(CXML_Element* pElement) {
  // Clears the mark that MarkReported sets, so the next change is reported again; the import does
  // the same.
  m_bReported = 0;
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pElement || !pDict)
    return;
  CFX_ByteString tag = pDict->GetString("Subtype");
  tag.MakeLower();
  pElement->SetTag(tag.AsStringView());
  pElement->SetAttrValue("page", m_pPage ? m_pPage->GetPageIndex() : 0);
  COLORREF color = 0;
  if (GetColor(color)) {
    char text[8];
    // COLORREF keeps red in its lowest byte, so the bytes are printed from low to high: 0x0000FF
    // becomes "#FF0000". The seven characters and the terminator fill the buffer exactly.
    std::snprintf(text, sizeof(text), "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    pElement->SetAttrValue("color", CFX_WideString::FromUTF8(text));
  }
  const CFX_ByteString date = pDict->GetString("M");
  if (!date.IsEmpty())
    pElement->SetAttrValue("date", CFX_WideString::FromUTF8(date.AsStringView()));
  const int flags = pDict->GetInteger("F");
  CFX_WideString names;
  // Each name is added with a comma in front, and the first comma is cut off below. Flags 6 has
  // bits 1 and 2, which gives ",hidden,print" and then "hidden,print". Bits above the ninth have
  // no name and are not exported.
  for (int bit = 0; bit < 9; ++bit) {
    if (flags & (1 << bit)) {
      names += u",";
      names += CFX_WideString::FromUTF8(kFlagNames[bit]);
    }
  }
  if (names.GetLength() >= 2 && names[0] == ',')
    names = names.Mid(1);
  // Flags that hold only nameless bits leave the list empty, and then no attribute is written.
  if (flags && !names.IsEmpty())
    pElement->SetAttrValue("flags", names);
  const CFX_WideString name = GetAnnotName();
  if (!name.IsEmpty())
    pElement->SetAttrValue("name", name);
  const CFX_FloatRect rect = GetAnnotRect();
  // The C locale keeps the decimal point a point; a locale with a decimal comma would make the
  // numbers run into the separators that ParseRect expects.
  const std::string rectText = FX_FormatCLocale("%f,%f,%f,%f", rect.left, rect.bottom, rect.right, rect.top);
  pElement->SetAttrValue("rect", CFX_WideString::FromUTF8(rectText));
  CFX_WideString title;
  if (GetTitle(title) && !title.IsEmpty())
    pElement->SetAttrValue("title", title);
  const CFX_WideString contents = GetContents();
  if (!contents.IsEmpty()) {
    auto* pContents = new CXML_Element("contents");
    pContents->AddChildContent(contents);
    pElement->AddChildElement(pContents);
  }
}

void CPDE_Annot::ImportXFDF(CXML_Element* pElement) {
  m_bReported = 0;
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pElement || !pDict)
    return;
  CFX_WideString value;
  if (pElement->GetAttrValue("color", value)) {
    // The parsed value has red in its high byte while COLORREF has it in the low one, so the outer
    // bytes are swapped: "#112233" reads as 0x112233 and is passed on as 0x332211.
    unsigned rgb = 0;
    // A colour that is not "#" and six hexadecimal digits changes nothing.
    if (value.GetLength() == 7 && ParseHexColor(value.Mid(1), rgb))
      SetColor(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
  } else {
    // Only a missing attribute removes the colour; this mirrors the export, which writes none when
    // GetColor finds no usable colour.
    RemoveColor();
  }
  if (pElement->GetAttrValue("date", value) && !value.IsEmpty())
    pDict->SetAtString("M", value.UTF8Encode());
  if (pElement->GetAttrValue("flags", value)) {
    // The flags are built anew from zero, so bits set before and not named here are dropped, and
    // unknown names are ignored. An attribute that is present but empty sets the flags to 0.
    int flags = 0;
    int start = 0;
    // Each round moves start past a comma or past the end, so the loop ends. "hidden, print" gives
    // the tokens "hidden" and, after trimming, "print", which set bits 1 and 2, flags 6.
    while (start <= value.GetLength()) {
      int comma = value.Find(u',', start);
      if (comma < 0)
        comma = value.GetLength();
      const CFX_WideString token = Trimmed(value.Mid(start, comma - start));
      for (int bit = 0; bit < 9 && !token.IsEmpty(); ++bit) {
        if (token.CompareNoCase(CFX_WideString::FromUTF8(kFlagNames[bit]).AsStringView()) == 0)
          flags |= 1 << bit;
      }
      start = comma + 1;
    }
    SetFlags(flags);
  }
  if (pElement->GetAttrValue("name", value) && !value.IsEmpty())
    SetAnnotName(value);
  CFX_FloatRect rect;
  // A rectangle that is not four finite numbers leaves "Rect" as it is.
  if (pElement->GetAttrValue("rect", value) && ParseRect(value, rect))
    SetRect(rect);
  if (pElement->GetAttrValue("title", value) && !value.IsEmpty())
    SetTitle(value);
  // Without a "contents" element the old text stays. An element without text passes an empty
  // string to SetContents, which removes the entry. Only the first text child is used.
  if (CXML_Element* pContents = pElement->GetElement("", "contents")) {
    CFX_WideString text;
    for (DWORD i = 0; i < pContents->CountChildren(); ++i) {
      if (pContents->GetChildType(i) == CXML_Element::Content) {
        text = pContents->GetContent(i);
        break;
      }
    }
    SetContents(text);
  }
}

// ---------------------------------------------------------------------------
// Author, contents, name, dates, flags

void CPDE_Annot::SetTitle(const CFX_WideString& title) {
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->SetAtString("T", title);
}

// The return value tells whether "T" exists, not whether it holds text, so callers also test for
// an empty title. On 0 the argument is left as it was.
int CPDE_Annot::GetTitle(CFX_WideString& title) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict || !pDict->KeyExist("T"))
    return 0;
  title = pDict->GetUnicodeText("T");
  return 1;
}

CFX_WideString CPDE_Annot::GetContents() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  return pDict ? pDict->GetUnicodeText("Contents") : CFX_WideString();
}

void CPDE_Annot::SetContents(const CFX_WideString& contents) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return;
  // An empty text removes the key instead of storing an empty string; SetAnnotName and
  // SetModifiedDate treat empty values the same way.
  if (contents.IsEmpty())
    pDict->RemoveAt("Contents");
  else
    pDict->SetAtString("Contents", contents);
}

CFX_WideString CPDE_Annot::GetAnnotName() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  return pDict ? pDict->GetUnicodeText("NM") : CFX_WideString();
}

void CPDE_Annot::SetAnnotName(const CFX_WideString& name) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return;
  if (name.IsEmpty())
    pDict->RemoveAt("NM");
  else
    pDict->SetAtString("NM", name);
}

void CPDE_Annot::SetModifiedDate(const CPDE_DateTime& date) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return;
  const CFX_ByteString text = date.ToPDFDateString();
  if (text.IsEmpty())
    pDict->RemoveAt("M");
  else
    pDict->SetAtString("M", text);
}

// TRUE says that "M" exists; the outcome of parsing its text is not passed on.
BOOL CPDE_Annot::GetModifiedDate(CPDE_DateTime& date) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict || !pDict->KeyExist("M"))
    return FALSE;
  date.ParsePDFDate(pDict->GetString("M"));
  return TRUE;
}

void CPDE_Annot::SetFlags(int nFlags) {
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->SetAtInteger("F", nFlags);
}

// Two conditions must hold: the object's own m_bVisible switch, which is not part of the flags,
// and neither the hidden nor the no-view flag being set.
bool CPDE_Annot::IsVisible() {
  if (!m_bVisible)
    return false;
  return (GetFlags() & (kAnnotFlagHidden | kAnnotFlagNoView)) == 0;
}

// ---------------------------------------------------------------------------
// Rectangle and coordinate mapping

void CPDE_Annot::SetRect(const CFX_FloatRect& rect) {
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->SetAtRect("Rect", rect);
}

void CPDE_Annot::GetAnnotRect(CFX_FloatRect& rect) {
  rect = CFX_FloatRect();
  if (m_pPDFAnnot)
    rect = m_pPDFAnnot->GetRect();
}

// Every mapping below goes through here. On FALSE the matrix is not written, and the callers
// return without touching their outputs, so those need a value beforehand.
BOOL CPDE_Annot::GetDisplayMatrix(IPDE_PageView* pPageView, CFX_Matrix& matrix) {
  CFX_Matrix page;
  if (!pPageView || !pPageView->GetDisplayMatrix(page))
    return FALSE;
  // Only an annotation that keeps its size or stays upright has its own.
  CPDF_Dictionary* pDict = GetAnnotDict();
  const bool bOwn = pDict && (GetFlags() & (ANNOTFLAG_NOZOOM | ANNOTFLAG_NOROTATE));
  matrix = bOwn ? CPDF_AnnotList::GetDisplayMatrix(pDict, page) : page;
  return TRUE;
}

void CPDE_Annot::PageToDevicePoint(IPDE_PageView* pPageView, float x, float y, int& outX, int& outY) {
  CFX_Matrix matrix;
  if (!GetDisplayMatrix(pPageView, matrix))
    return;
  // Transforms x and y in place, so the lines below read device coordinates.
  matrix.TransformPoint(x, y);
  // The cast drops the fraction, so a half is added first: 10.6 becomes 11.1 and then 11.
  outX = static_cast<int>(x + 0.5f);
  outY = static_cast<int>(y + 0.5f);
}

void CPDE_Annot::PageToDeviceRect(IPDE_PageView* pPageView, float left, float top, float right, float bottom,
                                  FX_RECT& rect) {
  CFX_Matrix matrix;
  if (!GetDisplayMatrix(pPageView, matrix))
    return;
  CFX_FloatRect box(left, bottom, right, top);
  matrix.TransformRect(box);
  // The box's bottom is passed as the top edge: a float rectangle has its smaller y at the bottom,
  // while device y grows downwards.
  rect = FX_RECT(static_cast<int>(box.left + 0.5f), static_cast<int>(box.bottom + 0.5f),
                 static_cast<int>(box.right + 0.5f), static_cast<int>(box.top + 0.5f));
  rect.Normalize();
}

// Takes the size from the annotation's own matrix but the position from the plain page mapping,
// since an annotation that keeps its size or stays upright is scaled or turned differently from
// the page around it.
void CPDE_Annot::DeviceToPageRect(IPDE_PageView* pPageView, int left, int top, int right, int bottom,
                                  CFX_FloatRect& rect) {
  CFX_Matrix matrix;
  if (!GetDisplayMatrix(pPageView, matrix))
    return;
  CFX_FloatRect mapped(static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(right),
                       static_cast<float>(top));
  matrix.GetInverse().TransformRect(mapped);
  // Width and height are cut to whole page units, so 100.9 becomes 100.
  const int width = static_cast<int>(mapped.right - mapped.left);
  const int height = static_cast<int>(mapped.top - mapped.bottom);
  CFX_FloatRect plain;
  pPageView->DeviceRectToPage(left, top, right, bottom, plain);
  float l = plain.left;
  float t = plain.top;
  // Picks the page corner that a view turned by this many quarters shows at its upper left. That
  // corner becomes the left and top of the result. With one turn, a plain left of 100 and bottom
  // of 200, and a size of 50 by 20, the result runs from 100 to 150 across and from 180 to 200 up.
  switch (QuarterTurns(pPageView)) {
    case 1: t = plain.bottom; break;
    case 2: l = plain.right; t = plain.bottom; break;
    case 3: l = plain.right; break;
    default: break;
  }
  rect = CFX_FloatRect(l, t - static_cast<float>(height), l + static_cast<float>(width), t);
}

// ---------------------------------------------------------------------------
// Appearance state, borders, colour

CFX_ByteString CPDE_Annot::GetAppearanceState() { return GetDictAppearanceState(GetAnnotDict()); }

void SetDictAppearanceState(CPDF_Dictionary* pDict, const CFX_ByteString& state) {
  if (!pDict)
    return;
  if (state.IsEmpty())
    pDict->RemoveAt("AS");
  else
    pDict->SetAtName("AS", state);
}

CFX_ByteString GetDictAppearanceState(CPDF_Dictionary* pDict) {
  return pDict ? pDict->GetString("AS") : CFX_ByteString();
}

void CPDE_Annot::SetBorderWidth(int nWidth) { WriteBorderWidth(GetAnnotDict(), nWidth); }

// An existing "Border" array takes the width and "BS" is left alone, because GetDictBorderWidth
// also asks "Border" first; a width written only to "BS" would not be seen then.
void CPDE_Annot::WriteBorderWidth(CPDF_Dictionary* pDict, int nWidth) {
  if (!pDict)
    return;
  if (CPDF_Array* pBorder = pDict->GetArray("Border")) {
    if (pBorder->GetCount() > 2)
      pBorder->SetAt(2, new CPDF_Number(nWidth));
    else {
      // The width is the third element, so a short array is filled with zeros up to it: [0] with
      // width 3 becomes [0 0 3].
      while (pBorder->GetCount() < 2)
        pBorder->AddInteger(0);
      pBorder->AddInteger(nWidth);
    }
    return;
  }
  CPDF_Dictionary* pBS = pDict->GetDict("BS");
  if (!pBS) {
    pBS = new CPDF_Dictionary;
    pDict->SetAt("BS", pBS);
  }
  pBS->SetAtInteger("W", nWidth);
}

int GetDictBorderWidth(CPDF_Dictionary* pDict) {
  if (!pDict)
    return 1;
  if (CPDF_Array* pBorder = pDict->GetArray("Border"))
    return pBorder->GetInteger(2);
  CPDF_Dictionary* pBS = pDict->GetDict("BS");
  if (!pBS)
    return 1;
  // A style dictionary without "W" counts as width 1, the same as having no border entry at all.
  return pBS->GetInteger("W", 1);
}

int CPDE_Annot::GetBorderWidth() { return GetDictBorderWidth(GetAnnotDict()); }

// Styles run from 0 to 4 in the order of the table, which GetDictBorderStyle repeats; both tables
// must stay in step. Another number changes nothing.
void CPDE_Annot::SetBorderStyle(int nStyle) {
  static const char* const kStyles[] = {"S", "D", "B", "I", "U"};
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict || nStyle < 0 || nStyle > 4)
    return;
  CPDF_Dictionary* pBS = pDict->GetDict("BS");
  if (!pBS) {
    pBS = new CPDF_Dictionary;
    pDict->SetAt("BS", pBS);
  }
  pBS->SetAtName("S", kStyles[nStyle]);
}

int GetDictBorderStyle(CPDF_Dictionary* pDict) {
  if (!pDict)
    return 0;
  // "BS" comes first here, unlike for the width. Without "S" it counts as solid, 0; a name outside
  // the table falls through to the "Border" test.
  if (CPDF_Dictionary* pBS = pDict->GetDict("BS")) {
    const CFX_ByteString style = pBS->GetString("S", "S");
    static const char* const kStyles[] = {"S", "D", "B", "I", "U"};
    for (int i = 0; i < 5; ++i) {
      if (style == kStyles[i])
        return i;
    }
  }
  CPDF_Array* pBorder = pDict->GetArray("Border");
  // The optional fourth element is the dash array; one with entries means dashed, so [0 0 1 [3 3]]
  // gives 1.
  if (pBorder && pBorder->GetCount() > 3) {
    CPDF_Array* pDash = pBorder->GetArray(3);
    if (pDash && pDash->GetCount() > 0)
      return 1;
  }
  return 0;
}

int CPDE_Annot::GetBorderStyle() { return GetDictBorderStyle(GetAnnotDict()); }

void CPDE_Annot::SetBorderDash(const std::vector<int>& dash) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return;
  CPDF_Dictionary* pBS = pDict->GetDict("BS");
  if (!pBS) {
    pBS = new CPDF_Dictionary;
    pDict->SetAt("BS", pBS);
  }
  auto* pArray = new CPDF_Array;
  for (int value : dash)
    pArray->AddInteger(value);
  pBS->SetAt("D", pArray);
}

// Appends to the vector without clearing it. When "Border" exists it alone is asked, even if it
// has no dash array, and nothing is added in that case.
void CPDE_Annot::GetBorderDash(std::vector<int>& dash) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return;
  CPDF_Array* pDash = nullptr;
  if (CPDF_Array* pBorder = pDict->GetArray("Border"))
    pDash = pBorder->GetArray(3);
  else if (CPDF_Dictionary* pBS = pDict->GetDict("BS"))
    pDash = pBS->GetArray("D");
  for (DWORD i = 0; pDash && i < pDash->GetCount(); ++i)
    dash.push_back(pDash->GetInteger(i));
}

void CPDE_Annot::SetColor(COLORREF color) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return;
  auto* pArray = new CPDF_Array;
  // Red comes first, from the lowest byte. Each byte survives the way back through ColorByte: 128
  // is stored as about 0.502 and read as 128.
  pArray->AddNumber(static_cast<float>(color & 0xFF) / 255.0f);
  pArray->AddNumber(static_cast<float>((color >> 8) & 0xFF) / 255.0f);
  pArray->AddNumber(static_cast<float>((color >> 16) & 0xFF) / 255.0f);
  pDict->SetAt("C", pArray);
}

int CPDE_Annot::GetColor(COLORREF& color) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Array* pColor = pDict ? pDict->GetArray("C") : nullptr;
  if (!pColor)
    return 0;
  int r = 0, g = 0, b = 0;
  // The number of components tells the colour space: 1 is gray, 3 RGB, 4 CMYK. Other counts,
  // including an empty array, answer 0 and leave the argument untouched.
  switch (pColor->GetCount()) {
    case 1:
      r = g = b = ColorByte(pColor->GetNumber(0));
      break;
    case 3:
      r = ColorByte(pColor->GetNumber(0));
      g = ColorByte(pColor->GetNumber(1));
      b = ColorByte(pColor->GetNumber(2));
      break;
    case 4: {
      const float k = pColor->GetNumber(3);
      r = CmykChannel(pColor->GetNumber(0), k);
      g = CmykChannel(pColor->GetNumber(1), k);
      b = CmykChannel(pColor->GetNumber(2), k);
      break;
    }
    default:
      return 0;
  }
  // Clamped before packing so that a component outside 0 to 1 cannot spill into its neighbour: 1.2
  // gives 306, which is 0x132, and its extra bit would land in green.
  auto clamp = [](int v) { return static_cast<COLORREF>(std::clamp(v, 0, 255)); };
  color = clamp(r) | (clamp(g) << 8) | (clamp(b) << 16);
  return 1;
}

void CPDE_Annot::RemoveColor() {
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->RemoveAt("C");
}

// ---------------------------------------------------------------------------
// Actions

CPDF_Dictionary* CPDE_Annot::GetAction() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  return pDict ? pDict->GetDict("A") : nullptr;
}

void CPDE_Annot::SetAction(CPDF_Dictionary* pAction) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Document* pDoc = GetPDFDocument();
  // Setting the action that is already in place does nothing.
  if (!pDict || !pAction || !pDoc || GetAction() == pAction)
    return;
  // Object number 0 means a direct object. It must enter the document and get a number first,
  // because the reference below is made from that number.
  if (!pAction->GetObjNum())
    pDoc->AddIndirectObject(pAction);
  pDict->SetAtReference("A", pDoc, pAction->GetObjNum());
}

void CPDE_Annot::RemoveAction() {
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->RemoveAt("A");
}

CPDF_Dictionary* CPDE_Annot::GetAdditionalActions() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  return pDict ? pDict->GetDict("AA") : nullptr;
}

CPDF_Action CPDE_Annot::GetTriggerAction(int nTrigger) {
  // Checked before the cast below, so only numbers of real triggers become an action type.
  if (nTrigger < 0 || nTrigger >= CPDF_AAction::NumberOfActions)
    return CPDF_Action();
  const CPDF_AAction aa(GetAdditionalActions());
  const auto type = static_cast<CPDF_AAction::AActionType>(nTrigger);
  if (aa.GetDict() && aa.ActionExist(type))
    return aa.GetAction(type);
  // The plain "A" action answers for releasing the button only, and only when the additional
  // actions hold none for it; other triggers get an empty action.
  if (nTrigger == CPDF_AAction::ButtonUp)
    return CPDF_Action(GetAction());
  return CPDF_Action();
}

// ---------------------------------------------------------------------------
// Appearance

bool DictHasAppearance(CPDF_Dictionary* pDict) {
  CPDF_Dictionary* pAP = pDict ? pDict->GetDict("AP") : nullptr;
  // An "AP" dictionary without entries counts as no appearance.
  return pAP && pAP->GetCount() > 0;
}

int CPDE_Annot::HasAppearance() { return DictHasAppearance(GetAnnotDict()) ? 1 : 0; }

int CPDE_Annot::DrawAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, int nMode,
                               const CPDF_RenderOptions* pOptions) {
  CPDF_Page* pPDFPage = m_pPage ? m_pPage->GetPDFPage() : nullptr;
  if (!pPDFPage || !m_pPDFAnnot || !pDevice)
    return 0;
  return m_pPDFAnnot->DrawAppearance(pPDFPage, pDevice, pMatrix, static_cast<CPDF_Annot::AppearanceMode>(nMode),
                                     pOptions)
             ? 1
             : 0;
}

void CPDE_Annot::DrawBorder(CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, const CPDF_RenderOptions* pOptions) {
  if (m_pPDFAnnot && pDevice)
    m_pPDFAnnot->DrawBorder(pDevice, pMatrix, pOptions);
}

void CPDE_Annot::ClearCachedAppearance() {
  if (m_pPDFAnnot)
    m_pPDFAnnot->ClearCachedAP();
}

void CPDE_Annot::Invalidate() {
  if (m_pPage)
    m_pPage->UpdateAnnotInOtherViews(nullptr, this);
}

void CPDE_Annot::MarkReported() {
  if (m_bReported)
    return;
  IPDE_PEDocument* pDoc = m_pPage ? m_pPage->GetDocument() : nullptr;
  IPDE_App* pApp = pDoc ? pDoc->GetApp() : nullptr;
  IPDE_CommentsAnnot* pComments = pApp ? pApp->GetCommentsAnnot() : nullptr;
  // The mark is set only when the notification succeeds, so after a refusal, or without a comments
  // object, the next change tries again.
  if (pComments && pComments->NotifyCommentChanging(this))
    m_bReported = 1;
}

CPDF_Stream* CPDE_Annot::WriteAppearanceStream(const CFX_ByteString& mode, const CFX_FloatRect& bbox,
                                               const CFX_Matrix& matrix, const CFX_ByteString& content,
                                               const CFX_ByteString& state, int bTest) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return nullptr;
  int bForceNew = 0;
  if (bTest) {
    CPDF_Stream* pFound = nullptr;
    // Follows the same path as WriteAnnotAppearance, so the stream tested here is the one that
    // would be overwritten there. With no such stream bForceNew stays 0, and a new one is made
    // anyway.
    if (CPDF_Dictionary* pAP = pDict->GetDict("AP")) {
      if (!state.IsEmpty()) {
        if (CPDF_Dictionary* pMode = pAP->GetDict(mode.AsStringView()))
          pFound = pMode->GetStream(state.AsStringView());
      } else {
        pFound = pAP->GetStream(mode.AsStringView());
      }
    }
    if (pFound)
      bForceNew = IsReserved37(pFound->GetObjNum());
  }
  return WriteAnnotAppearance(GetPDFDocument(), pDict, mode, state, bbox, matrix, content, bForceNew);
}

// Finds or makes the stream under "AP" and fills it. With a state the path has one more level:
// mode "N" and state "On" lead to AP, N, On; without a state the stream sits directly under the
// mode.
CPDF_Stream* WriteAnnotAppearance(CPDF_Document* pDoc, CPDF_Dictionary* pAnnotDict, const CFX_ByteString& mode,
                                  const CFX_ByteString& state, const CFX_FloatRect& bbox, const CFX_Matrix& matrix,
                                  const CFX_ByteString& content, int bForceNew) {
  if (!pDoc || !pAnnotDict || mode.IsEmpty())
    return nullptr;
  CPDF_Dictionary* pAP = pAnnotDict->GetDict("AP");
  if (!pAP) {
    pAP = new CPDF_Dictionary;
    pAnnotDict->SetAt("AP", pAP);
  }
  CPDF_Dictionary* pParent = pAP;
  CFX_ByteString key = mode;
  if (!state.IsEmpty()) {
    CPDF_Dictionary* pMode = pAP->GetDict(mode.AsStringView());
    if (!pMode) {
      pMode = new CPDF_Dictionary;
      pAP->SetAt(mode.AsStringView(), pMode);
    }
    pParent = pMode;
    key = state;
  }
  CPDF_Stream* pStream = pParent->GetStream(key.AsStringView());
  // A stream already there is reused, so everything that refers to the same object shows the new
  // content. bForceNew avoids that: a new object is made and only this entry is pointed at it.
  if (!pStream || bForceNew) {
    auto* pNewDict = new CPDF_Dictionary;
    pNewDict->SetAtName("Type", "XObject");
    pNewDict->SetAtName("Subtype", "Form");
    pNewDict->SetAtInteger("FormType", 1);
    pStream = new CPDF_Stream(pNewDict);
    // Added to the document before the reference is set, since this gives the stream its object
    // number.
    pDoc->AddIndirectObject(pStream);
    pParent->SetAtReference(key.AsStringView(), pDoc, pStream->GetObjNum());
  }
  CPDF_Dictionary* pStreamDict = pStream->GetDict();
  // Matrix, box and data are replaced on a reused stream too, while its other entries, such as
  // "Resources", stay.
  pStreamDict->SetAtMatrix("Matrix", matrix);
  pStreamDict->SetAtRect("BBox", bbox);
  pStream->SetData(reinterpret_cast<const BYTE*>(content.c_str()), content.GetLength());
  return pStream;
}

void SetAppearanceExtGState(CPDF_Stream* pStream, const CFX_ByteString& name, float opacity, CPDF_Document* pDoc) {
  (void)pDoc;
  CPDF_Dictionary* pStreamDict = pStream ? pStream->GetDict() : nullptr;
  if (!pStreamDict || name.IsEmpty())
    return;
  // Missing levels are created on the way down, so this also works on a stream that
  // WriteAnnotAppearance has just made.
  CPDF_Dictionary* pResources = pStreamDict->GetDict("Resources");
  if (!pResources) {
    pResources = new CPDF_Dictionary;
    pStreamDict->SetAt("Resources", pResources);
  }
  CPDF_Dictionary* pStates = pResources->GetDict("ExtGState");
  if (!pStates) {
    pStates = new CPDF_Dictionary;
    pResources->SetAt("ExtGState", pStates);
  }
  CPDF_Dictionary* pState = pStates->GetDict(name.AsStringView());
  if (!pState) {
    // A state stored under "XJC" is renamed to the wanted name instead of being added a second
    // time, so its other entries are kept. It is then looked up again, and a new one is made only
    // if that finds nothing.
    if (pStates->GetDict("XJC")) {
      pStates->ReplaceKey("XJC", name.AsStringView());
      pState = pStates->GetDict(name.AsStringView());
    }
    if (!pState) {
      pState = new CPDF_Dictionary;
      pStates->SetAt(name.AsStringView(), pState);
    }
  }
  pState->SetAtName("Type", "ExtGState");
  // "CA" is the opacity for strokes and "ca" the one for fills, so both get the same value. "AIS"
  // false makes them count as opacity, not as shape.
  pState->SetAtNumber("CA", opacity);
  pState->SetAtNumber("ca", opacity);
  pState->SetAtBoolean("AIS", FALSE);
}
