// The host's services toward the outside: conversion through the creator
// library, module libraries, locale texts, identity, web addresses, mail
// addresses, form-data submission and the custom profile.

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include <QImage>

#include "api/IPDE_ConsentService.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_UIMgr.h"
#include "api/PDE_DateTime.h"
#include "api/PDE_FontDesc.h"
#include "api/PDE_Identity.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_FileAssociation.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/core/registry_routines.h"
#include "app/core/tests/core_test_env.h"
#include "app/core/url_services.h"
#include "platform/filemap/user_lock.h"
#include "platform/registry/registry.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/win_ui_types.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace fs = std::filesystem;

namespace {

// Answers every message box with a set answer and keeps the texts.
// Answers every message box with the next queued answer, else a set one,
// and keeps the texts.
class AnsweringUIMgr : public IReader_UIMgr {
 public:
  // The three pointers are borrowed from the fixture, which keeps the answers and the texts
  // itself. A test can therefore change the answer or read the texts after the host has taken this
  // object over. The fixture's members must outlive it.
  AnsweringUIMgr(int* pAnswer, std::deque<int>* pQueued, std::vector<std::string>* pTexts)
      : m_pAnswer(pAnswer), m_pQueued(pQueued), m_pTexts(pTexts) {}
  // The text is recorded before an answer is picked, so a question that gets No is counted too.
  // Queued answers are used up from the front. The set answer is not used up and serves each
  // further box once the queue is empty.
  int ShowMessageBox(const FX_WCHAR* text, UINT, CFX_WideString, void*, PDE_Value, HWND) override {
    m_pTexts->push_back(CFX_WideString(text).UTF8Encode().c_str());
    if (!m_pQueued->empty()) {
      const int answer = m_pQueued->front();
      m_pQueued->pop_front();
      return answer;
    }
    return *m_pAnswer;
  }

 private:
  int* m_pAnswer;
  std::deque<int>* m_pQueued;
  std::vector<std::string>* m_pTexts;
};

// Gives the same path whatever the two flags are, like a document opened straight from its own
// place. CopiedDocument below is the counterpart whose answer depends on them.
class FakeDocument : public IPDE_PEDocument {
 public:
  explicit FakeDocument(const char16_t* path) : m_Path(path) {}
  CFX_WideString& GetFilePath(CFX_WideString& path, int, int) override {
    path = m_Path;
    return path;
  }
  CFX_WideString m_Path;
};

// A question's text with the target's line breaks taken out (a long
// target is shown over lines).
std::string Unwrapped(const std::string& text) {
  std::string joined;
  for (size_t i = 0; i < text.size(); ++i) {
    // A line break counts as lone when it has a neighbour on both sides and neither is a line
    // break: "a\nb" becomes "ab", while "a\n\nb" stays as it is. A break at the very start or end
    // is kept, and the index tests come first so that no neighbour outside the text is read.
    const bool lone = text[i] == '\n' && i > 0 && text[i - 1] != '\n' && i + 1 < text.size() && text[i + 1] != '\n';
    if (!lone)
      joined += text[i];
  }
  return joined;
}

// A file that cannot be opened reads as an empty string, so a test that must tell a missing file
// from an empty one has to ask fs::exists as well.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces what the file held. The unnamed stream is closed at the end of the statement, so the
// bytes can be read back on the next line. Folders are not created: the parent has to exist.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A loopback HTTP server answering each request with the next scripted
// answer and keeping every request whole (headers and body).
class ScriptedHttpServer {
 public:
  // At least one answer is needed, because Serve falls back to the last one. Port 0 lets the
  // system choose a free port, which getsockname reads back for Url. The socket listens before the
  // thread starts, so a client may connect as soon as the constructor returns.
  explicit ScriptedHttpServer(std::vector<std::string> answers) : m_Answers(std::move(answers)) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    ::listen(m_fd, 8);
    socklen_t len = sizeof(addr);
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_nPort = ntohs(addr.sin_port);
    m_Thread = std::thread([this] { Serve(); });
  }
  // Serve spends its idle time blocked in accept. Shutting the listening socket down makes that
  // call fail, which ends the loop and lets join return; without it the destructor would wait for
  // ever.
  ~ScriptedHttpServer() {
    ::shutdown(m_fd, SHUT_RDWR);
    ::close(m_fd);
    m_Thread.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_nPort) + path;
  }
  // Returns a copy taken under the lock, since the server thread may append while the test looks
  // at the list.
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
  }
  // The length is counted in bytes of the body. A header passed in `extra` must bring its own line
  // end, because "Connection: close" follows directly. That header matches Serve, which closes
  // each connection after one answer.
  static std::string Answer(const std::string& status, const std::string& type,
                            const std::string& body, const std::string& extra = "") {
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n" + extra + "Connection: close\r\n\r\n" + body;
  }

 private:
  // Handles one connection at a time and one request per connection, so `i` numbers the requests
  // and picks the answers. A client that sends a request again has to connect again.
  void Serve() {
    for (size_t i = 0;; ++i) {
      const int client = ::accept(m_fd, nullptr, nullptr);
      if (client < 0)
        return;
      std::string request;
      char buffer[4096];
      // npos means that the end of the headers has not been seen yet. Once it has, this is the
      // full size of the request: header bytes, the four bytes of the blank line and the body, so
      // 13 body bytes give end + 4 + 13.
      size_t want = std::string::npos;
      while (want == std::string::npos || request.size() < want) {
        // One recv may bring any part of the request, so the loop goes on until the wanted size is
        // there. When the client closes early, what has arrived so far is still kept and answered.
        const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
        if (n <= 0)
          break;
        request.append(buffer, static_cast<size_t>(n));
        const size_t end = request.find("\r\n\r\n");
        if (end != std::string::npos && want == std::string::npos) {
          size_t length = 0;
          // The header is matched in exactly this spelling, and its 16 characters are skipped to
          // reach the number. A match after the end of the headers belongs to the body and is
          // ignored. A request without the header counts as having no body.
          const size_t at = request.find("Content-Length: ");
          if (at != std::string::npos && at < end)
            length = std::stoul(request.substr(at + 16));
          want = end + 4 + length;
        }
      }
      {
        // The request is stored before its answer goes out, so a client that has received the
        // answer can rely on Requests() holding it.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Requests.push_back(request);
      }
      // The last answer repeats when the script runs out. With a 401 and a 200 scripted, the first
      // request gets the 401 and the second, third and later ones get the 200.
      const std::string& answer = m_Answers[std::min(i, m_Answers.size() - 1)];
      ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
      ::close(client);
    }
  }

  std::vector<std::string> m_Answers;
  std::vector<std::string> m_Requests;
  std::mutex m_Mutex;
  int m_fd = -1;
  int m_nPort = 0;
  std::thread m_Thread;
};

