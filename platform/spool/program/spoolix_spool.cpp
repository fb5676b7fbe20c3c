// spoolix-spool: drives the virtual printer's libraries the way the print
// spooler does.
//
//   spoolix-spool --capabilities [--printer NAME]
//   spoolix-spool --properties [--printer NAME] [--save-job-settings FILE]
//   spoolix-spool --device-properties [--printer NAME]

#include <QApplication>

#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "platform/paths/utf16_conversion.h"
#include "platform/spool/PrinterInterfaceLibrary.h"
#include "platform/spool/spool_commands.h"

namespace {

const char kUsage[] =
    "Usage:\n"
    "  spoolix-spool --capabilities [--printer NAME]\n"
    "  spoolix-spool --properties [--printer NAME] [--save-job-settings FILE]\n"
    "  spoolix-spool --device-properties [--printer NAME]\n"
    "\n"
    "  --capabilities       print what the printer answers for each capability\n"
    "  --properties         show the printer's document properties; after OK print\n"
    "                       the device mode and, with --save-job-settings, copy the\n"
    "                       job settings file to FILE\n"
    "  --device-properties  show the printer's own property sheet\n"
    "  --printer NAME       the printer (default \"Quillon Printer\")\n";

}  // namespace

int main(int argc, char** argv) {
  enum class Command { None, Capabilities, Properties, DeviceProperties } command = Command::None;
  platform::SpoolOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--capabilities") {
      command = Command::Capabilities;
    } else if (arg == "--properties") {
      command = Command::Properties;
    } else if (arg == "--device-properties") {
      command = Command::DeviceProperties;
    } else if (arg == "--printer" && i + 1 < argc) {
      options.printer = platform::Utf8ToUtf16(argv[++i]);
    } else if (arg == "--save-job-settings" && i + 1 < argc) {
      options.saveJobSettings = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << "Unknown argument \"" << arg << "\".\n" << kUsage;
      return 2;
    }
  }
  if (command == Command::None) {
    std::cerr << kUsage;
    return 2;
  }

  // Windows only for the property sheets.
  std::unique_ptr<QApplication> app;
  if (command != Command::Capabilities) app = std::make_unique<QApplication>(argc, argv);

  platform::PrinterInterfaceLibrary library;
  std::string error;
  if (!library.Load(platform::GetPrinterInterfaceLibraryPath(), &error)) {
    std::cerr << "Cannot load the printer's interface library: " << error << "\n";
    return 2;
  }
  int result = 2;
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
