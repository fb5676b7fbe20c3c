#pragma once

// The security module's encryption service: reads a document's present
// security as a policy, stages a policy on the document's writer (the file
// is encrypted at the next save), writes the public-key Encrypt
// dictionaries and derives their file key, and the small encodings the
// policies and recipients use (hexadecimal, sealed secrets, Base64, issuer
// digests).

#include <cstdint>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CPDE_ProtectorCertPolicy;
class CPDE_ProtectorPasswordPolicy;
class CPDE_ProtectorPolicy;
class CPDF_Creator;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Parser;
class CPDF_StandardProgressiveEncryptHandlerPSL;
class IPDE_App;
class IPDE_PEDocument;

class CPSL_Crypt {
 public:
  // Files larger than this get a progressive encryption handler.
  static constexpr int64_t kLargeFileSize = 0x3200000;  // 50 MiB

  explicit CPSL_Crypt(IPDE_App* pApp) : m_pApp(pApp) {}

  // ---- Encodings --------------------------------------------------------
  // Two upper-case digits per byte, high nibble first.
  static CFX_ByteString HexEncode(const BYTE* pData, size_t size);
  // Pairs of digits to bytes; stops at the first character that is no
  // digit. Answers the bytes written.
  static size_t HexDecode(const char* pText, size_t count, std::vector<BYTE>* pOut);
  // Sealed for the current user (platform/crypt's Protect); empty on failure.
  static CFX_ByteString ProtectBytes(const CFX_ByteString& bytes);
  static CFX_ByteString UnprotectBytes(const CFX_ByteString& bytes);
  static CFX_ByteString ProtectText(const CFX_ByteString& bytes);
  // Empty unless the character count is even.
  static CFX_ByteString UnprotectText(const CFX_ByteString& text);
  // CRYPT_STRING_BASE64 through the module's binding: lines of 64
  // characters ending in CR LF; empty without the binding.
  CFX_ByteString Base64Encode(const CFX_ByteString& bytes);
  // Nothing (false) when the text does not decode.
  bool Base64Decode(const CFX_ByteString& text, CFX_ByteString* pBytes);
  // The MD5 digest of the bytes, each byte "%x" (no leading zeros).
  static CFX_ByteString IssuerDigestText(const CFX_ByteString& bytes);
  // Digest bytes as IssuerDigestText writes them.
  static CFX_ByteString DigestText(const BYTE* pDigest, size_t size);

  // ---- Reading a document's security ------------------------------------
  // A new policy (the caller's) or null: no parser, no Encrypt dictionary,
  // or a filter other than Standard and Adobe.PubSec.
  CPDE_ProtectorPolicy* ReadDocumentPolicy(IPDE_PEDocument* pDoc);
  // The same from a parser (the document, when given, gets every permission
  // for attachments-only security).
  CPDE_ProtectorPolicy* ReadPolicyFromParser(CPDF_Parser* pParser, IPDE_PEDocument* pDoc);
  // Attachments-only (EFOpen) crypt filter of an Encrypt dictionary: 1 with
  // cipher (2 AESV2, 1 V2, else 0), key reference (/O) and key length
  // (/Length, default 16); 0 otherwise.
  static int GetAttachmentCryptInfo(const CPDF_Dictionary* pEncrypt, int* pCipher, CFX_ByteString* pKeyRef,
                                    int* pKeyLen);
  int GetAttachmentCryptInfo(IPDE_PEDocument* pDoc, int* pCipher, CFX_ByteString* pKeyRef, int* pKeyLen);
  // 1 when the bytes open the document's Standard security as owner.
  int IsOwnerPassword(IPDE_PEDocument* pDoc, const CFX_ByteString& password);

  // ---- Applying security -------------------------------------------------
  void ApplyPolicy(IPDE_PEDocument* pDoc, CPDE_ProtectorPolicy* pPolicy);
  // False when nothing was staged (no module, map or writer, or a password
  // that the cipher cannot take).
  bool ApplyPasswordPolicy(IPDE_PEDocument* pDoc, CPDE_ProtectorPasswordPolicy* pPolicy);
  // False when nothing was staged; an error code left by building the
  // envelopes, or a key that cannot be derived, is reported with text 4236.
  bool ApplyCertificatePolicy(IPDE_PEDocument* pDoc, CPDE_ProtectorCertPolicy* pPolicy);
  // The public-key Encrypt dictionaries, added to the document as indirect
  // objects.
  CPDF_Dictionary* WritePubSecEncryptDict(CPDF_Document* pDoc, CPDE_ProtectorPolicy* pPolicy,
                                          const std::vector<CFX_ByteString>& envelopes);
  CPDF_Dictionary* WritePubSecAttachmentEncryptDict(CPDF_Document* pDoc, CPDE_ProtectorPolicy* pPolicy,
                                                    const std::vector<CFX_ByteString>& envelopes);
  // The public-key file key: SHA-1 (16 key bytes, the first 16 of 20) or
  // SHA-256 (32) over the seed, every envelope and, when metadata stays
  // clear, FF FF FF FF. False (key untouched) without a hash provider.
  bool DeriveRecipientKey(const std::vector<CFX_ByteString>& envelopes, const BYTE seed[20], bool bEncryptMetadata,
                          BYTE key[32], int keyBytes);
  // A file above 50 MiB gets a progressive encryption handler on its writer.
  void ApplyLargeFileStep(IPDE_PEDocument* pDoc, CPDF_Creator* pWriter);
  static bool IsLargeFile(int64_t size) { return size > kLargeFileSize; }

  // The document's engine writer, which stages security for the next save.
  static CPDF_Creator* GetWriter(IPDE_PEDocument* pDoc);
  CPDF_StandardProgressiveEncryptHandlerPSL* GetProgressiveHandler() const { return m_pProgressiveHandler; }

 private:
  void ReportError(DWORD error);

  IPDE_App* m_pApp;
  CPDF_StandardProgressiveEncryptHandlerPSL* m_pProgressiveHandler = nullptr;  // the writer owns it
};
