/*
 * Builds small PDF files in memory, opens them in the running editor, works it with mouse, keys
 * and commands, and reads the outcome back. MakeTextPdf gives the bytes, OpenPdf starts the
 * program on them and sets preview_ and path_, and the input methods then turn page points into
 * window positions and send events to preview_. Results come from two sides: PageText asks the
 * open document, while ReadRuns and TextOf parse a file, so they see an edit only once Save has
 * written it.
 */
#include "contentedit/tests/content_editor_env.h"

#include <QTest>

#include <QApplication>
#include <QClipboard>

#include <fstream>
#include <iterator>
#include <regex>

#include "annot/clipboard/CPDE_ClipboardModule.h"
#include "annot/framework/CPDE_AnnotModule.h"
#include "api/CReader_ToolbarHandler.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_Undo.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_TextPage.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/font_map_host.h"
#include "app/core/module_table.h"
#include "app/core/text_services_host.h"
#include "app/dialogs/common/CPDE_CMDlg_Module.h"
#include "app/dialogs/format/CPDE_FormatToolModule.h"
#include "app/dialogs/format/CPDE_TextSelModule.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "contentedit/tools/CPDE_CE_AddTextToolHandler.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/qt_string.h"
#include "print/text/CPDE_TextPageImpl.h"
#include "print/text/CPDE_TextSelectTool.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"
#include "text/engine/font_map_factory.h"

