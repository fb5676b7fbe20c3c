// Feeds the rich-text reader of comments and free text: the input's first
// line is the default style string (DS), the rest the rich-text XML (RC or
// RV). Both are read into runs and into a rich edit laid out with fixed
// metrics, whose text is read back; a style string alone goes through the
// style reader too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "testing/fuzz/fuzz_support.h"
#include "text/engine/CFX_RichTextXML.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_VariableText_Provider.h"

namespace {

// Every character 500 units wide, lines 10 above and 3 below the baseline.
class FixedProvider : public IFX_VariableText_Provider {
 public:
  int32_t GetCharWidth(int32_t, uint16_t, int32_t, const int32_t*) override { return 500; }
  int32_t GetTypeAscent(int32_t) override { return 1000; }
  int32_t GetTypeDescent(int32_t) override { return -300; }
  int32_t GetWordFontIndex(uint16_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { return 0; }
  int32_t GetDefaultFontIndex() override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t eol = bytes.find('\n');
  const CFX_WideString style = CFX_WideString::FromUTF8(bytes.substr(0, eol == std::string::npos ? 0 : eol));
  const CFX_WideString xml = CFX_WideString::FromUTF8(eol == std::string::npos ? bytes : bytes.substr(eol + 1));

  CFX_RichTextXML reader;
  reader.SetXML(xml, style.IsEmpty() ? nullptr : &style);
  reader.ParseXML();
  reader.GetPlainText();
  for (int32_t i = 0; i < reader.CountRuns(); ++i) reader.GetRun(i);
  CFX_RichTextStyle parsed;
  reader.ParseStyle(style, parsed);

  FixedProvider provider;
  IFX_Edit* edit = IFX_Edit::NewEdit();
  edit->SetVTProvider(&provider);
  edit->SetFontSize(10, 0);
  edit->SetMultiLine(1, 0);
  edit->SetAutoReturn(1, 0);
  edit->SetRichText(1, 0);
  edit->SetPlateRect(CFX_FloatRect(0, 0, 200, 100), 0);
  edit->Initialize();
  edit->SetRichTextXML(xml, style.IsEmpty() ? nullptr : &style, 0, 1);
  edit->GetText();
  edit->GetRichTextXML(style.IsEmpty() ? nullptr : &style, 1);
  IFX_Edit::DelEdit(edit);
  return 0;
}

// Seeds: a free-text body with a default style, paragraphs with spans of
// every property, nested spans with right-to-left text, and a bare style.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  const std::string body =
      "<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\" "
      "xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" xfa:APIVersion=\"Acroform:2.7.0.0\" xfa:spec=\"2.1\">";
  return {
      {"free-text", "font: Helvetica 12pt; text-align:left; color:#FF0000\n" + body +
                        "<p dir=\"ltr\">Hello <span style=\"font-weight:bold\">world</span></p></body>"},
      {"all-properties", "\n" + body +
                             "<p style=\"text-align:center;line-height:14pt;margin-top:2pt\"><span style=\""
                             "font-size:9.5pt;font-style:italic;font-family:'Times New Roman',Arial;color:#00ff00;"
                             "text-decoration:underline line-through;font-stretch:condensed;letter-spacing:1pt;"
                             "xfa-font-horizontal-scale:80%;vertical-align:-3pt;xfa-spacerun:yes\">  a  b</span>"
                             "<br/><span style=\"vertical-align:super\">2</span></p><p/></body>"},
      {"nested-rtl", "font-size:1e40pt; color:rgb(1,2,3)\n" + body +
                         "<p dir=\"rtl\"><span><span><span style=\"font-size:nan\">\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"
                         "</span></span></span><i>x</i><b>y</b></p></body>"},
      {"style-only", "font: bold italic 10pt 'Courier New'; text-align:justify; font-family:\n"},
  };
}
