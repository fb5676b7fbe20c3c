// Field appearances end to end: for the text, comb and choice fields of real
// forms, a control built from the field's rectangle and default appearance
// takes the field's value and writes the widget's normal appearance with its
// fonts. Other readers check the saved file, find every value and draw the
// appearances as the controls draw themselves.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/doc/CPDF_DefaultAppearance.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "testing/ScopedTempDir.h"
#include "testing/image_compare.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"
#include "text/appearance/pwl_appearance_stream.h"
#include "text/controls/CPWL_CBEdit.h"
#include "text/controls/CPWL_ComboBox.h"
#include "text/controls/CPWL_Edit.h"
#include "text/controls/CPWL_ListBox.h"
#include "text/engine/CPWL_FontMap.h"
#include "text/engine/tests/text_test_support.h"

namespace {

// The same factor sets the mutool resolution (72 * 1.5 = 108) and the matrix the controls are
// drawn with. The resolution is cast to int, so a new value must give a whole number of dpi or the
// two pictures differ in scale.
constexpr float kScale = 1.5f;  // 108 dpi

std::string U8(const CFX_WideString& s) { return s.UTF8Encode().ToStdString(); }

// Applied to both the extracted text and the expected value, so a value still matches when the
// extractor puts gaps between comb cells or breaks it over lines: "1 2 3" and "123" both become
// "123".
std::string NoSpaces(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f') out += c;
  }
  return out;
}

// One widget with the control that wrote its appearance.
struct WrittenWidget {
  CPDF_Dictionary* widget = nullptr;
  int page = -1;
  CFX_FloatRect rect;
  // Kept after the appearance is written, because CheckForm later draws this same control to
  // compare with the saved file.
  std::unique_ptr<CPWL_Wnd> control;
  // The UTF-8 text expected in the extracted page text. It stays empty for a list with nothing
  // selected, and CheckForm then looks for nothing.
  std::string value;
};

class FieldWriter {
 public:
  // Maps each annotation dictionary to its zero-based page by pointer. Write looks widgets up
  // here, so one that no page lists in Annots is passed over.
  FieldWriter(fvtest::TextTestHost& host, CPDF_Document* doc)
      : doc_(doc), form_(doc), map_(&host.app(), doc) {
    map_.InitSystemFonts();
    for (int i = 0; i < doc->GetPageCount(); ++i) {
      CPDF_Array* annots = doc->GetPage(i)->GetArray("Annots");
      for (DWORD a = 0; annots && a < annots->GetCount(); ++a) {
        if (CPDF_Dictionary* annot = annots->GetDict(a)) pageOf_[annot] = i;
      }
    }
  }

  ~FieldWriter() {
    // Members go in reverse order of declaration, so map_ is gone before the controls in written.
    // Destroying the windows here happens while the font map they were given still exists.
    for (WrittenWidget& w : written) w.control->Destroy();
  }

  // Writes the appearance of every text, comb and choice widget.
  void WriteAll() {
    for (DWORD f = 0; f < form_.CountFields(); ++f) {
      CPDF_FormField* field = form_.GetField(f);
      const CPDF_FormField::Type type = field->GetType();
      if (type != CPDF_FormField::Text && type != CPDF_FormField::RichText &&
          type != CPDF_FormField::ListBox && type != CPDF_FormField::ComboBox)
        continue;
      // A field can have several widgets, each with its own rectangle, so each gets its own
      // control and appearance. The field index goes along to make filler values differ between
      // fields.
      for (int c = 0; c < field->CountControls(); ++c) Write(field, field->GetControl(c), f);
    }
    // The appearances are ours now: readers must not make their own.
    if (CPDF_Dictionary* acro = form_.GetFormDict()) acro->RemoveAt("NeedAppearances");
  }

  std::vector<WrittenWidget> written;

