#pragma once

// Replacing a file's contents so that it is, at every moment, the old file
// or the new one whole: the bytes go to a temporary file beside the target
// (a rename within one folder), are flushed to the disk and renamed over
// the target. Every writer of the suite that replaces a user's file goes
// through here, so every save keeps what the file was:
// - an existing target's mode, and its owner and group where the process
//   may set them (where it may not, nobody gains access by the save);
// - a read-only target is refused and left as it was;
// - a symbolic link is written through: what it points to is replaced, the
//   link stays a link;
// - the temporary file is named ".NAME.folivane-save-XXXXXX" and held
//   locked while it is written; one left by a save that was killed (no
//   longer locked) is removed by the next save into its folder.

#include <cstddef>
#include <memory>
#include <string>

enum class FX_ReplaceResult {
  kDone,
  kCannotCreate,  // no file could be made beside the target
  kCannotWrite,   // writing, flushing or renaming failed
  kReadOnly,      // the target may not be written (left as it was)
  kNotAFile,      // the target is a folder or another kind of file
};

// A short English text for the result, for messages and logs.
const char* FX_ReplaceResultText(FX_ReplaceResult result);

// The path a replacement of `target` writes: the file at the end of its
// chain of symbolic links (relative links resolved from their folder), or
// `target` itself. Empty when the chain is too long (a loop).
std::string FX_ResolveReplaceTarget(const std::string& target);

// Whether `target` may be replaced: kDone when it does not exist (its
// folder decides then) or is a regular file with a write permission the
// process may use; kReadOnly or kNotAFile otherwise.
FX_ReplaceResult FX_CheckReplaceable(const std::string& target);

// How a replacement treats its target. The defaults are those of a save
// over a file the user chose; a writer into a folder of outputs (the
// printer's) replaces a symbolic link found there by the file itself and
// finds out at the end whether the name can take a file.
struct FX_ReplaceOptions {
  bool bWriteThroughLinks = true;
  bool bRefuseEarly = true;  // refuse a target that cannot be replaced at Begin
};

// A replacement being written: the temporary file beside the (resolved)
// target. Dropped without Commit, the temporary file goes.
class FX_FileReplacement {
 public:
  // Starts a replacement of `target` (first removing stale temporary files
  // of ours from its folder); null with *pResult (and errno) telling why.
  static std::unique_ptr<FX_FileReplacement> Begin(const std::string& target, FX_ReplaceResult* pResult = nullptr,
                                                   const FX_ReplaceOptions& options = FX_ReplaceOptions());
  ~FX_FileReplacement();
  FX_FileReplacement(const FX_FileReplacement&) = delete;
  FX_FileReplacement& operator=(const FX_FileReplacement&) = delete;

  // The temporary file's path and open descriptor (for writers of their own).
  const std::string& GetTempPath() const { return m_Temp; }
  int GetDescriptor() const { return m_Fd; }
  // Appends bytes; false on an error (the replacement then fails).
  bool Write(const void* data, size_t size);
  // Flushes the file, gives it what the target was and renames it over the
  // target. On failure the target is as it was and nothing is left beside it.
  FX_ReplaceResult Commit();
  // Commits over another path (Save As after a refused target).
  FX_ReplaceResult CommitTo(const std::string& target);

 private:
  FX_FileReplacement() = default;
  void Discard();

  std::string m_Target;  // as resolved
  std::string m_Temp;
  FX_ReplaceOptions m_Options;
  int m_Fd = -1;
  bool m_bFailed = false;
};

// Replaces the file's contents by `size` bytes. On failure the target is as
// it was, nothing is left beside it, and errno tells why.
FX_ReplaceResult FX_ReplaceFile(const std::string& target, const void* data, size_t size);

// Puts the complete file `from` in the place of `target`: by a rename when
// both are in one file system (`from` is gone then), else through a copy
// beside the target (`from` is removed once the copy took its place).
FX_ReplaceResult FX_ReplaceFileWith(const std::string& from, const std::string& target);

// Removes the stale temporary files of this user's saves from `folder`:
// those of the replacement's naming that no live save holds locked. No
// other file is touched.
void FX_RemoveStaleReplacements(const std::string& folder);

// Marks the open file `fd` as one a live save writes (until it is closed),
// as the replacement's temporary files are; false when another holds it.
bool FX_LockForSave(int fd);
// Whether no live save holds the open file `fd` (taking the mark for this
// descriptor where it may): the file was left by a save that was killed.
bool FX_TakeStaleSaveLock(int fd);
// Whether the file at `path` is held by a live save.
bool FX_IsHeldBySave(const std::string& path);
