#pragma once

#include <string>

namespace fvtest {

// A fresh, private (0700) temporary folder removed with everything in it when
// the object goes away.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::string& path() const { return path_; }
  // Path of a file or folder inside the temporary folder.
  std::string Child(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace fvtest
