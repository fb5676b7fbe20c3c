// Copying selected text: the three clipboard formats over code-built pages
// (text, RTF with its tables, HTML with its CF_HTML wrapping), what the
// host hears of a copy, and the escaping of the writer.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <regex>
#include <set>

#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/log_file.h"
#include "platform/ui/clipboard.h"
#include "print/tests/select_fixtures.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"

namespace fvtest {
namespace {

std::string Bytes(const CFX_ByteString& s) { return std::string(s.c_str(), s.GetLength()); }

std::string ClipboardRtf() { return Bytes(platform::GetClipboardData(platform::kRichTextFormatName)); }

std::string ClipboardHtmlFragment() {
  platform::CFHtmlParts parts;
  if (!platform::ParseCFHtml(platform::GetClipboardData(platform::kHtmlFormatName), &parts))
    return "<no CF_HTML>";
  return Bytes(parts.fragment);
}

// The numbers after every occurrence of a control word ("\f7" gives 7).
std::set<int> Numbers(const std::string& text, const std::string& word) {
  std::set<int> found;
  const std::regex re("\\\\" + word + "(-?[0-9]+)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    found.insert(std::stoi((*it)[1]));
  return found;
}

// The RTF is well formed: braces balance (escaped ones aside) and every
// font and colour a run uses is defined in the tables.
void ExpectSoundRtf(const std::string& rtf) {
  int depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\' && i + 1 < rtf.size() && (rtf[i + 1] == '{' || rtf[i + 1] == '}' || rtf[i + 1] == '\\')) {
      ++i;
      continue;
    }
    depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
    ASSERT_GE(depth, 0) << rtf;
  }
  EXPECT_EQ(depth, 0) << rtf;
  const size_t fonts = rtf.find("{\\fonttbl");
  const size_t colours = rtf.find("{\\colortbl");
  ASSERT_NE(fonts, std::string::npos);
  ASSERT_NE(colours, std::string::npos);
  const size_t body = rtf.find('}', colours);
  const std::string fontTable = rtf.substr(fonts, colours - fonts);
  const std::string colourTable = rtf.substr(colours, body - colours);
  const std::string text = rtf.substr(body);
  const int colourCount = static_cast<int>(std::count(colourTable.begin(), colourTable.end(), ';'));
  const std::set<int> defined = Numbers(fontTable, "f");
  for (int f : Numbers(text, "f"))
    EXPECT_TRUE(defined.count(f)) << "\\f" << f << " undefined in " << rtf;
  for (int c : Numbers(text, "cf"))
    EXPECT_TRUE(c >= 0 && c < colourCount) << "\\cf" << c << " undefined in " << rtf;
}

class TextCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<CPE_AppImpl>();
    SetHostApp(host_.get());
    host_->GetDataCollector()->AddSink(new Sink(&events_));
  }
  void TearDown() override {
    SetHostApp(nullptr);
    host_.reset();
  }
  struct Sink : IReader_DataCollectorSink {
    explicit Sink(std::vector<std::string>* pEvents) : events(pEvents) {}
    void CollectSinkEvent(const FX_WCHAR* category, const FX_WCHAR* action, const FX_WCHAR* detail) override {
      events->push_back(Utf8(category) + "|" + Utf8(action) + "|" + Utf8(detail));
    }
    std::vector<std::string>* events;
  };
  std::unique_ptr<CPE_AppImpl> host_;
  std::vector<std::string> events_;
};

