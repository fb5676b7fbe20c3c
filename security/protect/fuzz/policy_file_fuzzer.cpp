// Feeds the security policy library ("MarlowenPDE_Policies.xml": password
// and certificate policies with their sealed secrets and recipient stores)
// to the Security module of the running program. The policies read are
// written back and must read again as many, with their names.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_AppImpl.h"
#include "security/protect/CPDE_ProtectorPasswordPolicy.h"
#include "security/protect/CPDE_ProtectorPolicyArray.h"
#include "security/protect/CPDE_ProtectorPolicyFile.h"
#include "testing/fuzz/editor_host.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

// Points the module's library path at a folder of the host's own.
std::string UseFolder(const char* name) {
  fvfuzz::EditorHost& host = fvfuzz::EditorHost::Get();
  const std::string folder = fvfuzz::WorkFolder() + "/" + name;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  host.Host()->GetRegistryManager()->WriteString(u"Security", u"PolicyFilePath",
                                                 CFX_WideString::FromUTF8(folder).c_str());
  return folder + "/" + CPDE_ProtectorPolicyFile::kFileName;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fvfuzz::EditorHost::Get();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 17) return 0;
  fvfuzz::EditorHost& host = fvfuzz::EditorHost::Get();
  if (!fvfuzz::WriteFile(UseFolder("read"), std::string(reinterpret_cast<const char*>(data), size))) std::abort();
  CPDE_ProtectorPolicyFile file(host.Host(), nullptr);
  CPDE_ProtectorPolicyArray policies;
  if (!file.Load(&policies) || policies.GetSize() > 64) return 0;
  UseFolder("write");
  if (!file.Save(policies)) return 0;
  CPDE_ProtectorPolicyArray again;
  if (!file.Load(&again) || again.GetSize() != policies.GetSize()) std::abort();
  for (int i = 0; i < policies.GetSize(); ++i)
    if (again.GetAt(i)->GetName() != policies.GetAt(i)->GetName()) std::abort();
  return 0;
}

// Seeds: a library the module writes, with two password policies (one with
// both passwords), and the same with a certificate policy whose store and
// permissions do not read.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  fvfuzz::EditorHost& host = fvfuzz::EditorHost::Get();
  const std::string path = UseFolder("seed");
  CPDE_ProtectorPolicyArray policies;
  auto* both = new CPDE_ProtectorPasswordPolicy(host.Host());
  both->SetName(u"Both passwords");
  both->SetOpenPassword(u"open \u00e9");
  both->SetHasOpenPassword(1);
  both->SetPermissionPassword(u"owner");
  both->SetHasPermissionPassword(1);
  policies.Add(both);
  auto* plain = new CPDE_ProtectorPasswordPolicy(host.Host());
  plain->SetName(u"Plain <&>");
  policies.Add(plain);
  CPDE_ProtectorPolicyFile file(host.Host(), nullptr);
  if (!file.Save(policies)) return {};
  std::ifstream in(path, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string withCert = written;
  const size_t end = withCert.rfind("</");
  if (end != std::string::npos)
    withCert.insert(end, "<Policy><Name>Cert</Name><Type>1</Type><CertStore>QUJD</CertStore><MultPermission>"
                         "<Entry issuer=\"00\">3900</Entry><Entry issuer=\"\">x</Entry></MultPermission></Policy>");
  return {{"policies.xml", written}, {"with-certificates.xml", withCert}};
}
