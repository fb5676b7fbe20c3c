// Certificate contexts, their properties and names, and the stores that hold
// them: memory, serialized, file and the user's system stores.

#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/crypt/cert_store_files.h"
#include "platform/crypt/crypto_objects.h"
#include "platform/paths/utf16_conversion.h"

namespace platform {
namespace {

using namespace crypt_internal;

// The DER bytes alone decide; properties and the holding store play no part.
bool SameCertificate(const CertObject* a, const CertObject* b) { return a->der == b->der; }

// Takes the first entry of that kind. When there is none, *text keeps its value, so callers start
// with an empty string or test the result.
bool FindNamePart(const X509_NAME* name, int nid, std::string* text) {
  const int index = X509_NAME_get_index_by_NID(name, nid, -1);
  if (index < 0) return false;
  *text = EntryText(X509_NAME_get_entry(name, index));
  return true;
}

// Returns the first e-mail entry of the alternative name extension. Without that extension `names`
// is null, the loop is skipped and the result is empty. The text is copied out before the names
// are freed.
std::string AlternativeEmail(X509* x509, bool issuer) {
  auto* names = static_cast<GENERAL_NAMES*>(
      X509_get_ext_d2i(x509, issuer ? NID_issuer_alt_name : NID_subject_alt_name, nullptr,
                       nullptr));
  std::string email;
  for (int i = 0; names && i < sk_GENERAL_NAME_num(names); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
    if (name->type != GEN_EMAIL) continue;
    const ASN1_IA5STRING* value = name->d.rfc822Name;
    email.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)),
                 static_cast<size_t>(ASN1_STRING_length(value)));
    break;
  }
  GENERAL_NAMES_free(names);
  return email;
}

// An e-mail request looks in the alternative name first, then in the subject or issuer itself. The
// display name takes the first that is not empty of common name, organizational unit, organization
// and e-mail, and falls back to the name's first entry. A certificate with just O=Example is thus
// shown as "Example". Other types give an empty string.
std::string NameOf(X509* x509, DWORD type, bool issuer) {
  const X509_NAME* name = issuer ? X509_get_issuer_name(x509) : X509_get_subject_name(x509);
  std::string text;
  if (type == CERT_NAME_EMAIL_TYPE) {
    text = AlternativeEmail(x509, issuer);
    if (text.empty()) FindNamePart(name, NID_pkcs9_emailAddress, &text);
    return text;
  }
  if (type == CERT_NAME_SIMPLE_DISPLAY_TYPE) {
    for (int nid : {NID_commonName, NID_organizationalUnitName, NID_organizationName}) {
      if (FindNamePart(name, nid, &text) && !text.empty()) return text;
    }
    text = AlternativeEmail(x509, issuer);
    if (!text.empty()) return text;
    if (FindNamePart(name, NID_pkcs9_emailAddress, &text) && !text.empty()) return text;
    if (X509_NAME_entry_count(name) > 0) return EntryText(X509_NAME_get_entry(name, 0));
  }
  return {};
}

// ---- System stores and properties ----------------------------------------------

constexpr const char* kSystemStores[] = {"MY", "Root", "CA", "AddressBook"};

// The file of a system store of the current user; empty for a name that is
// none of them (compared without case).
std::string SystemStorePath(const std::string& name) {
  // The file takes the spelling of the table, not the caller's: "my" and "My" both lead to
  // "MY.fvcs". Otherwise one store would be split over several files on a file system that tells
  // case apart.
  for (const char* known : kSystemStores) {
    if (name.size() != std::strlen(known)) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(name[i])) ==
             std::tolower(static_cast<unsigned char>(known[i]));
    if (!same) continue;
    const std::string folder = GetCertificateStoreFolder();
    return folder.empty() ? std::string() : folder + "/" + known + ".fvcs";
  }
  return {};
}