// Opens a listener on a port the system picks and reports that port in host byte order. The caller
// owns the returned descriptor and must close it.
int ListenLoopback(int* pPort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  ::listen(fd, 4);
  socklen_t len = sizeof(addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  *pPort = ntohs(addr.sin_port);
  return fd;
}

// An anonymous ftp server that knows some folders, answers the commands an
// upload needs and keeps every stored file by its full path.
class TinyFtpServer {
 public:
  // Folders are given as full paths without a trailing slash, as Session compares them literally.
  // The root needs no entry. The port is known before the thread starts, so Url works at once.
  explicit TinyFtpServer(std::set<std::string> folders) : m_Folders(std::move(folders)) {
    m_fd = ListenLoopback(&m_nPort);
    m_Thread = std::thread([this] { Serve(); });
  }
  // Shutting the listener down ends the accept in Serve. The join also waits for a session still
  // in progress, which ends when its client quits or closes the connection.
  ~TinyFtpServer() {
    ::shutdown(m_fd, SHUT_RDWR);
    ::close(m_fd);
    m_Thread.join();
  }
  std::string Url(const std::string& path) const { return "ftp://127.0.0.1:" + std::to_string(m_nPort) + path; }
  std::map<std::string, std::string> Stored() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Stored;
  }

 private:
  static void Send(int fd, const std::string& line) {
    const std::string text = line + "\r\n";
    ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
  }
  // Reads byte by byte so that nothing beyond the line is taken from the socket and no buffer has
  // to survive between calls. Carriage returns are dropped. A connection that ends in the middle
  // of a line gives false, and the part is not treated as a command.
  static bool ReadLine(int fd, std::string* pLine) {
    pLine->clear();
    char c = 0;
    while (::recv(fd, &c, 1, 0) == 1) {
      if (c == '\n')
        return true;
      if (c != '\r')
        *pLine += c;
    }
    return false;
  }
  // An absolute name stands as it is, a relative one is put behind the current folder: "/upload"
  // and "data.fdf" give "/upload/data.fdf". The root is replaced by an empty text, since it would
  // otherwise give "//data.fdf". Dots and trailing slashes are not resolved.
  std::string Resolve(const std::string& cwd, const std::string& name) const {
    if (!name.empty() && name[0] == '/')
      return name;
    return (cwd == "/" ? "" : cwd) + "/" + name;
  }

  void Serve() {
    for (;;) {
      const int client = ::accept(m_fd, nullptr, nullptr);
      if (client < 0)
        return;
      Session(client);
      ::close(client);
    }
  }

  void Session(int client) {
    Send(client, "220 ready");
    // The current folder and the data listener belong to one connection, so a new client starts at
    // the root again with no transfer prepared.
    std::string cwd = "/";
    int data = -1;
    std::string line;
    while (ReadLine(client, &line)) {
      const std::string verb = line.substr(0, line.find(' '));
      const std::string arg = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
      if (verb == "USER") {
        Send(client, "331 password");
      } else if (verb == "PASS") {
        Send(client, "230 in");
      } else if (verb == "PWD") {
        Send(client, "257 \"/\"");
      } else if (verb == "CWD") {
        const std::string target = Resolve(cwd, arg);
        // This is the place where a missing folder is refused. STOR does not check that the parent
        // of its target exists, so the test with a missing folder depends on the client changing
        // into it first.
        if (target == "/" || m_Folders.count(target)) {
          cwd = target;
          Send(client, "250 ok");
        } else {
          Send(client, "550 no such folder");
        }
      } else if (verb == "TYPE") {
        Send(client, "200 ok");
      } else if (verb == "EPSV") {
        int port = 0;
        // The data port is already listening when the reply names it, so the client can connect
        // the moment it has read the number. The connection waits in the queue until STOR accepts
        // it.
        data = ListenLoopback(&port);
        Send(client, "229 Entering Extended Passive Mode (|||" + std::to_string(port) + "|)");
      } else if (verb == "STOR" && data >= 0) {
        Send(client, "150 go");
        const int conn = ::accept(data, nullptr, nullptr);
        std::string bytes;
        char buffer[4096];
        ssize_t n;
        // The data connection carries the bare file with no length. The sender closing it marks
        // the end, which recv reports as 0.
        while (conn >= 0 && (n = ::recv(conn, buffer, sizeof(buffer), 0)) > 0)
          bytes.append(buffer, static_cast<size_t>(n));
        if (conn >= 0)
          ::close(conn);
        ::close(data);
        // Marks the listener as used up. A second STOR without a new EPSV then falls through to
        // the 502 answer, and the cleanup at the end of the session does not close the descriptor
        // twice.
        data = -1;
        const std::string path = Resolve(cwd, arg);
        // A name that is a folder is refused after its bytes have been read. This is how a client
        // learns that a target such as "/upload/forms", written without a slash, needs a file name
        // added.
        if (m_Folders.count(path)) {
          Send(client, "553 is a folder");
        } else {
          {
            // The file is recorded before the 226 reply, so a client that was told of success
            // finds it in Stored().
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stored[path] = bytes;
          }
          Send(client, "226 stored");
        }
      } else if (verb == "QUIT") {
        Send(client, "221 bye");
        break;
      } else {
        Send(client, "502 not here");
      }
    }
    // Reached with an open listener when the client asked for a data port and left without storing
    // anything.
    if (data >= 0)
      ::close(data);
  }

  std::set<std::string> m_Folders;
  std::map<std::string, std::string> m_Stored;
  std::mutex m_Mutex;
  int m_fd = -1;
  int m_nPort = 0;
  std::thread m_Thread;
};

// Joins a host to scripted answers and a recording program launcher. The order of the members
// matters: the UI manager inside app_ points at answer_, queued_ and texts_, so these are declared
// before app_, built earlier and destroyed later.
class HostOutsideTest : public ::testing::Test {
 protected:
  HostOutsideTest()
      : app_(std::make_unique<AnsweringUIMgr>(&answer_, &queued_, &texts_)),
        saved_(GetProgramLauncher()) {
    // The launcher is shared by the whole process. This one starts nothing: it notes the argument
    // vector and reports success, unless the program name equals failing_. An empty failing_
    // matches no real program name, so by default each start succeeds.
    GetProgramLauncher() = [this](const std::vector<std::string>& argv) {
      started_.push_back(argv);
      return argv[0] == failing_ ? FALSE : TRUE;
    };
  }
  // The installed launcher captures this fixture, so it must be taken out before the fixture is
  // gone; a later start would otherwise reach a destroyed object.
  ~HostOutsideTest() override { GetProgramLauncher() = saved_; }

  // Copies a library under the name and folder in which the host looks for the creator, replacing
  // one planted earlier. The returned path lets a test ask the loader whether that copy is still
  // loaded.
  std::string PlantCreator(const char* library) {
    const std::string folder = env_.ProgramDir() + "/Component/Docweaver";
    fs::create_directories(folder);
    const std::string target = folder + "/libdocforge.so";
    fs::copy_file(library, target, fs::copy_options::overwrite_existing);
    return target;
  }

  fvtest::CoreTestEnv env_;
  int answer_ = IDYES;
  std::deque<int> queued_;
  std::vector<std::string> texts_;
  CPE_AppImpl app_;
  ProgramLauncher saved_;
  std::vector<std::vector<std::string>> started_;
  std::string failing_;
};

// ---------------------------------------------------------------------------
// Conversion through the creator library

TEST_F(HostOutsideTest, ConvertToPDF_CallsTheFiveExportsInOrderAndUnloadsTheLibrary) {
  const std::string library = PlantCreator(FAKE_DOCFORGE);
  fvtest::ScopedTempDir work;
  const std::string log = work.Child("calls.log");
  fvtest::ScopedEnv logEnv("FAKE_DOCFORGE_LOG", log);
  // The name holds letters outside ASCII on purpose: it has to arrive unchanged in the library's
  // call, in the name of the created file and in the registry value.
  const CFX_WideString output = CFX_WideString::FromUTF8(work.Child("Grüße €.pdf"));
  ASSERT_EQ(app_.ConvertToPDF(u"/in/a.docx", output, 0), 0);
  // The log has one line per call, so comparing it whole checks the order, the arguments and that
  // no call happened twice.
  EXPECT_EQ(ReadAll(log), "CreateCreator\nSetFileInfo /in/a.docx|" + work.Child("Grüße €.pdf") +
                              "|111\nSetPrinterName Quillon Printer\nCreate\nDestroyCreator\n");
  EXPECT_TRUE(fs::exists(work.Child("Grüße €.pdf")));
  // Loaded for the call only.
  EXPECT_EQ(dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
  // "FileName" holds the output as UTF-16 without a terminator.
  platform::HKEY hKey = nullptr;
  ASSERT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, u"Software\\Tessal\\Docweaver", 0,
                                   platform::KEY_READ, &hKey),
            ERROR_SUCCESS);
  std::string raw;
  DWORD type = 0;
  BYTE data[1024];
  DWORD size = sizeof(data);
  // `size` goes in as the room in the buffer and comes back as the number of bytes stored.
  ASSERT_EQ(platform::RegQueryValueEx(hKey, u"FileName", nullptr, &type, data, &size), ERROR_SUCCESS);
  platform::RegCloseKey(hKey);
  // Two bytes per UTF-16 unit and nothing more: a stored terminator would make the size two bytes
  // larger.
  EXPECT_EQ(size, static_cast<DWORD>(output.GetLength() * 2));
  EXPECT_EQ(CFX_WideString::FromUTF16LE(data, static_cast<FX_STRSIZE>(size)), output);

  // A second conversion loads it again.
  ASSERT_EQ(app_.ConvertToPDF(u"/in/b.txt", u"/out/b.pdf", 0), 0);
  EXPECT_NE(ReadAll(log).find("SetFileInfo /in/b.txt|/out/b.pdf|111"), std::string::npos);
}

TEST_F(HostOutsideTest, ConvertToPDF_MissingLibraryOrExportGivesOneWithoutCalls) {
  fvtest::ScopedTempDir work;
  const std::string log = work.Child("calls.log");
  fvtest::ScopedEnv logEnv("FAKE_DOCFORGE_LOG", log);
  EXPECT_EQ(app_.ConvertToPDF(u"/in/a.docx", u"/out/a.pdf", 0), 1);
  // With this library in place the load itself no longer explains the failure. All exports have to
  // be looked up before the first is called, since a call made early would have created the log.
  PlantCreator(FAKE_DOCFORGE_PARTIAL);
  EXPECT_EQ(app_.ConvertToPDF(u"/in/a.docx", u"/out/a.pdf", 0), 1);
  EXPECT_FALSE(fs::exists(log));  // nothing of the library ran
}

