#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/net/url_download.h"
#include "testing/ScopedTempDir.h"

namespace {

// A one-connection-at-a-time HTTP server on 127.0.0.1 that answers every
// request with the same canned response (or with nothing, to make the
// client wait).
class CannedServer {
 public:
  explicit CannedServer(std::string response, bool silent = false)
      : response_(std::move(response)), silent_(silent) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    ::listen(fd_, 4);
    socklen_t len = sizeof(addr);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~CannedServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string Url(const std::string& path = "/file.pdf") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  void Serve() {
    while (!stop_) {
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      char buffer[4096];
      std::string request;
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      if (silent_) {
        while (!stop_ && ::recv(client, buffer, sizeof(buffer), 0) > 0) {
        }
      } else {
        ::send(client, response_.data(), response_.size(), MSG_NOSIGNAL);
      }
      ::close(client);
    }
  }

  std::string response_;
  bool silent_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

std::string Ok(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

int CountFiles(const std::string& folder) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++n;
  }
  return n;
}

}  // namespace

TEST(UrlDownload, BodyLandsInAPrivateFile) {
  fvtest::ScopedTempDir dir;
  CannedServer server(Ok("%PDF-1.7 body"));
  platform::DownloadOptions options;
  options.folder = dir.path();
  options.suffix = ".pdf";
  std::string path, error;
  ASSERT_TRUE(platform::DownloadToFile(server.Url(), &path, &error, options)) << error;
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), "%PDF-1.7 body");
  struct stat info{};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(path.rfind(".pdf"), path.size() - 4);
}

TEST(UrlDownload, FailuresLeaveNoFile) {
  fvtest::ScopedTempDir dir;
  CannedServer notFound("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\nConnection: close\r\n\r\nno!");
  CannedServer big(Ok(std::string(5000, 'x')));
  CannedServer silent("", true);
  CannedServer toFile("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n"
                      "Connection: close\r\n\r\n");
  struct Case {
    std::string url;
    const char* reasonPart;
  } cases[] = {
      {notFound.Url(), "404"},
      {big.Url(), "larger"},
      {silent.Url(), "timed out"},
      {toFile.Url(), ""},
      {"file:///etc/passwd", "only http and https"},
      {"ftp://127.0.0.1/x.pdf", "only http and https"},
      {"/etc/passwd", "only http and https"},
  };
  for (const Case& c : cases) {
    platform::DownloadOptions options;
    options.folder = dir.path();
    options.maxBytes = 1000;
    options.timeoutSeconds = 1;
    std::string path = "unchanged", error;
    EXPECT_FALSE(platform::DownloadToFile(c.url, &path, &error, options)) << c.url;
    EXPECT_TRUE(path.empty()) << c.url;
    EXPECT_NE(error.find(c.reasonPart), std::string::npos) << c.url << ": " << error;
    EXPECT_EQ(CountFiles(dir.path()), 0) << c.url;
  }
}

TEST(UrlDownload, OnlyWebSchemesCount) {
  EXPECT_TRUE(platform::IsDownloadableUrl("http://x/a.pdf"));
  EXPECT_TRUE(platform::IsDownloadableUrl("HTTPS://x/a.pdf"));
  EXPECT_FALSE(platform::IsDownloadableUrl("file:///a.pdf"));
  EXPECT_FALSE(platform::IsDownloadableUrl("javascript://x"));
  EXPECT_FALSE(platform::IsDownloadableUrl("a.pdf"));
}
