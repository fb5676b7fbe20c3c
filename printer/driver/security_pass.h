#pragma once

// The encryption of the job's security pass: what section "Security" of the
// job settings file asks for, read once and then removed from the file, and
// the document writer's security made from it (standard password security,
// or public-key security with the recipients' envelopes and the file key).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

class CPDF_Creator;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_StandardCryptoHandler;
class IFXC_DataExchange;

struct FXC_SECURITY_REQUEST {
  ~FXC_SECURITY_REQUEST();
  int type = 0;        // 0 none, 1 passwords, 2 certificates
  BOOL aes = 0;        // else RC4; both with 128-bit keys
  BOOL encryptMetadata = 1;
  // Password security: the P bits and the passwords' Latin-1 bytes.
  DWORD permissions = 0;
  CFX_ByteString userPassword;
  CFX_ByteString ownerPassword;
  // Certificate security: the envelopes in stored order and the 16-byte
  // file key.
  std::vector<std::string> envelopes;
  std::string fileKey;
};

// Reads what the job asks for. "EncryptType" is set back to 0 first, and
// the passwords and the file key are emptied in the file once read. FALSE
// (with the reason) when the type asks for security that cannot be had: no
// file, passwords that are both empty or cannot be unprotected, a missing
// file key, or envelope records that do not add up.
BOOL FXC_ReadSecurityRequest(IFXC_DataExchange* job, FXC_SECURITY_REQUEST* request,
                             std::string* reason);

// "EncryptType" 0 and no secrets left in the file (when it exists).
void FXC_ClearSecuritySettings(IFXC_DataExchange* job);

// The encryption dictionary of certificate security.
CPDF_Dictionary* FXC_BuildPubSecDictionary(const std::vector<std::string>& envelopes, BOOL aes,
                                           BOOL encryptMetadata);

// Puts the request's security on the writer (nothing for type 0); the
// crypto handler of certificate security goes to `handler`, which must
// outlive the writing. FALSE with the reason when the writer refuses it.
BOOL FXC_SetWriterSecurity(CPDF_Document* doc, CPDF_Creator* creator,
                           const FXC_SECURITY_REQUEST& request,
                           std::unique_ptr<CPDF_StandardCryptoHandler>* handler,
                           std::string* reason);
