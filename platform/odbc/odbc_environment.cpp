/*
 * Holds the one environment handle of the process and the helpers the rest of the layer builds on:
 * reading driver-filled buffers, turning diagnostics into text or an exception, and owning a
 * statement handle. Failures to make a handle show as null handles, not exceptions; only
 * ODBC_Throw throws.
 */
#include "platform/odbc/odbc_environment.h"

#include <mutex>

#include "platform/odbc/CDBException.h"
#include "platform/odbc/odbc_types.h"

// odbc_types.h repeats these numbers so that its users need no ODBC headers; a wrong copy stops
// the build here.
static_assert(ODBC_SQL_CHAR == SQL_CHAR && ODBC_SQL_NUMERIC == SQL_NUMERIC && ODBC_SQL_DECIMAL == SQL_DECIMAL &&
              ODBC_SQL_INTEGER == SQL_INTEGER && ODBC_SQL_SMALLINT == SQL_SMALLINT && ODBC_SQL_FLOAT == SQL_FLOAT &&
              ODBC_SQL_REAL == SQL_REAL && ODBC_SQL_DOUBLE == SQL_DOUBLE && ODBC_SQL_DATETIME == SQL_DATETIME &&
              ODBC_SQL_TIME == SQL_TIME && ODBC_SQL_TIMESTAMP == SQL_TIMESTAMP && ODBC_SQL_VARCHAR == SQL_VARCHAR &&
              ODBC_SQL_TYPE_DATE == SQL_TYPE_DATE && ODBC_SQL_TYPE_TIME == SQL_TYPE_TIME &&
              ODBC_SQL_TYPE_TIMESTAMP == SQL_TYPE_TIMESTAMP && ODBC_SQL_LONGVARCHAR == SQL_LONGVARCHAR &&
              ODBC_SQL_BINARY == SQL_BINARY && ODBC_SQL_VARBINARY == SQL_VARBINARY &&
              ODBC_SQL_LONGVARBINARY == SQL_LONGVARBINARY && ODBC_SQL_BIGINT == SQL_BIGINT &&
              ODBC_SQL_TINYINT == SQL_TINYINT && ODBC_SQL_BIT == SQL_BIT && ODBC_SQL_WCHAR == SQL_WCHAR &&
              ODBC_SQL_WVARCHAR == SQL_WVARCHAR && ODBC_SQL_WLONGVARCHAR == SQL_WLONGVARCHAR,
              "ODBC type numbers");
static_assert(sizeof(ODBC_Timestamp) == sizeof(SQL_TIMESTAMP_STRUCT), "timestamp layout");

// Runs its setup once, even with several threads calling. A failed setup also counts as done, so
// later calls keep returning null and do not try again.
SQLHENV ODBC_Environment() {
  static std::once_flag once;
  static SQLHENV env = SQL_NULL_HENV;
  std::call_once(once, [] {
    SQLHENV made = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &made)))
      return;
    if (!SQL_SUCCEEDED(SQLSetEnvAttr(made, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
      SQLFreeHandle(SQL_HANDLE_ENV, made);
      return;
    }
    // Published only after the version is set, so no caller sees a half-prepared handle.
    env = made;
  });
  return env;
}

// The size is in bytes, so callers pass `sizeof`, and an odd last byte is ignored. The capacity
// check comes first and keeps a buffer without a zero from being read past its end.
std::u16string ODBC_FromBuffer(const SQLWCHAR* buffer, size_t bytes) {
  const size_t capacity = bytes / sizeof(SQLWCHAR);
  size_t length = 0;
  while (length < capacity && buffer[length])
    ++length;
  return std::u16string(reinterpret_cast<const char16_t*>(buffer), length);
}

// Reads record 1 only, and gives an empty text for a null handle or when there is no record. Call
// it before anything else uses the handle, as the next ODBC call on it discards the diagnostics.
std::u16string ODBC_DiagText(SQLSMALLINT handleType, SQLHANDLE handle) {
  SQLWCHAR state[6] = {};
  SQLWCHAR message[1024] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  if (!handle || !SQL_SUCCEEDED(SQLGetDiagRecW(handleType, handle, 1, state, &native, message,
                                               static_cast<SQLSMALLINT>(sizeof message / sizeof message[0]),
                                               &length)))
    return std::u16string();
  return u"[" + ODBC_FromBuffer(state, sizeof state) + u"] " + ODBC_FromBuffer(message, sizeof message);
}

void ODBC_Throw(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle) {
  const std::u16string text = ODBC_DiagText(handleType, handle);
  throw CDBException(rc, text);
}

ODBC_Statement::ODBC_Statement(SQLHDBC hdbc) {
  if (!hdbc || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &m_hstmt)))
    m_hstmt = SQL_NULL_HSTMT;
}

// Freeing the handle also closes its cursor and drops its column bindings.
ODBC_Statement::~ODBC_Statement() {
  if (m_hstmt != SQL_NULL_HSTMT)
    SQLFreeHandle(SQL_HANDLE_STMT, m_hstmt);
}
