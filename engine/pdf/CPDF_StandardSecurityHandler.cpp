#include "engine/pdf/CPDF_StandardSecurityHandler.h"

#include <algorithm>

#include "engine/core/fx_crypt.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_StandardCryptoHandler.h"
#include "engine/pdf/CPDF_String.h"

namespace {

const BYTE kPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                           0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                           0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

using Bytes = std::vector<BYTE>;

Bytes Padded(const CFX_ByteString& password) {
  Bytes out(password.raw_str(), password.raw_str() + std::min<FX_STRSIZE>(password.GetLength(), 32));
  out.insert(out.end(), kPadding, kPadding + (32 - out.size()));
  return out;
}

Bytes Md5(const Bytes& data) {
  BYTE digest[16];
  CRYPT_MD5Generate(data.data(), data.size(), digest);
  return Bytes(digest, digest + 16);
}

Bytes Sha256(const Bytes& data) {
  BYTE digest[32];
  CRYPT_SHA256Generate(data.data(), data.size(), digest);
  return Bytes(digest, digest + 32);
}

Bytes Concat(std::initializer_list<const Bytes*> parts) {
  Bytes out;
  for (const Bytes* p : parts) out.insert(out.end(), p->begin(), p->end());
  return out;
}

// RC4 with the key, then (revision 3 and up) nineteen more passes with the
// key XORed with the pass number.
void Rc4Passes(const Bytes& key, bool more, Bytes* data) {
  CRYPT_ArcFourCryptBlock(data->data(), data->size(), key.data(), key.size());
  for (int i = 1; more && i <= 19; ++i) {
    Bytes k = key;
    for (BYTE& b : k) b ^= static_cast<BYTE>(i);
    CRYPT_ArcFourCryptBlock(data->data(), data->size(), k.data(), k.size());
  }
}

Bytes Random(size_t n) {
  Bytes out(n);
  if (!CRYPT_RandomBytes(out.data(), n)) out.clear();
  return out;
}

// One AES-256 block operation without chaining (a zero vector, no padding).
bool Aes256NoChain(const Bytes& key, const Bytes& data, Bytes* out) {
  const BYTE zero[16] = {0};
  return CRYPT_AESCBCEncrypt(key.data(), key.size(), zero, data.data(), data.size(), FALSE, out);
}

// The password hash of revision 6 (SHA-256, -384 and -512 rounds over
// AES-128 encrypted repetitions); revision 5 is the plain SHA-256.
Bytes PasswordHash(int revision, const Bytes& password, const Bytes& salt, const Bytes& udata) {
  Bytes k = Sha256(Concat({&password, &salt, &udata}));
  if (revision < 6) return k;
  for (int round = 0;; ++round) {
    Bytes block = Concat({&password, &k, &udata});
    Bytes k1;
    k1.reserve(block.size() * 64);
    for (int i = 0; i < 64; ++i) k1.insert(k1.end(), block.begin(), block.end());
    Bytes e;
    if (!CRYPT_AESCBCEncrypt(k.data(), 16, k.data() + 16, k1.data(), k1.size(), FALSE, &e)) return Bytes();
    unsigned sum = 0;
    for (int i = 0; i < 16; ++i) sum += e[i];
    if (sum % 3 == 0) {
      k = Sha256(e);
    } else if (sum % 3 == 1) {
      BYTE d[48];
      CRYPT_SHA384Generate(e.data(), e.size(), d);
      k.assign(d, d + 48);
    } else {
      BYTE d[64];
      CRYPT_SHA512Generate(e.data(), e.size(), d);
      k.assign(d, d + 64);
    }
    if (round >= 63 && e.back() <= round - 31) break;
  }
  k.resize(32);
  return k;
}

Bytes Truncated127(const CFX_ByteString& password) {
  return Bytes(password.raw_str(), password.raw_str() + std::min<FX_STRSIZE>(password.GetLength(), 127));
}

// U and UE for a user password (fresh salts).
bool MakeUserEntries(int revision, const CFX_ByteString& password, const Bytes& key, Bytes* u, Bytes* ue) {
  const Bytes pw = Truncated127(password), none;
  const Bytes validation = Random(8), keySalt = Random(8);
  if (validation.empty() || keySalt.empty()) return false;
  const Bytes hash = PasswordHash(revision, pw, validation, none);
  *u = Concat({&hash, &validation, &keySalt});
  const Bytes intermediate = PasswordHash(revision, pw, keySalt, none);
  return hash.size() == 32 && intermediate.size() == 32 && Aes256NoChain(intermediate, key, ue);
}

// O and OE for an owner password, bound to U (fresh salts).
bool MakeOwnerEntries(int revision, const CFX_ByteString& password, const Bytes& key, const Bytes& u, Bytes* o,
                      Bytes* oe) {
  const Bytes pw = Truncated127(password);
  const Bytes validation = Random(8), keySalt = Random(8);
  if (validation.empty() || keySalt.empty()) return false;
  const Bytes hash = PasswordHash(revision, pw, validation, u);
  *o = Concat({&hash, &validation, &keySalt});
  const Bytes intermediate = PasswordHash(revision, pw, keySalt, u);
  return hash.size() == 32 && intermediate.size() == 32 && Aes256NoChain(intermediate, key, oe);
}

bool MakePerms(const Bytes& key, int32_t p, bool encryptMetadata, Bytes* perms) {
  Bytes block = {BYTE(p), BYTE(p >> 8), BYTE(p >> 16), BYTE(p >> 24), 0xFF, 0xFF, 0xFF, 0xFF,
                 BYTE(encryptMetadata ? 'T' : 'F'), 'a', 'd', 'b'};
  const Bytes tail = Random(4);
  if (tail.empty()) return false;
  block.insert(block.end(), tail.begin(), tail.end());
  return Aes256NoChain(key, block, perms);
}

CPDF_String* HexString(const Bytes& b) {
  return new CPDF_String(CFX_ByteString(b.data(), static_cast<FX_STRSIZE>(b.size())), TRUE);
}

void AddCryptFilter(CPDF_Dictionary* dict, const char* method, int lengthBytes) {
  auto* stdcf = new CPDF_Dictionary;
  stdcf->SetAtName("CFM", method);
  stdcf->SetAtInteger("Length", lengthBytes);
  stdcf->SetAtName("AuthEvent", "DocOpen");
  auto* cf = new CPDF_Dictionary;
  cf->SetAt("StdCF", stdcf);
  dict->SetAt("CF", cf);
  dict->SetAtName("StmF", "StdCF");
  dict->SetAtName("StrF", "StdCF");
}

}  // namespace

