#include "security/sign/CSG_Module.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

#include "api/IBaseForm.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_Clipboard.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IReader_RegistryManager.h"
#include "api/PDE_LocalDateTime.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "platform/paths/temp_files.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "security/sign/CSG_SignatureCtrl.h"
#include "security/sign/CSG_AnnotHandler.h"
#include "security/sign/CSG_FieldUIBridge.h"
#include "security/sign/CSG_Serializer.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "security/sign/CSG_XFAAnnotHandler.h"
#include "security/sign/signature_verify.h"
#include "security/sign/CSG_UIMgr.h"

namespace {

constexpr DWORD kWriterIncremental = 1;
constexpr DWORD kWriterObjectStreams = 8;
constexpr int kMaxFieldDepth = 32;
constexpr int kNeverTextId = 20012;  // "Never": the last-checked text of an unverifiable signature

// Whether the widget's "P" is a page of the document.
bool OnAPage(CPDF_Document* doc, const CPDF_Dictionary* widget) {
  const CPDF_Object* p = widget->GetElement("P");
  const CPDF_Object* page = p && p->IsReference() ? p->GetDirect() : nullptr;
  return doc && page && page->IsDictionary() && doc->GetPageIndex(page->AsDictionary()) >= 0;
}

// The signature fields below `node` (a field or its kids), once each. A
// field object the walk read itself (not loaded before it) goes again as
// soon as its kids were walked, unless it is a signature field or holds
// one written in it: a form of many thousand fields is never in memory at
// once. Indirect fields are known by number, as their dictionaries may go
// meanwhile.
void CollectFields(CPDF_Document* doc, const CPDF_Object* item, int depth, std::set<DWORD>* seen,
                   std::vector<CPDF_Dictionary*>* out) {
  const CPDF_Reference* ref = item ? item->AsReference() : nullptr;
  const DWORD objnum = ref ? ref->GetRefObjNum() : 0;
  if (depth > kMaxFieldDepth || (objnum && !seen->insert(objnum).second)) return;
  CPDF_Document::TransientRead read(doc, objnum);
  CPDF_Dictionary* node = item ? item->GetDict() : nullptr;
  if (!node) return;
  const size_t before = out->size();
  const CPDF_Array* kids = node->GetArray("Kids");
  // A widget counts only on a page of the document ("P").
  if (node->GetString("FT") == "Sig" && (kids || OnAPage(doc, node))) out->push_back(node);
  for (DWORD i = 0; kids && i < kids->GetCount(); ++i)
    CollectFields(doc, kids->GetElement(i), depth + 1, seen, out);
  for (size_t k = before; k < out->size(); ++k)
    if ((*out)[k] == node || !(*out)[k]->GetObjNum()) read.Keep();
}

// Every later save appends a revision, keeping the signed ones.
void SaveIncrementally(IPDE_PEDocument* pDoc, CPDF_Parser* parser) {
  if (pDoc->GetSaveFlags() & kWriterIncremental) return;
  pDoc->SetSaveFlags(parser && parser->IsXRefStream() ? kWriterIncremental | kWriterObjectStreams
                                                      : kWriterIncremental);
}

}  // namespace

// ---- CSG_Signatures -------------------------------------------------------------------

int CSG_Signatures::LoadSignatures() {
  m_Fields.clear();
  CPDF_Document* doc = m_pDoc ? m_pDoc->GetPDFDocument() : nullptr;
  CPDF_Dictionary* root = doc ? doc->GetRoot() : nullptr;
  CPDF_Dictionary* form = root ? root->GetDict("AcroForm") : nullptr;
  const CPDF_Array* fields = form ? form->GetArray("Fields") : nullptr;
  std::set<DWORD> seen;
  std::vector<CPDF_Dictionary*> found;
  // The walk reads every field of the form; only the signature fields are
  // kept. The others it read itself go again, so a large form does not
  // stay in memory for the document's life. Under the document's lock, an
  // object not loaded before the walk is held by nobody else.
  std::unique_lock<CPDF_DocumentMutex> lock;
  if (doc) lock = std::unique_lock<CPDF_DocumentMutex>(doc->GetMutex());
  for (DWORD i = 0; fields && i < fields->GetCount(); ++i)
    CollectFields(doc, fields->GetElement(i), 0, &seen, &found);
  for (CPDF_Dictionary* dict : found) {
    auto field = std::make_unique<CSG_SignatureField>();
    field->field = dict;
    CPDF_Dictionary* value = dict->GetDict("V");
    field->value = value && IsSignedValue(*value) ? value : nullptr;
    m_Fields.push_back(std::move(field));
  }
  return static_cast<int>(m_Fields.size());
}

