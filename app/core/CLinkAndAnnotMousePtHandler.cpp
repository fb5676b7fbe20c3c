/*
 * Gives the combined handler's base class the host's application object.
 */
#include "app/core/CLinkAndAnnotMousePtHandler.h"

#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"

IPDE_App* CLinkAndAnnotMousePtHandler::App() {
  return GetHostApp();
}
