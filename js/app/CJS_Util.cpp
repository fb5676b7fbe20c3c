#include "js/app/CJS_Util.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/fx_number_text.h"
#include "js/app/util_format.h"
#include "js/form/CJS_Root.h"
#include "js/form/date_text.h"
#include "js/form/date_value.h"
#include "js/runtime/js_define.h"

namespace {

const JSMethodEntry kMethods[] = {
    {"printd", &JSMethodThunkOf<util, &util::printd>},
    {"printf", &JSMethodThunkOf<util, &util::printf>},
    {"printx", &JSMethodThunkOf<util, &util::printx>},
    {"scand", &JSMethodThunkOf<util, &util::scand>},
    {nullptr, nullptr},
};
const JSPropertyEntry kProperties[] = {{nullptr, nullptr, nullptr}};

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

const JSClassDefinition& CJS_Util::GetClass() {
  static const JSClassDefinition def = {"util", 0, kProperties, kMethods, 0, 4};
  return def;
}

int CJS_Util::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_Util(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "util", pWrapper, new util(pWrapper));
}

bool util::printf(JSCallArguments& args, CFX_WideString& error) {
  if (args.GetLength() < 1)
    return false;
  std::vector<PrintfArgument> arguments;
  for (int i = 1; i < args.GetLength(); ++i) {
    const CJS_Value value = args.Get(i);
    arguments.push_back({value.ToDouble(), value.ToWideString()});
  }
  args.Return().SetWideString(UtilPrintf(args.Get(0).ToWideString(), arguments));
  return true;
}

bool util::printd(JSCallArguments& args, CFX_WideString& error) {
  if (args.GetLength() < 2)
    return false;
  const CJS_Value format = args.Get(0);
  const CJS_Value date = args.Get(1);
  if (!date.IsDate()) {
    error = JSGetStringFromID();
    return false;
  }
  if (args.GetLength() > 2 && args.Get(2).ToBool())
    return false;
  if (!format.IsNumber() && !format.IsString())
    return false;
  const double time = date.ToV8().As<v8::Date>()->ValueOf();
  int layout = -1;
  if (format.IsNumber()) {
    const double number = format.ToDouble();
    layout = std::isfinite(number) && std::fabs(number) < 3 ? static_cast<int>(number) : -1;
    if (layout < 0 || layout > 2)
      return false;
  }
  if (std::isnan(time)) {
    args.Return().SetWideString(u"Invalid DateTime");
    return true;
  }
  const double offset = JS_TimezoneOffset(args.GetIsolate(), date.ToV8());
  const double local = static_cast<double>(static_cast<int64_t>(time)) - offset * 60000.0;
  const JSDateFields f = JS_ReadDateValue(local + JS_EpochDateValue());
  if (layout < 0) {
    args.Return().SetWideString(ExpandDatePicture(format.ToWideString(), f));
    return true;
  }
  static const char* const kLayouts[3] = {"D:%04d%02d%02d%02d%02d%02d", "%04d.%02d.%02d %02d:%02d:%02d",
                                          "%04d/%02d/%02d %02d:%02d:%02d"};
  args.Return().SetUTF8(
      FX_FormatCLocale(kLayouts[layout], f.year, f.month, f.day, f.hour, f.minute, f.second).c_str());
  return true;
}

bool util::printx(JSCallArguments& args, CFX_WideString& error) {
  if (args.GetLength() < 2)
    return false;
  CFX_ByteString out;
  FormatWithMask(args.Get(0).ToUTF8(), args.Get(1).ToUTF8(), out);
  args.Return().SetWideString(CFX_WideString::FromUTF8(out.AsStringView()));
  return true;
}

bool util::scand(JSCallArguments& args, CFX_WideString& error) {
  if (args.GetLength() < 2)
    return false;
  const CFX_WideString picture = args.Get(0).ToWideString();
  const CFX_WideString text = args.Get(1).ToWideString();
  // Dates go out as the engine's time values, so new Date(result) shows
  // the clock time read in every time zone.
  if (text.IsEmpty()) {
    args.Return().SetDouble(std::trunc(JS_LocalDateValueToTime(args.GetIsolate(), JS_LocalNow())));
    return true;
  }
  bool bWrongFormat = false;
  const double value = ParseDateText(text, picture, bWrongFormat, JS_EngineDateParser(args.GetIsolate()));
  // A text the readers could not make sense of is no date, even where the
  // loose reader filled in today.
  if (std::isnan(value) || bWrongFormat) {
    args.Return().SetNull();
    return true;
  }
  args.Return().SetDouble(std::trunc(JS_LocalDateValueToTime(args.GetIsolate(), std::trunc(value))));
  return true;
}

void util::FormatWithMask(const CFX_ByteString& mask, const CFX_ByteString& source, CFX_ByteString& out) {
  out.Empty();
  std::string work(source.AsStringView());
  const size_t size = work.size();
  size_t pos = 0;
  auto copyNext = [&](bool (*accepts)(char)) {
    while (pos < size && !accepts(work[pos]))
      ++pos;
    if (pos < size)
      out += work[pos++];
  };
  for (FX_STRSIZE m = 0; m < mask.GetLength(); ++m) {
    if (pos >= size)
      break;
    const char c = static_cast<char>(mask[m]);
    switch (c) {
      case '?':
        out += work[pos++];
        break;
      case 'X':
        copyNext([](char ch) { return IsAsciiDigit(ch) || IsAsciiLetter(ch); });
        break;
      case 'A':
        copyNext([](char ch) { return IsAsciiLetter(ch); });
        break;
      case '9':
        copyNext([](char ch) { return IsAsciiDigit(ch); });
        break;
      case '*':
        out += std::string_view(work).substr(pos);
        pos = size - 1;
        break;
      case '<':
      case '>':
        for (char& ch : work) {
          if (c == '<' && ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch + 32);
          else if (c == '>' && ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 32);
        }
        break;
      case '=':
      case '\\':
        break;
      default:
        out += c;
        break;
    }
  }
}
