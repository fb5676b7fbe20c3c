#pragma once

// What spoolix-spool does with a printer's interface library: list its
// capabilities, and show its document or device property sheet the way a
// printing application's "Properties" button does.

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/spool/PrinterInterfaceLibrary.h"
#include "platform/spool/job_replay.h"
#include "platform/spool/property_sheets.h"
#include "platform/spool/recorded_job.h"

namespace platform {

struct SpoolOptions {
  std::u16string printer = u"Quillon Printer";
  // Where to copy the job settings file after OK; empty: nowhere.
  std::string saveJobSettings;
  // Printing a recorded job: the PDF to write (empty: what the registry
  // says), a saved job settings file to use, the property sheet first, and
  // no progress lines.
  std::string outputPath;
  // Without -o: the name of the document printed (its file name or title);
  // the job's file takes it, in the General page's folder (else the home
  // folder), with a number added when the name is taken. Empty: the
  // driver's default name.
  std::string documentName;
  std::string jobSettings;
  // Where to keep the job's calls as a recorded job (.spxj); empty: nowhere.
  std::string recordPath;
  bool properties = false;
  bool quiet = false;
  // Started by a creator that holds the user's hand-off lock for this job:
  // a held lock is its own at once (else it is told from another job's
  // brief probe by staying held).
  bool creatorJob = false;
};

// Prints what DrvDeviceCapabilities answers for every capability, then the
// forms. 0, or 2 when the printer cannot be opened.
int PrintCapabilities(PrinterInterfaceLibrary& library, const SpoolOptions& options,
                      std::ostream& out, std::ostream& err);

// The document property sheet: the device mode is sized and passed out, the
// library adds its pages, and after OK the resulting device mode is printed
// and the job settings file copied where asked. The sheet is the installed
// maker's (property_sheets.h). 0 after OK, 1 after Cancel, 2 on failure.
int ShowDocumentProperties(PrinterInterfaceLibrary& library, const SpoolOptions& options,
                           std::ostream& out, std::ostream& err,
                           const SheetRunner& run = SheetRunner());

// A recorded job made ready on the calling thread: the job read, the device
// mode obtained from the interface library (its property sheet first when
// asked), the saved job settings copied into this job's settings file and
// the output path handed over in the registry, as the creators do.
//
// An output path given with -o goes into a hand-off key of this job alone
// (named after its job settings file, which the driver knows from the
// device mode), never into the user's shared "FileName": jobs of one user
// that run at once cannot take each other's paths. Without -o the job gets
// a file of its own (ReserveOutputName), handed over the same way; only
// while a creator's conversion holds the user's hand-off lock does the
// driver write where the user's "FileName" says, as the creator set it.
struct PreparedJob {
  RecordedJob job;
  std::vector<BYTE> devMode;
  HANDLE printer = nullptr;  // closed by ~PreparedJob
  // This job's hand-off key, removed by ~PreparedJob; empty without -o.
  std::u16string handOffKey;
  // The file at the output path before the job (device, inode, change time
  // in nanoseconds; all 0 when none): an inode number alone may come back
  // for the new file once the old one is gone.
  std::array<uint64_t, 3> outputBefore{0, 0, 0};
  // A job without -o: the hidden file of the output folder the driver
  // writes (removed by ~PreparedJob), and the name the finished PDF takes.
  std::string reservedPath;
  std::string outputFolder, documentName;
  ~PreparedJob();
};

// The device side of any job: the printer opened, the device mode obtained
// from the interface library with `input` merged in (its property sheet
// first when asked), the saved job settings copied into this job's settings
// file and the output path handed over. 0 when ready, 1 when the property
// sheet was cancelled, 2 on failure.
int PrepareJobDevice(PrinterInterfaceLibrary& library, const DEVMODEW* input,
                     const SpoolOptions& options, PreparedJob* prepared, std::ostream& out,
                     std::ostream& err, const SheetRunner& run = SheetRunner());

// The file a job without an output path ends up as: "<name>.pdf" in
// `folder`, else "<name> (1).pdf", "<name> (2).pdf", ..., the first that does
// not exist, taken exclusively so that no other job takes it: a new link to
// `from` (the finished PDF), or without it an empty file of mode 0600.
// `name` loses folders, control characters and a .pdf, .ps or .spxj
// extension, "xxxxx" when nothing is left. Empty when no name can be had
// (`error` says why).
std::string ReserveOutputName(const std::string& folder, const std::string& name,
                              std::string* error, const std::string& from = std::string());

// The folder of the General page ("Folder" of the user's printer settings,
// as the page stores it); empty when none is set.
std::string ReadGeneralPageFolder();

// The folder a job without an output path is written into: the General
// page's when it is a folder of this system, else the home folder (where
// the driver's default name goes).
std::string DefaultOutputFolder();

// 0 when ready, 1 when the property sheet was cancelled, 2 on failure.
int PrepareRecordedJob(PrinterInterfaceLibrary& library, const std::string& jobPath,
                       const SpoolOptions& options, PreparedJob* prepared, std::ostream& out,
                       std::ostream& err, const SheetRunner& run = SheetRunner());

// Loads the driver (from `driverPath`, else the program's folder) and
// replays the job. 0 when the PDF was written (its path goes to `out` unless
// quiet), 1 when the job failed, 2 when the driver cannot be loaded.
int RunPreparedJob(PreparedJob& prepared, const SpoolOptions& options, std::ostream& out,
                   std::ostream& err, const std::string& driverPath = std::string());

// The output path handed over in the registry ("FileName" of the job's own
// hand-off key, or of the user's when `handOffKey` is empty); empty when
// none.
std::u16string ReadOutputPath(const std::u16string& handOffKey = std::u16string());

// What a replayed job answers: 0 when every document ended and the driver
// reported the PDF it wrote for this job (a new file at its own output
// path; its path goes to `out` unless quiet), else 1.
int FinishedJobStatus(const ReplayOutcome& outcome, const PreparedJob& prepared,
                      const SpoolOptions& options, std::ostream& out, std::ostream& err);

// Both of the above on the calling thread.
int PrintRecordedJob(PrinterInterfaceLibrary& library, const std::string& jobPath,
                     const SpoolOptions& options, std::ostream& out, std::ostream& err,
                     const SheetRunner& run = SheetRunner(),
                     const std::string& driverPath = std::string());

// The printer's own property sheet. 0 after OK, 1 after Cancel, 2 on failure.
int ShowDeviceProperties(PrinterInterfaceLibrary& library, const SpoolOptions& options,
                         std::ostream& out, std::ostream& err,
                         const SheetRunner& run = SheetRunner());

}  // namespace platform
