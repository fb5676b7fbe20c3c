#pragma once

// Test support for the application core: private registry, application-data
// and program folders, and a reset of the process-wide state the core keeps.

#include <memory>
#include <ostream>
#include <string>

#include "engine/core/CFX_WideString.h"

#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"

namespace fvtest {

class CoreTestEnv {
 public:
  CoreTestEnv();
  ~CoreTestEnv();

  const std::string& root() const { return dir_.path(); }
  std::string ProgramDir() const { return dir_.Child("program"); }
  std::string AppDataDir() const { return dir_.Child("appdata"); }

 private:
  ScopedTempDir dir_;
  std::unique_ptr<ScopedEnv> registry_;
  std::unique_ptr<ScopedEnv> appdata_;
  std::unique_ptr<ScopedEnv> program_;
};

// Writes `xml` enciphered with RC4 under `keyPhrase` to `path`, creating the
// folders on the way.
void WriteEncipheredFile(const std::string& path, const std::string& xml,
                         const std::string& keyPhrase);

}  // namespace fvtest

// Readable failure messages for wide strings.
inline void PrintTo(const CFX_WideString& text, std::ostream* os) {
  *os << '"' << text.UTF8Encode().c_str() << '"';
}
