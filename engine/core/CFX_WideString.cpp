/*
 * Holds UTF-16 text in a block behind data_, where a null data_ stands for the empty text, and
 * converts it to and from numbers, formats and charsets. Searching and editing are handed to
 * shared templates that work on data_ or a view of it. The code page calls turn a number into a
 * charset name and go on to FromLocal and ToLocal, which use the UTF-8 routines for that name and
 * an ICU converter for others. Lengths, indexes and widths count UTF-16 units, so a character
 * outside the BMP counts as two. The local charset name is shared by the whole process and guarded
 * by a mutex.
 */
#include "engine/core/CFX_WideString.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/core/fx_number_text.h"
#include "engine/core/fx_string_template.h"

using namespace engine::detail;

namespace {

// Covers ASCII space, tab to carriage return, and Unicode space separators such as U+00A0 and
// U+3000. Line separator U+2028 has another category and does not count.
bool IsWideSpace(FX_WCHAR c) {
  if (c == ' ' || (c >= 0x09 && c <= 0x0D))
    return true;
  return c >= 0x80 && u_charType(c) == U_SPACE_SEPARATOR;
}

std::mutex& LocalCharsetMutex() {
  static std::mutex m;
  return m;
}

// Returns a reference to the shared name, so a caller must hold LocalCharsetMutex for as long as
// it uses it.
std::string& LocalCharsetName() {
  static std::string name = "UTF-8";
  return name;
}

// Gives the ICU converter name for a Windows code page number, or null for a number not in the
// table, which the callers turn into an empty result.
const char* CodePageName(int code_page) {
  switch (code_page) {
    case 65001: return "UTF-8";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 932: return "windows-932";
    case 936: return "windows-936";
    case 949: return "windows-949";
    case 950: return "windows-950";
    case 874: return "windows-874";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1252: return "windows-1252";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    case 20127: return "US-ASCII";
    case 28591: return "ISO-8859-1";
    case 54936: return "GB18030";
    default: return nullptr;
  }
}

// Lets unique_ptr close the converter on every return path of the functions below.
struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Opens a fresh converter for each conversion, so no conversion state is carried over or shared
// between threads. ICU warnings pass; only real errors give null.
ConverterPtr OpenConverter(const char* charset) {
  UErrorCode err = U_ZERO_ERROR;
  ConverterPtr conv(ucnv_open(charset, &err));
  if (U_FAILURE(err))
    return nullptr;
  return conv;
}

// Decodes bytes of the named charset; an unknown charset gives an empty text.
std::u16string DecodeCharset(std::string_view bytes, const char* charset) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX) / 2)
    return std::u16string();
  ConverterPtr conv = OpenConverter(charset);
  if (!conv)
    return std::u16string();
  // Every byte gives at most two UTF-16 units in any ICU converter.
  std::u16string out(bytes.size() * 2 + 2, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t len = ucnv_toUChars(conv.get(), out.data(), static_cast<int32_t>(out.size()),
                              bytes.data(), static_cast<int32_t>(bytes.size()), &err);
  // Malformed bytes do not end up here: ICU's default is to put a substitution character in their
  // place and go on.
  if (U_FAILURE(err))
    return std::u16string();
  out.resize(static_cast<size_t>(len));
  return out;
}

