// Flattening a page into a page of another document whose content is the
// page form "F" and the annotation form "FFT<n>".

#include <gtest/gtest.h>

#include <set>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Reference.h"
#include "pagedesign/source/CPE_FlatBasic.h"
#include "pagedesign/tests/source_fixtures.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

using pdtest::Data;
using pdtest::OnePagePdf;
using pdtest::Stream;

// A square annotation with a normal appearance of the given box and matrix.
std::string Square(const std::string& rect, const std::string& apRef, const std::string& flags = "") {
  // The flags go in as raw dictionary text between /Rect and /AP, so a caller passes a whole entry
  // such as "/F 2". apRef must be an indirect reference to a form stream.
  return "<< /Type /Annot /Subtype /Square /Rect " + rect + " " + flags + " /AP << /N " + apRef + " >> >>";
}

// Owns both documents. The page and xobjects pointers lead into dest and are valid as long as this
// struct lives, so tests keep the unique_ptr while they look at forms.
struct Flattened {
  std::unique_ptr<pdtest::OpenPdf> source;
  CPDF_Document dest;
  CPDF_Dictionary* page = nullptr;
  CPDF_Dictionary* xobjects = nullptr;
  std::string content;
  CPDF_Stream* Form(const char* name) const { return xobjects ? xobjects->GetStream(name) : nullptr; }
};

// Flattens the first page of the given bytes into a new document and gathers what the tests
// inspect. A failed open, creation or flattening gives null, and a missing page or resource leaves
// its pointer null, which is why the tests assert before they dereference.
std::unique_ptr<Flattened> Flatten(const std::string& bytes) {
  auto out = std::make_unique<Flattened>();
  out->source = pdtest::Open(bytes);
  if (!out->source || !out->dest.CreateNewDoc()) return nullptr;
  CPE_FlatBasic flat;
  if (!flat.FlattenPage(0, out->source->doc(), &out->dest)) return nullptr;
  out->page = out->dest.GetPage(0);
  CPDF_Dictionary* res = out->page ? out->page->GetDict("Resources") : nullptr;
  out->xobjects = res ? res->GetDict("XObject") : nullptr;
  out->content = Data(out->page ? out->page->GetStream("Contents") : nullptr);
  return out;
}

// The box of 50 by 25 sets the scale factors expected below: an annotation rectangle of 100 by 50
// needs a factor of 2 both ways.
const std::string kAppearance = Stream("/Type /XObject /Subtype /Form /BBox [0 0 50 25]", "0 0 1 rg 0 0 50 25 re f");

