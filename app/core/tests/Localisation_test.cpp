#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "api/IPDE_StringProvider.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/core/tests/core_test_env.h"
#include "engine/core/CXML_Element.h"

namespace {

const char kLanguageXml[] =
    "<Lang>"
    "<Quillon><Strings>"
    "<s id=\"5238\" text=\"Folivane FR\"/>"
    "<s id=\"100\" text=\"Ouvrir\\nOuvre un fichier\"/>"
    "<s id=\"101\" text=\"A\\tB\\nC\"/>"
    "<s id=\"102\" text=\"C:\\x\\n\"/>"
    "</Strings>"
    "<Menus><m id=\"128\" text=\"Top\"><popup id=\"128|0\" text=\"&amp;Fichier\">"
    "<i id=\"57601\" text=\"&amp;Ouvrir\"/></popup></m></Menus>"
    "</Quillon>"
    "<PageOrganizer_DLL><Strings><s id=\"7\" text=\"Pages\"/></Strings></PageOrganizer_DLL>"
    "</Lang>";

// The built-in English tables the UI layer would supply.
BOOL EnglishStrings(const CFX_ByteString& section, UINT id, CFX_WideString* text) {
  static const std::map<std::pair<std::string, UINT>, std::u16string> table = {
      {{"Quillon", 100}, u"Open\nOpens a file"},
      {{"Quillon", 200}, u"Close"},
      {{"Quillon", 5238}, u"Folivane"},
      {{"PageOrganizer_DLL", 8}, u"Rotate"},
  };
  auto it = table.find({section.c_str(), id});
  if (it == table.end())
    return FALSE;
  *text = CFX_WideString(it->second);
  return TRUE;
}

class MessageRecorder : public IReader_UIMgr {
 public:
  int ShowMessageBox(const FX_WCHAR*, UINT nStyle, CFX_WideString, void*, PDE_Value,
                     HWND) override {
    ++m_nShown;
    m_nStyle = nStyle;
    return 1;
  }
  int m_nShown = 0;
  UINT m_nStyle = 0;
};

class LocalisationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAppRegistryNames(u"Corvalis", u"Folivane");
    auto ui = std::make_unique<MessageRecorder>();
    ui_ = ui.get();
    app_ = std::make_unique<CPE_AppImpl>(std::move(ui));
    SetHostApp(app_.get());
    SetResourceStringLoader(&EnglishStrings);
  }
  void TearDown() override {
    SetHostApp(nullptr);
    app_.reset();
  }

  void SetLangId(const FX_WCHAR* text) {
    app_->GetRegistryManager()->WriteString(u"CmnSettings\\Lan", u"lang_id", text);
  }
  CFX_WideString StoredLangId() {
    CFX_WideString text;
    return app_->GetRegistryManager()->GetString(text, u"CmnSettings\\Lan", u"lang_id", nullptr);
  }
  std::string FrenchFile() const { return env_.ProgramDir() + "/lang/fr_fr/lang_fr_fr.xml"; }

  fvtest::CoreTestEnv env_;
  std::unique_ptr<CPE_AppImpl> app_;
  MessageRecorder* ui_ = nullptr;
};

TEST_F(LocalisationTest, NoLanguageId_UsesBuiltInTexts) {
  fvtest::WriteEncipheredFile(FrenchFile(), kLanguageXml, "Orbelk7Qaxun");
  InitLanguage();
  EXPECT_EQ(GetLanguageDocument(), nullptr);
  EXPECT_EQ(LoadLangString("Quillon", 5238), u"Folivane");
  EXPECT_EQ(StoredLangId(), u"0d");
}

TEST_F(LocalisationTest, LanguageFile_SuppliesTextsAndFallsBackToEnglish) {
  fvtest::WriteEncipheredFile(FrenchFile(), kLanguageXml, "Orbelk7Qaxun");
  SetLangId(u"13d");
  InitLanguage();
  ASSERT_NE(GetLanguageDocument(), nullptr);
  EXPECT_EQ(GetCurrentLanguageId(), 13);
  EXPECT_EQ(LoadLangString("Quillon", 5238), u"Folivane FR");
  EXPECT_EQ(LoadLangString("PageOrganizer_DLL", 7), u"Pages");
  // Not in the language file: the module's table, then the application's.
  EXPECT_EQ(LoadLangString("PageOrganizer_DLL", 8), u"Rotate");
  EXPECT_EQ(LoadLangString("PageOrganizer_DLL", 200), u"Close");
  EXPECT_EQ(LoadLangString("Quillon", 99999), u"");

  struct Provider : IPDE_StringProvider {
    BOOL LoadString(UINT nId, CFX_WideString& text) override {
      text = nId == 9 ? u"from module" : u"";
      return nId == 9;
    }
  } provider;
  CFX_WideString text;
  EXPECT_EQ(LoadLangStringEx(text, &provider, "PageOrganizer_DLL", 9), u"from module");
  EXPECT_EQ(LoadLangStringEx(text, &provider, "PageOrganizer_DLL", 7), u"Pages");

  EXPECT_EQ(app_->LoadLangStringPart(text, "Quillon", 100, 0), u"Ouvrir");
  EXPECT_EQ(app_->LoadLangStringPart(text, "Quillon", 100, 1), u"Ouvre un fichier");
  EXPECT_EQ(app_->LoadLangStringPart(text, "Quillon", 200, 1), u"Close");

  EXPECT_EQ(LookupLangEntry(GetLanguageDocument(), "Quillon", "Menus", u"128", u"57601", "text"),
            u"&Ouvrir");
  EXPECT_EQ(LookupLangEntry(GetLanguageDocument(), "Quillon", "Menus", u"128", u"", "text"),
            u"Top");
}