namespace cetest {

namespace {

constexpr UINT kEditTextCommand = 33353;
constexpr UINT kAddTextCommand = 33355;
constexpr UINT kSaveCommand = 57603;

// DejaVu Serif as a simple TrueType font of codes 32-126 with its whole
// program (font, descriptor, program), numbered from first; empty when the
// face is not installed.
std::vector<std::string> EmbeddedSerifObjects(size_t first) {
  CFX_FontMapper* mapper = CFX_FontMapper::Get();
  mapper->LoadInstalledFonts();
  const FX_SystemFontFace* face = mapper->GetFace(mapper->FindFamilyFace("DejaVu Serif", 0, 1));
  CFX_Font font;
  if (!face || !font.LoadFile(CFX_ByteString(face->filePath), face->faceIndex)) return {};
  std::ifstream in(face->filePath, std::ios::binary);
  const std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string widths;
  // Codes 32 to 126 are the same characters in WinAnsiEncoding and Unicode, so the code serves
  // directly for the glyph lookup. The loop writes 95 widths, as FirstChar 32 and LastChar 126
  // require.
  for (DWORD c = 32; c <= 126; ++c) widths += std::to_string(font.GetGlyphWidth(font.GetGlyphIndexFromUnicode(c))) + " ";
  FX_RECT box;
  font.GetBBox(box);
  // The font refers to first + 1 and the descriptor to first + 2, so the three bodies must stay in
  // the order font, descriptor, program. With first = 7 they are objects 7, 8 and 9.
  const std::string descriptor = "<< /Type /FontDescriptor /FontName /DEJAVU+DejaVuSerif /Flags 34 /FontBBox [" +
                                 std::to_string(box.left) + " " + std::to_string(box.bottom) + " " +
                                 std::to_string(box.right) + " " + std::to_string(box.top) +
                                 "] /ItalicAngle 0 /Ascent " + std::to_string(font.GetAscent()) + " /Descent " +
                                 std::to_string(font.GetDescent()) + " /CapHeight 729 /StemV 80 /FontFile2 " +
                                 std::to_string(first + 2) + " 0 R >>";
  return {"<< /Type /Font /Subtype /TrueType /BaseFont /DEJAVU+DejaVuSerif /FirstChar 32 /LastChar 126 /Widths [" +
              widths + "] /Encoding /WinAnsiEncoding /FontDescriptor " + std::to_string(first + 1) + " 0 R >>",
          descriptor,
          "<< /Length " + std::to_string(program.size()) + " /Length1 " + std::to_string(program.size()) +
              " >>\nstream\n" + program + "\nendstream"};
}

}  // namespace

std::string MakeTextPdf(const std::vector<TextPage>& pages) {
  // Body i becomes object i + 1: the catalog is 1 and the four fonts are 3 to 6. Slot 1, the page
  // tree, is empty until the page numbers are known, but must be held now because the catalog and
  // the pages refer to 2 0 R.
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                     "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
                                     "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >>",
                                     "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>",
                                     "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>"};
  std::string fonts = "/F1 3 0 R /F2 4 0 R /F3 5 0 R /F4 6 0 R";
  bool serif = false;
  for (const TextPage& page : pages)
    for (const TextLine& line : page.lines) serif = serif || line.font == "F5";
  if (serif) {
    fonts += " /F5 " + std::to_string(bodies.size() + 1) + " 0 R";
    for (std::string& body : EmbeddedSerifObjects(bodies.size() + 1)) bodies.push_back(std::move(body));
  }
  std::string kids;
  for (const TextPage& page : pages) {
    // Each page takes four numbers in a row. Without the serif font the first page is object 7,
    // its contents 8 and its layout slots 9 and 10, so a second page is 11.
    const size_t pageObj = bodies.size() + 1;  // then contents, layout info, links
    kids += std::to_string(pageObj) + " 0 R ";
    char box[64];
    std::snprintf(box, sizeof box, "[0 0 %g %g]", page.width, page.height);
    std::string layout;
    if (!page.paraInfo.empty()) layout += " /xmlParaInfo " + std::to_string(pageObj + 2) + " 0 R";
    if (!page.paraLinks.empty()) layout += " /xmlParaLinks " + std::to_string(pageObj + 3) + " 0 R";
    if (page.rotate) layout += " /Rotate " + std::to_string(page.rotate);
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox " + std::string(box) + " /Contents " +
                     std::to_string(pageObj + 1) +
                     " 0 R /Resources << /Font << " + fonts + " " + page.fonts + " >> >>" + layout + " >>");
    std::string content;
    for (const TextLine& line : page.lines) {
      char head[128];
      std::snprintf(head, sizeof head, "BT /%s %g Tf %g %g Td ", line.font.c_str(), line.size, line.x, line.y);
      // The text goes between the parentheses as it stands, so the caller must escape a backslash
      // or an unpaired parenthesis. A default line with the text One becomes BT /F1 12 Tf 72 700
      // Td (One) Tj ET.
      content += (line.color.empty() ? std::string() : line.color + " ") + head + "(" + line.text + ") Tj ET\n";
    }
    content += page.extra;
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    auto xml = [](const std::string& root, const std::string& child, const std::string& rects) {
      const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><" + root + "><" + child + " Rect=\"" +
                               rects + "\"/></" + root + ">";
      return "<< /SubType /XML /Type /" + root + " /Length " + std::to_string(text.size()) + " >>\nstream\n" + text +
             "\nendstream";
    };
    // Objects are numbered in the order pushed: keep both slots.
    bodies.push_back(page.paraInfo.empty() ? "null" : xml("xmlParaInfo", "RectsInfo", page.paraInfo));
    bodies.push_back(page.paraLinks.empty() ? "null" : xml("xmlParaLinks", "AllRectInfo", page.paraLinks));
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  return fvtest::MakePdfBytes(bodies);
}

TextPage Paragraph(const std::vector<std::string>& lines, float x, float y, float size) {
  TextPage page;
  for (size_t i = 0; i < lines.size(); ++i) {
    TextLine line;
    line.size = size;
    line.x = x;
    // Baselines are 1.2 times the size apart, counted from the first line so that rounding does
    // not add up. With y = 700 and size 12 they are 700, 685.6 and 671.2.
    line.y = y - static_cast<float>(i) * size * 1.2f;
    line.text = lines[i];
    page.lines.push_back(line);
  }
  return page;
}