TEST(PageFlattening, PageWithoutAnnotationsDrawsOnlyThePageForm) {
  auto f = Flatten(OnePagePdf("/MediaBox [0 0 300 400] /Rotate 90", "0 0 1 rg 10 10 50 50 re f"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->content, "q\n/F Do \nQ");
  ASSERT_TRUE(f->xobjects);
  EXPECT_EQ(f->xobjects->GetCount(), 1u);
  CPDF_Stream* form = f->Form("F");
  ASSERT_TRUE(form);
  EXPECT_EQ(Data(form), "0 0 1 rg 10 10 50 50 re f");
  EXPECT_EQ(form->GetDict()->GetString("Subtype"), "Form");
  // The form keeps the unturned page box of 300 by 400. The rotation is carried by the destination
  // page's /Rotate entry, so it is not worked into the form.
  EXPECT_EQ(form->GetDict()->GetRect("BBox"), CFX_FloatRect(0, 0, 300, 400));
  EXPECT_EQ(f->page->GetInteger("Rotate"), 90);
}

TEST(PageFlattening, OnlyDrawableAnnotationsAreNumberedAndDrawn) {
  struct Case {
    const char* name;
    std::string annots;  // the page's /Annots entries
    std::vector<std::string> extra;
    const char* annotForm;  // expected data of the annotation form
  };
  // The third case traced: the matrix sends (x, y) to (-y, x), so the 50 by 25 box becomes 25
  // wide, from -25 to 0, and 50 high. Filling 100 by 50 takes 100/25 = 4 and 50/50 = 1. The left
  // edge then lies at -25 * 4 = -100, and moving it to 100 needs the offset 200.
  const Case cases[] = {
      {"hidden and popup are not counted",
       "[6 0 R 7 0 R 8 0 R]",
       {kAppearance, Square("[100 100 200 150]", "5 0 R", "/F 2"), "<< /Type /Annot /Subtype /Popup /Rect [0 0 9 9] >>",
        Square("[100 100 200 150]", "5 0 R")},
       "q 2.000000 0 0 2.000000 100.000000 100.000000 cm /F0 Do Q\n"},
      {"a skipped drawable annotation uses up its number",
       "[6 0 R 7 0 R]",
       {kAppearance, "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] >>", Square("[0 0 50 25]", "5 0 R")},
       "q 1.000000 0 0 1.000000 0.000000 0.000000 cm /F1 Do Q\n"},
      {"a turned appearance exchanges width and height",
       "[6 0 R]",
       {Stream("/BBox [0 0 50 25] /Matrix [0 1 -1 0 0 0]", "0 g 0 0 50 25 re f"), Square("[100 100 200 150]", "5 0 R")},
       "q 4.000000 0 0 1.000000 200.000000 100.000000 cm /F0 Do Q\n"},
      {"an appearance state picks its stream",
       "[6 0 R]",
       {kAppearance, "<< /Type /Annot /Subtype /Widget /Rect [0 0 100 50] /AS /On /AP << /N << /Off 4 0 R /On 5 0 R >> >> >>"},
       "q 2.000000 0 0 2.000000 0.000000 0.000000 cm /F0 Do Q\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The extra bodies become objects 5 and up, after the page's content stream as object 4. The
    // references in the cases depend on this order, so inserting a body shifts every number after
    // it.
    auto f = Flatten(OnePagePdf("/MediaBox [0 0 612 792] /Annots " + c.annots, "0 g", c.extra));
    ASSERT_TRUE(f);
    // The annotation form is drawn with the identity matrix because each annotation's scale and
    // position already stand inside that form's own data.
    EXPECT_EQ(f->content, "q\n/F Do \nQ\nq 1 0 0 1 0 0 cm /FFT0 Do Q");
    CPDF_Stream* annotForm = f->Form("FFT0");
    ASSERT_TRUE(annotForm);
    EXPECT_EQ(Data(annotForm), c.annotForm);
    EXPECT_EQ(annotForm->GetDict()->GetString("Name"), "FRM");
  }
}

TEST(PageFlattening, MediaBoxComesFromThePageTheTreeOrLetter) {
  struct Case {
    std::string pageExtra, treeExtra;
    CFX_FloatRect expected;
  };
  // The first case gives both boxes and the page's wins. In the third, the tree's box has no area
  // and is treated like a missing one, so the Letter size of 612 by 792 is used.
  const Case cases[] = {
      {"/MediaBox [0 0 200 100]", "/MediaBox [0 0 595 842]", CFX_FloatRect(0, 0, 200, 100)},
      {"", "/MediaBox [0 0 595 842]", CFX_FloatRect(0, 0, 595, 842)},
      {"", "/MediaBox [0 0 0 0]", CFX_FloatRect(0, 0, 612, 792)},
      {"", "", CFX_FloatRect(0, 0, 612, 792)},
  };
  for (const Case& c : cases) {
    auto f = Flatten(OnePagePdf(c.pageExtra, "0 g", {}, c.treeExtra));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->page->GetRect("MediaBox"), c.expected) << c.pageExtra << " | " << c.treeExtra;
  }
}

TEST(PageFlattening, CaretAppearanceTakesTheAnnotationColour) {
  auto f = Flatten(OnePagePdf("/Annots [6 0 R]", "0 g",
                              {Stream("/BBox [0 0 10 10]", "0 0 1 RG 0 0 1 rg 0 0 m 5 10 l 10 0 l b"),
                               "<< /Type /Annot /Subtype /Caret /C [1 0 0] /Rect [0 0 10 10] /AP << /N 5 0 R >> >>"}));
  ASSERT_TRUE(f);
  // The names nest: the page draws FFT0, and FFT0 finds the appearance as F0 in its own resources,
  // not in the page's.
  CPDF_Dictionary* res = f->Form("FFT0")->GetDict()->GetDict("Resources");
  CPDF_Stream* caret = res->GetDict("XObject")->GetStream("F0");
  // Both the stroking (RG) and the filling (rg) colour are rewritten from /C, with four decimals.
  // The path operators after them must come through unchanged.
  EXPECT_EQ(Data(caret), "1.0000 0.0000 0.0000 RG 1.0000 0.0000 0.0000 rg 0 0 m 5 10 l 10 0 l b");
}

TEST(PageFlattening, SharedObjectsAreImportedOnceAndFreeNamesAreChosen) {
  // One image reached through two names; the page's own XObjects take FFT0
  // and FFT1, so the annotation form becomes FFT2.
  const std::string image = Stream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                   "/BitsPerComponent 8", "\x80");
  // Object 5 is the image, 6 the appearance and 7 the annotation. FFT0 and FFT1 end up in the
  // resources of form F, yet the search for a free name on the new page still passes over them.
  auto f = Flatten(OnePagePdf("/Resources << /XObject << /A 5 0 R /B 5 0 R /FFT0 6 0 R /FFT1 6 0 R >> >> /Annots [7 0 R]",
                              "/A Do /B Do", {image, kAppearance, Square("[0 0 50 25]", "6 0 R")}));
  ASSERT_TRUE(f);
  CPDF_Dictionary* pageFormXObjects = f->Form("F")->GetDict()->GetDict("Resources")->GetDict("XObject");
  // GetElement is used because the test needs the reference itself. Equal numbers prove one shared
  // copy, which comparing the resolved image data would not.
  const DWORD a = pageFormXObjects->GetElement("A")->AsReference()->GetRefObjNum();
  EXPECT_EQ(a, pageFormXObjects->GetElement("B")->AsReference()->GetRefObjNum());
  EXPECT_NE(a, 5u);  // a new number in the destination
  EXPECT_EQ(f->dest.GetIndirectObject(a)->GetDict()->GetString("Subtype"), "Image");
  EXPECT_TRUE(f->Form("FFT2"));
  EXPECT_EQ(f->content, "q\n/F Do \nQ\nq 1 0 0 1 0 0 cm /FFT2 Do Q");
}

