/*
 * Asks the driver manager and drivers for lists and descriptions, and writes one field through a
 * positioned cursor. The calls that take a CDatabase borrow its m_hdbc and make their own
 * ODBC_Statement, which frees the handle on whichever return is taken. Listing and describing
 * clear the caller's vector first and return true even when the driver gives nothing, so an empty
 * vector is a normal answer. The update goes through BindingOf for the C type and width, then
 * Element for the bytes, before it touches the rowset.
 */
#include "platform/odbc/odbc_catalog.h"

#include <odbcinst.h>

#include <cstring>
#include <vector>

#include "platform/odbc/CDatabase.h"
#include "platform/odbc/odbc_environment.h"

namespace {

// For "\tSales " the first kept index is 1 and the last is 5, so the length is 5 - 1 + 1 = 5 and
// the result is "Sales".
std::u16string TrimmedName(std::u16string name) {
  const char16_t* const kSpace = u"\t\n\v\f\r ";
  const size_t first = name.find_first_not_of(kSpace);
  // A blank or empty name must leave here, because substr with npos as its start would throw.
  if (first == std::u16string::npos)
    return std::u16string();
  return name.substr(first, name.find_last_not_of(kSpace) - first + 1);
}

// The "Description" key of a data source in the list `mode` names.
std::u16string SourceDescription(const std::u16string& name, UWORD mode) {
  // The config mode belongs to the whole process, so the old one is saved here and put back after
  // the read. Otherwise later odbc.ini lookups would stay limited to one list.
  UWORD previous = ODBC_BOTH_DSN;
  SQLGetConfigMode(&previous);
  SQLSetConfigMode(mode);
  SQLWCHAR text[1024] = {};
  const std::u16string key(u"Description");
  const std::u16string none;
  const std::u16string file(u"odbc.ini");
  const int length = SQLGetPrivateProfileStringW(reinterpret_cast<LPCWSTR>(ODBC_Text(name)),
                                                 reinterpret_cast<LPCWSTR>(ODBC_Text(key)),
                                                 reinterpret_cast<LPCWSTR>(ODBC_Text(none)),
                                                 reinterpret_cast<LPWSTR>(text), sizeof text / sizeof text[0],
                                                 reinterpret_cast<LPCWSTR>(ODBC_Text(file)));
  SQLSetConfigMode(previous);
  return length > 0 ? ODBC_FromBuffer(text, sizeof text) : std::u16string();
}

// Walks one list of the driver manager. The first call uses the direction given in `first`, which
// picks the user or the system list, and later calls use SQL_FETCH_NEXT. Any result other than
// success, including the normal end of data, stops the walk and keeps what was gathered.
void AppendSources(SQLHENV env, SQLUSMALLINT first, UWORD mode, std::vector<ODBC_DataSource>& sources) {
  SQLUSMALLINT direction = first;
  for (;;) {
    SQLWCHAR name[SQL_MAX_DSN_LENGTH * 8 + 1] = {};
    SQLWCHAR driver[512] = {};
    SQLSMALLINT nameLength = 0, driverLength = 0;
    const SQLRETURN rc = SQLDataSourcesW(env, direction, name, static_cast<SQLSMALLINT>(sizeof name / sizeof name[0]),
                                         &nameLength, driver,
                                         static_cast<SQLSMALLINT>(sizeof driver / sizeof driver[0]), &driverLength);
    if (!SQL_SUCCEEDED(rc))
      return;
    // Set before the blank-name check, since a `continue` that left the old direction would start
    // the list again and never end.
    direction = SQL_FETCH_NEXT;
    const std::u16string trimmed = TrimmedName(ODBC_FromBuffer(name, sizeof name));
    if (trimmed.empty())
      continue;
    // The key is looked up under the name exactly as registered, while the caller gets the trimmed
    // one; a trimmed name might not match its odbc.ini section.
    sources.push_back({trimmed, SourceDescription(ODBC_FromBuffer(name, sizeof name), mode)});
  }
}

}  // namespace