// Under g_storeMutex.
std::vector<detail::SerializedCert> SnapshotLocked(const StoreObject* store) {
  // Copies the bytes and properties of each certificate in store order, so the result no longer
  // depends on the store once the mutex is released.
  std::vector<detail::SerializedCert> certs;
  for (const CertObject* cert : store->certs) certs.push_back(detail::SerializedCert{cert->der, cert->props});
  return certs;
}

bool SameBlob(const std::vector<BYTE>& bytes, const CRYPT_INTEGER_BLOB& blob) {
  // The length is compared first, and memcmp is skipped for empty values, whose pointer may be
  // null.
  return blob.cbData == bytes.size() && (bytes.empty() || std::memcmp(blob.pbData, bytes.data(), bytes.size()) == 0);
}

bool SameIssuerAndSerial(const CertObject* cert, const CERT_INFO& id) {
  return SameBlob(cert->issuer, id.Issuer) && SameBlob(cert->serial, id.SerialNumber);
}

// The record laid out in the caller's buffer, the name behind it.
BOOL DecodeKeyProvInfo(const std::vector<BYTE>& value, void* pvData, DWORD* pcbData) {
  DWORD provType = 0, keySpec = 0;
  std::u16string container;
  if (!ReadKeyProvInfo(value, &provType, &keySpec, &container)) return Fail(ERROR_INVALID_DATA, FALSE);
  // Record and name share one block. For the container "key1" that is the record plus 5 * 2 = 10
  // bytes, the terminating zero included.
  const DWORD size = static_cast<DWORD>(sizeof(CRYPT_KEY_PROV_INFO) + (container.size() + 1) * sizeof(char16_t));
  BOOL answer = TRUE;
  // When the buffer does not take the record, the call ends with the answer BufferTakes chose and
  // nothing is laid out.
  if (!BufferTakes(size, pvData, pcbData, &answer)) return answer;
  auto* info = static_cast<CRYPT_KEY_PROV_INFO*>(pvData);
  *info = CRYPT_KEY_PROV_INFO{};
  auto* name = reinterpret_cast<char16_t*>(info + 1);
  std::copy(container.begin(), container.end(), name);
  name[container.size()] = 0;
  // The pointer leads into the caller's own buffer, so the name lives as long as that buffer, and
  // a byte copy of the record elsewhere still points back here.
  info->pwszContainerName = name;
  info->dwProvType = provType;
  info->dwKeySpec = keySpec;
  *pcbData = size;
  return TRUE;
}

}  // namespace

// ---- Certificates and stores ----------------------------------------------------

