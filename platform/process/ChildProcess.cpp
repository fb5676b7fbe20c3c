/*
 * Starts a program with posix_spawn and follows it through its pid and a remembered end state.
 * Start sets the pid; waiting, killing and asking for the exit code then all go through Reap,
 * because the kernel hands out a child's status just once and the result has to be kept. The pid
 * stays set after the child has ended, so an object must be detached before it can start another
 * program. Nothing here locks, so one object must not be used from several threads at once.
 */
#include "platform/process/ChildProcess.h"

#include <fcntl.h>

#include <signal.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <chrono>
#include <thread>

extern char** environ;

namespace platform {

namespace {

// The pointers lead into the strings of argv, which must outlive the spawn call. The closing null
// is how the new program finds the end of its arguments.
std::vector<char*> MakeArgv(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  out.reserve(argv.size() + 1);
  for (const std::string& arg : argv) out.push_back(const_cast<char*>(arg.c_str()));
  out.push_back(nullptr);
  return out;
}

int DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by SIGKILL (9) reports 137, as a shell would.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// The environment of a child: this process's, with `overrides` (NAME=VALUE)
// replacing or adding entries.
std::vector<char*> MakeEnvironment(const std::vector<std::string>& overrides) {
  std::vector<char*> out;
  for (char** entry = environ; entry && *entry; ++entry) {
    bool replaced = false;
    for (const std::string& o : overrides) {
      // The compared length takes in the '=', so an override of PATH does not replace PATHEXT.
      // SetEnvironment puts an '=' into each entry, which this search relies on.
      const size_t length = o.find('=') + 1;
      if (std::strncmp(*entry, o.c_str(), length) == 0) replaced = true;
    }
    if (!replaced) out.push_back(*entry);
  }
  for (const std::string& o : overrides) out.push_back(const_cast<char*>(o.c_str()));
  out.push_back(nullptr);
  return out;
}

// Waits up to `ms` for the child to end without reaping it: true when the
// kernel can tell (a process descriptor), false when the caller must poll.
bool WaitForExit(pid_t pid, int ms) {
#ifdef SYS_pidfd_open
  // The descriptor becomes readable when the process ends, and polling it leaves the status for
  // Reap to collect. True is also returned when the time runs out, so the caller has to check the
  // child again.
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return false;
  struct pollfd entry = {fd, POLLIN, 0};
  while (poll(&entry, 1, ms) < 0 && errno == EINTR) {
  }
  close(fd);
  return true;
#else
  (void)pid;
  (void)ms;
  return false;
#endif
}

}  // namespace

void ChildProcess::SetEnvironment(const std::string& name, const std::string& value) {
  const std::string entry = name + "=" + value;
  // Matching up to and including the '=' keeps one entry per name: a second call for the same name
  // replaces the value.
  for (std::string& e : environment_)
    if (e.compare(0, name.size() + 1, name + "=") == 0) {
      e = entry;
      return;
    }
  environment_.push_back(entry);
}

ChildProcess::~ChildProcess() {
  Detach();
}

void ChildProcess::Detach() {
  if (pid_ > 0 && !Reap(false)) {
    // No zombie left behind: a small thread collects the child's status.
    const pid_t pid = pid_;
    // The pid is captured by value because the thread may outlive this object.
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  pid_ = -1;
  ended_ = false;
  exitCode_ = -1;
}

BOOL ChildProcess::Start(const std::vector<std::string>& argv, const std::string& workingDir) {
  if (pid_ > 0 || argv.empty() || argv[0].empty()) return FALSE;
  if (!workingDir.empty()) {
    struct stat info{};
    if (stat(workingDir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return FALSE;
  }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
  if (discardOutput_) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  if (inputFd_ >= 0) posix_spawn_file_actions_adddup2(&actions, inputFd_, 0);
  // Discarding wins over a given error descriptor.
  if (errorFd_ >= 0 && !discardOutput_) posix_spawn_file_actions_adddup2(&actions, errorFd_, 2);
  // Own process group (so Kill reaches grandchildren) and default signal
  // handling, whatever this process ignores.
  sigset_t defaults;
  // Ignored signals and the signal mask pass through exec, so both are reset explicitly.
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  sigset_t noMask;
  sigemptyset(&noMask);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &noMask);
  // Group 0 makes the child the leader of a new group whose id is its own pid; Kill relies on that
  // when it signals -pid_.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF |
                                            POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> args = MakeArgv(argv);
  std::vector<char*> env = MakeEnvironment(environment_);
  pid_t pid = -1;
  const bool searchPath = argv[0].find('/') == std::string::npos;
  // A relative program path means the current folder of this process, not
  // the child's working folder.
  std::string program = argv[0];
  // The child changes folder before the program is opened, so a relative path would be sought
  // there. With this process in /srv and a working folder of /tmp, bin/tool becomes /srv/bin/tool.
  // The child's argv[0] stays as given.
  if (!searchPath && program[0] != '/' && !workingDir.empty()) {
    char* here = getcwd(nullptr, 0);
    if (here) {
      program = std::string(here) + "/" + program;
      free(here);
    }
  }
  const int rc = searchPath
                     ? posix_spawnp(&pid, program.c_str(), &actions, &attributes, args.data(),
                                    env.data())
                     : posix_spawn(&pid, program.c_str(), &actions, &attributes, args.data(),
                                   env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The spawn calls return the error number directly; on failure the object stays empty and can
  // try again.
  if (rc != 0) return FALSE;
  pid_ = pid;
  ended_ = false;
  exitCode_ = kStillActive;
  return TRUE;
}

bool ChildProcess::Reap(bool block) {
  if (pid_ <= 0) return false;
  if (ended_) return true;
  int status = 0;
  pid_t rc;
  do {
    // Without blocking, waitpid gives 0 while the child runs, which falls through to the final
    // false.
    rc = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (rc < 0 && errno == EINTR);
  if (rc == pid_) {
    ended_ = true;
    exitCode_ = DecodeStatus(status);
    return true;
  }
  if (rc < 0) {
    // Somebody else reaped it (SIGCHLD ignored, or a stray waitpid).
    ended_ = true;
    exitCode_ = -1;
    return true;
  }
  return false;
}

ChildProcess::WaitResult ChildProcess::Wait(DWORD timeoutMs, bool killOnTimeout) {
  if (pid_ <= 0) return WaitResult::Failed;
  if (timeoutMs == kInfinite) {
    Reap(true);
    return ended_ && exitCode_ >= 0 ? WaitResult::Exited : WaitResult::Failed;
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    // Checked before the deadline, so a timeout of 0 still notices a child that has already ended.
    if (Reap(false)) return exitCode_ >= 0 ? WaitResult::Exited : WaitResult::Failed;
    const auto now = Clock::now();
    if (now >= deadline) break;
    // Cut to whole milliseconds, so up to one is lost; the added 1 below keeps the last wait from
    // being zero and the loop from spinning.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    // Woken by the child's end where the kernel can say; else polled, less
    // often the longer the child runs.
    if (WaitForExit(pid_, static_cast<int>(std::min<int64_t>(left.count(), 1 << 30)) + 1)) continue;
    std::this_thread::sleep_for(std::min(pause, left + std::chrono::milliseconds(1)));
    // The pauses run 1, 2, 4, 8, 16 and then 20 ms.
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
  // SIGKILL cannot be caught, so the blocking Reap just collects the status and leaves no zombie.
  if (killOnTimeout && Kill()) Reap(true);
  return WaitResult::TimedOut;
}

BOOL ChildProcess::Kill() {
  // Once the child is reaped its pid may belong to another process, so no signal is sent after
  // that.
  if (!IsRunning()) return FALSE;
  kill(-pid_, SIGKILL);
  kill(pid_, SIGKILL);
  return TRUE;
}

int ChildProcess::GetExitCode() {
  if (pid_ <= 0) return -1;
  Reap(false);
  return exitCode_;
}

// Not a plain query: it collects the status if the child has just ended.
bool ChildProcess::IsRunning() {
  return pid_ > 0 && !Reap(false);
}

}  // namespace platform
