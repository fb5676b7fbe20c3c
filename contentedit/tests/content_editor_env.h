#pragma once

// Test support for content editing in the running editor: a started
// application with the modules content editing uses (format tools, text
// pages, annotations, the content-editing module), a code-built file open
// in a document window at 100 % on a single-page layout, and the input a
// user gives: presses at page points, typed text, keys and menu commands.

#include <string>
#include <vector>

#include "app/shell/tests/shell_test_env.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDE_CE_AddTextToolHandler;
class CPDE_CE_EditToolHandler;
class CPDE_CE_Module;
class CPE_AppImpl;
class CPE_DocViewImpl;
class CPE_Preview;
class IPDE_PEDocument;
class IPDE_PageView;

namespace cetest {

// A page of text in the standard fonts: each line is (font resource, size,
// x, y, text in PDF string syntax). Fonts: F1 Helvetica, F2 Times-Roman, F3
// Courier, F4 Helvetica-Bold (WinAnsiEncoding); F5 DejaVu Serif, a simple
// TrueType font with its program, when some line uses it.
struct TextLine {
  std::string font = "F1";
  float size = 12;
  float x = 72;
  float y = 700;
  std::string text;
  std::string color;  // "r g b rg" before the line, empty for black
};
struct TextPage {
  std::vector<TextLine> lines;
  std::string extra;  // more content operators after the lines
  std::string fonts;  // more entries of the page's font resources ("/F6 << ... >>")
  float width = 612;
  float height = 792;
  // Stored paragraph layout: "l,b,r,t;..." of the paragraph boxes and of
  // one chain of linked boxes (empty: none).
  std::string paraInfo;
  std::string paraLinks;
  int rotate = 0;
};
// One text object of a saved page, read back through the engine.
struct TextRun {
  std::string text;  // UTF-8
  std::string font;  // base font name
  float size = 0;
  float x = 0;
  float y = 0;
  uint32_t rgb = 0;  // 0xRRGGBB of the fill colour
  int mode = 0;
  float horzScale = 100;  // percent, from Tz and the text matrix
};
std::vector<TextRun> ReadRuns(const std::string& path, int page = 0);
std::string MakeTextPdf(const std::vector<TextPage>& pages);
// Helvetica lines of one paragraph, 14 points apart from y downwards.
TextPage Paragraph(const std::vector<std::string>& lines, float x = 72, float y = 700, float size = 12);

class ContentEditorTest : public fvtest::ShellTest {
 public:
  void SetUp() override;
  void TearDown() override;

  // Starts the program and opens the bytes as name; the page view of the
  // first page is shown whole.
  CPE_Preview* OpenPdf(const std::string& name, const std::string& bytes);
  CPE_AppImpl* Host() const;
  CPE_DocViewImpl* DocView() const;
  IPDE_PEDocument* Document() const;
  IPDE_PageView* PageView(int page = 0) const;
  CPDE_CE_Module* Module() const;
  CPDE_CE_EditToolHandler* EditTool() const;
  CPDE_CE_AddTextToolHandler* AddTextTool() const;
  // Edit > Edit Text and Images (Add Text).
  void ChooseEditTool();
  void ChooseAddTextTool();
  // A left press and release at a page point of the page.
  void ClickAt(float x, float y, int page = 0, Qt::KeyboardModifiers mods = Qt::NoModifier);
  void DoubleClickAt(float x, float y, int page = 0);
  // A left-button drag between two page points.
  void Drag(float x0, float y0, float x1, float y1, int page = 0);
  // Typed as a user types: one key event per character (LF is Return).
  void Type(const std::u16string& text);
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
  // Ends the open edit as a press on an empty spot of the page does.
  void ClickOutside(int page = 0);
  // File > Save; the path of the file.
  std::string Save();
  std::string SavedPath() const { return path_; }
  // pdftotext of the page: its lines without surrounding blanks, runs of
  // blanks made one space, empty lines left out, joined by LF.
  static std::string TextOf(const std::string& path, int page = 0);
  // The text the page's text page reads now.
  std::string PageText(int page = 0) const;
  // A command of the format panel after setting its value in the format
  // tools, as the panel does (size, line spacing, character spacing and
  // horizontal scaling take the value; the toggles ignore it).
  void PanelSize(float size);
  void PanelCommand(int nCmdId);
  void SetClipboard(const std::u16string& text);
  std::u16string Clipboard() const;
  // Edit > Select All; Undo and Redo of the document.
  void SelectAll();
  void Undo();
  void Redo();

  CPE_Preview* preview_ = nullptr;
  std::string path_;
};

}  // namespace cetest
