#pragma once

// Inside the ODBC layer only: the process's environment handle and the
// conversions between our wide texts and ODBC's (both UTF-16 on unixODBC).
// This header brings the ODBC headers; nothing outside platform/odbc
// includes it.

#include <sql.h>
#include <sqlext.h>

#include <string>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's SQLWCHAR is UTF-16");

// The environment of the process (ODBC 3), made on first use; null when
// the driver manager cannot make one.
SQLHENV ODBC_Environment();

inline SQLWCHAR* ODBC_Text(const std::u16string& text) {
  return reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(text.c_str()));
}
// A text from a buffer of `bytes` bytes that the driver filled and ended
// with a zero (or filled completely).
std::u16string ODBC_FromBuffer(const SQLWCHAR* buffer, size_t bytes);

// The driver's first diagnostic record, as "[state] text".
std::u16string ODBC_DiagText(SQLSMALLINT handleType, SQLHANDLE handle);
// Throws CDBException for a failed call.
[[noreturn]] void ODBC_Throw(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle);

// A statement handle freed when it goes.
class ODBC_Statement {
 public:
  explicit ODBC_Statement(SQLHDBC hdbc);
  ~ODBC_Statement();
  ODBC_Statement(const ODBC_Statement&) = delete;
  ODBC_Statement& operator=(const ODBC_Statement&) = delete;
  SQLHSTMT Get() const { return m_hstmt; }
  explicit operator bool() const { return m_hstmt != SQL_NULL_HSTMT; }

 private:
  SQLHSTMT m_hstmt = SQL_NULL_HSTMT;
};
