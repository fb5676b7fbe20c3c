/*
 * Sends a file's bytes to a server through libcurl, as an HTTP POST or an FTP upload, and splits
 * URLs with libcurl's own parser. Each transfer sets up a new easy handle with the shared options,
 * lets libcurl pull the file through one callback, then turns the curl code and the status into a
 * SubmitResult. A POST may go round several times, asking the caller for credentials in between;
 * an upload may first probe whether its path is a folder. The handle, the file and the header list
 * live for one attempt only, while the credentials last across attempts and are wiped at the end.
 */
#include "platform/net/form_submit.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// curl_global_init has to finish before the first easy handle is made. call_once makes concurrent
// first callers wait for it; PostFile and UploadFile call this before anything else from libcurl,
// and IsRemoteFolder relies on UploadFile having done so.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Reply {
  std::string body;
  size_t cap = 0;
  bool tooLarge = false;
};

// Collects the reply while keeping body.size() <= cap, so the subtraction cannot wrap. With a cap
// of 1000 and 900 bytes held, a block of 100 is kept and one of 101 is refused whole. Returning
// fewer bytes than were offered makes libcurl end the transfer with a write error; tooLarge lets
// PostFile tell that case from others.
size_t KeepBody(char* data, size_t size, size_t count, void* user) {
  Reply* reply = static_cast<Reply*>(user);
  const size_t bytes = size * count;
  if (bytes > reply->cap - reply->body.size()) {
    reply->tooLarge = true;
    return 0;
  }
  reply->body.append(data, bytes);
  return bytes;
}

size_t KeepHeader(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// A return of 0 at the end of the file tells libcurl that the body is complete. Reading starts at
// the stream's current position, which is why the callers seek back to the start after measuring
// the length.
size_t ReadFromFile(char* buffer, size_t size, size_t count, void* user) {
  return std::fread(buffer, size, count, static_cast<FILE*>(user));
}

// Wipes a credential string before it is freed.
void Wipe(std::string& text) {
  // Writes through a volatile pointer count as visible effects, so the compiler may not drop them
  // as dead stores before the string is freed. The loop must run before clear(), which sets the
  // size to 0.
  volatile char* p = text.data();
  for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
  text.clear();
}

void CommonOptions(CURL* curl, const SubmitOptions& options) {
  // Without this, libcurl may use signals to time out name lookups, which is unsafe in a program
  // with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, options.agent.c_str());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 demands that the certificate names the host in the URL; VERIFYPEER alone checks
  // only the chain of trust.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
}

// Whether the ftp URL (ending in "/") names a folder the server lets us
// change into.
bool IsRemoteFolder(const std::string& folderUrl, const SubmitOptions& options) {
  CURL* curl = curl_easy_init();
  if (!curl)
    return false;
  CommonOptions(curl, options);
  curl_easy_setopt(curl, CURLOPT_URL, folderUrl.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
  // With no body wanted and a URL ending in "/", libcurl changes into the folder and lists
  // nothing, so the result code tells whether the folder could be entered. A failed login or
  // connection also gives false, and UploadFile then takes the path as a file name.
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return code == CURLE_OK;
}

// One part of a parsed URL; empty when it has none.
std::string UrlPart(CURLU* parsed, CURLUPart part, unsigned int flags = 0) {
  char* text = nullptr;
  if (curl_url_get(parsed, part, &text, flags) != CURLUE_OK || !text)
    return std::string();
  std::string value(text);
  // The text belongs to libcurl's allocator, so it is copied first and released with curl_free,
  // not free or delete.
  curl_free(text);
  return value;
}

}  // namespace

// Any failure to parse leaves the defaults, with ok false and the other parts empty or 0. The
// password itself is not handed out, only whether a non-empty one is there.
TransferUrl SplitTransferUrl(const std::string& url, bool bAllowBlanks) {
  TransferUrl parts;
  CURLU* parsed = curl_url();
  if (!parsed)
    return parts;
  // The flags the transfers' own parse uses for a URL with a scheme.
  const unsigned int flags = CURLU_NON_SUPPORT_SCHEME | (bAllowBlanks ? CURLU_ALLOW_SPACE : 0);
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), flags) == CURLUE_OK) {
    parts.scheme = UrlPart(parsed, CURLUPART_SCHEME);
    parts.user = UrlPart(parsed, CURLUPART_USER);
    parts.bPassword = !UrlPart(parsed, CURLUPART_PASSWORD).empty();
    parts.host = UrlPart(parsed, CURLUPART_HOST);
    const std::string port = UrlPart(parsed, CURLUPART_PORT, CURLU_DEFAULT_PORT);
    parts.port = port.empty() ? 0 : std::strtol(port.c_str(), nullptr, 10);
    parts.pathQuery = UrlPart(parsed, CURLUPART_PATH);
    const std::string query = UrlPart(parsed, CURLUPART_QUERY);
    if (!query.empty())
      parts.pathQuery += "?" + query;
    parts.ok = !parts.scheme.empty();
  }
  curl_url_cleanup(parsed);
  return parts;
}

