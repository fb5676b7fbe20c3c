/*
 * Stateless helpers that convert units, compare geometry with a tolerance and check files and
 * documents before they are used. The checks run from cheap to costly: a profile is measured
 * before it is read, and a PDF passes its permission tests before its form and trailer entries are
 * looked at. Failure is reported through the return value (null, 0, -1, an enum value or the
 * unchanged path), so callers have to test it. The stream reader is the one routine that fills a
 * caller's buffer piece by piece.
 */
#include "pagedesign/format/page_design_utils.h"

#include <glob.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"

namespace {

// 72 points to the inch over 2.54 cm to the inch; the millimetre cases divide by a further ten.
constexpr float kPointsPerCm = 28.346457f;

// The limits themselves count as equal, and a NaN on either side compares as different.
bool Within(float a, float b, float tolerance) {
  const float d = a - b;
  return -tolerance <= d && d <= tolerance;
}

bool IsWordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The key found with a word boundary on both sides, as "\bkey\b" would.
bool HasWholeWord(const std::string& text, const std::string& key) {
  if (key.empty()) return true;
  // The search resumes one character further on, so a rejected hit does not hide a later one: "id"
  // fails inside "grid" but is still found in "grid id".
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    // A boundary lies where a word character meets a non-word one. The start and end of the text
    // act as non-word, so there the key's own first or last character decides.
    const bool before = at == 0 ? IsWordChar(key.front())
                                : IsWordChar(text[at - 1]) != IsWordChar(key.front());
    const size_t end = at + key.size();
    const bool after = end == text.size() ? IsWordChar(key.back())
                                          : IsWordChar(text[end]) != IsWordChar(key.back());
    if (before && after) return true;
  }
  return false;
}

}  // namespace

// A larger user unit makes the same length a smaller number: 1 inch gives 72 with a user unit of 1
// and 36 with 2. Percent becomes a fraction (50 gives 0.5), and unit 0 or an unknown unit leaves
// the value alone. For inches, mm and cm `u` must not be zero.
float UnitToPoints(float value, float u, int unit) {
  switch (unit) {
    case 1: return static_cast<float>(value * 72.0f / u);
    case 2: return static_cast<float>(value * kPointsPerCm / (u * 10.0f));
    case 3: return static_cast<float>(value * kPointsPerCm / u);
    case 4: return static_cast<float>(value * 12.0f);
    case 10: return static_cast<float>(value / 100.0f);
    default: return value;
  }
}

// Inverse of UnitToPoints case by case, so the two switches have to change together: 36 with a
// user unit of 2 is 1 inch again.
float PointsToUnit(float value, float u, int unit) {
  switch (unit) {
    case 1: return static_cast<float>(value * u / 72.0f);
    case 2: return static_cast<float>(value * u * 10.0f / kPointsPerCm);
    case 3: return static_cast<float>(value * u / kPointsPerCm);
    case 4: return static_cast<float>(value / 12.0f);
    case 10: return static_cast<float>(value * 100.0f);
    default: return value;
  }
}

bool NearlyEqual3(float a, float b) { return Within(a, b, 0.001f); }
bool NearlyEqual4(float a, float b) { return Within(a, b, 0.0001f); }

bool MatrixNearlyEqual(const CFX_Matrix& m1, const CFX_Matrix& m2) {
  return NearlyEqual4(m1.a, m2.a) && NearlyEqual4(m1.b, m2.b) && NearlyEqual4(m1.c, m2.c) &&
         NearlyEqual4(m1.d, m2.d) && NearlyEqual4(m1.e, m2.e) && NearlyEqual4(m1.f, m2.f);
}

bool BoxNearlyEqual(const CFX_FloatRect& r1, const CFX_FloatRect& r2) {
  return NearlyEqual4(r1.left, r2.left) && NearlyEqual4(r1.right, r2.right) &&
         NearlyEqual4(r1.bottom, r2.bottom) && NearlyEqual4(r1.top, r2.top);
}

