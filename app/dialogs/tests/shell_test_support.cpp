#include "app/dialogs/tests/shell_test_support.h"

#include <cstdio>
#include <fstream>
#include <memory>

#include "app/core/CPE_DocumentImpl.h"
#include "app/core/IReader_ContentProviderEx.h"

namespace fvtest {

std::string MakePdfBytes(const std::vector<std::string>& bodies, const std::string& trailerExtra,
                         const std::string& header) {
  std::string out = header + "\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < bodies.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R " + trailerExtra +
         " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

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