// "FileName" of the user's hand-off key; empty when there is none.
CFX_WideString ReadHandOffFileName() {
  platform::HKEY hKey = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, u"Software\\Tessal\\Docweaver", 0,
                             platform::KEY_READ, &hKey) != ERROR_SUCCESS)
    return CFX_WideString();
  DWORD type = 0;
  BYTE data[1024];
  DWORD size = sizeof(data);
  const LONG result = platform::RegQueryValueEx(hKey, u"FileName", nullptr, &type, data, &size);
  platform::RegCloseKey(hKey);
  // A failed query gives the same empty text as a missing key, so callers cannot tell the two
  // apart.
  return result == ERROR_SUCCESS ? CFX_WideString::FromUTF16LE(data, static_cast<FX_STRSIZE>(size))
                                 : CFX_WideString();
}

TEST_F(HostOutsideTest, ConvertToPDF_LeavesFileNameAloneWhileAnotherConversionHoldsTheLock) {
  // Another conversion of the user has handed its path over and runs.
  platform::UserLock running;
  ASSERT_TRUE(running.Acquire(platform::kCreatorHandOffLock));
  platform::HKEY hKey = nullptr;
  // Creates the key because no conversion has run yet in this test. The value is written the way
  // the host writes it, as UTF-16 without a terminator.
  ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, u"Software\\Tessal\\Docweaver",
                                     0, nullptr, platform::REG_OPTION_NON_VOLATILE,
                                     platform::KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
            ERROR_SUCCESS);
  const std::u16string theirs = u"/out/theirs.pdf";
  platform::RegSetValueEx(hKey, u"FileName", 0, platform::REG_SZ,
                          reinterpret_cast<const BYTE*>(theirs.data()),
                          static_cast<DWORD>(theirs.size() * 2));
  platform::RegCloseKey(hKey);

  // -100 means that the call has not returned yet. The value is atomic because the other thread
  // writes it while this one reads.
  std::atomic<int> result{-100};
  // The conversion needs its own thread: it blocks on the lock that this thread holds, so a direct
  // call would never get to the release.
  std::thread ours([&] { result = app_.ConvertToPDF(u"/in/a.docx", u"/out/ours.pdf", 0); });
  // Gives the other thread time to reach the lock. A host that ignored the lock would have
  // replaced the path by then. On a slow machine the pause may prove less, but it cannot make a
  // correct host fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(ReadHandOffFileName(), u"/out/theirs.pdf");  // their printer still finds its path
  EXPECT_EQ(result, -100);                               // ours waits for the lock
  running.Release();
  ours.join();
  EXPECT_EQ(result, 1);  // no library planted
  // The path is there although the conversion gave 1: "FileName" is written once the lock is held,
  // and a missing library does not take it back.
  EXPECT_EQ(ReadHandOffFileName(), u"/out/ours.pdf");
}

// ---------------------------------------------------------------------------
// Module libraries

TEST_F(HostOutsideTest, LoadModuleLibrary_WhereDecidesTheFolderAndNeverTheCurrentOne) {
  fs::create_directories(env_.ProgramDir() + "/plugins");
  fs::copy_file(FAKE_DOCFORGE, env_.ProgramDir() + "/libmodone.so");
  fs::copy_file(FAKE_DOCFORGE, env_.ProgramDir() + "/plugins/libmodtwo.so");
  fvtest::ScopedTempDir cwd;
  // This copy exists in the current folder and nowhere else, so any load of it by a bare or "./"
  // name would show that the current folder was searched.
  fs::copy_file(FAKE_DOCFORGE, cwd.Child("libplanted.so"));
  const fs::path before = fs::current_path();
  // The current folder belongs to the whole process, so it is put back at the end, before the
  // temporary folder is removed.
  fs::current_path(cwd.path());

  // The table fixes what `where` means: 0 leaves a bare name to the system's search, 1 is the
  // program folder, 2 its plugins folder, and 3 refuses a relative name. With 4 the load fails
  // even for a library that lies in the program folder, and an empty name loads nothing.
  struct Case {
    const char* name;
    int where;
    bool loads;
  } cases[] = {
      {"libm.so.6", 0, true},       {"libplanted.so", 0, false}, {"./libplanted.so", 0, false},
      {"libmodone.so", 1, true},    {"libmodtwo.so", 1, false},  {"libmodtwo.so", 2, true},
      {"libmodone.so", 3, false},   {"./libplanted.so", 3, false}, {"libmodone.so", 4, false},
      {"libplanted.so", 1, false},  {"", 1, false},
  };
  for (const Case& c : cases) {
    FX_HMODULE h = app_.LoadModuleLibrary(CFX_WideString::FromUTF8(c.name), c.where);
    EXPECT_EQ(h != nullptr, c.loads) << c.name << " where " << c.where;
    if (h) {
      EXPECT_EQ(app_.FreeModuleLibrary(h), 1);
    }
  }
  const CFX_WideString absolute = CFX_WideString::FromUTF8(env_.ProgramDir() + "/libmodone.so");
  // The same library that was refused under its bare name with 3 loads by its absolute path.
  FX_HMODULE h = app_.LoadModuleLibrary(absolute, 3);
  EXPECT_NE(h, nullptr);
  app_.FreeModuleLibrary(h);
  fs::current_path(before);
}

// ---------------------------------------------------------------------------
// Language, dates, units, identity

TEST_F(HostOutsideTest, FormatDateTime_PatternByLanguage) {
  PDE_DateTime noon;
  noon.wYear = 2024;
  noon.wMonth = 1;
  noon.wDay = 2;
  noon.wHour = 12;
  noon.wMinute = 30;
  noon.wSecond = 5;
  PDE_DateTime night = noon;
  night.wHour = 0;
  // Languages 32 and 7 take the hour modulo 12 and add am or pm, so 12:30 reads "00:30:05 pm" and
  // 0:30 reads "00:30:05 am". For 15 and 13 the day comes first and a space stays at the end, and
  // 36 pads neither month nor day. The others shown use the year-first form.
  struct Case {
    WORD language;
    const PDE_DateTime* time;
    const char16_t* text;
  } cases[] = {
      {32, &noon, u"2024-01-02 00:30:05 pm"}, {7, &night, u"2024-01-02 00:30:05 am"},
      {15, &noon, u"02-01-2024 12:30:05 "},  {13, &noon, u"02-01-2024 12:30:05 "},
      {36, &noon, u"2/1/2024 12:30:05"},     {10, &noon, u"2024-01-02 12:30:05"},
      {0, &noon, u"2024-01-02 12:30:05"},
  };
  for (const Case& c : cases) {
    SetLanguageId(c.language);
    CFX_WideString text;
    EXPECT_EQ(app_.FormatDateTime(text, *c.time), CFX_WideString(c.text)) << c.language;
  }
  // The language is one setting for the whole process. Going back to 0 gives the checks below
  // their expected code and keeps the last case from leaking into later tests.
  SetLanguageId(0);
  CFX_WideString code;
  EXPECT_EQ(app_.GetLanguageCode(code), CFX_WideString(u"en_us"));
  CFX_WideString font;
  EXPECT_EQ(app_.GetDefaultFontName(font), CFX_WideString(u"Helvetica"));
  PDE_FontDesc gui;
  app_.GetDefaultGUIFont(gui);
  EXPECT_NE(gui.lfFaceName[0], 0);
  // In the Windows font description a negative height means the height of the characters, not of
  // the line cell.
  EXPECT_LT(gui.lfHeight, 0);
  EXPECT_EQ(app_.GetStandardText(1), CFX_WideString(u"inch"));
  EXPECT_TRUE(app_.GetStandardText(9).IsEmpty());
}

TEST_F(HostOutsideTest, GetIdentity_ReadsTheMisspelledSection) {
  SetAppRegistryNames(u"Corvalis", u"Folivane");
  IReader_RegistryManager* pStore = app_.GetRegistryManager();
  // The section name is the key under which the values are stored, so its spelling is part of the
  // data format. Changing it on the reading side would lose the stored identity.
  pStore->WriteString(u"Settins\\Identity", u"IdentityName", u"Ada Byron");
  pStore->WriteString(u"Settins\\Identity", u"EmailAddress", u"ada@example.org");
  // A decoy under the other spelling: the title must stay empty below, which shows that this
  // section is not read as well.
  pStore->WriteString(u"Settings\\Identity", u"IdentityTitle", u"wrong section");
  PDE_Identity identity;
  app_.GetIdentity(identity);
  EXPECT_EQ(identity.name, CFX_WideString(u"Ada Byron"));
  EXPECT_EQ(identity.emailAddress, CFX_WideString(u"ada@example.org"));
  EXPECT_TRUE(identity.title.IsEmpty());
  EXPECT_TRUE(identity.organizationName.IsEmpty());
}

// ---------------------------------------------------------------------------
// Web addresses

