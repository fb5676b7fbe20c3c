/*
 * Reads and writes comment annotations through their PDF dictionary, which is the source of truth:
 * property getters look entries up on each call and setters write them back. Links between
 * comments live in "IRT" and "RT"; the member, reply and state lists are a cache of those links
 * that RebuildRelations refills from the page's annotations. Review states hang off a comment as
 * hidden text annotations, and state changes and imports are passed on to the popup the comment
 * owns. The rest carries properties to and from the registry as tool defaults and to and from XFDF
 * elements, where comments refer to each other by their "NM" name.
 */
#include "annot/markup/CPDE_MarkupAnnot.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_colors.h"
#include "annot/markup/markup_utilities.h"
#include "annot/popups/CPopup_Hint.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IReader_RegistryManager.h"
#include "engine/core/CXML_Element.h"
#include "engine/core/fx_number_text.h"
#include "engine/core/fx_pdf_string.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "platform/paths/user_names.h"

namespace {

// The index is the line ending code used by the setters, the getters and the registry readers, so
// reordering the names would change what every code means.
constexpr const char* kLineEndingNames[10] = {"None",  "Square",     "Circle", "Diamond",      "OpenArrow",
                                              "ClosedArrow", "Butt", "ROpenArrow", "RClosedArrow", "Slash"};

CPDF_Dictionary* IRTDict(CPDF_Dictionary* pDict) {
  return pDict ? pDict->GetDict("IRT") : nullptr;
}

// A missing "RT" means a plain reply, which is the PDF default.
CFX_ByteString ReplyType(CPDF_Dictionary* pDict) {
  return pDict && pDict->KeyExist("RT") ? pDict->GetString("RT") : CFX_ByteString("R");
}

// Gives null for a null pointer as well as for annotations that are not markup, so callers test
// the result once.
CPDE_MarkupAnnot* AsMarkup(CReader_Annot* pAnnot) {
  return dynamic_cast<CPDE_MarkupAnnot*>(pAnnot);
}

int ClampWidth(int w) {
  return std::clamp(w, 0, 12);
}

CFX_ByteString NowPDFDate() {
  return CPDE_DateTime().ToPDFDateString();
}

// The pointer lives only as long as the string. Passing a temporary is fine within one call, as
// the temporary lasts until the end of that full expression, but the result must not be stored.
const FX_WCHAR* W(const CFX_WideString& s) {
  return s.c_str();
}

// The text of an appearance stream's content.
std::string StreamText(CPDF_Stream* pStream) {
  if (!pStream)
    return {};
  CPDF_StreamAcc acc;
  if (!acc.LoadAllData(pStream))
    return {};
  // The bytes are copied, because the accessor that holds them goes out of scope here.
  return std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
}

bool IsPdfSpace(char c) {
  return c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

}  // namespace

// Codes outside 0 to 9 become "None", so a bad code still yields a valid name.
CFX_ByteString LineEndingToName(int nCode) {
  return nCode >= 0 && nCode <= 9 ? CFX_ByteString(kLineEndingNames[nCode]) : CFX_ByteString("None");
}

// The search starts at 1: "None" and unknown names both give 0. A caller that must tell them apart
// tests for "None" first, as ReadEnding does.
int CPDE_MarkupAnnot::LineEndingFromName(const CFX_ByteString& name) {
  for (int i = 1; i <= 9; ++i) {
    if (name == kLineEndingNames[i])
      return i;
  }
  return 0;
}

// Creating the object can already change the dictionary, since a missing "Type" is filled in.
CPDE_MarkupAnnot::CPDE_MarkupAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) : CPDE_Annot(pPDFAnnot, pPage) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (pDict && !pDict->KeyExist("Type"))
    pDict->SetAtName("Type", "Annot");
}

// The comment owns its hint and popup object. The lists only refer to annotations: LoadRelations
// clears the same lists while their comments stay in use. The popup annotation is not taken off
// the page here; that is what DestroyPopup does.
CPDE_MarkupAnnot::~CPDE_MarkupAnnot() {
  CloseHint();
  delete m_pPopup;
  m_GroupMembers.RemoveAll();
  m_Replies.RemoveAll();
  m_StateAnnots.RemoveAll();
}

IPDE_App* CPDE_MarkupAnnot::GetApp() {
  IPDE_PEDocument* pDoc = GetPage() ? GetPage()->GetDocument() : nullptr;
  return pDoc ? pDoc->GetApp() : nullptr;
}

// Compares the heads by pointer. A member whose head cannot be found as markup on the page has a
// null head and shares a group with nobody.
int CPDE_MarkupAnnot::IsSameGroup(CReader_Annot* pOther) {
  CPDE_MarkupAnnot* pMarkup = AsMarkup(pOther);
  if (!IsInGroup() || !pMarkup || !pMarkup->IsInGroup())
    return 0;
  CPDE_MarkupAnnot* pHead = GetGroupHead();
  return pHead && pHead == pMarkup->GetGroupHead() ? 1 : 0;
}

void CPDE_MarkupAnnot::Invalidate() {
  if (GetPage())
    GetPage()->UpdateAnnotInOtherViews(nullptr, this);
}

void CPDE_MarkupAnnot::GetCenter(float& x, float& y) {
  const CFX_FloatRect rect = GetAnnotRect();
  x = (rect.left + rect.right) / 2;
  y = (rect.bottom + rect.top) / 2;
}

bool CPDE_MarkupAnnot::SupportsPopup() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return false;
  const CFX_ByteString subtype = GetSubtype();
  if (subtype == "FreeText" || subtype == "FileAttachment" || subtype == "Popup")
    return false;
  // Text annotations also serve as state records and replies. Those get no popup of their own; the
  // state of a reply is shown in the popup of its thread's top comment, as in RefreshStateIcon.
  if (subtype == "Text") {
    if (pDict->KeyExist("State"))
      return false;
    if (pDict->KeyExist("IRT") && pDict->KeyExist("RT") && pDict->GetString("RT") == "R")
      return false;
  }
  return true;
}

void CPDE_MarkupAnnot::OnLoaded() {
  // The links are found by searching the page, so the other annotations must already be on it; one
  // added later stays out of the lists until the next rebuild.
  RebuildRelations();
  if (CPDF_Dictionary* pDict = GetAnnotDict()) {
    if (CPDF_Dictionary* pPopup = pDict->GetDict("Popup"))
      CreatePopupFromDict(pPopup);
  }
}

// ---------------------------------------------------------------------------
// Markup properties

void CPDE_MarkupAnnot::SetOpacity(int nPercent) {
  // Percent is stored as a fraction: 35 becomes 0.35 and 150 is cut to 1.
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->SetAtNumber("CA", std::clamp(nPercent, 0, 100) / 100.0f);
}

// On false nPercent keeps the caller's value, which is how callers supply their default of 100.
bool CPDE_MarkupAnnot::GetOpacity(int& nPercent) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict || !pDict->KeyExist("CA"))
    return false;
  float ca = pDict->GetNumber("CA");
  if (!std::isfinite(ca))
    ca = 1;
  // Adding a half rounds to the nearest percent: 0.356 gives 35.6 + 0.5 = 36.1, thus 36. Without
  // it, a fraction stored just below its decimal value would lose a percent.
  nPercent = static_cast<int>(std::clamp(ca, 0.0f, 1.0f) * 100 + 0.5f);
  return true;
}

// The dictionary takes over the array, so the caller must not release it or store it elsewhere.
void CPDE_MarkupAnnot::SetBorderArray(CPDF_Array* pArray) {
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->SetAt("Border", pArray);
}

CPDF_Array* CPDE_MarkupAnnot::GetBorderArray() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  return pDict ? pDict->GetArray("Border") : nullptr;
}

// The new dictionary belongs to the annotation. Once "BS" exists, the width and dash getters read
// it alone and no longer fall back on "Border", so read any old value before calling this.
CPDF_Dictionary* CPDE_MarkupAnnot::EnsureBS() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return nullptr;
  CPDF_Dictionary* pBS = pDict->GetDict("BS");
  if (!pBS) {
    pBS = new CPDF_Dictionary;
    pDict->SetAt("BS", pBS);
  }
  return pBS;
}

void CPDE_MarkupAnnot::SetBorderWidth(int nWidth) {
  CPDF_Dictionary* pBS = EnsureBS();
  if (!pBS)
    return;
  nWidth = ClampWidth(nWidth);
  pBS->SetAtInteger("W", nWidth);
  // "Border" is kept in step where it has a width slot, for readers that know only that entry. The
  // array gets a number object of its own, and one shorter than three elements is left alone.
  if (CPDF_Array* pBorder = GetBorderArray()) {
    if (pBorder->GetCount() > 2)
      pBorder->SetAt(2, new CPDF_Number(nWidth));
  }
}

// "BS" wins over "Border". A "BS" without "W" gives false and leaves nWidth as it was; otherwise
// the width is cut to 0 to 12, so 20 reads as 12 and a "Border" of [0 0 3] gives 3.
bool CPDE_MarkupAnnot::GetBorderWidth(int& nWidth) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return false;
  int w = 1;
  if (CPDF_Dictionary* pBS = pDict->GetDict("BS")) {
    if (!pBS->KeyExist("W"))
      return false;
    w = pBS->GetInteger("W");
  } else {
    CPDF_Array* pBorder = pDict->GetArray("Border");
    if (!pBorder)
      return false;
    w = pBorder->GetInteger(2);
  }
  nWidth = ClampWidth(w);
  return true;
}

void CPDE_MarkupAnnot::SetBorderStyle(int nStyle) {
  // An unreadable width counts as 1.
  int width = 1;
  // The width must be read before EnsureBS runs: an empty new "BS" would hide a width held in
  // "Border". When the call fails, the preset 1 stands.
  GetBorderWidth(width);
  // A free text with width 0 would show no border for the chosen style, so it is raised to 1.
  if (GetSubtype() == "FreeText" && nStyle != 0 && width < 1)
    SetBorderWidth(1);
  static constexpr const char* kStyles[6] = {nullptr, "S", "D", "B", "I", "U"};
  // Codes 1 to 5 select a name; slot 0 of the table is null and must not be reached. Any other
  // code creates "BS" if needed but leaves an existing "S" untouched.
  if (nStyle < 1 || nStyle > 5) {
    EnsureBS();
    return;
  }
  if (CPDF_Dictionary* pBS = EnsureBS())
    pBS->SetAtName("S", kStyles[nStyle]);
}

bool CPDE_MarkupAnnot::GetBorderStyle(int& nStyle) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return false;
  // Preset for the false returns below: once there is a dictionary, callers see 1 (solid) even
  // when no style is found.
  nStyle = 1;
  if (CPDF_Dictionary* pBS = pDict->GetDict("BS")) {
    // A "BS" without "S" counts as solid. An unknown name matches nothing and falls through to
    // "Border".
    const CFX_ByteString s = pBS->KeyExist("S") ? pBS->GetString("S") : CFX_ByteString("S");
    static constexpr const char* kStyles[5] = {"S", "D", "B", "I", "U"};
    for (int i = 0; i < 5; ++i) {
      if (s == kStyles[i]) {
        nStyle = i + 1;
        return true;
      }
    }
  }
  CPDF_Array* pBorder = pDict->GetArray("Border");
  if (!pBorder || pBorder->GetCount() < 4)
    return false;
  // The fourth element of "Border" is the dash array: [0 0 1 [3 2]] gives 2 (dashed), a fourth
  // element that is no array gives 0, and an empty dash array counts as no style.
  CPDF_Array* pDash = pBorder->GetArray(3);
  if (pDash && pDash->GetCount() == 0)
    return false;
  nStyle = pDash ? 2 : 0;
  return true;
}

