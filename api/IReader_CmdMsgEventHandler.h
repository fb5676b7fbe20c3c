#pragma once

// A handler that modules register with the UI manager to see the frame's
// commands by name before the frame's own routing: code 0 for a command,
// -1 for a state update (then pExtra is the frame's CCmdUI). Nonzero means
// handled.

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"

class IReader_CmdMsgEventHandler {
 public:
  virtual ~IReader_CmdMsgEventHandler() = default;
  virtual int OnCmdMsg(CFX_ByteString cmdName, int nCode, void* pExtra, void* pHandlerInfo) { (void)cmdName; (void)nCode; (void)pExtra; (void)pHandlerInfo; return 0; }
};
