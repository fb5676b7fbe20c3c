// The combiner over code-built files: pages and their page-tree nodes,
// destinations, shared objects, protected files, fields, name trees,
// bookmarks, page labels and attachments, and files that fail part-way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/doc/CPDF_NameTree.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "organizer/combine/PDFCombinerImpl.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/test_paths.h"

namespace {

// A file of `pages` pages: object 1 the catalog, 2 the page-tree root, 3 ...
// the pages, then `extra` (numbered from FirstExtra()).
struct PdfSpec {
  // Sets the numbers of everything that follows: with pages = 3 the pages are objects 3, 4 and 5
  // and the first extra object is 6.
  int pages = 1;
  std::string catalog;  // more catalog entries
  // Applies to pages that set no MediaBox of their own, by inheritance. Assigning another text
  // replaces the default whole, so a test that changes `node` has to repeat the MediaBox.
  std::string node = "/MediaBox [0 0 200 300]";  // more entries of the root node
  // Called with the index from 0 of the page that becomes object 3 + i. It may stay empty, and
  // Bytes() then adds nothing to the pages.
  std::function<std::string(int)> page;  // more entries of page i
  // Whole object bodies, streams included: extra[k] becomes object FirstExtra() + k.
  std::vector<std::string> extra;
  // Depends on `pages`, so `pages` must have its final value before a test asks for this number
  // and writes it into references.
  int FirstExtra() const { return 3 + pages; }
  std::string Bytes() const {
    // Objects are numbered from 1 in the order their bodies are pushed. The literal references 2 0
    // R here and 3 + i below hold only while the order stays catalog, root node, pages, extras.
    std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R " + catalog + " >>"};
    std::string kids;
    for (int i = 0; i < pages; ++i)
      kids += std::to_string(3 + i) + " 0 R ";
    // `node` comes after Count, so a node text that has a Count of its own puts that key into the
    // dictionary twice.
    bodies.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " " + node + " >>");
    for (int i = 0; i < pages; ++i)
      bodies.push_back("<< /Type /Page /Parent 2 0 R " + (page ? page(i) : std::string()) + " >>");
    bodies.insert(bodies.end(), extra.begin(), extra.end());
    return fvtest::MakePdfBytes(bodies);
  }
};

// The generation is 0 throughout: Ref(4) gives "4 0 R".
std::string Ref(int num) { return std::to_string(num) + " 0 R"; }

// Each test runs in the same order: Write the inputs, Append them, Finish, then look at the output
// through Page, Root, FirstAnnot and NameTree or save it with SaveChecked. The latter group
// dereferences out_, which is null until Finish has run. gtest builds a new fixture for each test;
// a test that combines more than once calls combiner_.Reset() in between.
class Combine : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.Child(name);
    // The stream is a temporary that is closed at the end of this statement, so the bytes are on
    // disk before the path is returned. Binary mode keeps line ends from being translated, which
    // would shift the file's byte offsets.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string Write(const std::string& name, const PdfSpec& spec) { return Write(name, spec.Bytes()); }

  // Passes on AppendFile's result: the tests expect 1 for a file taken in and 0 for one left out.
  // Without a password an empty one is handed over.
  int Append(const std::string& path, const std::string& password = "") {
    return combiner_.AppendFile(CFX_WideString::FromUTF8(path), CFX_ByteString(password.c_str()));
  }

  // Finishes and takes the output (named after the appended paths).
  CPDF_Document* Finish(const std::vector<std::string>& names = {}) {
    // Stays empty when the caller gives no names. The file bookmarks then take their titles from
    // the appended paths, as the title "a" for a.pdf in EachCombineStartsAFreshDocument shows.
    std::vector<CFX_WideString> wide;
    for (const std::string& name : names)
      wide.push_back(CFX_WideString::FromUTF8(name));
    // Six different letters, so a value stored under the wrong key shows up in the test of the
    // information dictionary.
    CombineDocInfo info;
    info.title = u"T";
    info.subject = u"S";
    info.author = u"A";
    info.keywords = u"K";
    info.creator = u"C";
    info.producer = u"P";
    // Read while the combiner still holds the document. One entry per file taken in, the index of
    // its first page: files of 3 and 2 pages give {0, 3}.
    starts_ = combiner_.GetFileStarts();
    // An EXPECT, since gtest's ASSERT macros return without a value and can't stand in a method
    // that returns a pointer. Callers therefore test the returned pointer with ASSERT_NE before
    // using it.
    EXPECT_EQ(combiner_.Finish(CFX_WideString(), wide, info, 0, 0), 1);
    // out_ takes ownership, and a document from an earlier Finish is deleted here. Dictionaries
    // and pages fetched from that one dangle from this point on.
    out_.reset(combiner_.TakeDocument());
    return out_.get();
  }

  // Saves the output; qpdf finds nothing wrong in it.
  std::string SaveChecked() {
    // The name is the same each time, so a second save within a test writes over the first.
    const std::string path = dir_.Child("out.pdf");
    CPDF_Creator creator(out_.get());
    EXPECT_TRUE(creator.Create(path.c_str()));
    // Without qpdf the file is still written and its path returned; just the outside check falls
    // away.
    if (fvtest::HasTool("qpdf")) {
      const fvtest::ToolResult check = fvtest::QpdfCheck(path);
      EXPECT_EQ(check.status, 0) << check.output;
    }
    return path;
  }

  // The index counts from 0 over the whole output, not within a file. The dictionary belongs to
  // out_.
  CPDF_Dictionary* Page(int index) { return out_->GetPage(index); }
  CPDF_Dictionary* Root() { return out_->GetRoot(); }
  CPDF_Dictionary* FirstAnnot(int page) {
    // Null when the page has no Annots, which callers check before they go on.
    CPDF_Array* annots = Page(page)->GetArray("Annots");
    return annots ? annots->GetDict(0) : nullptr;
  }
  // Gives the pairs of one category of the catalog's Names, such as "Dests", sorted by key. A
  // missing Names or category gives an empty map, so a test sees a wrong count instead of a crash.
  // The values still belong to out_.
  std::map<std::string, CPDF_Object*> NameTree(const char* category) {
    std::map<std::string, CPDF_Object*> pairs;
    CPDF_Dictionary* names = Root()->GetDict("Names");
    CPDF_Dictionary* tree = names ? names->GetDict(category) : nullptr;
    if (!tree)
      return pairs;
    for (const auto& [key, value] : CPDF_NameTree(tree).GetAll())
      pairs[key.ToStdString()] = value;
    return pairs;
  }

  // Declared first and so destroyed last: the combiner and the output document are gone before the
  // directory object is.
  fvtest::ScopedTempDir dir_;
  PDFCombinerImpl combiner_;
  std::unique_ptr<CPDF_Document> out_;
  // Filled by Finish, so it describes the latest combination.
  std::vector<int> starts_;
};

