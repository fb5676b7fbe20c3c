#pragma once

#include <optional>
#include <string>

namespace fvtest {

// Sets (or unsets, with nullopt) one environment variable for the lifetime of
// the object and restores the earlier value afterwards.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace fvtest
