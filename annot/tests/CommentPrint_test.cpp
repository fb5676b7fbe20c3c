// Comments and form fields printed from the editor (File > Print into
// "Save as PDF file...") land on the sheet where the page view draws them,
// turned as it draws them, and the dialog's "Comments and Forms" choice
// decides which of them print. The printed file is read back with the
// engine (the boxes of the drawn appearance forms, taken back through the
// page's placement) and drawn by poppler (ink inside each box, the text).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>

#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "annot/drawing/CPDE_DrawingAnnotInkToolHandler.h"
#include "annot/freetext/CPDE_FreeTextAnnotModule.h"
#include "annot/notes/CPDE_TextAnnotToolHandler.h"
#include "annot/tests/DrawingFixture.h"
#include "api/IPDE_Tool.h"
#include "app/dialogs/format/CPDE_FormatToolModule.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "print/CPDE_PrinterDlg.h"
#include "print/CPDE_PrinterMgrImpl.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace {

using annottest::S;

int64_t g_clock = 1000;

// A text field turned by `turn` (its /MK /R) whose appearance is the
// upright 120 x 22 box turned into the rectangle by its Matrix, as form
// writers make it.
std::vector<std::string> TurnedField(int turn, const CFX_FloatRect& rect, int page, int font, int self) {
  const char* matrix = turn == 90 ? "[0 1 -1 0 22 0]" : turn == 180 ? "[-1 0 0 -1 120 22]" : "[0 -1 1 0 0 120]";
  const std::string value = "R" + std::to_string(turn);
  const std::string content =
      "0.8 g 0 0 120 22 re f 0 G 0.5 0.5 119 21 re S BT /Helv 12 Tf 0 g 4 6 Td (" + value + ") Tj ET\n";
  char box[96];
  std::snprintf(box, sizeof(box), "[%g %g %g %g]", rect.left, rect.bottom, rect.right, rect.top);
  return {"<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + value + std::to_string(page) + ") /V (" + value +
              ") /F 4 /DA (/Helv 12 Tf 0 g) /MK << /R " + std::to_string(turn) +
              " /BG [0.8] /BC [0] >> /Rect " + box + " /P " + std::to_string(page) + " 0 R /AP << /N " +
              std::to_string(self + 1) + " 0 R >> >>",
          "<< /Type /XObject /Subtype /Form /BBox [0 0 120 22] /Matrix " + std::string(matrix) +
              " /Resources << /Font << /Helv " + std::to_string(font) + " 0 R >> >> /Length " +
              std::to_string(content.size()) + " >>\nstream\n" + content + "endstream"};
}

// Two pages of 600 x 800, the second turned by 90, each with three fields
// turned by 90, 180 and 270 and nothing else.
std::string TurnedFieldsDocument() {
  // 1 catalog, 2 pages, 3 font, 4 page 1, 5 page 2, then two objects per
  // field (widget, appearance): page 1's from 6, page 2's from 12.
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R 8 0 R 10 0 R 12 0 R 14 0 R 16 0 R] "
      "/DA (/Helv 12 Tf 0 g) /DR << /Font << /Helv 3 0 R >> >> >> >>",
      "<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 2 >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [6 0 R 8 0 R 10 0 R] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Rotate 90 /Annots [12 0 R 14 0 R 16 0 R] >>",
  };
  for (int page : {4, 5}) {
    const int first = page == 4 ? 6 : 12;
    const CFX_FloatRect rects[] = {{60, 560, 82, 680}, {120, 700, 240, 722}, {280, 560, 302, 680}};
    const int turns[] = {90, 180, 270};
    for (int i = 0; i < 3; ++i)
      for (const std::string& body : TurnedField(turns[i], rects[i], page, 3, first + 2 * i))
        bodies.push_back(body);
  }
  return fvtest::MakePdfBytes(bodies);
}

// One annotation of the source page as the print should show it.
struct Shown {
  CFX_ByteString subtype;
  CFX_FloatRect rect;  // page space
};

