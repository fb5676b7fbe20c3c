// The security module's binding to the crypto libraries and its small
// encodings, and the large-file handler of secured documents.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "api/IPDE_PEDocument.h"
#include "engine/core/CFX_CRTFileStream.h"
#include "engine/pdf/CPDF_Creator.h"
#include "platform/crypt/crypto_libraries.h"
#include "security/protect/CPDE_ProtectorCryptLib.h"
#include "security/protect/CPDF_StandardProgressiveEncryptHandlerPSL.h"
#include "security/protect/CPSL_Crypt.h"
#include "testing/ScopedTempDir.h"

namespace {

// Checks three parts of the security module that need no open document: how it loads crypto
// libraries, its text encodings, and its handling of files above 50 MiB. The library test puts a
// counting loader in place of the normal one and makes a single library fail through two globals,
// which it resets itself. The large-file tests work with sparse or temporary files and a document
// object that knows only its path.
int g_Loads = 0;
bool g_NoAdvapi = false;

// Three plain function pointers to load a library, look up a function and free the library. They
// cannot capture anything, which is why the counter and the switch are globals.
const PDE_CryptLibraryLoader kCountingLoader = {
    [](const char16_t* name) -> void* {
      // Counted before the refusal, so failed attempts show up in the number too.
      ++g_Loads;
      if (g_NoAdvapi && std::u16string(name) == u"advapi32.dll") return nullptr;
      return platform::LoadCryptoLibraryW(name);
    },
    [](void* library, const char* name) -> void* { return platform::GetCryptoProcAddress(library, name); },
    [](void* library) -> BOOL { return platform::FreeCryptoLibrary(library); }};

TEST(ProtectorCryptLib, AMissingLibraryFailsItsCallsOnlyAndIsTriedOnce) {
  g_Loads = 0;
  g_NoAdvapi = true;
  // Set before the object exists and taken away after its scope ends, so one loader serves its
  // whole life.
  CPDE_ProtectorCryptLib::SetLoader(&kCountingLoader);
  {
    CPDE_ProtectorCryptLib lib;
    platform::HCRYPTPROV prov = 0;
    EXPECT_FALSE(lib.CryptAcquireContextA(&prov, nullptr, nullptr, platform::PROV_RSA_FULL, 0));
    // The second call fails as well but must not try to load again: the count stays at 1, and the
    // certificate library then brings it to 2.
    EXPECT_FALSE(lib.CryptAcquireContextA(&prov, nullptr, nullptr, platform::PROV_RSA_FULL, 0));
    EXPECT_EQ(g_Loads, 1);
    EXPECT_EQ(lib.GetAdvapi32(), nullptr);
    // The certificate functions still work.
    platform::HCERTSTORE store = lib.CertOpenStore(platform::CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
    EXPECT_NE(store, nullptr);
    EXPECT_TRUE(lib.CertCloseStore(store, 0));
    EXPECT_EQ(g_Loads, 2);
  }
  CPDE_ProtectorCryptLib::SetLoader(nullptr);
  g_NoAdvapi = false;
  // A library the platform forgot is as missing.
  platform::RegisterCryptoLibrary(u"advapi32.dll", nullptr, 0);
  {
    CPDE_ProtectorCryptLib lib;
    platform::HCRYPTHASH hash = 0;
    EXPECT_FALSE(lib.CryptCreateHash(0, platform::CALG_SHA1, 0, 0, &hash));
  }
}

TEST(ProtectorEncodings, HexDigestAndSealedText) {
  std::vector<BYTE> out;
  // Decoding stops at the pair "1G", which is not hexadecimal, and keeps the one byte before it.
  EXPECT_EQ(CPSL_Crypt::HexDecode("0A1G", 4, &out), 1u);
  EXPECT_EQ(out, std::vector<BYTE>{0x0A});
  const BYTE bytes[] = {0x05, 0xAB};
  // Digest text is in lower case and drops the leading zero of 05, while HexEncode below keeps it
  // and writes capitals.
  EXPECT_EQ(CPSL_Crypt::DigestText(bytes, 2), CFX_ByteString("5ab"));
  EXPECT_EQ(CPSL_Crypt::HexEncode(bytes, 2), CFX_ByteString("05AB"));
  EXPECT_EQ(CPSL_Crypt::IssuerDigestText(CFX_ByteString()).GetLength() >= 16, true);
  const CFX_ByteString sealed = CPSL_Crypt::ProtectText("secret");
  EXPECT_EQ(sealed.Find("secret"), -1);
  EXPECT_EQ(CPSL_Crypt::UnprotectText(sealed), CFX_ByteString("secret"));
  // Sealed text that is one character short gives an empty result, not part of the secret.
  EXPECT_TRUE(CPSL_Crypt::UnprotectText(sealed.Left(sealed.GetLength() - 1)).IsEmpty());
}

// A document object that only has a file path.
class PathDocument : public IPDE_PEDocument {
 public:
  explicit PathDocument(const std::string& path) : m_Path(CFX_WideString::FromUTF8(path)) {}
  // Fills the caller's string and returns a reference to that same string; the two integers are
  // ignored.
  CFX_WideString& GetFilePath(CFX_WideString& path, int, int) override {
    path = m_Path;
    return path;
  }

 private:
  CFX_WideString m_Path;
};

TEST(LargeFiles, AboveFiftyMebibytesTheWriterGetsAProgressiveHandler) {
  fvtest::ScopedTempDir dir;
  struct Row {
    long long size;
    // 50 * 1024 * 1024 is 52428800. A file of exactly that size gets no handler, one byte more
    // does.
    bool handler;
  } rows[] = {{52428800, false}, {52428801, true}};
  for (const Row& row : rows) {
    const std::string path = dir.Child("big" + std::to_string(row.size) + ".pdf");
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, row.size), 0);  // sparse
    close(fd);
    PathDocument doc(path);
    CPDF_Creator writer(nullptr);
    CPSL_Crypt crypt(nullptr);
    crypt.ApplyLargeFileStep(&doc, &writer);
    EXPECT_EQ(writer.GetProgressiveEncryptHandler() != nullptr, row.handler) << row.size;
  }
  // With no file there is no size to measure, and the writer is left without a handler.
  PathDocument missing(dir.Child("missing.pdf"));
  CPDF_Creator writer(nullptr);
  CPSL_Crypt(nullptr).ApplyLargeFileStep(&missing, &writer);
  EXPECT_EQ(writer.GetProgressiveEncryptHandler(), nullptr);
}

