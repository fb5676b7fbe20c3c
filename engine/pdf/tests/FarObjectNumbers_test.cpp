// Object numbers a file claims beyond what its length can hold: the file is
// read renumbered, so the backend's table stays as long as the file can
// fill (it made and cleared one of 8 million entries, hundreds of MB, for a
// file of a few hundred bytes). A file whose sections read soundly keeps
// them (its far objects listed there, packed in object streams too); one
// whose table leaves them out is rebuilt.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/fx_engine_memory.h"
#include "engine/pdf/pdf_filters.h"
#include "engine/pdf/pdf_listed_objects.h"
#include "engine/pdf/pdf_object_numbers.h"
#include "engine/pdf/tests/PageTestSupport.h"
#include "engine/pdf/tests/PdfFixtures.h"
#include "testing/ScopedTempDir.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "testing/test_paths.h"
#include "testing/string_writer.h"

namespace {

// Objects written in the order given, the table built from their offsets
// ("start count" sections of consecutive numbers), startxref at the table.
std::string FileWith(const std::vector<std::pair<unsigned, std::string>>& objects, const std::string& trailer,
                     bool listEvery = true) {
  std::string out = "%PDF-1.4\n";
  std::vector<std::pair<unsigned, size_t>> offsets;
  for (const auto& [num, body] : objects) {
    offsets.push_back({num, out.size()});
    out += std::to_string(num) + " 0 obj\n" + body + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 1\n0000000000 65535 f \n";
  for (const auto& [num, offset] : offsets) {
    if (!listEvery && num > 100) continue;
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    out += std::to_string(num) + " 1\n" + entry;
  }
  out += "trailer\n<< " + trailer + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

struct Opened {
  CPDF_Parser parser;
  DWORD code = 0;
  explicit Opened(const std::string& bytes)
      : code(parser.StartParse(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size())) {}
  CPDF_Document* doc() { return parser.GetDocument(); }
};

const char kCatalog[] = "<< /Type /Catalog /Pages 2 0 R >>";
const char kPage[] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>";

}  // namespace

// Far objects keep what refers to them: a page numbered 7999999, in a table
// that lists it (a sparse table, valid: read through it, with no repair)
// and in one that leaves it out (a rebuild finds it); far numbers of the
// Info dictionary too.
TEST(FarObjectNumbers, FarObjectsAreReadUnderLowNumbers) {
  for (bool listed : {true, false}) {
    SCOPED_TRACE(listed ? "listed" : "left out of the table");
    const std::string file = FileWith({{1, kCatalog},
                                       {2, "<< /Type /Pages /Kids [7999999 0 R] /Count 1 >>"},
                                       {7999999, kPage},
                                       {8000000, "<< /Title (Far) /Gone 8000001 0 R >>"}},
                                      "/Size 8000001 /Root 1 0 R /Info 8000000 0 R", listed);
    ASSERT_LT(file.size(), 1000u);
    Opened opened(file);
    ASSERT_EQ(opened.code, PDFPARSE_ERROR_SUCCESS);
    CPDF_Document* doc = opened.doc();
    EXPECT_LT(doc->GetLastObjNum(), engine::detail::ObjectNumberBound(file.size()));
    ASSERT_EQ(doc->GetPageCount(), 1);
    EXPECT_EQ(doc->GetPage(0)->GetString("Type"), "Page");
    CPDF_Dictionary* info = doc->GetInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetString("Title"), "Far");
    // A reference to a far object the file does not hold reads as nothing.
    EXPECT_EQ(info->GetDict("Gone"), nullptr);
    EXPECT_EQ(opened.parser.IsRepaired(), !listed);
    // Read through the table, the copy is the file renumbered in place and
    // a table after it; rebuilt, a copy of the same length without one.
    std::vector<BYTE> copy;
    ASSERT_TRUE(engine::detail::RenumberFarObjects(std::vector<BYTE>(file.begin(), file.end()), &copy));
    EXPECT_EQ(copy.size() > file.size(), listed);
    EXPECT_EQ(std::string(copy.begin(), copy.end()).find("startxref") != std::string::npos, listed);
  }
}

// What is written of such a file is whole and sound; an update to the file
// is refused (it would follow bytes numbered otherwise) with the reason.
TEST(FarObjectNumbers, RenumberedFilesAreSavedInFull) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  const std::string file = FileWith({{1, kCatalog}, {2, "<< /Type /Pages /Kids [9000000 0 R] /Count 1 >>"},
                                     {9000000, kPage}},
                                    "/Size 9000001 /Root 1 0 R");
  Opened opened(file);
  ASSERT_EQ(opened.code, PDFPARSE_ERROR_SUCCESS);
  {
    fvtest::StringWriter out;
    CPDF_Creator creator(opened.doc());
    EXPECT_FALSE(creator.Create(&out, FPDFCREATE_INCREMENTAL));
    EXPECT_NE(std::string(creator.GetLastError().c_str()).find("renumbered"), std::string::npos);
  }
  fvtest::ScopedTempDir dir;
  const std::string saved = dir.Child("saved.pdf");
  CPDF_Creator creator(opened.doc());
  ASSERT_TRUE(creator.Create(saved.c_str()));
  const fvtest::ToolResult check = fvtest::QpdfCheck(saved);
  EXPECT_EQ(check.status, 0) << check.output;
  Opened again(pdftest::ReadFile(saved));
  ASSERT_EQ(again.code, PDFPARSE_ERROR_SUCCESS);
  EXPECT_EQ(again.doc()->GetPageCount(), 1);
  EXPECT_LT(again.doc()->GetLastObjNum(), 100u);
}

