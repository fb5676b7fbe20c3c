#include <gtest/gtest.h>

#include <unistd.h>

#include <regex>
#include <string>

#include "ocr/ocr_errors.h"
#include "platform/ddi/last_error.h"
#include "ocr/ocr_utilities.h"
#include "ocr/tests/OcrTestSupport.h"
#include "testing/ScopedTempDir.h"

namespace {

std::u16string ErrorOf(HRESULT result, const char16_t* callText = u"engine->Call()") {
  try {
    CheckAbbyyResult(callText, "src/ocr.cpp", 42, result);
  } catch (const CAbbyyException& e) {
    return std::u16string(e.Text());
  }
  return u"(no exception)";
}

TEST(OcrErrors, ResultCheckBuildsTheErrorText) {
  // Success codes pass, positive ones included, and log nothing.
  EXPECT_EQ(ErrorOf(S_OK), u"(no exception)");
  EXPECT_EQ(ErrorOf(S_FALSE), u"(no exception)");

  // The engine's own description, even an empty one.
  platform::ReportError(E_FAIL, u"The page is blank.");
  EXPECT_EQ(ErrorOf(E_FAIL), u"File: src/ocr.cpp\nLine: 42\nLine Description: engine->Call()\n"
                             u"Abbyy Description: The page is blank.");
  platform::ReportError(E_FAIL, u"");
  const std::u16string empty = ErrorOf(E_FAIL);
  EXPECT_EQ(empty.substr(empty.size() - 20), u"\nAbbyy Description: ");

  // Without error information: the system's text for the code.
  struct Row {
    uint32_t code;
    const char16_t* description;
  } rows[] = {
      {0x80040201u, u"Com Error\nIDispatch error #1"},
      {0x80040264u, u"Com Error\nIDispatch error #100"},
      {0x80004005u, u"Com Error\nUnspecified error"},
      {0x80070057u, u"Com Error\nThe parameter is incorrect."},
      {0x8123ABCDu, u"Com Error\nUnknown error 0x8123ABCD"},
  };
  for (const Row& r : rows) {
    const std::u16string text = ErrorOf(static_cast<HRESULT>(r.code));
    const std::u16string expected = std::u16string(u"Abbyy Description: ") + r.description;
    EXPECT_EQ(text.substr(text.size() - expected.size()), expected) << ocrtest::Utf8(text);
  }
  // The error information is used once.
  platform::ReportError(E_FAIL, u"once");
  ErrorOf(E_FAIL);
  EXPECT_NE(ErrorOf(E_FAIL).find(u"Com Error"), std::u16string::npos);
}

TEST(OcrErrors, LongErrorTextIsCutAtACharacter) {
  // 2047 units at most; a surrogate pair at the cut is not split.
  std::u16string call(1900, u'x');
  std::u16string description;
  const std::u16string prefix = u"File: f\nLine: 1\nLine Description: ";
  const std::u16string middle = u"\nAbbyy Description: ";
  // Put a pair so that its high half is unit 2047 (index 2046).
  const size_t before = prefix.size() + call.size() + middle.size();
  description.assign(100, u'y');
  description[2046 - before] = 0xD83D;
  description[2047 - before] = 0xDE00;
  platform::ReportError(E_FAIL, description);
  const std::u16string text = FormatAbbyyError(call, "f", 1, E_FAIL);
  EXPECT_EQ(text.size(), 2046u);
  EXPECT_NE(text.back(), 0xD83D);

  platform::ReportError(E_FAIL, std::u16string(5000, u'z'));
  EXPECT_EQ(FormatAbbyyError(u"c", "f", 1, E_FAIL).size(), kMaxErrorText);
}

TEST(OcrErrors, ExceptionLogEntriesAppendWithStampAndCrLf) {
  WriteOCRExceptionLog(u"File: a.cpp\nLine: 7\nLine Description: one\nAbbyy Description: first \u00E9");
  WriteOCRExceptionLog(u"second");
  const std::string log = ocrtest::ReadExceptionLog();
  const std::string stars(83, '*');
  const std::regex entry("\\*{83}\r\n\\d{4}-\\d{2}-\\d{2}\t\\d{2}:\\d{2}:\\d{2}\\((Sunday|Monday|Tuesday|Wednesday|"
                                 "Thursday|Friday|Saturday)\\)\r\n");
  EXPECT_EQ(ocrtest::CountLogEntries(log), 2);
  EXPECT_TRUE(std::regex_search(log, entry)) << log;
  // Lines end in CR LF, the text's own line breaks included; UTF-8; the
  // second entry follows the first without a blank line.
  EXPECT_NE(log.find("File: a.cpp\r\nLine: 7\r\nLine Description: one\r\nAbbyy Description: first \xC3\xA9\r\n" + stars),
            std::string::npos)
      << log;
  EXPECT_EQ(log.substr(log.size() - 8), "second\r\n");
  EXPECT_EQ(log.find("\n\n"), std::string::npos);
  EXPECT_EQ(log.find("\r\n\r\n"), std::string::npos);
}

TEST(OcrUtilities, FileExistsRunHiddenProcessAndLastErrorText) {
  fvtest::ScopedTempDir dir;
  EXPECT_TRUE(FileExists(u"/"));
  EXPECT_FALSE(FileExists(u""));
  const std::string marker = dir.Child("ran");
  EXPECT_FALSE(FileExists(std::u16string(marker.begin(), marker.end())));

  // The line is split into program and arguments; nothing goes through a
  // shell, so the ';' reaches touch as part of a file name.
  const std::u16string line = u"/usr/bin/touch \"" + std::u16string(marker.begin(), marker.end()) + u";x\"";
  ASSERT_EQ(RunHiddenProcess(line), 1);
  const std::u16string made = std::u16string(marker.begin(), marker.end()) + u";x";
  for (int i = 0; i < 200 && !FileExists(made); ++i) usleep(10000);
  EXPECT_TRUE(FileExists(made));
  EXPECT_EQ(RunHiddenProcess(u"/nonexistent/program"), 0);
  EXPECT_EQ(RunHiddenProcess(std::u16string(300, u'a')), 0);

  platform::SetLastError(0);
  EXPECT_EQ(GetLastErrorText(), u"The operation completed successfully.\r\n");
  platform::SetLastError(2);
  EXPECT_EQ(GetLastErrorText(), u"The system cannot find the file specified.\r\n");
  platform::SetLastError(9999);
  EXPECT_EQ(GetLastErrorText(), u"");
}

}  // namespace