void CPDE_MarkupAnnot::SetBorderEffect(int nEffect) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return;
  int width = 1;
  GetBorderWidth(width);
  // As for the border style, a free text gets a visible width, here for effects other than cloudy
  // (1).
  if (GetSubtype() == "FreeText" && nEffect != 1 && width < 1)
    SetBorderWidth(1);
  CPDF_Dictionary* pBE = pDict->GetDict("BE");
  if (!pBE) {
    pBE = new CPDF_Dictionary;
    pDict->SetAt("BE", pBE);
  }
  // An existing "BE" is reused, so its intensity "I" survives a change of effect.
  pBE->SetAtName("S", nEffect == 1 ? "C" : "S");
}

bool CPDE_MarkupAnnot::GetBorderEffect(int& nEffect) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Dictionary* pBE = pDict ? pDict->GetDict("BE") : nullptr;
  if (!pBE)
    return false;
  // Any name other than "S" reads as cloudy; a missing "S" reads as no effect.
  nEffect = pBE->KeyExist("S") && pBE->GetString("S") != "S" ? 1 : 0;
  return true;
}

void CPDE_MarkupAnnot::SetDashPattern(const CPDE_MarkupAnnotDashPattern& pattern) {
  CPDF_Dictionary* pBS = EnsureBS();
  if (!pBS)
    return;
  // The pairs are laid out flat: (3, 2) and (1, 1) become [3 2 1 1].
  auto* pDash = new CPDF_Array;
  for (uint32_t i = 0; i < pattern.GetCount(); ++i) {
    pDash->AddInteger(pattern.At(i).dash);
    pDash->AddInteger(pattern.At(i).gap);
  }
  if (CPDF_Array* pBorder = GetBorderArray()) {
    // An object can have only one owner, so "Border" receives a clone while "BS" takes the array
    // itself.
    CPDF_Object* pCopy = pDash->Clone();
    // The dash array belongs at index 3. It replaces an existing one or is appended to exactly
    // three elements; in a shorter array appending would put it in the wrong slot, so the clone is
    // released.
    if (pBorder->GetCount() > 3)
      pBorder->SetAt(3, pCopy);
    else if (pBorder->GetCount() == 3)
      pBorder->Add(pCopy);
    else
      pCopy->Release();
  }
  pBS->SetAt("D", pDash);
}

// The source is "D" in "BS", or the fourth "Border" element when there is no "BS". Whatever is
// found, the pattern ends up with at least one pair: (3, 3) without an array, (0, 0) for an empty
// one.
void CPDE_MarkupAnnot::GetDashPattern(CPDE_MarkupAnnotDashPattern& pattern) {
  pattern.Clear();
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Array* pDash = nullptr;
  if (pDict) {
    if (CPDF_Dictionary* pBS = pDict->GetDict("BS"))
      pDash = pBS->GetArray("D");
    else if (CPDF_Array* pBorder = pDict->GetArray("Border"))
      pDash = pBorder->GetArray(3);
  }
  if (!pDash) {
    pattern.AddPair(3, 3);
    return;
  }
  const DWORD n = pDash->GetCount();
  if (n == 0) {
    pattern.AddPair(0, 0);
    return;
  }
  for (DWORD i = 0; i + 1 < n; i += 2)
    pattern.AddPair(pDash->GetInteger(i), pDash->GetInteger(i + 1));
  // A last value without a partner serves as both dash and gap: [4 2 5] gives (4, 2) and (5, 5).
  if (n % 2)
    pattern.AddPair(pDash->GetInteger(n - 1), pDash->GetInteger(n - 1));
}

void CPDE_MarkupAnnot::SetBorderIntensity(int nIntensity) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return;
  // A "BE" created here has no "S", so setting an intensity alone does not make the border cloudy;
  // SetBorderEffect does that.
  CPDF_Dictionary* pBE = pDict->GetDict("BE");
  if (!pBE) {
    pBE = new CPDF_Dictionary;
    pDict->SetAt("BE", pBE);
  }
  pBE->SetAtInteger("I", nIntensity);
}

bool CPDE_MarkupAnnot::GetBorderIntensity(int& nIntensity) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Dictionary* pBE = pDict ? pDict->GetDict("BE") : nullptr;
  if (!pBE)
    return false;
  nIntensity = pBE->GetInteger("I");
  return true;
}

namespace {

// An "LE" that is a single name is not an array and is replaced by an empty one, so the setters
// then write both ends.
CPDF_Array* EnsureLE(CPDF_Dictionary* pDict) {
  CPDF_Array* pLE = pDict->GetArray("LE");
  if (!pLE) {
    pLE = new CPDF_Array;
    pDict->SetAt("LE", pLE);
  }
  return pLE;
}

}  // namespace

void CPDE_MarkupAnnot::SetLineStartStyle(int nCode) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return;
  CPDF_Array* pLE = EnsureLE(pDict);
  // An empty array gets both entries at once, because position 1 is read as the end style.
  if (pLE->GetCount()) {
    pLE->SetAt(0, new CPDF_Name(LineEndingToName(nCode)));
  } else {
    pLE->AddName(LineEndingToName(nCode));
    pLE->AddName("None");
  }
}

int CPDE_MarkupAnnot::GetLineStartStyle() {
  int start = 0;
  int end = 0;
  GetLineEndings(start, end);
  return start;
}

void CPDE_MarkupAnnot::SetLineEndStyle(int nCode) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return;
  CPDF_Array* pLE = EnsureLE(pDict);
  // The end style must land at index 1, so an empty array first receives "None" for the start.
  if (pLE->GetCount() > 1) {
    pLE->SetAt(1, new CPDF_Name(LineEndingToName(nCode)));
  } else if (pLE->GetCount() == 1) {
    pLE->AddName(LineEndingToName(nCode));
  } else {
    pLE->AddName("None");
    pLE->AddName(LineEndingToName(nCode));
  }
}

int CPDE_MarkupAnnot::GetLineEndStyle() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Object* pLE = pDict ? pDict->GetElementValue("LE") : nullptr;
  if (!pLE)
    return 0;
  // A single name stands for both ends, the same reading as in GetLineEndings.
  if (pLE->IsName())
    return LineEndingFromName(pLE->GetString());
  CPDF_Array* pArray = pLE->AsArray();
  return pArray && pArray->GetCount() > 1 ? LineEndingFromName(pArray->GetString(1)) : 0;
}

void CPDE_MarkupAnnot::SetLineEndings(int nStart, int nEnd) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return;
  CPDF_Array* pLE = EnsureLE(pDict);
  // Emptying the array first also drops surplus elements, leaving exactly two names.
  pLE->RemoveAt(0, pLE->GetCount());
  pLE->AddName(LineEndingToName(nStart));
  pLE->AddName(LineEndingToName(nEnd));
}

void CPDE_MarkupAnnot::GetLineEndings(int& nStart, int& nEnd) {
  // Both results are set before any return, so callers always get valid codes. An array with one
  // name gives that start and 0 for the end.
  nStart = nEnd = 0;
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Object* pLE = pDict ? pDict->GetElementValue("LE") : nullptr;
  if (!pLE)
    return;
  if (pLE->IsName()) {
    nStart = nEnd = LineEndingFromName(pLE->GetString());
    return;
  }
  CPDF_Array* pArray = pLE->AsArray();
  if (!pArray || !pArray->GetCount())
    return;
  nStart = LineEndingFromName(pArray->GetString(0));
  if (pArray->GetCount() > 1)
    nEnd = LineEndingFromName(pArray->GetString(1));
}

void CPDE_MarkupAnnot::SetCreationDate(const CPDE_DateTime& date) {
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->SetAtString("CreationDate", date.ToPDFDateString());
}

bool CPDE_MarkupAnnot::GetCreationDate(CPDE_DateTime& date) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict || !pDict->KeyExist("CreationDate"))
    return false;
  // True means that the entry exists; the outcome of parsing it is not reported.
  date.ParsePDFDate(pDict->GetString("CreationDate"));
  return true;
}

// Also passes the change to the popup's notes. Writing "M" directly, as RemoveModDate and the
// state code do, skips that step.
void CPDE_MarkupAnnot::SetModDate(const CPDE_DateTime& date) {
  SetModifiedDate(date);
  if (m_pPopup)
    m_pPopup->UpdateNoteDate(nullptr);
}

bool CPDE_MarkupAnnot::GetModDate(CPDE_DateTime& date) {
  return GetModifiedDate(date) != 0;
}

void CPDE_MarkupAnnot::RemoveModDate() {
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->RemoveAt("M");
}

void CPDE_MarkupAnnot::SetSubject(const CFX_WideString& subject) {
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->SetAtString("Subj", subject);
}

bool CPDE_MarkupAnnot::GetSubject(CFX_WideString& subject) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict || !pDict->KeyExist("Subj"))
    return false;
  subject = pDict->GetUnicodeText("Subj");
  return true;
}

void CPDE_MarkupAnnot::SetIntent(const CFX_ByteString& intent) {
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->SetAtName("IT", intent);
}

CFX_ByteString CPDE_MarkupAnnot::GetIntent() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  return pDict ? pDict->GetString("IT") : CFX_ByteString();
}

void CPDE_MarkupAnnot::SetRotate(int nDegrees) {
  // Negative angles are folded into 0 to 359: -90 gives 359 - (89 % 360) = 270, and -360 gives 359
  // - 359 = 0. The wider type lets the most negative int be negated without overflow. Angles from
  // 0 up are stored as they are.
  if (nDegrees < 0)
    nDegrees = 359 - ((-(static_cast<long long>(nDegrees)) - 1) % 360);
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->SetAtInteger("Rotate", nDegrees);
}

bool CPDE_MarkupAnnot::GetRotate(int& nDegrees) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict || !pDict->KeyExist("Rotate"))
    return false;
  nDegrees = pDict->GetInteger("Rotate");
  return true;
}

void CPDE_MarkupAnnot::SetColor(COLORREF color, int bClear) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return;
  // Clearing removes "C" altogether, after which GetColor returns false; that differs from storing
  // black.
  if (bClear) {
    pDict->RemoveAt("C");
    return;
  }
  CPDE_Annot::SetColor(color);
}

