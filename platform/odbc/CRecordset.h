#pragma once

// The result of one query on a CDatabase, read whole into memory when it
// opens: every field's text, the date and time records of date and time
// columns, NULL marks and the columns' descriptions. Moving is moving an
// index, whatever cursors the driver offers. A result over kMaxRows rows or
// kMaxBytes of text throws CDBException (kResultTooLarge); a text that is
// no query ("{" or "SELECT" in any case at its start) throws
// kEmptyColumnList without reaching the driver.

#include <cstddef>
#include <vector>

#include <string>
#include "platform/odbc/odbc_types.h"

class CDatabase;

struct CODBCFieldInfo {
  std::u16string m_strName;
  int m_nSQLType = 0;  // SQLDescribeColW
  unsigned long m_nPrecision = 0;
  int m_nScale = 0;
  int m_nNullability = 0;
  // What SQLColAttributeW tells of the column; false when the driver
  // refused one of the questions.
  bool m_bDescribed = false;
  int m_nDescType = 0;  // SQL_DESC_TYPE
  std::u16string m_strTypeName;  // SQL_DESC_TYPE_NAME
  std::u16string m_strDescName;  // SQL_DESC_NAME
};

class CRecordset {
 public:
  enum OpenType { dynaset = 0, snapshot = 1, forwardOnly = 2, dynamic = 3 };
  enum OpenOptions { none = 0 };
  static constexpr int kMaxRows = 100000;
  static constexpr size_t kMaxBytes = size_t{64} << 20;

  explicit CRecordset(CDatabase* pDatabase) : m_pDatabase(pDatabase) {}
  CRecordset(const CRecordset&) = delete;
  CRecordset& operator=(const CRecordset&) = delete;
  virtual ~CRecordset() = default;

  // Runs the query and reads its whole result; TRUE, positioned on the first
  // row. Throws CDBException.
  virtual int Open(unsigned int nOpenType, const std::u16string& sql, unsigned long options = none);
  virtual void Close();
  bool IsOpen() const { return m_bOpen; }
  // Before the first row: an empty result. Past the last row: moved on
  // after it.
  bool IsBOF() const { return m_bOpen && m_Rows.empty(); }
  bool IsEOF() const { return !m_bOpen || m_nRow >= static_cast<int>(m_Rows.size()); }
  void MoveFirst() { m_nRow = 0; }
  void MoveNext() {
    if (!IsEOF())
      ++m_nRow;
  }
  int GetRowCount() const { return static_cast<int>(m_Rows.size()); }

  short GetODBCFieldCount() const { return static_cast<short>(m_Fields.size()); }
  // False for an index outside the columns.
  bool GetODBCFieldInfo(short index, CODBCFieldInfo& info) const;
  // The field's text in the current row; a NULL reads as empty text.
  // False outside the columns or the rows.
  bool GetFieldValue(short index, std::u16string& value) const;
  bool GetFieldValue(const std::u16string& name, std::u16string& value) const;
  // The date and time record of a date or time column in the current row;
  // false for NULL and for other columns.
  bool GetTimestampValue(short index, ODBC_Timestamp& value) const;
  bool IsFieldNull(short index) const;
  const std::u16string& GetSQL() const { return m_SQL; }

  // Whether the text goes to the driver as a query.
  static bool IsQueryText(const std::u16string& sql);

  CDatabase* m_pDatabase;

 private:
  struct Field {
    std::u16string text;
    ODBC_Timestamp time;
    bool bNull = false;
  };
  const Field* CurrentField(short index) const;

  std::vector<CODBCFieldInfo> m_Fields;
  std::vector<std::vector<Field>> m_Rows;
  std::u16string m_SQL;
  int m_nRow = 0;
  bool m_bOpen = false;
};
