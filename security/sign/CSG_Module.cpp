#include "security/sign/CSG_Module.h"

#include <algorithm>
#include <set>

#include "api/IBaseForm.h"
#include "api/IPDE_App.h"
#include "api/IPDE_Clipboard.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_RegistryManager.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "security/sign/CSG_AnnotHandler.h"
#include "security/sign/CSG_FieldUIBridge.h"
#include "security/sign/CSG_Serializer.h"
#include "security/sign/CSG_XFAAnnotHandler.h"
#include "security/sign/signature_verify.h"
#include "security/sign/CSG_UIMgr.h"

namespace {

constexpr DWORD kWriterIncremental = 1;
constexpr DWORD kWriterObjectStreams = 8;
constexpr int kMaxFieldDepth = 32;

// The signature fields below `node` (a field or its kids), once each.
void CollectFields(CPDF_Dictionary* node, int depth, std::set<CPDF_Dictionary*>* seen,
                   std::vector<CPDF_Dictionary*>* out) {
  if (!node || depth > kMaxFieldDepth || !seen->insert(node).second) return;
  const CPDF_Array* kids = node->GetArray("Kids");
  if (node->GetString("FT") == "Sig") out->push_back(node);
  for (DWORD i = 0; kids && i < kids->GetCount(); ++i) CollectFields(kids->GetDict(i), depth + 1, seen, out);
}

}  // namespace

// ---- CSG_Signatures -------------------------------------------------------------------

int CSG_Signatures::LoadSignatures() {
  m_Fields.clear();
  CPDF_Document* doc = m_pDoc ? m_pDoc->GetPDFDocument() : nullptr;
  CPDF_Dictionary* root = doc ? doc->GetRoot() : nullptr;
  CPDF_Dictionary* form = root ? root->GetDict("AcroForm") : nullptr;
  const CPDF_Array* fields = form ? form->GetArray("Fields") : nullptr;
  std::set<CPDF_Dictionary*> seen;
  std::vector<CPDF_Dictionary*> found;
  for (DWORD i = 0; fields && i < fields->GetCount(); ++i) CollectFields(fields->GetDict(i), 0, &seen, &found);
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
  return field->result->status;
}

void CSG_Signatures::InvalidateAll() {
  for (const auto& field : m_Fields) field->verified = false;
}

bool CSG_Signatures::HasLevel2Certification() const {
  for (const auto& field : m_Fields) {
    if (!field->value || field->field->KeyExist("Parent")) continue;
    const CPDF_Array* refs = field->value->GetArray("Reference");
    bool docMdp = false;
    for (DWORD i = 0; refs && i < refs->GetCount(); ++i)
      docMdp = docMdp || (refs->GetDict(i) && refs->GetDict(i)->GetString("TransformMethod") == "DocMDP");
    if (docMdp && GetMDPPermission(*field->value) == 2) return true;
  }
  return false;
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
  // The forms module is asked only while it is still listed.
  if (IBaseForm* forms = GetBaseForm(m_pApp)) {
    forms->SetHandlerFlags(nullptr);
    forms->SetFormNotify(nullptr);
    forms->SetDesignState(nullptr);
  }
  m_Service.Uninstall(false);
  if (m_pApp) m_pApp->UnregisterDocEventHandler(&m_EventHandler);
}

int CSG_Module::Initialize(HINSTANCE, IPDE_App* pApp) {
  m_pApp = pApp;
  m_Handlers.RegisterBuiltinHandlers();
  if (pApp) pApp->RegisterDocEventHandler(&m_EventHandler);
  m_Service.Install(pApp);
  m_pIcons = std::make_unique<CSG_PKIIconsProvider>(pApp);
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
  return 0;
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
  auto at = m_Lists.find(pDoc);
  return at == m_Lists.end() ? nullptr : at->second.get();
}

CSG_Signatures* CSG_Module::GetOrCreateDocSignatures(IPDE_PEDocument* pDoc) {
  if (!pDoc) return nullptr;
  std::unique_ptr<CSG_Signatures>& list = m_Lists[pDoc];
  if (!list) {
    list = std::make_unique<CSG_Signatures>(pDoc);
    list->LoadSignatures();
  }
  return list.get();
}

void CSG_Module::OnDocDidOpen(IPDE_PEDocument* pDoc) {
  if (!pDoc) return;
  auto list = std::make_unique<CSG_Signatures>(pDoc);
  if (list->LoadSignatures() == 0) return;
  if (list->CountSigned() > 0) {
    pDoc->SetPermissions(list->ComputePermissions(pDoc->GetPermissions()));
    // Every later save appends a revision, keeping the signed ones.
    if (!(pDoc->GetSaveFlags() & kWriterIncremental)) {
      CPDF_Document* doc = pDoc->GetPDFDocument();
      CPDF_Parser* parser = doc ? doc->GetParser() : nullptr;
      pDoc->SetSaveFlags(!parser || parser->IsXRefStream() ? kWriterIncremental | kWriterObjectStreams
                                                           : kWriterIncremental);
      pDoc->SetKeepPages(list->HasLevel2Certification() ? 1 : 0);
    }
    if (GetOpenWithCheck()) {
      for (int i = 0; i < list->CountSigned(); ++i) list->Verify(list->GetSigned(i), m_Handlers);
    }
  }
  m_Lists[pDoc] = std::move(list);
}

void CSG_Module::OnDocClosed(IPDE_PEDocument* pDoc) {
  m_Lists.erase(pDoc);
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

void CSG_Module::OnDocModified(IPDE_PEDocument* pDoc) {
  m_PageBitmaps.ClearPageBitmaps();
  if (CSG_Signatures* list = GetDocSignatures(pDoc)) list->InvalidateAll();
}

void CSG_EventHandler::OnDocDidOpen(IPDE_PEDocument* pDoc) { m_pModule->OnDocDidOpen(pDoc); }
void CSG_EventHandler::OnDocClosed(IPDE_PEDocument* pDoc) { m_pModule->OnDocClosed(pDoc); }
void CSG_EventHandler::OnDocModified(IPDE_PEDocument* pDoc) { m_pModule->OnDocModified(pDoc); }
