#pragma once

// "Sign Document" (template 20129): the user chooses the digital ID to sign
// with (the personal store and the digital-ID store, "Refresh ID List" and
// "New ID..." at the end), types the password of a file ID, enters reason
// and location, picks the appearance style with a live preview and, when
// certifying, the permitted actions. The dialog signs nothing: OK fills the
// caller's request. Reason, location, signer and style are remembered in
// the section "Signature". Controls a mode hides leave no gap.

#include <memory>

#include "app/dialogs/controls/CPDE_DialogEx.h"
#include "engine/core/CFX_WideString.h"
#include "platform/crypt/crypto_api.h"

class CSG_CertStore;
class CSG_Module;
class CSG_SigStyleData;
struct SigAppearanceStyle;

// What the dialog hands its caller after OK.
struct SignDocRequest {
  SignDocRequest();
  ~SignDocRequest();
  SignDocRequest(const SignDocRequest&) = delete;
  SignDocRequest& operator=(const SignDocRequest&) = delete;

  int lock = 0;  // "Lock Document After Signing" (0 or 1)
  // Signing: 1 with the lock, else 0. Certifying: 1 "No changes allowed",
  // 2 form fill-in and signatures, 3 also annotations.
  int permission = 0;
  // The chosen certificate: a duplicate the request frees.
  platform::PCCERT_CONTEXT certificate = nullptr;
  // The store the certificate came from (with the rest of the list).
  std::unique_ptr<CSG_CertStore> store;
  // Only when the style shows them (never for an invisible certification).
  std::unique_ptr<CFX_WideString> location;
  std::unique_ptr<CFX_WideString> reason;
  // A copy of the chosen style; null for an invisible certification.
  std::unique_ptr<SigAppearanceStyle> style;
};

class CSG_SignDocDlg : public CPDE_DialogEx {
 public:
  static constexpr UINT kTemplate = 20129;
  // Modes: sign, certify with a visible signature, certify invisibly.
  enum { kSign = 0, kCertify = 1, kCertifyInvisible = 2 };

  CSG_SignDocDlg(SignDocRequest* pRequest, int nMode, CSG_Module* pModule, QWidget* parent);
  ~CSG_SignDocDlg() override;

  // Nonzero hides "Lock Document After Signing" when signing; call before
  // the dialog runs.
  void HideLockOption(int bHide);
  // The font face and text colour (0x00BBGGRR) of the field being signed:
  // the preview and the chosen style take them.
  void SetFieldFont(const CFX_WideString& face, DWORD textColor);

  int GetMode() const { return m_nMode; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
  SignDocRequest* m_pRequest;
  int m_nMode;
  CSG_Module* m_pModule;
};
