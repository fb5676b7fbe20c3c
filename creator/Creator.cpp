/*
 * Carries one conversion from source path to result code. RunCreate checks both paths, picks a
 * converter by extension and runs it while holding the user's lock. It then believes a reported
 * success only if the output has a page. The state of the output path is recorded before the
 * converter runs and compared after a failure, so cleanup can tell a new file from an old one.
 */
#include "creator/Creator.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/automation/automation.h"
#include "platform/paths/path_names.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/registry/registry.h"

namespace {

struct ExtensionEntry {
  const char16_t* extension;
  int kind;
};

// Matched ignoring case; the first match wins.
const ExtensionEntry kExtensions[] = {
    {u"doc", kKindWord},   {u"docx", kKindWord},       {u"rtf", kKindRichText},
    {u"xls", kKindExcel},  {u"xlsx", kKindExcel},      {u"ppt", kKindPowerPoint},
    {u"pptx", kKindPowerPoint}, {u"txt", kKindText},   {u"gif", kKindImage},
    {u"png", kKindImage},  {u"jpg", kKindImage},       {u"jpeg", kKindImage},
    {u"bmp", kKindImage},  {u"ciff", kKindImage},
};

// Folds ASCII letters only, which is enough for the table's entries; other characters pass
// unchanged.
std::u16string Lower(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

// What stood at the output path before the conversion, so that a failed
// conversion removes only what it made.
struct PriorFile {
  bool existed = false;
  dev_t device = 0;
  ino_t inode = 0;
  struct timespec modified = {};
};

// lstat looks at a symbolic link itself, not at its target. If it fails, the path counts as not
// having existed.
PriorFile Observe(const std::string& path) {
  PriorFile prior;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    prior.existed = true;
    prior.device = st.st_dev;
    prior.inode = st.st_ino;
    prior.modified = st.st_mtim;
  }
  return prior;
}

// Keeps a file whose device, inode and modification time all match the earlier observation. An old
// PDF rewritten in place has a new time, and one replaced by rename a new inode, so either is
// removed. Links, folders and devices are left alone.
void RemoveIfMade(const std::string& path, const PriorFile& prior) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  const bool same = prior.existed && st.st_dev == prior.device && st.st_ino == prior.inode &&
                    st.st_mtim.tv_sec == prior.modified.tv_sec &&
                    st.st_mtim.tv_nsec == prior.modified.tv_nsec;
  if (!same) unlink(path.c_str());
}

}  // namespace

int ExtensionKindOf(const std::u16string& extension) {
  const std::u16string lower = Lower(extension);
  for (const ExtensionEntry& entry : kExtensions)
    if (lower == entry.extension) return entry.kind;
  return kKindUnknown;
}

bool WriteCreatorFileName(const std::u16string& path) {
  platform::HKEY key = nullptr;
  if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, u"Software\\Tessal\\Docweaver", 0,
                               nullptr, platform::REG_OPTION_NON_VOLATILE,
                               platform::KEY_ALL_ACCESS, nullptr, &key,
                               nullptr) != ERROR_SUCCESS)
    return false;
  // The size is in bytes, not characters: a path of 10 UTF-16 units is stored as 20 bytes.
  const LONG result = platform::RegSetValueEx(
      key, u"FileName", 0, platform::REG_SZ, reinterpret_cast<const BYTE*>(path.data()),
      static_cast<DWORD>(path.size() * sizeof(char16_t)));
  platform::RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

int RunCreate(Creator* creator) {
  if (creator->source.empty()) return kCreateBadSource;
  const size_t dot = creator->source.rfind(u'.');
  if (dot == std::u16string::npos) return kCreateNoExtension;
  // The last dot decides, so "report.v2.docx" gives "docx". A path ending in a dot gives an empty
  // extension, which the table lacks.
  const int kind = ExtensionKindOf(creator->source.substr(dot + 1));
  if (kind == kKindUnknown) return kCreateBadSource;

  // The output must be a plain absolute path: the printer refuses others.
  const std::string output = platform::ToPosixPath(platform::Utf16ToUtf8(creator->output));
  if (output.empty() || output[0] != '/') return kCreateFailed;

  // One conversion of the user at a time, from "FileName" to the job's end.
  if (!creator->lock.IsHeld()) {
    if (!creator->lock.Acquire(kCreatorLockName)) return kCreateFailed;
    WriteCreatorFileName(creator->output);
  }
  // Must come after the lock and before the converter, or another conversion's file could be
  // mistaken for this one's.
  const PriorFile prior = Observe(output);
  int result = kCreateFailed;
  try {
    switch (kind) {
      case kKindText:
      case kKindRichText:
        result = ConvertByShellPrint(creator, kind);
        break;
      case kKindWord:
        result = ConvertWithWord(creator);
        break;
      case kKindExcel:
        result = ConvertWithExcel(creator);
        break;
      case kKindPowerPoint:
        result = ConvertWithPowerPoint(creator);
        break;
      case kKindImage:
        result = ConvertImage(creator);
        break;
      default:
        result = kCreateBadSource;
        break;
    }
  } catch (...) {
    // Swallowing the exception here lets control reach the cleanup and the release of the lock
    // below.
    result = kCreateFailed;
  }
  // Done only when a PDF with a page is there.
  if (result == kCreateDone && platform::automation::CountPdfPages(output) < 1)
    result = kCreateFailed;
  // Other codes, such as kCreateNoWord, leave the output path untouched.
  if (result == kCreateFailed) RemoveIfMade(output, prior);
  creator->lock.Release();
  return result;
}
