#pragma once

// The editor with the sticky-note and text-markup modules on top of the
// comment machinery, and a text-selection tool the test controls: the fake
// hands out the runs, caret and page range the test gave it, and records
// the mouse it got. With real text the document's own text-selection tool
// can be installed instead.

#include <memory>
#include <vector>

#include "annot/notes/CPDE_TextAnnotModule.h"
#include "annot/tests/MarkupModuleFixture.h"
#include "annot/textmarkup/CPDE_CommentAnnotModule.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_TextSelectTool.h"
#include "app/core/CPDE_DocUndo.h"
#include "engine/pdf/CPDF_Stream.h"
#include "app/core/CPDE_UndoImpl.h"
#include "app/core/text_services_host.h"
#include "app/dialogs/format/CPDE_FormatToolModule.h"

namespace annottest {

class FakeTextSelectTool : public IReader_TextSelectTool {
 public:
  // Owned by the test: the document's Release does not free it.
  void Release() override {}
  int OnLButtonDown(IPDE_PageView*, int x, int y, UINT) override {
    downs.push_back({x, y});
    dragging = 1;
    return 1;
  }
  int OnMouseMove(IPDE_PageView*, int x, int y) override {
    moves.push_back({x, y});
    return 1;
  }
  int OnLButtonUp(IPDE_PageView*, int x, int y) override {
    ups.push_back({x, y});
    dragging = 0;
    return 1;
  }
  int OnLButtonDblClk(IPDE_PageView*, int x, int y) override {
    downs.push_back({x, y});
    return 1;
  }
  int HasSelection() override { return pages.empty() ? 0 : 1; }
  int GetSelectedPageRange(int& nFirst, int& nLast) override {
    if (pages.empty()) {
      nFirst = 99;
      nLast = -1;
      return 0;
    }
    nFirst = nLast = pages.front().first;
    for (const auto& page : pages) {
      nFirst = std::min(nFirst, page.first);
      nLast = std::max(nLast, page.first);
    }
    return static_cast<int>(pages.size());
  }
  int GetPageSelectionQuads(int nPage, PDE_TextQuadArray& quads) override {
    for (const auto& page : pages)
      if (page.first == nPage)
        for (const PDE_TextQuad& q : page.second)
          quads.Add(q);
    return quads.GetSize() > 0 ? 1 : 0;
  }
  int GetCaret(int& nPage, PDE_TextCharInfo& info) override {
    nPage = caretPage;
    info = caret;
    return caret.charIndex >= 0 ? 1 : 0;
  }
  void ClearSelection() override {
    pages.clear();
    ++clears;
  }
  void GetSelectedText(CFX_WideString& text) override { text = u"the marked words"; }

  // A run of upright text from x0 to x1 between bottom and top.
  static PDE_TextQuad Run(float x0, float x1, float bottom, float top) {
    PDE_TextQuad q;
    q.points[0] = CFX_PointF(x0, bottom);
    q.points[1] = CFX_PointF(x1, bottom);
    q.points[2] = CFX_PointF(x1, top);
    q.points[3] = CFX_PointF(x0, top);
    return q;
  }
  void Select(int nPage, std::vector<PDE_TextQuad> runs) { pages.emplace_back(nPage, std::move(runs)); }

