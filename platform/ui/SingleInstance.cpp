/*
 * Makes the first process of a given name listen on a local socket and lets later ones pass it
 * their text or arguments. Acquire decides the role under a file lock. A sender then writes one
 * record, a 4-byte length followed by the payload, and waits for an 8-byte reply. The listener
 * collects the record in OnReadyRead, hands it to the target window as WM_COPYDATA and returns
 * that window's result. Any failure on the way closes the connection without a reply, which the
 * sender sees as FALSE.
 */
#include "platform/ui/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ui/MessageWindow.h"
#include "platform/ui/instance_arguments.h"

namespace platform {

namespace {

// Counts from the accept and is not restarted by arriving data, so it limits the whole life of a
// connection.
constexpr int kConnectionTimeoutMs = 5000;

// A folder we made or found: a real folder (no link) owned by us that
// others cannot enter. A folder of ours with looser rights is tightened.
bool EnsurePrivateFolder(const std::string& path) {
  // An existing entry is no error yet; the checks below decide whether it can be used.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info;
  // lstat looks at the entry itself, so a symbolic link fails the S_ISDIR test instead of being
  // followed.
  if (::lstat(path.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return false;
  // Mode 0755 masked with 077 leaves 055, so the folder is set to 0700. This comes after the owner
  // check, so only a folder of this user is changed.
  if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

// Only tests and changes nothing, unlike EnsurePrivateFolder: a runtime folder with mode 0750 is
// refused, not tightened. An unset variable or a relative path is refused too.
bool IsUsableRuntimeDir(const char* dir) {
  if (!dir || dir[0] != '/') return false;
  struct stat info;
  if (::stat(dir, &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

void AppendLE(QByteArray* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The caller must have checked that offset + bytes lies within the data. The cast through unsigned
// char keeps bytes from 0x80 up from being sign-extended into the higher ones.
uint64_t ReadLE(const QByteArray& data, int offset, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i)
    value |= static_cast<uint64_t>(static_cast<unsigned char>(data[offset + i])) << (8 * i);
  return value;
}

// The kernel records these credentials when the peer connects, so they do not depend on anything
// the peer sends.
bool PeerIsSameUser(QLocalSocket* socket) {
  struct ucred credentials;
  socklen_t length = sizeof(credentials);
  const int fd = static_cast<int>(socket->socketDescriptor());
  if (fd < 0) return false;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return length == sizeof(credentials) && credentials.uid == ::getuid();
}

}  // namespace

struct SingleInstance::Connection {
  QByteArray buffer;
  std::unique_ptr<QTimer> timeout;
};

// Characters outside the accepted set are dropped, so "My App/2" becomes "MyApp2" and no slash can
// lead out of the folder. Names that differ only in dropped characters share one instance. Without
// a runtime folder the path stays empty, and Acquire and SendRecord fail on that.
SingleInstance::SingleInstance(const CFX_ByteString& name) {
  std::string clean;
  for (FX_STRSIZE i = 0; i < name.GetLength(); ++i) {
    const char c = name.c_str()[i];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_')
      clean += c;
  }
  if (clean.empty()) clean = "instance";
  name_ = CFX_ByteString(clean.c_str(), static_cast<FX_STRSIZE>(clean.size()));
  CFX_ByteString folder;
  if (GetRuntimeFolder(&folder)) {
    socket_path_ = folder;
    socket_path_ += "/";
    socket_path_ += name_;
    socket_path_ += ".instance";
  }
}

SingleInstance::~SingleInstance() {
  // Emptied before the server closes, so a late disconnected signal finds no entry and
  // DropConnection returns at once.
  connections_.clear();
  if (server_) server_->close();
  server_.reset();
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

BOOL SingleInstance::GetRuntimeFolder(CFX_ByteString* folder) {
  std::string path;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (IsUsableRuntimeDir(runtime)) {
    // If the subfolder cannot be made private, the path is cleared and the /tmp folder is tried,
    // for user 1000 "/tmp/folivane-1000".
    path = std::string(runtime) + "/folivane";
    if (!EnsurePrivateFolder(path)) path.clear();
  }
  if (path.empty()) {
    path = "/tmp/folivane-" + std::to_string(::getuid());
    if (!EnsurePrivateFolder(path)) return FALSE;
  }
  if (folder) *folder = CFX_ByteString(path.c_str(), static_cast<FX_STRSIZE>(path.size()));
  return TRUE;
}

SingleInstance::Role SingleInstance::Acquire() {
  // A repeated call by the listening process keeps its role and does not probe its own socket.
  if (server_ && server_->isListening()) return Role::kFirst;
  if (socket_path_.IsEmpty()) return Role::kFailed;
  // The lock file orders two processes that start at the same moment: the
  // check for a running instance and the start of listening are one step.
  if (lock_fd_ < 0) {
    const std::string lock_path = std::string(socket_path_.c_str()) + ".lock";
    lock_fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_fd_ < 0) return Role::kFailed;
  }
  // Waits until another starter has finished. Without the lock two processes could both find
  // nobody answering, and the slower one would remove the socket file the faster one had just
  // begun to listen on.
  if (::flock(lock_fd_, LOCK_EX) != 0) return Role::kFailed;
  Role role = Role::kFailed;
  const QString path = QString::fromUtf8(socket_path_.c_str(), socket_path_.GetLength());
  {
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(1000)) {
      probe.abort();
      role = Role::kOtherRunning;
    }
  }
  if (role != Role::kOtherRunning) {
    // Nobody answers: a socket file left by a crashed instance goes.
    QLocalServer::removeServer(path);
    server_ = std::make_unique<QLocalServer>();
    // Must be set before listen, which creates the socket with these access rights.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (server_->listen(path)) {
      QObject::connect(server_.get(), &QLocalServer::newConnection, [this] { OnNewConnection(); });
      role = Role::kFirst;
    } else {
      server_.reset();
    }
  }
  ::flock(lock_fd_, LOCK_UN);
  return role;
}

BOOL SingleInstance::IsListening() const { return server_ && server_->isListening(); }

void SingleInstance::OnNewConnection() {
  // One signal may stand for several waiting connections, so the queue is emptied.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (!PeerIsSameUser(socket)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    auto connection = std::make_unique<Connection>();
    connection->timeout = std::make_unique<QTimer>();
    connection->timeout->setSingleShot(true);
    QObject::connect(connection->timeout.get(), &QTimer::timeout,
                     [this, socket] { DropConnection(socket); });
    connection->timeout->start(kConnectionTimeoutMs);
    connections_[socket] = std::move(connection);
    QObject::connect(socket, &QLocalSocket::readyRead, [this, socket] { OnReadyRead(socket); });
    QObject::connect(socket, &QLocalSocket::disconnected, [this, socket] { DropConnection(socket); });
    // Data may have arrived before readyRead was connected, and no further signal would announce
    // it.
    OnReadyRead(socket);
  }
}

// Reached from the timeout, from the peer's disconnect and from rejected records. The lookup makes
// a second call for the same socket harmless.
void SingleInstance::DropConnection(QLocalSocket* socket) {
  auto it = connections_.find(socket);
  if (it == connections_.end()) return;
  // The timer may be the caller; let the event loop delete it.
  it->second->timeout->stop();
  it->second->timeout.release()->deleteLater();
  connections_.erase(it);
  // Signals are cut before abort, which would otherwise emit disconnected and enter this method
  // again.
  QObject::disconnect(socket, nullptr, nullptr, nullptr);
  socket->abort();
  socket->deleteLater();
}

void SingleInstance::OnReadyRead(QLocalSocket* socket) {
  auto it = connections_.find(socket);
  if (it == connections_.end()) return;
  QByteArray& buffer = it->second->buffer;
  buffer += socket->readAll();
  // A record may come in pieces; each call appends what is there and returns until the length, and
  // later the payload, is complete.
  if (buffer.size() < 4) return;
  const uint64_t count = ReadLE(buffer, 0, 4);
  // The count covers 16-bit units including the ending zero, so it is even and at least 2. "Hi"
  // gives a count of 6 and a message of 10 bytes.
  if (count < 2 || count > kMaxPayloadBytes || (count & 1) != 0) {
    DropConnection(socket);
    return;
  }
  if (static_cast<uint64_t>(buffer.size()) < 4 + count) return;
  if (static_cast<uint64_t>(buffer.size()) > 4 + count) {  // more than announced
    DropConnection(socket);
    return;
  }
  const char* payload = buffer.constData() + 4;
  // The text must end in its zero character.
  if (payload[count - 1] != 0 || payload[count - 2] != 0) {
    DropConnection(socket);
    return;
  }
  // Without its main window the running instance cannot take the request;
  // unanswered, the sender goes on as an instance of its own.
  if (!IsWindow(target_)) {
    DropConnection(socket);
    return;
  }
  COPYDATASTRUCT data;
  data.dwData = 0;
  data.cbData = static_cast<DWORD>(count);
  data.lpData = payload;
  // SendMessage returns only after the window has handled the data. lpData points into the buffer,
  // so the receiver must copy what it wants to keep.
  const LRESULT result = SendMessage(target_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  QByteArray reply;
  // Sent as eight bytes whatever the value; a result of -1 travels as eight 0xFF bytes and is read
  // back as -1.
  AppendLE(&reply, static_cast<uint64_t>(result), 8);
  socket->write(reply);
  socket->flush();
  // Keep the connection until the peer has read the answer and closes.
  buffer.clear();
  it->second->buffer = QByteArray();
}

BOOL SingleInstance::SendToRunning(const CFX_WideString& text, LRESULT* reply,
                                   int timeoutMs) const {
  std::string record;
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    record.push_back(static_cast<char>(text.GetAt(i) & 0xFF));
    record.push_back(static_cast<char>((text.GetAt(i) >> 8) & 0xFF));
  }
  // The ending zero character, two bytes, which OnReadyRead demands.
  record.append(2, '\0');
  return SendRecord(record, reply, timeoutMs);
}

BOOL SingleInstance::SendArgumentsToRunning(const std::vector<CFX_WideString>& args, LRESULT* reply,
                                            int timeoutMs) const {
  const std::string record = EncodeInstanceArguments(args);
  // An empty record from the encoder means failure here, before any connection is made.
  return record.empty() ? FALSE : SendRecord(record, reply, timeoutMs);
}

// The timeout applies to each wait separately, for connecting, writing and every read, so the
// whole call can take longer than timeoutMs.
BOOL SingleInstance::SendRecord(const std::string& record, LRESULT* reply, int timeoutMs) const {
  if (socket_path_.IsEmpty() || record.size() > kMaxPayloadBytes)
    return FALSE;
  QLocalSocket socket;
  socket.connectToServer(QString::fromUtf8(socket_path_.c_str(), socket_path_.GetLength()));
  if (!socket.waitForConnected(timeoutMs)) return FALSE;
  QByteArray message;
  AppendLE(&message, record.size(), 4);
  message.append(record.data(), static_cast<qsizetype>(record.size()));
  socket.write(message);
  if (!socket.waitForBytesWritten(timeoutMs)) return FALSE;
  QByteArray answer;
  while (answer.size() < 8) {
    // A listener that drops the connection without a reply ends the wait early, and *reply stays
    // untouched.
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs)) return FALSE;
    answer += socket.read(8 - answer.size());
  }
  if (reply) *reply = static_cast<LRESULT>(ReadLE(answer, 0, 8));
  socket.disconnectFromServer();
  return TRUE;
}

}  // namespace platform
