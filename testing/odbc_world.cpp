/*
 * Builds a private ODBC setup on disk the first time it is asked for: ini files and SQLite
 * databases in a fresh folder, then the environment variables that lead the driver manager there.
 * Tests in the process share that one instance and call ResetSales to undo changes to sales.db.
 * The two free functions use SQLite directly, without passing through ODBC.
 */
#include "testing/odbc_world.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace fvtest {

namespace {

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace

ODBCWorld& ODBCWorld::Get() {
  // Built on the first call, so that call has to come before ODBC reads its environment. If the
  // constructor throws, the next call tries again.
  static ODBCWorld world;
  return world;
}

ODBCWorld::ODBCWorld() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/fvodbc.XXXXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable, zero-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data()))
    throw std::runtime_error("mkdtemp failed");
  folder_ = buffer.data();
  WriteText(File("odbcinst.ini"),
            "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=libsqlite3odbc.so\nSetup=libsqlite3odbc.so\n");
  WriteText(File("user.ini"), "[Sales]\nDescription=Sales figures\nDriver=SQLite3\nDatabase=" + File("sales.db") +
                                  "\n\n[NoDescription]\nDriver=SQLite3\nDatabase=" + File("sales.db") +
                                  "\n\n[Other]\nDescription=Not the sales\nDriver=SQLite3\nDatabase=" +
                                  File("other.db") + "\n");
  WriteText(File("odbc.ini"), "[Archive]\nDescription=Old records\nDriver=SQLite3\nDatabase=" + File("archive.db") +
                                  "\n\n[Sales]\nDescription=Sales, for all\nDriver=SQLite3\nDatabase=" +
                                  File("sales.db") + "\n");
  setenv("ODBCSYSINI", folder_.c_str(), 1);
  setenv("ODBCINI", File("user.ini").c_str(), 1);
  RunSQLite(File("archive.db"), "CREATE TABLE IF NOT EXISTS old (id integer)");
  RunSQLite(File("other.db"), "CREATE TABLE IF NOT EXISTS other (id integer)");
  ResetSales();
}

void ODBCWorld::ResetSales() const {
  std::error_code ec;
  // The CREATE TABLE statements lack IF NOT EXISTS and sqlite3_exec stops at the first error, so
  // the old file has to go first.
  std::filesystem::remove(File("sales.db"), ec);
  RunSQLite(File("sales.db"),
            "CREATE TABLE people (id integer primary key, name text, score real, born date, wake time,"
            " seen timestamp, photo blob);"
            "INSERT INTO people VALUES (1, 'Ann', 1.5, '2020-01-02', '07:05:00', '2020-01-02 00:00:00', x'0102');"
            "INSERT INTO people VALUES (2, 'Bob', NULL, NULL, NULL, NULL, NULL);"
            "INSERT INTO people VALUES (3, 'Cy', -2.25, '1999-12-31', '23:59:59', '2021-06-30 12:30:00.5', x'ff');"
            "CREATE TABLE nobody (id integer);");
}

bool RunSQLite(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // A failed open can still leave a handle that must be closed; closing null does nothing.
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// An error, no row, a NULL and an empty text all come back as "": Bob's score gives "", Ann's
// "1.5".
std::string QuerySQLite(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string result;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      // The text belongs to the statement, so it is copied before finalize.
      const unsigned char* text = sqlite3_column_text(statement, 0);
      if (text)
        result = reinterpret_cast<const char*>(text);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return result;
}

}  // namespace fvtest
