#include "ocr/ocr_utilities.h"

#include <sys/stat.h>

#include "platform/ddi/last_error.h"
#include "platform/ocrengine/com/com_types.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/process/process_start.h"

int RunHiddenProcess(std::u16string_view commandLine) {
  if (commandLine.size() >= 260) return 0;
  // There is no window to hide here: the program simply runs on its own.
  platform::ChildProcess child;
  if (!platform::StartCommandLine(commandLine, child)) return 0;
  child.Detach();
  return 1;
}

bool FileExists(std::u16string_view path) {
  if (path.empty()) return false;
  struct stat st;
  return ::stat(platform::Utf16ToUtf8(path).c_str(), &st) == 0;
}

std::u16string GetLastErrorText() {
  return platform::SystemMessageText(HResultFromWin32(platform::GetLastError()));
}
