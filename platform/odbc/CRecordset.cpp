/*
 * Runs a query and copies its columns and rows into memory, then answers every later question from
 * that copy. Open does all the driver work on a local statement and fills the members only at the
 * end, so a throw on the way leaves the record set closed and empty. The getters go through
 * CurrentField, which checks both the row and the column index. After Open they need neither the
 * statement nor the connection.
 */
#include "platform/odbc/CRecordset.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/odbc/CDBException.h"
#include "platform/odbc/CDatabase.h"
#include "platform/odbc/odbc_environment.h"

namespace {

// The whole text of one field, read in chunks that double in size, so a
// long text takes few calls; false for NULL.
bool ReadText(SQLHSTMT hstmt, SQLUSMALLINT column, std::u16string& text, size_t& bytes) {
  // Each SQLGetData call on the same column continues where the last one stopped. A text of 10,000
  // characters gives 4095 from the first buffer of 4096, then the other 5905 from one of 8192, and
  // SQL_SUCCESS ends the loop.
  text.clear();
  std::vector<SQLWCHAR> buffer(4096);
  for (;;) {
    SQLLEN indicator = 0;
    const SQLLEN capacity = static_cast<SQLLEN>(buffer.size());
    const SQLRETURN rc =
        SQLGetData(hstmt, column, SQL_C_WCHAR, buffer.data(), capacity * static_cast<SQLLEN>(sizeof(SQLWCHAR)), &indicator);
    if (rc == SQL_NO_DATA)
      return true;
    if (!SQL_SUCCEEDED(rc))
      ODBC_Throw(rc, SQL_HANDLE_STMT, hstmt);
    if (indicator == SQL_NULL_DATA)
      return false;
    // A full buffer holds capacity - 1 characters and the terminator.
    SQLLEN chars = capacity - 1;
    // The indicator counts the bytes that were left before this call, not those delivered, so it
    // is used only when it is smaller than what the buffer holds.
    if (indicator != SQL_NO_TOTAL && indicator / static_cast<SQLLEN>(sizeof(SQLWCHAR)) < chars)
      chars = indicator / static_cast<SQLLEN>(sizeof(SQLWCHAR));
    text.append(reinterpret_cast<const char16_t*>(buffer.data()), static_cast<size_t>(chars));
    // The count is the caller's and runs over the whole result, so the cap stops a huge field
    // between chunks and not only after its row.
    bytes += static_cast<size_t>(chars) * sizeof(SQLWCHAR);
    if (bytes > CRecordset::kMaxBytes)
      throw CDBException(CDBException::kResultTooLarge, u"the result is larger than 64 MiB");
    if (rc == SQL_SUCCESS)
      return true;
    // Doubling stops at 4,194,304 characters; longer texts go on in chunks of that size.
    if (buffer.size() < (size_t{1} << 22))
      buffer.resize(buffer.size() * 2);
  }
}

// The text a date or time record reads as.
std::u16string TimestampText(int sqlType, const ODBC_Timestamp& t) {
  char text[64];
  if (sqlType == SQL_TIME || sqlType == SQL_TYPE_TIME) {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  } else if (sqlType == SQL_TIMESTAMP || sqlType == SQL_TYPE_TIMESTAMP) {
    // The fraction is in billionths of a second, hence nine digits with leading zeros: 5,000,000
    // reads as ".005000000".
    if (t.fraction)
      std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%09u", t.year, t.month, t.day, t.hour, t.minute,
                    t.second, t.fraction);
    else
      std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                    t.second);
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
  }
  // The text is plain ASCII, so widening each char gives valid UTF-16.
  return std::u16string(text, text + std::strlen(text));
}

}  // namespace

