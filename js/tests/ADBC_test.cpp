// The database objects over ODBC, end to end: a SQLite file made by the
// test, reached through the test process's own data sources (user and
// system), with the user's consent asked through the security gate.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "js/db/CJS_ADBC.h"
#include "js/db/CJS_Connection.h"
#include "js/db/adbc_values.h"
#include "js/form/date_value.h"
#include "js/binding/CJS_EngineContext.h"
#include "js/runtime/CJS_Module.h"
#include "js/runtime/CJS_Runtime.h"
#include "js/tests/js_test_support.h"
#include "platform/odbc/odbc_catalog.h"
#include "testing/odbc_world.h"

using jstest::JSTest;

namespace {

// The length counts bytes of the piece, not letters: a two-byte letter repeated 512 times gives
// 1024 bytes. Zero times gives an empty text.
std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += piece;
  return out;
}

// A script expression and the exact text Eval must give for it. Strings keep their quotes, lists
// are written without blanks, and a thrown error reads "error Class.member: " followed by its
// message, which may be empty.
struct Row {
  const char* expr;
  const char* result;
};

// Gives each test one document and one script world. Names that a script sets, such as con and st,
// stay for the rows after it, so the order of rows matters and a row can rarely be moved alone.
class ADBCTest : public JSTest {
 protected:
  void SetUp() override {
    // Tests change the data: one leaves a row in nobody, while another expects that table to be
    // empty. The reset therefore comes before anything is opened.
    fvtest::ODBCWorld::Get().ResetSales();
    doc_ = std::make_unique<fvtest::CTestJSDocument>(host_.get(), u"/docs/sales.pdf");
    runtime_ = doc_->GetJSContext();
  }
  // The document was made from host_, so it goes while the base fixture still holds the host.
  void TearDown() override { doc_.reset(); }

  // A connection to "Sales" kept in the script variable `con` (the user
  // says yes).
  void Connect() {
    // The answer must be queued before the script runs, because the question comes up inside
    // newConnection. The box counts in Asked() too.
    modal_.QueueMessageBoxAnswer(IDYES);
    // The comma expression stores the connection and returns something that can be compared as
    // text. A failed ASSERT leaves this helper, not the test that called it.
    ASSERT_EQ(Eval(runtime_, "(con = ADBC.newConnection('Sales'), typeof con.newStatement)"), R"("function")")
        << fvtest::kSQLiteODBCHint;
  }
  // Runs the rows in order in the test's own runtime. A failing row is reported with its
  // expression and the later ones still run.
  void Check(std::initializer_list<Row> rows) {
    for (const Row& row : rows)
      EXPECT_EQ(Eval(runtime_, row.expr), row.result) << row.expr;
  }
  // Counts the message boxes recorded so far, whatever they asked. Tests compare it before and
  // after a step to show that a remembered answer brought up no new box.
  size_t Asked() const { return modal_.MessageBoxCalls().size(); }
  // Reads the file directly, past the script objects and their connection, so it shows what has
  // really been stored. The answer is text, even for a count.
  std::string Sales(const std::string& sql) const {
    return fvtest::QuerySQLite(fvtest::ODBCWorld::Get().File("sales.db"), sql);
  }

  std::unique_ptr<fvtest::CTestJSDocument> doc_;
  IJS_Runtime* runtime_ = nullptr;
};