HCERTSTORE CertOpenStore(LPCSTR lpszStoreProvider, DWORD, HCRYPTPROV, DWORD dwFlags,
                         const void* pvPara) {
  // Providers are told apart by pointer value, not by comparing text. A memory store returns
  // before dwFlags and pvPara are looked at.
  if (lpszStoreProvider == CERT_STORE_PROV_MEMORY) return new StoreObject();
  std::vector<detail::SerializedCert> certs;
  std::string path;
  if (lpszStoreProvider == CERT_STORE_PROV_SERIALIZED) {
    const auto* blob = static_cast<const CRYPT_DATA_BLOB*>(pvPara);
    if (!blob || !blob->pbData || !detail::ParseStore(blob->pbData, blob->cbData, &certs))
      return Fail<HCERTSTORE>(CRYPT_E_FILE_ERROR, nullptr);
  } else if (lpszStoreProvider == CERT_STORE_PROV_FILENAME_A ||
             lpszStoreProvider == CERT_STORE_PROV_FILENAME_W) {
    if (!pvPara) return Fail<HCERTSTORE>(E_INVALIDARG, nullptr);
    path = lpszStoreProvider == CERT_STORE_PROV_FILENAME_A
               ? std::string(static_cast<const char*>(pvPara))
               : Utf16ToUtf8(static_cast<const char16_t*>(pvPara));
  } else if (lpszStoreProvider == CERT_STORE_PROV_SYSTEM_A ||
             lpszStoreProvider == CERT_STORE_PROV_SYSTEM_W) {
    if (!pvPara) return Fail<HCERTSTORE>(E_INVALIDARG, nullptr);
    const std::string name = lpszStoreProvider == CERT_STORE_PROV_SYSTEM_A
                                 ? std::string(static_cast<const char*>(pvPara))
                                 : Utf16ToUtf8(static_cast<const char16_t*>(pvPara));
    path = SystemStorePath(name);
    if (path.empty()) return Fail<HCERTSTORE>(CRYPT_E_NOT_FOUND, nullptr);
  } else {
    return Fail<HCERTSTORE>(E_INVALIDARG, nullptr);
  }
  if (!path.empty()) {
    // Only file and system stores have a path; a serialized store was already parsed from memory
    // and skips the reading.
    const int read = detail::ReadStoreFile(path, &certs);
    if (read < 0) return Fail<HCERTSTORE>(CRYPT_E_FILE_ERROR, nullptr);
    // A missing file opens as an empty store unless the caller insists on an existing one. The
    // store file itself appears with the first change.
    if (read == 0 && (dwFlags & CERT_STORE_OPEN_EXISTING_FLAG))
      return Fail<HCERTSTORE>(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), nullptr);
  }
  auto store = std::make_unique<StoreObject>();
  // An empty path marks a store whose changes stay in memory; the functions that change a store
  // test it before they touch a file.
  store->filePath = path;
  store->readOnly = (dwFlags & CERT_STORE_READONLY_FLAG) != 0;
  std::lock_guard<std::mutex> lock(g_storeMutex);
  for (const detail::SerializedCert& entry : certs) {
    CertObject* cert = MakeCert(entry.der.data(), static_cast<DWORD>(entry.der.size()));
    if (!cert) continue;  // a certificate this layer cannot read stays in the file
    cert->props = entry.props;
    // The way back to the store lets deletion and property changes work from the context alone. It
    // must be cleared whenever the certificate leaves the store.
    cert->store = store.get();
    cert->hCertStore = store.get();
    store->certs.push_back(cert);
  }
  // The caller owns the store from here until CertCloseStore.
  return store.release();
}

HCERTSTORE CertOpenSystemStoreA(HCRYPTPROV hProv, LPCSTR szSubsystemProtocol) {
  return CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, hProv, CERT_SYSTEM_STORE_CURRENT_USER,
                       szSubsystemProtocol);
}

// Reports the fixed list of names, whether or not their files exist. A callback that returns FALSE
// ends the listing, which still counts as success. The name passed is valid during the callback
// only, and no mutex is held, so the callback may open the store.
BOOL CertEnumSystemStore(DWORD dwFlags, void*, void* pvArg, PFN_CERT_ENUM_SYSTEM_STORE pfnEnum) {
  if (!pfnEnum) return Fail(E_INVALIDARG, FALSE);
  for (const char* name : kSystemStores) {
    const std::u16string wide = Utf8ToUtf16(name);
    if (!pfnEnum(wide.c_str(), dwFlags, nullptr, nullptr, pvArg)) break;
  }
  return TRUE;
}

// Closing a null handle succeeds. Nothing is written here, since changes go to the file as they
// are made. A context the caller still holds outlives the store: it loses its link to it, and just
// the store's own reference is given up.
BOOL CertCloseStore(HCERTSTORE hCertStore, DWORD) {
  if (!hCertStore) return TRUE;
  std::lock_guard<std::mutex> lock(g_storeMutex);
  StoreObject* store = AsStore(hCertStore);
  if (!store) return Fail(E_INVALIDARG, FALSE);
  for (CertObject* cert : store->certs) {
    cert->store = nullptr;
    cert->hCertStore = nullptr;
    ReleaseLocked(cert);
  }
  store->magic = 0;
  delete store;
  return TRUE;
}

