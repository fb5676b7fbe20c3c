/*
 * Keeps signature handlers in two ways: an ordered list searched by asking each handler about a
 * signature, and a map searched by name. The built-in handlers are entered in both. Ownership
 * follows the map alone.
 */
#include "security/sign/CSG_SigHandlersMgr.h"

#include <set>

#include "security/sign/CSG_AdobePPKLiteHandler.h"
#include "security/sign/CSG_SHA1Handler.h"

CSG_SigHandlersMgr::~CSG_SigHandlersMgr() {
  // A handler registered under two names goes once.
  std::set<ISG_SignatureHandler*> owned;
  for (const auto& entry : m_ByName) owned.insert(entry.second);
  for (ISG_SignatureHandler* pHandler : owned) delete pHandler;
}

void CSG_SigHandlersMgr::RegisterBuiltinHandlers() {
  m_pDefault = std::make_unique<CSG_DefaultHandler>();
  ISG_SignatureHandler* pDetached = new CSG_AdobePPKLiteHandler;
  RegisterHandler(pDetached->GetSubFilter(), pDetached);
  ISG_SignatureHandler* pSHA1 = new CSG_SHA1Handler;
  RegisterHandler(pSHA1->GetSubFilter(), pSHA1);
  AddHandler(pDetached);
  AddHandler(pSHA1);
}

// The first handler that accepts wins, so the order of AddHandler calls matters. Null means none
// did; the default handler is not tried here.
ISG_SignatureHandler* CSG_SigHandlersMgr::FindHandler(const CPDF_Dictionary* pSigDict) const {
  for (ISG_SignatureHandler* pHandler : m_Handlers) {
    if (pHandler && pHandler->CanHandle(pSigDict)) return pHandler;
  }
  return nullptr;
}

void CSG_SigHandlersMgr::AddHandler(ISG_SignatureHandler* pHandler) { m_Handlers.push_back(pHandler); }

// Returns the handler that held the name. Once displaced it is no longer deleted by the
// destructor, unless another name still refers to it.
ISG_SignatureHandler* CSG_SigHandlersMgr::RegisterHandler(const CFX_ByteString& name, ISG_SignatureHandler* pHandler) {
  ISG_SignatureHandler*& slot = m_ByName[name.c_str()];
  ISG_SignatureHandler* pPrevious = slot;
  slot = pHandler;
  return pPrevious;
}

ISG_SignatureHandler* CSG_SigHandlersMgr::GetHandler(const CFX_ByteString& name) const {
  auto it = m_ByName.find(name.c_str());
  return it == m_ByName.end() ? nullptr : it->second;
}
