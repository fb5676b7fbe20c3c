/*
 * Takes the encryption request out of the job settings and applies it to the PDF writer.
 * FXC_ReadSecurityRequest fills a request with either passwords and permissions or a file key and
 * recipient envelopes, and clears the stored secrets whether or not that worked.
 * FXC_SetWriterSecurity then hands the request to the writer, building the encryption dictionary
 * itself for certificates. Failures come back as FALSE with a reason in words, which the caller
 * puts into its message.
 */
#include "printer/driver/security_pass.h"

#include <cstdint>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_StandardCryptoHandler.h"
#include "engine/pdf/CPDF_String.h"
#include "platform/crypt/crypto_api.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/security_settings.h"

namespace {

// Far beyond any real recipient list; keeps a damaged file from asking for
// absurd amounts of memory.
constexpr int kMaxEnvelopes = 4096;
// 16 MiB for all envelopes together.
constexpr uint64_t kMaxEnvelopeBytes = 16u << 20;
// 128 bits, the key length that FXC_SetWriterSecurity insists on.
constexpr size_t kFileKeyBytes = 16;

int ReadNumber(IFXC_DataExchange* job, const FX_WCHAR* key, int defaultValue) {
  return FXC_ReadJobInt(job, FXC_SECURITY_SECTION, key, defaultValue);
}


// Always FALSE, so that a check can set its reason and leave in one statement. The reason may be
// null.
BOOL Refuse(std::string* reason, const char* text) {
  if (reason) *reason = text;
  return FALSE;
}

// Collects all results first and reports them only after both local password copies are wiped, so
// no return leaves them in memory.
BOOL ReadPasswords(IFXC_DataExchange* job, FXC_SECURITY_REQUEST* r, std::string* reason) {
  const int textAccess = ReadNumber(job, FXC_KEY_TEXT_ACCESS, 1);
  const int copy = ReadNumber(job, FXC_KEY_COPY_CONTEXT, 1);
  const int change = ReadNumber(job, FXC_KEY_CHANGE_ALLOW, 4);
  const int print = ReadNumber(job, FXC_KEY_PRINT_ALLOW, 2);
  CFX_WideString user, owner;
  const BOOL read = job->ReadSecret(FXC_SECURITY_SECTION, FXC_KEY_USER_PASSWORD, &user) &&
                    job->ReadSecret(FXC_SECURITY_SECTION, FXC_KEY_OWNER_PASSWORD, &owner);
  // The standard handler of revisions 3 and 4 takes each password's bytes;
  // the Security page keeps every character within Latin-1.
  const BOOL bytes = read && FXC_PasswordBytes(user, &r->userPassword) &&
                     FXC_PasswordBytes(owner, &r->ownerPassword);
  // Has to be worked out before the wipe below, as do the permissions.
  const BOOL empty = user.IsEmpty() && owner.IsEmpty();
  // Without an owner password nothing is restricted: every bit is set but the lowest two.
  r->permissions = owner.IsEmpty() ? 0xFFFFFFFC : FXC_PasswordPermissions(print, change, copy,
                                                                          textAccess);
  FXC_WipeSecret(&user);
  FXC_WipeSecret(&owner);
  // A failed read also leaves `bytes` FALSE, so it is tested first to give the right reason.
  if (!read) return Refuse(reason, "the passwords of the job settings cannot be read");
  if (!bytes) return Refuse(reason, "a password holds characters that PDF passwords cannot");
  if (empty) return Refuse(reason, "the job settings hold no password");
  return TRUE;
}

// Envelopes are stored as one block with a separate table of their sizes; the count gives the
// table's length, and the table gives the block's.
BOOL ReadEnvelopes(IFXC_DataExchange* job, FXC_SECURITY_REQUEST* r, std::string* reason) {
  std::string key;
  // A longer key is accepted and cut to its first 16 bytes. The local copy is wiped on both ways
  // out.
  if (!job->ReadProtectedData(FXC_SECURITY_SECTION, FXC_KEY_PDF_KEY, &key) ||
      key.size() < kFileKeyBytes) {
    platform::SecureZeroMemory(key.data(), key.size());
    return Refuse(reason, "the job settings hold no usable file key");
  }
  r->fileKey.assign(key, 0, kFileKeyBytes);
  platform::SecureZeroMemory(key.data(), key.size());

  const int count = ReadNumber(job, FXC_KEY_ENVELOPE_COUNT, 0);
  if (count < 1 || count > kMaxEnvelopes)
    return Refuse(reason, "the job settings hold no recipient envelopes");
  // Four bytes for each envelope, so three envelopes need a table of 12 bytes.
  std::vector<BYTE> sizes(4 * static_cast<size_t>(count));
  if (!job->ReadStruct(FXC_SECURITY_SECTION, FXC_KEY_ENVELOPE_SIZES, sizes.data(),
                       static_cast<UINT>(sizes.size())))
    return Refuse(reason, "the envelope sizes do not match the envelope count");
  uint64_t total = 0;
  std::vector<uint32_t> lengths;
  for (int i = 0; i < count; ++i) {
    // Lowest byte first: 2C 01 00 00 is 300. The last byte is widened to unsigned, since from 0x80
    // up it would not fit a signed int once shifted.
    const uint32_t n = sizes[4 * i] | (sizes[4 * i + 1] << 8) | (sizes[4 * i + 2] << 16) |
                       (static_cast<uint32_t>(sizes[4 * i + 3]) << 24);
    // An empty envelope opens for nobody.
    if (n == 0) return Refuse(reason, "a recipient envelope is empty");
    // Summed in 64 bits: 4096 sizes of nearly 4 GiB still fit, so the total cannot wrap round and
    // slip under the limit.
    total += n;
    lengths.push_back(n);
  }
  // Must come before the block is allocated, as the sizes are only what the settings claim.
  if (total > kMaxEnvelopeBytes) return Refuse(reason, "the envelopes are too large");
  std::string all(static_cast<size_t>(total), '\0');
  if (!job->ReadStruct(FXC_SECURITY_SECTION, FXC_KEY_ENVELOPES, all.data(),
                       static_cast<UINT>(all.size())))
    return Refuse(reason, "the envelope sizes do not add up to the envelopes");
  size_t at = 0;
  // Sizes 300 and 200 cut the block at 0 and 300. The total is the sum of these sizes, so the last
  // piece ends where the block does.
  for (uint32_t n : lengths) {
    r->envelopes.push_back(all.substr(at, n));
    at += n;
  }
  return TRUE;
}

}  // namespace