TEST_F(HostOutsideTest, OpenURL_AsksThenHandsTheAddressToTheDesktop) {
  FakeDocument doc(u"/home/u/Docs and more/report.pdf");
  struct Case {
    const char16_t* link;
    bool withDoc;
    const char* address;
    const char* shown;  // the server first, then the path
  } cases[] = {
      {u"https://example.org/a b", false, "https://example.org/a b", "\n\nhttps://example.org:443\n/a b\n\n"},
      {u"WWW.example.org", false, "http://WWW.example.org", "\n\nhttp://WWW.example.org:80\n\n"},
      {u"FTP://example.org/pub", false, "FTP://example.org/pub", "\n\nftp://example.org:21\n/pub\n\n"},
      {u"mailto:ann@example.org", false, "mailto:ann@example.org", "\n\nmailto:ann@example.org\n\n"},
      // Relative to a document that came from the web.
      {u"/annex.pdf", true, "https://example.org/docs/annex.pdf", "\n\nhttps://example.org:443\n/docs/annex.pdf\n\n"},
  };
  // A link with a leading slash is resolved against the document's folder, not the root of its
  // server: "/annex.pdf" becomes "/docs/annex.pdf".
  FakeDocument webDoc(u"https://example.org/docs/report.pdf");
  for (const Case& c : cases) {
    app_.SetActiveDocument(c.withDoc ? &webDoc : nullptr);
    started_.clear();
    texts_.clear();
    EXPECT_EQ(app_.OpenURL(c.link, CFX_WideString()), 1) << c.address;
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0], (std::vector<std::string>{"xdg-open", c.address}));
    ASSERT_EQ(texts_.size(), 1u);
    EXPECT_NE(texts_[0].find(c.shown), std::string::npos) << texts_[0];  // the user saw it
  }
  // app_ outlives the documents of this test, so it must not be left with a pointer to one of
  // them.
  app_.SetActiveDocument(nullptr);
}

TEST_F(HostOutsideTest, OpenURL_RefusesEveryOtherSchemeNamingTheAddress) {
  // The box would be answered with Yes here, so an empty started_ shows that these addresses are
  // refused whatever the user says. The list is not cleared between the cases, which lets one
  // check after the loop cover them all.
  struct Case {
    const char16_t* link;
    const char* address;  // as the message names it
  } cases[] = {
      {u"smb://server/share/setup.exe", "smb://server:445\n/share/setup.exe"},
      {u"custom-handler:run?x=1", "custom-handler:run?x=1"},
      {u"javascript:alert(1)", "javascript:alert(1)"},
      {u"mailto:", "mailto:"},
      {u"file://server/share/notes.txt", "file://server/share/notes.txt"},  // another machine's
      {u"annex.pdf", "annex.pdf"},  // relative, with no document to be relative to
  };
  app_.SetActiveDocument(nullptr);
  for (const Case& c : cases) {
    texts_.clear();
    EXPECT_EQ(app_.OpenURL(c.link, CFX_WideString()), 0) << c.address;
    // One message, no question: it names the address and says why.
    ASSERT_EQ(texts_.size(), 1u) << c.address;
    EXPECT_NE(texts_[0].find(c.address), std::string::npos) << texts_[0];
    EXPECT_NE(texts_[0].find("Only web"), std::string::npos) << texts_[0];
  }
  EXPECT_TRUE(started_.empty());
}

// A document read from a private copy whose user's file lies in `folder`.
class CopiedDocument : public IPDE_PEDocument {
 public:
  explicit CopiedDocument(const std::string& folder) : m_Folder(folder) {}
  CFX_WideString& GetFilePath(CFX_WideString& path, int bNoTitle, int bLoadedFile) override {
    // Either flag leads to the private copy; with both at 0 the answer is the place the user
    // knows. Links have to be resolved against the latter, or a neighbour file would be sought
    // beside the copy.
    path = CFX_WideString::FromUTF8(bNoTitle || bLoadedFile ? "/tmp/private-copy/report.pdf"
                                                            : m_Folder + "/report.pdf");
    return path;
  }
  std::string m_Folder;
};

TEST_F(HostOutsideTest, OpenURL_FilesBesideTheDocumentOpenAfterAskingButNeverPrograms) {
  fvtest::ScopedTempDir dir;
  const std::string folder = dir.Child("Docs and more");
  fs::create_directories(folder + "/sub");
  for (const char* name : {"annex.pdf", "notes.txt", "run.sh", "x.desktop"})
    WriteAll(folder + "/" + name, "x");
  ::chmod((folder + "/run.sh").c_str(), 0755);
  // The desktop gets a file address, so the spaces of the folder appear as %20 here, while the
  // question shows the plain path.
  const std::string url = "file://" + dir.path() + "/Docs%20and%20more";
  std::vector<CFX_WideString> opened;
  CPE_AppImpl::ShellHooks hooks;
  // The result only has to be non-null to report that the file was opened. It points at the vector
  // and not at a document, so it must not be used as one.
  hooks.openPath = [&](const CFX_WideString& path, int, PDE_Value, PDE_Value) -> IPDE_PEDocument* {
    opened.push_back(path);
    return reinterpret_cast<IPDE_PEDocument*>(&opened);
  };
  app_.SetShellHooks(hooks);
  CopiedDocument doc(folder);
  app_.SetActiveDocument(&doc);
  // The order carries meaning: the outcomes up to kDesktop are those in which something opens and
  // the call gives 1. A new outcome has to be put on the right side of that limit.
  enum Outcome { kEditor, kDesktop, kRefused, kMissing };
  // PDF files go to the editor, while other files and folders go to the desktop. run.sh is refused
  // with its execute bit set; x.desktop has no such bit and is refused all the same. A missing
  // file gets a message of its own, without the "Only web" text.
  struct Case {
    const char16_t* link;
    Outcome outcome;
  } cases[] = {
      {u"/annex.pdf", kEditor},   {u"notes.txt", kDesktop}, {u"sub", kDesktop},
      {u"run.sh", kRefused},      {u"x.desktop", kRefused}, {u"missing.txt", kMissing},
  };
  for (const Case& c : cases) {
    const std::string link = CFX_WideString(c.link).UTF8Encode().c_str();
    const std::string leaf = link[0] == '/' ? link.substr(1) : link;
    SCOPED_TRACE(link);
    texts_.clear();
    started_.clear();
    opened.clear();
    EXPECT_EQ(app_.OpenURL(c.link, CFX_WideString()), c.outcome <= kDesktop ? 1 : 0);
    ASSERT_EQ(texts_.size(), 1u);  // the question, or the message that says why not
    EXPECT_NE(Unwrapped(texts_[0]).find(folder + "/" + leaf), std::string::npos) << texts_[0];
    EXPECT_EQ(texts_[0].find("Only web") != std::string::npos, c.outcome == kRefused) << texts_[0];
    EXPECT_EQ(opened, c.outcome == kEditor ? std::vector<CFX_WideString>{CFX_WideString::FromUTF8(folder + "/" + leaf)}
                                           : std::vector<CFX_WideString>{});
    if (c.outcome == kDesktop)
      EXPECT_EQ(started_, (std::vector<std::vector<std::string>>{{"xdg-open", url + "/" + leaf}}));
    else
      EXPECT_TRUE(started_.empty());
  }
  // The user says No: nothing opens.
  texts_.clear();
  answer_ = IDNO;
  EXPECT_EQ(app_.OpenURL(u"notes.txt", CFX_WideString()), 0);
  EXPECT_TRUE(started_.empty());
  // A script's request the user allowed for the text it named opens without
  // a second question.
  CFX_ByteString token;
  // This one Yes is for the consent request. answer_ is still No, so if OpenURL asked again, the
  // answer would be No and the file would stay closed.
  queued_.push_back(IDYES);
  // The token stands for the user's consent to this document, this kind of request and this text.
  // Handing it to OpenURL with the same link replaces the question.
  ASSERT_EQ(app_.GetConsentService()->Ask(&doc, IPDE_ConsentService::kOpenURL, u"notes.txt", &token), 1);
  texts_.clear();
  EXPECT_EQ(app_.OpenURL(u"notes.txt", CFX_WideString::FromUTF8(token.AsStringView())), 1);
  EXPECT_TRUE(texts_.empty());
  EXPECT_EQ(started_.size(), 1u);
  app_.SetActiveDocument(nullptr);
}

TEST_F(HostOutsideTest, OpenURL_RefusedOrHeadlessOpensNothing) {
  answer_ = IDNO;
  EXPECT_EQ(app_.OpenURL(u"http://example.org", CFX_WideString()), 0);
  EXPECT_TRUE(started_.empty());
  // It uses the same process-wide launcher, so a start made by this second host would show up in
  // started_ too.
  CPE_AppImpl headless;  // no UI manager that could ask
  EXPECT_EQ(headless.OpenURL(u"http://example.org", CFX_WideString()), 0);
  EXPECT_TRUE(started_.empty());
  answer_ = IDYES;
  // The answer is Yes again, so the refusal comes from the address itself. A program could take an
  // argument with a leading dash for an option.
  EXPECT_EQ(app_.OpenURL(u"-version", CFX_WideString()), 0);  // never an option
  EXPECT_TRUE(started_.empty());
}