TEST_F(Combine, PagesFollowTheFilesUnderOneNodePerFileWithItsInheritedAttributes) {
  // Becomes output pages 0 to 2; the two pages of the next file become 3 and 4.
  PdfSpec three;
  three.pages = 3;
  three.node = "/MediaBox [0 0 200 300] /Rotate 90 /Resources << /ProcSet [/PDF] >>";
  PdfSpec two;
  two.pages = 2;
  // A wrong Count in the input changes nothing.
  two.node = "/MediaBox [0 0 400 500] /Resources << /ProcSet [/Text] >> /Count 7";
  ASSERT_EQ(Append(Write("a.pdf", three)), 1);
  ASSERT_EQ(Append(Write("b.pdf", two)), 1);
  ASSERT_NE(Finish(), nullptr);
  // The second file starts after the three pages of the first: 0 + 3 = 3.
  EXPECT_EQ(starts_, std::vector<int>({0, 3}));
  EXPECT_EQ(out_->GetPageCount(), 5);
  CPDF_Dictionary* pages = Root()->GetDict("Pages");
  EXPECT_EQ(pages->GetInteger("Count"), 5);
  // Two kids for five pages: the root lists the files' nodes, not the pages.
  ASSERT_EQ(pages->GetArray("Kids")->GetCount(), 2u);
  // `top` is the fourth number of the MediaBox, so [0 0 200 300] gives 300. The second file sets
  // no Rotate, and a missing integer reads as 0; a 90 there would mean that the first file's
  // attributes had spread to it.
  const struct {
    int node, count, top, rotate;
    const char* procset;
  } kNodes[] = {{0, 3, 300, 90, "PDF"}, {1, 2, 500, 0, "Text"}};
  for (const auto& c : kNodes) {
    CPDF_Dictionary* node = pages->GetArray("Kids")->GetDict(c.node);
    EXPECT_EQ(node->GetInteger("Count"), c.count);
    EXPECT_EQ(node->GetRect("MediaBox").top, c.top);
    EXPECT_EQ(node->GetInteger("Rotate"), c.rotate);
    EXPECT_EQ(node->GetDict("Resources")->GetArray("ProcSet")->GetString(0), c.procset);
    // Compares pointers: the node's Parent has to be the very root object of the output, not a
    // dictionary with the same content.
    EXPECT_EQ(node->GetDict("Parent"), pages);
  }
  // Page 4 is the second page of b.pdf, which has no MediaBox of its own. The 500 can come only
  // from that file's node; the first file's would give 300.
  EXPECT_EQ(CPDF_Document::GetPageAttr(Page(4), "MediaBox")->GetArray()->GetRect().top, 500);
  // The page-tree nodes are the root and one per file; nothing else that
  // collected them while the files came in is left in the saved file.
  const std::string saved = SaveChecked();
  // The saved file is parsed afresh, so the count below covers what was written and not what the
  // output document holds in memory.
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(saved.c_str()), 0u);
  CPDF_Document* reread = parser.GetDocument();
  int nodes = 0;
  // Goes through every object number and not down from the catalog, so that a node no longer
  // linked to the tree is counted too. Numbers without an object give null and are passed over.
  for (DWORD num = 1; num <= reread->GetLastObjNum(); ++num) {
    CPDF_Object* obj = reread->GetIndirectObject(num);
    if (obj && obj->IsDictionary() && obj->AsDictionary()->GetString("Type") == "Pages")
      ++nodes;
  }
  // One root and two file nodes, 1 + 2 = 3.
  EXPECT_EQ(nodes, 3);
}

TEST_F(Combine, DestinationsLeadIntoTheirOwnFile) {
  // Each file: a link by page index, a link by name, a remote link and the
  // named destination "chapter1" on its last page.
  auto spec = [](int pages) {
    PdfSpec s;
    s.pages = pages;
    // With 3 pages the links are objects 6, 7 and 8; with 2 pages they are 5, 6 and 7.
    const int annots = s.FirstExtra();
    // Captured by value, because the function is stored in the spec and called after this lambda's
    // locals are gone. The links go on page index 1, so a file needs at least two pages.
    s.page = [annots, pages](int i) {
      return i == 1 ? "/Annots [" + Ref(annots) + " " + Ref(annots + 1) + " " + Ref(annots + 2) + "]" : std::string();
    };
    // Object 2 + pages is the last page, as the pages start at object 3: object 5 in the file of
    // three pages, object 4 in the file of two.
    s.catalog = "/Names << /Dests << /Names [(chapter1) [" + Ref(2 + pages) + " /Fit]] >> >>";
    // The first link gives its page as a plain index, which would be wrong in the output unless
    // the file's start were added. Its P names object 4, the page with index 1 that carries it.
    s.extra = {"<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /Dest [1 /Fit] /P " + Ref(4) + " >>",
               "<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /A << /S /GoTo /D (chapter1) >> >>",
               "<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /A << /S /GoToR /F (other.pdf) /D (chapter1) >> >>"};
    return s;
  };
  ASSERT_EQ(Append(Write("a.pdf", spec(3))), 1);
  ASSERT_EQ(Append(Write("b.pdf", spec(2))), 1);
  ASSERT_NE(Finish(), nullptr);
  // The first file starts at page 0, so its links stay on page 1, the index stays 1 and its
  // chapter1 is on page 2. The second starts at page 3: its links are on 3 + 1 = 4, the index 1
  // becomes 4, and its last page is 4 as well.
  const struct {
    int page;
    int indexDest;
    const char* named;
    const char* tree;
    int treePage;
  } kFiles[] = {{1, 1, "chapter1.F0", "chapter1.F0", 2}, {4, 4, "chapter1.F1", "chapter1.F1", 4}};
  const std::map<std::string, CPDF_Object*> dests = NameTree("Dests");
  // Both files name a chapter1. Two entries show that neither took the other's place in the tree.
  EXPECT_EQ(dests.size(), 2u);
  for (const auto& c : kFiles) {
    CPDF_Array* annots = Page(c.page)->GetArray("Annots");
    ASSERT_NE(annots, nullptr);
    EXPECT_EQ(annots->GetDict(0)->GetArray("Dest")->GetInteger(0), c.indexDest);
    EXPECT_EQ(annots->GetDict(0)->GetDict("P"), Page(c.page));
    EXPECT_EQ(annots->GetDict(1)->GetDict("A")->GetString("D"), c.named);
    // A GoToR action names a destination inside another document, so the name must stay as it was;
    // with a mark it would no longer be found there.
    EXPECT_EQ(annots->GetDict(2)->GetDict("A")->GetString("D"), "chapter1");
    ASSERT_TRUE(dests.count(c.tree));
    // The first element of the destination is a reference to a page. GetDict follows it, and
    // GetPageIndex turns the page back into its place in the output.
    EXPECT_EQ(out_->GetPageIndex(dests.at(c.tree)->GetArray()->GetDict(0)), c.treePage);
  }
  SaveChecked();
}

