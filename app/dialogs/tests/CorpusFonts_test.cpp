// The Fonts page's gathering on the corpus, next to pdffonts.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "app/dialogs/shell/document_fonts.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace {

// Our type and encoding texts in pdffonts' words.
std::string PdffontsType(const std::string& ours) {
  static const std::map<std::string, std::string> kTypes = {
      {"Type1", "Type 1"},
      {"MMType1", "Type 1"},
      {"Type1C", "Type 1C"},
      {"Type1C (OpenType)", "Type 1C (OT)"},
      {"Type3", "Type 3"},
      {"TrueType", "TrueType"},
      {"TrueType (OpenType)", "TrueType (OT)"},
      {"Type1 (CID)", "CID Type 0"},
      {"Type1C (CID)", "CID Type 0C"},
      {"Type1C (CID, OpenType)", "CID Type 0C (OT)"},
      {"TrueType (CID)", "CID TrueType"},
      {"TrueType (CID, OpenType)", "CID TrueType (OT)"}};
  auto it = kTypes.find(ours);
  return it == kTypes.end() ? "other:" + ours : it->second;
}

std::string PdffontsEncoding(const std::string& ours) {
  if (ours == "Ansi") return "WinAnsi";
  if (ours == "Roman") return "MacRoman";
  if (ours == "Expert") return "MacExpert";
  return ours;
}

struct FontRow {
  std::string name;
  std::string type;
  std::string encoding;
  bool embedded;
  bool subset;
  bool operator<(const FontRow& o) const {
    return std::tie(name, type, encoding, embedded, subset) <
           std::tie(o.name, o.type, o.encoding, o.embedded, o.subset);
  }
};

std::ostream& operator<<(std::ostream& os, const FontRow& row) {
  return os << row.name << " | " << row.type << " | " << row.encoding << " | emb=" << row.embedded
            << " sub=" << row.subset;
}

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
    const std::string sub = tokens[id - 2];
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
        row.type = t;
        row.encoding = encoding;
        row.embedded = emb == "yes";
        row.subset = sub == "yes";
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
    row.type = PdffontsType(info.type.UTF8Encode().c_str());
    row.encoding = PdffontsEncoding(info.encoding.UTF8Encode().c_str());
    row.embedded = info.embedded;
    row.subset = info.subset;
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
    // The compact program the file names is an OpenType one, which pdffonts
    // finds by reading the program.
    {"issue7598.pdf", "program kind read from the program"},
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
      if (!known) ADD_FAILURE() << name << ": " << row;
    }
    EXPECT_TRUE(differs || !known) << name << " agrees now: take it off the list";
    ++compared;
  }
  EXPECT_GT(compared, 50);
  EXPECT_GT(fonts, 200);
}

}  // namespace