BOOL CertSaveStore(HCERTSTORE hCertStore, DWORD, DWORD dwSaveAs, DWORD dwSaveTo, void* pvSaveToPara,
                   DWORD) {
  std::vector<BYTE> bytes;
  {
    // The mutex covers taking the snapshot and serializing it, not the file writing below, so a
    // slow disk does not hold up other certificate calls.
    std::lock_guard<std::mutex> lock(g_storeMutex);
    StoreObject* store = AsStore(hCertStore);
    if (!store || dwSaveAs != CERT_STORE_SAVE_AS_STORE || !pvSaveToPara) return Fail(E_INVALIDARG, FALSE);
    bytes = detail::SerializeStore(SnapshotLocked(store));
  }
  if (dwSaveTo == CERT_STORE_SAVE_TO_FILENAME_A) {
    // This replaces the target with the store as it is in memory; unlike UpdateStoreFile it does
    // not merge with what the file held.
    return detail::WriteFileAtomically(static_cast<const char*>(pvSaveToPara), bytes)
               ? TRUE
               : Fail(CRYPT_E_FILE_ERROR, FALSE);
  }
  if (dwSaveTo != CERT_STORE_SAVE_TO_MEMORY) return Fail(E_INVALIDARG, FALSE);
  auto* blob = static_cast<CRYPT_DATA_BLOB*>(pvSaveToPara);
  return CopyToBuffer(bytes.data(), static_cast<DWORD>(bytes.size()), blob->pbData, &blob->cbData);
}

PCCERT_CONTEXT CertCreateCertificateContext(DWORD dwCertEncodingType, const BYTE* pbCertEncoded,
                                            DWORD cbCertEncoded) {
  // A bit test, so an encoding type that combines the X.509 flag with others is accepted. The new
  // context belongs to no store, and the caller frees it.
  if (!(dwCertEncodingType & X509_ASN_ENCODING))
    return Fail<PCCERT_CONTEXT>(E_INVALIDARG, nullptr);
  CertObject* cert = MakeCert(pbCertEncoded, cbCertEncoded);
  if (!cert) return Fail<PCCERT_CONTEXT>(CRYPT_E_ASN1_BADTAG, nullptr);
  return cert;
}

// Hands out the same object with one more reference, not a copy, so a property set through one
// handle shows through the other. Each duplicate needs its own CertFreeCertificateContext.
PCCERT_CONTEXT CertDuplicateCertificateContext(PCCERT_CONTEXT pCertContext) {
  std::lock_guard<std::mutex> lock(g_storeMutex);
  CertObject* cert = AsCert(pCertContext);
  return cert ? RetainLocked(cert) : nullptr;
}

BOOL CertFreeCertificateContext(PCCERT_CONTEXT pCertContext) {
  std::lock_guard<std::mutex> lock(g_storeMutex);
  ReleaseLocked(AsCert(pCertContext));
  return TRUE;
}

