/*
 * Splits the bytes of a content stream into tokens and builds operand objects from them. NextToken
 * moves m_Pos past one token and leaves its first byte in m_TokenStart; ReadObject takes that
 * token and, for arrays and dictionaries, pulls more through NextToken and calls itself for the
 * elements. Inline images need a fixed order of calls: ReadInlineImageDict stops right after "ID",
 * and ReadInlineImageData must follow with no token read in between, since the bytes there are
 * image data. Unterminated strings, arrays and dictionaries end with the data instead of failing.
 */
#include "engine/pdf/CPDF_ContentLexer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/core/fx_number_text.h"
#include "engine/core/fx_pdf_string.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Boolean.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Null.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_String.h"

namespace {

// An integer token as read, saturated to 64 bits (an int would cut it).
int64_t ParseInteger64(const CFX_ByteString& text) {
  const char* p = text.c_str();
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  uint64_t v = 0;
  // Reading stops at the first other byte, so a token such as "1-2", which NextToken passes as a
  // number, gives 1.
  for (; *p >= '0' && *p <= '9'; ++p) {
    const unsigned d = static_cast<unsigned>(*p - '0');
    // Tested before multiplying, so that v * 10 + d cannot pass INT64_MAX: with v =
    // 922337203685477580 a digit 7 still fits, while 8 saturates. Negative values therefore stop
    // at -INT64_MAX and the negation cannot overflow.
    if (v > (static_cast<uint64_t>(INT64_MAX) - d) / 10) {
      v = static_cast<uint64_t>(INT64_MAX);
      break;
    }
    v = v * 10 + d;
  }
  return negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
}

// A real with very many digits can become infinite as a float; 0 keeps infinities and NaN out of
// the number objects.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// Full names of the abbreviations used in inline image dictionaries.
CFX_ByteString ExpandInlineKey(const CFX_ByteString& key) {
  static const char* const kKeys[][2] = {{"BPC", "BitsPerComponent"}, {"CS", "ColorSpace"}, {"D", "Decode"},
                                         {"DP", "DecodeParms"}, {"F", "Filter"}, {"H", "Height"},
                                         {"IM", "ImageMask"}, {"I", "Interpolate"}, {"W", "Width"},
                                         {"L", "Length"}};
  for (const auto& k : kKeys)
    if (key == k[0]) return k[1];
  return key;
}

// Kept apart from the keys because the same letter can differ: /I is Interpolate as a key but
// Indexed as a value. A name not in the table comes back unchanged.
CFX_ByteString ExpandInlineName(const CFX_ByteString& name) {
  static const char* const kNames[][2] = {{"G", "DeviceGray"}, {"RGB", "DeviceRGB"}, {"CMYK", "DeviceCMYK"},
                                          {"I", "Indexed"}, {"AHx", "ASCIIHexDecode"}, {"A85", "ASCII85Decode"},
                                          {"LZW", "LZWDecode"}, {"Fl", "FlateDecode"}, {"RL", "RunLengthDecode"},
                                          {"CCF", "CCITTFaxDecode"}, {"DCT", "DCTDecode"}};
  for (const auto& k : kNames)
    if (name == k[0]) return k[1];
  return name;
}

// Goes into arrays too, so [/I /RGB 1 <...>] becomes [/Indexed /DeviceRGB 1 <...>]. The entries of
// a nested dictionary stay as written.
void ExpandInlineValue(CPDF_Object* pObj) {
  if (!pObj) return;
  if (pObj->IsName()) {
    pObj->AsName()->SetString(ExpandInlineName(pObj->AsName()->GetString()));
  } else if (pObj->IsArray()) {
    for (DWORD i = 0; i < pObj->AsArray()->GetCount(); ++i) ExpandInlineValue(pObj->AsArray()->GetElement(i));
  }
}

}  // namespace

void CPDF_ContentLexer::SkipWhite() {
  while (m_Pos < m_Data.size()) {
    BYTE c = m_Data[m_Pos];
    if (IsWhite(c)) {
      ++m_Pos;
    } else if (c == '%') {
      while (m_Pos < m_Data.size() && m_Data[m_Pos] != '\r' && m_Data[m_Pos] != '\n') ++m_Pos;
    } else {
      break;
    }
  }
}

