#pragma once

// The host of the page-element tests: the real application core with its
// undo service and the page-design module from the module table, documents
// opened in the real document object, message boxes through the scripted
// modal service, and progress windows that record what they were told and
// cancel when a test asks them to.

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "api/PDE_ToolPaneButtonInfo.h"
#include "app/core/CPDE_DocUndo.h"
#include "app/core/CPDE_UndoImpl.h"
#include "app/core/CPDE_UndoModule.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/app_host.h"
#include "app/core/font_map_host.h"
#include "app/core/module_table.h"
#include "app/core/tests/document_test_env.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "pagedesign/CPDE_PD_UIMgr.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/source/source_files.h"
#include "platform/ui/IModalService.h"
#include "testing/image_compare.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "text/engine/font_map_factory.h"

namespace pdtest {

// What one progress window was told.
struct ProgressRecord {
  std::vector<std::string> texts;
  std::vector<std::pair<int, int>> ranges;
  std::vector<int> positions;
};

class ScriptedProgress : public IReader_UIProgress {
 public:
  ScriptedProgress(ProgressRecord* pRecord, int cancelAt) : m_pRecord(pRecord), m_CancelAt(cancelAt) {}
  void SetText(CFX_WideString text) override { m_pRecord->texts.push_back(text.UTF8Encode().c_str()); }
  void SetRange(int lower, int upper) override { m_pRecord->ranges.emplace_back(lower, upper); }
  int SetPos(int pos) override {
    m_pRecord->positions.push_back(pos);
    m_Pos = pos;
    return 1;
  }
  // Cancelled once the bar reached the position the test chose.
  int IsCancelled() override { return m_CancelAt > 0 && m_Pos >= m_CancelAt ? 1 : 0; }

 private:
  ProgressRecord* m_pRecord;
  int m_CancelAt;
  int m_Pos = 0;
};

class ElementUIMgr : public IReader_UIMgr {
 public:
  int ShowMessageBox(const FX_WCHAR* text, UINT style, CFX_WideString caption, void*, PDE_Value, HWND) override {
    return platform::GetModalService()->MessageBox(nullptr, CFX_WideString(text), caption, style);
  }
  IReader_UIProgress* CreateProgress(HWND, int) override {
    records.emplace_back();
    ++open;
    return new ScriptedProgress(&records.back(), cancelAt);
  }
  void DestroyProgress(IReader_UIProgress* pProgress) override {
    --open;
    delete pProgress;
  }
  // The task-pane buttons the module put in, in order.
  int AddTaskPanelPageGroupButton(CFX_ByteString, CFX_ByteString, const PDE_ToolPaneButtonInfo* pInfo) override {
    buttons.push_back(*pInfo);
    return 1;
  }
  ~ElementUIMgr() override {
    for (const PDE_ToolPaneButtonInfo& info : buttons)
      if (info.release) info.release(info.userData);
  }
  std::vector<PDE_ToolPaneButtonInfo> buttons;
  // Windows made so far, in order (a deque keeps their addresses).
  std::deque<ProgressRecord> records;
  int open = 0;
  int cancelAt = 0;
};

class ElementTest : public fvtest::DocumentTest {
 protected:
  void SetUp() override {
    app_.reset();
    auto uiMgr = std::make_unique<ElementUIMgr>();
    ui_ = uiMgr.get();
    app_ = std::make_unique<CPE_AppImpl>(std::move(uiMgr));
    SetHostApp(app_.get());
    SetFontMapFactory(&CreateDocumentFontMap, &DestroyDocumentFontMap);
    SetModuleFactory("Undo", &CPDE_UndoModule::Create);
    SetModuleFactory("PageDesign", &CreatePageDesignModule);
    app_->LoadModules();
    module_ = dynamic_cast<CPDE_PageDesignModule*>(app_->GetModuleByName("PageDesign"));
    ASSERT_NE(module_, nullptr);
    ASSERT_NE(GetUndo(app_.get()), nullptr);
  }
  // Closes the documents (their font maps first).
  void CloseDocuments() {
    app_->SetActiveDocument(nullptr);
    for (auto& source : sources_)
      if (source->GetDocumentImpl()) app_->ReleaseFontMap(source->GetDocumentImpl()->GetPDFDocument());
    sources_.clear();
  }
  void TearDown() override {
    CloseDocuments();
    if (annots_) app_->SetAnnotHandlerMgr(nullptr);
    SetModuleFactory("PageDesign", nullptr);
    // The host frees the maps it made before the factory goes.
    app_.reset();
    SetFontMapFactory(nullptr, nullptr);
  }

  CPDE_PD_UIMgr* Mgr() const { return module_->GetUIMgr(); }
  // Pages get annotation objects (of the test kind) for their annotations.
  void UseAnnotObjects() {
    annots_ = std::make_unique<fvtest::TestAnnotMgr>();
    app_->SetAnnotHandlerMgr(annots_.get());
  }