// Adds a copy, not the caller's context, which stays as it was. The list in memory changes under
// the mutex; the file follows after it is released, from values copied beforehand.
BOOL CertAddCertificateContextToStore(HCERTSTORE hCertStore, PCCERT_CONTEXT pCertContext,
                                      DWORD dwAddDisposition, PCCERT_CONTEXT* ppStoreContext) {
  if (ppStoreContext) *ppStoreContext = nullptr;
  std::unique_lock<std::mutex> lock(g_storeMutex);
  StoreObject* store = AsStore(hCertStore);
  CertObject* cert = AsCert(pCertContext);
  if (!store || !cert) return Fail(E_INVALIDARG, FALSE);
  if (store->readOnly) return Fail(static_cast<DWORD>(ERROR_ACCESS_DENIED), FALSE);
  auto existing = std::find_if(store->certs.begin(), store->certs.end(),
                               [&](CertObject* c) { return SameCertificate(c, cert); });
  CertObject* kept = nullptr;
  bool changed = false;
  if (existing != store->certs.end()) {
    // The disposition is consulted just when the store already holds the same DER bytes.
    switch (dwAddDisposition) {
      case CERT_STORE_ADD_NEW:
        return Fail(CRYPT_E_EXISTS, FALSE);
      case CERT_STORE_ADD_USE_EXISTING:
        kept = *existing;
        break;
      case CERT_STORE_ADD_REPLACE_EXISTING:
        (*existing)->store = nullptr;
        (*existing)->hCertStore = nullptr;
        // A caller may still hold the replaced context, so it is cut off from the store first; its
        // later property changes then no longer reach the file.
        ReleaseLocked(*existing);
        store->certs.erase(existing);
        break;
      // `kept` stays null, so a second copy is added below.
      case CERT_STORE_ADD_ALWAYS:
        break;
      default:
        return Fail(E_INVALIDARG, FALSE);
    }
  }
  // With USE_EXISTING `kept` is already set: no copy is made, `changed` stays false and the file
  // is not rewritten.
  if (!kept) {
    kept = MakeCert(cert->der.data(), static_cast<DWORD>(cert->der.size()));
    if (!kept) return Fail(CRYPT_E_ASN1_BADTAG, FALSE);
    kept->props = cert->props;  // the store's copy takes the properties along
    kept->store = store;
    kept->hCertStore = store;
    store->certs.push_back(kept);
    changed = true;
  }
  // This reference keeps `kept` alive once the mutex is released, even if another thread deletes
  // it or closes the store. It ends up with the caller through ppStoreContext or is given back
  // below.
  RetainLocked(kept);
  // Copied under the mutex, because another thread may change the properties or close the store
  // while the file is being written.
  const std::vector<BYTE> der = kept->der;
  const auto props = kept->props;
  const std::string path = store->filePath;
  // CertFreeCertificateContext locks the same mutex, which is not recursive, so it must be free
  // before the calls below. The file update can also wait for another process.
  lock.unlock();
  if (changed && !path.empty()) {
    // Edits the file's current list instead of writing this store's own. That keeps certificates
    // other processes have added since the store was opened, and those MakeCert could not read.
    const bool written = detail::UpdateStoreFile(path, [&](std::vector<detail::SerializedCert>* certs) {
      auto at = std::find_if(certs->begin(), certs->end(),
                             [&](const detail::SerializedCert& c) { return c.der == der; });
      if (at != certs->end())
        at->props = props;
      else
        certs->push_back(detail::SerializedCert{der, props});
    });
    if (!written) {
      CertFreeCertificateContext(kept);
      return Fail(CRYPT_E_FILE_ERROR, FALSE);
    }
  }
  if (ppStoreContext)
    *ppStoreContext = kept;
  else
    CertFreeCertificateContext(kept);
  return TRUE;
}

PCCERT_CONTEXT CertFindCertificateInStore(HCERTSTORE hCertStore, DWORD, DWORD, DWORD dwFindType,
                                          const void* pvFindPara,
                                          PCCERT_CONTEXT pPrevCertContext) {
  // One search serves finding and enumerating. It takes over the caller's reference to the
  // previous context, on failure too, so a loop passes each result back in and does not free it.
  std::lock_guard<std::mutex> lock(g_storeMutex);
  CertObject* previous = AsCert(pPrevCertContext);
  StoreObject* store = AsStore(hCertStore);
  CertObject* wanted = dwFindType == CERT_FIND_EXISTING
                           ? AsCert(static_cast<PCCERT_CONTEXT>(pvFindPara))
                           : nullptr;
  const auto* id = dwFindType == CERT_FIND_SUBJECT_CERT ? static_cast<const CERT_INFO*>(pvFindPara)
                                                        : nullptr;
  CertObject* found = nullptr;
  DWORD error = CRYPT_E_NOT_FOUND;
  if (!store ||
      (dwFindType != CERT_FIND_ANY && dwFindType != CERT_FIND_EXISTING &&
       dwFindType != CERT_FIND_SUBJECT_CERT) ||
      (dwFindType == CERT_FIND_EXISTING && !wanted) || (dwFindType == CERT_FIND_SUBJECT_CERT && !id)) {
    error = E_INVALIDARG;
  } else {
    size_t start = 0;
    if (previous) {
      auto at = std::find(store->certs.begin(), store->certs.end(), previous);
      // Goes on behind the previous match: after index 1 the search starts at 2. If that context
      // is no longer in the store, it starts at the end, so a loop stops instead of beginning
      // again.
      start = at == store->certs.end() ? store->certs.size()
                                       : static_cast<size_t>(at - store->certs.begin()) + 1;
    }
    for (size_t i = start; i < store->certs.size() && !found; ++i) {
      CertObject* candidate = store->certs[i];
      // Compares with the wanted certificate, or with issuer and serial number, or takes the next
      // one when neither is given.
      if (wanted ? SameCertificate(candidate, wanted) : id ? SameIssuerAndSerial(candidate, *id) : true)
        found = candidate;
    }
  }
  // Released after the search because its address was needed to find the position. `found` is not
  // affected: the store holds a reference of its own.
  ReleaseLocked(previous);
  if (!found) return Fail<PCCERT_CONTEXT>(error, nullptr);
  return RetainLocked(found);
}

