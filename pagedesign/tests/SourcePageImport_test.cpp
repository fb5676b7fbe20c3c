// Copying a page of a source document into a form XObject of another
// document: resources, joined content, copies of what they reach.

#include <gtest/gtest.h>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_Reference.h"
#include "pagedesign/source/source_page_import.h"
#include "pagedesign/tests/source_fixtures.h"

namespace {

using pdtest::Data;
using pdtest::OnePagePdf;
using pdtest::Stream;

// The stream is handed to the document by AddIndirectObject and the form keeps pointers to both.
// `form` is declared last so that it is destroyed before `doc`; keep that order.
struct Target {
  CPDF_Document doc;
  CPDF_Stream* stream = nullptr;
  std::unique_ptr<CPDF_Form> form;
  Target() {
    doc.CreateNewDoc();
    stream = new CPDF_Stream;
    doc.AddIndirectObject(stream);
    form = std::make_unique<CPDF_Form>(&doc, nullptr, stream);
  }
  // Null when the import wrote no Resources entry, so callers check the import's result before
  // they reach through it.
  CPDF_Dictionary* Resources() const { return stream->GetDict()->GetDict("Resources"); }
};

// 0 stands for a null pointer, a direct object and a cut reference alike. A check for 0 therefore
// says "refers to nothing", not that the key is gone.
DWORD RefNum(CPDF_Object* pObj) { return pObj && pObj->IsReference() ? pObj->AsReference()->GetRefObjNum() : 0; }

TEST(SourcePageImport, ContentStreamsAreJoinedAndSharedObjectsCopiedOnce) {
  // Two form XObjects of the page use one font.
  const std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  // Object 4 is the page's content and the listed extras count on from 5: "/B Do" is 5, the two
  // forms are 6 and 7, the font is 8.
  auto source = pdtest::Open(OnePagePdf(
      "/Contents [4 0 R 5 0 R] /Resources << /XObject << /A 6 0 R /B 7 0 R >> >>", "q /A Do Q",
      {Stream("", "/B Do"), Stream("/Subtype /Form /BBox [0 0 9 9] /Resources << /Font << /F 8 0 R >> >>", "0 g"),
       Stream("/Subtype /Form /BBox [0 0 9 9] /Resources << /Font << /F 8 0 R >> >>", "1 g"), font}));
  ASSERT_TRUE(source);
  Target t;
  ASSERT_EQ(ImportPageIntoForm(source->doc(), t.form.get(), 0), 1);
  // The newline between the parts keeps the last token of one stream from running into the first
  // token of the next.
  EXPECT_EQ(Data(t.stream), "q /A Do Q\n/B Do");
  CPDF_Dictionary* xobjects = t.Resources()->GetDict("XObject");
  CPDF_Stream* a = xobjects->GetStream("A");
  CPDF_Stream* b = xobjects->GetStream("B");
  ASSERT_TRUE(a && b);
  // The copy has to belong to the target, or it would depend on the source staying open.
  EXPECT_EQ(a->GetDocument(), &t.doc);
  EXPECT_EQ(Data(b), "1 g");
  // GetElement returns the reference itself where GetDict follows it, so the object number can be
  // compared. Equal numbers in A and B prove one font copy, not two alike.
  const DWORD fontA = RefNum(a->GetDict()->GetDict("Resources")->GetDict("Font")->GetElement("F"));
  EXPECT_NE(fontA, 0u);
  EXPECT_EQ(fontA, RefNum(b->GetDict()->GetDict("Resources")->GetDict("Font")->GetElement("F")));
  EXPECT_EQ(t.doc.GetIndirectObject(fontA)->GetDict()->GetString("BaseFont"), "Helvetica");
}

TEST(SourcePageImport, PageWithoutResourcesOrContentsGivesAnEmptyForm) {
  auto source = pdtest::Open(fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>",
                                                   "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] >>"}));
  ASSERT_TRUE(source);
  Target t;
  EXPECT_EQ(ImportPageIntoForm(source->doc(), t.form.get(), 0), 1);
  EXPECT_EQ(Data(t.stream), "");
  EXPECT_FALSE(t.Resources());
  // Page indexes start at 0 and this document has one page, so 5 is out of range.
  EXPECT_EQ(ImportPageIntoForm(source->doc(), t.form.get(), 5), 0);  // no such page
}

