#pragma once

// A program started by this process, the stand-in for CreateProcess and the
// process handle. Programs are started from an argument vector with
// posix_spawn, never through a shell, so no character of an argument has a
// special meaning. The child runs in a process group of its own, so Kill()
// also ends whatever it started.

#include <sys/types.h>

#include <string>
#include <vector>

#include "engine/core/fx_system.h"

namespace platform {

class ChildProcess {
 public:
  enum class WaitResult { Exited, TimedOut, Failed };

  // Wait forever (INFINITE).
  static constexpr DWORD kInfinite = 0xFFFFFFFF;
  // Exit code reported while the child still runs (STILL_ACTIVE).
  static constexpr int kStillActive = 259;

  ChildProcess() = default;
  // A running child is left running (as closing a process handle does) and
  // reaped in the background when it ends.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0] with the arguments argv (argv[0] is also the program's own
  // name). A program name without '/' is looked up in PATH; a relative path
  // counts from this process's current folder. An empty working folder keeps
  // the current one. Returns FALSE when this object already holds
  // a child, argv is empty, the working folder does not exist or the program
  // cannot be run.
  BOOL Start(const std::vector<std::string>& argv, const std::string& workingDir = {});

  // Waits up to `timeoutMs` milliseconds (kInfinite: no limit) for the child
  // to end. On TimedOut the child is killed first when `killOnTimeout` is set
  // (the result stays TimedOut). Failed when no child was started.
  WaitResult Wait(DWORD timeoutMs = kInfinite, bool killOnTimeout = false);

  // Ends the child and its process group at once (SIGKILL). FALSE when there
  // is no running child.
  BOOL Kill();

  // The exit code once the child has ended: its exit status, or 128 + the
  // signal number when a signal ended it; kStillActive while it runs; -1
  // when no child was started.
  int GetExitCode();

  bool IsRunning();

  // Lets the child run on its own: nobody waits for it any more and it is
  // reaped in the background when it ends. The object is empty afterwards.
  void Detach();
  pid_t GetPid() const { return pid_; }
  // The next Start sends the child's standard output and error to
  // /dev/null (for programs that chatter).
  void SetDiscardOutput(bool discard) { discardOutput_ = discard; }
  // The next Start gives the child this descriptor as its standard input,
  // or as its standard error (-1: this process's own). The caller keeps and
  // closes it; it should be close-on-exec so that no other child holds it.
  void SetStandardInput(int fd) { inputFd_ = fd; }
  void SetStandardError(int fd) { errorFd_ = fd; }
  // The next Start sets NAME=VALUE in the child's environment (on top of
  // this process's own, which is left unchanged).
  void SetEnvironment(const std::string& name, const std::string& value);

 private:
  // Collects the child's status without blocking; true once it has ended.
  bool Reap(bool block);

  pid_t pid_ = -1;
  bool ended_ = false;
  int exitCode_ = -1;
  bool discardOutput_ = false;
  int inputFd_ = -1;
  int errorFd_ = -1;
  std::vector<std::string> environment_;
};

}  // namespace platform
