/*
 * Exercises temporary files and folders, folder trees, the umask reader and the account and host
 * names against the real file system and system calls. Most file tests work inside a
 * ScopedTempDir, and environment variables are changed through ScopedEnv. Modes are read back with
 * stat, since the permissions are part of what callers rely on.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "platform/paths/special_folders.h"
#include "platform/paths/temp_files.h"
#include "platform/paths/user_names.h"
#include "platform/paths/utf16_conversion.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"

namespace platform {
namespace {

using fvtest::ScopedEnv;
using fvtest::ScopedTempDir;

// Returns the type bits along with the permissions, so callers mask with 0777 or use S_ISREG and
// S_ISDIR. A path that cannot be read gives 0, which fails both type checks.
mode_t ModeOf(const std::string& path) {
  struct stat info{};
  if (stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode;
}

TEST(TempFiles, CreateTempFile_MakesUniquePrivateEmptyFiles) {
  ScopedTempDir dir;
  const mode_t old = umask(0);  // the 0600 must not depend on the umask
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    const std::string path = CreateTempFile(dir.path(), "FVT");
    ASSERT_FALSE(path.empty());
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(path.rfind(dir.path() + "/FVT", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".tmp");
    const mode_t mode = ModeOf(path);
    EXPECT_TRUE(S_ISREG(mode));
    EXPECT_EQ(mode & 0777, 0600u);
    struct stat info{};
    stat(path.c_str(), &info);
    EXPECT_EQ(info.st_size, 0);
    names.insert(path);
  }
  umask(old);
  // A set drops duplicates, so 20 entries mean that no name was repeated.
  EXPECT_EQ(names.size(), 20u);
}

TEST(TempFiles, CreateTempFile_DefaultsToTempFolderAndWideFormAgrees) {
  ScopedTempDir dir;
  // Pointing TMPDIR at the test's own folder makes the empty folder argument land there.
  ScopedEnv tmp("TMPDIR", dir.path());
  const std::string path = CreateTempFile("", "fvt");
  EXPECT_EQ(path.rfind(dir.path() + "/fvt", 0), 0u) << path;
  // GetTempPathW ends in '/', so this also covers joining a folder that already has its separator.
  const std::u16string wide = CreateTempFileW(GetTempPathW(), u"marlowenPDFEditor");
  ASSERT_FALSE(wide.empty());
  EXPECT_EQ(access(Utf16ToUtf8(wide).c_str(), F_OK), 0);
  EXPECT_NE(Utf16ToUtf8(wide), path);
}

TEST(TempFiles, CreateTempFile_RefusesSeparatorsAndMissingFolders) {
  ScopedTempDir dir;
  EXPECT_EQ(CreateTempFile(dir.path(), "../escape"), "");
  EXPECT_EQ(CreateTempFile(dir.path(), "a\\b"), "");
  EXPECT_EQ(CreateTempFile(dir.path(), "ok", "/x"), "");
  // The parent folder is not created on demand; a missing one makes mkstemps and mkdtemp fail.
  EXPECT_EQ(CreateTempFile(dir.Child("missing"), "ok"), "");
  EXPECT_EQ(CreateTempDir(dir.Child("missing"), "ok"), "");
}

TEST(TempFiles, CreateTempDir_MakesUniquePrivateFolders) {
  ScopedTempDir dir;
  const std::string a = CreateTempDir(dir.path(), "job");
  const std::string b = CreateTempDir(dir.path(), "job");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  EXPECT_TRUE(S_ISDIR(ModeOf(a)));
  EXPECT_EQ(ModeOf(a) & 0777, 0700u);
}

TEST(TempFiles, CreateDirectoryTree_MakesMissingLevelsAndAcceptsBackslashes) {
  ScopedTempDir dir;
  // Four levels are missing here, separated by both kinds of separator, and one name contains a
  // space.
  EXPECT_TRUE(CreateDirectoryTree(dir.path() + "\\Corvalis\\Folivane\\Page Design/Background"));
  EXPECT_TRUE(S_ISDIR(ModeOf(dir.Child("Corvalis/Folivane/Page Design/Background"))));
  // Already there: still success.
  EXPECT_TRUE(CreateDirectoryTree(dir.Child("Corvalis/Folivane/")));
  // A file in the way is a failure, not a silent success.
  std::ofstream(dir.Child("file")) << "x";
  // mkdir reports EEXIST for the file, which is tolerated, and the final folder check then returns
  // false. For "file/below" the second mkdir fails by itself, because its parent is not a folder.
  EXPECT_FALSE(CreateDirectoryTree(dir.Child("file")));
  EXPECT_FALSE(CreateDirectoryTree(dir.Child("file/below")));
  EXPECT_FALSE(CreateDirectoryTree(""));
}

TEST(UserNames, UserNameIsTheAccountOfTheEffectiveUser) {
  const passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  // USER is set to a wrong name on purpose: the password database entry has to win over the
  // environment.
  ScopedEnv user("USER", "someone-else");
  EXPECT_EQ(GetUserName(), entry->pw_name);
}

TEST(UserNames, HostNameMatchesTheSystem) {
  char expected[256] = {};
  // The zeroed array and the size less one keep the text terminated even if the name is cut.
  ASSERT_EQ(gethostname(expected, sizeof(expected) - 1), 0);
  EXPECT_EQ(GetHostName(), expected);
}

}  // namespace
}  // namespace platform

TEST(TempFiles, CurrentUmaskReadsTheMaskWithoutChangingIt) {
  // umask returns the previous mask, so old holds the value to restore. The last call both
  // restores it and returns the mask that was in force until then.
  const mode_t old = umask(027);
  EXPECT_EQ(platform::CurrentUmask(), static_cast<mode_t>(027));
  // Still set: reading it left it as it was.
  EXPECT_EQ(umask(old), static_cast<mode_t>(027));
}