// The running count tells the story: 1 after the source list, 2 after the refused connection, 3
// after the second document. Every other step has to leave it unchanged.
TEST_F(ADBCTest, Gate_AskedOncePerDocumentAndTarget) {
  // The list of sources: asked once, user ones first, each with its own
  // description.
  modal_.QueueMessageBoxAnswer(IDYES);
  const char* kList = "ADBC.getDataSourceList().map(function (s) { return s.name + '=' + s.description; })";
  // Sales appears twice because a user source and a system source of the same name are both
  // listed, not merged. A source without a description gives an empty text.
  EXPECT_EQ(Eval(runtime_, kList),
            R"(["Sales=Sales figures","NoDescription=","Other=Not the sales","Archive=Old records","Sales=Sales, for all"])");
  // An ASSERT, because the next check reads the first recorded box and needs it to exist.
  ASSERT_EQ(Asked(), 1u);
  EXPECT_NE(modal_.MessageBoxCalls()[0].text.Find(ADBC::kSourceListTarget), -1);
  // No answer is queued for this second call; it has to live on the one already given.
  EXPECT_EQ(Eval(runtime_, "ADBC.getDataSourceList().length"), "5");
  EXPECT_EQ(Asked(), 1u);
  // A refused connection makes nothing, and the answer holds for the
  // document.
  modal_.QueueMessageBoxAnswer(IDNO);
  Check({
      {"typeof ADBC.newConnection('Sales')", R"("undefined")"},
      {"typeof ADBC.newConnection('Sales', 'u', 'p')", R"("undefined")"},
  });
  // Two calls but one box: the second adds a user and a password, yet the earlier no for Sales
  // still covers it. A refusal also gives undefined, where a failed connection would throw.
  EXPECT_EQ(Asked(), 2u);
  EXPECT_NE(modal_.MessageBoxCalls()[1].text.Find(u"Sales"), -1);
  // This is the text of CJS_SecurityGate::RefusalText, with the kDatabase phrase followed by the
  // source name.
  EXPECT_NE(Module()->GetConsoleText().Find(u"not allowed to use the database Sales"), -1);
  // Another document asks again.
  fvtest::CTestJSDocument other(host_.get(), u"/docs/other.pdf");
  modal_.QueueMessageBoxAnswer(IDYES);
  // The first document's no for Sales does not count here. Finding a method on the result shows
  // that a connection was really made.
  EXPECT_EQ(Eval(other.GetJSContext(), "typeof ADBC.newConnection('Sales').getTableList"), R"("function")");
  EXPECT_EQ(Asked(), 3u);
  // Wrong calls, asked nothing.
  Check({
      {"ADBC.getDataSourceList(1)", "error ADBC.getDataSourceList: "},
      {"ADBC.newConnection()", "error ADBC.newConnection: "},
      {"ADBC.newConnection('Sales', 'u', 'p', 4)", "error ADBC.newConnection: "},
      {"ADBC.SQLtypes", "error ADBC.SQLtypes: "},
      {"ADBC.JavaScripttypes = 1", "error ADBC.JavaScripttypes: "},
  });
  EXPECT_EQ(Asked(), 3u);
  // A restricted runtime has no database objects at all.
  IJS_Runtime* pRestricted = host_->GetServiceFactory()->NewJSRuntime(host_.get(), 1, 0, nullptr);
  // The name itself is unknown in this runtime, so the error comes from the global scope, Root,
  // and not from an ADBC member.
  EXPECT_EQ(Eval(pRestricted, "ADBC"), "error Root.ADBC: ");
  host_->GetServiceFactory()->DeleteJSRuntime(pRestricted);
}

TEST_F(ADBCTest, Connect_ASourceTextStaysOneSourceAndNoPasswordIsKept) {
  // Attributes in the source text reach no driver: no database is made
  // where they point, and nobody is asked.
  const std::string injected = fvtest::ODBCWorld::Get().File("injected.db");
  // The semicolons and equals signs would be read as further attributes if this text went into a
  // connection string as it stands.
  const std::string script = "ADBC.newConnection('Sales;DRIVER=SQLite3;Database=" + injected + "')";
  // The name check comes before the consent question, which is why the count of boxes stays at 0.
  EXPECT_EQ(Eval(runtime_, script), "error ADBC.newConnection: ADBC.newConnection Unknown error is catched!");
  EXPECT_FALSE(std::filesystem::exists(injected));
  EXPECT_EQ(Asked(), 0u);
  // User and password go in braces.
  EXPECT_EQ(ADBC::ConnectionString(u"Sales", u"a}b", u"p;w=1"), u"DSN=Sales; UID={a}}b}; PWD={p;w=1}");
  // A blank inside a name is allowed. An empty name is not, nor is one holding a character that
  // has a meaning in a connection string.
  struct Name {
    const char16_t* text;
    bool bValid;
  } names[] = {{u"Sales", true}, {u"My Data", true}, {u"", false}, {u"a;b", false}, {u"a=b", false}, {u"{a}", false}};
  for (const Name& n : names)
    EXPECT_EQ(ADBC::ValidSourceName(n.text), n.bValid) << CFX_WideString(n.text);
  // A session with a password and a failed one: the password is in no log
  // line and no console line.
  modal_.QueueMessageBoxAnswer(IDYES);
  // The second answer is for NoSuchSource, a target of its own. With the yes given, the error
  // below comes from connecting and not from the gate, which would have given undefined.
  modal_.QueueMessageBoxAnswer(IDYES);
  Check({
      {"typeof ADBC.newConnection('Sales', 'ann', 'S3cret-pw').newStatement()", R"("object")"},
      {"ADBC.newConnection('NoSuchSource', 'ann', 'S3cret-pw')",
       "error ADBC.newConnection: ADBC.newConnection Unknown error is catched!"},
  });
  // Looks for the beginning of the password, so a line that cuts it short is caught as well.
  for (const CFX_WideString& line : host_->m_Log)
    EXPECT_EQ(line.Find(u"S3cret"), -1) << line;
  EXPECT_EQ(Module()->GetConsoleText().Find(u"S3cret"), -1);
}

