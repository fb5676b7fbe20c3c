// Objects copied from one document into another inside the backend: each
// object once, cycles ended, numbers already mapped reused, blocked and
// missing objects null, streams with their stored bytes and a Length that
// fits them; the copy reads back through the engine's objects and saves
// into a sound file.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "engine/pdf/tests/PdfFixtures.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

std::string RawOf(CPDF_Object* obj) {
  std::vector<BYTE> raw;
  EXPECT_TRUE(obj && obj->IsStream() && obj->AsStream()->GetRawData(&raw));
  return std::string(raw.begin(), raw.end());
}

std::string DecodedOf(CPDF_Object* obj) {
  CPDF_StreamAcc acc;
  EXPECT_TRUE(obj && obj->IsStream() && acc.LoadAllData(obj->AsStream()));
  return std::string(acc.GetDataVector().begin(), acc.GetDataVector().end());
}

DWORD RefOf(CPDF_Dictionary* dict, const char* key) {
  CPDF_Object* obj = dict ? dict->GetElement(key) : nullptr;
  return obj && obj->IsReference() ? obj->AsReference()->GetRefObjNum() : 0;
}

// Page 3's resources (4) name one font twice (6), themselves (a cycle), the
// catalog and an object the file lacks; its contents (5) have an indirect
// Length (8); the form (7) names the page.
const char kHex[] = "48 65>";
std::string SourcePdf() {
  return pdftest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 200] >>",
      "<< /Type /Page /Parent 2 0 R /Resources 4 0 R /Contents 5 0 R >>",
      "<< /Font << /F1 6 0 R /F2 6 0 R >> /XObject << /X 7 0 R >> /Self 4 0 R /Cat 1 0 R /Gone 99 0 R >>",
      std::string("<< /Length 8 0 R /Filter /ASCIIHexDecode >>\nstream\n") + kHex + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Widths [0.5 true null (a\\)b)] >>",
      "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Page 3 0 R /Length 3 >>\nstream\n0 g\nendstream",
      "6",
  });
}

struct Copied {
  std::string pdf = SourcePdf();
  CPDF_Parser parser;
  CPDF_Document* source = nullptr;
  CPDF_Document target;
  DWORD targetPage = 0;
  std::map<DWORD, DWORD> map;
  std::vector<DWORD> roots;
  BOOL ok = FALSE;

  Copied() {
    EXPECT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
    source = parser.GetDocument();
    EXPECT_TRUE(target.CreateNewDoc());
    targetPage = target.CreateNewPage(0)->GetObjNum();
    target.FlushToBackend();
    // The page is already placed in the target; the catalog never goes.
    map[3] = targetPage;
    ok = target.CopyObjectsFrom(source, {4, 5, 4}, &map, {1}, &roots);
  }
};

TEST(BackendCopy, CopiesEachObjectOnceAndNamesWhatIsMappedBlockedOrMissing) {
  Copied copied;
  ASSERT_TRUE(copied.ok);
  ASSERT_EQ(copied.roots.size(), 3u);
  // A root asked for twice is one copy.
  EXPECT_EQ(copied.roots[0], copied.roots[2]);
  EXPECT_NE(copied.roots[0], 0u);
  CPDF_Document& target = copied.target;
  CPDF_Object* resources = target.GetIndirectObject(copied.roots[0]);
  ASSERT_TRUE(resources && resources->IsDictionary());
  CPDF_Dictionary* dict = resources->AsDictionary();
  EXPECT_EQ(RefOf(dict, "Self"), copied.roots[0]);
  EXPECT_FALSE(dict->GetElement("Cat")->IsReference());
  EXPECT_FALSE(dict->GetElement("Gone")->IsReference());
  CPDF_Dictionary* fonts = dict->GetDict("Font");
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(RefOf(fonts, "F1"), RefOf(fonts, "F2"));
  EXPECT_EQ(copied.map.at(6), RefOf(fonts, "F1"));
  CPDF_Dictionary* font = fonts->GetDict("F1");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetString("BaseFont"), "Helvetica");
  CPDF_Array* widths = font->GetArray("Widths");
  ASSERT_TRUE(widths && widths->GetCount() == 4);
  EXPECT_FLOAT_EQ(widths->GetNumber(0), 0.5f);
  EXPECT_EQ(widths->GetElement(1)->GetType(), PDFOBJ_BOOLEAN);
  EXPECT_EQ(widths->GetElement(2)->GetType(), PDFOBJ_NULL);
  EXPECT_EQ(widths->GetString(3), "a)b");
  // The form names the page already placed, not a copy of the source's.
  CPDF_Object* form = dict->GetDict("XObject")->GetElementValue("X");
  ASSERT_TRUE(form && form->IsStream());
  EXPECT_EQ(RefOf(form->GetDict(), "Page"), copied.targetPage);
  EXPECT_EQ(RawOf(form), "0 g");
  EXPECT_EQ(copied.map.count(1), 0u);
  EXPECT_EQ(copied.map.count(99), 0u);
}

