#include "platform/ini/private_profile.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/ScopedTempDir.h"

namespace platform {
namespace {

std::u16string Wide(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

std::string Utf16Le(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  return names;
}

std::u16string Get(const char16_t* section, const char16_t* key,
                   const char16_t* def, const std::u16string& file) {
  char16_t buf[256] = {};
  DWORD n = GetPrivateProfileString(section, key, def, buf, 256, file.c_str());
  return std::u16string(buf, n);
}

// A job settings file as the printer creates it: byte-order mark, the first
// section header and one NUL unit.
std::string FreshJobSettingsFile() {
  return "\xFF\xFE" + Utf16Le(u"[StringTable]") + std::string(2, '\0');
}

class PrivateProfileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) { return dir_.Child(name); }
  fvtest::ScopedTempDir dir_;
};

TEST_F(PrivateProfileTest, JobSettingsFile_KeepsUtf16AndGetsSectionsAppended) {
  std::string path = Path("FXCPrivate_1a2b.ini");
  WriteFile(path, FreshJobSettingsFile());
  std::u16string file = Wide(path);
  const BYTE key[] = {0x01, 0xAB, 0xFF};

  ASSERT_TRUE(WritePrivateProfileString(u"General", u"Folder", u"[/home/u/out/]", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString(u"General", u"Overwrite", u"1", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString(u"Font", u"Embed", u"2", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString(u"general", u"PDFVersion", u"17", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStruct(u"Security", u"Key", key, sizeof(key), file.c_str()));

  std::string expected =
      "\xFF\xFE" + Utf16Le(u"[StringTable]\r\n"
                           u"[General]\r\n"
                           u"Folder=[/home/u/out/]\r\n"
                           u"Overwrite=1\r\n"
                           u"PDFVersion=17\r\n"
                           u"[Font]\r\n"
                           u"Embed=2\r\n"
                           u"[Security]\r\n"
                           u"Key=01ABFFAB\r\n");
  EXPECT_EQ(expected, ReadFile(path));

  char16_t names[64];
  DWORD n = GetPrivateProfileSectionNames(names, 64, file.c_str());
  EXPECT_EQ(std::u16string(u"StringTable\0General\0Font\0Security\0", 34),
            std::u16string(names, n));
  EXPECT_EQ(u"[/home/u/out/]", Get(u"GENERAL", u"folder", u"", file));
  EXPECT_EQ(17u, GetPrivateProfileInt(u"General", u"PDFVersion", 0, file.c_str()));
}

TEST_F(PrivateProfileTest, Batch_HoldsWritesUntilItEndsAndReadsSeeThem) {
  std::string path = Path("FXCPrivate_b.ini");
  WriteFile(path, FreshJobSettingsFile());
  std::u16string file = Wide(path);
  {
    PrivateProfileBatch outer(file.c_str());
    {
      PrivateProfileBatch inner(file.c_str());
      ASSERT_TRUE(WritePrivateProfileString(u"General", u"Overwrite", u"1", file.c_str()));
      EXPECT_TRUE(inner.Commit());
    }
    ASSERT_TRUE(WritePrivateProfileString(u"Font", u"Embed", u"2", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileString(u"General", u"Overwrite", nullptr, file.c_str()));
    // Reads in the batch see its writes; the file is untouched (an inner
    // batch's end does not write it either).
    EXPECT_EQ(u"2", Get(u"Font", u"Embed", u"", file));
    EXPECT_EQ(u"-", Get(u"General", u"Overwrite", u"-", file));
    EXPECT_EQ(FreshJobSettingsFile(), ReadFile(path));
  }
  EXPECT_EQ("\xFF\xFE" + Utf16Le(u"[StringTable]\r\n[General]\r\n[Font]\r\nEmbed=2\r\n"), ReadFile(path));
  // After the batch, writes go to the file again.
  ASSERT_TRUE(WritePrivateProfileString(u"Font", u"Embed", u"3", file.c_str()));
  EXPECT_NE(std::string::npos, ReadFile(path).find(Utf16Le(u"Embed=3")));

  // A batch whose file cannot be written says so at its end.
  std::u16string missing = Wide(Path("missing/x.ini"));
  PrivateProfileBatch failing(missing.c_str());
  EXPECT_TRUE(WritePrivateProfileString(u"S", u"k", u"v", missing.c_str()));
  EXPECT_FALSE(failing.Commit());
}

TEST_F(PrivateProfileTest, NewFile_IsWrittenAsUtf16WithByteOrderMark) {
  std::string path = Path("new.ini");
  std::u16string file = Wide(path);
  ASSERT_TRUE(WritePrivateProfileString(u"S", u"k", u"v", file.c_str()));
  EXPECT_EQ("\xFF\xFE" + Utf16Le(u"[S]\r\nk=v\r\n"), ReadFile(path));
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  // Rewrites go through a temporary file that does not stay behind.
  ASSERT_TRUE(WritePrivateProfileString(u"S", u"k", u"w", file.c_str()));
  EXPECT_EQ(std::vector<std::string>{"new.ini"}, ListFolder(dir_.path()));
  // A folder that does not exist is not created.
  EXPECT_FALSE(WritePrivateProfileString(u"S", u"k", u"v",
                                         Wide(Path("missing/x.ini")).c_str()));
}

TEST_F(PrivateProfileTest, AnsiAndUtf8Files_AreReadAndKeepTheirBytes) {
  std::string ansi = Path("ansi.ini");
  // Windows-1252: e-acute and the euro sign (0x80); LF-only line ends.
  WriteFile(ansi, "; comment\n[Caf\xE9]\nPrice = 5\x80\nName=Caf\xE9\n");
  std::u16string file = Wide(ansi);
  EXPECT_EQ(u"5€", Get(u"CAFÉ", u"price", u"", file));
  EXPECT_EQ(u"Café", Get(u"café", u"NAME", u"", file));
  ASSERT_TRUE(WritePrivateProfileString(u"Café", u"Added", u"é", file.c_str()));
  EXPECT_EQ("; comment\n[Caf\xE9]\nPrice = 5\x80\nName=Caf\xE9\nAdded=\xE9\r\n",
            ReadFile(ansi));

  std::string utf8 = Path("utf8.ini");
  WriteFile(utf8, "\xEF\xBB\xBF[Grüße]\r\nText=日本\r\n");
  EXPECT_EQ(u"日本", Get(u"GRÜßE", u"text", u"-", Wide(utf8)));
  EXPECT_EQ(u"-", Get(u"GRÜSSE", u"text", u"-", Wide(utf8)));  // simple folding only
  ASSERT_TRUE(WritePrivateProfileString(u"Grüße", u"More", u"√", Wide(utf8).c_str()));
  EXPECT_EQ("\xEF\xBB\xBF[Grüße]\r\nText=日本\r\nMore=√\r\n", ReadFile(utf8));
}

TEST_F(PrivateProfileTest, Lookup_IgnoresCaseTrimsAndFallsBackToDefault) {
  std::string path = Path("look.ini");
  WriteFile(path,
            "[Main]\r\n"
            "  Spaced  =   padded value   \r\n"
            "Quoted=\" kept blanks \"\r\n"
            "Single='x'\r\n"
            "Empty=\r\n"
            "Dup=first\r\n"
            "Dup=second\r\n"
            "NoEquals\r\n"
            "[Other]\r\n"
            "Spaced=other\r\n");
  std::u16string file = Wide(path);
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* def;
    std::u16string expected;
  } cases[] = {
      {u"main", u"SPACED", u"d", u"padded value"},
      {u"Main", u"Quoted", u"d", u" kept blanks "},
      {u"Main", u"Single", u"d", u"x"},
      {u"Main", u"Empty", u"d", u""},
      {u"Main", u"Dup", u"d", u"first"},
      {u"Main", u"NoEquals", u"d", u"d"},
      {u"Other", u"spaced", u"d", u"other"},
      {u"Main", u"Missing", u"def  ", u"def"},
      {u"Main", u"Missing", nullptr, u""},
      {u"Nowhere", u"Spaced", u"d", u"d"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, Get(c.section, c.key, c.def, file))
        << std::string(c.key, c.key + std::char_traits<char16_t>::length(c.key));
  }
  EXPECT_EQ(u"d", Get(u"Main", u"Spaced", u"d", Wide(Path("absent.ini"))));
  // A folder given with backslashes, as Windows-style callers build paths.
  std::u16string backslashed = Wide(dir_.path() + "\\look.ini");
  EXPECT_EQ(u"other", Get(u"Other", u"Spaced", u"d", backslashed));

  char16_t keys[64];
  DWORD n = GetPrivateProfileString(u"MAIN", nullptr, nullptr, keys, 64, file.c_str());
  EXPECT_EQ(std::u16string(u"Spaced\0Quoted\0Single\0Empty\0Dup\0Dup\0", 35),
            std::u16string(keys, n));
  char16_t section[64];
  n = GetPrivateProfileSection(u"other", section, 64, file.c_str());
  EXPECT_EQ(std::u16string(u"Spaced=other\0", 13), std::u16string(section, n));
}

TEST_F(PrivateProfileTest, ShortBuffers_AreCutAndTerminated) {
  std::u16string file = Wide(Path("cut.ini"));
  ASSERT_TRUE(WritePrivateProfileString(u"Alpha", u"k", u"abcdefgh", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString(u"Beta", u"k", u"v", file.c_str()));
  char16_t buf[8];
  EXPECT_EQ(4u, GetPrivateProfileString(u"Alpha", u"k", u"", buf, 5, file.c_str()));
  EXPECT_EQ(u"abcd", std::u16string(buf));
  // "Alpha\0Beta\0\0" needs 12 units; 9 give "Alpha\0B" and two NULs.
  char16_t list[9];
  EXPECT_EQ(7u, GetPrivateProfileSectionNames(list, 9, file.c_str()));
  EXPECT_EQ(std::u16string(u"Alpha\0B\0\0", 9), std::u16string(list, 9));
}

TEST_F(PrivateProfileTest, Int_ParsesLeadingDecimalOrGivesDefault) {
  std::string path = Path("int.ini");
  WriteFile(path, "[N]\nplain=42\nsuffix= 17abc\nneg=-3\nempty=\nword=x\n");
  std::u16string file = Wide(path);
  struct Case {
    const char16_t* key;
    UINT expected;
  } cases[] = {{u"plain", 42},        {u"suffix", 17}, {u"neg", 0xFFFFFFFDu},
               {u"empty", 99},        {u"word", 0},    {u"missing", 99}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, GetPrivateProfileInt(u"N", c.key, 99, file.c_str()));
  }
}

TEST_F(PrivateProfileTest, Delete_RemovesKeyOrWholeSection) {
  std::string path = Path("del.ini");
  WriteFile(path, "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[C]\r\nw=4\r\n");
  std::u16string file = Wide(path);
  ASSERT_TRUE(WritePrivateProfileString(u"a", u"X", nullptr, file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString(u"b", nullptr, nullptr, file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString(u"Nope", u"x", nullptr, file.c_str()));
  EXPECT_EQ("[A]\r\ny=2\r\n[C]\r\nw=4\r\n", ReadFile(path));
}

TEST_F(PrivateProfileTest, StructureBreakingNamesAndValues_AreRefused) {
  std::string path = Path("safe.ini");
  WriteFile(path, "[A]\r\nx=1\r\n");
  std::u16string file = Wide(path);
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
  } cases[] = {
      {u"A", u"x", u"1\r\n[Evil]\r\ny=2"},
      {u"A", u"x", u"1\nz=2"},
      {u"A]\r\n[B", u"x", u"1"},
      {u"A", u"k=v", u"1"},
      {u"A", u"[B]", u"1"},
      {u"A", u";c", u"1"},
      {nullptr, u"x", u"1"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, file.c_str()));
  }
  EXPECT_EQ("[A]\r\nx=1\r\n", ReadFile(path));
}

TEST_F(PrivateProfileTest, OversizedFile_IsNotReadOrRewritten) {
  std::string path = Path("huge.ini");
  WriteFile(path, "[A]\r\nx=1\r\n" + std::string(17u << 20, ';'));
  std::u16string file = Wide(path);
  EXPECT_EQ(u"d", Get(u"A", u"x", u"d", file));
  EXPECT_FALSE(WritePrivateProfileString(u"A", u"y", u"2", file.c_str()));
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(static_cast<off_t>(10 + (17u << 20)), st.st_size);
}

TEST_F(PrivateProfileTest, Struct_RoundTripsAndRefusesDamage) {
  std::string path = Path("struct.ini");
  std::u16string file = Wide(path);
  const BYTE data[] = {0x10, 0x20, 0xF0, 0x00, 0x7F};
  ASSERT_TRUE(WritePrivateProfileStruct(u"S", u"Rec", data, sizeof(data), file.c_str()));
  EXPECT_EQ(u"1020F0007F9F", Get(u"S", u"Rec", u"", file));

  BYTE out[5] = {};
  ASSERT_TRUE(GetPrivateProfileStruct(u"s", u"rec", out, sizeof(out), file.c_str()));
  EXPECT_EQ(0, memcmp(data, out, sizeof(data)));

  BYTE untouched[5] = {9, 9, 9, 9, 9};
  const BYTE nines[5] = {9, 9, 9, 9, 9};
  EXPECT_FALSE(GetPrivateProfileStruct(u"S", u"Rec", untouched, 4, file.c_str()));
  EXPECT_FALSE(GetPrivateProfileStruct(u"S", u"Missing", untouched, 5, file.c_str()));
  for (const char16_t* stored : {u"1020F0007F9E",    // checksum off by one
                                 u"1120F0007F9F",    // data byte changed
                                 u"1020F0007G9F"}) { // not hexadecimal
    ASSERT_TRUE(WritePrivateProfileString(u"S", u"Rec", stored, file.c_str()));
    EXPECT_FALSE(GetPrivateProfileStruct(u"S", u"Rec", untouched, 5, file.c_str()));
  }
  EXPECT_EQ(0, memcmp(nines, untouched, 5));

  // A null structure deletes the key.
  ASSERT_TRUE(WritePrivateProfileStruct(u"S", u"Rec", nullptr, 0, file.c_str()));
  EXPECT_EQ(u"gone", Get(u"S", u"Rec", u"gone", file));
}

}  // namespace
}  // namespace platform