// Wipes the secrets on every way out of the caller, early returns included.
FXC_SECURITY_REQUEST::~FXC_SECURITY_REQUEST() {
  FXC_WipeSecret(&userPassword);
  FXC_WipeSecret(&ownerPassword);
  platform::SecureZeroMemory(fileKey.data(), fileKey.size());
}

// Sets the type to none and overwrites both passwords and the file key. The envelopes and the
// permission settings stay.
void FXC_ClearSecuritySettings(IFXC_DataExchange* job) {
  if (!job || !job->FileExists()) return;
  job->WriteInt(FXC_SECURITY_SECTION, FXC_KEY_ENCRYPT_TYPE, FXC_ENCRYPT_NONE);
  for (const FX_WCHAR* key : {FXC_KEY_USER_PASSWORD, FXC_KEY_OWNER_PASSWORD, FXC_KEY_PDF_KEY})
    job->WriteString(FXC_SECURITY_SECTION, key, u"");
}

BOOL FXC_ReadSecurityRequest(IFXC_DataExchange* job, FXC_SECURITY_REQUEST* request,
                             std::string* reason) {
  if (!job || !job->FileExists()) return Refuse(reason, "the job settings file is missing");
  int type = 0;
  job->ReadInt(FXC_SECURITY_SECTION, FXC_KEY_ENCRYPT_TYPE, &type, 0);
  // The type is reset as soon as it is known, before anything that can fail, so the request is not
  // met again by a later read.
  job->WriteInt(FXC_SECURITY_SECTION, FXC_KEY_ENCRYPT_TYPE, FXC_ENCRYPT_NONE);
  request->aes = ReadNumber(job, FXC_KEY_CIPHER, 0) != 0;
  // The setting is stored the other way round: 0, also the default, means that metadata is
  // encrypted.
  request->encryptMetadata = ReadNumber(job, FXC_KEY_ENCRYPT_METADATA, 0) == 0;
  // An unknown type becomes 0: neither reader runs, and the result is TRUE with no security asked
  // for.
  request->type = type == FXC_ENCRYPT_PASSWORD || type == FXC_ENCRYPT_CERTIFICATE ? type : 0;
  BOOL ok = TRUE;
  if (request->type == FXC_ENCRYPT_PASSWORD) ok = ReadPasswords(job, request, reason);
  if (request->type == FXC_ENCRYPT_CERTIFICATE) ok = ReadEnvelopes(job, request, reason);
  // Secrets are used once.
  FXC_ClearSecuritySettings(job);
  return ok;
}