int CSG_Signatures::CountSigned() const {
  int n = 0;
  for (const auto& field : m_Fields) n += field->value ? 1 : 0;
  return n;
}

CSG_SignatureField* CSG_Signatures::GetSigned(int index) {
  for (const auto& field : m_Fields) {
    if (!field->value) continue;
    if (index-- == 0) return field.get();
  }
  return nullptr;
}

DWORD CSG_Signatures::ComputePermissions(DWORD permissions) const {
  if (CountSigned() == 0) return permissions;
  int level = 3;
  for (const auto& field : m_Fields)
    if (field->value) level = std::min(level, GetMDPPermission(*field->value));
  const DWORD mask = level == 1 ? 0x528 : level == 2 ? 0x428 : 0x408;
  return permissions & ~mask;
}

int CSG_Signatures::Verify(CSG_SignatureField* field, CSG_SigHandlersMgr& handlers) {
  CPDF_Document* doc = m_pDoc ? m_pDoc->GetPDFDocument() : nullptr;
  CPDF_Parser* parser = doc ? doc->GetParser() : nullptr;
  if (!field || !field->value || !parser) return -1;
  field->result.reset();
  VerifySignatureValue(*parser, *field->value, handlers, &field->result);
  field->verified = true;
  NotifyVerified(field);
  return field->result->status;
}

void CSG_Signatures::NotifyVerified(CSG_SignatureField* field) {
  // The field's status icon shows the new state. Only a field on a page
  // already read is drawn: nothing is read for it here (verification runs
  // at open too, and while the document changes).
  CPDF_Document* pdf = m_pDoc ? m_pDoc->GetPDFDocument() : nullptr;
  if (!m_pMonitor || !field || !field->field || !pdf) return;
  CPDF_Object* p = field->field->GetElement("P");
  CPDF_Object* target = p && p->IsReference() ? p->GetDirect() : nullptr;
  const int index = target && target->IsDictionary() ? pdf->GetPageIndex(target->AsDictionary()) : -1;
  IPDE_PEPage* page = index >= 0 ? m_pDoc->GetPage(index) : nullptr;
  if (!page || !page->IsParsed()) return;
  if (CSG_SignatureF* placed = FindSignatureOfDict(field->field)) m_pMonitor->OnStatusChanged(placed);
}

namespace {

// The document's unsaved state as a file read again: written (as an update
// when the document saves incrementally) to a new 0600 file of the
// temporary folder, which is gone again when this returns.
std::unique_ptr<CPDF_Parser> ReadCurrentState(IPDE_PEDocument* pDoc, CPDF_Document* doc, const CPDF_Parser& own) {
  const std::string copy = platform::CreateTempFile("", "sigcheck", ".pdf");
  if (copy.empty()) return nullptr;
  std::unique_ptr<CPDF_Parser> parser;
  CPDF_Creator creator(doc);
  if (creator.Create(copy.c_str(), pDoc->GetSaveFlags() ? FPDFCREATE_INCREMENTAL : 0)) {
    parser = std::make_unique<CPDF_Parser>();
    parser->SetPassword(own.GetPassword().c_str());
    const DWORD result =
        CSG_Module::ParseDocumentAgain(pDoc, parser.get(), [&](CPDF_Parser* p) { return p->StartParse(copy.c_str()); });
    if (result != PDFPARSE_ERROR_SUCCESS) parser.reset();
  }
  std::remove(copy.c_str());
  return parser;
}

}  // namespace

DWORD CSG_Module::ParseDocumentAgain(IPDE_PEDocument* pDoc, CPDF_Parser* pParser,
                                     const std::function<DWORD(CPDF_Parser*)>& start) {
  if (!pParser) return PDFPARSE_ERROR_FILE;
  DWORD result = start(pParser);
  CFX_WideString password;
  if (result != PDFPARSE_ERROR_PASSWORD || !pDoc ||
      !CPDE_ProtectorModule::GetDocumentOpenPassword(pDoc->GetApp(), pDoc, &password))
    return result;
  CFX_ByteString bytes = password.UTF8Encode();
  if (bytes != pParser->GetPassword()) {
    pParser->SetPassword(bytes.c_str());
    result = start(pParser);
  }
  return result;
}

