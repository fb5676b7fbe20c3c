// Document members in documents opened in the editor: the view's page
// and layout, the named-icon list, data-object files and the outline
// walk.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "api/IPDE_PEDocument.h"
#include "js/document/tests/doc_scripts_support.h"
#include "platform/ui/win_ui_types.h"

namespace {

// Table-driven fixture: the tests give Expect rows of a script expression and the text it should
// come to.
class DocumentObject : public jsdoctest::DocScriptsTest {
 protected:
  // Every row's expression gives its text.
  void Expect(IPDE_PEDocument* pDoc, const std::vector<std::pair<std::string, std::string>>& rows) {
    // Rows run in order in the same document, so a later row sees what an earlier one left behind.
    // A mismatch does not stop the loop, and the expression is printed to tell which row failed.
    for (const auto& [expr, result] : rows) EXPECT_EQ(Eval(pDoc, expr), result) << expr;
  }
};

// F_OK asks just whether the path resolves, so a folder counts as well as a file.
bool Exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

// A file that cannot be opened reads as an empty string, the same as an empty file, so a check for
// empty contents needs Exists beside it.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(DocumentObject, PageNumClampsLayoutMapsItsNamesAndReadOnlyMembersRefuse) {
  // Five pages are numbered 0 to 4, so below 1000 comes back as 4 and -3 as 0.
  IPDE_PEDocument* pDoc = Open(jsdoctest::AnnotPdf({{}, {}, {}, {}, {}}), "five.pdf");
  ASSERT_NE(pDoc, nullptr);
  CPE_Preview* pPreview = ReadyPreview();
  ASSERT_NE(pPreview, nullptr);
  // PageAfter lets the preview finish before it reads pageNum, so the text is the page the view
  // settled on and not the number just written.
  auto show = [&](const std::string& page) {
    return PageAfter(pDoc, pPreview, "this.pageNum = " + page + ";");
  };
  EXPECT_EQ(show("2"), "2");
  EXPECT_EQ(show("1000"), "4");
  EXPECT_EQ(show("-3"), "0");

  // Written name, then the name read back; a name in the wrong case
  // changes nothing.
  Expect(pDoc, {
                   {"(this.layout = 'TwoColumnRight', this.layout)", "TwoColumnLeft"},
                   {"(this.layout = 'OneColumn', this.layout)", "OneColumn"},
                   {"(this.layout = 'TwoPageRight', this.layout)", "TwoPageLeft"},
                   {"(this.layout = 'singlepage', this.layout)", "TwoPageLeft"},
                   {"(this.layout = 'SinglePage', this.layout)", "SinglePage"},
                   {"this.numPages = 3", "ERR Document.numPages"},
                   {"this.numPages", "5"},
                   {"this.documentFileName = 'x.pdf'", "ERR Document.documentFileName"},
                   {"(this.dirty = true, this.dirty)", "true"},
                   {"(this.ADBE = 5, this.ADBE)", "null"},
               });
  // The table's dirty row wrote true from a script and the ADBE row after it leaves that alone.
  // This checks that the write reached the document itself and not just the script's property; the
  // next two lines do the same for false.
  EXPECT_TRUE(pDoc->IsModified());
  EXPECT_EQ(Eval(pDoc, "(this.dirty = false, this.dirty)"), "false");
  EXPECT_FALSE(pDoc->IsModified());
}

// The rows form one story about a single list. Adding a, b, a gives 0:a,1:b,2:a; removing 'a'
// drops both entries of that name and b moves down to index 0. Moving or dropping a row changes
// what the following ones see.
TEST_F(DocumentObject, IconListKeepsTheOrderOfAddingAndRemovesByExactName) {
  IPDE_PEDocument* pDoc = Open(jsdoctest::AnnotPdf({{}}), "icons.pdf");
  ASSERT_NE(pDoc, nullptr);
  // Both i and listed become globals of the document's scripts, so the later expressions can use
  // them. listed joins index and name, which makes a wrong order, a gap in the numbering and a
  // wrong name all show in one text.
  ASSERT_EQ(Run(pDoc,
                "var i = createIcon('0 0 1 rg 0 0 20 10 re f', 20, 10);"
                "function listed() { var r = [], o = icons; for (var k in o) r.push(k + ':' + o[k].name);"
                " return r.join(); }"),
            "");
  Expect(pDoc, {
                   // No list before the first addIcon that succeeds.
                   {"removeIcon('a')", "ERR Document.removeIcon"},
                   {"addIcon('a', {})", "ERR Document.addIcon"},
                   {"addIcon('a')", "ERR Document.addIcon"},
                   {"icons", "null"},
                   {"this.icons = 1", "ERR Document.icons"},
                   {"(addIcon('a', i), addIcon('b', i), addIcon('a', i), listed())", "0:a,1:b,2:a"},
                   {"(removeIcon('a'), listed())", "0:b"},
                   {"(removeIcon('B'), listed())", "0:b"},
                   // The only entry gone: an empty list, not none.
                   {"(removeIcon('b'), typeof icons + ' [' + listed() + ']')", "object []"},
                   {"removeIcon('b')", "undefined"},
                   {"(addIcon('c', i), addIcon('d', i), addIcon('e', i), removeIcon('c'), listed())",
                    "0:d,1:e"},
                   {"(removeIcon('e'), addIcon('f', i), listed())", "0:d,1:f"},
                   {"getIcon('f').name", "f"},
                   {"i.name = 'z'", "ERR Icon.name"},
                   {"'[' + i.name + ']'", "[]"},
               });
}