// Converts in two passes, one to learn the length and one to write. An unknown charset or an ICU
// error gives an empty result.
std::string EncodeCharset(std::u16string_view text, const char* charset) {
  if (text.empty())
    return std::string();
  ConverterPtr conv = OpenConverter(charset);
  if (!conv)
    return std::string();
  UErrorCode err = U_ZERO_ERROR;
  // Asks for a question mark in place of characters the charset lacks. The error is reset
  // afterwards, so a converter that refuses this one-byte substitute keeps its own and the
  // conversion still runs.
  ucnv_setSubstChars(conv.get(), "?", 1, &err);
  err = U_ZERO_ERROR;
  int32_t needed = ucnv_fromUChars(conv.get(), nullptr, 0, text.data(),
                                   static_cast<int32_t>(text.size()), &err);
  // A buffer overflow is the expected outcome of the measuring pass, which has no buffer at all;
  // other errors are real.
  if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err))
    return std::string();
  std::string out(static_cast<size_t>(needed) + 4, '\0');
  err = U_ZERO_ERROR;
  ucnv_resetFromUnicode(conv.get());
  int32_t len = ucnv_fromUChars(conv.get(), out.data(), static_cast<int32_t>(out.size()),
                                text.data(), static_cast<int32_t>(text.size()), &err);
  if (U_FAILURE(err))
    return std::string();
  out.resize(static_cast<size_t>(len));
  return out;
}

// Copies byte by byte without decoding, so it suits only ASCII text such as the output of the
// number formatters.
std::u16string Widen(std::string_view ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

// The leading ASCII part of a number text, for the C-locale parsers.
std::string AsciiPrefix(std::u16string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size() && IsWideSpace(text[i]))
    ++i;
  // Stops at the first zero or non-ASCII unit: an ideographic space followed by 12.5 and a euro
  // sign gives 12.5.
  for (; i < text.size() && text[i] > 0 && text[i] < 0x80; ++i)
    out.push_back(static_cast<char>(text[i]));
  return out;
}

// Pads with spaces to width units and never cuts. The text ab with width 5 gets three spaces, in
// front unless left is set; a width of -1 adds none.
void AppendPadded(std::u16string& out, std::u16string_view text, int width, bool left) {
  size_t pad = width > 0 && static_cast<size_t>(width) > text.size()
                   ? static_cast<size_t>(width) - text.size()
                   : 0;
  if (!left)
    out.append(pad, u' ');
  out.append(text);
  if (left)
    out.append(pad, u' ');
}

}  // namespace

CFX_WideString::CFX_WideString(const FX_WCHAR* str) {
  // Null and empty input allocate nothing and leave data_ null.
  if (str && *str)
    data_ = std::make_shared<std::u16string>(str);
}

CFX_WideString::CFX_WideString(const FX_WCHAR* str, FX_STRSIZE len) {
  if (!str || len == 0)
    return;
  // A negative len means the text ends at its first zero unit. Otherwise exactly len units are
  // taken, zeros among them included, so str must have that many.
  size_t n = len < 0 ? std::char_traits<FX_WCHAR>::length(str) : static_cast<size_t>(len);
  if (n > 0)
    data_ = std::make_shared<std::u16string>(str, n);
}

CFX_WideString::CFX_WideString(std::u16string_view view) : data_(MakeStrData(view)) {}

CFX_WideString::CFX_WideString(const std::u16string& str)
    : CFX_WideString(std::u16string_view(str)) {}

// Even a zero ch allocates a block with one unit in it, unlike an empty pointer text.
CFX_WideString::CFX_WideString(FX_WCHAR ch) : data_(std::make_shared<std::u16string>(1, ch)) {}

CFX_WideString& CFX_WideString::operator=(const FX_WCHAR* str) {
  *this = CFX_WideString(str);
  return *this;
}

CFX_WideString& CFX_WideString::operator=(std::u16string_view view) {
  *this = CFX_WideString(view);
  return *this;
}

FX_STRSIZE CFX_WideString::GetLength() const {
  return LengthOf(data_);
}

const FX_WCHAR* CFX_WideString::c_str() const {
  return CStrOf(data_);
}

std::u16string_view CFX_WideString::AsStringView() const {
  return ViewOf(data_);
}

std::u16string CFX_WideString::ToU16String() const {
  return data_ ? *data_ : std::u16string();
}

FX_WCHAR CFX_WideString::GetAt(FX_STRSIZE index) const {
  // An index outside the text reads as 0, which also covers a null data_ before it is dereferenced
  // below.
  if (index < 0 || index >= GetLength())
    return 0;
  return (*data_)[index];
}

