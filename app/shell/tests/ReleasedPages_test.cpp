// Scripts and commands that reach a field, comment or page whose page the
// window released work on its dictionaries: nothing a released page made
// is handed out again, and the page shows what was set meanwhile when it
// comes back. The window runs with the program's modules, paged through
// as a reader does.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include <string>
#include <vector>

#include "api/IPDE_PDViewer.h"
#include "api/IPDE_PEDocument.h"
#include "api/CReader_InterForm.h"
#include "app/main/program_modules.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"

using fvtest::W;
using fvtest::WaitFor;

namespace {

class ReleasedPages : public fvtest::ShellTest {
 protected:
  IPDE_PDViewer* OpenInWindow(const std::string& path, CPE_Document** ppDoc = nullptr) {
    Frame()->resize(1000, 800);
    CPE_Document* pDoc = app_->OpenDocumentFile(W(path));
    if (!pDoc)
      return nullptr;
    if (ppDoc)
      *ppDoc = pDoc;
    CPE_View* pView = Frame()->GetActiveView();
    pPreview_ = pView ? pView->GetPreview() : nullptr;
    IPDE_PDViewer* pViewer = pPreview_ ? pPreview_->GetViewer() : nullptr;
    if (!pViewer)
      return nullptr;
    QCoreApplication::processEvents();
    pPreview_->FinishRendering();
    pPreview_->OnRenderFinished();
    // Long documents get their page sizes measured on a worker.
    if (pViewer->GetPageCount() >= CPE_Preview::kLargeDocumentPages &&
        !WaitFor([this] { return pPreview_->IsPageSizeJobFinished(); }, 60000))
      return nullptr;
    pPreview_->ChangeLayoutMode(1);
    pViewer->SetZoom(1, 0.5, -1, -1, 0);
    pPreview_->FinishRendering();
    return pViewer;
  }

  // Page Down until the view stops moving (or Page Up with `up`).
  void PageThrough(IPDE_PDViewer* pViewer, bool up) {
    for (int last = -1; pViewer->GetScrollY() != last;) {
      last = pViewer->GetScrollY();
      if (up)
        pPreview_->PageUp();
      else
        pPreview_->PageDown();
      pPreview_->FinishRendering();
      QCoreApplication::processEvents();
    }
  }

  CPDF_FormField* Field(const char* name) {
    IPDE_PEDocument* pDoc = pPreview_ ? pPreview_->GetDocument() : nullptr;
    CReader_InterForm* pForm = pDoc ? pDoc->GetFormHandler() : nullptr;
    CPDF_InterForm* pInterForm = pForm ? pForm->GetInterForm() : nullptr;
    return pInterForm ? pInterForm->GetField(0, W(name)) : nullptr;
  }

  CPE_Preview* pPreview_ = nullptr;
};

// The decoded normal appearance of the field's first widget.
std::string NormalAppearance(CPDF_FormField* pField) {
  CPDF_FormControl* pControl = pField && pField->CountControls() > 0 ? pField->GetControl(0) : nullptr;
  CPDF_Dictionary* pWidget = pControl ? pControl->GetWidget() : nullptr;
  CPDF_Dictionary* pAP = pWidget ? pWidget->GetDict("AP") : nullptr;
  CPDF_Stream* pStream = pAP ? pAP->GetStream("N") : nullptr;
  CPDF_StreamAcc acc;
  if (!pStream || !acc.LoadAllData(pStream))
    return std::string();
  return std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
}

// `count` pages of plain text. Page 1 holds the text field "A" with one
// widget of annotation flags `flags`; the last page's open action sets it.
std::string FieldOnFirstPageSetAtLast(int count, int flags) {
  std::vector<std::string> bodies;
  std::string kids;
  for (int i = 0; i < count; ++i)
    kids += std::to_string(5 + i) + " 0 R ";
  bodies.push_back(
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] /DA (/Helv 0 Tf 0 g) "
      "/DR << /Font << /Helv 3 0 R >> >> >> >>");
  bodies.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
  bodies.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  bodies.push_back("<< /FT /Tx /T (A) /Type /Annot /Subtype /Widget /F " + std::to_string(flags) +
                   " /Rect [100 700 300 720] /P 5 0 R /DA (/Helv 12 Tf 0 g) >>");
  const int firstContent = 5 + count;
  for (int i = 0; i < count; ++i) {
    std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                       std::to_string(firstContent + i) + " 0 R /Resources << /Font << /F1 3 0 R >> >>";
    if (i == 0)
      page += " /Annots [4 0 R]";
    if (i == count - 1)
      page += " /AA << /O << /S /JavaScript /JS (this.getField\\(\"A\"\\).value = \"x\";) >> >>";
    bodies.push_back(page + " >>");
  }
  for (int i = 0; i < count; ++i) {
    const std::string content = "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(i + 1) + " of plain text) Tj ET";
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  return fvtest::MakePdfBytes(bodies);
}

}  // namespace