// Covers the catalogue calls, then the state after close. The column type numbers are the script
// codes checked in DateAndTimeTexts: born, a date, and wake, a time, share 14, while seen, a
// timestamp, has 15.
TEST_F(ADBCTest, Connection_TablesColumnsAndClose) {
  Connect();
  Check({
      {"con.getTableList().map(function (t) { return t.name + ':' + t.description; })",
       R"(["people:TABLE","nobody:TABLE"])"},
      {"con.getTableList()[0].name = 'x'", "error TableInfo.name: "},
      {"con.getColumnList('people').map(function (c) { return [c.name, c.description, c.type]; })",
       R"([["id","id",8],["name","name",10],["score","score",6],["born","born",14],["wake","wake",14],)"
       R"(["seen","seen",15],["photo","photo",1]])"},
      {"con.getColumnList('people')[3].typeName", R"("date")"},
      {"con.getColumnList('people')[0].type = 1", "error ColumnInfo.type: "},
      {"con.getColumnList('nowhere')", "[]"},
      {"con.getColumnList('\"people\"').length", "7"},
      {"con.getColumnList('people', 1)", "error Connection.getColumnList: "},
      // The table name is one name, never more SQL.
      {"con.getColumnList('people; DROP TABLE nobody')", "[]"},
  });
  // The query would fail if the table had been dropped, so "0" proves both that nobody still
  // exists and that it is empty.
  EXPECT_EQ(Sales("SELECT count(*) FROM nobody"), "0");
  // The statement is made before the close so that its refusal can be tested afterwards. The
  // second close does nothing and raises no error.
  Check({
      {"(st = con.newStatement(), con.close(), con.close(), 0)", "0"},
      {"con.getTableList()", "error Connection.getTableList: "},
      {"con.getColumnList('people')", "error Connection.getColumnList: "},
      {"con.newStatement()", "error Connection.newStatement: "},
      // A statement of a closed connection refuses.
      {"st.execute('SELECT * FROM people')", "error StatementObj.execute: "},
  });
}

// How a text begins decides its path: "select" in small letters is a query, but a blank before
// SELECT sends it down the direct path, which leaves no result. The two failure messages differ by
// path as well, with the member's name repeated for a query and not for a direct text, so the
// exact texts show which path ran.
TEST_F(ADBCTest, Statement_ExecuteCountsColumnsAndRows) {
  Connect();
  Check({
      {"(st = con.newStatement(), st.execute('SELECT * FROM people ORDER BY id'), [st.columnCount, st.rowCount])",
       "[7,3]"},
      {"(st.execute('select id from people'), [st.columnCount, st.rowCount])", "[1,3]"},
      // Texts that are no queries run directly, leaving no result.
      {"(st.execute(\"INSERT INTO nobody VALUES (5)\"), st.columnCount)", "error StatementObj.columnCount: "},
      {"st.rowCount", "error StatementObj.rowCount: "},
      {"st.nextRow()", "error StatementObj.nextRow: "},
      {"st.getColumn(0, 0)", "error StatementObj.getColumn: "},
      {"st.getColumnArray()", "error StatementObj.getColumnArray: "},
      {"st.getRow()", "null"},
      {"(st.execute(' SELECT * FROM people'), st.columnCount)", "error StatementObj.columnCount: "},
      {"st.execute('SELECT * FROM nowhere')", "error StatementObj.execute: StatementObj.execute Unknown error is catched!"},
      {"st.execute(\"INSERT INTO nowhere VALUES (1)\")", "error StatementObj.execute: Unknown error is catched!"},
      {"st.execute()", "error StatementObj.execute: "},
      {"(st.execute('SELECT * FROM people'), st.columnCount = 2)", "error StatementObj.columnCount: "},
      // An empty result has columns but no rows to count or move to.
      {"(st.execute('SELECT * FROM people WHERE id > 99'), st.columnCount)", "7"},
      {"st.rowCount", "error StatementObj.rowCount: "},
      {"st.nextRow()", "error StatementObj.nextRow: "},
      {"st.getColumn(0, 0).value", "[]"},
      {"st.getRow()", "null"},
  });
  // The one row is the 5 inserted above; the failed insert into nowhere added nothing.
  EXPECT_EQ(Sales("SELECT count(*) FROM nobody"), "1");
  // nextRow cycles 1, 2, 3, 0, 1.
  EXPECT_EQ(Eval(runtime_,
                 "(st.execute('SELECT name FROM people ORDER BY id'), [1, 2, 3, 4, 5].map(function () {"
                 " st.nextRow(); var r = st.getRow(); return r ? r.name.value : null; }))"),
            R"(["Ann","Bob","Cy",null,"Ann"])");
}

