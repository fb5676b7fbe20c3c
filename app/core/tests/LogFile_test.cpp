#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "app/core/log_file.h"
#include "app/core/tests/core_test_env.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class LogFileTest : public ::testing::Test {
 protected:
  void CreateLogFolder() {
    std::filesystem::create_directories(env_.AppDataDir() + "/Corvalis/Folivane/log");
  }
  std::string LogPath() const {
    return env_.AppDataDir() + "/Corvalis/Folivane/log/Folivane_LogFile.log";
  }
  fvtest::CoreTestEnv env_;
};

TEST_F(LogFileTest, FreshProfile_MakesAPrivateLogFolderAndWrites) {
  WriteLogLine(u"CPE_App::InitInstance");
  struct stat info {};
  ASSERT_EQ(stat((env_.AppDataDir() + "/Corvalis/Folivane/log").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_NE(ReadAll(LogPath()).find("CPE_App::InitInstance\r\n"), std::string::npos);
  ASSERT_EQ(stat(LogPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(LogFileTest, Lines_HaveBlankPaddedStampAndCrLf) {
  CreateLogFolder();
  WriteLogLine(u"CPDE_CE_ImageEditToolHandler::StartCrop");
  WriteLogLine(u"");
  std::string text = ReadAll(LogPath());
  std::regex line(
      "[ 0-9]{4}-[ 0-9]{2}-[ 0-9]{2} [ 0-9]{2}:[ 0-9]{2}:[ 0-9]{2}       "
      "CPDE_CE_ImageEditToolHandler::StartCrop\r\n"
      "[ 0-9]{4}-[ 0-9]{2}-[ 0-9]{2} [ 0-9]{2}:[ 0-9]{2}:[ 0-9]{2}       \r\n");
  EXPECT_TRUE(std::regex_match(text, line)) << text;
  EXPECT_EQ(text.find("-0"), std::string::npos);  // blanks, never zeros
}

TEST_F(LogFileTest, CharactersOutsideTheCodePage_BecomeReplacements) {
  fvtest::ScopedEnv codePage("FOLIVANE_CODEPAGE", std::string("1252"));
  CreateLogFolder();
  WriteLogLine(u"caf\u00e9 \u65e5\u672c");
  std::string text = ReadAll(LogPath());
  EXPECT_NE(text.find("caf\xe9 ??\r\n"), std::string::npos) << text;
}

TEST_F(LogFileTest, SizeLimit_AFullFileIsEmptiedBeforeTheNextLine) {
  CreateLogFolder();
  {
    std::ofstream out(LogPath(), std::ios::binary);
    out << std::string(kLogFileSizeLimit - 1, 'a');
  }
  WriteLogLine(u"appended");
  std::string text = ReadAll(LogPath());
  EXPECT_GT(text.size(), static_cast<size_t>(kLogFileSizeLimit));
  EXPECT_NE(text.find("appended\r\n"), std::string::npos);

  WriteLogLine(u"fresh");
  text = ReadAll(LogPath());
  EXPECT_LT(text.size(), 100u);
  EXPECT_NE(text.find("fresh\r\n"), std::string::npos);
  EXPECT_EQ(text.find("appended"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(LogPath() + ".1"));
}

TEST_F(LogFileTest, Secrets_AreMasked) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"Open password=hunter2 ok", u"Open password=**** ok"},
      {u"userPassword: s3cret;next", u"userPassword: ****;next"},
      {u"token=abc&x=1", u"token=****&x=1"},
      {u"GET https://bob:pa55@example.com/x", u"GET https://bob:****@example.com/x"},
      {u"CPE_App::RunAsAdmin [dwWindowsMajorVersion >= 6 &&!IsAdmin()]",
       u"CPE_App::RunAsAdmin [dwWindowsMajorVersion >= 6 &&!IsAdmin()]"},
      {u"Passage: 3", u"Passage: 3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MaskLogSecrets(c.first), c.second);

  CreateLogFolder();
  WriteLogLine(u"login pwd=topsecret");
  EXPECT_EQ(ReadAll(LogPath()).find("topsecret"), std::string::npos);
}

}  // namespace