// A hidden or not viewable widget of a page the window let go, set by the
// last page's open action: the value goes into the field and the widget,
// and page 1 shows it when it comes back.
TEST_F(ReleasedPages, OpenActionSetsFieldOfReleasedPageWithHiddenWidget) {
  RegisterProgramModules();
  Start();
  for (int flags : {2, 32, 4}) {
    SCOPED_TRACE("flags " + std::to_string(flags));
    const std::string path = WriteFile("set-" + std::to_string(flags) + ".pdf", FieldOnFirstPageSetAtLast(40, flags));
    CPE_Document* pDoc = nullptr;
    IPDE_PDViewer* pViewer = OpenInWindow(path, &pDoc);
    ASSERT_NE(pViewer, nullptr);
    PageThrough(pViewer, false);
    ASSERT_EQ(pViewer->GetCurrentPage(), 39);
    CPDF_FormField* pField = Field("A");
    ASSERT_NE(pField, nullptr);
    EXPECT_EQ(fvtest::U8(pField->GetValue()), "x");
    PageThrough(pViewer, true);
    EXPECT_EQ(pViewer->GetCurrentPage(), 0);
    EXPECT_EQ(fvtest::U8(Field("A")->GetValue()), "x");
    // The widget's appearance was written while its page was away.
    EXPECT_NE(NormalAppearance(Field("A")).find("(x)"), std::string::npos) << NormalAppearance(Field("A"));
    // Down again: the action runs once more over the page that came back.
    PageThrough(pViewer, false);
    EXPECT_EQ(fvtest::U8(Field("A")->GetValue()), "x");
    pDoc->OnCloseDocument();
    QCoreApplication::processEvents();
  }
}

