/*
 * Builds small PDF files in memory, parses them, and checks which objects a walk over the page
 * tree gathers for a resource category, and which type name a loaded font reports. The files are
 * written as lists of object bodies numbered from 1 in order, so "2 0 R" in a body means the
 * second string of its list. The document is reached through the parser, so the tests keep the
 * parser alive while they use the collected pointers. The walk can also change the document: a
 * font written directly inside a resource dictionary gets an object number and leaves a reference
 * in its place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ui/fonts/document_resources.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/needs.h"
#include "testing/pdf_bytes.h"

namespace {

// StartParse reports success as 0, and a non-zero code becomes a null parser here. Callers have to
// test for null before they ask for the document.
std::unique_ptr<CPDF_Parser> Open(const std::string& bytes) {
  auto parser = std::make_unique<CPDF_Parser>();
  if (parser->StartParse(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()) != 0)
    return nullptr;
  return parser;
}

// The /BaseFont names of what the collection lists for "Font".
std::vector<std::string> FontNames(const std::vector<std::string>& bodies) {
  auto parser = Open(fvtest::MakePdfBytes(bodies));
  // A file that does not parse yields one name that no table row expects. With an empty list
  // instead, the "no Pages" row would pass on a parse failure.
  if (!parser)
    return {"<unreadable>"};
  std::vector<CPDF_Object*> objects;
  CollectDocumentResources(parser->GetDocument(), "Font", &objects);
  std::vector<std::string> names;
  for (CPDF_Object* pObj : objects) {
    CPDF_Dictionary* pDict = pObj->AsDictionary();
    names.push_back(pDict ? pDict->GetString("BaseFont").c_str() : "<not a dictionary>");
  }
  // The rows give their names in sorted order, so the comparison covers which fonts were found and
  // how often, not the order of the walk. Sorting keeps duplicates, so two equal fonts still show
  // as two names.
  std::sort(names.begin(), names.end());
  return names;
}

std::string Font(const char* name) { return std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + name + " >>"; }

// The stream is empty to agree with /Length 0; the walk is tested on the resource dictionary
// alone.
std::string Form(const std::string& resources) {
  return "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources " + resources + " /Length 0 >>\nstream\n\nendstream";
}

}  // namespace

// Inserting a body into a row shifts the numbers of those after it, so the references must be
// changed too. In the third row, object 4 is a form with font 5, and 7 is a form nested in it with
// font 8, which image 6 names as well; only font 5 is expected. In the loop row, object 3 lists
// its parent and itself as kids, yet its font comes out once.
TEST(DocumentResources, CollectionTable) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* what;
    std::vector<std::string> bodies;
    Names expected;
  } cases[] = {
      {"no Pages", {"<< /Type /Catalog >>"}, {}},
      {"a shared font once, two equal fonts twice",
       {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 5 0 R /F2 6 0 R >> >> >>",
        "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 5 0 R /F3 7 0 R >> >> >>", Font("Shared"),
        Font("Twin"), Font("Twin")},
       {"Shared", "Twin", "Twin"}},
      {"a font in a form, none from a nested form, none from an image or a direct form",
       {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /Resources << /XObject << /X1 4 0 R /Im 6 0 R /D << /Subtype /Form "
        "/Resources << /Font << /F << /Type /Font /BaseFont /Direct >> >> >> >> >> >> >>",
        Form("<< /Font << /F 5 0 R >> /XObject << /N 7 0 R >> >>"), Font("InForm"),
        "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /Resources << /Font << /F 8 0 R >> >> /Length 0 >>\n"
        "stream\n\nendstream",
        Form("<< /Font << /F 8 0 R >> >>"), Font("Nested")},
       {"InForm"}},
      {"root and intermediate resources",
       {"<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 /Resources << /Font << /R 5 0 R >> >> >>",
        "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] /Count 1 /Resources << /Font << /M 6 0 R >> >> >>",
        "<< /Type /Page /Parent 3 0 R >>", Font("Root"), Font("Middle")},
       {"Middle", "Root"}},
      {"null values and missing objects",
       {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /Resources << /Font << /A null /B 99 0 R /C 4 0 R /D << /BaseFont /Inline >> >> >> >>",
        Font("Real")},
       {"Inline", "Real"}},
      {"a Kids loop ends",
       {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 1 /Resources << /Font << /F 4 0 R >> >> >>", Font("Loop")},
       {"Loop"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FontNames(c.bodies), c.expected) << c.what;
}

// The third row is the reverse of the second: a Type 1 program declared as TrueType still has to
// report Type1. The font programs come from installed packages, so the test first requires those.
TEST(DocumentResources, ActualFontTypeFollowsTheFaceKind) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-dejavu-core"));
  ASSERT_TRUE(fvtest::NeedPackage("fonts-urw-base35"));
  auto read = [](const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  struct Case {
    const char* file;
    const char* key;
    const char* subtype;
    const char16_t* expected;
  } cases[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "FontFile2", "TrueType", u"TrueType"},
      // The declared type plays no part: only the face's kind counts.
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "FontFile2", "Type1", u"TrueType"},
      {"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", "FontFile", "TrueType", u"Type1"},
  };
  for (const Case& c : cases) {
    const std::string program = read(c.file);
    // A path that cannot be read gives an empty string, which would otherwise be embedded as an
    // empty font program.
    ASSERT_FALSE(program.empty()) << c.file;
    // /Length has to match the byte count of the program, because binary font data can hold any
    // sequence of bytes.
    std::string fontFile = std::string("<< /Length ") + std::to_string(program.size()) +
                           "" + " >>\nstream\n" +
                           program + "\nendstream";
    auto parser = Open(fvtest::MakePdfBytes(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>",
         std::string("<< /Type /Font /Subtype /") + c.subtype + " /BaseFont /Test /FontDescriptor 4 0 R >>",
         std::string("<< /Type /FontDescriptor /FontName /Test /Flags 32 /") + c.key + " 5 0 R >>", fontFile}));
    ASSERT_TRUE(parser);
    CPDF_Document* pDoc = parser->GetDocument();
    // Object 3 is the third body, the font. It leads to descriptor 4, which leads to the font
    // program in object 5.
    CPDF_Object* pObj = pDoc->GetIndirectObject(3);
    ASSERT_TRUE(pObj && pObj->AsDictionary());
    CPDF_Font* pFont = CPDF_Font::LoadFont(pDoc, pObj->AsDictionary());
    ASSERT_NE(pFont, nullptr) << c.file;
    CFX_WideString type;
    GetActualFontType(pFont, type);
    EXPECT_EQ(type, CFX_WideString(c.expected)) << c.file << " as " << c.subtype;
  }
  // Starting from a value that is no valid answer shows that the output is written even for a null
  // font.
  CFX_WideString none = u"x";
  GetActualFontType(nullptr, none);
  EXPECT_EQ(none, CFX_WideString(u"Type1"));
}

TEST(DocumentResources, AFontWrittenInsideTheResourcesBecomesAnIndirectObjectInPlace) {
  auto parser = Open(fvtest::MakePdfBytes(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /Resources << /Font << /D << /Type /Font /Subtype /Type1 /BaseFont /Inline >> "
       "/R 4 0 R >> >> >>",
       Font("Real")}));
  ASSERT_TRUE(parser);
  CPDF_Document* pDoc = parser->GetDocument();
  // This is the document's own dictionary, not a copy, so the entry replaced by the walk can be
  // seen through the same pointer afterwards.
  CPDF_Dictionary* pFonts = pDoc->GetPage(0)->GetDict("Resources")->GetDict("Font");
  CPDF_Object* pInline = pFonts->GetElement("D");
  ASSERT_TRUE(pInline && pInline->AsDictionary());
  // Number 0 marks an object written in place, which is the state the walk has to change.
  ASSERT_EQ(pInline->GetObjNum(), 0u);

  std::vector<CPDF_Object*> objects;
  CollectDocumentResources(pDoc, "Font", &objects);
  ASSERT_EQ(objects.size(), 2u);
  // The same object, now numbered and owned by the document; the entry
  // refers to it.
  EXPECT_NE(std::find(objects.begin(), objects.end(), pInline), objects.end());
  const DWORD objnum = pInline->GetObjNum();
  ASSERT_NE(objnum, 0u);
  EXPECT_EQ(pDoc->GetIndirectObject(objnum), pInline);
  // GetElement returns the raw entry, which is now a reference, while GetDict follows it. Code
  // that reads the font through GetDict sees the same dictionary before and after the walk.
  CPDF_Object* pEntry = pFonts->GetElement("D");
  ASSERT_TRUE(pEntry && pEntry->IsReference());
  EXPECT_EQ(pEntry->GetDirect(), pInline);
  EXPECT_EQ(pFonts->GetDict("D")->GetString("BaseFont"), "Inline");
  EXPECT_EQ(pDoc->GetIndirectObject(4)->GetObjNum(), 4u);

  // A second walk finds the same two objects and registers nothing more.
  const DWORD last = pDoc->GetLastObjNum();
  std::vector<CPDF_Object*> again;
  CollectDocumentResources(pDoc, "Font", &again);
  // Compared as sets, since the order of the two objects is not what is being checked.
  EXPECT_EQ(std::set<CPDF_Object*>(again.begin(), again.end()), std::set<CPDF_Object*>(objects.begin(), objects.end()));
  EXPECT_EQ(pDoc->GetLastObjNum(), last);
}