  // What every saved result must pass: qpdf finds nothing wrong, mutool
  // draws each page as we do (ours on white), and pdftotext reads `text`
  // when one is given. The saved file's path.
  std::string ExpectOutsideReadersAgree(IPDE_PEDocument* pDoc, const std::string& name, const char* text = nullptr) {
    const std::string path = Save(pDoc, name);
    const fvtest::ToolResult check = fvtest::QpdfCheck(path);
    EXPECT_EQ(check.status, 0) << check.output;
    if (text) { EXPECT_NE(fvtest::PdfToText(path).output.find(text), std::string::npos) << text; }
    CPDF_Parser parser;
    EXPECT_EQ(parser.StartParse(path.c_str()), 0u);
    for (int i = 0; parser.GetDocument() && i < parser.GetDocument()->GetPageCount(); ++i) {
      SCOPED_TRACE(name + " page " + std::to_string(i + 1));
      const std::string png = Path(name + "-" + std::to_string(i + 1) + ".png");
      fvtest::RunTool({"mutool", "draw", "-q", "-r", "72", "-o", png, path, std::to_string(i + 1)});
      auto theirs = fvtest::LoadImageFile(png);
      CPDF_Page page;
      page.Load(parser.GetDocument(), parser.GetDocument()->GetPage(i));
      auto ours = RenderPageToBitmap(&page, parser.GetDocument(), -1, -1, nullptr);
      if (!theirs || !ours) {
        ADD_FAILURE() << "not drawn";
        continue;
      }
      auto onWhite = std::make_unique<CFX_DIBitmap>();
      onWhite->Create(ours->GetWidth(), ours->GetHeight(), FXDIB_Rgb);
      onWhite->Clear(0xFFFFFFFF);
      onWhite->CompositeBitmap(0, 0, ours->GetWidth(), ours->GetHeight(), ours.get(), 0, 0);
      EXPECT_TRUE(fvtest::ImagesAgree(*theirs, *onWhite));
    }
    return path;
  }
  // The descriptions of the steps the document's undo can take back, oldest
  // first.
  std::vector<std::string> UndoSteps(IPDE_PEDocument* pDoc) const {
    std::vector<std::string> out;
    auto* pImpl = dynamic_cast<CPDE_UndoImpl*>(GetUndo(app_.get()));
    CPDE_DocUndo* pStack = pImpl ? pImpl->GetStack(pDoc, 0) : nullptr;
    for (int i = 0; pStack && i < pStack->Position(); ++i)
      out.push_back(pStack->GetItem(i)->GetDescription().UTF8Encode().c_str());
    return out;
  }
  IPDE_Undo* Undo() const { return GetUndo(app_.get()); }

  // The bytes written to a file and opened as the active document.
  IPDE_PEDocument* OpenBytes(const std::string& name, const std::string& bytes) {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    auto source = std::make_unique<fvtest::TestDocSource>();
    if (source->OpenFile(path) != 1) return nullptr;
    CPE_DocumentImpl* pDoc = source->GetDocumentImpl();
    sources_.push_back(std::move(source));
    app_->SetActiveDocument(pDoc);
    return pDoc;
  }

  // The engine page of the document's page, parsed.
  static CPDF_Page* PageOf(IPDE_PEDocument* pDoc, int index) {
    IPDE_PEPage* pPage = pDoc->GetPage(index);
    CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
    if (pPDFPage && !pPDFPage->IsParsed()) pPage->ParsePage();
    return pPDFPage;
  }

  std::string Save(IPDE_PEDocument* pDoc, const std::string& name) {
    const std::string path = Path(name);
    CPDF_Creator creator(pDoc->GetPDFDocument());
    EXPECT_TRUE(creator.Create(path.c_str()));
    return path;
  }

  std::unique_ptr<fvtest::TestAnnotMgr> annots_;
  ElementUIMgr* ui_ = nullptr;
  CPDE_PageDesignModule* module_ = nullptr;
  std::vector<std::unique_ptr<fvtest::TestDocSource>> sources_;
};

inline std::string StreamObject(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// A document of pages given as (page dictionary extra, content): objects
// 1 catalog, 2 page tree, 3 Helvetica, then each page and its content.
inline std::string PagesPdf(const std::vector<std::pair<std::string, std::string>>& pages,
                            const std::vector<std::string>& extra = {}) {
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                     "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string kids;
  for (size_t i = 0; i < pages.size(); ++i) {
    const int page = 4 + static_cast<int>(i) * 2;
    kids += std::to_string(page) + " 0 R ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R " + pages[i].first + " /Contents " + std::to_string(page + 1) +
                     " 0 R >>");
    bodies.push_back(StreamObject("", pages[i].second));
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  bodies.insert(bodies.end(), extra.begin(), extra.end());
  return fvtest::MakePdfBytes(bodies);
}

// Page with the page number in Helvetica, own resources.
inline std::pair<std::string, std::string> TextPage(const std::string& box, int number, const std::string& more = "") {
  return {"/MediaBox " + box + " /Resources << /Font << /F1 3 0 R >> >> " + more,
          "BT /F1 24 Tf 72 300 Td (Page " + std::to_string(number) + ") Tj ET"};
}

inline const char* const kA4 = "[0 0 595 842]";
inline const char* const kLetter = "[0 0 612 792]";

// Three pages: A4, Letter turned by 90 degrees, A4.
inline std::string ThreePages() {
  return PagesPdf({TextPage(kA4, 1), TextPage(kLetter, 2, "/Rotate 90"), TextPage(kA4, 3)});
}

inline std::string Data(const CPDF_Stream* pStream) {
  CPDF_StreamAcc acc;
  if (!pStream || !acc.LoadAllData(pStream)) return "<none>";
  return std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
}

}  // namespace pdtest
