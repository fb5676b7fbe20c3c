// The auto-complete value store and its history file: the file byte for
// byte, reading back (counts, surrogates, damaged lines, a block without
// "End"), store order, and the file's safety: mode 0600, a failed write
// that keeps the old file, a file too large to be read.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/shell/tests/shell_test_env.h"
#include "forms/CGW_AutoCompleteDefaultDS.h"
#include "testing/ScopedTempDir.h"

using fvtest::U8;
using fvtest::W;

namespace {

// UTF-16LE bytes of the lines, each ending CR LF, after the byte-order mark.
std::string FileOf(const std::vector<std::u16string>& lines, bool bom = true) {
  std::string out = bom ? std::string("\xFF\xFE") : std::string();
  for (const std::u16string& line : lines) {
    for (char16_t c : line + u"\r\n") {
      out.push_back(static_cast<char>(c & 0xFF));
      out.push_back(static_cast<char>(c >> 8));
    }
  }
  return out;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::vector<std::string> Values(CGW_AutoCompleteDefaultDS& store, const char* field, const char* typed = "") {
  std::vector<CFX_WideString> values;
  store.GetFieldValues(W(field), W(typed), values);
  std::vector<std::string> out;
  for (const CFX_WideString& value : values)
    out.push_back(U8(value));
  return out;
}

class AutoCompleteStore : public ::testing::Test {
 protected:
  std::string Path() { return dir_.Child("AutoFnsd.qzx"); }
  fvtest::ScopedTempDir dir_;
};

TEST_F(AutoCompleteStore, WritesTheHistoryFileByteForByte) {
  CGW_AutoCompleteDefaultDS empty(Path());
  ASSERT_EQ(empty.Load(1, u"Form"), 1);  // a missing file is made
  EXPECT_EQ(ReadAll(Path()), FileOf({u"Name=Form"}));
  struct stat info;
  ASSERT_EQ(::stat(Path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  CGW_AutoCompleteDefaultDS store(Path());
  ASSERT_EQ(store.Load(0, u"Form"), 1);
  store.AddValue(u"Name", u"Jo");
  store.AddValue(u"NAME", u"Jo");  // counted once more
  store.AddValue(u"City", u"A\U0001F600");
  ASSERT_EQ(store.Save(), 1);
  EXPECT_EQ(ReadAll(Path()),
            FileOf({u"Name=Form", u"Begin=name", u"1:004a006f", u"End", u"Begin=city", u"0:0041d83dde00", u"End"}));
  EXPECT_EQ(store.Save(), 0);  // nothing changed

  // A name ending in a line feed ends its line in CR LF alone.
  CGW_AutoCompleteDefaultDS fed(Path());
  fed.SetOwner(u"Form\n");
  fed.AddValue(u"a\n", u"x");
  ASSERT_EQ(fed.Save(), 1);
  EXPECT_EQ(ReadAll(Path()), FileOf({u"Name=Form", u"Begin=a", u"0:0078", u"End"}));
}

TEST_F(AutoCompleteStore, ReadsBackWhatItWrote) {
  {
    CGW_AutoCompleteDefaultDS store(Path());
    store.SetOwner(u"Form");
    store.AddValue(u"CITY", u"Smith");
    store.AddValue(u"city", u"Smith");
    store.AddValue(u"city", u"smith");
    store.AddValue(u"emoji", u"x\U0001F600y");
    store.AddValue(u"city", CFX_WideString());  // empty: nothing
    ASSERT_EQ(store.Save(), 1);
  }
  CGW_AutoCompleteDefaultDS store(Path());
  ASSERT_EQ(store.Load(0, u"Form"), 1);
  EXPECT_EQ(U8(store.GetOwner()), "Form");
  EXPECT_EQ(Values(store, "City"), (std::vector<std::string>{"Smith", "smith"}));
  EXPECT_EQ(Values(store, "emoji"), std::vector<std::string>{U8(u"x\U0001F600y")});
}

// What a typed text finds: longer values that begin with it, case ignored,
// in store order (higher counts first, then by text without case).
TEST_F(AutoCompleteStore, OffersLongerValuesBeginningWithTheText) {
  CGW_AutoCompleteDefaultDS store(Path());
  for (const char16_t* value : {u"John", u"joanna", u"Bob", u"Johnson"})
    store.AddValue(u"Name", value);
  store.AddValue(u"Name", u"Johnson");
  EXPECT_EQ(Values(store, "name", "jo"), (std::vector<std::string>{"Johnson", "joanna", "John"}));
  EXPECT_EQ(Values(store, "name", "John"), std::vector<std::string>{"Johnson"});
  // Counted again, Johnson changed places with the first entry it now
  // goes before (Bob): an exchange, not a shift.
  EXPECT_EQ(Values(store, "name"), (std::vector<std::string>{"Johnson", "joanna", "John", "Bob"}));
  EXPECT_TRUE(Values(store, "other", "j").empty());
  // Removing the last value of a field removes the field.
  store.RemoveValue(u"name", u"JOHN");  // other capitals: stays
  EXPECT_EQ(Values(store, "name", "john").size(), 1u);
  for (const char16_t* value : {u"John", u"joanna", u"Bob", u"Johnson"})
    store.RemoveValue(u"NAME", value);
  std::vector<CFX_WideString> names;
  store.GetFieldNames(names);
  EXPECT_TRUE(names.empty());
}

// Damaged and foreign content is skipped line by line.
TEST_F(AutoCompleteStore, SkipsWhatItCannotRead) {
  struct Case {
    const char* what;
    std::vector<std::u16string> lines;
    bool bom;
    std::vector<std::string> values;
  };
  const Case cases[] = {
      {"no bom, comments, blanks, a twice-listed value", {u"; note", u"  Name=Form  ", u"", u"Begin=f", u"5:0041",
       u"7:0041", u"End"}, false, {"A"}},
      {"no Name line", {u"Begin=f", u"1:0041", u"End"}, true, {}},
      {"empty owner", {u"Name=", u"Begin=f", u"1:0041", u"End"}, true, {}},
      {"lines without a usable colon", {u"Name=Form", u"Begin=f", u":0041", u"3:", u"0041", u"End"}, true, {}},
      {"a count that is no number", {u"Name=Form", u"Begin=f", u"x:0042", u"2:0041", u"End"}, true, {"A", "B"}},
      // A short last group is ignored; upper-case hex decodes wrongly ("A"
      // counts as 65 - 87).
      {"short and upper-case hex", {u"Name=Form", u"Begin=f", u"1:00410", u"1:004A", u"End"}, true, {"*", "A"}},
      // A recount exchanges places; "End" puts the block in store order.
      {"End", {u"Name=Form", u"Begin=f", u"0:41", u"0:0041", u"0:0042", u"0:0043", u"0:0044", u"0:0044", u"End"},
       true, {"D", "A", "B", "C"}},
      {"no End", {u"Name=Form", u"Begin=f", u"0:0041", u"0:0042", u"0:0043", u"0:0044", u"0:0044"}, true,
       {"D", "B", "C", "A"}},
      {"a value outside a block", {u"Name=Form", u"1:0041", u"Begin=f", u"1:0042", u"End"}, true, {"B"}},
  };
  for (const Case& test : cases) {
    WriteAll(Path(), FileOf(test.lines, test.bom));
    CGW_AutoCompleteDefaultDS store(Path());
    ASSERT_EQ(store.Load(0, u"Form"), 1) << test.what;
    EXPECT_EQ(Values(store, "F"), test.values) << test.what;
  }
}

// A failed write leaves the old file whole; a file over 16 MiB or with an
// overlong line is refused and the store stays empty.
TEST_F(AutoCompleteStore, FailedWritesAndOversizedFilesChangeNothing) {
  CGW_AutoCompleteDefaultDS store(Path());
  store.SetOwner(u"Form");
  store.AddValue(u"f", u"kept");
  ASSERT_EQ(store.Save(), 1);
  const std::string old = ReadAll(Path());
  store.AddValue(u"f", std::u16string(4000, u'x'));
  // Writing more than 200 bytes fails (as on a full disk).
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limit{200, saved.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  EXPECT_EQ(store.Save(), 0);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(ReadAll(Path()), old);
  EXPECT_EQ(store.IsModified(), 1);

  {
    std::ofstream big(Path(), std::ios::binary);
    big << FileOf({u"Name=Form", u"Begin=f", u"1:0041", u"End"});
    big << std::string(CGW_AutoCompleteDefaultDS::kMaxFileBytes, ' ');
  }
  CGW_AutoCompleteDefaultDS tooBig(Path());
  EXPECT_EQ(tooBig.Load(0, u"Form"), 0);
  EXPECT_TRUE(tooBig.IsEmpty());
  WriteAll(Path(), FileOf({u"Name=Form", u"Begin=f", u"1:0041", u"End",
                           u"Begin=g", std::u16string(CGW_AutoCompleteDefaultDS::kMaxLineChars + 1, u'0'), u"End"}));
  CGW_AutoCompleteDefaultDS longLine(Path());
  EXPECT_EQ(longLine.Load(0, u"Form"), 0);
  EXPECT_TRUE(longLine.IsEmpty());
}

}  // namespace
