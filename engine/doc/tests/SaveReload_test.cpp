/*
 * Writes document structures and form values, saves them to a temporary file and parses that file
 * again to compare. Each test builds and saves inside an inner block, so the document that was
 * edited is gone before the reading starts and the checks see just what reached the file. The
 * first test covers named destinations, an attachment, page labels and bookmarks, the second one
 * form fields.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/doc/CPDF_BookmarkTree.h"
#include "engine/doc/CPDF_FileSpec.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_NameTree.h"
#include "engine/doc/CPDF_NumberTree.h"
#include "engine/doc/CPDF_PageLabel.h"
#include "engine/doc/tests/DocFixtures.h"
#include "engine/doc/tests/FormFixtures.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"
#include "testing/needs.h"

namespace {

std::string Utf8(const CFX_WideString& text) {
  return text.UTF8Encode().ToStdString();
}

// What this folder writes (trees with kids, outline items, embedded files,
// page labels, form values) survives a full save, reads back the same and
// passes qpdf's check.
TEST(SaveReload, WrittenStructuresSurviveAFullSave) {
  // The directory must outlive both the save and the parser below, as both use a path inside it.
  fvtest::ScopedTempDir dir;
  const std::string path = dir.Child("out.pdf");
  {
    auto opened = doctest::Open(doctest::PagesPlus(3, ""));
    ASSERT_TRUE(opened);
    CPDF_Document* pDoc = opened.doc;

    CPDF_Dictionary* pDests = CPDF_NameTree::GetOrCreateRoot(pDoc, "Dests");
    std::vector<std::pair<CFX_ByteString, CPDF_Object*>> dests;
    std::vector<std::unique_ptr<CPDF_Object, CPDF_ObjectDeleter>> owned;
    for (int i = 0; i < 120; ++i) {
      // Destinations cycle through the three pages. Entry 101, named 1101, gets page 101 % 3 = 2,
      // the index expected after reloading.
      owned.emplace_back(CPDF_Dest::CreateDestArray(pDoc, i % 3, PDFZOOM_FITPAGE, {}));
      dests.emplace_back(CFX_ByteString::FormatInteger(1000 + i), owned.back().get());
    }
    // 120 entries exceed one leaf of 50, so the saved tree has kids and the reload has to follow
    // them.
    CPDF_NameTree::WriteTree(pDoc, pDests, dests);

    CPDF_Dictionary* pSpec = CPDF_FileSpec::CreateFileSpec(pDoc, u"notes.txt");
    const std::string data = "attached text";
    // The size is passed explicitly, so the attachment holds the 13 characters without a
    // terminating null.
    ASSERT_TRUE(CPDF_FileSpec(pSpec).SetEmbeddedFile(pDoc, reinterpret_cast<const BYTE*>(data.data()),
                                                     static_cast<DWORD>(data.size())));
    CPDF_NameTree(CPDF_NameTree::GetOrCreateRoot(pDoc, "EmbeddedFiles")).SetValue(pDoc, "notes.txt", pSpec);

    auto* pLabels = new CPDF_Dictionary;
    pDoc->GetRoot()->SetAt("PageLabels", pLabels);
    auto* pRoman = new CPDF_Dictionary;
    pRoman->SetAtName("S", "r");
    auto* pPrefixed = new CPDF_Dictionary;
    pPrefixed->SetAtName("S", "D");
    pPrefixed->SetAtString("P", CFX_ByteString("B-"));
    // The catalog holds pLabels, but the two range dictionaries stay owned by this test, and
    // WriteTree gets plain pointers to them.
    std::unique_ptr<CPDF_Object, CPDF_ObjectDeleter> holdRoman(pRoman), holdPrefixed(pPrefixed);
    CPDF_NumberTree::WriteTree(pDoc, pLabels, {{0, pRoman}, {2, pPrefixed}});

    CPDF_BookmarkTree tree(pDoc);
    CPDF_Bookmark top = tree.InsertAsLastChild(CPDF_Bookmark(), u"Top");
    // The bookmark stores a name rather than an array, so resolving it after the reload also goes
    // through the saved Dests tree.
    top.GetDict()->SetAtString("Dest", CFX_ByteString("1101"));
    tree.InsertAsLastChild(top, u"Inner");

    CPDF_Creator creator(pDoc);
    ASSERT_TRUE(creator.Create(path.c_str())) << creator.GetLastError().ToStdString();
  }
  // The outside check runs only where qpdf is installed; without it the test still does the reload
  // checks below.
  if (fvtest::HasTool("qpdf")) {
    fvtest::ToolResult check = fvtest::QpdfCheck(path);
    EXPECT_EQ(check.status, 0) << check.output;
  }

  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(path.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
  // The document is obtained from the parser, which therefore stays in scope until the last check.
  CPDF_Document* pDoc = parser.GetDocument();
  CPDF_NameTree dests(pDoc, "Dests");
  EXPECT_EQ(dests.GetCount(), 120);
  CPDF_Array* pDest = CPDF_NameTree::LookupNamedDest(pDoc, "1101");
  ASSERT_NE(pDest, nullptr);
  EXPECT_EQ(CPDF_Dest(pDest).GetPageIndex(pDoc), 2);

  CPDF_FileSpec spec(CPDF_NameTree(pDoc, "EmbeddedFiles").LookupValue("notes.txt"));
  EXPECT_EQ(Utf8(spec.GetFileName()), "notes.txt");
  ASSERT_NE(spec.GetFileStream(), nullptr);
  CPDF_StreamAcc acc;
  ASSERT_TRUE(acc.LoadAllData(spec.GetFileStream()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize()), "attached text");

  CPDF_PageLabel labels(pDoc);
  // Page 1 is the second of the roman range that starts at 0. Page 2 opens the prefixed range,
  // which has no St and so counts from 1.
  EXPECT_EQ(Utf8(labels.GetLabel(1)), "ii");
  EXPECT_EQ(Utf8(labels.GetLabel(2)), "B-1");

  CPDF_BookmarkTree tree(pDoc);
  CPDF_Bookmark top = tree.GetFirstChild(CPDF_Bookmark());
  ASSERT_TRUE(top);
  EXPECT_EQ(Utf8(top.GetTitle()), "Top");
  EXPECT_EQ(top.GetDest(pDoc).GetPageIndex(pDoc), 2);
  EXPECT_EQ(Utf8(tree.GetFirstChild(top).GetTitle()), "Inner");
}

TEST(SaveReload, FormValuesSurviveAFullSave) {
  fvtest::ScopedTempDir dir;
  const std::string path = dir.Child("form.pdf");
  {
    auto opened = doctest::Open(doctest::FormBodies());
    ASSERT_TRUE(opened);
    CPDF_InterForm form(opened.doc);
    // These two characters lie outside Latin text, so the value survives only if the saved string
    // keeps its Unicode encoding. The bytes expected below are the same characters in UTF-8.
    form.GetFieldByFullName(u"addr.city")->SetValue(u"\u6771\u4eac");
    form.GetFieldByFullName(u"choice")->SetValue(u"a");
    form.GetFieldByFullName(u"addr.langs")->ClearSelection();
    CPDF_Creator creator(opened.doc);
    ASSERT_TRUE(creator.Create(path.c_str())) << creator.GetLastError().ToStdString();
  }
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(path.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
  CPDF_InterForm form(parser.GetDocument());
  EXPECT_EQ(form.CountFields(), 7u);
  EXPECT_EQ(Utf8(form.GetFieldByFullName(u"addr.city")->GetValue()), "\xE6\x9D\xB1\xE4\xBA\xAC");
  EXPECT_EQ(Utf8(form.GetFieldByFullName(u"choice")->GetValue()), "a");
  // Setting the value must also switch the control's state, so the reload checks the button as
  // well as the field's value.
  EXPECT_TRUE(form.GetFieldByFullName(u"choice")->GetControl(0)->IsChecked());
  // A cleared selection has to be saved as cleared; otherwise the reload could bring back an
  // earlier choice.
  EXPECT_EQ(form.GetFieldByFullName(u"addr.langs")->CountSelectedItems(), 0);
}

}  // namespace
