/*
 * Listens on a loopback port picked by the system and serves one connection at a time on its own
 * thread. Serve reads a request, stores its head and body under lastMutex_, and only then answers
 * or, when silent, waits. A client that has its answer can therefore already read its request
 * through LastHead and LastBody.
 */
#include "testing/CannedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>

namespace fvtest {

CannedHttpServer::CannedHttpServer(std::string response, bool silent)
    : response_(std::move(response)), silent_(silent) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port; getsockname then tells which, before the thread
  // starts and before Url can be called.
  addr.sin_port = 0;
  ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  ::listen(fd_, 8);
  socklen_t len = sizeof(addr);
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

CannedHttpServer::~CannedHttpServer() {
  // Set before the shutdown, which wakes a blocked accept, so that the thread finds the flag and
  // ends.
  stop_ = true;
  ::shutdown(fd_, SHUT_RDWR);
  ::close(fd_);
  thread_.join();
}

std::string CannedHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string CannedHttpServer::LastHead() const {
  std::lock_guard<std::mutex> lock(lastMutex_);
  return lastHead_;
}

std::string CannedHttpServer::LastBody() const {
  std::lock_guard<std::mutex> lock(lastMutex_);
  return lastBody_;
}

std::string CannedHttpServer::Ok(const std::string& body, const std::string& type) {
  return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

void CannedHttpServer::Serve() {
  while (!stop_) {
    const int client = ::accept(fd_, nullptr, nullptr);
    if (client < 0)
      return;
    // Counted on accept, before anything is read.
    ++requests_;
    char buffer[4096];
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
      if (n <= 0)
        break;
      request.append(buffer, static_cast<size_t>(n));
    }
    const size_t headEnd = request.find("\r\n\r\n");
    if (headEnd != std::string::npos) {
      // Keeps the last header's line end, so each line is found with its terminator. "GET /
      // HTTP/1.1" and "Host: x" give a 25-byte head with lines at 0 and 16, and the loop ends at
      // 25.
      const std::string head = request.substr(0, headEnd + 2);
      size_t length = 0;
      for (size_t line = 0; line < head.size();) {
        const size_t next = head.find("\r\n", line);
        const std::string header = head.substr(line, next - line);
        // The name is 15 characters long and matches in any case; without this header length stays
        // 0.
        if (header.size() > 15 && ::strncasecmp(header.c_str(), "Content-Length:", 15) == 0)
          length = std::strtoul(header.c_str() + 15, nullptr, 10);
        line = next + 2;
      }
      // The reads for the head may already have brought part of the body.
      std::string body = request.substr(headEnd + 4);
      while (body.size() < length) {
        const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
        if (n <= 0)
          break;
        body.append(buffer, static_cast<size_t>(n));
      }
      std::lock_guard<std::mutex> lock(lastMutex_);
      lastHead_ = head;
      lastBody_ = body;
    }
    // A silent server discards input until the client closes. Otherwise MSG_NOSIGNAL keeps a
    // client that has gone from ending the process with SIGPIPE.
    if (silent_) {
      while (!stop_ && ::recv(client, buffer, sizeof(buffer), 0) > 0) {
      }
    } else {
      ::send(client, response_.data(), response_.size(), MSG_NOSIGNAL);
    }
    ::close(client);
  }
}

}  // namespace fvtest
