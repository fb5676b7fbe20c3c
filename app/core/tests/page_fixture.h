#pragma once

// The ten-page fixture of the page operation tests and the check of a saved
// result: page order by text, outside tools, and every destination,
// annotation and field left pointing into the page tree.

#include <string>
#include <vector>

class CPDF_Document;

namespace fvtest {

// Ten pages, each printing "<word> N"; MediaBox, Resources (one font) and
// Rotate inherited from an inner Pages node; a link to page 5 on page 1, a
// GoTo action to page 8 on page 3, two bookmarks, a named destination, a
// text note and a two-widget field on page 2.
void WriteFixture(const std::string& path, const std::string& word);
// "P3" = "Page 3", "O5" = "Other 5".
std::vector<std::string> Order(const std::string& spec);
// Checks a saved file as outside tools read it: qpdf --check, the page
// count, each page's text in order, and from qpdf --json: destinations
// inside the page tree, each annotation on one page naming it, every field
// widget on a page. Returns the failures.
std::vector<std::string> CheckSaved(const std::string& path, const std::vector<std::string>& order);
// The references into another document that what the document's catalog
// and information reach holds, as paths from the catalog ("1/Pages->2/Kids[0]
// ->5/Annots[1]/Parent"); the other document is never read.
std::vector<std::string> ReferencesIntoOtherDocuments(CPDF_Document* pDoc);

}  // namespace fvtest
