#pragma once

// The signature module "Signature": every open document with signed
// signature fields gets its signature list when it opens. A signed document
// loses page changes and assembly (an approval signature), also annotations
// and form filling (a certification with P 1) or annotations (P 2), and is
// saved incrementally from then on (writer flags 1, or 9 over a
// cross-reference stream), so every signed revision stays intact. With
// "OpenWithCheck" 1 in the section "Signature" the signatures are verified
// at once; a modification invalidates every verification.

#include <map>
#include <memory>
#include <vector>

#include "api/IPDE_Module.h"
#include "api/IReader_DocEventHandler.h"
#include "security/sign/CSG_PKIIconsProvider.h"
#include "security/sign/CSG_SignatureHandlers.h"
#include "security/sign/CSG_SignatureService.h"

class CPDF_Dictionary;
class IPDE_PEDocument;

// One signature field of a document and its last verification.
struct CSG_SignatureField {
  CPDF_Dictionary* field = nullptr;  // the field (widget) dictionary
  CPDF_Dictionary* value = nullptr;  // its "V", null when unsigned
  bool verified = false;
  std::unique_ptr<CSG_PKIVerifyResult> result;
  int GetStatus() const { return verified && result ? result->status : -1; }
};

// The signature list of one document.
class CSG_Signatures {
 public:
  explicit CSG_Signatures(IPDE_PEDocument* pDoc) : m_pDoc(pDoc) {}
  // Reads the signature fields of the document's form; their number.
  int LoadSignatures();
  int CountSigned() const;
  CSG_SignatureField* GetSigned(int index);
  const std::vector<std::unique_ptr<CSG_SignatureField>>& GetFields() const { return m_Fields; }
  // The permission bits the signed fields leave of `permissions`.
  DWORD ComputePermissions(DWORD permissions) const;
  // Verifies one field; its status.
  int Verify(CSG_SignatureField* field, CSG_SigHandlersMgr& handlers);
  void InvalidateAll();
  // Whether a top-level signed field is a certification with P 2.
  bool HasLevel2Certification() const;

 private:
  IPDE_PEDocument* m_pDoc;
  std::vector<std::unique_ptr<CSG_SignatureField>> m_Fields;
};

class CSG_Module;

// The module's document events: lists made at open, dropped at close,
// invalidated by modifications.
class CSG_EventHandler : public IReader_DocEventHandler {
 public:
  explicit CSG_EventHandler(CSG_Module* pModule) : m_pModule(pModule) {}
  void OnDocDidOpen(IPDE_PEDocument* pDoc) override;
  void OnDocClosed(IPDE_PEDocument* pDoc) override;
  void OnDocModified(IPDE_PEDocument* pDoc) override;

 private:
  CSG_Module* m_pModule;
};

class CSG_Module : public IPDE_Module {
 public:
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);
  // The host's signature module, or null.
  static CSG_Module* Get(IPDE_App* pApp);

  CSG_Module();
  ~CSG_Module() override;
  CSG_Module(const CSG_Module&) = delete;
  CSG_Module& operator=(const CSG_Module&) = delete;

  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override;
  CFX_ByteString GetName() override { return "Signature"; }

  CSG_SigHandlersMgr& GetHandlersMgr() { return m_Handlers; }
  CSG_SignatureService& GetService() { return m_Service; }
  ISG_IconsProvider* GetIconsProvider() { return m_pIcons.get(); }
  // The status icon of a field: unsigned, not verified, or its result's.
  CFX_DIBitmap* GetFieldIcon(const CSG_SignatureField* field, int bLarge);
  IPDE_App* GetApp() const { return m_pApp; }
  // The document's list, or null when it has no signature fields.
  CSG_Signatures* GetDocSignatures(IPDE_PEDocument* pDoc);

  void OnDocDidOpen(IPDE_PEDocument* pDoc);
  void OnDocClosed(IPDE_PEDocument* pDoc);
  void OnDocModified(IPDE_PEDocument* pDoc);

 private:
  IPDE_App* m_pApp = nullptr;
  CSG_EventHandler m_EventHandler{this};
  CSG_SigHandlersMgr m_Handlers;
  CSG_SignatureService m_Service;
  std::unique_ptr<CSG_PKIIconsProvider> m_pIcons;
  std::map<IPDE_PEDocument*, std::unique_ptr<CSG_Signatures>> m_Lists;
};
