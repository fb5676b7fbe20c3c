/*
 * Checks and stores the settings for password encryption, and carries out certificate encryption
 * up to the file key. For certificates, recipients are grouped by permissions, one random seed is
 * drawn, and each group gets an envelope holding the seed and its permissions. The file key is a
 * digest over the seed and all envelopes, so the envelopes have to be built first and kept in the
 * same order when hashed and stored. Results reach the print job through its data exchange. Seeds,
 * digests and key copies are overwritten once they are no longer needed.
 */
#include "printer/core/security_settings.h"

#include <algorithm>
#include <cstring>

#include "printer/core/CFXC_CryptLib.h"
#include "platform/ddi/last_error.h"
#include "printer/core/IFXC_DataExchange.h"

namespace {

constexpr DWORD kEncoding = platform::X509_ASN_ENCODING | platform::PKCS_7_ASN_ENCODING;

bool HasWideUnit(const CFX_WideString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    // A password is later stored as one byte per unit, so 0xFF is the limit: U+00E9 passes, U+20AC
    // does not.
    if (text.GetAt(i) > 0xFF) return true;
  }
  return false;
}

FXC_PASSWORD_CHECK Refuse(UINT message, std::vector<int> emptied, int focus) {
  FXC_PASSWORD_CHECK check;
  check.message = message;
  check.emptied = std::move(emptied);
  check.focus = focus;
  return check;
}

// Clears before it sets, so a bit named in both masks ends up set.
void Apply(DWORD* bits, DWORD clear, DWORD set) { *bits = (*bits & ~clear) | set; }

// A provider context as the certificate dialog acquires one: the default
// container, made when missing.
BOOL AcquireForEnvelope(CFXC_CryptLib* crypt, platform::HCRYPTPROV* prov) {
  if (crypt->CryptAcquireContextA(prov, nullptr, nullptr, platform::PROV_RSA_FULL, 0)) return 1;
  return crypt->CryptAcquireContextA(prov, nullptr, nullptr, platform::PROV_RSA_FULL,
                                     platform::CRYPT_NEWKEYSET);
}

}  // namespace

// The first rule broken decides the answer, so the order of the tests is the order in which the
// user meets the messages. Nothing is changed here: the result only names the message, the fields
// to empty and the field to focus.
FXC_PASSWORD_CHECK FXC_CheckPasswords(BOOL openRequired, BOOL permissionRequired,
                                      const CFX_WideString& open,
                                      const CFX_WideString& openRepeat,
                                      const CFX_WideString& permission,
                                      const CFX_WideString& permissionRepeat) {
  if (!openRequired && !permissionRequired) return Refuse(FXC_MSG_COMPLETE_SETTINGS, {}, 0);
  // Both passwords are tested for wide units before it matters which are required, so a bad unit
  // in a field that is not required is refused too. The repeats need no such test, as a required
  // password must equal its repeat.
  if (HasWideUnit(open))
    return Refuse(FXC_MSG_INVALID_PASSWORD, {IDC_PSW_OPEN_PASSWORD, IDC_PSW_OPEN_REPEAT},
                  IDC_PSW_OPEN_PASSWORD);
  if (HasWideUnit(permission))
    return Refuse(FXC_MSG_INVALID_PASSWORD, {IDC_PSW_OWNER_PASSWORD, IDC_PSW_OWNER_REPEAT},
                  IDC_PSW_OWNER_PASSWORD);
  if (openRequired) {
    if (open.IsEmpty())
      return Refuse(FXC_MSG_ENTER_OPEN_PASSWORD, {IDC_PSW_OPEN_PASSWORD}, IDC_PSW_OPEN_PASSWORD);
    if (open != openRepeat)
      return Refuse(FXC_MSG_PASSWORDS_DIFFER, {IDC_PSW_OPEN_REPEAT}, IDC_PSW_OPEN_REPEAT);
  }
  if (permissionRequired) {
    if (permission.IsEmpty()) return Refuse(FXC_MSG_ENTER_OWNER_PASSWORD, {}, IDC_PSW_OWNER_PASSWORD);
    if (permission != permissionRepeat)
      return Refuse(FXC_MSG_PASSWORDS_DIFFER, {IDC_PSW_OWNER_REPEAT}, IDC_PSW_OWNER_REPEAT);
  }
  if (openRequired && permissionRequired && !open.IsEmpty() && open == permission)
    return Refuse(FXC_MSG_PASSWORDS_IDENTICAL, {}, 0);
  return FXC_PASSWORD_CHECK();
}

