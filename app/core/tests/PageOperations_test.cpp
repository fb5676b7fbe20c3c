// The document's page operations on a code-built ten-page document: page
// order, page objects, destinations, annotations, shared objects, events,
// and the saved file as outside tools read it; the page organizer's own
// rules; page labels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "api/IPDE_PEPage.h"
#include "api/IPDE_SignatureService.h"
#include "api/IReader_POEventHandler.h"
#include "api/IReader_PageEventHandler.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/CPE_PageLabel.h"
#include "app/core/CPE_PageOrganizerMgr.h"
#include "app/core/tests/document_test_env.h"
#include "app/core/tests/page_fixture.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"
#include "testing/pdf_bytes.h"

namespace fvtest {
namespace {

// Writes page events as lines of text, a name and two numbers, so a test can compare a whole
// sequence with a list of strings. Both handler interfaces share one log, which keeps the order
// between them visible. Most ranges give the first page and a count, a swap gives both pages, a
// rotation the page and its turns; extraction gives the count first, and an unused number is 0.
class POEvents : public IReader_POEventHandler, public IReader_PageEventHandler {
 public:
  // The recorder is a member of the test fixture, so a release by its user must not delete it.
  void Release() override {}
  void OnPageContentChanged(IPDE_PEPage* p) override { Add("content", p ? p->GetPageIndex() : -1, 0); }
  void OnWillInsertPages(IPDE_PEDocument*, int at, int n) override { Add("will insert", at, n); }
  void OnPagesImported(CPDF_Document*, int at, CPDF_Document*, const PageList* p, int) override {
    Add("imported", at, p ? p->GetSize() : 0);
  }
  void OnDidInsertPages(IPDE_PEDocument*, int at, int n) override { Add("did insert", at, n); }
  void OnWillDeletePages(IPDE_PEDocument*, int f, int n) override { Add("will delete", f, n); }
  void OnDidDeletePages(IPDE_PEDocument*, int f, int n) override { Add("did delete", f, n); }
  void OnWillReplacePages(IPDE_PEDocument*, int t, int n, const PageList*) override { Add("will replace", t, n); }
  void OnDidReplacePages(IPDE_PEDocument*, int t, int n, const PageList*) override { Add("did replace", t, n); }
  void OnWillSwapPages(IPDE_PEDocument*, int a, int b) override { Add("will swap", a, b); }
  void OnDidSwapPages(IPDE_PEDocument*, int a, int b) override { Add("did swap", a, b); }
  void OnWillRotatePage(IPDE_PEDocument*, int p, int r) override { Add("will rotate", p, r); }
  void OnDidRotatePage(IPDE_PEDocument*, int p, int r) override { Add("did rotate", p, r); }
  void OnWillChangePageBox(IPDE_PEDocument*, int p, const CFX_FloatRect*, const CFX_FloatRect*) override {
    Add("will box", p, 0);
  }
  void OnDidChangePageBox(IPDE_PEDocument*, int p, const CFX_FloatRect*, const CFX_FloatRect*) override {
    Add("did box", p, 0);
  }
  void OnWillExtractPages(IPDE_PEDocument*, const PageList* p, PDE_Value) override { Add("will extract", p->GetSize(), 0); }
  void OnDidExtractPages(IPDE_PEDocument*, const PageList* p, PDE_Value) override { Add("did extract", p->GetSize(), 0); }
  void OnWillModifyPages(IPDE_PEDocument*, int f, int n) override { Add("will modify", f, n); }
  void OnDidModifyPages(IPDE_PEDocument*, int f, int n) override { Add("did modify", f, n); }
  void OnWillMovePages(IPDE_PEDocument*, int t, const PageList* p) override { Add("will move", t, p->GetSize()); }
  void OnDidMovePages(IPDE_PEDocument*, int t, const PageList* p) override { Add("did move", t, p->GetSize()); }
  // The expected lists rely on this exact form: Add("will delete", 2, 3) gives "will delete 2 3".
  void Add(const char* what, int a, int b) {
    log.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
  }
  std::vector<std::string> log;
};

// Page numbers here are 0-based, so Words({1, 4}) names the second and fifth pages. The cast keeps
// 16 bits; a number above 65535 would wrap to another page.
PDE_PageIndexList Words(std::initializer_list<int> pages) {
  PDE_PageIndexList list;
  for (int p : pages)
    list.Add(static_cast<WORD>(p));
  return list;
}

// DuplicatePages takes its lists as plain ints, while the insert, replace, move and extract calls
// take the WORD lists built above.
CFX_ArrayTemplate<int> Ints(std::initializer_list<int> pages) {
  CFX_ArrayTemplate<int> list;
  for (int p : pages)
    list.Add(p);
  return list;
}

// Gives each test a freshly written pair of files, one opened as a full document and one only
// parsed as a source of pages, with the event recorder listening to the application.
class PageOperationsTest : public DocumentTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(NeedTool("qpdf"));
    ASSERT_TRUE(NeedTool("pdftotext"));
    ASSERT_TRUE(NeedTool("pdfinfo"));
    // Both files come from the same fixture writer and differ in the word given here, so a page's
    // text tells which file it came from. The checks write these pages as P1 to P10 and O1 to O10.
    WriteFixture(Path("doc.pdf"), "Page");
    WriteFixture(Path("other.pdf"), "Other");
    // Registered before Open, so events raised while opening may already be in the log. A test
    // that compares the log clears it just before the operation.
    app_->RegisterPOEventHandler(&events_);
    app_->RegisterPageEventHandler(&events_);
    Open();
  }
  void TearDown() override {
    // The document closes while the recorder is still registered and alive. The recorder is then
    // taken out of the application before the fixture's members are destroyed.
    source_.reset();
    app_->UnregisterPOEventHandler(&events_);
    app_->UnregisterPageEventHandler(&events_);
  }
  // The fixture opened afresh, and a fresh second document.
  void Open() {
    // The old document goes before the same path is opened again. doc_ comes from source_, so doc_
    // and the page or dictionary pointers taken from it are stale after a further Open and must be
    // fetched anew.
    source_.reset();
    source_ = std::make_unique<TestDocSource>();
    ASSERT_EQ(source_->OpenFile(Path("doc.pdf")), 1);
    doc_ = source_->GetDocumentImpl();
    other_ = std::make_unique<CPDF_Parser>();
    // The parser reports success as 0, while OpenFile above reports it as 1.
    ASSERT_EQ(other_->StartParse(Path("other.pdf").c_str()), 0u);
  }