// Only far claims change anything, and never strings, comments or stream
// data; a large file may claim as many objects as it has bytes.
TEST(FarObjectNumbers, OnlyFarClaimsAreRenumbered) {
  const std::string stream = "stream\n7999999 0 R 7999999 0 obj\nendstream";
  struct Case {
    const char* name;
    std::string file;
    bool renumbered;
    bool scanOnly = false;  // the opening scan tells, without the full reading
  };
  const std::string near = FileWith({{1, kCatalog}}, "/Root 1 0 R");
  const Case cases[] = {
      {"sound", FileWith({{1, kCatalog}, {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"}, {3, kPage}},
                         "/Size 4 /Root 1 0 R"),
       false, true},
      {"a sound cross-reference stream index",
       FileWith({{1, kCatalog}, {2, "<< /Type /XRef /Index [0 3] /W [1 2 1] >>"}}, "/Root 1 0 R"), false, true},
      // What a backward reading of a header cannot tell (a comment or string
      // the lexer passes over) is read in full.
      {"a far header, a comment before its keyword", near + "7999999 0 % 1 2\nobj (far) endobj\n", true},
      {"a far header, a comment between its numbers", near + "7999999 %c\n0 obj (far) endobj\n", true},
      // (Inside an object, where strings are strings.)
      {"a far header, a string before its keyword", near + "5 0 obj\n7999999 0 (x) obj (far) endobj\n", true},
      {"a far header, a hexadecimal string before its keyword", near + "5 0 obj\n7999999 0 <41> obj (far) endobj\n",
       true},
      // Between objects the repair reads no strings: a parenthesis or '<'
      // there hides nothing from it.
      {"a far object after a parenthesis between objects", near + "(\n7999999 0 obj\n(far)\nendobj\n)\n", true},
      {"a far object after a '<' between objects", near + "<\n7999999 0 obj\n(far)\nendobj\n>\n", true},
      {"far numbers in a string, a comment and stream data",
       FileWith({{1, kCatalog}, {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /T (7999999 0 obj) >>"},
                 {3, "<< /Length 25 >>\n" + stream}, {4, "% 7999999 0 obj\n5"}},
                "/Size 5 /Root 1 0 R"),
       false},
      // The backend makes no table of a claimed size alone.
      {"a far size", FileWith({{1, kCatalog}}, "/Size 8388607 /Root 1 0 R"), false},
      {"a far table section", FileWith({{1, kCatalog}}, "/Root 1 0 R") + "xref\n7999999 2\n", true},
      {"a far cross-reference stream index", FileWith({{1, kCatalog}, {2, "<< /Type /XRef /Index [0 2 7999999 1] >>"}},
                                                      "/Root 1 0 R"),
       true},
      // A string left open swallows the rest of the tokens, "startxref" too.
      {"a far object before a string left open",
       FileWith({{1, kCatalog}, {7999999, "(far"}}, "/Root 1 0 R"), true},
      // Objects after a string or stream that never ends are still seen.
      {"a far object after a string left open", FileWith({{1, "(open"}, {7999999, "(far)"}}, "/Root 1 0 R"), true},
      {"a far object after a stream left open",
       FileWith({{1, "<< /Length 9 >>\nstream\nno end"}, {7999999, "(far)"}}, "/Root 1 0 R"), true},
      {"a far object, stream data kept",
       FileWith({{1, kCatalog}, {3, "<< /Length 25 >>\n" + stream}, {7999999, "(far)"}}, "/Root 1 0 R"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<BYTE> bytes(c.file.begin(), c.file.end());
    std::vector<BYTE> out;
    ASSERT_EQ(engine::detail::RenumberFarObjects(bytes, &out), c.renumbered);
    // The scan every open makes finds each far claim; a sound file needs no more.
    const engine::detail::FileObjectScan whole = engine::detail::ScanFileObjects(bytes);
    const bool mayClaim = whole.mayClaimFarNumbers;
    EXPECT_EQ(whole.lastStartxref, c.file.rfind("startxref"));
    // A large file is scanned in ranges side by side: split anywhere, the
    // scan finds the same.
    for (unsigned ranges : {2u, 3u, 7u, 16u, 61u}) {
      // Each piece read is told once, on the thread that read it: together
      // they are the whole file.
      std::mutex toldLock;
      std::vector<std::pair<size_t, size_t>> told;
      const engine::detail::FileObjectScan split =
          engine::detail::ScanFileObjectsInRanges(bytes, ranges, [&](size_t begin, size_t end) {
            std::lock_guard<std::mutex> hold(toldLock);
            told.emplace_back(begin, end);
          });
      std::sort(told.begin(), told.end());
      size_t covered = 0;
      for (const auto& [begin, end] : told) {
        EXPECT_EQ(begin, covered) << ranges << " ranges";
        covered = std::max(covered, end);
      }
      EXPECT_EQ(covered, bytes.size()) << ranges << " ranges";
      EXPECT_EQ(split.mayClaimFarNumbers, mayClaim) << ranges << " ranges";
      EXPECT_EQ(split.headers, whole.headers) << ranges << " ranges";
      EXPECT_EQ(split.lastStartxref, whole.lastStartxref) << ranges << " ranges";
    }
    if (c.renumbered) {
      EXPECT_TRUE(mayClaim);
    }
    if (c.scanOnly) {
      EXPECT_FALSE(mayClaim);
    }
    // The backend is never left with a table past what the file can hold.
    Opened opened(c.file);
    if (opened.doc()) {
      EXPECT_LT(opened.doc()->GetLastObjNum(), engine::detail::ObjectNumberBound(c.file.size()));
    }
    if (!c.renumbered) continue;
    // Every offset stays; the file's table reads soundly, so the copy ends
    // with a table of its objects in use, which the backend reads.
    ASSERT_GT(out.size(), bytes.size());
    EXPECT_TRUE(engine::detail::StartxrefLeadsToSoundTable(out));
    const std::string text(out.begin(), out.end());
    const size_t data = c.file.find(stream);
    // (A header in stream data that a reference matches is for a rebuild to find.)
    if (opened.doc() && data == std::string::npos) {
      EXPECT_FALSE(opened.parser.IsRepaired());
    }
    if (data != std::string::npos) {
      EXPECT_EQ(text.substr(data, stream.size()), stream);
    }
    // No far header is left; the far object takes the next number after
    // the largest near one (with stream data kept: object 3, "2 0 R").
    if (data == std::string::npos) {
      EXPECT_EQ(text.find("7999999 0 obj"), std::string::npos);
    } else if (c.file.find("7999999 0 obj\n(far)") != std::string::npos) {
      EXPECT_NE(text.find("0000004 0 obj\n(far)"), std::string::npos);
    }
  }
  // 100000 objects in a file of 2 MB are within what it can hold.
  std::string large = FileWith({{1, kCatalog}, {100000, "(last)"}}, "/Root 1 0 R");
  large.resize(2 << 20, ' ');
  std::vector<BYTE> out;
  EXPECT_FALSE(engine::detail::RenumberFarObjects(std::vector<BYTE>(large.begin(), large.end()), &out));
}

// Far claims that only the backend's own reading finds: a far object behind
// a parenthesis between objects, in a file whose table proves damaged once
// read (the rebuild finds the object); a table section behind an entry line
// that holds a parenthesis (the table is read by lines). Either opens with
// the table the file can hold.
TEST(FarObjectNumbers, FarClaimsOnlyTheBackendsReadingFindsAreReadUnderLowNumbers) {
  const std::string sound = FileWith({{1, kCatalog}, {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"}, {3, kPage}},
                                     "/Size 4 /Root 1 0 R");
  std::string hidden = sound;
  hidden.insert(hidden.find("xref\n"), "(\n7999999 0 obj\n(far)\nendobj\n)\n");
  const size_t table = hidden.find("xref\n");
  hidden.replace(hidden.find("3 1\n") + 4, 10, "0000000001");  // object 3 is not where the table says
  hidden.replace(hidden.rfind("startxref\n") + 10, std::string::npos, std::to_string(table) + "\n%%EOF\n");
  std::string section = FileWith({{1, kCatalog}}, "/Size 8000000 /Root 1 0 R");
  section.replace(section.find("xref\n0 1\n"), 9, "xref\n0( 1\n");
  section.insert(section.find("trailer"), "7999999 1\n0000000009 00000 n \n");
  for (const auto& [name, file, pages] : {std::tuple<const char*, std::string, int>{"a string between objects", hidden, 1},
                                          {"a table section after a parenthesis", section, 0}}) {
    SCOPED_TRACE(name);
    Opened opened(file);
    ASSERT_EQ(opened.code, PDFPARSE_ERROR_SUCCESS);
    EXPECT_LT(opened.doc()->GetLastObjNum(), engine::detail::ObjectNumberBound(file.size()));
    EXPECT_EQ(opened.doc()->GetPageCount(), pages);
  }
}

namespace {

// A page whose objects keep numbers near 8,000,000 in a file of about a
// kilobyte, as a page cut out of a large document keeps them: its page
// tree, page and font packed in an object stream (referring to one another
// and to the plain content by those numbers), listed by a cross-reference
// stream with a sparse /Index (`index`, the rows of [0 2 7999990 6]), or
// in a `hybrid` file by a classic table that lists the plain objects and
// names that stream in /XRefStm; an update adds the Info
// dictionary with a second stream.
std::string FarPackedFile(const std::string& index = "[0 2 7999990 6]", bool hybrid = false) {
  constexpr unsigned kStream = 7999990, kPages = 7999991, kPage = 7999992, kContent = 7999993, kFont = 7999994,
                     kTable = 7999995, kInfo = 7999996, kUpdate = 7999997;
  const std::string bodies[] = {
      "<< /Type /Pages /Kids [7999992 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 7999991 0 R /MediaBox [0 0 200 100] /Contents 7999993 0 R "
      "/Resources << /Font << /F1 7999994 0 R >> >> >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  const unsigned packedNums[] = {kPages, kPage, kFont};
  std::string header, packed;
  for (size_t k = 0; k < 3; ++k) {
    header += std::to_string(packedNums[k]) + " " + std::to_string(packed.size()) + " ";
    packed += bodies[k] + "\n";
  }
  std::vector<BYTE> flate;
  const std::string data = header + packed;
  EXPECT_TRUE(PDF_FlateEncode(reinterpret_cast<const BYTE*>(data.data()), data.size(), &flate));
  std::string out = "%PDF-1.5\n";
  std::map<unsigned, size_t> at;
  auto add = [&](unsigned num, const std::string& body) {
    at[num] = out.size();
    out += std::to_string(num) + " 0 obj\n" + body + "\nendobj\n";
  };
  auto stream = [](const std::string& dict, const std::string& bytes) {
    return "<< " + dict + " /Length " + std::to_string(bytes.size()) + " >>\nstream\n" + bytes + "\nendstream";
  };
  add(1, "<< /Type /Catalog /Pages 7999991 0 R >>");
  add(kContent, stream("", "BT /F1 24 Tf 20 40 Td (Far away) Tj ET"));
  add(kStream, stream("/Type /ObjStm /N 3 /First " + std::to_string(header.size()) + " /Filter /FlateDecode",
                      std::string(flate.begin(), flate.end())));
  at[kTable] = out.size();
  std::string rows = fvtest::XrefStreamRow(0, 0, 65535) + fvtest::XrefStreamRow(1, at[1], 0) +
                     fvtest::XrefStreamRow(1, at[kStream], 0) + fvtest::XrefStreamRow(2, kStream, 0) +
                     fvtest::XrefStreamRow(2, kStream, 1) + fvtest::XrefStreamRow(1, at[kContent], 0) +
                     fvtest::XrefStreamRow(2, kStream, 2) + fvtest::XrefStreamRow(1, at[kTable], 0);
  add(kTable, stream("/Type /XRef /Size 7999998 /Index " + index + " /W [1 4 2] /Root 1 0 R", rows));
  size_t first = at[kTable];
  if (hybrid) {
    first = out.size();
    auto entry = [](size_t offset, bool used) {
      char line[32];
      std::snprintf(line, sizeof line, "%010zu 00000 %c \n", offset, used ? 'n' : 'f');
      return std::string(line);
    };
    out += "xref\n0 2\n" + entry(0, false) + entry(at[1], true) + "7999990 1\n" + entry(at[kStream], true) +
           "7999993 1\n" + entry(at[kContent], true) + "7999995 1\n" + entry(at[kTable], true) +
           "trailer\n<< /Size 7999998 /Root 1 0 R /XRefStm " + std::to_string(at[kTable]) + " >>\n";
  }
  out += "startxref\n" + std::to_string(first) + "\n%%EOF\n";
  add(kInfo, "<< /Title (Far) >>");
  at[kUpdate] = out.size();
  rows = fvtest::XrefStreamRow(1, at[kInfo], 0) + fvtest::XrefStreamRow(1, at[kUpdate], 0);
  add(kUpdate, stream("/Type /XRef /Size 7999998 /Index [7999996 2] /W [1 4 2] /Root 1 0 R /Info 7999996 0 R /Prev " +
                          std::to_string(first),
                      rows));
  out += "startxref\n" + std::to_string(at[kUpdate]) + "\n%%EOF\n";
  return out;
}

}  // namespace

// The sections of such a file are read as they are: its objects, packed
// ones too, are found where they list them, with no repair, and the
// backend's table is as long as the objects in use (its memory grows by no
// more than a few of its entries, not by the 8 million its numbers span).
// What is saved of it is whole, its text kept.
TEST(FarObjectNumbers, FarObjectsListedInCrossReferenceStreamsAreReadThroughThem) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  for (bool hybrid : {false, true}) {
    SCOPED_TRACE(hybrid ? "a classic table naming the stream" : "cross-reference streams");
    const std::string file = FarPackedFile("[0 2 7999990 6]", hybrid);
    ASSERT_LT(file.size(), 2000u);
    const size_t heapBefore = FX_GetEngineMemory().backendHeap;
    Opened opened(file);
    ASSERT_EQ(opened.code, PDFPARSE_ERROR_SUCCESS);
    EXPECT_LT(FX_GetEngineMemory().backendHeap, heapBefore + (size_t(4) << 20));
    CPDF_Document* doc = opened.doc();
    EXPECT_FALSE(opened.parser.IsRepaired());
    EXPECT_LT(doc->GetLastObjNum(), 16u);
    ASSERT_EQ(doc->GetPageCount(), 1);
    CPDF_Dictionary* font = doc->GetPage(0)->GetDict("Resources")->GetDict("Font")->GetDict("F1");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetString("BaseFont"), "Helvetica");
    ASSERT_NE(doc->GetInfo(), nullptr);
    EXPECT_EQ(doc->GetInfo()->GetString("Title"), "Far");

    fvtest::ScopedTempDir dir;
    const std::string saved = dir.Child("saved.pdf");
    CPDF_Creator creator(doc);
    ASSERT_TRUE(creator.Create(saved.c_str())) << creator.GetLastError().c_str();
    const fvtest::ToolResult check = fvtest::QpdfCheck(saved);
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(fvtest::RunTool({"pdftotext", "-q", saved, "-"}).output.find("Far away"), std::string::npos);
  }
}

// Sections that promise more than they hold are read only as far as their
// entries go, at the cost of those entries: a stream whose /Index promises
// 7 million entries more than its rows, a classic section of 8 million
// entries that holds four. Each opens through its table, unrepaired.
TEST(FarObjectNumbers, SectionsPromisingMoreEntriesThanTheyHoldCostOnlyTheirEntries) {
  std::string classic = fvtest::MakePdfBytes({kCatalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", kPage});
  classic.replace(classic.find("xref\n0 4\n"), 9, "xref\n0 8000000\n");
  for (const auto& [name, file] :
       {std::pair<const char*, std::string>{"a cross-reference stream", FarPackedFile("[0 2 7999990 6 100 7000000]")},
        {"a classic table", classic}}) {
    SCOPED_TRACE(name);
    const size_t heapBefore = FX_GetEngineMemory().backendHeap;
    Opened opened(file);
    ASSERT_EQ(opened.code, PDFPARSE_ERROR_SUCCESS);
    EXPECT_LT(FX_GetEngineMemory().backendHeap, heapBefore + (size_t(4) << 20));
    EXPECT_FALSE(opened.parser.IsRepaired());
    EXPECT_LT(opened.doc()->GetLastObjNum(), 16u);
    EXPECT_EQ(opened.doc()->GetPageCount(), 1);
  }
}

namespace {

// Objects 2 to 201 packed in object stream 1, listed by a cross-reference
// stream; their list gives each the place `place(k)` in 1 MB of stream
// data (spaces, which deflate to a few KB).
std::string ManyPackedObjects(const std::function<size_t(size_t)>& place) {
  constexpr size_t kObjects = 200, kData = 1 << 20;
  std::string list;
  for (size_t k = 0; k < kObjects; ++k) list += std::to_string(k + 2) + " " + std::to_string(place(k)) + " ";
  const std::string data = list + std::string(kData, ' ');
  std::vector<BYTE> flate;
  EXPECT_TRUE(PDF_FlateEncode(reinterpret_cast<const BYTE*>(data.data()), data.size(), &flate));
  std::string out = "%PDF-1.5\n";
  const size_t streamAt = out.size();
  out += "1 0 obj\n<< /Type /ObjStm /N " + std::to_string(kObjects) + " /First " + std::to_string(list.size()) +
         " /Filter /FlateDecode /Length " + std::to_string(flate.size()) + " >>\nstream\n" +
         std::string(flate.begin(), flate.end()) + "\nendstream\nendobj\n";
  const size_t tableAt = out.size();
  std::string rows = fvtest::XrefStreamRow(0, 0, 65535) + fvtest::XrefStreamRow(1, streamAt, 0);
  for (size_t k = 0; k < kObjects; ++k) rows += fvtest::XrefStreamRow(2, 1, static_cast<int>(k));
  rows += fvtest::XrefStreamRow(1, tableAt, 0);
  out += std::to_string(kObjects + 2) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(kObjects + 3) +
         " /W [1 4 2] /Root 2 0 R /Length " + std::to_string(rows.size()) + " >>\nstream\n" + rows +
         "\nendstream\nendobj\n";
  out += "startxref\n" + std::to_string(tableAt) + "\n%%EOF\n";
  return out;
}

}  // namespace

// The texts of packed objects cost what their stream holds: objects that
// each take their own piece of a stream are read, while a list that gives
// 200 objects the same place (each would copy the whole megabyte after it,
// 200 MB of copies) passes the budget and is not read.
TEST(FarObjectNumbers, PackedObjectsCostNoMoreThanTheirStreamHolds) {
  constexpr size_t kBudget = 8 << 20;
  const std::pair<const char*, std::function<size_t(size_t)>> cases[] = {
      {"a place each", [](size_t k) { return k * 5000; }},
      {"one place for all", [](size_t) { return size_t{0}; }},
  };
  for (const auto& [name, place] : cases) {
    SCOPED_TRACE(name);
    const std::string file = ManyPackedObjects(place);
    engine::detail::ListedTables tables;
    const bool read = engine::detail::ReadListedTables(std::span(reinterpret_cast<const BYTE*>(file.data()), file.size()),
                                                       65536, kBudget, &tables);
    ASSERT_EQ(read, place(1) != 0);
    if (!read) continue;
    size_t texts = 0;
    for (const engine::detail::ListedObject& o : tables.objects) texts += o.text.size();
    EXPECT_EQ(tables.objects.size(), 202u);  // with the two streams
    EXPECT_LE(texts, size_t{1} << 20);
  }
}

// A real page cut out of a document of 156,000 objects (107 KB, its last
// update a cross-reference stream with /Size 156342 and a sparse /Index,
// most objects packed in object streams that refer to one another by those
// numbers) was refused as a format error. It opens as other readers open
// it, unrepaired, draws as `mutool draw` draws it, and saves whole with the
// text pdftotext reads in the source.
TEST(FarObjectNumbers, APageCutOutOfALargeDocumentOpensDrawsAndSaves) {
  const std::string source = fvtest::CaseFile("issue16091.pdf");
  if (source.empty()) GTEST_SKIP() << "no ../shared/cases/issue16091.pdf";
  for (const char* tool : {"qpdf", "pdftotext", "mutool"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(source.c_str()), PDFPARSE_ERROR_SUCCESS);
  CPDF_Document* doc = parser.GetDocument();
  EXPECT_FALSE(parser.IsRepaired());
  ASSERT_EQ(doc->GetPageCount(), 1);
  ASSERT_NE(doc->GetInfo(), nullptr);
  EXPECT_EQ(doc->GetInfo()->GetString("Producer"), "Adobe PDF Library 17.0");

  fvtest::ScopedTempDir dir;
  std::unique_ptr<CPDF_Page> page = pagetest::LoadPage(doc);
  ASSERT_NE(page, nullptr);
  std::unique_ptr<CFX_DIBitmap> ours = pagetest::Render(page.get());
  ASSERT_NE(ours, nullptr);
  const std::string theirsPng = dir.Child("theirs.png");
  const fvtest::ToolResult drawn = fvtest::RunTool({"mutool", "draw", "-q", "-r", "72", "-o", theirsPng, source, "1"});
  ASSERT_EQ(drawn.status, 0) << drawn.output;
  std::unique_ptr<CFX_DIBitmap> theirs = fvtest::LoadImageFile(theirsPng);
  ASSERT_NE(theirs, nullptr);
  EXPECT_TRUE(fvtest::ImagesAgree(*ours, *theirs));
  EXPECT_TRUE(fvtest::InkAgrees(*ours, *theirs));

  const std::string saved = dir.Child("saved.pdf");
  CPDF_Creator creator(doc);
  ASSERT_TRUE(creator.Create(saved.c_str())) << creator.GetLastError().c_str();
  const fvtest::ToolResult check = fvtest::QpdfCheck(saved);
  EXPECT_EQ(check.status, 0) << check.output;
  const std::string text = fvtest::RunTool({"pdftotext", "-q", source, "-"}).output;
  ASSERT_NE(text.find("Provenienza"), std::string::npos) << text;
  EXPECT_EQ(fvtest::RunTool({"pdftotext", "-q", saved, "-"}).output, text);
}