BOOL FXC_WritePasswordSettings(IFXC_DataExchange* job, const FXC_PASSWORD_SETTINGS& s) {
  if (!job) return 0;
  const struct {
    const FX_WCHAR* key;
    int value;
  } numbers[] = {{FXC_KEY_ENCRYPT_METADATA, s.bEncryptMetadata},
                 {FXC_KEY_TEXT_ACCESS, s.bTextAccess},
                 {FXC_KEY_COPY_CONTEXT, s.bCopyContext},
                 {FXC_KEY_CHANGE_ALLOW, s.nChangeAllow},
                 {FXC_KEY_PRINT_ALLOW, s.nPrintAllow},
                 {FXC_KEY_CIPHER, s.nCipher},
                 {FXC_KEY_OPEN_PURVIEW, s.bOpenPurview},
                 {FXC_KEY_PERMISSION, s.bPermission}};
  // Stops at the first failed write, and the values written before it stay in the job. The
  // passwords come last and go through WriteSecret, not with the plain numbers.
  for (const auto& n : numbers) {
    if (!job->WriteInt(FXC_SECURITY_SECTION, n.key, n.value)) return 0;
  }
  return job->WriteSecret(FXC_SECURITY_SECTION, FXC_KEY_USER_PASSWORD, s.userPassword) &&
         job->WriteSecret(FXC_SECURITY_SECTION, FXC_KEY_OWNER_PASSWORD, s.ownerPassword);
}

// Builds the permission bits as PDF numbers them: 0x4 and 0x800 are for printing, 0x528 together
// for changes, 0x10 for copying, 0x200 for access by reading aids. A value outside the listed
// cases adds nothing. Print 2, change 2, copy 1 and text 0 give 0x804, 0x924, 0xB34 and at last
// 0x934.
DWORD FXC_PasswordPermissions(int printAllow, int changeAllow, int copyContext, int textAccess) {
  DWORD bits = 0;
  switch (printAllow) {
    case 0: Apply(&bits, 0x804, 0); break;
    case 1: Apply(&bits, 0x800, 0x4); break;
    case 2: Apply(&bits, 0, 0x804); break;
    default: break;
  }
  switch (changeAllow) {
    case 0: Apply(&bits, 0x528, 0); break;
    case 1: Apply(&bits, 0x428, 0x100); break;
    case 2: Apply(&bits, 0x408, 0x120); break;
    case 3: Apply(&bits, 0x128, 0x400); break;
    case 4: Apply(&bits, 0, 0x528); break;
    default: break;
  }
  if (copyContext == 0) Apply(&bits, 0x10, 0);
  if (copyContext == 1) Apply(&bits, 0, 0x210);
  // Has to follow the copy setting, which turns on 0x200 as well: text access 0 takes that bit
  // away again and leaves 0x10.
  if (textAccess == 0) Apply(&bits, 0x200, 0);
  if (textAccess == 1) Apply(&bits, 0, 0x200);
  return bits;
}

BOOL FXC_PasswordBytes(const CFX_WideString& password, CFX_ByteString* bytes) {
  std::string out;
  for (int i = 0; i < password.GetLength(); ++i) {
    const FX_WCHAR unit = password.GetAt(i);
    if (unit > 0xFF) {
      // Wipes the bytes gathered so far; *bytes is left as it was when a unit does not fit.
      platform::SecureZeroMemory(out.data(), out.size());
      return 0;
    }
    out.push_back(static_cast<char>(unit));
  }
  *bytes = CFX_ByteString(out.data(), static_cast<FX_STRSIZE>(out.size()));
  platform::SecureZeroMemory(out.data(), out.size());
  return 1;
}

void FXC_WipeSecret(CFX_WideString* text) {
  if (text->IsEmpty()) return;
  FX_WCHAR* units = text->GetBuffer(text->GetLength());
  // The size is in bytes, two for each unit. A plain memset on memory that is about to be given up
  // may be optimised away, hence the special call. Releasing with length 0 then leaves an empty
  // string.
  platform::SecureZeroMemory(units, sizeof(FX_WCHAR) * static_cast<size_t>(text->GetLength()));
  text->ReleaseBuffer(0);
}