  // The page objects know their places.
  void ExpectPageObjectsInPlace() {
    // The implementation keeps its own page count beside that of the PDF page tree. They must
    // agree before the loop uses one of them to index the page objects.
    ASSERT_EQ(doc_->GetPageCount(), doc_->GetPDFDocument()->GetPageCount());
    for (int i = 0; i < doc_->GetPageCount(); ++i)
      EXPECT_EQ(doc_->GetPage(i)->GetPageIndex(), i);
  }

  std::unique_ptr<TestDocSource> source_;
  CPE_DocumentImpl* doc_ = nullptr;
  std::unique_ptr<CPDF_Parser> other_;
  POEvents events_;
};

// One row of the operation table: the call to make, what it returns, and the page order and event
// lines it must leave behind.
struct Operation {
  const char* name;
  std::function<int(CPE_DocumentImpl*, CPDF_Document* other)> run;
  // 1 when the operation was carried out, 0 when it was refused; a refused one must leave order
  // and log untouched.
  int result;
  // Page texts separated by blanks, read from the saved file and not from memory. Rotation and box
  // changes keep this order.
  const char* order;
  std::vector<std::string> events;
};

TEST_F(PageOperationsTest, EachOperationKeepsTheDocumentWhole) {
  // Positions are counted in the order before the operation. Moving pages 1 and 4 to 3 puts P2 and
  // P5 in front of P4, which stood at 3; as P2 leaves from before that place, the moved block
  // starts at index 2: P1 P3 P2 P5 P4.
  const std::vector<Operation> table = {
      {"insert another document inside, with its bookmarks",
       [](CPE_DocumentImpl* d, CPDF_Document* o) {
         PDE_InsertPagesRequest r;
         // The position is the number of pages that stay in front, so 3 puts O1 directly after P3.
         r.nPosition = 3;
         r.pSource = o;
         r.pages = Words({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
         r.bOutlines = 1;
         r.fileName = CFX_WideString(u"other.pdf");
         return d->InsertPagesFromFile(r);
       },
       1, "P1 P2 P3 O1 O2 O3 O4 O5 O6 O7 O8 O9 O10 P4 P5 P6 P7 P8 P9 P10",
       {"will insert 3 10", "imported 3 10", "did insert 3 10"}},
      {"insert some pages of another document at the end",
       [](CPE_DocumentImpl* d, CPDF_Document* o) {
         PDE_InsertPagesRequest r;
         // A position equal to the page count appends. Only the listed pages come over, here the
         // source's second and ninth, O2 and O9.
         r.nPosition = 10;
         r.pSource = o;
         r.pages = Words({1, 8});
         return d->InsertPagesFromFile(r);
       },
       1, "P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 O2 O9", {"will insert 10 2", "imported 10 2", "did insert 10 2"}},
      {"insert pages of the document into itself",
       [](CPE_DocumentImpl* d, CPDF_Document*) {
         PDE_InsertPagesRequest r;
         r.nPosition = 0;
         // Source and target are the same document. The indexes mean the pages before the insert,
         // so 1 and 4 give P2 and P5 in front, and the original ten follow unchanged.
         r.pSource = d->GetPDFDocument();
         r.pages = Words({1, 4});
         return d->InsertPagesFromFile(r);
       },
       1, "P2 P5 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10", {"will insert 0 2", "imported 0 2", "did insert 0 2"}},
      {"insert past the end", [](CPE_DocumentImpl* d, CPDF_Document* o) {
         PDE_InsertPagesRequest r;
         // One more than the page count is refused before the "will insert" event, so the log
         // stays empty.
         r.nPosition = 11;
         r.pSource = o;
         r.pages = Words({0});
         return d->InsertPagesFromFile(r);
       },
       0, "P1 P2 P3 P4 P5 P6 P7 P8 P9 P10", {}},
      {"duplicate pages", [](CPE_DocumentImpl* d, CPDF_Document*) {
         // Copies of P2 and P3 land after the first five pages. Duplicating raises the insert
         // events but no "imported" event, unlike an insert from a file, even one from the
         // document itself.
         return d->DuplicatePages(5, Ints({1, 2}), Ints({1, 2}));
       },
       1, "P1 P2 P3 P4 P5 P2 P3 P6 P7 P8 P9 P10", {"will insert 5 2", "did insert 5 2"}},
      {"delete a range", [](CPE_DocumentImpl* d, CPDF_Document*) { return d->DeletePageRange(2, 3); }, 1,
       "P1 P2 P6 P7 P8 P9 P10", {"will delete 2 3", "did delete 2 3"}},
      {"delete the linked and bookmarked pages", [](CPE_DocumentImpl* d, CPDF_Document*) {
         // The arguments are the first page and a count, so 3 and 5 remove P4 to P8. The saved
         // file is then checked with the targets of links and bookmarks gone.
         return d->DeletePageRange(3, 5);
       },
       1, "P1 P2 P3 P9 P10", {"will delete 3 5", "did delete 3 5"}},
      {"move pages", [](CPE_DocumentImpl* d, CPDF_Document*) { return d->MovePages(3, Words({1, 4})); }, 1,
       "P1 P3 P2 P5 P4 P6 P7 P8 P9 P10", {"will move 3 2", "did move 3 2"}},
      {"swap pages", [](CPE_DocumentImpl* d, CPDF_Document*) { return d->SwapPages(0, 9); }, 1,
       "P10 P2 P3 P4 P5 P6 P7 P8 P9 P1", {"will swap 0 9", "did swap 0 9"}},
      {"rotate a page", [](CPE_DocumentImpl* d, CPDF_Document*) { return d->RotatePage(2, 3); }, 1,
       "P1 P2 P3 P4 P5 P6 P7 P8 P9 P10", {"will rotate 2 3", "will modify 2 1", "did rotate 2 3"}},
      {"set page boxes", [](CPE_DocumentImpl* d, CPDF_Document*) {
         const CFX_FloatRect media(0, 0, 600, 780), crop(10, 10, 590, 770);
         return d->SetPageBoxes(4, &media, &crop);
       },
       1, "P1 P2 P3 P4 P5 P6 P7 P8 P9 P10", {"will box 4 0", "will modify 4 1", "did box 4 0"}},
      {"replace pages", [](CPE_DocumentImpl* d, CPDF_Document* o) {
         PDE_ReplacePagesRequest r;
         // The number of pages replaced is the length of the list: two source pages from target 1
         // take the places of P2 and P3, and the page count stays 10.
         r.nFirstTarget = 1;
         r.pSource = o;
         r.pages = Words({5, 6});
         return d->ReplacePages(r);
       },
       1, "P1 O6 O7 P4 P5 P6 P7 P8 P9 P10", {"will replace 1 2", "did replace 1 2"}},
      {"reload a page", [](CPE_DocumentImpl* d, CPDF_Document*) { return d->ReloadPage(3, 0); }, 1,
       "P1 P2 P3 P4 P5 P6 P7 P8 P9 P10", {"will box 3 0", "content 3 0", "did box 3 0"}},
  };
  for (const Operation& op : table) {
    SCOPED_TRACE(op.name);
    // Rows are independent: each starts from the unchanged ten pages, so its order and event
    // numbers can be read without the rows before it.
    Open();
    for (int i = 0; i < doc_->GetPageCount(); ++i)
      doc_->GetPage(i);  // every page object made, so all of them must follow
    // Opening and making the page objects must not count as events of the operation.
    events_.log.clear();
    EXPECT_EQ(op.run(doc_, other_->GetDocument()), op.result);
    // The sequence matters as well as the content. A rotation or box change logs "will modify"
    // between its own two events, and no "did modify" follows.
    EXPECT_EQ(events_.log, op.events);
    ExpectPageObjectsInPlace();
    const std::string out = Path("out.pdf");
    // Saving and reading back with outside tools finds damage that the live objects could hide,
    // such as a reference to an object that was not written. An empty list from CheckSaved means
    // no complaint.
    ASSERT_TRUE(SaveDocument(doc_->GetPDFDocument(), out));
    EXPECT_EQ(CheckSaved(out, Order(op.order)), std::vector<std::string>());
  }
}


// Adds an empty dictionary to the document as an indirect object and hands back the pointer for
// filling in. Callers do not delete it; they take the object number when something has to refer to
// it.
CPDF_Dictionary* NewDict(CPDF_Document* pDoc, DWORD* pNum = nullptr) {
  auto* pDict = new CPDF_Dictionary;
  const DWORD num = pDoc->AddIndirectObject(pDict);
  if (pNum)
    *pNum = num;
  return pDict;
}

// The inserted document's bookmarks arrive under one new top-level item
// named after the file, open with the source's count, and the root counts
// the item and its visible children.
TEST_F(PageOperationsTest, InsertedBookmarksComeUnderOneOpenItem) {
  PDE_InsertPagesRequest r;
  r.nPosition = 3;
  r.pSource = other_->GetDocument();
  r.pages = Words({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  r.bOutlines = 1;
  r.fileName = CFX_WideString(u"other.pdf");
  ASSERT_EQ(doc_->InsertPagesFromFile(r), 1);
  CPDF_Dictionary* pOutlines = doc_->GetPDFDocument()->GetRoot()->GetDict("Outlines");
  ASSERT_NE(pOutlines, nullptr);
  // The new item goes after the document's own bookmarks, so it is found as the root's last one.
  CPDF_Dictionary* pItem = pOutlines->GetDict("Last");
  ASSERT_NE(pItem, nullptr);
  EXPECT_EQ(pItem->GetUnicodeText("Title"), CFX_WideString(u"other.pdf"));
  EXPECT_EQ(pItem->GetInteger("Count"), 2);
  // Two items of the document's own, the new item and its two visible children make 2 + 1 + 2 = 5.
  EXPECT_EQ(pOutlines->GetInteger("Count"), 5);
  ASSERT_NE(pItem->GetDict("First"), nullptr);
  // The copied children must point back to the new item and no longer to the outline root of their
  // source. The comparison is by pointer, so an equal copy would not do.
  EXPECT_EQ(pItem->GetDict("First")->GetDict("Parent"), pItem);
  const std::string out = Path("bookmarks.pdf");
  ASSERT_TRUE(SaveDocument(doc_->GetPDFDocument(), out));
  const fvtest::ToolResult check = fvtest::RunTool({"qpdf", "--check", out});
  EXPECT_EQ(check.status, 0) << check.output;
}

TEST_F(PageOperationsTest, RotationIsAbsoluteInQuarterTurns) {
  // The turns wrap at four: 5 turns leave 1, which is 90 degrees. The rows run on one page without
  // reopening, so 3 after 1 must give 270; adding the turns up would give 0.
  const struct {
    int turns;
    int rotate;
  } rows[] = {{0, 0}, {1, 90}, {3, 270}, {4, 0}, {5, 90}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.turns);
    EXPECT_EQ(doc_->RotatePage(1, row.turns), 1);
    EXPECT_EQ(doc_->GetPDFDocument()->GetPage(1)->GetInteger("Rotate"), row.rotate);
  }
  // Page 10 is one past the last of ten pages and is refused.
  EXPECT_EQ(doc_->RotatePage(10, 1), 0);
}

TEST_F(PageOperationsTest, ImportedPagesShareOneCopyOfTheirFontAndLoseTheirWidgets) {
  PDE_InsertPagesRequest r;
  // Inserting in front puts the imported pages at 0 to 9 and the document's own from 10 on, which
  // the loop and the font comparison below rely on.
  r.nPosition = 0;
  r.pSource = other_->GetDocument();
  r.pages = Words({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  ASSERT_EQ(doc_->InsertPagesFromFile(r), 1);
  CPDF_Document* pDoc = doc_->GetPDFDocument();
  // Collects the object number of each imported page's font. Ten pages must yield one number; a
  // copy made per page would yield ten.
  std::set<DWORD> fonts;
  for (int i = 0; i < 10; ++i) {
    CPDF_Dictionary* pPage = pDoc->GetPage(i);
    // Inherited attributes are the page's own now.
    EXPECT_TRUE(pPage->KeyExist("MediaBox") && pPage->KeyExist("CropBox") && pPage->KeyExist("Rotate"));
    CPDF_Dictionary* pFonts = pPage->GetDict("Resources") ? pPage->GetDict("Resources")->GetDict("Font") : nullptr;
    ASSERT_NE(pFonts, nullptr);
    fonts.insert(pFonts->GetDict("F1")->GetObjNum());
  }
  EXPECT_EQ(fonts.size(), 1u);
  // The document's own font is reached through the parent node of its first page, where its
  // resources are inherited from. Imported pages must use their own copy and not be tied to this
  // font because both are called F1.
  EXPECT_NE(*fonts.begin(), pDoc->GetPage(10)->GetDict("Parent")->GetDict("Resources")->GetDict("Font")->GetDict("F1")->GetObjNum());
  // The second page keeps its note, pointing at the new page, and no widget.
  CPDF_Array* pAnnots = pDoc->GetPage(1)->GetArray("Annots");
  ASSERT_NE(pAnnots, nullptr);
  ASSERT_EQ(pAnnots->GetCount(), 1u);
  EXPECT_EQ(pAnnots->GetDict(0)->GetString("Subtype"), "Text");
  EXPECT_EQ(pAnnots->GetDict(0)->GetDict("P"), pDoc->GetPage(1));
}

TEST_F(PageOperationsTest, SignatureDictionariesStayBehindOnlyInASignedSource) {
  // With 3 the Sig dictionary must be left out of the copy, with 1 it must arrive with the page.
  // The flag in the source's form decides, not the presence of the dictionary, which is the same
  // in both passes.
  for (int sigFlags : {3, 1}) {
    SCOPED_TRACE(sigFlags);
    Open();
    CPDF_Document* pOther = other_->GetDocument();
    pOther->GetRoot()->GetDict("AcroForm")->SetAtInteger("SigFlags", sigFlags);
    DWORD sigNum = 0;
    NewDict(pOther, &sigNum)->SetAtName("Type", "Sig");
    // The key only serves to hang the dictionary on the page, so that copying the page reaches it.
    pOther->GetPage(0)->SetAtReference("PieceInfo", pOther, sigNum);
    PDE_InsertPagesRequest r;
    // nPosition keeps its default here, and the check below reads page 0, so the test depends on
    // that default being the front.
    r.pSource = pOther;
    r.pages = Words({0});
    ASSERT_EQ(doc_->InsertPagesFromFile(r), 1);
    CPDF_Dictionary* pSig = doc_->GetPDFDocument()->GetPage(0)->GetDict("PieceInfo");
    EXPECT_EQ(pSig != nullptr, sigFlags != 3);
  }
}

// Widgets written inside other objects, as damaged and hand-made files have
// them: directly in a page's list, in an array and in a dictionary of a note.
// Like listed widgets they stay behind, and nothing of the inserted pages
// may keep a reference into the source, which is closed before the pages are
// deleted again.
TEST_F(PageOperationsTest, InsertedPagesKeepNothingOfTheClosedSource) {
  // Objects are numbered from 1 in list order: 3 and 4 are the pages, 5 and 7 their notes, 6 the
  // form field. The widgets have no number of their own, so a copier that only looks at references
  // would miss them. Their /P and /Parent entries would lead it back to a source page or to the
  // field.
  const std::string bytes = MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R] >> >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 200 200] >>",
      "<< /Type /Page /Parent 2 0 R /Annots [<< /Type /Annot /Subtype /Widget /Rect [10 10 90 30] "
      "/P 3 0 R /Parent 6 0 R >> 5 0 R] >>",
      "<< /Type /Page /Parent 2 0 R /Annots [7 0 R] >>",
      "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /P 3 0 R >>",
      "<< /FT /Tx /T (name) >>",
      "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10 << /Type /Annot /Subtype /Widget /P 4 0 R >>] "
      "/MK << /I << /Type /Annot /Subtype /Widget /Parent 6 0 R >> >> >>",
  });
  auto source = std::make_unique<CPDF_Parser>();
  ASSERT_EQ(source->StartParse(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()), 0u);
  PDE_InsertPagesRequest r;
  r.nPosition = 2;
  r.pSource = source->GetDocument();
  r.pages = Words({0, 1});
  ASSERT_EQ(doc_->InsertPagesFromFile(r), 1);
  CPDF_Document* pDoc = doc_->GetPDFDocument();
  // Checked while the source is still open, so a leftover reference is reported by its place and
  // not met later as a dangling pointer.
  EXPECT_EQ(ReferencesIntoOtherDocuments(pDoc), std::vector<std::string>());
  // The notes came along, the widgets did not.
  for (int page : {2, 3}) {
    CPDF_Array* pAnnots = pDoc->GetPage(page)->GetArray("Annots");
    ASSERT_TRUE(pAnnots && pAnnots->GetCount() == 1) << page;
    EXPECT_EQ(pAnnots->GetDict(0)->GetString("Subtype"), "Text");
    EXPECT_EQ(pAnnots->GetDict(0)->GetDict("P"), pDoc->GetPage(page));
  }
  CPDF_Dictionary* pNote = pDoc->GetPage(3)->GetArray("Annots")->GetDict(0);
  // In an ordinary array a dropped widget leaves a null, so the elements after it keep their
  // index; in a dictionary its key goes. The page's annotation list is shortened instead, as the
  // count of 1 above shows.
  EXPECT_TRUE(pNote->GetArray("Rect")->GetElement(4)->IsNull());
  EXPECT_FALSE(pNote->GetDict("MK")->KeyExist("I"));
  // From here on a reference still leading into the source would dangle. Deleting the two inserted
  // pages and saving both walk the document's objects and must manage without it.
  source.reset();
  ASSERT_EQ(doc_->DeletePageRange(2, 2), 1);
  const std::string out = Path("out.pdf");
  ASSERT_TRUE(SaveDocument(pDoc, out));
  EXPECT_EQ(CheckSaved(out, Order("P1 P2 P3 P4 P5 P6 P7 P8 P9 P10")), std::vector<std::string>());
}

// Deleting a page changes only its own document, also where an object of it
// refers into another document whose objects reuse the page's number.
TEST_F(PageOperationsTest, DeletingAPageLeavesOtherDocumentsAlone) {
  CPDF_Document* pDoc = doc_->GetPDFDocument();
  CPDF_Document* pOther = other_->GetDocument();
  // The number belongs to a page of the first document but is used below for a reference within
  // the second, where it names a different object. Deletion code that compares numbers alone would
  // take that link for one to the deleted page.
  const DWORD pageNum = pDoc->GetPage(3)->GetObjNum();
  DWORD linkNum = 0;
  CPDF_Dictionary* pLink = NewDict(pOther, &linkNum);
  auto* pDest = new CPDF_Array;
  pDest->AddReference(pOther, pageNum);
  pDest->AddName("Fit");
  pLink->SetAt("Dest", pDest);
  // This reference is the bridge: a walk from the first document's catalog now leads into the
  // second document's link.
  pDoc->GetRoot()->SetAtReference("Elsewhere", pOther, linkNum);
  ASSERT_EQ(doc_->DeletePageRange(3, 1), 1);
  ASSERT_NE(pLink->GetArray("Dest"), nullptr);
  // The destination must still begin with its reference, neither removed nor replaced by null.
  EXPECT_TRUE(pLink->GetArray("Dest")->GetElement(0)->IsReference());
  pDoc->GetRoot()->RemoveAt("Elsewhere");
}

TEST_F(PageOperationsTest, CopyingOutResetsTheTargetAndCarriesTheListedPages) {
  CPDF_Document target;
  ASSERT_TRUE(target.CreateNewDoc());
  // A page already in the target makes the reset visible: two copied pages must give a count of 2,
  // not 3.
  target.CreateNewPage(0);
  PDE_PageIndexList pages = Words({1, 3});
  events_.log.clear();
  EXPECT_EQ(doc_->ExtractPage(pages, &target), 1);
  EXPECT_EQ(events_.log, (std::vector<std::string>{"will extract 2 0", "did extract 2 0"}));
  EXPECT_EQ(doc_->GetPageCount(), 10);
  ASSERT_EQ(target.GetPageCount(), 2);
  CPDF_Dictionary* pInfo = target.GetInfo();
  EXPECT_EQ(pInfo->GetString("Producer"), "Folivane");
  // "D:" and fourteen digits from year to second make 16 characters, so no time zone follows.
  EXPECT_EQ(pInfo->GetString("CreationDate").GetLength(), 16);
  EXPECT_EQ(pInfo->GetString("CreationDate"), pInfo->GetString("ModDate"));
  EXPECT_TRUE(pInfo->KeyExist("Author"));
  const std::string out = Path("extract.pdf");
  ASSERT_TRUE(SaveDocument(&target, out));
  EXPECT_EQ(CheckSaved(out, Order("P2 P4")), std::vector<std::string>());
  // Copying a page that is not there adds nothing.
  EXPECT_EQ(doc_->ExtractPage(Words({12}), &target), 1);
  // The call succeeds although page 12 does not exist, and the two pages copied before are gone,
  // because the target is reset first.
  EXPECT_EQ(target.GetPageCount(), 0);
  EXPECT_EQ(doc_->ExtractPage(pages, nullptr), 0);
}

TEST_F(PageOperationsTest, ABoxSharedWithOtherPagesIsNotWrittenInto) {
  CPDF_Document* pDoc = doc_->GetPDFDocument();
  // One indirect array serves as MediaBox of two pages. Setting the box of page 0 must give that
  // page an array of its own; writing into the shared one would narrow page 1 from 612 to 300 as
  // well.
  auto* pBox = new CPDF_Array;
  for (int v : {0, 0, 612, 792})
    pBox->AddInteger(v);
  const DWORD boxNum = pDoc->AddIndirectObject(pBox);
  pDoc->GetPage(0)->SetAtReference("MediaBox", pDoc, boxNum);
  pDoc->GetPage(1)->SetAtReference("MediaBox", pDoc, boxNum);
  const CFX_FloatRect media(0, 0, 300, 300);
  events_.log.clear();
  // A null box is left as it is, so only the media box changes here.
  EXPECT_EQ(doc_->SetPageBoxes(0, &media, nullptr), 1);
  EXPECT_EQ(pDoc->GetPage(0)->GetRect("MediaBox").right, 300);
  EXPECT_EQ(pDoc->GetPage(1)->GetRect("MediaBox").right, 612);
  // Both boxes null: no change, the events still come.
  events_.log.clear();
  EXPECT_EQ(doc_->SetPageBoxes(0, nullptr, nullptr), 0);
  EXPECT_EQ(events_.log, (std::vector<std::string>{"will box 0 0", "will modify 0 1", "did box 0 0"}));
}

TEST_F(PageOperationsTest, PageObjectsFollowInsertedDeletedAndSwappedPages) {
  // Only these two page objects are made. The other places stay empty, so the moves below are
  // tested with gaps among the page objects.
  IPDE_PEPage* pFive = doc_->GetPage(5);
  IPDE_PEPage* pTwo = doc_->GetPage(2);
  // Three copies of the first page go in at 2, so the object at 5 moves to 8 and the one at 2 to
  // 5. The document now has 13 pages.
  ASSERT_EQ(doc_->DuplicatePages(2, Ints({0, 0, 0}), Ints({0, 0, 0})), 1);
  EXPECT_EQ(pFive->GetPageIndex(), 8);
  EXPECT_EQ(doc_->GetPage(8), pFive);
  // A lone page object moves with its page.
  ASSERT_EQ(doc_->SwapPages(8, 12), 1);
  EXPECT_EQ(doc_->GetPage(12), pFive);
  EXPECT_EQ(pFive->GetPageIndex(), 12);
  // Only the pages actually deleted lose their objects (the last of the range).
  ASSERT_EQ(doc_->DeletePageRange(11, 5), 1);
  EXPECT_EQ(doc_->GetPageCount(), 11);
  EXPECT_EQ(doc_->GetPage(5), pTwo);
  ExpectPageObjectsInPlace();
}

// A label dictionary with the answers expected for it. In these rows hasLabels is 1 exactly when
// useLogical is 1 and trivial is 0. label4 is the label of page index 4, and found is the index
// for the text in find, or -1.
struct LabelCase {
  const char* name;
  const char* labels;  // the catalog's PageLabels, or "" for none
  int useLogical;
  int trivial;
  int hasLabels;
  const char* label4;
  const char* find;
  int found;
};

TEST_F(PageOperationsTest, PageLabels) {
  // Decimal labels starting at 1 equal the page numbers and count as no labels. The empty /Kids
  // tree is the opposite case: it counts as labels, yet offers none for page 4, which falls back
  // to "5".
  const LabelCase rows[] = {
      {"none", "", 1, 1, 0, "5", "3", 2},
      {"trivial decimal", "<< /Nums [0 << /S /D /St 1 >>] >>", 1, 1, 0, "5", "5", 4},
      {"roman", "<< /Nums [0 << /S /r >>] >>", 1, 0, 1, "v", "iii", 2},
      {"roman, logical numbers off", "<< /Nums [0 << /S /r >>] >>", 0, 0, 0, "5", "3", 2},
      {"prefixed", "<< /Nums [0 << /S /D /P (A-) >>] >>", 1, 0, 1, "A-5", "A-2", 1},
      {"kids", "<< /Kids [] >>", 1, 0, 1, "5", "x", -1},
  };
  // Parses the text as object 1 of a tiny PDF, so that a row can be written in PDF syntax. doc_ is
  // read at each call, so the labels reach the document opened last.
  auto setLabels = [this](const char* labels) {
    CPDF_Parser parser;
    const std::string text = std::string("%PDF-1.7\n1 0 obj\n") + labels + "\nendobj\ntrailer\n<< /Root 1 0 R >>\n";
    ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(text.data()), text.size()), 0u);
    // The parser and its document end with this function, so the catalog is given a clone.
    CPDF_Object* pLabels = parser.GetDocument()->GetIndirectObject(1)->Clone(TRUE);
    doc_->GetPDFDocument()->GetRoot()->SetAt("PageLabels", pLabels);
  };
  for (const LabelCase& row : rows) {
    SCOPED_TRACE(row.name);
    Open();
    if (*row.labels)
      setLabels(row.labels);
    EXPECT_EQ(doc_->CheckPageLabels(), row.trivial);
    // The result of the check is handed to the document before the label object is made, since the
    // answers of that object are compared with it.
    doc_->SetPageLabelsValid(row.trivial);
    CPE_PageLabel labels(doc_, row.useLogical);
    // Nothing is found before the caches are built.
    EXPECT_EQ(labels.FindPage(CFX_WideString::FromUTF8(row.find)), -1);
    labels.BuildCaches();
    EXPECT_EQ(labels.UseLabels(), row.hasLabels);
    EXPECT_EQ(labels.GetLabel(4).UTF8Encode(), row.label4);
    EXPECT_EQ(labels.FindPage(CFX_WideString::FromUTF8(row.find)), row.found);
  }
  // The document's own caches follow its page count.
  Open();
  doc_->GetPageLabelService()->BuildCaches();
  EXPECT_EQ(doc_->GetPageIndexFromLabel(CFX_WideString(u"10")), 9);
  // Eight pages remain. Without another BuildCaches call, "10" must no longer be found and "8"
  // must lead to index 7.
  ASSERT_EQ(doc_->DeletePageRange(0, 2), 1);
  EXPECT_EQ(doc_->GetPageIndexFromLabel(CFX_WideString(u"10")), -1);
  EXPECT_EQ(doc_->GetPageIndexFromLabel(CFX_WideString(u"8")), 7);

  // "CheckLogicalPage" counts as it stood when the document was made: turned
  // on later, it does not bring the labels to a document made without it.
  int& useLogical = CPE_Preferences::Get().m_bCheckLogicalPage;
  const int saved = useLogical;
  useLogical = 0;
  Open();
  useLogical = 1;
  setLabels("<< /Nums [0 << /S /r >>] >>");
  doc_->RefreshPageLabels();
  doc_->GetPageLabelService()->BuildCaches();
  EXPECT_EQ(doc_->HasPageLabels(), 0);
  CFX_WideString label;
  EXPECT_EQ(doc_->GetPageLabel(label, 4).UTF8Encode(), "5");
  useLogical = saved;
}

