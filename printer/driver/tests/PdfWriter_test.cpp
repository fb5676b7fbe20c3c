// The driver's object model and encoders, and the files its writer makes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <regex>

#include "printer/core/settings_names.h"
#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/CFXC_Object.h"
#include "printer/driver/PDEV.h"
#include "printer/driver/pdf_encoders.h"
#include "printer/driver/spoolix_drv_entry.h"
#include "printer/driver/srgb_profile.h"
#include "printer/driver/tests/driver_session.h"
#include "testing/ScopedEnv.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace {

// A byte string with NULs from a literal.
#define BYTES(literal) std::string(literal, sizeof(literal) - 1)

using driver_test::DriverSession;
using driver_test::ReadFile;

std::string Serialized(CFXC_Object* object) {
  std::string out;
  SerializeObject(out, object);
  return out;
}

// Every file the writer makes must pass the outside checkers.
void ExpectReadable(const std::string& path) {
  // ASSERT macros in this void helper end the helper alone. After a missing tool or a failed check
  // here, the calling test goes on with its next statement.
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ASSERT_TRUE(fvtest::NeedTool("pdfinfo"));
  const fvtest::ToolResult check = fvtest::QpdfCheck(path);
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos)
      << check.output;
  const fvtest::ToolResult info = fvtest::PdfInfo(path);
  EXPECT_EQ(info.status, 0) << info.output;
  // A reader that parses from the top meets nothing but PDF syntax.
  ASSERT_TRUE(fvtest::NeedTool("mutool"));
  const fvtest::ToolResult show = fvtest::RunTool({"mutool", "show", path, "trailer"});
  EXPECT_EQ(show.status, 0) << show.output;
  // MuPDF can repair a damaged file and still answer the request, so the output is searched for a
  // reported error even when the exit status is 0.
  EXPECT_EQ(show.output.find("error"), std::string::npos) << show.output;
}

// A moment given as universal calendar fields.
time_t Utc(int year, int month, int day, int hour, int minute, int second) {
  struct tm t = {};
  // struct tm counts years from 1900 and months from 0, so Utc(2024, 3, 5, ...) stores 124 and 2.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // timegm reads the fields as universal time. mktime would read them in the zone set by TZ, which
  // the date test changes, and the same fields would then name different moments.
  return timegm(&t);
}

TEST(PdfEncoders, NumbersNamesAndStrings) {
  struct NumberCase {
    double value;
    const char* text;
  };
  // Values are rounded to three decimals and lose trailing zeros: 1234.56789 gives 1234.568 and
  // 3.0 gives 3. A tiny negative value rounds to zero but keeps its sign. Values beyond the 32-bit
  // range are held at 2147483647 with their sign, and NaN becomes 0, because PDF numbers have no
  // exponent or NaN form.
  for (const NumberCase& c : std::vector<NumberCase>{{1234.56789, "1234.568"},
                                                     {10, "10"},
                                                     {2.5, "2.5"},
                                                     {3.0, "3"},
                                                     {0.0, "0"},
                                                     {-0.0004, "-0"},
                                                     {0.502, "0.502"},
                                                     {-12.25, "-12.25"},
                                                     {1e30, "2147483647"},
                                                     {-1e30, "-2147483647"},
                                                     {NAN, "0"}})
    EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
  EXPECT_EQ(FormatInteger(-42), "-42");

  // An escaped byte becomes # and two upper-case hex digits. The # itself must be escaped too, or
  // a name holding "#20" as plain text would be read back as a space.
  EXPECT_EQ(EscapeName("Times New Roman"), "Times#20New#20Roman");
  EXPECT_EQ(EscapeName("A#B"), "A#23B");
  EXPECT_EQ(EscapeName(CFX_ByteString("a/b(c)\x01\x7F\xE9")), "a#2Fb#28c#29#01#7F#E9");

  std::string out;
  WriteStringLiteral(out, CFX_WideString(u"A("));
  // After the byte order mark each character is two bytes, high byte first: A is 00 41 and ( is 00
  // 28. The backslash goes in front of the 28 byte alone, not in front of the pair. A space
  // follows the closing parenthesis.
  EXPECT_EQ(out, BYTES("(\xFE\xFF\0A\0\\() "));
  out.clear();
  // U+0A0D is one character whose two bytes happen to be LF and CR. They are written as octal
  // escapes because a reader turns a raw CR inside a literal string into LF, which would change
  // the character.
  WriteStringLiteral(out, CFX_WideString(u"\u0A0D\\"));
  EXPECT_EQ(out, BYTES("(\xFE\xFF\\012\\015\0\\\\) "));

  // Text that fits the code page takes one byte a character, without a byte order mark. Unlike
  // WriteStringLiteral, ToPdfString adds no space at the end.
  EXPECT_EQ(ToPdfString(CFX_WideString(u"caf\u00E9")), "(caf\xE9)");
  // Long texts stay whole; delimiters are escaped; what the code page lacks
  // becomes a UTF-16 string instead of "?".
  EXPECT_EQ(ToPdfString(CFX_WideString(std::u16string(300, u'x'))).GetLength(), 302);
  EXPECT_EQ(ToPdfString(CFX_WideString(u"a) /S (b\\")), "(a\\) /S \\(b\\\\)");
  // Omega forces the whole string into UTF-16, including the parenthesis, whose low byte is then
  // escaped. The comparison goes through std::string and BYTES so that the NUL byte counts instead
  // of ending the text.
  EXPECT_EQ(std::string(ToPdfString(CFX_WideString(u"\u03A9(")).AsStringView()), BYTES("(\xFE\xFF\3\xA9\0\\()"));
}