void CFX_WideString::SetAt(FX_STRSIZE index, FX_WCHAR ch) {
  SetAtIn(data_, index, ch);
}

void CFX_WideString::Empty() {
  data_.reset();
}

// Identifies the block, not the text: strings holding the same block give the same address, and
// equal texts in separate blocks differ.
const void* CFX_WideString::GetID() const {
  return data_ ? data_.get() : nullptr;
}

std::u16string& CFX_WideString::Mutable() {
  return MutableOf(data_);
}

bool CFX_WideString::operator==(const CFX_WideString& other) const {
  // Strings that hold the same block, or both hold none, are equal without looking at the text.
  return data_ == other.data_ || AsStringView() == other.AsStringView();
}

bool CFX_WideString::operator==(const FX_WCHAR* str) const {
  // A null pointer compares as the empty text.
  return AsStringView() == std::u16string_view(str ? str : u"");
}

bool CFX_WideString::operator==(std::u16string_view view) const {
  return AsStringView() == view;
}

bool CFX_WideString::operator<(const CFX_WideString& other) const {
  return Compare(other) < 0;
}

int CFX_WideString::Compare(std::u16string_view view) const {
  return CompareViews(AsStringView(), view);
}

int CFX_WideString::CompareNoCase(std::u16string_view view) const {
  std::u16string_view self = AsStringView();
  UErrorCode err = U_ZERO_ERROR;
  // Compares by full case folding, where one character may match several: a German sharp s equals
  // ss.
  int r = u_strCaseCompare(self.data(), static_cast<int32_t>(self.size()), view.data(),
                           static_cast<int32_t>(view.size()), U_FOLD_CASE_DEFAULT, &err);
  // If ICU fails, the order falls back to the case-sensitive one.
  if (U_FAILURE(err))
    return Compare(view);
  // Reduces ICU's result to -1, 0 or 1, since ICU promises only its sign.
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

CFX_WideString& CFX_WideString::operator+=(const CFX_WideString& str) {
  AppendTo(data_, str.data_);
  return *this;
}

CFX_WideString& CFX_WideString::operator+=(const FX_WCHAR* str) {
  // A null pointer appends nothing. The view picks the overload below, so this does not call
  // itself.
  return *this += std::u16string_view(str ? str : u"");
}

CFX_WideString& CFX_WideString::operator+=(std::u16string_view view) {
  AppendTo(data_, view);
  return *this;
}

CFX_WideString& CFX_WideString::operator+=(FX_WCHAR ch) {
  Mutable().push_back(ch);
  return *this;
}

void CFX_WideString::ConcatInPlace(const FX_WCHAR* data, FX_STRSIZE len) {
  // Takes the length as given, so zero units inside the data are appended too. A null pointer or a
  // len of zero or less changes nothing.
  if (data && len > 0)
    *this += std::u16string_view(data, static_cast<size_t>(len));
}

void CFX_WideString::Format(const FX_WCHAR* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  FormatV(fmt, args);
  va_end(args);
}

// Parses the format itself because its text is UTF-16. Each number specification is rebuilt as a
// narrow one for FX_FormatCLocale, while characters and strings are padded here. The arguments
// must match the sizes parsed below, since va_arg cannot check them.
void CFX_WideString::FormatV(const FX_WCHAR* fmt, va_list args) {
  // The result is built apart and assigned at the very end, so the format and the arguments may
  // point into this string's own text.
  std::u16string out;
  std::u16string_view f(fmt ? fmt : u"");
  size_t i = 0;
  while (i < f.size()) {
    FX_WCHAR c = f[i];
    if (c != u'%') {
      out.push_back(c);
      ++i;
      continue;
    }
    // Remembers where the percent sign is, so that an incomplete or unknown specification can be
    // copied out as written.
    size_t spec_start = i++;
    if (i < f.size() && f[i] == u'%') {
      out.push_back(u'%');
      ++i;
      continue;
    }
    std::string flags;
    while (i < f.size() && std::u16string_view(u"-+ #0").find(f[i]) != std::u16string_view::npos)
      flags.push_back(static_cast<char>(f[i++]));
    // Stays -1 when no width is given, which is how the code below tells it from a width of 0.
    int width = -1;
    if (i < f.size() && f[i] == u'*') {
      width = va_arg(args, int);
      // As in C, a negative width argument means left alignment: -8 becomes the minus flag and
      // width 8. INT_MIN has no positive counterpart and becomes INT_MAX.
      if (width < 0) {
        flags.push_back('-');
        width = width == INT_MIN ? INT_MAX : -width;
      }
      ++i;
    } else {
      while (i < f.size() && f[i] >= u'0' && f[i] <= u'9') {
        // Turns the -1 for no width into 0 before the first digit is added.
        width = std::max(width, 0);
        // Stops adding digits once the value has six, so it cannot overflow, but still skips the
        // rest: 1234567 gives 123456.
        if (width < 100000)
          width = width * 10 + (f[i] - u'0');
        ++i;
      }
    }
    int precision = -1;
    if (i < f.size() && f[i] == u'.') {
      ++i;
      // A point with no digits after it means precision 0, while a negative precision argument
      // counts as none given, because later steps test for 0 or more.
      precision = 0;
      if (i < f.size() && f[i] == u'*') {
        precision = va_arg(args, int);
        ++i;
      } else {
        while (i < f.size() && f[i] >= u'0' && f[i] <= u'9') {
          if (precision < 100000)
            precision = precision * 10 + (f[i] - u'0');
          ++i;
        }
      }
    }
    // Size prefixes: 0 none, 'H' hh, 'h', 'l', 'q' ll / I64, 'L', 'z', 'j', 't'.
    char size = 0;
    // Longer prefixes are tried before single letters; otherwise hh would be taken as h and the
    // second h as the conversion. Here i is at most f.size(), so substr does not throw.
    if (f.substr(i, 3) == u"I64") {
      size = 'q';
      i += 3;
    } else if (f.substr(i, 3) == u"I32") {
      i += 3;
    } else if (f.substr(i, 2) == u"hh") {
      size = 'H';
      i += 2;
    } else if (f.substr(i, 2) == u"ll") {
      size = 'q';
      i += 2;
    } else if (i < f.size() && std::u16string_view(u"hlLzjtwq").find(f[i]) != std::u16string_view::npos) {
      // The prefix w is treated as l.
      size = static_cast<char>(f[i] == u'w' ? 'l' : f[i]);
      ++i;
    }
    // The format ended inside a specification, so its text is kept: for 50% the lone percent sign
    // is copied.
    if (i >= f.size()) {
      out.append(f.substr(spec_start));
      break;
    }
    FX_WCHAR conv = f[i++];
    const bool left = flags.find('-') != std::string::npos;
    // Rebuilds the specification with the width and precision already resolved, so no star is left
    // in it: %-*I64d with the argument 8 becomes %-8lld.
    std::string spec = "%" + flags;
    if (width >= 0)
      spec += std::to_string(width);
    if (precision >= 0)
      spec += "." + std::to_string(precision);
    switch (conv) {
      case u'd':
      case u'i': {
        std::string s;
        // The z and t sizes are read as long, which is as wide as size_t and ptrdiff_t on LP64
        // systems.
        if (size == 'l' || size == 'z' || size == 't') {
          spec += "l";
          spec.push_back('d');
          s = FX_FormatCLocale(spec.c_str(), va_arg(args, long));
        } else if (size == 'q' || size == 'j') {
          spec += "lld";
          s = FX_FormatCLocale(spec.c_str(), va_arg(args, long long));
        } else {
          // A short or char argument arrives promoted to int, so it must be read as int and
          // narrowed afterwards: 65535 under %hd prints -1.
          int v = va_arg(args, int);
          if (size == 'h')
            v = static_cast<short>(v);
          else if (size == 'H')
            v = static_cast<signed char>(v);
          spec += "d";
          s = FX_FormatCLocale(spec.c_str(), v);
        }
        out += Widen(s);
        break;
      }
      case u'u':
      case u'o':
      case u'x':
      case u'X': {
        std::string s;
        char cc = static_cast<char>(conv);
        if (size == 'l' || size == 'z' || size == 't') {
          spec += "l";
          spec.push_back(cc);
          s = FX_FormatCLocale(spec.c_str(), va_arg(args, unsigned long));
        } else if (size == 'q' || size == 'j') {
          spec += "ll";
          spec.push_back(cc);
          s = FX_FormatCLocale(spec.c_str(), va_arg(args, unsigned long long));
        } else {
          // Narrowed the same way, but without a sign: 300 under %hhu prints 44.
          unsigned v = va_arg(args, unsigned);
          if (size == 'h')
            v = static_cast<unsigned short>(v);
          else if (size == 'H')
            v = static_cast<unsigned char>(v);
          spec.push_back(cc);
          s = FX_FormatCLocale(spec.c_str(), v);
        }
        out += Widen(s);
        break;
      }
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G':
      case u'a':
      case u'A': {
        std::string s;
        // Only L reads a long double. Other sizes read a double, since a float passed through an
        // ellipsis is promoted to one.
        if (size == 'L') {
          spec += "L";
          spec.push_back(static_cast<char>(conv));
          s = FX_FormatCLocale(spec.c_str(), va_arg(args, long double));
        } else {
          spec.push_back(static_cast<char>(conv));
          s = FX_FormatCLocale(spec.c_str(), va_arg(args, double));
        }
        out += Widen(s);
        break;
      }
      case u'p': {
        spec += "p";
        out += Widen(FX_FormatCLocale(spec.c_str(), va_arg(args, void*)));
        break;
      }
      case u'c':
      case u'C': {
        int v = va_arg(args, int);
        // With h the low byte is taken as unsigned, so a negative char such as -23 becomes U+00E9
        // instead of a sign-extended unit.
        FX_WCHAR ch = size == 'h' ? static_cast<FX_WCHAR>(static_cast<unsigned char>(v))
                                  : static_cast<FX_WCHAR>(v);
        AppendPadded(out, std::u16string_view(&ch, 1), width, left);
        break;
      }
      case u's':
      case u'S': {
        std::u16string text;
        // With h the argument is UTF-8 text; otherwise it is UTF-16, for both s and S.
        if (size == 'h') {
          const char* s = va_arg(args, const char*);
          text = s ? CFX_WideString::FromUTF8(s, -1).ToU16String() : u"(null)";
        } else {
          const FX_WCHAR* s = va_arg(args, const FX_WCHAR*);
          text = s ? std::u16string(s) : u"(null)";
        }
        // The precision cuts after the whole text was read, so the argument must end in a zero
        // even when a precision is given. It counts UTF-16 units: a precision of 3 turns abcdef
        // into abc.
        if (precision >= 0 && static_cast<size_t>(precision) < text.size())
          text.resize(static_cast<size_t>(precision));
        AppendPadded(out, text, width, left);
        break;
      }
      case u'n':
        // Writing through a pointer from a format is never done; the
        // argument is consumed so the ones after it stay in step.
        (void)va_arg(args, void*);
        break;
      default:
        // An unknown conversion is copied unchanged and takes no argument of its own; one read for
        // a star stays consumed.
        out.append(f.substr(spec_start, i - spec_start));
        break;
    }
  }
  *this = CFX_WideString(out);
}

CFX_WideString CFX_WideString::FormatInteger(int value) {
  return CFX_WideString(Widen(FX_FormatCLocale("%d", value)));
}

CFX_WideString CFX_WideString::FormatFloat(float value, int precision) {
  // A negative precision leaves the number of digits to FX_FloatToText.
  if (precision < 0)
    return CFX_WideString(Widen(FX_FloatToText(value)));
  return CFX_WideString(Widen(FX_FormatF(value, precision)));
}

float CFX_WideString::GetFloat() const {
  // AsciiPrefix drops leading Unicode spaces and cuts the text at the first non-ASCII unit, so the
  // parser sees only narrow characters.
  return static_cast<float>(FX_atof(AsciiPrefix(AsStringView())));
}

int CFX_WideString::GetInteger() const {
  return FX_atoi(AsciiPrefix(AsStringView()));
}

FX_STRSIZE CFX_WideString::Find(std::u16string_view sub, FX_STRSIZE start) const {
  return FindIn(AsStringView(), sub, start);
}

FX_STRSIZE CFX_WideString::Find(FX_WCHAR ch, FX_STRSIZE start) const {
  // The view points at the parameter itself, which lives until the call returns.
  return Find(std::u16string_view(&ch, 1), start);
}

FX_STRSIZE CFX_WideString::ReverseFind(FX_WCHAR ch) const {
  return ReverseFindIn(AsStringView(), ch);
}

FX_STRSIZE CFX_WideString::Replace(std::u16string_view old_sub, std::u16string_view new_sub) {
  return ReplaceIn(data_, old_sub, new_sub);
}

FX_STRSIZE CFX_WideString::Remove(FX_WCHAR ch) {
  return RemoveIn(data_, ch);
}

FX_STRSIZE CFX_WideString::Insert(FX_STRSIZE index, FX_WCHAR ch) {
  return InsertIn(data_, index, ch);
}

FX_STRSIZE CFX_WideString::Delete(FX_STRSIZE index, FX_STRSIZE count) {
  return DeleteIn(data_, index, count);
}

CFX_WideString CFX_WideString::Mid(FX_STRSIZE first) const {
  // A negative first counts as 0 in the length: in a text of 5 units, Mid(2) asks for 3 units and
  // Mid(-2) for 5.
  return Mid(first, GetLength() - std::max(first, 0));
}

CFX_WideString CFX_WideString::Mid(FX_STRSIZE first, FX_STRSIZE count) const {
  return MidOf(*this, first, count);
}

CFX_WideString CFX_WideString::Left(FX_STRSIZE count) const {
  return Mid(0, count);
}

CFX_WideString CFX_WideString::Right(FX_STRSIZE count) const {
  return RightOf(*this, count);
}

void CFX_WideString::TrimLeft() {
  TrimLeftIn(data_, IsWideSpace);
}

void CFX_WideString::TrimLeft(FX_WCHAR target) {
  TrimLeft(std::u16string_view(&target, 1));
}

void CFX_WideString::TrimLeft(std::u16string_view targets) {
  TrimLeftIn(data_, IsOneOf(targets));
}

void CFX_WideString::TrimRight() {
  TrimRightIn(data_, IsWideSpace);
}

void CFX_WideString::TrimRight(FX_WCHAR target) {
  TrimRight(std::u16string_view(&target, 1));
}

void CFX_WideString::TrimRight(std::u16string_view targets) {
  TrimRightIn(data_, IsOneOf(targets));
}

namespace {

using CaseMapFn = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

// Serves both directions, as u_strToLower and u_strToUpper share a signature. It measures first
// because the length may change: a sharp s becomes SS in upper case. The empty locale name selects
// ICU's root rules, so the result does not depend on the system's language. On an error the text
// comes back unchanged.
std::u16string MapCase(std::u16string_view text, CaseMapFn fn) {
  UErrorCode err = U_ZERO_ERROR;
  int32_t needed = fn(nullptr, 0, text.data(), static_cast<int32_t>(text.size()), "", &err);
  if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err))
    return std::u16string(text);
  std::u16string out(static_cast<size_t>(needed), u'\0');
  err = U_ZERO_ERROR;
  // The buffer has no room for a closing zero, which ICU reports as a warning and not as a
  // failure.
  fn(out.data(), needed, text.data(), static_cast<int32_t>(text.size()), "", &err);
  if (U_FAILURE(err))
    return std::u16string(text);
  return out;
}

}  // namespace

