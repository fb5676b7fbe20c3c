// A CUPS scheduler of one test alone: its own configuration, spool, state
// and log folders under /tmp, listening only on 127.0.0.1 at a free port,
// with the system's filters and helpers. The test installs its backend
// before the scheduler starts and adds its own queue with lpadmin.
//
// Header-only so that the tests using it (which link the process layer
// already) need no new library.

#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include "platform/process/ChildProcess.h"
#include "testing/outside_tools.h"

namespace fvtest {

class PrivateCups {
 public:
  struct Setup {
    // Mode of the scheduler's folder: a root cupsd runs filters as "lp",
    // which must reach the spool folder.
    mode_t folder_mode = 0755;
    // Lines appended to cups-files.conf (SetEnv, FileDevice, ...).
    std::string extra_files_conf;
    // Called with the folder once its layout exists and before the
    // scheduler starts: installs the backend under lib/backend.
    std::function<void(const std::string& root)> prepare;
  };

  ~PrivateCups() {
    Stop();
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }

  // False with the reason when cupsd cannot be started at all.
  bool Start(const Setup& setup, std::string* why) {
    namespace fs = std::filesystem;
    char folder[] = "/tmp/fv-cups.XXXXXX";
    if (!mkdtemp(folder)) {
      *why = "no temporary folder";
      return false;
    }
    root_ = folder;
    chmod(folder, setup.folder_mode);
    for (const char* sub : {"etc/ppd", "spool/tmp", "cache", "state", "log", "lib/backend"})
      fs::create_directories(root_ + "/" + sub);
    for (const char* sub : {"filter", "daemon", "cgi-bin", "monitor", "notifier"})
      fs::create_symlink(std::string("/usr/lib/cups/") + sub, root_ + "/lib/" + sub);
    if (setup.prepare) setup.prepare(root_);
    port_ = FreePort();
    WriteAll(root_ + "/etc/cupsd.conf",
             "Listen 127.0.0.1:" + std::to_string(port_) +
                 "\nLogLevel info\nBrowsing No\nDefaultAuthType None\n"
                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                 "DefaultPolicy open\n<Policy open>\n  <Limit All>\n    AuthType None\n"
                 "    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n");
    // A sanitized build's options (the leak suppressions) reach the backends.
    std::string sanitizerEnv;
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
      if (const char* value = std::getenv(name); value && *value)
        sanitizerEnv += std::string("SetEnv ") + name + " " + value + "\n";
    WriteAll(root_ + "/etc/cups-files.conf",
             "ServerRoot " + root_ + "/etc\nServerBin " + root_ + "/lib\nDataDir /usr/share/cups\n"
             "RequestRoot " + root_ + "/spool\nTempDir " + root_ + "/spool/tmp\nCacheDir " +
                 root_ + "/cache\nStateDir " + root_ + "/state\nAccessLog " + root_ +
                 "/log/access_log\nErrorLog " + root_ + "/log/error_log\nPageLog " + root_ +
                 "/log/page_log\nPrintcap " + root_ + "/printcap\n" + sanitizerEnv + setup.extra_files_conf);
    cupsd_.SetDiscardOutput(true);
    if (!cupsd_.Start({kCupsd, "-f", "-c", root_ + "/etc/cupsd.conf", "-s",
                       root_ + "/etc/cups-files.conf"})) {
      *why = "cupsd cannot be run";
      return false;
    }
    for (int i = 0; i < 150; ++i) {
      if (!cupsd_.IsRunning()) break;
      if (RunTool({"lpstat", "-h", Server(), "-r"}).output.find("scheduler is running") !=
          std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    *why = "cupsd did not start: " + ErrorLog();
    return false;
  }

  void Stop() {
    if (!cupsd_.IsRunning()) return;
    kill(cupsd_.GetPid(), SIGTERM);
    if (cupsd_.Wait(10000) != platform::ChildProcess::WaitResult::Exited) cupsd_.Kill();
  }

  const std::string& Root() const { return root_; }
  std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string ErrorLog() const { return ReadAll(root_ + "/log/error_log"); }

  static constexpr char kCupsd[] = "/usr/sbin/cupsd";

  static void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  static std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  // A port nobody listens on now.
  static int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      port = ntohs(address.sin_port);
    close(fd);
    return port;
  }

  std::string root_;
  int port_ = 0;
  platform::ChildProcess cupsd_;
};

// A raw queue's backend that keeps what it is given: the options in one
// file, the job in another (mode 0700: a root cupsd runs it as root, as its
// own files). Install it with lpadmin "-v savefile:/ -m raw".
struct SaveFileQueue {
  std::string out;
  std::string Output() const { return out + "/job.out"; }
  std::string Options() const { return out + "/options.txt"; }
  PrivateCups::Setup Setup() {
    PrivateCups::Setup setup;
    setup.folder_mode = 0777;
    setup.extra_files_conf = "FileDevice Yes\n";
    setup.prepare = [this](const std::string& root) {
      out = root + "/out";
      std::filesystem::create_directories(out);
      chmod(out.c_str(), 0777);
      const std::string backend = root + "/lib/backend/savefile";
      PrivateCups::WriteAll(
          backend, "#!/bin/sh\nif [ $# -eq 0 ]; then echo 'direct savefile \"Unknown\" \"Save\"'; exit 0; "
                   "fi\nprintf '%s\\n%s\\n' \"$4\" \"$5\" > " + Options() +
                       "\nif [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > " + Output() + "\nexit 0\n");
      chmod(backend.c_str(), 0700);
    };
    return setup;
  }
};

}  // namespace fvtest
