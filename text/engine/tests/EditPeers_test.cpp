// Edit text written into documents, checked with other PDF tools: the
// appearance text placed in page content and in a widget appearance, and the
// page objects made from a rich edit. The files pass qpdf, list their fonts
// as embedded subsets, give the typed text back to pdftotext, and draw as
// DrawEdit/DrawRichEdit draw the same edit.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/fx_arabic.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_ContentGenerator.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "testing/ScopedTempDir.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "text/engine/CFVT_Section.h"
#include "text/engine/tests/text_test_support.h"

namespace {

using fvtest::TestEdit;
using fvtest::TextTestHost;
using fvtest::U8;

// At 72 dpi a point is one pixel, so the pictures the tools make have the size of the bitmap from
// DrawOwn, 300 by 100, and can be compared directly.
constexpr float kPageWidth = 300;
constexpr float kPageHeight = 100;
// Serves as the plate of the edits, the BBox of the form and the Rect of the widget. As the last
// two are equal, a reader shows the appearance without moving or scaling it, and the text lands
// where it does on the content page.
const CFX_FloatRect kPlate(20, 20, 280, 80);

// Decides how the edit is set up, how its text is written and how the extracted text is compared.
enum class Kind { Plain, Rich, Password, Comb, Selection };

// `text` is what gets typed and, except for the password, what the tools must give back; `rtl`
// also relaxes the comparison to single words.
struct Case {
  const char* name;
  Kind kind;
  const char16_t* text;
  bool rtl;
};

// The order matters: page numbers are worked out from the index in this table, and the page-object
// test counts its rich entries in the same order.
const Case kCases[] = {
    {"plain latin", Kind::Plain, u"Typed text, fine.", false},
    {"plain cyrillic", Kind::Plain, u"\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440",
     false},
    {"plain arabic", Kind::Plain,
     u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645", true},
    {"rich latin", Kind::Rich, u"Red under struck", false},
    {"rich cyrillic", Kind::Rich, u"\u041A\u0440\u0430\u0441\u043D\u044B\u0439 \u0442\u0435\u043A\u0441\u0442", false},
    {"rich arabic", Kind::Rich, u"\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645", true},
    {"password", Kind::Password, u"hunter2", false},
    {"comb", Kind::Comb, u"12345678", false},
    {"selection", Kind::Selection, u"select the middle here", false},
};

std::string Str(const CFX_ByteString& s) { return std::string(s.c_str(), s.GetLength()); }

// Joins the words with single spaces, so " a\n b\f" becomes "a b". The line breaks and the page
// end that pdftotext adds then make no difference.
std::string Words(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string w; in >> w;)
    out += (out.empty() ? "" : " ") + w;
  return out;
}

// Collects the pages of a test in the host's document. The edits are made first, then written into
// pages, and Save comes last, since what is added after it would not be in the file.
class PeerDocument {
 public:
  explicit PeerDocument(TextTestHost& host) : host_(host) {}

  // The finished edit is used twice, for the text written into the file and for the picture from
  // DrawOwn, so all that should show in both has to be set here.
  std::unique_ptr<TestEdit> MakeEdit(const Case& c) {
    TestEdit::Options options;
    options.rich = c.kind == Kind::Rich;
    options.plate = kPlate;
    options.fontSize = 14;
    options.embed = true;
    // A comb is one row of cells, so it can neither wrap nor hold a second line.
    options.multiLine = c.kind != Kind::Comb;
    options.autoReturn = c.kind != Kind::Comb;
    auto e = std::make_unique<TestEdit>(host_, options);
    // Ten cells for eight digits leave two cells empty.
    if (c.kind == Kind::Comb)
      (*e)->SetCharArray(10);
    CFVT_WordProps props(0, 14);
    (*e)->SetText(c.text, 1, nullptr, options.rich ? &props : nullptr, 1);
    if (c.rtl)
      (*e)->SetDirectionRTL(1, 1, 1);
    // The text is cut into thirds by integer division: the 16 characters of "Red under struck"
    // give the ranges 0 to 5, 5 to 10 and 10 to 16. The last range ends at the total, so the
    // remainder is not lost. Selecting nothing at the end matters, because a selection left over
    // would be painted by DrawOwn but not written to the page.
    if (c.kind == Kind::Rich) {
      // A coloured start, an underlined middle and a struck-out end.
      const int32_t total = (*e)->GetTotalWords();
      (*e)->SetSelByIndex(0, total / 3);
      (*e)->SetRichTextColor(0x0000CC);
      (*e)->SetSelByIndex(total / 3, 2 * total / 3);
      (*e)->SetRichTextUnderline(1);
      (*e)->SetRichTextColor(0x228800);
      (*e)->SetSelByIndex(2 * total / 3, total);
      (*e)->SetRichTextCrossout(1);
      (*e)->SelectNone();
    }
    // This is for DrawOwn; the stream writers get the asterisk from Content as an argument.
    if (c.kind == Kind::Password)
      (*e)->SetPasswordChar(u'*');
    // Characters 7 to 10 of the text are the word "the".
    if (c.kind == Kind::Selection)
      (*e)->SetSelByIndex(7, 10);
    return e;
  }

