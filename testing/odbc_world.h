#pragma once

// A private ODBC configuration for one test process: the SQLite3 driver
// and data sources in a folder of the process's own, reached through
// ODBCSYSINI (drivers, system sources) and ODBCINI (user sources), which
// are set before the first ODBC call. The sources:
//   user   "Sales"         "Sales figures"   -> sales.db
//   user   "NoDescription" (no description)  -> sales.db
//   user   "Other"         "Not the sales"   -> other.db
//   system "Archive"       "Old records"     -> archive.db
//   system "Sales"         "Sales, for all"  -> sales.db
// ResetSales() writes sales.db anew with the table "people":
//   id integer primary key, name text, score real, born date, wake time,
//   seen timestamp, photo blob
//   1 Ann  1.5    2020-01-02  07:05:00  2020-01-02 00:00:00    x'0102'
//   2 Bob  NULL   NULL        NULL      NULL                   NULL
//   3 Cy   -2.25  1999-12-31  23:59:59  2021-06-30 12:30:00.5  x'ff'
// and the empty table "nobody" (id integer).

#include <gtest/gtest.h>

#include <string>

namespace fvtest {

class ODBCWorld {
 public:
  static ODBCWorld& Get();

  const std::string& Folder() const { return folder_; }
  std::string File(const std::string& name) const { return folder_ + "/" + name; }
  // sales.db as described above.
  void ResetSales() const;

 private:
  ODBCWorld();
  std::string folder_;
};

// Runs SQL on a SQLite file (made when missing); false on an error.
bool RunSQLite(const std::string& file, const std::string& sql);
// The first column of the first row of a query, as text ("" for none).
std::string QuerySQLite(const std::string& file, const std::string& sql);

// What a test says when the driver does not connect.
constexpr const char* kSQLiteODBCHint =
    "the SQLite3 ODBC driver did not connect: `bash tools/setup.sh` installs it (packages unixodbc, "
    "libsqliteodbc, odbcinst)";

}  // namespace fvtest