// A null inside a printed list can also stand for undefined, which is why typeof is asked
// separately: columnproperties is undefined, while an unknown column name such as nosuch gives a
// real null. Writing a column's value is ignored without an error, but writing its name throws.
TEST_F(ADBCTest, Statement_ColumnsAndRowsReadEveryKindOfValue) {
  Connect();
  // Bob, the middle of the three rows, holds the NULLs, so the second element of the lists below
  // shows how a NULL of that kind reads. ORDER BY keeps him there.
  Eval(runtime_, "(st = con.newStatement(), st.execute('SELECT * FROM people ORDER BY id'), 0)");
  // For column 0, columnNum gives 3, which matches the number of its values and not its index. The
  // fraction in seen counts billionths of a second, so half a second reads as -500000000. An index
  // outside the columns gives undefined, not an error.
  Check({
      {"[st.getColumn(0, 0).value, st.getColumn(0, 'x').columnNum, st.getColumn(0, 0).name]", R"([[1,2,3],3,"id"])"},
      // NULL texts read as empty texts, NULL numbers as 0, NULL dates as
      // null.
      {"st.getColumn(1, 0).value", R"(["Ann","Bob","Cy"])"},
      {"st.getColumn(2, 0).value", "[1.5,0,-2.25]"},
      {"st.getColumn(3, 0).value", R"([{"value":"2020-01-02"},null,{"value":"1999-12-31"}])"},
      {"st.getColumn(4, 0).value", R"([{"value":"07:05:00"},null,{"value":"23:59:59"}])"},
      // A timestamp at midnight shows its date; a fraction follows a minus.
      {"st.getColumn(5, 0).value", R"([{"value":"2020-01-02"},null,{"value":"2021-06-30 12:30:00 -500000000"}])"},
      {"st.getColumn(6, 0).value", R"(["X'0102'","","X'FF'"])"},
      {"[st.getColumn(3, 0).type, st.getColumn(5, 0).type, st.getColumn(6, 0).typeName]", R"([14,15,"BLOB"])"},
      {"(c = st.getColumn(0, 0), c.value = 9, c.value)", "[1,2,3]"},
      {"c.name = 'x'", "error Column.name: "},
      {"[typeof st.getColumn(7, 0), typeof st.getColumn(-1, 0)]", R"(["undefined","undefined"])"},
      {"st.getColumn(0)", "error StatementObj.getColumn: "},
      {"st.getColumnArray().map(function (c) { return c.name; })",
       R"(["id","name","score","born","wake","seen","photo"])"},
      {"st.getColumnArray(1)", "error StatementObj.getColumnArray: "},
      // One row: the column's value is the plain value.
      {"(st.execute('SELECT name, born FROM people WHERE id = 1'), [st.getColumn(0, 0).value,"
       " st.getColumn(1, 0).value])",
       R"(["Ann",{"value":"2020-01-02"}])"},
  });
  // Rows: by name, exactly; every Row object shows the latest getRow.
  Check({
      {"(st.execute('SELECT * FROM people ORDER BY id'), st.nextRow(), r1 = st.getRow(), st.nextRow(),"
       " r2 = st.getRow(), [r1.name.value, r2.name.value, r2.score.value, r2.born.value, r2.NAME, r2.columnproperties])",
       R"(["Bob","Bob",0,null,null,null])"},
      {"[typeof r2.columnproperties, typeof r2.nosuch]", R"(["undefined","object"])"},
      {"(r2.columnArray = 1, r2.columnArray.map(function (c) { return c.name + ':' + c.value.length; }))",
       R"(["id:3","name:3","score:3","born:3","wake:3","seen:3","photo:3"])"},
      {"(st.nextRow(), st.getRow().seen.value)", R"("2021-06-30 12:30:00 -500000000")"},
  });
}