// Which subtypes print for each "Comments and Forms" choice ("Document",
// "Document and Markups", "Document and Stamps", "Form field only").
bool PrintsFor(const CFX_ByteString& subtype, int choice) {
  if (subtype == "Widget")
    return true;
  if (subtype == "Stamp")
    return choice == 1 || choice == 2;
  return choice == 1;
}

// A form XObject drawn on a printed sheet: its box on the sheet and the
// matrix from its space to the sheet.
struct Drawn {
  CFX_FloatRect box;
  CFX_Matrix matrix;
};

std::vector<Drawn> DrawnForms(CPDF_Document* pDoc, int sheet) {
  std::vector<Drawn> out;
  CPDF_Page page;
  if (!page.Load(pDoc, pDoc->GetPage(sheet)))
    return out;
  page.ParseContent();
  for (FX_POSITION pos = page.GetFirstObjectPosition(); pos;) {
    CPDF_PageObject* pObj = page.GetNextObject(pos);
    if (pObj && pObj->GetType() == PDFPAGE_FORM)
      out.push_back({pObj->GetRect(), static_cast<CPDF_FormObject*>(pObj)->m_FormMatrix});
  }
  return out;
}

bool Near(const CFX_FloatRect& a, const CFX_FloatRect& b, float tolerance) {
  return std::fabs(a.left - b.left) <= tolerance && std::fabs(a.right - b.right) <= tolerance &&
         std::fabs(a.bottom - b.bottom) <= tolerance && std::fabs(a.top - b.top) <= tolerance;
}

std::string Text(const CFX_FloatRect& r) {
  char buf[96];
  std::snprintf(buf, sizeof(buf), "[%.1f %.1f %.1f %.1f]", r.left, r.bottom, r.right, r.top);
  return buf;
}

// Share of pixels that are not white inside a box of the sheet (points, 72
// dpi bitmap of a sheet `sheetHeight` high).
double InkShare(const CFX_DIBitmap& bitmap, const CFX_FloatRect& box, float sheetHeight) {
  const int x0 = std::max(0, static_cast<int>(std::ceil(box.left)));
  const int x1 = std::min(bitmap.GetWidth(), static_cast<int>(std::floor(box.right)));
  const int y0 = std::max(0, static_cast<int>(std::ceil(sheetHeight - box.top)));
  const int y1 = std::min(bitmap.GetHeight(), static_cast<int>(std::floor(sheetHeight - box.bottom)));
  long ink = 0;
  long all = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      ++all;
      if ((bitmap.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
        ++ink;
    }
  }
  return all ? static_cast<double>(ink) / all : 0;
}