TEST_F(Combine, AnObjectSharedByPagesIsCopiedOncePerFile) {
  PdfSpec spec;
  spec.pages = 2;
  // Object 5, after the two pages.
  const int font = spec.FirstExtra();
  spec.page = [font](int) { return "/Resources << /Font << /F1 " + Ref(font) + " >> >>"; };
  spec.extra = {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  const std::string path = Write("a.pdf", spec);
  ASSERT_EQ(Append(path), 1);
  ASSERT_EQ(Append(path), 1);
  ASSERT_NE(Finish(), nullptr);
  // GetElement returns the reference itself, where GetDict would follow it. The object numbers
  // tell one shared copy from two equal ones.
  auto fontNum = [&](int page) {
    return Page(page)->GetDict("Resources")->GetDict("Font")->GetElement("F1")->AsReference()->GetRefObjNum();
  };
  EXPECT_EQ(fontNum(0), fontNum(1));
  EXPECT_EQ(fontNum(2), fontNum(3));
  // The same path was appended twice, yet each append makes its own copy: sharing ends at the
  // file, even when the source is identical.
  EXPECT_NE(fontNum(0), fontNum(2));
}

TEST_F(Combine, AProtectedFileNeedsItsPassword) {
  // NeedTool under an ASSERT, where other tests skip a step with HasTool: without qpdf the
  // protected input can't be made at all.
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  PdfSpec one;
  const std::string plain = Write("plain.pdf", one);
  const std::string locked = dir_.Child("locked.pdf");
  // qpdf takes the user password, the owner password and the key length in bits; the "--" ends the
  // encryption options.
  ASSERT_EQ(fvtest::RunTool({"qpdf", "--encrypt", "user", "owner", "256", "--", plain, locked}).status, 0);
  // A file that is refused adds no start. Plain, locked, plain gives {0, 1} when the middle one is
  // left out and {0, 1, 2} when its password fits.
  const struct {
    const char* password;
    int appended;
    std::vector<int> starts;
  } kCases[] = {{"", 0, {0, 1}}, {"wrong", 0, {0, 1}}, {"user", 1, {0, 1, 2}}};
  for (const auto& c : kCases) {
    // Drops what the previous case appended, so each case counts its pages from 0 again.
    combiner_.Reset();
    ASSERT_EQ(Append(plain), 1);
    EXPECT_EQ(Append(locked, c.password), c.appended) << c.password;
    // Appended after the locked file to show that a refusal leaves the combiner usable and the
    // page numbers without a gap.
    ASSERT_EQ(Append(plain), 1);
    ASSERT_NE(Finish(), nullptr);
    EXPECT_EQ(starts_, c.starts) << c.password;
    // Every input here has one page, so there are as many pages as starts.
    EXPECT_EQ(out_->GetPageCount(), static_cast<int>(c.starts.size()));
  }
  // Runs once, on the output of the last case, the one that contains pages from the encrypted
  // file.
  SaveChecked();
}

TEST_F(Combine, InformationHoldsTheSixStringsAndEachFileBookmarkItsName) {
  PdfSpec plain;  // no bookmarks of its own
  PdfSpec marked;
  marked.pages = 2;
  // Object 5 is the outline root, 6 the item "Part", and 7, 8 and 9 are its children "One", "Two"
  // and "Three".
  const int outlines = marked.FirstExtra();
  marked.catalog = "/Outlines " + Ref(outlines);
  // A closed item (Count -3) with three children.
  marked.extra = {"<< /Type /Outlines /First " + Ref(outlines + 1) + " /Last " + Ref(outlines + 1) + " /Count 1 >>",
                  "<< /Title (Part) /Parent " + Ref(outlines) + " /Dest [" + Ref(4) + " /Fit] /Count -3 /First " +
                      Ref(outlines + 2) + " /Last " + Ref(outlines + 4) + " >>",
                  "<< /Title (One) /Parent " + Ref(outlines + 1) + " /Next " + Ref(outlines + 3) + " >>",
                  "<< /Title (Two) /Parent " + Ref(outlines + 1) + " /Prev " + Ref(outlines + 2) + " /Next " +
                      Ref(outlines + 4) + " >>",
                  "<< /Title (Three) /Parent " + Ref(outlines + 1) + " /Prev " + Ref(outlines + 3) + " >>"};
  ASSERT_EQ(Append(Write("plain.pdf", plain)), 1);
  ASSERT_EQ(Append(Write("marked.pdf", marked)), 1);
  // These names differ in folder from the paths that were appended. The titles below show that a
  // given name is cut to its last part and keeps its ".pdf".
  ASSERT_NE(Finish({"/somewhere/plain.pdf", "/else/marked.pdf"}), nullptr);
  CPDF_Dictionary* info = out_->GetInfo();
  for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
           {"Title", "T"}, {"Subject", "S"}, {"Author", "A"}, {"Keywords", "K"}, {"Creator", "C"}, {"Producer", "P"}})
    EXPECT_EQ(info->GetString(key), value) << key;

  // The outline has one item for each file at its top, linked by First and Next; the bookmarks a
  // file brought along hang below its item.
  CPDF_Dictionary* root = Root()->GetDict("Outlines");
  CPDF_Dictionary* first = root->GetDict("First");
  CPDF_Dictionary* second = first->GetDict("Next");
  EXPECT_EQ(first->GetUnicodeText("Title"), u"plain.pdf");
  EXPECT_EQ(second->GetUnicodeText("Title"), u"marked.pdf");
  EXPECT_EQ(root->GetDict("Last"), second);
  // Each goes to its file's first page.
  EXPECT_EQ(first->GetDict("A")->GetArray("D")->GetDict(0), Page(0));
  // plain.pdf has a single page, so marked.pdf starts at index 1.
  EXPECT_EQ(second->GetDict("A")->GetArray("D")->GetDict(0), Page(1));
  // 300 is the top of the file's MediaBox [0 0 200 300].
  EXPECT_EQ(second->GetDict("A")->GetArray("D")->GetNumber(2), 300);
  CPDF_Dictionary* part = second->GetDict("First");
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->GetUnicodeText("Title"), u"Part");
  // The input has Count -3, a closed item. In the output the sign is turned, so the item is open
  // with its three children showing.
  EXPECT_EQ(part->GetInteger("Count"), 3);
  EXPECT_EQ(part->GetDict("Last")->GetUnicodeText("Title"), u"Three");
  // The item pointed to object 4, index 1 in its own file; with one page before that file it
  // becomes 1 + 1 = 2.
  EXPECT_EQ(part->GetArray("Dest")->GetDict(0), Page(2));
  SaveChecked();
}

