#pragma once

// What script members ask before a dangerous ability (open an address,
// submit or mail data, write or import a file, a database, quiet printing,
// a menu command, closing without saving): the host's consent service with
// the target shown. A refusal ends the member as a success without effect,
// with one console line.

#include "api/IPDE_ConsentService.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CJS_Runtime;

class CJS_SecurityGate {
 public:
  // 1 when the user allowed it; `pToken` then carries the consent to the
  // host's trusted path. Without a consent service everything is refused.
  static int Allow(CJS_Runtime* pRuntime, int nKind, const CFX_WideString& target,
                   CFX_ByteString* pToken = nullptr);
  // The console line of a refusal.
  static CFX_WideString RefusalText(int nKind, const CFX_WideString& target);
};