TEST_F(DocumentObject, CreateDataObjectWritesOnlyAPlainFileOfTheCurrentFolder) {
  IPDE_PEDocument* pDoc = Open(jsdoctest::AnnotPdf({{}}), "data.pdf");
  ASSERT_NE(pDoc, nullptr);
  // The current folder belongs to the whole process, so it is kept here and put back after the
  // file checks. Those checks use EXPECT, which carries on after a failure, so the chdir back is
  // still reached.
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof(previous)), nullptr);
  // A folder of its own inside the test's directory gives '..' a known place to lead to, which is
  // looked at after the chdir back.
  const std::string folder = dir_.Child("cwd");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(::chdir(folder.c_str()), 0);

  // Names with a folder, a drive or nothing are refused before any file
  // is touched (and before the user is asked).
  for (const char* name : {"..\\\\x.txt", "c:\\\\x.txt", "sub/x.txt", "..", ".", ""}) {
    // The names are escaped twice: four backslashes in the C++ literal are two in the script's
    // source and one in the string the script passes, so the first name arrives as ..\x.txt.
    EXPECT_EQ(Eval(pDoc, std::string("createDataObject('") + name + "', 'abc')"),
              "ERR Document.createDataObject")
        << name;
  }
  // The answer has to be queued before the script runs, because the question comes up while
  // createDataObject is running. Each of the two writes gets its own answer.
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Eval(pDoc, "createDataObject('out.txt', 'abc')"), "undefined");
  EXPECT_EQ(ReadAll(folder + "/out.txt"), "abc");
  // An empty value reads nothing back: refused, the empty file stays.
  modal_.QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Eval(pDoc, "createDataObject('empty.txt', '')"), "ERR Document.createDataObject");
  // Exists comes first because ReadAll alone could not tell an empty file from a missing one.
  EXPECT_TRUE(Exists(folder + "/empty.txt"));
  EXPECT_EQ(ReadAll(folder + "/empty.txt"), "");
  ASSERT_EQ(::chdir(previous), 0);
  // This is the parent of the folder the scripts ran in, where the first name would have landed if
  // its '..' had been followed.
  EXPECT_FALSE(Exists(dir_.Child("x.txt")));

  // Nothing ever enters the table.
  Expect(pDoc, {
                   {"typeof getDataObject('out.txt') + ' ' + typeof getDataObject()", "undefined undefined"},
                   {"removeDataObject('out.txt') + ' ' + importDataObject(7)", "undefined undefined"},
                   {"dataObjects.length", "0"},
               });
  // The mask clears three bits and keeps the rest, which gives 0xFFFFFED7. With them gone
  // importDataObject throws, where it returned undefined in the table above.
  pDoc->SetPermissions(0xFFFFFFFF & ~(0x08u | 0x20u | 0x100u));
  EXPECT_EQ(Eval(pDoc, "importDataObject('a')"), "ERR Document.importDataObject");
}

// The titles hold the PDF escapes \t and \n, which stand for a tab and a line feed, and each reads
// back as one space. The second item's /Next points at itself, so a walk that just followed /Next
// would never end; the expected count of 2 shows that it is taken once.
TEST_F(DocumentObject, OutlineNamesBlankControlCharactersAndASelfLinkEndsTheChildren) {
  // Page 3, outline 4 with the items 5 and 6; item 6 names itself next.
  IPDE_PEDocument* pDoc = Open(jsdoctest::AnnotPdf({{}},
                                                   {
                                                       "<< /Type /Outlines /First 5 0 R /Last 6 0 R /Count 2 >>",
                                                       "<< /Title (A\\tB\\nC) /Parent 4 0 R /Next 6 0 R >>",
                                                       "<< /Title (Self) /Parent 4 0 R /Prev 5 0 R /Next 6 0 R >>",
                                                   },
                                                   "/Outlines 4 0 R"),
                               "outline.pdf");
  ASSERT_NE(pDoc, nullptr);
  Expect(pDoc, {
                   {"bookmarkRoot.children.map(function (b) { return '[' + b.name + ']'; }).join()",
                    "[A B C],[Self]"},
                   {"'[' + bookmarkRoot.children[1].parent.name + '] ' + "
                    "bookmarkRoot.children[1].parent.children.length",
                    "[] 2"},
                   {"bookmarkRoot.children[0].children.length + ' ' + bookmarkRoot.parent", "0 null"},
                   {"(bookmarkRoot.style = 1, typeof bookmarkRoot.style)", "undefined"},
                   {"bookmarkRoot.name = 'x'", "ERR Bookmark.name"},
               });
}

}  // namespace
