// The ODBC layer over unixODBC and the SQLite3 driver: data sources,
// connections, whole results read into memory, the query test, the caps
// and the catalog calls, on the test process's own data sources.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/odbc/CDBException.h"
#include "platform/odbc/CDatabase.h"
#include "platform/odbc/CRecordset.h"
#include "platform/odbc/odbc_catalog.h"
#include "testing/odbc_world.h"

namespace {

// Narrows unit by unit, which keeps ASCII intact and is enough for the names and messages compared
// here.
std::string A(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Each test starts from reset sales data and its own open connection. The reset matters because
// one test adds a row to `nobody` while another expects that table to be empty.
class ODBCTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fvtest::ODBCWorld::Get().ResetSales();
    try {
      database_.OpenEx(u"DSN=Sales");
    } catch (const CDBException& e) {
      // A fatal failure in SetUp keeps the test body from running on a database that is not open.
      FAIL() << fvtest::kSQLiteODBCHint << ": " << A(e.m_strError);
    }
  }
  // Asks the database file through QuerySQLite and not through database_, so a check of stored
  // data does not depend on the connection under test.
  std::string Sales(const std::string& sql) { return fvtest::QuerySQLite(fvtest::ODBCWorld::Get().File("sales.db"), sql); }

  CDatabase database_;
};

// "Sales" is in both lists with different descriptions, so the test fails if a lookup reads the
// wrong list's odbc.ini. "NoDescription" shows that a missing key gives an empty text.
TEST_F(ODBCTest, DataSources_UserOnesThenSystemOnesWithTheirOwnDescriptions) {
  std::vector<std::string> listed;
  for (const ODBC_DataSource& source : ODBC_ListDataSources())
    listed.push_back(A(source.name) + "=" + A(source.description));
  EXPECT_EQ(listed, (std::vector<std::string>{"Sales=Sales figures", "NoDescription=", "Other=Not the sales",
                                              "Archive=Old records", "Sales=Sales, for all"}));
}