bool CPDE_MarkupAnnot::GetColor(COLORREF& color) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Array* pColor = pDict ? pDict->GetArray("C") : nullptr;
  if (!pColor)
    return false;
  // Brings a channel into 0 to 1 before scaling; a NaN or infinite number counts as 0, since
  // converting it to int would be undefined.
  auto channel = [](float v) { return static_cast<int>(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255); };
  switch (pColor->GetCount()) {
    case 1:
      // One number is a grey level, and the multiplication copies its byte to all three channels:
      // 0.5 gives 127, or 0x7F, and the colour 0x7F7F7F.
      color = static_cast<COLORREF>(channel(pColor->GetNumber(0))) * 0x010101;
      break;
    case 3:
      color = MKA_RGB(channel(pColor->GetNumber(0)), channel(pColor->GetNumber(1)), channel(pColor->GetNumber(2)));
      break;
    case 4: {
      // Four numbers are CMYK. Black is added to each ink, the sum is capped at 1 and taken from
      // 1: cyan 0.25 with black 0.25 leaves red at 0.5.
      const float k = pColor->GetNumber(3);
      color = MKA_RGB(channel(1 - std::min(1.0f, pColor->GetNumber(0) + k)),
                      channel(1 - std::min(1.0f, pColor->GetNumber(1) + k)),
                      channel(1 - std::min(1.0f, pColor->GetNumber(2) + k)));
      break;
    }
    default:
      // An array of any other length, an empty one included, reads as black and still counts as a
      // colour.
      color = 0;
      break;
  }
  return true;
}

// Mode 1 removes the fill entry; any other mode stores the colour.
void CPDE_MarkupAnnot::SetInteriorColor(COLORREF color, int nMode) { SetRGBEntry("IC", color, nMode == 1); }

bool CPDE_MarkupAnnot::GetInteriorColor(COLORREF& color, int& bNone) { return GetRGBEntry("IC", color, bNone); }

void CPDE_MarkupAnnot::SetRGBEntry(const char* key, COLORREF color, bool bRemove) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return;
  if (bRemove) {
    pDict->RemoveAt(key);
    return;
  }
  auto* pArray = new CPDF_Array;
  // Each byte becomes a fraction of 255, so 255 is stored as 1 and 0 as 0.
  pArray->AddNumber(MKA_Red(color) / 255.0f);
  pArray->AddNumber(MKA_Green(color) / 255.0f);
  pArray->AddNumber(MKA_Blue(color) / 255.0f);
  pDict->SetAt(key, pArray);
}

bool CPDE_MarkupAnnot::GetRGBEntry(const char* key, COLORREF& color, int& bNone) {
  // This value remains when the key exists but holds no array; the call then returns true with
  // bNone at 0. A missing key gives false and bNone 1.
  color = 0xFFFFFFFF;
  bNone = 0;
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict || !pDict->KeyExist(key)) {
    bNone = 1;
    return false;
  }
  if (CPDF_Array* pArray = pDict->GetArray(key)) {
    int c[3] = {0, 0, 0};
    // Channels missing from a short array stay 0, and elements after the third are ignored.
    for (DWORD i = 0; i < 3 && i < pArray->GetCount(); ++i) {
      const float v = pArray->GetNumber(i);
      // Rounding makes the value written by SetRGBEntry come back unchanged: 128 / 255 times 255
      // may fall just under 128, and truncating that would give 127.
      c[i] = static_cast<int>(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255 + 0.5f);
    }
    color = MKA_RGB(c[0], c[1], c[2]);
  }
  return true;
}

void CPDE_MarkupAnnot::SetDefaultAppearance(const CPDE_MarkupAnnotDefAppearance& da) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return;
  const CFX_ByteString text = da.GetDA();
  // An empty appearance removes the entry instead of leaving an empty string behind.
  if (text.IsEmpty())
    pDict->RemoveAt("DA");
  else
    pDict->SetAtString("DA", text);
}

bool CPDE_MarkupAnnot::GetDefaultAppearance(CPDE_MarkupAnnotDefAppearance& da) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict || !pDict->KeyExist("DA")) {
    // The result is reset even on false, so callers such as GetLineLeading can use it without
    // checking the return value.
    da = CPDE_MarkupAnnotDefAppearance("");
    return false;
  }
  da = CPDE_MarkupAnnotDefAppearance(pDict->GetString("DA"));
  return true;
}

void CPDE_MarkupAnnot::SetName(const CFX_ByteString& name) {
  // XFDF export and import link comments by this name, so it should be unique among the comments
  // of a page.
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->SetAtString("NM", name);
}

bool CPDE_MarkupAnnot::GetName(CFX_ByteString& name) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict || !pDict->KeyExist("NM"))
    return false;
  name = pDict->GetString("NM");
  return true;
}

void CPDE_MarkupAnnot::SetState(const CFX_ByteString& state) {
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->SetAtString("State", state);
}

CFX_ByteString CPDE_MarkupAnnot::GetState() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  return pDict ? pDict->GetString("State") : CFX_ByteString();
}

void CPDE_MarkupAnnot::SetStateModel(const CFX_ByteString& model) {
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->SetAtString("StateModel", model);
}

CFX_ByteString CPDE_MarkupAnnot::GetStateModel() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  return pDict ? pDict->GetString("StateModel") : CFX_ByteString();
}

bool CPDE_MarkupAnnot::IsLocked() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  return pDict && (pDict->GetInteger("F") & kAnnotFlagLocked);
}

CFX_ByteString CPDE_MarkupAnnot::GetSubtype() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  return pDict ? pDict->GetString("Subtype") : CFX_ByteString();
}

// ---------------------------------------------------------------------------
// Groups and replies

void CPDE_MarkupAnnot::CollectLinked(CPDF_Dictionary* pDict, std::vector<CPDE_MarkupAnnot*>& out) {
  IPDE_PEPage* pPage = GetPage();
  if (!pPage || !pDict)
    return;
  // Scans the whole page in its annotation order and compares dictionary pointers, so only
  // comments of the same page are found. Each call is a full pass, which adds up when group
  // queries are nested in a loop over annotations.
  for (int i = 0; i < pPage->CountAnnots(); ++i) {
    CPDE_MarkupAnnot* pAnnot = AsMarkup(pPage->GetAnnot(i));
    if (pAnnot && pAnnot != this && IRTDict(pAnnot->GetAnnotDict()) == pDict)
      out.push_back(pAnnot);
  }
}

bool CPDE_MarkupAnnot::IsInGroup() {
  // A "Group" reply type without "IRT" names no head: such a comment is in
  // no group (the group code would find no head to lead it).
  CPDF_Dictionary* pDict = GetAnnotDict();
  // Two ways to belong: as a member that points to a head, or as a head that a member points to.
  return (pDict && pDict->KeyExist("IRT") && pDict->GetString("RT") == "Group") || HasGroupMembers();
}

// Works from the dictionaries and not from m_GroupMembers, so it is right even before the lists
// have been rebuilt.
bool CPDE_MarkupAnnot::HasGroupMembers() {
  std::vector<CPDE_MarkupAnnot*> linked;
  CollectLinked(GetAnnotDict(), linked);
  for (CPDE_MarkupAnnot* p : linked) {
    if (ReplyType(p->GetAnnotDict()) == "Group")
      return true;
  }
  return false;
}

CPDE_MarkupAnnot* CPDE_MarkupAnnot::GetGroupHead() {
  if (!IsInGroup())
    return nullptr;
  // Having members comes first: a comment with members is its own head even if it also points to
  // another one. The search goes a single step up and does not climb further.
  if (HasGroupMembers())
    return this;
  return AsMarkup(GetIRTAnnot());
}

void CPDE_MarkupAnnot::JoinGroup(CPDE_MarkupAnnot* pHead) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Dictionary* pHeadDict = pHead ? pHead->GetAnnotDict() : nullptr;
  // "IRT" is written as a reference, so both dictionaries need an object number. A comment cannot
  // join itself, as that would be a loop of one.
  if (!pDict || !pHeadDict || !pDict->GetObjNum() || !pHeadDict->GetObjNum() || pHead == this)
    return;
  pDict->SetAtName("RT", "Group");
  // Only the dictionary changes; the head's member list follows at the next RebuildRelations.
  pDict->SetAtReference("IRT", GetPDFDocument(), pHeadDict->GetObjNum());
}

bool CPDE_MarkupAnnot::LeaveGroup() {
  // A head stays while others point to it, as removing its entries would not detach them. Past
  // this test the comment is known to be a member, so its dictionary and "IRT" exist.
  if (!IsInGroup() || HasGroupMembers())
    return false;
  CPDF_Dictionary* pDict = GetAnnotDict();
  pDict->RemoveAt("RT");
  pDict->RemoveAt("IRT");
  return true;
}

bool CPDE_MarkupAnnot::IsReply() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  // State annotations use "IRT" as well, so the "State" key is what keeps them from being taken
  // for replies.
  return pDict && pDict->KeyExist("IRT") && !pDict->KeyExist("State") && ReplyType(pDict) == "R";
}

CReader_Annot* CPDE_MarkupAnnot::GetReplyParent() {
  return IsReply() ? GetIRTAnnot() : nullptr;
}

CReader_Annot* CPDE_MarkupAnnot::GetIRTAnnot() {
  CPDF_Dictionary* pIRT = IRTDict(GetAnnotDict());
  // A dictionary that names itself as its target is treated as having none, so climbing code does
  // not step onto the same comment.
  if (!pIRT || !GetPage() || pIRT == GetAnnotDict())
    return nullptr;
  return GetPage()->GetAnnotByDict(pIRT);
}

void CPDE_MarkupAnnot::SetIRT(CPDF_Dictionary* pTarget) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict || !pTarget)
    return;
  // An indirect target is stored by reference. A direct one already has an owner, and a second
  // container can only hold a clone of it.
  if (pTarget->GetObjNum())
    pDict->SetAtReference("IRT", GetPDFDocument(), pTarget->GetObjNum());
  else
    pDict->SetAt("IRT", pTarget->Clone());
}

CReader_Annot* CPDE_MarkupAnnot::AddReplyFromDict(CPDF_Dictionary* pReplyDict) {
  if (!GetPage() || !pReplyDict)
    return nullptr;
  // The dictionary is added as it comes, at the end of the page's annotations. Its "IRT" and "RT"
  // are not touched, so it must already point to this comment or the next rebuild drops it from
  // the list.
  CReader_Annot* pReply = GetPage()->AddAnnotFromDict(pReplyDict, -1);
  if (!pReply)
    return nullptr;
  m_Replies.AddTail(pReply);
  if (auto* p = dynamic_cast<CPDE_Annot*>(pReply))
    p->MarkReported();
  return pReply;
}

CReader_Annot* CPDE_MarkupAnnot::CreateReply() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!GetPage() || !pDict)
    return nullptr;
  CReader_Annot* pReply = GetPage()->CreateAnnot("Text", CFX_FloatRect());
  // The page can refuse to create the annotation, and each link down to the dictionary is checked
  // before anything is written.
  CPDF_Dictionary* pReplyDict = pReply && pReply->GetPDFAnnot() ? pReply->GetPDFAnnot()->GetAnnotDict() : nullptr;
  if (!pReplyDict)
    return nullptr;
  pReplyDict->SetAtName("RT", "R");
  if (pDict->GetObjNum())
    pReplyDict->SetAtReference("IRT", GetPDFDocument(), pDict->GetObjNum());
  pReplyDict->SetAtString("NM", GenerateUniqueName());
  // One reading of the clock serves both entries, so a new reply has equal creation and
  // modification dates.
  const CFX_ByteString now = NowPDFDate();
  pReplyDict->SetAtString("CreationDate", now);
  pReplyDict->SetAtString("M", now);
  // The cached list is extended by hand, which saves a rebuild of all relations.
  m_Replies.AddTail(pReply);
  if (auto* p = dynamic_cast<CPDE_Annot*>(pReply))
    p->MarkReported();
  return pReply;
}

