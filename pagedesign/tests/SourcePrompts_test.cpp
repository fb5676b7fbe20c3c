// The source password prompt offscreen: retries, messages, the shortened
// file name and passwords outside ASCII.

#include <gtest/gtest.h>

#include "engine/pdf/CPDF_Parser.h"
#include "pagedesign/source/CPDE_PDPasswordDlg.h"
#include "pagedesign/source/source_password.h"
#include "pagedesign/tests/source_fixtures.h"
#include "pagedesign/tests/source_host.h"
#include "testing/ScopedTempDir.h"

namespace {

const std::string kPlain = pdtest::OnePagePdf("/MediaBox [0 0 100 100]", "0 0 1 rg 0 0 100 100 re f");

class SourcePrompts : public testing::Test {
 protected:
  // The defaults make an AES-256 file; cipher 1 with 16 key bytes makes an RC4 file.
  std::string Protected(const std::string& name, const std::string& user, int cipher = 2, int keyBytes = 32) {
    const std::string path = dir_.Child(name);
    EXPECT_TRUE(pdtest::WriteEncrypted(path, kPlain, user, "owner-secret", 0xFFFFFFFC, cipher, keyBytes));
    return path;
  }
  // The answers are kept in the fixture so that the prompts can be read after the call. The parser
  // is local: its document ends with it and just the result comes back.
  int Open(const std::string& path, std::vector<std::u16string> answers) {
    answers_ = std::make_unique<pdtest::PasswordAnswers>(std::move(answers));
    CPDF_Parser parser;
    return OpenSourceWithPassword(&parser, &env_.module, nullptr, CFX_WideString::FromUTF8(path));
  }

  fvtest::ScopedTempDir dir_;
  pdtest::SourceEnvironment env_;
  std::unique_ptr<pdtest::PasswordAnswers> answers_;
};

TEST_F(SourcePrompts, WrongPasswordsAreReportedAndTheThirdEndsThePrompt) {
  const std::string path = Protected("a.pdf", "right");
  // The expected text is looked up by its number, and must not be empty or the comparison below
  // would say little.
  const std::string wrong = env_.Text(4460);
  ASSERT_FALSE(wrong.empty());
  struct Case {
    std::vector<std::u16string> answers;
    int result;
    size_t dialogs, messages;
  };
  // In the first row the right password is fourth in line and is not asked for, since the third
  // wrong one ends the prompt. In the second, one wrong try gives one message and the next dialog
  // opens the file.
  const Case cases[] = {
      {{u"x", u"y", u"z", u"right"}, 0, 3, 3},  // three tries, each reported
      {{u"x", u"right"}, 1, 2, 1},
      {{}, 0, 1, 0},  // Cancel: nothing more
  };
  for (const Case& c : cases) {
    pdtest::SourceEnvironment env;  // fresh message record
    answers_ = std::make_unique<pdtest::PasswordAnswers>(c.answers);
    CPDF_Parser parser;
    // Called directly because Open would use the fixture's environment, whose messages would add
    // up over the rows.
    EXPECT_EQ(OpenSourceWithPassword(&parser, &env.module, nullptr, CFX_WideString::FromUTF8(path)), c.result);
    EXPECT_EQ(answers_->Prompts().size(), c.dialogs);
    EXPECT_TRUE(answers_->AllHidden());
    // Builds c.messages copies of the text, so a count of 0 expects an empty record.
    EXPECT_EQ(env.Messages(), std::vector<std::string>(c.messages, wrong));
    if (c.result) { EXPECT_TRUE(parser.GetDocument()); }
  }
}

TEST_F(SourcePrompts, PromptShowsTheFileNameShortenedPastTwentyFiveCharacters) {
  const std::string format = env_.Text(4426);
  // Puts the name in place of the first "%s" of the prompt's format.
  auto expected = [&format](const std::string& name) {
    std::string text = format;
    return text.replace(text.find("%s"), 2, name);
  };
  const std::string longName = "abcdefghijklmnopqrstuv.pdf";  // 26 characters
  const std::string exact = "abcdefghijklmnopqrstu.pdf";      // 25 characters
  for (const std::string& name : {longName, exact}) {
    // With no answers the prompt is cancelled; the result is ignored because the prompt's text is
    // what counts here.
    Open(Protected(name, "pw"), {});
    ASSERT_EQ(answers_->Prompts().size(), 1u);
    // Up to 25 characters the name stays whole. The one of 26 is cut to its first 20 and "...", 23
    // in all.
    EXPECT_EQ(answers_->Prompts()[0], expected(name == exact ? exact : "abcdefghijklmnopqrst..."));
  }
  // No name: the template's own prompt.
  CPDE_PDPasswordDlg dialog(&env_.module, nullptr, CFX_WideString());
  answers_ = std::make_unique<pdtest::PasswordAnswers>(std::vector<std::u16string>{});
  EXPECT_NE(dialog.DoModal(), IDOK);
  EXPECT_EQ(answers_->Prompts().at(0),
            "This file is password protected. Please enter a password to open this Document.");
  EXPECT_TRUE(dialog.GetPassword().IsEmpty());
  // Every prompt was translated as template 2434 of "Quillon".
  EXPECT_EQ(env_.host.translated, std::vector<std::string>(3, "Quillon 2434"));
}

TEST_F(SourcePrompts, PasswordsOutsideAsciiOpenTheirFiles) {
  // AES-256 takes the password as UTF-8; RC4 files were made with the code
  // page's bytes (Latin-1 "é" is 0xE9).
  EXPECT_EQ(Open(Protected("aes.pdf", "p\xC3\xA9\xE2\x82\xAC"), {u"p\u00E9\u20AC"}), 1);
  // No message means that the first answer was accepted, not a later try.
  EXPECT_TRUE(env_.Messages().empty());
  // The same typed "é" has to become the single byte 0xE9 here, where the AES file needs the two
  // bytes C3 A9.
  EXPECT_EQ(Open(Protected("rc4.pdf", "p\xE9", 1, 16), {u"p\u00E9"}), 1);
  EXPECT_TRUE(env_.Messages().empty());
}

}  // namespace