TEST_F(LocalisationTest, KeyPhrase_IsBuiltInAndNoSettingChangesIt) {
  EXPECT_EQ(GetLanguageFileKey(), "Orbelk7Qaxun");
  EXPECT_EQ(GetCustomProfileKey(), "Halvard Mosaic Tongue Parcel 7");
  // A stored value of that name is not a key: the file of the built-in
  // phrase still loads.
  app_->GetRegistryManager()->WriteString(u"CmnSettings\\Lan", u"LangFileKey", u"OtherKey42");
  fvtest::WriteEncipheredFile(FrenchFile(), kLanguageXml, "Orbelk7Qaxun");
  SetLangId(u"13d");
  InitLanguage();
  ASSERT_NE(GetLanguageDocument(), nullptr);
  EXPECT_EQ(LoadLangString("Quillon", 5238), u"Folivane FR");
}

TEST_F(LocalisationTest, WrongKeyOrGarbage_GivesNoDocument) {
  fvtest::WriteEncipheredFile(FrenchFile(), kLanguageXml, "NotTheKey");
  SetLangId(u"13d");
  InitLanguage();
  EXPECT_EQ(GetLanguageDocument(), nullptr);
  EXPECT_EQ(LoadLangString("Quillon", 5238), u"Folivane");
}

TEST_F(LocalisationTest, MissingSecondSetFile_TellsTheUserAndResetsTheId) {
  SetLangId(u"49111d");
  InitLanguage();
  EXPECT_EQ(ui_->m_nShown, 1);
  EXPECT_EQ(ui_->m_nStyle, 64u);
  EXPECT_EQ(StoredLangId(), u"0d");
  EXPECT_EQ(GetLanguageDocument(), nullptr);
}

TEST_F(LocalisationTest, Unescape_StopsAtAnUnknownEscape) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"A\\tB\\nC", u"A\tB\nC"},
      {u"C:\\x\\n", u"C:\\x\\n"},
      {u"end\\", u"end\\"},
      {u"\\n\\n", u"\n\n"},
      {u"plain", u"plain"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UnescapeLangText(c.first), c.second);
}

TEST_F(LocalisationTest, DialogEntries_AllAttribAndTheSelfFlag) {
  const char xml[] =
      "<L><Quillon><Dialogs>"
      "<d id=\"IDD_ABOUT\" text=\"About\" left=\"0\" top=\"0\" width=\"300\" height=\"200\">"
      "<g><c id=\"1\" text=\"OK\" left=\"10\" top=\"170\" width=\"60\" height=\"20\"/></g>"
      "<c id=\"0\" text=\"Zero\"/>"
      "</d></Dialogs></Quillon></L>";
  std::unique_ptr<CXML_Element> root(CXML_Element::Parse(xml, sizeof(xml) - 1));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(LookupLangEntry(root.get(), "Quillon", "Dialogs", u"idd_about", u"1", "All Attrib"),
            u"OK|||10|||170|||60|||20|||");
  EXPECT_EQ(LookupLangEntry(root.get(), "Quillon", "Dialogs", u"IDD_ABOUT", u"0", "text"), u"Zero");
  SetLangSelfFlag(true);
  EXPECT_EQ(LookupLangEntry(root.get(), "Quillon", "Dialogs", u"IDD_ABOUT", u"0", "All Attrib"),
            u"About|||0|||0|||300|||200|||");
  SetLangSelfFlag(false);
  EXPECT_TRUE(
      LookupLangEntry(root.get(), "Quillon", "", u"IDD_ABOUT", u"", "text").IsEmpty());
  EXPECT_TRUE(
      LookupLangEntry(root.get(), "quillon", "Dialogs", u"IDD_ABOUT", u"", "text").IsEmpty());
}

TEST_F(LocalisationTest, LanguageTable_CodesAndFiles) {
  EXPECT_EQ(CountLanguages(), 76);
  EXPECT_EQ(GetLanguageFileName(10), u"lang_en_us.xml");
  EXPECT_EQ(GetLanguageFileName(49111), u"mts_lang_en_us.xml");
  EXPECT_EQ(GetLanguageCode(49139), u"es_la");
  EXPECT_EQ(GetLanguageCode(500), u"en_us");
  EXPECT_TRUE(GetLanguageFileName(39).IsEmpty());
  EXPECT_EQ(BuildLanguageFilePath(10),
            CFX_WideString::FromUTF8(env_.ProgramDir() + "/lang/en_us/lang_en_us.xml"));
}

}  // namespace