namespace {

// `count` pages of a long form as merged binders come: on every page a
// text field "fN" whose widget is hidden, not viewable or visible in turn;
// on page 1 a field "total" calculated from fields on far pages; page open
// actions that set a field far away and page close actions that reset
// one; comments with their popups and replies; links to far pages;
// unsigned signature fields.
std::string LongMixedForm(int count) {
  std::vector<std::string> bodies(3);
  auto add = [&bodies](const std::string& body) {
    bodies.push_back(body);
    return static_cast<int>(bodies.size());
  };
  auto ref = [](int objnum) { return std::to_string(objnum) + " 0 R"; };
  const int font = add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  std::vector<int> pageNums;
  for (int i = 0; i < count; ++i)
    pageNums.push_back(add(std::string()));
  std::string fields;
  std::string kids;
  int total = 0;
  for (int i = 0; i < count; ++i) {
    const std::string parent = "/P " + ref(pageNums[i]);
    std::string annots;
    const int flags = i % 3 == 0 ? 2 : i % 3 == 1 ? 32 : 4;
    const int field = add("<< /FT /Tx /T (f" + std::to_string(i) + ") /V (" + std::to_string(i % 7) +
                          ") /Type /Annot /Subtype /Widget /F " + std::to_string(flags) + " " + parent +
                          " /Rect [72 600 272 620] /DA (/Helv 10 Tf 0 g) >>");
    fields += ref(field) + " ";
    annots += ref(field) + " ";
    if (i == 0) {
      std::string script = "var s = 0; for (var i = 0; i < " + std::to_string(count) +
                           "; i += 37) s += Number(this.getField('f' + i).value) || 0; event.value = s;";
      total = add("<< /FT /Tx /T (total) /Type /Annot /Subtype /Widget /F 4 " + parent +
                  " /Rect [300 600 500 620] /DA (/Helv 10 Tf 0 g) /AA << /C << /S /JavaScript /JS (" + script +
                  ") >> >> >>");
      fields += ref(total) + " ";
      annots += ref(total) + " ";
    }
    if (i % 4 == 2) {
      const int note = static_cast<int>(bodies.size()) + 1;
      add("<< /Type /Annot /Subtype /Text /Rect [400 700 420 720] /Contents (Note " + std::to_string(i) +
          ") /T (Reviewer) /Popup " + ref(note + 1) + " /F " + (i % 8 == 2 ? "4" : "2") + " " + parent + " >>");
      add("<< /Type /Annot /Subtype /Popup /Rect [420 600 560 700] /Parent " + ref(note) + " " + parent + " >>");
      add("<< /Type /Annot /Subtype /Text /Rect [400 680 420 700] /Contents (Reply) /T (Author) /IRT " +
          ref(note) + " " + parent + " >>");
      annots += ref(note) + " " + ref(note + 1) + " " + ref(note + 2) + " ";
    }
    if (i % 5 == 3) {
      const int far = (i + count / 2) % count;
      annots += ref(add("<< /Type /Annot /Subtype /Link /Rect [72 500 272 520] /Border [0 0 0] /Dest [" +
                        ref(pageNums[far]) + " /Fit] " + parent + " >>")) + " ";
    }
    if (i % 50 == 10) {
      const int sig = add("<< /FT /Sig /T (sig" + std::to_string(i) + ") /Type /Annot /Subtype /Widget /F " +
                          (i % 100 == 10 ? "2" : "4") + " " + parent + " /Rect [72 400 272 440] >>");
      fields += ref(sig) + " ";
      annots += ref(sig) + " ";
    }
    std::string aa;
    if (i % 10 == 5)
      aa += "/O << /S /JavaScript /JS (this.getField('f" + std::to_string((i + count / 2) % count) + "').value = '" +
            std::to_string(i) + "';) >> ";
    if (i % 10 == 7)
      aa += "/C << /S /JavaScript /JS (this.resetForm(['f" + std::to_string((i + count / 4) % count) + "']);) >> ";
    const std::string content = "BT /F1 18 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET";
    const int stream =
        add("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    bodies[pageNums[i] - 1] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + ref(stream) +
                              " /Resources << /Font << /F1 " + ref(font) + " >> >> /Annots [" + annots + "]" +
                              (aa.empty() ? std::string() : " /AA << " + aa + ">>") + " >>";
    kids += ref(pageNums[i]) + " ";
  }
  bodies[0] = "<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>";
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
  bodies[2] = "<< /Fields [" + fields + "] /CO [" + ref(total) + "] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv " +
              ref(font) + " >> >> >>";
  return fvtest::MakePdfBytes(bodies);
}

}  // namespace

// Paged down, up and down again, so that released pages come back while
// scripts reach fields, comments and widgets of pages let go (under the
// sanitizers a stale object is a report, not luck).
TEST_F(ReleasedPages, LongMixedFormPagedDownAndBackUp) {
  RegisterProgramModules();
  Start();
  constexpr int kPages = 400;
  const std::string path = WriteFile("mixed.pdf", LongMixedForm(kPages));
  IPDE_PDViewer* pViewer = OpenInWindow(path);
  ASSERT_NE(pViewer, nullptr);
  PageThrough(pViewer, false);
  ASSERT_EQ(pViewer->GetCurrentPage(), kPages - 1);
  // Page 6's open action set f205; page 396's set f195.
  EXPECT_EQ(fvtest::U8(Field("f205")->GetValue()), "5");
  EXPECT_EQ(fvtest::U8(Field("f195")->GetValue()), "395");
  EXPECT_FALSE(fvtest::U8(Field("total")->GetValue()).empty());
  PageThrough(pViewer, true);
  EXPECT_EQ(pViewer->GetCurrentPage(), 0);
  PageThrough(pViewer, false);
  EXPECT_EQ(pViewer->GetCurrentPage(), kPages - 1);
  EXPECT_EQ(fvtest::U8(Field("f205")->GetValue()), "5");
}

namespace {

// `count` pages, each with a text field "fN" whose widget has its own
// normal appearance stream; on page 10 a combo box asks for its appearance
// to be made again (its own NeedAppearances), and writing it asks how often
// each appearance stream of the form is used. Objects: 1 catalog, 2 pages,
// 3 font, then for page i from 0: 4 + 4i the page, its content, its widget
// and the widget's stream. `drawnByForms`: each page's content draws a
// form XObject of its own, the fifth object of the page (4 + 5i).
std::string WidgetsWithAppearances(int count, bool drawnByForms = false) {
  std::vector<std::string> bodies(3);
  auto ref = [](int objnum) { return std::to_string(objnum) + " 0 R"; };
  std::string kids;
  std::string fields;
  for (int i = 0; i < count; ++i) {
    const int page = static_cast<int>(bodies.size()) + 1;
    const std::string text = "BT /F1 18 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET";
    const std::string content = drawnByForms ? "q /Fm0 Do Q" : text;
    const std::string forms = drawnByForms ? " /XObject << /Fm0 " + ref(page + 4) + " >>" : "";
    const std::string shown = "/Tx BMC BT /Helv 10 Tf 2 4 Td (" + std::to_string(i) + ") Tj ET EMC";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + ref(page + 1) +
                     " /Resources << /Font << /F1 3 0 R >>" + forms + " >> /Annots [" + ref(page + 2) + "] >>");
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    const std::string kind = i == 9 ? "/FT /Ch /Ff 131072 /Opt [(2)] /NeedAppearances true" : "/FT /Tx";
    bodies.push_back("<< " + kind + " /T (f" + std::to_string(i) + ") /V (" + std::to_string(i) +
                     ") /Type /Annot /Subtype /Widget /F 4 /P " + ref(page) +
                     " /Rect [72 600 272 620] /DA (/Helv 10 Tf 0 g) /AP << /N " + ref(page + 3) + " >> >>");
    bodies.push_back("<< /Type /XObject /Subtype /Form /BBox [0 0 200 20] /Resources << /Font << /Helv 3 0 R >> >> "
                     "/Length " + std::to_string(shown.size()) + " >>\nstream\n" + shown + "\nendstream");
    if (drawnByForms)
      bodies.push_back("<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                       "/Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream");
    kids += ref(page) + " ";
    fields += ref(page + 2) + " ";
  }
  bodies[0] = "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + fields +
              "] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 3 0 R >> >> >> >>";
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
  bodies[2] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
  return fvtest::MakePdfBytes(bodies);
}

}  // namespace

// Once a lookup by name read the whole field tree, the form has a control
// for every widget of the document; counting their appearances' uses for a
// write on page 10 reads the far pages' streams, and must let them go again
// (nothing would: their pages never release what they never loaded). The
// pages then come and go with their own appearances.
TEST_F(ReleasedPages, CountingAppearancesKeepsNoFarPageObjects) {
  RegisterProgramModules();
  Start();
  constexpr int kPages = 60;
  auto stream = [](int page) { return static_cast<DWORD>(4 + 4 * page + 3); };
  const std::string path = WriteFile("appearances.pdf", WidgetsWithAppearances(kPages));
  CPE_Document* pDoc = nullptr;
  IPDE_PDViewer* pViewer = OpenInWindow(path, &pDoc);
  ASSERT_NE(pViewer, nullptr);
  CPDF_Document* pPDFDoc = pPreview_->GetDocument()->GetPDFDocument();
  ASSERT_NE(Field("f0"), nullptr);
  while (pViewer->GetCurrentPage() < 9) {
    pPreview_->PageDown();
    pPreview_->FinishRendering();
    QCoreApplication::processEvents();
  }
  // Page 10's widget was written (its value shown) while its page was there.
  EXPECT_NE(NormalAppearance(Field("f9")).find("(9)"), std::string::npos) << NormalAppearance(Field("f9"));
  for (int page : {30, 45, kPages - 1}) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    EXPECT_FALSE(pPDFDoc->IsObjectLoaded(stream(page)));
  }
  PageThrough(pViewer, false);
  ASSERT_EQ(pViewer->GetCurrentPage(), kPages - 1);
  EXPECT_FALSE(pPDFDoc->IsObjectLoaded(stream(0)));
  PageThrough(pViewer, true);
  EXPECT_EQ(pViewer->GetCurrentPage(), 0);
  for (int page : {0, kPages - 1})
    EXPECT_NE(NormalAppearance(Field(("f" + std::to_string(page)).c_str())).find("(" + std::to_string(page) + ")"),
              std::string::npos);
  pDoc->OnCloseDocument();
  QCoreApplication::processEvents();
}