// Says that a merge concerns signatures, answers the prompt with a number the test sets, and
// counts the preparations. The default answer 2 stops the insert, 6 lets it go on.
class FakeSignatures : public IPDE_SignatureService {
 public:
  int QueryMerge(CPDF_Document*, CPDF_Document*) override { return 1; }
  int ShowMergePrompt(HWND) override { return answer; }
  void PrepareMerge(CPDF_Document*, CPDF_Document*) override { ++prepared; }
  int answer = 2;
  int prepared = 0;
};

TEST_F(PageOperationsTest, TheSignatureServicesPromptCanCancelAnInsertBeforeAnyChange) {
  FakeSignatures service;
  app_->SetSignatureService(&service);
  PDE_InsertPagesRequest r;
  r.nPosition = 2;
  r.pSource = other_->GetDocument();
  r.pages = Words({0});
  // Asks for the prompt. The same request is used for both runs, so only the service's answer
  // differs between them.
  r.bAsk = 1;
  events_.log.clear();
  EXPECT_EQ(doc_->InsertPagesFromFile(r), 0);
  EXPECT_TRUE(events_.log.empty());
  EXPECT_EQ(doc_->GetPageCount(), 10);
  service.answer = 6;
  EXPECT_EQ(doc_->InsertPagesFromFile(r), 1);
  // One preparation over both runs: the cancelled insert must not have reached PrepareMerge.
  EXPECT_EQ(service.prepared, 1);
  EXPECT_EQ(doc_->GetPageCount(), 11);
  // The service is a local variable, so the application must let go of it before it is destroyed.
  app_->SetSignatureService(nullptr);
}

