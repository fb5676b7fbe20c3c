/*
 * Starts command-line programs without a shell and hands back their exit status and printed text.
 * The checkers at the end are fixed argument lists passed to RunTool, which blocks until the
 * output is closed and the program has exited; there is no time limit.
 */
#include "testing/outside_tools.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fvtest {

ToolResult RunTool(const std::vector<std::string>& argv) {
  ToolResult result;
  if (argv.empty()) return result;
  int pipefd[2];
  if (pipe2(pipefd, O_CLOEXEC) != 0) return result;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both streams share one pipe, so their text arrives in the order written. The copies made by
  // dup2 lose O_CLOEXEC and survive the exec, while the original ends close.
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end has to go, or read would never see the end of the output.
  close(pipefd[1]);
  if (rc != 0) {
    close(pipefd[0]);
    result.output = "cannot start " + argv[0];
    return result;
  }
  char buf[4096];
  ssize_t n;
  // Drained before waitpid, because a child blocked on a full pipe would never exit.
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) result.output.append(buf, static_cast<size_t>(n));
  }
  close(pipefd[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Counted as shells do: a program killed by SIGKILL (9) gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

bool IsToolAvailable(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream ss(path);
  std::string dir;
  while (std::getline(ss, dir, ':')) {
    if (dir.empty()) continue;
    std::filesystem::path p = std::filesystem::path(dir) / name;
    if (access(p.c_str(), X_OK) == 0) return true;
  }
  return false;
}

ToolResult QpdfCheck(const std::string& pdf) { return RunTool({"qpdf", "--check", pdf}); }

ToolResult PdfInfo(const std::string& pdf) { return RunTool({"pdfinfo", pdf}); }

ToolResult PdfToText(const std::string& pdf) { return RunTool({"pdftotext", "-layout", pdf, "-"}); }

ToolResult GhostscriptText(const std::string& pdf) {
  return RunTool({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite",
                  "-sOutputFile=-", pdf});
}

}  // namespace fvtest
