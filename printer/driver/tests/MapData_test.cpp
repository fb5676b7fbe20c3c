// A converter's map data: read by its own counts, and turned into link
// annotations, the destination name tree and the outline of the printed PDF.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <regex>

#include "platform/filemap/NamedFileMapping.h"
#include "platform/filemap/map_data_format.h"
#include "platform/paths/utf16_conversion.h"
#include "printer/driver/map_data.h"
#include "printer/driver/tests/driver_session.h"
#include "testing/ScopedEnv.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

using driver_test::DriverSession;
using platform::MapData;
using platform::MapLink;
using platform::MapOutline;

// Raw map data, record by record, for data no converter would write.
struct RawMap {
  // The header is four 32-bit slots: the byte lengths of the destination, outline and link
  // sections, then the busy flag at offset 12. The sections follow in that order, and after them
  // the page total and the output path.
  std::vector<uint8_t> bytes = std::vector<uint8_t>(16, 0);
  // Appends the low byte first: 258 becomes 02 01 00 00. The cast to unsigned keeps the shifts
  // well defined for negative values.
  void Int(int v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  }
  // Writes UTF-16 with the low byte first and a two-byte zero at the end, so "n" takes four bytes.
  // Passing false leaves the end off to make broken data.
  void Str(const std::u16string& s, bool terminated = true) {
    for (char16_t c : s) {
      bytes.push_back(static_cast<uint8_t>(c & 0xFF));
      bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    if (terminated) bytes.insert(bytes.end(), {0, 0});
  }
  // Overwrites a header slot, whatever has been appended since. For sections 0 to 2 the value is a
  // length in bytes, not a number of records; slot 3 is the busy flag.
  void Count(int section, int value) {
    for (int i = 0; i < 4; ++i)
      bytes[section * 4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
  }
};

// Publishes map data in a name space of this test only.
class MapDataTest : public ::testing::Test {
 protected:
  // Process id and test name together keep tests running at the same time from seeing each other's
  // data. The name is available here because gtest constructs the fixture while its test is
  // current.
  MapDataTest()
      : space_("FOLIVANE_FILEMAP_NAMESPACE",
               "drv" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

  // The mapping stays open in the fixture so that the data is still there when the driver looks
  // for it. A failed ASSERT here leaves only this function, not the calling test.
  void Publish(const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(mapping_.Create(platform::kMapDataName, bytes.size(), true));
    auto view = mapping_.MapView(platform::NamedFileMapping::Access::ReadWrite);
    ASSERT_TRUE(view && view->Write(0, bytes.data(), bytes.size()));
  }
  int BusyFlag() {
    auto view = mapping_.MapView(platform::NamedFileMapping::Access::ReadOnly);
    // Stays -1 when the mapping or the flag cannot be read, which matches neither a free nor a
    // taken state.
    int busy = -1;
    if (view) view->ReadInt32(12, &busy);
    return busy;
  }

  // Declared before mapping_, so the name space is set before any mapping is made and outlives it
  // on destruction.
  fvtest::ScopedEnv space_;
  platform::NamedFileMapping mapping_;
};

// The text of object n of a file the driver wrote.
std::string ObjectText(const std::string& pdf, int n) {
  // The leading newline keeps object 2 from matching inside "12 0 obj". An object that is not
  // found gives an empty text.
  const std::string head = "\n" + std::to_string(n) + " 0 obj\n";
  const size_t start = pdf.find(head);
  if (start == std::string::npos) return {};
  const size_t end = pdf.find("endobj", start);
  return pdf.substr(start + head.size(), end - start - head.size());
}

// The number after a key in an object's text ("/First 12 0 R" -> 12).
int RefOf(const std::string& object, const std::string& key) {
  std::smatch m;
  // Only the first match counts, and 0 stands for a missing key, since no object in use has number
  // 0. The key goes into the pattern as it is, so regex characters in it would need escaping.
  if (!std::regex_search(object, m, std::regex(key + " (\\d+) 0 R"))) return 0;
  return std::stoi(m[1]);
}

TEST(MapDataFormat, ReadByItsOwnCounts) {
  MapData data;
  data.dests[u"d\u00E9j\u00E0"] = {2, 40};
  // Entry 0 is the untitled root. The five numbers are parent, previous, next, first and last,
  // given as indexes into this list, with -1 for none.
  data.outlines = {MapOutline{}, MapOutline{u"Title", u"d\u00E9j\u00E0", 0, -1, -1, -1, -1}};
  data.outlines[0].first = data.outlines[0].last = 1;
  // The map key is the page. The link holds its target, the kind, then left, top, right and
  // bottom, and the page again.
  data.links.emplace(1, MapLink{u"https://example.org/", 2, 1, 2, 3, 4, 1});
  data.totalPages = 7;
  data.outputPath = u"/tmp/out.pdf";
  const std::vector<uint8_t> bytes = platform::SerializeMapData(data);
  MapData read;
  std::string why;
  ASSERT_TRUE(platform::ParseMapData(bytes.data(), bytes.size(), &read, &why)) << why;
  EXPECT_EQ(read.dests.at(u"d\u00E9j\u00E0").y, 40);
  EXPECT_EQ(read.outlines[1].dest, u"d\u00E9j\u00E0");
  EXPECT_EQ(read.links.find(1)->second.bottom, 4);
  EXPECT_EQ(read.totalPages, 7);
  EXPECT_EQ(read.outputPath, u"/tmp/out.pdf");

  // Three empty sections still carry the page total and the path; of two
  // equal names the first stays.
  RawMap empty;
  // With all three lengths 0 the trailer begins right after the 16-byte header.
  empty.Int(3);
  empty.Str(u"/tmp/x.pdf");
  ASSERT_TRUE(platform::ParseMapData(empty.bytes.data(), empty.bytes.size(), &read, &why));
  EXPECT_EQ(read.totalPages, 3);
  EXPECT_EQ(read.outputPath, u"/tmp/x.pdf");
  RawMap twice;
  twice.Str(u"n");
  twice.Int(1);
  twice.Int(10);
  twice.Str(u"n");
  twice.Int(2);
  twice.Int(20);
  // Two records of 12 bytes each (4 for the name, 4 for the page, 4 for y) give 24. This has to be
  // set before the trailer is appended, or the trailer would count as part of the section.
  twice.Count(0, static_cast<int>(twice.bytes.size() - 16));
  twice.Int(2);
  twice.Str(u"/tmp/x.pdf");
  ASSERT_TRUE(platform::ParseMapData(twice.bytes.data(), twice.bytes.size(), &read, &why));
  ASSERT_EQ(read.dests.size(), 1u);
  EXPECT_EQ(read.dests.at(u"n").page, 1);

  struct Bad {
    const char* what;
    std::function<RawMap()> make;
  };
  const std::vector<Bad> bad = {
      {"count past the data", [] { RawMap m; m.Count(0, 1000); m.Int(1); m.Str(u"/p"); return m; }},
      {"negative count", [] { RawMap m; m.Count(1, -4); m.Int(1); m.Str(u"/p"); return m; }},
      {"unterminated name", [] {
         // The section is exactly the 8 bytes of the name. The page total behind it contains zero
         // bytes, so a reader that does not stop at the section's end would find a terminator
         // there.
         RawMap m;
         m.Str(u"abcd", false);
         m.Count(0, 8);
         m.Int(1);
         m.Str(u"/p");
         return m;
       }},
      {"record longer than its section", [] {
         // Name and page fill the 8 bytes; reading on would take the page total for y.
         RawMap m;
         m.Str(u"n");
         m.Int(1);
         m.Count(0, 8);  // the y of the record lies outside
         m.Int(1);
         m.Str(u"/p");
         return m;
       }},
      {"link cut short", [] {
         // A link needs six numbers after its target. Here five follow, and the length of 24 bytes
         // is true to that, so the record itself is what falls short.
         RawMap m;
         m.Str(u"t");
         for (int i = 0; i < 5; ++i) m.Int(0);
         m.Count(2, static_cast<int>(m.bytes.size() - 16));
         m.Int(1);
         m.Str(u"/p");
         return m;
       }},
      {"unterminated path", [] { RawMap m; m.Int(1); m.Str(u"/p", false); return m; }},
      {"no trailer", [] { RawMap m; return m; }},
      {"header cut", [] { RawMap m; m.bytes.resize(10); return m; }},
  };
  for (const Bad& c : bad) {
    const RawMap m = c.make();
    // A value the data does not contain, so that 0 afterwards proves a failed parse clears the
    // result.
    read.totalPages = 99;
    EXPECT_FALSE(platform::ParseMapData(m.bytes.data(), m.bytes.size(), &read, &why)) << c.what;
    EXPECT_EQ(read.totalPages, 0) << c.what << ": nothing is kept";
  }
}

TEST(MapDataLinks, OnlySafeTargets) {
  struct Case {
    // As the cases use it: 0 is a destination name, 1 a file, 2 a URI and 3 a named action. The
    // scheme is matched without regard to case, a file is judged by its extension, and an empty
    // destination name is refused.
    int kind;
    const char16_t* target;
    bool allowed;
  };
  const Case cases[] = {
      {2, u"https://example.org/a", true}, {2, u"HTTP://x", true},
      {2, u"mailto:a@b.c", true},          {2, u"ftp://host/f", true},
      {2, u"javascript:alert(1)", false},  {2, u"file:///etc/passwd", false},
      {3, u"NextPage", true},              {3, u"LastPage", true},
      {3, u"Print", false},                {3, u"Quit", false},
      {1, u"report.pdf", true},            {1, u"C:\\docs\\a.docx", true},
      {1, u"calc.exe", false},             {1, u"/usr/bin/run.sh", false},
      {1, u"noextension", false},          {1, u"https://x/a.pdf", false},
      {0, u"dest", true},                  {0, u"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FXC_IsAllowedLink(c.kind, c.target), c.allowed)
        << c.kind << " " << platform::Utf16ToUtf8(c.target);
}

TEST_F(MapDataTest, PrintedDocumentKeepsLinksNamesAndOutline) {
  fvtest::NeedTool("qpdf");
  DriverSession session;
  const std::string ordinary = session.dir.Child("ordinary.pdf");
  // Set to a second path so the test can tell whether the one in the map data wins.
  DriverSession::SetOutputPath(ordinary);
  const std::string target = session.dir.Child("mapped.pdf");

  RawMap m;
  // Destinations: a duplicate, a y above the page and below 0, a page that
  // never comes.
  auto dest = [&](const std::u16string& name, int page, int y) {
    m.Str(name);
    m.Int(page);
    m.Int(y);
  };
  // The first "a" must win: its y of 100 becomes 841 - 100 = 741 in the PDF. The y values 5000 and
  // -3 both end as 0, and "gone" names page 9 of a two-page job.
  dest(u"a", 1, 100);
  dest(u"a", 2, 5);
  dest(u"high", 2, 5000);
  dest(u"neg", 1, -3);
  dest(u"gone", 9, 0);
  dest(u"\u03A9mega", 2, 41);
  m.Count(0, static_cast<int>(m.bytes.size() - 16));
  // Each section's length is the size now minus the size at its start, so the start is noted
  // before the first record and the length set before the next section.
  const size_t outlineStart = m.bytes.size();
  auto item = [&](const std::u16string& title, const std::u16string& d, int parent, int prev,
                  int next, int first, int last) {
    m.Str(title);
    m.Str(d);
    for (int v : {parent, prev, next, first, last}) m.Int(v);
  };
  // The root points at entries 1 and 2; A and B have it as parent and name each other as next and
  // previous.
  item(u"", u"", 0, -1, -1, 1, 2);
  item(u"A", u"a", 0, -1, 2, -1, -1);
  item(u"B (b)", u"high", 0, 1, -1, -1, -1);
  m.Count(1, static_cast<int>(m.bytes.size() - outlineStart));
  const size_t linkStart = m.bytes.size();
  auto link = [&](const std::u16string& t, int kind, int page) {
    m.Str(t);
    for (int v : {kind, 72, 100, 144, 120, page}) m.Int(v);
  };
  link(u"a", 0, 2);
  link(u"NextPage", 3, 2);
  link(u"Print", 3, 2);
  // An unescaped ")" would end the PDF string, and the rest would be read as further dictionary
  // entries.
  link(u"http://x) /S /Launch /F (calc", 2, 2);
  link(u"javascript:app.alert(1)", 2, 2);
  link(u"https://example.org/\u00FCber", 2, 2);
  link(u"report.pdf", 1, 2);
  link(u"calc.exe", 1, 2);
  // Page 5 is not printed, so this link appears on neither page. It is also not among the four
  // reported as left out below.
  link(u"a", 0, 5);
  m.Count(2, static_cast<int>(m.bytes.size() - linkStart));
  m.Int(2);
  m.Str(platform::Utf8ToUtf16(target));
  Publish(m.bytes);

  ASSERT_TRUE(session.Enable());
  ASSERT_TRUE(session.PrintPages(2));
  // The flag was published as 0; the driver sets it to mark the data as taken.
  EXPECT_EQ(BusyFlag(), 1);
  EXPECT_FALSE(std::filesystem::exists(ordinary));
  const std::string pdf = driver_test::ReadFile(target);
  ASSERT_FALSE(pdf.empty());
  EXPECT_EQ(fvtest::QpdfCheck(target).status, 0) << fvtest::QpdfCheck(target).output;
  EXPECT_EQ(DriverSession::ReadHandOff(u"FileName"), platform::Utf8ToUtf16(target));

  // Page 1 has no links but an empty /Annots; page 2 lists the five allowed.
  std::smatch match;
  // The pattern relies on the order in which the driver writes the page's keys; /PageIndex at its
  // end ties the match to one page.
  ASSERT_TRUE(std::regex_search(pdf, match, std::regex("/Annots \\[\\] \n/Contents \\d+ 0 R \n/MediaBox [^\n]*\n/PageIndex 1 ")));
  ASSERT_TRUE(std::regex_search(pdf, match, std::regex("/Annots \\[((\\d+ 0 R )*)\\] \n/Contents \\d+ 0 R \n/MediaBox [^\n]*\n/PageIndex 2 ")));
  std::vector<int> annots;
  // A named copy, because the iterator below keeps pointing into the string.
  const std::string list = match[1];
  const std::regex number("(\\d+) 0 R");
  for (std::sregex_iterator it(list.begin(), list.end(), number), end; it != end; ++it)
    annots.push_back(std::stoi((*it)[1]));
  ASSERT_EQ(annots.size(), 5u);
  // Hp of A4 is 841: rectangles turn upside up.
  EXPECT_NE(ObjectText(pdf, annots[0]).find("/Dest (a) \n/Rect [72 721 144 741] "), std::string::npos)
      << ObjectText(pdf, annots[0]);
  EXPECT_NE(ObjectText(pdf, RefOf(ObjectText(pdf, annots[1]), "/A")).find("/N /NextPage \n/S /Named"),
            std::string::npos);
  const std::string uri = ObjectText(pdf, RefOf(ObjectText(pdf, annots[2]), "/A"));
  // Both brackets are escaped with a backslash and the spaces are written as %20, so the target
  // stays one string.
  EXPECT_NE(uri.find("/URI (http://x\\)%20/S%20/Launch%20/F%20\\(calc)"), std::string::npos) << uri;
  // The letter U+00FC is C3 BC in UTF-8, and each byte is percent-encoded.
  EXPECT_NE(ObjectText(pdf, RefOf(ObjectText(pdf, annots[3]), "/A")).find("(https://example.org/%C3%BCber)"),
            std::string::npos);
  EXPECT_NE(ObjectText(pdf, RefOf(ObjectText(pdf, annots[4]), "/A")).find("/F (report.pdf) \n/S /Launch"),
            std::string::npos);
  // qpdf reads the injected target as one URI string, and no Launch of a program exists.
  const fvtest::ToolResult json = fvtest::RunTool({"qpdf", "--json", "--json-key=qpdf", target});
  EXPECT_NE(json.output.find("\"/URI\": \"u:http://x)%20/S%20/Launch%20/F%20(calc\""), std::string::npos);
  EXPECT_EQ(json.output.find("calc.exe"), std::string::npos);
  EXPECT_EQ(json.output.find("javascript"), std::string::npos);
  EXPECT_EQ(json.output.find("/Print"), std::string::npos);

  // Names: "gone" dropped, "a" the first one, "high" and "neg" at the top 0,
  // a name the code page lacks as UTF-16; keys in byte order.
  // The catalog is written after the name tree: its /Names is the last.
  const int catalogNames = RefOf(pdf.substr(pdf.rfind("/Names ")), "/Names");
  const std::string tree = ObjectText(pdf, RefOf(ObjectText(pdf, catalogNames), "/Dests"));
  const std::string array = ObjectText(pdf, RefOf(tree, "/Names"));
  EXPECT_EQ(array.find("(gone)"), std::string::npos) << array;
  // The UTF-16 name comes last because its mark begins with FE, above the bytes of the plain
  // names.
  EXPECT_TRUE(std::regex_search(array, std::regex("^\\[\\(a\\) \\[\\d+ 0 R /XYZ 0 741 null\\] \\(high\\) \\[\\d+ 0 R /XYZ 0 0 null\\] \\(neg\\) \\[\\d+ 0 R /XYZ 0 0 null\\] \\(\xFE\xFF")))
      << array;
  // The length is given because the text contains a zero byte. Six bytes cover the bracket, the
  // mark, the omega as 03 A9 and the zero high byte of the next letter.
  EXPECT_NE(array.find(std::string("(\xFE\xFF\x03\xA9\0m", 6)), std::string::npos);

  // Outline: root r, A = r + 1, B = r + 2.
  const int root = RefOf(pdf, "/Outlines");
  // RefOf gives 0 when the file has no outline, and the object numbers below are counted from the
  // root.
  ASSERT_GT(root, 0);
  const std::string r = ObjectText(pdf, root);
  EXPECT_EQ(RefOf(r, "/First"), root + 1);
  EXPECT_EQ(RefOf(r, "/Last"), root + 2);
  const std::string a = ObjectText(pdf, root + 1), b = ObjectText(pdf, root + 2);
  EXPECT_EQ(RefOf(a, "/Parent"), root);
  EXPECT_EQ(RefOf(a, "/Next"), root + 2);
  EXPECT_EQ(RefOf(b, "/Parent"), root);
  EXPECT_EQ(RefOf(b, "/Prev"), root + 1);
  EXPECT_EQ(a.find("/Prev"), std::string::npos);
  EXPECT_NE(b.find("/Dest (high)"), std::string::npos);
  EXPECT_EQ(r.find("/Count"), std::string::npos);

  // What was left out was said.
  int dropped = 0;
  for (const std::u16string& s : session.sink.statuses)
    if (s.find(u"left out") != std::u16string::npos) ++dropped;
  EXPECT_EQ(dropped, 4);  // Print, javascript:, calc.exe, "gone"

  // Taken data serves one job: the next prints the ordinary way.
  DriverSession::SetOutputPath(ordinary);
  // The data is still published but flagged as taken, and this job in the same session goes to the
  // ordinary path.
  ASSERT_TRUE(session.PrintPages(1));
  EXPECT_TRUE(std::filesystem::exists(ordinary));
}

// The converter's window shows the job's progress: 70 % at the first page
// up to 100 % at the end; a page total of 0 posts no page positions. With
// ShowDialog off it gets no progress either, and the driver opens no dialog
// of its own in map mode.
TEST_F(MapDataTest, ProgressGoesToTheConvertersWindow) {
  struct Case {
    int total;
    int showDialog;
    std::vector<int> positions;
  };
  // With two pages the 30 points between 70 and 100 are shared out: 70, then 85 after the first
  // page, then 100. With a total of 0 there is nothing to divide by, so only the end is posted.
  const std::vector<Case> cases = {{2, 1, {70, 85, 100}}, {0, 1, {100}}, {2, 0, {}}};
  for (const Case& c : cases) {
    DriverSession session;
    session.sink.converterWindow = true;
    DriverSession::SetUserDword(u"ShowDialog", c.showDialog);
    RawMap m;
    m.Int(c.total);
    m.Str(platform::Utf8ToUtf16(session.dir.Child("p.pdf")));
    Publish(m.bytes);
    ASSERT_TRUE(session.Enable());
    ASSERT_TRUE(session.PrintPages(2));
    EXPECT_EQ(session.sink.dialogsOpened, 0);
    EXPECT_EQ(session.sink.Positions(), c.positions) << c.total << " " << c.showDialog;
    // The fixture lives through the whole loop, so the mapping is closed here and the next case
    // publishes fresh data with the flag at 0.
    mapping_.Close();
  }
}

TEST_F(MapDataTest, UnusableDataLeavesTheOrdinaryJob) {
  struct Case {
    const char* what;
    std::function<RawMap(const std::string& target)> make;
    int busyAfter;
  };
  const std::vector<Case> cases = {
      {"counts too large", [](const std::string& t) {
         // The outline section claims 1,048,576 bytes, far more than the data holds. The flag
         // still ends as 1, so refused data is marked too.
         RawMap m; m.Count(1, 1 << 20); m.Int(1); m.Str(platform::Utf8ToUtf16(t)); return m; }, 1},
      {"relative output path", [](const std::string&) {
         RawMap m; m.Int(1); m.Str(u"out.pdf"); return m; }, 1},
      {"busy", [](const std::string& t) {
         // The flag is already set when the data is published, so this otherwise usable map has to
         // be left alone.
         RawMap m; m.Count(3, 1); m.Int(1); m.Str(platform::Utf8ToUtf16(t)); return m; }, 1},
      {"bad outline root", [](const std::string& t) {
         RawMap m;
         m.Str(u"");
         m.Str(u"");
         // The root names entry 4 as its last child while the list has just one entry. This costs
         // the outline only: the map's output path is still used.
         for (int v : {0, -1, -1, -1, 4}) m.Int(v);
         m.Count(1, static_cast<int>(m.bytes.size() - 16));
         m.Int(1);
         m.Str(platform::Utf8ToUtf16(t));
         return m;
       }, 1},
  };
  for (const Case& c : cases) {
    DriverSession session;
    const std::string ordinary = session.dir.Child("ordinary.pdf");
    const std::string target = session.dir.Child("mapped.pdf");
    DriverSession::SetOutputPath(ordinary);
    // Published before the device is made, with the ordinary path already set, so the file that
    // appears shows which way the job went.
    Publish(c.make(target).bytes);
    ASSERT_TRUE(session.Enable()) << c.what;
    ASSERT_TRUE(session.PrintPages(1)) << c.what;
    EXPECT_EQ(BusyFlag(), c.busyAfter) << c.what;
    if (std::string(c.what) == "bad outline root") {
      // The data is used, without the outline.
      const std::string pdf = driver_test::ReadFile(target);
      EXPECT_EQ(pdf.find("/Outlines"), std::string::npos) << c.what;
      EXPECT_FALSE(std::filesystem::exists(ordinary)) << c.what;
    } else {
      EXPECT_TRUE(std::filesystem::exists(ordinary)) << c.what;
      EXPECT_FALSE(std::filesystem::exists(target)) << c.what;
    }
    mapping_.Close();
  }
}

}  // namespace
