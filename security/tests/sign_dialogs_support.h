#pragma once

// The editor with the signature module for the signing dialogs' tests: a
// test signer (optionally the user's own ID in "MY") and signature fields
// with fixed verification results.

#include <memory>
#include <string>

#include "security/ids/CPDE_DigitalIdProvider.h"
#include "security/sign/CSG_Module.h"
#include "security/tests/security_test_env.h"
#include "testing/test_certificates.h"

class CFX_DIBitmap;

namespace fvtest {

// A field with its own value dictionary (freed with the field).
struct OwnedSignatureField : CSG_SignatureField {
  ~OwnedSignatureField();
};

class SignDialogsTest : public SecurityTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  CSG_Module* Signatures();
  // The signer's certificate with its key in "MY" (once).
  void InstallOwnSigner();
  // A test certificate with its key in "MY".
  void InstallSigner(size_t who);
  // A .pfx digital-ID file of a test certificate in the private folder.
  std::string MakePfx(size_t who, const std::string& password);
  // The serial text the dialogs remember a certificate by.
  std::string SerialOf(size_t who);
  // A verified signed field: the status, the signer's certificate in the
  // result, a DocMDP reference for a certification, the handler's name; its
  // value has "M" 2024-03-05 13:05:00 -05'00'.
  std::unique_ptr<OwnedSignatureField> MakeField(int status, bool signer, bool certification,
                                                 const char* handler);
  CFX_DIBitmap* Icon(int index, int large);

  TestCertificates certs_;
  CPDE_DigitalIdProvider provider_;
  bool own_ = false;
};

}  // namespace fvtest
