/*
 * Turns a certificate-secured file's encryption dictionary into a file key and, from that, a
 * password-style dictionary to put in its place. OnInit picks the cipher and key length, lets the
 * callback open an envelope, and hashes seed and envelopes into m_Key. The key is assigned last,
 * so a refused dictionary does not set it, though version and cipher may already have changed.
 * MakeStandardStandIn reads these fields and needs a successful OnInit first.
 */
#include "engine/pdf/CPDF_PubKeySecurityHandler.h"

#include <atomic>
#include <cstring>
#include <string>

#include "engine/core/fx_crypt.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_StandardCryptoHandler.h"

namespace {

// Shared by the whole process and atomic, so one thread can set it while another reads it. OnInit
// does not look here: it uses the callback it is passed.
std::atomic<PDF_CertDecryptProc> g_DecryptProc{nullptr};

constexpr DWORD kEnvelopeContentSize = 24;  // seed and permissions

// The volatile writes keep an optimiser from dropping them as stores to memory nobody reads again.
void Wipe(void* p, size_t size) {
  volatile BYTE* bytes = static_cast<volatile BYTE*>(p);
  while (size--) *bytes++ = 0;
}

// A crypt filter's /Length in bytes: some writers give bits, some bytes.
int FilterKeyBytes(int length) {
  if (length <= 0) return 16;
  // Below 40 the value is taken as bytes, from 40 on as bits: 16 stays 16, and 128 becomes 128 / 8
  // = 16.
  return length < 40 ? length : length / 8;
}

// A PDF literal string of arbitrary bytes.
std::string LiteralString(const BYTE* data, size_t size) {
  std::string out = "(";
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    // Parentheses and the backslash would end or change the string, and a bare carriage return
    // would be read as a line feed. Each escape adds a byte, so the output's length depends on the
    // data.
    switch (c) {
      case '(': out += "\\("; break;
      case ')': out += "\\)"; break;
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  out += ")";
  return out;
}

}  // namespace

void CPDF_PubKeySecurityHandler::SetDecryptProc(PDF_CertDecryptProc proc) { g_DecryptProc.store(proc); }

PDF_CertDecryptProc CPDF_PubKeySecurityHandler::GetDecryptProc() { return g_DecryptProc.load(); }

CPDF_PubKeySecurityHandler::~CPDF_PubKeySecurityHandler() {
  if (!m_Key.empty()) Wipe(m_Key.data(), m_Key.size());
}

BOOL CPDF_PubKeySecurityHandler::OnInit(const CPDF_Dictionary* pEncrypt, PDF_CertDecryptProc proc) {
  if (!pEncrypt || !proc || pEncrypt->GetString("Filter") != "Adobe.PubSec") return FALSE;
  const CFX_ByteString subFilter = pEncrypt->GetString("SubFilter");
  if (subFilter != "adbe.pkcs7.s3" && subFilter != "adbe.pkcs7.s4" && subFilter != "adbe.pkcs7.s5") return FALSE;
  m_Version = pEncrypt->GetInteger("V");
  int keyBytes = 5;
  const CPDF_Dictionary* pFilter = nullptr;
  if (m_Version == 1 || m_Version == 2) {
    m_Cipher = FXCIPHER_RC4;
    if (m_Version == 2) keyBytes = pEncrypt->GetInteger("Length", 40) / 8;
  } else if (m_Version == 4 || m_Version == 5) {
    m_StmF = pEncrypt->GetString("StmF", "Identity");
    m_StrF = pEncrypt->GetString("StrF", "Identity");
    m_EFF = pEncrypt->GetString("EFF");
    const CPDF_Dictionary* pCF = pEncrypt->GetDict("CF");
    // The first name that is not Identity and is found in CF supplies cipher and key length;
    // streams are tried first, then strings, then embedded files.
    for (const CFX_ByteString& name : {m_StmF, m_StrF, m_EFF}) {
      if (!pFilter && pCF && !name.IsEmpty() && name != "Identity") pFilter = pCF->GetDict(name.AsStringView());
    }
    m_CFM = pFilter ? pFilter->GetString("CFM", "None") : CFX_ByteString("None");
    if (m_CFM == "V2") {
      m_Cipher = FXCIPHER_RC4;
      keyBytes = FilterKeyBytes(pFilter->GetInteger("Length", pEncrypt->GetInteger("Length", 128)));
    } else if (m_CFM == "AESV2") {
      m_Cipher = FXCIPHER_AES;
      keyBytes = 16;
    } else if (m_CFM == "AESV3") {
      m_Cipher = FXCIPHER_AES;
      keyBytes = 32;
    } else if (m_CFM == "None" && !pFilter) {
      m_Cipher = FXCIPHER_NONE;
      keyBytes = 16;
    } else {
      return FALSE;
    }
  } else {
    return FALSE;
  }
  // Only AESV3 may go beyond 16 bytes, so a version 2 dictionary with Length 256, which gives 32,
  // is refused.
  if (keyBytes < 5 || keyBytes > 32 || (keyBytes > 16 && m_CFM != "AESV3")) return FALSE;

  // The filter's own list wins over the one in the encryption dictionary.
  const CPDF_Array* pRecipients = pFilter ? pFilter->GetArray("Recipients") : nullptr;
  if (!pRecipients) pRecipients = pEncrypt->GetArray("Recipients");
  if (!pRecipients || pRecipients->GetCount() == 0) return FALSE;
  m_bEncryptMetadata = pFilter && pFilter->KeyExist("EncryptMetadata") ? pFilter->GetBoolean("EncryptMetadata", TRUE)
                                                                         : pEncrypt->GetBoolean("EncryptMetadata", TRUE);

  // The first envelope that opens gives the seed.
  BYTE content[kEnvelopeContentSize] = {};
  bool opened = false;
  for (DWORD i = 0; i < pRecipients->GetCount() && !opened; ++i) {
    const CFX_ByteString envelope = pRecipients->GetString(i);
    if (envelope.IsEmpty()) continue;
    // Set anew for each try, since the callback writes to it; an envelope that opens with another
    // length does not count.
    DWORD length = kEnvelopeContentSize;
    opened = proc(reinterpret_cast<const BYTE*>(envelope.c_str()), static_cast<DWORD>(envelope.GetLength()), content,
                  &length) != 0 &&
             length == kEnvelopeContentSize;
  }
  if (!opened) {
    Wipe(content, sizeof content);
    return FALSE;
  }
  m_Permissions = (static_cast<DWORD>(content[20]) << 24) | (static_cast<DWORD>(content[21]) << 16) |
                  (static_cast<DWORD>(content[22]) << 8) | content[23];

  std::string hashed(reinterpret_cast<const char*>(content), 20);
  Wipe(content, sizeof content);
  // Entries that did not open go in as well, in array order: another order would give another key.
  for (DWORD i = 0; i < pRecipients->GetCount(); ++i) {
    const CFX_ByteString envelope = pRecipients->GetString(i);
    hashed.append(envelope.c_str(), static_cast<size_t>(envelope.GetLength()));
  }
  if (!m_bEncryptMetadata) hashed.append("\xFF\xFF\xFF\xFF", 4);
  BYTE digest[32] = {};
  if (keyBytes == 32)
    CRYPT_SHA256Generate(reinterpret_cast<const BYTE*>(hashed.data()), hashed.size(), digest);
  else
    CRYPT_SHA1Generate(reinterpret_cast<const BYTE*>(hashed.data()), hashed.size(), digest);
  Wipe(hashed.data(), hashed.size());
  // SHA-1 gives 20 bytes, of which a 16-byte key takes the first 16; SHA-256 gives exactly the 32
  // of the long key.
  m_Key.assign(digest, digest + keyBytes);
  Wipe(digest, sizeof digest);
  return TRUE;
}

// For AESV3 the stand-in is a revision 5 dictionary: its U holds the hash
// of the empty password with a validation salt and UE the file key under
// the key the empty password makes with the key salt, so the empty password
// yields the file key. The backend's revisions 2 to 4 make their keys with
// MD5 from the password, which no dictionary can steer: for RC4 and AESV2
// the stand-in is a dictionary of the same version and ciphers whose
// password never matches, and the reader puts the key in place itself. O
// never matches, so nobody is its owner.
BOOL CPDF_PubKeySecurityHandler::StandInYieldsKey() const { return m_CFM == "AESV3"; }

CFX_ByteString CPDF_PubKeySecurityHandler::MakeStandardStandIn(size_t length) const {
  if (m_Key.empty()) return CFX_ByteString();
  const BYTE zeros[48] = {};
  const int bits = static_cast<int>(m_Key.size()) * 8;
  const bool revision5 = StandInYieldsKey();
  const int revision = revision5 ? 5 : m_Version == 1 ? 2 : m_Version == 2 ? 3 : 4;
  // P is written as a signed number: permissions 0xFFFFF0C0 come out as -3904.
  std::string dict = "<</Filter/Standard/V " + std::to_string(m_Version) + "/R " + std::to_string(revision) +
                     "/Length " + std::to_string(bits) + "/P " + std::to_string(static_cast<int>(m_Permissions));
  if (m_Version >= 4) {
    auto filterName = [](const CFX_ByteString& name) {
      return name == "Identity" ? std::string("/Identity") : std::string("/StdCF");
    };
    if (m_Cipher != FXCIPHER_NONE)
      dict += "/CF<</StdCF<</CFM/" + std::string(m_CFM.c_str()) + "/Length " + std::to_string(m_Key.size()) + ">>>>";
    dict += "/StmF" + filterName(m_StmF) + "/StrF" + filterName(m_StrF);
    if (!m_EFF.IsEmpty()) dict += "/EFF" + filterName(m_EFF);
    if (!m_bEncryptMetadata) dict += "/EncryptMetadata false";
  }
  if (revision5) {
    const BYTE validationSalt[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    const BYTE keySalt[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // U is a 32-byte hash, then the validation salt at 32 and the key salt at 40. The password is
    // empty, so each hash runs over its salt alone.
    BYTE u[48] = {};
    CRYPT_SHA256Generate(validationSalt, sizeof validationSalt, u);
    std::memcpy(u + 32, validationSalt, 8);
    std::memcpy(u + 40, keySalt, 8);
    BYTE intermediate[32] = {};
    CRYPT_SHA256Generate(keySalt, sizeof keySalt, intermediate);
    BYTE padded[32] = {};
    std::memcpy(padded, m_Key.data(), m_Key.size());
    const BYTE iv[16] = {};
    std::vector<BYTE> ue;
    // The plain key is 32 bytes, two whole AES blocks; the size check below refuses output that
    // carries a padding block.
    const BOOL encrypted = CRYPT_AESCBCEncrypt(intermediate, 32, iv, padded, 32, FALSE, &ue);
    Wipe(padded, sizeof padded);
    Wipe(intermediate, sizeof intermediate);
    if (!encrypted || ue.size() != 32) return CFX_ByteString();
    dict += "/O" + LiteralString(zeros, 48) + "/U" + LiteralString(u, 48) + "/OE" + LiteralString(zeros, 32) + "/UE" +
            LiteralString(ue.data(), 32);
    Wipe(ue.data(), ue.size());
  } else {
    dict += "/O" + LiteralString(zeros, 32) + "/U" + LiteralString(zeros, 32);
  }
  if (dict.size() + 2 > length) {
    Wipe(dict.data(), dict.size());
    return CFX_ByteString();
  }
  // Spaces go in before the closing brackets to hit the length exactly: with 150 bytes so far and
  // a length of 200, 48 spaces and the 2 brackets fill it.
  dict.append(length - 2 - dict.size(), ' ');
  dict += ">>";
  CFX_ByteString result(dict.data(), static_cast<FX_STRSIZE>(dict.size()));
  Wipe(dict.data(), dict.size());
  return result;
}
