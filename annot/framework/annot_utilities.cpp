/*
 * Looks up texts and annotation facts, computes view rotation and device rectangles, and parses
 * numbers and colours for the annotation classes. The functions keep no state. The lookups accept
 * a null annotation or page view and then give null, an empty value or a plain default, so callers
 * can chain them.
 */
#include "annot/framework/annot_utilities.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "annot/framework/CPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Page.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/window_handles.h"

namespace annot {

CFX_WideString LoadText(IPDE_App* pApp, UINT nId) {
  CFX_WideString text;
  if (pApp)
    pApp->LoadLangString(text, "Quillon", nId);
  // The resource table is the fallback, both without an application and when the language lookup
  // left the text empty.
  if (text.IsEmpty())
    text = platform::LoadResString("Quillon", nId);
  return text;
}

CPDE_Annot* AsPDEAnnot(CReader_Annot* pAnnot) { return dynamic_cast<CPDE_Annot*>(pAnnot); }

IPDE_PEDocument* DocumentOf(CReader_Annot* pAnnot) {
  IPDE_PEPage* pPage = pAnnot ? pAnnot->GetPage() : nullptr;
  return pPage ? pPage->GetDocument() : nullptr;
}

CFX_ByteString KindOf(CReader_Annot* pAnnot) { return pAnnot ? pAnnot->GetKindName() : CFX_ByteString(); }

bool IsLocked(CReader_Annot* pAnnot) { return pAnnot && (pAnnot->GetFlags() & 0x80) != 0; }

bool IsModifiable(CReader_Annot* pAnnot) {
  CPDE_Annot* pPDE = AsPDEAnnot(pAnnot);
  // A null annotation also counts as modifiable, because the cast gives null for it.
  return !pPDE || pPDE->IsModifiable();
}

CFX_FloatRect PageRectOf(CReader_Annot* pAnnot) {
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  return pPDFAnnot ? pPDFAnnot->GetRect() : CFX_FloatRect();
}

int ViewQuarterTurns(IPDE_PageView* pPageView) {
  IPDE_DocView* pDocView = pPageView ? pPageView->GetDocView() : nullptr;
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  const int turns = (pPDFPage ? pPDFPage->GetPageRotation() : 0) + (pDocView ? pDocView->GetRotation() : 0);
  // The remainder keeps the sign of the sum in C++, so 4 is added before the second one: -1
  // becomes 3, and 3 + 2 turns become 1.
  return (turns % 4 + 4) % 4;
}

FX_RECT Inflated(const FX_RECT& rect, int by) {
  return FX_RECT(rect.left - by, rect.top - by, rect.right + by, rect.bottom + by);
}

FX_RECT Offset(const FX_RECT& rect, int dx, int dy) {
  return FX_RECT(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
}

FX_RECT UnionOf(const FX_RECT& a, const FX_RECT& b) {
  return FX_RECT(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

FX_RECT SegmentBox(const PDE_Point& a, const PDE_Point& b) {
  FX_RECT r(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  if (r.left == r.right) {
    --r.left;
    ++r.right;
  }
  if (r.top == r.bottom) {
    --r.top;
    ++r.bottom;
  }
  return r;
}

void InvalidateDeviceRect(IPDE_PageView* pPageView, const FX_RECT& rect) {
  HWND hWnd = pPageView ? pPageView->GetWindowHandle() : nullptr;
  if (!hWnd)
    return;
  platform::WinRect area;
  area.left = rect.left;
  area.top = rect.top;
  area.right = rect.right;
  area.bottom = rect.bottom;
  platform::InvalidateRect(hWnd, &area);
}

// Reads a number the way "%f" does (leading white space, an optional sign)
// from position `pos`; true with a finite value.
bool ReadNumber(const CFX_ByteString& text, int& pos, float& value) {
  const char* begin = text.c_str();
  const int length = text.GetLength();
  while (pos < length && (begin[pos] == ' ' || begin[pos] == '\t' || begin[pos] == '\n' || begin[pos] == '\r'))
    ++pos;
  if (pos < length && begin[pos] == '+')
    ++pos;
  // from_chars skips no white space and takes no plus sign, hence the steps above. It ignores the
  // locale, so "1.5" reads the same under a decimal comma.
  double parsed = 0;
  const auto result = std::from_chars(begin + pos, begin + length, parsed);
  // The limit lies just below the largest float, so the narrowing further down cannot overflow. On
  // failure `value` is untouched, but `pos` may already have passed white space and a sign.
  if (result.ec != std::errc() || !std::isfinite(parsed) || std::fabs(parsed) > 3.4e38)
    return false;
  // `pos` ends on the first unread character: "12.5,3" read from 0 leaves it at 4, on the comma.
  pos = static_cast<int>(result.ptr - begin);
  value = static_cast<float>(parsed);
  return true;
}

// "RRGGBB" read as "%X"; false for anything that is not hexadecimal.
bool ParseHexColor(const CFX_WideString& text, unsigned& value) {
  const CFX_ByteString bytes = text.UTF8Encode();
  const char* begin = bytes.c_str();
  const char* end = begin + bytes.GetLength();
  const auto result = std::from_chars(begin, end, value, 16);
  // The whole text must be consumed. "FF00G0" stops at the G and fails, though `value` already
  // holds 0xFF00 by then; empty text fails too.
  return result.ec == std::errc() && result.ptr == end;
}

}  // namespace annot
