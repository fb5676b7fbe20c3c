#pragma once

// Small PDF files for tests, built from object bodies with a correct
// cross-reference table. Header only, like image_compare.h.

#include <cstdio>
#include <string>
#include <vector>

namespace fvtest {

// The bytes of a PDF whose object n is bodies[n - 1] (object 1 the
// catalog), with `trailerExtra` added to the trailer ("/Info 5 0 R").
inline std::string MakePdfBytes(const std::vector<std::string>& bodies,
                                const std::string& trailerExtra = "",
                                const std::string& header = "%PDF-1.7") {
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

}  // namespace fvtest