bool CRecordset::IsQueryText(const std::u16string& sql) {
  if (sql.empty())
    return false;
  // An opening brace starts an ODBC escape such as a procedure call, which may return rows.
  if (sql[0] == u'{')
    return true;
  const char16_t* const kSelect = u"SELECT";
  // Only the first six characters are compared, with a to z raised to capitals: "select 1" passes,
  // while a leading blank or a text of five letters fails.
  for (int i = 0; i < 6; ++i) {
    if (static_cast<size_t>(i) >= sql.size())
      return false;
    char16_t c = sql[static_cast<size_t>(i)];
    if (c >= u'a' && c <= u'z')
      c = static_cast<char16_t>(c - 32);
    if (c != kSelect[i])
      return false;
  }
  return true;
}

int CRecordset::Open(unsigned int nOpenType, const std::u16string& sql, unsigned long options) {
  (void)nOpenType;  // the whole result is read: every move is an index move
  (void)options;
  // The old result goes first, so it is lost even when the new query is refused. The text is
  // checked before the connection, so a text that is no query gives kEmptyColumnList even on a
  // closed connection.
  Close();
  if (!IsQueryText(sql))
    throw CDBException(CDBException::kEmptyColumnList, u"the statement gives no columns");
  if (!m_pDatabase || !m_pDatabase->IsOpen())
    throw CDBException(CDBException::kNotOpen, u"the connection is closed");
  ODBC_Statement statement(static_cast<SQLHDBC>(m_pDatabase->m_hdbc));
  if (!statement)
    ODBC_Throw(SQL_ERROR, SQL_HANDLE_DBC, m_pDatabase->m_hdbc);
  SQLHSTMT hstmt = statement.Get();
  SQLRETURN rc = SQLExecDirectW(hstmt, ODBC_Text(sql), SQL_NTS);
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
    ODBC_Throw(rc, SQL_HANDLE_STMT, hstmt);
  SQLSMALLINT columns = 0;
  rc = SQLNumResultCols(hstmt, &columns);
  if (!SQL_SUCCEEDED(rc))
    ODBC_Throw(rc, SQL_HANDLE_STMT, hstmt);
  // A query that gives no columns (a procedure call without a result) ran
  // once: it opens as an empty result, never to be run again.
  if (columns < 0)
    columns = 0;

  std::vector<CODBCFieldInfo> fields(static_cast<size_t>(columns));
  // ODBC numbers columns from 1, the vectors from 0, hence the c - 1 here and in the row loop.
  for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
    CODBCFieldInfo& info = fields[c - 1];
    SQLWCHAR name[256] = {};
    SQLSMALLINT nameLength = 0, type = 0, scale = 0, nullable = 0;
    SQLULEN size = 0;
    rc = SQLDescribeColW(hstmt, c, name, static_cast<SQLSMALLINT>(sizeof name / sizeof name[0]), &nameLength, &type,
                         &size, &scale, &nullable);
    if (!SQL_SUCCEEDED(rc))
      ODBC_Throw(rc, SQL_HANDLE_STMT, hstmt);
    info.m_strName = ODBC_FromBuffer(name, sizeof name);
    info.m_nSQLType = type;
    info.m_nPrecision = static_cast<unsigned long>(size);
    info.m_nScale = scale;
    info.m_nNullability = nullable;
    // The column as SQLColAttributeW describes it (type, type name, name).
    SQLLEN descType = 0;
    SQLWCHAR typeName[64] = {};
    SQLWCHAR descName[128] = {};
    // The questions stop at the first SQL_ERROR, and the fields not reached keep zero or empty
    // text. Unlike a failed SQLDescribeColW, a refusal here does not fail the query.
    info.m_bDescribed = SQLColAttributeW(hstmt, c, SQL_DESC_TYPE, nullptr, 0, nullptr, &descType) != SQL_ERROR &&
                        SQLColAttributeW(hstmt, c, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, nullptr,
                                         nullptr) != SQL_ERROR &&
                        SQLColAttributeW(hstmt, c, SQL_DESC_NAME, descName, sizeof descName, nullptr, nullptr) !=
                            SQL_ERROR;
    info.m_nDescType = static_cast<int>(descType);
    info.m_strTypeName = ODBC_FromBuffer(typeName, sizeof typeName);
    info.m_strDescName = ODBC_FromBuffer(descName, sizeof descName);
  }

  std::vector<std::vector<Field>> rows;
  size_t bytes = 0;
  while (SQL_SUCCEEDED(rc = SQLFetch(hstmt))) {
    // Tested before the row is stored: row 100,000 is still accepted, and fetching one more
    // throws.
    if (rows.size() >= static_cast<size_t>(kMaxRows))
      throw CDBException(CDBException::kResultTooLarge, u"the result has more than 100,000 rows");
    std::vector<Field> row(fields.size());
    // Columns are read from left to right because many drivers allow SQLGetData in ascending order
    // only.
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
      Field& field = row[c - 1];
      const int type = fields[c - 1].m_nSQLType;
      if (ODBC_IsDateTimeType(type)) {
        SQL_TIMESTAMP_STRUCT stamp = {};
        SQLLEN indicator = 0;
        const SQLRETURN got = SQLGetData(hstmt, c, SQL_C_TYPE_TIMESTAMP, &stamp, sizeof stamp, &indicator);
        if (!SQL_SUCCEEDED(got))
          ODBC_Throw(got, SQL_HANDLE_STMT, hstmt);
        field.bNull = indicator == SQL_NULL_DATA;
        if (!field.bNull) {
          field.time = {stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second, stamp.fraction};
          field.text = TimestampText(type, field.time);
        }
      } else {
        field.bNull = !ReadText(hstmt, c, field.text, bytes);
      }
      // A fixed charge per field makes NULLs and short values count towards the cap too.
      bytes += sizeof(Field);
    }
    if (bytes > kMaxBytes)
      throw CDBException(CDBException::kResultTooLarge, u"the result is larger than 64 MiB");
    rows.push_back(std::move(row));
  }
  // Only SQL_NO_DATA means the rows ended normally; any other code would pass off a partial result
  // as whole.
  if (rc != SQL_NO_DATA)
    ODBC_Throw(rc, SQL_HANDLE_STMT, hstmt);
  m_Fields = std::move(fields);
  m_Rows = std::move(rows);
  m_SQL = sql;
  m_nRow = 0;
  m_bOpen = true;
  return 1;
}