std::vector<ODBC_DataSource> ODBC_ListDataSources() {
  std::vector<ODBC_DataSource> sources;
  SQLHENV env = ODBC_Environment();
  if (!env)
    return sources;
  AppendSources(env, SQL_FETCH_FIRST_USER, ODBC_USER_DSN, sources);
  AppendSources(env, SQL_FETCH_FIRST_SYSTEM, ODBC_SYSTEM_DSN, sources);
  return sources;
}

bool ODBC_ListTables(CDatabase& database, std::vector<ODBC_TableEntry>& tables) {
  tables.clear();
  ODBC_Statement statement(static_cast<SQLHDBC>(database.m_hdbc));
  if (!statement)
    return false;
  SQLHSTMT hstmt = statement.Get();
  // Five catalog columns, each into its own wide buffer.
  constexpr size_t kBufferBytes = 2050;
  std::vector<SQLWCHAR> buffers[5];
  SQLLEN indicators[5] = {};
  for (int c = 0; c < 5; ++c) {
    // SQLBindCol keeps the address of this storage, so each vector gets its final size before it
    // is bound and must not be resized while rows are fetched.
    buffers[c].assign(kBufferBytes / sizeof(SQLWCHAR), 0);
    SQLBindCol(hstmt, static_cast<SQLUSMALLINT>(c + 1), SQL_C_WCHAR, buffers[c].data(), 1025, &indicators[c]);
  }
  const SQLRETURN rc = SQLTablesW(hstmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
  // A driver that refuses the catalog call leaves the list empty, yet the answer is true: false is
  // kept for a statement that could not be made.
  if (!SQL_SUCCEEDED(rc))
    return true;
  while (SQL_SUCCEEDED(SQLFetch(hstmt))) {
    auto text = [&](int c) {
      return indicators[c] == SQL_NULL_DATA ? std::u16string()
                                            : ODBC_FromBuffer(buffers[c].data(), buffers[c].size() * sizeof(SQLWCHAR));
    };
    // The indexes count from 0, so 2 and 3 are the third and fourth catalog columns, TABLE_NAME
    // and TABLE_TYPE.
    tables.push_back({text(2), text(3)});
    for (auto& buffer : buffers)
      std::fill(buffer.begin(), buffer.end(), 0);
  }
  return true;
}

bool ODBC_DescribeResult(CDatabase& database, const std::u16string& sql, std::vector<ODBC_ColumnAttributes>& columns) {
  columns.clear();
  ODBC_Statement statement(static_cast<SQLHDBC>(database.m_hdbc));
  if (!statement)
    return false;
  SQLHSTMT hstmt = statement.Get();
  // The result is not tested here: a text that fails to run has no columns to describe, so the
  // caller gets true and an empty vector.
  SQLExecDirectW(hstmt, ODBC_Text(sql), SQL_NTS);
  SQLSMALLINT count = 0;
  if (!SQL_SUCCEEDED(SQLNumResultCols(hstmt, &count)))
    return true;
  // A negative count is taken as 0, because cast directly to the unsigned type -1 would become
  // 65535 columns.
  for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(count > 0 ? count : 0); ++c) {
    SQLLEN type = 0;
    SQLWCHAR typeName[64] = {};
    SQLWCHAR name[128] = {};
    SQLWCHAR label[512] = {};
    // Only SQL_ERROR stops the loop, so a text cut to its buffer, reported as success with info,
    // is still used. A column is added only after all four attributes are read, never half filled.
    if (SQLColAttributeW(hstmt, c, SQL_DESC_TYPE, nullptr, 0, nullptr, &type) == SQL_ERROR ||
        SQLColAttributeW(hstmt, c, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, nullptr, nullptr) == SQL_ERROR ||
        SQLColAttributeW(hstmt, c, SQL_DESC_NAME, name, sizeof name, nullptr, nullptr) == SQL_ERROR ||
        SQLColAttributeW(hstmt, c, SQL_DESC_LABEL, label, sizeof label, nullptr, nullptr) == SQL_ERROR)
      break;
    ODBC_ColumnAttributes column;
    column.descType = static_cast<int>(type);
    column.typeName = ODBC_FromBuffer(typeName, sizeof typeName);
    column.name = ODBC_FromBuffer(name, sizeof name);
    column.label = ODBC_FromBuffer(label, sizeof label);
    columns.push_back(column);
  }
  return true;
}

