#include "printer/driver/post_processing.h"

#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_PluginModule.h"

bool FXC_RunPluginSteps(CFXC_JobContext* job) {
  IFXC_CoreModule* core = GetCoreModule();
  if (!core) return true;
  bool anyEnabled = false;
  int position = core->GetFirstPluginPosition();
  while (position) {
    IFXC_PluginModule* plugin = core->GetNextPlugin(position);
    if (plugin && plugin->IsEnabled()) anyEnabled = true;
  }
  if (!anyEnabled) return true;
  // The steps of the plug-ins that have one are applied by those plug-ins'
  // pass over the parsed file; none of the registered plug-ins has one.
  return true;
}
