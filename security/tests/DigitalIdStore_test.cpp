// The digital-ID store: IDs imported from .pfx files made by the openssl
// command, found again, kept once, synchronised with the files, and the
// list file as outside tools see it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "api/IPDE_DigitalIdProvider.h"
#include "app/shell/CPE_App.h"
#include "security/ids/CPDE_DigitalIdProvider.h"
#include "security/ids/digital_id_store.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "security/tests/security_test_env.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_certificates.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int Count(platform::HCERTSTORE store) {
  int n = 0;
  for (platform::PCCERT_CONTEXT c = platform::CertEnumCertificatesInStore(store, nullptr); c;
       c = platform::CertEnumCertificatesInStore(store, c))
    ++n;
  return n;
}

class DigitalIdStore : public fvtest::SecurityTest {
 protected:
  void SetUp() override {
    fvtest::SecurityTest::SetUp();
    ASSERT_TRUE(fvtest::NeedTool("openssl"));
    std::string error;
    ASSERT_TRUE(certs_.Make({{"Dana", ""}, {"Eli", ""}}, &error)) << error;
  }
  std::string MakePfx(size_t who, const std::string& path, const std::string& password) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const fvtest::ToolResult r = fvtest::RunTool(
        {"openssl", "pkcs12", "-export", "-inkey", certs_[who].keyPath, "-in", certs_[who].certPath, "-certfile",
         certs_.folder() + "/ca.pem", "-passout", "pass:" + password, "-out", path});
    EXPECT_EQ(r.status, 0) << r.output;
    return path;
  }
  // Imports the file as the wizard does and lists it.
  int Add(const std::string& path, const std::string& password) {
    DigitalIdWizardData data;
    data.importPath = CFX_WideString::FromUTF8(path);
    data.importPassword = CFX_WideString::FromUTF8(password);
    HCERTSTORE store = provider_.ImportPfxFile(&data);
    if (!store) return -1;
    const int added = provider_.AddDigitalIdsToList(data.importPath, data.importPassword, store);
    CertCloseStore(store, 0);
    return added;
  }
  std::string ListFile() { return fvtest::U8(GetDigitalIdFolder()) + "folvanecertstor.certdata"; }
  fvtest::TestCertificates certs_;
  CPDE_DigitalIdProvider provider_;
};

TEST_F(DigitalIdStore, IdsAreListedOnceFoundAgainAndSealed) {
  Start();
  SetDigitalIdProvider(&provider_);
  EXPECT_EQ(GetDigitalIdProvider(Module()->GetApp()), &provider_);
  // First use: the folder appears, the store is empty, nothing is found.
  const std::string folder = fvtest::U8(GetDigitalIdFolder());
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  platform::PCCERT_CONTEXT dana = platform::CertCreateCertificateContext(
      platform::X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(certs_[0].der.data()),
      static_cast<DWORD>(certs_[0].der.size()));
  CFX_WideString path, password;
  EXPECT_EQ(provider_.FindDigitalIdFile(reinterpret_cast<PCCERT_CONTEXT>(dana), path, password), 0);

  const std::string pfx = MakePfx(0, dir_.Child("\xD0\x9F\xD0\xBE\xD0\xB4\xD0\xBF\xD0\xB8\xD1\x81\xD1\x8C/dana.pfx"),
                                  "pfx-secret");
  EXPECT_EQ(Add(pfx, "pfx-secret"), 1);
  EXPECT_EQ(Add(pfx, "pfx-secret"), 1);  // again: still one entry per certificate
  EXPECT_EQ(Add(pfx, "wrong"), -1);
  EXPECT_EQ(provider_.AddDigitalIdsToList(CFX_WideString(), u"x", nullptr), 0);
  DigitalIdList list;
  ASSERT_EQ(LoadDigitalIdList(&list), 1);
  EXPECT_EQ(list.size(), 2u);  // Dana and the CA
  FreeDigitalIdList(&list);
  HCERTSTORE local = provider_.OpenDigitalIdStoreFile();
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(Count(CPDE_DigitalIdProvider::StoreOf(local)), 2);
  CertCloseStore(local, 0);

  // Found again with the path (Cyrillic folder) and the password.
  ASSERT_EQ(provider_.FindDigitalIdFile(reinterpret_cast<PCCERT_CONTEXT>(dana), path, password), 1);
  EXPECT_EQ(fvtest::U8(path), pfx);
  EXPECT_EQ(password, CFX_WideString(u"pfx-secret"));
  // The list is a sound PDF file without the clear password.
  EXPECT_EQ(fvtest::RunTool({"qpdf", "--check", ListFile()}).status, 0);
  EXPECT_EQ(ReadAll(ListFile()).find("pfx-secret"), std::string::npos);
  EXPECT_EQ(std::filesystem::status(ListFile()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // A second ID, then Dana's file moves away: synchronising drops her IDs
  // and keeps Eli's.
  EXPECT_EQ(Add(MakePfx(1, dir_.Child("eli.pfx"), "eli-pw"), "eli-pw"), 1);
  std::filesystem::rename(pfx, dir_.Child("moved.pfx"));
  EXPECT_EQ(provider_.SyncDigitalIdStore(), 1);
  EXPECT_EQ(provider_.FindDigitalIdFile(reinterpret_cast<PCCERT_CONTEXT>(dana), path, password), 0);
  local = provider_.OpenDigitalIdStoreFile();
  // Eli and the CA (whose newest entry is Eli's file).
  EXPECT_EQ(Count(CPDE_DigitalIdProvider::StoreOf(local)), 2);
  CertCloseStore(local, 0);
  // With every file gone the list file goes too; the store stays, empty.
  std::filesystem::remove(dir_.Child("eli.pfx"));
  EXPECT_EQ(provider_.SyncDigitalIdStore(), 1);
  EXPECT_FALSE(std::filesystem::exists(ListFile()));
  local = provider_.OpenDigitalIdStoreFile();
  EXPECT_EQ(Count(CPDE_DigitalIdProvider::StoreOf(local)), 0);
  CertCloseStore(local, 0);
  platform::CertFreeCertificateContext(dana);
  SetDigitalIdProvider(nullptr);
}

TEST_F(DigitalIdStore, EntriesAreOneCertificateEach) {
  DigitalIdList list;
  for (const char* issuer : {"A", "B"}) {
    auto entry = std::make_unique<DigitalIdEntry>();
    entry->SerialNO = u"AQ==";
    entry->Issuer = CFX_WideString::FromUTF8(issuer);
    list.push_back(std::move(entry));
  }
  DigitalIdEntry b;
  b.SerialNO = u"AQ==";
  b.Issuer = u"B";
  EXPECT_EQ(RemoveDigitalIdEntry(b, &list), 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->Issuer, CFX_WideString(u"A"));
  EXPECT_EQ(RemoveDigitalIdEntry(b, &list), 0);
  // A password sealed for someone else reads as empty; the entry stays.
  list[0]->FilePath = u"L3RtcC9ub25l";  // "/tmp/none"
  list[0]->PassWord = u"bm90IHNlYWxlZA==";
  ASSERT_EQ(SaveDigitalIdList(list), 1);
  DigitalIdList loaded;
  ASSERT_EQ(LoadDigitalIdList(&loaded), 1);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0]->PassWord, CFX_WideString(u"bm90IHNlYWxlZA=="));
}

}  // namespace
