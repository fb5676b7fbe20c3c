/*
 * Packs a list of argument strings into one byte record and reads it back. The record is a
 * zero-ended tag, a 32-bit count, then a 32-bit length and the UTF-16 units for each argument, and
 * a closing zero unit, all low byte first. Both directions apply the same limits and refuse zero
 * units, so an encoded list parses back to the same strings; the encoder reports refusal as an
 * empty string.
 */
#include "platform/ui/instance_arguments.h"

namespace platform {

namespace {

constexpr char16_t kTag[] = u"FolivaneArguments";
// 17 letters and the terminating zero make 18 units, 36 bytes in the record.
constexpr size_t kTagUnits = sizeof(kTag) / sizeof(kTag[0]);  // with its zero

void AppendUnit(std::string* out, uint32_t unit) {
  out->push_back(static_cast<char>(unit & 0xFF));
  out->push_back(static_cast<char>((unit >> 8) & 0xFF));
}

// Low half first: 0x00010002 is written as 02 00 01 00.
void AppendCount(std::string* out, uint32_t value) {
  AppendUnit(out, value & 0xFFFF);
  AppendUnit(out, value >> 16);
}

// Reads the record front to back; every read checks the bytes left first.
class Reader {
 public:
  Reader(const unsigned char* data, size_t size) : data_(data), left_(size) {}
  bool Unit(char16_t* unit) {
    if (left_ < 2)
      return false;
    *unit = static_cast<char16_t>(data_[0] | (data_[1] << 8));
    Skip(2);
    return true;
  }
  bool Count(uint32_t* value) {
    if (left_ < 4)
      return false;
    *value = static_cast<uint32_t>(data_[0]) | (static_cast<uint32_t>(data_[1]) << 8) |
             (static_cast<uint32_t>(data_[2]) << 16) | (static_cast<uint32_t>(data_[3]) << 24);
    Skip(4);
    return true;
  }
  size_t Left() const { return left_; }

 private:
  // Callers check left_ first; it is unsigned and would wrap if n were larger.
  void Skip(size_t n) {
    data_ += n;
    left_ -= n;
  }
  const unsigned char* data_;
  size_t left_;
};

}  // namespace

std::string EncodeInstanceArguments(const std::vector<CFX_WideString>& args) {
  if (args.empty() || args.size() > kMaxInstanceArguments)
    return std::string();
  std::string out;
  for (size_t i = 0; i < kTagUnits; ++i)
    AppendUnit(&out, kTag[i]);
  AppendCount(&out, static_cast<uint32_t>(args.size()));
  for (const CFX_WideString& arg : args) {
    const size_t units = static_cast<size_t>(arg.GetLength());
    if (units > kMaxInstanceArgumentUnits)
      return std::string();
    AppendCount(&out, static_cast<uint32_t>(units));
    for (size_t i = 0; i < units; ++i) {
      const char16_t unit = arg.GetAt(static_cast<FX_STRSIZE>(i));
      // One zero unit inside an argument refuses the whole list, as the parser would.
      if (unit == 0)
        return std::string();
      AppendUnit(&out, unit);
    }
  }
  AppendUnit(&out, 0);
  return out;
}

bool HasInstanceArgumentsTag(const void* data, size_t size) {
  if (!data || size < kTagUnits * 2)
    return false;
  Reader reader(static_cast<const unsigned char*>(data), size);
  for (size_t i = 0; i < kTagUnits; ++i) {
    char16_t unit = 0;
    if (!reader.Unit(&unit) || unit != kTag[i])
      return false;
  }
  return true;
}

BOOL ParseInstanceArguments(const void* data, size_t size, std::vector<CFX_WideString>* args) {
  // Cleared before any check, so a refused record leaves the list empty; results gather in a local
  // vector and move out only at the end.
  if (args)
    args->clear();
  if (!args || !HasInstanceArgumentsTag(data, size))
    return FALSE;
  Reader reader(static_cast<const unsigned char*>(data) + kTagUnits * 2, size - kTagUnits * 2);
  uint32_t count = 0;
  if (!reader.Count(&count) || count == 0 || count > kMaxInstanceArguments)
    return FALSE;
  std::vector<CFX_WideString> parsed;
  parsed.reserve(count);
  std::u16string text;
  for (uint32_t n = 0; n < count; ++n) {
    uint32_t units = 0;
    // The length is checked against the bytes that are there before
    // anything is sized from it.
    if (!reader.Count(&units) || units > kMaxInstanceArgumentUnits || units > reader.Left() / 2)
      return FALSE;
    text.assign(units, u'\0');
    for (uint32_t i = 0; i < units; ++i) {
      if (!reader.Unit(&text[i]) || text[i] == 0)
        return FALSE;
    }
    parsed.emplace_back(std::u16string_view(text));
  }
  // The closing unit must be zero and the last two bytes of the record; even one byte after it
  // refuses the whole.
  char16_t end = 1;
  if (!reader.Unit(&end) || end != 0 || reader.Left() != 0)
    return FALSE;
  *args = std::move(parsed);
  return TRUE;
}

}  // namespace platform