std::unique_ptr<CPDF_Dictionary> CPDF_StandardSecurityHandler::BuildEncryptDict(
    const CFX_ByteString& userPassword, const CFX_ByteString& ownerPassword, DWORD permissions, int cipher,
    int keyBytes, BOOL bEncryptMetadata, const CFX_ByteString& id0, std::vector<BYTE>* pFileKey, BOOL bRevision6) {
  if (!pFileKey) return nullptr;
  const bool rc4 = cipher == FXCIPHER_RC4;
  const bool aes = cipher == FXCIPHER_AES;
  if (!(rc4 && (keyBytes == 5 || keyBytes == 16)) && !(aes && (keyBytes == 16 || keyBytes == 32))) return nullptr;
  const CFX_ByteString& owner = ownerPassword.IsEmpty() ? userPassword : ownerPassword;
  const int32_t p = static_cast<int32_t>(permissions);
  auto dict = std::make_unique<CPDF_Dictionary>();
  dict->SetAtName("Filter", "Standard");

  if (aes && keyBytes == 32) {
    // Revisions 5 and 6: hashes over password and salts; the file key is random.
    const int revision = bRevision6 ? 6 : 5;
    const Bytes key = Random(32);
    Bytes u, ue, o, oe, perms;
    if (key.empty() || !MakeUserEntries(revision, userPassword, key, &u, &ue) ||
        !MakeOwnerEntries(revision, owner, key, u, &o, &oe) || !MakePerms(key, p, bEncryptMetadata != 0, &perms))
      return nullptr;
    dict->SetAtInteger("V", 5);
    dict->SetAtInteger("R", revision);
    dict->SetAtInteger("Length", 256);
    AddCryptFilter(dict.get(), "AESV3", 32);
    dict->SetAt("O", HexString(o));
    dict->SetAt("U", HexString(u));
    dict->SetAt("OE", HexString(oe));
    dict->SetAt("UE", HexString(ue));
    dict->SetAtInteger("P", p);
    dict->SetAt("Perms", HexString(perms));
    if (!bEncryptMetadata) dict->SetAtBoolean("EncryptMetadata", FALSE);
    *pFileKey = key;
    return dict;
  }

  // Revisions 2 to 4: MD5 and RC4 over the padded passwords.
  const bool cryptFilters = aes || !bEncryptMetadata;
  const int revision = cryptFilters ? 4 : (keyBytes == 5 ? 2 : 3);
  const bool r3 = revision >= 3;
  Bytes ownerKey = Md5(Padded(owner));
  for (int i = 0; r3 && i < 50; ++i) ownerKey = Md5(ownerKey);
  ownerKey.resize(keyBytes);
  Bytes o = Padded(userPassword);
  Rc4Passes(ownerKey, r3, &o);

  Bytes seed = Padded(userPassword);
  seed.insert(seed.end(), o.begin(), o.end());
  for (int i = 0; i < 4; ++i) seed.push_back(static_cast<BYTE>(static_cast<uint32_t>(p) >> (8 * i)));
  seed.insert(seed.end(), id0.raw_str(), id0.raw_str() + id0.GetLength());
  if (revision >= 4 && !bEncryptMetadata) seed.insert(seed.end(), {0xFF, 0xFF, 0xFF, 0xFF});
  Bytes key = Md5(seed);
  for (int i = 0; r3 && i < 50; ++i) key = Md5(Bytes(key.begin(), key.begin() + keyBytes));
  key.resize(keyBytes);

  Bytes u;
  if (r3) {
    Bytes check(kPadding, kPadding + 32);
    check.insert(check.end(), id0.raw_str(), id0.raw_str() + id0.GetLength());
    u = Md5(check);
    Rc4Passes(key, true, &u);
    const Bytes filler = Random(16);
    if (filler.empty()) return nullptr;
    u.insert(u.end(), filler.begin(), filler.end());
  } else {
    u.assign(kPadding, kPadding + 32);
    Rc4Passes(key, false, &u);
  }

  dict->SetAtInteger("V", cryptFilters ? 4 : (revision == 2 ? 1 : 2));
  dict->SetAtInteger("R", revision);
  dict->SetAtInteger("Length", keyBytes * 8);
  if (cryptFilters) AddCryptFilter(dict.get(), aes ? "AESV2" : "V2", keyBytes);
  dict->SetAt("O", HexString(o));
  dict->SetAt("U", HexString(u));
  dict->SetAtInteger("P", p);
  if (!bEncryptMetadata) dict->SetAtBoolean("EncryptMetadata", FALSE);
  *pFileKey = key;
  return dict;
}

