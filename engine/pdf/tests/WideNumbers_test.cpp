// Numbers are not cut: integers beyond 32 bits are read and written back as
// the file has them (the backend alone reads and writes 32 bits), and a
// count that the engine rebuilds is counted from the tree.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/pdf_object_numbers.h"
#include "engine/pdf/tests/PdfFixtures.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/string_writer.h"

namespace {

// A page tree claiming 9999999999 pages, and wide numbers in the Info
// dictionary (object 4).
std::string WideNumbersPdf() {
  return pdftest::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                            "<< /Type /Pages /Kids [3 0 R] /Count 9999999999 >>",
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
                            "<< /Big -9999999999 /List [1 12345678901 (99999999999) 2147483648] >>"},
                           "/Info 4 0 R");
}

int64_t Integer(CPDF_Object* obj) {
  return obj && obj->AsNumber() && obj->AsNumber()->IsInteger() ? obj->AsNumber()->GetInteger64() : 0;
}

// What qpdf shows of an object, without its white space.
std::string Shown(const std::string& pdf, int num) {
  std::string out;
  for (char c : fvtest::RunTool({"qpdf", "--show-object=" + std::to_string(num), pdf}).output)
    if (c != ' ' && c != '\n') out += c;
  return out;
}

}  // namespace

TEST(WideNumbers, IntegersBeyond32BitsAreWrittenBackAsRead) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  fvtest::ScopedTempDir dir;
  const std::string source = dir.Child("wide.pdf");
  ASSERT_TRUE(pdftest::WriteFile(source, WideNumbersPdf()));
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(source.c_str()), 0u);
  CPDF_Document* doc = parser.GetDocument();
  CPDF_Dictionary* pages = doc->GetRoot()->GetDict("Pages");
  EXPECT_EQ(Integer(pages->GetElementValue("Count")), 9999999999LL);
  EXPECT_EQ(pages->GetInteger("Count"), INT32_MAX);  // as an int: at most that
  EXPECT_EQ(Integer(doc->GetInfo()->GetElementValue("Big")), -9999999999LL);
  EXPECT_EQ(Integer(doc->GetInfo()->GetArray("List")->GetElement(1)), 12345678901LL);

  const struct {
    const char* name;
    DWORD flags;
  } writes[] = {{"full", 0}, {"object streams", FPDFCREATE_OBJECTSTREAM}, {"update", FPDFCREATE_INCREMENTAL}};
  for (const auto& w : writes) {
    SCOPED_TRACE(w.name);
    // The update writes the Info dictionary again (a number of it changed).
    doc->GetInfo()->SetAtInteger("Small", w.flags == FPDFCREATE_INCREMENTAL ? 7 : 0);
    const std::string saved = dir.Child(std::string(w.name) + ".pdf");
    CPDF_Creator creator(doc);
    ASSERT_TRUE(creator.Create(saved.c_str(), w.flags)) << creator.GetLastError().c_str();
    EXPECT_EQ(fvtest::QpdfCheck(saved).status, 0) << fvtest::QpdfCheck(saved).output;
    EXPECT_NE(Shown(saved, 2).find("/Count9999999999"), std::string::npos) << Shown(saved, 2);
    const std::string info = Shown(saved, 4);
    EXPECT_NE(info.find("/Big-9999999999"), std::string::npos) << info;
    EXPECT_NE(info.find("[112345678901(99999999999)2147483648]"), std::string::npos) << info;
    // Read back by the engine too.
    CPDF_Parser again;
    ASSERT_EQ(again.StartParse(saved.c_str()), 0u);
    EXPECT_EQ(Integer(again.GetDocument()->GetRoot()->GetDict("Pages")->GetElementValue("Count")), 9999999999LL);
  }
}

TEST(WideNumbers, ACountTheEngineRebuildsIsCountedFromTheTree) {
  const std::string pdf = WideNumbersPdf();
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Document* doc = parser.GetDocument();
  ASSERT_EQ(doc->GetPageCount(), 1);
  ASSERT_NE(doc->CreateNewPage(1), nullptr);
  EXPECT_EQ(Integer(doc->GetRoot()->GetDict("Pages")->GetElementValue("Count")), 2);
  ASSERT_TRUE(doc->DeletePage(0));
  EXPECT_EQ(Integer(doc->GetRoot()->GetDict("Pages")->GetElementValue("Count")), 1);
}

// The open reads for wide integers only the objects where the scan of the
// file found a run of digits that can be one; a run is found wherever it
// stands: at any place in the scan's blocks, at the file's end, across the
// ranges a large file is split into.
TEST(WideNumbers, TheScanFindsEveryRunThatCanBeAWideInteger) {
  const struct {
    const char* text;
    const char* run;  // the run found, or null
  } cases[] = {
      {"/A 2147483648 ", "2147483648"},
      {"/A 2147483647 ", nullptr},  // fits 32 bits
      {"[-2147483649]", "2147483649"},
      {"<00000000004294967296>", "00000000004294967296"},
      {"(12345678901)", "12345678901"},
      {"/A 123456789 ", nullptr},         // nine digits
      {"(D:20240101120000)", nullptr},    // inside a token
      {"/N99999999999 ", nullptr},        // part of a name
  };
  for (const auto& c : cases) {
    for (size_t before : {0, 1, 2, 3, 29, 30, 31, 64, 65}) {
      for (size_t after : {0, 1, 40}) {
        SCOPED_TRACE(std::string(c.text) + " after " + std::to_string(before) + " bytes, " + std::to_string(after) +
                     " bytes after it");
        const std::string text = std::string(before, ' ') + c.text + std::string(after, '\n');
        const std::vector<BYTE> bytes(text.begin(), text.end());
        std::vector<std::string> expected;
        if (c.run) expected.push_back(c.run);
        for (unsigned ranges : {1u, 2u, 5u, 13u}) {
          std::vector<std::string> found;
          for (const auto& [from, to] : engine::detail::ScanFileObjectsInRanges(bytes, ranges).wideDigitRuns)
            found.push_back(text.substr(from, to - from));
          EXPECT_EQ(found, expected) << ranges << " ranges";
        }
      }
    }
  }
}

