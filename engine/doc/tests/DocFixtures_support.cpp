/*
 * Assembles PDF text from object bodies and parses it in memory. Bodies pass from Open through
 * BuildPdf, which numbers them by position, to OpenBytes, which keeps the text beside the parser
 * that reads it. PagesPlus supplies bodies whose references rely on that numbering.
 */
#include "engine/doc/tests/DocFixtures.h"

#include <cstdio>

namespace doctest {

std::string BuildPdf(const std::vector<std::string>& bodies) {
  std::string out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < bodies.size(); ++i) {
    // The offset is taken before the object is appended; the header is 15 bytes long, so object 1
    // is listed at 0000000015.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
  }
  size_t xref = out.size();
  out += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char line[32];
    // A cross-reference entry is exactly 20 bytes long, which is why a space stands before the
    // newline.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

OpenDoc OpenBytes(const std::string& bytes) {
  OpenDoc result;
  // The parser is pointed at this copy, not at the caller's string.
  result.bytes = bytes;
  result.parser = std::make_unique<CPDF_Parser>();
  if (result.parser->StartParse(reinterpret_cast<const BYTE*>(result.bytes.data()), result.bytes.size()) ==
      PDFPARSE_ERROR_SUCCESS)
    result.doc = result.parser->GetDocument();
  return result;
}

OpenDoc Open(const std::vector<std::string>& bodies) {
  return OpenBytes(BuildPdf(bodies));
}

std::vector<std::string> PagesPlus(int pageCount, const std::string& catalogExtra,
                                   const std::vector<std::string>& extra) {
  std::vector<std::string> bodies;
  bodies.push_back("<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>");
  // With two pages the kids are "3 0 R 4 0 R " and extra starts at object 5.
  std::string kids;
  for (int i = 0; i < pageCount; ++i)
    kids += std::to_string(i + 3) + " 0 R ";
  bodies.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageCount) +
                   " /MediaBox [0 0 612 792] >>");
  for (int i = 0; i < pageCount; ++i)
    bodies.push_back("<< /Type /Page /Parent 2 0 R /Resources << >> >>");
  bodies.insert(bodies.end(), extra.begin(), extra.end());
  return bodies;
}

}  // namespace doctest