TEST(SourcePageImport, SignaturesPagesAndPageTreeNodesAreCut) {
  // Reached through references: cut to null references, the import goes on.
  auto source = pdtest::Open(OnePagePdf(
      "/Resources << /Properties << /Sig 5 0 R /Field 6 0 R /Page 3 0 R /Tree 2 0 R /Keep 7 0 R >> >>", "0 g",
      {"<< /Type /Sig /Filter /Adobe.PPKLite /Contents <00> >>",
       "<< /Type /Annot /Subtype /Widget /FT /Sig /Rect [0 0 1 1] >>", "<< /Type /OCG /Name (kept) /P 3 0 R >>"}));
  // The extras are 5 (signature), 6 (signature field) and 7 (layer); 2 and 3 are the page tree and
  // the page itself.
  ASSERT_TRUE(source);
  Target t;
  ASSERT_EQ(ImportPageIntoForm(source->doc(), t.form.get(), 0), 1);
  CPDF_Dictionary* props = t.Resources()->GetDict("Properties");
  for (const char* key : {"Sig", "Field", "Page", "Tree"}) EXPECT_EQ(RefNum(props->GetElement(key)), 0u) << key;
  CPDF_Dictionary* kept = props->GetDict("Keep");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->GetUnicodeText("Name"), CFX_WideString(u"kept"));
  // The cut also works below the first level: object 7 is copied, but its own /P to page 3 is not
  // followed.
  EXPECT_EQ(RefNum(kept->GetElement("P")), 0u);

  // A signature inside a direct dictionary: the entries on its way are
  // removed and the import fails, so that the caller gives it up.
  auto direct = pdtest::Open(OnePagePdf(
      "/Resources << /Properties << /A << /Inner << /Type /Sig /Contents <00> >> >> /B 5 0 R >> >>", "0 g",
      {"<< /Type /OCG /Name (b) >>"}));
  ASSERT_TRUE(direct);
  Target d;
  EXPECT_EQ(ImportPageIntoForm(direct->doc(), d.form.get(), 0), 0);
  // The signature sits under Properties, A and Inner, so the whole Properties entry goes, and the
  // harmless /B with it. Resources itself remains.
  EXPECT_FALSE(d.Resources()->KeyExist("Properties"));
}

TEST(SourcePageImport, LongReferenceChainImportsWithoutDeepening) {
  // Long enough that a copier calling itself once per link would run out of stack.
  constexpr int kLinks = 200000;
  std::vector<std::string> extra;
  extra.reserve(kLinks);
  // Link i becomes object i + 5 and names i + 6: the first is 5 and points to 6, the last is
  // 200004 and has no Next.
  for (int i = 0; i < kLinks; ++i)
    extra.push_back(i + 1 < kLinks ? "<< /Next " + std::to_string(i + 6) + " 0 R >>" : "<< /End true >>");
  auto source = pdtest::Open(OnePagePdf("/Resources << /Properties << /P 5 0 R >> >>", "0 g", extra));
  ASSERT_TRUE(source);
  Target t;
  ASSERT_EQ(ImportPageIntoForm(source->doc(), t.form.get(), 0), 1);
  CPDF_Object* link = t.Resources()->GetDict("Properties")->GetElement("P");
  int count = 0;
  // Walked in a loop for the same reason. The last link has no Next, so GetElement ends the walk
  // after counting it.
  while (link && link->IsReference()) {
    ASSERT_EQ(link->AsReference()->GetReferencedDocument(), &t.doc);
    CPDF_Dictionary* dict = link->AsReference()->GetTarget()->AsDictionary();
    ASSERT_TRUE(dict);
    ++count;
    link = dict->GetElement("Next");
  }
  EXPECT_EQ(count, kLinks);
}

}  // namespace

#include "engine/pdf/pdf_filters.h"

namespace {

TEST(SourcePageImport, StreamsDecodeOnlyUpToTheirLimit) {
  // 4 MB of zeros in a few kilobytes.
  const std::vector<BYTE> zeros(4 << 20, 0);
  std::vector<BYTE> packed;
  ASSERT_TRUE(PDF_FlateEncode(zeros.data(), zeros.size(), &packed));
  auto source = pdtest::Open(OnePagePdf(
      "", "0 g", {"<< /Filter /FlateDecode /Length " + std::to_string(packed.size()) + " >>\nstream\n" +
                      std::string(packed.begin(), packed.end()) + "\nendstream"}));
  ASSERT_TRUE(source);
  // Object 5 is the first extra object, after the page's content in 4.
  CPDF_Stream* bomb = source->doc()->GetIndirectObject(5)->AsStream();
  std::vector<BYTE> out;
  // The data decodes to 4194304 bytes, past the limit of 1048576: the result is -1 and no partial
  // data is left in `out`.
  EXPECT_EQ(ReadDecodedData(bomb, 1 << 20, &out), -1);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(ReadDecodedData(bomb, 8 << 20, &out), 1);
  EXPECT_EQ(out.size(), zeros.size());
}

}  // namespace

namespace {

TEST(SourcePageImport, AReferencedObjectIsCopiedOncePerMap) {
  auto source = pdtest::Open(OnePagePdf("", "0 g", {"<< /Type /OCG /Name (one) >>",
                                                     "<< /Inner << /Type /Sig /Contents <00> >> >>"}));
  ASSERT_TRUE(source);
  CPDF_Document target;
  target.CreateNewDoc();
  PDE_ObjectNumberMap map;
  // Two separate references to one source object. The import rewrites the reference it is given,
  // so a second one is needed to show that the map supplies the number.
  CPDF_Reference first(source->doc(), 5), second(source->doc(), 5);
  const DWORD number = ImportIndirectObject(&first, &target, &map);
  ASSERT_NE(number, 0u);
  EXPECT_EQ(ImportIndirectObject(&second, &target, &map), number);
  EXPECT_EQ(second.GetReferencedDocument(), &target);
  EXPECT_EQ(target.GetIndirectObject(number)->GetDict()->GetUnicodeText("Name"), CFX_WideString(u"one"));
  // A copy holding a signature in a direct dictionary is not referred to.
  CPDF_Reference failing(source->doc(), 6);
  EXPECT_EQ(ImportIndirectObject(&failing, &target, &map), 0u);
  // The failed reference is cut as well, so whoever holds it cannot point to a half-made copy.
  EXPECT_EQ(failing.GetRefObjNum(), 0u);
}

}  // namespace