namespace {

// `count` pages, each with a text field "fN" of value N and no appearance:
// the form asks the viewer to make them (NeedAppearances), as forms merged
// from many files do. Objects: 1 catalog, 2 pages, 3 font, then for page i
// from 0: 4 + 3i the page, its content and its widget.
std::string WidgetsWithoutAppearances(int count) {
  std::vector<std::string> bodies(3);
  auto ref = [](int objnum) { return std::to_string(objnum) + " 0 R"; };
  std::string kids;
  std::string fields;
  for (int i = 0; i < count; ++i) {
    const int page = static_cast<int>(bodies.size()) + 1;
    const std::string content = "BT /F1 18 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + ref(page + 1) +
                     " /Resources << /Font << /F1 3 0 R >> >> /Annots [" + ref(page + 2) + "] >>");
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    bodies.push_back("<< /FT /Tx /T (f" + std::to_string(i) + ") /V (" + std::to_string(i) +
                     ") /Type /Annot /Subtype /Widget /F 4 /P " + ref(page) +
                     " /Rect [72 600 272 620] /DA (/Helv 10 Tf 0 g) >>");
    kids += ref(page) + " ";
    fields += ref(page + 2) + " ";
  }
  bodies[0] = "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + fields +
              "] /NeedAppearances true /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 3 0 R >> >> >> >>";
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
  bodies[2] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
  return fvtest::MakePdfBytes(bodies);
}

}  // namespace