TEST_F(Combine, PageResourcesAppearancesAndFormResourcesShareOneCopyOfAFont) {
  // One font named by the page's resources, by the resources of a widget's
  // appearance and by the form's resources; the second copy of the file has
  // a colliding field name, renamed before anything is copied.
  PdfSpec spec;
  // Objects 4, 5 and 6. The three are initialised from left to right, so `font` and `appearance`
  // can use `widget`; the order has to match that of `extra` below.
  const int widget = spec.FirstExtra(), font = widget + 1, appearance = widget + 2;
  const std::string drawing = "BT /F1 9 Tf (x) Tj ET";
  spec.page = [&](int) {
    return "/Resources << /Font << /F1 " + Ref(font) + " >> >> /Annots [" + Ref(widget) + "]";
  };
  // The widget on the page is at the same time the form's field: one object, listed both in Annots
  // and in Fields.
  spec.catalog = "/AcroForm << /Fields [" + Ref(widget) + "] /DR << /Font << /F1 " + Ref(font) + " >> >> >>";
  spec.extra = {"<< /Type /Annot /Subtype /Widget /FT /Tx /T (Name) /Rect [0 0 50 20] /P " + Ref(3) +
                    " /AP << /N " + Ref(appearance) + " >> >>",
                "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                "<< /Type /XObject /Subtype /Form /BBox [0 0 50 20] /Resources << /Font << /F1 " + Ref(font) +
                    " >> >> /Length " + std::to_string(drawing.size()) + " >>\nstream\n" + drawing + "\nendstream"};
  const std::string path = Write("a.pdf", spec);
  ASSERT_EQ(Append(path), 1);
  ASSERT_EQ(Append(path), 1);
  ASSERT_NE(Finish(), nullptr);
  // Gives the number of the object that a key refers to, or 0 when the dictionary or key is
  // missing or the value is written in place. No PDF object has the number 0, so it can't be taken
  // for a real one.
  auto refOf = [](CPDF_Dictionary* dict, const char* key) {
    CPDF_Object* obj = dict ? dict->GetElement(key) : nullptr;
    return obj && obj->IsReference() ? obj->AsReference()->GetRefObjNum() : 0u;
  };
  std::vector<DWORD> pageFonts;
  for (int page = 0; page < 2; ++page) {
    SCOPED_TRACE(page);
    const DWORD pageFont = refOf(Page(page)->GetDict("Resources")->GetDict("Font"), "F1");
    ASSERT_NE(pageFont, 0u);
    pageFonts.push_back(pageFont);
    CPDF_Dictionary* annot = FirstAnnot(page);
    ASSERT_NE(annot, nullptr);
    // The widget's P has to be the page it now stands on, also for the second copy, whose page has
    // a new object number.
    EXPECT_EQ(refOf(annot, "P"), Page(page)->GetObjNum());
    // GetElementValue follows the reference to the appearance stream.
    CPDF_Object* normal = annot->GetDict("AP")->GetElementValue("N");
    ASSERT_TRUE(normal && normal->IsStream());
    std::vector<BYTE> raw;
    ASSERT_TRUE(normal->AsStream()->GetRawData(&raw));
    EXPECT_EQ(std::string(raw.begin(), raw.end()), drawing);
    // The heart of the test: the font reached through the widget's appearance has the same object
    // number as the one reached through the page, though both were copied along different paths.
    EXPECT_EQ(refOf(normal->GetDict()->GetDict("Resources")->GetDict("Font"), "F1"), pageFont);
  }
  EXPECT_NE(pageFonts[0], pageFonts[1]);
  EXPECT_EQ(FirstAnnot(0)->GetString("T"), "Name");
  // The second "Name" clashes with the first file's field and gets a made-up name, numbered from
  // 0.
  EXPECT_EQ(FirstAnnot(1)->GetString("T"), "Field0");
  // Both files bring an F1 in their form resources. The entry of the first file stays and the
  // second file's is not put over it.
  EXPECT_EQ(refOf(Root()->GetDict("AcroForm")->GetDict("DR")->GetDict("Font"), "F1"), pageFonts[0]);
  SaveChecked();
}

TEST_F(Combine, CollidingFieldNamesAreRenamedAndFormResourcesMerge) {
  // Each file: fields (widgets on page 1) with the given names, a DA naming
  // its own font and that font in DR.
  auto spec = [](const std::vector<std::string>& names, const std::string& font, bool needAppearances) {
    PdfSpec s;
    // Fields take the numbers from here on and the font follows them: with two names the fields
    // are objects 4 and 5 and the font is object 6.
    const int first = s.FirstExtra();
    std::string fields;
    for (size_t i = 0; i < names.size(); ++i)
      fields += Ref(first + static_cast<int>(i)) + " ";
    // Copies `fields`, since the function is called after this lambda has returned. The same list
    // serves as Annots and as Fields, so each field is its own widget.
    s.page = [fields](int) { return "/Annots [" + fields + "]"; };
    s.catalog = "/AcroForm << /Fields [" + fields + "] /DA (/" + font + " 0 Tf 0 g) /DR << /Font << /" + font + " " +
                Ref(first + static_cast<int>(names.size())) + " >> >>" +
                (needAppearances ? " /NeedAppearances true" : "") + " >>";
    for (const std::string& name : names)
      s.extra.push_back("<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + name + ") /Rect [0 0 50 20] /DA (/" + font +
                        " 9 Tf 0 g) /P " + Ref(3) + " >>");
    s.extra.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /" + font + " >>");
    return s;
  };
  // Three files bring the name City. The first keeps it, the others become Field0 and Field1;
  // Street clashes with nothing and stays. The number runs on from file to file, which keeps the
  // new names apart.
  ASSERT_EQ(Append(Write("a.pdf", spec({"City"}, "Helv", false))), 1);
  ASSERT_EQ(Append(Write("b.pdf", spec({"City", "Street"}, "Cour", true))), 1);
  ASSERT_EQ(Append(Write("c.pdf", spec({"City"}, "Helv", false))), 1);
  ASSERT_NE(Finish(), nullptr);
  CPDF_Dictionary* form = Root()->GetDict("AcroForm");
  CPDF_Array* fields = form->GetArray("Fields");
  // One field, two fields and one field again: 1 + 2 + 1 = 4, in the order of the files.
  ASSERT_EQ(fields->GetCount(), 4u);
  std::vector<std::string> names;
  for (DWORD i = 0; i < fields->GetCount(); ++i)
    names.push_back(fields->GetDict(i)->GetString("T").ToStdString());
  EXPECT_EQ(names, std::vector<std::string>({"City", "Field0", "Street", "Field1"}));
  // The widgets on the pages are those fields.
  EXPECT_EQ(FirstAnnot(1), fields->GetDict(1));
  // The first DA stays; both fonts the fields name are in DR.
  EXPECT_EQ(form->GetString("DA"), "/Helv 0 Tf 0 g");
  // Asked for by the second file alone; one file is enough to set it for the whole form.
  EXPECT_TRUE(form->GetBoolean("NeedAppearances"));
  CPDF_Dictionary* fonts = form->GetDict("DR")->GetDict("Font");
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(fonts->GetDict("Helv")->GetString("BaseFont"), "Helv");
  EXPECT_EQ(fonts->GetDict("Cour")->GetString("BaseFont"), "Cour");
  SaveChecked();
}

