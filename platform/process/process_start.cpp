/*
 * Builds on ChildProcess: the command-line route turns UTF-16 words into a UTF-8 vector before
 * Start, and the detached route lets go of the child as soon as it has started.
 */
#include "platform/process/process_start.h"

#include "platform/paths/path_names.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/process/command_line.h"

namespace platform {

BOOL StartDetached(const std::vector<std::string>& argv, const std::string& workingDir) {
  ChildProcess child;
  if (!child.Start(argv, workingDir)) return FALSE;
  child.Detach();
  return TRUE;
}

std::vector<std::string> CommandLineToUtf8Argv(std::u16string_view commandLine) {
  std::vector<std::string> out;
  const std::vector<std::u16string> words = CommandLineToArgv(commandLine);
  out.reserve(words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    // Word 0 alone goes through ToPosixPath: \bin\x a\b becomes /bin/x and a\b.
    out.push_back(Utf16ToUtf8(i == 0 ? ToPosixPath(words[i]) : words[i]));
  }
  return out;
}

BOOL StartCommandLine(std::u16string_view commandLine, ChildProcess& child,
                      const std::string& workingDir) {
  const std::vector<std::string> argv = CommandLineToUtf8Argv(commandLine);
  // A line without words names no program to start.
  if (argv.empty()) return FALSE;
  return child.Start(argv, workingDir);
}

}  // namespace platform
