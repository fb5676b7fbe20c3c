/*
 * Looks up the account name of the effective user, with environment variables as fallback, and the
 * host name.
 */
#include "platform/paths/user_names.h"

#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {

std::string GetUserName() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* result = nullptr;
  // A missing entry is reported as 0 with a null result, and an empty name counts as unknown too,
  // so both lead to the environment.
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
      result->pw_name && *result->pw_name) {
    return result->pw_name;
  }
  for (const char* name : {"USER", "LOGNAME"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return {};
}

std::string GetHostName() {
  char buffer[HOST_NAME_MAX + 1] = {};
  // Passing one byte less leaves the last zero in place as terminator.
  if (gethostname(buffer, sizeof(buffer) - 1) != 0) return {};
  return buffer;
}

}  // namespace platform
