#include "js/runtime/CJS_Runtime.h"

#include <algorithm>
#include <cstring>

#include "js/binding/CJS_EngineContext.h"
#include "js/binding/CJS_EngineRuntime.h"
#include "js/app/CJS_App.h"
#include "js/app/CJS_Collab.h"
#include "js/app/CJS_Console.h"
#include "js/app/CJS_FullScreen.h"
#include "js/app/CJS_Timer.h"
#include "js/document/CJS_Annotation.h"
#include "js/document/CJS_Document.h"
#include "js/document/CJS_OCG.h"
#include "js/document/CJS_PrintParams.h"
#include "js/media/CJS_Media.h"
#include "js/document/CJS_Icon.h"
#include "js/document/CJS_Bookmark.h"
#include "js/document/CJS_Link.h"
#include "js/form/CJS_Field.h"
#include "js/form/CJS_XFAField.h"
#include "js/db/CJS_ADBC.h"
#include "js/db/CJS_Column.h"
#include "js/db/CJS_ColumnInfo.h"
#include "js/db/CJS_Connection.h"
#include "js/db/CJS_DataSourceInfo.h"
#include "js/db/CJS_Row.h"
#include "js/db/CJS_Statement.h"
#include "js/db/CJS_TableInfo.h"
#include "js/app/CJS_SOAP.h"
#include "js/app/CJS_Util.h"
#include "js/app/CJS_cursor.h"
#include "js/app/CJS_identity.h"
#include "js/form/CJS_Color.h"
#include "js/form/CJS_Event.h"
#include "js/form/CJS_FDF.h"
#include "js/form/CJS_Root.h"
#include "js/form/js_constants.h"
#include "js/runtime/CJS_Global.h"
#include "js/runtime/CJS_Context.h"
#include "js/runtime/CJS_Module.h"
#include "js/runtime/js_define.h"

namespace {

std::vector<CJS_Runtime::ClassRow>& ClassRows() {
  static std::vector<CJS_Runtime::ClassRow> rows = {
      {"border", &DefineConstBorder, false},         {"display", &DefineConstDisplay, false},
      {"font", &DefineConstFont, false},           {"highlight", &DefineConstHighlight, false},
      {"position", &DefineConstPosition, false},       {"scaleHow", &DefineConstScaleHow, false},
      {"scaleWhen", &DefineConstScaleWhen, false},      {"style", &DefineConstStyle, false},
      {"zoomtype", &DefineConstZoomtype, false},       {"ADBC", &CJS_ADBC::Init, true},
      {"Annotation", &CJS_Annotation::Init, false}, {"app", &CJS_App::Init, false},
      {"app_media", &CJS_app_media::Init, false}, {"Bookmark", &CJS_Bookmark::Init, false},
      {"Collab", &CJS_Collab::Init, false}, {"color", &CJS_Color::Init, false},
      {"Column", &CJS_Column::Init, true}, {"ColumnInfo", &CJS_ColumnInfo::Init, true},
      {"Connection", &CJS_Connection::Init, true}, {"console", &CJS_Console::Init, false},
      {"cursor", &CJS_cursor::Init, false}, {"Data", &CJS_Data::Init, false},
      {"DataSourceInfo", &CJS_DataSourceInfo::Init, true}, {"Document", &CJS_Document::Init, false},
      {"doc_media", &CJS_doc_media::Init, false}, {"event", &CJS_Event::Init, false},
      {"FDF", &CJS_FDF::Init, false}, {"Field", &CJS_Field::Init, false},
      {"XFAField", &CJS_XFAField::Init, false}, {"FullScreen", &CJS_FullScreen::Init, false},
      {"global", &CJS_Global::Init, false}, {"Icon", &CJS_Icon::Init, false},
      {"CJS_IdentityRoot", &CJS_identity::Init, false}, {"Link", &CJS_Link::Init, false},
      {"MediaData", &CJS_MediaData::Init, false}, {"MediaPlayer", &CJS_MediaPlayer::Init, false},
      {"MediaSettings", &CJS_MediaSettings::Init, false}, {"OCG", &CJS_OCG::Init, false},
      {"PlayerInfoList", &CJS_PlayerInfoList::Init, false}, {"PrintParams", &CJS_PrintParams::Init, false},
      {"Rendition", &CJS_Rendition::Init, false}, {"Row", &CJS_Row::Init, true},
      {"ScreenAnnot", &CJS_ScreenAnnot::Init, false}, {"StatementObj", &CJS_Statement::Init, true},
      {"TableInfo", &CJS_TableInfo::Init, true},       {"util", &CJS_Util::Init, false},
      {"TimerObj", &CJS_TimerObj::Init, false},       {"SOAP", &CJS_SOAP::Init, false},
      {"Info", &CJS_DocInfoList::Init, false},
  };
  return rows;
}

const char* const kObjectNames[] = {
    "border", "display", "font", "highlight", "position", "scaleHow", "scaleWhen", "style",
    "zoomtype", "ADBC", "Annotation", "app", "app_media", "Bookmark", "Collab", "color",
    "Column", "ColumnInfo", "Connection", "console", "cursor", "Data", "DataSourceInfo",
    "this", "doc_media", "event", "Field", "FullScreen", "global", "CJS_IdentityRoot", "Link",
    "MediaData", "MediaPlayer", "MediaSettings", "OCG", "PlayerInfoList", "PrintParams",
    "Rendition", "Row", "ScreenAnnot", "StatementObj", "TableInfo", "util",
};

}  // namespace