// Builds the dictionary for public-key security, with each envelope as one string in the
// Recipients array. The cipher named here must be the one the handler is set up with, so both come
// from request.aes.
CPDF_Dictionary* FXC_BuildPubSecDictionary(const std::vector<std::string>& envelopes, BOOL aes,
                                           BOOL encryptMetadata) {
  auto* recipients = new CPDF_Array;
  for (const std::string& envelope : envelopes)
    recipients->Add(new CPDF_String(
        CFX_ByteString(envelope.data(), static_cast<FX_STRSIZE>(envelope.size())), TRUE));
  auto* filter = new CPDF_Dictionary;
  // AESV2 is AES with a 128-bit key, V2 is RC4.
  filter->SetAtName("CFM", aes ? "AESV2" : "V2");
  filter->SetAt("Recipients", recipients);
  auto* filters = new CPDF_Dictionary;
  filters->SetAt("DefaultCryptFilter", filter);
  auto* encrypt = new CPDF_Dictionary;
  encrypt->SetAtName("Filter", "Adobe.PubSec");
  // With this subfilter the recipients stand in the crypt filter and not in the encryption
  // dictionary itself.
  encrypt->SetAtName("SubFilter", "adbe.pkcs7.s5");
  // Version 4 takes its ciphers from the CF dictionary; StmF and StrF below choose the entry for
  // streams and strings, so both must use the name set in `filters`.
  encrypt->SetAtInteger("V", 4);
  encrypt->SetAtInteger("R", 131102);
  encrypt->SetAt("CF", filters);
  encrypt->SetAtName("StmF", "DefaultCryptFilter");
  encrypt->SetAtName("StrF", "DefaultCryptFilter");
  encrypt->SetAtBoolean("EncryptMetadata", encryptMetadata ? TRUE : FALSE);
  return encrypt;
}

// Passwords are left to the writer's own standard security, while certificates need a dictionary
// and a handler made here. With no encryption asked for it returns TRUE and leaves the writer as
// it was.
BOOL FXC_SetWriterSecurity(CPDF_Document* doc, CPDF_Creator* creator,
                           const FXC_SECURITY_REQUEST& request,
                           std::unique_ptr<CPDF_StandardCryptoHandler>* handler,
                           std::string* reason) {
  const int cipher = request.aes ? FXCIPHER_AES : FXCIPHER_RC4;
  if (request.type == FXC_ENCRYPT_PASSWORD) {
    if (!creator->SetStandardSecurity(request.permissions, request.userPassword,
                                      request.ownerPassword, cipher, 16, request.encryptMetadata))
      return Refuse(reason, "the writer refused the password security");
    return TRUE;
  }
  if (request.type != FXC_ENCRYPT_CERTIFICATE) return TRUE;
  CPDF_Dictionary* encrypt =
      FXC_BuildPubSecDictionary(request.envelopes, request.aes, request.encryptMetadata);
  if (!doc->AddIndirectObject(encrypt))
    return Refuse(reason, "the encryption dictionary cannot be added");
  auto made = std::make_unique<CPDF_StandardCryptoHandler>();
  // The length is checked before Init, which is told to read 16 bytes whatever the string holds.
  if (request.fileKey.size() != 16 ||
      !made->Init(cipher, reinterpret_cast<const BYTE*>(request.fileKey.data()), 16))
    return Refuse(reason, "the file key cannot be used");
  // Drops the security the writer already has before the certificate security is set.
  creator->RemoveSecurity();
  // The writer gets a plain pointer; ownership goes to the caller through `handler`, and only once
  // the writer has accepted it.
  if (!creator->SetCustomSecurity(encrypt, made.get(), request.encryptMetadata))
    return Refuse(reason, "the writer refused the certificate security");
  *handler = std::move(made);
  return TRUE;
}