// The position is that in the page's raw "Annots" array, found by dictionary pointer; -1 means not
// listed or no array.
int CPDE_MarkupAnnot::GetAnnotIndex(IPDE_PEPage* pPage, CPDF_Dictionary* pAnnotDict) {
  CPDF_Dictionary* pPageDict = pPage && pPage->GetPDFPage() ? pPage->GetPDFPage()->GetFormDict() : nullptr;
  CPDF_Array* pAnnots = pPageDict ? pPageDict->GetArray("Annots") : nullptr;
  if (!pAnnots || !pAnnotDict)
    return -1;
  for (DWORD i = 0; i < pAnnots->GetCount(); ++i) {
    if (pAnnots->GetDict(i) == pAnnotDict)
      return static_cast<int>(i);
  }
  return -1;
}

CReader_Annot* CPDE_MarkupAnnot::InsertReplyAfter(CPDF_Dictionary* pReplyDict, CPDF_Dictionary* pPrevDict) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!GetPage() || !pReplyDict || !pDict)
    return nullptr;
  const int index = GetAnnotIndex(GetPage(), pPrevDict);
  // The new entry goes right behind the previous reply: index 4 leads to 5. When that reply is not
  // on the page, the entry goes to the front.
  CReader_Annot* pReply = GetPage()->AddAnnotFromDict(pReplyDict, index >= 0 ? index + 1 : 0);
  if (!pReply)
    return nullptr;
  if (auto* p = dynamic_cast<CPDE_Annot*>(pReply))
    p->MarkReported();
  pReplyDict->SetAtName("RT", "R");
  if (pDict->GetObjNum())
    pReplyDict->SetAtReference("IRT", GetPDFDocument(), pDict->GetObjNum());
  // A name the dictionary already has is kept, so XFDF links to the reply stay valid when it is
  // put back.
  if (!pReplyDict->KeyExist("NM"))
    pReplyDict->SetAtString("NM", GenerateUniqueName());
  // The reply takes the matching place in the cached list, so the list and the page keep the same
  // order.
  CReader_Annot* pPrev = pPrevDict ? GetPage()->GetAnnotByDict(pPrevDict) : nullptr;
  m_Replies.InsertAfter(pPrev, pReply);
  return pReply;
}

void CPDE_MarkupAnnot::RemoveReply(CReader_Annot* pReply) {
  CPDF_Dictionary* pReplyDict = pReply && pReply->GetPDFAnnot() ? pReply->GetPDFAnnot()->GetAnnotDict() : nullptr;
  // The annotation stays on the page but loses its link and is hidden. "F" is overwritten as a
  // whole, so earlier flags are gone.
  if (pReplyDict) {
    pReplyDict->RemoveAt("IRT");
    pReplyDict->RemoveAt("RT");
    pReplyDict->SetAtInteger("F", kAnnotFlagInvisible | kAnnotFlagHidden);
  }
  // Runs even without a dictionary, so the list does not keep the entry.
  m_Replies.Remove(pReply);
}

void CPDE_MarkupAnnot::LoadRelations(std::vector<CPDE_MarkupAnnot*>& visited) {
  // Depth first, as a recursion over the linked comments would run, with an
  // explicit stack so that a long chain cannot exhaust the call stack.
  std::vector<CPDE_MarkupAnnot*> stack{this};
  // The bound counts comments visited, not levels, and caps the work on large or damaged link
  // structures.
  while (!stack.empty() && static_cast<int>(visited.size()) <= kMKA_MaxLinkDepth) {
    CPDE_MarkupAnnot* pComment = stack.back();
    stack.pop_back();
    // A comment can be on the stack more than once and links can form a loop; each comment is
    // handled the first time only.
    if (std::find(visited.begin(), visited.end(), pComment) != visited.end())
      continue;
    visited.push_back(pComment);
    // The lists are emptied before refilling, otherwise each rebuild would add the same comments
    // again.
    pComment->m_GroupMembers.RemoveAll();
    pComment->m_Replies.RemoveAll();
    pComment->m_StateAnnots.RemoveAll();
    std::vector<CPDE_MarkupAnnot*> linked;
    pComment->CollectLinked(pComment->GetAnnotDict(), linked);
    for (CPDE_MarkupAnnot* p : linked) {
      CPDF_Dictionary* pDict = p->GetAnnotDict();
      // The type decides the list. A linked comment that is neither a group member nor a "Text"
      // reply enters no list, but its own links are still walked.
      const CFX_ByteString rt = ReplyType(pDict);
      if (rt == "Group") {
        pComment->m_GroupMembers.AddTail(p);
      } else if (pDict->GetString("Subtype") == "Text" && rt == "R") {
        if (pDict->KeyExist("State")) {
          // A state record lacking either its model or its state is left out of both lists, since
          // it carries no usable state.
          if (!pDict->GetString("StateModel").IsEmpty() && !pDict->GetString("State").IsEmpty())
            pComment->m_StateAnnots.AddTail(p);
        } else {
          pComment->m_Replies.AddTail(p);
        }
      }
    }
    // The first linked comment is walked first.
    stack.insert(stack.end(), linked.rbegin(), linked.rend());
  }
}

void CPDE_MarkupAnnot::RebuildRelations() {
  // A fresh visited list per call; reusing an old one would skip the comments it already holds.
  std::vector<CPDE_MarkupAnnot*> visited;
  LoadRelations(visited);
}

// Climbs reply by reply, so for C answering B answering A it returns A. It returns the comment
// itself when that is no reply, and the last one reached when a parent is missing, is not markup
// or was seen before. The result is not null.
CPDE_MarkupAnnot* CPDE_MarkupAnnot::GetThreadTop() {
  std::set<CPDE_MarkupAnnot*> visited{this};
  CPDE_MarkupAnnot* pTop = this;
  for (int depth = 0; depth < kMKA_MaxLinkDepth && pTop->IsReply(); ++depth) {
    CPDE_MarkupAnnot* pParent = AsMarkup(pTop->GetReplyParent());
    if (!pParent || !visited.insert(pParent).second)
      break;
    pTop = pParent;
  }
  return pTop;
}

// ---------------------------------------------------------------------------
// Review states

CReader_Annot* CPDE_MarkupAnnot::FindLatestState(CPDE_MarkupAnnot* pComment, const CFX_ByteString& model,
                                                 const CFX_ByteString& filter) {
  if (!pComment)
    return nullptr;
  // Models are compared by class, so different model names of one class match each other.
  const int modelClass = MKA_StateModelClass(model);
  // The list counts from 1 and new states are added at its tail, so walking backwards meets the
  // newest first. Only states attached directly to the comment are seen.
  for (int i = pComment->m_StateAnnots.GetCount(); i >= 1; --i) {
    CReader_Annot* pState = pComment->m_StateAnnots.GetAt(i);
    CPDF_Dictionary* pDict = pState && pState->GetPDFAnnot() ? pState->GetPDFAnnot()->GetAnnotDict() : nullptr;
    if (!pDict || MKA_StateModelClass(pDict->GetString("StateModel")) != modelClass)
      continue;
    // The filter is a check on the newest state, not a search: with "Accepted" followed by
    // "Rejected", asking for "Accepted" gives null, because it is no longer in force.
    if (!filter.IsEmpty() && pDict->GetString("State") != filter)
      return nullptr;
    return pState;
  }
  return nullptr;
}

// Follows the chain in which each state hangs off the one before it. The walk goes by model class,
// but only states with exactly this model name are counted.
int CPDE_MarkupAnnot::CountStates(const CFX_ByteString& model) {
  int count = 0;
  std::set<CReader_Annot*> visited{this};
  CPDE_MarkupAnnot* pCurrent = this;
  for (int depth = 0; depth < kMKA_MaxLinkDepth; ++depth) {
    CReader_Annot* pNext = FindLatestState(pCurrent, model, CFX_ByteString());
    // The visited set ends the walk when states point back to one another.
    if (!pNext || !visited.insert(pNext).second)
      break;
    // FindLatestState returns only annotations with a dictionary, so this chain of calls needs no
    // check.
    if (pNext->GetPDFAnnot()->GetAnnotDict()->GetString("StateModel") == model)
      ++count;
    pCurrent = AsMarkup(pNext);
    if (!pCurrent)
      break;
  }
  return count;
}

// Walks exactly as CountStates does, so numbers from 1 to that count are valid; zero, negative or
// larger ones give null.
CReader_Annot* CPDE_MarkupAnnot::GetNthState(const CFX_ByteString& model, int n) {
  int count = 0;
  std::set<CReader_Annot*> visited{this};
  CPDE_MarkupAnnot* pCurrent = this;
  for (int depth = 0; depth < kMKA_MaxLinkDepth && n > 0; ++depth) {
    CReader_Annot* pNext = FindLatestState(pCurrent, model, CFX_ByteString());
    if (!pNext || !visited.insert(pNext).second)
      break;
    if (pNext->GetPDFAnnot()->GetAnnotDict()->GetString("StateModel") == model && ++count == n)
      return pNext;
    pCurrent = AsMarkup(pNext);
    if (!pCurrent)
      break;
  }
  return nullptr;
}

CFX_ByteString CPDE_MarkupAnnot::GetCurrentState(const CFX_ByteString& model) {
  // The last counted state is the one in force: with three states in the chain the third is read.
  // Without states the number is 0, GetNthState gives null and the result is empty.
  CReader_Annot* pState = GetNthState(model, CountStates(model));
  return pState ? pState->GetPDFAnnot()->GetAnnotDict()->GetString("State") : CFX_ByteString();
}

