#pragma once

// Replays a recorded job through a printer driver in the spooler's order:
// the device (DrvEnablePDEV, DrvCompletePDEV), its surface, the documents
// with their pages and drawing calls, then the surface and device go again.
// Every call's objects are built as the graphics engine builds them; a
// drawing call the surface does not hook is rendered by the engine itself.

#include <memory>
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

// Replays calls one at a time, for a job made while it prints (a document
// turned into drawing calls page by page). The job supplies the fonts and
// side files the calls name; it must outlive the replayer and may gain side
// files between calls.
class JobReplayer {
 public:
  JobReplayer(PrinterDriverLibrary& driver, const RecordedJob& job, std::ostream& err);
  ~JobReplayer();
  // Defines the job's fonts and makes the device and its surface; false when
  // they cannot be made.
  bool Start(std::vector<BYTE> devMode, HANDLE printer, const std::u16string& deviceName);
  // One call; false once the job has failed (a malformed call, a refused
  // document), and then for every later call.
  bool Play(const RecordedCall& call);
  // Ends the device and answers what happened.
  ReplayOutcome Finish();
  // What the driver reported for the current device (resolution, page size).
  const GDIINFO& GetGdiInfo() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Runs the job. `devMode` is the whole device mode (public and private
// part) the printer's interface library produced. Problems of single
// drawing calls go to `err` as warnings; a malformed line stops the replay.
ReplayOutcome ReplayRecordedJob(PrinterDriverLibrary& driver, const RecordedJob& job,
                                std::vector<BYTE> devMode, HANDLE printer,
                                const std::u16string& deviceName, std::ostream& err);

}  // namespace platform
