// spoolix-spool: drives the virtual printer's libraries the way the print
// spooler does.
//
//   spoolix-spool [-o OUT.pdf] [--job-settings FILE] [--properties] [--quiet]
//                 [--record FILE.spxj] JOB
//   spoolix-spool --capabilities [--printer NAME]
//   spoolix-spool --properties [--printer NAME] [--save-job-settings FILE]
//   spoolix-spool --device-properties [--printer NAME]
//   spoolix-spool --output-folder

#include <QApplication>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "platform/ddi/driver_ui.h"
#include "platform/paths/user_names.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/registry/registry.h"
#include "platform/spool/PrinterInterfaceLibrary.h"
#include "platform/spool/document_job.h"
#include "platform/spool/driver_sinks.h"
#include "platform/spool/qt/qt_driver_sink.h"
#include "platform/spool/qt/qt_property_sheets.h"
#include "platform/spool/spool_commands.h"

namespace {

// Printed on standard output with status 0 for --help, and on standard error with status 2 when
// the arguments are wrong or ask for nothing. The text is kept by hand, so a new option needs both
// a branch in main's loop and a line here.
const char kUsage[] =
    "Usage:\n"
    "  spoolix-spool [-o OUT.pdf] [--job-settings FILE] [--properties] [--quiet]\n"
    "                [--creator-job]\n"
    "                [--record FILE.spxj] JOB\n"
    "  spoolix-spool --capabilities [--printer NAME]\n"
    "  spoolix-spool --properties [--printer NAME] [--save-job-settings FILE]\n"
    "  spoolix-spool --device-properties [--printer NAME]\n"
    "  spoolix-spool --output-folder\n"
    "  spoolix-spool --help | --version\n"
    "\n"
    "  JOB                  print a PDF file, a PostScript file (through Ghostscript)\n"
    "                       or a recorded job (.spxj); \"-\" reads the job from\n"
    "                       standard input. The exit status is 0 only when the PDF\n"
    "                       was written\n"
    "  -o PATH              the PDF to write (as a creator hands it to the printer);\n"
    "                       without it the PDF goes into the General page's folder\n"
    "                       (else the home folder), named after the document, with\n"
    "                       a number added when that name is taken\n"
    "  --job-settings FILE  use a saved job settings file for this job\n"
    "  --record FILE.spxj   also keep the job's drawing calls as a recorded job\n"
    "  --quiet              no progress lines\n"
    "  --creator-job        the job of a creator that holds the user's hand-off\n"
    "                       lock: a held lock means its \"FileName\" at once\n"
    "  --capabilities       print what the printer answers for each capability, its\n"
    "                       default device mode and its forms\n"
    "  --properties         show the printer's document properties (before the job,\n"
    "                       when a job is given); without a job print the device mode\n"
    "                       after OK and, with --save-job-settings, copy the job\n"
    "                       settings file to FILE\n"
    "  --device-properties  show the printer's own property sheet\n"
    "  --output-folder      print the folder a job without -o is written into: the\n"
    "                       one chosen on the General page, else the home folder\n"
    "  --printer NAME       the printer (default \"Quillon Printer\")\n";

// A person watches: a terminal on the error stream and a display.
bool IsInteractive(bool quiet) {
  // Standard error is tested, not standard output, so a job whose output goes into a file can
  // still show windows.
  if (quiet || !isatty(STDERR_FILENO)) return false;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as unset.
  return (x && *x) || (wayland && *wayland);
}

// Runs `work` with the driver's windows where they belong: on this thread
// with the console sink, or on a worker while this thread shows the Qt sink's
// dialogs.
int RunWithSink(QApplication* app, bool interactive, bool quiet, const std::function<int()>& work) {
  // This path never touches `app`, which may be null here: main makes no QApplication for a job
  // that opens no windows.
  if (!interactive) {
    platform::ConsoleDriverSink sink(std::cerr, quiet);
    // The driver keeps the address of a local object, so the sink is taken off again before this
    // scope ends.
    platform::ddi::SetDriverUiSink(&sink);
    const int result = work();
    platform::ddi::SetDriverUiSink(nullptr);
    return result;
  }
  // The job runs on a thread of its own; the windows stay on this one.
  platform::QtDriverSink sink;
  platform::ddi::SetDriverUiSink(&sink);
  // Written by the worker and read only after join(), so it needs no lock.
  int result = 2;
  std::thread worker([&] {
    result = work();
    // Queued to the main thread rather than called here. If the work ends before exec() has
    // started, the call waits in the event queue and still ends the loop; a direct quit() at that
    // moment would have no effect.
    QMetaObject::invokeMethod(app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
  });
  // Hiding the progress dialog may close the last window. Without this line exec() would return
  // then, and a worker waiting for a dialog on this thread would wait forever while this thread
  // sits in join().
  app->setQuitOnLastWindowClosed(false);
  app->exec();
  worker.join();
  platform::ddi::SetDriverUiSink(nullptr);
  return result;
}

// Preparation runs on the calling thread with no sink installed yet; only the run itself goes
// through RunWithSink. A status other than 0 from the preparation becomes the exit status.
int PrintRecorded(QApplication* app, bool interactive, platform::PrinterInterfaceLibrary& library,
                  const std::string& jobPath, const platform::SpoolOptions& options) {
  platform::PreparedJob prepared;
  const int ready =
      platform::PrepareRecordedJob(library, jobPath, options, &prepared, std::cout, std::cerr);
  if (ready != 0) return ready;
  // The copy is made before the run, so it exists even when printing fails later. A copy that
  // fails ends the job with 2 before anything is run.
  if (!options.recordPath.empty()) {
    std::string error;
    if (!platform::CopyRecordedJob(prepared.job, jobPath, options.recordPath, &error)) {
      std::cerr << "ERROR: " << error << "\n";
      return 2;
    }
  }
  return RunWithSink(app, interactive, options.quiet, [&] {
    return platform::RunPreparedJob(prepared, options, std::cout, std::cerr);
  });
}

// The same two steps as PrintRecorded, for a PDF. The record path is not handled here but travels
// on inside `options`.
int PrintDocument(QApplication* app, bool interactive, platform::PrinterInterfaceLibrary& library,
                  const std::string& pdfPath, const platform::SpoolOptions& options) {
  platform::PreparedDocument prepared;
  const int ready =
      platform::PrepareDocumentJob(library, pdfPath, options, &prepared, std::cout, std::cerr);
  if (ready != 0) return ready;
  // Capturing by reference works because RunWithSink returns only after the work has ended, on
  // either path.
  return RunWithSink(app, interactive, options.quiet, [&] {
    return platform::RunDocumentJob(prepared, options, std::cout, std::cerr);
  });
}

// A job of any kind: standard input is copied first, PostScript turned into
// PDF; both in a private folder that goes with the job.
int PrintJob(QApplication* app, bool interactive, platform::PrinterInterfaceLibrary& library,
             const std::string& jobPath, platform::SpoolOptions options) {
  // Without -o the job's file is named after the document printed.
  if (jobPath != "-") options.documentName = jobPath;
  // Declared at function level so that the copied input and the converted PDF last until the print
  // functions below have returned.
  platform::JobFolder folder;
  std::string path = jobPath;
  std::string error;
  // After this block `path` is the file to read, while `jobPath` stays what the user typed and is
  // used in messages.
  if (jobPath == "-") {
    if (!folder.Create() || !platform::CopyStandardInput(folder, &path, &error)) {
      // Create() hands back no text, so an empty `error` is reported as the missing folder.
      std::cerr << "ERROR: Cannot read the job: "
                << (error.empty() ? "no temporary folder can be made" : error) << ".\n";
      return 2;
    }
  }
  // The kind is judged after the copy, because for "-" there is no file to look at before.
  switch (platform::SniffJobKind(path)) {
    case platform::JobKind::Recorded:
      // The copy of standard input lies in the temporary folder, so relative side file names would
      // be looked up there instead of beside the original job.
      if (jobPath == "-") {
        std::cerr << "ERROR: A recorded job must be given as a file (its side files are named "
                     "relative to it).\n";
        return 2;
      }
      return PrintRecorded(app, interactive, library, path, options);
    case platform::JobKind::Pdf:
      return PrintDocument(app, interactive, library, path, options);
    case platform::JobKind::PostScript: {
      // Standard input has already made the folder; a PostScript file given by name gets it here.
      if (folder.Path().empty() && !folder.Create()) {
        std::cerr << "ERROR: Cannot convert the PostScript job: no temporary folder can be made.\n";
        return 2;
      }
      // The document name was set from `jobPath` above, so this working name does not replace it.
      const std::string pdf = folder.Path() + "/job.pdf";
      if (!platform::ConvertPostScriptToPdf(path, pdf, &error)) {
        std::cerr << "ERROR: Cannot convert the PostScript job: " << error << ".\n";
        return 2;
      }
      return PrintDocument(app, interactive, library, pdf, options);
    }
    case platform::JobKind::Unknown:
      break;
  }
  std::cerr << "ERROR: \"" << jobPath
            << "\" is not a PDF file, a PostScript file or a recorded job.\n";
  return 2;
}

// The folder a job without -o goes into: the General page's, else the home
// folder. Nothing known (no home folder either) is an error, not an empty
// answer.
int PrintOutputFolder() {
  // The folder goes to standard output as a bare line and errors go to standard error, so a script
  // can capture the answer directly.
  const std::string folder = platform::DefaultOutputFolder();
  if (folder.empty()) {
    std::cerr << "ERROR: No output folder: none is chosen on the General page and there is no home folder.\n";
    return 2;
  }
  std::cout << folder << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The last command given wins: "--capabilities --properties" runs Properties. That one also sets
  // a flag in `options`, since it may go together with a job.
  enum class Command { None, Capabilities, Properties, DeviceProperties, OutputFolder } command =
      Command::None;
  platform::SpoolOptions options;
  std::string jobPath;
  // An option that takes a value matches only when another argument follows. A trailing "-o"
  // therefore falls through to the last branch and is reported as unknown. The value itself is not
  // examined: "-o --quiet" names a file "--quiet".
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--capabilities") {
      command = Command::Capabilities;
    } else if (arg == "--properties") {
      command = Command::Properties;
      options.properties = true;
    } else if (arg == "--device-properties") {
      command = Command::DeviceProperties;
    } else if (arg == "--output-folder") {
      command = Command::OutputFolder;
    } else if (arg == "--record" && i + 1 < argc) {
      options.recordPath = argv[++i];
    } else if (arg == "--printer" && i + 1 < argc) {
      options.printer = platform::Utf8ToUtf16(argv[++i]);
    } else if (arg == "--save-job-settings" && i + 1 < argc) {
      options.saveJobSettings = argv[++i];
    } else if (arg == "-o" && i + 1 < argc) {
      options.outputPath = argv[++i];
    } else if (arg == "--job-settings" && i + 1 < argc) {
      options.jobSettings = argv[++i];
    } else if (arg == "--quiet" || arg == "-q") {
      options.quiet = true;
    } else if (arg == "--creator-job") {
      options.creatorJob = true;
    } else if (arg == "--help" || arg == "-h") {
      // Answers at once, so later arguments are not looked at, but a wrong argument before it is
      // reported first.
      std::cout << kUsage;
      return 0;
    } else if (arg == "--version") {
      std::cout << "spoolix-spool " FV_VERSION "\n";
      return 0;
    } else if (((!arg.empty() && arg[0] != '-') || arg == "-") && jobPath.empty()) {
      // Only one job is taken: in "a.pdf b.pdf" the second name ends up as an unknown argument, as
      // does an empty one.
      jobPath = arg;
    } else {
      std::cerr << "Unknown argument \"" << arg << "\".\n" << kUsage;
      return 2;
    }
  }
  if (command == Command::None && jobPath.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  // Answered before the application and the library are set up, because it needs neither a display
  // nor the driver.
  if (command == Command::OutputFolder) return PrintOutputFolder();
  // Properties passes this test because its sheet can be shown before the job.
  if (!jobPath.empty() && command != Command::None && command != Command::Properties) {
    std::cerr << "A job cannot be printed together with \"" << argv[1] << "\".\n" << kUsage;
    return 2;
  }

  // Windows for the property sheets and for a job a person watches; the
  // application exists before the libraries are loaded.
  const bool interactive = !jobPath.empty() && IsInteractive(options.quiet);
  // Declared before `library`, so it is destroyed after it.
  std::unique_ptr<QApplication> app;
  // "--properties" alone gets an application, "--capabilities" does not. A job gets one when it is
  // interactive or shows its properties first, so "--quiet --properties job.pdf" has an
  // application although `interactive` is false.
  if (jobPath.empty() ? command != Command::Capabilities : (interactive || options.properties))
    app = std::make_unique<QApplication>(argc, argv);
  // This only stores a maker and creates no window, so it also works without an application.
  platform::InstallQtPropertySheets();

  platform::PrinterInterfaceLibrary library;
  std::string error;
  if (!library.Load(platform::GetPrinterInterfaceLibraryPath(), &error)) {
    std::cerr << "Cannot load the printer's interface library: " << error << "\n";
    return 2;
  }
  int result = 2;
  if (!jobPath.empty()) {
    result = PrintJob(app.get(), interactive, library, jobPath, options);
    // The worker thread, if there was one, has been joined inside RunWithSink by now, so the job
    // no longer runs when the library goes.
    library.Unload();
    return result;
  }
  switch (command) {
    case Command::Capabilities:
      result = platform::PrintCapabilities(library, options, std::cout, std::cerr);
      break;
    case Command::Properties:
      result = platform::ShowDocumentProperties(library, options, std::cout, std::cerr);
      break;
    case Command::DeviceProperties:
      result = platform::ShowDeviceProperties(library, options, std::cout, std::cerr);
      break;
    // Neither reaches this point: None without a job was refused above and OutputFolder has
    // already returned.
    case Command::None:
    case Command::OutputFolder:
      break;
  }
  library.Unload();
  return result;
}
