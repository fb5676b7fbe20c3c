/*
 * Builds small form PDFs as text and drives them through the running program. FillingPdf joins
 * hand-written object bodies into a file, and EveryKindPdf gives it a fixed set of fields.
 * OpenForm then opens such bytes, keeps the document and its preview in the fixture, and the
 * click, key and value helpers work on those two. So OpenForm has to succeed before any helper
 * that touches the page or the document. Mouse positions pass from widget fractions to page points
 * to device points.
 */
#include "forms/tests/filler_test_support.h"

#include <QApplication>
#include <QTest>

#include "api/CReader_InterForm.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Widget.h"
#include "forms/CFFL_IFormFiller.h"
#include "forms/CFFL_MessageHook.h"
#include "forms/CFFL_Module.h"
#include "testing/pdf_bytes.h"

namespace fvtest {

// An object's number follows from its place in the list: the first is 6, because five fixed bodies
// come before it. References written inside bodies must count the same way.
std::string FillingPdf(const std::vector<FormObject>& objects, const std::string& formExtra) {
  std::string fields, annots;
  for (size_t i = 0; i < objects.size(); ++i) {
    const std::string ref = std::to_string(6 + i) + " 0 R ";
    // The two flags are independent because a radio group is split up: the parent belongs only in
    // /Fields and its buttons only in /Annots, while a simple text field is both.
    if (objects[i].bField)
      fields += ref;
    if (objects[i].bWidget)
      annots += ref;
  }
  // These five bodies are objects 1 to 5. One more here would shift every number computed as 6 + i
  // and every reference written by hand.
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R /AcroForm 4 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "] >>",
      "<< /Fields [" + fields + "] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 5 0 R >> >> " + formExtra + " >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
  };
  for (const FormObject& object : objects) {
    std::string body = object.body;
    if (object.bWidget) {
      // The last ">>" closes the outermost dictionary, so the keys land there and not in a nested
      // /MK or /AP. A widget body therefore has to contain ">>", or insert throws
      // std::out_of_range.
      const size_t end = body.rfind(">>");
      body.insert(end, " /Type /Annot /Subtype /Widget /P 3 0 R ");
    }
    bodies.push_back(body);
  }
  return MakePdfBytes(bodies);
}

// The numbers at the line ends are object numbers. /Kids, /Parent 12 0 R and the shared empty
// appearance 22 0 R depend on them, so a new field is best added with those references renumbered.
// The scripts text goes into the dictionary of "name" alone, as ready-made keys.
std::string EveryKindPdf(const std::string& scripts) {
  // Sets 12 points in each field in place of the form's default size 0, which means automatic
  // sizing, so glyph sizes don't depend on the box. The blanks at both ends let it be joined to
  // other keys.
  const std::string da = " /DA (/Helv 12 Tf 0 g) /MK << /BC [0] >> ";
  return FillingPdf(
      {
          {"<< /FT /Tx /T (name) /Rect [50 700 250 722]" + da + scripts + " >>"},                    // 6
          {"<< /FT /Tx /T (code) /Ff 16777216 /MaxLen 5 /Rect [50 660 250 682]" + da + " >>"},        // 7
          {"<< /FT /Tx /T (secret) /Ff 8192 /Rect [50 620 250 642]" + da + " >>"},                    // 8
          {"<< /FT /Tx /T (notes) /Ff 4096 /Rect [50 520 250 600]" + da + " >>"},                     // 9
          {"<< /FT /Tx /T (rich) /Ff 33554432 /V (Plain) /RV (<body><p>Plain</p></body>) "
           "/DS (font: Helvetica 12pt) /Rect [300 520 500 600]" + da + " >>"},                        // 10
          {"<< /FT /Btn /T (agree) /V /Off /AS /Off /Rect [50 480 70 500]" + da +
           "/AP << /N << /Yes 22 0 R /Off 22 0 R >> >> >>"},                                          // 11
          {"<< /FT /Btn /Ff 49152 /T (color) /V /Off /Kids [13 0 R 14 0 R 15 0 R] >>", true, false},  // 12
          {"<< /Parent 12 0 R /AS /Off /Rect [50 440 70 460]" + da + "/AP << /N << /red 22 0 R /Off 22 0 R >> >> >>",
           false, true},                                                                              // 13
          {"<< /Parent 12 0 R /AS /Off /Rect [80 440 100 460]" + da +
           "/AP << /N << /green 22 0 R /Off 22 0 R >> >> >>", false, true},                           // 14
          {"<< /Parent 12 0 R /AS /Off /Rect [110 440 130 460]" + da +
           "/AP << /N << /blue 22 0 R /Off 22 0 R >> >> >>", false, true},                            // 15
          {"<< /FT /Ch /Ff 393216 /T (city) /Opt [(Paris) (Rome) (Oslo)] /V (Rome) /Rect [300 440 500 462]" + da +
           " >>"},                                                                                    // 16
          {"<< /FT /Ch /Ff 2097152 /T (fruits) /Opt [(Apple) (Banana) (Cherry) (Date)] "
           "/Rect [300 300 500 420]" + da + " >>"},                                                    // 17
          {"<< /FT /Tx /Ff 1 /T (fixed) /V (Locked) /Rect [50 380 250 402]" + da + " >>"},            // 18
          {"<< /FT /Btn /Ff 1 /T (locked) /V /Off /AS /Off /Rect [50 340 70 360]" + da +
           "/AP << /N << /Yes 22 0 R /Off 22 0 R >> >> >>"},                                          // 19
          {"<< /FT /Btn /Ff 65536 /T (press) /Rect [50 280 150 310] /MK << /BC [0] /CA (Press) >> "
           "/DA (/Helv 12 Tf 0 g) >>"},                                                               // 20
          {"<< /FT /Tx /T (other) /Rect [300 250 500 272]" + da + " >>"},                             // 21
          {"<< /Length 0 >>\nstream\n\nendstream", false, false},                                      // 22
      },
      "/NeedAppearances true");
}

