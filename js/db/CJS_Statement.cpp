#include "js/db/CJS_Statement.h"

#include <vector>

#include "js/db/CJS_Column.h"
#include "js/db/CJS_Row.h"
#include "js/db/adbc_values.h"
#include "js/runtime/js_define.h"
#include "platform/odbc/CDBException.h"
#include "platform/odbc/CDatabase.h"
#include "platform/odbc/CRecordset.h"

namespace {

#define PROPERTY(n) {#n, &JSPropertyThunkOf<StatementObj, &StatementObj::n>, &JSPropertyThunkOf<StatementObj, &StatementObj::n>}
const JSPropertyEntry kProperties[] = {PROPERTY(columnCount), PROPERTY(rowCount), {nullptr, nullptr, nullptr}};
#undef PROPERTY
#define METHOD(n) {#n, &JSMethodThunkOf<StatementObj, &StatementObj::n>}
const JSMethodEntry kMethods[] = {METHOD(execute), METHOD(getColumn), METHOD(getColumnArray), METHOD(getRow),
                                  METHOD(nextRow), {nullptr, nullptr}};
#undef METHOD

CFX_WideString Failed(const char* member) {
  CFX_WideString text;
  text.Format(u"%s.%s Unknown error is catched!", u"StatementObj", CFX_WideString::FromUTF8(member).c_str());
  return text;
}

}  // namespace

const JSClassDefinition& CJS_Statement::GetClass() {
  static const JSClassDefinition def = {"StatementObj", 0, kProperties, kMethods, 2, 5};
  return def;
}

int CJS_Statement::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_Statement(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "StatementObj", pWrapper, new StatementObj(pWrapper));
}

StatementObj::StatementObj(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}

StatementObj::~StatementObj() = default;

void StatementObj::Attach(std::shared_ptr<CDatabase> pDatabase) {
  m_pDatabase = std::move(pDatabase);
  m_pRecordset = std::make_unique<CRecordset>(m_pDatabase.get());
}

CRecordset* StatementObj::Usable() const {
  return m_pRecordset && m_pDatabase && m_pDatabase->IsOpen() ? m_pRecordset.get() : nullptr;
}

int StatementObj::CountRows() const {
  m_pRecordset->MoveFirst();
  int rows = 0;
  while (!m_pRecordset->IsEOF()) {
    m_pRecordset->MoveNext();
    ++rows;
  }
  return rows;
}

bool StatementObj::columnCount(CJS_Value& value, CFX_WideString& error, bool bPut) {
  CRecordset* pSet = Usable();
  if (bPut || !pSet || !m_bHasResult)
    return false;
  value.SetInt(pSet->GetODBCFieldCount());
  return true;
}

bool StatementObj::rowCount(CJS_Value& value, CFX_WideString& error, bool bPut) {
  CRecordset* pSet = Usable();
  if (bPut || !pSet || !m_bHasResult || !pSet->IsOpen() || pSet->IsBOF())
    return false;
  value.SetInt(CountRows());
  return true;
}

bool StatementObj::execute(JSCallArguments& args, CFX_WideString& error) {
  CRecordset* pSet = Usable();
  if (args.GetLength() != 1 || !pSet)
    return false;
  const std::u16string sql = ADBC_U16(args.Get(0).ToWideString());
  if (pSet->IsOpen())
    pSet->Close();
  try {
    if (!pSet->Open(CRecordset::dynaset, sql, CRecordset::none))
      return false;
    m_bHasResult = 1;
    m_nRowIndex = 0;
    return true;
  } catch (const CDBException& e) {
    if (e.m_nRetCode == CDBException::kEmptyColumnList) {
      // No query: the text runs as it is (a driver error here ends in the
      // member frame's error).
      m_pDatabase->ExecuteSQL(sql);
      m_bHasResult = 0;
      m_nRowIndex = -1;
      return true;
    }
    error = e.m_nRetCode == CDBException::kResultTooLarge
                ? CFX_WideString(u"StatementObj.execute: ") + ADBC_Wide(e.m_strError)
                : Failed("execute");
    return false;
  }
}

bool StatementObj::nextRow(JSCallArguments& args, CFX_WideString& error) {
  CRecordset* pSet = Usable();
  if (args.GetLength() != 0 || !pSet || !m_bHasResult || !pSet->IsOpen() || pSet->IsBOF())
    return false;
  const int rows = CountRows();
  m_nRowIndex = m_nRowIndex == rows ? 0 : m_nRowIndex + 1;
  return true;
}