  // The appearance text of the edit, its fonts gathered in `fonts`.
  std::string Content(IFX_Edit* edit, const Case& c, CFX_Edit_FontArray* fonts) {
    const CFX_PointF origin;
    // A null range writes the whole text.
    auto text = [&](const CFVT_WordRange* range) {
      const uint16_t sub = c.kind == Kind::Password ? u'*' : 0;
      // Comb characters must be placed one by one. In a continuous run they would follow each
      // other by their widths and leave their cells.
      const int32_t continuous = c.kind != Kind::Comb;
      return Str(edit->IsRichText()
                     ? IFX_Edit::GetRichEditAppearanceStream(edit, origin, range, continuous, sub,
                                                             fonts)
                     : IFX_Edit::GetEditAppearanceStream(edit, origin, range, continuous, sub,
                                                         fonts));
    };
    // The writers produce just the operators that belong inside a text object, so BT, the fill
    // colour and ET are added around them.
    if (c.kind != Kind::Selection)
      return "BT\n0 g\n" + text(nullptr) + "ET\n";
    // The selection as the edit control writes it: the background, then the
    // text before, in and after it.
    const CFVT_WordRange sel = edit->GetSelectWordRange();
    const CFVT_WordRange whole = edit->GetWholeWordRange();
    const CFVT_WordRange before(whole.BeginPos, sel.BeginPos);
    const CFVT_WordRange after(sel.EndPos, whole.EndPos);
    // The background comes first so that the text lies on top of it, and q and Q keep its colour
    // from leaking out. Each part gets its own BT, which resets the text position: Td moves are
    // relative, and without the reset the second part would start from where the first one ended.
    // The selected part is written in white.
    return "q\n0 0.2 0.443137 rg\n" + Str(IFX_Edit::GetSelectAppearanceStream(edit, origin, &sel)) +
           "Q\nBT\n0 g\n" + text(&before) + "ET\nBT\n1 g\n" + text(&sel) + "ET\nBT\n0 g\n" +
           text(&after) + "ET\n";
  }

  // Links the alias that the Tf operators use to the font's dictionary in the document. A name
  // missing here would leave the text without a font in other readers.
  CPDF_Dictionary* FontResources(const CFX_Edit_FontArray& fonts) {
    auto* resources = new CPDF_Dictionary();
    auto* fontDict = new CPDF_Dictionary();
    for (int i = 0; i < fonts.GetSize(); ++i) {
      // The font is referred to by its object number, so the page and the form share one font
      // object.
      fontDict->SetAtReference(Str(fonts.GetAt(i).sAlias), doc(),
                               fonts.GetAt(i).pFont->GetFontDict()->GetObjNum());
    }
    resources->SetAt("Font", fontDict);
    return resources;
  }

