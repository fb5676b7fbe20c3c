/*
 * Drives the editor as a user would and reads back what it produced. A test builds a PDF in memory
 * with AnnotPage, opens it with OpenDrawing, then sends mouse events given in page points, which
 * At turns into pixels of the current view. Results are read from the live annotation objects,
 * from the top of the undo stack, or from the saved file, which outside tools check. OpenDrawing
 * comes first, because the input helpers need an open view.
 */
#pragma once

// The editor with the drawing module on top of the comment machinery, and
// helpers to read what the drawn comments wrote.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <fstream>
#include <iterator>
#include <string>

#include "annot/drawing/CPDE_DrawingAnnotModule.h"
#include "annot/drawing/CPDE_DrawingToolBase.h"
#include "annot/tests/CommentToolsFixture.h"
#include "annot/tests/RenderCompare.h"
#include "api/IPDE_UndoItem.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Stream.h"
#include "testing/image_compare.h"
#include "testing/outside_tools.h"

namespace annottest {

class DrawingFixture : public MarkupModuleFixture {
 protected:
  // The editor with the drawing module (and the note and text-markup
  // modules) on the bytes; page 1 at 100 %.
  CPE_Preview* OpenDrawing(const std::string& bytes, const std::string& name = "drawing.pdf") {
    without_ = {"Square", "Circle",    "Line",      "Ink",       "Polygon",  "PolyLine",
                "Text",   "Highlight", "Underline", "StrikeOut", "Squiggly", "Caret"};
    // Registered before OpenDocument so the modules exist when the document opens; TearDown sets
    // the same three names back to null.
    SetModuleFactory("TextAnnot", &CPDE_TextAnnotModule::Create);
    SetModuleFactory("CommentAnnot", &CPDE_CommentAnnotModule::Create);
    SetModuleFactory("qle_drawingannot", &CPDE_DrawingAnnotModule::Create);
    CPE_Preview* pPreview = OpenDocument(bytes, name);
    // Tool settings stored by one test would otherwise carry over into the next.
    if (IReader_RegistryManager* pRegistry = Host()->GetRegistryManager())
      for (const char16_t* section :
           {u"Keep Tool", u"Annotation\\Square", u"Annotation\\Circle", u"Annot\\Line",
            u"Annot\\Arrow", u"Annotation\\Polygon", u"Annotation\\Polyline", u"Annotation\\Ink",
            u"Annotation\\Cloudy"})
        pRegistry->DeleteSection(section);
    return pPreview;
  }
  // The base class shuts down first, while the factories are still registered.
  void TearDown() override {
    MarkupModuleFixture::TearDown();
    SetModuleFactory("TextAnnot", nullptr);
    SetModuleFactory("CommentAnnot", nullptr);
    SetModuleFactory("qle_drawingannot", nullptr);
  }
  CPDE_DrawingAnnotModule* Drawing() { return GetDrawingAnnotModule(Host()); }

