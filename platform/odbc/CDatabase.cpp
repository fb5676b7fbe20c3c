/*
 * Keeps one ODBC connection handle in m_hdbc, where null means closed. OpenEx stores the handle
 * only once the driver has accepted the connection, so a failed open leaves the object closed.
 * OpenEx and ExecuteSQL report failure by throwing CDBException, while the two questions about the
 * driver answer false or empty text instead.
 */
#include "platform/odbc/CDatabase.h"

#include "platform/odbc/CDBException.h"
#include "platform/odbc/odbc_environment.h"

CDatabase::~CDatabase() { Close(); }

int CDatabase::OpenEx(const std::u16string& connect, unsigned long options) {
  (void)options;  // no driver dialog is ever shown
  Close();
  SQLHENV env = ODBC_Environment();
  if (!env)
    throw CDBException(SQL_ERROR, u"[IM004] the ODBC driver manager could not start");
  SQLHDBC hdbc = SQL_NULL_HDBC;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &hdbc)))
    ODBC_Throw(SQL_ERROR, SQL_HANDLE_ENV, env);
  // The 15 seconds travel as the pointer's own value, and must be set before connecting to count
  // for this login.
  SQLSetConnectAttrW(hdbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(15), 0);
  SQLWCHAR out[1024];
  SQLSMALLINT outLength = 0;
  const SQLRETURN rc = SQLDriverConnectW(hdbc, nullptr, ODBC_Text(connect), SQL_NTS, out,
                                         static_cast<SQLSMALLINT>(sizeof out / sizeof out[0]), &outLength,
                                         SQL_DRIVER_NOPROMPT);
  // The completed connection string may hold the password: it goes nowhere.
  for (SQLWCHAR& c : out)
    c = 0;
  if (!SQL_SUCCEEDED(rc)) {
    // The diagnostics belong to the handle, so they are read before it is freed.
    const std::u16string text = ODBC_DiagText(SQL_HANDLE_DBC, hdbc);
    SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
    throw CDBException(rc, text);
  }
  m_hdbc = hdbc;
  return 1;
}

void CDatabase::ExecuteSQL(const std::u16string& sql) {
  if (!IsOpen())
    throw CDBException(CDBException::kNotOpen, u"the connection is closed");
  ODBC_Statement statement(static_cast<SQLHDBC>(m_hdbc));
  if (!statement)
    ODBC_Throw(SQL_ERROR, SQL_HANDLE_DBC, m_hdbc);
  const SQLRETURN rc = SQLExecDirectW(statement.Get(), ODBC_Text(sql), SQL_NTS);
  // SQL_NO_DATA is ODBC's answer to an UPDATE or DELETE that matched no row, which is no error.
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
    ODBC_Throw(rc, SQL_HANDLE_STMT, statement.Get());
}

void CDatabase::Close() {
  if (!m_hdbc)
    return;
  // ODBC wants the connection ended before its handle is freed. The null set afterwards turns a
  // second Close, such as the destructor's, into a no-op.
  SQLDisconnect(static_cast<SQLHDBC>(m_hdbc));
  SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
  m_hdbc = nullptr;
}

bool CDatabase::CanUpdateByPosition() const {
  if (!IsOpen())
    return false;
  SQLUINTEGER scroll = 0;
  SQLUINTEGER keyset = 0;
  if (!SQL_SUCCEEDED(SQLGetInfoW(static_cast<SQLHDBC>(m_hdbc), SQL_SCROLL_OPTIONS, &scroll, sizeof scroll, nullptr)) ||
      !SQL_SUCCEEDED(SQLGetInfoW(static_cast<SQLHDBC>(m_hdbc), SQL_KEYSET_CURSOR_ATTRIBUTES1, &keyset, sizeof keyset,
                                 nullptr)))
    return false;
  return (scroll & SQL_SO_KEYSET_DRIVEN) && (keyset & SQL_CA1_POS_UPDATE);
}

std::u16string CDatabase::GetIdentifierQuote() const {
  SQLWCHAR quote[8] = {};
  SQLSMALLINT length = 0;
  if (!IsOpen() || !SQL_SUCCEEDED(SQLGetInfoW(static_cast<SQLHDBC>(m_hdbc), SQL_IDENTIFIER_QUOTE_CHAR, quote,
                                              sizeof quote, &length)))
    return std::u16string();
  std::u16string text = ODBC_FromBuffer(quote, sizeof quote);
  // A driver without identifier quoting answers a single blank, which leaves nothing here and
  // returns empty text.
  const size_t first = text.find_first_not_of(u' ');
  return first == std::u16string::npos ? std::u16string() : text.substr(first);
}