void CFX_WideString::MakeLower() {
  // An empty text is left alone, so its null data_ stays null. The view remains valid because the
  // mapped text is complete before the assignment.
  if (!IsEmpty())
    *this = CFX_WideString(MapCase(AsStringView(), u_strToLower));
}

void CFX_WideString::MakeUpper() {
  if (!IsEmpty())
    *this = CFX_WideString(MapCase(AsStringView(), u_strToUpper));
}

CFX_WideString CFX_WideString::FromUTF8(std::string_view utf8) {
  // The upper bound keeps the sizes below within int32_t, the type ICU takes.
  if (utf8.empty() || utf8.size() > static_cast<size_t>(INT_MAX / 2))
    return CFX_WideString();
  // UTF-16 never needs more units than UTF-8 has bytes.
  std::u16string out(utf8.size(), u'\0');
  int32_t len = 0;
  UErrorCode err = U_ZERO_ERROR;
  // Malformed sequences become U+FFFD instead of failing the whole text.
  u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &len, utf8.data(),
                       static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &err);
  if (U_FAILURE(err))
    return CFX_WideString();
  out.resize(static_cast<size_t>(len));
  return CFX_WideString(out);
}

CFX_WideString CFX_WideString::FromUTF8(const char* str, FX_STRSIZE len) {
  if (!str)
    return CFX_WideString();
  // A negative len means zero-terminated text.
  size_t n = len < 0 ? std::char_traits<char>::length(str) : static_cast<size_t>(len);
  return FromUTF8(std::string_view(str, n));
}

