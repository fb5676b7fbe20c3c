#include "annot/clipboard/CPDE_AnnotClipboard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "api/CReader_Annot.h"
#include "engine/core/CXML_Element.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Boolean.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_String.h"
#include "platform/paths/special_folders.h"

namespace {

constexpr char kHexMarker[] = "HEX_Pelvar.._";
constexpr size_t kHexMarkerLength = 13;

CFX_WideString Wide(const CFX_ByteString& bytes) { return CFX_WideString::FromUTF8(bytes.c_str()); }

CFX_ByteString Bytes(const CFX_WideString& text) { return text.UTF8Encode(); }

int TypeOf(CXML_Element* pElement) {
  int type = 0;
  return pElement && pElement->GetAttrInteger("Type", type) ? type : 0;
}

CFX_ByteString ValueOf(CXML_Element* pElement) { return Bytes(pElement->GetAttrValue("Value")); }

CPDF_Object* MakeScalar(int type, CXML_Element* pElement) {
  switch (type) {
    case PDFOBJ_BOOLEAN: {
      int value = 0;
      pElement->GetAttrInteger("Value", value);
      return new CPDF_Boolean(value != 0);
    }
    case PDFOBJ_NUMBER: {
      const CFX_ByteString text = ValueOf(pElement);
      char* end = nullptr;
      const double value = std::strtod(text.c_str(), &end);
      if (end == text.c_str() || !std::isfinite(value))
        return nullptr;
      return new CPDF_Number(static_cast<float>(value));
    }
    case PDFOBJ_STRING:
      return new CPDF_String(pElement->GetAttrValue("Value"));
    case PDFOBJ_NAME:
      return new CPDF_Name(ValueOf(pElement));
    default:
      return nullptr;
  }
}

void WriteScalar(CPDF_Object* pValue, CXML_Element* pElement) {
  switch (pValue->GetType()) {
    case PDFOBJ_BOOLEAN:
      pElement->SetAttrValue("Value", pValue->GetInteger() ? 1 : 0);
      break;
    case PDFOBJ_NUMBER: {
      char text[64];
      std::snprintf(text, sizeof(text), "%.6f", static_cast<double>(pValue->GetNumber()));
      pElement->SetAttrValue("Value", CFX_WideString::FromUTF8(text));
      break;
    }
    case PDFOBJ_STRING:
      pElement->SetAttrValue("Value", pValue->GetUnicodeText());
      break;
    case PDFOBJ_NAME:
      pElement->SetAttrValue("Value", Wide(pValue->GetString()));
      break;
    default:
      break;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Keys.

int CPDE_AnnotClipboard::IsCopiedKey(const CFX_ByteString& key) {
  return !(key == "P" || key == "M" || key == "AP" || key == "CreationDate" || key == "NM" || key == "Popup" ||
           key == "Reply");
}

int CPDE_AnnotClipboard::IsRestoredKey(const CFX_ByteString& key) {
  return !(key == "RT" || key == "IRT" || key == "Popup" || key == "Reply");
}

void CPDE_AnnotClipboard::EncodeString(CFX_ByteString& key) {
  if (key.IsEmpty())
    return;
  auto isLetter = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  bool plain = isLetter(static_cast<unsigned char>(key[0]));
  for (int i = 1; plain && i < key.GetLength(); ++i) {
    const auto c = static_cast<unsigned char>(key[i]);
    plain = isLetter(c) || (c >= '0' && c <= '9') || c == '_';
  }
  if (plain)
    return;
  std::string out = kHexMarker;
  char hex[3];
  for (int i = 0; i < key.GetLength(); ++i) {
    std::snprintf(hex, sizeof(hex), "%02x", static_cast<unsigned char>(key[i]));
    out += hex;
  }
  key = CFX_ByteString(out.c_str());
}

void CPDE_AnnotClipboard::DecodeString(CFX_ByteString& key) {
  const std::string text(key.c_str(), key.GetLength());
  if (text.size() <= kHexMarkerLength || text.compare(0, kHexMarkerLength, kHexMarker) != 0 ||
      (text.size() - kHexMarkerLength) % 2 != 0)
    return;
  std::string bytes;
  for (size_t i = kHexMarkerLength; i < text.size(); i += 2) {
    char* end = nullptr;
    const std::string pair = text.substr(i, 2);
    const long value = std::strtol(pair.c_str(), &end, 16);
    if (end != pair.c_str() + 2)
      return;
    bytes.push_back(static_cast<char>(value));
  }
  key = CFX_ByteString(bytes.data(), static_cast<FX_STRSIZE>(bytes.size()));
}

// ---------------------------------------------------------------------------
// Writing.

int CPDE_AnnotClipboard::WriteAnnot(CPDF_Dictionary* pAnnotDict, CXML_Element* pElement) {
  if (!pAnnotDict || !pElement)
    return 0;
  pElement->SetTag("Annot");
  if (pAnnotDict->GetObjNum())
    pElement->SetAttrValue("ObjNum", static_cast<int>(pAnnotDict->GetObjNum()));
  if (pAnnotDict->KeyExist("RT"))
    pElement->SetAttrValue("RT", Wide(pAnnotDict->GetString("RT")));
  if (CPDF_Dictionary* pIRT = pAnnotDict->GetDict("IRT"))
    pElement->SetAttrValue("IRT", static_cast<int>(pIRT->GetObjNum()));
  return WriteDictionary("Annot", pAnnotDict, pElement);
}

int CPDE_AnnotClipboard::FillValue(const CFX_ByteString& key, CPDF_Object* pValue, CXML_Element* pElement) {
  switch (pValue->GetType()) {
    case PDFOBJ_BOOLEAN:
    case PDFOBJ_NUMBER:
    case PDFOBJ_STRING:
    case PDFOBJ_NAME:
      WriteScalar(pValue, pElement);
      return 1;
    case PDFOBJ_ARRAY:
      return WriteArray(key, pValue->AsArray(), pElement);
    case PDFOBJ_DICTIONARY:
      return WriteDictionary(key, pValue->AsDictionary(), pElement);
    default:
      return 0;
  }
}

int CPDE_AnnotClipboard::WriteDictionary(const CFX_ByteString& key, CPDF_Dictionary* pDict, CXML_Element* pElement) {
  (void)key;
  if (!pDict || !pElement)
    return 0;
  if (pDict->GetString("Type") == "Page")
    return 1;
  FX_POSITION pos = pDict->GetStartPos();
  while (pos) {
    CFX_ByteString entryKey;
    CPDF_Object* pValue = pDict->GetNextElement(pos, entryKey);
    if (!pValue || !IsCopiedKey(entryKey))
      continue;
    const int type = pValue->GetType();
    if (type == PDFOBJ_INVALID || type == PDFOBJ_STREAM || type == PDFOBJ_NULL)
      continue;
    CFX_ByteString tag = entryKey;
    EncodeString(tag);
    auto* pChild = new CXML_Element(std::string_view(tag.c_str(), tag.GetLength()));
    pChild->SetAttrValue("Type", type);
    int ok = 1;
    if (type == PDFOBJ_REFERENCE) {
      CPDF_Object* pTarget = pValue->GetDirect();
      if (pTarget) {
        const unsigned long objnum = pTarget->GetObjNum();
        if (objnum && !m_Written.insert(objnum).second) {
          delete pChild;
          continue;
        }
        ok = WriteObject(entryKey, pTarget, pChild);
      }
    } else if (type == PDFOBJ_DICTIONARY) {
      ok = WriteDictionary(entryKey, pValue->AsDictionary(), pChild);
    } else {
      ok = FillValue(entryKey, pValue, pChild);
    }
    if (ok)
      pElement->AddChildElement(pChild);
    else
      delete pChild;
  }
  return 1;
}

int CPDE_AnnotClipboard::WriteArray(const CFX_ByteString& key, CPDF_Array* pArray, CXML_Element* pElement) {
  if (!pArray || !pElement)
    return 0;
  for (DWORD i = 0; i < pArray->GetCount(); ++i) {
    CPDF_Object* pItem = pArray->GetElementValue(i);
    if (!pItem)
      continue;
    const int type = pItem->GetType();
    if (type == PDFOBJ_INVALID || type == PDFOBJ_NULL)
      continue;
    auto* pChild = new CXML_Element("Item");
    pChild->SetAttrValue("Type", type);
    const int ok = type == PDFOBJ_STREAM ? WriteStream(key, pItem->AsStream(), pChild) : FillValue(key, pItem, pChild);
    if (ok)
      pElement->AddChildElement(pChild);
    else
      delete pChild;
  }
  return 1;
}

int CPDE_AnnotClipboard::WriteObject(const CFX_ByteString& key, CPDF_Object* pObject, CXML_Element* pParent) {
  if (!pObject || !pParent)
    return 0;
  const int type = pObject->GetType();
  if (type != PDFOBJ_NAME && type != PDFOBJ_ARRAY && type != PDFOBJ_DICTIONARY && type != PDFOBJ_STREAM)
    return 1;
  CFX_ByteString tag = key;
  EncodeString(tag);
  auto* pChild = new CXML_Element(std::string_view(tag.c_str(), tag.GetLength()));
  pChild->SetAttrValue("Type", type);
  const int ok = type == PDFOBJ_STREAM ? WriteStream(key, pObject->AsStream(), pChild) : FillValue(key, pObject, pChild);
  if (ok)
    pParent->AddChildElement(pChild);
  else
    delete pChild;
  return 1;
}

int CPDE_AnnotClipboard::WriteStream(const CFX_ByteString& key, CPDF_Stream* pStream, CXML_Element* pElement) {
  if (!pStream || !pElement)
    return 0;
  CFX_ByteString tag = key;
  EncodeString(tag);
  bool bAny = false;
  if (CPDF_Dictionary* pDict = pStream->GetDict()) {
    auto* pDictElement = new CXML_Element(std::string_view(tag.c_str(), tag.GetLength()));
    pDictElement->SetAttrValue("Type", PDFOBJ_DICTIONARY);
    WriteDictionary(key, pDict, pDictElement);
    pElement->AddChildElement(pDictElement);
    bAny = true;
  }
  std::vector<BYTE> data;
  if (!pStream->GetRawData(&data))
    return bAny ? 1 : 0;
  if (data.size() > kInlineStreamLimit)
    return WriteStreamToTempFile(key, pStream, pElement) || bAny ? 1 : 0;
  auto* pData = new CXML_Element("Stream");
  const CFX_ByteString base64 = annot::Base64Encode(data.data(), data.size());
  pData->SetAttrValue("Type", PDFOBJ_STREAM);
  pData->SetAttrValue("Size", base64.GetLength());
  pData->SetAttrValue("Value", Wide(base64));
  pElement->AddChildElement(pData);
  return 1;
}

int CPDE_AnnotClipboard::WriteStreamToTempFile(const CFX_ByteString& key, CPDF_Stream* pStream,
                                               CXML_Element* pElement) {
  (void)key;
  std::vector<BYTE> data;
  if (!pStream || !pElement || !pStream->GetRawData(&data))
    return 0;
  CFX_ByteString path;
  if (!annot::WriteStreamFile(data, path))
    return 0;
  auto* pData = new CXML_Element("Stream");
  pData->SetAttrValue("Type", 99);
  pData->SetAttrValue("Size", static_cast<int>(data.size()));
  pData->SetAttrValue("Value", Wide(path));
  pElement->AddChildElement(pData);
  return 1;
}

// ---------------------------------------------------------------------------
// Reading.

int CPDE_AnnotClipboard::ReadAnnot(CXML_Element* pRecord, CPDF_Dictionary* pAnnotDict) {
  return ReadDictionary("Annot", pRecord, pAnnotDict);
}

CPDF_Object* CPDE_AnnotClipboard::MakeObject(const CFX_ByteString& key, CXML_Element* pElement, int& nType) {
  nType = TypeOf(pElement);
  switch (nType) {
    case PDFOBJ_NAME:
      return new CPDF_Name(ValueOf(pElement));
    case PDFOBJ_ARRAY: {
      auto* pArray = new CPDF_Array;
      ReadArray(key, pElement, pArray);
      return pArray;
    }
    case PDFOBJ_DICTIONARY: {
      auto* pDict = new CPDF_Dictionary;
      ReadDictionary(key, pElement, pDict);
      return pDict;
    }
    default: {
      auto* pStream = new CPDF_Stream;
      if (!ReadStream(key, pElement, pStream)) {
        pStream->Release();
        return nullptr;
      }
      return pStream;
    }
  }
}

int CPDE_AnnotClipboard::ReadDictionary(const CFX_ByteString& key, CXML_Element* pElement, CPDF_Dictionary* pDict) {
  if (!pElement || !pDict)
    return 0;
  for (DWORD i = 0; i < pElement->CountChildren(); ++i) {
    CXML_Element* pChild = pElement->GetElement(i);
    if (!pChild)
      continue;
    CFX_ByteString entryKey = pChild->GetTagName();
    if (key != "IF" && !IsRestoredKey(entryKey))
      continue;
    DecodeString(entryKey);
    // A key that decodes to bytes with a NUL cannot name a PDF entry.
    if (entryKey.IsEmpty() || entryKey.Find('\0') >= 0)
      continue;
    const std::string_view k(entryKey.c_str(), entryKey.GetLength());
    const int type = TypeOf(pChild);
    switch (type) {
      case PDFOBJ_BOOLEAN:
      case PDFOBJ_NUMBER:
      case PDFOBJ_STRING:
      case PDFOBJ_NAME:
        if (CPDF_Object* pValue = MakeScalar(type, pChild))
          pDict->SetAt(k, pValue);
        break;
      case PDFOBJ_ARRAY: {
        CPDF_Array* pArray = pDict->GetArray(k);
        if (!pArray) {
          pArray = new CPDF_Array;
          pDict->SetAt(k, pArray);
        }
        ReadArray(entryKey, pChild, pArray);
        break;
      }
      case PDFOBJ_DICTIONARY: {
        CPDF_Dictionary* pSub = pDict->GetDict(k);
        if (!pSub || pSub->GetObjNum()) {
          pSub = new CPDF_Dictionary;
          pDict->SetAt(k, pSub);
        }
        ReadDictionary(entryKey, pChild, pSub);
        break;
      }
      case PDFOBJ_REFERENCE: {
        CXML_Element* pTarget = pChild->CountChildren() ? pChild->GetElement(0) : nullptr;
        int targetType = 0;
        CPDF_Object* pObject = pTarget && m_pDoc ? MakeObject(entryKey, pTarget, targetType) : nullptr;
        if (pObject)
          pDict->SetAtReference(k, m_pDoc, m_pDoc->AddIndirectObject(pObject));
        break;
      }
      default:
        break;
    }
  }
  return 1;
}

int CPDE_AnnotClipboard::ReadArray(const CFX_ByteString& key, CXML_Element* pElement, CPDF_Array* pArray) {
  if (!pElement || !pArray)
    return 0;
  if (pArray->GetCount())
    pArray->RemoveAt(0, pArray->GetCount());
  for (DWORD i = 0; i < pElement->CountChildren(); ++i) {
    CXML_Element* pChild = pElement->GetElement(i);
    if (!pChild)
      continue;
    const int type = TypeOf(pChild);
    if (type >= PDFOBJ_BOOLEAN && type <= PDFOBJ_NAME) {
      if (CPDF_Object* pValue = MakeScalar(type, pChild))
        pArray->Add(pValue);
    } else if (type == PDFOBJ_ARRAY) {
      auto* pSub = new CPDF_Array;
      ReadArray(key, pChild, pSub);
      pArray->Add(pSub);
    } else if (type == PDFOBJ_DICTIONARY) {
      auto* pSub = new CPDF_Dictionary;
      ReadDictionary(key, pChild, pSub);
      pArray->Add(pSub);
    } else if (type == PDFOBJ_STREAM && m_pDoc) {
      auto* pStream = new CPDF_Stream;
      if (ReadStream(key, pChild, pStream))
        pArray->AddReference(m_pDoc, m_pDoc->AddIndirectObject(pStream));
      else
        pStream->Release();
    }
  }
  return 1;
}

int CPDE_AnnotClipboard::ReadStream(const CFX_ByteString& key, CXML_Element* pElement, CPDF_Stream* pStream) {
  if (!pElement || !pStream || !pStream->GetDict())
    return 0;
  bool bDict = false;
  std::vector<unsigned char> data;
  for (DWORD i = 0; i < pElement->CountChildren(); ++i) {
    CXML_Element* pChild = pElement->GetElement(i);
    const int type = TypeOf(pChild);
    if (type == PDFOBJ_DICTIONARY && !bDict) {
      bDict = true;
      ReadDictionary(key, pChild, pStream->GetDict());
    } else if (type == PDFOBJ_STREAM) {
      if (!annot::Base64Decode(ValueOf(pChild), data))
        data.clear();
    } else if (type == 99) {
      int size = -1;
      pChild->GetAttrInteger("Size", size);
      if (size < 0 || !annot::ReadStreamFile(ValueOf(pChild), static_cast<size_t>(size), data))
        data.clear();
    }
  }
  if (!bDict)
    return 0;
  // The data stay encoded with the dictionary's filters.
  pStream->SetData(data.data(), static_cast<DWORD>(data.size()), TRUE);
  return 1;
}

int CPDE_AnnotClipboard::ReadObject(const CFX_ByteString& key, CXML_Element* pElement) {
  CFX_ByteString tag = key;
  EncodeString(tag);
  CXML_Element* pChild = pElement ? pElement->GetElement("", std::string_view(tag.c_str(), tag.GetLength()), 0) : nullptr;
  const int type = TypeOf(pChild);
  if (!pChild || !m_pDoc || type < PDFOBJ_NAME || type > PDFOBJ_STREAM)
    return 0;
  int made = 0;
  CPDF_Object* pObject = MakeObject(key, pChild, made);
  if (!pObject)
    return 0;
  m_pDoc->AddIndirectObject(pObject);
  return 1;
}

// ---------------------------------------------------------------------------
// Records.

int WriteAnnotRecord(CReader_Annot* pAnnot, CPDE_AnnotClipboard* pSerializer, CXML_Element* pElement) {
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  if (!pPDFAnnot || !pSerializer || !pElement)
    return 0;
  return pSerializer->WriteAnnot(pPDFAnnot->GetAnnotDict(), pElement) ? 1 : 0;
}

int ReadAnnotRecord(CXML_Element* pRecord, CPDE_AnnotClipboard* pSerializer, CReader_Annot* pAnnot) {
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  if (!pRecord || !pSerializer || !pPDFAnnot)
    return 0;
  return pSerializer->ReadAnnot(pRecord, pPDFAnnot->GetAnnotDict());
}

namespace {

CFX_ByteString EntryValue(CXML_Element* pRecord, std::string_view key) {
  CXML_Element* pEntry = pRecord ? pRecord->GetElement("", key, 0) : nullptr;
  return pEntry ? ValueOf(pEntry) : CFX_ByteString();
}

}  // namespace

void GetRecordSubtype(CFX_ByteString& subtype, CXML_Element* pRecord) { subtype = EntryValue(pRecord, "Subtype"); }

void GetRecordKind(CFX_ByteString& kind, CXML_Element* pRecord) {
  CFX_ByteString subtype;
  GetRecordSubtype(subtype, pRecord);
  if (subtype == "Widget") {
    kind = EntryValue(pRecord, "FT");
    if (kind == "Sig")
      kind = "Signature";
  } else {
    kind = EntryValue(pRecord, "IT");
  }
}

void GetRecordRect(CFX_FloatRect& rect, CXML_Element* pRecord) {
  rect = CFX_FloatRect();
  CXML_Element* pRect = pRecord ? pRecord->GetElement("", "Rect", 0) : nullptr;
  if (!pRect || pRect->CountElements("", "Item") < 4)
    return;
  float v[4];
  for (int i = 0; i < 4; ++i) {
    const CFX_ByteString text = ValueOf(pRect->GetElement("", "Item", i));
    char* end = nullptr;
    v[i] = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(v[i]))
      return;
  }
  rect.left = rect.right = v[0];
  rect.bottom = rect.top = v[1];
  rect.right = v[2];
  rect.top = v[3];
  rect.Normalize();
}

// ---------------------------------------------------------------------------
// Base64 and the large-stream files.

namespace annot {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int IndexOf(char c) {
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return -1;
}

std::mutex g_FilesLock;
std::set<std::string>* g_Files = nullptr;

void RemoveStreamFiles() {
  std::lock_guard<std::mutex> lock(g_FilesLock);
  if (!g_Files)
    return;
  for (const std::string& path : *g_Files)
    ::unlink(path.c_str());
  g_Files->clear();
}

// The process's folder for large streams: created 0700, never a link and
// owned by us.
bool StreamFolder(std::string& folder) {
  std::string base = platform::GetTempDir();
  if (base.empty())
    return false;
  if (base.back() != '/')
    base += '/';
  folder = base + "Quillon";
  ::mkdir(folder.c_str(), 0700);
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    return false;
  if ((st.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
    return false;
  return true;
}

}  // namespace

CFX_ByteString Base64Encode(const unsigned char* data, size_t size) {
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    const unsigned b0 = data[i];
    const unsigned b1 = i + 1 < size ? data[i + 1] : 0;
    const unsigned b2 = i + 2 < size ? data[i + 2] : 0;
    const unsigned v = (b0 << 16) | (b1 << 8) | b2;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < size ? kAlphabet[(v >> 6) & 63] : '=';
    out += i + 2 < size ? kAlphabet[v & 63] : '=';
  }
  return CFX_ByteString(out.data(), static_cast<FX_STRSIZE>(out.size()));
}

bool Base64Decode(const CFX_ByteString& text, std::vector<unsigned char>& out) {
  out.clear();
  std::string clean;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n' && c != ' ')
      clean += c;
  }
  for (size_t i = 0; i < clean.size(); i += 4) {
    if (i + 4 > clean.size()) {
      out.clear();
      return false;
    }
    int v[4];
    int fillers = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = clean[i + k];
      if (c == '=') {
        ++fillers;
        v[k] = 0;
        continue;
      }
      v[k] = IndexOf(c);
      if (v[k] < 0 || fillers) {
        out.clear();
        return false;
      }
    }
    if (fillers >= 3 || (fillers && i + 4 != clean.size())) {
      out.clear();
      return false;
    }
    const unsigned value = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<unsigned char>(value >> 16));
    if (fillers < 2)
      out.push_back(static_cast<unsigned char>(value >> 8));
    if (fillers < 1)
      out.push_back(static_cast<unsigned char>(value));
  }
  return true;
}