TEST(PdfEncoders, DatesInPinnedZones) {
  struct DateCase {
    const char* zone;
    time_t moment;
    const char* pdf;
    const char* xmp;
  };
  // Moments are universal and the expected texts local: 12:30 universal in New York in January is
  // 07:30 with -05'00'. Names of the Etc/GMT form have their sign reversed, so Etc/GMT-2 lies two
  // hours ahead of universal time. The Kolkata case covers an offset with minutes and a change of
  // date, 20:00 plus 5:30 being 01:30 on the next day.
  const std::vector<DateCase> cases = {
      {"UTC", Utc(2024, 3, 5, 14, 7, 9), "(D:20240305140709Z00'00')", "2024-03-05T14:07:09Z00:00"},
      // Standard time and daylight saving time of the same zone.
      {"Europe/Berlin", Utc(2024, 1, 15, 12, 0, 0), "(D:20240115130000+01'00')",
       "2024-01-15T13:00:00+01:00"},
      {"Europe/Berlin", Utc(2024, 7, 15, 12, 0, 0), "(D:20240715140000+02'00')",
       "2024-07-15T14:00:00+02:00"},
      {"America/New_York", Utc(2024, 1, 15, 12, 30, 0), "(D:20240115073000-05'00')",
       "2024-01-15T07:30:00-05:00"},
      // Across midnight and the year: 1 January 01:00 local, 31 December
      // 23:00 universal.
      {"Etc/GMT-2", Utc(2023, 12, 31, 23, 0, 0), "(D:20240101010000+02'00')",
       "2024-01-01T01:00:00+02:00"},
      // The other way: the local date is the earlier one.
      {"America/New_York", Utc(2024, 1, 1, 2, 15, 0), "(D:20231231211500-05'00')",
       "2023-12-31T21:15:00-05:00"},
      {"Asia/Kolkata", Utc(2024, 6, 1, 20, 0, 0), "(D:20240602013000+05'30')",
       "2024-06-02T01:30:00+05:30"},
  };
  // Without the zone database the C library quietly takes an unknown zone name as universal time,
  // and the cases would fail for a reason outside the code under test.
  ASSERT_TRUE(fvtest::NeedPackage("tzdata"));
  for (const DateCase& c : cases) {
    fvtest::ScopedEnv zone("TZ", std::string(c.zone));
    // Changing the environment alone is not enough: tzset makes the C library read TZ again, which
    // localtime_r need not do by itself.
    tzset();
    EXPECT_EQ(PdfDateString(c.moment), c.pdf) << c.zone;
    EXPECT_EQ(XmpDateString(c.moment), c.xmp) << c.zone;
  }
  // By now the last ScopedEnv has gone out of scope. Reading TZ once more keeps the zone of the
  // last case from staying in force for later tests.
  tzset();
}

