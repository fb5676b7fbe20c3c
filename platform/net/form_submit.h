#pragma once

// Sending a form-data file to a server: an HTTP or HTTPS POST of the file's
// bytes, or an FTP upload. TLS certificates and host names are verified;
// credentials are used for the one transfer and never kept or logged.

#include <cstddef>
#include <functional>
#include <string>

#include "engine/core/fx_system.h"

namespace platform {

struct SubmitOptions {
  // The request's User-Agent.
  std::string agent = "Folivane/1.0";
  // The Content-Type of a POST.
  std::string contentType = "application/x-www-form-urlencoded";
  // The largest FDF reply accepted, in bytes.
  size_t maxReplyBytes = 64u * 1024u * 1024u;
  long timeoutSeconds = 120;
  long connectTimeoutSeconds = 20;
  // Asked when the server (401) or a proxy (407) wants credentials: TRUE
  // with a user name and password to send the request again, FALSE to give
  // up. Null: the request fails.
  std::function<BOOL(long status, std::string* user, std::string* password)> askCredentials;
};

struct SubmitResult {
  BOOL ok = FALSE;
  long status = 0;
  // The reply's body when its content type is exactly
  // "application/vnd.fdf"; empty otherwise.
  std::string fdfReply;
  std::string error;
};

// The parts of a URL as the transfers read it (libcurl's own parser): the
// server a request goes to is this host and port. `ok` false for a text the
// transfers refuse (no scheme, control characters or blanks, a bad port).
struct TransferUrl {
  bool ok = false;
  std::string scheme;    // lower case
  std::string user;      // as written, escapes kept; empty when none
  bool bPassword = false;  // the address carries a password
  std::string host;      // as written; an IPv6 address in brackets
  long port = 0;         // the one given, else the scheme's default; 0 when unknown
  std::string pathQuery;  // the path and "?" query sent; the fragment is not
};
// `bAllowBlanks` reads blanks as part of the address (as the desktop does
// with an address it opens), where the transfers refuse them.
TransferUrl SplitTransferUrl(const std::string& url, bool bAllowBlanks = false);

// Posts the file's bytes to an http or https URL with the header
// "Content-Type: " and options.contentType. Success: a 2xx status,
// or an FDF reply of any status (its body returned, at most maxReplyBytes).
SubmitResult PostFile(const std::string& url, const std::string& filePath,
                      const SubmitOptions& options = SubmitOptions());

// Uploads the file to an ftp URL (binary). A URL ending in "/", or one whose
// path the server knows as a folder, names a folder: the file goes there
// under remoteName; any other path is the file's remote name.
SubmitResult UploadFile(const std::string& url, const std::string& filePath,
                        const std::string& remoteName,
                        const SubmitOptions& options = SubmitOptions());

}  // namespace platform