CReader_Annot* CPDE_MarkupAnnot::ApplyState(const CFX_ByteString& model, const CFX_ByteString& state) {
  IPDE_PEPage* pPage = GetPage();
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pPage || !pDict)
    return nullptr;
  const int modelClass = MKA_StateModelClass(model);
  // A model of class 1 keeps one record per comment: an existing one is updated in place with a
  // new state and date, and no further annotation is made.
  if (modelClass == 1) {
    if (CReader_Annot* pMarked = FindLatestState(this, model, CFX_ByteString())) {
      CPDF_Dictionary* pMarkedDict = pMarked->GetPDFAnnot()->GetAnnotDict();
      pMarkedDict->SetAtString("State", state);
      pMarkedDict->SetAtString("M", NowPDFDate());
      return pMarked;
    }
  }
  CReader_Annot* pNew = pPage->CreateAnnot("Text", CFX_FloatRect());
  CPDF_Dictionary* pNewDict = pNew && pNew->GetPDFAnnot() ? pNew->GetPDFAnnot()->GetAnnotDict() : nullptr;
  if (!pNewDict)
    return nullptr;
  pNewDict->SetAtInteger("F", 6);
  pNewDict->SetAtString("StateModel", model);
  pNewDict->SetAtString("State", state);
  pNewDict->SetAtString("M", NowPDFDate());
  CPDE_MarkupAnnot* pNewMarkup = AsMarkup(pNew);
  if (pNewMarkup)
    pNewMarkup->SetColor(0, 0);

  const CFX_WideString userName = CFX_WideString::FromUTF8(platform::GetUserName());
  IPDE_PEDocument* pDoc = pPage->GetDocument();
  CFX_WideString author = userName;
  // The user name is replaced by the default author when it is empty, when the document's state
  // value is 1, or for "Marked". The name set before stays in the variable as the input to that
  // call.
  if (userName.IsEmpty() || (pDoc && pDoc->GetStateValue() == 1) || state == "Marked")
    GetDefaultAuthor(author, GetApp(), nullptr);
  pNewDict->SetAtString("T", author);
  CFX_WideString contents = MKA_ReviewStateWord(state) + u" set by " + author;
  pNewDict->SetAtString("Contents", contents);
  pNewDict->SetAtInteger("F", kAnnotFlagHidden | kAnnotFlagPrint | kAnnotFlagNoZoom | kAnnotFlagNoRotate);
  if (pNewMarkup)
    pNewMarkup->ResetAppearance();

  CPDE_MarkupAnnot* pTarget = nullptr;
  // Class 1 states attach to the comment itself, which is where the lookup above finds them again.
  if (modelClass == 1) {
    pTarget = this;
  } else if (modelClass == 0) {
    // Review states form a chain: the new one answers the newest.
    pTarget = this;
    std::set<CReader_Annot*> visited{this};
    // Walks to the end of the chain. With states S1 and S2 on the comment, S3 must answer S2; if
    // it answered the comment, the walk of CountStates would go from the comment to S3, end there
    // and count 1 in place of 3.
    for (int depth = 0; depth < kMKA_MaxLinkDepth; ++depth) {
      CPDE_MarkupAnnot* pNext = AsMarkup(FindLatestState(pTarget, model, CFX_ByteString()));
      if (!pNext || !visited.insert(pNext).second)
        break;
      pTarget = pNext;
    }
  }
  if (pTarget && pTarget->GetAnnotDict()) {
    // The cached list is extended together with the dictionary, so the new state is found without
    // a rebuild.
    pTarget->m_StateAnnots.AddTail(pNew);
    // The link is a reference, so it can only be written when the target has an object number.
    if (pTarget->GetAnnotDict()->GetObjNum())
      pNewDict->SetAtReference("IRT", GetPDFDocument(), pTarget->GetAnnotDict()->GetObjNum());
  }
  return pNew;
}

void CPDE_MarkupAnnot::RefreshStateIcon() {
  // Climb from the state annotation to the comment it reviews.
  CPDE_MarkupAnnot* pCommented = this;
  std::set<CPDE_MarkupAnnot*> visited{this};
  // Every state in a review chain has the "Review" model, so the climb ends at the first
  // annotation without it, the reviewed comment. For S2 answering S1 answering a comment, that
  // takes two steps.
  for (int depth = 0; depth < kMKA_MaxLinkDepth && pCommented->GetStateModel() == "Review"; ++depth) {
    CPDE_MarkupAnnot* pNext = AsMarkup(pCommented->GetIRTAnnot());
    if (!pNext || !visited.insert(pNext).second)
      break;
    pCommented = pNext;
  }
  // Nothing was climbed: this is no review state, or its target was not found, so there is no icon
  // to update.
  if (pCommented == this)
    return;
  // The state is read anew from the comment, so the icon shows the newest state and not
  // necessarily the one this call started from.
  const CFX_ByteString state = pCommented->GetCurrentState("Review");
  // Replies have no popup, so the state of a reply goes to its item in the popup of the thread's
  // top comment; any other comment shows it in its own note.
  if (pCommented->IsReply()) {
    CPDE_MarkupAnnot* pTop = pCommented->GetThreadTop();
    if (pTop->m_pPopup)
      pTop->m_pPopup->SetItemState(pCommented, MKA_ReviewStateCode(state));
  } else if (pCommented->m_pPopup) {
    pCommented->m_pPopup->SetNoteState(state, nullptr);
  }
}

// ---------------------------------------------------------------------------
// Popup and hint

void CPDE_MarkupAnnot::CreatePopupFromDict(CPDF_Dictionary* pPopupDict) {
  // A popup object from an earlier call is replaced; deleting null is harmless on the first call.
  delete m_pPopup;
  m_pPopup = new CPDE_MarkupAnnotPopup(GetPage(), GetAnnotDict(), pPopupDict);
  m_pPopup->EnsurePopupAnnot();
}

CPDE_MarkupAnnotPopup* CPDE_MarkupAnnot::GetPopup(bool bCreate) {
  // This comes before everything else, so a kind without popup support gets null even if OnLoaded
  // made a popup object for it.
  if (!SupportsPopup())
    return nullptr;
  IPDE_PEDocument* pDoc = GetPage() ? GetPage()->GetDocument() : nullptr;
  // A missing popup is made only on request and when the document's permission check passes, so
  // callers must expect null even with bCreate.
  if (!m_pPopup && bCreate && pDoc && pDoc->IsAllowed(32)) {
    m_pPopup = new CPDE_MarkupAnnotPopup(GetPage(), GetAnnotDict(), nullptr);
    m_pPopup->EnsurePopupAnnot();
    const CFX_FloatRect rect = m_pPopup->GetRect();
    // Written as negated comparisons so that a rectangle with a NaN side also counts as empty and
    // gets the default place.
    if (!(rect.right > rect.left) || !(rect.top > rect.bottom))
      m_pPopup->PlaceAtDefault();
  }
  return m_pPopup;
}

void CPDE_MarkupAnnot::DestroyPopup() {
  if (!m_pPopup)
    return;
  // The annotation must be removed while the popup object still exists, since that object does the
  // removal.
  m_pPopup->RemovePopupAnnot();
  delete m_pPopup;
  m_pPopup = nullptr;
}

// Drops only the popup object, without asking it to remove the popup annotation; DestroyPopup does
// both.
void CPDE_MarkupAnnot::ReleasePopup() {
  delete m_pPopup;
  m_pPopup = nullptr;
}

CPDF_Dictionary* CPDE_MarkupAnnot::GetPopupAnnotDict() {
  // Passing false keeps this a pure lookup that creates no popup.
  CPDE_MarkupAnnotPopup* pPopup = GetPopup(false);
  CReader_Annot* pAnnot = pPopup ? pPopup->GetPopupAnnot() : nullptr;
  return pAnnot && pAnnot->GetPDFAnnot() ? pAnnot->GetPDFAnnot()->GetAnnotDict() : nullptr;
}

void CPDE_MarkupAnnot::ShowHint(HWND hParent, const POINT& point) {
  CFX_WideString author;
  GetTitle(author);
  const CFX_WideString contents = GetContents();
  if (author.IsEmpty() && contents.IsEmpty())
    return;
  // One hint at a time: a hint already shown stays unchanged until CloseHint is called.
  if (m_pHint)
    return;
  // Text runs left to right unless the first paragraph of the rich text says "rtl". Rich text that
  // cannot be parsed leaves it so.
  bool bRTL = false;
  const CFX_ByteString rich = GetRichContents().UTF8Encode();
  if (CXML_Element* pRoot = CXML_Element::Parse(rich.c_str(), rich.GetLength())) {
    if (CXML_Element* pP = pRoot->GetElement("", "p")) {
      CFX_WideString dir;
      bRTL = pP->GetAttrValue("dir", dir) && dir.CompareNoCase(u"rtl") == 0;
    }
    // The parsed tree belongs to the caller; the attribute has been copied out by now.
    delete pRoot;
  }
  m_pHint = CreatePopupHint(GetApp(), hParent);
  if (!m_pHint)
    return;
  m_pHint->SetContents(author);
  m_pHint->SetTitle(contents);
  // Placed 20 units below the given point, so the hint does not cover what it describes.
  m_pHint->SetAnchor(POINT{point.x, point.y + 20});
  m_pHint->SetTransparency(bRTL ? 1 : 0);
  m_pHint->Show(1);
}

void CPDE_MarkupAnnot::CloseHint() {
  if (!m_pHint)
    return;
  DestroyPopupHint(m_pHint);
  // The null pointer lets ShowHint open a new hint and makes a second close do nothing.
  m_pHint = nullptr;
}

bool CPDE_MarkupAnnot::CanShowPopup() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  const int flags = pDict ? pDict->GetInteger("F") : 0;
  // Hidden or invisible comments are refused first. A no-view comment is refused too, unless its
  // toggle flag is set, and after that the comment's own switch decides.
  if (flags & (kAnnotFlagInvisible | kAnnotFlagHidden))
    return false;
  if ((flags & kAnnotFlagNoView) && !(flags & kAnnotFlagToggleNoView))
    return false;
  return m_bPopupEnabled != 0;
}

// ---------------------------------------------------------------------------
// Rich contents

CFX_WideString CPDE_MarkupAnnot::GetRichContents() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return CFX_WideString();
  // A missing entry is built and stored, so this getter can change the document. Use
  // PeekRichContents where the dictionary must stay as it is.
  if (!pDict->KeyExist("RC"))
    BuildRichContents();
  return pDict->GetUnicodeText("RC");
}

void CPDE_MarkupAnnot::SetRichContents(const CFX_WideString& xhtml) {
  if (CPDF_Dictionary* pDict = GetAnnotDict())
    pDict->SetAtString("RC", xhtml);
}

CFX_WideString CPDE_MarkupAnnot::PeekRichContents() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pDict)
    return CFX_WideString();
  // Gives the same text as GetRichContents but does not store what it builds.
  return pDict->KeyExist("RC") ? pDict->GetUnicodeText("RC") : MakeRichContents();
}

// Replaces an existing "RC"; callers that want to keep one check for the key first.
void CPDE_MarkupAnnot::BuildRichContents() {
  if (GetAnnotDict())
    SetRichContents(MakeRichContents());
}