CFX_ByteString CFX_WideString::UTF8Encode() const {
  std::u16string_view self = AsStringView();
  if (self.empty())
    return CFX_ByteString();
  // Three bytes a unit always suffice: a BMP character takes at most 3, a surrogate pair takes 4
  // for its two units, and a lone surrogate becomes U+FFFD, which takes 3.
  std::string out(self.size() * 3, '\0');
  int32_t len = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &len, self.data(),
                     static_cast<int32_t>(self.size()), 0xFFFD, nullptr, &err);
  if (U_FAILURE(err))
    return CFX_ByteString();
  out.resize(static_cast<size_t>(len));
  return CFX_ByteString(out);
}

namespace {

// UTF-16 code units from bytes in either order; an odd last byte is ignored.
std::u16string DecodeUtf16(const BYTE* data, FX_STRSIZE byte_len, bool big_endian) {
  if (!data || byte_len < 2)
    return std::u16string();
  // Index of the high byte within each pair; 1 - hi is the low one. The bytes 20 AC in big-endian
  // order, or AC 20 in little-endian order, both give U+20AC.
  const int hi = big_endian ? 0 : 1;
  // The halving drops an odd last byte. A byte order mark is not removed but stays in the text as
  // U+FEFF.
  std::u16string out(static_cast<size_t>(byte_len / 2), u'\0');
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<FX_WCHAR>((data[2 * i + hi] << 8) | data[2 * i + 1 - hi]);
  return out;
}

// Writes each unit as two bytes and adds no byte order mark. Surrogates pass through unchecked, so
// DecodeUtf16 with the same order restores the same units.
std::string EncodeUtf16(std::u16string_view text, bool big_endian) {
  std::string out;
  out.reserve(text.size() * 2);
  for (FX_WCHAR c : text) {
    char high = static_cast<char>(c >> 8);
    char low = static_cast<char>(c & 0xFF);
    out.push_back(big_endian ? high : low);
    out.push_back(big_endian ? low : high);
  }
  return out;
}

// The named charset, or the process's local one when none is named.
std::string CharsetOrLocal(const char* charset) {
  if (charset)
    return charset;
  std::lock_guard<std::mutex> lock(LocalCharsetMutex());
  // Returned as a copy made under the lock, so a SetLocalCharset on another thread cannot change
  // the name during a conversion.
  return LocalCharsetName();
}

}  // namespace