TEST(PageFlattening, ContentStreamsAreJoinedWithALineFeed) {
  auto f = Flatten(pdtest::OnePagePdf("/Contents [4 0 R 5 0 R]", "0 g 0 0 10 10 re", {Stream("", "f")}));
  ASSERT_TRUE(f);
  // Without the line feed the streams would run together as "ref", one unknown operator in place
  // of "re" and "f", and nothing would be filled.
  EXPECT_EQ(Data(f->Form("F")), "0 g 0 0 10 10 re\nf");
}

TEST(PageFlattening, LongReferenceChainsAndCyclesImportWithoutDeepening) {
  // /Resources /Properties /P leads through 200,000 dictionaries, each
  // referring to the next; the last refers back to the first.
  constexpr int kLinks = 200000;
  std::vector<std::string> extra;
  extra.reserve(kLinks);
  // Link i is object i + 5 and points to object i + 6. The last one, i = 199999, points back to
  // object 5 and closes the cycle.
  for (int i = 0; i < kLinks; ++i)
    extra.push_back("<< /Next " + std::to_string(i + 1 < kLinks ? i + 6 : 5) + " 0 R >>");  // objects 5..
  auto f = Flatten(OnePagePdf("/Resources << /Properties << /P 5 0 R >> >>", "0 g", extra));
  ASSERT_TRUE(f);
  CPDF_Dictionary* props = f->Form("F")->GetDict()->GetDict("Resources")->GetDict("Properties");
  const DWORD first = props->GetElement("P")->AsReference()->GetRefObjNum();
  std::set<DWORD> seen;
  DWORD number = first;
  for (int i = 0; i < kLinks; ++i) {
    // A repeated number before the loop ends would mean that the copied cycle is shorter than the
    // source's.
    ASSERT_TRUE(seen.insert(number).second);
    CPDF_Object* link = f->dest.GetIndirectObject(number);
    ASSERT_TRUE(link && link->IsDictionary());
    number = link->GetDict()->GetElement("Next")->AsReference()->GetRefObjNum();
  }
  EXPECT_EQ(number, first);  // the cycle closes on the first copy
}

