// Normalised resource names for a form made from a source page: renaming by
// kind, dropping what the content does not use, and the content following.

#include <gtest/gtest.h>

#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_Reference.h"
#include "pagedesign/source/source_pdf_page.h"
#include "pagedesign/tests/source_fixtures.h"

namespace {

using pdtest::Stream;

struct Renamed {
  std::unique_ptr<pdtest::OpenPdf> pdf;
  CPDF_Stream* form = nullptr;
  std::string content;
  std::string Keys(const char* category) const {
    CPDF_Dictionary* pDict = form->GetDict()->GetDict("Resources")->GetDict(category);
    std::string out;
    for (const CFX_ByteString& key : pDict ? pDict->GetKeys() : std::vector<CFX_ByteString>())
      out += std::string(out.empty() ? "" : " ") + key.c_str();
    return out;
  }
  DWORD Ref(const char* category, const char* key) const {
    CPDF_Object* p = form->GetDict()->GetDict("Resources")->GetDict(category)->GetElement(key);
    return p && p->IsReference() ? p->AsReference()->GetRefObjNum() : 0;
  }
};

// Object 5 is the form (resources and content as given); 6 and on are `extra`.
std::unique_ptr<Renamed> Rename(const std::string& resources, const std::string& content,
                                const std::vector<std::string>& extra = {}) {
  std::vector<std::string> objects = {Stream("/Type /XObject /Subtype /Form /BBox [0 0 9 9] /Resources " + resources,
                                             content)};
  objects.insert(objects.end(), extra.begin(), extra.end());
  auto out = std::make_unique<Renamed>();
  out->pdf = pdtest::Open(pdtest::OnePagePdf("", "0 g", objects));
  if (!out->pdf) return nullptr;
  out->form = out->pdf->doc()->GetIndirectObject(5)->AsStream();
  CPDF_Form form(out->pdf->doc(), nullptr, out->form);
  RenameFormResources(&form);
  out->content = pdtest::Data(out->form);
  return out;
}

const std::string kForm = Stream("/Type /XObject /Subtype /Form /BBox [0 0 1 1]", "0 g");
const std::string kImage = Stream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                  "/BitsPerComponent 8", "\x80");
const std::string kType1 = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
std::string Type0(int descendant) {
  return "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /Identity-H /DescendantFonts [" +
         std::to_string(descendant) + " 0 R] >>";
}

TEST(ResourceRenaming, EntriesGetTheNamesOfTheirKindAndTheContentFollows) {
  struct Case {
    const char* name;
    std::string resources, content;
    std::vector<std::string> extra;
    const char* category;
    const char* keys;
    const char* expected;
  };
  const Case cases[] = {
      {"page form and annotation form in dictionary order", "<< /XObject << /F 6 0 R /FFT0 7 0 R >> >>",
       "q\n/F Do \nQ\nq 1 0 0 1 0 0 cm /FFT0 Do Q", {kForm, kForm}, "XObject", "Fm0 Fm1",
       "q\n/Fm0 Do \nQ\nq 1 0 0 1 0 0 cm /Fm1 Do Q"},
      {"images and forms count apart", "<< /XObject << /a 6 0 R /b 7 0 R /c 6 0 R >> >>", "/a Do /b Do /c Do",
       {kImage, kForm}, "XObject", "Im0 Fm0 Im1", "/Im0 Do /Fm0 Do /Im1 Do"},
      {"an unused font is dropped", "<< /Font << /F1 6 0 R /F2 6 0 R >> >>", "BT /F2 12 Tf (x) Tj ET", {kType1},
       "Font", "T1_0", "BT /T1_0 12 Tf (x) Tj ET"},
      {"CID fonts by their first descendant", "<< /Font << /A 6 0 R /B 8 0 R >> >>", "BT /A 1 Tf /B 1 Tf ET",
       {Type0(7), "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X >>", Type0(7)}, "Font", "C2_0 C2_1",
       "BT /C2_0 1 Tf /C2_1 1 Tf ET"},
      {"a graphics state and its operator", "<< /ExtGState << /A << /CA 0.5 >> >> >>", "/A gs 0 0 1 1 re f", {},
       "ExtGState", "GS0", "/GS0 gs 0 0 1 1 re f"},
      {"names followed by a line feed, a comment or a delimiter",
       "<< /Font << /F1 6 0 R >> /ExtGState << /A << /CA 1 >> >> /Properties << /P << /X 1 >> >> >>",
       "BT /F1\n12 Tf (/F1 ) Tj ET /A%note\ngs /OC/P BDC EMC", {kType1}, "Font", "T1_0",
       "BT /T1_0\n12 Tf (/F1 ) Tj ET /GS0%note\ngs /OC/MC0 BDC EMC"},
      {"inline images: their colour space renamed, their data never",
       "<< /ColorSpace << /Cs1 /DeviceGray >> >>", "BI /W 6 /H 1 /CS/Cs1/BPC 8 ID /Cs1 \nEI /Cs1 cs", {},
       "ColorSpace", "CS0", "BI /W 6 /H 1 /CS/CS0/BPC 8 ID /Cs1 \nEI /CS0 cs"},
      {"an empty q Q pair at the start goes", "<< >>", "q\n\nQ 0 g", {}, "Font", "", " 0 g"},
      {"a single line feed keeps it", "<< >>", "q\nQ 0 g", {}, "Font", "", "q\nQ 0 g"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = Rename(c.resources, c.content, c.extra);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Keys(c.category), c.keys);
    EXPECT_EQ(r->content, c.expected);
  }
}

TEST(ResourceRenaming, ANameAlreadyTakenTradesPlacesSoEveryOperatorKeepsItsResource) {
  // B becomes GS0, which another state holds: the two trade, then that one
  // becomes GS1.
  auto r = Rename("<< /ExtGState << /B 6 0 R /GS0 7 0 R >> >>", "/B gs /GS0 gs",
                  {"<< /CA 0.5 >>", "<< /CA 0.25 >>"});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->content, "/GS1 gs /B gs");
  EXPECT_EQ(r->Ref("ExtGState", "GS1"), 6u);
  EXPECT_EQ(r->Ref("ExtGState", "B"), 7u);
}

TEST(ResourceRenaming, ACategoryPassUsesThePrefixItIsGiven) {
  CPDF_Dictionary resources;
  auto* pStates = new CPDF_Dictionary;
  pStates->SetAt("A", new CPDF_Dictionary);
  pStates->SetAt("B", new CPDF_Dictionary);
  resources.SetAt("ExtGState", pStates);
  const std::string text = "/A gs /B gs";
  std::vector<BYTE> content(text.begin(), text.end());
  RenameResourceCategory(&resources, &content, "ExtGState", "St");
  EXPECT_EQ(std::string(content.begin(), content.end()), "/St0 gs /St1 gs");
  EXPECT_TRUE(pStates->KeyExist("St0") && pStates->KeyExist("St1") && !pStates->KeyExist("A"));
  // A key that is no category of its own changes nothing.
  RenameResourceCategory(&resources, &content, "Font", "St");
  EXPECT_EQ(std::string(content.begin(), content.end()), "/St0 gs /St1 gs");
}

}  // namespace
