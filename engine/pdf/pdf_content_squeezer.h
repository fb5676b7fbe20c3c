#pragma once

// Private to engine/pdf: content bytes with long runs of white space cut
// short, so that content padded with gigabytes of spaces costs the time to
// decode it, not the memory.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/fx_system.h"

namespace engine::detail {

// White space kept of each run between tokens (it only separates them).
constexpr size_t kKeptWhiteSpace = 64;

// Copies content bytes, cutting runs of white space between tokens to
// kKeptWhiteSpace bytes; strings, comments and inline image data
// are copied as they are. Fed piece by piece.
class WhiteSpaceSqueezer {
 public:
  void Feed(const BYTE* p, size_t n, std::vector<BYTE>* pOut) {
    for (size_t i = 0; i < n;) {
      if (m_Mode == kTokens) {
        // The rest of a long run is passed over in a tight loop.
        if (m_Run >= kKeptWhiteSpace) {
          while (i < n && IsWhite(p[i])) ++i;
          if (i == n) break;
        }
        // Bytes of a token (neither white space nor a delimiter) are
        // copied at once; only the first ones tell whether it is "ID".
        size_t end = i;
        while (end < n && !IsWhite(p[end]) && !IsDelimiter(p[end])) ++end;
        if (end > i) {
          pOut->insert(pOut->end(), p + i, p + end);
          m_Run = 0;
          for (size_t k = i; k < end && m_TokenLen < 3; ++k) {
            if (m_TokenLen < 2) m_Token[m_TokenLen] = static_cast<char>(p[k]);
            ++m_TokenLen;
          }
          i = end;
          continue;
        }
      }
      Put(p[i++], pOut);
    }
  }

 private:
  enum Mode { kTokens, kString, kComment, kInlineData };
  static bool IsWhite(BYTE c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }
  static bool IsDelimiter(BYTE c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
  }

  void Put(BYTE c, std::vector<BYTE>* pOut) {
    switch (m_Mode) {
      case kTokens:
        if (IsWhite(c)) {
          // "ID" ends an inline image's dictionary: its data follows.
          if (m_TokenLen == 2 && m_Token[0] == 'I' && m_Token[1] == 'D') {
            m_Mode = kInlineData;
            m_Recent = 0;
          }
          m_TokenLen = 0;
          if (m_Run++ < kKeptWhiteSpace) pOut->push_back(c);
          return;
        }
        m_Run = 0;
        pOut->push_back(c);
        if (c == '(') {
          m_Mode = kString;
          m_Depth = 1;
          m_Escape = false;
        } else if (c == '%') {
          m_Mode = kComment;
        }
        if (IsDelimiter(c)) {
          m_TokenLen = c == '/' ? 3 : 0;  // a name is no operator
        } else if (m_TokenLen < 3) {
          if (m_TokenLen < 2) m_Token[m_TokenLen] = static_cast<char>(c);
          ++m_TokenLen;
        }
        return;
      case kString:
        pOut->push_back(c);
        if (m_Escape)
          m_Escape = false;
        else if (c == '\\')
          m_Escape = true;
        else if (c == '(')
          ++m_Depth;
        else if (c == ')' && --m_Depth == 0)
          m_Mode = kTokens;
        return;
      case kComment:
        pOut->push_back(c);
        if (c == 10 || c == 13) {
          m_Mode = kTokens;
          m_Run = 1;
        }
        return;
      case kInlineData:
        pOut->push_back(c);
        // White space, "EI", white space: the data ended.
        m_Recent = (m_Recent << 8) | c;
        if (IsWhite(c) && IsWhite(static_cast<BYTE>(m_Recent >> 24)) && ((m_Recent >> 8) & 0xFFFF) == 0x4549) {
          m_Mode = kTokens;
          m_Run = 1;
          m_TokenLen = 0;
        }
        return;
    }
  }

  Mode m_Mode = kTokens;
  size_t m_Run = 0;
  int m_Depth = 0;
  bool m_Escape = false;
  char m_Token[2] = {0, 0};
  int m_TokenLen = 0;  // 3: longer than two bytes
  uint32_t m_Recent = 0;
};


}  // namespace engine::detail
