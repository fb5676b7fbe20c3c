#include "app/shell/ocr_addon.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "app/core/localisation.h"
#include "app/core/registry_routines.h"
#include "app/core/log_file.h"
#include "engine/core/CFX_Digest.h"
#include "platform/paths/special_folders.h"
#include "platform/registry/registry.h"
#include "platform/sysinfo/locale_info.h"

namespace {

void Log(const char* text) { WriteLogLine(CFX_WideString::FromUTF8(text)); }

void Say(const std::function<void(const CFX_WideString&)>& fn, const char* text) {
  if (fn) fn(CFX_WideString::FromUTF8(text));
}

// A text of the language file, the English one when it has none.
void SayLang(const std::function<void(const CFX_WideString&)>& fn, UINT number,
             const FX_WCHAR* english) {
  if (fn) fn(LoadLangStringOr(number, english));
}

platform::HKEY OpenAddonKey() {
  platform::HKEY hKey = nullptr;
  if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, kOcrAddonRegKey, 0, nullptr, 0,
                               platform::KEY_ALL_ACCESS, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return hKey;
}

std::string ReadAddonString(const char16_t* name, const char* fallback) {
  std::string value;
  if (platform::HKEY hKey = OpenAddonKey()) {
    value = CFX_WideString(platform::RegGetString(hKey, name, platform::REG_SZ, u"").c_str())
                .UTF8Encode()
                .c_str();
    platform::RegCloseKey(hKey);
  }
  return value.empty() ? std::string(fallback) : value;
}

long long FileLength(const std::string& path) {
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return 0;
  return static_cast<long long>(info.st_size);
}

// One transfer: the header and body callbacks fill it in.
struct Transfer {
  const OcrDownloadSink* sink = nullptr;
  const OcrDownloadOptions* options = nullptr;
  std::string path;
  platform::HKEY hKey = nullptr;
  long status = 0;
  long long contentLength = -1;
  long long rangeStart = -1;
  long long rangeTotal = -1;
  long long resumeFrom = 0;  // the local file's length when resuming
  bool opened = false;       // the local file is open and the progress set up
  int fd = -1;
  long long total = 0;       // the announced length of the whole package
  long long received = 0;    // bytes in the local file
  int chunks = 0;
  std::string pending;       // bytes of a chunk not yet complete
  int error = 0;             // a code decided inside a callback
};

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  Transfer* t = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  std::string line(data, bytes);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
    line.pop_back();
  if (line.compare(0, 5, "HTTP/") == 0) {
    // A new response (after a redirect or an interim answer) starts over.
    const size_t space = line.find(' ');
    t->status = space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
    t->contentLength = t->rangeStart = t->rangeTotal = -1;
    return bytes;
  }
  const size_t colon = line.find(':');
  if (colon == std::string::npos)
    return bytes;
  std::string name = line.substr(0, colon);
  for (char& c : name)
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  std::string value = line.substr(colon + 1);
  while (!value.empty() && value.front() == ' ')
    value.erase(0, 1);
  if (name == "content-length") {
    char* end = nullptr;
    const long long n = std::strtoll(value.c_str(), &end, 10);
    if (end != value.c_str() && n >= 0)
      t->contentLength = n;
  } else if (name == "content-range") {
    // "bytes FIRST-LAST/TOTAL" or "bytes */TOTAL".
    if (value.compare(0, 6, "bytes ") == 0) {
      const std::string spec = value.substr(6);
      const size_t slash = spec.find('/');
      if (slash != std::string::npos) {
        t->rangeTotal = std::strtoll(spec.c_str() + slash + 1, nullptr, 10);
        if (spec[0] != '*')
          t->rangeStart = std::strtoll(spec.c_str(), nullptr, 10);
      }
    }
  }
  return bytes;
}

// Opens the local file and sets the progress up, once the answer's status
// and length are known. FALSE stops the transfer (t->error says why).
bool BeginBody(Transfer* t) {
  const OcrDownloadSink& sink = *t->sink;
  bool append = false;
  if (t->resumeFrom > 0 && t->status == 206) {
    if (t->rangeStart != t->resumeFrom || t->rangeTotal <= t->resumeFrom) {
      t->error = kOcrDownloadBadStatus;
      return false;
    }
    append = true;
    t->total = t->rangeTotal;
  } else if (t->status == 200) {
    // A server that ignores the range sends the whole package again.
    t->total = t->contentLength > 0 ? t->contentLength : 0;
  } else {
    t->error = kOcrDownloadBadStatus;
    return false;
  }
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (append ? O_APPEND : O_TRUNC);
  t->fd = ::open(t->path.c_str(), flags, 0600);
  if (t->fd < 0 || ::flock(t->fd, LOCK_EX | LOCK_NB) != 0) {
    t->error = kOcrDownloadFileError;
    return false;
  }
  const int chunk = static_cast<int>(t->options->chunkSize);
  if (sink.range)
    sink.range(0, static_cast<int>(t->total / chunk));
  t->received = append ? t->resumeFrom : 0;
  t->chunks = append ? static_cast<int>(ReadOcrAddonValue(u"CurPos")) : 0;
  if (sink.pos)
    sink.pos(t->chunks);
  SayLang(sink.caption, 33416, u"Downloading: ");
  t->opened = true;
  return true;
}

