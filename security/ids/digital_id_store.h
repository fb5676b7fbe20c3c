#pragma once

// The digital-ID store: the certificates of the IDs the user created or
// imported, in "folvanedata.certdata" (a serialized certificate store with
// each certificate's key-provider property), and the ID list
// "folvanecertstor.certdata" (a PDF file, one page per entry) telling for
// each certificate the .pfx file it came from and the password that opens
// it, sealed for the current user. Both live in the application-data folder
// under "Corvalis/Folivane/Certs/" (0700) and are written through a
// temporary file and a rename (0600) under an advisory lock, so a failed
// write keeps the old file.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "platform/crypt/crypto_api.h"

// One entry: the four texts as stored (Base64).
struct DigitalIdEntry {
  CFX_WideString FilePath;
  CFX_WideString PassWord;
  CFX_WideString Issuer;
  CFX_WideString SerialNO;
};
using DigitalIdList = std::vector<std::unique_ptr<DigitalIdEntry>>;

// The folder, ending in "/"; missing levels are made.
CFX_WideString GetDigitalIdFolder();
// The store of "folvanedata.certdata" (empty when the file is new), or null.
platform::HCERTSTORE OpenDigitalIdStore();
int SaveDigitalIdStore(platform::HCERTSTORE hStore);
// 1 when the list file was read (entries appended).
int LoadDigitalIdList(DigitalIdList* pList);
// 1 when written; an empty list deletes the file and answers 0.
int SaveDigitalIdList(const DigitalIdList& list);
int FreeDigitalIdList(DigitalIdList* pList);
int RemoveDigitalIdEntry(const DigitalIdEntry& entry, DigitalIdList* pList);
// 0 when the certificate's entry names a .pfx that no longer exists (the
// entry leaves the list); else 1.
int CheckDigitalIdFile(platform::PCCERT_CONTEXT pCert, DigitalIdList* pList);
// Adds each certificate of the .pfx store to the local store and the list;
// 0 when an argument is missing, the local store cannot be opened or the
// files cannot be written.
int AddDigitalIdsToList(const CFX_WideString& filePath, const CFX_WideString& password,
                        platform::HCERTSTORE hPfxStore);
int SyncDigitalIdStore();
// 1 with the decoded path and password of the certificate's entry.
int FindDigitalIdFile(platform::PCCERT_CONTEXT pCert, CFX_WideString* pFilePath, CFX_WideString* pPassword);

// The entry texts of a certificate.
CFX_WideString DigitalIdSerialText(platform::PCCERT_CONTEXT pCert);
CFX_WideString DigitalIdIssuerText(platform::PCCERT_CONTEXT pCert);
