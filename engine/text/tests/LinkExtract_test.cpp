/*
 * Checks link finding at two levels: ParseWord on single words, and ExtractLinks over small
 * made-up pages. The page tests extract first and then ask for URLs, character ranges and
 * rectangles by link index. The test keeps owning the text page and holds it alive while it reads
 * the results.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/text/CPDF_LinkExtract.h"
#include "engine/text/tests/TextFixtures.h"

using texttest::MakePage;

namespace {

// Closing punctuation and enclosing brackets are cut off, but a bracket that has its partner
// inside the address stays, as in Foo_(bar). An empty url means the word is no address.
TEST(LinkExtract, WordsThatAreAddresses) {
  struct Case {
    std::u16string word, url, covered;
  } cases[] = {
      {u"http://example.com/a?b=1", u"http://example.com/a?b=1", u"http://example.com/a?b=1"},
      {u"HTTPS://Example.org.", u"HTTPS://Example.org", u"HTTPS://Example.org"},
      {u"(www.example.com),", u"http://www.example.com", u"www.example.com"},
      {u"<ftp://files.example.net/x>", u"ftp://files.example.net/x", u"ftp://files.example.net/x"},
      {u"http://en.wikipedia.org/wiki/Foo_(bar)", u"http://en.wikipedia.org/wiki/Foo_(bar)",
       u"http://en.wikipedia.org/wiki/Foo_(bar)"},
      {u"mail:someone@example.com;", u"mailto:someone@example.com", u"someone@example.com"},
      {u"first.last+tag@sub.example.co.uk", u"mailto:first.last+tag@sub.example.co.uk",
       u"first.last+tag@sub.example.co.uk"},
      {u"www.", u"", u""},
      {u"wwwexample", u"", u""},
      {u"http://", u"", u""},
      {u"a@b", u"", u""},
      {u"user@host.c0m", u"", u""},
      {u"@example.com", u"", u""},
      {u"swww.example.com", u"", u""},
  };
  for (const Case& c : cases) {
    size_t start = 0, length = 0;
    std::u16string url = CPDF_LinkExtract::ParseWord(c.word, &start, &length);
    EXPECT_EQ(url, c.url) << std::string(c.word.begin(), c.word.end());
    if (!url.empty()) { EXPECT_EQ(c.word.substr(start, length), c.covered); }
  }
}

TEST(LinkExtract, LinksOfAPage) {
  auto page = MakePage({{u"See www.example.com or write to", 0, 100},
                        {u"info@example.org. Details: http://example.com/very/", 0, 86},
                        {u"long/path now.", 0, 72}});
  std::unique_ptr<IPDF_LinkExtract> links(IPDF_LinkExtract::CreateLinkExtract());
  EXPECT_FALSE(links->IsExtract());
  ASSERT_TRUE(links->ExtractLinks(page.get()));
  ASSERT_EQ(links->CountLinks(), 3);
  EXPECT_EQ(texttest::Str(links->GetURL(0)), u"http://www.example.com");
  EXPECT_EQ(texttest::Str(links->GetURL(1)), u"mailto:info@example.org");
  // The second line ends in the middle of the address, so the URL is joined from both lines
  // without the line break, and the word after the blank stays out.
  EXPECT_EQ(texttest::Str(links->GetURL(2)), u"http://example.com/very/long/path");
  EXPECT_TRUE(links->GetURL(3).IsEmpty());
  int start = -1, count = -1;
  links->GetBoundedSegment(0, start, count);
  EXPECT_EQ(texttest::Str(page->GetPageText(start, count)), u"www.example.com");
  // The address broken over two lines has a rectangle on each.
  CFX_RectArray rects;
  links->GetRects(2, rects);
  ASSERT_EQ(rects.GetSize(), 2);
  EXPECT_GT(rects[0].bottom, rects[1].top);
}

TEST(LinkExtract, NoTextNoLinks) {
  std::unique_ptr<IPDF_LinkExtract> links(IPDF_LinkExtract::CreateLinkExtract());
  EXPECT_FALSE(links->ExtractLinks(nullptr));
  // ParseTextPage is never called here, which must fail, while a parsed page without characters
  // succeeds with no links.
  CPDF_TextPageImpl unparsed(std::vector<PDFTEXT_SourceChar>{});
  EXPECT_FALSE(links->ExtractLinks(&unparsed));
  auto page = MakePage({});
  EXPECT_TRUE(links->ExtractLinks(page.get()));
  EXPECT_EQ(links->CountLinks(), 0);
  CFX_RectArray rects;
  links->GetRects(0, rects);
  EXPECT_EQ(rects.GetSize(), 0);
}

}  // namespace