bool WriteChunk(Transfer* t, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(t->fd, data + done, size - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      t->error = kOcrDownloadFileError;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  t->received += static_cast<long long>(size);
  double percent = t->total > 0 ? static_cast<double>(t->received) / static_cast<double>(t->total) * 100.0 : 0.0;
  if (percent + 1 >= 100)
    percent = 99;
  ++t->chunks;
  if (t->sink->pos)
    t->sink->pos(t->chunks);
  if (t->sink->status) {
    char text[16];
    std::snprintf(text, sizeof text, "%d%s", static_cast<int>(percent + 1), "%");
    t->sink->status(CFX_WideString::FromUTF8(text));
  }
  WriteRegistryDword(u"CurDownloadSize", static_cast<DWORD>(t->received), platform::REG_DWORD, t->hKey, u"");
  WriteRegistryDword(u"CurPos", static_cast<DWORD>(t->chunks), platform::REG_DWORD, t->hKey, u"");
  return true;
}

bool Stopped(const Transfer* t) { return t->options->stop && t->options->stop->load(); }

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  Transfer* t = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (!t->opened && !BeginBody(t))
    return 0;
  t->pending.append(data, bytes);
  const size_t chunk = t->options->chunkSize;
  size_t used = 0;
  while (t->pending.size() - used >= chunk) {
    if (Stopped(t) || !WriteChunk(t, t->pending.data() + used, chunk)) {
      t->pending.erase(0, used);
      return 0;
    }
    used += chunk;
  }
  t->pending.erase(0, used);
  return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return Stopped(static_cast<Transfer*>(user)) ? 1 : 0;
}

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The scheme and host of the address are acceptable.
bool ParseUrl(const std::string& url, bool allowPlainHttp) {
  CURLU* handle = curl_url();
  if (!handle)
    return false;
  bool ok = false;
  if (curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host) {
      const std::string s = scheme;
      ok = s == "https" || (allowPlainHttp && s == "http");
    }
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(handle);
  return ok;
}

}  // namespace

DWORD ReadOcrAddonValue(const char16_t* name) {
  // Four bytes with an empty default: a missing value (or key) reads as 0,
  // and the key is made on the way.
  DWORD value = 0;
  ReadRegistryValue(&value, sizeof(value), kOcrAddonRegKey, platform::HKEY_CURRENT_USER, u"", name);
  return value;
}

void WriteOcrAddonValue(const char16_t* name, DWORD value) {
  WriteRegistryDword(name, value, platform::REG_DWORD, nullptr, kOcrAddonRegKey);
}

std::string ReadOcrDownloadUrl() { return ReadAddonString(u"Url", kOcrShippedUrl); }
std::string ReadOcrPackageSha256() { return ReadAddonString(u"PackageSha256", kOcrShippedSha256); }

BOOL CheckOCRAddons() {
  Log("CheckOCRAddons [Enter]");
  const DWORD installed = ReadOcrAddonValue(u"IsInstalled");
  Log(installed ? "OCR is Installed" : "OCR is UnInstalled");
  Log("CheckOCRAddons [Exit]");
  return installed ? TRUE : FALSE;
}

std::string GetOcrPackagePath(bool create) {
  const std::string appData = platform::GetAppDataDir(create);
  if (appData.empty())
    return {};
  std::string folder = appData + "/" + kOcrAddonFolder;
  if (create) {
    std::string partial;
    for (size_t i = 0; i <= folder.size(); ++i) {
      if (i == folder.size() || (folder[i] == '/' && i > 0)) {
        partial = folder.substr(0, i);
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
          return {};
      }
    }
    struct stat info{};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
      return {};
  }
  return folder + "/" + kOcrPackageName;
}

