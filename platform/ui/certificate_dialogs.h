#pragma once

// The certificate dialogs of CryptoAPI ("cryptui.dll"), as small Qt dialogs:
// a list to choose a certificate of a store from, and a details view
// (subject, issuer, validity, serial number, SHA-256 fingerprint). Code
// below the window layer never includes this header: it reaches the dialogs
// through an interface of its own that the library showing them implements
// with these calls (the print core's IFXC_CertificateDialogs).

#include "platform/crypt/crypto_api.h"
#include "platform/ui/win_ui_types.h"

namespace platform {

constexpr DWORD CERT_STORE_CERTIFICATE_CONTEXT = 1;
// Columns of the choosing list that can be left out.
constexpr DWORD CRYPTUI_SELECT_ISSUEDTO_COLUMN = 0x01;
constexpr DWORD CRYPTUI_SELECT_ISSUEDBY_COLUMN = 0x02;
constexpr DWORD CRYPTUI_SELECT_INTENDEDUSE_COLUMN = 0x04;
constexpr DWORD CRYPTUI_SELECT_FRIENDLYNAME_COLUMN = 0x08;
constexpr DWORD CRYPTUI_SELECT_LOCATION_COLUMN = 0x10;
constexpr DWORD CRYPTUI_SELECT_EXPIRATION_COLUMN = 0x20;

// Shows the details of a certificate (CERT_STORE_CERTIFICATE_CONTEXT) and
// waits until it is closed. FALSE for anything else.
BOOL CryptUIDlgViewContext(DWORD dwContextType, const void* pvContext, HWND hwnd,
                           LPCWSTR pwszTitle, DWORD dwFlags, void* pvReserved);

// Lets the user choose a certificate of the store; the chosen context is
// the caller's to free, null when none was chosen.
PCCERT_CONTEXT CryptUIDlgSelectCertificateFromStore(HCERTSTORE hCertStore, HWND hwnd,
                                                    LPCWSTR pwszTitle, LPCWSTR pwszDisplayString,
                                                    DWORD dwDontUseColumn, DWORD dwFlags,
                                                    void* pvReserved);

// Makes the two dialogs known as "cryptui.dll" to LoadCryptoLibraryW, the
// way code that looks them up by name finds them; the program calls it
// once at start-up.
void RegisterCertificateDialogsLibrary();

}  // namespace platform