// Names of nested fields: a field under a parent that is already a field of
// the output takes its new name at that parent; a field whose name is
// already a parent there takes it itself; a field that is not an object of
// its own is renamed too (in the file's objects).
TEST_F(Combine, NestedFieldsAreRenamedWhereTheirNamesClash) {
  // A terminal field `name` (a widget on the page).
  auto terminal = [](const std::string& name) {
    // The literal numbers in these two builders rely on the default of one page: object 3 is the
    // page and 4 the first extra object.
    PdfSpec s;
    s.page = [](int) { return "/Annots [4 0 R]"; };
    s.catalog = "/AcroForm << /Fields [4 0 R] >>";
    s.extra = {"<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + name + ") /Rect [0 0 9 9] /P 3 0 R >>"};
    return s;
  };
  // `parent` with the terminal field `kid`, a widget on the page or (when
  // direct) a dictionary inside the parent's kids.
  auto nested = [](const std::string& parent, const std::string& kid, bool direct) {
    PdfSpec s;
    s.catalog = "/AcroForm << /Fields [4 0 R] >>";
    const std::string field = "/FT /Tx /T (" + kid + ") /Parent 4 0 R";
    // The kid is then written inside its parent and has no object number, and no page lists it as
    // an annotation.
    if (direct) {
      s.extra = {"<< /T (" + parent + ") /Kids [<< " + field + " >>] >>"};
    } else {
      s.page = [](int) { return "/Annots [5 0 R]"; };
      s.extra = {"<< /T (" + parent + ") /Kids [5 0 R] >>",
                 "<< /Type /Annot /Subtype /Widget " + field + " /Rect [0 0 9 9] /P 3 0 R >>"};
    }
    return s;
  };
  // Expected in turn: "a" is free. "a.b" can't go below the terminal field a, so its parent
  // becomes Field0. "x.y" is free. The terminal "x" meets a parent of that name and becomes
  // Field1. The last "x.y" shares the parent x but clashes at y, so the kid becomes Field2.
  const PdfSpec files[] = {terminal("a"), nested("a", "b", false), nested("x", "y", false), terminal("x"),
                           nested("x", "y", true)};
  for (size_t i = 0; i < std::size(files); ++i)
    ASSERT_EQ(Append(Write("f" + std::to_string(i) + ".pdf", files[i])), 1) << i;
  ASSERT_NE(Finish(), nullptr);
  // The terminal fields' full names, down the form's fields.
  std::vector<std::string> names;
  // A std::function, because the lambda calls itself.
  std::function<void(CPDF_Dictionary*, const std::string&, int)> walk = [&](CPDF_Dictionary* field,
                                                                           const std::string& prefix, int depth) {
    // A field without T adds nothing to the name and passes on its parent's.
    const std::string full =
        field->KeyExist("T") ? (prefix.empty() ? "" : prefix + ".") + field->GetString("T").ToStdString() : prefix;
    CPDF_Array* kids = field->GetArray("Kids");
    // Kids without a T are merely the widgets of this field. It counts as a parent when at least
    // one kid has a name of its own, and as terminal otherwise.
    bool parent = false;
    for (DWORD i = 0; kids && i < kids->GetCount(); ++i)
      parent = parent || (kids->GetDict(i) && kids->GetDict(i)->KeyExist("T"));
    // `parent` can't be true without a Kids array, so the loop after this may use `kids` without a
    // null check. The depth limit stops the walk if the kids ever led back to themselves.
    if (!parent || depth > 8) {
      names.push_back(full);
      return;
    }
    for (DWORD i = 0; i < kids->GetCount(); ++i)
      walk(kids->GetDict(i), full, depth + 1);
  };
  CPDF_Array* fields = Root()->GetDict("AcroForm")->GetArray("Fields");
  for (DWORD i = 0; i < fields->GetCount(); ++i)
    walk(fields->GetDict(i), "", 0);
  EXPECT_EQ(names, std::vector<std::string>({"a", "Field0.b", "x.y", "Field1", "x.Field2"}));
  SaveChecked();
}

TEST_F(Combine, NameTreesAreWrittenInLeavesOfFifty) {
  struct Leaf {
    DWORD pairs;
    const char *low, *high;
  };
  // 120 names fill two leaves of 50 and leave 20 for the third. The keys carry the mark .F0 of the
  // first file, in the second case too, as Reset starts the file numbers again.
  const struct {
    int names;
    std::vector<Leaf> leaves;
  } kCases[] = {
      {120, {{50, "d000.F0", "d049.F0"}, {50, "d050.F0", "d099.F0"}, {20, "d100.F0", "d119.F0"}}},
      // A few names still stand in a leaf below the root.
      {3, {{3, "d000.F0", "d002.F0"}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.names);
    combiner_.Reset();
    PdfSpec spec;
    std::string pairs;
    // Padding to three digits makes the order of the text the order of the numbers: unpadded, d10
    // would sort before d2.
    for (int i = 0; i < c.names; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "d%03d", i);
      pairs += std::string("(") + key + ") [" + Ref(3) + " /Fit] ";
    }
    spec.catalog = "/Names << /Dests << /Names [" + pairs + "] >> >>";
    ASSERT_EQ(Append(Write("a.pdf", spec)), 1);
    ASSERT_NE(Finish(), nullptr);
    CPDF_Dictionary* tree = Root()->GetDict("Names")->GetDict("Dests");
    // The root of the tree holds just Kids: names and limits belong to the leaves.
    EXPECT_FALSE(tree->KeyExist("Names"));
    EXPECT_FALSE(tree->KeyExist("Limits"));
    CPDF_Array* kids = tree->GetArray("Kids");
    ASSERT_NE(kids, nullptr);
    ASSERT_EQ(kids->GetCount(), c.leaves.size());
    for (DWORD i = 0; i < kids->GetCount(); ++i) {
      CPDF_Dictionary* leaf = kids->GetDict(i);
      // Names alternates keys and values, so a leaf of 50 pairs has 100 elements.
      EXPECT_EQ(leaf->GetArray("Names")->GetCount(), 2 * c.leaves[i].pairs);
      EXPECT_EQ(leaf->GetArray("Limits")->GetString(0), c.leaves[i].low);
      EXPECT_EQ(leaf->GetArray("Limits")->GetString(1), c.leaves[i].high);
    }
    SaveChecked();
  }
}

TEST_F(Combine, PageLabelsMoveWithTheirFileAndFilesWithoutLabelsCountFromOne) {
  PdfSpec four;
  four.pages = 4;
  PdfSpec labelled;
  labelled.pages = 2;
  labelled.catalog = "/PageLabels << /Nums [0 << /S /r >>] >>";
  // Labels from its second page on, and one for a page it does not have.
  PdfSpec late;
  late.pages = 2;
  // This file starts at page 4 + 2 + 1 = 7. Its label for page 1 moves to 8; the one for page 5
  // lies beyond its two pages and is not carried over.
  late.catalog = "/PageLabels << /Nums [1 << /S /A >> 5 << /S /R >>] >>";
  ASSERT_EQ(Append(Write("a.pdf", four)), 1);
  ASSERT_EQ(Append(Write("b.pdf", labelled)), 1);
  ASSERT_EQ(Append(Write("c.pdf", PdfSpec())), 1);
  ASSERT_EQ(Append(Write("d.pdf", late)), 1);
  ASSERT_NE(Finish(), nullptr);
  CPDF_Array* kids = Root()->GetDict("PageLabels")->GetArray("Kids");
  ASSERT_EQ(kids->GetCount(), 4u);
  // Files without labels get decimal ones from their first page. The last file gets a D entry at 7
  // as well, for the page before its first own label; without it, the labelling of the preceding
  // file would run on into that page.
  const struct {
    int low, high;
    std::vector<std::pair<int, const char*>> nums;
  } kNodes[] = {{0, 3, {{0, "D"}}}, {4, 5, {{4, "r"}}}, {6, 6, {{6, "D"}}}, {7, 8, {{7, "D"}, {8, "A"}}}};
  for (DWORD i = 0; i < 4; ++i) {
    CPDF_Dictionary* node = kids->GetDict(i);
    CPDF_Array* nums = node->GetArray("Nums");
    // Nums alternates a page index and its label dictionary, two elements to a label.
    ASSERT_EQ(nums->GetCount(), 2 * kNodes[i].nums.size()) << i;
    for (size_t k = 0; k < kNodes[i].nums.size(); ++k) {
      EXPECT_EQ(nums->GetInteger(2 * k), kNodes[i].nums[k].first) << i;
      EXPECT_EQ(nums->GetDict(2 * k + 1)->GetString("S"), kNodes[i].nums[k].second) << i;
    }
    // The limits are the first and last page of the file, not of its labels: the first file has
    // one label at 0 but covers 0 to 3.
    EXPECT_EQ(node->GetArray("Limits")->GetInteger(0), kNodes[i].low);
    EXPECT_EQ(node->GetArray("Limits")->GetInteger(1), kNodes[i].high);
  }
  const std::string saved = SaveChecked();
  if (fvtest::HasTool("pdfinfo")) {
    // poppler reads the labels: the second file's pages are i and ii.
    EXPECT_NE(fvtest::RunTool({"pdfinfo", "-f", "5", "-l", "5", saved}).output.find("i"), std::string::npos);
  }
}