// A text, a date and an unknown column are tried, and all three fail alike. The value is then read
// again twice, from the same Row and through a second statement, to show that neither the Row nor
// the table took the new name.
TEST_F(ADBCTest, Row_WritesNeedADriverThatUpdatesByPosition) {
  Connect();
  // The SQLite driver has no keyset-driven cursors: every write is refused
  // with the Row error and nothing reaches the file.
  Check({
      {"(st = con.newStatement(), st.execute('SELECT * FROM people ORDER BY id'), st.nextRow(), r = st.getRow(),"
       " r.name.value)",
       R"("Ann")"},
      {"r.name = 'Zed'", "error Row.name: "},
      {"r.born = '3/4'", "error Row.born: "},
      {"r.nosuch = 1", "error Row.nosuch: "},
      {"r.name.value", R"("Ann")"},
      {"(s2 = con.newStatement(), s2.execute('SELECT name FROM people WHERE id = 1'), s2.getColumn(0, 0).value)",
       R"("Ann")"},
  });
  // Asks the file itself, so the result does not depend on what the driver or the Row object may
  // have kept.
  EXPECT_EQ(Sales("SELECT name FROM people WHERE id = 1"), "Ann");
  // After close the Row's values stay readable; writes and statements
  // refuse.
  Check({
      {"(con.close(), r.name.value)", R"("Ann")"},
      {"r.name = 'Zed'", "error Row.name: "},
      {"st.getRow()", "error StatementObj.getRow: "},
      {"st.rowCount", "error StatementObj.rowCount: "},
  });
}

