#pragma once

// The certificate-encryption dialog (template 1100), a child of the Security
// page: the recipients, each an X.509 certificate with its own permissions,
// collected from the personal store (Import) or a .cer file (Browse), and
// the cipher. Its apply seals the permissions and a random seed for the
// recipients and writes the envelopes and the file key into section
// "Security" of the job settings file.

#include <map>
#include <memory>
#include <vector>

#include "printer/core/security_settings.h"
#include "printer/ui/CFXC_Dialog.h"

// Controls of template 1100.
constexpr int IDC_CERT_LIST = 1107;
constexpr int IDC_CERT_IMPORT = 1108;
constexpr int IDC_CERT_BROWSE = 1109;
constexpr int IDC_CERT_REMOVE = 1110;
constexpr int IDC_CERT_DETAILS = 1111;
constexpr int IDC_CERT_PRINT_ALLOW = 1112;
constexpr int IDC_CERT_CHANGE_ALLOW = 1113;
constexpr int IDC_CERT_COPY = 1114;
constexpr int IDC_CERT_TEXT_ACCESS = 1115;
constexpr int IDC_CERT_AES = 1116;
constexpr int IDC_CERT_RC4 = 1117;
constexpr int IDC_CERT_METADATA_CLEAR = 1118;

class CFXC_CertificateDlg : public CFXC_Dialog {
 public:
  // A row of the recipient list.
  struct Recipient {
    platform::PCCERT_CONTEXT certificate = nullptr;  // the in-memory store's copy
    FXC_RECIPIENT_PERMISSIONS permissions;
  };

  CFXC_CertificateDlg(HANDLE hInstance, HWND hParent);
  // Frees the recipients, their certificates, the store and the file key.
  ~CFXC_CertificateDlg() override;

  // Page messages: PDF/A-1b and the PDF version of the General page.
  BOOL WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                  LRESULT* result) override;
  BOOL OnInitDialog() override;
  BOOL OnSelChange(HWND hControl, UINT id) override;
  BOOL OnItemChanged(UINT id, NMHDR* header) override;
  // Button clicks.
  BOOL OnCommand(HWND hControl, UINT id) override;

  void EnableAll(BOOL enable);
  // The buttons and permission controls for the rows selected.
  void Refresh();
  // Adds the certificate's copy to the in-memory store (opened on first
  // use); the copy, or null without a store.
  platform::PCCERT_CONTEXT AddCertificate(platform::PCCERT_CONTEXT certificate);
  // Appends a row for a store copy.
  void ListCertificate(platform::PCCERT_CONTEXT certificate);
  // Removes the selected rows.
  void RemoveCertificates();
  // 1 when the envelopes and the key were written, 0 when the OK is refused.
  BOOL Apply();

  // A .cer file made a recipient, as Browse does after the file was chosen.
  void AddCertificateFile(const CFX_WideString& path);
  int GetRecipientCount() const;
  Recipient* GetRecipient(int row) const;
  platform::HCERTSTORE GetStore() const { return m_hStore; }
  const BYTE* GetFileKey() const { return m_FileKey; }

 private:
  // Opens the in-memory store once.
  void EnsureStore();
  BOOL IsRecipient(platform::PCCERT_CONTEXT certificate);
  Recipient* FirstSelected() const;
  HWND List() const;
  // Focuses the list and selects row 0 when rows exist and none is.
  void AfterAdding();
  void ShowMessage(UINT text);

  int m_nCipher = 0;
  int m_bMetadataClear = 0;
  BOOL m_bStoreOpened = 0;
  platform::HCERTSTORE m_hStore = nullptr;
  FX_WCHAR m_szName[256] = {};
  FX_WCHAR m_szEmail[256] = {};
  BYTE m_FileKey[20] = {};
  std::map<platform::PCCERT_CONTEXT, DWORD> m_Permissions;
  std::vector<std::unique_ptr<Recipient>> m_Recipients;
};