TEST(PdfObjects, SerialFormsAndKeyOrder) {
  CFXC_Dictionary dict;
  // The keys go in unsorted and must come out in byte order, whatever the order of the calls. The
  // golden document below relies on this fixed order.
  SetLiteral(&dict, "/Type", "/Page");
  SetReference(&dict, "/Contents", 4);
  SetLiteral(&dict, "/MediaBox", "[0 0 595.2 841.68]");
  SetNumber(&dict, "/PageIndex", 1);
  SetText(&dict, "/Title", CFX_WideString(u"A"));
  // Keys compare as bytes, the shorter first.
  SetNumber(&dict, "/A", 0.5);
  SetNumber(&dict, "/AB", 2);
  // Each value carries its own trailing space before the line break. SetText writes UTF-16 with a
  // byte order mark even for plain ASCII, so "A" becomes FE FF 00 41.
  EXPECT_EQ(Serialized(&dict),
            BYTES("<<\n/A 0.5 \n/AB 2 \n/Contents 4 0 R \n/MediaBox [0 0 595.2 841.68] \n"
                  "/PageIndex 1 \n/Title (\xFE\xFF\0A) \n/Type /Page \n>>\n"));
  // Setting a key again replaces the value.
  SetNumber(&dict, "/AB", 3);
  EXPECT_NE(Serialized(&dict).find("/AB 3 \n"), std::string::npos);

  CFXC_Array array;
  array.Add(std::make_unique<CFXC_Number>(1));
  // A null element is skipped without a placeholder, so the elements behind it move up: the
  // reference comes out second, not third.
  array.Add(nullptr);
  array.Add(std::make_unique<CFXC_Reference>(7));
  EXPECT_EQ(Serialized(&array), "[ 1 7 0 R ] ");

  CFXC_Stream stream;
  SetLiteral(&stream.m_Dict, "/Filter", "/FlateDecode");
  // Serializing writes m_Data as it stands and takes /Length from its size, here 3. Naming
  // /FlateDecode compresses nothing, so whoever fills a stream must store data already encoded to
  // match its /Filter.
  stream.m_Data = "abc";
  EXPECT_EQ(Serialized(&stream), "<<\n/Filter /FlateDecode \n/Length 3 \n>>\nstream\nabc\nendstream\n");

  ClearDictionary(&dict);
  EXPECT_EQ(Serialized(&dict), "<<\n>>\n");
}

