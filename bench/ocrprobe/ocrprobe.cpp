// ocrprobe: recognises image or PDF files through libquillon_ocr.so the way
// an outside caller does (GetOCRFuncs, then the table by id) and exports them.
//
//   ocrprobe [--format N] [--languages CODES] INPUT OUTPUT [INPUT OUTPUT ...]
//
// Format ids are the table's (4 plain text, 3 PDF, 0 RTF, ...). The engine is
// started once for all files. Exit status 0 when every export succeeded.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ocr/OCRFunctionTable.h"

namespace {

std::u16string Wide(const char* text) {
  // UTF-8 to UTF-16 for the paths and codes a user types.
  std::u16string out;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  while (*s) {
    uint32_t c = *s++;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra) c &= (0x3F >> extra);
    for (; extra > 0 && (*s & 0xC0) == 0x80; --extra) c = (c << 6) | (*s++ & 0x3F);
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string ProgramDir() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  path[n] = 0;
  std::string dir(path);
  return dir.substr(0, dir.find_last_of('/'));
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

  const std::string library = ProgramDir() + "/../lib/libquillon_ocr.so";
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
  const std::u16string codes = Wide(languages.c_str());
  const int32_t started = init(nullptr, nullptr, codes.c_str(), nullptr);
  if (started != 0) {
    std::fprintf(stderr, "ocrprobe: the OCR engine does not start (%d)\n", started);
    return 1;
  }
  int status = 0;
  for (const auto& [input, output] : jobs) {
    const std::u16string in = Wide(input.c_str()), out = Wide(output.c_str());
    const int32_t result =
        exportDocument(nullptr, static_cast<uint32_t>(format), nullptr, 0, in.c_str(), out.c_str(), nullptr, 0, 0, 0);
    if (result != 0) {
      std::fprintf(stderr, "ocrprobe: %s: export failed (%d)\n", input.c_str(), result);
      status = 1;
    }
  }
  deinit(nullptr);
  return status;
}