void ContentEditorTest::SetUp() {
  // The factories are set through free functions, not on this object, so they last until TearDown
  // takes them back. They are in place before OpenPdf starts the program.
  ShellTest::SetUp();
  platform::InstallKeyStateTracker();
  SetFontMapFactory(&CreateDocumentFontMap, &DestroyDocumentFontMap);
  SetModuleFactory("CommnCtrls", &CPDE_CMDlg_Module::Create);
  SetModuleFactory("Toolbar", &CPDE_FormatToolModule::Create);
  SetModuleFactory("Select Text", &CPDE_TextSelModule::Create);
  SetModuleFactory("Clipboard", &CPDE_ClipboardModule::Create);
  SetModuleFactory("BaseAnnot", &CPDE_AnnotModule::Create);
  SetModuleFactory("EditContent", &CPDE_CE_Module::Create);
  SetTextServiceFactories(&CPDE_TextPageImpl::CreateTextPage, &CPDE_TextSelectTool::Create, nullptr, nullptr);
}

void ContentEditorTest::TearDown() {
  // The base fixture ends while the factories are still registered. The names below must match
  // those in SetUp, since one left out would stay registered for the next test in the process.
  ShellTest::TearDown();
  SetTextServiceFactories(nullptr, nullptr, nullptr, nullptr);
  for (const char* name : {"CommnCtrls", "Toolbar", "Select Text", "Clipboard", "BaseAnnot", "EditContent"})
    SetModuleFactory(name, nullptr);
  SetFontMapFactory(nullptr, nullptr);
}

CPE_Preview* ContentEditorTest::OpenPdf(const std::string& name, const std::string& bytes) {
  Start();
  // path_ is set before the file is opened, so it names the file even on failure. Null is returned
  // then and preview_ keeps its earlier value, so check the result before sending input.
  path_ = WriteFile(name, bytes);
  if (!app_->OpenDocumentFile(fvtest::W(path_))) return nullptr;
  preview_ = Frame()->GetActiveView()->GetPreview();
  // At 96 dots per inch a page of 612 by 792 points measures 816 by 1056 pixels, which fits this
  // window.
  preview_->resize(900, 1100);
  preview_->ChangeLayoutMode(0);
  preview_->ApplyZoom(1, 1.0);
  preview_->FinishRendering();
  return preview_;
}

// The accessors from here on follow their pointers unchecked, so OpenPdf must have succeeded
// before they are used.
CPE_AppImpl* ContentEditorTest::Host() const { return app_->GetHost(); }

CPE_DocViewImpl* ContentEditorTest::DocView() const { return Frame()->GetActiveView()->GetDocViewImpl(); }

IPDE_PEDocument* ContentEditorTest::Document() const { return Host()->GetActiveDocument(); }

IPDE_PageView* ContentEditorTest::PageView(int page) const { return DocView()->GetPageView(page); }

CPDE_CE_Module* ContentEditorTest::Module() const { return GetCEModule(Host()); }

CPDE_CE_EditToolHandler* ContentEditorTest::EditTool() const { return Module()->GetEditTool(); }

CPDE_CE_AddTextToolHandler* ContentEditorTest::AddTextTool() const { return Module()->GetAddTextTool(); }

void ContentEditorTest::ChooseEditTool() { Frame()->OnCommand(kEditTextCommand); }

void ContentEditorTest::ChooseAddTextTool() { Frame()->OnCommand(kAddTextCommand); }

void ContentEditorTest::ClickAt(float x, float y, int page, Qt::KeyboardModifiers mods) {
  // Going to the page comes before the conversion, because scrolling changes where a page point
  // lies in the window. Drag and DoubleClickAt have no such step, so they need the page in view
  // already.
  preview_->GoToPage(page, 1);
  preview_->FinishRendering();
  int dx = 0, dy = 0;
  PageView(page)->PagePointToDevice(x, y, dx, dy);
  QTest::mouseClick(preview_, Qt::LeftButton, mods, QPoint(dx, dy));
  fvtest::RunEvents(1);
}

