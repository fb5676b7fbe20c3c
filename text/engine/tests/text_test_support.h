#pragma once

// Test support for the text engine: a host with the core's "SystemHandle"
// module (and, when asked, a format-tools module listing installed fonts),
// an empty document, font maps over it, and variable texts laid out with
// Liberation Sans as font 0.

#include <memory>
#include <string>
#include <vector>

#include "app/core/CPE_AppImpl.h"
#include "engine/pdf/CPDF_Document.h"
#include "text/engine/CFX_Edit_Provider.h"
#include "text/engine/CFX_VariableText.h"
#include "text/engine/CPWL_FontMap.h"
#include "text/engine/IFX_Edit.h"
#include "text/engine/IFX_VariableText_Iterator.h"

namespace fvtest {

class TextTestHost {
 public:
  // knownFonts: the family names the format tools' installed-font list
  // knows; empty leaves the "Toolbar" module out.
  explicit TextTestHost(std::vector<std::string> knownFonts = {});
  ~TextTestHost();

  CPE_AppImpl& app() { return *app_; }
  CPDF_Document* doc() { return &doc_; }
  // A prepared font map of the document (owned by the caller).
  std::unique_ptr<CPWL_FontMap> MakeFontMap();

 private:
  CPDF_Document doc_;
  std::unique_ptr<CPE_AppImpl> app_;
};

// Liberation Sans Regular loaded from its installed file (process lifetime).
CFX_Font* LiberationSans();

// A variable text over a font map whose font 0 is Liberation Sans.
struct TestText {
  // plate: left, bottom, right, top in page coordinates.
  explicit TestText(TextTestHost& host, CFX_FloatRect plate = CFX_FloatRect(0, 0, 200, 100),
                    bool bRich = false);
  ~TestText();

  // Sets the text (with section props in rich text) and lays it all out.
  void Set(const CFX_WideString& text, const CFVT_SecProps* pSecProps = nullptr,
           const CFVT_WordProps* pWordProps = nullptr);
  // The characters of each line in logical order, "|" between lines and
  // "||" between sections; U+FFFE shows as "~".
  std::string Lines();
  // Width of a character in font 0 at the text's font size.
  float Advance(FX_WCHAR ch);

  std::unique_ptr<CPWL_FontMap> map;
  std::unique_ptr<CFX_Edit_Provider> provider;
  CFX_VariableText* vt = nullptr;
};

// An edit over a font map whose font 0 is Liberation Sans (10 points),
// initialised and laid out.
struct TestEdit {
  struct Options {
    CFX_FloatRect plate = CFX_FloatRect(0, 0, 200, 100);
    bool rich = false;
    bool multiLine = true;
    bool autoReturn = true;
    bool autoScroll = false;
    float fontSize = 10;
    // Font 0 is embedded (as a subset) when written into a document.
    bool embed = false;
  };
  explicit TestEdit(TextTestHost& host) : TestEdit(host, Options()) {}
  TestEdit(TextTestHost& host, const Options& options);
  ~TestEdit();

  IFX_Edit* operator->() { return edit; }
  // Types the characters one by one (CR or LF as a section break).
  void Type(const CFX_WideString& text);
  // The text as UTF-8, sections joined by "\r\n".
  std::string Text();

  std::unique_ptr<CPWL_FontMap> map;
  IFX_Edit* edit = nullptr;
};

// UTF-8 of a wide string.
std::string U8(const CFX_WideString& s);

// UTF-8 text of the words of a text in logical order.
std::string TextOf(CFX_VariableText* vt);

}  // namespace fvtest
