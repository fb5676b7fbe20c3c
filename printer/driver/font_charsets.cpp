#include "printer/driver/font_charsets.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_glyph_names.h"

namespace {

constexpr struct {
  int charset;
  int codePage;
} kCodePages[] = {
    {0, 1252},   {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257},
    {204, 1251}, {222, 874},  {238, 1250}, {128, 932},  {129, 949},  {130, 949},  {134, 936},
    {136, 950},
};

using Table = std::array<FX_WCHAR, 128>;

// Codes 128..255 of a single-byte code page as the code page's converter
// reads them; C1 controls and unmapped bytes count as undefined.
Table BuildTable(int codePage) {
  Table table{};
  for (int i = 0; i < 128; ++i) {
    const char byte = static_cast<char>(128 + i);
    const CFX_WideString text = CFX_WideString::FromCodePage(std::string_view(&byte, 1), codePage);
    if (text.GetLength() != 1) continue;
    const FX_WCHAR c = text.GetAt(0);
    if (c == 0xFFFD || (c >= 0x80 && c < 0xA0)) continue;
    table[i] = c;
  }
  return table;
}

// Whether a CJK code page holds a character, asked once per character.
class CJKCoverage {
 public:
  bool Holds(int codePage, FX_WCHAR c) {
    std::lock_guard<std::mutex> guard(lock_);
    auto& known = pages_[codePage];
    if (!known) known = std::make_unique<std::array<uint8_t, 65536>>();
    uint8_t& state = (*known)[c];
    if (state == 0) {
      const CFX_ByteString bytes = CFX_WideString(c).ToCodePage(codePage);
      const bool ok = !bytes.IsEmpty() && !(bytes == "?" && c != u'?');
      state = ok ? 1 : 2;
    }
    return state == 1;
  }

 private:
  std::mutex lock_;
  std::map<int, std::unique_ptr<std::array<uint8_t, 65536>>> pages_;
};

CJKCoverage& Coverage() {
  static CJKCoverage coverage;
  return coverage;
}

}  // namespace

int FXC_CodePageOfCharset(int charset) {
  for (const auto& item : kCodePages) {
    if (item.charset == charset) return item.codePage;
  }
  return 0;
}

bool FXC_IsCJKCharset(int charset) {
  return charset == 128 || charset == 129 || charset == 130 || charset == 134 || charset == 136;
}

const FX_WCHAR* FXC_GetCharsetTable(int charset) {
  static const auto* tables = [] {
    auto* result = new std::map<int, Table>();
    for (const auto& item : kCodePages) {
      if (!FXC_IsCJKCharset(item.charset)) (*result)[item.charset] = BuildTable(item.codePage);
    }
    return result;
  }();
  auto it = tables->find(charset);
  return it == tables->end() ? nullptr : it->second.data();
}

BOOL EncodeForCharset(FX_WCHAR unicode, int charset, int* code, int* byteCount) {
  if (FXC_IsCJKCharset(charset)) {
    if (!Coverage().Holds(FXC_CodePageOfCharset(charset), unicode)) return FALSE;
    *code = unicode;
    *byteCount = 2;
    return TRUE;
  }
  if (unicode < 128) {
    *code = unicode;
    *byteCount = 1;
    return TRUE;
  }
  const FX_WCHAR* table = FXC_GetCharsetTable(charset);
  if (!table) return FALSE;
  for (int p = 0; p < 128; ++p) {
    if (table[p] == unicode) {
      *code = 128 + p;
      *byteCount = 1;
      return TRUE;
    }
  }
  return FALSE;
}

const std::vector<int>& FXC_GetFallbackCharsets() {
  static const std::vector<int> order = {0, 238, 204, 222, 161, 162, 177, 178, 186, 163, 134, 128, 136, 129};
  return order;
}

const FX_WCHAR* FXC_GetWinAnsiTable() {
  static const Table table = [] {
    Table t = BuildTable(1252);
    for (int code : {0x81, 0x8D, 0x8F, 0x90, 0x9D, 0x95}) t[code - 128] = 0x2022;
    t[0xA0 - 128] = 0x0020;
    t[0xAD - 128] = 0x002D;
    return t;
  }();
  return table.data();
}

int FXC_WinAnsiCode(FX_WCHAR unicode) {
  if (unicode < 128) return unicode;
  const FX_WCHAR* table = FXC_GetWinAnsiTable();
  for (int p = 0; p < 128; ++p) {
    if (table[p] == unicode) return 128 + p;
  }
  return -1;
}

CFX_ByteString FXC_GlyphNameOf(FX_WCHAR unicode) {
  const char* name = FX_GetAdobeGlyphName(unicode);
  return name ? CFX_ByteString(name) : CFX_ByteString();
}