std::string OcrFileSha256(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return {};
  CFX_Digest digest(CFX_Digest::kSHA256);
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      ok = false;
    if (n <= 0)
      break;
    digest.Update(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  BYTE out[32];
  if (!ok || !digest.Finish(out))
    return {};
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (BYTE b : out) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

int gDownloadFile(const OcrDownloadSink& sink, const std::string& url, const std::string& path,
                  int resume, const OcrDownloadOptions& options) {
  Log("gDownloadFile");
  if (url.empty())
    return kOcrDownloadEmptyUrl;
  if (path.empty())
    return kOcrDownloadEmptyPath;
  if (options.chunkSize == 0 || !ParseUrl(url, options.allowPlainHttp))
    return kOcrDownloadBadUrl;
  InitCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) {
    Log("gDownloadFile [(pHtCon == NULL]");
    Say(sink.status, "Can not connect to tessal server, error code:-2.");
    return kOcrDownloadNoConnection;
  }
  Transfer t;
  t.sink = &sink;
  t.options = &options;
  t.path = path;
  t.hKey = OpenAddonKey();
  t.resumeFrom = resume ? FileLength(path) : 0;

  const std::string language = options.language.empty() ? platform::GetUserLanguage() : options.language;
  const std::string header = "Accept-Language:" + language.substr(0, 20);
  curl_slist* headers = curl_slist_append(nullptr, header.c_str());
  const char* protocols = options.allowPlainHttp ? "http,https" : "https";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty())
    curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  if (t.resumeFrom > 0)
    curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(t.resumeFrom));

  // The outcome is read from what arrived (status, bytes, errors of the
  // file), not from the transfer's own code.
  curl_easy_perform(curl);
  // The last partial chunk, when the body ended without an error.
  if (t.opened && !t.error && !t.pending.empty() && !Stopped(&t))
    WriteChunk(&t, t.pending.data(), t.pending.size());
  if (t.fd >= 0 && ::close(t.fd) != 0 && !t.error)
    t.error = kOcrDownloadFileError;

  int result;
  if (t.error == kOcrDownloadFileError) {
    Say(sink.status, "Some exception occurred when download files, error code:-7.");
    result = kOcrDownloadFileError;
  } else if (Stopped(&t)) {
    result = kOcrDownloadIncomplete;  // stopped by the user: the next run resumes
  } else if (!t.opened && t.resumeFrom > 0 && t.status == 416 && t.rangeTotal == t.resumeFrom) {
    result = kOcrDownloadAlreadyComplete;  // the local file is whole already
  } else if (t.status == 0 && !t.opened) {
    Log("gDownloadFile [(pHtCon == NULL]");
    Say(sink.status, "Can not connect to tessal server, error code:-2.");
    result = kOcrDownloadNoConnection;
  } else if (t.error == kOcrDownloadBadStatus || (!t.opened && t.status != 200)) {
    Log("gDownloadFile [dwRet != HTTP_STATUS_OK]");
    Say(sink.status, "Can not connect to Corvalis server, error code:-4.");
    result = kOcrDownloadBadStatus;
  } else if (t.opened && t.total > 0 && t.received == t.total) {
    WriteRegistryDword(u"IsDownloadFinsh", 1, platform::REG_DWORD, t.hKey, u"");
    WriteRegistryDword(u"CurDownloadSize", 0, platform::REG_DWORD, t.hKey, u"");
    if (sink.pos)
      sink.pos(t.chunks);
    Say(sink.status, "100%");
    result = kOcrDownloadOk;
  } else {
    result = kOcrDownloadIncomplete;  // the status keeps the last percentage
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  if (t.hKey)
    platform::RegCloseKey(t.hKey);
  Log("gDownloadFile [Exit]");
  return result;
}

int gDoOCRDownloandAndInstallThreadProc(const OcrDownloadSink& sink, const std::string& url,
                                        const OcrDownloadOptions& options) {
  Log("gDoOCRDownloandAndInstallThreadProc");
  Say(sink.status, "Connect to server...");
  if (platform::GetAppDataDir(true).empty()) {
    Log("gDoOCRDownloandAndInstallThreadProc [Can not access appdata folder]");
    SayLang(sink.messageBox, 19710, u"Folivane can not get application data folder!");
    return -10;
  }
  const std::string path = GetOcrPackagePath(true);
  if (path.empty()) {
    Log("gDoOCRDownloandAndInstallThreadProc [Can not create appdata folder]");
    SayLang(sink.messageBox, 19711, u"Folivane can not create application data folder!");
    return -10;
  }
  SayLang(sink.status, 19712, u"Start to download files...");
  const DWORD curSize = ReadOcrAddonValue(u"CurDownloadSize");
  ReadOcrAddonValue(u"IsDownloadFinsh");
  const int resume = curSize != 0 && FileLength(path) > 0 ? 1 : 0;
  const int result = gDownloadFile(sink, url, path, resume, options);
  if (options.stop && options.stop->load())
    return result;
  if (result == kOcrDownloadEmptyUrl || result == kOcrDownloadBadUrl) {
    Say(sink.status, "The OCR add-on's download address is not a valid https address.");
    return result;
  }
  if (result != kOcrDownloadOk && result != kOcrDownloadAlreadyComplete)
    return result;
  // Nothing uses the package before the whole file matches the pinned digest.
  std::string expected = ReadOcrPackageSha256();
  for (char& c : expected)
    c = static_cast<char>(c >= 'A' && c <= 'F' ? c + 32 : c);
  if (OcrFileSha256(path) != expected) {
    Log("gDoOCRDownloandAndInstallThreadProc [package digest mismatch]");
    ::unlink(path.c_str());
    WriteOcrAddonValue(u"CurDownloadSize", 0);
    WriteOcrAddonValue(u"CurPos", 0);
    if (sink.pos)
      sink.pos(0);
    Say(sink.status, "The downloaded OCR package failed its integrity check and was deleted.");
    return -9;
  }
  if (sink.complete)
    sink.complete();
  Say(sink.status, "Install complete...");
  if (sink.finish)
    sink.finish(1);
  if (sink.packageReady)
    sink.packageReady();
  return 0;
}