int CSG_Signatures::Verify(CSG_SignatureField* field, CSG_Module& module) {
  CPDF_Document* doc = m_pDoc ? m_pDoc->GetPDFDocument() : nullptr;
  CPDF_Parser* parser = doc ? doc->GetParser() : nullptr;
  if (!field || !field->value || !parser) return -1;
  field->result.reset();
  // Unsaved changes count as a later revision: judged in a copy of the
  // current state; a copy that cannot be made or read is status 4.
  std::unique_ptr<CPDF_Parser> current;
  if (m_pDoc->IsModified()) current = ReadCurrentState(m_pDoc, doc, *parser);
  if (m_pDoc->IsModified() && !current) {
    field->result = std::make_unique<CSG_PKIVerifyResult>();
    field->result->status = 4;
    field->result->signerFound = 0;
  } else {
    VerifySignatureValue(*parser, *field->value, module.GetHandlersMgr(), &field->result, module.GetExternalHandler(),
                         current.get());
  }
  field->verified = true;
  // No handler took it (no certificates, no handler): never checked.
  CSG_PKIVerifyResult* result = field->result.get();
  IPDE_App* app = module.GetApp();
  if (result->handler.IsEmpty()) {
    if (app) app->LoadLangString(result->lastChecked, "Quillon", kNeverTextId);
    if (result->lastChecked.IsEmpty()) result->lastChecked = u"Never";
  } else if (app) {
    app->FormatDateTime(result->lastChecked, PDE_LocalDateTime());
  }
  NotifyVerified(field);
  return result->status;
}

void CSG_Signatures::InvalidateAll() {
  for (const auto& field : m_Fields) {
    const bool was = field->verified;
    field->verifiedBeforeChange = field->verifiedBeforeChange || field->verified;
    field->verified = false;
    // A verified field's icon falls back to "not verified yet".
    if (was) NotifyVerified(field.get());
  }
}

// ---- CSG_Module -----------------------------------------------------------------------

IPDE_Module* CSG_Module::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  auto* module = new CSG_Module();
  module->Initialize(hInstance, pApp);
  return module;
}

CSG_Module* CSG_Module::Get(IPDE_App* pApp) {
  return pApp ? dynamic_cast<CSG_Module*>(pApp->GetModuleByName("Signature")) : nullptr;
}

CSG_Module::CSG_Module() = default;

CSG_Module::~CSG_Module() {
  CSG_SignatureCtrl::OnModuleGone(this);
  // The forms module is asked only while it is still listed.
  if (IBaseForm* forms = GetBaseForm(m_pApp)) {
    forms->SetHandlerFlags(nullptr);
    forms->SetFormNotify(nullptr);
    forms->SetDesignState(nullptr);
  }
  m_Service.Uninstall(false);
  if (m_pApp && m_pApp->GetSignatureHandler() == this) m_pApp->SetSignatureHandler(nullptr);
  if (m_pApp) m_pApp->UnregisterDocEventHandler(&m_EventHandler);
  if (m_pApp) m_pApp->UnregisterPOEventHandler(&m_EventHandler);
  if (m_pApp && m_pApp->GetSignatureCheck() == static_cast<ISignatureCheck*>(&m_EventHandler))
    m_pApp->SetSignatureCheck(nullptr);
  // The lists go before the objects their fields may still ask.
  GetSigsMgr().DeleteAll();
}

int CSG_Module::Initialize(HINSTANCE, IPDE_App* pApp) {
  m_pApp = pApp;
  // The dialogs' "Signature Preview" controls.
  CSG_SignatureCtrl::RegisterPreviewClass(this);
  m_Handlers.RegisterBuiltinHandlers();
  if (pApp) pApp->RegisterDocEventHandler(&m_EventHandler);
  if (pApp) pApp->RegisterPOEventHandler(&m_EventHandler);
  if (pApp) pApp->SetSignatureCheck(static_cast<ISignatureCheck*>(&m_EventHandler));
  m_Service.Install(pApp);
  m_pIcons = std::make_unique<CSG_PKIIconsProvider>(pApp);
  // The host's attachment point for an outside signature handler.
  if (pApp) pApp->SetSignatureHandler(this);
  m_pUIMgr = std::make_unique<CSG_UIMgr>();
  m_pUIMgr->Init(this);
  // Signature widgets (also those of XFA forms) answer through these.
  m_pAnnotHandler = std::make_unique<CSG_AnnotHandler>(this);
  m_pXFAHandler = std::make_unique<CSG_XFAAnnotHandler>(this);
  if (IBaseForm* forms = GetBaseForm(pApp)) {
    forms->SetHandlerFlags(m_pAnnotHandler.get());
    forms->SetFormNotify(m_pAnnotHandler.get());
    forms->SetDesignState(m_pXFAHandler.get());
  }
  m_pFieldUI = std::make_unique<CSG_FieldUIBridge>(this);
  m_pAnnotHandler->SetFieldUI(m_pFieldUI.get());
  m_pXFAHandler->SetFieldUI(m_pFieldUI.get());
  return 1;
}

