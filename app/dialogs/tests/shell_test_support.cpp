#include "app/dialogs/tests/shell_test_support.h"

#include <cstdio>
#include <fstream>
#include <memory>

#include "app/core/CPE_DocumentImpl.h"
#include "app/core/IReader_ContentProviderEx.h"

namespace fvtest {

std::string StreamBody(const std::string& dictEntries, const std::string& data) {
  return "<< " + dictEntries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

TestDocSource::TestDocSource() { ReplaceDocumentImpl(std::make_unique<CPE_DocumentImpl>(this)); }

TestDocSource::~TestDocSource() = default;

int TestDocSource::OpenPath(const std::string& path) {
  const CFX_WideString wide = CFX_WideString::FromUTF8(path);
  SetPathString(wide);
  if (!Open(&wide, 0)) return 0;
  // As the framework document does after a load.
  GetDocumentImpl()->AttachContent(GetContentProvider());
  return 1;
}

}  // namespace fvtest
