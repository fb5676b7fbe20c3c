/*
 * Makes a small certificate authority and recipients signed by it, running openssl step by step
 * with its files in the object's temporary folder. Make fills in the recipients that Decrypt later
 * takes; decryption reads their key and certificate by path, so the folder must still exist. A
 * step that fails ends the call at once.
 */
#include "testing/test_certificates.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "testing/outside_tools.h"

namespace fvtest {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// argv needs at least two entries, because the message names the subcommand, as in "openssl x509:
// ...". On success error is left untouched, and it may be null.
bool Run(const std::vector<std::string>& argv, std::string* error) {
  ToolResult result = RunTool(argv);
  if (result.status == 0) return true;
  if (error) *error = argv[0] + " " + argv[1] + ": " + result.output;
  return false;
}

}  // namespace

bool TestCertificates::Make(const std::vector<std::pair<std::string, std::string>>& people,
                            std::string* error) {
  const std::string caKey = dir_.Child("ca.key");
  const std::string caCert = dir_.Child("ca.pem");
  if (!Run({"openssl", "req", "-x509", "-newkey", "rsa:1024", "-nodes", "-keyout", caKey, "-out",
            caCert, "-subj", "/O=Folivane Tests/CN=Test CA", "-days", "3650"},
           error))
    return false;
  if (!Run({"openssl", "x509", "-in", caCert, "-outform", "DER", "-out", dir_.Child("ca.cer")}, error)) return false;
  caDer_ = ReadAll(dir_.Child("ca.cer"));
  int serial = 100;
  for (const auto& [name, email] : people) {
    TestRecipient r;
    r.name = name;
    r.email = email;
    // The serial number also names the files, so people with equal names stay apart: the first
    // gets r100.key and r100.pem, the second r101.key and r101.pem.
    const std::string stem = dir_.Child("r" + std::to_string(serial));
    r.keyPath = stem + ".key";
    r.certPath = stem + ".pem";
    r.cerPath = stem + ".cer";
    std::string subject = "/O=Folivane Tests/CN=" + name;
    if (!email.empty()) subject += "/emailAddress=" + email;
    if (!Run({"openssl", "req", "-new", "-newkey", "rsa:1024", "-nodes", "-keyout", r.keyPath,
              "-out", stem + ".csr", "-utf8", "-subj", subject},
             error) ||
        !Run({"openssl", "x509", "-req", "-in", stem + ".csr", "-CA", caCert, "-CAkey", caKey,
              "-set_serial", std::to_string(serial), "-days", "3650", "-out", r.certPath},
             error) ||
        !Run({"openssl", "x509", "-in", r.certPath, "-outform", "DER", "-out", r.cerPath}, error) ||
        !Run({"openssl", "pkcs8", "-topk8", "-nocrypt", "-in", r.keyPath, "-outform", "DER", "-out",
              stem + ".p8"},
             error))
      return false;
    r.der = ReadAll(r.cerPath);
    r.pkcs8 = ReadAll(stem + ".p8");
    // Added only once all four commands have succeeded, so a failure midway keeps the earlier
    // people but no half-made one.
    recipients_.push_back(r);
    ++serial;
  }
  return true;
}

bool TestCertificates::Decrypt(const std::string& envelope, const TestRecipient& recipient,
                               std::string* content, std::string* error) const {
  const std::string in = dir_.Child("envelope.der");
  const std::string out = dir_.Child("content.bin");
  std::ofstream(in, std::ios::binary) << envelope;
  // Clears the result of an earlier call, since each call uses the same two file names.
  std::remove(out.c_str());
  // Naming a provider stops openssl from loading the default one by itself, so both are listed.
  if (!Run({"openssl", "cms", "-decrypt", "-inform", "DER", "-in", in, "-inkey", recipient.keyPath,
            "-recip", recipient.certPath, "-provider", "legacy", "-provider", "default", "-out",
            out},
           error))
    return false;
  *content = ReadAll(out);
  return true;
}

}  // namespace fvtest