// Makes at most four attempts, the first without credentials. Only a 401 or 407 answered by
// askCredentials leads to another one; every other outcome leaves the loop. Redirects are not
// followed, so a 302 without an FDF body ends as an error carrying its status.
SubmitResult PostFile(const std::string& url, const std::string& filePath,
                      const SubmitOptions& options) {
  SubmitResult result;
  InitCurlOnce();
  std::string user;
  std::string password;
  long authScheme = CURLAUTH_BASIC;
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Opened anew for each attempt, since the one before has read the file and closed it.
    FILE* file = std::fopen(filePath.c_str(), "rb");
    if (!file) {
      result.error = "cannot read the data file";
      break;
    }
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    CURL* curl = curl_easy_init();
    if (!curl || length < 0) {
      std::fclose(file);
      if (curl) curl_easy_cleanup(curl);
      result.error = "cannot start the request";
      break;
    }
    Reply reply;
    reply.cap = options.maxReplyBytes;
    const std::string typeHeader = "Content-Type: " + options.contentType;
    curl_slist* headers = curl_slist_append(nullptr, typeHeader.c_str());
    // A header name with nothing after the colon removes the header libcurl would add itself.
    // Larger posts therefore do not wait for a "100 Continue" reply before the body is sent.
    headers = curl_slist_append(headers, "Expect:");
    CommonOptions(curl, options);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadFromFile);
    curl_easy_setopt(curl, CURLOPT_READDATA, file);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    std::string replyHeaders;
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, KeepHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &replyHeaders);
    if (!user.empty() || !password.empty()) {
      curl_easy_setopt(curl, CURLOPT_HTTPAUTH, authScheme);
      curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
      curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
    }
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    char* type = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
    // The type pointer belongs to the handle and dies with curl_easy_cleanup, so the comparison
    // comes first. It is exact: a type with parameters, such as "application/vnd.fdf;
    // charset=utf-8", does not count as FDF.
    const bool isFdf = type && std::strcmp(type, "application/vnd.fdf") == 0;
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    std::fclose(file);
    result.status = status;
    if (code != CURLE_OK) {
      // A refused block reaches here as a general write error, so the flag is needed to name the
      // real cause.
      result.error = reply.tooLarge ? "the reply is larger than allowed" : curl_easy_strerror(code);
      break;
    }
    if ((status == 401 || status == 407) && options.askCredentials) {
      // The scheme the server offered (sent at once, no unauthenticated probe).
      authScheme = replyHeaders.find("Digest") != std::string::npos ? CURLAUTH_DIGEST : CURLAUTH_BASIC;
      // The rejected credentials are wiped first, so the callback starts with two empty strings.
      Wipe(user);
      Wipe(password);
      if (!options.askCredentials(status, &user, &password)) {
        result.error = "the server asks for credentials";
        break;
      }
      continue;  // the whole file again, with the credentials
    }
    // Tested before the status, so an FDF body makes the submission succeed even with a 500. For
    // other types the body is dropped, though it still counted against maxReplyBytes.
    if (isFdf) {
      result.fdfReply = std::move(reply.body);
      result.ok = TRUE;
    } else if (status >= 200 && status <= 299) {
      result.ok = TRUE;
    } else {
      result.error = "the server answered with status " + std::to_string(status);
    }
    break;
  }
  Wipe(user);
  Wipe(password);
  return result;
}

// Opens the file before any network use, so an unreadable file fails without contacting the
// server. The folder probe is a transfer with its own time-out, so the call can last longer than
// timeoutSeconds. The result's status stays 0; success rests on the curl code alone.
SubmitResult UploadFile(const std::string& url, const std::string& filePath,
                        const std::string& remoteName, const SubmitOptions& options) {
  SubmitResult result;
  InitCurlOnce();
  FILE* file = std::fopen(filePath.c_str(), "rb");
  if (!file) {
    result.error = "cannot read the data file";
    return result;
  }
  std::fseek(file, 0, SEEK_END);
  const long length = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  std::string target = url;
  // A path that names a folder on the server, with or without its "/",
  // takes the file under its own name.
  const size_t pathStart = target.find('/', target.find("://") == std::string::npos ? 0 : target.find("://") + 3);
  if (!target.empty() && target.back() != '/' && pathStart != std::string::npos &&
      pathStart + 1 < target.size() && IsRemoteFolder(target + "/", options))
    target += '/';
  if (!target.empty() && target.back() == '/') {
    // Escaping keeps the name a single path segment: "a b.fdf" becomes "a%20b.fdf", and a "/"
    // inside the name becomes "%2F" instead of naming a subfolder.
    char* escaped = curl_easy_escape(nullptr, remoteName.c_str(), static_cast<int>(remoteName.size()));
    target += escaped ? escaped : "";
    curl_free(escaped);
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    std::fclose(file);
    result.error = "cannot start the upload";
    return result;
  }
  CommonOptions(curl, options);
  curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(length));
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadFromFile);
  curl_easy_setopt(curl, CURLOPT_READDATA, file);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  std::fclose(file);
  result.ok = code == CURLE_OK ? TRUE : FALSE;
  if (!result.ok) result.error = curl_easy_strerror(code);
  return result;
}

}  // namespace platform
