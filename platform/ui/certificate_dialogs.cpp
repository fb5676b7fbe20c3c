/*
 * Shows a certificate's details or lets the user pick one from a store, each in a modal Qt dialog
 * parented to the caller's window. The flags and reserved arguments are ignored. Both functions
 * are also published by name through a table, so code that looks them up at run time reaches the
 * same entry points.
 */
#include "platform/ui/certificate_dialogs.h"

#include "platform/crypt/crypto_libraries.h"
#include "platform/ui/CertificateChooserDialog.h"
#include "platform/ui/CertificateDetailsDialog.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_functions.h"

namespace platform {
namespace {

// A null title is allowed: a string view built from a null pointer would be undefined, so it
// becomes a null QString instead.
QString Text(LPCWSTR text) { return text ? ToQString(std::u16string_view(text)) : QString(); }

}  // namespace

BOOL CryptUIDlgViewContext(DWORD dwContextType, const void* pvContext, HWND hwnd,
                           LPCWSTR pwszTitle, DWORD, void*) {
  if (dwContextType != CERT_STORE_CERTIFICATE_CONTEXT || !pvContext) return FALSE;
  CertificateDetailsDialog dialog(static_cast<PCCERT_CONTEXT>(pvContext), Text(pwszTitle),
                                  WidgetFromWindow(hwnd));
  // The result is ignored: TRUE means the dialog was shown, however it was closed.
  dialog.exec();
  return TRUE;
}

PCCERT_CONTEXT CryptUIDlgSelectCertificateFromStore(HCERTSTORE hCertStore, HWND hwnd,
                                                    LPCWSTR pwszTitle, LPCWSTR pwszDisplayString,
                                                    DWORD dwDontUseColumn, DWORD, void*) {
  if (!hCertStore) return nullptr;
  CertificateChooserDialog dialog(hCertStore, Text(pwszTitle), Text(pwszDisplayString),
                                  dwDontUseColumn, WidgetFromWindow(hwnd));
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  return dialog.TakeChosen();
}

void RegisterCertificateDialogsLibrary() {
  static const CRYPTO_LIBRARY_EXPORT kExports[] = {
      {"CryptUIDlgViewContext", reinterpret_cast<void*>(&CryptUIDlgViewContext)},
      {"CryptUIDlgSelectCertificateFromStore",
       reinterpret_cast<void*>(&CryptUIDlgSelectCertificateFromStore)},
  };
  // The count must equal the rows of kExports. The addresses travel as void*, so the compiler does
  // not notice here when a signature changes.
  RegisterCryptoLibrary(u"cryptui.dll", kExports, 2);
}

}  // namespace platform