void CRecordset::Close() {
  m_Fields.clear();
  m_Rows.clear();
  m_nRow = 0;
  m_bOpen = false;
}

bool CRecordset::GetODBCFieldInfo(short index, CODBCFieldInfo& info) const {
  if (index < 0 || index >= GetODBCFieldCount())
    return false;
  info = m_Fields[static_cast<size_t>(index)];
  return true;
}

// The pointer reaches into m_Rows, so it holds only until the next Open or Close. A closed record
// set counts as EOF and gives null.
const CRecordset::Field* CRecordset::CurrentField(short index) const {
  if (IsEOF() || index < 0 || index >= GetODBCFieldCount())
    return nullptr;
  return &m_Rows[static_cast<size_t>(m_nRow)][static_cast<size_t>(index)];
}

bool CRecordset::GetFieldValue(short index, std::u16string& value) const {
  const Field* pField = CurrentField(index);
  if (!pField)
    return false;
  value = pField->bNull ? std::u16string() : pField->text;
  return true;
}

// The match is exact, including case, and the first of several columns with the same name wins.
bool CRecordset::GetFieldValue(const std::u16string& name, std::u16string& value) const {
  for (size_t i = 0; i < m_Fields.size(); ++i) {
    if (m_Fields[i].m_strName == name)
      return GetFieldValue(static_cast<short>(i), value);
  }
  return false;
}

bool CRecordset::GetTimestampValue(short index, ODBC_Timestamp& value) const {
  const Field* pField = CurrentField(index);
  // CurrentField has to come first, as it proves the index valid for m_Fields.
  if (!pField || pField->bNull || !ODBC_IsDateTimeType(m_Fields[static_cast<size_t>(index)].m_nSQLType))
    return false;
  value = pField->time;
  return true;
}

bool CRecordset::IsFieldNull(short index) const {
  const Field* pField = CurrentField(index);
  // True also when there is no such field or no current row, so it does not by itself prove a
  // stored NULL.
  return !pField || pField->bNull;
}