// The test looks at the very first characters, in any case: a leading space or a WITH clause makes
// the text no query, and "SELEC" is one letter short.
TEST(RecordsetText, QueriesAreTextsStartingWithABraceOrSelect) {
  struct Case {
    const char16_t* text;
    bool bQuery;
  } cases[] = {
      {u"SELECT 1", true}, {u"select 1", true}, {u"SeLeCt", true},  {u"{call p}", true},
      {u" SELECT 1", false}, {u"INSERT INTO t VALUES (1)", false}, {u"SELEC", false}, {u"", false},
      {u"WITH x AS (SELECT 1) SELECT * FROM x", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CRecordset::IsQueryText(c.text), c.bQuery) << A(c.text);
}

TEST_F(ODBCTest, Open_ReadsTheWholeResultWithTypesNullsAndDateRecords) {
  CRecordset set(&database_);
  ASSERT_EQ(set.Open(CRecordset::dynaset, u"select * from people order by id"), 1);
  ASSERT_EQ(set.GetODBCFieldCount(), 7);
  ASSERT_EQ(set.GetRowCount(), 3);
  struct Column {
    const char* name;
    int sqlType;
  } columns[] = {{"id", ODBC_SQL_INTEGER},   {"name", ODBC_SQL_LONGVARCHAR},     {"score", ODBC_SQL_DOUBLE},
                 {"born", ODBC_SQL_TYPE_DATE}, {"wake", ODBC_SQL_TYPE_TIME},     {"seen", ODBC_SQL_TYPE_TIMESTAMP},
                 {"photo", ODBC_SQL_BINARY}};
  for (short i = 0; i < 7; ++i) {
    CODBCFieldInfo info;
    ASSERT_TRUE(set.GetODBCFieldInfo(i, info));
    EXPECT_EQ(A(info.m_strName), columns[i].name);
    EXPECT_EQ(info.m_nSQLType, columns[i].sqlType) << columns[i].name;
    EXPECT_TRUE(info.m_bDescribed);
    EXPECT_EQ(info.m_nDescType, columns[i].sqlType) << columns[i].name;
  }
  // Seven fields have indexes 0 to 6, so 7 is the first one refused.
  CODBCFieldInfo none;
  EXPECT_FALSE(set.GetODBCFieldInfo(7, none));
  // Row 1: texts, the binary field in the driver's text form, records.
  std::u16string text;
  // `short{1}` selects the overload that takes an index; the calls with a text look the field up
  // by name.
  ASSERT_TRUE(set.GetFieldValue(short{1}, text));
  EXPECT_EQ(text, u"Ann");
  ASSERT_TRUE(set.GetFieldValue(u"photo", text));
  EXPECT_EQ(text, u"X'0102'");
  EXPECT_FALSE(set.GetFieldValue(u"PHOTO", text));  // names compare exactly
  ODBC_Timestamp stamp;
  ASSERT_TRUE(set.GetTimestampValue(3, stamp));
  EXPECT_EQ(stamp.year, 2020);
  EXPECT_EQ(stamp.month, 1);
  EXPECT_EQ(stamp.day, 2);
  ASSERT_TRUE(set.GetTimestampValue(4, stamp));
  // Hour and minute are checked as one number: 7 * 100 + 5 = 705 stands for 07:05.
  EXPECT_EQ(stamp.hour * 100 + stamp.minute, 705);
  EXPECT_FALSE(set.GetTimestampValue(1, stamp));  // not a date column
  // Row 2: NULLs read as empty texts and are marked.
  set.MoveNext();
  ASSERT_TRUE(set.GetFieldValue(short{2}, text));
  EXPECT_EQ(text, u"");
  EXPECT_TRUE(set.IsFieldNull(2));
  EXPECT_FALSE(set.IsFieldNull(1));
  // A NULL in a timestamp column gives no record, although the column's type is right.
  EXPECT_FALSE(set.GetTimestampValue(5, stamp));
  // Row 3: a timestamp with its fraction.
  set.MoveNext();
  ASSERT_TRUE(set.GetTimestampValue(5, stamp));
  // Half a second, counted in billionths.
  EXPECT_EQ(stamp.fraction, 500000000u);
  set.MoveNext();
  EXPECT_TRUE(set.IsEOF());
  // A further move past the end must change nothing: the set stays at its end and gives no value,
  // and MoveFirst still brings back row 1.
  set.MoveNext();
  EXPECT_TRUE(set.IsEOF());
  EXPECT_FALSE(set.GetFieldValue(short{0}, text));
  set.MoveFirst();
  ASSERT_TRUE(set.GetFieldValue(short{0}, text));
  EXPECT_EQ(text, u"1");
  EXPECT_FALSE(set.IsBOF());
  // An empty result is before its first row.
  ASSERT_EQ(set.Open(CRecordset::dynaset, u"SELECT * FROM nobody"), 1);
  EXPECT_TRUE(set.IsBOF());
  EXPECT_TRUE(set.IsEOF());
  EXPECT_EQ(set.GetODBCFieldCount(), 1);
}

// ADD_FAILURE does not leave the test, so both texts are tried even if the first is wrongly
// opened.
TEST_F(ODBCTest, Open_RefusesTextsThatAreNoQueriesWithoutRunningThem) {
  CRecordset set(&database_);
  for (const char16_t* text : {u"INSERT INTO nobody VALUES (7)", u" SELECT 1"}) {
    try {
      set.Open(CRecordset::dynaset, text);
      ADD_FAILURE() << "opened " << A(text);
    } catch (const CDBException& e) {
      EXPECT_EQ(e.m_nRetCode, CDBException::kEmptyColumnList);
    }
  }
  // Still 0 rows proves that the refused INSERT never ran. The same text then succeeds through
  // ExecuteSQL, so it was refused for its form and not for an error in it.
  EXPECT_EQ(Sales("SELECT count(*) FROM nobody"), "0");
  database_.ExecuteSQL(u"INSERT INTO nobody VALUES (7)");
  EXPECT_EQ(Sales("SELECT count(*) FROM nobody"), "1");
  // Driver errors come back as exceptions with the driver's text.
  try {
    database_.ExecuteSQL(u"INSERT INTO nowhere VALUES (1)");
    ADD_FAILURE() << "ran";
  } catch (const CDBException& e) {
    // Only the table's name is looked for, since the rest of the message is the driver's wording.
    EXPECT_NE(A(e.m_strError).find("nowhere"), std::string::npos) << A(e.m_strError);
  }
  try {
    set.Open(CRecordset::dynaset, u"SELECT * FROM nowhere");
    ADD_FAILURE() << "opened";
  } catch (const CDBException& e) {
    EXPECT_NE(A(e.m_strError).find("nowhere"), std::string::npos);
  }
}

TEST_F(ODBCTest, Open_RefusesResultsOverTheRowAndByteCaps) {
  CRecordset set(&database_);
  // The recursive query is wrapped in an outer SELECT because a text that starts with WITH is not
  // accepted as a query. It yields 100001 rows, one more than the cap.
  const std::u16string rows =
      u"SELECT x FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100001)"
      u" SELECT x FROM c)";
  try {
    set.Open(CRecordset::dynaset, rows);
    ADD_FAILURE() << "read " << set.GetRowCount() << " rows";
  } catch (const CDBException& e) {
    EXPECT_EQ(e.m_nRetCode, CDBException::kResultTooLarge);
  }
  EXPECT_FALSE(set.IsOpen());
  try {
    // One row is far below the row cap, so this reaches the byte cap: 34,000,000 characters of 2
    // bytes are 68,000,000 bytes, over 64 MiB (67,108,864).
    set.Open(CRecordset::dynaset, u"SELECT printf('%.*c', 34000000, 'x')");
    ADD_FAILURE() << "read a 68 MB text";
  } catch (const CDBException& e) {
    EXPECT_EQ(e.m_nRetCode, CDBException::kResultTooLarge);
  }
  // Exactly the cap is read.
  ASSERT_EQ(set.Open(CRecordset::dynaset,
                     u"SELECT x FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000)"
                     u" SELECT x FROM c)"),
            1);
  // The same set, not open after the refusals, is used again and takes 100000 rows, which fixes
  // the cap as inclusive.
  EXPECT_EQ(set.GetRowCount(), CRecordset::kMaxRows);
}

TEST_F(ODBCTest, Catalog_TablesColumnsAndNoUpdatesByPosition) {
  std::vector<ODBC_TableEntry> tables;
  ASSERT_TRUE(ODBC_ListTables(database_, tables));
  std::vector<std::string> names;
  for (const ODBC_TableEntry& table : tables)
    names.push_back(A(table.name) + ":" + A(table.type));
  EXPECT_EQ(names, (std::vector<std::string>{"people:TABLE", "nobody:TABLE"}));
  std::vector<ODBC_ColumnAttributes> columns;
  ASSERT_TRUE(ODBC_DescribeResult(database_, u"SELECT id, name AS who FROM people", columns));
  ASSERT_EQ(columns.size(), 2u);
  // The alias, not the table's column name, is what the driver reports as both name and label.
  EXPECT_EQ(A(columns[1].name), "who");
  EXPECT_EQ(A(columns[1].label), "who");
  EXPECT_EQ(columns[0].descType, ODBC_SQL_INTEGER);
  // A text that cannot run still returns true; the failure shows only in the emptied vector, which
  // held two columns before.
  ASSERT_TRUE(ODBC_DescribeResult(database_, u"SELECT * FROM nowhere", columns));
  EXPECT_TRUE(columns.empty());
  // The SQLite driver has no keyset-driven cursors: no update by position.
  EXPECT_FALSE(database_.CanUpdateByPosition());
  // What must not happen is both together: the call returning true and the row reading "Zed". The
  // database is queried only if the call returned true.
  EXPECT_FALSE(ODBC_UpdateField(database_, u"SELECT * FROM people", 1, 2, [](int, ODBC_WriteValue& value) {
    value.kind = ODBC_WriteValue::kWideText;
    value.wide = u"Zed";
    return true;
  }) && Sales("SELECT name FROM people WHERE id = 1") == "Zed");
  // After Close nothing runs.
  database_.Close();
  EXPECT_FALSE(database_.IsOpen());
  // Without a connection the catalog call answers false, while ExecuteSQL and Open throw.
  EXPECT_FALSE(ODBC_ListTables(database_, tables));
  EXPECT_THROW(database_.ExecuteSQL(u"DELETE FROM people"), CDBException);
  CRecordset set(&database_);
  EXPECT_THROW(set.Open(CRecordset::dynaset, u"SELECT 1"), CDBException);
}

TEST(ODBCConnect, UnknownSourcesAndDriversAreRefused) {
  // This test has no fixture, so it calls ODBCWorld::Get itself before connecting.
  fvtest::ODBCWorld::Get();
  CDatabase database;
  EXPECT_THROW(database.OpenEx(u"DSN=NoSuchSource"), CDBException);
  EXPECT_FALSE(database.IsOpen());
}

}  // namespace
