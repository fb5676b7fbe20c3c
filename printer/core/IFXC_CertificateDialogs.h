#pragma once

// The certificate dialogs of "cryptui.dll" that the security page opens:
// choosing a certificate of a store and showing one. The print core has no
// windows of its own: the printer's interface library implements this and
// installs it with CFXC_CryptLib::SetCertificateDialogs. Where nothing is
// installed (the driver), the dialogs' library cannot be loaded.

#include "engine/core/fx_system.h"
#include "platform/crypt/crypto_api.h"
#include "platform/win_types.h"
#include "platform/win_window_types.h"

class IFXC_CertificateDialogs {
 public:
  virtual ~IFXC_CertificateDialogs() = default;
  // Shows a certificate (a certificate context) and waits until it is
  // closed; FALSE when nothing was shown.
  virtual BOOL CryptUIDlgViewContext(DWORD dwContextType, const void* pvContext, HWND hwnd,
                                     LPCWSTR pwszTitle, DWORD dwFlags, void* pvReserved) {
    return FALSE;
  }
  // The certificate the user chose from the store (the caller's to free);
  // null when none was chosen.
  virtual platform::PCCERT_CONTEXT CryptUIDlgSelectCertificateFromStore(
      platform::HCERTSTORE hCertStore, HWND hwnd, LPCWSTR pwszTitle, LPCWSTR pwszDisplayString,
      DWORD dwDontUseColumn, DWORD dwFlags, void* pvReserved) {
    return nullptr;
  }
};
