#pragma once

// Opens an existing .pfx file or creates a new self-signed digital ID as the
// "Add Digital ID" wizard's record describes it. New IDs get an RSA key in a
// new key container of their own (a random name, made exclusively) and a
// certificate signed with SHA-256, valid for five years, whose only
// extension is the key usage the user chose; they go into a new PKCS #12
// file or into the personal store "MY". A failed creation removes the
// container again.

#include <ctime>

#include "api/IPDE_DigitalIdProvider.h"
#include "platform/crypt/crypto_api.h"

class CPDE_CertCreator {
 public:
  explicit CPDE_CertCreator(DigitalIdWizardData* pData) : m_pData(pData) {}

  // The store of the file importPath under importPassword; null when the
  // file cannot be read or does not open with that password.
  platform::HCERTSTORE ImportPfxFile();
  // A memory store holding the new certificate (linked to its key), or null.
  // In personal-store mode the record's paths and passwords are cleared.
  platform::HCERTSTORE CreateSelfSignedId();

  // The subject text of the record ("CN=...\nC=...\nOU=...\nO=...\nE=...").
  static CFX_WideString SubjectText(const DigitalIdWizardData& data);
  // The key-usage bits of a usage choice (0 signatures, 1 encryption, 2 both).
  static BYTE KeyUsageBits(int32_t usage);

  // The clock new certificates start at (tests pin it); null: the system's.
  using Clock = time_t (*)();
  static void SetClock(Clock clock);

 private:
  DigitalIdWizardData* m_pData;
};

// Reads a whole file (at most 64 MB); false when it cannot be read or is
// empty.
bool ReadDigitalIdFile(const CFX_WideString& path, std::string* bytes);
