#pragma once

// The password road of document security: runs the Password Protection
// dialog and turns its result into a staged password policy, asks for the
// permission password before security may change, tells whether a separate
// permission password guards a document, removes password security, keeps
// settings as a named policy and reminds the user to save. It is a tool of
// the security module, not registered with the host.

#include "api/IPDE_Tool.h"
#include "engine/core/CFX_ByteString.h"

class CPDE_ProtectorPolicy;
class IPDE_PEDocument;
class QWidget;

class CPDE_ProtectorSecrityToolHandler : public IPDE_Tool {
 public:
  explicit CPDE_ProtectorSecrityToolHandler(IPDE_App* pApp) : m_pApp(pApp) {}

  CFX_ByteString& GetName(CFX_ByteString& name) override {
    name = "PDF Security";
    return name;
  }
  void OnActivate(int nActivation) override;
  int IsEnabled() override;

  // 1 when a password policy was applied.
  int RunPasswordProtection(QWidget* pParent, IPDE_PEDocument* pDoc);
  // 1 when the document's security may be changed now (asking for the
  // permission password, up to three times, when `ask` is 1).
  int CheckPermissionPassword(IPDE_PEDocument* pDoc, QWidget* pParent, int ask);
  // 1 when a permission password apart from the open password guards the
  // document, or it has certificate security.
  int HasPermissionPassword(IPDE_PEDocument* pDoc);
  int RemovePasswordSecurity(QWidget* pParent, IPDE_PEDocument* pDoc);
  void ShowSaveHint(QWidget* pParent);
  void SaveAsPolicy(CPDE_ProtectorPolicy* pPolicy, QWidget* pParent);
  // No new certificate security is made here: 0.
  int RunCertificateProtection(QWidget* pParent, IPDE_PEDocument* pDoc) {
    (void)pParent;
    (void)pDoc;
    return 0;
  }

  // The document's Encrypt dictionary opens on attachments (EFOpen).
  static int IsAttachmentOnlyEncrypted(IPDE_PEDocument* pDoc);
  // The document's /Filter is "FOPN_foweb".
  static int IsWebServiceEncrypted(IPDE_PEDocument* pDoc);

 private:
  IPDE_App* m_pApp;
};
