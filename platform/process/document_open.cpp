/*
 * Resolves a file name to an absolute path and passes it to StartDetached as a single argument of
 * xdg-open.
 */
#include "platform/process/document_open.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/process/process_start.h"

namespace platform {

BOOL OpenWithDefaultApplication(const std::string& path) {
  if (path.empty()) return FALSE;
  struct stat info{};
  if (stat(path.c_str(), &info) != 0) return FALSE;
  char* absolute = realpath(path.c_str(), nullptr);
  if (!absolute) return FALSE;
  // Copied so the malloc'ed buffer can be freed before the start.
  const std::string full = absolute;
  free(absolute);
  return StartDetached({"xdg-open", full});
}

}  // namespace platform
