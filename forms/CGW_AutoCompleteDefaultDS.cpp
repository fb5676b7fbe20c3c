#include "forms/CGW_AutoCompleteDefaultDS.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/paths/path_names.h"
#include "platform/paths/temp_files.h"

namespace {

CFX_WideString Lower(const CFX_WideString& text) {
  CFX_WideString lower = text;
  lower.MakeLower();
  return lower;
}

int CompareNoCase(const CFX_WideString& a, const CFX_WideString& b) {
  const CFX_WideString la = Lower(a), lb = Lower(b);
  const std::u16string_view va(la.c_str(), static_cast<size_t>(la.GetLength()));
  const std::u16string_view vb(lb.c_str(), static_cast<size_t>(lb.GetLength()));
  const int result = va.compare(vb);
  return result < 0 ? -1 : result > 0 ? 1 : 0;
}

// a goes before b in store order.
bool Before(const CGW_AutoCompleteDefaultDS::ATCTDS_VALUE& a, const CGW_AutoCompleteDefaultDS::ATCTDS_VALUE& b) {
  return CGW_AutoCompleteDefaultDS::CompareValues(a, b) >= 0;
}

void AppendLine(std::string& out, const std::u16string& line) {
  // The byte-order mark opens the file.
  if (out.empty()) {
    out.push_back(static_cast<char>(0xFF));
    out.push_back(static_cast<char>(0xFE));
  }
  auto unit = [&out](char16_t c) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>((c >> 8) & 0xFF));
  };
  // A text ending in LF loses it: every line ends in CR LF only.
  const size_t length = !line.empty() && line.back() == u'\n' ? line.size() - 1 : line.size();
  for (size_t i = 0; i < length; ++i)
    unit(line[i]);
  unit(u'\r');
  unit(u'\n');
}

std::u16string ToU16(const CFX_WideString& text) {
  return std::u16string(text.c_str(), static_cast<size_t>(text.GetLength()));
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v'; }

// Writes the bytes through a private temporary file renamed over the path.
bool WritePrivateFile(const std::string& path, const std::string& bytes) {
  const std::string temp = platform::CreateTempFile(platform::GetFolderPart(path),
                                                    "." + platform::GetFileNamePart(path) + ".", ".tmp");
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
  ok = ok && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
  if (fd >= 0)
    ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok)
    ::unlink(temp.c_str());
  return ok;
}

}  // namespace

int CGW_AutoCompleteDefaultDS::CompareValues(const ATCTDS_VALUE& a, const ATCTDS_VALUE& b) {
  if (b.nCount < a.nCount)
    return 1;
  if (a.nCount < b.nCount)
    return -1;
  return -CompareNoCase(a.value, b.value);
}

CFX_WideString CGW_AutoCompleteDefaultDS::EncodeValue(const CFX_WideString& value) {
  static const char kHex[] = "0123456789abcdef";
  CFX_WideString out;
  for (FX_STRSIZE i = 0; i < value.GetLength(); ++i) {
    const unsigned unit = value[i];
    for (int shift = 12; shift >= 0; shift -= 4)
      out += static_cast<FX_WCHAR>(kHex[(unit >> shift) & 0xF]);
  }
  return out;
}

CFX_WideString CGW_AutoCompleteDefaultDS::DecodeValue(const CFX_WideString& hex) {
  CFX_WideString out;
  for (FX_STRSIZE i = 0; i + 4 <= hex.GetLength(); i += 4) {
    int unit = 0;
    for (FX_STRSIZE k = i; k < i + 4; ++k) {
      const int c = hex[k];
      // As the file was always written: lower-case letters above '9'.
      unit = (unit * 16 + (c > u'9' ? c - 87 : c - 48)) & 0xFFFF;
    }
    out += static_cast<FX_WCHAR>(unit);
  }
  return out;
}

void CGW_AutoCompleteDefaultDS::SortValues(std::vector<ATCTDS_VALUE>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    for (size_t j = i + 1; j < values.size(); ++j) {
      if (Before(values[j], values[i]))
        std::swap(values[i], values[j]);
    }
  }
}

