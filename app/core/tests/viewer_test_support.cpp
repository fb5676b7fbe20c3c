/*
 * Builds small PDFs from page descriptions and opens them for viewer tests. WritePagesPdf numbers
 * and writes the objects, OpenPages gives each file a new name, and OpenProvider opens it and
 * keeps its source in the fixture, so the provider it hands out is borrowed and not the test's to
 * delete. The recorder turns viewer callbacks into strings that a test can compare in order or
 * count.
 */
#include <cstdio>
#include <fstream>

#include "api/IPDE_ToRenderPage.h"
#include "app/core/CPDE_ViewerImpl.h"
#include "app/core/CPDE_ViewerPageLayout.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/tests/viewer_test_env.h"
#include "testing/pdf_bytes.h"

namespace fvtest {

std::string WritePagesPdf(const std::string& path, const std::vector<PageSpec>& pages) {
  // Objects: 1 catalog, 2 page tree, 3 font, then per page its page, its
  // content and its annotations.
  std::vector<std::string> objects = {"", "", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  // The page count and the list of kids are known only after the loop, so objects 1 and 2 start as
  // empty placeholders and are filled in at the end.
  std::string kids;
  for (const PageSpec& page : pages) {
    // The next free object number. A first page with two annotations takes 4 for the page, 5 for
    // its content and 6 and 7 for the annotations, and the next page starts at 8. The pushes below
    // must keep exactly this order.
    const int pageNum = static_cast<int>(objects.size()) + 1;
    kids += std::to_string(pageNum) + " 0 R ";
    std::string annots;
    for (size_t a = 0; a < page.annots.size(); ++a)
      annots += std::to_string(pageNum + 2 + static_cast<int>(a)) + " 0 R ";
    char box[96];
    // %g writes 612 rather than 612.000000 and keeps fractions, up to six significant digits.
    std::snprintf(box, sizeof(box), "[0 0 %g %g]", page.width, page.height);
    std::string dict = "<< /Type /Page /Parent 2 0 R /MediaBox " + std::string(box) +
                       " /Resources << /Font << /F1 3 0 R >> >> /Contents " + std::to_string(pageNum + 1) + " 0 R";
    if (page.userUnit > 0)
      dict += " /UserUnit " + std::to_string(page.userUnit);
    if (page.rotate)
      dict += " /Rotate " + std::to_string(page.rotate);
    if (!annots.empty())
      dict += " /Annots [" + annots + "]";
    objects.push_back(dict + " >>");
    objects.push_back("<< /Length " + std::to_string(page.content.size()) + " >>\nstream\n" + page.content +
                      "\nendstream");
    for (const std::string& annot : page.annots)
      objects.push_back(annot);
  }
  objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  const std::string out = fvtest::MakePdfBytes(objects);
  std::ofstream(path, std::ios::binary) << out;
  return path;
}

std::vector<PageSpec> BlankPages(int count, float width, float height) {
  PageSpec page;
  page.width = width;
  page.height = height;
  return std::vector<PageSpec>(static_cast<size_t>(count), page);
}

void EventRecorder::OnCurrentPageChanged(IPDE_ToRenderPage* pPage) {
  // A null page is recorded as "current -1".
  events.push_back("current " + std::to_string(pPage ? pPage->GetPageIndex() : -1));
}

int EventRecorder::Count(const std::string& event) const {
  int n = 0;
  // Compares whole strings, so "current" does not count "current 3".
  for (const std::string& e : events)
    n += e == event;
  return n;
}

// Closes the documents while the DocumentTest base is still intact.
ViewerTest::~ViewerTest() { sources_.clear(); }

IPDE_ViewerContentProvider* ViewerTest::OpenProvider(const std::string& path) {
  auto pSource = std::make_unique<TestDocSource>();
  if (!pSource->OpenFile(path))
    return nullptr;
  IPDE_ViewerContentProvider* pProvider = pSource->GetDocumentImpl()->GetRenderContentProvider();
  // Moving the pointer leaves the source object where it is, so pProvider stays good. A source
  // that failed to open is destroyed on return instead.
  sources_.push_back(std::move(pSource));
  return pProvider;
}

IPDE_ViewerContentProvider* ViewerTest::OpenPages(const std::vector<PageSpec>& pages) {
  // The counter gives doc1.pdf, doc2.pdf and so on, so a second call does not overwrite a file
  // whose document is still open.
  return OpenProvider(WritePagesPdf(Path("doc" + std::to_string(++docs_) + ".pdf"), pages));
}

// An unchecked cast: pViewer must really be a CPDE_ViewerImpl. Layout, in contrast, answers null
// for a layout of another class.
CPDE_ViewerImpl* ViewerTest::Impl(IPDE_PDViewer* pViewer) { return static_cast<CPDE_ViewerImpl*>(pViewer); }

CPDE_ViewerPageLayout* ViewerTest::Layout(IPDE_PDViewer* pViewer) {
  return dynamic_cast<CPDE_ViewerPageLayout*>(Impl(pViewer)->GetLayout());
}

}  // namespace fvtest