class CommentPrint : public annottest::DrawingFixture {
 protected:
  void SetUp() override {
    DrawingFixture::SetUp();
    SetPrintMgrFactory(&jobs_);
    CPDE_DrawingAnnotInkToolHandler::SetClockForTesting([] { return g_clock; });
  }
  void TearDown() override {
    CPDE_DrawingAnnotInkToolHandler::SetClockForTesting(nullptr);
    DrawingFixture::TearDown();
    SetPrintMgrFactory(nullptr);
    SetModuleFactory("FreeText", nullptr);
    SetModuleFactory("Toolbar", nullptr);
  }
  // The editor with the drawing and free-text tools, the bytes open in a
  // window of their own.
  void Open(const std::string& bytes, const std::string& name) {
    if (!app_) {
      without_ = {"Square", "Circle",    "Line",      "Ink",       "Polygon",  "PolyLine", "FreeText",
                  "Text",   "Highlight", "Underline", "StrikeOut", "Squiggly", "Caret"};
      SetModuleFactory("TextAnnot", &CPDE_TextAnnotModule::Create);
      SetModuleFactory("CommentAnnot", &CPDE_CommentAnnotModule::Create);
      SetModuleFactory("qle_drawingannot", &CPDE_DrawingAnnotModule::Create);
      SetModuleFactory("FreeText", &CPDE_FreeTextAnnotModule::Create);
      SetModuleFactory("Toolbar", &CPDE_FormatToolModule::Create);
      ASSERT_NE(OpenDocument(bytes, name), nullptr);
      return;
    }
    path_ = WriteFile(name, bytes);
    ASSERT_TRUE(app_->OpenDocumentFile(fvtest::W(path_)));
    CPE_Preview* p = Frame()->GetActiveView()->GetPreview();
    p->resize(1000, 900);
    p->ChangeLayoutMode(1);
    p->ApplyZoom(1, 1.0);
    p->FinishRendering();
  }
  IPDE_PageView* ShownPage(int nPage) {
    DocView()->GotoPage(nPage);
    Preview()->FinishRendering();
    return View(nPage);
  }
  // A press, moves and a release of the current tool along page points.
  void Stroke(IPDE_PageView* pView, const std::vector<std::pair<float, float>>& points) {
    IPDE_Tool* pTool = Host()->GetCurrentTool();
    ASSERT_NE(pTool, nullptr);
    pTool->OnLButtonDown(pView, 0, DeviceAt(pView, points.front().first, points.front().second));
    for (size_t i = 1; i < points.size(); ++i)
      pTool->OnMouseMove(pView, 0, DeviceAt(pView, points[i].first, points[i].second));
    pTool->OnLButtonUp(pView, 0, DeviceAt(pView, points.back().first, points.back().second));
  }
  static PDE_Point DeviceAt(IPDE_PageView* pView, float x, float y) {
    PDE_Point point;
    pView->PagePointToDevice(x, y, point.x, point.y);
    return point;
  }
  // A sticky note, a rectangle, an ink loop and a typewriter line made
  // with the tools on the page, around the page point (x, y); the
  // typewriter in the font given (empty: its default). With bOpen the typewriter's edit is still
  // open, its text typed but not yet kept.
  void MakeComments(int nPage, float x, float y, const std::u16string& typed, bool bOpen,
                    const CFX_WideString& font = CFX_WideString()) {
    IPDE_PageView* pView = ShownPage(nPage);
    ASSERT_NE(pView, nullptr);
    auto* pNotes = dynamic_cast<CPDE_TextAnnotModule*>(Host()->GetModuleByName("TextAnnot"));
    ASSERT_NE(pNotes, nullptr);
    Host()->SetCurrentTool(pNotes->GetTool(), 1, 0);
    Stroke(pView, {{x + 140, y}});
    Use(CPDE_DrawingAnnotModule::kRectangle);
    Stroke(pView, {{x, y}, {x + 60, y - 30}, {x + 100, y - 60}});
    g_clock += 10;
    Use(CPDE_DrawingAnnotModule::kPencil);
    std::vector<std::pair<float, float>> loop;
    for (int i = 0; i <= 24; ++i) {
      const double a = i * M_PI / 12;
      loop.push_back({x + 40 + 40 * static_cast<float>(std::cos(a)), y - 180 + 25 * static_cast<float>(std::sin(a))});
    }
    Stroke(pView, loop);
    g_clock += 10;
    // The face the Format bar chose for the typewriter.
    if (!font.IsEmpty())
      GetFreeTextFormat(Host())->fontName = font;
    Host()->SetCurrentToolByName("Typewriter", 1);
    Stroke(pView, {{x, y - 100}});
    for (char16_t c : typed)
      Preview()->OnChar(c, 1, 0);
    if (!bOpen)
      Preview()->OnChar(0x1b, 1, 0);
  }
  // What page nPage of the open document shows of its annotations.
  std::vector<Shown> ShownAnnots(int nPage) {
    std::vector<Shown> out;
    CPDF_Dictionary* pPage = Page(nPage)->GetPDFPage()->GetFormDict();
    CPDF_Array* pAnnots = pPage->GetArray("Annots");
    for (DWORD i = 0; pAnnots && i < pAnnots->GetCount(); ++i) {
      CPDF_Dictionary* pAnnot = pAnnots->GetDict(i);
      const CFX_ByteString subtype = pAnnot->GetString("Subtype");
      CPDF_Dictionary* pAP = pAnnot->GetDict("AP");
      if (subtype == "Popup" || !pAP || !pAP->GetElementValue("N") ||
          (pAnnot->GetInteger("F") & 0x6) != 0x4)
        continue;
      CFX_FloatRect rect = pAnnot->GetRect("Rect");
      rect.Normalize();
      out.push_back({subtype, rect});
    }
    return out;
  }
  // Prints the pages (a range such as "13-14") with the choice, into a file.
  std::string PrintPages(const std::string& range, int choice) {
    const std::string out = dir_.Child("printed-" + std::to_string(choice) + ".pdf");
    std::remove(out.c_str());
    modal_.QueueSaveFile(fvtest::W(out));
    CPDE_PrinterDlg::SetRunner([&](CPDE_PrinterDlg& dialog) {
      auto* pList = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPDE_PrinterDlg::kPrinterList));
      pList->setCurrentText(QString::fromUtf16(CPDE_PrinterDlg::kSaveAsPdf));
      dialog.OnCommand(CPDE_PrinterDlg::kPrinterList, platform::CBN_SELCHANGE);
      qobject_cast<QAbstractButton*>(dialog.GetDlgItem(CPDE_PrinterDlg::kRangePages))->click();
      dialog.SetDlgItemText(CPDE_PrinterDlg::kPageText, fvtest::W(range));
      auto* pWhat = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPDE_PrinterDlg::kPrintWhat));
      pWhat->setCurrentIndex(choice);
      dialog.OnCommand(CPDE_PrinterDlg::kPrintWhat, platform::CBN_SELCHANGE);
      dialog.OnOK();
      return IDOK;
    });
    EXPECT_TRUE(Frame()->OnCommand(CPE_View::ID_FILE_PRINT));
    CPDE_PrinterDlg::SetRunner(nullptr);
    return out;
  }

  CPDE_PrintMgrFactory jobs_;
};

