#include "js/db/CJS_Row.h"

#include "js/db/CJS_Column.h"
#include "js/runtime/js_define.h"
#include "platform/odbc/CDatabase.h"
#include "platform/odbc/CRecordset.h"
#include "platform/odbc/odbc_catalog.h"

namespace {

Row* EmbedOf(void* pWrapper) { return static_cast<Row*>(static_cast<CJS_Object*>(pWrapper)->GetEmbedObject()); }

CFX_WideString NameText(const CFX_ByteString& name) {
  return CFX_WideString::FromUTF8(name.c_str(), name.GetLength());
}

bool QueryThunk(void*, const CFX_ByteString&) { return false; }

bool GetThunk(void* pWrapper, const CFX_ByteString& name, CJS_Value& value, CFX_WideString&) {
  Row* pRow = EmbedOf(pWrapper);
  if (!pRow)
    return true;
  try {
    pRow->GetColumnValue(NameText(name), value);
  } catch (...) {
    jsbinding::ThrowError(value.GetIsolate(), u"Row.value", u"Unknown error is catched!");
  }
  return true;
}

bool PutThunk(void* pWrapper, const CFX_ByteString& name, CJS_Value& value, CFX_WideString&) {
  Row* pRow = EmbedOf(pWrapper);
  if (!pRow)
    return true;
  const CFX_WideString column = NameText(name);
  const CFX_WideString errorName = u"Row." + column;
  try {
    if (!pRow->PutColumnValue(column, value))
      jsbinding::ThrowError(value.GetIsolate(), errorName, CFX_WideString());
  } catch (...) {
    jsbinding::ThrowError(value.GetIsolate(), errorName, u"Unknown error is catched!");
  }
  return true;
}

bool DelThunk(void*, const CFX_ByteString&, CFX_WideString&) { return true; }

const JSNamedPropertyHandlers kHandlers = {&QueryThunk, &GetThunk, &PutThunk, &DelThunk};

#define PROPERTY(n) {#n, &JSPropertyThunkOf<Row, &Row::n>, &JSPropertyThunkOf<Row, &Row::n>}
const JSPropertyEntry kProperties[] = {PROPERTY(columnArray), PROPERTY(columnproperties), {nullptr, nullptr, nullptr}};
#undef PROPERTY

}  // namespace

const JSClassDefinition& CJS_Row::GetClass() {
  static const JSClassDefinition def = {"Row", 0, kProperties, nullptr, 2, 0, &kHandlers};
  return def;
}

int CJS_Row::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_Row(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "Row", pWrapper, new Row(pWrapper));
}

Row::Row(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}

Row::~Row() = default;

void Row::Fill(CRecordset* pRecordset, std::shared_ptr<CDatabase> pDatabase, int nRow,
               std::vector<CFX_WideString> names, std::vector<ADBC_FieldValue> values) {
  m_pRecordset = pRecordset;
  m_pDatabase = std::move(pDatabase);
  m_nRow = nRow;
  m_pNames = std::make_unique<std::vector<CFX_WideString>>(std::move(names));
  m_pValues = std::make_unique<std::vector<ADBC_FieldValue>>(std::move(values));
}

bool Row::columnArray(CJS_Value& value, CFX_WideString& error, bool bPut) {
  if (bPut || !m_pRecordset)
    return true;
  v8::Isolate* isolate = value.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Array> list = v8::Array::New(isolate);
  value.Set(list);
  try {
    for (short p = 0; p < m_pRecordset->GetODBCFieldCount(); ++p) {
      CODBCFieldInfo info;
      if (!m_pRecordset->GetODBCFieldInfo(p, info) || !info.m_bDescribed)
        break;
      CJS_Value object(isolate);
      // The Row keeps the Columns it made until it goes.
      Column* pColumn = JSNewOwnedObject<CJS_Column, Column>(GetRuntime(), this, "Column", object);
      if (!pColumn)
        break;
      pColumn->m_Name = ADBC_Wide(info.m_strDescName);
      pColumn->m_nSQLType = info.m_nDescType;
      pColumn->m_TypeName = ADBC_Wide(info.m_strTypeName);
      pColumn->m_Values = ADBC_ReadColumn(*m_pRecordset, p, true);
      list->Set(context, static_cast<uint32_t>(p), object.ToV8()).Check();
    }
  } catch (...) {
    // What was built so far.
  }
  return true;
}

bool Row::columnproperties(CJS_Value& value, CFX_WideString& error, bool bPut) { return true; }

void Row::GetColumnValue(const CFX_WideString& name, CJS_Value& value) {
  if (!m_pNames || !m_pValues)
    return;
  v8::Isolate* isolate = value.GetIsolate();
  for (size_t i = 0; i < m_pNames->size() && i < m_pValues->size(); ++i) {
    if ((*m_pNames)[i] != name)
      continue;
    v8::Local<v8::Context> context = isolate->GetCurrentContext();
    v8::Local<v8::Object> object = v8::Object::New(isolate);
    CJS_Value field(isolate);
    ADBC_ValueToScript((*m_pValues)[i], false, field);
    if (!field.IsEmpty())
      object->Set(context, jsbinding::NewString(isolate, "value"), field.ToV8()).Check();
    value.Set(object);
    return;
  }
  value.SetNull();
}

bool Row::PutColumnValue(const CFX_WideString& name, const CJS_Value& value) {
  if (!m_pNames || !m_pValues)
    return true;
  // A row of a closed connection, or of a driver that cannot update rows
  // by position, stores nothing.
  if (!m_pRecordset || m_pRecordset->IsBOF() || !m_pDatabase || !m_pDatabase->IsOpen() ||
      !m_pDatabase->CanUpdateByPosition())
    return false;
  for (short p = 0; p < m_pRecordset->GetODBCFieldCount(); ++p) {
    CODBCFieldInfo info;
    if (m_pRecordset->GetODBCFieldInfo(p, info) && ADBC_Wide(info.m_strName) == name) {
      m_nColumn = p + 1;
      break;
    }
  }
  if (m_nColumn == 0)
    return false;
  const bool ok = ODBC_UpdateField(*m_pDatabase, m_pRecordset->GetSQL(), m_nRow, m_nColumn,
                                   [&value](int sqlType, ODBC_WriteValue& out) {
                                     return ADBC_MakeWriteValue(sqlType, value, out);
                                   });
  m_nColumn = 0;
  return ok;
}
