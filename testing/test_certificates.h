#pragma once

// Certificates for tests of certificate encryption, made with the openssl
// command: a test CA and recipients it signed, each with its RSA key (1024
// bits, which keeps the tests quick).

#include <string>
#include <vector>

#include "testing/ScopedTempDir.h"

namespace fvtest {

struct TestRecipient {
  std::string name;      // common name
  std::string email;     // e-mail name part (empty: none)
  std::string keyPath;   // PEM private key
  std::string certPath;  // PEM certificate
  std::string cerPath;   // DER certificate (".cer")
  std::string der;       // the DER bytes
  std::string pkcs8;     // the private key as unencrypted PKCS #8 DER
};

// Made in a private folder that goes away with the object.
class TestCertificates {
 public:
  TestCertificates() = default;
  // One recipient per (name, e-mail), signed by a new CA. False with the
  // tool's output in `error` when openssl failed.
  bool Make(const std::vector<std::pair<std::string, std::string>>& people, std::string* error);

  const std::vector<TestRecipient>& recipients() const { return recipients_; }
  const TestRecipient& operator[](size_t i) const { return recipients_[i]; }
  const std::string& folder() const { return dir_.path(); }
  // The CA's certificate: PEM file and DER bytes.
  std::string caCertPath() const { return dir_.Child("ca.pem"); }
  const std::string& caDer() const { return caDer_; }

  // Opens a DER CMS EnvelopedData with a recipient's key through
  // `openssl cms -decrypt` (RC4 needs the legacy provider). False with the
  // tool's output in `error` when it cannot be opened.
  bool Decrypt(const std::string& envelope, const TestRecipient& recipient, std::string* content,
               std::string* error) const;

 private:
  ScopedTempDir dir_;
  std::vector<TestRecipient> recipients_;
  std::string caDer_;
};

}  // namespace fvtest