TEST_F(Combine, AttachmentsAreMarkedWithTheirFile) {
  // The mark goes in before the first dot, so a.b.c in file 2 becomes a.F2.b.c. A name without a
  // dot, or with none but its leading one, gets the mark at its end.
  const struct {
    const char* name;
    int n;
    const char* marked;
  } kNames[] = {{"report.pdf", 1, "report.F1.pdf"}, {"readme", 1, "readme.F1"},
                {".hidden", 0, ".hidden.F0"}, {"a.b.c", 2, "a.F2.b.c"}};
  for (const auto& c : kNames)
    EXPECT_EQ(PDFCombinerImpl::MarkEmbeddedFileName(c.name, c.n), c.marked) << c.name;

  PdfSpec spec;
  const int file = spec.FirstExtra();
  // Both names refer to the same file specification, object 4, whose stream is object 5.
  spec.catalog = "/Names << /EmbeddedFiles << /Names [(readme) " + Ref(file) + " (report.pdf) " + Ref(file) +
                 "] >> >>";
  spec.extra = {"<< /Type /Filespec /F (report.pdf) /EF << /F " + Ref(file + 1) + " >> >>",
                "<< /Type /EmbeddedFile /Length 5 >>\nstream\nhello\nendstream"};
  const std::string path = Write("a.pdf", spec);
  ASSERT_EQ(Append(path), 1);
  ASSERT_EQ(Append(path), 1);
  ASSERT_NE(Finish(), nullptr);
  const std::map<std::string, CPDF_Object*> files = NameTree("EmbeddedFiles");
  std::vector<std::string> keys;
  for (const auto& [key, value] : files)
    keys.push_back(key);
  // Two names in each of two copies give four keys, even though each file holds just one attached
  // stream.
  EXPECT_EQ(keys, std::vector<std::string>({"readme.F0", "readme.F1", "report.F0.pdf", "report.F1.pdf"}));
  const std::string saved = SaveChecked();
  if (fvtest::HasTool("pdfdetach")) {
    EXPECT_NE(fvtest::RunTool({"pdfdetach", "-list", saved}).output.find("4 embedded files"), std::string::npos);
  }
}

TEST_F(Combine, AFileWhoseTreeBreaksPartWayLeavesNothingBehind) {
  // Page 2 of 3 is a stream, not a page dictionary: the file is left out
  // whole, and the next file's pages follow the first file's directly.
  PdfSpec good;
  const std::string goodPath = Write("good.pdf", good);
  // Written out by hand, because PdfSpec makes every page a plain dictionary and can't put a
  // stream in the place of the second.
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>",
                                     "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
                                     "<< /Type /Page /Parent 2 0 R >>",
                                     "<< /Type /Page /Parent 2 0 R /Length 2 >>\nstream\nxx\nendstream",
                                     "<< /Type /Page /Parent 2 0 R >>"};
  const std::string brokenPath = Write("broken.pdf", fvtest::MakePdfBytes(bodies));
  ASSERT_EQ(Append(goodPath), 1);
  EXPECT_EQ(Append(brokenPath), 0);
  ASSERT_EQ(Append(goodPath), 1);
  ASSERT_NE(Finish(), nullptr);
  // The broken file has a sound first page before the bad one. The second good file still starts
  // at 1, so that page was not kept.
  EXPECT_EQ(starts_, std::vector<int>({0, 1}));
  EXPECT_EQ(out_->GetPageCount(), 2);
  // Two nodes for the two good files: the broken one leaves no empty node in the tree either.
  EXPECT_EQ(Root()->GetDict("Pages")->GetArray("Kids")->GetCount(), 2u);
  EXPECT_EQ(Root()->GetDict("Pages")->GetInteger("Count"), 2);
  // The file is reported by the path it was appended with.
  ASSERT_EQ(combiner_.GetLeftOut().size(), 1u);
  EXPECT_EQ(combiner_.GetLeftOut()[0], CFX_WideString::FromUTF8(brokenPath));
  SaveChecked();
}

TEST_F(Combine, DeeplyNestedInputImportsAsNull) {
  PdfSpec spec;
  // Ends as 200 arrays, one inside the other, around the number 0.
  std::string deep = "0";
  for (int i = 0; i < 200; ++i)
    deep = "[" + deep + "]";
  spec.page = [&](int) { return "/Deep " + deep; };
  ASSERT_EQ(Append(Write("deep.pdf", spec)), 1);
  ASSERT_NE(Finish(), nullptr);
  // Copied down to a depth limit, null below it.
  int levels = 0;
  CPDF_Object* level = Page(0)->GetElement("Deep");
  // Goes down through the first element of each array and stops at the first value that isn't one.
  for (; level && level->IsArray(); level = level->AsArray()->GetElement(0))
    ++levels;
  // A range and not a number: the copy has to go deeper than 100 levels and stop before 200,
  // wherever the limit itself lies.
  EXPECT_GT(levels, 100);
  EXPECT_LT(levels, 200);
  // The cut has to leave a null object in its place. A null pointer would mean that the innermost
  // array had lost its element.
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->IsNull());
  SaveChecked();
}