// The appearances a form asks the viewer to make are made as their pages
// load, but they are not the user's edits: a page with such widgets still
// lets its objects go once it leaves the view (a merged binder of thousands
// of form pages otherwise keeps every page it showed), and when it comes
// back its widgets show the appearance made, and saving writes them.
TEST_F(ReleasedPages, MadeAppearancesGoWithTheirPages) {
  RegisterProgramModules();
  Start();
  constexpr int kPages = 60;
  auto pageDict = [](int page) { return static_cast<DWORD>(4 + 3 * page); };
  auto widget = [](int page) { return static_cast<DWORD>(4 + 3 * page + 2); };
  // What the window shows of page 1, its text and its field's value: the
  // upper half of the window (the view's tools float over its lower part,
  // the page number at its right once the view was paged).
  auto darkPixels = [this] {
    const QImage shown = pPreview_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int dark = 0;
    for (int y = 0; y < shown.height() / 2; ++y)
      for (int x = 0; x < shown.width() * 3 / 4; ++x)
        dark += qGray(shown.pixel(x, y)) < 96 ? 1 : 0;
    return dark;
  };
  const std::string path = WriteFile("need-appearances.pdf", WidgetsWithoutAppearances(kPages));
  CPE_Document* pDoc = nullptr;
  IPDE_PDViewer* pViewer = OpenInWindow(path, &pDoc);
  ASSERT_NE(pViewer, nullptr);
  CPDF_Document* pPDFDoc = pPreview_->GetDocument()->GetPDFDocument();
  // Page 1 is on screen: its widget got an appearance showing its value.
  EXPECT_NE(NormalAppearance(Field("f0")).find("(0)"), std::string::npos) << NormalAppearance(Field("f0"));
  EXPECT_FALSE(pPDFDoc->WasObjectEdited(widget(0)));
  const int firstShown = darkPixels();
  EXPECT_GT(firstShown, 0);
  PageThrough(pViewer, false);
  ASSERT_EQ(pViewer->GetCurrentPage(), kPages - 1);
  for (int page : {0, 1, 20}) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    EXPECT_FALSE(pPDFDoc->IsObjectLoaded(widget(page)));
    // Nor the page's own dictionary.
    EXPECT_FALSE(pPDFDoc->IsObjectLoaded(pageDict(page)));
  }
  // Nor does the backend keep what was made for them: a widget of a page
  // paged past reads as the file has it, and holds no appearance.
  EXPECT_EQ(pPDFDoc->GetIndirectObject(widget(1))->GetDict()->GetDict("AP"), nullptr);
  pPDFDoc->ReleaseIndirectObject(widget(1));
  PageThrough(pViewer, true);
  EXPECT_EQ(pViewer->GetCurrentPage(), 0);
  // Shown again, each widget shows its value: made afresh for the page.
  for (int page : {20, kPages - 1, 0}) {
    const std::string name = "f" + std::to_string(page);
    pViewer->GoToPageEx(page, 0);
    pPreview_->FinishRendering();
    QCoreApplication::processEvents();
    ASSERT_EQ(pViewer->GetCurrentPage(), page);
    EXPECT_NE(NormalAppearance(Field(name.c_str())).find("(" + std::to_string(page) + ")"), std::string::npos)
        << name << ": " << NormalAppearance(Field(name.c_str()));
  }
  // And page 1 is drawn as it was first.
  EXPECT_EQ(darkPixels(), firstShown);
  // A value typed is the user's: that widget stays with its page.
  Field("f0")->SetValue(W("typed"), TRUE);
  EXPECT_TRUE(pPDFDoc->WasObjectEdited(widget(0)));
  const std::string out = dir_.Child("saved.pdf");
  ASSERT_EQ(pDoc->DoSave(W(out), 0, 0, 0, 0, 0, 0), 1);
  pDoc->OnCloseDocument();
  QCoreApplication::processEvents();
  // Every widget of the saved file has its appearance, far pages' too.
  ASSERT_TRUE(fvtest::NeedTool("qpdf"));
  EXPECT_EQ(fvtest::QpdfCheck(out).status, 0) << fvtest::QpdfCheck(out).output;
  const fvtest::ToolResult plain = fvtest::RunTool({"qpdf", "--qdf", "--object-streams=disable", out, "-"});
  ASSERT_EQ(plain.status, 0);
  EXPECT_NE(plain.output.find("(typed)"), std::string::npos);
  size_t forms = 0;
  for (size_t at = plain.output.find("/Subtype /Form"); at != std::string::npos;
       at = plain.output.find("/Subtype /Form", at + 1))
    ++forms;
  EXPECT_EQ(forms, static_cast<size_t>(kPages)) << "one appearance per widget";
}