int CSG_Module::SetExternalHandler(IReader_SignatureOutsideHandler* pHandler) {
  if (!pHandler) return 0;
  m_pOutside = pHandler;
  return 1;
}

void CSG_Module::Release() { delete this; }

void CSG_Module::LoadUI() {
  if (m_pUIMgr) m_pUIMgr->LoadUI(0);
}

void CSG_Module::LoadToolPaneButtons() {
  if (m_pUIMgr) m_pUIMgr->LoadToolPaneButtons(0);
}

int CSG_Module::GetFlag(const char16_t* name, int def) const {
  IReader_RegistryManager* registry = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  return registry ? (registry->GetInt(u"Signature", name, def) != 0 ? 1 : 0) : def;
}

void CSG_Module::SetFlag(const char16_t* name, int bOn) {
  if (IReader_RegistryManager* registry = m_pApp ? m_pApp->GetRegistryManager() : nullptr)
    registry->WriteInt(u"Signature", name, bOn ? 1 : 0);
}

CFX_WideString CSG_Module::GetText(const char16_t* name) const {
  CFX_WideString text;
  if (IReader_RegistryManager* registry = m_pApp ? m_pApp->GetRegistryManager() : nullptr)
    registry->GetString(text, u"Signature", name, u"");
  return text;
}

void CSG_Module::SetText(const char16_t* name, const CFX_WideString& text) {
  if (IReader_RegistryManager* registry = m_pApp ? m_pApp->GetRegistryManager() : nullptr)
    registry->WriteString(u"Signature", name, text.c_str());
}

CFX_DIBitmap* CSG_Module::GetFieldIcon(const CSG_SignatureField* field, int bLarge) {
  if (!field || !m_pIcons) return nullptr;
  if (!field->value) return m_pIcons->GetIcon(0, bLarge);
  if (!field->verified || !field->result) return m_pIcons->GetIcon(2, bLarge);
  const int certification = IsCertification(*field->value);
  return m_pIcons->GetVerifyIcon(field->result.get(), certification, bLarge);
}

CSG_Signatures* CSG_Module::GetDocSignatures(IPDE_PEDocument* pDoc) {
  SettleDocument(pDoc);
  return GetSigsMgr().Find(pDoc);
}

void CSG_Module::SettleDocument(IPDE_PEDocument* pDoc) {
  // Taken off the list first: reading asks the document's permissions.
  if (pDoc && !m_bPeeking && m_Pending.erase(pDoc)) ReadDocSignatures(pDoc);
}

DWORD CSG_Module::PeekPermissions(IPDE_PEDocument* pDoc) {
  if (!pDoc) return 0;
  const bool was = m_bPeeking;
  m_bPeeking = true;
  const DWORD permissions = pDoc->GetPermissions();
  m_bPeeking = was;
  return permissions;
}

CSG_Signatures* CSG_Module::GetOrCreateDocSignatures(IPDE_PEDocument* pDoc) {
  if (!pDoc) return nullptr;
  // A document whose list went at close gets none again while it goes.
  if (m_EventHandler.IsClosingDocument(pDoc)) return nullptr;
  if (CSG_Signatures* list = GetDocSignatures(pDoc)) return list;
  auto list = std::make_unique<CSG_Signatures>(pDoc);
  list->SetStatusMonitor(&m_EventHandler);
  list->LoadSignatures();
  CSG_Signatures* out = list.get();
  GetSigsMgr().Set(pDoc, list.release());
  return GetSigsMgr().Find(pDoc) == out ? out : nullptr;
}

void CSG_Module::ReadDocSignatures(IPDE_PEDocument* pDoc) {
  CPDF_Document* doc = pDoc->GetPDFDocument();
  CPDF_Parser* parser = doc ? doc->GetParser() : nullptr;
  auto list = std::make_unique<CSG_Signatures>(pDoc);
  list->SetStatusMonitor(&m_EventHandler);
  if (list->LoadSignatures() > 0) {
    if (list->CountSigned() > 0) {
      MarkLevel2Certification(pDoc);
      pDoc->SetPermissions(list->ComputePermissions(pDoc->GetPermissions()));
      SaveIncrementally(pDoc, parser);
      if (GetOpenWithCheck()) {
        for (int i = 0; i < list->CountSigned(); ++i) list->Verify(list->GetSigned(i), *this);
      }
    }
    GetSigsMgr().Set(pDoc, list.release());
  } else if (CSG_Signatures* stale = GetSigsMgr().Find(pDoc)) {
    GetSigsMgr().Remove(pDoc);
    delete stale;
  }
}

