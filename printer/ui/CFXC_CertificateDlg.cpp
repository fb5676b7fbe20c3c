/*
 * Builds the recipient list for certificate security and turns it into a file key. A certificate
 * picked from the personal store or a file is added to an in-memory store, and the store's own
 * context goes into a Recipient record that a list row points to. The controls edit the record of
 * the selected row, and Refresh copies that record back into the controls whenever the selection
 * changes. Apply converts the records into m_Permissions and passes these with the store to
 * FXC_ApplyCertificateSecurity. Version and PDF/A messages from outside decide which controls and
 * ciphers are available.
 */
#include "printer/ui/CFXC_CertificateDlg.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/paths/path_names.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/ui/certificate_dialogs.h"
#include "platform/ui/window_functions.h"
#include "printer/core/CFXC_SecurityModule.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/core_access.h"
#include "printer/core/page_messages.h"
#include "printer/ui/CFXC_SecurityPage.h"
#include "printer/ui/framework_wrappers.h"

namespace {

// The position of a text here is the value saved in permissions.printing, and likewise for
// kChangeTexts and permissions.changes. Reordering either list changes what a saved number means.
constexpr UINT kPrintTexts[] = {2209, 2210, 2211};
constexpr UINT kChangeTexts[] = {2209, 2212, 2213, 2214, 2215};
constexpr DWORD kEncoding = platform::X509_ASN_ENCODING | platform::PKCS_7_ASN_ENCODING;
// A certificate file is a few kilobytes; anything this large is not one.
constexpr off_t kMaxCertificateFile = 1 << 20;

bool ReadCertificateFile(const CFX_WideString& path, std::string* bytes) {
  const std::string fsPath = platform::ToPosixPath(platform::Utf16ToUtf8(path.AsStringView()));
  struct stat st;
  // The type is checked before opening, so that a directory or a pipe is turned down without being
  // read. The limit is 1 << 20, so a file of 1048576 bytes still passes and one byte more does
  // not.
  if (stat(fsPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxCertificateFile)
    return false;
  std::ifstream in(fsPath, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

}  // namespace

CFXC_CertificateDlg::CFXC_CertificateDlg(HANDLE hInstance, HWND hParent)
    : CFXC_Dialog(hInstance, hParent, FXC_IDD_CERTIFICATE) {}

CFXC_CertificateDlg::~CFXC_CertificateDlg() {
  // The library is asked for only when the security module exists; otherwise the handles are left
  // alone and just the containers are emptied.
  CFXC_CryptLib* crypt = FXC_FindSecurityModule() ? FXC_GetCryptLib() : nullptr;
  if (crypt) {
    // Each record holds a reference to a context of m_hStore, so these are released before the
    // store is closed.
    for (const std::unique_ptr<Recipient>& r : m_Recipients)
      crypt->CertFreeCertificateContext(r->certificate);
    if (m_hStore) crypt->CertCloseStore(m_hStore, 0);
  }
  m_Recipients.clear();
  m_Permissions.clear();
  // A plain memset of memory about to go away could be optimised out; this call is not.
  platform::SecureZeroMemory(m_FileKey, sizeof(m_FileKey));
}

HWND CFXC_CertificateDlg::List() const { return FXC_GetDlgItem(m_hWnd, IDC_CERT_LIST); }

int CFXC_CertificateDlg::GetRecipientCount() const { return FXC_ListViewGetCount(List()); }

CFXC_CertificateDlg::Recipient* CFXC_CertificateDlg::GetRecipient(int row) const {
  // The row's parameter is a bare pointer; m_Recipients owns the record.
  return reinterpret_cast<Recipient*>(FXC_ListViewGetParam(List(), row));
}

CFXC_CertificateDlg::Recipient* CFXC_CertificateDlg::FirstSelected() const {
  // The list answers with the row plus one and 0 for no selection: row 3 selected gives 4, and 4 -
  // 1 leads back to row 3.
  const int first = FXC_ListViewGetFirstSelected(List());
  return first ? GetRecipient(first - 1) : nullptr;
}

void CFXC_CertificateDlg::ShowMessage(UINT text) {
  FXC_MessageBox(m_hWnd, FXC_LoadText(text), FXC_LoadText(FXC_MSG_CAPTION), MB_ICONWARNING);
}

void CFXC_CertificateDlg::EnableAll(BOOL enable) {
  for (int id : {IDC_CERT_IMPORT, IDC_CERT_BROWSE, IDC_CERT_METADATA_CLEAR, IDC_CERT_AES,
                 IDC_CERT_RC4})
    FXC_EnableItem(m_hWnd, id, enable);
  // Controls that act on a recipient also need at least one row; the import, metadata and cipher
  // controls follow the argument alone.
  const BOOL rows = FXC_ListViewGetCount(List()) > 0;
  for (int id : {IDC_CERT_REMOVE, IDC_CERT_DETAILS, IDC_CERT_COPY, IDC_CERT_TEXT_ACCESS,
                 IDC_CERT_PRINT_ALLOW, IDC_CERT_CHANGE_ALLOW})
    FXC_EnableItem(m_hWnd, id, enable && rows);
}

void CFXC_CertificateDlg::Refresh() {
  const int selected = FXC_ListViewGetSelectedCount(List());
  // Removing works on several rows at once, while the details and permission controls need exactly
  // one, because they show and edit a single record.
  FXC_EnableItem(m_hWnd, IDC_CERT_REMOVE, selected >= 1);
  for (int id : {IDC_CERT_DETAILS, IDC_CERT_COPY, IDC_CERT_TEXT_ACCESS, IDC_CERT_PRINT_ALLOW,
                 IDC_CERT_CHANGE_ALLOW})
    FXC_EnableItem(m_hWnd, id, selected == 1);
  Recipient* r = selected == 1 ? FirstSelected() : nullptr;
  if (r) {
    FXC_Check(m_hWnd, IDC_CERT_COPY, r->permissions.copying);
    FXC_Check(m_hWnd, IDC_CERT_TEXT_ACCESS, r->permissions.textAccess);
    FXC_ComboBoxSetCurSel(m_hWnd, IDC_CERT_PRINT_ALLOW, r->permissions.printing);
    FXC_ComboBoxSetCurSel(m_hWnd, IDC_CERT_CHANGE_ALLOW, r->permissions.changes);
  } else {
    // With none or several rows selected the controls show the fullest permissions, 2 and 4 being
    // the last entries of the two lists. No record is changed by this.
    FXC_Check(m_hWnd, IDC_CERT_COPY, TRUE);
    FXC_Check(m_hWnd, IDC_CERT_TEXT_ACCESS, TRUE);
    FXC_ComboBoxSetCurSel(m_hWnd, IDC_CERT_PRINT_ALLOW, 2);
    FXC_ComboBoxSetCurSel(m_hWnd, IDC_CERT_CHANGE_ALLOW, 4);
  }
}

BOOL CFXC_CertificateDlg::OnInitDialog() {
  CFXC_Dialog::OnInitDialog();
  // Without the core module or a language there are no texts to load, so the lists and columns are
  // left unset.
  if (!GetCoreModule() || !FXC_GetLanguage()) return 1;
  FXC_ComboBoxReset(m_hWnd, IDC_CERT_PRINT_ALLOW);
  for (UINT id : kPrintTexts) FXC_ComboBoxAddString(m_hWnd, IDC_CERT_PRINT_ALLOW, FXC_LoadText(id));
  FXC_ComboBoxReset(m_hWnd, IDC_CERT_CHANGE_ALLOW);
  for (UINT id : kChangeTexts)
    FXC_ComboBoxAddString(m_hWnd, IDC_CERT_CHANGE_ALLOW, FXC_LoadText(id));
  FXC_ComboBoxSetCurSel(m_hWnd, IDC_CERT_PRINT_ALLOW, 0);
  FXC_ComboBoxSetCurSel(m_hWnd, IDC_CERT_CHANGE_ALLOW, 0);

  HWND list = List();
  FXC_ListViewFullRowSelect(list);
  const int width = FXC_ListViewClientWidth(list);
  FXC_ListViewInsertColumn(list, 0, u"Name", 0, width / 2);
  // The second column is 20 narrower: a list 400 wide gets columns of 200 and 180.
  FXC_ListViewInsertColumn(list, 1, u"Email", 0, width / 2 - 20);
  // Runs after both combo boxes are filled, since it selects entries in them.
  Refresh();
  FXC_Check(m_hWnd, IDC_CERT_METADATA_CLEAR, m_bMetadataClear);
  if (HWND general = CFXC_SecurityPage::FindGeneralPage()) {
    const int version = CFXC_SecurityPage::GetVersionCode(general);
    // Code 14 disables everything, 15 leaves RC4 as the only cipher, and 16 offers both. If no
    // general page is found, the controls stay as Refresh set them.
    if (version >= 15) {
      EnableAll(TRUE);
      FXC_Check(m_hWnd, IDC_CERT_AES, FALSE);
      if (version == 15) FXC_EnableItem(m_hWnd, IDC_CERT_AES, FALSE);
      FXC_Check(m_hWnd, IDC_CERT_RC4, TRUE);
    } else {
      EnableAll(FALSE);
    }
  }
  return 1;
}

BOOL CFXC_CertificateDlg::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                                     LRESULT* result) {
  if (message != FXCM_PDFA_CHANGED && message != FXCM_VERSION_CHANGED)
    return CFXC_Dialog::WindowProc(hWnd, message, wParam, lParam, result);
  // A wParam of 1 disables the dialog whatever the version is. Any other value, and a version
  // change, works the state out anew from the general page.
  if (message == FXCM_PDFA_CHANGED && wParam == 1) {
    EnableAll(FALSE);
  } else if (GetCoreModule()) {
    if (HWND general = CFXC_SecurityPage::FindGeneralPage()) {
      const int version = CFXC_SecurityPage::GetVersionCode(general);
      if (version < 15) {
        EnableAll(FALSE);
      } else {
        EnableAll(TRUE);
        if (version == 15) {
          FXC_Check(m_hWnd, IDC_CERT_AES, FALSE);
          FXC_EnableItem(m_hWnd, IDC_CERT_AES, FALSE);
          FXC_Check(m_hWnd, IDC_CERT_RC4, TRUE);
        } else {
          // The boxes go back to m_nCipher, where 1 is AES. Apply stores it, so a choice made
          // since then and not applied is dropped here.
          FXC_Check(m_hWnd, IDC_CERT_AES, m_nCipher == 1);
          FXC_Check(m_hWnd, IDC_CERT_RC4, m_nCipher != 1);
        }
      }
    }
  }
  if (result) *result = 1;
  return 1;
}

void CFXC_CertificateDlg::EnsureStore() {
  if (m_bStoreOpened) return;
  // Set before the attempt, so a store that failed to open is not tried again. Callers therefore
  // test m_hStore.
  m_bStoreOpened = 1;
  if (CFXC_CryptLib* crypt = FXC_GetCryptLib())
    m_hStore = crypt->CertOpenStore(platform::CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
}

BOOL CFXC_CertificateDlg::IsRecipient(platform::PCCERT_CONTEXT certificate) {
  if (!m_hStore) return 0;
  CFXC_CryptLib* crypt = FXC_GetCryptLib();
  // The search compares certificates, not pointers, so a context read from a file or another store
  // is matched with the copy held here.
  platform::PCCERT_CONTEXT found = crypt->CertFindCertificateInStore(
      m_hStore, kEncoding, 0, platform::CERT_FIND_EXISTING, certificate, nullptr);
  if (!found) return 0;
  // The search returned a reference of its own, which has to be given back.
  crypt->CertFreeCertificateContext(found);
  return 1;
}

// Returns the memory store's own context for the certificate, or null on failure. The caller still
// owns the context it passed in and frees it; the returned one belongs to the dialog, which
// releases it on removal or destruction.
platform::PCCERT_CONTEXT CFXC_CertificateDlg::AddCertificate(
    platform::PCCERT_CONTEXT certificate) {
  EnsureStore();
  m_szName[0] = 0;
  m_szEmail[0] = 0;
  if (!m_hStore) return nullptr;
  CFXC_CryptLib* crypt = FXC_GetCryptLib();
  crypt->CertAddCertificateContextToStore(m_hStore, certificate, platform::CERT_STORE_ADD_NEW,
                                          nullptr);
  platform::PCCERT_CONTEXT copy = crypt->CertFindCertificateInStore(
      m_hStore, kEncoding, 0, platform::CERT_FIND_EXISTING, certificate, nullptr);
  // The context pointer is the key, so later lookups must use this same pointer. The value is a
  // placeholder until Apply computes the real permissions.
  if (copy) m_Permissions[copy] = FXC_UNSET_PERMISSIONS;
  return copy;
}

void CFXC_CertificateDlg::ListCertificate(platform::PCCERT_CONTEXT certificate) {
  // Takes AddCertificate's result directly, so a failed addition arrives as null and adds no row.
  if (!certificate) return;
  CFXC_CryptLib* crypt = FXC_GetCryptLib();
  crypt->CertGetNameStringW(certificate, platform::CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr,
                            m_szName, 256);
  crypt->CertGetNameStringW(certificate, platform::CERT_NAME_EMAIL_TYPE, 0, nullptr, m_szEmail,
                            256);
  auto record = std::make_unique<Recipient>();
  record->certificate = certificate;
  HWND list = List();
  const int row = FXC_ListViewInsertItem(list, FXC_ListViewGetCount(list), CFX_WideString(m_szName));
  FXC_ListViewSetText(list, row, 1, CFX_WideString(m_szEmail));
  // The row keeps the record's address. The record has its own heap allocation, so it does not
  // move when m_Recipients grows.
  FXC_ListViewSetParam(list, row, reinterpret_cast<LPARAM>(record.get()));
  m_Recipients.push_back(std::move(record));
}

void CFXC_CertificateDlg::AfterAdding() {
  HWND list = List();
  platform::SetFocus(list);
  // Called after failed and cancelled additions too. An existing selection is kept; only when
  // there is none is the first row chosen, so the permission controls have a record to show.
  if (FXC_ListViewGetCount(list) > 0 && FXC_ListViewGetSelectedCount(list) == 0)
    FXC_ListViewSelectAndFocus(list, 0);
  Refresh();
}

void CFXC_CertificateDlg::AddCertificateFile(const CFX_WideString& path) {
  CFXC_CryptLib* crypt = FXC_GetCryptLib();
  EnsureStore();
  std::string bytes;
  platform::PCCERT_CONTEXT created = nullptr;
  if (m_hStore && ReadCertificateFile(path, &bytes))
    created = crypt->CertCreateCertificateContext(
        kEncoding, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  // A missing store, an unreadable file and bytes that are no certificate all end in the same
  // message.
  if (!created) {
    ShowMessage(FXC_MSG_CERTIFICATE_UNREADABLE);
  } else if (IsRecipient(created)) {
    crypt->CertFreeCertificateContext(created);
    ShowMessage(FXC_MSG_CERTIFICATE_EXISTS);
  } else {
    ListCertificate(AddCertificate(created));
    // The list uses the store's context, so the one created from the file is released here as well
    // as in the duplicate case.
    crypt->CertFreeCertificateContext(created);
  }
  AfterAdding();
}

void CFXC_CertificateDlg::RemoveCertificates() {
  CFXC_CryptLib* crypt = FXC_GetCryptLib();
  HWND list = List();
  // Goes from the last row up, because deleting a row shifts those below it. With rows 1 and 3
  // selected, removing 3 first leaves 1 where it was.
  for (int row = FXC_ListViewGetCount(list) - 1; row >= 0; --row) {
    if (!FXC_ListViewIsSelected(list, row)) continue;
    Recipient* r = GetRecipient(row);
    if (r) {
      if (m_hStore) {
        platform::PCCERT_CONTEXT found = crypt->CertFindCertificateInStore(
            m_hStore, kEncoding, 0, platform::CERT_FIND_EXISTING, r->certificate, nullptr);
        // Deleting also releases the context found, so it needs no separate free; the record's own
        // reference is released below.
        if (found) crypt->CertDeleteCertificateFromStore(found);
      }
      m_Permissions.erase(r->certificate);
      crypt->CertFreeCertificateContext(r->certificate);
      m_Recipients.erase(std::find_if(m_Recipients.begin(), m_Recipients.end(),
                                      [r](const std::unique_ptr<Recipient>& p) { return p.get() == r; }));
    }
    FXC_ListViewDeleteItem(list, row);
  }
  if (FXC_ListViewGetCount(list) > 0 && FXC_ListViewGetSelectedCount(list) == 0)
    FXC_ListViewSelectAndFocus(list, 0);
  platform::SetFocus(list);
  Refresh();
}

BOOL CFXC_CertificateDlg::OnCommand(HWND hControl, UINT id) {
  CFXC_CryptLib* crypt = FXC_GetCryptLib();
  switch (id) {
    case IDC_CERT_IMPORT: {
      platform::HCERTSTORE personal = crypt->CertOpenSystemStoreA(0, "MY");
      if (!personal) return 1;
      platform::PCCERT_CONTEXT chosen = crypt->CryptUIDlgSelectCertificateFromStore(
          personal, m_hWnd, nullptr, nullptr, platform::CRYPTUI_SELECT_LOCATION_COLUMN, 0, nullptr);
      // Null when the user cancels the selection.
      if (chosen) {
        if (IsRecipient(chosen))
          ShowMessage(FXC_MSG_CERTIFICATE_EXISTS);
        else
          ListCertificate(AddCertificate(chosen));
        crypt->CertFreeCertificateContext(chosen);
      }
      // The force flag frees the store's contexts even if references remain, so the chosen one
      // must be finished with by now. The recipient's record refers to the memory store's copy
      // instead.
      crypt->CertCloseStore(personal, platform::CERT_CLOSE_STORE_FORCE_FLAG);
      AfterAdding();
      return 1;
    }
    case IDC_CERT_BROWSE: {
      FX_WCHAR file[520] = {};
      if (ChooseFile(TRUE, u"PKCS12 Certificate file(*.cer)|*.cer||", file, CFX_WideString(),
                     CFX_WideString()))
        AddCertificateFile(CFX_WideString(file));
      else
        AfterAdding();
      return 1;
    }
    case IDC_CERT_REMOVE:
      RemoveCertificates();
      return 1;
    case IDC_CERT_DETAILS:
      if (Recipient* r = FirstSelected())
        crypt->CryptUIDlgViewContext(platform::CERT_STORE_CERTIFICATE_CONTEXT, r->certificate,
                                     m_hWnd, nullptr, 0, nullptr);
      return 1;
    case IDC_CERT_COPY: {
      Recipient* r = FirstSelected();
      const BOOL on = FXC_IsChecked(m_hWnd, IDC_CERT_COPY);
      if (r) r->permissions.copying = on ? 1 : 0;
      // Copying brings text access with it: ticking sets both to 1 and locks the second box.
      // Unticking sets only copying to 0 and unlocks that box, with text access still at 1.
      if (on) {
        FXC_Check(m_hWnd, IDC_CERT_TEXT_ACCESS, TRUE);
        if (r) r->permissions.textAccess = 1;
      }
      FXC_EnableItem(m_hWnd, IDC_CERT_TEXT_ACCESS, !on);
      return 1;
    }
    case IDC_CERT_TEXT_ACCESS: {
      Recipient* r = FirstSelected();
      const BOOL on = FXC_IsChecked(m_hWnd, IDC_CERT_TEXT_ACCESS);
      if (r) r->permissions.textAccess = on ? 1 : 0;
      // Choosing text access by itself takes copying away, so the record goes to textAccess 1 and
      // copying 0.
      if (on) {
        FXC_Check(m_hWnd, IDC_CERT_COPY, FALSE);
        if (r) r->permissions.copying = 0;
      }
      return 1;
    }
    default:
      return 0;
  }
}

BOOL CFXC_CertificateDlg::OnSelChange(HWND hControl, UINT id) {
  Recipient* r = FirstSelected();
  if (id == IDC_CERT_PRINT_ALLOW) {
    // The entry's index is stored as it is, from 0 to 2 here and from 0 to 4 for changes.
    if (r) r->permissions.printing = static_cast<BYTE>(FXC_ComboBoxGetCurSel(m_hWnd, id));
    return 1;
  }
  if (id == IDC_CERT_CHANGE_ALLOW) {
    if (r) r->permissions.changes = static_cast<BYTE>(FXC_ComboBoxGetCurSel(m_hWnd, id));
    return 1;
  }
  return 0;
}

BOOL CFXC_CertificateDlg::OnItemChanged(UINT id, NMHDR* header) {
  if (id != IDC_CERT_LIST) return 0;
  Refresh();
  return 1;
}

BOOL CFXC_CertificateDlg::Apply() {
  // Both settings are stored before anything is checked, so they are kept even when Apply goes on
  // to refuse.
  m_nCipher = FXC_IsChecked(m_hWnd, IDC_CERT_AES) ? 1 : 0;
  m_bMetadataClear = FXC_IsChecked(m_hWnd, IDC_CERT_METADATA_CLEAR) ? 1 : 0;
  HWND list = List();
  if (FXC_ListViewGetCount(list) == 0) {
    ShowMessage(FXC_MSG_NO_CERTIFICATE);
    // Clears a key left by an earlier Apply, so an empty list does not keep the old one.
    platform::SecureZeroMemory(m_FileKey, sizeof(m_FileKey));
    return 0;
  }
  // The controls change only the records, so the map is brought up to date here, replacing the
  // placeholder of each newly added certificate.
  for (int row = 0; row < FXC_ListViewGetCount(list); ++row) {
    if (Recipient* r = GetRecipient(row))
      m_Permissions[r->certificate] = FXC_RecipientPermissions(r->permissions);
  }
  if (!FXC_FindSecurityModule()) return 0;
  switch (FXC_ApplyCertificateSecurity(FXC_GetCryptLib(), m_hStore, m_Permissions, m_nCipher,
                                       m_bMetadataClear, FXC_GetDataExchange(), m_FileKey)) {
    // Only this result accepts the dialog; a missing security module and unknown results refuse it
    // without a message.
    case FXC_CERTIFICATE_WRITTEN:
      return 1;
    case FXC_CERTIFICATE_NO_SEED:
    case FXC_CERTIFICATE_NO_ENVELOPE:
    case FXC_CERTIFICATE_NO_DIGEST:
    case FXC_CERTIFICATE_NO_RECIPIENTS:
      // Nothing usable could be made; the OK is refused rather than writing
      // a key of stale or missing bytes.
      ShowMessage(FXC_MSG_CERTIFICATE_SECURITY_FAILED);
      return 0;
    default:
      return 0;
  }
}