bool StatementObj::MakeColumn(short p, CJS_Value& out, bool& bDescribed) {
  CODBCFieldInfo info;
  bDescribed = m_pRecordset->GetODBCFieldInfo(p, info) && info.m_bDescribed;
  if (!bDescribed)
    return true;
  std::vector<ADBC_FieldValue> values = ADBC_ReadColumn(*m_pRecordset, p, false);
  Column* pColumn = JSNewOwnedObject<CJS_Column, Column>(GetRuntime(), this, "Column", out);
  if (!pColumn)
    return false;
  pColumn->m_Name = ADBC_Wide(info.m_strDescName);
  pColumn->m_nSQLType = info.m_nDescType;
  pColumn->m_TypeName = ADBC_Wide(info.m_strTypeName);
  pColumn->m_Values = std::move(values);
  return true;
}

bool StatementObj::getColumn(JSCallArguments& args, CFX_WideString& error) {
  CRecordset* pSet = Usable();
  if (args.GetLength() != 2 || !pSet || !m_bHasResult)
    return false;
  const int index = args.Get(0).ToInt();
  if (index < 0 || index >= pSet->GetODBCFieldCount())
    return true;
  bool bDescribed = false;
  CJS_Value column(args.GetIsolate());
  if (!MakeColumn(static_cast<short>(index), column, bDescribed))
    return false;
  if (bDescribed)
    args.Return().Set(column.ToV8());
  return true;
}

bool StatementObj::getColumnArray(JSCallArguments& args, CFX_WideString& error) {
  CRecordset* pSet = Usable();
  if (args.GetLength() != 0 || !pSet || !m_bHasResult)
    return false;
  v8::Isolate* isolate = args.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Array> list = v8::Array::New(isolate);
  args.Return().Set(list);
  for (short p = 0; p < pSet->GetODBCFieldCount(); ++p) {
    bool bDescribed = false;
    CJS_Value column(isolate);
    // A column the driver did not describe ends the array there.
    if (!MakeColumn(p, column, bDescribed) || !bDescribed)
      break;
    list->Set(context, static_cast<uint32_t>(p), column.ToV8()).Check();
  }
  return true;
}

bool StatementObj::getRow(JSCallArguments& args, CFX_WideString& error) {
  CRecordset* pSet = Usable();
  if (!pSet)
    return false;
  if (!m_bHasResult || m_nRowIndex < 1 || !pSet->IsOpen() || pSet->IsBOF()) {
    args.Return().SetNull();
    return true;
  }
  pSet->MoveFirst();
  std::vector<CFX_WideString> names;
  for (short p = 0; p < pSet->GetODBCFieldCount(); ++p) {
    CODBCFieldInfo info;
    pSet->GetODBCFieldInfo(p, info);
    names.push_back(ADBC_Wide(info.m_strName));
  }
  for (int i = 1; i < m_nRowIndex; ++i)
    pSet->MoveNext();
  std::vector<ADBC_FieldValue> values;
  for (short p = 0; p < pSet->GetODBCFieldCount(); ++p) {
    CODBCFieldInfo info;
    pSet->GetODBCFieldInfo(p, info);
    values.push_back(ADBC_ReadValue(*pSet, p, info.m_nSQLType, nullptr));
  }
  CJS_Runtime* pRuntime = GetRuntime();
  v8::Isolate* isolate = args.GetIsolate();
  CJS_ValueHolder holder(isolate);
  if (!pRuntime->GetNamedObject("Row", holder) || holder.IsEmpty() || !holder.Get()->IsObject()) {
    args.Return().Set(v8::Object::New(isolate));
    return true;
  }
  auto* pWrapper = static_cast<CJS_Row*>(jsbinding::GetWrapper(isolate, holder.Get(), &CJS_Row::GetClass()));
  Row* pRow = pWrapper ? static_cast<Row*>(pWrapper->GetEmbedObject()) : nullptr;
  if (!pRow) {
    error = Failed("getRow");
    return false;
  }
  pRow->Fill(pSet, m_pDatabase, m_nRowIndex, std::move(names), std::move(values));
  v8::Local<v8::Object> object = pRuntime->GetEngine()->NewObject("Row", pWrapper);
  if (object.IsEmpty()) {
    error = Failed("getRow");
    return false;
  }
  args.Return().Set(object);
  return true;
}
