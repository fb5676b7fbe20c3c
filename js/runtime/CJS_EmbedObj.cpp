#include "js/runtime/CJS_EmbedObj.h"

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_UIMgr.h"
#include "js/app/CJS_Timer.h"
#include "js/runtime/CJS_Context.h"
#include "js/runtime/CJS_Object.h"
#include "js/runtime/CJS_Runtime.h"

int JS_Alert(CJS_Context* pContext, const CFX_WideString& message) {
  if (!pContext || !pContext->IsMsgBoxEnabled())
    return 0;
  IPDE_App* pApp = pContext->GetReaderApp();
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  if (!pUIMgr)
    return 0;
  CJS_Runtime* pRuntime = pContext->GetRuntime();
  // A modal box waits for the user: its time is no script time.
  const int bWasBlocked = pRuntime->IsBlocked();
  pRuntime->SetBlocked(1);
  const int result = pUIMgr->ShowMessageBox(message.c_str(), 48, CFX_WideString(), nullptr, 0, nullptr);
  pRuntime->SetBlocked(bWasBlocked);
  return result;
}

CJS_EmbedObj::~CJS_EmbedObj() {
  for (CJS_Object* pObject : m_OwnedObjects)
    delete pObject;
  m_OwnedObjects.clear();
  m_pWrapper = nullptr;
}

CJS_Timer* CJS_EmbedObj::StartTimer(unsigned int elapseMs) {
  auto* pTimer = new CJS_Timer(this);
  pTimer->SetRuntime(GetRuntime());
  pTimer->Start(elapseMs);
  return pTimer;
}

void CJS_EmbedObj::StopTimer(CJS_Timer* pTimer) { delete pTimer; }

CJS_Runtime* CJS_EmbedObj::GetRuntime() const {
  return m_pWrapper ? m_pWrapper->GetRuntime() : nullptr;
}

int CJS_EmbedObj::CheckJSEnabled() {
  CJS_Runtime* pRuntime = GetRuntime();
  if (!pRuntime)
    return 0;
  IPDE_App* pApp = pRuntime->GetApp();
  if (!pApp || pApp->GetCurrentPrintScale() == 0)
    return 0;
  IPDE_PEDocument* pDoc = pRuntime->GetReaderDocument();
  if (pDoc && !pDoc->GetPrivateData(pRuntime)) {
    JS_Alert(pRuntime->GetCurrentContext(), CFX_WideString());
    pDoc->SetPrivateData(pRuntime, reinterpret_cast<void*>(1), nullptr);
  }
  return 1;
}