TEST(BackendCopy, StreamsKeepTheirStoredBytesWithALengthThatFitsThem) {
  Copied copied;
  ASSERT_TRUE(copied.ok);
  CPDF_Object* contents = copied.target.GetIndirectObject(copied.roots[1]);
  ASSERT_TRUE(contents && contents->IsStream());
  EXPECT_EQ(RawOf(contents), kHex);
  EXPECT_EQ(contents->GetDict()->GetString("Filter"), "ASCIIHexDecode");
  // The indirect Length becomes the length of the bytes kept; its object
  // is not copied.
  CPDF_Object* length = contents->GetDict()->GetElement("Length");
  ASSERT_TRUE(length && length->IsNumber());
  EXPECT_EQ(length->GetInteger(), 6);
  EXPECT_EQ(copied.map.count(8), 0u);
}

TEST(BackendCopy, TheCopySavesIntoASoundFileThatReadsBackAlike) {
  Copied copied;
  ASSERT_TRUE(copied.ok);
  CPDF_Document& target = copied.target;
  CPDF_Dictionary* page = target.GetPage(0);
  ASSERT_NE(page, nullptr);
  page->SetAtReference("Resources", &target, copied.roots[0]);
  page->SetAtReference("Contents", &target, copied.roots[1]);
  fvtest::ScopedTempDir dir;
  const std::string path = dir.Child("copied.pdf");
  CPDF_Creator creator(&target);
  ASSERT_TRUE(creator.Create(path.c_str())) << creator.GetLastError().c_str();
  if (fvtest::HasTool("qpdf")) {
    const fvtest::ToolResult check = fvtest::QpdfCheck(path);
    EXPECT_EQ(check.status, 0) << check.output;
  }
  CPDF_Parser reread;
  ASSERT_EQ(reread.StartParse(path.c_str()), 0u);
  CPDF_Dictionary* saved = reread.GetDocument()->GetPage(0);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(DecodedOf(saved->GetElementValue("Contents")), "He");
  CPDF_Dictionary* resources = saved->GetDict("Resources");
  ASSERT_NE(resources, nullptr);
  EXPECT_EQ(resources->GetDict("Font")->GetDict("F2")->GetString("BaseFont"), "Helvetica");
}

TEST(BackendCopy, RefusesItselfAndAMissingSource) {
  CPDF_Document doc;
  ASSERT_TRUE(doc.CreateNewDoc());
  std::map<DWORD, DWORD> map;
  std::vector<DWORD> out;
  EXPECT_FALSE(doc.CopyObjectsFrom(&doc, {1}, &map, {}, &out));
  EXPECT_FALSE(doc.CopyObjectsFrom(nullptr, {1}, &map, {}, &out));
  EXPECT_TRUE(map.empty());
}

}  // namespace
