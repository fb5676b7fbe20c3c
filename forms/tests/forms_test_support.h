#pragma once

// Forms in the running program: the annotation framework and the forms
// module loaded, documents opened in real windows (offscreen), widgets
// found by field name, files written and read back by other tools.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/tests/shell_test_env.h"

class CBF_InterForm;
class CFX_DIBitmap;
class CFX_FxgeDevice;
class CBF_Module;
class CBF_Widget;
class CPDF_Dictionary;
class CPDF_Document;
class CPE_Document;
class CPE_Preview;
class IPDE_PEDocument;

namespace fvtest {

// A one-page form (page 612 x 792): object 1 the catalog, 2 the pages, 3 the
// page, 4 the form ("DA" /Helv 0 Tf 0 g, "DR" with /Helv), 5 the font, then
// one object per widget body in order (each a field and widget in one,
// "P" 3 0 R is added). `formExtra` goes into the form dictionary.
std::string FormPdf(const std::vector<std::string>& widgets, const std::string& formExtra = "",
                    const std::vector<std::string>& moreObjects = {});

class FormsTest : public ShellTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the bytes (written under `name`) in a document window.
  IPDE_PEDocument* Open(const std::string& name, const std::string& bytes);
  IPDE_PEDocument* OpenFile(const std::string& path);
  // Shows the active window's pages one at a time at 100% in 800 x 900 and
  // draws them; the preview.
  CPE_Preview* ShowPages();
  CBF_Module* Module();
  static CBF_InterForm* Form(IPDE_PEDocument* pDoc);
  // The widget of the field's control `index` (its page loaded).
  static CBF_Widget* Widget(IPDE_PEDocument* pDoc, const std::string& fullName, int index = 0);
  // Writes the engine document as it stands; the path.
  std::string Save(IPDE_PEDocument* pDoc, const std::string& name);
};

// The value qpdf reports for every field ("fullname" -> text, names as
// "/Yes"), from `qpdf --json`.
std::vector<std::pair<std::string, std::string>> QpdfFieldValues(const std::string& path);
// The text pdftotext reads, without white space.
std::string PdfTextNoSpaces(const std::string& path);
std::string NoSpaces(const std::string& text);
// The first page's annotations of the file drawn with our engine at the
// resolution onto white (a 612 x 792 page).
std::unique_ptr<CFX_FxgeDevice> DrawPageWidgets(const std::string& path, int width, int height, int dpi);
// Runs the drawing tool and loads the picture it wrote.
std::unique_ptr<CFX_DIBitmap> DrawWithTool(const std::vector<std::string>& argv, const std::string& png);

}  // namespace fvtest
