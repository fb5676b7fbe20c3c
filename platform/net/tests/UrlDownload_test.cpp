/*
 * Tests the URL download against local servers that give canned replies, with no outside network.
 * Downloads go into a temporary folder per test, so the tests can read back the file made or count
 * what a failure left behind. The scheme check is tested on its own with plain strings, and a
 * build with lazily loaded libraries also checks when libcurl enters the process.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/net/url_download.h"
#include "testing/CannedHttpServer.h"
#include "testing/ScopedTempDir.h"

namespace {

using fvtest::CannedHttpServer;

std::string Ok(const std::string& body) { return CannedHttpServer::Ok(body); }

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
  CannedHttpServer server(Ok("%PDF-1.7 body"));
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
  // The mask keeps only the permission bits, dropping the file type that st_mode also holds. 0600
  // means that the owner alone can read and write.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(path.rfind(".pdf"), path.size() - 4);
}

// Runs each kind of failure through the same checks: a false result, a cleared path, a fitting
// reason and an empty folder. The folder is shared by all cases, so the count must be back at 0
// after each one.
TEST(UrlDownload, FailuresLeaveNoFile) {
  fvtest::ScopedTempDir dir;
  CannedHttpServer notFound("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\nConnection: close\r\n\r\nno!");
  CannedHttpServer big(Ok(std::string(5000, 'x')));
  CannedHttpServer silent("", true);
  CannedHttpServer toFile("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n"
                      "Connection: close\r\n\r\n");
  // An empty reasonPart is found in any text, so the redirect to a file address is only required
  // to fail, whatever its message. The last three addresses contact no server.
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
    // The limits make two of the cases fail: the 5000-byte body exceeds 1000 bytes, and the silent
    // server outlasts one second.
    options.maxBytes = 1000;
    options.timeoutSeconds = 1;
    // Starts with a value so that the check below proves DownloadToFile clears the path on
    // failure.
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

#ifdef FV_LAZY_SYSTEM_LIBRARIES
// The programs load libcurl with the first download, not at their start;
// the download through the loaded library works as it would linked.
TEST(UrlDownload, LibcurlLoadsWithTheFirstDownload) {
  // Looks for the library's name among the files mapped into this process, which Linux lists in
  // /proc/self/maps.
  auto mapped = [] {
    std::ifstream maps("/proc/self/maps");
    const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    return text.find("libcurl") != std::string::npos;
  };
  // Holds only while nothing in this process has loaded libcurl, so an earlier download in the
  // same run would make it fail.
  EXPECT_FALSE(mapped());
  fvtest::ScopedTempDir dir;
  CannedHttpServer server(Ok("%PDF-1.7 first"));
  platform::DownloadOptions options;
  options.folder = dir.path();
  std::string path, error;
  ASSERT_TRUE(platform::DownloadToFile(server.Url(), &path, &error, options)) << error;
  EXPECT_TRUE(mapped());
  std::ifstream in(path, std::ios::binary);
  const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(body, "%PDF-1.7 first");
}
#endif
