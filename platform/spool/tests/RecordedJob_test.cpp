// The recorded-job format and the bitmap side files.

#include "platform/spool/recorded_job.h"

#include <gtest/gtest.h>

#include "platform/spool/bmp_files.h"
#include "testing/ScopedTempDir.h"

namespace platform {
namespace {

TEST(RecordedJobFormat, ReadsCallsFieldsAndStrings) {
  const std::string text =
      "# made by hand\n"
      "spoolix-job 1\n"
      "\n"
      "devmode paper=9 orientation=2\n"
      "StartDoc name=\"Q3 \\\"draft\\\"\\n\\u00E9t\\u00E9 caf\xC3\xA9\" job=0x10\n"
      "  FillPath path=0x3:1,2;3,4|0x8:5,6 brush=0x0000FF   clip=region:0,0,1,1;2,2,3,3\n"
      "EndDoc\n";
  RecordedJob job;
  std::string error;
  ASSERT_TRUE(ParseRecordedJob(text, "/jobs", &job, &error)) << error;
  ASSERT_EQ(job.calls.size(), 4u);
  EXPECT_EQ(job.calls[0].name, "devmode");
  EXPECT_EQ(job.calls[0].line, 4);
  EXPECT_EQ(*job.calls[1].Find("name"), "Q3 \"draft\"\n\xC3\xA9t\xC3\xA9 caf\xC3\xA9");
  long long id = 0;
  ASSERT_TRUE(ParseInteger(*job.calls[1].Find("job"), &id));
  EXPECT_EQ(id, 16);
  EXPECT_EQ(*job.calls[2].Find("path"), "0x3:1,2;3,4|0x8:5,6");
  EXPECT_FALSE(job.calls[2].Has("mix"));
  std::vector<std::vector<long long>> groups;
  ASSERT_TRUE(ParseIntegerGroups("0,0,1,1;2,2,3,3", &groups));
  EXPECT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[1][2], 3);
}

TEST(RecordedJobFormat, RefusesMalformedFiles) {
  struct Case {
    std::string text;
    std::string message;
  };
  // An unquoted ^ repeats the value of the very same key: after path=1 clip-path=2, clip=^ still
  // has nothing to repeat, as clip-path is another key.
  for (const Case& c : std::vector<Case>{
           {"", "the file is empty"},
           {"StartDoc\n", "line 1: not a recorded print job"},
           {"spoolix-job 2\n", "line 1: version \"2\" of the recorded job format is not supported"},
           {"spoolix-job 1\nStartDoc name\n", "line 2: expected key=value"},
           {"spoolix-job 1\nStartDoc name=\"open\n", "line 2: a string has no closing quote"},
           {"spoolix-job 1\n\nStartDoc name=\"\\q\"\n", "line 3: unknown escape"},
           {"spoolix-job 1\nTextOut text=\"\\u12\"\n", "line 2: a \\u escape needs four"},
           // A repeat of a key no earlier line gave (the same line's does not count).
           {"spoolix-job 1\nFillPath clip=^\n", "line 2: clip=^ repeats no earlier value"},
           {"spoolix-job 1\nFillPath path=1 clip-path=2\nFillPath clip=^\n", "line 3: clip=^ repeats"},
           {"spoolix-job 1\nFillPath clip-path=1 clip-path=^\n", "line 2: clip-path=^ repeats"},
       }) {
    RecordedJob job;
    std::string error;
    EXPECT_FALSE(ParseRecordedJob(c.text, ".", &job, &error)) << c.text;
    EXPECT_EQ(error.find(c.message), 0u) << error;
  }
}

// The writer supplies the version line itself: none is written here, and the parser refuses a text
// without one. The comment comes back as no call, so StartDoc is call 0.
TEST(RecordedJobFormat, WriterRoundTrip) {
  RecordedJobWriter writer;
  writer.Comment("two pages");
  // The line break inside the name has to be written as an escape, since a raw one would end the
  // line and leave the string without its closing quote.
  writer.Call("StartDoc").Text("name", "Line one\nsecond \"quoted\" \\ end\x01").Field("job", 3);
  writer.Call("BitBlt")
      .Field("dest", RecordedJobWriter::Rect(1, 2, -3, 4))
      .Field("rop", RecordedJobWriter::Hex(0xCCCC))
      .Field("src-point", RecordedJobWriter::Point(-5, 6));
  writer.Call("EndDoc");
  RecordedJob job;
  std::string error;
  ASSERT_TRUE(ParseRecordedJob(writer.GetText(), ".", &job, &error)) << error;
  ASSERT_EQ(job.calls.size(), 3u);
  EXPECT_EQ(*job.calls[0].Find("name"), "Line one\nsecond \"quoted\" \\ end\x01");
  EXPECT_EQ(*job.calls[1].Find("dest"), "1,2,-3,4");
  EXPECT_EQ(*job.calls[1].Find("rop"), "0xCCCC");
  std::vector<long long> values;
  ASSERT_TRUE(ParseIntegerList(*job.calls[1].Find("src-point"), &values));
  EXPECT_EQ(values, (std::vector<long long>{-5, 6}));

  long long v = 0;
  EXPECT_FALSE(ParseInteger("12a", &v));
  EXPECT_FALSE(ParseInteger("0x", &v));
  EXPECT_FALSE(ParseInteger("", &v));
  EXPECT_TRUE(ParseInteger("-0x10", &v));
  EXPECT_EQ(v, -16);
  // One sign, then digits: a second sign or a blank is no number (and the
  // least integer is never negated).
  for (const char* bad : {"--5", "- 5", " 5", "-+5", "--9223372036854775808", "-", "9223372036854775808"})
    EXPECT_FALSE(ParseInteger(bad, &v)) << bad;
  // The digits are the largest long long, so they can be read as a positive number and then
  // negated; one more, 9223372036854775808, is refused above.
  EXPECT_TRUE(ParseInteger("-9223372036854775807", &v));
  EXPECT_EQ(v, -9223372036854775807LL);
  // Lists of numbers hold finite numbers only.
  std::vector<double> numbers;
  EXPECT_TRUE(ParseNumberList("1e30,-2.5", &numbers));
  for (const char* bad : {"nan", "1,inf", "-inf", "1e999"})
    EXPECT_FALSE(ParseNumberList(bad, &numbers)) << bad;
}

// The quick readings of plain numbers and the one-list form of groups
// answer as the general reading does, on the values a job writes and on the
// ones it refuses.
TEST(RecordedJobFormat, GroupsInOneListReadAsNestedGroups) {
  for (const char* text : {"12,-3,4;0x1F,-0xFFFFFFFF,7", "5", "1,2;3;4,5,6,7", "9223372036854775807,-1;",
                           "007,0X0a", "1;;2", ";1", "1,,2", "1,2;x", "0x100000000", "1,0x", "1, 2",
                           "9223372036854775808", "-", ""}) {
    std::vector<std::vector<long long>> nested;
    std::vector<long long> values;
    std::vector<size_t> ends;
    // The nested reading sets the expected answer, so the list need not mark which texts are
    // valid. A refused text has no groups to compare and goes no further.
    const bool ok = ParseIntegerGroups(text, &nested);
    ASSERT_EQ(ParseIntegerGroups(text, &values, &ends), ok) << text;
    if (!ok) continue;
    std::vector<std::vector<long long>> rebuilt;
    size_t start = 0;
    // Each end is the index just past its group's last value. For 1,2;3;4,5,6,7 the ends are 2, 3
    // and 7, which cut the seven values into {1,2}, {3} and {4,5,6,7}.
    for (size_t end : ends) {
      rebuilt.emplace_back(values.begin() + static_cast<std::ptrdiff_t>(start),
                           values.begin() + static_cast<std::ptrdiff_t>(end));
      start = end;
    }
    EXPECT_EQ(rebuilt, nested) << text;
  }
  std::vector<long long> values;
  ASSERT_TRUE(ParseIntegerList("0x7fffffff,-0X10,18446744073,-000", &values));
  EXPECT_EQ(values, (std::vector<long long>{0x7FFFFFFF, -16, 18446744073LL, 0}));
}

// Calls handed over without text are the calls the text reads back as:
// fields, quoted strings (escapes, non-ASCII, a lone surrogate's bytes), a
// word written with its fields, values shared by calls, and the line
// numbers after comments.
TEST(RecordedJobFormat, CallsWithoutTextReadAsTheText) {
  const auto outline = std::make_shared<const std::string>("7:160,160;480,160;480,480");
  auto write = [&](RecordedJobWriter& w) {
    w.Call("StartDoc").Text("name", "Q3 \"draft\"\n\tcaf\xC3\xA9\x01\x1F end").Field("job", 7);
    w.Comment("a page");
    w.Call("ResetPDEV paper=9 form=\"A4 small\"");
    w.Call("TextOut").Field("glyphs", "1,2,3;4,5,6").Text("text", "\xED\xA0\x80x\x02\xFF").Text("t", "");
    for (int i = 0; i < 2; ++i)
      w.Call("FillPath").Field("clip", "outline:10,10,30,30").Field("clip-path", outline).Field("clip-uniq", 2);
    // Another value of the key between: the outline is written again.
    w.Call("FillPath").Field("clip-path", "3:0,0;10,10");
    // The ^ given here as a string is a literal value and must not be taken for the unquoted ^
    // that marks a repeat.
    w.Call("FillPath").Field("clip-path", outline).Text("quoted", "^");
    w.Call("SendPage");
  };
  RecordedJobWriter text, calls(RecordedJobWriter::kCalls);
  write(text);
  write(calls);
  RecordedJob job;
  std::string error;
  ASSERT_TRUE(ParseRecordedJob(text.GetText(), ".", &job, &error)) << error;
  // One comment and eight calls make nine. The version line that the text needs is not in this
  // count, though the line numbers compared below have to allow for it.
  EXPECT_EQ(calls.LineCount(), 9);
  const std::vector<RecordedCall> direct = calls.TakeCalls();
  ASSERT_EQ(direct.size(), job.calls.size());
  for (size_t k = 0; k < direct.size(); ++k) {
    EXPECT_EQ(direct[k].name, job.calls[k].name) << k;
    EXPECT_EQ(direct[k].fields, job.calls[k].fields) << k;
    EXPECT_EQ(direct[k].line, job.calls[k].line) << k;
  }
  EXPECT_EQ(direct[1].name, "ResetPDEV");
  EXPECT_EQ(*direct[1].Find("form"), "A4 small");
  // The calls hold the shared outline once, not a copy each; the text
  // writes it once for the calls in a row, and the calls read from it
  // share one copy.
  EXPECT_EQ(direct[3].Find("clip-path"), outline.get());
  EXPECT_EQ(direct[4].Find("clip-path"), outline.get());
  const std::string& written = text.GetText();
  // Of the values the two calls have in common, clip is written in full again; the long outline is
  // the one that shrinks to ^.
  EXPECT_NE(written.find("clip-path=" + *outline + " clip-uniq=2\nFillPath clip=outline:10,10,30,30 clip-path=^ "),
            std::string::npos)
      << written;
  EXPECT_EQ(job.calls[3].Find("clip-path"), job.calls[4].Find("clip-path"));
  // Calls 4 and 6 have equal outlines, but call 5 gave clip-path another value between them, so
  // call 6 is written in full and read into a copy of its own.
  EXPECT_NE(job.calls[6].Find("clip-path"), job.calls[4].Find("clip-path"));
  EXPECT_EQ(*job.calls[6].Find("quoted"), "^");
}

// The path img/../../x.bmp goes down one level and up two, which ends above the job folder.
// Backslashes count as separators too, so the form with two at its start is refused along with the
// absolute path.
TEST(RecordedJobFormat, SideFilesStayInTheJobFolder) {
  std::string path;
  EXPECT_TRUE(ResolveSideFile("/jobs/a", "img/x.bmp", &path));
  EXPECT_EQ(path, "/jobs/a/img/x.bmp");
  EXPECT_TRUE(ResolveSideFile("/jobs/a", "img\\x.bmp", &path));
  EXPECT_EQ(path, "/jobs/a/img/x.bmp");
  for (const char* bad : {"/etc/passwd", "../x.bmp", "img/../../x.bmp", "\\\\server\\x", ""})
    EXPECT_FALSE(ResolveSideFile("/jobs/a", bad, &path)) << bad;
}

TEST(BitmapFiles, RoundTripKeepsRowsAndPalette) {
  fvtest::ScopedTempDir dir;
  struct Case {
    int bits;
    std::vector<uint32_t> palette;
  };
  for (const Case& c : std::vector<Case>{{1, {0x000000, 0xFFFFFF}},
                                         {4, std::vector<uint32_t>(16, 0x123456)},
                                         {8, {0x0000FF, 0x00FF00, 0xFF0000}},
                                         {24, {}},
                                         {32, {}}}) {
    const int width = 5, height = 3;
    // One byte more than the pixels need: 5 pixels take 1 byte at 1 bit and 15 at 24 bits, giving
    // strides of 2 and 16. The stride read back may differ, so each side below is indexed with its
    // own.
    const int stride = (width * c.bits + 7) / 8 + 1;
    std::vector<uint8_t> rows(stride * height);
    // As 37 is odd, no byte value repeats within 256 bytes, and the largest buffer here has 63, so
    // rows that trade places show up.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 37 + 11);
    const std::string path = dir.Child("image.bmp");
    std::string error;
    ASSERT_TRUE(WriteBmpFile(path, width, height, c.bits, rows, stride, c.palette, &error));
    BmpImage image;
    ASSERT_TRUE(ReadBmpFile(path, &image, &error)) << error;
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    EXPECT_EQ(image.bitsPerPixel, c.bits);
    EXPECT_EQ(image.palette, c.palette);
    const size_t rowBytes = (width * c.bits + 7) / 8;
    for (int y = 0; y < height; ++y) {
      for (size_t x = 0; x < rowBytes; ++x) {
        // Bits past the last pixel do not count.
        const int unused = (c.bits < 8 && x == rowBytes - 1) ? (8 - (width * c.bits) % 8) % 8 : 0;
        // With 5 pixels, 3 bits are unused at 1 bit per pixel (mask 0xF8) and 4 at 4 bits (mask
        // 0xF0); from 8 bits on the mask stays 0xFF.
        const uint8_t mask = static_cast<uint8_t>(0xFF << unused);
        EXPECT_EQ(image.rows[y * image.stride + x] & mask, rows[y * stride + x] & mask)
            << c.bits << " " << y << " " << x;
      }
    }
  }
  BmpImage image;
  std::string error;
  EXPECT_FALSE(ParseBmp(std::vector<uint8_t>(60, 0), &image, &error));
  std::vector<uint8_t> cut = {'B', 'M'};
  cut.resize(54, 0);
  // The pixels start at byte 54, right after the 14-byte file header and the 40-byte info header,
  // whose size goes in at byte 14. The fields are little-endian, so setting the low byte is enough
  // for values below 256.
  cut[10] = 54;
  cut[14] = 40;
  cut[18] = 100;  // 100 x 100, 24 bits, no pixels
  cut[22] = 100;
  cut[28] = 24;
  // The header asks for 100 rows of 300 bytes, 30000 in all, from offset 54, which is where the
  // data ends.
  EXPECT_FALSE(ParseBmp(cut, &image, &error));
  EXPECT_EQ(error, "the bitmap's pixels are cut off");
}

}  // namespace
}  // namespace platform