CFX_ByteString DottedClassName(const char* className) {
  CFX_ByteString dotted(className);
  dotted.Replace("_", ".");
  return dotted;
}

// The editor's lists show app_media and doc_media in their dotted form;
// every other class goes by its own name.
static CFX_ByteString ListedName(const char* className) {
  if (std::strcmp(className, "app_media") == 0 || std::strcmp(className, "doc_media") == 0)
    return DottedClassName(className);
  return CFX_ByteString(className);
}

const std::vector<CJS_Runtime::ClassRow>& CJS_Runtime::GetClassRows() { return ClassRows(); }

void CJS_Runtime::InstallClassInit(const char* name, int (*init)(CJS_Runtime* pRuntime)) {
  for (ClassRow& row : ClassRows()) {
    if (std::strcmp(row.name, name) == 0)
      row.init = init;
  }
}

CJS_Runtime::CJS_Runtime(CJS_Module* pModule, IPDE_App* pApp, IPDE_PEDocument* pDoc, int bRestricted)
    : m_pModule(pModule), m_pApp(pApp), m_pDocument(pDoc), m_pMadeFor(pDoc), m_bRestricted(bRestricted) {}

CJS_Runtime::~CJS_Runtime() {
  // A runtime that never made its classes holds nothing of the engine.
  if (!m_bClassesMade)
    return;
  v8::HandleScope scope(GetIsolate());
  m_Contexts.clear();
  m_pCurrentContext = nullptr;
  m_RunningEvents.clear();
  for (CJS_Object* pObject : m_OwnedObjects)
    delete pObject;
  m_OwnedObjects.clear();
  m_NamedObjects.clear();
  m_pDocContext.reset();
  if (m_pDocumentObject) {
    m_pModule->RemoveDocumentObject(m_pDocumentObject.get());
    m_pDocumentObject.reset();
  }
  CJS_EngineContext* pRoot = m_pModule->GetRootContext();
  if (pRoot && pRoot->GetOwner() == this)
    pRoot->SetOwner(nullptr);
}

void CJS_Runtime::MakeClasses() {
  if (m_bClassesMade)
    return;
  // Set first: the class Inits reach the engine through GetEngine.
  m_bClassesMade = true;
  RegisterClasses();
}

void CJS_Runtime::RegisterClasses() {
  v8::Isolate* isolate = GetIsolate();
  v8::HandleScope scope(isolate);
  // 1. The shared root context, once per process (per module).
  if (!m_pModule->GetRootContext()) {
    auto pRoot = std::make_unique<CJS_Root>(this);
    pRoot->SetEmbedObject(new Root(pRoot.get()));
    auto pContext = std::make_unique<CJS_EngineContext>(m_pModule->GetEngineRuntime(), &CJS_Root::GetClass(),
                                                        pRoot.get(), this);
    {
      v8::Local<v8::Context> context = pContext->Get();
      v8::Context::Scope contextScope(context);
      v8::Local<v8::Object> root = pContext->NewObject("Root", pRoot.get());
      v8::Local<v8::Value> isNumber;
      if (!root.IsEmpty() &&
          root->Get(context, jsbinding::NewString(isolate, "isNumber")).ToLocal(&isNumber) &&
          !isNumber->IsUndefined())
        m_pModule->SetGlobalObject("isNumber", std::make_unique<CJS_ValueHolder>(isolate, isNumber));
    }
    m_pModule->SetRoot(std::move(pContext), std::move(pRoot));
    m_bRootContext = 1;
  }
  // 2. The document's own context: its global object is the Document
  // object, whose prototype is the global-scope object. That prototype is
  // a script object of this context bound to the one Root wrapper: the
  // members are the same for every document, but what a script adds to
  // or changes on its prototypes stays in its own document.
  if (m_pMadeFor) {
    m_pDocumentObject = std::make_unique<CJS_Document>(this);
    auto* pDocument = new Document(m_pDocumentObject.get());
    pDocument->AttachDoc(m_pMadeFor);
    m_pDocumentObject->SetEmbedObject(pDocument);
    m_pDocContext = std::make_unique<CJS_EngineContext>(m_pModule->GetEngineRuntime(), &CJS_Document::GetClass(),
                                                        m_pDocumentObject.get(), this);
    m_pModule->AddDocumentObject(m_pDocumentObject.get());
    v8::Local<v8::Context> context = m_pDocContext->Get();
    v8::Context::Scope contextScope(context);
    m_pDocContext->DefineClass(&CJS_Root::GetClass());
    v8::Local<v8::Object> scope = m_pDocContext->NewObject("Root", m_pModule->GetRootWrapper());
    if (!scope.IsEmpty())
      m_pDocContext->GetGlobalObject()->SetPrototype(context, scope).Check();
    m_bRootContext = 0;
  }
  // The Document class, which event targets use in every runtime.
  GetEngine()->DefineClass(&CJS_Document::GetClass());
  // 3. The classes, in the table's order; rows without a class are skipped.
  for (const ClassRow& row : ClassRows()) {
    if (!row.init || (row.bUnrestrictedOnly && m_bRestricted))
      continue;
    if (row.init(this) < 0)
      break;
  }
}

