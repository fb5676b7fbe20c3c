#pragma once

// Small PDF files built by hand for the engine's PDF tests.

#include <string>
#include <vector>

namespace pdftest {

// A PDF file whose objects 1..n have the given bodies (the text between
// "n 0 obj" and "endobj"), a correct cross-reference table and a trailer
// "<< /Size n+1 /Root 1 0 R <trailerExtra> >>".
std::string BuildPdf(const std::vector<std::string>& bodies, const std::string& trailerExtra = "");

// A one-page file: catalog 1, pages 2, page 3 with a content stream 4.
std::string OnePagePdf();

bool WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

}  // namespace pdftest
