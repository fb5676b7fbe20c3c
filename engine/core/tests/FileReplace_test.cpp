// Replacing a file keeps what the file was: its mode (and owner and group
// where the process may set them), a read-only file is refused and left as
// it was, a symbolic link is written through, and a save killed half-way
// leaves one temporary file that the next save into the folder removes
// (but never one a live save still writes, nor any other file).

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/fx_file_replace.h"
#include "testing/ScopedTempDir.h"

namespace {

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// The names in a folder that the replacement's temporary files have.
std::vector<std::string> Temporaries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".folivane-save-") != std::string::npos) names.push_back(name);
  }
  return names;
}

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : m_Old(::umask(mask)) {}
  ~ScopedUmask() { ::umask(m_Old); }

 private:
  mode_t m_Old;
};

}  // namespace

TEST(FileReplace, KeepsWhatTheTargetWasAndRefusesWhatItMayNotReplace) {
  fvtest::ScopedTempDir dir;
  ScopedUmask mask(022);
  const struct {
    const char* name;
    mode_t mode;  // of the existing target; 0: none
    FX_ReplaceResult result;
    mode_t after;  // mode afterwards
  } cases[] = {
      {"private file", 0600, FX_ReplaceResult::kDone, 0600},
      {"shared file", 0664, FX_ReplaceResult::kDone, 0664},
      {"new file", 0, FX_ReplaceResult::kDone, 0644},
      {"read-only file", 0444, FX_ReplaceResult::kReadOnly, 0444},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = dir.Child(std::string(c.name) + ".pdf");
    if (c.mode) {
      WriteText(target, "old");
      ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    }
    EXPECT_EQ(FX_ReplaceFile(target, "new", 3), c.result);
    EXPECT_EQ(ReadText(target), c.result == FX_ReplaceResult::kDone ? "new" : "old");
    EXPECT_EQ(ModeOf(target) & 07777, c.after);
  }
  // A folder is not a file to replace.
  EXPECT_EQ(FX_ReplaceFile(dir.path(), "new", 3), FX_ReplaceResult::kNotAFile);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
  // Nothing is left beside the targets, whatever became of them.
  EXPECT_TRUE(Temporaries(dir.path()).empty());
}

TEST(FileReplace, ASymbolicLinkIsWrittenThroughAndStaysALink) {
  fvtest::ScopedTempDir dir;
  std::filesystem::create_directories(dir.Child("real"));
  const std::string file = dir.Child("real/doc.pdf");
  WriteText(file, "old");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  const std::string link = dir.Child("link.pdf");
  ASSERT_EQ(::symlink("real/doc.pdf", link.c_str()), 0);
  // A link to a link, and one to a file not made yet.
  const std::string chained = dir.Child("chained.pdf");
  ASSERT_EQ(::symlink("link.pdf", chained.c_str()), 0);
  const std::string dangling = dir.Child("dangling.pdf");
  ASSERT_EQ(::symlink("real/later.pdf", dangling.c_str()), 0);

  ASSERT_EQ(FX_ReplaceFile(chained, "new", 3), FX_ReplaceResult::kDone);
  EXPECT_TRUE(S_ISLNK(ModeOf(link)));
  EXPECT_TRUE(S_ISLNK(ModeOf(chained)));
  EXPECT_EQ(ReadText(file), "new");
  EXPECT_EQ(ModeOf(file) & 07777, 0640u);
  ASSERT_EQ(FX_ReplaceFile(dangling, "later", 5), FX_ReplaceResult::kDone);
  EXPECT_TRUE(S_ISLNK(ModeOf(dangling)));
  EXPECT_EQ(ReadText(dir.Child("real/later.pdf")), "later");
  // The temporary file was made beside the file, not beside the link.
  EXPECT_TRUE(Temporaries(dir.path()).empty());
  EXPECT_TRUE(Temporaries(dir.Child("real")).empty());
}

TEST(FileReplace, OwnerAndGroupAreKeptWhereTheProcessMaySetThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process may give a file another owner";
  fvtest::ScopedTempDir dir;
  const std::string target = dir.Child("theirs.pdf");
  WriteText(target, "old");
  ASSERT_EQ(::chown(target.c_str(), 4321, 4322), 0);
  ASSERT_EQ(::chmod(target.c_str(), 0620), 0);
  ASSERT_EQ(FX_ReplaceFile(target, "new", 3), FX_ReplaceResult::kDone);
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 4322u);
  EXPECT_EQ(info.st_mode & 07777, 0620u);
}

TEST(FileReplace, AKilledSaveLeavesOneTemporaryThatTheNextSaveRemoves) {
  fvtest::ScopedTempDir dir;
  const std::string target = dir.Child("doc.pdf");
  WriteText(target, "as it was");
  WriteText(dir.Child("notes.txt"), "someone's notes");
  // Another user's file of that naming is never taken for ours.
  const std::string foreign = dir.Child(".x.pdf.folivane-save-abcdef");
  const bool privileged = ::geteuid() == 0;
  if (privileged) {
    WriteText(foreign, "theirs");
    ASSERT_EQ(::chown(foreign.c_str(), 4321, 4321), 0);
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::unique_ptr<FX_FileReplacement> save = FX_FileReplacement::Begin(target);
    if (save) save->Write("half of the new", 15);
    ::raise(SIGKILL);  // killed half-way
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadText(target), "as it was");
  std::vector<std::string> left = Temporaries(dir.path());
  if (privileged) left.erase(std::remove(left.begin(), left.end(), ".x.pdf.folivane-save-abcdef"), left.end());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].rfind(".doc.pdf.folivane-save-", 0), 0u) << left[0];

  // The next save into the folder, of another file, clears it.
  ASSERT_EQ(FX_ReplaceFile(dir.Child("other.pdf"), "other", 5), FX_ReplaceResult::kDone);
  EXPECT_EQ(Temporaries(dir.path()),
            privileged ? std::vector<std::string>{".x.pdf.folivane-save-abcdef"} : std::vector<std::string>{});
  EXPECT_EQ(ReadText(target), "as it was");
  EXPECT_EQ(ReadText(dir.Child("notes.txt")), "someone's notes");
}

TEST(FileReplace, ALiveSaveKeepsItsTemporary) {
  fvtest::ScopedTempDir dir;
  const std::string target = dir.Child("doc.pdf");
  WriteText(target, "as it was");
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::unique_ptr<FX_FileReplacement> save = FX_FileReplacement::Begin(target);
    if (save) save->Write("still writing", 13);
    const char byte = save ? 1 : 0;
    (void)!::write(ready[1], &byte, 1);
    char go;
    (void)!::read(release[0], &go, 1);  // writes on until the parent has looked
    save.reset();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 1);
  const std::vector<std::string> writing = Temporaries(dir.path());
  ASSERT_EQ(writing.size(), 1u);
  EXPECT_TRUE(FX_IsHeldBySave(dir.Child(writing[0])));
  // Another save into the folder meanwhile leaves it alone.
  ASSERT_EQ(FX_ReplaceFile(dir.Child("other.pdf"), "other", 5), FX_ReplaceResult::kDone);
  EXPECT_EQ(Temporaries(dir.path()), writing);
  (void)!::write(release[1], "x", 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
  EXPECT_EQ(ReadText(target), "as it was");
}