void FXC_WipeSecret(CFX_ByteString* bytes) {
  if (bytes->IsEmpty()) return;
  char* data = bytes->GetBuffer(bytes->GetLength());
  platform::SecureZeroMemory(data, static_cast<size_t>(bytes->GetLength()));
  bytes->ReleaseBuffer(0);
}

// Starts from 0 and only adds bits, so a value without a rule grants nothing. Copying adds 0x10
// alone here, without the 0x200 that the password version adds. Printing 1, changes 2, copying 1
// and text access 1 give 0x4 + 0x120 + 0x10 + 0x200 = 0x334.
DWORD FXC_RecipientPermissions(const FXC_RECIPIENT_PERMISSIONS& r) {
  DWORD value = 0;
  if (r.printing == 1) value |= 0x4;
  if (r.printing == 2) value |= 0x804;
  static const DWORD kChanges[] = {0, 0x100, 0x120, 0x400, 0x528};
  // The bound keeps the index inside the five entries of the table.
  if (r.changes < 5) value |= kChanges[r.changes];
  if (r.copying == 1) value |= 0x10;
  if (r.textAccess == 1) value |= 0x200;
  return value;
}

// Lays out 24 bytes: the seed, then the permissions with the highest byte first and the lowest bit
// set. 0x334 becomes 00 00 03 35; unset permissions become four bytes of FF.
void FXC_BuildEnvelopeContent(const BYTE seed[20], DWORD permissions, BYTE content[24]) {
  std::memcpy(content, seed, 20);
  if (permissions == FXC_UNSET_PERMISSIONS) {
    std::memset(content + 20, 0xFF, 4);
    return;
  }
  content[20] = static_cast<BYTE>(permissions >> 24);
  content[21] = static_cast<BYTE>(permissions >> 16);
  content[22] = static_cast<BYTE>(permissions >> 8);
  content[23] = static_cast<BYTE>(permissions | 1);
}

std::vector<FXC_CERTIFICATE_GROUP> FXC_GroupCertificates(
    CFXC_CryptLib* crypt, platform::HCERTSTORE store,
    const std::map<platform::PCCERT_CONTEXT, DWORD>& permissions) {
  std::vector<FXC_CERTIFICATE_GROUP> groups;
  if (!crypt || !store) return groups;
  // Each call takes the previous certificate and gives it up, so the loop frees nothing itself,
  // and the list ends with null.
  for (platform::PCCERT_CONTEXT cert = crypt->CertEnumCertificatesInStore(store, nullptr); cert;
       cert = crypt->CertEnumCertificatesInStore(store, cert)) {
    // The lookup is by context pointer, not by the certificate's content, so the map must hold the
    // very pointers this store hands out. Groups stand in order of first appearance: values 0x334,
    // unset, 0x334 make two groups, the first with two certificates.
    auto entry = permissions.find(cert);
    const DWORD value = entry == permissions.end() ? FXC_UNSET_PERMISSIONS : entry->second;
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const FXC_CERTIFICATE_GROUP& g) { return g.permissions == value; });
    if (group == groups.end()) {
      groups.push_back(FXC_CERTIFICATE_GROUP{value, {}});
      // Adding to the vector may move its elements, so the iterator is taken again.
      group = groups.end() - 1;
    }
    // The store keeps its copies alive for as long as the groups are used.
    group->certificates.push_back(cert);
  }
  return groups;
}

BOOL FXC_DrawSeed(CFXC_CryptLib* crypt, BYTE seed[20]) {
  platform::HCRYPTPROV prov = 0;
  if (!crypt || !crypt->CryptAcquireContextA(&prov, nullptr, nullptr, platform::PROV_RSA_FULL, 0))
    return 0;
  const BOOL drawn = crypt->CryptGenRandom(prov, 20, seed);
  crypt->CryptReleaseContext(prov, 0);
  return drawn;
}

