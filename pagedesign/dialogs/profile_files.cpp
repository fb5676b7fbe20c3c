/*
 * Turns dialog settings into profile text and back, and keeps the resulting files on disk. When
 * saving, values pass through the element builder, whose Text method escapes them, and the
 * finished bytes go to the write functions, both of which end in PDE_WriteProfileAt. When loading,
 * the file is read under a size bound and parsed, a child element is picked by name, and
 * PDE_ProfileValues reads its attributes. That reader keeps a bare pointer, so the parsed tree has
 * to outlive it. Failures come back as null, empty, false or zero values, so callers need to test
 * for these.
 */
#include "pagedesign/dialogs/profile_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>

#include "app/core/document_writer.h"
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/format/settings_xml.h"
#include "pagedesign/source/source_files.h"
#include "platform/crypt/data_protection.h"
#include "platform/paths/special_folders.h"

namespace {

// The UTF-8 bytes go into the path unchanged, which is how POSIX file names are held. Results of
// string() can therefore be read back with FromUTF8.
std::filesystem::path FsPath(const CFX_WideString& path) {
  const CFX_ByteString utf8 = path.UTF8Encode();
  return std::filesystem::path(std::string(utf8.c_str(), utf8.GetLength()));
}

std::string Utf8(const CFX_WideString& text) {
  const CFX_ByteString utf8 = text.UTF8Encode();
  return std::string(utf8.c_str(), utf8.GetLength());
}

// A character's position is its six-bit value. The encoder indexes this table and the decoder
// searches it.
const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

// Counts the digits before the point and gives the rest of the six to decimals. 12.5 has two, so
// it prints as 12.5000 and is trimmed to 12.5; 0.05 gives -1, and the clamp holds the decimals at
// 6.
std::string PDE_ProfileNumber(double value) {
  if (!std::isfinite(value) || value == 0) return "0";
  const int digits = static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
  int decimals = std::clamp(6 - digits, 0, 6);
  // With more than six whole digits the surplus is rounded away before printing: 1234567 has
  // seven, so the unit is 10 and the result is 1234570.
  if (digits > 6) {
    const double unit = std::pow(10.0, digits - 6);
    value = std::round(value / unit) * unit;
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  // Only text with a point is trimmed; otherwise 1234570 would lose its last zero and become a
  // different number.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative value such as -0.0000001 prints as -0.000000 and trims to -0.
  return text == "-0" ? "0" : text;
}

// Working byte by byte is sound because every byte of a multi-byte UTF-8 character is above the
// ASCII range and cannot match a case.
std::string PDE_ProfileEscape(const CFX_WideString& value) {
  std::string out;
  for (char c : Utf8(value)) {
    switch (c) {
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c; break;
    }
  }
  return out;
}

// Appends the value as given, so it must already be fit for a quoted attribute. Numbers contain
// nothing to escape, and Text escapes first. Attributes appear in the order of the calls.
PDE_ProfileElement& PDE_ProfileElement::Attr(const char* name, const std::string& value) {
  m_Text += std::string(" ") + name + "=\"" + value + "\"";
  return *this;
}

PDE_ProfileElement& PDE_ProfileElement::Int(const char* name, int64_t value) {
  return Attr(name, std::to_string(value));
}

PDE_ProfileElement& PDE_ProfileElement::Number(const char* name, double value) {
  return Attr(name, PDE_ProfileNumber(value));
}

PDE_ProfileElement& PDE_ProfileElement::Text(const char* name, const CFX_WideString& value) {
  return Attr(name, PDE_ProfileEscape(value));
}

// Tells a missing attribute from a stored zero, which the number readers return alike.
bool PDE_ProfileValues::Has(const char* name) const {
  CFX_WideString value;
  return m_pElement && m_pElement->GetAttrValue(name, value);
}

double PDE_ProfileValues::Number(const char* name) const {
  CFX_WideString value;
  if (!m_pElement || !m_pElement->GetAttrValue(name, value)) return 0;
  return PDE_ParseDecimal(value);
}

// A missing attribute counts as 0 before the clamp, so with a range of 1 to 100 it reads as 1. lo
// must not exceed hi.
double PDE_ProfileValues::Number(const char* name, double lo, double hi) const {
  return std::clamp(Number(name), lo, hi);
}

// The clamp happens while the value is still a double, because converting an out-of-range double
// to int is undefined. 2.9 gives 2, -2.9 gives -2 and 3000000000 gives 2147483647.
int PDE_ProfileValues::Int(const char* name) const {
  const double value = std::trunc(Number(name));
  return static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0));
}