// Every corpus file that opens, inserted whole into the fixture and saved,
// passes qpdf --check. Files that qpdf itself finds damaged are left out
// (their own objects carry the damage over); files it reads with warnings
// may keep their warnings.
TEST_F(PageOperationsTest, EveryCorpusFileInsertedWholeSavesClean) {
  const std::vector<std::string> files = ListCorpusPdfs();
  if (files.empty())
    GTEST_SKIP() << "no corpus";
  // Failures are collected and compared at the end, so one bad file does not hide those after it.
  std::vector<std::string> bad;
  int inserted = 0;
  for (const std::string& file : files) {
    // A file qpdf finds damaged is left out; one it reads with warnings must
    // at least come out without errors.
    const int sourceStatus = QpdfCheck(file).status;
    // qpdf exits with 0 for a file without complaints and 3 for one with warnings only.
    if (sourceStatus != 0 && sourceStatus != 3)
      continue;
    CPDF_Parser parser;
    if (parser.StartParse(file.c_str()) != 0 || !parser.GetDocument() || parser.GetDocument()->GetPageCount() <= 0)
      continue;
    Open();
    CPDF_Document* pSource = parser.GetDocument();
    PDE_InsertPagesRequest r;
    r.nPosition = 5;
    r.pSource = pSource;
    // Page indexes are WORDs, so the list ends at index 65534, and a longer source is inserted
    // only up to there.
    for (int i = 0; i < pSource->GetPageCount() && i < 0xFFFF; ++i)
      r.pages.Add(static_cast<WORD>(i));
    r.bOutlines = 1;
    r.fileName = CFX_WideString(u"corpus.pdf");
    if (doc_->InsertPagesFromFile(r) != 1) {
      bad.push_back(file + ": not inserted");
      continue;
    }
    ++inserted;
    const std::vector<std::string> foreign = ReferencesIntoOtherDocuments(doc_->GetPDFDocument());
    if (!foreign.empty())
      bad.push_back(file + ": refers into the source at " + foreign[0]);
    const std::string out = Path("corpus-out.pdf");
    if (!SaveDocument(doc_->GetPDFDocument(), out)) {
      bad.push_back(file + ": not saved");
      continue;
    }
    const ToolResult check = QpdfCheck(out);
    // Warnings are accepted only if the source had them too: a source with 0 whose result gives 3
    // is a failure, since the insert brought the warning in.
    if (check.status != 0 && !(sourceStatus == 3 && check.status == 3))
      bad.push_back(file + ": " + check.output.substr(0, 300));
  }
  // Keeps the test from passing because nearly all files were skipped above.
  EXPECT_GT(inserted, 100);
  EXPECT_EQ(bad, std::vector<std::string>());
}

}  // namespace
}  // namespace fvtest
