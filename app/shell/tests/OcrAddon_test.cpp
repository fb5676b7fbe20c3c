/*
 * Tests the OCR add-on's download, its package check, its install dialog and the elevated start.
 * The lower tests call the download function and the worker directly against PackageServer, a
 * small HTTP server on a thread of its own, while a Recorder keeps what the sink callbacks report.
 * The OcrCommand tests drive the same worker through the frame's command and its dialog, with real
 * zip bytes from OneEntryZip. Progress, address and digest settings live under one registry key
 * and the package under FOLIVANE_APPDATA_DIR, so both fixtures clear the key before and after each
 * test and point that variable at a temporary folder.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/core/localisation.h"
#include "app/core/ocr_package.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/elevation.h"
#include "app/shell/ocr_addon.h"
#include "platform/registry/registry.h"
#include "testing/CannedHttpServer.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "app/shell/tests/shell_test_env.h"

namespace {

// A package server on 127.0.0.1 that honours "Range: bytes=N-" and can cut
// the connection after some bytes of the body, as a dropped download does.
class PackageServer {
 public:
  // The server thread starts last, once the socket listens and the port is known, so a test can
  // connect as soon as the constructor returns.
  explicit PackageServer(std::string body, int status = 200) : body_(std::move(body)), status_(status) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 8);
    // The address was bound with port 0, which lets the kernel pick a free one; getsockname tells
    // which, and Url() builds on it.
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // The order matters: the flag is set first, then shutdown wakes the thread out of a blocking
  // accept, which fails and ends Serve. Without that wake-up the join would wait for a client that
  // may not come.
  ~PackageServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string Url(const char* scheme = "http") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + "/down.php?softid=pluginpdfocr";
  }
  // Counts bytes of the body, not of the headers; 0 means no cut. Set it before the download
  // starts, because the server thread reads and clears it without the lock.
  void CutAfter(size_t bytes) { cut_ = bytes; }
  // Returns a copy under the lock, since the server thread replaces the text at each plain
  // request. A TLS attempt is not recorded, so the previous request stays.
  std::string LastRequest() {
    std::lock_guard<std::mutex> lock(mutex_);
    return request_;
  }

 private:
  // Serves one connection at a time and one request on each, then closes it. A resumed download
  // therefore arrives as a new connection with its own headers.
  void Serve() {
    while (!stop_) {
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0)
        return;
      std::string request;
      char buffer[4096];
      // Reads until the blank line that ends the headers, which may take several reads. No request
      // body is expected. A client that hangs up early leaves a partial text, which is still
      // recorded and answered.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0)
          break;
        request.append(buffer, static_cast<size_t>(n));
        if (request[0] == '\x16')
          break;  // a TLS handshake: this server speaks plain http only
      }
      // Closing without an answer makes the client's handshake fail, which is how an https address
      // on this server ends in kOcrDownloadNoConnection.
      if (!request.empty() && request[0] == '\x16') {
        ::close(client);
        continue;
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        request_ = request;
      }
      size_t from = 0;
      // The searched text is 13 characters long, so the number starts 13 past the match. For
      // "Range: bytes=1500-" strtoull reads 1500 and stops at the dash.
      const size_t range = request.find("Range: bytes=");
      if (range != std::string::npos)
        from = std::strtoull(request.c_str() + range + 13, nullptr, 10);
      std::ostringstream out;
      std::string part;
      if (status_ != 200) {
        part = "not here";
        out << "HTTP/1.1 " << status_ << " Not Found\r\n";
      } else if (range != std::string::npos && from >= body_.size()) {
        // A range that starts at or past the end has nothing to send: with a body of 2500 bytes,
        // "bytes=2500-" comes here and the answer carries only the total size.
        out << "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" << body_.size() << "\r\n";
      } else if (range != std::string::npos) {
        part = body_.substr(from);
        // The last position is inclusive, hence size minus one: from 1500 in a body of 2500 gives
        // "bytes 1500-2499/2500".
        out << "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " << from << "-" << body_.size() - 1 << "/"
            << body_.size() << "\r\n";
      } else {
        part = body_;
        out << "HTTP/1.1 200 OK\r\n";
      }
      // The length is that of the whole part even when the answer is cut. With a cut at 1500 of
      // 2500 the client is promised 2500 bytes, gets 1500 and sees the connection close, so it can
      // tell the body is short.
      out << "Content-Length: " << part.size() << "\r\nConnection: close\r\n\r\n";
      // Headers and body leave in one send. MSG_NOSIGNAL matters when a client has hung up
      // already, as a stopped transfer may: without it SIGPIPE would end the test process.
      std::string reply = out.str();
      const size_t sent = cut_ ? std::min(cut_, part.size()) : part.size();
      reply += part.substr(0, sent);
      cut_ = 0;  // only the first answer is cut
      ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
      ::close(client);
    }
  }

  std::string body_;
  int status_;
  int fd_ = -1;
  int port_ = 0;
  size_t cut_ = 0;
  std::atomic<bool> stop_{false};
  // Guards request_ alone, the one text that both the server thread and the test use while the
  // server runs.
  std::mutex mutex_;
  std::string request_;
  std::thread thread_;
};

// Records what the download shows, as the dialog would receive it.
struct Recorder {
  std::mutex mutex;
  std::vector<std::string> statuses;
  std::string caption, message;
  // -1 stands for a callback that did not come, so a test can tell "finish was not called" from
  // finish(0).
  int low = -1, high = -1, firstPos = -1, lastPos = -1, finished = -1, ready = 0;

  // The callbacks hold a pointer to this Recorder, so it must outlive every use of the sink.
  OcrDownloadSink Sink() {
    OcrDownloadSink sink;
    sink.status = [this](const CFX_WideString& t) {
      std::lock_guard<std::mutex> lock(mutex);
      statuses.push_back(t.UTF8Encode().c_str());
    };
    sink.range = [this](int l, int h) { low = l, high = h; };
    sink.caption = [this](const CFX_WideString& t) { caption = t.UTF8Encode().c_str(); };
    sink.messageBox = [this](const CFX_WideString& t) { message = t.UTF8Encode().c_str(); };
    // The first position is kept apart from the last because a resumed download must start at the
    // stored position and not at 0.
    sink.pos = [this](int p) {
      if (firstPos < 0)
        firstPos = p;
      lastPos = p;
    };
    sink.finish = [this](int ok) { finished = ok; };
    sink.packageReady = [this] { ++ready; };
    return sink;
  }
  std::string LastStatus() { return statuses.empty() ? "" : statuses.back(); }
};

// Fills the body with a pattern that shows misplaced bytes: 7, 138, 13 and so on, repeating after
// 256. A resume that joins at a wrong offset changes the content unless it is off by a multiple of
// 256.
std::string Package(size_t n) {
  std::string body(n, '\0');
  for (size_t i = 0; i < n; ++i)
    body[i] = static_cast<char>((i * 131 + 7) & 0xff);
  return body;
}

// A file that cannot be opened reads as an empty string, so a comparison with a non-empty body
// fails instead of the helper.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Plain http must be allowed by hand, since default options refuse it. The fixed language keeps
// the request header independent of the machine's locale.
OcrDownloadOptions LocalOptions() {
  OcrDownloadOptions options;
  options.allowPlainHttp = true;
  options.language = "en";
  return options;
}

// Tells a value that is absent from one stored as 0. Only the type is asked for, so no buffer is
// needed, and a key that cannot be opened counts as not having the value.
bool HasValue(const char16_t* name) {
  platform::HKEY hKey = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, kOcrAddonRegKey, 0, platform::KEY_READ, &hKey) !=
      ERROR_SUCCESS)
    return false;
  DWORD type = 0;
  const bool has = platform::RegQueryValueEx(hKey, name, nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS;
  platform::RegCloseKey(hKey);
  return has;
}

// Gives each test an empty add-on registry key and its own application-data folder. Stored values
// such as CurPos steer the next download, so leftovers from one test would change another.
class OcrAddon : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RegDeleteTree(platform::HKEY_CURRENT_USER, kOcrAddonRegKey);
    ::setenv("FOLIVANE_APPDATA_DIR", dir_.path().c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("FOLIVANE_APPDATA_DIR");
    platform::RegDeleteTree(platform::HKEY_CURRENT_USER, kOcrAddonRegKey);
  }
  fvtest::ScopedTempDir dir_;
};

}  // namespace

TEST_F(OcrAddon, NotFoundShowsItsTextAndLeavesTheStateAlone) {
  PackageServer server("", 404);
  Recorder rec;
  const std::string path = dir_.path() + "/p.zip";
  // An error answer must not touch the stored progress, or a later resume would start from numbers
  // that belong to no file.
  EXPECT_EQ(gDownloadFile(rec.Sink(), server.Url(), path, 0, LocalOptions()), kOcrDownloadBadStatus);
  EXPECT_EQ(rec.LastStatus(), "Can not connect to Corvalis server, error code:-4.");
  EXPECT_FALSE(HasValue(u"CurDownloadSize"));
  EXPECT_FALSE(HasValue(u"CurPos"));
}

TEST_F(OcrAddon, ChunksProgressAndLanguageHeader) {
  const std::string body = Package(2500);
  PackageServer server(body);
  Recorder rec;
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  // With the language cleared the header has to come from LC_ALL, so de_DE.UTF-8 must arrive as
  // "de".
  OcrDownloadOptions options = LocalOptions();
  options.language.clear();  // the user's own
  const std::string path = dir_.path() + "/p.zip";
  // The result is checked only after LC_ALL has left German, because a failing ASSERT returns from
  // the test at once and would leave the setting for later tests.
  const int result = gDownloadFile(rec.Sink(), server.Url(), path, 0, options);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  ASSERT_EQ(result, kOcrDownloadOk) << rec.LastStatus();
  EXPECT_NE(server.LastRequest().find("\r\nAccept-Language:de\r\n"), std::string::npos) << server.LastRequest();
  // The numbers fit chunks of 1024 bytes: 2500 / 1024 gives the upper range 2, the chunks end at
  // 1024, 2048 and 2500, so the last position is 3, and the first status is 1024 / 2500, rounded
  // to 41%.
  EXPECT_EQ(rec.low, 0);
  EXPECT_EQ(rec.high, 2);
  EXPECT_EQ(rec.lastPos, 3);
  EXPECT_EQ(rec.LastStatus(), "100%");
  EXPECT_EQ(ReadFile(path), body);
  EXPECT_EQ(ReadOcrAddonValue(u"CurPos"), 3u);
  // A finished download sets the size back to 0 but leaves CurPos at its last position.
  EXPECT_EQ(ReadOcrAddonValue(u"CurDownloadSize"), 0u);
  EXPECT_EQ(ReadOcrAddonValue(u"IsDownloadFinsh"), 1u);
  // The percentages run 1% .. 99% between the chunks.
  EXPECT_EQ(rec.statuses.front(), "41%");
}

TEST_F(OcrAddon, InterruptedDownloadResumesFromTheFileLength) {
  const std::string body = Package(2500);
  PackageServer server(body);
  server.CutAfter(1500);
  const std::string path = dir_.path() + "/p.zip";
  Recorder first;
  EXPECT_EQ(gDownloadFile(first.Sink(), server.Url(), path, 0, LocalOptions()), kOcrDownloadIncomplete);
  EXPECT_EQ(ReadOcrAddonValue(u"CurDownloadSize"), 1500u);
  // 1500 bytes are one full chunk of 1024 and a started one of 476, so the stored position is 2.
  EXPECT_EQ(ReadOcrAddonValue(u"CurPos"), 2u);

  Recorder second;
  // The fourth argument, 1, asks for a resume. The cut applied to the first answer only, so this
  // request gets the remaining 1000 bytes.
  EXPECT_EQ(gDownloadFile(second.Sink(), server.Url(), path, 1, LocalOptions()), kOcrDownloadOk);
  EXPECT_NE(server.LastRequest().find("Range: bytes=1500-"), std::string::npos);
  EXPECT_EQ(second.firstPos, 2);  // the progress goes on from "CurPos"
  EXPECT_EQ(second.lastPos, 3);
  EXPECT_EQ(ReadFile(path), body);

  // A file that is whole already needs nothing more.
  Recorder third;
  EXPECT_EQ(gDownloadFile(third.Sink(), server.Url(), path, 1, LocalOptions()), kOcrDownloadAlreadyComplete);
  EXPECT_EQ(ReadFile(path), body);
}

TEST_F(OcrAddon, AddressAndTransportChecks) {
  PackageServer server(Package(100));
  Recorder rec;
  const std::string path = dir_.path() + "/p.zip";
  struct Case {
    std::string url;
    OcrDownloadOptions options;
    std::string path;
    int expected;
  } cases[] = {
      {"", LocalOptions(), path, kOcrDownloadEmptyUrl},
      {server.Url(), LocalOptions(), "", kOcrDownloadEmptyPath},
      {"not a url", LocalOptions(), path, kOcrDownloadBadUrl},
      {"ftp://127.0.0.1/x.zip", LocalOptions(), path, kOcrDownloadBadUrl},
      // Plain http only where a caller allows it; https checks the peer (a
      // plain server cannot pass the handshake).
      {server.Url(), OcrDownloadOptions(), path, kOcrDownloadBadUrl},
      {server.Url("https"), OcrDownloadOptions(), path, kOcrDownloadNoConnection},
  };
  // All cases share one server that would deliver 100 bytes to any request let through, so the
  // check after the loop also shows that no refused address left a file behind.
  for (const Case& c : cases)
    EXPECT_EQ(gDownloadFile(rec.Sink(), c.url, c.path, 0, c.options), c.expected) << c.url;
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(OcrAddon, StopFlagEndsTheTransfer) {
  PackageServer server(Package(300000));
  // The flag is set before the transfer begins, so the outcome does not hang on timing. A stop
  // gives the same code as a dropped connection, and the last position may be -1 or 0.
  std::atomic<bool> stop{true};
  OcrDownloadOptions options = LocalOptions();
  options.stop = &stop;
  Recorder rec;
  EXPECT_EQ(gDownloadFile(rec.Sink(), server.Url(), dir_.path() + "/p.zip", 0, options), kOcrDownloadIncomplete);
  EXPECT_LE(rec.lastPos, 0);
}

TEST_F(OcrAddon, WorkerUsesOnlyAPackageWithThePinnedDigest) {
  const std::string body = Package(5000);
  PackageServer server(body);
  const std::string package = GetOcrPackagePath(false);
  EXPECT_EQ(package, dir_.path() + "/Corvalis/Folivane/Addons/tessalocr.zip");

  // The shipped digest does not match this package: it is deleted.
  Recorder refused;
  EXPECT_EQ(gDoOCRDownloandAndInstallThreadProc(refused.Sink(), server.Url(), LocalOptions()), -9);
  EXPECT_FALSE(std::filesystem::exists(package));
  // A refused package reaches neither finish nor packageReady; the caller learns of it from the
  // return value and the status text.
  EXPECT_EQ(refused.finished, -1);
  EXPECT_EQ(refused.ready, 0);
  EXPECT_NE(refused.LastStatus().find("integrity"), std::string::npos);

  // With the setting naming its digest the package is taken.
  std::ofstream(dir_.path() + "/ref", std::ios::binary) << body;
  platform::HKEY hKey = nullptr;
  ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, kOcrAddonRegKey, 0, nullptr, 0,
                                     platform::KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
            ERROR_SUCCESS);
  platform::RegSetString(hKey, u"PackageSha256", platform::REG_SZ, u"");
  // The expected digest is taken from a separate copy of the body. The stream that wrote it was a
  // temporary, closed at the end of its statement, so the file is complete when it is hashed.
  const std::string digest = OcrFileSha256(dir_.path() + "/ref");
  platform::RegSetString(hKey, u"PackageSha256", platform::REG_SZ,
                         std::u16string(digest.begin(), digest.end()));
  platform::RegCloseKey(hKey);
  Recorder taken;
  EXPECT_EQ(gDoOCRDownloandAndInstallThreadProc(taken.Sink(), server.Url(), LocalOptions()), 0);
  EXPECT_EQ(ReadFile(package), body);
  EXPECT_EQ(taken.finished, 1);
  EXPECT_EQ(taken.ready, 1);
  EXPECT_EQ(taken.LastStatus(), "Install complete...");

  // A resumed file is checked whole: a tampered first part is refused.
  {
    // Opening for both reading and writing keeps the old content, so only the first byte changes,
    // from 7 to 'X', and the length stays 5000.
    std::fstream f(package, std::ios::in | std::ios::out | std::ios::binary);
    f.put('X');
  }
  // A fresh download would match the digest and return 0, so the -9 below shows that the altered
  // bytes on disk were used and checked.
  WriteOcrAddonValue(u"CurDownloadSize", 5000);
  Recorder tampered;
  EXPECT_EQ(gDoOCRDownloandAndInstallThreadProc(tampered.Sink(), server.Url(), LocalOptions()), -9);
  EXPECT_FALSE(std::filesystem::exists(package));
}

// The worker's texts come from the language by number, English only when it
// has none.
TEST_F(OcrAddon, WorkerTextsComeFromTheLanguage) {
  PackageServer server(Package(1500));
  Recorder english;
  // The return value is left unchecked: no digest setting is stored, so the package is refused,
  // but the texts under test have been shown by then.
  gDoOCRDownloandAndInstallThreadProc(english.Sink(), server.Url(), LocalOptions());
  EXPECT_EQ(english.statuses.at(1), "Start to download files...");
  EXPECT_EQ(english.caption, "Downloading: ");

  // The loader is global and answers three numbers only; FALSE for others makes the program fall
  // back to English.
  SetResourceStringLoader([](const CFX_ByteString& section, UINT id, CFX_WideString* text) -> BOOL {
    if (section != "Quillon" || (id != 19711 && id != 19712 && id != 33416))
      return FALSE;
    *text = CFX_WideString::FromUTF8(("text " + std::to_string(id)).c_str());
    return TRUE;
  });
  ::unlink(GetOcrPackagePath(false).c_str());
  Recorder translated;
  gDoOCRDownloandAndInstallThreadProc(translated.Sink(), server.Url(), LocalOptions());
  EXPECT_EQ(translated.statuses.at(1), "text 19712");
  EXPECT_EQ(translated.caption, "text 33416");

  // An application-data folder that cannot be had, and one that cannot hold
  // the add-on folder.
  std::filesystem::create_directories(dir_.path() + "/ad");
  // Both obstacles are plain files where a folder is needed: the first stands for the data folder
  // itself, the second blocks "Corvalis" inside a usable one. The first message stays English even
  // though a loader is installed.
  std::ofstream(dir_.path() + "/file") << "x";
  std::ofstream(dir_.path() + "/ad/Corvalis") << "x";
  for (const auto& [appData, text] : {std::pair<std::string, const char*>{"/file", "Folivane can not get application data folder!"},
                                      {"/ad", "text 19711"}}) {
    ::setenv("FOLIVANE_APPDATA_DIR", (dir_.path() + appData).c_str(), 1);
    Recorder refused;
    EXPECT_EQ(gDoOCRDownloandAndInstallThreadProc(refused.Sink(), server.Url(), LocalOptions()), -10);
    EXPECT_EQ(refused.message, text) << appData;
  }
  SetResourceStringLoader(nullptr);
}

TEST(Elevation, RunAsAdminTable) {
  std::vector<std::vector<std::string>> started;
  ElevationHooks& hooks = GetElevationHooks();
  // The hooks refer to this variable and to the list above, so each case can change the answer
  // without installing new hooks.
  int admin = 0;
  hooks.isAdmin = [&admin] { return admin; };
  hooks.start = [&started](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return TRUE;
  };
  struct Case {
    int admin, runWhenAdmin;
    bool starts;
  } cases[] = {{0, 0, true}, {0, 1, true}, {1, 0, false}, {1, 1, true}};
  // An administrator who does not ask for a start is the one case that launches nothing, yet the
  // result is 1 there too. Only the recorded list shows the difference.
  for (const Case& c : cases) {
    started.clear();
    admin = c.admin;
    EXPECT_EQ(RunAsAdmin({"-unzipocr", "a b;rm -rf x"}, c.runWhenAdmin), 1);
    ASSERT_EQ(started.size(), c.starts ? 1u : 0u) << c.admin << c.runWhenAdmin;
    if (c.starts) {
      ASSERT_EQ(started[0].size(), 3u);
      EXPECT_EQ(started[0][0], std::filesystem::read_symlink("/proc/self/exe").string());
      EXPECT_EQ(started[0][1], "-unzipocr");
      EXPECT_EQ(started[0][2], "a b;rm -rf x");  // one argument, no shell
    }
  }
  // Fresh hooks drop the lambdas that point at this test's locals and bring back the real check,
  // which the next line compares with the effective user id.
  hooks = ElevationHooks();
  EXPECT_EQ(IsAdmin(), ::geteuid() == 0 ? 1 : 0);
}

namespace {

// A zip with one stored entry, as the add-on package is.
std::string OneEntryZip(const std::string& name, const std::string& data) {
  // Zip fields are little-endian, low byte first: put32 of 0x04034b50 writes 50 4b 03 04, which
  // begins with "PK".
  auto put16 = [](std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
  };
  auto put32 = [&put16](std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xFFFF));
    put16(out, static_cast<uint16_t>(v >> 16));
  };
  // CRC-32 computed bit by bit. The mask 0 - (crc & 1) is all ones when the low bit is set and
  // zero otherwise, so the polynomial is applied without a branch.
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc = ~crc;
  const auto size = static_cast<uint32_t>(data.size());
  const auto nameLen = static_cast<uint16_t>(name.size());
  std::string out, central;
  put32(out, 0x04034b50);
  // Method 0 means stored, so the data follows unpacked and both sizes below are equal. The date
  // 0x21 is month 1 and day 1 in DOS form, since a zero date would name no valid day.
  for (uint16_t v : {20, 0, 0, 0, 0x21}) put16(out, v);
  put32(out, crc); put32(out, size); put32(out, size);
  put16(out, nameLen); put16(out, 0);
  out += name + data;
  put32(central, 0x02014b50);
  // The 3 in the high byte marks a Unix entry, which is why the external attributes below carry
  // the file mode 0100644 in their upper half.
  for (uint16_t v : {(3 << 8) | 20, 20, 0, 0, 0, 0x21}) put16(central, static_cast<uint16_t>(v));
  put32(central, crc); put32(central, size); put32(central, size);
  put16(central, nameLen);
  for (int k = 0; k < 4; ++k) put16(central, 0);
  put32(central, 0100644u << 16); put32(central, 0);
  central += name;
  // Must be taken before the central directory is appended: at this moment the length of the
  // output is the offset where the directory begins.
  const auto cdOffset = static_cast<uint32_t>(out.size());
  out += central;
  put32(out, 0x06054b50);
  put16(out, 0); put16(out, 0); put16(out, 1); put16(out, 1);
  put32(out, static_cast<uint32_t>(central.size())); put32(out, cdOffset); put16(out, 0);
  return out;
}

// The OCR command in the running program: the frame's install dialog with
// the libcurl worker behind it (plain http allowed for the local server).
class OcrCommand : public fvtest::ShellTest {
 protected:
  void SetUp() override {
    fvtest::ShellTest::SetUp();
    platform::RegDeleteTree(platform::HKEY_CURRENT_USER, kOcrAddonRegKey);
    ::setenv("FOLIVANE_APPDATA_DIR", dir_.path().c_str(), 1);
    saved_ = CMainFrame::GetOCRWorker();
    savedCheck_ = CMainFrame::GetOCRAdapterCheck();
    // The build folder holds the adapter's files; these tests install the
    // add-on where they are missing.
    CMainFrame::GetOCRAdapterCheck() = [this] { return adapterInstalled_; };
    // Differs from a plain call to the download only in its options, which let the dialog fetch
    // from the local http server.
    CMainFrame::GetOCRWorker() = [](CPE_InstallOCRDlg::WorkerLink link, CFX_WideString address,
                                    std::shared_ptr<std::atomic<bool>> stop) {
      CMainFrame::DownloadOCRAddon(link, address, stop, LocalOptions());
    };
  }
  void TearDown() override {
    fvtest::ShellTest::TearDown();
    // Both hooks are static and the check reads this fixture through its pointer, so they must be
    // put back before the fixture is destroyed.
    CMainFrame::GetOCRWorker() = saved_;
    CMainFrame::GetOCRAdapterCheck() = savedCheck_;
    ::unsetenv("FOLIVANE_APPDATA_DIR");
    platform::RegDeleteTree(platform::HKEY_CURRENT_USER, kOcrAddonRegKey);
  }
  // The value is widened byte by byte, which suits ASCII such as addresses and hex digests. A
  // failing ASSERT leaves only this helper, not the test that called it.
  void SetAddonValue(const char16_t* name, const std::string& value) {
    platform::HKEY hKey = nullptr;
    ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, kOcrAddonRegKey, 0, nullptr, 0,
                                       platform::KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    platform::RegSetString(hKey, name, platform::REG_SZ, std::u16string(value.begin(), value.end()));
    platform::RegCloseKey(hKey);
  }
  CMainFrame::OCRWorker saved_;
  CMainFrame::OCRAdapterCheck savedCheck_;
  // Read anew at each check, so a test can change it between two commands.
  int adapterInstalled_ = 0;
};

}  // namespace

TEST_F(OcrCommand, DownloadsVerifiesAndInstallsTheAddonThenOpensItsPane) {
  ASSERT_TRUE(fvtest::NeedTool("unzip"));
  const std::string zip = OneEntryZip("tessdata/eng.traineddata", "ENGLISH");
  PackageServer server(zip);
  std::ofstream(dir_.path() + "/ref", std::ios::binary) << zip;
  SetAddonValue(u"PackageSha256", OcrFileSha256(dir_.path() + "/ref"));
  SetAddonValue(u"Url", server.Url());
  Start();
  EXPECT_TRUE(Frame()->OnCommand(CMainFrame::ID_OCR_ADDON));
  ASSERT_NE(Frame()->GetOCRInstallDialog(), nullptr);
  EXPECT_TRUE(Frame()->GetOCRInstallDialog()->isVisible());
  // The command returns while the worker still runs; the dialog going away by itself is the sign
  // that the install is done.
  ASSERT_TRUE(fvtest::WaitFor([&] { return Frame()->GetOCRInstallDialog() == nullptr; }, 10000));
  EXPECT_TRUE(IsOcrInstalled());
  EXPECT_EQ(ReadFile(GetOcrAddonFolder() + "/tessdata/eng.traineddata"), "ENGLISH");
  EXPECT_NE(server.LastRequest().find("Accept-Language:en"), std::string::npos);
  // Installed: the command no longer offers the download.
  EXPECT_TRUE(Frame()->OnCommand(CMainFrame::ID_OCR_ADDON));
  EXPECT_EQ(Frame()->GetOCRInstallDialog(), nullptr);
}

TEST_F(OcrCommand, APackageWithAnotherDigestIsNeitherInstalledNorKept) {
  PackageServer server(OneEntryZip("tessdata/eng.traineddata", "TAMPERED"));
  // Has the length of a SHA-256 in hex, so the package is refused for its content and not for a
  // malformed setting.
  SetAddonValue(u"PackageSha256", std::string(64, 'a'));
  SetAddonValue(u"Url", server.Url());
  Start();
  EXPECT_TRUE(Frame()->OnCommand(CMainFrame::ID_OCR_ADDON));
  CPE_InstallOCRDlg* pDialog = Frame()->GetOCRInstallDialog();
  ASSERT_NE(pDialog, nullptr);
  // The dialog stays and says why.
  ASSERT_TRUE(fvtest::WaitFor([&] {
    return fvtest::U8(pDialog->GetStatusText()).find("integrity check") != std::string::npos;
  }, 10000));
  EXPECT_FALSE(IsOcrInstalled());
  EXPECT_FALSE(std::filesystem::exists(GetOcrPackagePath(false)));
  EXPECT_FALSE(std::filesystem::exists(GetOcrAddonFolder() + "/tessdata"));
}

TEST_F(OcrCommand, ClosingTheDialogStopsTheDownload) {
  fvtest::CannedHttpServer silent("", true);  // never answers
  SetAddonValue(u"Url", silent.Url());
  Start();
  EXPECT_TRUE(Frame()->OnCommand(CMainFrame::ID_OCR_ADDON));
  CPE_InstallOCRDlg* pDialog = Frame()->GetOCRInstallDialog();
  ASSERT_NE(pDialog, nullptr);
  // Waits until the worker has begun, so that the cancel below meets a transfer under way and not
  // one that has yet to start.
  ASSERT_TRUE(fvtest::WaitFor([&] {
    return fvtest::U8(pDialog->GetStatusText()).find("Start to download") != std::string::npos;
  }));
  QElapsedTimer timer;
  timer.start();
  pDialog->OnCancel();  // the window's close button or Escape
  EXPECT_EQ(Frame()->GetOCRInstallDialog(), nullptr);
  // The server stays silent, so a cancel that waited for its answer would not return within these
  // 3500 milliseconds.
  EXPECT_LT(timer.elapsed(), 3500);
  // Lets events already queued by the worker run after the dialog is closed.
  fvtest::RunEvents(20);
}

// On Linux the add-on is what the package installs: with its files there the
// command opens the pane and never the install dialog; with them missing and
// no download address set (the default), the dialog names the package and
// downloads nothing.
TEST_F(OcrCommand, TheInstalledAdapterOpensThePaneAndAMissingOneNamesThePackage) {
  EXPECT_EQ(ReadOcrDownloadUrl(), "");
  adapterInstalled_ = 1;
  Start();
  EXPECT_TRUE(Frame()->OnCommand(CMainFrame::ID_OCR_ADDON));
  EXPECT_EQ(Frame()->GetOCRInstallDialog(), nullptr);

  adapterInstalled_ = 0;
  EXPECT_TRUE(Frame()->OnCommand(CMainFrame::ID_OCR_ADDON));
  CPE_InstallOCRDlg* pDialog = Frame()->GetOCRInstallDialog();
  ASSERT_NE(pDialog, nullptr);
  ASSERT_TRUE(fvtest::WaitFor([&] {
    return fvtest::U8(pDialog->GetStatusText()).find("sudo apt-get install --reinstall folivane") != std::string::npos;
  }, 10000));
  EXPECT_EQ(fvtest::U8(pDialog->GetStatusText()).find("download"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(GetOcrPackagePath(false)));
  EXPECT_FALSE(IsOcrInstalled());
  pDialog->OnCancel();
  EXPECT_EQ(Frame()->GetOCRInstallDialog(), nullptr);
}