CJS_EngineContext* CJS_Runtime::GetEngine() {
  MakeClasses();
  return m_bRootContext || !m_pDocContext ? m_pModule->GetRootContext() : m_pDocContext.get();
}

v8::Isolate* CJS_Runtime::GetIsolate() const { return m_pModule->GetEngineRuntime()->GetIsolate(); }

CJS_EngineRuntime* CJS_Runtime::GetEngineHandle() { return m_pModule->GetEngineRuntime(); }

bool CJS_Runtime::RunInEngine(const CFX_WideString& script, CJS_EngineContext::RunError* pError) {
  CJS_EngineContext* pEngine = GetEngine();
  // The shared root context names the runtime that runs it, for as long as
  // it runs.
  void* pOwner = pEngine->GetOwner();
  pEngine->SetOwner(this);
  const bool ok = pEngine->RunScript(script, pError);
  pEngine->SetOwner(pOwner);
  return ok;
}

void CJS_Runtime::SetBlocked(int bBlocked) {
  if (bBlocked == m_bBlocked)
    return;
  m_bBlocked = bBlocked;
  if (bBlocked)
    m_pModule->GetEngineRuntime()->PauseClock();
  else
    m_pModule->GetEngineRuntime()->ResumeClock();
}

IJS_Context* CJS_Runtime::NewContext() {
  MakeClasses();
  m_Contexts.push_back(std::make_unique<CJS_Context>(this));
  m_pCurrentContext = m_Contexts.back().get();
  return m_pCurrentContext;
}

void CJS_Runtime::ReleaseContext(IJS_Context* pContext) {
  auto it = std::find_if(m_Contexts.begin(), m_Contexts.end(),
                         [pContext](const std::unique_ptr<CJS_Context>& p) { return p.get() == pContext; });
  if (it == m_Contexts.end())
    return;
  const bool bCurrent = it->get() == m_pCurrentContext;
  m_Contexts.erase(it);
  if (bCurrent)
    m_pCurrentContext = m_Contexts.empty() ? nullptr : m_Contexts.back().get();
}

int CJS_Runtime::EnterEvent(const CFX_WideString& target, int nKind) {
  if (target.IsEmpty())
    return 1;
  for (const RunningEvent& event : m_RunningEvents) {
    if (event.nKind == nKind && event.target == target)
      return 0;
  }
  m_RunningEvents.push_back({target, nKind});
  return 1;
}

void CJS_Runtime::LeaveEvent(const CFX_WideString& target, int nKind) {
  for (size_t i = 0; i < m_RunningEvents.size(); ++i) {
    if (m_RunningEvents[i].nKind == nKind && m_RunningEvents[i].target == target) {
      m_RunningEvents.resize(i);
      return;
    }
  }
}

int CJS_Runtime::GetNamedObject(const CFX_ByteString& name, CJS_ValueHolder& value) {
  MakeClasses();
  auto it = m_NamedObjects.find(name);
  if (it != m_NamedObjects.end()) {
    value.Set(it->second->Get());
    return 1;
  }
  if (CJS_ValueHolder* pGlobal = m_pModule->GetGlobalObject(name)) {
    value.Set(pGlobal->Get());
    return 1;
  }
  return 0;
}

