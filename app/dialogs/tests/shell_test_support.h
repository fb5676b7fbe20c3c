#pragma once

// Fixtures of the shell-dialog tests: PDF files built from object bodies,
// and an open document of the program over such a file.

#include <string>
#include <vector>

#include "app/core/CPE_DocSource.h"
#include "testing/pdf_bytes.h"

namespace fvtest {

// A stream object body with its length.
std::string StreamBody(const std::string& dictEntries, const std::string& data);
void WriteBytes(const std::string& path, const std::string& bytes);

// A framework document with its document object, opened from a file.
class TestDocSource : public CPE_DocSource {
 public:
  TestDocSource();
  ~TestDocSource() override;
  // 1 when the file opened.
  int OpenPath(const std::string& path);
};

}  // namespace fvtest
