// Feeds text and RTF files to Docforge's readers and lays what they read out
// on the default paper into a recorded print job, as converting such a file
// does. The first byte chooses the reader (even: text, odd: RTF); the rest
// is the file. The job written must read back as a recorded job.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "creator/text_documents.h"
#include "platform/spool/recorded_job.h"
#include "testing/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fvfuzz::UsePrivateEnvironment();
  fvfuzz::RunSeedsOnce();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 16)) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  TextDocument document;
  if (data[0] & 1) {
    if (!ReadRichText(bytes, &document)) return 0;
  } else {
    document = ReadPlainText(bytes);
  }
  std::string jobPath, error;
  if (!WriteTextJob(document, DefaultPaper(), "fuzz.txt", fvfuzz::WorkFolder(), &jobPath, &error)) {
    if (std::getenv("FV_FUZZ_VERBOSE")) std::fprintf(stderr, "not laid out: %s\n", error.c_str());
    return 0;
  }
  if (std::getenv("FV_FUZZ_VERBOSE")) std::fprintf(stderr, "laid out: %s\n", jobPath.c_str());
  platform::RecordedJob job;
  if (!platform::ReadRecordedJob(jobPath, &job, &error)) __builtin_trap();
  return 0;
}

std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  auto text = [](const std::string& bytes) { return std::string(1, '\0') + bytes; };
  auto rtf = [](const std::string& bytes) { return std::string(1, '\1') + bytes; };
  return {
      {"plain.txt", text("Plain text\twith a tab\r\nand lines\nof \xC3\xA9 UTF-8\f\fafter two form feeds\n")},
      {"ansi.txt", text("Windows-1252 \x93quoted\x94 \x80 text\r\n")},
      {"utf16.txt", text(fvfuzz::Bytes("\xFF\xFE" "A\0b\0\x2D\x4E\n\0"))},
      {"styled.rtf",
       rtf("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times;}{\\f1\\fswiss Arial;}"
           "{\\f2\\fmodern Courier;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
           "{\\*\\generator x;}\\pard\\qc\\sb120\\sa60\\li720\\ri360\\fi-360\\f1\\fs32\\b Title\\b0\\par"
           "\\pard\\qj\\f0\\fs20 Body \\i italic\\i0 , \\ul underlined\\ulnone , \\cf1 red\\cf0 ,"
           " \\'e9\\'e0 and \\uc1\\u8364?\\u-3913? \\tab tabbed\\line next line\\par"
           "\\page\\pard\\qr\\f2 {\\pict\\pngblip 89504e47}right\\par}")},
      {"nested.rtf", rtf("{\\rtf1{\\b{\\i{\\ul deep}}}\\par\\pard\\ql{\\*\\unknown skipped}left}")},
  };
}
