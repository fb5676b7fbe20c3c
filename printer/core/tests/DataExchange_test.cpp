/*
 * Checks the private settings file through which print job settings are passed, down to its exact
 * bytes. Values are written with one CFXC_DataExchange and read back with the same object, or with
 * a second one attached to the same path by SetFilePath. The raw bytes are also read directly,
 * which shows encoding, brackets and protection that a round trip alone would hide. CreateFile is
 * the call that makes a file; reads and writes on a missing one fail and leave it missing.
 */
#include "printer/core/CFXC_DataExchange.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "platform/ini/private_profile.h"
#include "platform/paths/special_folders.h"
#include "platform/paths/utf16_conversion.h"
#include "printer/core/tests/private_folders.h"

namespace {

// Puts the low byte first, whatever the host's byte order: U+00E9 becomes E9 00.
std::string Utf16Le(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string.
std::string ReadBytes(const std::u16string& path) {
  std::ifstream in(platform::Utf16ToUtf8(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Two bytes of byte order mark, 13 units of section name and one NUL unit: 30 bytes. The NULs are
// added by count because a plain literal would end at the first one.
std::string FreshFileBytes() { return "\xFF\xFE" + Utf16Le(u"[StringTable]") + std::string(2, '\0'); }

class DataExchangeTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running on an object without a file.
  void SetUp() override { ASSERT_TRUE(m_Data.CreateFile()); }
  printer_test::PrivateFolders m_Folders;
  std::u16string Path() { return m_Data.GetFilePath(); }

  CFXC_DataExchange m_Data;
};

TEST_F(DataExchangeTest, CreateFile_WritesByteOrderMarkAndEmptyStringTable) {
  std::string path = platform::Utf16ToUtf8(Path());
  std::string folder = platform::GetAppDataDir() + "/Tessal/Quillon Creator/";
  ASSERT_EQ(path.compare(0, folder.size(), folder), 0) << path;
  // The name carries 1 to 8 lower-case hex digits, so its length varies and must not be assumed.
  EXPECT_TRUE(std::regex_match(path.substr(folder.size()),
                               std::regex("FXCPrivate_[0-9a-f]{1,8}\\.ini")))
      << path;
  EXPECT_EQ(ReadBytes(Path()), FreshFileBytes());
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask removes the file type bits; what is left allows reading and writing to the owner
  // alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DataExchangeTest, WrittenValues_HaveExactBytesAndReadBack) {
  EXPECT_TRUE(m_Data.WriteString(u"General", u"Folder", u" /home/u/PDF/"));
  EXPECT_TRUE(m_Data.WriteInt(u"General", u"IgonareBK", 0));
  EXPECT_TRUE(m_Data.WriteInt(u"General", u"PDFVersion", 17));
  EXPECT_TRUE(m_Data.WriteString(u"DocumentInfo", u"Title", u"Q1 Report"));
  EXPECT_TRUE(m_Data.WriteFloat(u"WaterMark", u"TextRotation", 2.9f));
  EXPECT_TRUE(m_Data.WriteFloat(u"WaterMark", u"TextOpacity", -7.8f));
  EXPECT_TRUE(m_Data.WriteInt(u"Security", u"EnvolopCount", -3));

  // Strings are put in brackets and numbers are not. Floats lose their fraction towards zero: 2.9
  // is stored as 2 and -7.8 as -7. Sections and keys keep the order of writing, and the NUL unit
  // of the fresh file is gone.
  std::string expected = "\xFF\xFE" + Utf16Le(u"[StringTable]\r\n"
                                              u"[General]\r\n"
                                              u"Folder=[ /home/u/PDF/]\r\n"
                                              u"IgonareBK=0\r\n"
                                              u"PDFVersion=17\r\n"
                                              u"[DocumentInfo]\r\n"
                                              u"Title=[Q1 Report]\r\n"
                                              u"[WaterMark]\r\n"
                                              u"TextRotation=2\r\n"
                                              u"TextOpacity=-7\r\n"
                                              u"[Security]\r\n"
                                              u"EnvolopCount=-3\r\n");
  EXPECT_EQ(ReadBytes(Path()), expected);

  FX_WCHAR text[261] = {};
  // The result counts the stored text with its brackets: 13 units of value and 2 brackets make 15.
  // The leading space survives because it stands inside them.
  EXPECT_EQ(m_Data.ReadString(u"General", u"Folder", text, u"", 260), 15);
  EXPECT_EQ(std::u16string(text), u" /home/u/PDF/");
  int number = 99;
  EXPECT_GT(m_Data.ReadInt(u"Security", u"EnvolopCount", &number, 5), 0);
  EXPECT_EQ(number, -3);
  float value = 0;
  EXPECT_GT(m_Data.ReadFloat(u"WaterMark", u"TextRotation", &value, 45.0f), 0);
  // The fraction was lost on writing, so 2.9 comes back as 2.
  EXPECT_EQ(value, 2.0f);
}

TEST_F(DataExchangeTest, Reads_GiveDefaultsForEmptyAndMissingValues) {
  ASSERT_TRUE(m_Data.WriteString(u"HeadAndFoot", u"HeadLeft", u""));
  ASSERT_TRUE(m_Data.WriteInt(u"Font", u"Embed", 2));
  // An empty number, as another writer may leave it.
  ASSERT_TRUE(platform::WritePrivateProfileString(u"Font", u"BitmapFontSize", u"", Path().c_str()));

  FX_WCHAR text[64] = {};
  m_Data.ReadString(u"HeadAndFoot", u"HeadLeft", text, u"", 63);
  EXPECT_EQ(std::u16string(text), u"");
  // A missing key with an empty default answers 0, and the buffer is still set.
  EXPECT_EQ(m_Data.ReadString(u"HeadAndFoot", u"FootLeft", text, u"", 63), 0);
  EXPECT_EQ(std::u16string(text), u"");
  // The default goes through the same stripping as a stored value, so it needs its own brackets:
  // "[page]" gives "page".
  m_Data.ReadString(u"HeadAndFoot", u"FootRight", text, u"[page]", 63);
  EXPECT_EQ(std::u16string(text), u"page");

  int number = 0;
  // An empty number counts as absent: the answer is 0 and the default is delivered, just as for a
  // missing key.
  EXPECT_EQ(m_Data.ReadInt(u"Font", u"BitmapFontSize", &number, 100), 0);
  EXPECT_EQ(number, 100);
  float value = 0;
  EXPECT_EQ(m_Data.ReadFloat(u"Font", u"Missing", &value, 1.5f), 0);
  EXPECT_EQ(value, 1.5f);
}

TEST_F(DataExchangeTest, ReadString_CutsLongValuesToTheBuffer) {
  ASSERT_TRUE(m_Data.WriteString(u"DocumentInfo", u"Subject", u"abcdefghij"));
  FX_WCHAR text[5];
  // Filled with a visible character so that the terminator must come from the reader; without it
  // the comparison would run past the array.
  std::fill(std::begin(text), std::end(text), u'#');
  // The capacity includes the terminator but not the brackets: 5 units give four characters and a
  // NUL.
  m_Data.ReadString(u"DocumentInfo", u"Subject", text, u"", 5);
  EXPECT_EQ(std::u16string(text), u"abcd");
}

TEST_F(DataExchangeTest, AnsiStrings_AreStoredWithoutBracketsInTheSystemCodePage) {
  // The single byte E9 is converted through the code page and stored as U+00E9, as the last check
  // finds it in the file.
  ASSERT_TRUE(m_Data.WriteAnsiString(u"Font", u"FaceName", "Caf\xE9"));
  FX_WCHAR text[32] = {};
  m_Data.ReadString(u"Font", u"FaceName", text, u"", 31);
  // The string reader strips one unit at each end: the stored text has none.
  EXPECT_EQ(std::u16string(text), u"af");
  char ansi[32] = {};
  // The length is in bytes without the terminator, and nothing is stripped. Text written by
  // WriteAnsiString has to be read by ReadAnsiString, since ReadString would cut its first and
  // last characters.
  EXPECT_EQ(m_Data.ReadAnsiString(u"Font", u"FaceName", ansi, "", 32), 4);
  EXPECT_STREQ(ansi, "Caf\xE9");
  EXPECT_NE(ReadBytes(Path()).find(Utf16Le(u"FaceName=Caf\u00E9\r\n")), std::string::npos);
}

TEST_F(DataExchangeTest, Structs_RoundTripAndRefuseAnotherSize) {
  // Includes a zero and a value above 127, which text handling of the bytes could lose.
  const BYTE record[6] = {1, 2, 3, 250, 0, 7};
  ASSERT_TRUE(m_Data.WriteStruct(u"WaterMark", u"Record", record, sizeof(record)));
  BYTE back[6] = {};
  EXPECT_TRUE(m_Data.ReadStruct(u"WaterMark", u"Record", back, sizeof(back)));
  EXPECT_EQ(std::string(back, back + 6), std::string(record, record + 6));
  BYTE shorter[5] = {};
  // The size is checked against the stored one, so a reader built with a different struct layout
  // gets FALSE instead of a partly filled record.
  EXPECT_FALSE(m_Data.ReadStruct(u"WaterMark", u"Record", shorter, sizeof(shorter)));
}

TEST_F(DataExchangeTest, Passwords_AreNeverStoredInClear) {
  const CFX_WideString password(u"Op3n-S\u00E9same!");
  ASSERT_TRUE(m_Data.WriteSecret(u"Security", u"UserPassword", password));
  // An empty password is stored as plain "[]", without a protected blob, and reads back as empty
  // with success.
  ASSERT_TRUE(m_Data.WriteSecret(u"Security", u"OwnerPassword", CFX_WideString()));

  std::string bytes = ReadBytes(Path());
  CFX_ByteString units = password.UTF16LE_Encode();
  // Searches for the whole password as UTF-16, then for its first four characters as UTF-16 and as
  // single bytes.
  EXPECT_EQ(bytes.find(std::string(units.c_str(), units.GetLength())), std::string::npos);
  EXPECT_EQ(bytes.find(Utf16Le(u"Op3n")), std::string::npos);
  EXPECT_EQ(bytes.find("Op3n"), std::string::npos);
  EXPECT_NE(bytes.find(Utf16Le(u"OwnerPassword=[]\r\n")), std::string::npos);

  // The stored text is Base64 of a protected blob, between brackets.
  FX_WCHAR stored[1024] = {};
  m_Data.ReadString(u"Security", u"UserPassword", stored, u"", 1023);
  EXPECT_TRUE(std::regex_match(platform::Utf16ToUtf8(stored), std::regex("[A-Za-z0-9+/]+=*")));

  CFX_WideString back;
  EXPECT_TRUE(m_Data.ReadSecret(u"Security", u"UserPassword", &back));
  EXPECT_EQ(back, password);
  EXPECT_TRUE(m_Data.ReadSecret(u"Security", u"OwnerPassword", &back));
  EXPECT_TRUE(back.IsEmpty());
}

TEST_F(DataExchangeTest, ReadSecret_RefusesTamperedOrClearValues) {
  ASSERT_TRUE(m_Data.WriteSecret(u"Security", u"UserPassword", CFX_WideString(u"secret")));
  FX_WCHAR stored[1024] = {};
  m_Data.ReadString(u"Security", u"UserPassword", stored, u"", 1023);
  std::u16string changed = stored;
  // Replaces one character by another from the Base64 alphabet, so the text still decodes and the
  // refusal has to come from the protected blob. Choosing between A and B makes sure that the
  // character really changes.
  changed[changed.size() / 2] = changed[changed.size() / 2] == u'A' ? u'B' : u'A';
  ASSERT_TRUE(m_Data.WriteString(u"Security", u"UserPassword", changed.c_str()));
  ASSERT_TRUE(m_Data.WriteString(u"Security", u"OwnerPassword", u"plain text"));

  // Starts non-empty: a refused read must also clear the output, so a caller cannot go on with an
  // old password.
  CFX_WideString back(u"left over");
  EXPECT_FALSE(m_Data.ReadSecret(u"Security", u"UserPassword", &back));
  EXPECT_TRUE(back.IsEmpty());
  EXPECT_FALSE(m_Data.ReadSecret(u"Security", u"OwnerPassword", &back));
  EXPECT_TRUE(back.IsEmpty());
}

TEST_F(DataExchangeTest, FileKey_IsStoredProtectedAndReadBackExactly) {
  std::string key;
  // Gives 0, 37, 74 and so on; the NUL comes first, so treating the key as a C string would yield
  // an empty one.
  for (int i = 0; i < 20; ++i) key.push_back(static_cast<char>(i * 37 % 256));  // has a NUL
  ASSERT_TRUE(m_Data.WriteProtectedData(u"Security", u"PDFKey", key));
  std::string bytes = ReadBytes(Path());
  EXPECT_EQ(bytes.find(key.substr(1, 8)), std::string::npos);
  std::string back;
  EXPECT_TRUE(m_Data.ReadProtectedData(u"Security", u"PDFKey", &back));
  EXPECT_EQ(back, key);
  // A missing value is a success with empty data, so the caller has to test for emptiness to
  // notice it.
  EXPECT_TRUE(m_Data.ReadProtectedData(u"Security", u"Missing", &back));
  EXPECT_TRUE(back.empty());
}

TEST(DataExchange, CreateFile_InATightLoopGivesDistinctFiles) {
  printer_test::PrivateFolders folders;
  std::set<std::u16string> paths;
  std::vector<std::unique_ptr<CFXC_DataExchange>> files;
  for (int i = 0; i < 200; ++i) {
    auto data = std::make_unique<CFXC_DataExchange>();
    ASSERT_TRUE(data->CreateFile());
    // The insert fails if a path was given out before, so 200 files made within moments of each
    // other must all differ in name.
    EXPECT_TRUE(paths.insert(data->GetFilePath()).second) << "reused " << i;
    files.push_back(std::move(data));
  }
  // Checked after the loop, so a later CreateFile that removed an earlier file would show up.
  for (auto& data : files) EXPECT_TRUE(data->FileExists());
}

TEST(DataExchange, SecondCreateFile_LeavesTheFirstOnDisk) {
  printer_test::PrivateFolders folders;
  CFXC_DataExchange data;
  ASSERT_TRUE(data.CreateFile());
  // Copied now, because the next CreateFile changes the object's path.
  std::u16string first = data.GetFilePath();
  ASSERT_TRUE(data.CreateFile());
  EXPECT_NE(std::u16string(data.GetFilePath()), first);
  EXPECT_EQ(ReadBytes(first), FreshFileBytes());
  // Deleting removes the current file only; there is no virtual-store copy
  // for a path of this system, so the answer is 0.
  EXPECT_FALSE(data.DeleteFile());
  EXPECT_FALSE(data.FileExists());
  // SetFilePath attaches an object to an existing file without creating or changing it.
  CFXC_DataExchange other;
  other.SetFilePath(first.c_str());
  EXPECT_TRUE(other.FileExists());
}

TEST(DataExchange, MissingFile_IsReportedAndNeverRecreated) {
  printer_test::PrivateFolders folders;
  CFXC_DataExchange data;
  ASSERT_TRUE(data.CreateFile());
  std::u16string path = data.GetFilePath();
  ASSERT_TRUE(data.WriteInt(u"Security", u"EncryptType", 1));
  ASSERT_TRUE(data.WriteSecret(u"Security", u"UserPassword", CFX_WideString(u"pw")));
  data.DeleteFile();

  // Plays the reading side, which knows only the path and may find the file already deleted.
  CFXC_DataExchange driver;
  driver.SetFilePath(path.c_str());
  EXPECT_FALSE(driver.FileExists());
  int encrypt = 7;
  // The missing file has its own result, apart from the 0 for a missing key. The output still gets
  // the default: 7 becomes 0.
  EXPECT_EQ(driver.ReadInt(u"Security", u"EncryptType", &encrypt, 0), FXC_DATA_FILE_MISSING);
  EXPECT_EQ(encrypt, 0);
  FX_WCHAR text[16] = {};
  EXPECT_EQ(driver.ReadString(u"WaterMark", u"WatermarkText", text, u"", 15),
            FXC_DATA_FILE_MISSING);
  float value = 0;
  EXPECT_EQ(driver.ReadFloat(u"WaterMark", u"TextRotation", &value, 0), FXC_DATA_FILE_MISSING);
  CFX_WideString secret;
  EXPECT_FALSE(driver.ReadSecret(u"Security", u"UserPassword", &secret));
  BYTE record[4];
  EXPECT_FALSE(driver.ReadStruct(u"WaterMark", u"Record", record, 4));

  // Writing a profile string normally creates the file. Here it must fail instead, or a file
  // holding just this one setting would pass for a full set.
  EXPECT_FALSE(driver.WriteInt(u"Security", u"EncryptType", 0));
  EXPECT_FALSE(driver.WriteString(u"General", u"Folder", u"x"));
  EXPECT_FALSE(driver.FileExists());
}

TEST(DataExchange, SetFilePath_KeepsAtMost259Units) {
  CFXC_DataExchange data;
  // At most 259 units are kept, which with the terminator fill a 260-unit path buffer. A longer
  // path is cut without an error, and null empties it.
  std::u16string longPath(400, u'a');
  data.SetFilePath(longPath.c_str());
  EXPECT_EQ(std::u16string(data.GetFilePath()), longPath.substr(0, 259));
  data.SetFilePath(nullptr);
  EXPECT_EQ(std::u16string(data.GetFilePath()), u"");
}

}  // namespace
