#include "js/runtime/CJS_GlobalData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "api/IPDE_App.h"
#include "api/IReader_RegistryManager.h"
#include "engine/core/fx_crypt.h"
#include "js/runtime/CJS_Module.h"
#include "platform/paths/path_names.h"
#include "platform/paths/temp_files.h"

namespace {

constexpr uint16_t kMagic = 0x5846;
constexpr uint16_t kVersion = 3;
constexpr int kHeaderSize = 12;

// The built-in key; the setting "GlobalDataKey" may replace it.
constexpr BYTE kDefaultKey[CJS_GlobalData::kKeyLength] = {
    0x6F, 0x1C, 0xF0, 0xF9, 0x07, 0x0D, 0x73, 0xD7, 0xA7, 0xA3, 0x76, 0xC2, 0xD8, 0x4B, 0x46, 0xF9, 0xA8,
    0x54, 0x88, 0x0D, 0x8E, 0xA5, 0x34, 0x37, 0xFF, 0x1D, 0x3A, 0x6E, 0xFB, 0x07, 0x19, 0x48, 0x18, 0x39,
    0x56, 0x35, 0x85, 0x52, 0xFA, 0xF8, 0x60, 0x86, 0xCA, 0xF3, 0xBD, 0x21, 0x25, 0x12, 0xBB, 0xE1, 0xCC,
    0xF5, 0xCC, 0xD2, 0x77, 0xDA, 0xC4, 0x68, 0x5E, 0xA7, 0x83, 0xD2, 0x93, 0x3C, 0x3B, 0x35, 0x02, 0x4C,
    0xF2, 0x3C, 0xAB, 0x2A, 0xEE, 0x8F, 0xB8, 0xBD, 0x59, 0x67, 0x5C, 0x91, 0x68, 0xAE, 0xA4, 0xE2, 0xA5,
    0x2B, 0x91, 0xBD, 0xDB, 0xD2, 0x59, 0x41, 0xEF, 0xA4, 0x20, 0x67, 0xA2, 0x27, 0x3B, 0x23,
};

CFX_ByteString Trimmed(const CFX_ByteString& name) {
  std::string text(name.c_str(), static_cast<size_t>(name.GetLength()));
  const char* const kSpace = "\t\n\v\f\r ";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string::npos)
    return CFX_ByteString();
  const size_t last = text.find_last_not_of(kSpace);
  text = text.substr(first, last - first + 1);
  return CFX_ByteString(text.data(), static_cast<FX_STRSIZE>(text.size()));
}

void Put(CFX_ByteString& buffer, const void* data, size_t size) {
  buffer += CFX_ByteString(static_cast<const char*>(data), static_cast<FX_STRSIZE>(size));
}

template <typename T>
void PutLE(CFX_ByteString& buffer, T value) {
  unsigned char bytes[sizeof(T)];
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof(T));
  for (size_t i = 0; i < sizeof(T); ++i)
    bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
  Put(buffer, bytes, sizeof(T));
}

// A cursor over deciphered bytes that never reads past the end.
class Reader {
 public:
  Reader(const unsigned char* data, size_t size) : m_pData(data), m_nSize(size) {}
  size_t Left() const { return m_nSize - m_nPos; }
  size_t Pos() const { return m_nPos; }
  template <typename T>
  bool Get(T& value) {
    if (Left() < sizeof(T))
      return false;
    uint64_t bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
      bits |= static_cast<uint64_t>(m_pData[m_nPos + i]) << (8 * i);
    std::memcpy(&value, &bits, sizeof(T));
    m_nPos += sizeof(T);
    return true;
  }
  bool GetBytes(size_t size, CFX_ByteString& out) {
    if (Left() < size)
      return false;
    out = CFX_ByteString(reinterpret_cast<const char*>(m_pData + m_nPos), static_cast<FX_STRSIZE>(size));
    m_nPos += size;
    return true;
  }

 private:
  const unsigned char* m_pData;
  size_t m_nSize;
  size_t m_nPos = 0;
};

void Cipher(std::string& bytes, const CFX_ByteString& key) {
  CRYPT_ArcFourCryptBlock(reinterpret_cast<BYTE*>(bytes.data()), bytes.size(),
                          reinterpret_cast<const BYTE*>(key.c_str()), static_cast<size_t>(key.GetLength()));
}

}  // namespace

bool CJS_GlobalData::ReadFileBytes(const std::string& path, std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
    return false;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long length = ok ? std::ftell(file) : -1;
  ok = ok && length >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    bytes.assign(static_cast<size_t>(length), '\0');
    ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  }
  std::fclose(file);
  return ok;
}

