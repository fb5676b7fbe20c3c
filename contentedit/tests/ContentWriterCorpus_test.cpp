#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "contentedit/writer/CPDE_ContentGenerator.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "testing/ScopedTempDir.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

// Every sampled page of the real-file corpus is written again by the
// content editor's writer and saved: the file passes qpdf --check, the
// pages draw (mutool draw) and extract (pdftotext) as before, writing the
// parsed result once more gives the same bytes, and an incremental save
// after changing one page adds only that page's stream and resources.

namespace {

enum Step : unsigned {
  kQpdf = 1,
  kPixels = 2,
  kText = 4,
  kFixedPoint = 8,
  kIncremental = 16,
};

struct KnownException {
  unsigned steps;
  const char* reason;
};

const std::map<std::string, KnownException>& KnownExceptions() {
  static const std::map<std::string, KnownException> known = {
      {"bug1743245.pdf",
       {kFixedPoint,
        "a stroked path of hundredth-unit segments under a scaled matrix: the parsed six-digit numbers give the "
        "next run matrices that differ in the sixth digit; it draws the same"}},
      {"issue21346.pdf",
       {kFixedPoint,
        "a soft mask set under a transformation: its matrix is written before its gs and the inverse after, "
        "which the parser multiplies back in single precision, so the next run's numbers differ in the sixth "
        "digit; it draws the same"}},
      {"issue6151.pdf",
       {kText,
        "a font resource name of 170 bytes: the engine's object model keeps 127 bytes of a name, so any save "
        "stores the shortened key while the content names the whole; poppler then finds no font"}},
      {"issue2391-1.pdf",
       {kText,
        "the original shows its text with an operator of the wrong operand count, which poppler skips and our "
        "parser reads; the written page is valid and pdftotext then finds the text"}},
      {"bug1980958.pdf", {kText, "pdftotext finds no page in the original (it prints nothing at all)"}},
      {"prefilled_f1040.pdf",
       {kText,
        "rows of dot leaders written as separate text objects: pdftotext orders a few dots of the same line "
        "differently after the six-digit positions; the page draws alike"}},
  };
  return known;
}

bool Tolerated(const std::string& name, Step step) {
  auto it = KnownExceptions().find(name);
  return it != KnownExceptions().end() && (it->second.steps & step);
}

// Every page (up to kPagesPerFile) is written again, checked for a fixed
// point and saved; the first kDrawnPages are also drawn and extracted (the
// whole corpus drawn page by page would take minutes). Pages larger than
// kMaxSide are left out.
constexpr int kPagesPerFile = 50;
constexpr int kDrawnPages = 2;
constexpr float kMaxSide = 2000;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string StreamBytes(CPDF_Stream* stream) {
  CPDF_StreamAcc acc;
  if (!stream || !acc.LoadAllData(stream)) return "";
  return std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
}

// The page's content as one text (the streams of an array joined).
std::string PageContent(CPDF_Dictionary* page) {
  CPDF_Object* contents = page ? page->GetElementValue("Contents") : nullptr;
  if (!contents) return "";
  if (contents->IsStream()) return StreamBytes(contents->AsStream());
  std::string all;
  if (contents->IsArray())
    for (DWORD i = 0; i < contents->AsArray()->GetCount(); ++i) all += StreamBytes(contents->AsArray()->GetStream(i)) + "\n";
  return all;
}

// Regenerates page index; false when it does not load or is too large.
bool Regenerate(CPDF_Document* doc, int index) {
  CPDF_Dictionary* dict = doc->GetPage(index);
  CPDF_Page page;
  if (!dict || !page.Load(doc, dict)) return false;
  if (page.GetPageWidth() > kMaxSide || page.GetPageHeight() > kMaxSide) return false;
  page.ParseContent();
  CPDE_ContentGenerator(&page).GenerateContent();
  return true;
}

// Where two texts part, with some bytes of each around it.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return "";
  const size_t from = i > 80 ? i - 80 : 0;
  return "at " + std::to_string(i) + ": [" + a.substr(from, 160) + "] against [" + b.substr(from, 160) + "]";
}

