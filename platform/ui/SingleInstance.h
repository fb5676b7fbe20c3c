#pragma once

// One running program per user: the first process listens on a local socket
// in a per-user 0700 runtime folder; a later one hands its command line
// over and ends. The running one receives each record as WM_COPYDATA sent
// to its target window, as the original received it from a second start.
//
// Wire format (both directions little-endian): the client sends a 32-bit
// byte count and that many bytes of the record, which ends in a zero
// character (a UTF-16 text, or the argument list of instance_arguments.h);
// the server answers with the 64-bit result of the window's handler. Only
// peers of the same user are served; payloads above kMaxPayloadBytes, odd
// counts and records without the final zero are dropped unanswered.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/win_ui_types.h"

class QLocalServer;
class QLocalSocket;

namespace platform {

class SingleInstance {
 public:
  enum class Role { kFirst, kOtherRunning, kFailed };
  static constexpr DWORD kMaxPayloadBytes = 1 << 20;
  static constexpr int kReplyTimeoutMs = 10000;

  // `name` names the instance ("Folivane"); only letters, digits, "-" and
  // "_" are kept.
  explicit SingleInstance(const CFX_ByteString& name);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Becomes the running instance unless one already answers. kFailed when
  // the runtime folder is unusable (the caller then runs on its own).
  Role Acquire();
  BOOL IsListening() const;
  // The window that receives the handed-over texts.
  void SetTarget(HWND target) { target_ = target; }
  CFX_ByteString GetSocketPath() const { return socket_path_; }

  // Hands the text to the running instance and waits for its answer.
  // FALSE when no instance answers in time, or when the running one has no
  // target window yet.
  BOOL SendToRunning(const CFX_WideString& text, LRESULT* reply = nullptr,
                     int timeoutMs = kReplyTimeoutMs) const;
  // The same for an argument vector (EncodeInstanceArguments); FALSE also
  // when the vector cannot be encoded or exceeds kMaxPayloadBytes.
  BOOL SendArgumentsToRunning(const std::vector<CFX_WideString>& args, LRESULT* reply = nullptr,
                              int timeoutMs = kReplyTimeoutMs) const;
  // $XDG_RUNTIME_DIR/folivane when $XDG_RUNTIME_DIR is an absolute folder
  // of this user closed to others, else /tmp/folivane-<uid>; created 0700
  // and checked to be a real folder of this user with no access for others.
  static BOOL GetRuntimeFolder(CFX_ByteString* folder);

 private:
  struct Connection;
  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);
  void DropConnection(QLocalSocket* socket);
  // Sends one record (its bytes end in a zero character) and waits for the
  // answer.
  BOOL SendRecord(const std::string& record, LRESULT* reply, int timeoutMs) const;

  CFX_ByteString name_;
  CFX_ByteString socket_path_;
  int lock_fd_ = -1;
  HWND target_ = nullptr;
  std::unique_ptr<QLocalServer> server_;
  std::map<QLocalSocket*, std::unique_ptr<Connection>> connections_;
};

}  // namespace platform