  std::vector<std::pair<int, std::vector<PDE_TextQuad>>> pages;
  int caretPage = -1;
  PDE_TextCharInfo caret;
  std::vector<PDE_Point> downs;
  std::vector<PDE_Point> moves;
  std::vector<PDE_Point> ups;
  int dragging = 0;
  int clears = 0;
};

inline std::string S(const CFX_ByteString& s) { return std::string(s.c_str(), s.GetLength()); }

// The decoded bytes of a stream; empty without one.
inline std::string Data(CPDF_Stream* pStream) {
  std::vector<BYTE> raw;
  if (!pStream || !pStream->GetRawData(&raw))
    return std::string();
  return std::string(raw.begin(), raw.end());
}

inline FakeTextSelectTool*& CurrentFakeSelectTool() {
  static FakeTextSelectTool* pTool = nullptr;
  return pTool;
}

inline IReader_TextSelectTool* CreateFakeSelectTool(IPDE_PEDocument*, int) { return CurrentFakeSelectTool(); }

class CommentToolsFixture : public MarkupModuleFixture {
 protected:
  // The editor with the two comment modules (and, with bFakeText, the fake
  // text selection) on the bytes; page 1 at 100 %.
  CPE_Preview* OpenTools(const std::string& bytes, bool bFakeText = true) {
    without_ = {"Text", "Highlight", "Underline", "StrikeOut", "Squiggly", "Caret"};
    SetModuleFactory("TextAnnot", &CPDE_TextAnnotModule::Create);
    SetModuleFactory("CommentAnnot", &CPDE_CommentAnnotModule::Create);
    SetModuleFactory("Toolbar", &CPDE_FormatToolModule::Create);
    if (bFakeText) {
      CurrentFakeSelectTool() = &fake_;
      SetTextServiceFactories(nullptr, &CreateFakeSelectTool, nullptr, nullptr);
    }
    CPE_Preview* pPreview = OpenDocument(bytes, "tools.pdf");
    // Settings of earlier tests in this process are gone.
    if (IReader_RegistryManager* pRegistry = Host()->GetRegistryManager())
      for (const char16_t* section : {u"Annotation\\Text", u"Keep Tool", u"Comments"})
        pRegistry->DeleteSection(section);
    return pPreview;
  }
  void TearDown() override {
    MarkupModuleFixture::TearDown();
    SetTextServiceFactories(nullptr, nullptr, nullptr, nullptr);
    CurrentFakeSelectTool() = nullptr;
    SetModuleFactory("TextAnnot", nullptr);
    SetModuleFactory("CommentAnnot", nullptr);
    SetModuleFactory("Toolbar", nullptr);
  }
  CPDE_TextAnnotModule* Notes() {
    return dynamic_cast<CPDE_TextAnnotModule*>(Host()->GetModuleByName("TextAnnot"));
  }
  CPDE_CommentAnnotModule* MarkupModule() { return GetCommentAnnotModule(Host(), nullptr); }
  // The description of the step Undo would take back.
  std::string TopUndoText() {
    auto* pUndo = dynamic_cast<CPDE_UndoImpl*>(Undo());
    CPDE_DocUndo* pStack = pUndo ? pUndo->GetStack(Doc(), 0) : nullptr;
    IPDE_UndoItem* pItem = pStack && pStack->Position() > 0 ? pStack->GetItem(pStack->Position() - 1) : nullptr;
    return pItem ? fvtest::U8(pItem->GetDescription()) : std::string();
  }
  int UndoSteps() {
    auto* pUndo = dynamic_cast<CPDE_UndoImpl*>(Undo());
    CPDE_DocUndo* pStack = pUndo ? pUndo->GetStack(Doc(), 0) : nullptr;
    return pStack ? pStack->Position() : 0;
  }
  static PDE_Point DeviceAt(IPDE_PageView* pView, float x, float y) {
    PDE_Point point;
    pView->PagePointToDevice(x, y, point.x, point.y);
    return point;
  }

  FakeTextSelectTool fake_;
};

// A page of 600 x 800 with three lines of Helvetica text and nothing else;
// with bKerned the first line's words stand apart by kerning in one TJ,
// without space characters, where they stood.
inline std::string TextPage(int pages = 1, const std::string& pageExtra = "", bool bKerned = false) {
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>"};
  std::string kids;
  for (int i = 0; i < pages; ++i)
    kids += std::to_string(4 + 2 * i) + " 0 R ";
  bodies.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  bodies.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  const std::string content =
      std::string(bKerned ? "BT /F1 12 Tf 72 700 Td [(The)-278(quick)-278(brown)-278(fox)-278(jumps)-278(over)-278(the)"
                            "-278(lazy)-278(dog.)] TJ ET\n"
                          : "BT /F1 12 Tf 72 700 Td (The quick brown fox jumps over the lazy dog.) Tj ET\n") +
      "BT /F1 12 Tf 72 680 Td (A second line of words to mark.) Tj ET\n"
      "BT /F1 12 Tf 72 660 Td (And a third one below them.) Tj ET\n";
  for (int i = 0; i < pages; ++i) {
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] " + pageExtra + " /Contents " +
                     std::to_string(5 + 2 * i) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
  }
  return fvtest::MakePdfBytes(bodies);
}

}  // namespace annottest
