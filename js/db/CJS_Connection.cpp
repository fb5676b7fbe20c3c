#include "js/db/CJS_Connection.h"

#include <vector>

#include "js/db/CJS_ColumnInfo.h"
#include "js/db/CJS_Statement.h"
#include "js/db/CJS_TableInfo.h"
#include "js/db/adbc_values.h"
#include "js/runtime/js_define.h"
#include "platform/odbc/CDBException.h"
#include "platform/odbc/CDatabase.h"
#include "platform/odbc/CRecordset.h"
#include "platform/odbc/odbc_catalog.h"

namespace {

const JSMethodEntry kMethods[] = {
    {"close", &JSMethodThunkOf<Connection, &Connection::close>},
    {"getColumnList", &JSMethodThunkOf<Connection, &Connection::getColumnList>},
    {"getTableList", &JSMethodThunkOf<Connection, &Connection::getTableList>},
    {"newStatement", &JSMethodThunkOf<Connection, &Connection::newStatement>},
    {nullptr, nullptr},
};
const JSPropertyEntry kProperties[] = {{nullptr, nullptr, nullptr}};

bool IsPlainName(const CFX_WideString& name) {
  if (name.IsEmpty())
    return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    const FX_WCHAR c = name[i];
    const bool bPlain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                        c == u'_' || c == u'$' || c == u'.';
    if (!bPlain)
      return false;
  }
  return true;
}

// A name in quotes whose inner quotes are all doubled.
bool IsQuotedName(const CFX_WideString& name, const CFX_WideString& quote) {
  if (quote.GetLength() != 1 || name.GetLength() < 3 || name[0] != quote[0] || name[name.GetLength() - 1] != quote[0])
    return false;
  for (int i = 1; i < name.GetLength() - 1; ++i) {
    if (name[i] != quote[0])
      continue;
    if (i + 1 >= name.GetLength() - 1 || name[i + 1] != quote[0])
      return false;
    ++i;
  }
  return true;
}

}  // namespace

const JSClassDefinition& CJS_Connection::GetClass() {
  static const JSClassDefinition def = {"Connection", 0, kProperties, kMethods, 0, 4};
  return def;
}

int CJS_Connection::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_Connection(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "Connection", pWrapper, new Connection(pWrapper));
}

Connection::Connection(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}

Connection::~Connection() = default;

void Connection::Open(const CFX_WideString& source, std::shared_ptr<CDatabase> pDatabase) {
  m_Source = source;
  m_pDatabase = std::move(pDatabase);
  m_pRecordset = std::make_unique<CRecordset>(m_pDatabase.get());
}

CFX_WideString Connection::ColumnQuery(const CFX_WideString& table, const CFX_WideString& quote) {
  if (IsPlainName(table) || IsQuotedName(table, quote))
    return u"SELECT * FROM " + table;
  if (quote.GetLength() != 1 || table.IsEmpty())
    return CFX_WideString();
  CFX_WideString quoted = quote;
  for (int i = 0; i < table.GetLength(); ++i) {
    quoted += table[i];
    if (table[i] == quote[0])
      quoted += quote[0];
  }
  return u"SELECT * FROM " + quoted + quote;
}

bool Connection::close(JSCallArguments& args, CFX_WideString& error) {
  if (m_pRecordset) {
    if (m_pRecordset->IsOpen())
      m_pRecordset->Close();
    m_pRecordset.reset();
  }
  if (m_pDatabase) {
    // Statements of this connection keep the object, closed: they refuse.
    m_pDatabase->Close();
    m_pDatabase.reset();
  }
  return true;
}

bool Connection::getColumnList(JSCallArguments& args, CFX_WideString& error) {
  if (args.GetLength() != 1 || !m_pRecordset || !m_pDatabase || !m_pDatabase->IsOpen())
    return false;
  if (m_pRecordset->IsOpen())
    m_pRecordset->Close();
  v8::Isolate* isolate = args.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  const CFX_WideString sql = ColumnQuery(args.Get(0).ToWideString(), ADBC_Wide(m_pDatabase->GetIdentifierQuote()));
  std::vector<ODBC_ColumnAttributes> columns;
  if (!sql.IsEmpty() && !ODBC_DescribeResult(*m_pDatabase, ADBC_U16(sql), columns))
    return false;
  v8::Local<v8::Array> list = v8::Array::New(isolate);
  args.Return().Set(list);
  uint32_t index = 0;
  for (const ODBC_ColumnAttributes& column : columns) {
    CJS_Value object(isolate);
    ColumnInfo* pInfo = JSNewOwnedObject<CJS_ColumnInfo, ColumnInfo>(GetRuntime(), this, "ColumnInfo", object);
    if (!pInfo)
      return false;
    pInfo->m_Name = ADBC_Wide(column.name);
    pInfo->m_Description = ADBC_Wide(column.label);
    pInfo->m_TypeName = ADBC_Wide(column.typeName);
    pInfo->m_nSQLType = column.descType;
    list->Set(context, index++, object.ToV8()).Check();
  }
  return true;
}

bool Connection::getTableList(JSCallArguments& args, CFX_WideString& error) {
  if (!m_pRecordset || !m_pDatabase || !m_pDatabase->IsOpen())
    return false;
  std::vector<ODBC_TableEntry> tables;
  if (!ODBC_ListTables(*m_pDatabase, tables)) {
    args.Return().SetNull();
    return true;
  }
  v8::Isolate* isolate = args.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Array> list = v8::Array::New(isolate);
  args.Return().Set(list);
  uint32_t index = 0;
  for (const ODBC_TableEntry& table : tables) {
    CJS_Value object(isolate);
    TableInfo* pInfo = JSNewOwnedObject<CJS_TableInfo, TableInfo>(GetRuntime(), this, "TableInfo", object);
    if (!pInfo)
      break;
    pInfo->m_Name = ADBC_Wide(table.name);
    pInfo->m_Description = ADBC_Wide(table.type);
    list->Set(context, index++, object.ToV8()).Check();
  }
  return true;
}

bool Connection::newStatement(JSCallArguments& args, CFX_WideString& error) {
  if (!m_pRecordset || !m_pDatabase || !m_pDatabase->IsOpen())
    return false;
  StatementObj* pStatement =
      JSNewOwnedObject<CJS_Statement, StatementObj>(GetRuntime(), this, "StatementObj", args.Return());
  if (!pStatement) {
    error = u"Connection.newStatement Unknown error is catched!";
    return false;
  }
  pStatement->Attach(m_pDatabase);
  return true;
}
