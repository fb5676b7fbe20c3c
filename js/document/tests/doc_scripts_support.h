#pragma once

// Document scripts in the running editor: the annotation modules (notes,
// text markups, drawings), the forms module and the "JavaScript" module
// loaded, documents opened in real windows (offscreen), scripts run as
// external scripts of a document, files saved and read back by qpdf.

#include <string>
#include <vector>

#include <QJsonObject>

#include "app/shell/CPE_App.h"
#include "app/shell/tests/shell_test_env.h"

class CPDF_Dictionary;
class CPE_Preview;
class CReader_Annot;
class IPDE_PEDocument;

namespace jsdoctest {

// One page per entry of `pages` (600 x 800), each holding the annotation
// bodies given; objects are numbered in order from 3 on (pages first, then
// annotations). `extra` bodies follow and may be referred to by number
// after them.
std::string AnnotPdf(const std::vector<std::vector<std::string>>& pages,
                     const std::vector<std::string>& extra = {},
                     const std::string& catalogExtra = "");

class DocScriptsTest : public fvtest::ShellTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  IPDE_PEDocument* Open(const std::string& bytes, const std::string& name = "doc.pdf");
  IPDE_PEDocument* OpenFile(const std::string& path);
  // Runs the script as an external script of the document: "" or the
  // failure's text.
  static std::string Run(IPDE_PEDocument* pDoc, const std::string& script);
  // The expression's value as text, or "ERR " and the failure.
  static std::string Eval(IPDE_PEDocument* pDoc, const std::string& expr);
  // The annotation of page `page` whose "NM" is `name`.
  static CReader_Annot* Find(IPDE_PEDocument* pDoc, int page, const std::string& name);
  static CPDF_Dictionary* Dict(IPDE_PEDocument* pDoc, int page, const std::string& name);
  // The active view's page area at 700 x 900, drawn; null without one.
  CPE_Preview* ReadyPreview();
  // Runs the script, lets the page area draw and answers "this.pageNum".
  static std::string PageAfter(IPDE_PEDocument* pDoc, CPE_Preview* pPreview,
                               const std::string& script);
  // Writes the engine document as it stands; the path.
  std::string Save(IPDE_PEDocument* pDoc, const std::string& name);
  // The "qpdf --json" object of the annotation with that "NM" ("/T" and the
  // like as keys), empty when there is none.
  static QJsonObject QpdfAnnot(const std::string& path, const std::string& name);
};

}  // namespace jsdoctest