// Streams reach the output as their files store them: the same filters and
// encoded bytes (hexadecimal with odd spacing, which no decoder and encoder
// would give back). Once appended, a file is let go: it may vanish before
// the output is finished, and the output holds none of the copied pages
// loaded (they wait in its backend until read).
TEST_F(Combine, StreamsKeepTheirStoredBytesAndEveryFileIsLetGo) {
  // "0 0 1N 10 re f" in hexadecimal, spaced differently in every file.
  auto content = [](int file) {
    // One space for file 0, two for file 1, three for file 2, so bytes that were mixed up between
    // files would not compare equal.
    const std::string gap(static_cast<size_t>(file + 1), ' ');
    return "30 20 30" + gap + "20\n31 3" + std::to_string(file) + gap + "20 31 30 20 72 65\r\n20 66>";
  };
  // Length is taken from the data, so it covers the odd spacing and the closing ">" too.
  auto streamBody = [](const std::string& entries, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
  };
  const std::string form = "71 20 51\t>";  // "q Q", shared by the file's pages
  std::vector<std::string> paths;
  for (int file = 0; file < 3; ++file) {
    PdfSpec spec;
    spec.pages = 2;
    // Objects 5 and 6 are the contents of the two pages, 7 the form they share.
    const int first = spec.FirstExtra();
    // Capturing by reference holds here, since Write calls the function within the same turn of
    // the loop.
    spec.page = [&](int i) {
      return "/Contents " + Ref(first + i) + " /Resources << /XObject << /X " + Ref(first + 2) + " >> >>";
    };
    // The filter is given as a name, as an array and in its short form, and each has to come out
    // in the form it had. The second page's data has one more space at the end, which tells it
    // from the first's.
    spec.extra = {streamBody("/Filter /ASCIIHexDecode", content(file)),
                  streamBody("/Filter [/ASCIIHexDecode]", content(file) + " "),
                  streamBody("/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Filter /AHx", form)};
    paths.push_back(Write("f" + std::to_string(file) + ".pdf", spec));
    ASSERT_EQ(Append(paths.back()), 1);
  }
  // The inputs are deleted before Finish, so opening one of them again by its path from here on
  // would fail.
  for (const std::string& path : paths)
    ASSERT_EQ(std::remove(path.c_str()), 0);
  ASSERT_NE(Finish(), nullptr);
  // Has to run before expectStored, which reads the pages and so loads them. GetPageIndex gives a
  // negative value for numbers that are not pages.
  for (DWORD num = 1; num < out_->GetLastObjNum(); ++num) {
    if (out_->GetPageIndex(num) >= 0)
      EXPECT_FALSE(out_->IsObjectLoaded(num)) << "page object " << num;
  }

  // Serves for the output in memory and for the saved file. An ASSERT in here leaves just the
  // lambda; the test itself goes on.
  auto expectStored = [&](CPDF_Document* doc, const char* where) {
    ASSERT_EQ(doc->GetPageCount(), 6) << where;
    for (int index = 0; index < 6; ++index) {
      // Two pages to a file: index 5 is file 2, second page.
      const int file = index / 2;
      CPDF_Dictionary* page = doc->GetPage(index);
      ASSERT_NE(page, nullptr) << where;
      CPDF_Object* contents = page->GetElementValue("Contents");
      ASSERT_TRUE(contents && contents->IsStream()) << where << " page " << index;
      std::vector<BYTE> raw;
      ASSERT_TRUE(contents->AsStream()->GetRawData(&raw));
      const std::string expected = content(file) + (index % 2 ? " " : "");
      EXPECT_EQ(std::string(raw.begin(), raw.end()), expected) << where << " page " << index;
      CPDF_Dictionary* dict = contents->AsStream()->GetDict();
      if (index % 2)
        EXPECT_EQ(dict->GetArray("Filter")->GetString(0), "ASCIIHexDecode") << where;
      else
        EXPECT_EQ(dict->GetString("Filter"), "ASCIIHexDecode") << where;
      CPDF_Dictionary* resources = page->GetDict("Resources");
      CPDF_Object* x = resources ? resources->GetDict("XObject")->GetElementValue("X") : nullptr;
      ASSERT_TRUE(x && x->IsStream()) << where << " page " << index;
      ASSERT_TRUE(x->AsStream()->GetRawData(&raw));
      EXPECT_EQ(std::string(raw.begin(), raw.end()), form) << where;
      EXPECT_EQ(x->AsStream()->GetDict()->GetString("Filter"), "AHx") << where;
    }
  };
  expectStored(out_.get(), "combined");
  const std::string saved = SaveChecked();
  CPDF_Parser reread;
  ASSERT_EQ(reread.StartParse(saved.c_str()), 0u);
  expectStored(reread.GetDocument(), "saved");
  if (fvtest::HasTool("pdfinfo")) {
    const fvtest::ToolResult info = fvtest::PdfInfo(saved);
    // "Pages:" has six characters, hence at + 6 below; atoi skips the blanks before the number.
    const size_t at = info.output.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info.output;
    EXPECT_EQ(std::atoi(info.output.c_str() + at + 6), 6) << info.output;
  }
}

TEST_F(Combine, EachCombineStartsAFreshDocument) {
  PdfSpec two;
  two.pages = 2;
  const std::string path = Write("a.pdf", two);
  // With nothing appended, Finish reports 0 and there is no document to take.
  EXPECT_EQ(combiner_.Finish(CFX_WideString(), {}, CombineDocInfo(), 0, 0), 0);
  EXPECT_EQ(combiner_.TakeDocument(), nullptr);
  ASSERT_EQ(Append(path), 1);
  ASSERT_NE(Finish(), nullptr);
  combiner_.Reset();
  ASSERT_EQ(Append(path), 1);
  ASSERT_NE(Finish(), nullptr);
  // {0} and not {0, 2}: the file of the first combination no longer counts after Reset.
  EXPECT_EQ(starts_, std::vector<int>({0}));
  EXPECT_EQ(out_->GetPageCount(), 2);
  EXPECT_EQ(Root()->GetDict("Outlines")->GetDict("First")->GetUnicodeText("Title"), u"a");
}

// A file of 65,563 objects (one page with some 32,000 links) appended four
// times: once a file is in, the output holds none of its objects, neither
// as engine objects nor parsed in its backend (they wait in its temporary
// file), only its own catalog and information dictionary; the save copies
// them from there without reading them back, and every link comes out.
TEST_F(Combine, AFileOfManyObjectsLeavesNoneOfThemHeldOnceAppended) {
  const std::string file = fvtest::CaseFile("bug1978317.pdf");
  if (file.empty())
    GTEST_SKIP() << "no cases";
  CPDF_Parser input;
  ASSERT_EQ(input.StartParse(file.c_str()), 0u);
  ASSERT_EQ(input.GetDocument()->GetPageCount(), 1);
  // Counted from the input itself, so the checks below compare with what the file really has.
  const DWORD links = input.GetDocument()->GetPage(0)->GetArray("Annots")->GetCount();
  ASSERT_GT(links, 30000u);
  // What the output may hold: its catalog and its information dictionary.
  auto expectHoldsOnlyItsOwn = [](CPDF_Document* out, const char* when) {
    std::vector<DWORD> loaded;
    // Asks by number whether an object is loaded, without fetching it; a fetch would load the very
    // objects that are to stay out.
    for (DWORD num = 1; num < out->GetLastObjNum(); ++num) {
      if (out->IsObjectLoaded(num))
        loaded.push_back(num);
    }
    std::vector<DWORD> own = {out->GetRootObjNum(), out->GetInfoObjNum()};
    // `loaded` is in rising order from the loop, so the two expected numbers have to be sorted for
    // the comparison.
    std::sort(own.begin(), own.end());
    EXPECT_EQ(loaded, own) << when;
    EXPECT_LE(out->CountBackendObjects(), 2u) << when;
  };
  for (int copy = 1; copy <= 4; ++copy) {
    ASSERT_EQ(Append(file), 1);
    // Each link gets a number of its own in the output, so the last number must exceed links times
    // the copies so far. This shows that the objects did arrive, though none is held.
    EXPECT_GT(combiner_.GetOutput()->GetLastObjNum(), static_cast<DWORD>(copy) * links);
    // Checked after each copy and not just at the end, so the message tells at which one objects
    // began to stay.
    expectHoldsOnlyItsOwn(combiner_.GetOutput(), ("after copy " + std::to_string(copy)).c_str());
  }
  ASSERT_NE(Finish(), nullptr);
  const std::string saved = dir_.Child("out.pdf");
  ASSERT_TRUE(CPDF_Creator(out_.get()).Create(saved.c_str()));
  // The document is still alive after the save, so objects that saving had loaded would show up
  // here.
  expectHoldsOnlyItsOwn(out_.get(), "after the save");

  CPDF_Parser reread;
  ASSERT_EQ(reread.StartParse(saved.c_str()), 0u);
  CPDF_Document* doc = reread.GetDocument();
  ASSERT_EQ(doc->GetPageCount(), 4);
  for (int index = 0; index < 4; ++index) {
    CPDF_Array* annots = doc->GetPage(index)->GetArray("Annots");
    ASSERT_NE(annots, nullptr) << index;
    EXPECT_EQ(annots->GetCount(), links) << index;
    // The last link stands for the rest: it shows that the array is filled to its end and that its
    // references lead to real links.
    CPDF_Dictionary* last = annots->GetDict(annots->GetCount() - 1);
    ASSERT_NE(last, nullptr) << index;
    EXPECT_EQ(last->GetDict("A")->GetString("URI"), "https://example.com/") << index;
  }
}

