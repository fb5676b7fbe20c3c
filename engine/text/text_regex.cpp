#include "engine/text/text_regex.h"

#include <unicode/uregex.h>

#include <memory>

#include "engine/core/fx_dynamic_lib.h"

using engine::detail::LoadSymbol;
using engine::detail::OpenLibrary;

namespace {

// ICU's regular expressions live in libicui18n, which nothing else in the
// engine needs: it is opened on the first regex search instead of costing
// every process start its loading. Its functions carry ICU's version in
// their names (uregex_open is a macro for uregex_open_72, say): the names
// looked up are the macros' expansions.
#define FV_ICU_NAME_TEXT(name) #name
#define FV_ICU_NAME(name) FV_ICU_NAME_TEXT(name)

struct RegexLib {
  bool loaded = false;
  decltype(&::uregex_open) open = nullptr;
  decltype(&::uregex_close) close = nullptr;
  decltype(&::uregex_setText) setText = nullptr;
  decltype(&::uregex_setTimeLimit) setTimeLimit = nullptr;
  decltype(&::uregex_setStackLimit) setStackLimit = nullptr;
  decltype(&::uregex_setRegion) setRegion = nullptr;
  decltype(&::uregex_findNext) findNext = nullptr;
  decltype(&::uregex_start) start = nullptr;
  decltype(&::uregex_end) end = nullptr;
};

const RegexLib& Regex() {
  static const RegexLib lib = [] {
    RegexLib lib;
    void* handle = OpenLibrary(FV_ICUI18N_SONAME);
    if (!handle) return lib;
    lib.loaded = LoadSymbol(handle, FV_ICU_NAME(uregex_open), &lib.open) &&
                 LoadSymbol(handle, FV_ICU_NAME(uregex_close), &lib.close) &&
                 LoadSymbol(handle, FV_ICU_NAME(uregex_setText), &lib.setText) &&
                 LoadSymbol(handle, FV_ICU_NAME(uregex_setTimeLimit), &lib.setTimeLimit) &&
                 LoadSymbol(handle, FV_ICU_NAME(uregex_setStackLimit), &lib.setStackLimit) &&
                 LoadSymbol(handle, FV_ICU_NAME(uregex_setRegion), &lib.setRegion) &&
                 LoadSymbol(handle, FV_ICU_NAME(uregex_findNext), &lib.findNext) &&
                 LoadSymbol(handle, FV_ICU_NAME(uregex_start), &lib.start) &&
                 LoadSymbol(handle, FV_ICU_NAME(uregex_end), &lib.end);
    return lib;
  }();
  return lib;
}

// Match-engine steps, on the order of milliseconds each.
constexpr int32_t kTimeLimit = 2000;
// Bytes of backtracking state the engine may take from the heap.
constexpr int32_t kStackLimit = 8 * 1024 * 1024;

struct RegexCloser {
  void operator()(URegularExpression* p) const { Regex().close(p); }
};

}  // namespace

int FXText_RegexFind(const CFX_WideString& pattern, const CFX_WideString& text, int from,
                     int* pStart, int* pLength) {
  if (pStart) *pStart = -1;
  if (pLength) *pLength = 0;
  if (pattern.IsEmpty() || from < 0 || from >= text.GetLength()) return FXTEXT_REGEX_NONE;
  const RegexLib& lib = Regex();
  if (!lib.loaded) return FXTEXT_REGEX_ERROR;
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError;
  std::unique_ptr<URegularExpression, RegexCloser> re(
      lib.open(reinterpret_cast<const UChar*>(pattern.c_str()), pattern.GetLength(), 0, &parseError,
                  &status));
  if (U_FAILURE(status) || !re) return FXTEXT_REGEX_ERROR;
  lib.setText(re.get(), reinterpret_cast<const UChar*>(text.c_str()), text.GetLength(), &status);
  lib.setTimeLimit(re.get(), kTimeLimit, &status);
  lib.setStackLimit(re.get(), kStackLimit, &status);
  // The searched part stands alone: anchors and look-around stop at its start.
  lib.setRegion(re.get(), from, text.GetLength(), &status);
  if (U_FAILURE(status)) return FXTEXT_REGEX_ERROR;
  const UBool found = lib.findNext(re.get(), &status);
  if (U_FAILURE(status)) return FXTEXT_REGEX_ERROR;
  if (!found) return FXTEXT_REGEX_NONE;
  const int32_t start = lib.start(re.get(), 0, &status);
  const int32_t end = lib.end(re.get(), 0, &status);
  if (U_FAILURE(status) || start < 0 || end < start) return FXTEXT_REGEX_ERROR;
  if (pStart) *pStart = start;
  if (pLength) *pLength = end - start;
  return FXTEXT_REGEX_MATCH;
}
