#pragma once

// Builds a compound file (the structured storage container of the binary
// office formats) holding one stream, in memory. Version 3 with 512-byte
// sectors; the stream is padded to 4096 bytes so that it lives in regular
// sectors, as binary spreadsheet readers expect of their workbook stream.

#include <string>

namespace ocrengine {

class CCompoundFileWriter {
 public:
  // The container with one stream `name` (ASCII, at most 31 characters).
  // Empty when the stream is too large for a header-only sector table
  // (about 7 MB).
  static std::string Build(const std::string& name, std::string stream);
};

}  // namespace ocrengine
