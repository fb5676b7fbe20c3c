#pragma once

#include <string>
#include <vector>

namespace fvtest {

struct ToolResult {
  int status = -1;      // exit status; -1 when the tool could not be started
  std::string output;   // standard output followed by standard error
};

// Runs an outside program by argument vector (no shell) and collects what it
// prints. The program is looked up on PATH.
ToolResult RunTool(const std::vector<std::string>& argv);

// Whether a program is on PATH.
bool IsToolAvailable(const std::string& name);

// The usual checkers of what we write.
ToolResult QpdfCheck(const std::string& pdf);   // qpdf --check
ToolResult PdfInfo(const std::string& pdf);     // pdfinfo
ToolResult PdfToText(const std::string& pdf);   // pdftotext -layout FILE -
// The text Ghostscript finds (its txtwrite device), as a second reader.
ToolResult GhostscriptText(const std::string& pdf);

}  // namespace fvtest