void ContentEditorTest::Drag(float x0, float y0, float x1, float y1, int page) {
  int ax = 0, ay = 0, bx = 0, by = 0;
  PageView(page)->PagePointToDevice(x0, y0, ax, ay);
  PageView(page)->PagePointToDevice(x1, y1, bx, by);
  auto move = [&](int x, int y) {
    QMouseEvent event(QEvent::MouseMove, QPointF(x, y), preview_->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(preview_, &event);
  };
  move(ax, ay);
  QTest::mousePress(preview_, Qt::LeftButton, Qt::NoModifier, QPoint(ax, ay));
  // Four moves in whole pixels. Multiplying before dividing makes the last one land exactly on the
  // end point: from 100 to 110 the steps are 102, 105, 107 and 110.
  for (int step = 1; step <= 4; ++step) move(ax + (bx - ax) * step / 4, ay + (by - ay) * step / 4);
  QTest::mouseRelease(preview_, Qt::LeftButton, Qt::NoModifier, QPoint(bx, by));
  fvtest::RunEvents(1);
}

void ContentEditorTest::DoubleClickAt(float x, float y, int page) {
  int dx = 0, dy = 0;
  PageView(page)->PagePointToDevice(x, y, dx, dy);
  QTest::mouseDClick(preview_, Qt::LeftButton, Qt::NoModifier, QPoint(dx, dy));
  fvtest::RunEvents(1);
}

void ContentEditorTest::Type(const std::u16string& text) {
  preview_->setFocus();
  for (char16_t ch : text) {
    if (ch == u'\n') {
      QTest::keyClick(preview_, Qt::Key_Return);
      continue;
    }
    const QString s(QChar(static_cast<ushort>(ch)));
    // The key code is 0 and the character travels only in the event's text. The loop goes by
    // UTF-16 units, so a character above U+FFFF arrives as two presses.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, s);
    QApplication::sendEvent(preview_, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, s);
    QApplication::sendEvent(preview_, &release);
  }
  fvtest::RunEvents(1);
}

void ContentEditorTest::Key(Qt::Key key, Qt::KeyboardModifiers mods) {
  preview_->setFocus();
  QTest::keyClick(preview_, key, mods);
  fvtest::RunEvents(1);
}

// Default lines start at x = 72, which leaves this corner near the page origin empty. A test that
// puts content there needs another spot.
void ContentEditorTest::ClickOutside(int page) { ClickAt(5, 5, page); }

std::string ContentEditorTest::Save() {
  Frame()->OnCommand(kSaveCommand);
  fvtest::RunEvents(1);
  return path_;
}

std::string ContentEditorTest::TextOf(const std::string& path, int page) {
  // pdftotext counts pages from 1, and the same number as first and last limits it to one page.
  const std::string p = std::to_string(page + 1);
  const fvtest::ToolResult r = fvtest::RunTool({"pdftotext", "-f", p, "-l", p, path, "-"});
  std::string out;
  std::string line;
  auto flush = [&]() {
    // pdftotext ends a page with a form feed, which counts as a blank here, so a line holding
    // nothing else is dropped.
    line = std::regex_replace(line, std::regex("[ \\t\\f\\r]+"), " ");
    while (!line.empty() && line.front() == ' ') line.erase(line.begin());
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty()) out += (out.empty() ? "" : "\n") + line;
    line.clear();
  };
  for (char c : r.output) {
    if (c == '\n')
      flush();
    else
      line += c;
  }
  // The output may end without a line feed, so the rest is flushed here; an empty rest adds
  // nothing.
  flush();
  return out;
}