// Builds a body holding one paragraph and one span with the plain contents. Font, size and colour
// come from the default appearance or the appearance stream, so those should be up to date when
// this is called.
CFX_WideString CPDE_MarkupAnnot::MakeRichContents() {
  auto* pBody = new CXML_Element("body");
  pBody->SetAttrValue("xmlns", u"http://www.w3.org/1999/xhtml");
  pBody->SetAttrValue("xmlns:xfa", u"http://www.xfa.org/schema/xfa-data/1.0/");
  pBody->SetAttrValue("xfa:APIVersion", u"Acroform:2.7.0.0");
  pBody->SetAttrValue("xfa:spec", u"2.1");
  auto* pP = new CXML_Element("p");
  IPDE_PEDocument* pDoc = GetPage() ? GetPage()->GetDocument() : nullptr;
  if (pDoc) {
    IPDE_App* pApp = pDoc->GetApp();
    // The interface language is the default for both registry values. The stored direction is used
    // only if the enabling value is nonzero; otherwise the language decides.
    const int languageRTL = pApp ? pApp->IsRTLLanguage() : 0;
    bool bRTL = languageRTL != 0;
    if (IReader_RegistryManager* pRegistry = pApp ? pApp->GetRegistryManager() : nullptr) {
      if (pRegistry->GetInt(u"ContentEditor\\Editing", u"MPDirectionEnabled", languageRTL))
        bRTL = pRegistry->GetInt(u"ContentEditor\\Editing", u"MPDirection", languageRTL) != 0;
    }
    pP->SetAttrValue("style", bRTL ? CFX_WideString(u"text-align:right") : CFX_WideString(u"text-align:left"));
    pP->SetAttrValue("dir", bRTL ? CFX_WideString(u"rtl") : CFX_WideString(u"ltr"));
  }
  auto* pSpan = new CXML_Element("span");
  // The name from the default appearance also serves as the resource key for GetAPFontInfo below,
  // with "Helvetica" standing in when there is none.
  CFX_ByteString font = GetDAFontName();
  if (font.IsEmpty())
    font = "Helvetica";
  std::string lower(font.AsStringView());
  std::string upper = lower;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // A first guess from the name: "bold" may stand anywhere, the slant only at the end, so
  // "Arial-BoldItalic" gives both. The lengths are tested first because compare throws if its
  // start lies beyond the string.
  bool bBold = lower.find("bold") != std::string::npos;
  bool bItalic = lower.size() >= 6 && (lower.compare(lower.size() - 6, 6, "italic") == 0 ||
                                       (lower.size() >= 7 && lower.compare(lower.size() - 7, 7, "oblique") == 0));
  font = PDF_NameDecode(font.AsStringView());
  // A font found in the appearance stream overrides the name and both guesses; otherwise all three
  // stay as they are.
  GetAPFontInfo(font, bBold, bItalic);
  const COLORREF color = GetTextColor();
  // A comma, not a semicolon, follows the line height.
  const std::string style = FX_FormatCLocale(
      "line-height:%gpt,font-size:%gpt;font-style:%s;font-weight:%s;color:#%02X%02X%02X;font-family:",
      static_cast<double>(GetLineLeading()), static_cast<double>(GetFontSize()), bItalic ? "italic" : "normal",
      bBold ? "bold" : "normal", MKA_Red(color), MKA_Green(color), MKA_Blue(color));
  pSpan->SetAttrValue("style", CFX_WideString::FromUTF8(style) + CFX_WideString::FromUTF8(font.AsStringView()));
  pSpan->AddChildContent(GetContents());
  // Each parent takes over its child, so the order runs from span to paragraph to body.
  pP->AddChildElement(pSpan);
  pBody->AddChildElement(pP);
  const CFX_ByteString text = "<?xml version=\"1.0\"?>" + pBody->OutputStream();
  // Frees the whole tree, paragraph and span included; the text has already been written out.
  delete pBody;
  return CFX_WideString::FromUTF8(text.AsStringView());
}

CFX_ByteString CPDE_MarkupAnnot::GetDAFontName() {
  CPDE_MarkupAnnotDefAppearance da;
  if (!GetDefaultAppearance(da))
    return CFX_ByteString();
  CFX_ByteString name;
  float size = 0;
  da.GetFont(name, size);
  return name;
}

bool CPDE_MarkupAnnot::GetAPFontInfo(CFX_ByteString& name, bool& bBold, bool& bItalic) {
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Dictionary* pAP = pDict ? pDict->GetDict("AP") : nullptr;
  CPDF_Stream* pNormal = pAP ? pAP->GetStream("N") : nullptr;
  CPDF_Dictionary* pResources = pNormal ? pNormal->GetDict()->GetDict("Resources") : nullptr;
  CPDF_Dictionary* pFonts = pResources ? pResources->GetDict("Font") : nullptr;
  // The incoming name is the key in the stream's font resources. Any missing step on the way ends
  // in the false return, with the three arguments unchanged.
  CPDF_Dictionary* pFontDict = pFonts ? pFonts->GetDict(name.AsStringView()) : nullptr;
  CPDF_Font* pFont = pFontDict && GetPDFDocument() ? CPDF_Font::LoadFont(GetPDFDocument(), pFontDict) : nullptr;
  if (!pFont)
    return false;
  bBold = MKA_IsBoldFontName(pFont->GetBaseFont());
  bItalic = MKA_IsItalicFontName(pFont->GetBaseFont());
  const CFX_ByteString family = pFont->GetFamilyName();
  // On success the resource key is replaced by the font's family name, unless the font reports
  // none.
  if (!family.IsEmpty())
    name = family;
  return true;
}

float CPDE_MarkupAnnot::GetLineLeading() {
  CPDE_MarkupAnnotDefAppearance da;
  GetDefaultAppearance(da);
  return da.GetLineLeading();
}

float CPDE_MarkupAnnot::GetFontSize() {
  CPDE_MarkupAnnotDefAppearance da;
  GetDefaultAppearance(da);
  CFX_ByteString name;
  float size = 0;
  da.GetFont(name, size);
  // A font named in the default appearance settles the size, even if that size is 0. The stream is
  // searched only when no font is named.
  if (!name.IsEmpty())
    return size;
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Dictionary* pAP = pDict ? pDict->GetDict("AP") : nullptr;
  CPDF_Stream* pNormal = pAP ? pAP->GetStream("N") : nullptr;
  CPDF_Dictionary* pResources = pNormal ? pNormal->GetDict()->GetDict("Resources") : nullptr;
  CPDF_Dictionary* pFonts = pResources ? pResources->GetDict("Font") : nullptr;
  if (!pFonts)
    return 0;
  const std::string content = StreamText(pNormal);
  // Looks for "/Key number Tf" for each font of the stream's resources. In "/F1 12 Tf" the needle
  // "/F1" is followed by a space, the digits give 12, and "Tf" after the next space confirms it.
  for (const CFX_ByteString& key : pFonts->GetKeys()) {
    CPDF_Dictionary* pFont = pFonts->GetDict(key.AsStringView());
    if (!pFont || pFont->GetString("Type") != "Font")
      continue;
    const std::string needle = "/" + std::string(key.AsStringView());
    for (size_t pos = content.find(needle); pos != std::string::npos; pos = content.find(needle, pos + 1)) {
      size_t i = pos + needle.size();
      // The key must end here: searching for "/F1" also hits "/F12 9 Tf", where the next character
      // is a 2 and not white space.
      if (i >= content.size() || !IsPdfSpace(content[i]))
        continue;
      while (i < content.size() && IsPdfSpace(content[i]))
        ++i;
      const size_t numStart = i;
      while (i < content.size() && (std::isdigit(static_cast<unsigned char>(content[i])) || content[i] == '.'))
        ++i;
      // Without digits, or with something other than white space behind them, this is no font
      // size, and the search goes on behind this hit.
      if (i == numStart || i >= content.size() || !IsPdfSpace(content[i]))
        continue;
      const float value = static_cast<float>(FX_atof(content.substr(numStart, i - numStart)));
      while (i < content.size() && IsPdfSpace(content[i]))
        ++i;
      // A size of 0 is passed over, so a later setting of the font can still supply one; when none
      // does, the result is 0.
      if (value != 0 && content.compare(i, 2, "Tf") == 0)
        return value;
    }
  }
  return 0;
}

// Tries the first text block of the appearance stream, then the default appearance, and gives
// black when neither sets a colour.
COLORREF CPDE_MarkupAnnot::GetTextColor() {
  CPDF_Dictionary* pDict = GetAnnotDict();
  CPDF_Dictionary* pAP = pDict ? pDict->GetDict("AP") : nullptr;
  const std::string content = StreamText(pAP ? pAP->GetStream("N") : nullptr);
  const size_t bt = content.find("BT");
  const size_t et = content.find("ET");
  // Both marks must be present and in order, otherwise the substring length below would wrap
  // around.
  if (bt != std::string::npos && et != std::string::npos && et > bt) {
    const std::string text = content.substr(bt, et - bt);
    const size_t rg = text.find("rg");
    if (rg != std::string::npos) {
      // The last three operands before "rg".
      std::vector<std::string> tokens;
      std::string current;
      // Splits the text before "rg" at white space. For "BT 1 0 0 rg" the tokens are BT, 1, 0 and
      // 0, and the last three form the red operand list.
      for (char c : text.substr(0, rg)) {
        if (IsPdfSpace(c)) {
          if (!current.empty())
            tokens.push_back(current);
          current.clear();
        } else {
          current += c;
        }
      }
      if (!current.empty())
        tokens.push_back(current);
      if (tokens.size() >= 3) {
        const std::string part = tokens[tokens.size() - 3] + " " + tokens[tokens.size() - 2] + " " +
                                 tokens[tokens.size() - 1] + " rg";
        int type = 0;
        COLORREF color = 0;
        // The operands are put back into a small appearance string so that the parser of default
        // appearances reads them; a type of 0 means it found no colour.
        CPDE_MarkupAnnotDefAppearance(CFX_ByteString(part)).GetColor(type, color, false);
        if (type)
          return color;
      }
    }
  }
  CPDE_MarkupAnnotDefAppearance da;
  if (GetDefaultAppearance(da)) {
    int type = 0;
    COLORREF color = 0;
    da.GetColor(type, color, false);
    if (type)
      return color;
  }
  return 0;
}

CFX_ByteString CPDE_MarkupAnnot::GenerateUniqueName() {
  const CFX_WideString uuid = GenerateAnnotName();
  // The generated name is preferred; the form below is used only when that comes back empty.
  if (!uuid.IsEmpty())
    return uuid.UTF8Encode();
  // Without random bytes: time and clock, never failing.
  const unsigned long long t = static_cast<unsigned long long>(std::time(nullptr));
  const unsigned long long c = static_cast<unsigned long long>(std::clock());
  static unsigned counter = 0;
  // Grows with each call, so two fallback names made within the same second and clock tick still
  // differ.
  ++counter;
  return CFX_ByteString(FX_FormatCLocale("Quillon_AnntFlag__%X_%X_%X", static_cast<unsigned>(t ^ c),
                                         static_cast<unsigned>((t ^ c) + counter),
                                         static_cast<unsigned>((c + 1) * (counter * 2654435761u))));
}

// ---------------------------------------------------------------------------
// Tool defaults

void CPDE_MarkupAnnot::SaveTypeDefaults(IReader_RegistryManager* pRegistry, const CFX_WideString& flag) {
  if (!pRegistry)
    return;
  CFX_WideString prefix;
  // The flag takes precedence over the annotation's type; a type outside the short list leaves the
  // prefix empty, and then nothing is stored.
  if (flag == u"1") {
    prefix = u"Replace";
  } else {
    const CFX_ByteString type = GetType();
    for (const char* known : {"Underline", "Highlight", "Squiggly", "StrikeOut", "Caret"}) {
      if (type == known)
        prefix = CFX_WideString::FromUTF8(known);
    }
  }
  if (prefix.IsEmpty())
    return;
  // The getters leave these values alone when an entry is missing, so black and 100 are what gets
  // stored then.
  COLORREF color = 0;
  GetColor(color);
  int opacity = 100;
  GetOpacity(opacity);
  CFX_WideString author;
  GetTitle(author);
  // The prefix keeps the types apart within one section: a highlight is stored under
  // "Highlight_Color", "Highlight_Opacity" and "Highlight_Author".
  pRegistry->WriteInt(u"Comments", W(prefix + u"_Color"), static_cast<int>(color));
  pRegistry->WriteInt(u"Comments", W(prefix + u"_Opacity"), opacity);
  pRegistry->WriteString(u"Comments", W(prefix + u"_Author"), W(author));
}