namespace {

// The C type and element width of a value kind.
struct Binding {
  SQLSMALLINT cType;
  size_t width;
};

// The width is the distance between two rows' elements in the bound array. Wide text takes 2048
// bytes: 1023 characters of 2 bytes plus a terminator. Kinds with nothing to bind get width 0,
// which ODBC_UpdateField tests before it divides by the width.
Binding BindingOf(ODBC_WriteValue::Kind kind) {
  switch (kind) {
    case ODBC_WriteValue::kWideText: return {SQL_C_WCHAR, 2048};
    case ODBC_WriteValue::kNarrowText: return {SQL_C_CHAR, 1024};
    case ODBC_WriteValue::kLong: return {SQL_C_LONG, 4};
    case ODBC_WriteValue::kShort: return {SQL_C_SHORT, 2};
    case ODBC_WriteValue::kDouble: return {SQL_C_DOUBLE, 8};
    case ODBC_WriteValue::kDate: return {SQL_C_TYPE_DATE, sizeof(SQL_DATE_STRUCT)};
    case ODBC_WriteValue::kTime: return {SQL_C_TYPE_TIME, sizeof(SQL_TIME_STRUCT)};
    case ODBC_WriteValue::kTimestamp: return {SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT)};
    case ODBC_WriteValue::kBit: return {SQL_C_BIT, 1};
    case ODBC_WriteValue::kBinary: return {SQL_C_BINARY, 1024};
    default: return {0, 0};
  }
}

// The element's bytes and length indicator; false when the value does not
// fit its element.
bool Element(const ODBC_WriteValue& value, size_t width, std::vector<unsigned char>& bytes, SQLLEN& indicator) {
  bytes.assign(width, 0);
  switch (value.kind) {
    case ODBC_WriteValue::kWideText:
      if (value.wide.size() > static_cast<size_t>(kODBCMaxWideChars))
        return false;
      std::memcpy(bytes.data(), value.wide.c_str(), value.wide.size() * sizeof(SQLWCHAR));
      // The length is in bytes, not characters: "Zed" gives 6.
      indicator = static_cast<SQLLEN>(value.wide.size() * sizeof(SQLWCHAR));
      return true;
    case ODBC_WriteValue::kNarrowText:
    case ODBC_WriteValue::kBinary:
      if (value.bytes.size() > static_cast<size_t>(kODBCMaxBytes))
        return false;
      std::memcpy(bytes.data(), value.bytes.data(), value.bytes.size());
      indicator = static_cast<SQLLEN>(value.bytes.size());
      return true;
    case ODBC_WriteValue::kLong: {
      const SQLINTEGER n = value.integer;
      std::memcpy(bytes.data(), &n, sizeof n);
      break;
    }
    case ODBC_WriteValue::kShort: {
      const SQLSMALLINT n = static_cast<SQLSMALLINT>(value.integer);
      std::memcpy(bytes.data(), &n, sizeof n);
      break;
    }
    case ODBC_WriteValue::kDouble:
      std::memcpy(bytes.data(), &value.number, sizeof value.number);
      break;
    case ODBC_WriteValue::kDate: {
      const SQL_DATE_STRUCT d = {value.time.year, value.time.month, value.time.day};
      std::memcpy(bytes.data(), &d, sizeof d);
      break;
    }
    case ODBC_WriteValue::kTime: {
      const SQL_TIME_STRUCT t = {value.time.hour, value.time.minute, value.time.second};
      std::memcpy(bytes.data(), &t, sizeof t);
      break;
    }
    case ODBC_WriteValue::kTimestamp:
      // Copied whole, which relies on ODBC_Timestamp having the layout of SQL_TIMESTAMP_STRUCT;
      // odbc_environment.cpp asserts that their sizes agree.
      std::memcpy(bytes.data(), &value.time, sizeof value.time);
      break;
    case ODBC_WriteValue::kBit:
      bytes[0] = value.integer ? 1 : 0;
      break;
    default:
      return false;
  }
  indicator = static_cast<SQLLEN>(width);
  return true;
}

}  // namespace