std::vector<TextRun> ReadRuns(const std::string& path, int page) {
  std::vector<TextRun> runs;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CPDF_Parser parser;
  // A parse error, a missing page and a failed load all return an empty list, just as a page
  // without text does, so an empty result alone does not prove that the file was read.
  if (parser.StartParse(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()) != 0) return runs;
  CPDF_Document* pDoc = parser.GetDocument();
  CPDF_Dictionary* pDict = pDoc ? pDoc->GetPage(page) : nullptr;
  if (!pDict) return runs;
  CPDF_Page pdfPage;
  if (!pdfPage.Load(pDoc, pDict)) return runs;
  pdfPage.ParseContent();
  for (FX_POSITION pos = pdfPage.GetFirstObjectPosition(); pos;) {
    CPDF_PageObject* pObj = pdfPage.GetNextObject(pos);
    if (!pObj || pObj->GetType() != PDFPAGE_TEXT) continue;
    auto* pText = static_cast<CPDF_TextObject*>(pObj);
    TextRun run;
    CPDF_Font* pFont = pText->GetFont();
    CFX_WideString text;
    // Kerning entries stand among the codes but are spacing, not characters. Without a font no
    // code can be mapped and the text stays empty.
    for (DWORD code : pText->GetCharCodes())
      if (code != PDF_TEXT_KERNING && pFont) text += pFont->UnicodeFromCharCode(code);
    run.text = fvtest::U8(text);
    run.font = pFont ? std::string(pFont->GetBaseFont().c_str()) : std::string();
    // The size takes in the vertical scale of the text matrix: a font size of 1 under a scale of
    // 12 reads as 12.
    run.size = pText->GetFontSize() * (pText->m_TextState.GetMatrix() ? pText->m_TextState.GetMatrix()[3] : 1);
    run.x = pText->m_PosX;
    run.y = pText->m_PosY;
    if (const CPDF_Color* pColor = pText->m_ColorState.GetFillColor()) run.rgb = pColor->GetARGB() & 0xFFFFFF;
    run.mode = pText->m_TextState.GetObject() ? pText->m_TextState->m_TextMode : 0;
    const float* m = pText->m_TextState.GetMatrix();
    const float tz = pText->m_TextState.GetObject() ? pText->m_TextState->m_HorzScale : 1.0f;
    // Both ways of narrowing text count: a scale of 0.8 with an even matrix gives 80, and so does
    // a scale of 1 with a matrix of 9.6 across and 12 up. A vertical entry of 0 would divide by
    // zero, so the matrix is then ignored.
    run.horzScale = 100 * tz * (m && m[3] != 0 ? m[0] / m[3] : 1.0f);
    runs.push_back(run);
  }
  return runs;
}

std::string ContentEditorTest::PageText(int page) const {
  IReader_TextPage* pText = Document()->GetTextPage(page);
  if (!pText) return std::string();
  const CFX_WideString all = pText->GetPageText(0, pText->CountChars());
  // Line breaks become single spaces too, but a space at either end stays, unlike in TextOf.
  return std::regex_replace(fvtest::U8(all), std::regex("\\s+"), " ");
}

void ContentEditorTest::PanelSize(float size) {
  // The value goes in before the command, because the command carries only its id. 3339 is the
  // panel's kSizeCommand in CFormatDlg.cpp.
  if (IPDE_FormatTools* pTools = GetFormatTools(Host())) pTools->SetFontSize(size);
  PanelCommand(3339);
}

void ContentEditorTest::PanelCommand(int nCmdId) {
  IPDE_FormatTools* pTools = GetFormatTools(Host());
  if (CReader_ToolbarHandler* pHandler = pTools ? pTools->GetToolbarHandler() : nullptr) pHandler->OnCommand(nCmdId);
  fvtest::RunEvents(1);
}

void ContentEditorTest::SetClipboard(const std::u16string& text) {
  QApplication::clipboard()->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

std::u16string ContentEditorTest::Clipboard() const {
  return QApplication::clipboard()->text().toStdU16String();
}

void ContentEditorTest::SelectAll() { Frame()->OnCommand(57642); }
void ContentEditorTest::Undo() {
  // This calls the undo service directly, not a menu command; without the service only the waiting
  // events run.
  if (IPDE_Undo* pUndo = GetUndo(Host())) pUndo->Undo(Document());
  fvtest::RunEvents(1);
}

void ContentEditorTest::Redo() {
  if (IPDE_Undo* pUndo = GetUndo(Host())) pUndo->Redo(Document());
  fvtest::RunEvents(1);
}

}  // namespace cetest
