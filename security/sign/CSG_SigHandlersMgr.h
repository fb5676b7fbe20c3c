#pragma once

// The signature module's handler registry: the built-in format handlers
// ("adbe.pkcs7.detached", then "adbe.pkcs7.sha1") in the ordered list and
// the map, and the default handler kept aside in neither.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "security/sign/CSG_DefaultHandler.h"
#include "security/sign/ISG_SignatureHandlersMgr.h"

class CSG_SigHandlersMgr : public ISG_SignatureHandlersMgr {
 public:
  CSG_SigHandlersMgr() = default;
  // Deletes every handler of the map and the default handler; a handler
  // only in the ordered list stays its owner's.
  ~CSG_SigHandlersMgr() override;
  CSG_SigHandlersMgr(const CSG_SigHandlersMgr&) = delete;
  CSG_SigHandlersMgr& operator=(const CSG_SigHandlersMgr&) = delete;

  void RegisterBuiltinHandlers();

  ISG_SignatureHandler* FindHandler(const CPDF_Dictionary* pSigDict) const override;
  void AddHandler(ISG_SignatureHandler* pHandler) override;
  ISG_SignatureHandler* RegisterHandler(const CFX_ByteString& name, ISG_SignatureHandler* pHandler) override;
  ISG_SignatureHandler* GetHandler(const CFX_ByteString& name) const override;

  CSG_DefaultHandler* GetDefaultHandler() const { return m_pDefault.get(); }

 private:
  std::vector<ISG_SignatureHandler*> m_Handlers;
  std::map<std::string, ISG_SignatureHandler*> m_ByName;
  std::unique_ptr<CSG_DefaultHandler> m_pDefault;
};
