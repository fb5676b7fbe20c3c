#pragma once

// Replays a recorded job through a printer driver in the spooler's order:
// the device (DrvEnablePDEV, DrvCompletePDEV), its surface, the documents
// with their pages and drawing calls, then the surface and device go again.
// Every call's objects are built as the graphics engine builds them; a
// drawing call the surface does not hook is rendered by the engine itself.

#include <ostream>
#include <string>
#include <vector>

#include "platform/ddi/driver_interface.h"
#include "platform/spool/PrinterDriverLibrary.h"
#include "platform/spool/recorded_job.h"

namespace platform {

// Applies the fields of a "devmode" (or "ResetPDEV") line to a device mode:
// paper, orientation, quality, yresolution, scale, length, width, form.
// FALSE with a reason for a malformed value.
bool ApplyDevModeFields(const RecordedCall& call, DEVMODEW* devMode, std::string* error);

struct ReplayOutcome {
  int documents = 0;         // documents started
  int finishedDocuments = 0; // documents the driver ended successfully
  bool failed = false;       // the device could not be made or a document failed
};

// Runs the job. `devMode` is the whole device mode (public and private
// part) the printer's interface library produced. Problems of single
// drawing calls go to `err` as warnings; a malformed line stops the replay.
ReplayOutcome ReplayRecordedJob(PrinterDriverLibrary& driver, const RecordedJob& job,
                                std::vector<BYTE> devMode, HANDLE printer,
                                const std::u16string& deviceName, std::ostream& err);

}  // namespace platform
