/*
 * Downloads an http or https address into a newly created file and keeps the file only if every
 * step succeeded. The scheme is checked first, then the file is created, and libcurl feeds the
 * body to a callback that writes it and enforces the size cap. The callback records its own
 * failures in a shared Sink, because libcurl reports them all as one write error. A failure after
 * the file's creation ends in one place, which deletes the file and picks the message.
 */
#include "platform/net/url_download.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "platform/paths/temp_files.h"

namespace platform {

namespace {

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
  FILE* file = nullptr;
  size_t written = 0;
  size_t cap = 0;
  bool tooLarge = false;
  bool writeFailed = false;
};

// Keeps written <= cap, so the subtraction cannot wrap. With a cap of 1000, a body arriving as 600
// and then 500 bytes stops at the second block, as only 400 are left; none of that block is
// written.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  Sink* sink = static_cast<Sink*>(user);
  const size_t bytes = size * count;
  if (bytes > sink->cap - sink->written) {
    sink->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  if (std::fwrite(data, 1, bytes, sink->file) != bytes) {
    sink->writeFailed = true;
    return 0;
  }
  sink->written += bytes;
  return bytes;
}

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

}  // namespace

BOOL IsDownloadableUrl(const std::string& url) {
  const size_t colon = url.find("://");
  if (colon == std::string::npos) return FALSE;
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
  return scheme == "http" || scheme == "https";
}

BOOL DownloadToFile(const std::string& url, std::string* path, std::string* error,
                    const DownloadOptions& options) {
  if (path) path->clear();
  // Checked before anything else, so a refused address neither starts libcurl nor creates a file.
  if (!IsDownloadableUrl(url)) {
    SetError(error, "only http and https addresses can be downloaded");
    return FALSE;
  }
  InitCurlOnce();
  const std::string file = CreateTempFile(options.folder, options.prefix, options.suffix);
  if (file.empty()) {
    SetError(error, "cannot create the download file");
    return FALSE;
  }
  Sink sink;
  sink.cap = options.maxBytes;
  sink.file = std::fopen(file.c_str(), "wb");
  CURL* curl = sink.file ? curl_easy_init() : nullptr;
  // Stays in place when the file cannot be opened or no handle is made, so those cases take the
  // failure path below.
  CURLcode code = CURLE_FAILED_INIT;
  long status = 0;
  if (curl) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Limits each redirect too; otherwise a server could send the download on to another scheme
    // that libcurl supports.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    // Stops early when the server announces a length above the cap. A body sent without a length
    // is caught by WriteBody instead.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
  }
  bool ok = code == CURLE_OK && !sink.tooLarge && !sink.writeFailed;
  // Closing flushes buffered data, so a full disk may show only here. The file is closed even if
  // the transfer failed, before it is deleted.
  if (sink.file && std::fclose(sink.file) != 0) ok = false;
  if (!ok) {
    ::unlink(file.c_str());
    // The size flag comes first, since the code for a block refused by WriteBody is just a write
    // error.
    if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
      SetError(error, "the download is larger than allowed");
    else if (code == CURLE_OPERATION_TIMEDOUT)
      SetError(error, "the download timed out");
    else if (code == CURLE_HTTP_RETURNED_ERROR)
      SetError(error, "the server answered with status " + std::to_string(status));
    else if (code == CURLE_UNSUPPORTED_PROTOCOL)
      SetError(error, "only http and https addresses can be downloaded");
    else
      SetError(error, curl_easy_strerror(code));
    return FALSE;
  }
  if (path) *path = file;
  return TRUE;
}

}  // namespace platform
