#include "platform/crypt/data_protection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"

namespace platform {
namespace {

// Every test starts without a key, in a data folder of its own.
class DataProtection : public ::testing::Test {
 protected:
  fvtest::ScopedTempDir dir_;
  fvtest::ScopedEnv appData_{"FOLIVANE_APPDATA_DIR", std::nullopt};
  fvtest::ScopedEnv dataHome_{"XDG_DATA_HOME", dir_.Child("data")};
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(DataProtection, RoundTrip_WithAndWithoutEntropy) {
  const std::string entropy = "salt";
  const std::string cases[] = {"", "p", std::string("pass\0word", 9),
                               std::string(100000, 'x')};
  for (const auto& data : cases) {
    std::string blob, plain;
    ASSERT_TRUE(Protect(data, &blob));
    EXPECT_EQ(data.size() + 33, blob.size());
    EXPECT_EQ(0, blob.compare(0, 5, std::string("FVDP\x01", 5)));
    ASSERT_TRUE(Unprotect(blob, &plain));
    EXPECT_EQ(data, plain);

    ASSERT_TRUE(Protect(data, &blob, &entropy));
    ASSERT_TRUE(Unprotect(blob, &plain, &entropy));
    EXPECT_EQ(data, plain);
  }
  // An empty entropy is no entropy.
  const std::string empty;
  std::string blob, plain;
  ASSERT_TRUE(Protect("secret", &blob, &empty));
  EXPECT_TRUE(Unprotect(blob, &plain));
  // A fresh nonce every time: the same secret never gives the same blob.
  std::string again;
  ASSERT_TRUE(Protect("secret", &again));
  EXPECT_NE(blob, again);
  EXPECT_EQ(std::string::npos, blob.find("secret"));
}

#ifdef FV_LAZY_SYSTEM_LIBRARIES
// The programs load libcrypto with the first call that needs it, not at
// their start; what is protected through the loaded library reads back.
TEST_F(DataProtection, LibcryptoLoadsWithTheFirstProtection) {
  auto mapped = [] { return ReadFile("/proc/self/maps").find("libcrypto") != std::string::npos; };
  EXPECT_FALSE(mapped());
  std::string blob, plain;
  ASSERT_TRUE(Protect("secret", &blob));
  EXPECT_TRUE(mapped());
  ASSERT_TRUE(Unprotect(blob, &plain));
  EXPECT_EQ("secret", plain);
}
#endif

TEST_F(DataProtection, WrongEntropy_IsRefused) {
  const std::string right = "right", wrong = "wrong";
  std::string blob, plain = "untouched";
  ASSERT_TRUE(Protect("secret", &blob, &right));
  EXPECT_FALSE(Unprotect(blob, &plain, &wrong));
  EXPECT_FALSE(Unprotect(blob, &plain));
  EXPECT_EQ("untouched", plain);

  ASSERT_TRUE(Protect("secret", &blob));
  EXPECT_FALSE(Unprotect(blob, &plain, &right));
  EXPECT_EQ("untouched", plain);
}

TEST_F(DataProtection, AnyChangedOrMissingByte_IsRefused) {
  std::string blob;
  ASSERT_TRUE(Protect("a secret of some length", &blob));
  // Magic, version, nonce, tag and ciphertext: every byte, every bit pattern
  // change of one byte.
  for (size_t i = 0; i < blob.size(); ++i) {
    for (unsigned char flip : {0x01, 0x80, 0xFF}) {
      std::string bad = blob;
      bad[i] = static_cast<char>(bad[i] ^ flip);
      std::string plain = "untouched";
      EXPECT_FALSE(Unprotect(bad, &plain)) << "byte " << i;
      EXPECT_EQ("untouched", plain);
    }
  }
  for (size_t n = 0; n < blob.size(); ++n) {
    std::string plain;
    EXPECT_FALSE(Unprotect(blob.substr(0, n), &plain)) << "length " << n;
  }
  std::string plain;
  EXPECT_FALSE(Unprotect(blob + "x", &plain));
}

TEST_F(DataProtection, KeyFile_IsPrivateAndBelongsToTheUser) {
  std::string blob, plain;
  ASSERT_TRUE(Protect("secret", &blob));
  std::string path = GetProtectionKeyPath();
  ASSERT_FALSE(path.empty());
  const char* data = getenv("XDG_DATA_HOME");
  ASSERT_NE(nullptr, data);
  EXPECT_EQ(0u, path.find(data));
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  EXPECT_EQ(32, st.st_size);
  std::string key = ReadFile(path);
  EXPECT_EQ(std::string::npos, blob.find(key));

  // A loosened mode is tightened again on the next use.
  ASSERT_EQ(0, chmod(path.c_str(), 0644));
  ASSERT_TRUE(Unprotect(blob, &plain));
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);

  // Another user's key (a replaced file) cannot open the blob.
  std::string other(32, '\x5A');
  std::ofstream(path, std::ios::binary | std::ios::trunc) << other;
  EXPECT_FALSE(Unprotect(blob, &plain));
  // A damaged key file is refused rather than replaced.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "short";
  EXPECT_FALSE(Protect("x", &blob));
  EXPECT_EQ("short", ReadFile(path));
}

TEST_F(DataProtection, TwoProcessesOnFirstUse_ShareOneKey) {
  int fds[2][2];
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    ASSERT_EQ(0, pipe(fds[p]));
    children[p] = fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) {
      std::string blob;
      bool ok = Protect("from child " + std::to_string(p), &blob);
      ssize_t n = ok ? write(fds[p][1], blob.data(), blob.size()) : -1;
      _exit(ok && n == static_cast<ssize_t>(blob.size()) ? 0 : 1);
    }
    close(fds[p][1]);
  }
  for (int p = 0; p < 2; ++p) {
    int status = 0;
    ASSERT_EQ(children[p], waitpid(children[p], &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    std::string blob;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[p][0], buf, sizeof(buf))) > 0) blob.append(buf, n);
    close(fds[p][0]);
    std::string plain;
    EXPECT_TRUE(Unprotect(blob, &plain));
    EXPECT_EQ("from child " + std::to_string(p), plain);
  }
}

}  // namespace
}  // namespace platform
