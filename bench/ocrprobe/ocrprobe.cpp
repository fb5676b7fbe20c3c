// ocrprobe: recognises image or PDF files through libquillon_ocr.so the way
// an outside caller does (GetOCRFuncs, then the table by id) and exports them.
//
//   ocrprobe [--format N] [--languages CODES] INPUT OUTPUT [INPUT OUTPUT ...]
//
// Format ids are the table's (4 plain text, 3 PDF, 0 RTF, ...). The engine is
// started once for all files. Exit status 0 when every export succeeded; a
// failure is printed with the adapter's code and the reason its exception log
// gives (a language that cannot be recognised, an input file that cannot be
// used, ...).

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ocr/OCRFunctionTable.h"
#include "platform/paths/special_folders.h"
#include "platform/paths/utf16_conversion.h"

namespace {

// The adapter writes the reason for a failure to its exception log; what a
// call added to the log tells the user what went wrong.
std::string ExceptionLogPath() {
  const std::string base = platform::GetLocalAppDataDir(false);
  return base.empty() ? std::string() : base + "/QuillonOCR/OCR_Exception.log";
}

long LogSize() {
  struct stat st;
  const std::string path = ExceptionLogPath();
  return !path.empty() && ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

// The engine's description in the last entry written after `from`; empty
// when the call logged nothing.
std::string LoggedReason(long from) {
  const std::string path = ExceptionLogPath();
  FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (!f) return std::string();
  std::string text;
  if (std::fseek(f, from, SEEK_SET) == 0) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  }
  std::fclose(f);
  static const char kLabel[] = "Abbyy Description: ";
  const size_t at = text.rfind(kLabel);
  if (at == std::string::npos) return std::string();
  std::string reason;
  for (char c : text.substr(at + sizeof kLabel - 1)) {
    if (c == '\r') continue;
    reason += c == '\n' ? ' ' : c;
  }
  while (!reason.empty() && reason.back() == ' ') reason.pop_back();
  return reason;
}

void* Lookup(const OCRFunctionEntry* table, int count, int id) {
  for (int i = 0; i < count; ++i)
    if (table[i].id == id) return table[i].function;
  return nullptr;
}

int Usage() {
  std::fprintf(stderr, "usage: ocrprobe [--format N] [--languages CODES] INPUT OUTPUT [INPUT OUTPUT ...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int format = 4;
  std::string languages = "en";
  std::vector<std::pair<std::string, std::string>> jobs;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--format") && i + 1 < argc) format = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--languages") && i + 1 < argc) languages = argv[++i];
    else if (argv[i][0] == '-' && argv[i][1] == '-') return Usage();
    else positional.push_back(argv[i]);
  }
  if (positional.empty() || positional.size() % 2 != 0) return Usage();
  for (size_t i = 0; i < positional.size(); i += 2) jobs.emplace_back(positional[i], positional[i + 1]);

  // Where the editor finds the adapter: the program's library folder.
  const std::string library = platform::GetProgramLibraryDir() + "/libquillon_ocr.so";
  void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::fprintf(stderr, "ocrprobe: cannot load %s: %s\n", library.c_str(), dlerror());
    return 1;
  }
  auto getFuncs = reinterpret_cast<int32_t (*)(void*, const OCRFunctionEntry**, int32_t*)>(dlsym(module, "GetOCRFuncs"));
  const OCRFunctionEntry* table = nullptr;
  int32_t count = 0;
  if (!getFuncs || getFuncs(nullptr, &table, &count) != 1) {
    std::fprintf(stderr, "ocrprobe: no function table\n");
    return 1;
  }
  auto init = reinterpret_cast<InitOCREngineFunc>(Lookup(table, count, OCRF_InitOCREngine));
  auto deinit = reinterpret_cast<DeinitOCREngineFunc>(Lookup(table, count, OCRF_DeinitOCREngine));
  auto exportDocument = reinterpret_cast<ExportOCRDocumentFunc>(Lookup(table, count, OCRF_ExportOCRDocument));
  const std::u16string codes = platform::Utf8ToUtf16(languages.c_str());
  long logged = LogSize();
  const int32_t started = init(nullptr, nullptr, codes.c_str(), nullptr);
  if (started != 0) {
    const std::string reason = LoggedReason(logged);
    std::fprintf(stderr, "ocrprobe: the OCR engine does not start (%d)%s%s\n", started, reason.empty() ? "" : ": ",
                 reason.c_str());
    return 1;
  }
  int status = 0;
  for (const auto& [input, output] : jobs) {
    const std::u16string in = platform::Utf8ToUtf16(input.c_str()), out = platform::Utf8ToUtf16(output.c_str());
    logged = LogSize();
    const int32_t result =
        exportDocument(nullptr, static_cast<uint32_t>(format), nullptr, 0, in.c_str(), out.c_str(), nullptr, 0, 0, 0);
    if (result != 0) {
      const std::string reason = LoggedReason(logged);
      std::fprintf(stderr, "ocrprobe: %s: export failed (%d)%s%s\n", input.c_str(), result, reason.empty() ? "" : ": ",
                   reason.c_str());
      status = 1;
    }
  }
  deinit(nullptr);
  return status;
}