// Like the other writers that take a section, it needs a registry that is not null. A comment
// without a readable width is stored as 1.
void CPDE_MarkupAnnot::SaveThickness(IReader_RegistryManager* pRegistry, const CFX_WideString& section) {
  int width = 1;
  if (!GetBorderWidth(width))
    width = 1;
  pRegistry->WriteInt(W(section), u"Thickness", width);
}

void CPDE_MarkupAnnot::SaveBorderType(IReader_RegistryManager* pRegistry, const CFX_WideString& section) {
  int effect = 0;
  int style = 1;
  const char16_t* text = u"Solid";
  // A cloudy effect hides the style, so it is tested first. The names are those that
  // MKA_ReadBorderType looks for.
  if (GetBorderEffect(effect) && effect == 1) {
    text = u"Cloudy";
  } else if (GetBorderStyle(style)) {
    // Indexed by style code; codes 0 and 1 both count as solid.
    static constexpr const char16_t* kNames[6] = {u"Solid", u"Solid", u"Dashed", u"Beveled", u"Inset", u"Underline"};
    text = style >= 0 && style <= 5 ? kNames[style] : u"Solid";
  }
  pRegistry->WriteString(W(section), u"BorderType", text);
}

void CPDE_MarkupAnnot::SaveDashPattern(IReader_RegistryManager* pRegistry, const CFX_WideString& section) {
  CPDE_MarkupAnnotDashPattern pattern;
  GetDashPattern(pattern);
  // The text is the phase followed by the pairs: phase 0 with the pair (3, 2) is written as "0 3
  // 2", the form MKA_ReadDashPattern takes apart.
  std::string text = std::to_string(pattern.GetPhase());
  for (uint32_t i = 0; i < pattern.GetCount(); ++i)
    text += " " + std::to_string(pattern.At(i).dash) + " " + std::to_string(pattern.At(i).gap);
  pRegistry->WriteString(W(section), u"DashPattern", W(CFX_WideString::FromUTF8(text)));
}

void CPDE_MarkupAnnot::SaveCloudyPattern(IReader_RegistryManager* pRegistry, const CFX_WideString& section) {
  int intensity = 0;
  if (!GetBorderIntensity(intensity))
    intensity = 0;
  pRegistry->WriteInt(W(section), u"CloudyPattern", intensity);
}

void CPDE_MarkupAnnot::SaveColor(IReader_RegistryManager* pRegistry, const CFX_WideString& section) {
  COLORREF color = 0;
  GetColor(color);
  pRegistry->WriteInt(W(section), u"Color", static_cast<int>(color));
}

void CPDE_MarkupAnnot::SaveFillColor(IReader_RegistryManager* pRegistry, const CFX_WideString& section) {
  COLORREF color = 0;
  int bNone = 0;
  // Without a fill only the marker is cleared and an older "FillColor" value stays in the section,
  // so readers should consult MKA_ReadHasSetting first.
  if (GetInteriorColor(color, bNone)) {
    pRegistry->WriteInt(W(section), u"HasSetting", 1);
    pRegistry->WriteInt(W(section), u"FillColor", static_cast<int>(color));
  } else {
    pRegistry->WriteInt(W(section), u"HasSetting", 0);
  }
}

void CPDE_MarkupAnnot::SaveLineStarting(IReader_RegistryManager* pRegistry, const CFX_WideString& section) {
  pRegistry->WriteString(W(section), u"LineStarting",
                         W(CFX_WideString::FromUTF8(LineEndingToName(GetLineStartStyle()).AsStringView())));
}

void CPDE_MarkupAnnot::SaveLineEnding(IReader_RegistryManager* pRegistry, const CFX_WideString& section) {
  pRegistry->WriteString(W(section), u"LineEnding",
                         W(CFX_WideString::FromUTF8(LineEndingToName(GetLineEndStyle()).AsStringView())));
}

void CPDE_MarkupAnnot::SaveOpacity(IReader_RegistryManager* pRegistry, const CFX_WideString& section) {
  int opacity = 100;
  if (!GetOpacity(opacity))
    opacity = 100;
  pRegistry->WriteInt(W(section), u"Opacity", opacity);
}

void CPDE_MarkupAnnot::SaveAuthor(IReader_RegistryManager* pRegistry, const CFX_WideString& section) {
  CFX_WideString author;
  GetTitle(author);
  IPDE_PEDocument* pDoc = GetPage() ? GetPage()->GetDocument() : nullptr;
  // With this document state the default author is cut out of the stored name, so that it is not
  // saved as a user's choice. An empty default is skipped, as there would be nothing to search
  // for.
  if (pDoc && pDoc->GetStateValue() == 1) {
    CFX_WideString defaultAuthor;
    GetDefaultAuthor(defaultAuthor, GetApp(), nullptr);
    if (!defaultAuthor.IsEmpty())
      author.Replace(defaultAuthor.AsStringView(), u"");
  }
  pRegistry->WriteString(W(section), u"Author", W(author));
}

void CPDE_MarkupAnnot::SaveSubject(IReader_RegistryManager* pRegistry, const CFX_WideString& section) {
  CFX_WideString subject;
  GetSubject(subject);
  pRegistry->WriteString(W(section), u"Subject", W(subject));
}

// Takes along what hangs off the comment; the comment's own annotation is not moved here, only its
// page pointer is changed. The reply and state lists must be current, because they decide what is
// moved, and group members stay behind.
void CPDE_MarkupAnnot::MoveToPage(IPDE_PEPage* pOldPage, IPDE_PEPage* pNewPage) {
  if (!pOldPage || !pNewPage)
    return;
  // Replies and states of every level, each moved once.
  std::set<CReader_Annot*> visited{this};
  std::vector<CPDE_MarkupAnnot*> stack{this};
  // Everything is collected first and moved afterwards, so the lists are not walked while the page
  // changes.
  std::vector<CReader_Annot*> toMove;
  while (!stack.empty() && static_cast<int>(visited.size()) <= kMKA_MaxLinkDepth) {
    CPDE_MarkupAnnot* pComment = stack.back();
    stack.pop_back();
    for (MKA_AnnotList* pList : {&pComment->m_Replies, &pComment->m_StateAnnots}) {
      for (int i = 1; i <= pList->GetCount(); ++i) {
        CReader_Annot* p = pList->GetAt(i);
        // An annotation reached by two paths or through a loop is moved only once.
        if (!p || !visited.insert(p).second)
          continue;
        toMove.push_back(p);
        if (CPDE_MarkupAnnot* pMarkup = AsMarkup(p))
          stack.push_back(pMarkup);
      }
    }
  }
  for (CReader_Annot* p : toMove) {
    pOldPage->MoveAnnotToPage(pNewPage, p);
    if (auto* pAnnot = dynamic_cast<CPDE_Annot*>(p))
      pAnnot->MarkReported();
  }
  // Set last, after the attached annotations have been moved.
  SetPage(pNewPage);
}

// ---------------------------------------------------------------------------
// Readers of tool defaults

bool MKA_ReadHasSetting(IReader_RegistryManager* pRegistry, const CFX_WideString& section, bool bDefault) {
  // Without a registry the default is the answer; a stored value other than 0 means yes.
  return pRegistry ? pRegistry->GetInt(W(section), u"HasSetting", bDefault ? 1 : 0) != 0 : bDefault;
}

namespace {

int ReadInt(IReader_RegistryManager* pRegistry, const CFX_WideString& section, const char16_t* name, int def) {
  return pRegistry ? pRegistry->GetInt(W(section), name, def) : def;
}

CFX_WideString ReadText(IReader_RegistryManager* pRegistry, const CFX_WideString& section, const char16_t* name,
                        const CFX_WideString& def) {
  // Starts from the default, which is the result when there is no registry.
  CFX_WideString out = def;
  if (pRegistry)
    pRegistry->GetString(out, W(section), name, W(def));
  return out;
}

}  // namespace

// These readers differ only in the key and pair up with the Save methods of the same names. The
// stored number is returned unchecked, so a caller that needs a range must enforce it.
int MKA_ReadThickness(IReader_RegistryManager* p, const CFX_WideString& s, int d) { return ReadInt(p, s, u"Thickness", d); }
int MKA_ReadCloudyPattern(IReader_RegistryManager* p, const CFX_WideString& s, int d) { return ReadInt(p, s, u"CloudyPattern", d); }
int MKA_ReadColor(IReader_RegistryManager* p, const CFX_WideString& s, int d) { return ReadInt(p, s, u"Color", d); }
int MKA_ReadFillColor(IReader_RegistryManager* p, const CFX_WideString& s, int d) { return ReadInt(p, s, u"FillColor", d); }
int MKA_ReadOpacity(IReader_RegistryManager* p, const CFX_WideString& s, int d) { return ReadInt(p, s, u"Opacity", d); }

int MKA_ReadBorderType(IReader_RegistryManager* pRegistry, const CFX_WideString& section, int nDefault) {
  // An empty default is passed in so that a missing entry matches no name and ends at nDefault.
  const CFX_WideString text = ReadText(pRegistry, section, u"BorderType", CFX_WideString());
  static constexpr const char16_t* kNames[6] = {u"Solid", u"Dashed", u"Beveled", u"Inset", u"Underline", u"Cloudy"};
  for (int i = 0; i < 6; ++i) {
    // Codes start at 1: "Solid" gives 1, "Dashed" 2 and "Cloudy" 6. Codes 1 to 5 are those of
    // GetBorderStyle, while cloudy is a border effect there.
    if (text == kNames[i])
      return i + 1;
  }
  return nDefault;
}

namespace {

int ReadEnding(IReader_RegistryManager* pRegistry, const CFX_WideString& section, const char16_t* name, int def) {
  const CFX_ByteString text = ReadText(pRegistry, section, name, CFX_WideString()).UTF8Encode();
  // "None" is tested by itself because LineEndingFromName also gives 0 for unknown text. So "None"
  // gives 0, "Circle" gives 2, and a missing or unknown name gives the default.
  if (text == "None")
    return 0;
  const int code = CPDE_MarkupAnnot::LineEndingFromName(text);
  return code ? code : def;
}

}  // namespace

int MKA_ReadLineStart(IReader_RegistryManager* p, const CFX_WideString& s, int d) { return ReadEnding(p, s, u"LineStarting", d); }
int MKA_ReadLineEnd(IReader_RegistryManager* p, const CFX_WideString& s, int d) { return ReadEnding(p, s, u"LineEnding", d); }

