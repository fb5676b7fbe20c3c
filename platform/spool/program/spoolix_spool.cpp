// spoolix-spool: drives the virtual printer's libraries the way the print
// spooler does.
//
//   spoolix-spool [-o OUT.pdf] [--job-settings FILE] [--properties] [--quiet] JOB.spxj
//   spoolix-spool --capabilities [--printer NAME]
//   spoolix-spool --properties [--printer NAME] [--save-job-settings FILE]
//   spoolix-spool --device-properties [--printer NAME]

#include <QApplication>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "platform/ddi/driver_ui.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/spool/PrinterInterfaceLibrary.h"
#include "platform/spool/driver_sinks.h"
#include "platform/spool/spool_commands.h"

namespace {

const char kUsage[] =
    "Usage:\n"
    "  spoolix-spool [-o OUT.pdf] [--job-settings FILE] [--properties] [--quiet] JOB.spxj\n"
    "  spoolix-spool --capabilities [--printer NAME]\n"
    "  spoolix-spool --properties [--printer NAME] [--save-job-settings FILE]\n"
    "  spoolix-spool --device-properties [--printer NAME]\n"
    "\n"
    "  JOB.spxj             print a recorded job through the printer's libraries;\n"
    "                       the exit status is 0 only when the PDF was written\n"
    "  -o PATH              the PDF to write (as a creator hands it to the printer)\n"
    "  --job-settings FILE  use a saved job settings file for this job\n"
    "  --quiet              no progress lines\n"
    "  --capabilities       print what the printer answers for each capability\n"
    "  --properties         show the printer's document properties (before the job,\n"
    "                       when a job is given); without a job print the device mode\n"
    "                       after OK and, with --save-job-settings, copy the job\n"
    "                       settings file to FILE\n"
    "  --device-properties  show the printer's own property sheet\n"
    "  --printer NAME       the printer (default \"Quillon Printer\")\n";

// A person watches: a terminal on the error stream and a display.
bool IsInteractive(bool quiet) {
  if (quiet || !isatty(STDERR_FILENO)) return false;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

int PrintJob(QApplication* app, bool interactive, platform::PrinterInterfaceLibrary& library,
             const std::string& jobPath, const platform::SpoolOptions& options) {
  platform::PreparedJob prepared;
  const int ready =
      platform::PrepareRecordedJob(library, jobPath, options, &prepared, std::cout, std::cerr);
  if (ready != 0) return ready;

  if (!interactive) {
    platform::ConsoleDriverSink sink(std::cerr, options.quiet);
    platform::ddi::SetDriverUiSink(&sink);
    const int result = platform::RunPreparedJob(prepared, options, std::cout, std::cerr);
    platform::ddi::SetDriverUiSink(nullptr);
    return result;
  }
  // The job runs on a thread of its own; the windows stay on this one.
  platform::QtDriverSink sink;
  platform::ddi::SetDriverUiSink(&sink);
  int result = 2;
  std::thread worker([&] {
    result = platform::RunPreparedJob(prepared, options, std::cout, std::cerr);
    QMetaObject::invokeMethod(app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
  });
  app->setQuitOnLastWindowClosed(false);
  app->exec();
  worker.join();
  platform::ddi::SetDriverUiSink(nullptr);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  enum class Command { None, Capabilities, Properties, DeviceProperties } command = Command::None;
  platform::SpoolOptions options;
  std::string jobPath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--capabilities") {
      command = Command::Capabilities;
    } else if (arg == "--properties") {
      command = Command::Properties;
      options.properties = true;
    } else if (arg == "--device-properties") {
      command = Command::DeviceProperties;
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
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (!arg.empty() && arg[0] != '-' && jobPath.empty()) {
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
  if (!jobPath.empty() && command != Command::None && command != Command::Properties) {
    std::cerr << "A job cannot be printed together with \"" << argv[1] << "\".\n" << kUsage;
    return 2;
  }

  // Windows for the property sheets and for a job a person watches; the
  // application exists before the libraries are loaded.
  const bool interactive = !jobPath.empty() && IsInteractive(options.quiet);
  std::unique_ptr<QApplication> app;
  if (jobPath.empty() ? command != Command::Capabilities : (interactive || options.properties))
    app = std::make_unique<QApplication>(argc, argv);

  platform::PrinterInterfaceLibrary library;
  std::string error;
  if (!library.Load(platform::GetPrinterInterfaceLibraryPath(), &error)) {
    std::cerr << "Cannot load the printer's interface library: " << error << "\n";
    return 2;
  }
  int result = 2;
  if (!jobPath.empty()) {
    result = PrintJob(app.get(), interactive, library, jobPath, options);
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
    case Command::None:
      break;
  }
  library.Unload();
  return result;
}
