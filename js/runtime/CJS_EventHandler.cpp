#include "js/runtime/CJS_EventHandler.h"

#include "api/IPDE_PEDocument.h"
#include "js/binding/CJS_EngineContext.h"
#include "js/binding/js_binding.h"
#include "js/runtime/CJS_Context.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Runtime.h"
#include "js/document/CJS_Document.h"
#include "js/form/CJS_Field.h"
#include "js/form/CJS_XFAField.h"

namespace {

struct EventText {
  const FX_WCHAR* type;
  const FX_WCHAR* name;
};

// Kinds 1 to 37.
constexpr EventText kEvents[] = {
    {u"App", u"Init"},          {u"Doc", u"Open"},          {u"Doc", u"WillPrint"},
    {u"Doc", u"DidPrint"},      {u"Doc", u"WillSave"},      {u"Doc", u"DidSave"},
    {u"Doc", u"WillClose"},     {u"Page", u"Open"},         {u"Page", u"Close"},
    {u"Page", u"InView"},       {u"Page", u"OutView"},      {u"Field", u"Mouse Down"},
    {u"Field", u"Mouse Up"},    {u"Field", u"Mouse Enter"}, {u"Field", u"Mouse Exit"},
    {u"Field", u"Focus"},       {u"Field", u"Blur"},        {u"Field", u"Keystroke"},
    {u"Field", u"Validate"},    {u"Field", u"Calculate"},   {u"Field", u"Format"},
    {u"Screen", u"Focus"},      {u"Screen", u"Blur"},       {u"Screen", u"Open"},
    {u"Screen", u"Close"},      {u"Screen", u"Mouse Down"}, {u"Screen", u"Mouse Up"},
    {u"Screen", u"Mouse Enter"}, {u"Screen", u"Mouse Exit"}, {u"Screen", u"InView"},
    {u"Screen", u"OutView"},    {u"Batch", u"Exec"},        {u"Menu", u"Exec"},
    {u"Console", u"Exec"},      {u"External", u"Exec"},     {u"BookMark", u"Mouse Up"},
    {u"Link", u"Mouse Up"},
};
constexpr int kEventCount = static_cast<int>(sizeof(kEvents) / sizeof(kEvents[0]));
static_assert(kEventCount == 37);

}  // namespace

const FX_WCHAR* CJS_EventHandler::NameOf(int nKind) {
  return nKind >= 1 && nKind <= kEventCount ? kEvents[nKind - 1].name : u"";
}

const FX_WCHAR* CJS_EventHandler::TypeOf(int nKind) {
  return nKind >= 1 && nKind <= kEventCount ? kEvents[nKind - 1].type : u"";
}

CJS_EventHandler::~CJS_EventHandler() = default;

void CJS_EventHandler::Reset(int nKind) {
  m_nKind = nKind;
  m_bValid = 1;
  m_TargetName.Empty();
  m_SourceName.Empty();
  m_pChange = nullptr;
  m_Change.Empty();
  m_ChangeEx.Empty();
  m_nCommitKey = -1;
  m_bKeyDown = 0;
  m_bModifier = 0;
  m_bShift = 0;
  m_pSelEnd = nullptr;
  m_nSelEnd = 0;
  m_pSelStart = nullptr;
  m_nSelStart = 0;
  m_bWillCommit = 0;
  m_pValue = nullptr;
  m_bFieldFull = 0;
  m_pRc = nullptr;
  m_bRc = 0;
  m_pBookmark = nullptr;
  m_pDocument = nullptr;
  m_pScreen = nullptr;
}

IPDE_PEDocument* CJS_EventHandler::TargetDocument() const {
  return m_pDocument ? m_pDocument : m_pContext->GetReaderDocument();
}

CJS_Object* CJS_EventHandler::EventDocumentObject() {
  CJS_Runtime* pRuntime = m_pContext->GetRuntime();
  IPDE_PEDocument* pDoc = TargetDocument();
  // The runtime's own Document object, so that the target shares its state
  // (delay mode, queued changes) with the document's scripts. An event of
  // another document gets the handler's own Document object instead:
  // binding the runtime's one to that document would turn every script of
  // this runtime to it.
  CJS_Object* pDocWrapper = pRuntime->GetDocumentObject();
  auto* pDocument = pDocWrapper ? static_cast<::Document*>(pDocWrapper->GetEmbedObject()) : nullptr;
  if (pDocument && pDocument->GetReaderDoc() == pDoc)
    return pDocWrapper;
  if (!m_pOwnDocument) {
    m_pOwnDocument = std::make_unique<CJS_Document>(pRuntime);
    m_pOwnDocument->SetEmbedObject(new ::Document(m_pOwnDocument.get()));
  }
  static_cast<::Document*>(m_pOwnDocument->GetEmbedObject())->AttachDoc(pDoc);
  return m_pOwnDocument.get();
}

void CJS_EventHandler::GetTargetFieldObject(CJS_Value& value) {
  CJS_Runtime* pRuntime = m_pContext->GetRuntime();
  IPDE_PEDocument* pDoc = TargetDocument();
  const bool bDynamicXFA = pDoc && pDoc->GetDocumentKind() == 1;
  const bool bFieldTarget = bDynamicXFA ? (m_nKind >= 12 && m_nKind <= 14) : (m_nKind >= 12 && m_nKind <= 21);
  CJS_Object* pDocWrapper = EventDocumentObject();
  auto* pDocument = static_cast<::Document*>(pDocWrapper->GetEmbedObject());
  if (bFieldTarget) {
    std::unique_ptr<CJS_Object> pWrapper;
    const char* className = bDynamicXFA ? "XFAField" : "Field";
    if (bDynamicXFA) {
      pWrapper = std::make_unique<CJS_XFAField>(pRuntime);
      pWrapper->SetEmbedObject(new XFAField(pWrapper.get()));
    } else {
      pWrapper = std::make_unique<CJS_Field>(pRuntime);
      auto* pField = new Field(pWrapper.get());
      pWrapper->SetEmbedObject(pField);
      pField->BindField(pDocument, m_TargetName);
    }
    v8::Local<v8::Object> object = pRuntime->GetEngine()->NewObject(className, pWrapper.get());
    if (object.IsEmpty())
      return;
    m_Targets.push_back(std::move(pWrapper));
    value.Set(object);
    return;
  }
  v8::Local<v8::Object> object = pRuntime->GetEngine()->NewObject("Document", pDocWrapper);
  if (!object.IsEmpty())
    value.Set(object);
}

CJS_EmbedObj* CJS_EventHandler::GetTargetObject(CJS_Value& value) {
  if (m_nKind < 12 || m_nKind > 21)
    return nullptr;
  GetTargetFieldObject(value);
  auto* pWrapper = static_cast<CJS_Object*>(jsbinding::GetWrapper(value.GetIsolate(), value.ToV8()));
  return pWrapper ? pWrapper->GetEmbedObject() : nullptr;
}

void CJS_EventHandler::GetSourceObject(CJS_Value& value) {
  EventDocumentObject();
  IPDE_PEDocument* pDoc = TargetDocument();
  CJS_Runtime* pRuntime = m_pContext->GetRuntime();
  CJS_ValueHolder holder(pRuntime->GetIsolate());
  if (pRuntime->GetNamedObject(pDoc && pDoc->GetDocumentKind() == 1 ? "XFAField" : "Field", holder))
    value.Set(holder.Get());
}