  // A given dictionary becomes the stream's own, which is how the form gets its BBox and
  // Resources; otherwise the stream starts with an empty one.
  CPDF_Stream* Stream(const std::string& data, CPDF_Dictionary* dict = nullptr) {
    auto* stream = new CPDF_Stream(dict ? dict : new CPDF_Dictionary());
    stream->SetData(reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
    return stream;
  }

  // New pages go to the end, so the page order in the file is the order of the calls. The tests
  // derive their page numbers from that.
  CPDF_Dictionary* NewPage() {
    CPDF_Dictionary* page = doc()->CreateNewPage(doc()->GetPageCount());
    page->SetAtRect("MediaBox", CFX_FloatRect(0, 0, kPageWidth, kPageHeight));
    return page;
  }

  // One page with the text in its content, one with it in a widget.
  void AddPages(IFX_Edit* edit, const Case& c) {
    // Content fills this list while it writes, so it has to run before either call of
    // FontResources.
    CFX_Edit_FontArray fonts;
    const std::string content = Content(edit, c, &fonts);
    CPDF_Dictionary* page = NewPage();
    page->SetAt("Resources", FontResources(fonts));
    page->SetAtReference("Contents", doc(), doc()->AddIndirectObject(Stream(content)));

    CPDF_Dictionary* widgetPage = NewPage();
    widgetPage->SetAt("Resources", new CPDF_Dictionary());
    // The content of this page is left empty, so whatever the tools read or draw there comes from
    // the widget alone.
    widgetPage->SetAtReference("Contents", doc(), doc()->AddIndirectObject(Stream("")));
    auto* formDict = new CPDF_Dictionary();
    formDict->SetAtName("Type", "XObject");
    formDict->SetAtName("Subtype", "Form");
    formDict->SetAtRect("BBox", kPlate);
    // The form has to bring its own fonts, as the resources of its page are empty. A second
    // dictionary is built so that none is put into two parents.
    formDict->SetAt("Resources", FontResources(fonts));
    auto* ap = new CPDF_Dictionary();
    ap->SetAtReference("N", doc(), doc()->AddIndirectObject(Stream(content, formDict)));
    // A read-only text field whose widget shows the appearance.
    auto* widget = new CPDF_Dictionary();
    widget->SetAtName("Type", "Annot");
    widget->SetAtName("Subtype", "Widget");
    widget->SetAtName("FT", "Tx");
    // The counter makes the names field1, field2 and so on. Fields with equal names would count as
    // one and the same field.
    widget->SetAtString("T", CFX_ByteString(("field" + std::to_string(++fields_)).c_str()));
    widget->SetAtInteger("Ff", 1);
    widget->SetAtRect("Rect", kPlate);
    widget->SetAtInteger("F", 4);
    widget->SetAt("AP", ap);
    widget->SetAtReference("P", doc(), widgetPage->GetObjNum());
    // The widget has to be an object of its own, because both the page's Annots and the form's
    // Fields refer to it.
    const DWORD widgetNum = doc()->AddIndirectObject(widget);
    auto* annots = new CPDF_Array();
    annots->AddReference(doc(), widgetNum);
    widgetPage->SetAt("Annots", annots);
    CPDF_Dictionary* root = doc()->GetRoot();
    CPDF_Dictionary* form = root->GetDict("AcroForm");
    // The first widget creates the form dictionary with an empty field list; later ones find it
    // and add to it.
    if (!form) {
      form = new CPDF_Dictionary();
      form->SetAt("Fields", new CPDF_Array());
      root->SetAt("AcroForm", form);
    }
    form->GetArray("Fields")->AddReference(doc(), widgetNum);
  }

  // Gives the path back so that a test can save and name the file in one step. A failed write is
  // reported but does not stop here, so the tool run that follows will fail too.
  std::string Save(const std::string& path) {
    CPDF_Creator creator(doc());
    EXPECT_TRUE(creator.Create(path.c_str()));
    return path;
  }

  CPDF_Document* doc() { return host_.doc(); }

 private:
  // The host belongs to the test and has to live longer than this object.
  TextTestHost& host_;
  int fields_ = 0;
};

// The picture to compare with: the edit drawn by its own code on a white bitmap of the page's
// size, at the place where the page shows it.
std::unique_ptr<CFX_DIBitmap> DrawOwn(IFX_Edit* edit) {
  CFX_FxgeDevice device;
  EXPECT_TRUE(device.Create(static_cast<int>(kPageWidth), static_cast<int>(kPageHeight),
                            FXDIB_Rgb32));
  device.GetBitmap()->Clear(0xFFFFFFFF);
  // Turns the upward y of the page into the downward rows of the bitmap: y = 80, the top of the
  // plate, lands on row 20.
  const CFX_Matrix matrix(1, 0, 0, -1, 0, kPageHeight);
  if (edit->IsRichText())
    IFX_Edit::DrawRichEdit(&device, &matrix, edit, CFX_FloatRect(), CFX_PointF(), nullptr);
  else
    IFX_Edit::DrawEdit(&device, &matrix, edit, 0xFF000000, CFX_FloatRect(), CFX_PointF(), nullptr);
  return device.TakeBitmap();
}

// Page numbers start at 1 here. The final "-" sends the text to standard output, where it is
// picked up; the spacing is evened out before the letters are folded.
std::string PdfText(const std::string& pdf, int page) {
  const std::string n = std::to_string(page);
  const fvtest::ToolResult r =
      fvtest::RunTool({"pdftotext", "-q", "-f", n, "-l", n, "-enc", "UTF-8", pdf, "-"});
  EXPECT_EQ(r.status, 0) << r.output;
  // Arabic comes back in presentation forms: fold them to the letters typed.
  return U8(FX_UnshapeArabic(CFX_WideString::FromUTF8(Words(r.output))));
}

class EditPeersTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so a missing tool or font is
  // reported by itself and not as a wrong picture.
  void SetUp() override {
    for (const char* tool : {"qpdf", "pdffonts", "pdftotext", "pdftoppm", "mutool"})
      ASSERT_TRUE(fvtest::NeedTool(tool));
    ASSERT_TRUE(fvtest::NeedPackage("fonts-liberation2"));
    ASSERT_TRUE(fvtest::NeedPackage("fonts-dejavu-core"));
  }
  TextTestHost host_;
  fvtest::ScopedTempDir dir_;
};

TEST_F(EditPeersTest, AppearanceText_InPagesAndWidgets) {
  PeerDocument document(host_);
  // The edits are kept until the end, because each is drawn again after the file has been saved
  // and checked.
  std::vector<std::unique_ptr<TestEdit>> edits;
  for (const Case& c : kCases) {
    edits.push_back(document.MakeEdit(c));
    document.AddPages(edits.back()->edit, c);
  }
  const std::string pdf = document.Save(dir_.Child("edits.pdf"));
  fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--check", pdf});
  EXPECT_EQ(r.status, 0) << r.output;
  r = fvtest::RunTool({"pdffonts", pdf});
  ASSERT_EQ(r.status, 0) << r.output;
  std::set<std::string> embedded;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) {
    // An embedded subset is listed with six letters and a plus sign before its name. In
    // "ABCDEF+DejaVuSans " the name starts at 7 and the space is at 17, which leaves 10
    // characters. The size test keeps line[6] in range on short lines.
    if (line.size() > 7 && line[6] == '+' && line.find(" yes ") != std::string::npos)
      embedded.insert(line.substr(7, line.find(' ') - 7));
  }
  EXPECT_TRUE(embedded.count("LiberationSans")) << r.output;
  EXPECT_TRUE(embedded.count("DejaVuSans")) << r.output;

  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(c.name);
    // Each case has added two pages, content first and widget second: the password, at index 6, is
    // on pages 13 and 14.
    const int pageNo = static_cast<int>(2 * i + 1);
    const std::string typed = Words(U8(c.text));
    for (int page : {pageNo, pageNo + 1}) {
      const std::string text = PdfText(pdf, page);
      if (c.kind == Kind::Password) {
        // The length in bytes is the number of characters here, as the password is plain ASCII:
        // seven asterisks for "hunter2".
        EXPECT_EQ(text, std::string(typed.size(), '*'));
      } else if (c.kind == Kind::Comb) {
        // Characters in cells of their own may come back apart.
        std::string joined = text;
        // Just the spaces are removed, so the digits must still all be there and in order.
        joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
        EXPECT_EQ(joined, typed);
      } else if (c.rtl) {
        // Reading order of a right-to-left line is the reader's choice:
        // every word comes back.
        std::istringstream words(typed);
        for (std::string w; words >> w;)
          EXPECT_NE(text.find(w), std::string::npos) << text;
      } else {
        EXPECT_EQ(text, typed);
      }
    }
    // Drawn by the other readers as the edit draws itself.
    const auto own = DrawOwn(edits[i]->edit);
    for (int page : {pageNo, pageNo + 1}) {
      const std::string n = std::to_string(page);
      const std::string base = dir_.Child("p" + n);
      // With -singlefile the picture is named after `base` plus ".png", with no page number added,
      // so its name is known in advance.
      r = fvtest::RunTool({"pdftoppm", "-r", "72", "-f", n, "-l", n, "-singlefile", "-png", pdf,
                           base});
      ASSERT_EQ(r.status, 0) << r.output;
      auto poppler = fvtest::LoadImageFile(base + ".png");
      ASSERT_TRUE(poppler);
      EXPECT_TRUE(fvtest::ImagesAgree(*own, *poppler)) << "pdftoppm page " << page;
      EXPECT_TRUE(fvtest::InkAgrees(*own, *poppler)) << "pdftoppm page " << page;
      // Another first letter than the pdftoppm picture, so the two results for a page do not
      // overwrite each other.
      const std::string mu = dir_.Child("m" + n + ".png");
      r = fvtest::RunTool({"mutool", "draw", "-q", "-r", "72", "-o", mu, pdf, n});
      ASSERT_EQ(r.status, 0) << r.output;
      auto mupdf = fvtest::LoadImageFile(mu);
      ASSERT_TRUE(mupdf);
      EXPECT_TRUE(fvtest::ImagesAgree(*own, *mupdf)) << "mutool page " << page;
      EXPECT_TRUE(fvtest::InkAgrees(*own, *mupdf)) << "mutool page " << page;
    }
  }
}