// The order matters: cursor attributes, run, describe, makeValue, bind, fetch, overwrite the
// element, SQLSetPos, commit. Only the target column is bound, so the update carries no other
// field.
bool ODBC_UpdateField(CDatabase& database, const std::u16string& sql, int row, int column,
                      const std::function<bool(int sqlType, ODBC_WriteValue& value)>& makeValue) {
  if (!database.IsOpen() || row < 1 || column < 1)
    return false;
  SQLHDBC hdbc = static_cast<SQLHDBC>(database.m_hdbc);
  SQLSetConnectAttrW(hdbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_WRITE), 0);
  ODBC_Statement statement(hdbc);
  if (!statement)
    return false;
  SQLHSTMT hstmt = statement.Get();
  // Concurrency, cursor type and rowset size are set before the text runs, since the first two
  // cannot change once the cursor is open.
  SQLSetStmtAttrW(hstmt, SQL_ATTR_CONCURRENCY, reinterpret_cast<SQLPOINTER>(SQL_CONCUR_ROWVER), 0);
  SQLSetStmtAttrW(hstmt, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_KEYSET_DRIVEN), 0);
  SQLSetStmtAttrW(hstmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(row) + 1), 0);
  // Success with info is refused as well, because ODBC also uses it to report that a driver
  // replaced a requested option with another.
  if (SQLExecDirectW(hstmt, ODBC_Text(sql), SQL_NTS) != SQL_SUCCESS)
    return false;
  SQLWCHAR name[256] = {};
  SQLSMALLINT nameLength = 0, type = 0, scale = 0, nullable = 0;
  SQLULEN size = 0;
  if (!SQL_SUCCEEDED(SQLDescribeColW(hstmt, static_cast<SQLUSMALLINT>(column), name,
                                     static_cast<SQLSMALLINT>(sizeof name / sizeof name[0]), &nameLength, &type,
                                     &size, &scale, &nullable)))
    return false;
  ODBC_WriteValue value;
  if (!makeValue(type, value))
    return false;
  // A value left at kNone skips the binding and the update but still reaches the commit and
  // returns true.
  if (value.kind != ODBC_WriteValue::kNone) {
    const Binding binding = BindingOf(value.kind);
    // Widened before the addition, so the largest int row cannot overflow. With 2048-byte elements
    // the limit below is 67,108,864 / 2048 = 32768 elements, so row 32767 is the last one
    // accepted.
    const size_t elements = static_cast<size_t>(row) + 1;
    // The rowset of rows 1 to row + 1 stays within the record set's cap.
    if (binding.width == 0 || elements > (size_t{64} << 20) / binding.width)
      return false;
    std::vector<unsigned char> element;
    SQLLEN indicator = 0;
    if (!Element(value, binding.width, element, indicator))
      return false;
    std::vector<unsigned char> buffer(elements * binding.width, 0);
    std::vector<SQLLEN> indicators(elements, 0);
    SQLBindCol(hstmt, static_cast<SQLUSMALLINT>(column), binding.cType, buffer.data(),
               static_cast<SQLLEN>(binding.width), indicators.data());
    SQLFetchScroll(hstmt, SQL_FETCH_NEXT, 0);
    // This must follow the fetch, which fills the bound array and would overwrite the new value.
    // Row 3 of a wide text column starts at byte (3 - 1) * 2048 = 4096.
    std::memcpy(buffer.data() + static_cast<size_t>(row - 1) * binding.width, element.data(), binding.width);
    indicators[static_cast<size_t>(row - 1)] = indicator;
    SQLSetPos(hstmt, static_cast<SQLSETPOSIROW>(row), SQL_UPDATE, SQL_LOCK_NO_CHANGE);
  }
  SQLEndTran(SQL_HANDLE_DBC, hdbc, SQL_COMMIT);
  return true;
}