TEST_F(CommentPrint, CommentsAndFieldsPrintWhereAndAsThePageShowsThem) {
  ASSERT_TRUE(fvtest::NeedTool("pdftoppm"));
  ASSERT_TRUE(fvtest::NeedTool("pdftotext"));
  ASSERT_TRUE(fvtest::NeedTool("pdffonts"));
  const std::string form = fvtest::CaseFile("bug1675139.pdf");
  const std::string paper = fvtest::CaseFile("tracemonkey_with_editable_annotations.pdf");
  struct Case {
    const char* name;
    std::string bytes;          // empty: the case file is missing
    std::vector<int> pages;     // zero-based, printed in order
    std::function<void()> make;  // comments made with the tools first
    std::vector<std::string> texts;  // the printed text shows these
  } cases[] = {
      {"turned fields on an upright and a turned page", TurnedFieldsDocument(), {0, 1},
       [this] {
         MakeComments(0, 360, 500, u"Typed upright", false);
         MakeComments(1, 360, 500, u"Typed turned", true);
       },
       {"Typed upright", "Typed turned"}},
      // Greek in a system face, whose font program goes into the file only
      // when it is saved.
      {"bug1675139", form.empty() ? std::string() : ReadFile(form), {0},
       [this] { MakeComments(0, 120, 420, u"Typed on the form \u0391\u03bb\u03c6\u03b1", true, u"Arial"); },
       {"Typed on the form \u0391\u03bb\u03c6\u03b1"}},
      {"tracemonkey", paper.empty() ? std::string() : ReadFile(paper), {12, 13}, nullptr, {"Hello World"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.bytes.empty()) {
      std::printf("%s: the case file is missing, not printed\n", c.name);
      continue;
    }
    Open(c.bytes, std::string(c.name) + ".pdf");
    if (c.make)
      c.make();
    std::vector<std::vector<Shown>> shown;
    const std::string range = std::to_string(c.pages.front() + 1) + "-" + std::to_string(c.pages.back() + 1);

    // The page's placement on each sheet, from the print with the page.
    std::vector<Drawn> placed;
    for (int choice : {1, 0, 2, 3}) {
      SCOPED_TRACE("choice " + std::to_string(choice));
      const std::string out = PrintPages(range, choice);
      // Read once the print began: an open typewriter has kept its text.
      if (shown.empty())
        for (int page : c.pages)
          shown.push_back(ShownAnnots(page));
      CPDF_Parser parser;
      ASSERT_EQ(parser.StartParse(out.c_str()), 0u) << out;
      CPDF_Document* pPrinted = parser.GetDocument();
      ASSERT_EQ(pPrinted->GetPageCount(), static_cast<int>(c.pages.size()));
      for (size_t sheet = 0; sheet < c.pages.size(); ++sheet) {
        SCOPED_TRACE("page " + std::to_string(c.pages[sheet] + 1));
        std::vector<Drawn> drawn = DrawnForms(pPrinted, static_cast<int>(sheet));
        if (choice == 1) {
          // The page itself is the largest form.
          auto largest = std::max_element(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) {
            return a.box.Width() * a.box.Height() < b.box.Width() * b.box.Height();
          });
          ASSERT_NE(largest, drawn.end());
          placed.push_back(*largest);
        }
        const Drawn& page = placed[sheet];
        // The page's content prints unless only the fields do.
        auto content = std::find_if(drawn.begin(), drawn.end(),
                                    [&](const Drawn& d) { return Near(d.box, page.box, 0.5f); });
        EXPECT_EQ(content != drawn.end(), choice != 3);
        if (content != drawn.end())
          drawn.erase(content);
        // Every appearance back on the source page stands on its box.
        const CFX_Matrix toPage = page.matrix.GetInverse();
        std::vector<CFX_FloatRect> printed;
        for (const Drawn& d : drawn) {
          CFX_FloatRect box = d.box;
          toPage.TransformRect(box);
          printed.push_back(box);
        }
        std::vector<Shown> expected;
        for (const Shown& s : shown[sheet])
          if (PrintsFor(s.subtype, choice))
            expected.push_back(s);
        EXPECT_EQ(printed.size(), expected.size());
        for (const Shown& s : expected) {
          auto it = std::find_if(printed.begin(), printed.end(),
                                 [&](const CFX_FloatRect& box) { return Near(box, s.rect, 1.0f); });
          std::string boxes;
          for (const CFX_FloatRect& box : printed)
            boxes += " " + Text(box);
          EXPECT_NE(it, printed.end()) << S(s.subtype) << " " << Text(s.rect) << " printed:" << boxes;
        }
        if (choice != 1)
          continue;
        // Poppler draws ink inside each box on the sheet.
        const std::string base = dir_.Child("sheet-" + std::to_string(sheet));
        ASSERT_EQ(fvtest::RunTool({"pdftoppm", "-r", "72", "-f", std::to_string(sheet + 1), "-l",
                                   std::to_string(sheet + 1), "-singlefile", out, base})
                      .status,
                  0);
        std::unique_ptr<CFX_DIBitmap> bitmap = annottest::ReadPpm(base + ".ppm");
        ASSERT_NE(bitmap, nullptr);
        const float sheetHeight = pPrinted->GetPage(static_cast<int>(sheet))->GetRect("MediaBox").top;
        for (const Shown& s : expected) {
          CFX_FloatRect box = s.rect;
          page.matrix.TransformRect(box);
          EXPECT_GT(InkShare(*bitmap, box, sheetHeight), 0.01) << S(s.subtype) << " " << Text(s.rect);
        }
      }
      if (choice == 1) {
        const std::string text = fvtest::PdfToText(out).output;
        for (const std::string& t : c.texts)
          EXPECT_NE(text.find(t), std::string::npos) << t << " in:\n" << text;
        // Codes that are glyph numbers need their font program.
        std::istringstream fonts(fvtest::RunTool({"pdffonts", out}).output);
        for (std::string line; std::getline(fonts, line);) {
          std::istringstream words(line);
          std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
          if (w.size() >= 7 && w[w.size() - 6].rfind("Identity-", 0) == 0)
            EXPECT_EQ(w[w.size() - 5], "yes") << line;
        }
      }
    }
  }
}

}  // namespace