void MKA_ReadDashPattern(IReader_RegistryManager* pRegistry, const CFX_WideString& section,
                         const CPDE_MarkupAnnotDashPattern& def, CPDE_MarkupAnnotDashPattern& out) {
  // The default is put into the stored text form, so one parser handles both cases.
  std::string defText = std::to_string(def.GetPhase());
  for (uint32_t i = 0; i < def.GetCount(); ++i)
    defText += " " + std::to_string(def.At(i).dash) + " " + std::to_string(def.At(i).gap);
  const std::string text(
      ReadText(pRegistry, section, u"DashPattern", CFX_WideString::FromUTF8(defText)).UTF8Encode().AsStringView());
  std::vector<int> numbers;
  size_t pos = 0;
  while (pos < text.size()) {
    // Skipping runs of spaces keeps doubled or leading spaces from producing empty numbers.
    while (pos < text.size() && text[pos] == ' ')
      ++pos;
    const size_t end = text.find(' ', pos);
    const std::string word = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (!word.empty())
      numbers.push_back(FX_atoi(word));
    if (end == std::string::npos)
      break;
    pos = end + 1;
  }
  out.Clear();
  // Without any number the result is an empty pattern, not the default.
  if (numbers.empty())
    return;
  // The first number is the phase and pairs start at the second; a number left without a partner
  // is dropped. "0 3 2 1" gives phase 0 and the pair (3, 2).
  for (size_t i = 1; i + 1 < numbers.size(); i += 2)
    out.AddPair(numbers[i], numbers[i + 1]);
  out.SetPhase(numbers[0]);
  out.Normalize();
}

CFX_WideString MKA_ReadAuthor(IPDE_PEDocument* pDoc, IReader_RegistryManager* pRegistry,
                              const CFX_WideString& section, const CFX_WideString& def) {
  // For a nonzero document state the default author replaces both the stored name and the caller's
  // default.
  if (pDoc && pDoc->GetStateValue() != 0) {
    CFX_WideString author;
    GetDefaultAuthor(author, pDoc->GetApp(), nullptr);
    return author;
  }
  return ReadText(pRegistry, section, u"Author", def);
}

CFX_WideString MKA_ReadSubject(IReader_RegistryManager* pRegistry, const CFX_WideString& section,
                               const CFX_WideString& def) {
  return ReadText(pRegistry, section, u"Subject", def);
}

// ---------------------------------------------------------------------------
// XFDF attributes

void CPDE_MarkupAnnot::ExportXFDF(CXML_Element* pElement) {
  CPDE_Annot::ExportXFDF(pElement);
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pElement || !pDict)
    return;
  const CFX_ByteString created = pDict->GetString("CreationDate");
  if (!created.IsEmpty())
    pElement->SetAttrValue("creationdate", CFX_WideString::FromUTF8(created.AsStringView()));
  // Written as the stored fraction, not as a percentage.
  if (pDict->KeyExist("CA"))
    pElement->SetAttrValue("opacity", CFX_WideString::FromUTF8(FX_FloatToText(pDict->GetNumber("CA"))));
  CFX_WideString subject;
  if (GetSubject(subject))
    pElement->SetAttrValue("subject", subject);
  const CFX_ByteString intent = GetIntent();
  if (!intent.IsEmpty())
    pElement->SetAttrValue("intent", CFX_WideString::FromUTF8(intent.AsStringView()));

  // An export must not add a popup, so only an existing one is written.
  if (CPDE_MarkupAnnotPopup* pPopup = GetPopup(false)) {
    if (auto* pPopupAnnot = dynamic_cast<CPDE_Annot*>(pPopup->GetPopupAnnot())) {
      auto* pPopupElement = new CXML_Element("popup");
      pPopupAnnot->ExportXFDF(pPopupElement);
      // The tag is set after the popup annotation has filled the element, so it is "popup"
      // whatever that export set.
      pPopupElement->SetTag("popup");
      pPopupElement->SetAttrValue("open", pPopup->GetOpen() ? CFX_WideString(u"yes") : CFX_WideString(u"no"));
      pElement->AddChildElement(pPopupElement);
    }
  }
  const CFX_ByteString state = GetState();
  if (!state.IsEmpty())
    pElement->SetAttrValue("state", CFX_WideString::FromUTF8(state.AsStringView()));
  const CFX_ByteString model = GetStateModel();
  if (!model.IsEmpty())
    pElement->SetAttrValue("statemodel", CFX_WideString::FromUTF8(model.AsStringView()));
  if (CPDF_Dictionary* pIRT = IRTDict(pDict)) {
    const CFX_WideString target = pIRT->GetUnicodeText("NM");
    // The link is written by name, so a target without "NM" cannot be referred to and the reply
    // type is left out as well. The type is also omitted when "RT" is missing.
    if (!target.IsEmpty()) {
      pElement->SetAttrValue("inreplyto", target);
      const CFX_ByteString rt = pDict->GetString("RT");
      if (rt == "R")
        pElement->SetAttrValue("replyType", u"reply");
      else if (rt == "Group")
        pElement->SetAttrValue("replyType", u"group");
    }
  }
  // Because GetRichContents stores what it builds, exporting a comment without "RC" adds that
  // entry to the dictionary.
  const CFX_ByteString rich = GetRichContents().UTF8Encode();
  if (!rich.IsEmpty()) {
    if (CXML_Element* pRoot = CXML_Element::Parse(rich.c_str(), rich.GetLength(), TRUE)) {
      auto* pRich = new CXML_Element("contents-richtext");
      // The parsed tree passes to the new element and so must not be deleted here, unlike in
      // ShowHint.
      pRich->AddChildElement(pRoot);
      pElement->AddChildElement(pRich);
    }
  }
}

void CPDE_MarkupAnnot::ImportXFDF(CXML_Element* pElement) {
  // The base class runs first: the rich text built further down is made from the comment's
  // contents.
  CPDE_Annot::ImportXFDF(pElement);
  CPDF_Dictionary* pDict = GetAnnotDict();
  if (!pElement || !pDict)
    return;
  CFX_WideString value;
  // The text is stored as it comes, without being parsed; GetCreationDate interprets it later.
  if (pElement->GetAttrValue("creationdate", value))
    pDict->SetAtString("CreationDate", value.UTF8Encode());
  float opacity = 0;
  // A NaN or infinite opacity is dropped. Other values are stored without a range check;
  // GetOpacity limits them when reading.
  if (pElement->GetAttrFloat("opacity", opacity) && std::isfinite(opacity))
    pDict->SetAtNumber("CA", opacity);
  if (pElement->GetAttrValue("subject", value))
    SetSubject(value);
  // "intent" is preferred, and "IT" is consulted only when the element has no "intent" attribute
  // at all. An empty value leaves the present intent.
  if (pElement->HasAttr("intent") ? pElement->GetAttrValue("intent", value) : pElement->GetAttrValue("IT", value)) {
    if (!value.IsEmpty())
      SetIntent(value.UTF8Encode());
  }
  if (pElement->GetAttrValue("state", value))
    SetState(value.UTF8Encode());
  if (pElement->GetAttrValue("statemodel", value))
    SetStateModel(value.UTF8Encode());

  CXML_Element* pRich = pElement->GetElement("", "contents-richtext");
  // With no rich text in the element, "RC" is rebuilt so that it does not keep describing the old
  // contents. An element without a body leaves "RC" alone.
  if (pRich) {
    if (CXML_Element* pBody = pRich->GetElement("", "body"))
      SetRichContents(CFX_WideString::FromUTF8(pBody->OutputStream().AsStringView()));
  } else {
    BuildRichContents();
  }

  CFX_WideString target;
  pElement->GetAttrValue("inreplyto", target);
  CPDE_MarkupAnnot* pTarget = nullptr;
  bool bLoop = false;
  if (!target.IsEmpty() && GetPage()) {
    for (int i = 0; i < GetPage()->CountAnnots(); ++i) {
      CPDE_MarkupAnnot* p = AsMarkup(GetPage()->GetAnnot(i));
      // Only comments already on the page can be found, so a target has to be imported before its
      // replies. If several carry the name, the last one on the page is taken.
      if (p && p != this && p->GetAnnotDict() && p->GetAnnotDict()->GetUnicodeText("NM") == target)
        pTarget = p;
    }
    // A link that would lead back to this comment would close a loop: the
    // comment stays unlinked.
    std::set<CPDF_Dictionary*> visited;
    for (CPDF_Dictionary* pUp = pTarget ? pTarget->GetAnnotDict() : nullptr;
         pUp && static_cast<int>(visited.size()) < kMKA_MaxLinkDepth && visited.insert(pUp).second;
         pUp = IRTDict(pUp)) {
      // If B already answers A and A is now said to answer B, the walk goes from B to A, meets
      // this dictionary and drops the link.
      if (pUp == pDict) {
        pTarget = nullptr;
        bLoop = true;
        break;
      }
    }
  }
  CFX_WideString replyType;
  pElement->GetAttrValue("replyType", replyType);
  if (pTarget) {
    SetIRT(pTarget->GetAnnotDict());
    if (replyType == u"group")
      pDict->SetAtName("RT", "Group");
    // The target's lists must include this comment before the popup below rebuilds its items. A
    // group member is no item of the thread, so it needs no popup update.
    pTarget->RebuildRelations();
    if (replyType != u"group") {
      CPDE_MarkupAnnot* pTop = GetThreadTop();
      if (pTop->m_pPopup)
        pTop->m_pPopup->RebuildNoteItems(nullptr);
    }
  } else if (target.IsEmpty() || bLoop) {
    // A name that no comment of the page carries changes no link.
    pDict->RemoveAt("RT");
    if (pDict->KeyExist("IRT")) {
      // The old parent has to be looked up while "IRT" is still there; afterwards its lists are
      // rebuilt without this comment.
      CPDE_MarkupAnnot* pOldParent = AsMarkup(GetIRTAnnot());
      pDict->RemoveAt("IRT");
      if (pOldParent)
        pOldParent->RebuildRelations();
    }
  }

  if (CXML_Element* pPopupElement = pElement->GetElement("", "popup")) {
    // Here a missing popup may be created; null is still possible when the kind has none or the
    // document does not permit it.
    if (CPDE_MarkupAnnotPopup* pPopup = GetPopup(true)) {
      if (auto* pPopupAnnot = dynamic_cast<CPDE_Annot*>(pPopup->GetPopupAnnot()))
        pPopupAnnot->ImportXFDF(pPopupElement);
      CFX_WideString open;
      pPopupElement->GetAttrValue("open", open);
      // A missing "open" attribute leaves the text empty and so closes the popup.
      pPopup->SetOpen(open == u"yes");
      float x = 0;
      float y = 0;
      // The note is positioned from the centre of the comment's rectangle.
      GetCenter(x, y);
      pPopup->SetNotePosition(x, y, nullptr);
      IPDE_PageView* pFirst = GetPage() ? GetPage()->GetPageViewAt(0) : nullptr;
      // Only a note that already exists in the first page view is shown or hidden and given new
      // items; an import does not open one by itself.
      if (pFirst && pPopup->FindNote(pFirst)) {
        pPopup->ShowNote(pPopup->GetOpen(), nullptr);
        pPopup->RebuildNoteItems(nullptr);
      }
    }
  }
}
