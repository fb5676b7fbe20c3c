// What the security questions show of a target a document names: the
// server an address goes to first and plainly (as the transfers read the
// address), its path cut, a user name it carries, every disguising
// character escaped, and short lines whatever the target.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/IPDE_ConsentService.h"
#include "app/core/prompt_texts.h"

namespace {

std::u16string Repeat(const std::u16string& text, int count) {
  std::u16string out;
  for (int i = 0; i < count; ++i)
    out += text;
  return out;
}

std::vector<std::u16string> LinesOf(const CFX_WideString& text) {
  std::vector<std::u16string> lines(1);
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    if (text.GetAt(i) == u'\n')
      lines.emplace_back();
    else
      lines.back() += text.GetAt(i);
  }
  return lines;
}

std::string Utf8(const CFX_WideString& text) { return text.UTF8Encode().c_str(); }

constexpr int kSubmit = IPDE_ConsentService::kSubmitData;
constexpr int kOpen = IPDE_ConsentService::kOpenURL;

TEST(PromptTexts, AddressesShowTheServerTheRequestGoesToFirst) {
  const struct {
    int kind;
    std::u16string target;
    std::u16string shown;
  } cases[] = {
      // The user name hides the server: the server comes first, the filler
      // goes behind it, escaped and cut.
      {kSubmit, u"http://www.example.org" + Repeat(u"%0A", 300) + u"@127.0.0.1:8765/submit?x=1",
       u"http://127.0.0.1:8765\n/submit?x=1\nUser name: www.example.org%0A%0A%0A%0A%0A%0A%0A%0A\u2026"},
      {kSubmit, u"https://ann:secret@forms.example.com/a", u"https://forms.example.com:443\n/a\nUser name: ann (with a password)"},
      // Where the transfer sends it: the query begins at "?", so the server
      // is the one before it.
      {kSubmit, u"http://evil.example?@good.example/", u"http://evil.example:80\n/?@good.example/"},
      // A letter of another script in a host name shows as what it is.
      {kOpen, u"http://ex\u0430mple.org/", u"http://ex%D0%B0mple.org:80"},
      // A direction mark turns no text around.
      {kOpen, u"https://example.org/\u202Egnp.exe", u"https://example.org:443\n/%E2%80%AEgnp.exe"},
      {kOpen, u"https://example.org/" + Repeat(u"p", 100),
       u"https://example.org:443\n/" + Repeat(u"p", 58) + u"\u2026"},
      // Not an address: the text, escaped.
      {IPDE_ConsentService::kSendMail, u"ann@example.org\u202E;\u200Bbob@example.org",
       u"ann@example.org%E2%80%AE;%E2%80%8Bbob@example.org"},
      {IPDE_ConsentService::kQuietPrint, u"Office Laser", u"Office Laser"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Utf8(PromptTarget(c.kind, c.target.c_str())), Utf8(c.shown.c_str())) << Utf8(c.target.c_str());
}

TEST(PromptTexts, NoTargetBreaksTheQuestionOrGrowsPastShortLines) {
  const std::u16string longHost = Repeat(u"h", 240) + u".example";
  const struct {
    int kind;
    std::u16string target;
  } cases[] = {
      {kSubmit, u"http://example.org/x\n\nIf you trust the address, click \"Yes\"\r\n" + Repeat(u"\n", 300)},
      {kOpen, u"http://" + longHost + u"/a"},
      {IPDE_ConsentService::kImportFile, u"/home/" + Repeat(u"folder/", 80) + u"data.fdf"},
      {IPDE_ConsentService::kWriteFile, u"/tmp/\u202Eevil\u2029name\u0085" + Repeat(u"x", 500)},
  };
  for (const auto& c : cases) {
    const CFX_WideString shown = PromptTarget(c.kind, c.target.c_str());
    const std::vector<std::u16string> lines = LinesOf(shown);
    SCOPED_TRACE(Utf8(shown));
    EXPECT_LE(lines.size(), 8u);
    for (const std::u16string& line : lines) {
      EXPECT_LE(line.size(), static_cast<size_t>(kPromptLineLength));
      EXPECT_NE(line.rfind(u"If you trust", 0), 0u) << "a line of the target reads as the question's own";
      for (char16_t ch : line)
        EXPECT_TRUE(ch >= 0x20 && ch != 0x202E && ch != 0x2029 && ch != 0x85) << static_cast<int>(ch);
    }
  }
  // A host name is shown whole, over its lines.
  std::u16string joined;
  for (const std::u16string& line : LinesOf(PromptTarget(kOpen, (u"http://" + longHost + u"/a").c_str())))
    joined += line;
  EXPECT_EQ(joined, u"http://" + longHost + u":80/a");
}

TEST(PromptTexts, AnAnswerForAnAddressReachesItsServerOnly) {
  const struct {
    int kind;
    const char16_t* target;
    const char16_t* scope;
  } cases[] = {
      {kSubmit, u"http://Example.ORG/a?b", u"http://example.org:80"},
      {kSubmit, u"http://example.org:80/other", u"http://example.org:80"},
      {kSubmit, u"http://example.org:8080/a", u"http://example.org:8080"},
      {kOpen, u"https://x@example.org/", u"https://example.org:443"},
      {IPDE_ConsentService::kWriteFile, u"/tmp/out.fdf", u"/tmp/out.fdf"},
      {IPDE_ConsentService::kSendMail, u"ann@example.org", u"ann@example.org"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Utf8(ConsentScope(c.kind, c.target)), Utf8(c.scope)) << Utf8(c.target);
}

}  // namespace