bool CJS_GlobalData::WriteFileBytes(const std::string& path, const std::string& bytes) {
  const std::string folder = platform::GetFolderPart(path);
  const std::string temp = platform::CreateTempFile(folder, "." + platform::GetFileNamePart(path) + ".", ".tmp");
  if (temp.empty())
    return false;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  bool ok = fd >= 0;
  size_t written = 0;
  while (ok && written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    ok = n > 0;
    if (ok)
      written += static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  if (fd >= 0)
    ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok)
    ::unlink(temp.c_str());
  return ok;
}

bool CJS_GlobalValue::operator==(const CJS_GlobalValue& other) const {
  if (type != other.type)
    return false;
  switch (type) {
    case kNumber: return std::memcmp(&number, &other.number, sizeof(number)) == 0;
    case kBoolean: return boolean == other.boolean;
    case kString: return text == other.text;
    default: return true;
  }
}

CFX_WideString CJS_GlobalData::FileNameFor(const CFX_ByteString& appName) {
  return appName == "Quillon" ? u"Velmont_JsGlobal.Data" : u"Reader_JsGlobal.Data";
}

CFX_ByteString CJS_GlobalData::DefaultKey() {
  return CFX_ByteString(reinterpret_cast<const char*>(kDefaultKey), kKeyLength);
}

CJS_GlobalData::CJS_GlobalData(IPDE_App* pApp) : m_Key(DefaultKey()) {
  if (pApp) {
    CFX_WideString folder;
    CFX_ByteString appName;
    pApp->GetAppDataFolder(folder);
    pApp->GetAppName(appName);
    if (!folder.IsEmpty())
      m_FilePath = CFX_WideString(platform::JoinPath(folder.AsStringView(), FileNameFor(appName).AsStringView()));
    if (IReader_RegistryManager* pRegistry = pApp->GetRegistryManager()) {
      BYTE* pData = nullptr;
      int count = 0;
      if (pRegistry->GetBinary(CJS_Module::kSettingsSection, kKeySetting, &pData, &count) && pData &&
          count == kKeyLength)
        m_Key = CFX_ByteString(reinterpret_cast<const char*>(pData), count);
      delete[] pData;
    }
  }
  Load();
}

CJS_GlobalData::CJS_GlobalData(const CFX_WideString& filePath, const CFX_ByteString& key)
    : m_FilePath(filePath), m_Key(key.IsEmpty() ? DefaultKey() : key) {
  Load();
}

CJS_GlobalData::~CJS_GlobalData() {
  Save();
  m_Elements.clear();
}

int CJS_GlobalData::FindVariable(const CFX_ByteString& name) const {
  for (size_t i = 0; i < m_Elements.size(); ++i) {
    if (m_Elements[i]->name == name)
      return static_cast<int>(i);
  }
  return -1;
}

CJS_GlobalData_Element* CJS_GlobalData::GetVariable(const CFX_ByteString& name) {
  const int index = FindVariable(name);
  return index < 0 ? nullptr : m_Elements[index].get();
}

void CJS_GlobalData::SetVariable(const CFX_ByteString& name, const CJS_GlobalValue& value) {
  if (name.IsEmpty())
    return;
  if (CJS_GlobalData_Element* pElement = GetVariable(name)) {
    pElement->value = value;
    return;
  }
  auto pElement = std::make_unique<CJS_GlobalData_Element>();
  pElement->name = name;
  pElement->value = value;
  m_Elements.push_back(std::move(pElement));
}

int CJS_GlobalData::SetVariablePersistent(const CFX_ByteString& name, int bPersistent) {
  const CFX_ByteString trimmed = Trimmed(name);
  CJS_GlobalData_Element* pElement = trimmed.IsEmpty() ? nullptr : GetVariable(trimmed);
  if (!pElement)
    return 0;
  pElement->persistent = bPersistent;
  return 1;
}

int CJS_GlobalData::DeleteVariable(const CFX_ByteString& name) {
  const CFX_ByteString trimmed = Trimmed(name);
  const int index = trimmed.IsEmpty() ? -1 : FindVariable(trimmed);
  if (index < 0)
    return 0;
  m_Elements.erase(m_Elements.begin() + index);
  return 1;
}

