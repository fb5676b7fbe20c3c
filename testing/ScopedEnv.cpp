/*
 * Changes an environment variable and later puts back its earlier state, where unset and empty are
 * kept apart.
 */
#include "testing/ScopedEnv.h"

#include <cstdlib>
#include <ctime>

namespace fvtest {

namespace {
void Apply(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
  // The C library caches the time zone until tzset.
  if (name == "TZ") tzset();
}
}  // namespace

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // Copied before Apply, since setenv may invalidate the pointer.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  Apply(name_, value);
}

ScopedEnv::~ScopedEnv() { Apply(name_, old_); }

}  // namespace fvtest
