#pragma once

// Printing a document file (PDF, or PostScript turned into PDF by
// Ghostscript) through the printer's libraries: each page becomes the
// drawing calls a printing application would make (page_calls.h), played
// into the driver as the spooler plays a job, with a new device (ResetPDEV)
// whenever the page size changes. The calls can be kept as a recorded job.

#include <memory>
#include <ostream>
#include <string>

#include "platform/spool/spool_commands.h"

class CPDF_Parser;

namespace platform {

enum class JobKind { Unknown, Recorded, Pdf, PostScript };

// The kind of a job file by its first bytes: "%PDF" (within the first 1024
// bytes, as PDF readers accept it), "%!" (PostScript), "spoolix-job"
// (recorded); Unknown for anything else or a file that cannot be read.
JobKind SniffJobKind(const std::string& path);

// A private temporary folder (mode 0700) removed with everything in it when
// the object goes.
class JobFolder {
 public:
  JobFolder() = default;
  ~JobFolder();
  JobFolder(const JobFolder&) = delete;
  JobFolder& operator=(const JobFolder&) = delete;
  // Creates the folder; false when it cannot be made.
  bool Create();
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Standard input copied into `folder` ("job" in it); false with a reason.
bool CopyStandardInput(const JobFolder& folder, std::string* path, std::string* error);

// PostScript turned into PDF by Ghostscript ("gs" found through PATH),
// started with an argument vector, SAFER, into `pdfPath`. False with a
// reason (no Ghostscript, a failed conversion).
bool ConvertPostScriptToPdf(const std::string& psPath, const std::string& pdfPath,
                            std::string* error);

// A document made ready on the calling thread: opened, and the device
// prepared for its first page.
struct PreparedDocument {
  PreparedDocument();
  ~PreparedDocument();
  std::unique_ptr<CPDF_Parser> parser;
  PreparedJob device;
  std::string title;
};

// 0 when ready, 1 when the property sheet was cancelled, 2 when the document
// cannot be opened or the device not prepared.
int PrepareDocumentJob(PrinterInterfaceLibrary& library, const std::string& pdfPath,
                       const SpoolOptions& options, PreparedDocument* prepared,
                       std::ostream& out, std::ostream& err,
                       const SheetRunner& run = SheetRunner());

// Loads the driver and prints every page. 0 when the PDF was written, 1 when
// the job failed, 2 when the driver cannot be loaded or the record cannot be
// written.
int RunDocumentJob(PreparedDocument& prepared, const SpoolOptions& options, std::ostream& out,
                   std::ostream& err, const std::string& driverPath = std::string());

// Keeps a recorded job (and the side files it names) under another name:
// what --record does for a job that is already recorded.
bool CopyRecordedJob(const RecordedJob& job, const std::string& jobPath,
                     const std::string& recordPath, std::string* error);

}  // namespace platform