int PDE_ProfileValues::Int(const char* name, int lo, int hi) const { return std::clamp(Int(name), lo, hi); }

CFX_WideString PDE_ProfileValues::Text(const char* name) const {
  CFX_WideString value;
  if (m_pElement) m_pElement->GetAttrValue(name, value);
  return value;
}

std::unique_ptr<CXML_Element> PDE_ReadProfileFile(const CFX_WideString& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  if (!in) return nullptr;
  std::string bytes;
  // Asks for one byte more than the bound, so an oversized file shows itself without being read
  // whole. A shorter file ends the read early and sets the stream's fail state, which is why
  // gcount decides the length.
  bytes.resize(kPDE_MaxProfileFileSize + 1);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (bytes.empty() || bytes.size() > kPDE_MaxProfileFileSize) return nullptr;
  return PDE_ParseSettingsDocument(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), FALSE);
}

// A null root gives null, so the result of a failed read can be passed straight in. The element
// returned is not the caller's to free.
const CXML_Element* PDE_ProfileChild(const CXML_Element* pRoot, const char* name) {
  for (DWORD i = 0; pRoot && i < pRoot->CountChildren(); ++i) {
    const CXML_Element* pChild = pRoot->GetElement(i);
    if (pChild && pChild->GetTagName() == name) return pChild;
  }
  return nullptr;
}