std::unique_ptr<CPDF_Dictionary> CPDF_StandardSecurityHandler::UpdateAES256Dict(
    const CPDF_Dictionary* pCurrent, const std::vector<BYTE>& fileKey, DWORD permissions, BOOL bEncryptMetadata,
    BOOL bChangeUser, const CFX_ByteString& userPassword, BOOL bChangeOwner, const CFX_ByteString& ownerPassword) {
  if (!pCurrent || fileKey.size() != 32) return nullptr;
  const int revision = pCurrent->GetInteger("R");
  if (revision != 5 && revision != 6) return nullptr;
  std::unique_ptr<CPDF_Dictionary> dict(static_cast<CPDF_Dictionary*>(pCurrent->Clone(TRUE)));
  const int32_t p = static_cast<int32_t>((permissions & ~3u) | 0xFFFFF0C0u);
  dict->SetAtInteger("P", p);
  if (bEncryptMetadata)
    dict->RemoveAt("EncryptMetadata");
  else
    dict->SetAtBoolean("EncryptMetadata", FALSE);
  Bytes perms;
  if (!MakePerms(fileKey, p, bEncryptMetadata != 0, &perms)) return nullptr;
  dict->SetAt("Perms", HexString(perms));
  if (bChangeUser) {
    Bytes u, ue, o, oe;
    const CFX_ByteString& owner = ownerPassword.IsEmpty() ? userPassword : ownerPassword;
    if (!MakeUserEntries(revision, userPassword, fileKey, &u, &ue) ||
        !MakeOwnerEntries(revision, owner, fileKey, u, &o, &oe))
      return nullptr;
    dict->SetAt("U", HexString(u));
    dict->SetAt("UE", HexString(ue));
    dict->SetAt("O", HexString(o));
    dict->SetAt("OE", HexString(oe));
  } else if (bChangeOwner) {
    CFX_ByteString current = dict->GetString("U");
    Bytes u(current.raw_str(), current.raw_str() + std::min<FX_STRSIZE>(current.GetLength(), 48));
    if (u.size() != 48) return nullptr;
    Bytes o, oe;
    if (!MakeOwnerEntries(revision, ownerPassword, fileKey, u, &o, &oe)) return nullptr;
    dict->SetAt("O", HexString(o));
    dict->SetAt("OE", HexString(oe));
  }
  return dict;
}

