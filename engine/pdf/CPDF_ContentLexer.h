#pragma once

// The tokens of a content stream: numbers, keywords (operators), names,
// strings, array and dictionary brackets, the operand objects they make and
// the data of inline images. The content parser reads page objects through
// it; other readers of content (resource renaming) use it so that names are
// never looked for inside strings or image data.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

class CPDF_Dictionary;
class CPDF_Object;

class CPDF_ContentLexer {
 public:
  enum TokenType { kEof, kNumber, kKeyword, kName, kString, kHexString, kArrayStart, kArrayEnd, kDictStart, kDictEnd, kOther };
  // Deepest nesting of arrays and dictionaries in one operand.
  static constexpr int kMaxObjectDepth = 64;

  void SetData(std::vector<BYTE> data) {
    m_Data = std::move(data);
    m_Pos = 0;
    m_TokenStart = 0;
    m_ArrayCloseAt = 0;
  }
  const std::vector<BYTE>& GetData() const { return m_Data; }
  size_t GetPos() const { return m_Pos; }
  void SetPos(size_t pos) { m_Pos = pos < m_Data.size() ? pos : m_Data.size(); }
  BOOL AtEnd() const { return m_Pos >= m_Data.size(); }

  // The next token; names come decoded (#xx escapes), strings decoded,
  // numbers and keywords as written. GetTokenStart is where it began, so
  // the token's bytes are [GetTokenStart(), GetPos()).
  TokenType NextToken(CFX_ByteString* pText);
  size_t GetTokenStart() const { return m_TokenStart; }
  void SkipWhite();
  // The operand object that starts with the token just read (arrays and
  // dictionaries read to their end); null for operators and stray tokens.
  CPDF_Object* ReadObject(TokenType type, const CFX_ByteString& text, int depth);

  // Right after "BI": the inline image dictionary up to "ID", with its
  // abbreviated keys and names written out (/W is /Width, /RGB
  // /DeviceRGB ...); null when the data end first. When the colour space is
  // given by a name, *pColorSpaceName receives where that name token lies
  // ([first, second)).
  CPDF_Dictionary* ReadInlineImageDict(std::pair<size_t, size_t>* pColorSpaceName = nullptr);
  // Right after "ID": the data of an inline image. dataLength is its byte
  // count when the image dictionary tells it (0: up to the "EI" that stands
  // alone). On success *pStart and *pEnd bound the data and the position is
  // past "EI"; FALSE (position at the end) when the data are cut short or no
  // "EI" follows.
  BOOL ReadInlineImageData(uint64_t dataLength, size_t* pStart, size_t* pEnd);

  static bool IsWhite(BYTE c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }
  static bool IsDelimiter(BYTE c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
  }

 private:
  // Whether the array being read closes ("]") a little further on, with no
  // nested array or dictionary before; scans at most a few kilobytes.
  bool ArrayClosesSoon();

  std::vector<BYTE> m_Data;
  size_t m_Pos = 0;
  size_t m_TokenStart = 0;
  // Where the array being read is known to close (ArrayClosesSoon found it).
  size_t m_ArrayCloseAt = 0;
};
