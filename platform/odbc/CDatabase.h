#pragma once

// A connection to an ODBC data source (unixODBC). OpenEx connects without
// any driver dialog; failures throw CDBException. The connection handle is
// an ODBC HDBC, kept opaque here.

#include <string>

class CDatabase {
 public:
  enum OpenOptions { openExclusive = 0x1, openReadOnly = 0x2, useCursorLib = 0x4, noOdbcDialog = 0x8 };

  CDatabase() = default;
  CDatabase(const CDatabase&) = delete;
  CDatabase& operator=(const CDatabase&) = delete;
  virtual ~CDatabase();

  // Connects with the connection string (SQLDriverConnectW, no prompt).
  // TRUE on success; throws CDBException when the driver refuses.
  int OpenEx(const std::u16string& connect, unsigned long options = noOdbcDialog);
  // Runs a statement that gives no result; throws on a driver error.
  void ExecuteSQL(const std::u16string& sql);
  void Close();
  bool IsOpen() const { return m_hdbc != nullptr; }

  // Whether the driver offers keyset-driven cursors that update rows by
  // position (SQLGetInfo).
  bool CanUpdateByPosition() const;
  // The driver's identifier quote character ("" when it has none).
  std::u16string GetIdentifierQuote() const;

  void* m_hdbc = nullptr;  // SQLHDBC
};