namespace {

int RevisionOf(const CPDF_Dictionary* dict) { return dict ? dict->GetInteger("R") : 0; }

Bytes StringBytes(const CPDF_Dictionary* dict, const char* key) {
  const CFX_ByteString s = dict->GetString(key);
  return Bytes(s.raw_str(), s.raw_str() + s.GetLength());
}

// Key bytes of revisions 2 to 4: /Length in bits (40 by default), 5 for
// revision 2.
size_t KeyBytesOf(const CPDF_Dictionary* dict) {
  if (RevisionOf(dict) == 2) return 5;
  int bits = dict->GetInteger("Length");
  if (bits <= 0) bits = 40;
  if (bits < 40 || bits > 128 || bits % 8) return 16;
  return static_cast<size_t>(bits / 8);
}

// Algorithm 2: the file key for a user password (revisions 2 to 4).
Bytes FileKeyR2to4(const CPDF_Dictionary* dict, const CFX_ByteString& id0, const Bytes& paddedUser) {
  const int revision = RevisionOf(dict);
  const size_t n = KeyBytesOf(dict);
  const int32_t p = dict->GetInteger("P");
  Bytes seed = paddedUser;
  const Bytes o = StringBytes(dict, "O");
  seed.insert(seed.end(), o.begin(), o.end());
  for (int i = 0; i < 4; ++i) seed.push_back(static_cast<BYTE>(static_cast<uint32_t>(p) >> (8 * i)));
  seed.insert(seed.end(), id0.raw_str(), id0.raw_str() + id0.GetLength());
  const bool clearMetadata = dict->KeyExist("EncryptMetadata") && !dict->GetBoolean("EncryptMetadata", TRUE);
  if (revision >= 4 && clearMetadata) seed.insert(seed.end(), {0xFF, 0xFF, 0xFF, 0xFF});
  Bytes key = Md5(seed);
  for (int i = 0; revision >= 3 && i < 50; ++i) key = Md5(Bytes(key.begin(), key.begin() + n));
  key.resize(n);
  return key;
}

// Algorithms 6 and 4/5: the bytes are the user password.
bool IsUserPasswordR2to4(const CPDF_Dictionary* dict, const CFX_ByteString& id0, const Bytes& paddedUser) {
  const Bytes key = FileKeyR2to4(dict, id0, paddedUser);
  const Bytes u = StringBytes(dict, "U");
  if (u.size() < 32) return false;
  if (RevisionOf(dict) == 2) {
    Bytes check(kPadding, kPadding + 32);
    Rc4Passes(key, false, &check);
    return std::equal(check.begin(), check.end(), u.begin());
  }
  Bytes check(kPadding, kPadding + 32);
  check.insert(check.end(), id0.raw_str(), id0.raw_str() + id0.GetLength());
  check = Md5(check);
  Rc4Passes(key, true, &check);
  return std::equal(check.begin(), check.begin() + 16, u.begin());
}

// Algorithm 7's first half: the padded user password that O holds for an
// owner password.
Bytes UserFromOwnerR2to4(const CPDF_Dictionary* dict, const CFX_ByteString& owner) {
  const int revision = RevisionOf(dict);
  Bytes key = Md5(Padded(owner));
  for (int i = 0; revision >= 3 && i < 50; ++i) key = Md5(key);
  key.resize(KeyBytesOf(dict));
  Bytes user = StringBytes(dict, "O");
  if (user.size() < 32) return Bytes();
  user.resize(32);
  if (revision == 2) {
    CRYPT_ArcFourCryptBlock(user.data(), user.size(), key.data(), key.size());
    return user;
  }
  for (int i = 19; i >= 0; --i) {
    Bytes k = key;
    for (BYTE& b : k) b ^= static_cast<BYTE>(i);
    CRYPT_ArcFourCryptBlock(user.data(), user.size(), k.data(), k.size());
  }
  return user;
}

bool MatchesHash(int revision, const CFX_ByteString& password, const Bytes& entry, const Bytes& udata) {
  if (entry.size() < 40) return false;
  const Bytes salt(entry.begin() + 32, entry.begin() + 40);
  const Bytes hash = PasswordHash(revision, Truncated127(password), salt, udata);
  return hash.size() == 32 && std::equal(hash.begin(), hash.end(), entry.begin());
}

}  // namespace