void CJS_Runtime::SetNamedObject(const CFX_ByteString& name, v8::Local<v8::Value> value) {
  m_NamedObjects[name] = std::make_unique<CJS_ValueHolder>(GetIsolate(), value);
}

bool CJS_Runtime::HasOwnNamedObject(const CFX_ByteString& name) const {
  auto it = m_NamedObjects.find(name);
  return it != m_NamedObjects.end() && !it->second->IsEmpty();
}

void CJS_Runtime::GetConstantMembers(const CFX_ByteString& object, CFX_ArrayTemplate<CFX_WideString>& names) {
  int count = 0;
  const JSConstantEntry* rows = GetConstTable(object.c_str(), count);
  for (int i = 0; i < count; ++i)
    names.Add(CFX_WideString::FromUTF8(rows[i].name));
}

void CJS_Runtime::GetObjectNames(CFX_ArrayTemplate<CFX_WideString>& names) {
  names.RemoveAll();
  for (const char* name : kObjectNames)
    names.Add(CFX_WideString::FromUTF8(ListedName(name).c_str()));
}

std::vector<const JSClassDefinition*> CJS_Runtime::ClassesForName(const CFX_ByteString& name,
                                                                   bool bMethods) {
  MakeClasses();
  std::vector<const JSClassDefinition*> classes;
  if (name == "this") {
    classes.push_back(&CJS_Root::GetClass());
    if (m_pDocContext)
      classes.push_back(m_pDocContext->FindClass("Document"));
    return classes;
  }
  // The classes the editor's lists know, asked for by their dotted names
  // (app.media for the class app_media); "global" lists methods only, "Row"
  // properties only.
  static const char* const kListed[] = {
      "ADBC", "Annotation", "app", "app_media", "Bookmark", "Collab", "color", "Column", "ColumnInfo",
      "Connection", "console", "cursor", "Data", "DataSourceInfo", "doc_media", "event", "FDF", "Field",
      "FullScreen", "global", "CJS_IdentityRoot", "Link", "MediaData", "MediaPlayer", "MediaSettings", "OCG",
      "PlayerInfoList", "PrintParams", "Rendition", "Row", "ScreenAnnot", "StatementObj", "TableInfo", "util",
  };
  const char* const* pListed = std::find_if(std::begin(kListed), std::end(kListed),
                                            [&name](const char* listed) { return name == ListedName(listed); });
  if (pListed == std::end(kListed) || (name == "global" && !bMethods) || (name == "Row" && bMethods))
    return classes;
  const char* className = *pListed;
  // "global" lives in the shared root context only.
  const JSClassDefinition* pClass = GetEngine()->FindClass(className);
  if (!pClass)
    pClass = m_pModule->GetRootContext()->FindClass(className);
  classes.push_back(pClass);
  return classes;
}

void CJS_Runtime::GetPropertyNames(const CFX_ByteString& className, CFX_ArrayTemplate<CFX_WideString>& names) {
  for (const JSClassDefinition* pClass : ClassesForName(className, false)) {
    for (int i = 0; pClass && i < pClass->propertyCount; ++i)
      names.Add(CFX_WideString::FromUTF8(pClass->properties[i].name));
  }
}

void CJS_Runtime::GetMethodNames(const CFX_ByteString& className, CFX_ArrayTemplate<CFX_WideString>& names) {
  for (const JSClassDefinition* pClass : ClassesForName(className, true)) {
    for (int i = 0; pClass && i < pClass->methodCount; ++i)
      names.Add(CFX_WideString::FromUTF8(pClass->methods[i].name));
  }
}

CJS_Runtime* CJS_Runtime::FromEnteredContext(v8::Isolate* pIsolate) {
  return static_cast<CJS_Runtime*>(CJS_EngineContext::GetEnteredOwner(pIsolate));
}

int JSDefineSingleton(CJS_Runtime* pRuntime, const JSClassDefinition& def, const char* objectName,
                      CJS_Object* pWrapper, CJS_EmbedObj* pEmbed) {
  v8::Isolate* isolate = pRuntime->GetIsolate();
  v8::HandleScope scope(isolate);
  CJS_EngineContext* pEngine = pRuntime->GetEngine();
  pEngine->DefineClass(&def);
  pWrapper->SetEmbedObject(pEmbed);
  v8::Local<v8::Object> object = pEngine->NewObject(def.name, pWrapper);
  if (object.IsEmpty()) {
    delete pWrapper;
    return -1;
  }
  pRuntime->SetNamedObject(objectName, object);
  pRuntime->AddOwnedObject(pWrapper);
  return 1;
}