bool WriteStreamFile(const std::vector<unsigned char>& data, CFX_ByteString& path) {
  std::string folder;
  if (!StreamFolder(folder))
    return false;
  std::string name = folder + "/QuillonXXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0)
    return false;
  size_t written = 0;
  while (written < data.size()) {
    const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n <= 0)
      break;
    written += static_cast<size_t>(n);
  }
  ::close(fd);
  if (written != data.size()) {
    ::unlink(name.c_str());
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(g_FilesLock);
    if (!g_Files) {
      g_Files = new std::set<std::string>;
      std::atexit(&RemoveStreamFiles);
    }
    g_Files->insert(name);
  }
  path = CFX_ByteString(name.c_str());
  return true;
}

bool ReadStreamFile(const CFX_ByteString& path, size_t size, std::vector<unsigned char>& out) {
  out.clear();
  const std::string name(path.c_str(), path.GetLength());
  {
    std::lock_guard<std::mutex> lock(g_FilesLock);
    if (!g_Files || !g_Files->count(name))
      return false;
  }
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) == size;
  if (ok) {
    out.resize(size);
    size_t got = 0;
    while (got < size) {
      const ssize_t n = ::read(fd, out.data() + got, size - got);
      if (n <= 0)
        break;
      got += static_cast<size_t>(n);
    }
    ok = got == size;
  }
  ::close(fd);
  if (!ok)
    out.clear();
  return ok;
}

}  // namespace annot
