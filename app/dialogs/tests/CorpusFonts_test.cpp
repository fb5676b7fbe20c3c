// The Fonts page's gathering on the corpus, next to pdffonts.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/dialogs/shell/document_fonts.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace {

// The kind of a font type as both tools name it.
std::string KindOf(const std::string& type) {
  if (type.rfind("CID TrueType", 0) == 0 || type == "TrueType (CID)") return "cid-truetype";
  if (type.rfind("CID Type 0", 0) == 0 || type == "Type1 (CID)") return "cid-type0";
  if (type.rfind("TrueType", 0) == 0) return "truetype";
  if (type.rfind("Type 3", 0) == 0 || type == "Type3") return "type3";
  if (type.rfind("Type 1", 0) == 0 || type == "Type1" || type == "MMType1") return "type1";
  return "other:" + type;
}

struct FontRow {
  std::string name;
  std::string kind;
  bool embedded;
  bool operator<(const FontRow& o) const {
    return std::tie(name, kind, embedded) < std::tie(o.name, o.kind, o.embedded);
  }
};

// pdffonts' table; long names push the other columns to the right, so a
// row is read from its end: object number and generation, uni, sub, emb,
// encoding, then a known type name, and the name before it.
std::set<FontRow> PdffontsRows(const std::string& path) {
  static const char* const kTypes[] = {"CID TrueType (OT)", "CID Type 0C (OT)", "TrueType (OT)",
                                       "Type 1C (OT)",      "CID TrueType",     "CID Type 0C",
                                       "CID Type 0",        "TrueType",         "Type 1C",
                                       "Type 1",            "Type 3",           "unknown"};
  const fvtest::ToolResult result = fvtest::RunTool({"pdffonts", path});
  std::set<FontRow> rows;
  std::istringstream in(result.output);
  std::string line;
  bool table = false;
  while (std::getline(in, line)) {
    if (line.rfind("-----", 0) == 0) {
      table = true;
      continue;
    }
    if (!table) continue;
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;) tokens.push_back(word);
    if (tokens.size() < 7) continue;
    // A direct font dictionary has "[none]" for its object number.
    const size_t id = tokens.size() - (tokens.back() == "[none]" ? 1 : 2);
    const std::string emb = tokens[id - 3];
    const std::string encoding = tokens[id - 4];
    std::string head = line.substr(0, line.rfind(encoding, line.rfind(emb)));
    head.erase(head.find_last_not_of(' ') + 1);
    for (const char* type : kTypes) {
      const std::string t = type;
      if (head.size() >= t.size() && head.compare(head.size() - t.size(), t.size(), t) == 0) {
        FontRow row;
        row.name = head.substr(0, head.size() - t.size());
        row.name.erase(row.name.find_last_not_of(' ') + 1);
        row.kind = KindOf(t);
        row.embedded = emb == "yes";
        rows.insert(row);
        break;
      }
    }
  }
  return rows;
}

std::set<FontRow> OurRows(const std::string& path) {
  CPDF_Parser parser;
  std::set<FontRow> rows;
  if (parser.StartParse(path.c_str()) != PDFPARSE_ERROR_SUCCESS) return rows;
  CPDF_Document* doc = parser.GetDocument();
  std::atomic<bool> stop{false};
  for (CPDF_Dictionary* font : CollectDocumentFontObjects(doc, &stop)) {
    DocumentFontInfo info;
    if (!DescribeDocumentFont(doc, font, &info)) continue;
    FontRow row;
    row.name = info.name.IsEmpty() ? "[none]" : info.name.UTF8Encode().c_str();
    row.kind = KindOf(info.type.UTF8Encode().c_str());
    row.embedded = info.embedded;
    rows.insert(row);
  }
  return rows;
}

// Files where a font we list is not in pdffonts' table as we list it.
const std::map<std::string, const char*> kKnownDifferences = {
    // The type comes from the font dictionary's Subtype; pdffonts names the
    // kind of the embedded program (a CFF program under CIDFontType2, a
    // Type 1 program under CIDFontType0).
    {"bug1186827.pdf", "type from the Subtype, not the program"},
    {"issue11740_reduced.pdf", "type from the Subtype, not the program"},
    // The base font name is in GBK: not UTF-8, so read in the ANSI code
    // page (1252); pdffonts prints the raw bytes.
    {"issue2128r.pdf", "name neither UTF-8 nor 1252"},
    // pdffonts finds no page in this damaged file; the engine repairs it.
    {"poppler-91414-0-54.pdf", "damaged page tree repaired by the engine only"},
};

// The other direction is not asserted: pdffonts also walks annotation
// appearances, nested form XObjects and Type 3 glyph resources, which the
// Fonts page leaves out (it reads one XObject level below the page tree),
// and it counts each font object while the page lists equal fonts once.
TEST(CorpusFonts, EveryListedFontIsOneThatPdffontsLists) {
  ASSERT_TRUE(fvtest::NeedTool("pdffonts"));
  const std::vector<std::string> files = fvtest::ListCorpusPdfs();
  if (files.empty()) GTEST_SKIP() << "no corpus";
  int compared = 0;
  int fonts = 0;
  for (const std::string& path : files) {
    const std::set<FontRow> ours = OurRows(path);
    if (ours.empty()) continue;
    const std::string name = path.substr(path.rfind('/') + 1);
    const bool known = kKnownDifferences.count(name) != 0;
    const std::set<FontRow> theirs = PdffontsRows(path);
    bool differs = false;
    for (const FontRow& row : ours) {
      ++fonts;
      if (theirs.count(row)) continue;
      differs = true;
      if (!known) ADD_FAILURE() << name << ": " << row.name << " " << row.kind << " emb=" << row.embedded;
    }
    EXPECT_TRUE(differs || !known) << name << " agrees now: take it off the list";
    ++compared;
  }
  EXPECT_GT(compared, 50);
  EXPECT_GT(fonts, 200);
}

}  // namespace