// Returns an empty string on any failure, which the caller takes as the sign to stop. The provider
// is opened first and released last, after the message that uses it.
std::string FXC_BuildEnvelope(CFXC_CryptLib* crypt, const FXC_CERTIFICATE_GROUP& group,
                              const BYTE content[24]) {
  platform::HCRYPTPROV prov = 0;
  if (!crypt || group.certificates.empty() || !AcquireForEnvelope(crypt, &prov)) return {};
  std::vector<platform::PCERT_INFO> recipients;
  for (platform::PCCERT_CONTEXT cert : group.certificates) recipients.push_back(cert->pCertInfo);
  platform::CMSG_ENVELOPED_ENCODE_INFO info = {};
  info.cbSize = sizeof(info);
  info.hCryptProv = prov;
  info.ContentEncryptionAlgorithm.pszObjId = const_cast<LPSTR>(platform::szOID_RSA_RC4);
  info.pvEncryptionAuxInfo = nullptr;
  info.cRecipients = static_cast<DWORD>(recipients.size());
  // Points into the local vector, which therefore must not change or go away before the message is
  // closed.
  info.rgpRecipients = recipients.data();
  std::string envelope;
  // The length is worked out beforehand for exactly 24 bytes of content and sizes the buffer.
  // CryptMsgGetParam then puts the real length into size, and the string is cut to it.
  DWORD size = crypt->CryptMsgCalculateEncodedLength(kEncoding, 0, platform::CMSG_ENVELOPED,
                                                     &info, nullptr, 24);
  platform::HCRYPTMSG msg =
      size ? crypt->CryptMsgOpenToEncode(kEncoding, 0, platform::CMSG_ENVELOPED, &info, nullptr,
                                         nullptr)
           : nullptr;
  // TRUE marks this as the last piece of content, which completes the message.
  if (msg && crypt->CryptMsgUpdate(msg, content, 24, TRUE)) {
    envelope.resize(size);
    if (crypt->CryptMsgGetParam(msg, platform::CMSG_CONTENT_PARAM, 0, envelope.data(), &size))
      envelope.resize(size);
    else
      envelope.clear();
  }
  if (msg) crypt->CryptMsgClose(msg);
  crypt->CryptReleaseContext(prov, 0);
  return envelope;
}

