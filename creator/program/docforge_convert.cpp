// docforge-convert: converts one file to PDF through libdocforge.so's own
// entry points, as the editor's create-PDF commands do.
//
//   docforge-convert [--printer NAME] SOURCE OUTPUT.pdf
//   docforge-convert --help | --version

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/paths/path_names.h"
#include "platform/paths/special_folders.h"
#include "platform/paths/utf16_conversion.h"

namespace {

using CreateCreatorFn = void* (*)();
using SetFileInfoFn = void (*)(void*, const char16_t*, const char16_t*, int, int, int);
using SetPrinterNameFn = void (*)(void*, const char16_t*);
using CreateFn = int (*)(void*);
using DestroyCreatorFn = void (*)(void*);

// These numbers repeat the kCreate constants of Creator.h by hand, so a code added or changed
// there needs the same change here. There is no -3 among them; it would read as an unknown result.
const char* Explain(int result) {
  switch (result) {
    case 0: return "done";
    case -1: return "the file is empty or of a kind that cannot be converted";
    case -2: return "the file name has no extension";
    case -4: return "Word documents cannot be converted: LibreOffice (soffice) is not installed";
    case -5: return "Excel workbooks cannot be converted: LibreOffice (soffice) is not installed";
    case -6: return "PowerPoint presentations cannot be converted: LibreOffice (soffice) is not installed";
    case -7: return "the conversion did not produce a PDF";
    default: return "unknown result";
  }
}

}  // namespace

// Exit status is 0 when the PDF was written or help or version was shown, 1 when the conversion
// failed, and 2 for wrong usage or a library that cannot be used.
int main(int argc, char** argv) {
  std::string printer = "Quillon Printer";
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--printer") == 0 && i + 1 < argc) {
      // Takes the next argument as the name, whatever it looks like, and steps past it so that it
      // is not counted as a file.
      printer = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::cout << "Usage: docforge-convert [--printer NAME] SOURCE OUTPUT.pdf\n";
      return 0;
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << "docforge-convert " FV_VERSION "\n";
      return 0;
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.size() != 2) {
    std::cerr << "Usage: docforge-convert [--printer NAME] SOURCE OUTPUT.pdf\n";
    return 2;
  }
  const std::string library = platform::JoinPath(platform::GetProgramLibraryDir(), "Component/Docweaver/libdocforge.so");
  // RTLD_NOW makes unresolved symbols fail here, where the error can be reported, and not at a
  // later call.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::cerr << "ERROR: " << dlerror() << "\n";
    return 2;
  }
  // The exports have C linkage, so plain names find them. The compiler cannot check these casts:
  // the pointer types above must be kept equal to the exported signatures.
  auto createCreator = reinterpret_cast<CreateCreatorFn>(dlsym(handle, "CreateCreator"));
  auto setFileInfo = reinterpret_cast<SetFileInfoFn>(dlsym(handle, "SetFileInfo"));
  auto setPrinterName = reinterpret_cast<SetPrinterNameFn>(dlsym(handle, "SetPrinterName"));
  auto create = reinterpret_cast<CreateFn>(dlsym(handle, "Create"));
  auto destroyCreator = reinterpret_cast<DestroyCreatorFn>(dlsym(handle, "DestroyCreator"));
  if (!createCreator || !setFileInfo || !setPrinterName || !create || !destroyCreator) {
    std::cerr << "ERROR: " << library << " lacks the creator's entry points\n";
    return 2;
  }
  std::error_code ec;
  // The library refuses an output path that does not start with a slash, so relative names are
  // resolved against the current folder. Run in /tmp, "a/../b.pdf" as output becomes /tmp/b.pdf.
  const std::u16string source = platform::Utf8ToUtf16(std::filesystem::absolute(files[0], ec).string());
  const std::u16string output = platform::Utf8ToUtf16(std::filesystem::absolute(files[1], ec).lexically_normal().string());
  // A null creator needs no check: the setters ignore it, Create answers -1 and deleting it does
  // nothing.
  void* creator = createCreator();
  // Has to precede create, which rejects an empty source. It also tries to take the conversion
  // lock without waiting.
  setFileInfo(creator, source.c_str(), output.c_str(), 1, 1, 1);
  setPrinterName(creator, platform::Utf8ToUtf16(printer).c_str());
  const int result = create(creator);
  // The result is a plain number, so it can still be reported once the creator is gone.
  destroyCreator(creator);
  if (result != 0) {
    std::cerr << "ERROR: " << files[0] << ": " << Explain(result) << " (" << result << ")\n";
    return 1;
  }
  std::cout << "Written: " << platform::Utf16ToUtf8(output) << "\n";
  return 0;
}