// Wide values are looked for in a stream's dictionary only: its data, even
// when it reads as wide integers, is passed over and stays as written.
TEST(WideNumbers, AStreamsDictionaryIsRestoredAndItsDataLeftAlone) {
  const std::string data = "22222222222 33333333333 (44444444444)";
  const std::string pdf = pdftest::BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
       "<< /Length " + std::to_string(data.size()) + " /Big 12345678901 >>\nstream\n" + data + "\nendstream",
       "<< /After -9999999999 >>"});
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(reinterpret_cast<const BYTE*>(pdf.data()), pdf.size()), 0u);
  CPDF_Document* doc = parser.GetDocument();
  CPDF_Object* stream = doc->GetIndirectObject(4);
  ASSERT_TRUE(stream && stream->AsStream());
  EXPECT_EQ(Integer(stream->GetDict()->GetElementValue("Big")), 12345678901LL);
  std::vector<BYTE> raw;
  stream->AsStream()->GetRawData(&raw);
  EXPECT_EQ(std::string(raw.begin(), raw.end()), data);
  // The object after the stream is still reached.
  CPDF_Object* after = doc->GetIndirectObject(5);
  ASSERT_TRUE(after && after->GetDict());
  EXPECT_EQ(Integer(after->GetDict()->GetElementValue("After")), -9999999999LL);
}

// Each wide integer is written where it stands, matched with its object key
// by key and item by item: next to a reference whose generation reads as
// its cut value (4294967296 is cut to 0), after a small integer equal to its
// cut value (4294967297 is cut to 1), in a stream's dictionary whose Length
// the write makes direct, under a name with an escape, and as an object of
// its own; whether the file is written straight into its place, into a
// stream or packed into object streams.
TEST(WideNumbers, EachWideIntegerIsWrittenWhereItStands) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string data = "0 0 m 4294967296 0 l S";
  const std::string pdf = pdftest::BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Next 3 0 R /Stamp 4294967296 >>",
       "<< /Length 5 0 R /Big 12345678901 /Ref 3 0 R >>\nstream\n" + data + "\nendstream",
       std::to_string(data.size()), "<< /A [1 [2 4294967297] << /B#20C -4294967297 >>] /S (4294967296) >>",
       "163312838540"});
  fvtest::ScopedTempDir dir;
  const std::string source = dir.Child("wide.pdf");
  ASSERT_TRUE(pdftest::WriteFile(source, pdf));
  // What qpdf shows of each object, by number.
  const std::vector<std::pair<int, std::vector<std::string>>> expected = {
      {3, {"/Next30R", "/Stamp4294967296", "/Contents40R"}},
      {4, {"/Big12345678901", "/Ref30R"}},
      {6, {"/A[1[24294967297]<</B#20C-4294967297>>]", "/S(4294967296)"}},
      {7, {"163312838540"}},
  };
  const struct {
    const char* name;
    bool toFile;
    DWORD flags;
  } writes[] = {{"to a file", true, 0}, {"to a stream", false, 0}, {"object streams", true, FPDFCREATE_OBJECTSTREAM}};
  for (const auto& w : writes) {
    SCOPED_TRACE(w.name);
    CPDF_Parser parser;
    ASSERT_EQ(parser.StartParse(source.c_str()), 0u);
    const std::string saved = dir.Child(std::string(w.name) + ".pdf");
    CPDF_Creator creator(parser.GetDocument());
    if (w.toFile) {
      ASSERT_TRUE(creator.Create(saved.c_str(), w.flags)) << creator.GetLastError().c_str();
    } else {
      fvtest::StringWriter out;
      ASSERT_TRUE(creator.Create(&out, w.flags)) << creator.GetLastError().c_str();
      ASSERT_TRUE(pdftest::WriteFile(saved, out.bytes));
    }
    EXPECT_EQ(fvtest::QpdfCheck(saved).status, 0) << fvtest::QpdfCheck(saved).output;
    for (const auto& [num, parts] : expected) {
      const std::string shown = Shown(saved, num);
      for (const std::string& part : parts) EXPECT_NE(shown.find(part), std::string::npos) << num << ": " << shown;
    }
    // The stream's data stays as it was.
    const fvtest::ToolResult raw = fvtest::RunTool({"qpdf", "--show-object=4", "--raw-stream-data", saved});
    EXPECT_EQ(raw.output, data);
    CPDF_Parser again;
    ASSERT_EQ(again.StartParse(saved.c_str()), 0u);
    EXPECT_EQ(Integer(again.GetDocument()->GetIndirectObject(7)), 163312838540LL);
  }
}
