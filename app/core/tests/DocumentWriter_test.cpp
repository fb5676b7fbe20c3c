// The pieces of a safe save: dates and their zone offsets, the XMP modify
// date in both of its forms, the creator flags by source kind, the sliced
// write and the file that replaces its target only when complete.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/core/document_writer.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "testing/ScopedTempDir.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

using fvtest::QpdfCheck;
using fvtest::RunTool;
using fvtest::ScopedTempDir;
using fvtest::ToolResult;

namespace {

// Takes calendar values and shifts them to what struct tm counts, years from 1900 and months from
// 0: Tm(2024, 6, 1, 10, 0) stores tm_year 124 and tm_mon 5. The fields not named here, seconds and
// the daylight saving flag among them, stay zero, and the weekday is not worked out.
struct tm Tm(int year, int month, int day, int hour, int minute) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return t;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, the same as an empty file, so tests that care whether a file exists ask access()
// instead.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream closes at the end of the statement, so the bytes have left its buffer
// before the caller goes on to stat, read or replace the file. An existing file is cut to nothing
// first.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(DocumentWriter, ZoneOffsetsAndTheirTexts) {
  struct Case {
    const char* name;
    // Both fields describe the same moment, once on the local clock and once in UTC, and the
    // offset is local minus UTC: 10:00 against 15:00 is -300 minutes, 10:30 against 5:00 is +330.
    // In the two new year rows day, month and year all differ, so subtracting only days and hours
    // would go wrong there; 00:30 on 1 January against 22:30 on 31 December must still give +120.
    struct tm local, utc;
    const char* xmp;
    const char* pdf;
  } cases[] = {
      {"five hours west", Tm(2024, 6, 1, 10, 0), Tm(2024, 6, 1, 15, 0), "2024-06-01T10:00:00-05:00",
       "D:20240601100000-05'00'"},
      {"UTC", Tm(2024, 6, 1, 10, 0), Tm(2024, 6, 1, 10, 0), "2024-06-01T10:00:00Z", "D:20240601100000Z"},
      {"half-hour zone", Tm(2024, 6, 1, 10, 30), Tm(2024, 6, 1, 5, 0), "2024-06-01T10:30:00+05:30",
       "D:20240601103000+05'30'"},
      {"local already in the new year", Tm(2025, 1, 1, 0, 30), Tm(2024, 12, 31, 22, 30),
       "2025-01-01T00:30:00+02:00", "D:20250101003000+02'00'"},
      {"UTC already in the new year", Tm(2024, 12, 31, 23, 30), Tm(2025, 1, 1, 4, 30),
       "2024-12-31T23:30:00-05:00", "D:20241231233000-05'00'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int offset = LocalOffsetMinutes(c.local, c.utc);
    EXPECT_EQ(std::string(FormatXmpDate(c.local, offset).c_str()), c.xmp);
    EXPECT_EQ(std::string(FormatPdfDate(c.local, offset).c_str()), c.pdf);
  }
  // The offset of a real moment follows daylight saving.
  const char* saved = getenv("TZ");
  // The text is copied before setenv runs, because the pointer from getenv may no longer be valid
  // after the variable changes. From here on the pointer only tells whether TZ was set at all.
  const std::string before = saved ? saved : "";
  setenv("TZ", "America/New_York", 1);
  // The C library keeps the zone it has already read, so it must be told to look at TZ again, here
  // and once more after the old value is back.
  tzset();
  // New York is five hours behind UTC in winter and four in summer, so the same zone gives -300
  // and -240 minutes.
  EXPECT_EQ(TimeZoneBiasAt(1704110400), -300);  // 2024-01-01 12:00 UTC
  EXPECT_EQ(TimeZoneBiasAt(1719835200), -240);  // 2024-07-01 12:00 UTC
  // A variable that was not set is removed again rather than set to the fallback text, so that
  // later tests in this process see the environment they would have seen without this one.
  if (saved)
    setenv("TZ", before.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// The date stands in an element of its own. CreateDate holds the same value and ModifyDateNote
// begins with the same name, so neither a search for the old value nor one for the bare name
// prefix is enough to find the right place.
constexpr char kElementPacket[] =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">"
    "<xmp:CreateDate>2001-01-01T00:00:00Z</xmp:CreateDate>"
    "<xmp:ModifyDate>2001-01-01T00:00:00Z</xmp:ModifyDate>"
    "<xmp:ModifyDateNote>kept</xmp:ModifyDateNote>"
    "</rdf:Description></rdf:RDF></x:xmpmeta>\n"
    "                                        \n"
    "<?xpacket end=\"w\"?>";
// The date is an attribute here, with spaces around the equals sign and single quotes; the
// expected piece keeps both as they are.
constexpr char kAttributePacket[] =
    "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
    "xmp:CreateDate=\"2001-01-01\" xmp:ModifyDate = '2001-01-01'/>"
    "</rdf:RDF></x:xmpmeta>   <?xpacket end=\"w\"?>";
// Well-formed but without any modify date: the rewrite reports false instead of adding one.
constexpr char kMissingPacket[] =
    "<?xpacket begin=\"\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/></x:xmpmeta><?xpacket end=\"w\"?>";
// The date element is opened and never closed, so there is no end to the value that could be
// replaced.
constexpr char kBrokenPacket[] =
    "<?xpacket begin=\"\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><xmp:ModifyDate>2001"
    "</x:xmpmeta><?xpacket end=\"w\"?>";

TEST(DocumentWriter, TheXmpModifyDateIsSetInItsOwnFormAndNothingElseMoves) {
  ScopedTempDir dir;
  const CFX_ByteString date = FormatXmpDate(Tm(2024, 6, 1, 10, 0), -300);
  struct Case {
    const char* name;
    const char* packet;
    bool rewritten;
    const char* expectedPiece;
  } cases[] = {
      {"element", kElementPacket, true, "<xmp:ModifyDate>2024-06-01T10:00:00-05:00</xmp:ModifyDate>"},
      {"attribute", kAttributePacket, true, "xmp:ModifyDate = '2024-06-01T10:00:00-05:00'"},
      {"missing", kMissingPacket, false, nullptr},
      {"broken", kBrokenPacket, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A marker that the rewrite must leave alone when it returns false, so a caller can go on with
    // what it had in the output string.
    std::string out = "untouched";
    ASSERT_EQ(RewriteXmpModifyDate(c.packet, date, &out), c.rewritten);
    if (!c.rewritten) {
      EXPECT_EQ(out, "untouched");
      continue;
    }
    EXPECT_NE(out.find(c.expectedPiece), std::string::npos) << out;
    // Only the date changed: the wrapper, the padding and the neighbours stay.
    const std::string packet = c.packet;
    // The inner search skips past CreateDate, whose value is the same, and the outer one then
    // finds the start of the old modify date. All that comes before that point must be equal in
    // both texts.
    const size_t first = packet.find("2001-01-01", packet.find("ModifyDate"));
    EXPECT_EQ(out.substr(0, first), packet.substr(0, first));
    // Compared from the ends, because the new date is longer: 25 characters in place of 20 in the
    // element packet. There the last 40 characters are 20 spaces of padding, a line break and the
    // 19 characters of the closing instruction.
    EXPECT_EQ(out.substr(out.size() - 40), packet.substr(packet.size() - 40));
    EXPECT_NE(out.find("CreateDate"), std::string::npos);
    const std::string file = dir.path() + "/packet.xml";
    WriteAll(file, out);
    if (fvtest::NeedTool("xmllint")) {
      const ToolResult lint = RunTool({"xmllint", "--noout", file});
      EXPECT_EQ(lint.status, 0) << lint.output;
    }
  }
}

TEST(DocumentWriter, ObjectStreamsByTheKindOfTheFileRead) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ScopedTempDir dir;
  const std::string classic = fvtest::SourceDir() + "/samples/welcome.pdf";
  const std::string streams = dir.path() + "/streams.pdf";
  // Object streams can only be reached through a cross-reference stream, so this copy of the
  // sample has one where the original has a classic table.
  ASSERT_EQ(RunTool({"qpdf", "--object-streams=generate", classic, streams}).status, 0);
  CPDF_Parser classicParser, streamParser;
  ASSERT_EQ(classicParser.StartParse(classic.c_str()), 0u);
  ASSERT_EQ(streamParser.StartParse(streams.c_str()), 0u);
  struct Case {
    const char* name;
    // A full save writes the whole file anew and may use object streams whatever was read. An
    // incremental save follows the kind of the file it adds to, and without a parser it is treated
    // like a classic one.
    int base;
    const CPDF_Parser* parser;
    int flags;
  } cases[] = {
      {"full save", 0, &classicParser, FPDFCREATE_PROGRESSIVE | FPDFCREATE_OBJECTSTREAM},
      {"incremental, classic table", FPDFCREATE_INCREMENTAL, &classicParser,
       FPDFCREATE_INCREMENTAL | FPDFCREATE_PROGRESSIVE},
      {"incremental, cross-reference stream", FPDFCREATE_INCREMENTAL, &streamParser,
       FPDFCREATE_INCREMENTAL | FPDFCREATE_PROGRESSIVE | FPDFCREATE_OBJECTSTREAM},
      {"incremental, no parser", FPDFCREATE_INCREMENTAL, nullptr, FPDFCREATE_INCREMENTAL | FPDFCREATE_PROGRESSIVE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComputeSaveCreatorFlags(c.base, c.parser), c.flags) << c.name;
}

TEST(DocumentWriter, ASlicedWriteIsCompleteAndItsProgressStaysBelowAHundred) {
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  ScopedTempDir dir;
  const std::string source = fvtest::SourceDir() + "/samples/welcome.pdf";
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(source.c_str()), 0u);
  // A pause that asks to stop at every check slices the write finely.
  uint64_t now = 0;
  // Each reading of this clock is 60 later than the one before, more than the 50 given to Start,
  // so any two readings already span the whole allowance. The lambda holds a reference to the
  // counter, which must outlive the pause.
  CPE_SavePause pause([&] { return now += 60; });
  CPDF_Creator creator(parser.GetDocument());
  const std::string target = dir.path() + "/out.pdf";
  WriteAll(target, "old bytes");
  std::unique_ptr<SiblingFileOutput> out = SiblingFileOutput::Create(target);
  ASSERT_TRUE(out);
  // The pending file lies in the folder of its target, under the target's name with "~$" in front.
  EXPECT_EQ(out->GetPath(), dir.path() + "/~$out.pdf");
  struct stat info;
  ASSERT_EQ(::stat(out->GetPath().c_str(), &info), 0);
  // While the save is pending only the owner can read or write the file; the target's own mode
  // comes with the commit.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::vector<int> steps;
  pause.Start(50);
  const WriteOutcome outcome = RunProgressiveWrite(&creator, out.get(), 0, &pause, [&](int position) {
    steps.push_back(position);
    return true;
  });
  ASSERT_EQ(outcome, WriteOutcome::kComplete);
  EXPECT_GE(steps.size(), 2u);  // the start and at least one slice
  // Equal neighbours count as sorted, so a slice may report the same position again but never a
  // lower one.
  EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
  EXPECT_LE(steps.back(), 99);
  // The target is untouched until the commit.
  EXPECT_EQ(ReadAll(target), "old bytes");
  // The mode is changed after the pending file was created, so the commit must carry over the mode
  // the target has by then, not one remembered from Create.
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  ASSERT_TRUE(out->Commit());
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(QpdfCheck(target).status, 0);
  EXPECT_FALSE(::access((dir.path() + "/~$out.pdf").c_str(), F_OK) == 0);
}

TEST(DocumentWriter, TheSiblingNameIsUniqueAndARefusedTargetStaysAsItWas) {
  ScopedTempDir dir;
  const std::string target = dir.path() + "/doc.pdf";
  WriteAll(target, "original");
  // "~$doc.pdf" taken by someone else: another unique name, theirs untouched.
  WriteAll(dir.path() + "/~$doc.pdf", "not ours");
  std::unique_ptr<SiblingFileOutput> out = SiblingFileOutput::Create(target);
  ASSERT_TRUE(out);
  EXPECT_NE(out->GetPath(), dir.path() + "/~$doc.pdf");
  // Searching backwards from position 0 can only match at the very start, so this asks whether the
  // path begins with the folder.
  EXPECT_EQ(out->GetPath().rfind(dir.path() + "/", 0), 0u);
  ASSERT_TRUE(out->WriteBlock("new", 3));
  // A read-only target counts as a failed replace, even for root.
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  // A plain rename would succeed here, since it needs write permission on the folder and not on
  // the file it replaces. The refusal therefore has to come from the target's own mode.
  EXPECT_FALSE(out->Commit());
  EXPECT_EQ(ReadAll(target), "original");
  // A refused commit keeps the pending file and its bytes, so the same object can still deliver
  // them under another name.
  ASSERT_TRUE(out->CommitTo(dir.path() + "/elsewhere.pdf"));
  EXPECT_EQ(ReadAll(dir.path() + "/elsewhere.pdf"), "new");
  EXPECT_EQ(ReadAll(dir.path() + "/~$doc.pdf"), "not ours");
  // Dropped without commit: nothing stays.
  std::string path;
  {
    // The inner block ends the object's life without a commit. The path is copied out first, as
    // the object is gone when it is checked.
    std::unique_ptr<SiblingFileOutput> dropped = SiblingFileOutput::Create(dir.path() + "/x.pdf");
    ASSERT_TRUE(dropped);
    path = dropped->GetPath();
  }
  EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

TEST(DocumentWriter, AKilledSaveLeavesItsPendingFileForTheNextSaveToTakeOver) {
  ScopedTempDir dir;
  const std::string target = dir.path() + "/doc.pdf";
  WriteAll(target, "%PDF-1.7 as it was");
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // SIGKILL cannot be caught, so no destructor runs in the child and its pending file stays
  // behind. The _exit call is only a stop in case raise returns; it keeps the child from running
  // on into the parent's tests.
  if (child == 0) {
    std::unique_ptr<SiblingFileOutput> out = SiblingFileOutput::Create(target);
    if (out)
      out->WriteBlock("%PDF-1.7 half", 13);
    ::raise(SIGKILL);  // killed half-way through the save
    ::_exit(1);
  }
  int status = 0;
  // The parent waits until the child is dead, so whatever the child held on its pending file has
  // been let go before the next Create looks at it.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadAll(target), "%PDF-1.7 as it was");
  const std::string pending = dir.path() + "/~$doc.pdf";
  // The bytes are there although the child never closed the file, so WriteBlock had already passed
  // them to the system instead of keeping them in the process.
  EXPECT_EQ(ReadAll(pending), "%PDF-1.7 half");
  // The next save of the file takes the stale pending file over: one file
  // beside the target at a time, none once saved.
  std::unique_ptr<SiblingFileOutput> out = SiblingFileOutput::Create(target);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->GetPath(), pending);
  ASSERT_TRUE(out->WriteBlock("%PDF-1.7 new", 12));
  // While it is written, it is no stale file to another save.
  std::unique_ptr<SiblingFileOutput> other = SiblingFileOutput::Create(target);
  ASSERT_TRUE(other);
  EXPECT_NE(other->GetPath(), pending);
  // Dropping the second save removes its own file and leaves the first save's pending file in
  // place for the commit.
  other.reset();
  ASSERT_TRUE(out->Commit());
  // The stale file held 13 bytes and the new text has 12. Had the takeover not emptied the file
  // first, the target would end in "newf".
  EXPECT_EQ(ReadAll(target), "%PDF-1.7 new");
  struct stat info;
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_NE(::access(pending.c_str(), F_OK), 0);
}

TEST(DocumentWriter, SavingOverALinkWritesWhatItPointsTo) {
  ScopedTempDir dir;
  const std::string file = dir.path() + "/real.pdf";
  WriteAll(file, "old");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  const std::string link = dir.path() + "/link.pdf";
  // The link's text is relative and is resolved from the folder the link lies in, not from the
  // working folder.
  ASSERT_EQ(::symlink("real.pdf", link.c_str()), 0);
  std::unique_ptr<SiblingFileOutput> out = SiblingFileOutput::Create(link);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->GetPath(), dir.path() + "/~$real.pdf");
  ASSERT_TRUE(out->WriteBlock("new", 3));
  ASSERT_TRUE(out->Commit());
  struct stat info;
  // lstat looks at the link itself, where stat would follow it. Moving the pending file onto the
  // link's path would have turned the link into a regular file.
  ASSERT_EQ(::lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadAll(file), "new");
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(DocumentWriter, TheMemoryWriterKeepsTheBytesAndHandsThemOver) {
  CPE_FileWriter writer;
  std::string big(5000, 'x');
  ASSERT_TRUE(writer.WriteBlock("%PDF", 4));
  ASSERT_TRUE(writer.WriteBlock(big.data(), big.size()));
  // The two blocks follow each other without a gap: 4 and 5000 bytes.
  EXPECT_EQ(writer.GetBuffer().size(), 5004u);
  const std::vector<uint8_t> bytes = writer.DetachBuffer();
  EXPECT_EQ(bytes.size(), 5004u);
  EXPECT_EQ(bytes[0], '%');
  EXPECT_TRUE(writer.GetBuffer().empty());
}

}  // namespace