void CJS_GlobalData::EncodeElement(const CFX_ByteString& name, const CJS_GlobalValue& value,
                                   CFX_ByteString& buffer) {
  PutLE<uint32_t>(buffer, static_cast<uint32_t>(name.GetLength()));
  buffer += name;
  PutLE<uint16_t>(buffer, static_cast<uint16_t>(value.type));
  switch (value.type) {
    case CJS_GlobalValue::kNumber:
      // The double itself, never rounded to single precision first: a
      // number must come back as it was set.
      PutLE<double>(buffer, value.number);
      break;
    case CJS_GlobalValue::kBoolean:
      PutLE<uint16_t>(buffer, value.boolean ? 1 : 0);
      break;
    case CJS_GlobalValue::kString:
      PutLE<uint32_t>(buffer, static_cast<uint32_t>(value.text.GetLength()));
      buffer += value.text;
      break;
    default:
      break;
  }
}

CFX_ByteString CJS_GlobalData::Encode(std::vector<CFX_ByteString>* pLeftOut) const {
  CFX_ByteString body;
  int32_t count = 0;
  bool bFull = false;
  for (const auto& pElement : m_Elements) {
    if (!pElement->persistent)
      continue;
    CFX_ByteString record;
    if (!bFull) {
      EncodeElement(pElement->name, pElement->value, record);
      bFull = body.GetLength() + record.GetLength() > kMaxBody;
    }
    if (bFull) {
      // This element and every later one stay in memory only.
      if (pLeftOut)
        pLeftOut->push_back(pElement->name);
      continue;
    }
    body += record;
    ++count;
  }
  CFX_ByteString file;
  PutLE<uint16_t>(file, kMagic);
  PutLE<uint16_t>(file, kVersion);
  PutLE<int32_t>(file, count);
  PutLE<uint32_t>(file, static_cast<uint32_t>(body.GetLength()));
  file += body;
  std::string bytes(file.c_str(), static_cast<size_t>(file.GetLength()));
  Cipher(bytes, m_Key);
  return CFX_ByteString(bytes.data(), static_cast<FX_STRSIZE>(bytes.size()));
}

void CJS_GlobalData::Decode(const CFX_ByteString& enciphered) {
  std::string bytes(enciphered.c_str(), static_cast<size_t>(enciphered.GetLength()));
  Cipher(bytes, m_Key);
  Reader reader(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  uint16_t magic = 0, version = 0;
  int32_t count = 0;
  uint32_t bodyLength = 0;
  if (!reader.Get(magic) || !reader.Get(version) || !reader.Get(count) || !reader.Get(bodyLength))
    return;
  if (magic != kMagic || bodyLength != bytes.size() - kHeaderSize || count <= 0)
    return;
  for (int32_t read = 0; read < count && reader.Left() > 0; ++read) {
    uint32_t nameLength = 0;
    CFX_ByteString name;
    uint16_t type = 0;
    if (!reader.Get(nameLength) || !reader.GetBytes(nameLength, name) || !reader.Get(type))
      return;
    CJS_GlobalValue value;
    value.type = type;
    switch (type) {
      case CJS_GlobalValue::kNumber:
        if (version == 1) {
          uint32_t integer = 0;
          if (!reader.Get(integer))
            return;
          value.number = integer;
        } else if (version == 2 || version == 3) {
          if (!reader.Get(value.number))
            return;
        }
        break;
      case CJS_GlobalValue::kBoolean: {
        uint16_t flag = 0;
        if (!reader.Get(flag))
          return;
        value.boolean = flag == 1;
        break;
      }
      case CJS_GlobalValue::kString: {
        uint32_t textLength = 0;
        if (!reader.Get(textLength))
          return;
        // A text that would run past the end: the record is skipped.
        if (!reader.GetBytes(textLength, value.text))
          continue;
        break;
      }
      case CJS_GlobalValue::kNull:
        break;
      default:
        continue;
    }
    SetVariable(name, value);
    if (CJS_GlobalData_Element* pElement = GetVariable(name))
      pElement->persistent = 1;
  }
}

void CJS_GlobalData::Load() {
  if (m_FilePath.IsEmpty())
    return;
  std::string bytes;
  if (!ReadFileBytes(m_FilePath.UTF8Encode().c_str(), bytes))
    return;
  Decode(CFX_ByteString(bytes.data(), static_cast<FX_STRSIZE>(bytes.size())));
}

bool CJS_GlobalData::Save(std::vector<CFX_ByteString>* pLeftOut) {
  if (m_FilePath.IsEmpty())
    return false;
  const CFX_ByteString file = Encode(pLeftOut);
  return WriteFileBytes(m_FilePath.UTF8Encode().c_str(), std::string(file.c_str(), static_cast<size_t>(file.GetLength())));
}
