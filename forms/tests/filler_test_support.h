#pragma once

// Filling forms in the running program: a form of every field kind opened
// in a document window (offscreen), the page view at zoom 1, clicks and
// keys sent to the page view as a user's would be.

#include <QPoint>

#include <string>
#include <vector>

#include "forms/tests/forms_test_support.h"
#include "forms/tests/scripted_runtime_support.h"

class CFFL_FormFiller;
class CFFL_IFormFiller;
class CPE_Preview;
class IPDE_PageView;

namespace fvtest {

// One object of a form built by FillingPdf: its body and whether it is a
// top-level field (in "Fields") and a widget (in the page's "Annots").
struct FormObject {
  std::string body;
  bool bField = true;
  bool bWidget = true;
};

// A one-page form (612 x 792): object 1 the catalog, 2 the pages, 3 the
// page, 4 the form ("DA" /Helv 0 Tf 0 g, "DR" with /Helv, and `formExtra`),
// 5 the font, then the objects in order from 6. Widgets get "Type",
// "Subtype" and "P".
std::string FillingPdf(const std::vector<FormObject>& objects, const std::string& formExtra = "");

// The form of every kind the filling tests use: "name" text, "code" comb
// of 5 cells, "secret" password, "notes" multi-line, "rich" rich text,
// "agree" check box, "color" radio group (red, green, blue), "city"
// editable combo box (Paris, Rome, Oslo; Rome chosen), "fruits" multiple
// list (Apple, Banana, Cherry, Date), "fixed" read-only text, "locked"
// read-only check box, "press" push button.
std::string EveryKindPdf(const std::string& scripts = "");

class FillingTest : public FormsTest {
 protected:
  void TearDown() override;

  // Opens the bytes in a document window at zoom 1; with scripts the
  // document gets the tests' script runtime. Null when it does not open.
  CPE_Preview* OpenForm(const std::string& bytes, bool bScripts = false);
  CFFL_IFormFiller* Filler();
  CFFL_FormFiller* FieldFiller(const std::string& name, int index = 0);
  IPDE_PageView* PageView();
  // The device point at the fractions of the widget's rectangle.
  QPoint At(const std::string& name, float fx = 0.5f, float fy = 0.5f, int index = 0);
  void Click(const std::string& name, float fx = 0.5f, float fy = 0.5f, int index = 0);
  // A click on the page outside every widget.
  void ClickOutside();
  void Type(const std::string& text);
  void Key(int qtKey, int modifiers = 0);
  std::string Value(const std::string& name);
  ScriptedRuntime* Runtime();
  // Runs the undo or redo of the Edit menu.
  void Undo();
  void Redo();

  IPDE_PEDocument* m_pDoc = nullptr;
  CPE_Preview* m_pPreview = nullptr;
  ScriptedFactory m_Factory;
};

}  // namespace fvtest