PCCERT_CONTEXT CertGetSubjectCertificateFromStore(HCERTSTORE hCertStore, DWORD dwCertEncodingType,
                                                  PCERT_INFO pCertId) {
  if (!pCertId) return Fail<PCCERT_CONTEXT>(E_INVALIDARG, nullptr);
  // Of pCertId just the issuer and serial number are compared. Passing no previous context means
  // the first match is returned.
  return CertFindCertificateInStore(hCertStore, dwCertEncodingType, 0, CERT_FIND_SUBJECT_CERT, pCertId,
                                    nullptr);
}

// Start with null and pass each result back in. The end is a null result with CRYPT_E_NOT_FOUND.
PCCERT_CONTEXT CertEnumCertificatesInStore(HCERTSTORE hCertStore,
                                           PCCERT_CONTEXT pPrevCertContext) {
  return CertFindCertificateInStore(hCertStore, X509_ASN_ENCODING, 0, CERT_FIND_ANY, nullptr,
                                    pPrevCertContext);
}

// Uses up the caller's reference whether or not the deletion succeeds, so the context must not be
// freed again afterwards. To go on using it, duplicate it first.
BOOL CertDeleteCertificateFromStore(PCCERT_CONTEXT pCertContext) {
  std::unique_lock<std::mutex> lock(g_storeMutex);
  CertObject* cert = AsCert(pCertContext);
  if (!cert) return Fail(E_INVALIDARG, FALSE);
  StoreObject* store = cert->store;
  BOOL removed = FALSE;
  std::string path;
  std::vector<BYTE> der;
  if (store && store->readOnly) {
    ReleaseLocked(cert);
    return Fail(static_cast<DWORD>(ERROR_ACCESS_DENIED), FALSE);
  }
  if (store) {
    auto at = std::find(store->certs.begin(), store->certs.end(), cert);
    if (at != store->certs.end()) {
      store->certs.erase(at);
      cert->store = nullptr;
      cert->hCertStore = nullptr;
      // Path and DER are copied while the certificate is sure to exist; the two releases below may
      // destroy it, and the file update still needs both.
      path = store->filePath;
      der = cert->der;
      ReleaseLocked(cert);  // the store's reference
      removed = TRUE;
    }
  }
  ReleaseLocked(cert);  // the caller's
  lock.unlock();
  if (removed && !path.empty()) {
    const bool written = detail::UpdateStoreFile(path, [&](std::vector<detail::SerializedCert>* certs) {
      // Entries are matched by DER in the list just read from the file. If another process has
      // already removed the certificate, nothing is erased and the call still succeeds.
      certs->erase(std::remove_if(certs->begin(), certs->end(),
                                  [&](const detail::SerializedCert& c) { return c.der == der; }),
                   certs->end());
    });
    if (!written) return Fail(CRYPT_E_FILE_ERROR, FALSE);
  }
  // A context that belongs to no store ends here with CRYPT_E_NOT_FOUND, its reference released
  // all the same.
  return removed ? TRUE : Fail(CRYPT_E_NOT_FOUND, FALSE);
}

