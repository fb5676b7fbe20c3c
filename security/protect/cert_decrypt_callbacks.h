#pragma once

// Opening certificate-secured documents: the decryption callbacks the
// engine's public-key handler calls with each Recipients envelope. The
// outside plug-ins "jrsysCryptoDll.dll" and "jrsysMSCryptoDll.dll" are
// tried first, only at their absolute paths in the program's plug-in folder;
// when either is missing the CryptoAPI layer opens the envelope with a
// private key of the user's personal store "MY" or of the digital-ID store.

#include "engine/core/IFX_FileRead.h"
#include "engine/core/fx_system.h"
#include "platform/crypt/crypto_api.h"

class CPDE_ProtectorCryptLib;

// Creates the process-wide holder and gives the engine its callback;
// Release takes both away again.
void InitCertDecryptModule();
void ReleaseCertDecryptModule();
bool IsCertDecryptModuleReady();

// The engine's entry: the first table entry when set; non-zero on success.
int CertDecryptDispatch(const BYTE* envelope, DWORD envelopeLen, BYTE* out, DWORD* pOutLen);
// 1 with the envelope's content in out (*pOutLen its length), else 0.
int DecryptRecipientEnvelope(const BYTE* envelope, DWORD envelopeLen, BYTE* out, DWORD* pOutLen);
// The same with the keys of a .pfx file read through pFile.
int DecryptRecipientEnvelopeWithPfx(IFX_FileRead* pFile, const char* password, const BYTE* envelope,
                                    DWORD envelopeLen, BYTE* out, DWORD* pOutLen);

// Opens an enveloped message for the first of its recipients whose
// certificate is in hStore with a private key: 1 with the content (at most
// *pOutLen bytes) and, when asked, the certificate (the caller frees it).
int OpenEnvelopeWithStore(CPDE_ProtectorCryptLib* pLib, platform::HCERTSTORE hStore, const BYTE* envelope,
                          DWORD envelopeLen, BYTE* out, DWORD* pOutLen, platform::PCCERT_CONTEXT* pCert = nullptr);
