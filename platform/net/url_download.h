#pragma once

// Downloading a URL to a file (URLDownloadToCacheFile): http and https only,
// redirects included; the body goes to a new private file (mode 0600, a name
// nobody can predict) and is kept only when the whole download succeeded.
// Sizes above the cap, an HTTP error status, a time-out or any transfer error
// fail and leave no file behind.

#include <cstddef>
#include <string>

#include "engine/core/fx_system.h"

namespace platform {

struct DownloadOptions {
  // The largest body accepted, in bytes.
  size_t maxBytes = 256u * 1024u * 1024u;
  // The whole transfer, and the connection alone, in seconds.
  long timeoutSeconds = 120;
  long connectTimeoutSeconds = 20;
  // Where the file is made (the temporary folder when empty), and the start
  // and end of its name.
  std::string folder;
  std::string prefix = "fvd";
  std::string suffix = ".tmp";
};

// 1 when the URL's scheme is http or https (compared without case).
BOOL IsDownloadableUrl(const std::string& url);

// TRUE with the new file's path in *path; FALSE with a readable reason in
// *error (either pointer may be null).
BOOL DownloadToFile(const std::string& url, std::string* path, std::string* error,
                    const DownloadOptions& options = DownloadOptions());

}  // namespace platform