  // Mouse input through the page view's widget, page points of page 1.
  CPE_Preview* Preview() { return Frame()->GetActiveView()->GetPreview(); }
  void Use(int nTool) { Host()->SetCurrentTool(Drawing()->GetTool(nTool), 1, 0); }
  // The result holds only for the current zoom, so call it again after a zoom change. At 100 % a
  // pixel is 0.75 points: 18 points across the page are 24 pixels.
  PDE_Point At(float x, float y) {
    PDE_Point p;
    View()->PagePointToDevice(x, y, p.x, p.y);
    return p;
  }
  void Move(const PDE_Point& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    // A move has no button of its own, hence NoButton; the held ones go in buttons, which is how a
    // drag differs from hovering. sendEvent delivers at once, so the event can live on the stack.
    QMouseEvent move(QEvent::MouseMove, QPointF(p.x, p.y),
                     Preview()->mapToGlobal(QPointF(p.x, p.y)), Qt::NoButton, buttons, mods);
    QApplication::sendEvent(Preview(), &move);
  }
  // A left-button drag between device points.
  void DragDevice(const PDE_Point& a, const PDE_Point& b,
                  Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mousePress(Preview(), Qt::LeftButton, mods, QPoint(a.x, a.y));
    Move(b, Qt::LeftButton, mods);
    QTest::mouseRelease(Preview(), Qt::LeftButton, mods, QPoint(b.x, b.y), 20);
  }
  void Drag(float x0, float y0, float x1, float y1, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Both ends are converted before the press, so nothing the drag does to the view can shift its
    // target.
    DragDevice(At(x0, y0), At(x1, y1), mods);
  }
  void Click(float x, float y) {
    const PDE_Point p = At(x, y);
    QTest::mousePress(Preview(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y));
    QTest::mouseRelease(Preview(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y), 20);
  }
  void DoubleClick(float x, float y) {
    const PDE_Point p = At(x, y);
    QTest::mouseDClick(Preview(), Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y));
  }
  template <typename T>
  std::vector<T*> All() {
    // Keeps page order and skips annotations of other types. The pointers still belong to the
    // page.
    std::vector<T*> out;
    for (int i = 0; i < Page()->CountAnnots(); ++i)
      if (auto* p = dynamic_cast<T*>(Page()->GetAnnot(i))) out.push_back(p);
    return out;
  }
  // Saves the document: qpdf finds the file sound and poppler draws page 1
  // as we do.
  void ExpectSavedSoundAndDrawnAlike() {
    // The checks below read path_ from disk, so a failed save ends this helper; the calling test
    // still runs on.
    ASSERT_TRUE(Frame()->OnCommand(57603));
    const fvtest::ToolResult check = fvtest::QpdfCheck(path_);
    EXPECT_EQ(check.status, 0) << check.output;
    std::unique_ptr<CFX_DIBitmap> poppler = PopplerRender(path_, dir_.Child("poppler"));
    ASSERT_NE(poppler, nullptr);
    // Rendered at poppler's pixel size, so the two images can be compared directly.
    std::unique_ptr<CFX_DIBitmap> ours = OurRender(path_, poppler->GetWidth(), poppler->GetHeight());
    ASSERT_NE(ours, nullptr);
    EXPECT_TRUE(fvtest::ImagesAgree(*ours, *poppler));
    EXPECT_TRUE(fvtest::InkAgrees(*ours, *poppler));
  }
  std::string UndoText() {
    auto* pUndo = dynamic_cast<CPDE_UndoImpl*>(Undo());
    CPDE_DocUndo* pStack = pUndo ? pUndo->GetStack(Doc(), 0) : nullptr;
    // The step just before the position is the one Undo would take back: at position 2 that is
    // item 1. At position 0 the result is an empty string.
    IPDE_UndoItem* pItem =
        pStack && pStack->Position() > 0 ? pStack->GetItem(pStack->Position() - 1) : nullptr;
    return pItem ? fvtest::U8(pItem->GetDescription()) : std::string();
  }

  // The normal appearance's decoded content.
  static std::string Appearance(CPDE_Annot* pAnnot) {
    CPDF_Dictionary* pAP = pAnnot ? pAnnot->GetAnnotDict()->GetDict("AP") : nullptr;
    return Data(pAP ? pAP->GetStream("N") : nullptr);
  }
  static std::vector<float> Numbers(CPDF_Array* pArray) {
    std::vector<float> out;
    // A missing array gives an empty vector.
    for (DWORD i = 0; pArray && i < pArray->GetCount(); ++i) out.push_back(pArray->GetNumber(i));
    return out;
  }
  static std::vector<float> RectOf(CPDE_Annot* pAnnot) {
    // The order of a PDF "Rect": left, bottom, right, top. pAnnot must not be null here.
    const CFX_FloatRect r = pAnnot->GetAnnotRect();
    return {r.left, r.bottom, r.right, r.top};
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // can't be opened reads as empty.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

// One page of 600 x 800 holding the annotation bodies given (objects 4 on).
inline std::string AnnotPage(const std::vector<std::string>& annots) {
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>",
                                     "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"};
  std::string refs;
  // A body's object number is its index plus one: catalog 1, page tree 2, page 3. Two annotations
  // thus give "4 0 R 5 0 R ".
  for (size_t i = 0; i < annots.size(); ++i) refs += std::to_string(4 + i) + " 0 R ";
  bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [" + refs +
                   "] >>");
  // Must follow the page and keep the given order, or the references in "Annots" would point at
  // the wrong objects.
  for (const std::string& a : annots) bodies.push_back(a);
  return fvtest::MakePdfBytes(bodies);
}

}  // namespace annottest