TEST_F(HostOutsideTest, OpenURL_FallsBackToTheBrowsersOfTheEnvironment) {
  failing_ = "xdg-open";
  // $BROWSER is a list of commands separated by colons and tried in order, with %s replaced by the
  // address. The entry "other" is not reached, because my-browser starts.
  fvtest::ScopedEnv browser("BROWSER", "xdg-open:my-browser --new-tab %s:other");
  EXPECT_EQ(app_.OpenURL(u"http://example.org/x", CFX_WideString()), 0);
  ASSERT_EQ(started_.size(), 3u);  // xdg-open, the same again from $BROWSER, then my-browser
  EXPECT_EQ(started_[2],
            (std::vector<std::string>{"my-browser", "--new-tab", "http://example.org/x"}));
}

// ---------------------------------------------------------------------------
// Mail addresses and form text

TEST(MailUrl, SplitTable) {
  // Takes the place of the body when a valid address has none. An address that is not accepted
  // leaves the body empty as well.
  const CFX_WideString kDefault = u"DEFAULT";
  // Field names match in any case. Repeated cc fields are joined with ";", and repeated subjects
  // run together as "OneTwo". A comma between addresses becomes a semicolon and outer spaces go.
  // Escapes such as %20 are left for UrlDecode. Another scheme, or a recipient without "@", gives
  // 0 and empty parts.
  struct Case {
    const char16_t* url;
    int result;
    const char16_t *to, *cc, *bcc, *subject, *body;
  } cases[] = {
      {u"mailto:a@x.org?cc=b@x.org&CC=c@x.org&subject=Hi&body=Text", 1, u"a@x.org",
       u"b@x.org;c@x.org", u"", u"Hi", u"Text"},
      {u"MAILTO: a@x.org, b@y.org ", 1, u"a@x.org; b@y.org", u"", u"", u"", u"DEFAULT"},
      {u"mailto:a@x.org?subject=One&subject=Two&bcc=z@x.org,y@x.org", 1, u"a@x.org", u"",
       u"z@x.org;y@x.org", u"OneTwo", u"DEFAULT"},
      {u"mailto:a%20b@x.org?body=a%20b", 1, u"a%20b@x.org", u"", u"", u"", u"a%20b"},
      {u"mail:a@x.org", 0, u"", u"", u"", u"", u""},
      {u"mailto:nobody", 0, u"", u"", u"", u"", u""},
  };
  for (const Case& c : cases) {
    MailUrlParts parts;
    EXPECT_EQ(SplitMailUrl(c.url, &parts, kDefault), c.result) << CFX_WideString(c.url).UTF8Encode().c_str();
    EXPECT_EQ(parts.to, CFX_WideString(c.to));
    EXPECT_EQ(parts.cc, CFX_WideString(c.cc));
    EXPECT_EQ(parts.bcc, CFX_WideString(c.bcc));
    EXPECT_EQ(parts.subject, CFX_WideString(c.subject));
    EXPECT_EQ(parts.body, CFX_WideString(c.body));
  }
  // "%zz" is no hex number and stays as text, while "%4a" becomes J. "%c3%a9" is one é in UTF-8,
  // so neighbouring escapes have to be gathered as bytes before they are turned into characters.
  EXPECT_EQ(UrlDecode(u"a%20b%zz%4a%c3%a9"), CFX_WideString(u"a b%zzJé"));
}