BOOL CPDF_StandardSecurityHandler::CheckPassword(const CPDF_Dictionary* pEncrypt, const CFX_ByteString& id0,
                                                 const CFX_ByteString& password, BOOL bOwner) {
  if (!pEncrypt || pEncrypt->GetString("Filter") != "Standard") return FALSE;
  const int revision = RevisionOf(pEncrypt);
  if (revision >= 5) {
    const Bytes u = StringBytes(pEncrypt, "U");
    if (!bOwner) return MatchesHash(revision, password, u, Bytes());
    if (u.size() < 48) return FALSE;
    return MatchesHash(revision, password, StringBytes(pEncrypt, "O"), Bytes(u.begin(), u.begin() + 48));
  }
  if (revision < 2) return FALSE;
  if (!bOwner) return IsUserPasswordR2to4(pEncrypt, id0, Padded(password));
  const Bytes user = UserFromOwnerR2to4(pEncrypt, password);
  return !user.empty() && IsUserPasswordR2to4(pEncrypt, id0, user);
}

CFX_ByteString CPDF_StandardSecurityHandler::GetUserPasswordFromOwner(const CPDF_Dictionary* pEncrypt,
                                                                      const CFX_ByteString& ownerPassword) {
  const int revision = RevisionOf(pEncrypt);
  if (!pEncrypt || revision < 2 || revision > 4) return CFX_ByteString();
  const Bytes user = UserFromOwnerR2to4(pEncrypt, ownerPassword);
  return CFX_ByteString(user.data(), static_cast<FX_STRSIZE>(user.size()));
}

CFX_ByteString CPDF_StandardSecurityHandler::StripPasswordPadding(const CFX_ByteString& padded) {
  const FX_STRSIZE n = padded.GetLength();
  if (n < 32) return padded;
  for (FX_STRSIZE at = 0; at < 32; ++at) {
    const FX_STRSIZE rest = 32 - at;
    if (std::equal(padded.raw_str() + at, padded.raw_str() + 32, kPadding) && rest > 0)
      return CFX_ByteString(padded.raw_str(), at);
  }
  return CFX_ByteString(padded.raw_str(), 32);
}
