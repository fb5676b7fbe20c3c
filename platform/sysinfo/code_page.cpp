/*
 * A code page number is turned into an ICU converter name, and text is then converted piece by
 * piece through a 256-unit buffer. The converter is set to stop at bad input, so the loops here
 * put in the replacement themselves, reset the converter and go on behind the bad part. Each call
 * opens its own converter and reads the setting again when it needs the system code page, so
 * nothing is kept between calls.
 */
#include "platform/sysinfo/code_page.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

namespace {

// unique_ptr does not call its deleter for null, so a failed open needs no special care.
struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Parses "windows-1252", "cp1252" or "1252" (any case); 0 when it is none.
UINT ParseCodePage(std::string_view text) {
  std::string lower;
  for (char c : text) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
  std::string_view digits = lower;
  // At most one prefix is removed: "CP1252" gives 1252, but "windows-cp1252" gives 0.
  for (std::string_view prefix : {"windows-", "cp"}) {
    if (digits.substr(0, prefix.size()) == prefix) {
      digits.remove_prefix(prefix.size());
      break;
    }
  }
  // Five digits keep the value at 99999 or less, so the sum below cannot overflow.
  if (digits.empty() || digits.size() > 5) return 0;
  UINT value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<UINT>(c - '0');
  }
  return value;
}

UINT Resolve(UINT codePage) {
  return codePage == kCodePageAnsi ? GetSystemCodePage() : codePage;
}

Converter OpenConverter(UINT codePage) {
  UErrorCode status = U_ZERO_ERROR;
  if (codePage == kCodePageUtf8) return Converter(ucnv_open("UTF-8", &status));
  const std::string names[] = {"windows-" + std::to_string(codePage),
                               "cp" + std::to_string(codePage)};
  for (const std::string& name : names) {
    // ICU calls return at once when the status already holds a failure. Without this reset the
    // second name could never be opened.
    status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name.c_str(), &status));
    if (U_SUCCESS(status) && converter) return converter;
  }
  return nullptr;
}

}  // namespace

UINT GetSystemCodePage() {
  const char* setting = std::getenv("FOLIVANE_CODEPAGE");
  if (setting && *setting) {
    const UINT codePage = ParseCodePage(setting);
    // Number 0 is refused, so Resolve never hands kCodePageAnsi on to OpenConverter. The support
    // check does not call Resolve, which would lead back here without end.
    if (codePage != 0 && IsCodePageSupported(codePage)) return codePage;
  }
  return kDefaultSystemCodePage;
}

bool IsCodePageSupported(UINT codePage) {
  return codePage != kCodePageAnsi && OpenConverter(codePage) != nullptr;
}

std::string WideToCodePage(std::u16string_view text, UINT codePage, bool* usedDefaultChar) {
  if (usedDefaultChar) *usedDefaultChar = false;
  Converter converter = OpenConverter(Resolve(codePage));
  if (!converter || text.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  // Stop at every unmappable character so that it can be counted and
  // replaced by '?' the way Windows does.
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
  std::string out;
  const UChar* source = text.data();
  const UChar* const end = text.data() + text.size();
  char buffer[256];
  // With "aЖb" and 1252 the first call writes "a" and stops behind the Cyrillic letter, '?' is
  // added, and the second call writes "b": "a?b".
  while (source < end) {
    status = U_ZERO_ERROR;
    const UChar* const before = source;
    char* target = buffer;
    ucnv_fromUnicode(converter.get(), &target, buffer + sizeof(buffer), &source, end, nullptr,
                     true, &status);
    out.append(buffer, target - buffer);
    // The buffer was merely full. `source` has moved on, so the next round continues from there.
    if (status == U_BUFFER_OVERFLOW_ERROR) continue;
    if (U_FAILURE(status)) {
      if (source == before && target == buffer) break;  // no progress: give up
      // The bad character (one or two units) has been consumed already.
      out.push_back('?');
      if (usedDefaultChar) *usedDefaultChar = true;
      // Clears the state left by the failed character before the converter is used again.
      ucnv_resetFromUnicode(converter.get());
    }
  }
  return out;
}

std::u16string CodePageToWide(std::string_view bytes, UINT codePage) {
  Converter converter = OpenConverter(Resolve(codePage));
  if (!converter || bytes.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  // ICU would substitute U+001A for single-byte code pages: stop at each
  // bad byte and put U+FFFD there instead.
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                      &status);
  std::u16string out;
  const char* source = bytes.data();
  const char* const end = bytes.data() + bytes.size();
  UChar buffer[256];
  // The same loop as in WideToCodePage, the other way round: in UTF-8 the bytes 61 FF 62 become
  // "a", U+FFFD, "b".
  while (source < end) {
    status = U_ZERO_ERROR;
    const char* const before = source;
    UChar* target = buffer;
    // The limit is counted in UChar units, so sizeof(buffer) would be twice too far.
    ucnv_toUnicode(converter.get(), &target, buffer + 256, &source, end, nullptr, true, &status);
    out.append(buffer, target - buffer);
    if (status == U_BUFFER_OVERFLOW_ERROR) continue;
    if (U_FAILURE(status)) {
      if (source == before && target == buffer) break;
      out.push_back(u'\uFFFD');
      ucnv_resetToUnicode(converter.get());
    }
  }
  return out;
}

}  // namespace platform