std::string Text(const std::string& pdf, int pages) {
  return fvtest::RunTool({"pdftotext", "-q", "-f", "1", "-l", std::to_string(pages), pdf, "-"}).output;
}

class ContentWriterCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(ContentWriterCorpus, RegeneratedPagesKeepLookTextAndBytes) {
  for (const char* tool : {"qpdf", "mutool", "pdftotext"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  const std::string path = GetParam();
  const std::string name = std::filesystem::path(path).filename().string();
  CPDF_Parser parser;
  if (parser.StartParse(path.c_str()) != PDFPARSE_ERROR_SUCCESS) GTEST_SKIP() << "does not open";
  CPDF_Document* doc = parser.GetDocument();
  const int pages = std::min(doc->GetPageCount(), kPagesPerFile);
  std::vector<int> done;
  for (int i = 0; i < pages; ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    if (!Regenerate(doc, i)) continue;
    done.push_back(i);
    const std::string first = PageContent(doc->GetPage(i));
    ASSERT_TRUE(Regenerate(doc, i));
    if (!Tolerated(name, kFixedPoint)) {
      EXPECT_EQ(FirstDifference(first, PageContent(doc->GetPage(i))), "");
    }
  }
  if (done.empty()) GTEST_SKIP() << "no page to write";

  fvtest::ScopedTempDir dir;
  const std::string out = dir.Child("regenerated.pdf");
  CPDF_Creator creator(doc);
  ASSERT_TRUE(creator.Create(out.c_str()));
  if (!Tolerated(name, kQpdf) && fvtest::QpdfCheck(path).status == 0) {
    fvtest::ToolResult check = fvtest::QpdfCheck(out);
    EXPECT_EQ(check.status, 0) << check.output;
  }
  const int drawn = std::min(pages, kDrawnPages);
  const std::string range = "1-" + std::to_string(drawn);
  // A bound on the drawing of hostile files; such a page is left out.
  fvtest::RunTool({"timeout", "20", "mutool", "draw", "-q", "-r", "72", "-o", dir.Child("before%d.png"), path, range});
  fvtest::RunTool({"timeout", "20", "mutool", "draw", "-q", "-r", "72", "-o", dir.Child("after%d.png"), out, range});
  for (int i : done) {
    if (i >= drawn) break;
    SCOPED_TRACE("page " + std::to_string(i + 1));
    auto before = fvtest::LoadImageFile(dir.Child("before" + std::to_string(i + 1) + ".png"));
    if (!before || Tolerated(name, kPixels)) continue;  // the original does not draw
    auto after = fvtest::LoadImageFile(dir.Child("after" + std::to_string(i + 1) + ".png"));
    ASSERT_TRUE(after);
    if (fvtest::CompareImages(*before, *before).ink == 0) {
      EXPECT_EQ(fvtest::CompareImages(*after, *after).ink, 0) << "a blank page got ink";
    } else {
      EXPECT_TRUE(fvtest::ImagesAgree(*before, *after));
    }
  }
  if (!Tolerated(name, kText)) {
    EXPECT_EQ(FirstDifference(Text(path, drawn), Text(out, drawn)), "");
  }
}

// Object numbers written after the original bytes of an incremental save.
std::set<DWORD> AppendedObjects(const std::string& bytes, size_t from) {
  std::set<DWORD> nums;
  static const std::regex header(R"((?:^|[\r\n])(\d+) \d+ obj)");
  const std::string tail = bytes.substr(from);
  for (std::sregex_iterator it(tail.begin(), tail.end(), header), end; it != end; ++it)
    nums.insert(static_cast<DWORD>(std::stoul((*it)[1].str())));
  return nums;
}

TEST_P(ContentWriterCorpus, IncrementalSaveAddsOnlyThePageStreamAndResources) {
  const std::string path = GetParam();
  const std::string name = std::filesystem::path(path).filename().string();
  if (Tolerated(name, kIncremental)) GTEST_SKIP() << KnownExceptions().at(name).reason;
  CPDF_Parser parser;
  if (parser.StartParse(path.c_str()) != PDFPARSE_ERROR_SUCCESS) GTEST_SKIP() << "does not open";
  CPDF_Document* doc = parser.GetDocument();
  const int count = std::min(doc->GetPageCount(), 50);
  if (count < 1) GTEST_SKIP();
  std::vector<std::string> original;
  for (int i = 0; i < count; ++i) original.push_back(PageContent(doc->GetPage(i)));
  const DWORD lastObj = static_cast<DWORD>(std::max(0, doc->GetTrailer()->GetInteger("Size") - 1));
  CPDF_Dictionary* page = doc->GetPage(0);
  // What the change may touch: the page, its content stream, its resource
  // dictionaries (its own, or the copy it takes of inherited ones) and
  // objects new to the file.
  std::set<DWORD> allowed = {page->GetObjNum()};
  // (Streams after the first of a contents array are emptied.)
  if (CPDF_Object* c = page->GetElement("Contents")) {
    if (c->IsReference()) allowed.insert(c->AsReference()->GetRefObjNum());
    if (CPDF_Array* parts = c->GetDirect() ? c->GetDirect()->AsArray() : nullptr)
      for (DWORD i = 0; i < parts->GetCount(); ++i)
        if (CPDF_Object* e = parts->GetElement(i); e && e->IsReference()) allowed.insert(e->AsReference()->GetRefObjNum());
  }
  if (CPDF_Object* r = page->GetElement("Resources")) {
    if (r->IsReference()) allowed.insert(r->AsReference()->GetRefObjNum());
    if (CPDF_Dictionary* res = r->GetDirect() ? r->GetDirect()->AsDictionary() : nullptr) {
      for (const CFX_ByteString& key : res->GetKeys()) {
        CPDF_Object* sub = res->GetElement(key.c_str());
        if (sub && sub->IsReference()) allowed.insert(sub->AsReference()->GetRefObjNum());
      }
    }
  }
  if (!Regenerate(doc, 0)) GTEST_SKIP() << "page too large";
  fvtest::ScopedTempDir dir;
  const std::string out = dir.Child("incremental.pdf");
  CPDF_Creator creator(doc);
  // Files the writer will not extend (repaired ones) are its own tests' concern.
  if (!creator.Create(out.c_str(), FPDFCREATE_INCREMENTAL))
    GTEST_SKIP() << "no incremental save: " << creator.GetLastError().ToStdString();
  const std::string before = ReadAll(path);
  const std::string after = ReadAll(out);
  ASSERT_GE(after.size(), before.size());
  ASSERT_EQ(after.compare(0, before.size(), before), 0) << "the original bytes changed";
  for (DWORD objnum : AppendedObjects(after, before.size()))
    EXPECT_TRUE(allowed.count(objnum) || objnum > lastObj) << "object " << objnum << " was written again (last " << lastObj << ")";
  CPDF_Parser again;
  ASSERT_EQ(again.StartParse(out.c_str()), static_cast<DWORD>(PDFPARSE_ERROR_SUCCESS));
  for (int i = 1; i < count; ++i)
    EXPECT_EQ(PageContent(again.GetDocument()->GetPage(i)), original[i]) << "page " << i + 1;
}

std::string ParamName(const ::testing::TestParamInfo<std::string>& info) {
  return fvtest::CorpusTestName(info.param, info.index);
}

INSTANTIATE_TEST_SUITE_P(Corpus, ContentWriterCorpus, ::testing::ValuesIn(fvtest::ListCorpusPdfs()), ParamName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ContentWriterCorpus);

}  // namespace
