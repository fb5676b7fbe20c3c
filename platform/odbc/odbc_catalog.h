#pragma once

// What the script database objects ask of a connection besides queries:
// the data sources registered with the driver manager, the tables of a
// source, the columns a statement text gives, and the update of one field
// of one row by position.

#include <functional>
#include <string>
#include <vector>

#include <string>
#include "platform/odbc/odbc_types.h"

class CDatabase;

struct ODBC_DataSource {
  std::u16string name;
  std::u16string description;  // the source's "Description" key
};

// The user data sources, then the system ones (SQLDataSourcesW), names
// trimmed of white space, empty ones left out; a name in both lists comes
// twice. Descriptions come from each list's own odbc.ini.
std::vector<ODBC_DataSource> ODBC_ListDataSources();

struct ODBC_TableEntry {
  std::u16string name;  // TABLE_NAME
  std::u16string type;  // TABLE_TYPE
};

// Every table of every kind (SQLTablesW). False when no statement could be
// made.
bool ODBC_ListTables(CDatabase& database, std::vector<ODBC_TableEntry>& tables);

struct ODBC_ColumnAttributes {
  int descType = 0;
  std::u16string typeName;  // at most 64 characters
  std::u16string name;      // at most 128
  std::u16string label;     // at most 512
};

// Runs the text and describes its result columns (SQLColAttributeW:
// type, type name, name, label), stopping at the first column the driver
// refuses. False when no statement could be made.
bool ODBC_DescribeResult(CDatabase& database, const std::u16string& sql, std::vector<ODBC_ColumnAttributes>& columns);

// One value to store into a field; kNone stores nothing.
struct ODBC_WriteValue {
  enum Kind { kNone, kWideText, kNarrowText, kLong, kShort, kDouble, kDate, kTime, kTimestamp, kBit, kBinary };
  Kind kind = kNone;
  std::u16string wide;  // kWideText: at most kMaxWideChars characters
  std::string bytes;    // kNarrowText, kBinary: at most kMaxBytes bytes
  int32_t integer = 0;  // kLong, kShort, kBit
  double number = 0;
  ODBC_Timestamp time;  // kDate (year, month, day), kTime (hour, minute, second), kTimestamp
};
constexpr int kODBCMaxWideChars = 1023;  // 2,048-byte elements with their terminator
constexpr int kODBCMaxBytes = 1024;

// Stores a value into column `column` (1-based) of row `row` (1-based) of
// the result of `sql`: a keyset-driven cursor over the text, the rowset of
// rows 1 to row + 1, the value put into the row's element, SQLSetPos update
// and a commit. `makeValue` gets the column's SQL data type and gives the
// value, or false when the value does not fit (nothing is then written).
// False when the text cannot be run with such a cursor or the value does
// not fit.
bool ODBC_UpdateField(CDatabase& database, const std::u16string& sql, int row, int column,
                      const std::function<bool(int sqlType, ODBC_WriteValue& value)>& makeValue);