// A page leaving the view checks which of its appearance streams the pages
// still shown use; reading their forms for that must not keep them: once
// all those pages went too, none of their forms is left in memory.
TEST_F(ReleasedPages, LettingAPageGoKeepsNoOtherPagesForms) {
  RegisterProgramModules();
  Start();
  constexpr int kPages = 60;
  auto form = [](int page) { return static_cast<DWORD>(4 + 5 * page + 4); };
  const std::string path = WriteFile("forms-and-widgets.pdf", WidgetsWithAppearances(kPages, true));
  CPE_Document* pDoc = nullptr;
  IPDE_PDViewer* pViewer = OpenInWindow(path, &pDoc);
  ASSERT_NE(pViewer, nullptr);
  CPDF_Document* pPDFDoc = pPreview_->GetDocument()->GetPDFDocument();
  PageThrough(pViewer, false);
  ASSERT_EQ(pViewer->GetCurrentPage(), kPages - 1);
  int kept = 0;
  for (int page = 0; page < kPages - 20; ++page)
    kept += pPDFDoc->IsObjectLoaded(form(page)) ? 1 : 0;
  EXPECT_EQ(kept, 0) << "forms of pages long out of view still loaded";
  PageThrough(pViewer, true);
  EXPECT_EQ(pViewer->GetCurrentPage(), 0);
  EXPECT_NE(NormalAppearance(Field("f0")).find("(0)"), std::string::npos);
  pDoc->OnCloseDocument();
  QCoreApplication::processEvents();
}
