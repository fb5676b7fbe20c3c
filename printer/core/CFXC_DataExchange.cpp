#include "printer/core/CFXC_DataExchange.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/crypt/data_protection.h"
#include "platform/ini/private_profile.h"
#include "platform/paths/path_names.h"
#include "platform/paths/special_folders.h"
#include "platform/paths/temp_files.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/sysinfo/code_page.h"
#include "platform/crypt/base64_text.h"
#include "printer/core/virtual_store.h"

namespace {

constexpr int kPathCapacity = 260;
// How often a name is drawn before creation is given up; each draw is 32
// random bits, so a clash is already rare.
constexpr int kMaxNameDraws = 64;

std::string ToFsPath(const FX_WCHAR* path) {
  return platform::ToPosixPath(platform::Utf16ToUtf8(path));
}

bool DrawRandom32(uint32_t* value) {
  uint8_t bytes[4];
  size_t got = 0;
  while (got < sizeof(bytes)) {
    ssize_t n = getrandom(bytes + got, sizeof(bytes) - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<size_t>(n);
  }
  *value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return true;
}

// Writes the file's first bytes: the UTF-16LE byte-order mark, "[StringTable]"
// and one NUL unit.
bool WriteHeader(int fd) {
  std::string bytes = "\xFF\xFE";
  for (char c : std::string("[StringTable]")) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  bytes.append(2, '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

int ParseDecimal(const std::u16string& text) {
  std::string ascii;
  for (char16_t c : text) ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  errno = 0;
  long long value = std::strtoll(ascii.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

void CopyCut(std::u16string_view text, FX_WCHAR* out, int capacity) {
  if (!out || capacity <= 0) return;
  size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
  std::copy_n(text.data(), n, out);
  out[n] = 0;
}

// A fresh settings file name, "FXCPrivate_" and a random number in
// lower-case hexadecimal; the caller's exclusive creation settles clashes.
bool MakeUniqueSettingsName(std::u16string* name) {
  uint32_t number = 0;
  if (!DrawRandom32(&number)) return false;
  char text[32];
  std::snprintf(text, sizeof(text), "FXCPrivate_%x.ini", number);
  *name = platform::Utf8ToUtf16(text);
  return true;
}

}  // namespace

CFXC_DataExchange::CFXC_DataExchange() { m_szPath[0] = 0; }

CFXC_DataExchange::~CFXC_DataExchange() = default;

std::u16string CFXC_DataExchange::GetSettingsFolder() {
  std::string base = platform::GetAppDataDir(true);
  if (base.empty()) return {};
  std::string folder = platform::JoinPath(base, "Tessal/Quillon Creator");
  if (!platform::CreateDirectoryTree(folder, 0700)) return {};
  return platform::Utf8ToUtf16(folder) + u'/';
}

BOOL CFXC_DataExchange::CreateFile() {
  std::u16string folder = GetSettingsFolder();
  if (folder.empty()) return 0;
  for (int attempt = 0; attempt < kMaxNameDraws; ++attempt) {
    std::u16string name;
    if (!MakeUniqueSettingsName(&name)) return 0;
    std::u16string path = folder + name;
    if (path.size() >= kPathCapacity) return 0;
    std::string fsPath = platform::Utf16ToUtf8(path);
    // Created exclusively: an existing file of that name is never taken
    // over, whoever made it.
    int fd = open(fsPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return 0;
    }
    bool ok = WriteHeader(fd);
    ok = close(fd) == 0 && ok;
    if (!ok) {
      unlink(fsPath.c_str());
      return 0;
    }
    std::copy(path.begin(), path.end(), m_szPath);
    m_szPath[path.size()] = 0;
    std::u16string virtualPath;
    if (FXC_GetVirtualizedPath(path, &virtualPath))
      unlink(platform::ToPosixPath(platform::Utf16ToUtf8(virtualPath)).c_str());
    return 1;
  }
  return 0;
}

BOOL CFXC_DataExchange::DeleteFile() {
  if (!m_szPath[0]) return 0;
  unlink(ToFsPath(m_szPath).c_str());
  std::u16string virtualPath;
  if (!FXC_GetVirtualizedPath(m_szPath, &virtualPath)) return 0;
  return unlink(platform::ToPosixPath(platform::Utf16ToUtf8(virtualPath)).c_str()) == 0;
}

void CFXC_DataExchange::SetFilePath(const FX_WCHAR* path) {
  m_szPath[0] = 0;
  if (path) CopyCut(path, m_szPath, kPathCapacity);
}

BOOL CFXC_DataExchange::FileExists() {
  if (!m_szPath[0]) return 0;
  struct stat st;
  return stat(ToFsPath(m_szPath).c_str(), &st) == 0 ? 1 : 0;
}

int CFXC_DataExchange::ReadRaw(const FX_WCHAR* section, const FX_WCHAR* key,
                               const FX_WCHAR* defaultText, std::u16string* value, int capacity) {
  if (capacity < 1) capacity = 1;
  std::u16string buffer(static_cast<size_t>(capacity) + 1, u'\0');
  if (!FileExists()) {
    std::u16string_view def = defaultText ? std::u16string_view(defaultText) : u"";
    *value = std::u16string(def.substr(0, static_cast<size_t>(capacity) - 1));
    return FXC_DATA_FILE_MISSING;
  }
  DWORD count = platform::GetPrivateProfileString(section, key, defaultText, buffer.data(),
                                                  static_cast<DWORD>(capacity), m_szPath);
  value->assign(buffer.data(), count);
  return static_cast<int>(count);
}

BOOL CFXC_DataExchange::WriteString(const FX_WCHAR* section, const FX_WCHAR* key,
                                    const FX_WCHAR* text) {
  if (!FileExists()) return 0;
  std::u16string value = u"[";
  if (text) value += text;
  value += u']';
  return platform::WritePrivateProfileString(section, key, value.c_str(), m_szPath);
}

int CFXC_DataExchange::ReadString(const FX_WCHAR* section, const FX_WCHAR* key, FX_WCHAR* out,
                                  const FX_WCHAR* defaultText, int capacity) {
  std::u16string raw;
  int count = ReadRaw(section, key, defaultText, &raw, capacity + 3);
  // Drop the brackets: the first and the last unit of what was read.
  std::u16string_view inner;
  if (raw.size() >= 2) inner = std::u16string_view(raw).substr(1, raw.size() - 2);
  CopyCut(inner, out, capacity);
  return count;
}

BOOL CFXC_DataExchange::WriteInt(const FX_WCHAR* section, const FX_WCHAR* key, int value) {
  if (!FileExists()) return 0;
  std::u16string text = platform::Utf8ToUtf16(std::to_string(value));
  return platform::WritePrivateProfileString(section, key, text.c_str(), m_szPath);
}

int CFXC_DataExchange::ReadInt(const FX_WCHAR* section, const FX_WCHAR* key, int* out,
                               int defaultValue) {
  std::u16string defaultText = platform::Utf8ToUtf16(std::to_string(defaultValue));
  std::u16string raw;
  int count = ReadRaw(section, key, defaultText.c_str(), &raw, 32);
  if (out) *out = count > 0 ? ParseDecimal(raw) : defaultValue;
  return count;
}

BOOL CFXC_DataExchange::WriteFloat(const FX_WCHAR* section, const FX_WCHAR* key, float value) {
  int whole;
  if (std::isnan(value)) {
    whole = 0;
  } else if (value >= 2147483647.0f) {
    whole = INT_MAX;
  } else if (value <= -2147483648.0f) {
    whole = INT_MIN;
  } else {
    whole = static_cast<int>(value);  // truncates toward zero
  }
  return WriteInt(section, key, whole);
}

int CFXC_DataExchange::ReadFloat(const FX_WCHAR* section, const FX_WCHAR* key, float* out,
                                 float defaultValue) {
  std::u16string raw;
  int count = ReadRaw(section, key, u"", &raw, 32);
  if (out) *out = count > 0 ? static_cast<float>(ParseDecimal(raw)) : defaultValue;
  return count;
}

BOOL CFXC_DataExchange::WriteAnsiString(const FX_WCHAR* section, const FX_WCHAR* key,
                                        const char* text) {
  if (!FileExists()) return 0;
  std::u16string wide = platform::CodePageToWide(text ? text : "");
  return platform::WritePrivateProfileString(section, key, wide.c_str(), m_szPath);
}

int CFXC_DataExchange::ReadAnsiString(const FX_WCHAR* section, const FX_WCHAR* key, char* out,
                                      const char* defaultText, int capacity) {
  std::u16string wideDefault = platform::CodePageToWide(defaultText ? defaultText : "");
  std::u16string raw;
  int count = ReadRaw(section, key, wideDefault.c_str(), &raw, capacity);
  if (out && capacity > 0) {
    std::string bytes = platform::WideToCodePage(raw);
    size_t n = std::min(bytes.size(), static_cast<size_t>(capacity - 1));
    std::copy_n(bytes.data(), n, out);
    out[n] = 0;
  }
  return count;
}

BOOL CFXC_DataExchange::WriteStruct(const FX_WCHAR* section, const FX_WCHAR* key,
                                    const void* data, UINT size) {
  if (!FileExists()) return 0;
  return platform::WritePrivateProfileStruct(section, key, data, size, m_szPath);
}

BOOL CFXC_DataExchange::ReadStruct(const FX_WCHAR* section, const FX_WCHAR* key, void* data,
                                   UINT size) {
  if (!FileExists()) return 0;
  return platform::GetPrivateProfileStruct(section, key, data, size, m_szPath);
}

BOOL CFXC_DataExchange::WriteProtectedData(const FX_WCHAR* section, const FX_WCHAR* key,
                                           const std::string& data) {
  if (!FileExists()) return 0;
  if (data.empty()) return WriteString(section, key, u"");
  std::string blob;
  if (!platform::Protect(data, &blob)) return 0;
  std::u16string text = platform::Utf8ToUtf16(EncodeBase64(blob));
  return WriteString(section, key, text.c_str());
}

BOOL CFXC_DataExchange::ReadProtectedData(const FX_WCHAR* section, const FX_WCHAR* key,
                                          std::string* data) {
  if (!data) return 0;
  data->clear();
  // Protected blobs of any secret the pages accept fit comfortably.
  constexpr int kCapacity = 4096;
  std::u16string text(kCapacity, u'\0');
  if (ReadString(section, key, text.data(), u"", kCapacity) == FXC_DATA_FILE_MISSING) return 0;
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  if (text.empty()) return 1;
  std::string blob;
  if (!DecodeBase64(platform::Utf16ToUtf8(text), &blob)) return 0;
  return platform::Unprotect(blob, data) ? 1 : 0;
}

BOOL CFXC_DataExchange::WriteSecret(const FX_WCHAR* section, const FX_WCHAR* key,
                                    const CFX_WideString& secret) {
  CFX_ByteString units = secret.UTF16LE_Encode();
  std::string plain(units.c_str(), static_cast<size_t>(units.GetLength()));
  BOOL result = WriteProtectedData(section, key, plain);
  std::fill(plain.begin(), plain.end(), '\0');
  return result;
}

BOOL CFXC_DataExchange::ReadSecret(const FX_WCHAR* section, const FX_WCHAR* key,
                                   CFX_WideString* secret) {
  if (!secret) return 0;
  secret->Empty();
  std::string plain;
  if (!ReadProtectedData(section, key, &plain)) return 0;
  *secret = CFX_WideString::FromUTF16LE(reinterpret_cast<const BYTE*>(plain.data()),
                                        static_cast<FX_STRSIZE>(plain.size()));
  std::fill(plain.begin(), plain.end(), '\0');
  return 1;
}
