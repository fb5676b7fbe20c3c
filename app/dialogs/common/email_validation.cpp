/*
 * Decides whether the text of an e-mail box holds acceptable addresses. ValidateEmailEdit
 * normalises the text and splits it at ';', IsValidEmailAddress checks each piece, and
 * IsValidLabel checks each dot-separated part of the domain. Capitals are folded only in the first
 * step, so a direct call of IsValidEmailAddress refuses them.
 */
#include "app/dialogs/common/email_validation.h"

#include <vector>

namespace {

bool IsLower(FX_WCHAR c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(FX_WCHAR c) { return c >= '0' && c <= '9'; }
bool IsLocalMark(FX_WCHAR c) { return c == '.' || c == '-' || c == '_'; }
bool IsSpace(FX_WCHAR c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

bool IsValidLabel(const std::u16string& label) {
  if (label.empty() || label.size() > 63) return false;
  if (label.front() == '-' || label.back() == '-') return false;
  for (size_t i = 0; i < label.size(); ++i) {
    const FX_WCHAR c = label[i];
    if (!IsLower(c) && !IsDigit(c) && c != '-') return false;
    // Two hyphens in a row are refused, which also rules out internationalised labels in their
    // "xn--" form.
    if (c == '-' && i > 0 && label[i - 1] == '-') return false;
  }
  return true;
}

}  // namespace

int IsValidEmailAddress(const CFX_WideString& text) {
  const std::u16string s(text.c_str(), static_cast<size_t>(text.GetLength()));
  const size_t at = s.find(u'@');
  // The first and last '@' coincide only when there is exactly one; it also needs text on both
  // sides.
  if (at == std::u16string::npos || at != s.rfind(u'@') || at == 0 || at + 1 == s.size()) return 0;

  const std::u16string local = s.substr(0, at);
  if (local.size() < 2 || local.size() > 30) return 0;
  if (IsLocalMark(local.front()) || IsLocalMark(local.back())) return 0;
  for (size_t i = 0; i < local.size(); ++i) {
    const FX_WCHAR c = local[i];
    if (!IsLower(c) && !IsDigit(c) && !IsLocalMark(c)) return 0;
    if (IsLocalMark(c) && i > 0 && IsLocalMark(local[i - 1])) return 0;
  }

  const std::u16string domain = s.substr(at + 1);
  if (domain.size() < 3 || domain.size() > 255) return 0;
  const size_t dot = domain.find(u'.');
  if (dot == std::u16string::npos || dot == 0 || domain.back() == '.') return 0;
  size_t start = 0;
  while (true) {
    const size_t next = domain.find(u'.', start);
    const std::u16string label = domain.substr(start, next == std::u16string::npos ? std::u16string::npos : next - start);
    // Two dots in a row leave an empty label.
    if (!IsValidLabel(label)) return 0;
    if (next == std::u16string::npos) break;
    start = next + 1;
  }
  return 1;
}

int ValidateEmailEdit(const CFX_WideString& editText) {
  std::u16string s(editText.c_str(), static_cast<size_t>(editText.GetLength()));
  for (char16_t& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c - 'A' + 'a');
  size_t begin = 0;
  while (begin < s.size() && IsSpace(s[begin])) ++begin;
  s.erase(0, begin);
  // The prefix is dropped once, at the very start; in a later address its ':' fails the character
  // check.
  if (s.compare(0, 7, u"mailto:") == 0) s.erase(0, 7);
  int count = 0;
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find(u';', start);
    if (end == std::u16string::npos) end = s.size();
    if (end > start) {
      const std::u16string piece = s.substr(start, end - start);
      if (!IsValidEmailAddress(CFX_WideString(piece.c_str()))) return 0;
      ++count;
    }
    start = end + 1;
  }
  return count > 0 ? 1 : 0;
}