TEST(LargeFiles, TheTemporaryFileIsNewPrivateAndRemovedExactly) {
  fvtest::ScopedTempDir dir;
  // A file named like the document in the current folder is never touched.
  char cwd[4096];
  // Kept so that the last line can return to it, since the working folder is shared by the whole
  // process.
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  std::ofstream("report") << "keep me";
  CPDF_StandardProgressiveEncryptHandlerPSL handler(CFX_WideString::FromUTF8(dir.Child("report.pdf")));
  // The document is report.pdf, so its name without the extension matches the file "report" just
  // written to the current folder.
  IFX_FileStream* a = handler.CreateTempStream();
  // Both streams are open at once and come from the same document name, so their paths have to
  // differ.
  IFX_FileStream* b = handler.CreateTempStream();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Copied now, because the paths are still needed after the streams are released.
  const std::string pathA = handler.GetTempPath(a), pathB = handler.GetTempPath(b);
  EXPECT_NE(pathA, pathB);
  EXPECT_EQ(pathA.find(dir.path()), std::string::npos);  // in the temporary folder
  EXPECT_NE(pathA.find("report-"), std::string::npos);
  struct stat st = {};
  ASSERT_EQ(stat(pathA.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(a->WriteBlock("xyz", 0, 3));
  handler.ReleaseTempStream(a);
  EXPECT_NE(access(pathA.c_str(), F_OK), 0);
  // Releasing the first stream must leave the second one's file in place.
  EXPECT_EQ(access(pathB.c_str(), F_OK), 0);
  handler.ReleaseTempStream(b);
  EXPECT_NE(access(pathB.c_str(), F_OK), 0);
  std::ifstream kept("report");
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "keep me");
  ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