CPDF_ContentLexer::TokenType CPDF_ContentLexer::NextToken(CFX_ByteString* pText) {
  SkipWhite();
  *pText = CFX_ByteString();
  // Set only after white space and comments are skipped, so the token's byte range does not
  // include them.
  m_TokenStart = m_Pos;
  if (m_Pos >= m_Data.size()) return kEof;
  const BYTE* p = m_Data.data();
  const size_t n = m_Data.size();
  BYTE c = p[m_Pos];
  if (c == '/') {
    // The end is found on the raw bytes and #xx is decoded afterwards, so an escaped space or
    // delimiter stays inside the name: /A#20B gives "A B".
    size_t start = ++m_Pos;
    while (m_Pos < n && !IsWhite(p[m_Pos]) && !IsDelimiter(p[m_Pos])) ++m_Pos;
    *pText = PDF_NameDecode(std::string_view(reinterpret_cast<const char*>(p + start), m_Pos - start));
    return kName;
  }
  if (c == '(') {
    size_t start = ++m_Pos;
    int depth = 1;
    while (m_Pos < n) {
      BYTE ch = p[m_Pos];
      // A backslash hides the next byte from the parenthesis count, so "(a\)b)" ends at its last
      // parenthesis. If the backslash is the last byte, this step goes past the data, hence the
      // clamp of end below.
      if (ch == '\\') {
        m_Pos += 2;
        continue;
      }
      if (ch == '(') ++depth;
      if (ch == ')' && --depth == 0) break;
      ++m_Pos;
    }
    size_t end = std::min(m_Pos, n);
    *pText = PDF_DecodeLiteralString(std::string_view(reinterpret_cast<const char*>(p + start), end - start));
    if (m_Pos < n) ++m_Pos;
    return kString;
  }
  if (c == '<') {
    if (m_Pos + 1 < n && p[m_Pos + 1] == '<') {
      m_Pos += 2;
      return kDictStart;
    }
    size_t start = ++m_Pos;
    while (m_Pos < n && p[m_Pos] != '>') ++m_Pos;
    *pText = PDF_DecodeHexString(std::string_view(reinterpret_cast<const char*>(p + start), m_Pos - start));
    if (m_Pos < n) ++m_Pos;
    return kHexString;
  }
  if (c == '>') {
    // A single '>' also counts as a dictionary end.
    m_Pos += (m_Pos + 1 < n && p[m_Pos + 1] == '>') ? 2 : 1;
    return kDictEnd;
  }
  if (c == '[') {
    ++m_Pos;
    return kArrayStart;
  }
  if (c == ']') {
    ++m_Pos;
    return kArrayEnd;
  }
  // Stray brackets are consumed one at a time, so a caller looping over tokens moves on.
  if (c == '{' || c == '}' || c == ')') {
    ++m_Pos;
    return kOther;
  }
  // White space and delimiters were dealt with above, so at least one byte is taken here.
  size_t start = m_Pos;
  while (m_Pos < n && !IsWhite(p[m_Pos]) && !IsDelimiter(p[m_Pos])) ++m_Pos;
  *pText = CFX_ByteString(p + start, static_cast<FX_STRSIZE>(m_Pos - start));
  BYTE first = p[start];
  // A loose test: these characters in whatever order make a number. "-" passes, while "1e5" is a
  // keyword.
  if ((first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.') {
    bool numeric = true;
    for (size_t i = start; i < m_Pos; ++i) {
      BYTE ch = p[i];
      if (!((ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '.')) numeric = false;
    }
    if (numeric) return kNumber;
  }
  return kKeyword;
}

CPDF_Object* CPDF_ContentLexer::ReadObject(TokenType type, const CFX_ByteString& text, int depth) {
  switch (type) {
    case kNumber: {
      // The point decides the type: "5." becomes a real, "5" an integer.
      if (text.Find('.') >= 0) return new CPDF_Number(Finite(static_cast<float>(FX_atof(text.c_str()))));
      return new CPDF_Number(ParseInteger64(text));
    }
    case kName:
      return new CPDF_Name(text);
    case kString:
      return new CPDF_String(text, FALSE);
    case kHexString:
      return new CPDF_String(text, TRUE);
    case kKeyword:
      if (text == "true") return new CPDF_Boolean(TRUE);
      if (text == "false") return new CPDF_Boolean(FALSE);
      if (text == "null") return new CPDF_Null;
      return nullptr;
    case kArrayStart: {
      // Bounds the recursion, since deeply nested input could otherwise use up the stack.
      if (depth >= kMaxObjectDepth) return nullptr;
      auto* pArray = new CPDF_Array;
      CFX_ByteString t;
      while (true) {
        TokenType tt = NextToken(&t);
        if (tt == kArrayEnd || tt == kEof) break;
        if (tt == kKeyword && !(t == "true" || t == "false" || t == "null")) {
          // An operator or stray word inside an array ("[(a) -20 (b) Tf (c)] TJ"
          // from some writers): skipped when the array closes soon after, as
          // other readers do. Otherwise the array is unterminated: it ends
          // here and the word is read again as an operator.
          if (m_Pos <= m_ArrayCloseAt || ArrayClosesSoon()) continue;
          // Works because a keyword's text is its raw bytes, so its length leads back to its first
          // byte. The length of a decoded name or string would not.
          m_Pos -= t.GetLength();
          break;
        }
        CPDF_Object* pElem = ReadObject(tt, t, depth + 1);
        if (pElem) pArray->Add(pElem);
      }
      return pArray;
    }
    case kDictStart: {
      if (depth >= kMaxObjectDepth) return nullptr;
      auto* pDict = new CPDF_Dictionary;
      CFX_ByteString key;
      while (true) {
        TokenType tt = NextToken(&key);
        if (tt == kDictEnd || tt == kEof) break;
        if (tt != kName) continue;
        CFX_ByteString vt;
        TokenType vtype = NextToken(&vt);
        // A key without a value is dropped and this end closes the dictionary: << /A 1 /B >> keeps
        // only /A.
        if (vtype == kDictEnd || vtype == kEof) break;
        CPDF_Object* pValue = ReadObject(vtype, vt, depth + 1);
        if (pValue) pDict->SetAt(key.c_str(), pValue);
      }
      return pDict;
    }
    default:
      return nullptr;
  }
}

// Walks the raw bytes without NextToken, so m_Pos stays where the caller can step back from it.
// Strings and comments are jumped over because a ']' inside them closes nothing.
bool CPDF_ContentLexer::ArrayClosesSoon() {
  constexpr size_t kLookahead = 4096;
  const size_t end = std::min(m_Data.size(), m_Pos + kLookahead);
  size_t p = m_Pos;
  while (p < end) {
    const BYTE c = m_Data[p];
    if (c == ']') {
      // Remembered so that further stray words in the same array are skipped without another scan.
      // Once the bracket has been read, m_Pos lies past this position and the note no longer
      // applies.
      m_ArrayCloseAt = p;
      return true;
    }
    if (c == '[' || c == '{' || (c == '<' && p + 1 < end && m_Data[p + 1] == '<') || c == '>') return false;
    if (c == '(') {
      // A literal string: balanced parentheses, backslash escapes.
      int depth = 1;
      for (++p; p < end && depth > 0; ++p) {
        if (m_Data[p] == '\\') ++p;
        else if (m_Data[p] == '(') ++depth;
        else if (m_Data[p] == ')') --depth;
      }
      continue;
    }
    if (c == '<') {
      while (p < end && m_Data[p] != '>') ++p;
      ++p;
      continue;
    }
    if (c == '%') {
      while (p < end && m_Data[p] != '\r' && m_Data[p] != '\n') ++p;
      continue;
    }
    ++p;
  }
  return false;
}

BOOL CPDF_ContentLexer::ReadInlineImageData(uint64_t dataLength, size_t* pStart, size_t* pEnd) {
  // One white-space byte follows "ID".
  if (m_Pos < m_Data.size() && IsWhite(m_Data[m_Pos])) ++m_Pos;
  const size_t start = m_Pos;
  // With a known length the bytes are not searched, so an "EI" that happens to occur in binary
  // data cannot cut the image short.
  if (dataLength > 0) {
    // Compared by subtraction, because start + dataLength could wrap around for a huge length.
    if (dataLength > m_Data.size() - start) {
      m_Pos = m_Data.size();
      return FALSE;
    }
    const size_t end = start + static_cast<size_t>(dataLength);
    // A missing "EI" is no failure here: reading then goes on right behind the data.
    size_t resume = end;
    // Skip to just after the "EI" that should follow.
    size_t p = end;
    while (p < m_Data.size() && IsWhite(m_Data[p])) ++p;
    if (p + 1 < m_Data.size() && m_Data[p] == 'E' && m_Data[p + 1] == 'I') resume = p + 2;
    *pStart = start;
    *pEnd = end;
    m_Pos = resume;
    return TRUE;
  }
  // Search "EI" standing alone after white space.
  for (size_t p = start; p + 1 < m_Data.size(); ++p) {
    // The white space before "EI" is not part of the data: for "ab", a newline and "EI Q", the
    // data are the two bytes "ab" and the position ends up before " Q".
    if (m_Data[p] == 'E' && m_Data[p + 1] == 'I' && p > start && IsWhite(m_Data[p - 1]) &&
        (p + 2 == m_Data.size() || IsWhite(m_Data[p + 2]) || IsDelimiter(m_Data[p + 2]))) {
      *pStart = start;
      *pEnd = p - 1;
      m_Pos = p + 2;
      return TRUE;
    }
  }
  m_Pos = m_Data.size();
  return FALSE;
}

CPDF_Dictionary* CPDF_ContentLexer::ReadInlineImageDict(std::pair<size_t, size_t>* pColorSpaceName) {
  auto* pDict = new CPDF_Dictionary;
  // Frees the unfinished dictionary on the early returns; release() hands the finished one to the
  // caller.
  std::unique_ptr<CPDF_Dictionary, CPDF_ObjectDeleter> holder(pDict);
  CFX_ByteString key;
  while (true) {
    TokenType tt = NextToken(&key);
    if (tt == kEof) return nullptr;
    if (tt == kKeyword && key == "ID") break;
    if (tt != kName) continue;
    CFX_ByteString vt;
    TokenType vtype = NextToken(&vt);
    if (vtype == kEof) return nullptr;
    const CFX_ByteString fullKey = ExpandInlineKey(key);
    // Records the bytes as written, before the name is expanded. A colour space given as an array
    // leaves the pair untouched.
    if (vtype == kName && fullKey == "ColorSpace" && pColorSpaceName)
      *pColorSpaceName = {m_TokenStart, m_Pos};
    // Depth starts at 1 because the image dictionary itself is the outermost level.
    CPDF_Object* pValue = ReadObject(vtype, vt, 1);
    if (!pValue) continue;
    ExpandInlineValue(pValue);
    pDict->SetAt(fullKey.c_str(), pValue);
  }
  return holder.release();
}