// Hashes with SHA-1 the seed, then each envelope in the order given, then four bytes of FF when
// metadata stays unencrypted. A reader has to feed in the same bytes in the same order to get the
// same key.
BOOL FXC_ComputeFileKeyDigest(CFXC_CryptLib* crypt, const BYTE seed[20],
                              const std::vector<std::string>& envelopes, BOOL metadataClear,
                              BYTE digest[20]) {
  if (!crypt) return 0;
  platform::HCRYPTPROV prov = 0;
  if (!crypt->CryptAcquireContextA(&prov, "Container", nullptr, platform::PROV_RSA_FULL, 0)) {
    // A new key container is made only when the error says there is none; any other error ends the
    // call.
    if (platform::GetLastError() != platform::NTE_BAD_KEYSET ||
        !crypt->CryptAcquireContextA(&prov, "Container", nullptr, platform::PROV_RSA_FULL,
                                     platform::CRYPT_NEWKEYSET))
      return 0;
  }
  platform::HCRYPTHASH hash = 0;
  BOOL ok = crypt->CryptCreateHash(prov, platform::CALG_SHA1, 0, 0, &hash);
  // After a failure the "ok &&" chain skips the remaining steps but still runs on to the clean-up
  // below.
  ok = ok && crypt->CryptHashData(hash, seed, 20, 0);
  for (const std::string& envelope : envelopes) {
    ok = ok && crypt->CryptHashData(hash, reinterpret_cast<const BYTE*>(envelope.data()),
                                    static_cast<DWORD>(envelope.size()), 0);
  }
  static const BYTE kClearMetadata[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  if (metadataClear) ok = ok && crypt->CryptHashData(hash, kClearMetadata, 4, 0);
  // The hash goes into a local buffer first, so digest is written only when every step worked and
  // the hash is 20 bytes long.
  BYTE value[20];
  DWORD size = sizeof(value);
  ok = ok && crypt->CryptGetHashParam(hash, platform::HP_HASHVAL, value, &size, 0) && size == 20;
  if (hash) crypt->CryptDestroyHash(hash);
  crypt->CryptReleaseContext(prov, 0);
  if (ok) std::memcpy(digest, value, 20);
  platform::SecureZeroMemory(value, sizeof(value));
  return ok;
}

FXC_CERTIFICATE_APPLY FXC_ApplyCertificateSecurity(
    CFXC_CryptLib* crypt, platform::HCERTSTORE store,
    const std::map<platform::PCCERT_CONTEXT, DWORD>& permissions, BOOL aes, BOOL metadataClear,
    IFXC_DataExchange* job, BYTE fileKey[20]) {
  // Overwritten at the start, so no earlier key is left in it when a later step fails.
  std::memset(fileKey, 0, 20);
  const std::vector<FXC_CERTIFICATE_GROUP> groups =
      FXC_GroupCertificates(crypt, store, permissions);
  if (groups.empty()) return FXC_CERTIFICATE_NO_RECIPIENTS;
  BYTE seed[20];
  if (!FXC_DrawSeed(crypt, seed)) return FXC_CERTIFICATE_NO_SEED;

  // Means "nothing has failed yet" until the job is written; the steps below replace it with their
  // own code.
  FXC_CERTIFICATE_APPLY result = FXC_CERTIFICATE_WRITTEN;
  std::vector<std::string> envelopes;
  for (const FXC_CERTIFICATE_GROUP& group : groups) {
    BYTE content[24];
    FXC_BuildEnvelopeContent(seed, group.permissions, content);
    envelopes.push_back(FXC_BuildEnvelope(crypt, group, content));
    platform::SecureZeroMemory(content, sizeof(content));
    if (envelopes.back().empty()) {
      result = FXC_CERTIFICATE_NO_ENVELOPE;
      break;
    }
  }
  BYTE digest[20];
  if (result == FXC_CERTIFICATE_WRITTEN &&
      !FXC_ComputeFileKeyDigest(crypt, seed, envelopes, metadataClear, digest))
    result = FXC_CERTIFICATE_NO_DIGEST;
  // Comes before the test of the result, so the seed is wiped on failure as well.
  platform::SecureZeroMemory(seed, sizeof(seed));
  if (result != FXC_CERTIFICATE_WRITTEN) return result;

  std::string all;
  std::string sizes;
  for (const std::string& envelope : envelopes) {
    all += envelope;
    const uint32_t n = static_cast<uint32_t>(envelope.size());
    // The envelopes are joined without separators, so their sizes are needed to split them again.
    // Each is stored as four bytes, lowest first: 500 becomes F4 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) sizes.push_back(static_cast<char>(n >> shift));
  }
  std::string key(reinterpret_cast<const char*>(digest), 20);
  // The writes run in this order and stop at the first failure, so the key, written last, is
  // stored only after all the others have succeeded. A null job ends up as not written.
  const BOOL written =
      job && job->FileExists() &&
      job->WriteStruct(FXC_SECURITY_SECTION, FXC_KEY_ENVELOPES, all.data(),
                       static_cast<UINT>(all.size())) &&
      job->WriteInt(FXC_SECURITY_SECTION, FXC_KEY_ENVELOPE_COUNT,
                    static_cast<int>(envelopes.size())) &&
      job->WriteStruct(FXC_SECURITY_SECTION, FXC_KEY_ENVELOPE_SIZES, sizes.data(),
                       static_cast<UINT>(sizes.size())) &&
      job->WriteInt(FXC_SECURITY_SECTION, FXC_KEY_ENCRYPT_METADATA, metadataClear ? 1 : 0) &&
      job->WriteInt(FXC_SECURITY_SECTION, FXC_KEY_CIPHER, aes ? 1 : 0) &&
      job->WriteProtectedData(FXC_SECURITY_SECTION, FXC_KEY_PDF_KEY, key);
  // The caller gets the key only when the whole chain succeeded, and it has to be copied before
  // the digest is wiped below.
  if (written) std::memcpy(fileKey, digest, 20);
  platform::SecureZeroMemory(digest, sizeof(digest));
  platform::SecureZeroMemory(key.data(), key.size());
  return written ? FXC_CERTIFICATE_WRITTEN : FXC_CERTIFICATE_NOT_WRITTEN;
}
