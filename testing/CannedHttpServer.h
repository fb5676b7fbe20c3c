#pragma once

// A small HTTP server on 127.0.0.1 for download tests: every request gets the
// same canned response (or no answer at all, to make the client wait), and
// the requests are counted. The body of the last request (as its
// Content-Length gives it) is kept.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace fvtest {

class CannedHttpServer {
 public:
  // response: the whole answer (status line, headers, body). silent: accept
  // and read the request but never answer.
  explicit CannedHttpServer(std::string response, bool silent = false);
  ~CannedHttpServer();
  CannedHttpServer(const CannedHttpServer&) = delete;
  CannedHttpServer& operator=(const CannedHttpServer&) = delete;

  std::string Url(const std::string& path = "/file.pdf") const;
  int RequestCount() const { return requests_.load(); }
  // The last request's head (request line and headers) and body.
  std::string LastHead() const;
  std::string LastBody() const;

  // A "200 OK" answer carrying the body.
  static std::string Ok(const std::string& body, const std::string& type = "application/pdf");

 private:
  void Serve();

  std::string response_;
  bool silent_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  mutable std::mutex lastMutex_;
  std::string lastHead_;
  std::string lastBody_;
  std::thread thread_;
};

}  // namespace fvtest
