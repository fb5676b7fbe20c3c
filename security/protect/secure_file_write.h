#pragma once

// Writing the security files (the policy library, the digital-ID list):
// a temporary file in the same folder (0600), then a rename over the
// target, under an advisory lock on "<file>.lock"; a failed write keeps
// the old file.

#include <string>

namespace protect {

bool WriteFileAtomically(const std::string& path, const std::string& bytes);

// An exclusive advisory lock on "<path>.lock", released with the object.
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int m_fd = -1;
};

}  // namespace protect
