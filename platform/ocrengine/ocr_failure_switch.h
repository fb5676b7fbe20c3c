#pragma once

// A switch for tests of callers: $FOLIVANE_OCRENGINE_FAIL lists operation
// names (comma-separated, e.g. "Process,Export") that then fail with E_FAIL
// and error information, as a broken engine would.

#include "platform/ocrengine/com/com_types.h"

namespace ocrengine {

// True when `operation` is listed.
bool FailureRequested(const char* operation);

// E_FAIL with the error information of a requested failure.
HRESULT RequestedFailure(const char* operation);

}  // namespace ocrengine

// Ends the calling operation with the requested failure when it is listed.
#define FR_FAILURE_SWITCH(operation) \
  do { \
    if (ocrengine::FailureRequested(operation)) return ocrengine::RequestedFailure(operation); \
  } while (0)
