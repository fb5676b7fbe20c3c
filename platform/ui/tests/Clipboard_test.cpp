/*
 * Checks the CF_HTML wrapper, the naming of clipboard formats as MIME types, and a full write and
 * read of the clipboard. The wrapper tests go from BuildCFHtml into ParseCFHtml, or feed the
 * parser hand-written headers to pin what it accepts and refuses. The last test sends several
 * formats and a text through the process-wide clipboard and reads them back. That clipboard is
 * shared state, so the test begins by writing a text of its own and does not count on an empty
 * start.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/clipboard.h"

namespace platform {
namespace {

// Passing the length keeps bytes after an embedded zero, which a plain C string conversion would
// cut off.
std::string Str(const CFX_ByteString& s) { return std::string(s.c_str(), s.GetLength()); }

// The value after "<name>:" in a CF_HTML header.
int HeaderValue(const std::string& doc, const std::string& name) {
  // Finds the first match, so the header line wins over the same words in the fragment. A missing
  // name gives -1, which no real offset can equal.
  const size_t at = doc.find(name + ":");
  return at == std::string::npos ? -1 : std::stoi(doc.substr(at + name.size() + 1, 8));
}

TEST(ClipboardTest, CFHtmlOffsetsPointAtTheMarkersAndFragment) {
  // "<" written as an entity, and a two-byte UTF-8 character: offsets count bytes.
  const CFX_ByteString fragment("<span>a &lt;b\xC3\xA9</span><br class=\"Apple-interchange-newline\">");
  const std::string doc = Str(BuildCFHtml(fragment));

  // rfind with position 0 can match at the very start and nowhere else, so this is a prefix test.
  EXPECT_EQ(doc.rfind("Version:0.9\r\nStartHTML:00000097\r\n", 0), 0u);
  const int start_html = HeaderValue(doc, "StartHTML");
  const int end_html = HeaderValue(doc, "EndHTML");
  const int start_fragment = HeaderValue(doc, "StartFragment");
  const int end_fragment = HeaderValue(doc, "EndFragment");
  // The header has a fixed length because each offset is padded to eight digits: 13 + 20 + 18 + 24
  // + 22 = 97 bytes.
  EXPECT_EQ(start_html, 97);
  EXPECT_EQ(static_cast<size_t>(start_html), doc.find("<html>"));
  EXPECT_EQ(start_fragment, 135);
  // The marker is 20 bytes long and two more bytes separate it from the fragment, hence 22; the
  // end offset likewise stops two bytes before its marker.
  EXPECT_EQ(static_cast<size_t>(start_fragment), doc.find("<!--StartFragment-->") + 22);
  EXPECT_EQ(static_cast<size_t>(end_fragment), doc.find("<!--EndFragment-->") - 2);
  EXPECT_EQ(static_cast<size_t>(end_html), doc.size());
  EXPECT_EQ(doc.substr(start_fragment, end_fragment - start_fragment), Str(fragment));
  EXPECT_EQ(doc.substr(doc.size() - 7), "</html>");
}

TEST(ClipboardTest, ParseCFHtmlReadsWhatBuildWrites) {
  const CFX_ByteString fragment("<b>x</b>");
  CFHtmlParts parts;
  ASSERT_TRUE(ParseCFHtml(BuildCFHtml(fragment), &parts));
  EXPECT_EQ(Str(parts.fragment), "<b>x</b>");
  EXPECT_EQ(Str(parts.html).rfind("<html>", 0), 0u);
  EXPECT_EQ(parts.startFragment, 135);
}

TEST(ClipboardTest, ParseCFHtmlAcceptsHeadersWithoutHtmlOffsets) {
  const std::string body = "<p>hi</p>";
  // -1 means that no HTML range is given. The five lines take 13 + 14 + 12 + 24 + 22 = 85 bytes
  // and the body takes 9, so the fragment runs from 85 to 94.
  std::string doc = "Version:1.0\r\nStartHTML:-1\r\nEndHTML:-1\r\nStartFragment:00000085\r\n"
                    "EndFragment:00000094\r\n";
  ASSERT_EQ(doc.size(), 85u);
  doc += body;
  CFHtmlParts parts;
  ASSERT_TRUE(ParseCFHtml(CFX_ByteString(doc.c_str(), static_cast<FX_STRSIZE>(doc.size())), &parts));
  EXPECT_EQ(Str(parts.fragment), body);
  // With no HTML range, the parser hands out the fragment as the HTML too.
  EXPECT_EQ(Str(parts.html), body);
}

TEST(ClipboardTest, ParseCFHtmlRejectsBadOffsets) {
  const std::string head = "Version:0.9\r\nStartHTML:00000000\r\nEndHTML:00000200\r\n";
  const char* bad[] = {
      "no header at all",
      // fragment beyond the data
      "Version:0.9\r\nStartFragment:00000010\r\nEndFragment:00099999\r\n<p></p>",
      // fragment ends before it starts
      "Version:0.9\r\nStartFragment:00000060\r\nEndFragment:00000050\r\n<p>xxxxxxxx</p>",
      // not a number
      "Version:0.9\r\nStartFragment:0000001x\r\nEndFragment:00000020\r\n<p></p>",
      // no fragment offsets
      "Version:0.9\r\nStartHTML:00000030\r\n<p></p>",
  };
  // In the reversed case both offsets, 60 and 50, lie inside the 74 bytes of data, so the order
  // alone must cause the refusal.
  for (const char* text : bad) {
    CFHtmlParts parts;
    EXPECT_FALSE(ParseCFHtml(CFX_ByteString(text), &parts)) << text;
  }
}

TEST(ClipboardTest, FormatNamesBecomeMimeTypes) {
  EXPECT_EQ(Str(ClipboardFormatToMime(CFX_WideString(kRichTextFormatName))), "text/rtf");
  EXPECT_EQ(Str(ClipboardFormatToMime(CFX_WideString(kHtmlFormatName))), "text/html");
  // Names other than the two known ones are lowercased and put behind a private prefix.
  EXPECT_EQ(Str(ClipboardFormatToMime(CFX_WideString(u"TESSALPDEDATA"))),
            "application/x-folivane-tessalpdedata");
  // A name with characters a MIME type cannot hold stays well formed.
  EXPECT_EQ(Str(ClipboardFormatToMime(CFX_WideString(u"My Format/\u00E9;x"))),
            "application/x-folivane-my-format---x");
  EXPECT_TRUE(ClipboardFormatToMime(CFX_WideString()).IsEmpty());
}

TEST(ClipboardTest, ItemsRoundTripAndReplaceEarlierContent) {
  ASSERT_TRUE(SetClipboardText(CFX_WideString(u"old text")));
  const CFX_ByteString html_fragment("<i>copied</i>");
  const CFX_ByteString xml("<Quillon><item/></Quillon>");
  const CFX_WideString text(u"copied \u00E9");
  // Three formats and the plain text go out in one call, since a second call would drop what the
  // first one wrote.
  ASSERT_TRUE(SetClipboardItems({{CFX_WideString(kHtmlFormatName), BuildCFHtml(html_fragment)},
                                 {CFX_WideString(kRichTextFormatName), CFX_ByteString("{\\rtf1 x}")},
                                 {CFX_WideString(u"TESSALPDEDATA"), xml}},
                                &text));
  EXPECT_EQ(GetClipboardText(), text);
  EXPECT_TRUE(IsClipboardTextAvailable());
  EXPECT_EQ(Str(GetClipboardData(CFX_WideString(u"TESSALPDEDATA"))), Str(xml));
  EXPECT_EQ(Str(GetClipboardData(CFX_WideString(kRichTextFormatName))), "{\\rtf1 x}");
  // Read back in the wrapper, with the same fragment.
  CFHtmlParts parts;
  ASSERT_TRUE(ParseCFHtml(GetClipboardData(CFX_WideString(kHtmlFormatName)), &parts));
  EXPECT_EQ(Str(parts.fragment), Str(html_fragment));

  // Writing again empties the clipboard first.
  ASSERT_TRUE(SetClipboardItems({{CFX_WideString(u"TESSALPDEDATA"), CFX_ByteString("<Quillon/>")}}));
  EXPECT_FALSE(IsClipboardFormatAvailable(CFX_WideString(kRichTextFormatName)));
  // The second write passes no text, so the text of the first must be gone as well.
  EXPECT_TRUE(GetClipboardText().IsEmpty());
  EXPECT_FALSE(IsClipboardTextAvailable());
  EXPECT_TRUE(IsClipboardFormatAvailable(CFX_WideString(u"TESSALPDEDATA")));
}

}  // namespace
}  // namespace platform
