#pragma once

// Small PDF files built in code for the document-level tests, and a way to
// open them.

#include <memory>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"

namespace doctest {

// A PDF file whose objects 1..n have the given bodies, a correct
// cross-reference table and a trailer "<< /Size n+1 /Root 1 0 R >>".
std::string BuildPdf(const std::vector<std::string>& bodies);

// A parsed document that stays open as long as the object lives.
struct OpenDoc {
  std::string bytes;
  std::unique_ptr<CPDF_Parser> parser;
  CPDF_Document* doc = nullptr;
  explicit operator bool() const { return doc != nullptr; }
};

// Builds and opens a file; doc is null when it cannot be opened.
OpenDoc Open(const std::vector<std::string>& bodies);
OpenDoc OpenBytes(const std::string& bytes);

// A catalog (object 1) with extra catalog entries, a page tree (object 2)
// with n pages (objects 3 .. n+2), then the extra objects numbered from n+3.
std::vector<std::string> PagesPlus(int pageCount, const std::string& catalogExtra,
                                   const std::vector<std::string>& extra = {});

}  // namespace doctest