// Both pointers are borrowed from the program, so they are dropped before the base class tears
// down. m_Factory is a member and still exists while that runs.
void FillingTest::TearDown() {
  m_pDoc = nullptr;
  m_pPreview = nullptr;
  FormsTest::TearDown();
}

CPE_Preview* FillingTest::OpenForm(const std::string& bytes, bool bScripts) {
  // The host exists only once the program has started, and the factory must be set on it before
  // the document opens to supply that document's runtime. A later call with bScripts false leaves
  // a factory set earlier in place.
  if (!app_)
    Start();
  if (bScripts)
    app_->GetHost()->SetServiceFactory(&m_Factory);
  m_pDoc = Open("form.pdf", bytes);
  if (!m_pDoc)
    return nullptr;
  m_pPreview = ShowPages();
  m_pPreview->setFocus();
  // The last input is kept per class, not per document, so it is reset to keep one test's input
  // out of the next.
  CFFL_MessageHook::SetLastInput(0, 0);
  return m_pPreview;
}

CFFL_IFormFiller* FillingTest::Filler() { return GetFormFiller(app_->GetHost()); }

// The index counts the controls of one field, which matters for radio groups: "color" has three,
// numbered 0 to 2.
CFFL_FormFiller* FillingTest::FieldFiller(const std::string& name, int index) {
  CFFL_IFormFiller* pFiller = Filler();
  return pFiller ? pFiller->GetFiller(Widget(m_pDoc, name, index), false) : nullptr;
}

// Follows whichever window is active, not m_pDoc, and gives its first page.
IPDE_PageView* FillingTest::PageView() { return Frame()->GetActiveView()->GetDocViewImpl()->GetPageView(0); }

// fy runs upward from the bottom edge, as page coordinates do. For a rectangle of 50 700 250 722
// the default fractions give page point (150, 711). A missing widget fails the test but does not
// stop it, and the caller goes on with point (0, 0).
QPoint FillingTest::At(const std::string& name, float fx, float fy, int index) {
  CBF_Widget* pWidget = Widget(m_pDoc, name, index);
  EXPECT_NE(pWidget, nullptr) << name;
  if (!pWidget)
    return QPoint();
  const CFX_FloatRect rect = pWidget->GetAnnotRect();
  int x = 0, y = 0;
  PageView()->PagePointToDevice(rect.left + rect.Width() * fx, rect.bottom + rect.Height() * fy, x, y);
  return QPoint(x, y);
}

void FillingTest::Click(const std::string& name, float fx, float fy, int index) {
  const QPoint at = At(name, fx, fy, index);
  // The pointer moves there first, so the page view sees a hover before the press, as with a real
  // mouse.
  QTest::mouseMove(m_pPreview, at);
  QTest::mouseClick(m_pPreview, Qt::LeftButton, Qt::NoModifier, at);
}

void FillingTest::ClickOutside() {
  int x = 0, y = 0;
  // In the EveryKindPdf form no widget reaches right of 500 or below 250, so (560, 60) is free.
  // Other forms used with this helper must keep that point empty.
  PageView()->PagePointToDevice(560, 60, x, y);
  QTest::mouseClick(m_pPreview, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
}

void FillingTest::Type(const std::string& text) { QTest::keyClicks(m_pPreview, QString::fromStdString(text)); }

void FillingTest::Key(int qtKey, int modifiers) {
  QTest::keyClick(m_pPreview, static_cast<Qt::Key>(qtKey), static_cast<Qt::KeyboardModifiers>(modifiers));
}

// Reads the field stored in the document, not the edit control on screen. The marker text tells a
// wrong name from an empty value.
std::string FillingTest::Value(const std::string& name) {
  CPDF_FormField* pField = Form(m_pDoc)->GetInterForm()->GetFieldByFullName(W(name));
  return pField ? U8(pField->GetValue()) : std::string("<no field>");
}

// The cast is unchecked, so it holds only after OpenForm with bScripts true, when m_Factory made
// the runtime.
ScriptedRuntime* FillingTest::Runtime() { return static_cast<ScriptedRuntime*>(m_pDoc->GetJSContext()); }

// Acts on the document from OpenForm, whichever window is active.
void FillingTest::Undo() { GetUndo(app_->GetHost())->Undo(m_pDoc); }

void FillingTest::Redo() { GetUndo(app_->GetHost())->Redo(m_pDoc); }

}  // namespace fvtest