CGW_AutoCompleteDefaultDS::Field* CGW_AutoCompleteDefaultDS::FindField(const CFX_WideString& lowerName) {
  for (Field& field : m_Fields) {
    if (field.first == lowerName)
      return &field;
  }
  return nullptr;
}

void CGW_AutoCompleteDefaultDS::GetFieldNames(std::vector<CFX_WideString>& names) {
  for (const Field& field : m_Fields)
    names.push_back(field.first);
}

int CGW_AutoCompleteDefaultDS::GetFieldValues(const CFX_WideString& fieldName, const CFX_WideString& typed,
                                              std::vector<CFX_WideString>& values) {
  Field* pField = FindField(Lower(fieldName));
  if (!pField)
    return 0;
  const CFX_WideString lowerTyped = Lower(typed);
  int bFound = 0;
  for (const ATCTDS_VALUE& record : pField->second) {
    if (record.value.GetLength() <= typed.GetLength())
      continue;
    if (Lower(record.value.Left(typed.GetLength())) != lowerTyped)
      continue;
    values.push_back(record.value);
    bFound = 1;
  }
  return bFound;
}

int CGW_AutoCompleteDefaultDS::AddValue(const CFX_WideString& fieldName, const CFX_WideString& value) {
  const int result = AddValueWithCount(fieldName, value, 0);
  if (result)
    m_bModified = 1;
  return result;
}

int CGW_AutoCompleteDefaultDS::AddValueWithCount(const CFX_WideString& fieldName, const CFX_WideString& value,
                                                 int nCount) {
  if (value.IsEmpty())
    return 0;
  const CFX_WideString name = Lower(fieldName);
  Field* pField = FindField(name);
  if (!pField) {
    m_Fields.emplace_back(name, std::vector<ATCTDS_VALUE>());
    pField = &m_Fields.back();
  }
  std::vector<ATCTDS_VALUE>& list = pField->second;
  for (size_t k = 0; k < list.size(); ++k) {
    if (list[k].value != value)
      continue;
    // Counted once more, whatever count was given, and moved up: it
    // changes places with the first entry that now belongs after it.
    ++list[k].nCount;
    for (size_t i = 0; i < k; ++i) {
      if (Before(list[k], list[i])) {
        std::swap(list[i], list[k]);
        break;
      }
    }
    return 1;
  }
  ATCTDS_VALUE record;
  record.nCount = nCount;
  record.value = value;
  size_t at = 0;
  while (at < list.size() && !Before(record, list[at]))
    ++at;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), record);
  return 1;
}

void CGW_AutoCompleteDefaultDS::RemoveValue(const CFX_WideString& fieldName, const CFX_WideString& value) {
  const CFX_WideString name = Lower(fieldName);
  Field* pField = FindField(name);
  if (!pField)
    return;
  std::vector<ATCTDS_VALUE>& list = pField->second;
  for (size_t k = 0; k < list.size(); ++k) {
    if (list[k].value != value)
      continue;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
    m_bModified = 1;
    if (list.empty())
      RemoveField(name);
    return;
  }
}

void CGW_AutoCompleteDefaultDS::RemoveField(const CFX_WideString& fieldName) {
  const CFX_WideString name = Lower(fieldName);
  for (size_t i = 0; i < m_Fields.size(); ++i) {
    if (m_Fields[i].first == name) {
      m_Fields.erase(m_Fields.begin() + static_cast<std::ptrdiff_t>(i));
      m_bModified = 1;
      return;
    }
  }
}

void CGW_AutoCompleteDefaultDS::Clear() {
  m_Fields.clear();
  m_bModified = 1;
}

// ---------------------------------------------------------------------------
// The file