// Uses the plain fixture because no data source is involved: ADBC_MakeWriteValue turns a script
// value into a typed one without a connection. A document is still needed, since the values belong
// to a script engine.
TEST_F(JSTest, ADBC_WriteValuesForEachColumnType) {
  // Fixes the clock in 2021 because "3/4" has no year and takes the current one; the first case
  // expects 2021-3-4.
  JS_SetDateClock([] { return JS_MakeDateValue(2021, 3, 10, 14, 30, 15, 0); });
  fvtest::CTestJSDocument doc(host_.get(), u"/docs/a.pdf");
  CJS_Runtime* pRuntime = doc.GetJSContext()->GetCJSRuntime();
  v8::Isolate* isolate = pRuntime->GetIsolate();
  // The test makes engine values outside any script call, so it has to open the handle scope
  // itself. It comes before the context scope, which is given a handle, and both stay open until
  // the last case is done.
  v8::HandleScope scope(isolate);
  v8::Context::Scope contextScope(pRuntime->GetEngine()->Get());
  auto text = [&](const std::string& s) { return CJS_Value(isolate, jsbinding::NewString(isolate, s.c_str())); };
  // Some traced cases: 31/12/2020 is read day first because 31 can be no month, while 12/31/2020
  // is read month first. 7.9 is cut to 7, and a bit of 2 becomes 1. Wide text fits up to 1023
  // characters but decimal text up to 1024, so the limits are tested on both sides.
  struct Case {
    int sqlType;
    CJS_Value value;
    // The expected return value. True with kNone means the value was accepted but could not be
    // read, such as month 13; false means it was too long.
    bool bFits;
    ODBC_WriteValue::Kind kind;
    // Numbers stand here without leading zeros, and an empty text means that just the kind is
    // compared.
    const char* stored;  // y-m-d h:m:s, or the text / number
  } cases[] = {
      {ODBC_SQL_TYPE_DATE, text("3/4"), true, ODBC_WriteValue::kDate, "2021-3-4 0:0:0"},
      {ODBC_SQL_TYPE_DATE, text("31/12/2020"), true, ODBC_WriteValue::kDate, "2020-12-31 0:0:0"},
      {ODBC_SQL_DATETIME, text("12/31/2020"), true, ODBC_WriteValue::kDate, "2020-12-31 0:0:0"},
      {ODBC_SQL_TYPE_DATE, text("2020-13-01"), true, ODBC_WriteValue::kNone, ""},
      {ODBC_SQL_TYPE_TIME, text("7:05"), true, ODBC_WriteValue::kTime, "0-0-0 7:5:0"},
      {ODBC_SQL_TYPE_TIME, text("25:61"), true, ODBC_WriteValue::kNone, ""},
      {ODBC_SQL_TYPE_TIMESTAMP, text("2020-01-02 10:20:30"), true, ODBC_WriteValue::kTimestamp, "2020-1-2 10:20:30"},
      // Without a space (a tab is none) or empty: every field 0, still written.
      {ODBC_SQL_TYPE_TIMESTAMP, text("2020-01-02"), true, ODBC_WriteValue::kTimestamp, "0-0-0 0:0:0"},
      {ODBC_SQL_TYPE_TIMESTAMP, text("2020-01-02\t10:20"), true, ODBC_WriteValue::kTimestamp, "0-0-0 0:0:0"},
      {ODBC_SQL_TYPE_TIMESTAMP, text("   "), true, ODBC_WriteValue::kTimestamp, "0-0-0 0:0:0"},
      {ODBC_SQL_TYPE_TIMESTAMP, text(""), true, ODBC_WriteValue::kTimestamp, "0-0-0 0:0:0"},
      // Leading white space goes; a date before a space alone is its midnight.
      {ODBC_SQL_TYPE_TIMESTAMP, text(" \t2020-01-02 "), true, ODBC_WriteValue::kTimestamp, "2020-1-2 0:0:0"},
      {ODBC_SQL_TYPE_TIMESTAMP, text("2020-13-40 10:00"), true, ODBC_WriteValue::kNone, ""},
      {ODBC_SQL_DOUBLE, CJS_Value(isolate, v8::Number::New(isolate, 1.1)), true, ODBC_WriteValue::kDouble, "1.1"},
      {ODBC_SQL_REAL, text("16777217"), true, ODBC_WriteValue::kDouble, "16777217"},
      {ODBC_SQL_INTEGER, CJS_Value(isolate, v8::Number::New(isolate, 7.9)), true, ODBC_WriteValue::kLong, "7"},
      {ODBC_SQL_WVARCHAR, text(std::string(1023, 'z')), true, ODBC_WriteValue::kWideText, ""},
      // Too long for its element: refused, nothing written.
      {ODBC_SQL_WVARCHAR, text(std::string(1024, 'z')), false, ODBC_WriteValue::kNone, ""},
      {ODBC_SQL_DECIMAL, text(std::string(1024, '9')), true, ODBC_WriteValue::kNarrowText, ""},
      {ODBC_SQL_DECIMAL, text(std::string(1025, '9')), false, ODBC_WriteValue::kNone, ""},
      // Bytes count, not characters: 512 two-byte letters fit, 513 do not.
      {ODBC_SQL_VARBINARY, text(Repeat("\xc3\xa9", 512)), true, ODBC_WriteValue::kBinary, ""},
      {ODBC_SQL_VARBINARY, text(Repeat("\xc3\xa9", 513)), false, ODBC_WriteValue::kNone, ""},
      {ODBC_SQL_BIT, CJS_Value(isolate, v8::Number::New(isolate, 2)), true, ODBC_WriteValue::kBit, "1"},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so no field of an earlier value can pass for a result of this one.
    ODBC_WriteValue out;
    const std::string label = std::to_string(c.sqlType) + " " + c.value.ToUTF8().c_str();
    ASSERT_EQ(ADBC_MakeWriteValue(c.sqlType, c.value, out), c.bFits) << label;
    // A refused value has no result to look at, so the kind given in its row is not compared.
    if (!c.bFits)
      continue;
    EXPECT_EQ(out.kind, c.kind) << label;
    // Brings the filled field into the form of the table. A double is compared with 1.1 directly,
    // since to_string would print 1.100000; others are cut to whole numbers. 16777217 shows that a
    // REAL column's value is held as a double here, because a 32-bit float would round it to
    // 16777216.
    std::string stored;
    if (c.kind == ODBC_WriteValue::kDate || c.kind == ODBC_WriteValue::kTime || c.kind == ODBC_WriteValue::kTimestamp)
      stored = std::to_string(out.time.year) + "-" + std::to_string(out.time.month) + "-" + std::to_string(out.time.day) +
               " " + std::to_string(out.time.hour) + ":" + std::to_string(out.time.minute) + ":" +
               std::to_string(out.time.second);
    else if (c.kind == ODBC_WriteValue::kDouble)
      stored = out.number == 1.1 ? "1.1" : std::to_string(static_cast<long long>(out.number));
    else if (c.kind == ODBC_WriteValue::kLong || c.kind == ODBC_WriteValue::kBit)
      stored = std::to_string(out.integer);
    if (*c.stored) {
      EXPECT_EQ(stored, c.stored) << label;
    }
  }
  // The clock is set outside the fixture and would outlast this test, so later ones would still
  // see 2021.
  JS_SetDateClock(nullptr);
}

}  // namespace