TEST(FormText, FieldsInOrderPercentEncodedAndNoFileForBrokenData) {
  fvtest::ScopedTempDir dir;
  const std::string fdf = dir.Child("data.fdf");
  // The second value is a hex string that starts with the UTF-16 mark FEFF: 00DC, 006C and 006D
  // are "Ülm". In the code page of the output the first letter is the single byte DC, hence
  // "%DClm" below.
  WriteAll(fdf,
           "%FDF-1.2\n1 0 obj << /FDF << /Fields [ << /T (name) /V (A&B=C) >> << /T (city) /V "
           "<FEFF00DC006C006D> >> ] >> >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
  const std::string out = dir.Child("out.txt");
  ASSERT_EQ(WriteFormDataAsUrlText(CFX_WideString::FromUTF8(fdf), CFX_WideString::FromUTF8(out)), 1);
  // A "&" or "=" of a value cannot start another pair; text in the system
  // code page (windows-1252 here).
  EXPECT_EQ(ReadAll(out), "name=A%26B%3DC&city=%DClm");
  WriteAll(fdf,
           "%FDF-1.2\n1 0 obj << /FDF << /Fields [ << /T (a b+c%) /V (x=1&admin=yes) >> << /T "
           "(e) /V () >> << /T (s.t-u_v~w) /V (/p?q#r) >> ] >> >> endobj\ntrailer << /Root 1 0 R "
           ">>\n%%EOF\n");
  ASSERT_EQ(WriteFormDataAsUrlText(CFX_WideString::FromUTF8(fdf), CFX_WideString::FromUTF8(out)), 1);
  // A space becomes "+", so a real plus sign has to become %2B. Dot, hyphen and underscore stay,
  // the tilde is encoded, and an empty value keeps its "e=". Names are encoded by the same rules
  // as values.
  EXPECT_EQ(ReadAll(out), "a+b%2Bc%25=x%3D1%26admin%3Dyes&e=&s.t-u_v%7Ew=%2Fp%3Fq%23r");
  WriteAll(dir.Child("broken.fdf"), "not an fdf at all");
  // A name of its own, since out.txt exists from the conversions above and could not show that no
  // file was created.
  const std::string none = dir.Child("none.txt");
  EXPECT_EQ(WriteFormDataAsUrlText(CFX_WideString::FromUTF8(dir.Child("broken.fdf")),
                                   CFX_WideString::FromUTF8(none)),
            0);
  EXPECT_FALSE(fs::exists(none));
}

// ---------------------------------------------------------------------------
// Form-data submission

TEST_F(HostOutsideTest, SubmitData_PostsTheFileAndTakesAnFdfReplyOfAnyStatus) {
  fvtest::ScopedTempDir dir;
  const std::string data = dir.Child("form.fdf");
  WriteAll(data, "name=A&city=B");
  const std::string reply = "%FDF-1.2 reply bytes";
  // The status alone would mean failure. The FDF content type makes the reply count, so the call
  // gives 1 and hands the bytes back.
  ScriptedHttpServer server({ScriptedHttpServer::Answer("500 Oops", "application/vnd.fdf", reply)});
  CFX_ByteString got;
  CFX_ByteString scheme;
  ASSERT_EQ(app_.SubmitData(CFX_WideString::FromUTF8(data),
                            CFX_WideString::FromUTF8(server.Url("/submit#FDF")), &got, &scheme),
            1);
  EXPECT_EQ(scheme, "HTTP");
  EXPECT_EQ(std::string(got.c_str(), got.GetLength()), reply);
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // rfind with position 0 asks whether the request starts with this text. The "#FDF" of the target
  // must not appear in it, since a fragment is not sent to a server.
  EXPECT_EQ(requests[0].rfind("POST /submit HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(requests[0].find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
  // 13 is the length of "name=A&city=B", and the last 13 bytes of the request are compared with it
  // below.
  EXPECT_NE(requests[0].find("Content-Length: 13\r\n"), std::string::npos);
  EXPECT_NE(requests[0].find("User-Agent: Folivane/1.0\r\n"), std::string::npos);
  EXPECT_EQ(requests[0].substr(requests[0].size() - 13), "name=A&city=B");
  ASSERT_EQ(texts_.size(), 1u);  // asked before sending
}

TEST_F(HostOutsideTest, SubmitData_StatusDecidesWithoutFdfAndRefusalSendsNothing) {
  fvtest::ScopedTempDir dir;
  const std::string data = dir.Child("form.txt");
  WriteAll(data, "x=1");
  ScriptedHttpServer server({ScriptedHttpServer::Answer("404 Not Found", "text/html", "no")});
  CFX_ByteString got;
  EXPECT_EQ(app_.SubmitData(CFX_WideString::FromUTF8(data), CFX_WideString::FromUTF8(server.Url("/x")),
                            &got, nullptr),
            0);
  EXPECT_TRUE(got.IsEmpty());
  // The request count after the refusal must still be 1, from the call above: declining has to
  // come before any connection is made.
  answer_ = IDNO;
  EXPECT_EQ(app_.SubmitData(CFX_WideString::FromUTF8(data), CFX_WideString::FromUTF8(server.Url("/x")),
                            &got, nullptr),
            0);
  EXPECT_EQ(server.Requests().size(), 1u);
  // A folder as data file fails for every target.
  answer_ = IDYES;
  EXPECT_EQ(app_.SubmitData(CFX_WideString::FromUTF8(dir.path()),
                            CFX_WideString::FromUTF8(server.Url("/x")), &got, nullptr),
            0);
  // The user agreed this time, so the unchanged count shows that the folder was turned down before
  // anything was sent.
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(HostOutsideTest, SubmitData_AskedCredentialsResendTheWholeFile) {
  fvtest::ScopedTempDir dir;
  const std::string data = dir.Child("form.txt");
  WriteAll(data, "secret=no");
  // The first request is turned away with a demand for a login and the second is accepted, so the
  // test needs exactly one resend.
  ScriptedHttpServer server(
      {ScriptedHttpServer::Answer("401 Unauthorized", "text/plain", "",
                                  "WWW-Authenticate: Basic realm=\"forms\"\r\n"),
       ScriptedHttpServer::Answer("200 OK", "text/plain", "thanks")});
  int asked = 0;
  app_.SetCredentialPrompt([&](const CFX_WideString& server, std::string* user, std::string* password) {
    ++asked;
    // The prompt names the host alone, without the port that the address carries.
    EXPECT_EQ(server, CFX_WideString(u"127.0.0.1"));
    *user = "ada";
    *password = "pw";
    return TRUE;
  });
  EXPECT_EQ(app_.SubmitData(CFX_WideString::FromUTF8(data), CFX_WideString::FromUTF8(server.Url("/f")),
                            nullptr, nullptr),
            1);
  EXPECT_EQ(asked, 1);
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].find("Authorization:"), std::string::npos);
  // Basic authentication sends the user name and password joined by a colon in base64: "ada:pw"
  // becomes YWRhOnB3. The first request must go without this header, as nobody has been asked yet.
  EXPECT_NE(requests[1].find("Authorization: Basic YWRhOnB3\r\n"), std::string::npos);
  // The first attempt has already read the data, so the resend has to start at the beginning
  // again. The last 9 bytes are the complete "secret=no".
  EXPECT_EQ(requests[1].substr(requests[1].size() - 9), "secret=no");
}

TEST_F(HostOutsideTest, SubmitData_FtpTargetsLandAsFilesOrInFoldersWithOrWithoutTheirSlash) {
  fvtest::ScopedTempDir dir;
  const std::string file = dir.Child("data.fdf");
  WriteAll(file, "%FDF-1.2 data");
  TinyFtpServer server({"/upload", "/upload/forms"});
  // A trailing slash means a folder, and the data file's name is added. "/upload/forms" looks like
  // a file name but is a folder on the server, so the host has to find that out and add the name
  // too. The last target is taken as the file's own name.
  struct Case {
    const char* path;
    const char* stored;
  } cases[] = {
      {"/upload/", "/upload/data.fdf"},
      {"/upload/forms", "/upload/forms/data.fdf"},
      {"/upload/answer.fdf", "/upload/answer.fdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CFX_ByteString scheme;
    EXPECT_EQ(app_.SubmitData(CFX_WideString::FromUTF8(file), CFX_WideString::FromUTF8(server.Url(c.path)), nullptr,
                              &scheme),
              1);
    EXPECT_EQ(scheme, "FTP");
    const std::map<std::string, std::string> stored = server.Stored();
    ASSERT_EQ(stored.count(c.stored), 1u);
    EXPECT_EQ(stored.at(c.stored), "%FDF-1.2 data");
  }
  // A folder that is not there: nothing is stored.
  EXPECT_EQ(app_.SubmitData(CFX_WideString::FromUTF8(file), CFX_WideString::FromUTF8(server.Url("/missing/x.fdf")),
                            nullptr, nullptr),
            0);
  // The three files are those of the loop, as the server keeps them between the cases.
  EXPECT_EQ(server.Stored().size(), 3u);
}

TEST_F(HostOutsideTest, SubmitData_FileTargetsGoWhereTheUserPicks) {
  platform::ScriptedModalService modal;
  // The service is set for the whole process and lives on this stack, so it is taken out again at
  // the end of the test. A save dialog with no queued file counts as cancelled.
  platform::SetModalService(&modal);
  fvtest::ScopedTempDir dir;
  const std::string data = dir.Child("form.fdf");
  WriteAll(data, "DATA");
  fs::create_directories(dir.Child("autostart"));
  fs::create_directories(dir.Child("inbox"));
  fs::create_directories(dir.Child("docs"));
  FakeDocument doc(CFX_WideString::FromUTF8(dir.Child("docs/order.pdf")).c_str());
  app_.SetActiveDocument(&doc);
  // Each call must report the scheme "File", also when the dialog is cancelled or the picked place
  // is unusable.
  auto submit = [&](const std::string& target) {
    CFX_ByteString scheme;
    const int result = app_.SubmitData(CFX_WideString::FromUTF8(data),
                                       FileUrlFromPath(CFX_WideString::FromUTF8(target)), nullptr,
                                       &scheme);
    EXPECT_EQ(scheme, "File");
    return result;
  };
  // The document's path is only a proposal: the dialog offers its name in
  // the document's folder, and a cancelled dialog writes nothing.
  EXPECT_EQ(submit(dir.Child("autostart/evil.desktop")), 0);
  ASSERT_EQ(modal.FileDialogCalls().size(), 1u);
  EXPECT_EQ(modal.FileDialogCalls()[0].initialName, CFX_WideString(u"evil.desktop"));
  EXPECT_EQ(modal.FileDialogCalls()[0].initialDir, CFX_WideString::FromUTF8(dir.Child("docs")));
  EXPECT_TRUE(modal.FileDialogCalls()[0].overwritePrompt);
  EXPECT_TRUE(fs::is_empty(dir.Child("autostart")));
  // Declining the question shows no dialog.
  queued_ = {IDNO};
  EXPECT_EQ(app_.SubmitData(CFX_WideString::FromUTF8(data),
                            FileUrlFromPath(CFX_WideString::FromUTF8(dir.Child("autostart/x"))),
                            nullptr, nullptr),
            0);
  // Still the one dialog from before: the queued No was used up by the question, which comes ahead
  // of the dialog.
  EXPECT_EQ(modal.FileDialogCalls().size(), 1u);
  // The place the user picks gets the data; the proposed one stays empty.
  modal.QueueSaveFile(CFX_WideString::FromUTF8(dir.Child("inbox/picked.fdf")));
  EXPECT_EQ(submit(dir.Child("autostart/evil.desktop")), 1);
  EXPECT_EQ(ReadAll(dir.Child("inbox/picked.fdf")), "DATA");
  EXPECT_TRUE(fs::is_empty(dir.Child("autostart")));
  // A folder target proposes the data file's name; a picked existing file
  // is replaced whole (the dialog asked), nothing left beside it.
  WriteAll(dir.Child("inbox/old.fdf"), "OLD CONTENT");
  modal.QueueSaveFile(CFX_WideString::FromUTF8(dir.Child("inbox/old.fdf")));
  EXPECT_EQ(submit(dir.Child("inbox") + "/"), 1);
  EXPECT_EQ(modal.FileDialogCalls().back().initialName, CFX_WideString(u"form.fdf"));
  EXPECT_EQ(ReadAll(dir.Child("inbox/old.fdf")), "DATA");
  // The two entries are picked.fdf and old.fdf. A third would be a temporary file left over from
  // the replacement.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Child("inbox")), fs::directory_iterator()), 2);
  // The data file itself: nothing to copy. Never into a pipe or a folder.
  modal.QueueSaveFile(CFX_WideString::FromUTF8(data));
  // Copying the file onto itself could empty it before it is read, so this choice has to count as
  // done without any writing.
  EXPECT_EQ(submit(dir.Child("x.fdf")), 1);
  EXPECT_EQ(ReadAll(data), "DATA");
  ASSERT_EQ(::mkfifo(dir.Child("pipe").c_str(), 0600), 0);
  // Opening a pipe for writing waits until somebody reads from it. The host has to look at the
  // kind of the target first, or this call could hang.
  modal.QueueSaveFile(CFX_WideString::FromUTF8(dir.Child("pipe")));
  EXPECT_EQ(submit(dir.Child("x.fdf")), 0);
  modal.QueueSaveFile(CFX_WideString::FromUTF8(dir.Child("inbox")));
  EXPECT_EQ(submit(dir.Child("x.fdf")), 0);
  EXPECT_TRUE(fs::is_directory(dir.Child("inbox")));
  // Without a local document the dialog starts in the home folder.
  app_.SetActiveDocument(nullptr);
  submit(dir.Child("autostart/evil.desktop"));
  // No file is queued here, so this dialog is cancelled as well; only the folder it proposes
  // matters.
  EXPECT_EQ(modal.FileDialogCalls().back().initialDir,
            CFX_WideString::FromUTF8(std::getenv("HOME")));
  EXPECT_TRUE(fs::is_empty(dir.Child("autostart")));
  platform::SetModalService(nullptr);
}

TEST_F(HostOutsideTest, SubmitData_MailAsksThenComposesWithTheDataAttached) {
  fvtest::ScopedTempDir dir;
  const std::string data = dir.Child("form.fdf");
  WriteAll(data, "DATA");
  CFX_ByteString scheme;
  EXPECT_EQ(app_.SubmitData(CFX_WideString::FromUTF8(data), u"mailto:forms@example.org", nullptr, &scheme), 1);
  EXPECT_EQ(scheme, "Mailto");
  ASSERT_EQ(texts_.size(), 1u);
  EXPECT_NE(texts_[0].find("forms@example.org"), std::string::npos);
  ASSERT_EQ(started_.size(), 1u);
  // Without a subject in the address one is built from the name of the data file. The attachment
  // is passed with its full path.
  EXPECT_EQ(started_[0], (std::vector<std::string>{"xdg-email", "--utf8", "--to", "forms@example.org",
                                                   "--subject", "Data from form.fdf", "--attach",
                                                   data}));
  // No mail program: reported as not sent.
  failing_ = "xdg-email";
  EXPECT_EQ(app_.SubmitData(CFX_WideString::FromUTF8(data), u"mailto:forms@example.org", nullptr, &scheme), 0);
  failing_.clear();
  answer_ = IDNO;
  EXPECT_EQ(app_.SubmitData(CFX_WideString::FromUTF8(data), u"mailto:forms@example.org", nullptr, &scheme), 1);
  // The two starts are the first mail and the attempt that failed: the launcher notes a program
  // before it decides whether the start succeeds.
  EXPECT_EQ(started_.size(), 2u);  // declined: nothing started
  EXPECT_EQ(app_.SubmitData(CFX_WideString::FromUTF8(data), u"gopher://x/y", nullptr, &scheme), 0);
  // The variable held "Mailto" from the calls above, so an unknown scheme has to clear it and not
  // just leave it alone.
  EXPECT_TRUE(scheme.IsEmpty());
}

TEST(MailComposer, ArgumentVectors) {
  using Argv = std::vector<std::string>;
  // Each address gets an option of its own, whether commas or semicolons separate them, and empty
  // entries vanish: " ; " gives no --cc at all. Empty parts add no option. An attachment with a
  // leading dash becomes "./-rf.pdf", which still names the same file but cannot be read as an
  // option.
  struct Case {
    const char16_t *attachment, *to, *cc, *bcc, *subject, *body;
    Argv expected;
  } cases[] = {
      {u"/tmp/a b.pdf", u"a@x.org; b@y.org", u"c@x.org", u"", u"Grüße", u"line 1\nline 2",
       {"xdg-email", "--utf8", "--to", "a@x.org", "--to", "b@y.org", "--cc", "c@x.org", "--subject",
        "Grüße", "--body", "line 1\nline 2", "--attach", "/tmp/a b.pdf"}},
      // Addresses that look like options stay values of their option.
      {u"", u"-x@evil.org,--help", u" ; ", u"--bcc@z.org", u"--attach", u"",
       {"xdg-email", "--utf8", "--to", "-x@evil.org", "--to", "--help", "--bcc", "--bcc@z.org",
        "--subject", "--attach"}},
      {u"-rf.pdf", u"", u"", u"", u"", u"", {"xdg-email", "--utf8", "--attach", "./-rf.pdf"}},
      {u"", u"", u"", u"", u"", u"", {"xdg-email", "--utf8"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MailComposerCommand(c.attachment, c.to, c.cc, c.bcc, c.subject, c.body), c.expected)
        << CFX_WideString(c.to).UTF8Encode().c_str();
  }
}

TEST_F(HostOutsideTest, SendMailAndEmailDocument_StartTheComposer) {
  EXPECT_EQ(app_.SendMail(u"/tmp/doc.pdf", 0, 0), 1);
  answer_ = IDYES;
  // The first text is a whole mail address with fields. Its cc and subject are merged with the
  // separate bcc and body into one command. There is no document, so nothing is attached.
  EXPECT_EQ(app_.EmailDocument(nullptr, u"mailto:a@x.org?cc=b@x.org&subject=Hi", u"", u"d@x.org",
                               u"", u"Body", 0),
            1);
  answer_ = IDNO;
  EXPECT_EQ(app_.EmailDocument(nullptr, u"a@x.org", u"", u"", u"", u"", 0), 0);
  // SendMail and the accepted EmailDocument make two; the declined call adds none.
  ASSERT_EQ(started_.size(), 2u);
  EXPECT_EQ(started_[0], (std::vector<std::string>{"xdg-email", "--utf8", "--attach", "/tmp/doc.pdf"}));
  EXPECT_EQ(started_[1], (std::vector<std::string>{"xdg-email", "--utf8", "--to", "a@x.org", "--cc",
                                                   "b@x.org", "--bcc", "d@x.org", "--subject", "Hi",
                                                   "--body", "Body"}));
}

// ---------------------------------------------------------------------------
// The custom profile

TEST_F(HostOutsideTest, CustomProfile_NumberedElementsLoadAndRoundTrip) {
  // XML does not allow element names that begin with a digit, so <0> and <15> have to be renamed
  // before a parser sees them, to <n0> and <n15>. Mapping them back must give the same text to the
  // byte, as that is the form kept in the file.
  const std::string xml =
      "<?xml version=\"1.0\"?><profile><0><item key=\"HelpUrl\" value=\"https://help.example/en\"/>"
      "</0><15><item key=\"HelpUrl\" value=\"https://help.example/de\"/></15></profile>";
  EXPECT_EQ(MapProfileNamesForWriting(MapProfileNamesForParsing(xml)), xml);
  EXPECT_NE(MapProfileNamesForParsing(xml).find("<n15>"), std::string::npos);
  // The loader expects the file enciphered under the profile key, so it is written that way with
  // the original numbered names.
  fvtest::WriteEncipheredFile(env_.ProgramDir() + "/profstore/CustomProfile.xml", xml,
                              GetCustomProfileKey().c_str());
  LoadCustomProfile();
  // The language id picks the numbered element: 15 reads from <15> and 0 from <0>. The change
  // works on the loaded profile without loading it again.
  SetLanguageId(15);
  CFX_WideString value;
  EXPECT_EQ(app_.GetLocalizedValue(value, "HelpUrl"), CFX_WideString(u"https://help.example/de"));
  SetLanguageId(0);
  // The lookup ignores the case of the key, as the file spells it "HelpUrl".
  EXPECT_EQ(app_.GetLocalizedValue(value, "helpurl"), CFX_WideString(u"https://help.example/en"));
  // The profile is held for the whole process and would otherwise still answer lookups in later
  // tests.
  ReleaseCustomProfile();
}

}  // namespace

// ---------------------------------------------------------------------------
// File associations

TEST(FileAssociation, MimeListsAndOwnEntries) {
  // The default is the first entry of the list in the [Default Applications] section. Other
  // sections do not count, spaces around the key and the value are dropped, and no entry gives an
  // empty text.
  struct ListCase {
    const char* text;
    const char* mime;
    const char* found;
  } lists[] = {
      {"[Default Applications]\napplication/pdf=a.desktop;b.desktop;\n", "application/pdf", "a.desktop"},
      {"[Added Associations]\napplication/pdf=a.desktop;\n", "application/pdf", ""},
      {"[Default Applications]\n application/pdf = folivane.desktop\n", "application/pdf", "folivane.desktop"},
      {"", "application/pdf", ""},
  };
  for (const ListCase& c : lists)
    EXPECT_EQ(CPE_FileAssociation::DefaultInList(c.text, c.mime), c.found) << c.text;

  // An empty list gets the section as well as the line.
  EXPECT_EQ(CPE_FileAssociation::SetDefaultInList("", "application/pdf", "folivane.desktop"),
            "[Default Applications]\napplication/pdf=folivane.desktop;\n");
  // The line is replaced where it stands. Neighbouring lines and the other sections, which belong
  // to other programs, must come out unchanged and in the same order.
  EXPECT_EQ(CPE_FileAssociation::SetDefaultInList(
                "[Added Associations]\nx/y=z.desktop;\n[Default Applications]\napplication/pdf=o.desktop;\n"
                "text/plain=e.desktop;\n[Other]\nk=v\n",
                "application/pdf", "folivane.desktop"),
            "[Added Associations]\nx/y=z.desktop;\n[Default Applications]\n"
            "application/pdf=folivane.desktop;\ntext/plain=e.desktop;\n[Other]\nk=v\n");
  // A type without a line is added at the end of its section. Put at the end of the text, it would
  // land in [Other] and have no effect.
  EXPECT_EQ(CPE_FileAssociation::SetDefaultInList("[Default Applications]\ntext/plain=e.desktop;\n[Other]\n",
                                                  "application/vnd.fdf", "folivane.desktop"),
            "[Default Applications]\ntext/plain=e.desktop;\napplication/vnd.fdf=folivane.desktop;\n[Other]\n");

  // Two conditions must hold: the extension, in any case, is one that the program registers, and
  // the entry is the program's own. The .xdp case fails the first and other.desktop the second.
  EXPECT_EQ(CPE_FileAssociation::IsOwnProgId(u".PDF", "folivane.desktop"), 1);
  EXPECT_EQ(CPE_FileAssociation::IsOwnProgId(u".fdf", "folivane.desktop"), 1);
  EXPECT_EQ(CPE_FileAssociation::IsOwnProgId(u".xdp", "folivane.desktop"), 0);
  EXPECT_EQ(CPE_FileAssociation::IsOwnProgId(u".pdf", "other.desktop"), 0);
  EXPECT_EQ(CPE_FileAssociation::MimeTypeOf(u".Pdf"), "application/pdf");

  // The program path is one quoted Exec argument whatever it holds.
  const std::string entry = CPE_FileAssociation::DesktopEntryText("/opt/My Apps/$x\"y/100%/folivane");
  // Two rules stack up here. Inside quotes "$" and the quote sign need a backslash, and the
  // desktop entry format then doubles that backslash. A percent sign is doubled because it would
  // otherwise start a field code such as %F.
  EXPECT_NE(entry.find("Exec=\"/opt/My Apps/\\\\$x\\\\\"y/100%%/folivane\" %F\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("MimeType=application/pdf;application/vnd.fdf;application/vnd.adobe.xfdf;\n"),
            std::string::npos);
  EXPECT_NE(entry.find("\" -p %f\n"), std::string::npos);
  // The desktop's own checker takes the entry, quoted path or plain.
  if (fvtest::IsToolAvailable("desktop-file-validate")) {
    fvtest::ScopedTempDir dir;
    for (const std::string& program : {std::string("/opt/My Apps/$x\"y/100%/folivane"),
                                       std::string("/usr/local/bin/folivane")}) {
      SCOPED_TRACE(program);
      WriteAll(dir.Child("folivane.desktop"), CPE_FileAssociation::DesktopEntryText(program));
      const fvtest::ToolResult r =
          fvtest::RunTool({"desktop-file-validate", "--no-hints", dir.Child("folivane.desktop")});
      EXPECT_EQ(r.status, 0) << r.output;
      // An empty output is asked for besides status 0, so that a mere warning fails the test too.
      EXPECT_EQ(r.output, "");
    }
  }
}

TEST_F(HostOutsideTest, FileAssociation_RegisteringMakesTheProgramTheDefault) {
  fvtest::ScopedTempDir xdg;
  // Both folders point into the temporary one, so registering does not touch the real settings of
  // the user who runs the tests.
  fvtest::ScopedEnv data("XDG_DATA_HOME", xdg.Child("data"));
  fvtest::ScopedEnv config("XDG_CONFIG_HOME", xdg.Child("config"));
  // Starts at a value that is neither answer, so the 0 below shows that the constructor has filled
  // it in.
  int own = -1;
  CPE_FileAssociation before(u".pdf", CFX_WideString(), &own);
  EXPECT_EQ(before.IsDefault(), 0);
  EXPECT_EQ(own, 0);
  int notDefault = 0;
  EXPECT_EQ(IsDefaultPdfViewer(&notDefault, nullptr), 0);
  EXPECT_EQ(notDefault, 1);
  // PDF and XFDF documents belonged to other programs before.
  fs::create_directories(xdg.Child("config"));
  WriteAll(xdg.Child("config/mimeapps.list"),
           "[Default Applications]\napplication/pdf=viewer.desktop;\napplication/vnd.adobe.xfdf=forms.desktop;\n");
  EXPECT_EQ(RegisterFileTypes(), 1);
  EXPECT_EQ(IsDefaultPdfViewer(nullptr, &own), 1);
  EXPECT_EQ(own, 1);
  // What PDF had is recorded; FDF had nothing, and XFDF was not taken over.
  const CFX_WideString key = kPreviousAssociationsKey;
  // The record must be made before the list is changed, as afterwards the name of the earlier
  // program is gone.
  EXPECT_EQ(ReadRegistryString(platform::HKEY_LOCAL_MACHINE, key, u"Prev_.pdf"), u"viewer.desktop");
  EXPECT_EQ(ReadRegistryString(platform::HKEY_LOCAL_MACHINE, key, u"Prev_.fdf"), u"");
  EXPECT_EQ(ReadRegistryString(platform::HKEY_LOCAL_MACHINE, key, u"Prev_.xfdf"), u"");
  // The desktop is told to read its entries again.
  ASSERT_FALSE(started_.empty());
  // This has to be the last program started: the desktop can only pick up entries that are already
  // written.
  EXPECT_EQ(started_.back(),
            (std::vector<std::string>{"update-desktop-database", xdg.Child("data") + "/applications"}));
  // The record lies in the registry and not in the temporary folder, so it has to be removed by
  // hand.
  DeleteRegistryTree(platform::HKEY_LOCAL_MACHINE, key);
  // Another program's entry of the same name does not count as ours.
  WriteAll(xdg.Child("data/applications/folivane.desktop"), "[Desktop Entry]\nExec=/other/prog %F\n");
  // The list still names folivane.desktop as the default, but the entry now starts another
  // program. The check therefore has to read the Exec line and not just compare the names.
  EXPECT_EQ(IsDefaultPdfViewer(nullptr, nullptr), 0);
  // The list was readable by other users before. That would be lost if a new file with a private
  // mode simply took its place.
  EXPECT_EQ((fs::status(xdg.Child("config/mimeapps.list")).permissions() & fs::perms::others_read) !=
                fs::perms::none,
            true);
}

// The thumbnailer entry follows "ThumbAssoc", and the program it names draws
// the first page at the asked size (letter: 792 points high becomes 128).
TEST_F(HostOutsideTest, FileAssociation_TheThumbnailerIsRegisteredAndDrawsTheFirstPage) {
  fvtest::ScopedTempDir xdg;
  fvtest::ScopedEnv data("XDG_DATA_HOME", xdg.Child("data"));
  CPE_Preferences& prefs = CPE_Preferences::Get();
  // The preferences are one object for the whole process, so the old value is kept and put back as
  // soon as both registrations have run.
  const int thumbAssoc = prefs.m_bThumbAssoc;
  const std::string entryPath = xdg.Child("data/thumbnailers/folivane.thumbnailer");
  prefs.m_bThumbAssoc = 0;
  EXPECT_EQ(RegisterShellExtensions(), 0);
  EXPECT_FALSE(fs::exists(entryPath));
  prefs.m_bThumbAssoc = 1;
  EXPECT_EQ(RegisterShellExtensions(), 1);
  prefs.m_bThumbAssoc = thumbAssoc;
  const std::string entry = ReadAll(entryPath);
  EXPECT_EQ(entry, CPE_FileAssociation::ThumbnailerEntryText(FOLIVANE_THUMBNAILER));
  // The desktop replaces these codes with the input file, the output file and the wanted size, in
  // the order in which the program takes its arguments in the run below.
  EXPECT_NE(entry.find(" %i %o %s\n"), std::string::npos);
  EXPECT_NE(entry.find("MimeType=application/pdf;"), std::string::npos);

  const std::string png = xdg.Child("page.png");
  fvtest::ToolResult r =
      fvtest::RunTool({FOLIVANE_THUMBNAILER, fvtest::SourceDir() + "/samples/welcome.pdf", png, "128"});
  ASSERT_EQ(r.status, 0) << r.output;
  const QImage image(QString::fromStdString(png));
  EXPECT_EQ(image.height(), 128);
  // The longer side becomes 128 and the other follows in proportion: 612 * 128 / 792 is 98.9,
  // rounded to 99.
  EXPECT_EQ(image.width(), 99);  // 612 x 792 points
  // Not a blank sheet: the welcome page has dark text on it.
  int dark = 0;
  // Counts the pixels in the darker half of the grey range. A rendering that produced just the
  // empty page would have the right size but no such pixels.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      dark += qGray(image.pixel(x, y)) < 128;
  EXPECT_GT(dark, 20);
  // A file that is no PDF gives no thumbnail and says why.
  const std::string bad = xdg.Child("bad.pdf");
  WriteAll(bad, "not a document");
  r = fvtest::RunTool({FOLIVANE_THUMBNAILER, bad, xdg.Child("bad.png"), "128"});
  // A failed run has to be visible in three ways: by the exit status, by the absence of the
  // picture and by a message that carries the program's name.
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(fs::exists(xdg.Child("bad.png")));
  EXPECT_NE(r.output.find("folivane-thumbnailer:"), std::string::npos);
}