void CSG_Module::OnDocDidOpen(IPDE_PEDocument* pDoc) {
  if (!pDoc) return;
  if (m_EventHandler.IsClosingDocument(pDoc)) m_EventHandler.SetClosingDocument(nullptr);
  CPDF_Document* doc = pDoc->GetPDFDocument();
  CPDF_Parser* parser = doc ? doc->GetParser() : nullptr;
  // The signature fields are read at the document's first question they
  // answer (SettleDocument), before the user can act on it; at once when
  // they are to be verified at open. A list of an earlier open goes.
  if (CSG_Signatures* stale = GetSigsMgr().Find(pDoc)) {
    GetSigsMgr().Remove(pDoc);
    delete stale;
  }
  m_Pending.insert(pDoc);
  if (GetOpenWithCheck()) SettleDocument(pDoc);
  // Document-level signatures: usage rights that verify take away page
  // changes and assembly; a certification's check goes to the document.
  CPDF_Dictionary* root = doc ? doc->GetRoot() : nullptr;
  CPDF_Dictionary* perms = root ? root->GetDict("Perms") : nullptr;
  if (perms && parser) {
    if (CPDF_Dictionary* rights = perms->GetDict("UR3")) {
      if (CheckPermsSignature(*parser, *rights, m_Handlers)) {
        pDoc->SetPermissions(pDoc->GetPermissions() & ~static_cast<DWORD>(0x408));
        SaveIncrementally(pDoc, parser);
      }
    }
    if (CPDF_Dictionary* certification = perms->GetDict("DocMDP"))
      pDoc->SetOptionFlag(CheckPermsSignature(*parser, *certification, m_Handlers));
  }
}

CPDF_FormControl* CSG_Module::FindFormControl(CPDF_InterForm* pForm, ISG_XFAWidgetHandler* pLayer, void* pWidget) {
  if (!pForm || !pLayer || !pWidget) return nullptr;
  const CFX_WideString name = pLayer->GetFieldFullName(pWidget);
  if (name.IsEmpty()) return nullptr;
  const DWORD fields = pForm->CountFields(name);
  for (DWORD i = 0; i < fields; ++i) {
    CPDF_FormField* field = pForm->GetField(i, name);
    for (int k = 0; field && k < field->CountControls(); ++k)
      if (CPDF_FormControl* control = field->GetControl(k)) return control;
  }
  return nullptr;
}

void CSG_Module::OnDocClosed(IPDE_PEDocument* pDoc) {
  m_Pending.erase(pDoc);
  if (CSG_Signatures* list = GetSigsMgr().Find(pDoc)) {
    GetSigsMgr().Remove(pDoc);
    m_EventHandler.SetClosingDocument(pDoc);
    delete list;
  }
  // The cache is keyed by page dictionaries, which go with the document.
  m_PageBitmaps.ClearPageBitmaps();
  // Signature records naming the document go with it.
  IPDE_Clipboard* clipboard = GetClipboard(m_pApp);
  if (!clipboard || !clipboard->Open(0)) return;
  for (int i = 0; i < clipboard->GetItemCount();) {
    CXML_Element* item = clipboard->GetItem(i);
    if (CSG_Serializer::IsSignatureRecord(item) && CSG_Serializer::HasDocInfo(item, pDoc) && clipboard->RemoveItem(item))
      continue;
    ++i;
  }
  clipboard->Close();
}

CFX_DIBitmap* CSG_Module::RenderPageBitmap(CPDF_Document* pDoc, CPDF_Dictionary* pPage) {
  IPDE_PEDocument* active = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  IPDE_DocView* view = active ? active->GetActiveDocView() : nullptr;
  return m_PageBitmaps.RenderPageBitmap(pDoc, pPage, view ? view->GetOCContext() : nullptr);
}

void CSG_Module::OnDocModified(IPDE_PEDocument* pDoc) {
  m_PageBitmaps.ClearPageBitmaps();
  // A list still to be read has no verification to drop.
  if (CSG_Signatures* list = GetSigsMgr().Find(pDoc)) list->InvalidateAll();
}

void CSG_EventHandler::OnDocDidOpen(IPDE_PEDocument* pDoc) { m_pModule->OnDocDidOpen(pDoc); }
void CSG_EventHandler::OnDocClosed(IPDE_PEDocument* pDoc) { m_pModule->OnDocClosed(pDoc); }
void CSG_EventHandler::OnDocModified(IPDE_PEDocument* pDoc) { m_pModule->OnDocModified(pDoc); }