 private:
  void Write(CPDF_FormField* field, CPDF_FormControl* control, DWORD index) {
    CPDF_Dictionary* widget = control->GetWidget();
    // CheckForm places controls by shifting and scaling only, so rotated widgets are left out.
    if (!pageOf_.count(widget) || control->GetRotation() != 0) return;
    const CFX_FloatRect rect = control->GetRect();
    if (rect.IsEmpty()) return;

    // The font, size and colour of the default appearance.
    const CPDF_DefaultAppearance da = control->GetDefaultAppearance();
    // A temporary dictionary that joins the control's default appearance string with a copy of the
    // form's DR resources, so the font map can resolve the font name as if both belonged to one
    // annotation.
    CPDF_Dictionary fontSource;
    fontSource.SetAtString("DA", da.GetStr());
    if (CPDF_Dictionary* dr = form_.GetFormDict() ? form_.GetFormDict()->GetDict("DR") : nullptr)
      fontSource.SetAt("DR", dr->Clone());
    int32_t nFontIndex = map_.AddFontFromAnnotDict(doc_, &fontSource, "N");
    // A negative index means no font came from the default appearance, and Helvetica takes its
    // place.
    if (nFontIndex < 0) nFontIndex = map_.FindOrAddFont("Helvetica", 1, 0, 1, 0, 0);
    CFX_ByteString fontName;
    float fFontSize = 0;
    da.GetFont(fontName, fFontSize);
    int colorType = 0;
    float fc[4] = {0, 0, 0, 0};
    da.GetColor(colorType, fc);

    CPWL_CreateParam cp;
    // The control lives at the origin: a widget at (100, 700, 300, 720) gets (0, 0, 200, 20). This
    // rectangle is also the BBox of the appearance, and the position on the page comes back only
    // when drawing.
    cp.rect = CFX_FloatRect(0, 0, rect.Width(), rect.Height());
    cp.flags = PWL_STYLE_VISIBLE;
    cp.fontMap = &map_;
    cp.fontIndex = nFontIndex;
    cp.fontSize = fFontSize;
    cp.textColor = PWL_Color(colorType, fc[0], fc[1], fc[2], fc[3]);
    // A size of 0 in a default appearance asks for automatic sizing, so the control picks the size
    // itself.
    if (fFontSize < 0.0001f) cp.flags |= PWL_STYLE_AUTOFONTSIZE;
    const DWORD flags = field->GetFieldFlags();

    WrittenWidget w;
    w.widget = widget;
    w.page = pageOf_[widget];
    w.rect = rect;
    CFX_Edit_FontArray fonts;
    switch (field->GetType()) {
      case CPDF_FormField::ListBox: {
        auto list = std::make_unique<CPWL_ListBox>();
        list->Create(cp);
        for (int i = 0; i < field->CountOptions(); ++i) list->AddString(field->GetOptionLabel(i));
        for (int i = 0; i < field->CountOptions(); ++i) {
          if (field->IsItemSelected(i)) {
            list->Select(i);
            // With several items selected, the last one overwrites the others and is the only one
            // looked for in the text.
            w.value = U8(field->GetOptionLabel(i));
          }
        }
        list->SetTopItem(field->GetTopVisibleIndex());
        // Each item has its own edit, so the fonts are gathered over the whole list.
        for (int i = 0; i < list->GetCount(); ++i) Collect(list->GetList()->GetItemEdit(i), &fonts);
        w.control = std::move(list);
        break;
      }
      case CPDF_FormField::ComboBox: {
        auto combo = std::make_unique<CPWL_ComboBox>();
        combo->Create(cp);
        for (int i = 0; i < field->CountOptions(); ++i) combo->AddString(field->GetOptionLabel(i));
        const CFX_WideString value = field->GetValue();
        // A value that matches no option is typed text, which goes in through SetText. Either way
        // the expected value is read back from the control.
        const int selected = field->FindOption(value);
        if (selected >= 0)
          combo->SetSelect(selected);
        else
          combo->SetText(value);
        w.value = U8(combo->GetText());
        Collect(combo->GetEdit()->GetEdit(), &fonts);
        w.control = std::move(combo);
        break;
      }
      // WriteAll lets only four types through, so this branch handles Text and RichText.
      default: {
        const int maxLen = field->GetMaxLen();
        // Comb needs a positive maximum length, since that is the number of cells. Without one the
        // field is laid out as ordinary text.
        const bool bComb = (flags & (1u << 24)) && maxLen > 0;
        if (flags & (1u << 12))
          cp.flags |= PWL_EDIT_MULTILINE | PWL_EDIT_AUTORETURN | PWL_EDIT_TOP;
        else
          cp.flags |= PWL_EDIT_MIDDLE;
        if (bComb) cp.flags |= PWL_EDIT_COMB;
        const int q = control->GetControlAlignment();
        cp.flags |= q == 1 ? PWL_EDIT_CENTER : q == 2 ? PWL_EDIT_RIGHT : PWL_EDIT_LEFT;
        auto edit = std::make_unique<CPWL_Edit>();
        edit->Create(cp);
        if (bComb)
          edit->SetCharArray(maxLen);
        else if (maxLen > 0)
          edit->SetLimitChar(maxLen);
        // Empty fields get a value of their own, within their length.
        std::string value = U8(field->GetValue());
        if (value.empty()) {
          // A comb gets one repeated digit that fills every cell: index 13 with length 9 gives
          // "333333333". Other fields get "V" and a number: index 3 gives "V1003", cut to "V100"
          // when the length is 4.
          value = bComb ? std::string(static_cast<size_t>(maxLen), static_cast<char>('0' + index % 10))
                        : "V" + std::to_string(1000 + index);
          if (maxLen > 0 && static_cast<int>(value.size()) > maxLen)
            value.resize(static_cast<size_t>(maxLen));
        }
        edit->SetText(CFX_WideString::FromUTF8(value));
        // Storing the value in the field keeps it in step with the appearance. A second widget of
        // the same field then finds it non-empty and shows the same text.
        field->SetValue(CFX_WideString::FromUTF8(value));
        w.value = U8(edit->GetText());
        Collect(edit->GetEdit(), &fonts);
        w.control = std::move(edit);
        break;
      }
    }
    CFX_ByteTextBuf buf;
    w.control->GetAppearanceStream(buf);
    const std::string content(buf.AsStringView());

    auto* formDict = new CPDF_Dictionary();
    formDict->SetAtName("Type", "XObject");
    formDict->SetAtName("Subtype", "Form");
    formDict->SetAtRect("BBox", cp.rect);
    auto* resources = new CPDF_Dictionary();
    auto* fontDict = new CPDF_Dictionary();
    // The content names its fonts by alias, so the resource keys must be those same aliases. Fonts
    // with an object number are referenced; those without one have nothing to refer to and are
    // copied in.
    for (int i = 0; i < fonts.GetSize(); ++i) {
      CPDF_Dictionary* pFont = fonts.GetAt(i).pFont->GetFontDict();
      if (pFont->GetObjNum())
        fontDict->SetAtReference(fonts.GetAt(i).sAlias.AsStringView(), doc_, pFont->GetObjNum());
      else
        fontDict->SetAt(fonts.GetAt(i).sAlias.AsStringView(), pFont->Clone());
    }
    resources->SetAt("Font", fontDict);
    formDict->SetAt("Resources", resources);
    auto* stream = new CPDF_Stream(formDict);
    stream->SetData(reinterpret_cast<const BYTE*>(content.data()), static_cast<DWORD>(content.size()));
    auto* ap = new CPDF_Dictionary();
    // A PDF stream must be an indirect object, so the form is added to the document first and N
    // refers to its number.
    ap->SetAtReference("N", doc_, doc_->AddIndirectObject(stream));
    widget->SetAt("AP", ap);
    // AS picks one of several named appearance states, but N is now a single stream.
    widget->RemoveAt("AS");
    written.push_back(std::move(w));
  }