CFX_WideString CFX_WideString::FromUTF16LE(const BYTE* data, FX_STRSIZE byte_len) {
  return CFX_WideString(DecodeUtf16(data, byte_len, false));
}

CFX_WideString CFX_WideString::FromUTF16BE(const BYTE* data, FX_STRSIZE byte_len) {
  return CFX_WideString(DecodeUtf16(data, byte_len, true));
}

CFX_ByteString CFX_WideString::UTF16LE_Encode() const {
  return CFX_ByteString(EncodeUtf16(AsStringView(), false));
}

CFX_ByteString CFX_WideString::UTF16BE_Encode() const {
  return CFX_ByteString(EncodeUtf16(AsStringView(), true));
}

CFX_WideString CFX_WideString::FromLocal(std::string_view bytes, const char* charset) {
  std::string name = CharsetOrLocal(charset);
  // Only this exact spelling takes the direct route; another spelling of the name goes to an ICU
  // converter.
  if (name == "UTF-8")
    return FromUTF8(bytes);
  return CFX_WideString(DecodeCharset(bytes, name.c_str()));
}

CFX_ByteString CFX_WideString::ToLocal(const char* charset) const {
  std::string name = CharsetOrLocal(charset);
  if (name == "UTF-8")
    return UTF8Encode();
  // Characters the charset lacks are substituted, so decoding the result may not give the original
  // text back.
  return CFX_ByteString(EncodeCharset(AsStringView(), name.c_str()));
}

