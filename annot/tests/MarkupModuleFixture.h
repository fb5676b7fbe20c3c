#pragma once

// A running editor with the comment machinery: the base annotation module,
// the clipboard, the Properties box and the module "MarkupAnnot", test
// comment handlers for the comment subtypes, and a document of comments:
// page 1 holds a square with an open popup and a reply thread (r1 with its
// own reply r1a, then r2 and r3), a group of three squares (head g0,
// members g1 and g2) and a circle with an open popup; page 2 is turned a
// quarter ("Rotate" 90).

#include <QElapsedTimer>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "annot/clipboard/CPDE_ClipboardModule.h"
#include "annot/framework/CPDE_AnnotModule.h"
#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotModule.h"
#include "annot/tests/CommentHandlerSupport.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/font_map_host.h"
#include "app/core/module_table.h"
#include "app/dialogs/shell/CRP_Module.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "testing/pdf_bytes.h"
#include "text/engine/font_map_factory.h"

namespace annottest {

inline std::string CommentsDocument() {
  return fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 15 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R "
      "11 0 R 12 0 R 13 0 R 14 0 R] >>",
      "<< /Type /Annot /Subtype /Square /Rect [100 600 200 700] /NM (sq1) /T (Ann) /Contents (Square note) /C [1 0 0] "
      "/Subj (Rectangle) /CreationDate (D:20260101120000Z) /M (D:20260102120000Z) /Popup 10 0 R /F 4 >>",
      "<< /Type /Annot /Subtype /Text /Rect [0 0 0 0] /IRT 4 0 R /RT /R /NM (r1) /T (Bob) /Contents (First) "
      "/M (D:20260103120000Z) >>",
      "<< /Type /Annot /Subtype /Text /Rect [0 0 0 0] /IRT 5 0 R /NM (r1a) /T (Cy) /Contents (Nested) >>",
      "<< /Type /Annot /Subtype /Text /Rect [0 0 0 0] /IRT 4 0 R /NM (r2) /T (Bob) /Contents (Second) >>",
      "<< /Type /Annot /Subtype /Text /Rect [0 0 0 0] /IRT 4 0 R /NM (r3) /T (Dee) /Contents (Third) >>",
      "<< /Type /Annot /Subtype /Square /Rect [300 300 350 350] /NM (g0) /T (Ann) /C [0 0 1] /F 4 >>",
      "<< /Type /Annot /Subtype /Popup /Rect [400 560 600 700] /Parent 4 0 R /Open true /F 28 >>",
      "<< /Type /Annot /Subtype /Square /Rect [360 300 400 350] /IRT 9 0 R /RT /Group /NM (g1) /T (Ann) /F 4 >>",
      "<< /Type /Annot /Subtype /Square /Rect [410 300 450 350] /IRT 9 0 R /RT /Group /NM (g2) /T (Ann) /F 4 >>",
      "<< /Type /Annot /Subtype /Circle /Rect [100 100 160 160] /NM (c2) /T (Eve) /Contents (Circle note) "
      "/C [0 0.5 0] /CA 0.6 /Popup 14 0 R /F 4 >>",
      "<< /Type /Annot /Subtype /Popup /Rect [300 100 500 250] /Parent 13 0 R /Open true /F 28 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Rotate 90 >>",
  });
}