  // The document fonts the edit's text is written with.
  static void Collect(IFX_Edit* pEdit, CFX_Edit_FontArray* fonts) {
    // Called only for the fonts it adds to the array; the content it returns is dropped.
    if (pEdit) PWL_GetEditAppStream(pEdit, CFX_PointF(), nullptr, 1, 0, fonts);
  }

  CPDF_Document* doc_;
  CPDF_InterForm form_;
  CPWL_FontMap map_;
  std::map<CPDF_Dictionary*, int> pageOf_;
};

// Fills the form, then tests it twice: the full file for validity and text, and a stripped copy
// for its drawing. At least minWidgets must be written, so a run that skips nearly everything
// cannot pass.
void CheckForm(const std::string& path, size_t minWidgets) {
  SCOPED_TRACE(path);
  fvtest::TextTestHost host;
  CPDF_Parser parser;
  ASSERT_EQ(parser.StartParse(path.c_str()), PDFPARSE_ERROR_SUCCESS);
  CPDF_Document* doc = parser.GetDocument();
  // Declared after host and parser, and so destroyed before them, because it uses the host's app
  // and the parser's document.
  FieldWriter writer(host, doc);
  writer.WriteAll();
  ASSERT_GE(writer.written.size(), minWidgets);

  fvtest::ScopedTempDir dir;
  const std::string full = dir.Child("filled.pdf");
  CPDF_Creator creator(doc);
  ASSERT_TRUE(creator.Create(full.c_str()));
  fvtest::ToolResult r = fvtest::RunTool({"qpdf", "--check", full});
  EXPECT_EQ(r.status, 0) << r.output;
  r = fvtest::RunTool({"pdftotext", "-q", full, "-"});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string text = NoSpaces(r.output);
  for (const WrittenWidget& w : writer.written) {
    if (!w.value.empty()) {
      EXPECT_NE(text.find(NoSpaces(w.value)), std::string::npos) << w.value;
    }
  }

  // The appearances alone: each page keeps only our widgets, on no content.
  std::set<int> pages;
  for (const WrittenWidget& w : writer.written) pages.insert(w.page);
  for (const int page : pages) {
    CPDF_Dictionary* pageDict = doc->GetPage(page);
    // This changes the document in memory, so it must come after the full file is saved and read.
    auto* annots = new CPDF_Array();
    for (const WrittenWidget& w : writer.written) {
      if (w.page == page) annots->AddReference(doc, w.widget->GetObjNum());
    }
    pageDict->SetAt("Annots", annots);
    pageDict->SetAtReference("Contents", doc, doc->AddIndirectObject(new CPDF_Stream()));
  }
  const std::string bare = dir.Child("bare.pdf");
  CPDF_Creator bareCreator(doc);
  ASSERT_TRUE(bareCreator.Create(bare.c_str()));
  for (const int page : pages) {
    SCOPED_TRACE(page);
    const CFX_FloatRect box = doc->GetPage(page)->GetRect("MediaBox");
    const std::string png = dir.Child("page" + std::to_string(page) + ".png");
    // mutool counts pages from 1, while the stored page numbers start at 0.
    r = fvtest::RunTool({"mutool", "draw", "-q", "-r", std::to_string(static_cast<int>(72 * kScale)),
                         "-o", png, bare, std::to_string(page + 1)});
    ASSERT_EQ(r.status, 0) << r.output;
    std::unique_ptr<CFX_DIBitmap> theirs = fvtest::LoadImageFile(png);
    ASSERT_NE(theirs, nullptr);
    CFX_FxgeDevice device;
    // The size is taken from mutool's picture and the ground is white, so both bitmaps line up
    // pixel for pixel.
    ASSERT_TRUE(device.Create(theirs->GetWidth(), theirs->GetHeight(), FXDIB_Rgb32));
    device.GetBitmap()->Clear(0xFFFFFFFF);
    for (const WrittenWidget& w : writer.written) {
      if (w.page != page) continue;
      CFX_Matrix mt(1, 0, 0, 1, w.rect.left, w.rect.bottom);
      // Shifts to the widget's place first, then scales and flips, since device y grows downward.
      // With a 612 by 792 page at the origin, the corner of a widget at (100, 700) lands at x =
      // 150 and y = (792 - 700) * 1.5 = 138.
      mt.Concat(CFX_Matrix(kScale, 0, 0, -kScale, -box.left * kScale, box.top * kScale));
      w.control->DrawAppearance(&device, &mt);
    }
    EXPECT_TRUE(fvtest::ImagesAgree(*device.GetBitmap(), *theirs));
    EXPECT_TRUE(fvtest::InkAgrees(*device.GetBitmap(), *theirs, 0.15));
  }
}

class FieldAppearancesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A missing tool is a fatal failure in SetUp, so the test body does not run.
    for (const char* tool : {"qpdf", "pdftotext", "mutool"}) ASSERT_TRUE(fvtest::NeedTool(tool));
  }
  static std::string Corpus(const char* name) {
    const std::string dir = fvtest::CorpusDir();
    // An empty path tells the tests that there is no corpus, and they skip.
    return dir.empty() ? std::string() : dir + "/pdfjs/" + name;
  }
};

TEST_F(FieldAppearancesTest, TaxFormTextAndCombFields) {
  const std::string path = Corpus("prefilled_f1040.pdf");
  if (path.empty() || !std::filesystem::exists(path)) GTEST_SKIP() << "corpus missing";
  CheckForm(path, 150);
}

TEST_F(FieldAppearancesTest, TextListAndComboFields) {
  const std::string path = Corpus("issue15096.pdf");
  if (path.empty() || !std::filesystem::exists(path)) GTEST_SKIP() << "corpus missing";
  CheckForm(path, 6);
}

TEST_F(FieldAppearancesTest, WelcomeSampleTextField) {
  // This form comes from the source tree, so the test has no skip and runs without the corpus.
  CheckForm(fvtest::SourceDir() + "/samples/welcome.pdf", 1);
}

}  // namespace
