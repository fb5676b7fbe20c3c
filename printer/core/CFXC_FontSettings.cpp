#include "printer/core/CFXC_FontSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/fx_number_text.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "platform/paths/utf16_conversion.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/core_access.h"
#include "printer/core/settings_names.h"
#include "printer/core/settings_store.h"

namespace {

constexpr size_t kBufferStep = 1024;
constexpr int kMaxNameUnits = 256;

void PutWord32(std::vector<BYTE>* bytes, size_t offset, DWORD value) {
  for (int i = 0; i < 4; ++i) (*bytes)[offset + i] = static_cast<BYTE>(value >> (8 * i));
}

bool IsOutlineFontFile(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == "ttf" || extension == "otf" || extension == "ttc" || extension == "otc";
}

bool LessNoCase(const CFX_WideString& a, const CFX_WideString& b) {
  const int order = a.CompareNoCase(b);
  return order != 0 ? order < 0 : a.Compare(b) < 0;
}

}  // namespace

void CFXC_FontSettings::LoadDefaults() {
  m_bPDFA1B = static_cast<int>(ReadUserDword(FXC_USER_PDFA1B, 0));
  m_bWarnMessage = static_cast<int>(ReadUserDword(FXC_USER_FONT_WARN_MSG, 1));
  m_nEmbedMode = static_cast<int>(ReadUserDword(FXC_USER_FONT_EMBED, FXC_EMBED_ALL));
  m_nBitmapFontSize = static_cast<int>(ReadUserDword(FXC_USER_BITMAP_FONT_SIZE, 100));
  WriteJobFile();
}

void CFXC_FontSettings::WriteJobFile() {
  IFXC_DataExchange* job = FXC_GetDataExchange();
  if (!job || !FXC_GetPrinterContext()) return;
  job->WriteInt(FXC_JOB_FONT, FXC_JOB_EMBED, m_nEmbedMode);
  job->WriteInt(FXC_JOB_FONT, FXC_JOB_FONT_WARN_MSG, m_bWarnMessage);
  job->WriteInt(FXC_JOB_FONT, FXC_JOB_BITMAP_FONT_SIZE, m_nBitmapFontSize);
}

void CFXC_FontSettings::StoreDefaults() {
  if (!FXC_IsSavingDefaults()) return;
  WriteUserDword(FXC_USER_FONT_WARN_MSG, m_bWarnMessage);
  WriteUserDword(FXC_USER_FONT_EMBED, m_nEmbedMode);
  WriteUserDword(FXC_USER_BITMAP_FONT_SIZE, m_nBitmapFontSize);
}

std::vector<BYTE> CFXC_FontSettings::BuildFacesValue(const std::vector<CFX_WideString>& names) {
  std::vector<BYTE> bytes(kBufferStep, 0);
  size_t used = 4;
  for (const CFX_WideString& name : names) {
    const CFX_WideString cut = name.Left(kMaxNameUnits);
    const size_t needed = (static_cast<size_t>(cut.GetLength()) + 1) * 2;
    while (used + needed > bytes.size()) bytes.resize(bytes.size() + kBufferStep, 0);
    for (FX_STRSIZE i = 0; i < cut.GetLength(); ++i) {
      const FX_WCHAR unit = cut.GetAt(i);
      bytes[used++] = static_cast<BYTE>(unit & 0xFF);
      bytes[used++] = static_cast<BYTE>(unit >> 8);
    }
    bytes[used++] = 0;
    bytes[used++] = 0;
  }
  bytes.resize(used);
  PutWord32(&bytes, 0, static_cast<DWORD>(used));
  return bytes;
}

std::vector<CFX_WideString> CFXC_FontSettings::ParseFacesValue(const BYTE* data, size_t size) {
  std::vector<CFX_WideString> names;
  if (!data || size < 4) return names;
  DWORD stored = 0;
  for (int i = 0; i < 4; ++i) stored |= static_cast<DWORD>(data[i]) << (8 * i);
  const size_t end = std::min<size_t>(stored, size);
  size_t offset = 4;
  while (offset + 2 <= end) {
    std::u16string name;
    bool terminated = false;
    for (; offset + 2 <= end; offset += 2) {
      const FX_WCHAR unit = static_cast<FX_WCHAR>(data[offset] | (data[offset + 1] << 8));
      if (unit == 0) {
        terminated = true;
        offset += 2;
        break;
      }
      name.push_back(unit);
    }
    if (!terminated) break;
    if (!name.empty()) names.emplace_back(std::u16string_view(name));
  }
  return names;
}

std::vector<CFX_WideString> CFXC_FontSettings::ReadFaces(HANDLE printer) {
  std::vector<BYTE> bytes;
  if (!GetPrinterDriverData(printer, FXC_PRINTER_FONT_FACES, &bytes)) return {};
  return ParseFacesValue(bytes.data(), bytes.size());
}

LONG CFXC_FontSettings::WriteFaces(HANDLE printer, const std::vector<BYTE>& value) {
  if (value.size() < 4) return ERROR_INVALID_PARAMETER;
  return SetPrinterDriverData(printer, FXC_PRINTER_FONT_FACES, value.data());
}

std::vector<CFX_WideString> CFXC_FontSettings::ListInstalledFaces() {
  std::vector<CFX_WideString> faces;
  CFX_FontMapper* mapper = CFX_FontMapper::Get();
  if (!mapper) return faces;
  mapper->LoadInstalledFonts();
  const int count = mapper->GetFaceCount();
  for (int i = 0; i < count; ++i) {
    const FX_SystemFontFace* face = mapper->GetFace(i);
    if (!face || face->family.empty() || face->family[0] == '@') continue;
    if (!IsOutlineFontFile(face->filePath)) continue;
    CFX_WideString name(std::u16string_view(platform::Utf8ToUtf16(face->family)));
    if (std::find(faces.begin(), faces.end(), name) == faces.end()) faces.push_back(name);
  }
  std::sort(faces.begin(), faces.end(), LessNoCase);
  return faces;
}

int CFXC_FontSettings::ParseBitmapFontSize(const CFX_WideString& text) {
  const double value = FX_atof(text.Left(128).UTF8Encode().c_str());
  if (!std::isfinite(value) || std::fabs(value) >= 2147483648.0) return 0;
  return static_cast<int>(static_cast<uint32_t>(static_cast<int32_t>(value)) & 0xFFFF);
}
