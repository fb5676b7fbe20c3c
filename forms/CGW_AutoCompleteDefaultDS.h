#pragma once

// The value store of form auto-complete and its history file: per field
// name (kept in lower case) the committed values, each with a use count,
// ordered by count (higher first) and then by text without regard to case.
// The file is UTF-16LE text with a byte-order mark and CR LF line ends:
// "Name=" and the owner, then per field "Begin=" and the name, one line
// "count:hex" per value (four lower-case hex digits per UTF-16 unit) and
// "End". It is written only by Save, through a temporary file (mode 0600)
// renamed over the old one, so a failed save keeps the old history. A file
// over 16 MiB, or with an overlong line, is refused and leaves the store
// empty.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "forms/IGW_AutoCompleteDataSource.h"

class CGW_AutoCompleteDefaultDS : public IGW_AutoCompleteDataSource {
 public:
  // One stored value.
  struct ATCTDS_VALUE {
    int nCount = 0;
    CFX_WideString value;
  };

  static constexpr size_t kMaxFileBytes = 16u << 20;
  // Characters of one line at most.
  static constexpr size_t kMaxLineChars = 1u << 20;

  explicit CGW_AutoCompleteDefaultDS(const std::string& path) : m_Path(path) {}
  ~CGW_AutoCompleteDefaultDS() override = default;

  // 1 read (or created), 0 failed or refused.
  int Load(int bCreate, const CFX_WideString& owner);
  // 1 written, 0 not written (nothing changed, or the file could not be
  // written in full).
  int Save();
  void Clear();
  void SetOwner(const CFX_WideString& owner) { m_Owner = owner; }
  int IsModified() const { return m_bModified; }
  bool IsEmpty() const { return m_Fields.empty(); }
  const std::string& GetPath() const { return m_Path; }

  // IGW_AutoCompleteDataSource:
  CFX_WideString GetOwner() override { return m_Owner; }
  void GetFieldNames(std::vector<CFX_WideString>& names) override;
  int GetFieldValues(const CFX_WideString& fieldName, const CFX_WideString& typed,
                     std::vector<CFX_WideString>& values) override;
  int AddValue(const CFX_WideString& fieldName, const CFX_WideString& value) override;
  void RemoveValue(const CFX_WideString& fieldName, const CFX_WideString& value) override;
  void RemoveField(const CFX_WideString& fieldName) override;

  int AddValueWithCount(const CFX_WideString& fieldName, const CFX_WideString& value, int nCount);
  // 1 when a is higher in store order than b, -1 when lower, else the
  // negated comparison of the texts without regard to case.
  static int CompareValues(const ATCTDS_VALUE& a, const ATCTDS_VALUE& b);
  static CFX_WideString EncodeValue(const CFX_WideString& value);
  static CFX_WideString DecodeValue(const CFX_WideString& hex);
  static void SortValues(std::vector<ATCTDS_VALUE>& values);
  // The whole file as it would be written.
  std::string Serialize() const;

 private:
  using Field = std::pair<CFX_WideString, std::vector<ATCTDS_VALUE>>;
  Field* FindField(const CFX_WideString& lowerName);
  void Parse(const std::u16string& text);

  std::string m_Path;
  CFX_WideString m_Owner;
  int m_bModified = 0;
  // In the order the fields joined; the file keeps it.
  std::vector<Field> m_Fields;
};