std::string PDE_Base64Encode(const std::string& data) {
  std::string out;
  size_t i = 0;
  // Written as i + 2 rather than size minus 2, which would wrap around for data shorter than two
  // bytes.
  for (; i + 2 < data.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(data[i]) << 16) | (static_cast<unsigned char>(data[i + 1]) << 8) |
                       static_cast<unsigned char>(data[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out += kBase64[(v >> s) & 63];
  }
  // One or two bytes remain. The single byte 0x41 becomes QQ== and the pair 0x41 0x42 becomes
  // QUI=.
  if (i < data.size()) {
    unsigned v = static_cast<unsigned char>(data[i]) << 16;
    if (i + 1 < data.size()) v |= static_cast<unsigned char>(data[i + 1]) << 8;
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += i + 1 < data.size() ? kBase64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// The output is assigned only after the whole text has passed, so a failure leaves it untouched.
// Empty text succeeds with empty data.
bool PDE_Base64Decode(const std::string& text, std::string* out) {
  if (text.size() % 4 != 0) return false;
  std::string result;
  for (size_t i = 0; i < text.size(); i += 4) {
    unsigned v = 0;
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // strchr also finds the terminating zero of the table, so a zero character is excluded
      // first; it would otherwise count as value 64.
      const char* at = c ? std::strchr(kBase64, c) : nullptr;
      // Padding is accepted only as the third or fourth character of the last group. It still
      // shifts in six zero bits, so the bytes below sit at their usual places.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++pad;
        v <<= 6;
        continue;
      }
      // Once padding has been seen, an ordinary character fails too, as in QQ=A.
      if (!at || pad) return false;
      v = (v << 6) | static_cast<unsigned>(at - kBase64);
    }
    result += static_cast<char>((v >> 16) & 0xFF);
    if (pad < 2) result += static_cast<char>((v >> 8) & 0xFF);
    if (pad < 1) result += static_cast<char>(v & 0xFF);
  }
  *out = result;
  return true;
}

// An empty result means either no password or a failed seal. Base64 makes the sealed bytes fit for
// an attribute.
CFX_WideString PDE_ProtectProfilePassword(const CFX_ByteString& password) {
  if (password.IsEmpty()) return CFX_WideString();
  std::string blob;
  // Never written in the clear: without the sealing key nothing is kept.
  if (!platform::Protect(std::string(password.c_str(), password.GetLength()), &blob)) return CFX_WideString();
  return CFX_WideString::FromUTF8(PDE_Base64Encode(blob));
}

CFX_ByteString PDE_UnprotectProfilePassword(const CFX_WideString& value) {
  if (value.IsEmpty()) return CFX_ByteString();
  const std::string text = Utf8(value);
  std::string blob, data;
  // Both steps must succeed. A plain password that happens to be valid Base64 still falls through
  // to the return below when it does not unseal.
  if (PDE_Base64Decode(text, &blob) && platform::Unprotect(blob, &data))
    return CFX_ByteString(data.c_str(), static_cast<FX_STRSIZE>(data.size()));
  return CFX_ByteString(text.c_str(), static_cast<FX_STRSIZE>(text.size()));
}

// Only composes the path; PDE_WriteProfile creates the folder when a profile is saved.
CFX_WideString PDE_ProfileFolder(PDE_ProfileKind kind) {
  const std::string appData = platform::GetAppDataDir(true);
  if (appData.empty()) return CFX_WideString();
  const char* leaf = kind == PDE_ProfileKind::Background     ? "Background"
                     : kind == PDE_ProfileKind::HeaderFooter ? "HeaderFooter"
                                                             : "Watermark";
  return CFX_WideString::FromUTF8(appData + "/Corvalis/Folivane/Page Design/" + leaf);
}

std::vector<CFX_WideString> PDE_ListProfiles(const CFX_WideString& folder) {
  std::vector<CFX_WideString> files;
  if (!folder.IsEmpty()) CollectFilesByExtensions(folder, u"*.xml;", &files);
  return files;
}

CFX_WideString PDE_ProfileName(const CFX_WideString& path) {
  return CFX_WideString::FromUTF8(FsPath(path).stem().string());
}

CFX_WideString PDE_WriteProfile(const CFX_WideString& folder, const CFX_WideString& name, const std::string& bytes) {
  if (folder.IsEmpty() || name.IsEmpty()) return CFX_WideString();
  std::error_code ec;
  std::filesystem::create_directories(FsPath(folder), ec);
  // This test decides, not the result of create_directories, which is also false when the folder
  // already exists.
  if (!std::filesystem::is_directory(FsPath(folder), ec)) return CFX_WideString();
  // The extension is appended, not substituted, so the name v1.2 becomes v1.2.xml and
  // PDE_ProfileName gives v1.2 back.
  return PDE_WriteProfileAt(CFX_WideString::FromUTF8((FsPath(folder) / (Utf8(name) + ".xml")).string()), bytes);
}

CFX_WideString PDE_WriteProfileAt(const CFX_WideString& path, const std::string& bytes) {
  std::unique_ptr<SiblingFileOutput> out = SiblingFileOutput::Create(Utf8(path));
  // The order matters: Commit is reached only when the output was created, written and finished
  // without failure.
  if (!out || !out->WriteBlock(bytes.data(), bytes.size()) || !out->Finish() || !out->Commit())
    return CFX_WideString();
  return path;
}

BOOL PDE_DeleteProfile(const CFX_WideString& path) {
  std::error_code ec;
  // The error code overload reports failure without throwing. A file that was not there also gives
  // FALSE.
  return !path.IsEmpty() && std::filesystem::remove(FsPath(path), ec) ? TRUE : FALSE;
}

BOOL PDE_CanReadFile(const CFX_WideString& path) {
  if (path.IsEmpty()) return FALSE;
  const int fd = ::open(Utf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FALSE;
  ::close(fd);
  return TRUE;
}

// The lists are built on first use and live until the program ends, so the reference may be kept.
// Each word, bRelativeSacle included, has to match the spelling in the stored files.
const std::vector<std::string>& PDE_ProfileKeys(PDE_ProfileKind kind) {
  static const std::vector<std::string> background = {
      "PageFormat_Background", "Type", "nType", "AbsoluteScale", "Appearance", "Rotation", "Opacity", "RelativeScale",
      "bRelativeSacle", "bOnScreen", "bOnPrint", "Position", "nUnit", "nHorizAlign", "nVertAlign", "fHorizValue",
      "fVertValue", "PageRange", "bEven", "bOdd", "nStart", "nEnd"};
  static const std::vector<std::string> watermark = {
      "WaterMark", "nType", "AbsoluteScale", "Rotation", "Opacity", "RelativeScale", "bRelativeSacle",
      "bOnTop", "bOnPrint", "bOnScreen", "bFixedPrint", "nUnit", "nHorizAlign", "nVertAlign", "fHorizValue",
      "fVertValue", "bEven", "bOdd", "nStart", "nEnd"};
  static const std::vector<std::string> headerFooter = {
      "headerFooter", "FontName", "FontSize", "UnderLine", "Color", "Left", "Top", "Right", "Bottom",
      "HeaderLeft", "HeaderCenter", "HeaderRight", "FooterLeft", "FooterCenter", "FooterRight", "DateFormat",
      "PageNumFmt", "offset", "shrink", "fixedprint", "AllPages", "OddEven"};
  return kind == PDE_ProfileKind::Background ? background
         : kind == PDE_ProfileKind::Watermark ? watermark
                                               : headerFooter;
}
