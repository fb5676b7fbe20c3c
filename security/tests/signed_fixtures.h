#pragma once

// Signed PDF files for verification tests: a one-page document with one
// signature field whose value is signed with `openssl cms` over the test
// CA's signer, and the ways a file can be tampered with afterwards.

#include <string>
#include <vector>

#include "testing/test_certificates.h"

namespace fvtest {

struct SignedFixture {
  std::string subFilter = "adbe.pkcs7.detached";
  std::string digest = "sha256";
  bool sha1Digest = false;    // "adbe.pkcs7.sha1": the message carries SHA-1 of the pieces
  bool wrongDigest = false;   // that digest of other bytes
  int docMdp = 0;             // a DocMDP reference with this P (0: none)
  bool usageRights = false;   // the signature is the catalog's Perms UR3, no field holds it
};

// Writes the signed file; empty on failure (the tool's output in *error).
std::string WriteSignedPdf(const TestCertificates& certs, size_t signer, const SignedFixture& fixture,
                           const std::string& path, std::string* error);

// Signatures made by pdfsig: an NSS database in the new folder `dir` with
// the keys and certificates of the given signers (nicknamed by their names)
// and, with trustCa, the test CA as a trusted issuer. False with the tools'
// output in *error.
bool MakeNssDatabase(const TestCertificates& certs, const std::vector<size_t>& signers, bool trustCa,
                     const std::string& dir, std::string* error);
// `pdfsig -add-signature` of `input` into `output` by the database's signer
// of that nickname, with further options (for example "-reason" "Approved";
// this pdfsig signs only with SHA-256 and adbe.pkcs7.detached); false with
// pdfsig's output in *error.
bool PdfsigSign(const std::string& nssdir, const std::string& nick, const std::string& input,
                const std::string& output, const std::vector<std::string>& options, std::string* error);

// The file's bytes, and writing bytes to a file.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace fvtest
