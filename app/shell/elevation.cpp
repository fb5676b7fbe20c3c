#include "app/shell/elevation.h"

#include <unistd.h>

#include "app/core/log_file.h"
#include "platform/paths/special_folders.h"
#include "platform/process/process_start.h"

ElevationHooks& GetElevationHooks() {
  static ElevationHooks hooks;
  return hooks;
}

int IsAdmin() {
  const ElevationHooks& hooks = GetElevationHooks();
  if (hooks.isAdmin)
    return hooks.isAdmin();
  return ::geteuid() == 0 ? 1 : 0;
}

int RunSelf(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv;
  argv.push_back(platform::GetProgramPath());
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const ElevationHooks& hooks = GetElevationHooks();
  if (hooks.start)
    hooks.start(argv);
  else
    platform::StartDetached(argv);
  return 1;  // as the shell's start, the outcome is not reported
}

int RunAsAdmin(const std::vector<std::string>& arguments, int bRunWhenAdmin) {
  if (!IsAdmin()) {
    WriteLogLine(u"CPE_App::RunAsAdmin [dwWindowsMajorVersion >= 6 &&!IsAdmin()]");
    return RunSelf(arguments);
  }
  if (bRunWhenAdmin)
    RunSelf(arguments);
  return 1;
}