namespace {

// Needs neither a document nor a data source: formatting and type codes work on plain values.
TEST(ADBCValues, DateAndTimeTexts) {
  auto make = [](ADBC_ValueKind kind, int y, int mo, int d, int h, int mi, int s, uint32_t fraction) {
    ADBC_FieldValue value;
    value.kind = kind;
    // The casts are required, because brace initialization does not accept an int variable for a
    // 16-bit field.
    value.time = {static_cast<int16_t>(y), static_cast<uint16_t>(mo), static_cast<uint16_t>(d),
                  static_cast<uint16_t>(h), static_cast<uint16_t>(mi), static_cast<uint16_t>(s), fraction};
    return value;
  };
  // A fraction follows " -" as a plain number with at least three digits: 7 gives -007 and 5000000
  // stays as it is, while 0 is left out. A timestamp drops its time when that is all zero; half
  // past midnight, or a fraction of 500 alone, brings it back. A kind that is no date or time
  // gives an empty text even with its time fields filled.
  struct Case {
    ADBC_FieldValue value;
    const char16_t* text;
  } cases[] = {
      {make(ADBC_KindDate, 2020, 1, 2, 0, 0, 0, 0), u"2020-01-02"},
      {make(ADBC_KindTime, 0, 0, 0, 7, 5, 0, 0), u"07:05:00"},
      {make(ADBC_KindTime, 0, 0, 0, 7, 5, 0, 5000000), u"07:05:00 -5000000"},
      {make(ADBC_KindTime, 0, 0, 0, 7, 5, 0, 7), u"07:05:00 -007"},
      {make(ADBC_KindTimestamp, 2020, 1, 2, 0, 0, 0, 0), u"2020-01-02"},
      {make(ADBC_KindTimestamp, 2020, 1, 2, 0, 30, 0, 0), u"2020-01-02 00:30:00"},
      {make(ADBC_KindTimestamp, 2020, 1, 2, 0, 0, 0, 500), u"2020-01-02 00:00:00 -500"},
      {make(ADBC_KindInteger, 2020, 1, 2, 0, 0, 0, 0), u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ADBC_FormatDateValue(c.value), CFX_WideString(c.text)) << CFX_WideString(c.text);
  // The type codes scripts see.
  struct Code {
    // Date, time and datetime types share 14, and the timestamp has 15. 4242 stands for a type the
    // function does not know; it gets 21, the same code as long wide text.
    int sqlType, code;
  } codes[] = {{ODBC_SQL_BIGINT, 0},     {ODBC_SQL_CHAR, 3},         {ODBC_SQL_TYPE_DATE, 14}, {ODBC_SQL_TIME, 14},
               {ODBC_SQL_DATETIME, 14},  {ODBC_SQL_TYPE_TIMESTAMP, 15}, {ODBC_SQL_WVARCHAR, 20},
               {ODBC_SQL_WLONGVARCHAR, 21}, {4242, 21}};
  for (const Code& c : codes)
    EXPECT_EQ(ADBC_GetTypeCode(c.sqlType), c.code) << c.sqlType;
}

}  // namespace
