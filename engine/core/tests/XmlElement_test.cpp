/*
 * Tests the XML tree in three ways: parsing text into elements, building a tree by calls, and
 * writing it out again. Parsed trees are checked through look-ups by name or index, and malformed,
 * entity-declaring or too deeply nested input has to give null. The writing tests compare exact
 * bytes, because the escapes chosen by OutputStream must let Parse restore the same text. A parent
 * owns the children added to it, so elements made with new are not deleted by the tests unless
 * they are detached.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/CXML_Element.h"
#include "engine/core/fx_stream.h"

namespace {

// The caller owns the root, and null means the text was refused. The tree must not point into
// text, since many callers pass a temporary and read the tree afterwards.
std::unique_ptr<CXML_Element> ParseText(const std::string& text, BOOL saveSpaces = TRUE) {
  return std::unique_ptr<CXML_Element>(CXML_Element::Parse(text.data(), text.size(), saveSpaces));
}

std::string Out(const CXML_Element& element) {
  return element.OutputStream().ToStdString();
}

TEST(XmlElement, ParseGivesTagsAttributesAndChildren) {
  auto root = ParseText(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<xfdf xmlns=\"http://ns.example/xfdf/\" xmlns:q=\"urn:q\" xml:space=\"preserve\">"
      "<q:f href=\"caf\xC3\xA9 &amp; &#x4E2D;.pdf\"/>"
      "<!-- note --><fields><field name=\"a\">1</field><field name=\"b\">2</field></fields>"
      "</xfdf>");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->GetTagName(), "xfdf");
  EXPECT_EQ(root->GetNamespace(), "http://ns.example/xfdf/");
  // Namespace declarations count as attributes and keep their order: xmlns, xmlns:q, then
  // xml:space at index 2.
  EXPECT_EQ(root->CountAttrs(), 3u);
  CFX_ByteString space, name;
  CFX_WideString value;
  root->GetAttrByIndex(2, space, name, value);
  EXPECT_EQ(space, "xml");
  EXPECT_EQ(name, "space");
  EXPECT_EQ(value, u"preserve");

  ASSERT_EQ(root->CountChildren(), 2u);  // the comment is not a child
  CXML_Element* f = root->GetElement("q", "f");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetTagName(), "f");
  EXPECT_EQ(f->GetTagName(TRUE), "q:f");
  // With TRUE the prefix itself is returned. Without it the prefix is resolved to its URI, which
  // for q means looking at the parent, where xmlns:q is declared.
  EXPECT_EQ(f->GetNamespace(TRUE), "q");
  EXPECT_EQ(f->GetNamespace(), "urn:q");
  EXPECT_EQ(f->GetParent(), root.get());
  EXPECT_EQ(f->GetAttrValue("href"), u"caf\u00E9 & \u4E2D.pdf");
  // An empty prefix matches unprefixed names, so q:f is not found this way.
  EXPECT_EQ(root->GetElement("", "f"), nullptr);

  CXML_Element* fields = root->GetElement("", "fields");
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->CountElements("", "field"), 2u);
  // The last argument counts among the matching elements from 0, so 1 selects the second field.
  CXML_Element* second = fields->GetElement("", "field", 1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetAttrValue("name"), u"b");
  EXPECT_EQ(second->GetChildType(0), CXML_Element::Content);
  EXPECT_EQ(second->GetContent(0), u"2");
  EXPECT_EQ(fields->FindElement(second), 1u);
  EXPECT_EQ(fields->GetContent(0), u"1");  // an element child gives its text
  // Text is gathered from all levels below in document order, here 1 and 2 from the two fields.
  EXPECT_EQ(root->GetTextContent(), u"12");
  // An index past the last child gives Invalid or null, so callers can probe without counting
  // first.
  EXPECT_EQ(root->GetChildType(7), CXML_Element::Invalid);
  EXPECT_EQ(root->GetElement(7), nullptr);
}

TEST(XmlElement, WhiteSpaceIsKeptOrTrimmedByFlag) {
  // With spaces kept, the run before the span is a child of its own and the span has index 1. With
  // spaces trimmed, that run disappears and the span moves to index 0.
  const std::string text = "<p>\n  <span>Hello </span>\n  tail \t\n</p>";
  auto kept = ParseText(text, TRUE);
  ASSERT_TRUE(kept);
  ASSERT_EQ(kept->CountChildren(), 3u);
  EXPECT_EQ(kept->GetContent(0), u"\n  ");
  EXPECT_EQ(kept->GetElement(1)->GetContent(0), u"Hello ");
  EXPECT_EQ(kept->GetContent(2), u"\n  tail \t\n");

  auto trimmed = ParseText(text, FALSE);
  ASSERT_TRUE(trimmed);
  ASSERT_EQ(trimmed->CountChildren(), 2u);
  EXPECT_EQ(trimmed->GetElement(0)->GetContent(0), u"Hello");
  EXPECT_EQ(trimmed->GetContent(1), u"\n  tail");  // only the end of a run is trimmed
}

TEST(XmlElement, NotWellFormedInputGivesNull) {
  // A document needs exactly one closed root with no text or CDATA beside it, and names must not
  // start with a digit.
  const char* cases[] = {
      "",         "Hello world",    "a<b",      "<a></b>",           "<a>",
      "<a/><b/>", "Hello <b>x</b>", "<a/>tail", "<![CDATA[x]]><a/>", "<1a/>",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseText(text), nullptr);
  }
  EXPECT_EQ(CXML_Element::Parse(nullptr, 10), nullptr);
}

TEST(XmlElement, HostileInputIsRefusedOrBounded) {
  // Entity declarations are never expanded: the document is refused.
  std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
  // Each level refers ten times to the one below, so expanding lol9 would produce 10 to the power
  // of 9 copies of a three-letter word, about 3 GB from a short input.
  for (int i = 1; i <= 9; ++i) {
    laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) laughs += "&lol" + (i > 1 ? std::to_string(i - 1) : "") + ";";
    laughs += "\">";
  }
  laughs += "]><lolz>&lol9;</lolz>";
  EXPECT_EQ(ParseText(laughs), nullptr);
  // An external entity would pull another file into the document; the declaration is enough for a
  // refusal.
  EXPECT_EQ(ParseText("<!DOCTYPE a SYSTEM \"file:///etc/passwd\" [<!ENTITY x SYSTEM "
                      "\"file:///etc/passwd\">]><a>&x;</a>"),
            nullptr);
  // A DOCTYPE without declarations is harmless and skipped.
  auto plain = ParseText("<!DOCTYPE a><a>x</a>");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->GetContent(0), u"x");

  // Builds depth elements inside each other, the root included. The checks below show that
  // kMaxDepth is inclusive: that many levels parse and one more gives null.
  auto nested = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<d>";
    for (int i = 0; i < depth; ++i) s += "</d>";
    return s;
  };
  EXPECT_EQ(ParseText(nested(5000)), nullptr);
  EXPECT_EQ(ParseText(nested(CXML_Element::kMaxDepth + 1)), nullptr);
  EXPECT_NE(ParseText(nested(CXML_Element::kMaxDepth)), nullptr);

  // Broken UTF-8 reads as replacement characters, never past the input.
  auto broken = ParseText("<a t=\"\xC3\">x\xFF\xFEy\xE2\x82</a>");
  // In the attribute, C3 announces a second byte where the closing quote stands. That the document
  // parses shows the quote was not swallowed as part of the character.
  ASSERT_TRUE(broken);
  CFX_WideString text = broken->GetContent(0);
  EXPECT_EQ(text.GetAt(0), u'x');
  EXPECT_EQ(text.GetAt(1), u'\uFFFD');
  // The content has six raw bytes, so six characters is the upper bound however the decoder groups
  // the broken ones.
  EXPECT_LE(text.GetLength(), 6);
}

// XML 1.0 does not allow U+0001 or U+001F even as references. They are accepted here because the
// writer produces them, and its output has to be readable again.
TEST(XmlElement, ControlCharacterReferencesAreRead) {
  auto root = ParseText("<a v=\"1&#x0A;2&#x09;\">&#x01;&#x0A;b&#x1F;&#xD;</a>");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->GetContent(0), u"\u0001\nb\u001F\r");
  EXPECT_EQ(root->GetAttrValue("v"), u"1\n2\t");
}

TEST(XmlElement, TextIsWrittenWithTheExactEscapes) {
  struct Case {
    const char16_t* text;
    const char* written;
  };
  // A space is escaped at the start or end of a run, where a trimming reader would lose it, and
  // stays plain between words. Tabs and line ends are escaped wherever they stand.
  const Case cases[] = {
      {u"Hello ", "Hello&#x20;"},
      {u" a b ", "&#x20;a b&#x20;"},
      {u" ", "&#x20;"},
      {u"line\nnext\ttab\r", "line&#x0A;next&#x09;tab&#x0D;"},
      {u"\u0001\u001F", "&#x01;&#x1F;"},
      {u"\"&'<>", "&quot;&amp;&apos;&lt;&gt;"},
      {u"caf\u00E9 \u20AC", "caf\xC3\xA9 \xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    CXML_Element span("span");
    span.AddChildContent(CFX_WideString(c.text));
    EXPECT_EQ(Out(span), std::string("<span>") + c.written + "</span>");
  }
}

TEST(XmlElement, RichTextTreeIsWrittenOnOneLine) {
  CXML_Element body("body");
  body.SetAttrValue("xmlns", CFX_WideString(u"http://www.w3.org/1999/xhtml"));
  body.SetAttrValue("xmlns:xfa", CFX_WideString(u"http://www.xfa.org/schema/xfa-data/1.0/"));
  auto* p = new CXML_Element("p");
  ASSERT_TRUE(body.AddChildElement(p));
  p->SetAttrValue("dir", CFX_WideString(u"ltr"));
  auto* span = new CXML_Element("span");
  p->AddChildElement(span);
  // Attribute values are escaped less than content: the double quote, the less-than sign and the
  // ampersand are replaced, while the apostrophe, the greater-than sign and spaces stay as they
  // are.
  span->SetAttrValue("style", CFX_WideString(u"font-family:'A \"B\"' <&>"));
  span->AddChildContent(CFX_WideString(u"Hello "));
  body.AddChildElement(new CXML_Element("p"));
  // Attributes may be set after children were added; they still go into the start tag, in the
  // order they were set.
  body.SetAttrValue("xfa:APIVersion", CFX_WideString(u"Acroform:2.7.0.0"));
  body.SetAttrValue("xfa:spec", CFX_WideString(u"2.1"));
  EXPECT_EQ(Out(body),
            "<body xmlns=\"http://www.w3.org/1999/xhtml\" "
            "xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" "
            "xfa:APIVersion=\"Acroform:2.7.0.0\" xfa:spec=\"2.1\">"
            "<p dir=\"ltr\"><span style=\"font-family:'A &quot;B&quot;' &lt;&amp;>\">"
            "Hello&#x20;</span></p><p/></body>");
  // Replacing a value keeps the attribute's place.
  body.SetAttrValue("xfa:spec", CFX_WideString(u"2.0.2"));
  EXPECT_NE(Out(body).find("xfa:APIVersion=\"Acroform:2.7.0.0\" xfa:spec=\"2.0.2\">"),
            std::string::npos);
}

TEST(XmlElement, WrittenTextReadsBackUnchanged) {
  CXML_Element root("q:root");
  // XML readers turn a raw line feed or tab in an attribute value into a space, so these survive
  // only as character references.
  root.SetAttrValue("v", CFX_WideString(u" two\nlines\t& \"quotes\" "));
  root.AddChildContent(CFX_WideString(u"  lead, trail  "));
  auto* child = new CXML_Element("item");
  root.AddChildElement(child);
  child->AddChildContent(CFX_WideString(u"\u0001<\u4E2D>\r\n"));
  // TRUE asks for a CDATA section. Such a section ends at the first ]]>, so the writer has to
  // split the text, and the three children added here become four when read back.
  root.AddChildContent(CFX_WideString(u"a]]>b"), TRUE);

  std::string text = Out(root);
  auto back = ParseText(text, TRUE);
  ASSERT_TRUE(back) << text;
  EXPECT_EQ(back->GetTagName(TRUE), "q:root");
  EXPECT_EQ(back->GetAttrValue("v"), u" two\nlines\t& \"quotes\" ");
  // The CDATA run holding "]]>" comes back as two runs with the same text.
  ASSERT_EQ(back->CountChildren(), 4u);
  EXPECT_EQ(back->GetContent(0), u"  lead, trail  ");
  EXPECT_EQ(back->GetElement(1)->GetContent(0), u"\u0001<\u4E2D>\r\n");
  EXPECT_EQ(back->GetTextContent(), u"  lead, trail  \u0001<\u4E2D>\r\na]]>b");
  // The second writing must match byte for byte, so the parser has to remember which runs were
  // CDATA; otherwise they would come out escaped.
  EXPECT_EQ(Out(*back), text);
}

TEST(XmlElement, NamesWithAnOuterColonAreWrittenAsRead) {
  // A colon at the start or end of a name separates no prefix, so these names stay whole, while
  // p:q is split and can be found by its two parts.
  auto root = ParseText("<:a x:=\"1\" :y=\"2\" p:q=\"3\"/>");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->GetTagName(TRUE), ":a");
  EXPECT_EQ(root->GetAttrValue(":y"), u"2");
  CFX_WideString value;
  EXPECT_TRUE(root->GetAttrValue("p", "q", value));
  EXPECT_EQ(value, u"3");
  const std::string written = Out(*root);
  EXPECT_EQ(written, "<:a x:=\"1\" :y=\"2\" p:q=\"3\"/>");
  EXPECT_TRUE(ParseText(written));
}

TEST(XmlElement, BuildingEditsAttributesAndChildren) {
  CXML_Element root("r");
  root.SetAttrValue("n", 42);
  // Floats are stored as text with six fixed decimals, unlike the shorter form the text buffers
  // write.
  root.SetAttrValue("f", 0.1f);
  root.SetAttrValue("g", -2.5f);
  EXPECT_EQ(root.GetAttrValue("n"), u"42");
  EXPECT_EQ(root.GetAttrValue("f"), u"0.100000");
  EXPECT_EQ(root.GetAttrInteger("n"), 42);
  EXPECT_FLOAT_EQ(root.GetAttrFloat("g"), -2.5f);
  // When the attribute is absent, the call returns false and leaves the output variable as it was.
  int missing = 7;
  EXPECT_FALSE(root.GetAttrInteger("none", missing));
  EXPECT_EQ(missing, 7);
  root.RemoveAttr("f");
  EXPECT_FALSE(root.HasAttr("f"));
  EXPECT_EQ(root.CountAttrs(), 2u);

  root.AddChildContent(CFX_WideString(u"b"));
  root.InsertChildContent(0, CFX_WideString(u"a"));
  auto* mid = new CXML_Element("m");
  EXPECT_TRUE(root.InsertChildElement(1, mid));
  EXPECT_EQ(Out(root), "<r n=\"42\" g=\"-2.500000\">a<m/>b</r>");
  // An element cannot become its own descendant or have two parents.
  EXPECT_FALSE(mid->AddChildElement(&root));
  EXPECT_FALSE(mid->AddChildElement(mid));
  EXPECT_FALSE(root.AddChildElement(mid));
  EXPECT_FALSE(root.AddChildElement(nullptr));

  // Detaching hands ownership back, so from here on the smart pointer has to delete mid. The
  // remaining children close up, which makes index 0 the text a in the removal below.
  std::unique_ptr<CXML_Element> detached(root.DetachChild(1));
  EXPECT_EQ(detached.get(), mid);
  EXPECT_EQ(mid->GetParent(), nullptr);
  root.RemoveChild(0);
  EXPECT_EQ(Out(root), "<r n=\"42\" g=\"-2.500000\">b</r>");
  root.RemoveChildren();
  EXPECT_EQ(Out(root), "<r n=\"42\" g=\"-2.500000\"/>");
}

TEST(XmlElement, ParsesAFileWithByteOrderMark) {
  // The byte-order mark must be skipped and not taken for text, since text in front of the root
  // makes a document invalid.
  const std::string text = "\xEF\xBB\xBF<a>\xC3\xA9</a>";
  IFX_FileRead* file =
      FX_CreateMemoryFileRead(reinterpret_cast<const BYTE*>(text.data()), text.size());
  std::unique_ptr<CXML_Element> root(CXML_Element::Parse(file));
  // The tree no longer needs the file once Parse has returned, so the file can be released before
  // the tree is read.
  file->Release();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->GetContent(0), u"\u00E9");
  EXPECT_EQ(CXML_Element::Parse(static_cast<IFX_FileRead*>(nullptr)), nullptr);
}

}  // namespace
