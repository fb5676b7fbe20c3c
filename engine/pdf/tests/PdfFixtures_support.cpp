/*
 * Assembles PDF files in memory, recording where each object starts so that the cross-reference
 * table matches, and moves whole files between strings and disk in binary mode.
 */
#include "engine/pdf/tests/PdfFixtures.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace pdftest {

std::string BuildPdf(const std::vector<std::string>& bodies, const std::string& trailerExtra) {
  // This header is 15 bytes long, so object 1 gets offset 15, written below as 0000000015. The
  // four bytes above 127 mark the file as binary.
  std::string out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < bodies.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
  }
  size_t xref = out.size();
  out += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char line[32];
    // An entry must be exactly 20 bytes, the space before the newline included, because readers
    // find entry n by multiplication.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R " + trailerExtra +
         " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

std::string OnePagePdf() {
  const std::string content = "BT /F1 12 Tf 72 720 Td (Hello) Tj ET";
  return BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                   "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>",
                   "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << >> >>",
                   "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"});
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace pdftest
