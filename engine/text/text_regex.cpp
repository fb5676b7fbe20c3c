#include "engine/text/text_regex.h"

#include <unicode/uregex.h>

#include <memory>

namespace {

// Match-engine steps, on the order of milliseconds each.
constexpr int32_t kTimeLimit = 2000;
// Bytes of backtracking state the engine may take from the heap.
constexpr int32_t kStackLimit = 8 * 1024 * 1024;

struct RegexCloser {
  void operator()(URegularExpression* p) const { uregex_close(p); }
};

}  // namespace

int FXText_RegexFind(const CFX_WideString& pattern, const CFX_WideString& text, int from,
                     int* pStart, int* pLength) {
  if (pStart) *pStart = -1;
  if (pLength) *pLength = 0;
  if (pattern.IsEmpty() || from < 0 || from >= text.GetLength()) return FXTEXT_REGEX_NONE;
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError;
  std::unique_ptr<URegularExpression, RegexCloser> re(
      uregex_open(reinterpret_cast<const UChar*>(pattern.c_str()), pattern.GetLength(), 0, &parseError,
                  &status));
  if (U_FAILURE(status) || !re) return FXTEXT_REGEX_ERROR;
  uregex_setText(re.get(), reinterpret_cast<const UChar*>(text.c_str()), text.GetLength(), &status);
  uregex_setTimeLimit(re.get(), kTimeLimit, &status);
  uregex_setStackLimit(re.get(), kStackLimit, &status);
  // The searched part stands alone: anchors and look-around stop at its start.
  uregex_setRegion(re.get(), from, text.GetLength(), &status);
  if (U_FAILURE(status)) return FXTEXT_REGEX_ERROR;
  const UBool found = uregex_findNext(re.get(), &status);
  if (U_FAILURE(status)) return FXTEXT_REGEX_ERROR;
  if (!found) return FXTEXT_REGEX_NONE;
  const int32_t start = uregex_start(re.get(), 0, &status);
  const int32_t end = uregex_end(re.get(), 0, &status);
  if (U_FAILURE(status) || start < 0 || end < start) return FXTEXT_REGEX_ERROR;
  if (pStart) *pStart = start;
  if (pLength) *pLength = end - start;
  return FXTEXT_REGEX_MATCH;
}