BOOL CertSetCertificateContextProperty(PCCERT_CONTEXT pCertContext, DWORD dwPropId, DWORD,
                                       const void* pvData) {
  std::vector<BYTE> value;
  // Null data means the property is to be removed. Key provider information arrives as a record
  // with pointers and is flattened into bytes that can be stored; any other property arrives as a
  // blob and is copied as it is.
  if (pvData) {
    if (dwPropId == CERT_KEY_PROV_INFO_PROP_ID) {
      value = EncodeKeyProvInfo(*static_cast<const CRYPT_KEY_PROV_INFO*>(pvData));
    } else {
      const auto* blob = static_cast<const CRYPT_DATA_BLOB*>(pvData);
      if (blob->cbData && !blob->pbData) return Fail(E_INVALIDARG, FALSE);
      value.assign(blob->pbData, blob->pbData + blob->cbData);
    }
  }
  std::unique_lock<std::mutex> lock(g_storeMutex);
  CertObject* cert = AsCert(pCertContext);
  if (!cert) return Fail(E_INVALIDARG, FALSE);
  // A context outside any store can be changed freely; the change then stays in memory.
  if (cert->store && cert->store->readOnly) return Fail(static_cast<DWORD>(ERROR_ACCESS_DENIED), FALSE);
  if (pvData)
    cert->props[dwPropId] = value;
  else
    cert->props.erase(dwPropId);
  const std::string path = cert->store ? cert->store->filePath : std::string();
  const std::vector<BYTE> der = cert->der;
  lock.unlock();
  if (path.empty()) return TRUE;
  const bool written = detail::UpdateStoreFile(path, [&](std::vector<detail::SerializedCert>* certs) {
    // Updates the entries with the same DER and adds none: if another process has removed the
    // certificate, setting a property does not bring it back.
    for (detail::SerializedCert& entry : *certs) {
      if (entry.der != der) continue;
      if (pvData)
        entry.props[dwPropId] = value;
      else
        entry.props.erase(dwPropId);
    }
  });
  return written ? TRUE : Fail(CRYPT_E_FILE_ERROR, FALSE);
}

BOOL CertGetCertificateContextProperty(PCCERT_CONTEXT pCertContext, DWORD dwPropId, void* pvData,
                                       DWORD* pcbData) {
  if (!pcbData) return Fail(E_INVALIDARG, FALSE);
  std::vector<BYTE> value;
  {
    std::lock_guard<std::mutex> lock(g_storeMutex);
    CertObject* cert = AsCert(pCertContext);
    if (!cert) return Fail(E_INVALIDARG, FALSE);
    auto at = cert->props.find(dwPropId);
    if (at == cert->props.end()) return Fail(CRYPT_E_NOT_FOUND, FALSE);
    // The value is copied so that the caller's buffer is filled after the mutex is released.
    value = at->second;
  }
  // Stored as flat bytes, this property has to be turned back into a record with a pointer to its
  // name.
  if (dwPropId == CERT_KEY_PROV_INFO_PROP_ID) return DecodeKeyProvInfo(value, pvData, pcbData);
  return CopyToBuffer(value.data(), static_cast<DWORD>(value.size()), pvData, pcbData);
}

DWORD CertGetNameStringW(PCCERT_CONTEXT pCertContext, DWORD dwType, DWORD dwFlags, void*,
                         LPWSTR pszNameString, DWORD cchNameString) {
  std::u16string name;
  {
    std::lock_guard<std::mutex> lock(g_storeMutex);
    CertObject* cert = AsCert(pCertContext);
    // The name is read under the mutex, since the X509 object belongs to the certificate. Without
    // a certificate the name stays empty and is still handed to CopyWideText.
    if (cert)
      name = Utf8ToUtf16Text(NameOf(cert->x509, dwType, (dwFlags & CERT_NAME_ISSUER_FLAG) != 0));
  }
  return CopyWideText(name, pszNameString, cchNameString);
}

}  // namespace platform