std::string CGW_AutoCompleteDefaultDS::Serialize() const {
  std::string out;
  AppendLine(out, u"Name=" + ToU16(m_Owner));
  for (const Field& field : m_Fields) {
    AppendLine(out, u"Begin=" + ToU16(field.first));
    for (const ATCTDS_VALUE& record : field.second) {
      std::u16string line;
      for (char c : std::to_string(record.nCount))
        line += static_cast<char16_t>(c);
      line += u':';
      line += ToU16(EncodeValue(record.value));
      AppendLine(out, line);
    }
    AppendLine(out, u"End");
  }
  return out;
}

int CGW_AutoCompleteDefaultDS::Save() {
  if (!m_bModified || m_Path.empty())
    return 0;
  if (!WritePrivateFile(m_Path, Serialize()))
    return 0;
  m_bModified = 0;
  return 1;
}

void CGW_AutoCompleteDefaultDS::Parse(const std::u16string& text) {
  int state = 0;
  CFX_WideString current;
  size_t start = 0;
  // A byte-order mark as the very first character is not text.
  if (!text.empty() && text[0] == u'\xFEFF')
    start = 1;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos)
      end = text.size();
    std::u16string line;
    for (size_t i = start; i < end; ++i) {
      if (text[i] != u'\r')
        line += text[i];
    }
    start = end + 1;
    size_t first = 0, last = line.size();
    while (first < last && IsBlank(line[first]))
      ++first;
    while (last > first && IsBlank(line[last - 1]))
      --last;
    line = line.substr(first, last - first);
    if (line.empty() || line[0] == u';')
      continue;
    const CFX_WideString wline(line.data(), static_cast<FX_STRSIZE>(line.size()));
    switch (state) {
      case 0:
        if (line.size() >= 6 && line.compare(0, 5, u"Name=") == 0) {
          m_Owner = wline.Right(wline.GetLength() - 5);
          state = 1;
        }
        break;
      case 1:
        if (line.size() >= 6 && line.compare(0, 6, u"Begin=") == 0) {
          current = Lower(wline.Right(wline.GetLength() - 6));
          state = 2;
        }
        break;
      default: {
        if (line == u"End") {
          if (Field* pField = FindField(current))
            SortValues(pField->second);
          state = 1;
          break;
        }
        const size_t colon = line.find(u':');
        if (colon == std::u16string::npos || colon == 0 || colon == line.size() - 1)
          break;
        // The count: the number at the start, 0 without digits.
        long count = 0;
        size_t i = 0;
        const bool negative = line[0] == u'-';
        if (negative || line[0] == u'+')
          ++i;
        for (; i < colon && line[i] >= u'0' && line[i] <= u'9'; ++i)
          count = std::min(count * 10 + (line[i] - u'0'), 0x7FFFFFFFL);
        AddValueWithCount(current, DecodeValue(wline.Right(wline.GetLength() - static_cast<FX_STRSIZE>(colon) - 1)),
                          static_cast<int>(negative ? -count : count));
        break;
      }
    }
  }
}

int CGW_AutoCompleteDefaultDS::Load(int bCreate, const CFX_WideString& owner) {
  struct stat info;
  if (::stat(m_Path.c_str(), &info) != 0) {
    if (!bCreate)
      return 0;
    m_Owner = owner;
    m_bModified = 1;
    return Save();
  }
  if (!S_ISREG(info.st_mode))
    return 0;
  // Another program may have written it: a size or line beyond reason is
  // refused whole.
  if (static_cast<unsigned long long>(info.st_size) > kMaxFileBytes) {
    m_Fields.clear();
    return 0;
  }
  FILE* pFile = std::fopen(m_Path.c_str(), "rb");
  if (!pFile)
    return 0;
  std::string bytes;
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof(buffer), pFile)) > 0 && bytes.size() <= kMaxFileBytes)
    bytes.append(buffer, n);
  std::fclose(pFile);
  m_Fields.clear();
  if (bytes.size() > kMaxFileBytes)
    return 0;
  std::u16string text;
  text.reserve(bytes.size() / 2);
  size_t lineLength = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8));
    lineLength = c == u'\n' ? 0 : lineLength + 1;
    if (lineLength > kMaxLineChars)
      return 0;
    text += c;
  }
  Parse(text);
  m_bModified = 0;
  return 1;
}