TEST_F(TextCopyTest, ThreeFormatsOfASelectionAcrossPages) {
  // A non-breaking space (0xA0 in WinAnsi), markup characters, a bold italic
  // red run and two lines on the first page.
  SelectDocument doc({TextLine("Net\\2403 <b> & \\(c\\)", 72, 700) +
                          "BT /F2 14 Tf 1 0 0 rg 72 680 Td (Bold red) Tj ET\n",
                      TextLine("Second page", 72, 700)});
  // With the log folder present the copy writes its RTF and HTML there.
  const std::filesystem::path log = GetLogFilePath();
  ASSERT_FALSE(log.empty());
  std::filesystem::create_directories(log.parent_path());
  doc.tool->SelectAll();
  CFX_WideString selected;
  doc.tool->GetSelectedText(selected);
  ASSERT_NE(selected.Find(u'\u00A0'), -1) << Utf8(selected);
  ASSERT_EQ(doc.tool->CopySelection(0), 1);

  const std::string text = Utf8(platform::GetClipboardText());
  std::string expected = Utf8(selected);
  expected.replace(expected.find("\u00A0"), 2, " ");
  // Pages are joined by a line break in the copy.
  expected.insert(expected.find("Second"), "\r\n");
  EXPECT_EQ(text, expected);
  EXPECT_NE(text.find("Net 3 <b> & (c)\r\nBold red\r\nSecond page"), std::string::npos) << text;
  EXPECT_EQ(events_, (std::vector<std::string>{"SelectText|Copy|" + text}));
  EXPECT_EQ(doc.app.copyNotices, 1);

  const std::string rtf = ClipboardRtf();
  ExpectSoundRtf(rtf);
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg936\\uc1\\deff0{\\fonttbl", 0), 0u);
  EXPECT_NE(rtf.find("\\b1\\i1 Bold red"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\red255\\green0\\blue0;"), std::string::npos);
  EXPECT_NE(rtf.find("\\fs28"), std::string::npos);  // 14 points
  EXPECT_EQ(std::count(rtf.begin(), rtf.end(), '\n'), 0);
  // The line break, the page break and the end of the document.
  size_t pars = 0;
  for (size_t at = rtf.find("\\par"); at != std::string::npos; at = rtf.find("\\par", at + 1))
    pars += rtf.compare(at, 5, "\\pard") != 0 ? 1 : 0;
  EXPECT_EQ(pars, 3u) << rtf;

  std::stringstream logged;
  logged << std::ifstream(log).rdbuf();
  EXPECT_NE(logged.str().find("{\\rtf1"), std::string::npos);
  EXPECT_NE(logged.str().find("StartFragment:00000135"), std::string::npos);

  const std::string html = ClipboardHtmlFragment();
  EXPECT_NE(html.find("3 &lt;b&gt; &amp; (c)</span><br>"), std::string::npos) << html;
  EXPECT_NE(html.find("<b><i>Bold red</i></b></span>"), std::string::npos) << html;
  EXPECT_NE(html.find("color:rgb(255,0,0)"), std::string::npos) << html;
  size_t breaks = 0;
  for (size_t at = html.find("<br>"); at != std::string::npos; at = html.find("<br>", at + 1))
    ++breaks;
  EXPECT_EQ(breaks, 2u) << html;
  ASSERT_TRUE(NeedTool("xmllint"));
  QTemporaryDir dir;
  const std::string path = dir.filePath("copy.html").toStdString();
  std::ofstream(path) << "<html><body>" << html << "</body></html>";
  const ToolResult lint = RunTool({"xmllint", "--html", "--noout", path});
  EXPECT_EQ(lint.status, 0) << lint.output;
  EXPECT_EQ(lint.output, "");
}

TEST_F(TextCopyTest, NonLatinTextAndAnEmptyCopy) {
  // Japanese text in a CID font: written as \u escapes.
  SelectDocument doc({"BT /F3 12 Tf 72 700 Td <93FA967B8CEA> Tj ET\n"});
  doc.tool->SelectAll();
  ASSERT_EQ(doc.tool->CopySelection(0), 1);
  EXPECT_EQ(Utf8(platform::GetClipboardText()), "\u65E5\u672C\u8A9E");
  const std::string rtf = ClipboardRtf();
  ExpectSoundRtf(rtf);
  EXPECT_NE(rtf.find("\\uc1\\u26085 ?\\uc1\\u26412 ?\\uc1\\u35486 ?"), std::string::npos) << rtf;

  // Nothing selected: the clipboard is emptied.
  doc.tool->ClearSelection();
  ASSERT_EQ(doc.tool->CopySelection(0), 1);
  EXPECT_FALSE(platform::IsClipboardTextAvailable());
  EXPECT_EQ(ClipboardRtf(), "");

  // Plain text from another module: U+00A0 as a space, reported as a copy.
  events_.clear();
  doc.tool->CopyTextToClipboard(u"a\u00A0b");
  EXPECT_EQ(Utf8(platform::GetClipboardText()), "a b");
  EXPECT_EQ(events_, (std::vector<std::string>{"SelectText|Copy|a b"}));
}

TEST(TextCopyWriter, RtfEscapes) {
  struct Case {
    std::u16string text;
    int charset;
    const char* rtf;
  } cases[] = {
      {u"plain [text] |~", 0, "plain [text] |~"},
      {u"{a\\b}", 0, "\\'7ba\\'5cb\\'7d"},
      {u"caf\u00E9", 0, "caf\\'e9"},
      {u"\u4E2D", 0, "\\uc1\\u20013 ?"},
      {u"\u4E2D\u6587", 134, "\\'d6\\'d0\\'ce\\'c4"},  // GBK bytes
      {u"\u3042", 134, "\\'a4\\'a2"},
      {u"\u20AC", 134, "\\uc1\\u8364 ?"},  // one GBK byte: not a two-byte pair
      {u"\U0001F600", 134, "\\uc1\\u55357 ?\\uc1\\u56832 ?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bytes(CPDE_TextCopyWriter::EscapeRtf(CFX_WideString(c.text), c.charset)), c.rtf)
        << Utf8(CFX_WideString(c.text)) << " charset " << c.charset;
  }
}

TEST(TextCopyWriter, HtmlOfCraftedRunsStaysWellFormed) {
  EXPECT_EQ(Utf8(CPDE_TextCopyWriter::EscapeHtml(u"a<b>&c")), "a&lt;b&gt;&amp;c");
  EXPECT_EQ(Utf8(CPDE_TextCopyWriter::CleanCssFontName(u"Arial\";}</style><script>x\n")), "Arial}/stylescriptx");

  CPDE_TextCopyWriter writer;
  PDE_CopyLayout layout;
  auto run = std::make_unique<_tagPDE_TEXTOBJ_DATA>();
  run->text = u"x<y";
  run->fontName = "Evil\"><img src=x onerror=alert(1)>";
  run->fontIndex = writer.AddFont(run->fontName, "fswiss", 0);
  run->sizeHalfPoints = 21;
  layout.runs.push_back(std::move(run));
  CPDE_TextCopyWriter::AppendBreak(layout);
  CFX_ByteString rtf;
  CFX_WideString html;
  writer.Write(layout, nullptr, rtf, html);
  const std::string fragment = Utf8(html);
  EXPECT_EQ(fragment.find("<img"), std::string::npos) << fragment;
  EXPECT_NE(fragment.find("font-family: Evilimg src=x onerror=alert(1);font-size:11pt;"), std::string::npos)
      << fragment;
  EXPECT_NE(fragment.find(">x&lt;y</span><br><br style="), std::string::npos) << fragment;
  // Run fonts are numbered after the seven fixed ones.
  EXPECT_NE(Bytes(rtf).find("{\\f7\\fswiss\\fcharset0 Evil\"><img src=x onerror=alert(1)>;}"), std::string::npos)
      << Bytes(rtf);
  EXPECT_NE(Bytes(rtf).find("\\f7\\fs21\\cf0\\b0\\i0 x<y\\par"), std::string::npos) << Bytes(rtf);

  // The CF_HTML wrapping: fixed start offsets, the end at the length.
  const CFX_ByteString wrapped = CPDE_TextCopyWriter::WrapHtml(html);
  platform::CFHtmlParts parts;
  ASSERT_TRUE(platform::ParseCFHtml(wrapped, &parts));
  EXPECT_EQ(parts.startHtml, 97);
  EXPECT_EQ(parts.startFragment, 135);
  EXPECT_EQ(parts.endHtml, wrapped.GetLength());
  EXPECT_EQ(Bytes(parts.fragment), fragment + "<br class=\"Apple-interchange-newline\">");
  EXPECT_EQ(Bytes(wrapped).substr(parts.endFragment, 2), "\r\n");
}

}  // namespace
}  // namespace fvtest
