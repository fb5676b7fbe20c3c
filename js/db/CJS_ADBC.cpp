/*
 * Gives scripts the ADBC object, which lists the machine's ODBC data sources and opens connections
 * to them. Script calls enter through the thunks in the two tables and land in ADBC's methods,
 * which first require a context with a reader app. Both methods then go through Allowed, which
 * asks the security gate once per target and shares its remembered answers between them. Only
 * after a yes is ODBC touched, and the results go back as script objects created with this ADBC
 * object as their owner.
 */
#include "js/db/CJS_ADBC.h"

#include <memory>

#include "api/IPDE_ConsentService.h"
#include "js/db/CJS_Connection.h"
#include "js/db/CJS_DataSourceInfo.h"
#include "js/db/adbc_values.h"
#include "js/runtime/CJS_Context.h"
#include "js/runtime/CJS_SecurityGate.h"
#include "js/runtime/js_define.h"
#include "platform/odbc/CDBException.h"
#include "platform/odbc/CDatabase.h"
#include "platform/odbc/CRecordset.h"
#include "platform/odbc/odbc_catalog.h"

namespace {

// One thunk serves as both getter and setter, so the member itself tells a read from a write by
// bPut.
#define PROPERTY(n) {#n, &JSPropertyThunkOf<ADBC, &ADBC::n>, &JSPropertyThunkOf<ADBC, &ADBC::n>}
const JSPropertyEntry kProperties[] = {PROPERTY(JavaScripttypes), PROPERTY(SQLtypes), {nullptr, nullptr, nullptr}};
#undef PROPERTY
const JSMethodEntry kMethods[] = {
    {"getDataSourceList", &JSMethodThunkOf<ADBC, &ADBC::getDataSourceList>},
    {"newConnection", &JSMethodThunkOf<ADBC, &ADBC::newConnection>},
    {nullptr, nullptr},
};

// The running context's host, which the methods need.
bool HasApp(CJS_Runtime* pRuntime) {
  CJS_Context* pContext = pRuntime ? pRuntime->GetCurrentContext() : nullptr;
  return pContext && pContext->GetReaderApp();
}

// Wraps a value in braces so that a semicolon inside it does not end the attribute. A closing
// brace is doubled to keep it from closing the value early: a}b becomes {a}}b}.
CFX_WideString Braced(const CFX_WideString& text) {
  CFX_WideString out(u"{");
  for (int i = 0; i < text.GetLength(); ++i) {
    out += text[i];
    if (text[i] == u'}')
      out += u'}';
  }
  return out + u"}";
}

}  // namespace

const JSClassDefinition& CJS_ADBC::GetClass() {
  // The counts leave out the null row that ends each table, and must change with the tables.
  static const JSClassDefinition def = {"ADBC", 0, kProperties, kMethods, 2, 2};
  return def;
}

int CJS_ADBC::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_ADBC(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "ADBC", pWrapper, new ADBC(pWrapper));
}

// Reads and assignments both fail here, so a script touching either property gets an error with an
// empty message.
bool ADBC::JavaScripttypes(CJS_Value& value, CFX_WideString& error, bool bPut) { return false; }
bool ADBC::SQLtypes(CJS_Value& value, CFX_WideString& error, bool bPut) { return false; }

bool ADBC::ValidSourceName(const CFX_WideString& source) {
  if (source.IsEmpty())
    return false;
  // The source name goes into the connection string without braces, so a name such as x;UID=y must
  // be turned away here.
  const CFX_WideString kept(u"[]{}(),;?*=!@\\");
  for (int i = 0; i < source.GetLength(); ++i) {
    if (kept.Find(source[i]) >= 0)
      return false;
  }
  return true;
}

CFX_WideString ADBC::ConnectionString(const CFX_WideString& source, const CFX_WideString& user,
                                      const CFX_WideString& password) {
  return u"DSN=" + source + u"; UID=" + Braced(user) + u"; PWD=" + Braced(password);
}

bool ADBC::Allowed(CJS_Runtime* pRuntime, const CFX_WideString& target) {
  auto it = m_Answers.find(target);
  if (it != m_Answers.end())
    return it->second;
  const bool bAllowed = CJS_SecurityGate::Allow(pRuntime, IPDE_ConsentService::kDatabase, target) != 0;
  // Refusals are kept as well as consents, so a repeated call for the same target does not ask
  // again.
  m_Answers[target] = bAllowed;
  return bAllowed;
}

bool ADBC::getDataSourceList(JSCallArguments& args, CFX_WideString& error) {
  CJS_Runtime* pRuntime = GetRuntime();
  if (!HasApp(pRuntime) || args.GetLength() != 0)
    return false;
  v8::Isolate* isolate = args.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Array> list = v8::Array::New(isolate);
  // The return value is set before the consent check, so a refused script still receives an empty
  // array.
  args.Return().Set(list);
  // A refusal lists nothing.
  if (!Allowed(pRuntime, kSourceListTarget))
    return true;
  uint32_t index = 0;
  for (const ODBC_DataSource& source : ODBC_ListDataSources()) {
    CJS_Value object(isolate);
    DataSourceInfo* pInfo =
        JSNewOwnedObject<CJS_DataSourceInfo, DataSourceInfo>(pRuntime, this, "DataSourceInfo", object);
    if (!pInfo)
      return false;
    pInfo->m_Name = ADBC_Wide(source.name);
    pInfo->m_Description = ADBC_Wide(source.description);
    list->Set(context, index++, object.ToV8()).Check();
  }
  return true;
}

bool ADBC::newConnection(JSCallArguments& args, CFX_WideString& error) {
  if (CheckJSEnabled() == 1)
    return true;
  CJS_Runtime* pRuntime = GetRuntime();
  if (!HasApp(pRuntime) || args.GetLength() < 1 || args.GetLength() > 3)
    return false;
  const CFX_WideString source = args.Get(0).ToWideString();
  const CFX_WideString user = args.GetLength() > 1 ? args.Get(1).ToWideString() : CFX_WideString();
  const CFX_WideString password = args.GetLength() > 2 ? args.Get(2).ToWideString() : CFX_WideString();
  // A text that is no source name (one that would add attributes to the
  // connection string) connects nowhere, as a source that does not exist.
  const CFX_WideString kFailed = u"ADBC.newConnection Unknown error is catched!";
  // This comes before Allowed, so no consent is asked for a name that could not be used.
  if (!ValidSourceName(source)) {
    error = kFailed;
    return false;
  }
  // A refused connection makes nothing.
  if (!Allowed(pRuntime, source))
    return true;
  auto pDatabase = std::make_shared<CDatabase>();
  std::u16string connect = ADBC_U16(ConnectionString(source, user, password));
  // A source that cannot be reached throws; the answer itself tells
  // nothing more.
  bool bFailed = false;
  try {
    pDatabase->OpenEx(connect, CDatabase::noOdbcDialog);
  } catch (const CDBException&) {
    // The failure is only noted here, so that the overwrite below runs on both outcomes.
    bFailed = true;
  }
  // The password lives no longer than the connection call.
  connect.assign(connect.size(), u'\0');
  if (bFailed) {
    error = kFailed;
    return false;
  }
  // The script object is made only after the database has opened, so a failed open never hands out
  // a Connection.
  Connection* pConnection = JSNewOwnedObject<CJS_Connection, Connection>(pRuntime, this, "Connection", args.Return());
  if (!pConnection)
    return false;
  pConnection->Open(source, pDatabase);
  return true;
}