CFX_WideString CFX_WideString::FromCodePage(std::string_view bytes, int code_page) {
  const char* name = CodePageName(code_page);
  // An unknown number must stop here: a null name passed on to FromLocal would select the local
  // charset instead.
  return name ? FromLocal(bytes, name) : CFX_WideString();
}

CFX_ByteString CFX_WideString::ToCodePage(int code_page) const {
  const char* name = CodePageName(code_page);
  // The same holds here, since ToLocal also reads a null name as the local charset.
  return name ? ToLocal(name) : CFX_ByteString();
}

// Changes the default for the whole process; null or an empty name restores UTF-8. The name is not
// checked here, so an unknown one shows up later as empty conversions.
void CFX_WideString::SetLocalCharset(const char* charset) {
  std::lock_guard<std::mutex> lock(LocalCharsetMutex());
  LocalCharsetName() = (charset && *charset) ? charset : "UTF-8";
}

FX_WCHAR* CFX_WideString::GetBuffer(FX_STRSIZE min_len) {
  return GetBufferOf(data_, min_len);
}

void CFX_WideString::ReleaseBuffer(FX_STRSIZE new_len) {
  ReleaseBufferOf(data_, new_len);
}

void CFX_WideString::Reserve(FX_STRSIZE len) {
  ReserveIn(data_, len);
}

CFX_WideString operator+(const CFX_WideString& a, const CFX_WideString& b) {
  return Concat(a, b);
}

CFX_WideString operator+(const CFX_WideString& a, const FX_WCHAR* b) {
  return Concat(a, b);
}

CFX_WideString operator+(const FX_WCHAR* a, const CFX_WideString& b) {
  // The left operand becomes a CFX_WideString first, so a null pointer counts as empty text.
  return Concat(CFX_WideString(a), b);
}

CFX_WideString operator+(const CFX_WideString& a, FX_WCHAR b) {
  return Concat(a, b);
}

CFX_WideString operator+(FX_WCHAR a, const CFX_WideString& b) {
  return Concat(CFX_WideString(a), b);
}