class MarkupModuleFixture : public fvtest::ShellTest {
 protected:
  // Starts the editor with the comment modules and opens the bytes;
  // page 1 shown at 100 %.
  CPE_Preview* OpenDocument(const std::string& bytes = CommentsDocument(), const std::string& name = "comments.pdf") {
    SetModuleFactory("Clipboard", &CPDE_ClipboardModule::Create);
    SetModuleFactory("PropertyBox", &CRP_Module::Create);
    SetModuleFactory("BaseAnnot", &CPDE_AnnotModule::Create);
    SetModuleFactory("MarkupAnnot", &CPDE_MarkupAnnotModule::Create);
    SetFontMapFactory(&CreateDocumentFontMap, &DestroyDocumentFontMap);
    Start();
    IPDE_Annot* pBase = GetBaseAnnot(app_->GetHost());
    for (const char* type : {"Square", "Circle", "Text", "Highlight", "Caret", "Line", "Ink", "FreeText",
                             "Polygon", "PolyLine", "Underline", "StrikeOut", "Squiggly"}) {
      if (without_.count(type))
        continue;
      handlers_.push_back(std::make_unique<TestCommentHandler>(app_->GetHost(), type));
      if (pBase)
        pBase->RegisterAnnotHandler(handlers_.back().get());
    }
    path_ = WriteFile(name, bytes);
    if (!app_->OpenDocumentFile(fvtest::W(path_)))
      return nullptr;
    CPE_Preview* p = Frame()->GetActiveView()->GetPreview();
    p->SetOwnerFrame(nullptr);  // keeps the size given here, outside the window's layout
    p->resize(1000, 900);
    p->ChangeLayoutMode(1);
    p->ApplyZoom(1, 1.0);
    p->FinishRendering();
    return p;
  }
  void TearDown() override {
    fvtest::ShellTest::TearDown();
    handlers_.clear();
    SetFontMapFactory(nullptr, nullptr);
  }

  CPE_AppImpl* Host() { return app_->GetHost(); }
  IPDE_PEDocument* Doc() { return Host()->GetActiveDocument(); }
  CPE_DocViewImpl* DocView() { return Frame()->GetActiveView()->GetDocViewImpl(); }
  IPDE_PageView* View(int nPage = 0) { return DocView()->GetPageView(nPage); }
  IPDE_PEPage* Page(int nPage = 0) {
    IPDE_PEPage* pPage = Doc() ? Doc()->GetPage(nPage) : nullptr;
    if (pPage)
      pPage->ParsePage();
    return pPage;
  }
  CPDE_MarkupAnnotModule* Module() {
    return dynamic_cast<CPDE_MarkupAnnotModule*>(Host()->GetModuleByName("MarkupAnnot"));
  }
  IPDE_Undo* Undo() { return GetUndo(Host()); }
  TestCommentHandler* Handler(const char* type) {
    for (auto& h : handlers_) {
      CFX_ByteString t;
      if (h->GetType(t) == type)
        return h.get();
    }
    return nullptr;
  }
  static CPDE_MarkupAnnot* ByName(IPDE_PEPage* pPage, const char* name) {
    for (int i = 0; pPage && i < pPage->CountAnnots(); ++i) {
      auto* p = dynamic_cast<CPDE_MarkupAnnot*>(pPage->GetAnnot(i));
      if (p && p->GetAnnotDict()->GetString("NM") == name)
        return p;
    }
    return nullptr;
  }
  static int CountSubtype(IPDE_PEPage* pPage, const char* subtype) {
    int n = 0;
    for (int i = 0; pPage && i < pPage->CountAnnots(); ++i) {
      CReader_Annot* p = pPage->GetAnnot(i);
      if (p && p->GetPDFAnnot() && p->GetPDFAnnot()->GetSubType() == subtype)
        ++n;
    }
    return n;
  }
  // Keeps the window up for a person to look at when FOLIVANE_SCENE_SECONDS
  // asks for that many seconds.
  static void Linger() {
    const char* seconds = std::getenv("FOLIVANE_SCENE_SECONDS");
    if (!seconds)
      return;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < std::atoi(seconds) * 1000)
      QTest::qWait(50);
  }
  void Select(std::initializer_list<CReader_Annot*> annots) {
    Doc()->ClearSelectedAnnots();
    for (CReader_Annot* p : annots)
      Doc()->AddSelectedAnnot(p);
  }

  std::vector<std::unique_ptr<TestCommentHandler>> handlers_;
  // Comment types that get no handler (their annotations are plain ones).
  std::set<std::string> without_;
  std::string path_;
};

}  // namespace annottest
