#pragma once

// The LibreOffice user profile one conversion runs with.
//
// LibreOffice sets a new profile up on its first start and then restarts
// itself, which costs about as much as the conversion. So conversions share
// one profile per user, kept in the cache folder
// (<cache>/folivane/office-profile, 0700, like its parent folder), and hold
// it under an exclusive lock (<cache>/folivane/office-profile.lock) while
// LibreOffice runs on it. A conversion that finds the lock taken by another
// one, or the kept folder not private to the user (another owner, a
// symbolic link, not a folder), runs with a temporary profile of its own
// instead (0700, removed afterwards), as every conversion once did: it is
// slower, never blocked. A lock file LibreOffice left in the kept profile
// when it was ended is removed; a profile LibreOffice failed or hung on is
// thrown away and made again by the next start.

#include <string>

namespace platform::automation {

class OfficeProfile {
 public:
  OfficeProfile() = default;
  // Releases the lock; removes a temporary profile.
  ~OfficeProfile();
  OfficeProfile(const OfficeProfile&) = delete;
  OfficeProfile& operator=(const OfficeProfile&) = delete;

  // Takes the kept profile, else a temporary one. False with a reason when
  // not even a temporary folder can be made.
  bool Acquire(std::string* error);

  // The profile folder, for -env:UserInstallation (empty before Acquire).
  const std::string& Path() const { return path_; }
  // True when the profile is the kept one.
  bool IsKept() const { return lock_ >= 0; }

  // Records in the profile's settings that LibreOffice `version` (such as
  // "7.4") has run on it. A start on a profile without that record takes
  // LibreOffice for newly installed and runs its graphics self-tests (about
  // two thirds of a short conversion); only its windowed start writes the
  // record, so a profile used headless alone never gets it. Made before the
  // first start too: the record is what LibreOffice keeps. False when the
  // settings cannot be read or written (LibreOffice then runs as before).
  bool RecordVersion(const std::string& version);

  // Throws the profile away: a kept one is removed (the next conversion
  // sets a new one up) and the lock released. Acquire may be called again.
  void Discard();

  // Where the kept profile lives; empty when the user has no cache folder.
  static std::string KeptPath();

 private:
  void Release();

  std::string path_;
  int lock_ = -1;
};

}  // namespace platform::automation