PDE_ProfileCheck CheckProfileFileContent(const std::string& path,
                                         const std::vector<std::string>& keys) {
  struct stat info {};
  // A folder or device counts as Missing too, so the size used below is that of a regular file.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return PDE_ProfileCheck::Missing;
  if (static_cast<uint64_t>(info.st_size) > kPDE_MaxProfileFileSize)
    return PDE_ProfileCheck::TooLarge;
  std::ifstream in(path, std::ios::binary);
  if (!in) return PDE_ProfileCheck::Missing;
  std::string text(static_cast<size_t>(info.st_size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // The file may have become shorter since its size was taken; cutting to the count read keeps
  // filler zeros out of the search.
  text.resize(static_cast<size_t>(in.gcount()));
  for (const std::string& key : keys) {
    if (!HasWholeWord(text, key)) return PDE_ProfileCheck::KeyMissing;
  }
  return PDE_ProfileCheck::Usable;
}

CPDF_Document* IsUsablePDFDocument(CPDF_Parser* pParser) {
  constexpr DWORD kModify = 8;
  if (!pParser || !(pParser->GetPermissions() & kModify)) return nullptr;
  CPDF_Document* pDoc = pParser->GetDocument();
  if (!pDoc) return nullptr;
  // Opening with the owner password lifts the user restrictions, so the document's user
  // permissions matter only for everyone else.
  if (!pParser->IsOwner() && !(pDoc->GetUserPermissions() & kModify)) return nullptr;
  CPDF_Dictionary* pRoot = pDoc->GetRoot();
  CPDF_Dictionary* pForm = pRoot ? pRoot->GetDict("AcroForm") : nullptr;
  if (pForm && pForm->GetElementValue("XFA") && pRoot->GetBoolean("NeedsRendering"))
    return nullptr;
  CPDF_Dictionary* pTrailer = pParser->GetTrailer();
  CPDF_Dictionary* pWrapper = pTrailer ? pTrailer->GetDict("Wrapper") : nullptr;
  if (pWrapper && pWrapper->GetString("Type") == "TessalMSRMS") return nullptr;
  return pDoc->GetPageCount() > 0 ? pDoc : nullptr;
}

CFX_WideString ResolveFilePath(const CFX_WideString& path) {
  if (path.IsEmpty()) return path;
  glob_t found{};
  CFX_WideString result = path;
  // With no flags glob sorts its matches, so the first in that order wins: "/a/x*.pdf" finding
  // "/a/x1.pdf" and "/a/x2.pdf" gives "x1.pdf".
  if (::glob(path.UTF8Encode().c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
    const std::string first = found.gl_pathv[0];
    const size_t slash = first.rfind('/');
    result = CFX_WideString::FromUTF8(slash == std::string::npos ? first : first.substr(slash + 1));
  }
  ::globfree(&found);
  return result;
}

int GetDisplayedPageBox(const CPDF_Page* pPage, CFX_FloatRect* box) {
  if (!pPage || !box) return 0;
  *box = pPage->GetPageBBox();
  CPDF_Object* pRotate = pPage->GetPageAttr("Rotate");
  pRotate = pRotate ? pRotate->GetDirect() : nullptr;
  if (!pRotate || !pRotate->IsNumber()) return 0;
  const float value = pRotate->GetNumber();
  // Converting a float beyond the range of int is undefined, so such values are turned away before
  // the cast.
  if (!std::isfinite(value) || std::fabs(value) > 1e9f) return 0;
  // Division and remainder keep the sign, hence the correction: -90 gives -1 and then 3, while 450
  // gives 5 and then 1.
  int q = (static_cast<int>(value) / 90) % 4;
  if (q < 0) q += 4;
  const CFX_FloatRect b = *box;
  switch (q) {
    // For a box of 0, 0, 612, 792 this yields 0, 612, 792, 0: 792 wide and, in absolute terms, 612
    // high.
    case 1: *box = CFX_FloatRect(b.bottom, b.right, b.top, b.left); break;
    case 2: *box = CFX_FloatRect(b.right, b.top, b.left, b.bottom); break;
    case 3: *box = CFX_FloatRect(b.top, b.left, b.bottom, b.right); break;
    default: break;
  }
  return q;
}

CFX_WideString FormatPaddedNumber(int64_t value, int digits) {
  char text[32];
  std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(value));
  std::string out = text;
  if (digits > 0 && out.size() < static_cast<size_t>(digits))
    out.insert(0, static_cast<size_t>(digits) - out.size(), '0');
  return CFX_WideString::FromUTF8(out);
}

int ReadDecodedData(const CPDF_Stream* pStream, size_t limit, std::vector<BYTE>* pOut) {
  pOut->clear();
  if (!pStream) return 0;
  if (CPDF_Document* pBackend = pStream->GetBackendDocument()) {
    // Decoded in pieces, so that the limit is known before the data are.
    bool tooLong = false;
    const int read = pBackend->ReadStreamPieces(
        pStream->GetBackendObjNum(),
        [pOut, limit, &tooLong](const BYTE* pData, size_t size) {
          // Written as a subtraction to avoid overflow; it cannot wrap, because accepted pieces
          // never take the buffer past the limit. Data of exactly `limit` bytes pass.
          if (size > limit - pOut->size()) {
            tooLong = true;
            return false;
          }
          pOut->insert(pOut->end(), pData, pData + size);
          return true;
        },
        nullptr);
    if (read == 1 && !tooLong) return 1;
    pOut->clear();
    return tooLong ? -1 : 0;
  }
  CPDF_StreamAcc acc;
  if (!acc.LoadAllData(pStream)) return 0;
  if (acc.GetSize() > limit) return -1;
  *pOut = acc.DetachData();
  return 1;
}
