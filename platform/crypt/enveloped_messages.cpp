// Enveloped messages: encoding content for recipients' certificates and
// decoding and decrypting it with a provider's key.

#include <openssl/cms.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/crypt/crypto_objects.h"

namespace platform {
namespace {

using namespace crypt_internal;

// Builds and opens CMS enveloped messages behind a CryptoAPI handle. One MsgObject carries a
// message from opening to closing, and its decode flag, set at opening, fixes the direction. When
// encoding, CryptMsgUpdate gathers plaintext in content and its final call turns that into DER in
// encoded. When decoding, the gathered bytes are the DER, the final call parses them into cms, and
// CryptMsgControl then decrypts into content. CryptMsgGetParam hands out the outcome and reports
// the message as not ready when asked too early.
struct MsgObject {
  static constexpr uint32_t kMagic = 0x434D5347;  // "CMSG"
  uint32_t magic = kMagic;
  std::string cipherOid;
  std::vector<std::vector<BYTE>> recipients;  // DER certificates
  // Holds plaintext while encoding. While decoding it holds the DER input until the final update,
  // is then emptied, and receives the plaintext once CryptMsgControl succeeds.
  std::string content;
  bool final = false;
  // Stays empty when encoding the envelope fails, which is how CryptMsgGetParam recognises a
  // finished message without a result.
  std::vector<BYTE> encoded;
  // Decoding: the message read, and its clear content once decrypted.
  bool decode = false;
  // Owned by this object and set only after the input proved to be an enveloped message, so a
  // non-null value implies the type has been checked.
  CMS_ContentInfo* cms = nullptr;
  bool decrypted = false;
  ~MsgObject() {
    magic = 0;
    OPENSSL_cleanse(content.data(), content.size());
    CMS_ContentInfo_free(cms);
  }
};

MsgObject* AsMsg(HCRYPTMSG msg) { return ObjectOf<MsgObject>(msg); }

// Reads what an envelope needs from the encoding information; false (with
// the error set) when it is not usable.
bool ReadEnvelopeInfo(DWORD encoding, DWORD msgType, const void* info, MsgObject* msg) {
  if (msgType != CMSG_ENVELOPED) return Fail(CRYPT_E_INVALID_MSG_TYPE, false);
  if (!(encoding & PKCS_7_ASN_ENCODING) || !info) return Fail(E_INVALIDARG, false);
  const auto* envelope = static_cast<const CMSG_ENVELOPED_ENCODE_INFO*>(info);
  // A larger cbSize is accepted; a smaller one would mean that fields read below may not exist.
  if (envelope->cbSize < sizeof(CMSG_ENVELOPED_ENCODE_INFO) ||
      !envelope->ContentEncryptionAlgorithm.pszObjId || envelope->cRecipients == 0 ||
      !envelope->rgpRecipients)
    return Fail(E_INVALIDARG, false);
  msg->cipherOid = envelope->ContentEncryptionAlgorithm.pszObjId;
  for (DWORD i = 0; i < envelope->cRecipients; ++i) {
    const CERT_INFO* recipient = envelope->rgpRecipients[i];
    if (!recipient || !recipient->Encoded.pbData || !recipient->Encoded.cbData)
      return Fail(E_INVALIDARG, false);
    // Only presence is checked here. The bytes are first parsed in EncodeEnvelope, so a malformed
    // certificate passes opening and fails at the final update.
    msg->recipients.emplace_back(recipient->Encoded.pbData,
                                 recipient->Encoded.pbData + recipient->Encoded.cbData);
  }
  return true;
}

// The DER EnvelopedData of `content` for the message's recipients.
bool EncodeEnvelope(const MsgObject& msg, const std::string& content, std::vector<BYTE>* out) {
  OSSL_LIB_CTX* libctx = MessageLibraryContext();
  if (!libctx) return Fail(NTE_FAIL, false);
  // The object identifier itself serves as the algorithm name for the fetch. An identifier without
  // a cipher is therefore noticed here, not when the message is opened.
  std::unique_ptr<EVP_CIPHER, CipherFree> cipher(
      EVP_CIPHER_fetch(libctx, msg.cipherOid.c_str(), nullptr));
  if (!cipher) return Fail(CRYPT_E_UNKNOWN_ALGO, false);
  std::unique_ptr<CMS_ContentInfo, CmsFree> cms(
      CMS_EnvelopedData_create_ex(cipher.get(), libctx, nullptr));
  if (!cms) return Fail(CRYPT_E_MSG_ERROR, false);
  for (const std::vector<BYTE>& der : msg.recipients) {
    // Creating the certificate beforehand ties it to libctx; d2i_X509 then fills this object
    // instead of making one in the default context.
    X509* x509 = X509_new_ex(libctx, nullptr);
    // d2i_X509 advances the pointer it is given, so it gets a copy.
    const unsigned char* p = der.data();
    if (!x509 || !d2i_X509(&x509, &p, static_cast<long>(der.size()))) {
      X509_free(x509);
      return Fail(CRYPT_E_ASN1_BADTAG, false);
    }
    // Flags of 0 identify the recipient by issuer and serial number, the form GetRecipientInfo
    // looks for. The call takes its own reference, so the local one is released whether or not it
    // succeeded.
    const bool added = CMS_add1_recipient_cert(cms.get(), x509, 0) != nullptr;
    X509_free(x509);
    if (!added) return Fail(CRYPT_E_MSG_ERROR, false);
  }
  // The encrypted content goes inside the message.
  CMS_set_detached(cms.get(), 0);
  std::unique_ptr<BIO, BioFree> in(
      BIO_new_mem_buf(content.data(), static_cast<int>(content.size())));
  // CMS_BINARY keeps the content byte for byte; without it line endings would be converted as for
  // MIME text.
  if (!in || !CMS_final(cms.get(), in.get(), nullptr, CMS_BINARY))
    return Fail(CRYPT_E_MSG_ERROR, false);
  // A null pointer makes i2d allocate the buffer, which then has to go back through OPENSSL_free.
  unsigned char* bytes = nullptr;
  const int size = i2d_CMS_ContentInfo(cms.get(), &bytes);
  if (size <= 0) return Fail(CRYPT_E_MSG_ERROR, false);
  out->assign(bytes, bytes + size);
  OPENSSL_free(bytes);
  return true;
}

// Reads the DER message gathered in `content`; FALSE unless it is an
// enveloped message.
BOOL ParseDecodedMessage(MsgObject* msg) {
  OSSL_LIB_CTX* libctx = MessageLibraryContext();
  if (!libctx) return Fail(NTE_FAIL, FALSE);
  CMS_ContentInfo* cms = CMS_ContentInfo_new_ex(libctx, nullptr);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(msg->content.data());
  const unsigned char* end = p + msg->content.size();
  // The message must fill the input exactly: 500 bytes of valid DER followed by one more byte are
  // refused, because p then stops one short of end.
  if (!cms || !d2i_CMS_ContentInfo(&cms, &p, static_cast<long>(msg->content.size())) || p != end) {
    CMS_ContentInfo_free(cms);
    return Fail(CRYPT_E_ASN1_BADTAG, FALSE);
  }
  if (OBJ_obj2nid(CMS_get0_type(cms)) != NID_pkcs7_enveloped) {
    CMS_ContentInfo_free(cms);
    return Fail(CRYPT_E_INVALID_MSG_TYPE, FALSE);
  }
  msg->cms = cms;
  return TRUE;
}

// Returns a pointer borrowed from msg->cms, not to be freed. It is null before a message is parsed
// and for an index past the end: with two recipients, 0 and 1 are valid and 2 is not.
CMS_RecipientInfo* RecipientAt(MsgObject* msg, DWORD index) {
  STACK_OF(CMS_RecipientInfo)* infos = msg->cms ? CMS_get0_RecipientInfos(msg->cms) : nullptr;
  if (!infos || index >= static_cast<DWORD>(sk_CMS_RecipientInfo_num(infos))) return nullptr;
  return sk_CMS_RecipientInfo_value(infos, static_cast<int>(index));
}

// The recipient's issuer and serial number as a CERT_INFO laid out in the
// caller's buffer.
BOOL GetRecipientInfo(MsgObject* msg, DWORD index, void* pvData, DWORD* pcbData) {
  CMS_RecipientInfo* ri = RecipientAt(msg, index);
  ASN1_OCTET_STRING* keyId = nullptr;
  X509_NAME* issuer = nullptr;
  ASN1_INTEGER* serial = nullptr;
  // Only key transport recipients named by issuer and serial number qualify; one named by a key
  // identifier leaves issuer and serial null and is reported as not found.
  if (!ri || CMS_RecipientInfo_type(ri) != CMS_RECIPINFO_TRANS ||
      !CMS_RecipientInfo_ktri_get0_signer_id(ri, &keyId, &issuer, &serial) || !issuer || !serial)
    return Fail(CRYPT_E_NOT_FOUND, FALSE);
  const std::vector<BYTE> issuerDer = NameDer(issuer);
  const BYTE* serialBytes = ASN1_STRING_get0_data(serial);
  const DWORD serialSize = static_cast<DWORD>(ASN1_STRING_length(serial));
  // One block holds the structure, then the issuer, then the serial number. With a 40-byte issuer
  // and an 8-byte serial, the issuer starts at sizeof(CERT_INFO), the serial 40 bytes later, and
  // the total is sizeof(CERT_INFO) + 48.
  const DWORD size = static_cast<DWORD>(sizeof(CERT_INFO) + issuerDer.size() + serialSize);
  BOOL answer = TRUE;
  if (!BufferTakes(size, pvData, pcbData, &answer)) return answer;
  auto* info = static_cast<CERT_INFO*>(pvData);
  *info = CERT_INFO{};
  BYTE* at = reinterpret_cast<BYTE*>(info + 1);
  std::memcpy(at, issuerDer.data(), issuerDer.size());
  // The blobs point into the caller's own buffer, so they hold only as long as it does and copying
  // the buffer elsewhere leaves them pointing at the old place.
  info->Issuer = CRYPT_INTEGER_BLOB{static_cast<DWORD>(issuerDer.size()), at};
  at += issuerDer.size();
  std::memcpy(at, serialBytes, serialSize);
  info->SerialNumber = CRYPT_INTEGER_BLOB{serialSize, at};
  *pcbData = size;
  return TRUE;
}

}  // namespace

DWORD CryptMsgCalculateEncodedLength(DWORD dwMsgEncodingType, DWORD, DWORD dwMsgType,
                                     const void* pvMsgEncodeInfo, LPSTR, DWORD cbData) {
  // A throwaway message that gets no handle. The envelope is really built, so a bad cipher or
  // certificate shows up here as a length of 0.
  MsgObject probe;
  if (!ReadEnvelopeInfo(dwMsgEncodingType, dwMsgType, pvMsgEncodeInfo, &probe)) return 0;
  // Stream ciphers and RSA key transport give messages whose size depends
  // only on the content size and the recipients' keys, so a message of as
  // many zero bytes has the size; block ciphers get a block of room.
  std::vector<BYTE> encoded;
  if (!EncodeEnvelope(probe, std::string(cbData, '\0'), &encoded)) return 0;
  return static_cast<DWORD>(encoded.size()) + 16;
}

HCRYPTMSG CryptMsgOpenToEncode(DWORD dwMsgEncodingType, DWORD, DWORD dwMsgType,
                               const void* pvMsgEncodeInfo, LPSTR, const void* pStreamInfo) {
  if (pStreamInfo) return Fail<HCRYPTMSG>(E_INVALIDARG, nullptr);
  auto msg = std::make_unique<MsgObject>();
  if (!ReadEnvelopeInfo(dwMsgEncodingType, dwMsgType, pvMsgEncodeInfo, msg.get()))
    return nullptr;
  return msg.release();
}

HCRYPTMSG CryptMsgOpenToDecode(DWORD dwMsgEncodingType, DWORD, DWORD dwMsgType, HCRYPTPROV, PCERT_INFO,
                               const void* pStreamInfo) {
  // A message type of 0 leaves the type open; either way ParseDecodedMessage later accepts nothing
  // but an enveloped message.
  if (pStreamInfo || !(dwMsgEncodingType & PKCS_7_ASN_ENCODING) ||
      (dwMsgType != 0 && dwMsgType != CMSG_ENVELOPED))
    return Fail<HCRYPTMSG>(E_INVALIDARG, nullptr);
  auto msg = std::make_unique<MsgObject>();
  msg->decode = true;
  return msg.release();
}

BOOL CryptMsgControl(HCRYPTMSG hCryptMsg, DWORD, DWORD dwCtrlType, const void* pvCtrlPara) {
  MsgObject* msg = AsMsg(hCryptMsg);
  const auto* para = static_cast<const CMSG_CTRL_DECRYPT_PARA*>(pvCtrlPara);
  if (!msg || !msg->decode || dwCtrlType != CMSG_CTRL_DECRYPT || !para ||
      para->cbSize < sizeof(CMSG_CTRL_DECRYPT_PARA))
    return Fail(E_INVALIDARG, FALSE);
  // The order matters to callers: the final update must have parsed the message, and only one
  // decryption can succeed. A failed attempt leaves decrypted false, so another recipient index or
  // key may be tried.
  if (!msg->cms) return Fail(CRYPT_E_STREAM_MSG_NOT_READY, FALSE);
  if (msg->decrypted) return Fail(CRYPT_E_ALREADY_DECRYPTED, FALSE);
  ProvObject* prov = AsProv(para->hCryptProv);
  if (!prov || !prov->key) return Fail(NTE_NO_KEY, FALSE);
  CMS_RecipientInfo* ri = RecipientAt(msg, para->dwRecipientIndex);
  if (!ri || CMS_RecipientInfo_type(ri) != CMS_RECIPINFO_TRANS) return Fail(CRYPT_E_NO_DECRYPT_CERT, FALSE);
  // The recipient info frees the key it holds when it is given another.
  EVP_PKEY_up_ref(prov->key);
  CMS_RecipientInfo_set0_pkey(ri, prov->key);
  const int opened = CMS_RecipientInfo_decrypt(msg->cms, ri);
  // Detaching the key drops the reference taken above, so the message does not keep the provider's
  // key alive.
  CMS_RecipientInfo_set0_pkey(ri, nullptr);
  if (opened != 1) return Fail(CRYPT_E_NO_DECRYPT_CERT, FALSE);
  // The content key is set: the content deciphers as the message is read.
  BIO* content = CMS_dataInit(msg->cms, nullptr);
  if (!content) return Fail(CRYPT_E_MSG_ERROR, FALSE);
  std::string clear;
  char buffer[4096];
  for (;;) {
    // A result of 0 or less means the end or an error alike, so the loop cannot tell a whole
    // message from a broken one; the cipher status read afterwards decides.
    const int n = BIO_read(content, buffer, sizeof buffer);
    if (n <= 0) break;
    clear.append(buffer, static_cast<size_t>(n));
  }
  const bool complete = BIO_get_cipher_status(content) == 1;
  BIO_free_all(content);
  OPENSSL_cleanse(buffer, sizeof buffer);
  if (!complete) {
    // Plaintext from a failed decryption is wiped and never reaches msg->content.
    OPENSSL_cleanse(clear.data(), clear.size());
    return Fail(CRYPT_E_MSG_ERROR, FALSE);
  }
  msg->content = std::move(clear);
  msg->decrypted = true;
  return TRUE;
}

BOOL CryptMsgUpdate(HCRYPTMSG hCryptMsg, const BYTE* pbData, DWORD cbData, BOOL fFinal) {
  MsgObject* msg = AsMsg(hCryptMsg);
  // A null pointer is fine with a length of 0, which lets a caller finish with an empty final
  // call.
  if (!msg || msg->final || (!pbData && cbData)) return Fail(E_INVALIDARG, FALSE);
  if (cbData) msg->content.append(reinterpret_cast<const char*>(pbData), cbData);
  if (!fFinal) return TRUE;
  // Set before the work, so a message whose parsing or encoding failed cannot be fed again; it has
  // to be closed and a new one opened.
  msg->final = true;
  if (msg->decode) {
    const BOOL parsed = ParseDecodedMessage(msg);
    msg->content.clear();
    return parsed;
  }
  // The plaintext is wiped after encoding even on failure, since no later call can use it.
  const bool ok = EncodeEnvelope(*msg, msg->content, &msg->encoded);
  OPENSSL_cleanse(msg->content.data(), msg->content.size());
  msg->content.clear();
  return ok ? TRUE : FALSE;
}

BOOL CryptMsgGetParam(HCRYPTMSG hCryptMsg, DWORD dwParamType, DWORD dwIndex, void* pvData,
                      DWORD* pcbData) {
  MsgObject* msg = AsMsg(hCryptMsg);
  if (!msg || !pcbData) return Fail(E_INVALIDARG, FALSE);
  const std::vector<BYTE>* bytes = &msg->encoded;
  std::vector<BYTE> clear;
  if (msg->decode) {
    if (!msg->cms) return Fail(CRYPT_E_STREAM_MSG_NOT_READY, FALSE);
    if (dwParamType == CMSG_RECIPIENT_COUNT_PARAM) {
      const DWORD count = static_cast<DWORD>(sk_CMS_RecipientInfo_num(CMS_get0_RecipientInfos(msg->cms)));
      return CopyDwordToBuffer(count, pvData, pcbData);
    }
    if (dwParamType == CMSG_RECIPIENT_INFO_PARAM) return GetRecipientInfo(msg, dwIndex, pvData, pcbData);
    if (dwParamType != CMSG_CONTENT_PARAM) return Fail(E_INVALIDARG, FALSE);
    if (!msg->decrypted) return Fail(CRYPT_E_STREAM_MSG_NOT_READY, FALSE);
    // Decrypted content goes through a temporary copy that is wiped before returning. When
    // encoding, the copy stays empty and bytes keeps pointing at msg->encoded.
    clear.assign(msg->content.begin(), msg->content.end());
    bytes = &clear;
  } else {
    if (dwParamType != CMSG_CONTENT_PARAM) return Fail(E_INVALIDARG, FALSE);
    if (!msg->final || msg->encoded.empty()) return Fail(CRYPT_E_STREAM_MSG_NOT_READY, FALSE);
  }
  const BOOL result = CopyToBuffer(bytes->data(), static_cast<DWORD>(bytes->size()), pvData, pcbData);
  OPENSSL_cleanse(clear.data(), clear.size());
  return result;
}

BOOL CryptMsgClose(HCRYPTMSG hCryptMsg) {
  if (!hCryptMsg) return TRUE;
  return DestroyObject<MsgObject>(hCryptMsg);
}

}  // namespace platform