TEST(PageFlattening, FlattenPagesToFileWritesTheRangeWithTheMetadataAndReportsAFailedWrite) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
  // Objects 3 and 5 are the pages, 4 is the first page's content and 6 the metadata. The second
  // page has no /Contents at all, and its smaller box tells it apart in the output.
  auto source = pdtest::Open(fvtest::MakePdfBytes(
      {"<< /Type /Catalog /Pages 2 0 R /Metadata 6 0 R >>", "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>", Stream("", "0 0 1 rg 0 0 9 9 re f"),
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 50 50] >>", Stream("/Type /Metadata /Subtype /XML", xmp)}));
  ASSERT_TRUE(source);
  fvtest::ScopedTempDir dir;
  CPE_FlatBasic flat;
  // Page bounds count from 1 and may come in either order: 2 and 1 mean pages 1 to 2, written in
  // ascending order. The check on GetPage(1) below, which counts from 0, confirms that the second
  // page comes last.
  ASSERT_EQ(flat.FlattenPagesToFile(source->doc(), CFX_WideString::FromUTF8(dir.Child("out.pdf")), 2, 1), 1);
  const fvtest::ToolResult check = fvtest::QpdfCheck(dir.Child("out.pdf"));
  EXPECT_EQ(check.status, 0) << check.output;
  CPDF_Parser written;
  ASSERT_EQ(written.StartParse(dir.Child("out.pdf").c_str()), 0u);
  EXPECT_EQ(written.GetDocument()->GetPageCount(), 2);
  EXPECT_EQ(written.GetDocument()->GetPage(1)->GetRect("MediaBox"), CFX_FloatRect(0, 0, 50, 50));
  EXPECT_EQ(Data(written.GetDocument()->GetRoot()->GetStream("Metadata")), xmp);

  EXPECT_EQ(flat.FlattenPagesToFile(source->doc(), u"/nonexistent-folder/out.pdf", 0, 0), 0);
  EXPECT_EQ(flat.FlattenPagesToFile(source->doc(), CFX_WideString(), 0, 0), 1);
  EXPECT_EQ(flat.FlattenPages(source->doc(), nullptr, 0, 0), 0);
  CPDF_Document dest;
  dest.CreateNewDoc();
  // The bounds are put in order first, giving pages 1 to 3 of a document with two pages. The whole
  // run is refused instead of being cut to the pages that exist.
  EXPECT_EQ(flat.FlattenPages(source->doc(), &dest, 3, 1), 0);  // past the last page
}

// The metadata imported before a range that is then refused must not leave
// its object numbers behind for the next run into another document.
TEST(PageFlattening, ARefusedRangeLeavesNoImportsForTheNextRun) {
  const std::string xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
  auto source = pdtest::Open(fvtest::MakePdfBytes(
      {"<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /Properties << /M 5 0 R >> >> >>",
       Stream("/Type /Metadata /Subtype /XML /Shared 5 0 R", xmp), Stream("", "shared")}));
  ASSERT_TRUE(source);
  // One flattener serves both runs, since state kept inside it between runs is what this test
  // looks for.
  CPE_FlatBasic flat;
  // The document has one page, so the range 5 to 5 is refused. By then the metadata has been
  // imported, and with it the stream it shares with the page, object 5.
  ASSERT_EQ(flat.FlattenPagesToFile(source->doc(), CFX_WideString(), 5, 5), 0);
  CPDF_Document dest;
  ASSERT_TRUE(dest.CreateNewDoc());
  ASSERT_EQ(flat.FlattenPage(0, source->doc(), &dest), 1);
  CPDF_Dictionary* pRes = dest.GetPage(0)->GetDict("Resources");
  CPDF_Stream* pForm = pRes && pRes->GetDict("XObject") ? pRes->GetDict("XObject")->GetStream("F") : nullptr;
  ASSERT_NE(pForm, nullptr);
  CPDF_Dictionary* pProps = pForm->GetDict()->GetDict("Resources")->GetDict("Properties");
  ASSERT_NE(pProps, nullptr);
  // The page reaches object 5 through /Properties /M. If the first run's number mapping survived,
  // M would refer to a number from the discarded document and not to a copy of this stream.
  EXPECT_EQ(Data(pProps->GetStream("M")), "shared");
}

}  // namespace