// The page profile is a well-formed ICC v2 display profile whose tags lie in
// it, and its tone curve gives every 8-bit value back through the exact sRGB
// inverse.
TEST(PdfObjects, ProfileIsACompleteSRGBDisplayProfile) {
  const std::string& p = GetSRGBProfile();
  // ICC numbers are big-endian. Each byte passes through uint8_t first because a plain char may be
  // signed, and a byte of 0x80 or more would then spread ones over the higher bytes.
  auto u32 = [&](size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(p[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(p[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(p[at + 2])) << 8) | static_cast<uint8_t>(p[at + 3]);
  };
  // 132 bytes are the 128-byte header and the 4-byte tag count, so the fixed offsets read below
  // lie inside the string.
  ASSERT_GE(p.size(), 132u);
  EXPECT_EQ(u32(0), p.size());
  EXPECT_LT(p.size(), 1024u);
  EXPECT_EQ(u32(8), 0x02100000u);
  EXPECT_EQ(p.substr(36, 4), "acsp");
  EXPECT_EQ(p.substr(12, 12), "mntrRGB XYZ ");
  std::map<std::string, std::pair<uint32_t, uint32_t>> tags;
  for (uint32_t i = 0, n = u32(128); i < n; ++i) {
    // Each tag table entry is 12 bytes: a four-letter signature, then the offset and size of its
    // data, counted from the start of the profile.
    const size_t at = 132 + i * 12;
    tags[p.substr(at, 4)] = {u32(at + 4), u32(at + 8)};
    EXPECT_LE(u32(at + 4) + u32(at + 8), p.size()) << p.substr(at, 4);
  }
  for (const char* required : {"desc", "cprt", "wtpt", "rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"})
    EXPECT_TRUE(tags.count(required)) << required;
  // The operator[] below would insert an empty entry for a missing tag, and the curve would then
  // be read from offset 0.
  ASSERT_TRUE(tags.count("rTRC"));
  const uint32_t curve = tags["rTRC"].first;
  ASSERT_EQ(p.substr(curve, 4), "curv");
  const uint32_t points = u32(curve + 8);
  // The interpolation below needs two neighbouring points. With fewer, points - 2 would wrap
  // around, being unsigned.
  ASSERT_GE(points, 2u);
  // A curve holds 12 bytes of type, reserved space and count, then two bytes for each point.
  ASSERT_EQ(tags["rTRC"].second, 12 + 2 * points);
  auto sample = [&](uint32_t i) {
    return ((static_cast<uint8_t>(p[curve + 12 + 2 * i]) << 8) | static_cast<uint8_t>(p[curve + 13 + 2 * i])) /
           65535.0;
  };
  for (int v = 0; v < 256; ++v) {
    const double x = v / 255.0 * (points - 1);
    // The cap matters at v = 255, where x equals points - 1. The index stays at points - 2 and the
    // fraction becomes 1, which gives the last sample without reading behind it.
    const uint32_t i = std::min(static_cast<uint32_t>(x), points - 2);
    const double linear = sample(i) + (sample(i + 1) - sample(i)) * (x - i);
    const double back = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    // Rounding must give exactly v, so the error of interpolating between the curve's points has
    // to stay below half an 8-bit step.
    EXPECT_EQ(std::lround(back * 255), v);
  }
}

// The minimal document, byte for byte except the creation date.
TEST(PdfDocument, MinimalDocumentGoldenBytes) {
  DriverSession session;
  const std::string out = session.dir.Child("minimal.pdf");
  DriverSession::SetOutputPath(out);
  ASSERT_TRUE(session.Enable());
  ASSERT_TRUE(session.PrintPages(1));
  const std::string pdf = ReadFile(out);
  ExpectReadable(out);

  const std::string header = "%PDF-1.4\n%\x8E\x9D\xA3\xB4\xC5\xD6\xE7\xF8\n";
  ASSERT_EQ(pdf.substr(0, header.size()), header);
  // Object 1, the page tree, is missing at the front because its number is reserved early but its
  // /Kids and /Count are complete only after the last page. It therefore follows page object 5 in
  // the file.
  EXPECT_EQ(pdf.substr(header.size(), 33), "2 0 obj\n[/ICCBased 3 0 R]\nendobj\n");
  // The text stops before the length value, since the compressed size depends on the zlib in use.
  // The inflated streams are compared instead.
  EXPECT_NE(pdf.find("3 0 obj\n<<\n/Filter /FlateDecode \n/Length "), std::string::npos);
  const std::vector<std::string> streams = driver_test::InflateStreams(pdf);
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_EQ(streams[0], GetSRGBProfile());
  EXPECT_EQ(streams[1], "/CS1 cs /CS1 CS ");
  // One unbroken text runs from the page object to the date, so a stray byte or a changed object
  // order fails here. It stops at "(D:" because the date differs from run to run, and the next
  // check resumes behind it.
  EXPECT_NE(pdf.find("5 0 obj\n<<\n/Contents 4 0 R \n/MediaBox [0 0 595.2 841.68] \n/PageIndex 1 \n"
                     "/Parent 1 0 R \n/Resources <</Font <<>> /Shading <<>> /XObject <<>> "
                     "/ColorSpace <</CS1 2 0 R>> >> \n/Type /Page \n>>\nendobj\n"
                     "1 0 obj\n<<\n/Count 1 \n/Kids [5 0 R ] \n/Type /Pages \n>>\nendobj\n"
                     "6 0 obj\n<<\n/Pages 1 0 R \n/Type /Catalog \n>>\nendobj\n"
                     "7 0 obj\n<<\n/Author (\xFE\xFF) \n/CreationDate (D:"),
            std::string::npos);
  EXPECT_NE(pdf.find(") \n/Creator (\xFE\xFF) \n/Keywords (\xFE\xFF) \n"
                     "/Producer (Quillon Creator Version 1.0.0.0725) \n/Subject (\xFE\xFF) \n"
                     "/Title (\xFE\xFF) \n>>\nendobj\nxref\n0 8\n0000000000 65535 f\r\n"),
            std::string::npos);
  // Every in-use entry points at its object; the trailer ends the file.
  const size_t xref = pdf.rfind("xref\n0 8\n");
  ASSERT_NE(xref, std::string::npos);
  for (int n = 1; n <= 7; ++n) {
    // "xref\n0 8\n" is 9 bytes and every entry exactly 20, with entry 0 the head of the free list.
    // Object 1 is therefore described 29 bytes after the start of the table.
    const std::string entry = pdf.substr(xref + 9 + 20 * n, 20);
    ASSERT_EQ(entry.substr(10), " 00000 n\r\n") << n;
    const size_t offset = std::stoul(entry.substr(0, 10));
    EXPECT_EQ(pdf.substr(offset, std::to_string(n).size() + 6), std::to_string(n) + " 0 obj") << n;
  }
  // /Size is one more than the highest object number. No line break follows %%EOF, as this text
  // must match the very last bytes of the file.
  const std::string trailer = "trailer\n<</Size 8 /Root 6 0 R /Info 7 0 R>>\nstartxref\n" +
                              std::to_string(xref) + "\n%%EOF";
  ASSERT_GE(pdf.size(), trailer.size());
  EXPECT_EQ(pdf.substr(pdf.size() - trailer.size()), trailer);
}

TEST(PdfDocument, HeaderVariants) {
  struct HeaderCase {
    DWORD version;
    DWORD pdfa;
    std::string start;
  };
  // Version 15 is written as 1.5, and the PDF/A setting adds a second binary comment line ahead of
  // the usual one. For 12 the file is expected to begin directly with its first object.
  const std::vector<HeaderCase> cases = {
      {15, 0, "%PDF-1.5\n%\x8E\x9D\xA3\xB4\xC5\xD6\xE7\xF8\n2 0 obj"},
      {17, 1, "%PDF-1.7\n%\x81\x82\x83\x84\n%\x8E\x9D\xA3\xB4\xC5\xD6\xE7\xF8\n2 0 obj"},
      {12, 0, "2 0 obj"},
  };
  for (const HeaderCase& c : cases) {
    DriverSession session;
    const std::string out = session.dir.Child("header.pdf");
    DriverSession::SetOutputPath(out);
    DriverSession::SetUserDword(FXC_USER_PDF_VERSION, c.version);
    DriverSession::SetUserDword(FXC_USER_PDFA1B, c.pdfa);
    ASSERT_TRUE(session.Enable());
    ASSERT_TRUE(session.PrintPages(1));
    const std::string pdf = ReadFile(out);
    EXPECT_EQ(pdf.substr(0, c.start.size()), c.start) << c.version;
    // The outside checkers look for a %PDF header line, which the output for 12 does not have.
    if (c.version != 12) ExpectReadable(out);
  }
}

TEST(PdfDocument, PdfA1bMetadataAndIdentifier) {
  ASSERT_TRUE(fvtest::NeedTool("xmllint"));
  DriverSession session;
  const std::string out = session.dir.Child("pdfa.pdf");
  DriverSession::SetOutputPath(out);
  DriverSession::SetUserDword(FXC_USER_PDFA1B, 1);
  session.WriteJobInt(FXC_JOB_DOCUMENT_INFO, FXC_JOB_IS_ADD_DOC_INFO, 1);
  // The title has characters that XML must escape but a PDF string must not, and the author a
  // letter that takes two bytes in UTF-8. Both places a text ends up in are checked below.
  session.WriteJobString(FXC_JOB_DOCUMENT_INFO, FXC_JOB_TITLE, u"A & B <x>");
  session.WriteJobString(FXC_JOB_DOCUMENT_INFO, FXC_JOB_AUTHOR, u"J\u00F6rg");
  ASSERT_TRUE(session.Enable());
  ASSERT_TRUE(session.PrintPages(2));
  ExpectReadable(out);
  const std::string pdf = ReadFile(out);

  // As in the one-page file, the first page takes objects 4 and 5. The second takes 6 and 7, so
  // the metadata stream is number 8.
  EXPECT_NE(pdf.find("/Metadata 8 0 R \n/Pages 1 0 R \n/Type /Catalog \n"), std::string::npos);
  std::smatch id;
  ASSERT_TRUE(std::regex_search(pdf, id, std::regex("/ID \\[<([0-9a-f]{32})><([0-9a-f]{32})>\\]>>")));
  // Both halves of the identifier are equal in a newly made file; the second changes only when a
  // file is updated later.
  EXPECT_EQ(id[1].str(), id[2].str());
  // /Title keeps the text as it is.
  std::string title = "/Title (\xFE\xFF";
  // The length argument is needed because std::string("\0") would be empty. The title has no
  // parenthesis or backslash, so no escapes are expected between its bytes.
  for (char c : std::string("A & B <x>")) title += std::string("\0", 1) + c;
  EXPECT_NE(pdf.find(title + ") \n"), std::string::npos);

  const size_t begin = pdf.find("<?xpacket begin");
  const size_t end = pdf.find("<?xpacket end=\"w\"?>");
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  // The closing instruction is 19 characters long. The packet can be cut straight out of the file
  // only because the metadata stream is stored uncompressed.
  const std::string packet = pdf.substr(begin, end + 19 - begin);
  EXPECT_EQ(pdf.substr(end + 19, 1), "\n");  // the stream's own end, nothing in the packet
  EXPECT_NE(packet.find("<rdf:li xml:lang=\"x-default\">A &amp; B &lt;x&gt;</rdf:li>"),
            std::string::npos);
  EXPECT_NE(packet.find("<rdf:li>J\xC3\xB6rg</rdf:li>"), std::string::npos);
  EXPECT_NE(packet.find("<pdfaid:part>1</pdfaid:part>"), std::string::npos);
  const std::string xml = session.dir.Child("packet.xml");
  // The temporary stream is closed at the end of this statement, so xmllint finds the complete
  // file.
  std::ofstream(xml, std::ios::binary) << packet;
  const fvtest::ToolResult lint = fvtest::RunTool({"xmllint", "--noout", xml});
  EXPECT_EQ(lint.status, 0) << lint.output;
}

// A text longer than 520 bytes of UTF-8 reaches the packet whole.
TEST(PdfDocument, LongXmpTextsStayWhole) {
  ASSERT_TRUE(fvtest::NeedTool("xmllint"));
  std::u16string title;
  // Two-byte and three-byte characters alternate: 130 * 2 + 129 * 3 = 647 bytes of UTF-8 from only
  // 259 characters.
  for (int i = 0; i < 259; ++i) title.push_back(i % 2 ? u'\u20AC' : u'\u00E9');
  // U+0001 in the second text is not allowed in XML 1.0, even as a character reference. The
  // xmllint run below therefore passes only if the packet does not carry it through.
  const std::string packet = CFXC_JobContext::BuildXmpPacket(
      CFX_WideString(title), CFX_WideString(u"s\u0001"), CFX_WideString(u""),
      CFX_WideString(u"k"), CFX_WideString(u"c"), 0);
  std::string expected;
  for (int i = 0; i < 259; ++i) expected += i % 2 ? "\xE2\x82\xAC" : "\xC3\xA9";
  // The markup on both sides pins the text's start and end, so neither a cut nor an extra
  // character passes.
  EXPECT_NE(packet.find(">" + expected + "</rdf:li>"), std::string::npos);
  EXPECT_EQ(packet.compare(packet.size() - 19, 19, "<?xpacket end=\"w\"?>"), 0);
  fvtest::ScopedTempDir dir;
  const std::string xml = dir.Child("packet.xml");
  std::ofstream(xml, std::ios::binary) << packet;
  const fvtest::ToolResult lint = fvtest::RunTool({"xmllint", "--noout", xml});
  EXPECT_EQ(lint.status, 0) << lint.output;
}

TEST(PdfDocument, ReservedButUnwrittenNumbersAreFreeEntries) {
  DriverSession session;
  const std::string out = session.dir.Child("free.pdf");
  DriverSession::SetOutputPath(out);
  ASSERT_TRUE(session.Enable());
  WCHAR name[] = u"Test";
  ASSERT_TRUE(DrvStartDoc(session.Surface(), name, 1));
  // The document is started step by step, not with PrintPages, because the job context has to be
  // reached after DrvStartDoc and before the first page takes its numbers.
  CFXC_JobContext* job = reinterpret_cast<PDEV*>(session.Pdev())->m_pJob;
  ASSERT_NE(job, nullptr);
  // Skipping 4 moves the page's content, the page, the catalog and the information dictionary to
  // 5, 6, 7 and 8, so the table below has 9 entries.
  job->NextObjectNumber();  // 4, never written
  DrvStartPage(session.Surface());
  DrvSendPage(session.Surface());
  ASSERT_TRUE(DrvEndDoc(session.Surface(), 0));
  const std::string pdf = ReadFile(out);
  EXPECT_NE(pdf.find("xref\n0 9\n0000000000 65535 f\r\n"), std::string::npos);
  // A plain search for "xref\n" from the end would stop inside "startxref". The leading line break
  // rules that out, and adding 1 steps over it.
  const size_t xref = pdf.rfind("\nxref\n") + 1;
  EXPECT_EQ(pdf.substr(xref + 9 + 20 * 4, 20), "0000000000 00000 f\r\n");
  ExpectReadable(out);
}

}  // namespace
