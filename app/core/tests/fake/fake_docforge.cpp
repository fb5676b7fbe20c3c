// A stand-in creator library for the conversion tests: records every call
// in the file named by FAKE_DOCFORGE_LOG and writes a one-page PDF to the
// output unless FAKE_DOCFORGE_NO_OUTPUT is set. Built once without "Create".

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct FakeCreator {
  std::u16string source, output;
};

std::string Utf8(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) {
    char32_t c = *text;
    if (c >= 0xD800 && c <= 0xDBFF && text[1]) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[1] - 0xDC00);
      ++text;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void Log(const std::string& line) {
  const char* path = std::getenv("FAKE_DOCFORGE_LOG");
  if (!path) return;
  if (FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

const char kOnePage[] =
    "%PDF-1.4\n"
    "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
    "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
    "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >> endobj\n"
    "trailer << /Root 1 0 R /Size 4 >>\n"
    "%%EOF\n";

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* CreateCreator() {
  Log("CreateCreator");
  return new FakeCreator();
}

__attribute__((visibility("default"))) void SetFileInfo(void* handle, const char16_t* source,
                                                        const char16_t* output, int a, int b,
                                                        int c) {
  auto* creator = static_cast<FakeCreator*>(handle);
  creator->source = source;
  creator->output = output;
  Log("SetFileInfo " + Utf8(source) + "|" + Utf8(output) + "|" + std::to_string(a) +
      std::to_string(b) + std::to_string(c));
}

__attribute__((visibility("default"))) void SetPrinterName(void*, const char16_t* printer) {
  Log("SetPrinterName " + Utf8(printer));
}

#ifndef FAKE_WITHOUT_CREATE
__attribute__((visibility("default"))) int Create(void* handle) {
  auto* creator = static_cast<FakeCreator*>(handle);
  Log("Create");
  if (!std::getenv("FAKE_DOCFORGE_NO_OUTPUT")) {
    if (FILE* file = std::fopen(Utf8(creator->output.c_str()).c_str(), "wb")) {
      std::fwrite(kOnePage, 1, sizeof(kOnePage) - 1, file);
      std::fclose(file);
    }
  }
  return 0;
}
#endif

__attribute__((visibility("default"))) void DestroyCreator(void* handle) {
  Log("DestroyCreator");
  delete static_cast<FakeCreator*>(handle);
}

}  // extern "C"
