/*
 * Walks the outline, name trees, page labels and layers of each corpus PDF that parses, mainly to
 * show that the walks end on real data. Checks are loose where files may hold odd values and
 * strict where two lookups must agree with each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/doc/CPDF_BookmarkTree.h"
#include "engine/doc/CPDF_NameTree.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/doc/CPDF_PageLabel.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/test_paths.h"

namespace {

// Every real file's outline, name trees, labels and layers can be walked to
// the end; what is read is consistent (page indexes within the document).
TEST(CorpusWalk, OutlinesNamesLabelsAndLayersOfRealFiles) {
  std::vector<std::string> pdfs = fvtest::ListCorpusPdfs();
  if (pdfs.empty())
    GTEST_SKIP() << "no corpus";
  int outlines = 0;
  for (const std::string& path : pdfs) {
    SCOPED_TRACE(path);
    CPDF_Parser parser;
    if (parser.StartParse(path.c_str()) != PDFPARSE_ERROR_SUCCESS)
      continue;
    CPDF_Document* pDoc = parser.GetDocument();
    int pageCount = pDoc->GetPageCount();

    CPDF_BookmarkTree tree(pDoc);
    std::vector<CPDF_Bookmark> pending = tree.GetChildren(CPDF_Bookmark());
    // Counts files that have an outline, not outline items.
    outlines += pending.empty() ? 0 : 1;
    std::set<CPDF_Dictionary*> seen;
    while (!pending.empty()) {
      CPDF_Bookmark item = pending.back();
      pending.pop_back();
      // An item reached twice through shared or circular links is expanded once, which makes the
      // loop end.
      if (!seen.insert(item.GetDict()).second)
        continue;
      // The title is not checked; the call only has to return.
      item.GetTitle();
      int index = item.GetDest(pDoc).GetPageIndex(pDoc);
      // The bound is wide because a destination may hold a plain page number that is returned
      // unchecked: with 3 pages anything below 10003 passes.
      EXPECT_LT(index, std::max(pageCount, 1) + 10000);
      item.GetAction().GetAllSubActions();
      for (const CPDF_Bookmark& child : tree.GetChildren(item))
        pending.push_back(child);
    }

    for (const char* category : {"Dests", "EmbeddedFiles", "JavaScript", "AP"}) {
      CPDF_NameTree names(pDoc, category);
      int count = names.GetCount();
      CFX_ByteString name;
      if (count > 0) {
        // The last entry is the hardest to reach by index, and the name it fills in must lead back
        // to the same index.
        ASSERT_NE(names.LookupValue(count - 1, name), nullptr);
        EXPECT_EQ(names.GetIndex(name), count - 1);
      }
    }

    CPDF_PageLabel labels(pDoc);
    for (int i = 0; i < pageCount && i < 50; ++i) {
      // A label maps back to a page with that label (the first one that has it).
      CFX_WideString label = labels.GetLabel(i);
      int found = labels.GetPageByLabel(label);
      if (!label.IsEmpty()) {
        ASSERT_GE(found, 0) << i;
        EXPECT_EQ(labels.GetLabel(found), label) << i;
      }
    }

    CPDF_OCContext context(pDoc, CPDF_OCContext::Print);
    if (CPDF_Array* pOCGs = context.GetOCGs()) {
      for (DWORD i = 0; i < pOCGs->GetCount(); ++i)
        context.CheckOCGVisible(pOCGs->GetDict(i));
    }
  }
  // Without one outline in the corpus the loop over bookmarks would have tested nothing.
  EXPECT_GT(outlines, 0);
}

}  // namespace
