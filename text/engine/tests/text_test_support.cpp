/*
 * Sets up the application, fonts and texts that the text tests run on, and turns laid-out text
 * back into strings they can compare. A TextTestHost registers module factories and then loads the
 * application from them. Its font maps feed TestText and TestEdit, which both add Liberation Sans
 * first so that it becomes font 0. The factory table and the known font names are shared by the
 * whole process, so two hosts must not overlap: the end of one clears both for the other. Texts
 * and edits are declared after their host and so destroyed before it.
 */
#include "text/engine/tests/text_test_support.h"

#include <gtest/gtest.h>

#include "api/IPDE_SysFont.h"
#include "api/IPDE_Toolbar.h"
#include "app/core/CPDE_SysHandleModule.h"
#include "app/core/module_table.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_FontMapper.h"

namespace fvtest {

namespace {

std::vector<std::string> g_known_fonts;

class FakeSysFont : public IPDE_SysFont {
 public:
  // The match is exact and case-sensitive on the UTF-8 bytes: with "Arial" listed, "arial" is
  // unknown.
  bool IsKnownFont(const CFX_WideString& faceName) override {
    const std::string name = faceName.UTF8Encode().ToStdString();
    for (const std::string& known : g_known_fonts) {
      if (known == name)
        return true;
    }
    return false;
  }
};

class FakeToolbarModule : public IPDE_Module, public IPDE_ToolbarAccess, public IPDE_Toolbar {
 public:
  int Initialize(HINSTANCE, IPDE_App*) override { return 1; }
  // Works only because MakeToolbar allocates the module with new; the toolbar and font pointers
  // handed out end here too.
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "Toolbar"; }
  IPDE_Toolbar* GetToolbar() override { return this; }
  IPDE_SysFont* GetSysFont() override { return &sys_font_; }

 private:
  FakeSysFont sys_font_;
};

IPDE_Module* MakeToolbar(HINSTANCE, IPDE_App*) { return new FakeToolbarModule(); }

}  // namespace

TextTestHost::TextTestHost(std::vector<std::string> knownFonts) {
  g_known_fonts = std::move(knownFonts);
  doc_.CreateNewDoc();
  // Drops factories left from earlier, so that LoadModules sees just the ones set below.
  ClearModuleFactories();
  SetModuleFactory("SystemHandle", &CPDE_SysHandleModule::Create);
  if (!g_known_fonts.empty())
    SetModuleFactory("Toolbar", &MakeToolbar);
  app_ = std::make_unique<CPE_AppImpl>();
  app_->LoadModules();
}

TextTestHost::~TextTestHost() {
  app_->ReleaseAll();
  app_.reset();
  ClearModuleFactories();
  // Leaves "SystemHandle" registered for code that runs after this host, without the fake toolbar.
  SetModuleFactory("SystemHandle", &CPDE_SysHandleModule::Create);
  g_known_fonts.clear();
}

std::unique_ptr<CPWL_FontMap> TextTestHost::MakeFontMap() {
  auto map = std::make_unique<CPWL_FontMap>(app_.get(), &doc_);
  map->InitSystemFonts();
  return map;
}

CFX_Font* LiberationSans() {
  // Loaded on the first call and never deleted, so font maps may keep the pointer. If loading
  // fails, the test that made this first call is marked failed, and later calls return the same
  // unloaded font without another report.
  static CFX_Font* font = [] {
    auto* f = new CFX_Font();
    CFX_FontMapper* mapper = CFX_FontMapper::Get();
    const FX_SystemFontFace* face =
        mapper->GetFace(mapper->FindFamilyFace("Liberation Sans", 0, 1));
    if (!face || !f->LoadFile(CFX_ByteString(face->filePath), face->faceIndex))
      ADD_FAILURE() << "Liberation Sans is not installed (package fonts-liberation2)";
    return f;
  }();
  return font;
}