// Kept out of the table because it needs a font package of its own. The text is read back but not
// drawn, as the picture would depend on the font a reader puts in place of the unembedded one.
TEST_F(EditPeersTest, CJKText_ExtractsFromItsUnembeddedCollectionFont) {
  ASSERT_TRUE(fvtest::NeedPackage("fonts-wqy-microhei"));
  PeerDocument document(host_);
  const Case c{"cjk", Kind::Plain, u"\u4E2D\u6587\u6587\u5B57", false};
  auto edit = document.MakeEdit(c);
  document.AddPages(edit->edit, c);
  const std::string pdf = document.Save(dir_.Child("cjk.pdf"));
  const fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--check", pdf});
  EXPECT_EQ(r.status, 0) << r.output;
  // The text has no spaces, so it can be compared without going through Words; page 1 is the
  // content and page 2 the widget.
  EXPECT_EQ(PdfText(pdf, 1), U8(c.text));
  EXPECT_EQ(PdfText(pdf, 2), U8(c.text));
}

TEST_F(EditPeersTest, RichPageObjects_RegeneratedContentReadsAndDrawsAlike) {
  PeerDocument document(host_);
  std::vector<std::unique_ptr<TestEdit>> edits;
  for (const Case& c : kCases) {
    if (c.kind != Kind::Rich)
      continue;
    SCOPED_TRACE(c.name);
    edits.push_back(document.MakeEdit(c));
    CPDF_Dictionary* dict = document.NewPage();
    // The page object lives for one round of the loop, and the generated objects live in it. They
    // have to be written into the document before the round ends.
    CPDF_Page page;
    ASSERT_TRUE(page.Load(document.doc(), dict));
    page.ParseContent();
    CFX_ArrayTemplate<CPDF_TextObject*> texts;
    CFX_ArrayTemplate<CPDF_PathObject*> paths;
    FX_POSITION pos = nullptr;
    IFX_Edit::GenerateRichPageObjects(&page, edits.back()->edit, CFX_PointF(), nullptr, texts,
                                      &pos, &paths);
    // The thirds differ in colour, so the text cannot fit into one object.
    EXPECT_GT(texts.GetSize(), 1);
    // At least one underline and one strike-out (more where fonts change).
    EXPECT_GE(paths.GetSize(), 2);
    // Turns the objects in memory into the page's content stream; without it the saved page would
    // be empty.
    CPDF_ContentGenerator(&page).GenerateContent();
  }
  const std::string pdf = document.Save(dir_.Child("objects.pdf"));
  fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--check", pdf});
  EXPECT_EQ(r.status, 0) << r.output;
  r = fvtest::RunTool({"pdffonts", pdf});
  EXPECT_NE(r.output.find("+LiberationSans"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("+DejaVuSans"), std::string::npos) << r.output;
  // Counts the rich cases only. Both loops skip the same entries, so the first rich case is page 1
  // and its edit is edits[0].
  int pageNo = 0;
  for (const Case& c : kCases) {
    if (c.kind != Kind::Rich)
      continue;
    SCOPED_TRACE(c.name);
    ++pageNo;
    const std::string text = PdfText(pdf, pageNo);
    // Words are looked up one at a time, because the Arabic case may come back in another order.
    std::istringstream words(Words(U8(c.text)));
    for (std::string w; words >> w;)
      EXPECT_NE(text.find(w), std::string::npos) << text;
    const std::string n = std::to_string(pageNo);
    const std::string mu = dir_.Child("o" + n + ".png");
    r = fvtest::RunTool({"mutool", "draw", "-q", "-r", "72", "-o", mu, pdf, n});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string base = dir_.Child("q" + n);
    r = fvtest::RunTool({"pdftoppm", "-r", "72", "-f", n, "-l", n, "-singlefile", "-png", pdf,
                         base});
    ASSERT_EQ(r.status, 0) << r.output;
    const auto own = DrawOwn(edits[pageNo - 1]->edit);
    // Both readers must agree with the same picture from the edit, so a failure in one names its
    // file and points to that reader.
    for (const std::string& png : {mu, base + ".png"}) {
      auto theirs = fvtest::LoadImageFile(png);
      ASSERT_TRUE(theirs);
      EXPECT_TRUE(fvtest::ImagesAgree(*own, *theirs)) << png;
      EXPECT_TRUE(fvtest::InkAgrees(*own, *theirs)) << png;
    }
  }
}

}  // namespace
