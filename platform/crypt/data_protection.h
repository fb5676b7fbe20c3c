#pragma once

// Per-user protection of secrets (what CryptProtectData and CryptUnprotectData
// do on Windows): data is sealed with AES-256-GCM under a random key of the
// current user, kept in "folivane/protect.key" below the application-data
// folder (platform/paths), mode 0600, created on first use. Whoever can read
// that file can unprotect; nobody else can.
//
// A protected blob is: "FVDP" (4 bytes), version 1 (1 byte), nonce (12 bytes),
// tag (16 bytes), ciphertext (as long as the data). The header and the
// optional entropy are bound as additional authenticated data, so a blob is
// refused when any byte of it was changed or the entropy differs. A missing
// entropy and an empty one are the same.

#include <string>

namespace platform {

// Seals `data`; false (and `blob` untouched) when the key cannot be had or
// the encryption fails.
bool Protect(const std::string& data, std::string* blob,
             const std::string* entropy = nullptr);

// Opens a blob made by Protect; false (and `data` untouched) when the blob is
// malformed, was changed, the entropy differs or the key is not the one it
// was sealed with. Never yields partial or unauthenticated data.
bool Unprotect(const std::string& blob, std::string* data,
               const std::string* entropy = nullptr);

// Path of the current user's key file (it may not exist yet).
std::string GetProtectionKeyPath();

}  // namespace platform