TestText::TestText(TextTestHost& host, CFX_FloatRect plate, bool bRich) {
  map = host.MakeFontMap();
  const int index = map->AddFontByFXFont(LiberationSans(), "Liberation Sans", 0, 0);
  // Advance and the width checks ask for font 0, so any other index would measure the wrong font.
  EXPECT_EQ(index, 0);
  provider = std::make_unique<CFX_Edit_Provider>(map.get());
  vt = static_cast<CFX_VariableText*>(IFX_VariableText::NewVariableText());
  vt->SetProvider(provider.get());
  vt->SetPlateRect(plate);
  vt->SetFontSize(10);
  vt->SetRichText(bRich);
  vt->GetIterator();
}

// Runs before the members are destroyed, so the provider and font map still exist while the text
// is deleted.
TestText::~TestText() { IFX_VariableText::DelVariableText(vt); }

void TestText::Set(const CFX_WideString& text, const CFVT_SecProps* pSecProps,
                   const CFVT_WordProps* pWordProps) {
  vt->Initialize();
  vt->SetText(text, 1, pSecProps, pWordProps);
  vt->RearrangeAll();
}

std::string TestText::Lines() {
  std::string out;
  for (int32_t s = 0; s < vt->CountSections(); ++s) {
    CFX_Section* section = vt->GetSection(s);
    if (s > 0)
      out += "||";
    for (int32_t l = 0; l < section->m_LineArray.GetSize(); ++l) {
      if (l > 0)
        out += "|";
      const CFVT_LineInfo& line = section->m_LineArray.GetAt(l)->m_LineInfo;
      CFX_WideString chars;
      // Both word indices are inclusive. A negative first index ends the loop at once, so an empty
      // section adds nothing between its separators, as in "def||||gh".
      for (int32_t w = line.nBeginWordIndex; w >= 0 && w <= line.nEndWordIndex; ++w) {
        const FX_WCHAR ch = section->m_WordArray.GetAt(w)->Word;
        chars += ch == 0xFFFE ? u'~' : ch;
      }
      out += chars.UTF8Encode().ToStdString();
    }
  }
  return out;
}

float TestText::Advance(FX_WCHAR ch) {
  // Widths are in thousandths of the font size: 'a' is 556, which at size 10 gives 5.56.
  return static_cast<float>(provider->GetCharWidth(0, ch, 0)) * vt->GetFontSize() * 0.001f;
}

std::string TextOf(CFX_VariableText* vt) {
  CFX_WideString text;
  for (int32_t s = 0; s < vt->CountSections(); ++s) {
    if (s > 0)
      text += u'\n';
    // Reads the words and not the lines, so wrapping doesn't show: "ab|cd" from Lines is "abcd"
    // here.
    const CFVT_WordArray& words = vt->GetSection(s)->m_WordArray;
    for (int32_t w = 0; w < words.GetSize(); ++w)
      text += static_cast<FX_WCHAR>(words.GetAt(w)->Word);
  }
  return text.UTF8Encode().ToStdString();
}

TestEdit::TestEdit(TextTestHost& host, const Options& options) {
  map = host.MakeFontMap();
  EXPECT_EQ(map->AddFontByFXFont(LiberationSans(), "Liberation Sans", 0, options.embed), 0);
  edit = IFX_Edit::NewEdit();
  edit->SetFontMap(map.get(), 0);
  edit->SetFontSize(options.fontSize, 0);
  edit->SetRichText(options.rich, 0);
  edit->SetMultiLine(options.multiLine, 0);
  edit->SetAutoReturn(options.autoReturn, 0);
  edit->SetAutoScroll(options.autoScroll, 0);
  edit->SetPlateRect(options.plate, 0);
  edit->Initialize();
  edit->Paint();
}

TestEdit::~TestEdit() { IFX_Edit::DelEdit(edit); }

void TestEdit::Type(const CFX_WideString& text) {
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    const FX_WCHAR ch = text.GetAt(i);
    // CR and LF each insert a return, so "\r\n" typed here makes two.
    if (ch == u'\r' || ch == u'\n')
      edit->InsertReturn();
    else
      edit->InsertWord(ch);
  }
}

std::string TestEdit::Text() { return U8(edit->GetText()); }

std::string U8(const CFX_WideString& s) { return s.UTF8Encode().ToStdString(); }

}  // namespace fvtest
