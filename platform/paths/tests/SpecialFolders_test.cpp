#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/paths/special_folders.h"
#include "platform/paths/utf16_conversion.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"

namespace platform {
namespace {

using fvtest::ScopedEnv;
using fvtest::ScopedTempDir;

TEST(SpecialFolders, AppData_OverrideWinsThenXdgThenHome) {
  ScopedTempDir dir;
  {
    ScopedEnv over("FOLIVANE_APPDATA_DIR", dir.Child("roam") + "/");
    ScopedEnv xdg("XDG_DATA_HOME", dir.Child("xdg"));
    EXPECT_EQ(GetAppDataDir(), dir.Child("roam"));
  }
  {
    ScopedEnv over("FOLIVANE_APPDATA_DIR", std::nullopt);
    ScopedEnv xdg("XDG_DATA_HOME", dir.Child("xdg"));
    EXPECT_EQ(GetAppDataDir(), dir.Child("xdg"));
  }
  {
    // A relative XDG value is not a folder anybody agreed on: ignored.
    ScopedEnv over("FOLIVANE_APPDATA_DIR", std::nullopt);
    ScopedEnv xdg("XDG_DATA_HOME", "relative/dir");
    ScopedEnv home("HOME", dir.path());
    EXPECT_EQ(GetAppDataDir(), dir.path() + "/.local/share");
  }
}

TEST(SpecialFolders, LocalAppData_OverrideThenXdgStateHome) {
  ScopedTempDir dir;
  {
    ScopedEnv over("FOLIVANE_LOCALAPPDATA_DIR", dir.Child("local"));
    EXPECT_EQ(GetLocalAppDataDir(), dir.Child("local"));
  }
  ScopedEnv over("FOLIVANE_LOCALAPPDATA_DIR", std::nullopt);
  ScopedEnv state("XDG_STATE_HOME", std::nullopt);
  ScopedEnv home("HOME", dir.path());
  EXPECT_EQ(GetLocalAppDataDir(), dir.path() + "/.local/state");
  EXPECT_NE(GetLocalAppDataDir(), GetAppDataDir());
}

TEST(SpecialFolders, CreateFlag_MakesPrivateFolderTree) {
  ScopedTempDir dir;
  ScopedEnv over("FOLIVANE_APPDATA_DIR", dir.Child("a/b/c"));
  const std::string made = GetAppDataDir(true);
  ASSERT_EQ(made, dir.Child("a/b/c"));
  struct stat info{};
  ASSERT_EQ(stat(made.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(SpecialFolders, ProgramDir_IsTheExecutablesFolderUnlessOverridden) {
  ScopedEnv clear("FOLIVANE_PROGRAM_DIR", std::nullopt);
  const std::string exe = GetProgramPath();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(access(exe.c_str(), X_OK), 0);
  EXPECT_EQ(GetProgramDir() + "/platform_paths_tests", exe);
  ScopedEnv over("FOLIVANE_PROGRAM_DIR", "/opt/fv/bin");
  EXPECT_EQ(GetProgramDir(), "/opt/fv/bin");
}

TEST(SpecialFolders, ComponentDir_IsTheModulesFolderUnlessOverridden) {
  ScopedEnv clear("FOLIVANE_COMPONENT_DIR", std::nullopt);
  ScopedEnv program("FOLIVANE_PROGRAM_DIR", std::nullopt);
  // This function is linked into the test program, so its module is the program.
  EXPECT_EQ(GetModulePath(reinterpret_cast<const void*>(&GetComponentDir)), GetProgramPath());
  EXPECT_EQ(GetComponentDir(reinterpret_cast<const void*>(&GetComponentDir)), GetProgramDir());
  // A libc function lives in a shared library somewhere else.
  const std::string libc = GetModulePath(reinterpret_cast<const void*>(&std::getenv));
  EXPECT_NE(libc.find("libc"), std::string::npos) << libc;
  ScopedEnv over("FOLIVANE_COMPONENT_DIR", "/opt/fv/lib");
  EXPECT_EQ(GetComponentDir(reinterpret_cast<const void*>(&GetComponentDir)), "/opt/fv/lib");
}

// An installed suite keeps its programs in <prefix>/bin, its libraries and
// component folders in <prefix>/lib/folivane and its data in
// <prefix>/share/folivane; the build tree keeps them all beside the programs.
TEST(SpecialFolders, LibraryAndDataDirs_FollowTheInstalledLayout) {
  ScopedTempDir dir;
  const std::string prefix = dir.Child("usr");
  std::filesystem::create_directories(prefix + "/bin");
  std::filesystem::create_directories(prefix + "/lib/folivane/Component/Docweaver");
  std::filesystem::create_directories(dir.Child("build/bin"));
  {
    ScopedEnv program("FOLIVANE_PROGRAM_DIR", prefix + "/bin");
    EXPECT_EQ(GetProgramLibraryDir(), prefix + "/lib/folivane");
    // No data folder installed: the program folder stands in.
    EXPECT_EQ(GetProgramDataDir(), prefix + "/bin");
    std::filesystem::create_directories(prefix + "/share/folivane");
    EXPECT_EQ(GetProgramDataDir(), prefix + "/share/folivane");
  }
  // Libraries find the data from their own folder, also from a component
  // folder below it; "folivane" must be the whole folder name.
  EXPECT_EQ(GetDataDirFor(prefix + "/lib/folivane"), prefix + "/share/folivane");
  EXPECT_EQ(GetDataDirFor(prefix + "/lib/folivane/Component/Docweaver/"), prefix + "/share/folivane");
  EXPECT_EQ(GetDataDirFor(prefix + "/lib/folivane-old"), prefix + "/lib/folivane-old");
  {
    // A bin folder without the library folder beside it is a build tree.
    ScopedEnv program("FOLIVANE_PROGRAM_DIR", dir.Child("build/bin"));
    EXPECT_EQ(GetProgramLibraryDir(), dir.Child("build/bin"));
    EXPECT_EQ(GetProgramDataDir(), dir.Child("build/bin"));
  }
}

TEST(SpecialFolders, TempDir_FromTmpdirElseSlashTmp) {
  {
    ScopedEnv tmp("TMPDIR", "/var/x/");
    EXPECT_EQ(GetTempDir(), "/var/x");
    EXPECT_EQ(GetTempPathW(), u"/var/x/");
  }
  for (const char* bad : {"", "relative"}) {
    ScopedEnv tmp("TMPDIR", std::string(bad));
    EXPECT_EQ(GetTempDir(), "/tmp");
  }
  ScopedEnv tmp("TMPDIR", std::nullopt);
  EXPECT_EQ(GetTempPathW(), u"/tmp/");
}

}  // namespace
}  // namespace platform