namespace {

// A progress sink whose cancelling depends on how often Yield was called. The default limit is
// high enough for a three-page run to finish, and percents records what OnProgress was given.
class CountingSink : public IPE_FlatProgressSink {
 public:
  void Yield() override { ++yields; }
  BOOL IsCancelled() override { return yields > cancelAfter; }
  int yields = 0;
  int cancelAfter = 100;
  std::vector<int> percents;
};

// The cast is valid because each non-null sink these tests pass along with this callback is a
// CountingSink.
void OnProgress(IPE_FlatProgressSink* pSink, int percent) { static_cast<CountingSink*>(pSink)->percents.push_back(percent); }

TEST(PageFlattening, ProgressIsReportedPerPageAndCancelStopsTheRun) {
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>",
                                     "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 9 9] >>"};
  // The pages have neither contents nor a box of their own, so the box comes from the /Pages node.
  for (int i = 0; i < 3; ++i) bodies.push_back("<< /Type /Page /Parent 2 0 R >>");
  auto source = pdtest::Open(fvtest::MakePdfBytes(bodies));
  ASSERT_TRUE(source);
  CPDF_Document dest;
  dest.CreateNewDoc();
  CPE_FlatBasic flat;
  CountingSink sink;
  flat.SetProgress(&OnProgress, &sink);
  // Bounds of 0 and 0 select the whole document, hence three reports. Each is the finished share
  // in whole percent, rounded down: 100/3 gives 33 and 200/3 gives 66.
  EXPECT_EQ(flat.FlattenPages(source->doc(), &dest, 0, 0), 1);
  EXPECT_EQ(sink.percents, (std::vector<int>{33, 66, 100}));
  EXPECT_EQ(dest.GetPageCount(), 3);
  // The sink is let go after a completed run; a new one cancels before the
  // second page.
  CountingSink cancelling;
  // One yield is tolerated, since 1 > 1 is false. The second makes IsCancelled true, so the first
  // page is finished and reported as 33 before the run stops with 0.
  cancelling.cancelAfter = 1;
  flat.SetProgress(&OnProgress, &cancelling);
  EXPECT_EQ(flat.FlattenPages(source->doc(), &dest, 1, 3), 0);
  EXPECT_EQ(cancelling.percents, std::vector<int>{33});
  EXPECT_EQ(dest.GetPageCount(), 4);  // the page flattened before the cancel stays
  // A cancelled run keeps its sink, which goes on cancelling until replaced.
  EXPECT_EQ(flat.FlattenPages(source->doc(), &dest, 1, 1), 0);
  flat.SetProgress(nullptr, nullptr);
  EXPECT_EQ(flat.FlattenPages(source->doc(), &dest, 1, 1), 1);
  // All runs append to the same destination: 3 pages, then 1 before the cancel, none from the run
  // that the old sink stopped, and 1 now.
  EXPECT_EQ(dest.GetPageCount(), 5);
}

}  // namespace