// A file whose objects hold integers beyond 32 bits (in its page, in its
// content stream's dictionary and as an object of its own) among 3,000
// links, appended four times: besides its own catalog and information
// dictionary, the output holds only the objects that hold one (kept whole
// in memory), after each file and after the save, which copies the others
// from the temporary file without reading them back. Every wide value comes
// out as the file has it.
TEST_F(Combine, AFileWithWideIntegersLeavesOnlyTheObjectsHoldingThemHeld) {
  constexpr int kLinks = 3000;
  // The page (Private in its PieceInfo), the content stream (Stamp in its dictionary) and the
  // number object that Big refers to.
  constexpr size_t kWideObjects = 3;
  const std::string data = "0 0 m 10 10 l S";
  PdfSpec spec;
  // Object 4 is the content, 5 the number and 6 to 3005 the links.
  const int content = spec.FirstExtra();
  spec.page = [&](int) {
    std::string annots;
    for (int i = 0; i < kLinks; ++i)
      annots += Ref(content + 2 + i) + " ";
    return "/Contents " + Ref(content) + " /Big " + Ref(content + 1) +
           " /PieceInfo << /Probe << /Private 163312838540 >> >> /Annots [" + annots + "]";
  };
  // 4294967296 is 2 to the power of 32, one more than the largest unsigned value of 32 bits;
  // -9999999999 lies below the smallest signed one.
  spec.extra = {"<< /Length " + std::to_string(data.size()) + " /Ref 3 0 R /Stamp 4294967296 >>\nstream\n" + data +
                    "\nendstream",
                "-9999999999"};
  const std::string link = "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /A << /S /URI /URI (https://x.org/) >> >>";
  // The same text 3,000 times, each becoming an object with its own number.
  spec.extra.insert(spec.extra.end(), kLinks, link);
  const std::string file = Write("wide.pdf", spec);
  auto expectHoldsOnly = [](CPDF_Document* out, size_t wideObjects, const std::string& when) {
    std::vector<DWORD> loaded;
    for (DWORD num = 1; num < out->GetLastObjNum(); ++num) {
      if (out->IsObjectLoaded(num))
        loaded.push_back(num);
    }
    std::vector<DWORD> own = {out->GetRootObjNum(), out->GetInfoObjNum()};
    std::sort(own.begin(), own.end());
    EXPECT_EQ(loaded, own) << when;
    // Two of its own and three for each copy: at most 5 after the first file and 14 after the
    // fourth.
    EXPECT_LE(out->CountBackendObjects(), 2 + wideObjects) << when;
  };
  for (int copy = 1; copy <= 4; ++copy) {
    ASSERT_EQ(Append(file), 1);
    EXPECT_GT(combiner_.GetOutput()->GetLastObjNum(), static_cast<DWORD>(copy * kLinks));
    expectHoldsOnly(combiner_.GetOutput(), copy * kWideObjects, "after copy " + std::to_string(copy));
  }
  ASSERT_NE(Finish(), nullptr);
  const std::string saved = SaveChecked();
  // The same bound as after the fourth copy, 2 + 12, so the save may not leave any further object
  // behind.
  expectHoldsOnly(out_.get(), 4 * kWideObjects, "after the save");

  CPDF_Parser reread;
  ASSERT_EQ(reread.StartParse(saved.c_str()), 0u);
  CPDF_Document* doc = reread.GetDocument();
  ASSERT_EQ(doc->GetPageCount(), 4);
  // Gives 0 for a missing object, for one that isn't a number and for a real number. None of the
  // expected values is 0, so each of these fails the comparison.
  auto integer = [](CPDF_Object* obj) {
    return obj && obj->AsNumber() && obj->AsNumber()->IsInteger() ? obj->AsNumber()->GetInteger64() : 0;
  };
  for (int index = 0; index < 4; ++index) {
    CPDF_Dictionary* page = doc->GetPage(index);
    ASSERT_NE(page, nullptr) << index;
    EXPECT_EQ(integer(page->GetDict("PieceInfo")->GetDict("Probe")->GetElementValue("Private")), 163312838540LL);
    EXPECT_EQ(integer(page->GetElementValue("Big")), -9999999999LL) << index;
    CPDF_Object* contents = page->GetElementValue("Contents");
    ASSERT_TRUE(contents && contents->IsStream()) << index;
    EXPECT_EQ(integer(contents->AsStream()->GetDict()->GetElementValue("Stamp")), 4294967296LL) << index;
    std::vector<BYTE> raw;
    ASSERT_TRUE(contents->AsStream()->GetRawData(&raw));
    EXPECT_EQ(std::string(raw.begin(), raw.end()), data) << index;
    EXPECT_EQ(page->GetArray("Annots")->GetCount(), static_cast<DWORD>(kLinks)) << index;
  }
  if (fvtest::HasTool("qpdf")) {
    // An outside reader finds each value four times.
    const std::string json = fvtest::RunTool({"qpdf", "--json=2", "--json-key=qpdf", saved}).output;
    for (const std::string value : {"163312838540", "-9999999999", "4294967296"}) {
      size_t found = 0;
      // Looks for the value behind a colon and a space, as the JSON writes it after a key, so
      // digits inside a longer number or a string are not hit.
      for (size_t at = json.find(": " + value); at != std::string::npos; at = json.find(": " + value, at + 1)) {
        // The character behind the value decides: another digit means a longer number that merely
        // begins the same way, and it isn't counted. At the end of the text a comma is assumed.
        const char after = at + 2 + value.size() < json.size() ? json[at + 2 + value.size()] : ',';
        if (after < '0' || after > '9')
          ++found;
      }
      // Once in each of the four copies.
      EXPECT_EQ(found, 4u) << value;
    }
  }
  if (fvtest::HasTool("pdfinfo")) {
    const fvtest::ToolResult info = fvtest::PdfInfo(saved);
    const size_t at = info.output.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info.output;
    EXPECT_EQ(std::atoi(info.output.c_str() + at + 6), 4) << info.output;
  }
}

}  // namespace
