/*
 * Checks where the user interface texts come from: a language file found in a folder, or the
 * built-in English texts. A test writes its files into a temporary folder and then calls Load,
 * since the folder is searched at that moment. String lookups fall back to the built-in text
 * number by number, while dialog texts exist only in a language file. Relabelling runs against a
 * small fake window tree whose handles are plain numbers.
 */
#include "printer/core/CFXC_Language.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "testing/ScopedTempDir.h"
#include "printer/core/tests/private_folders.h"

namespace {

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Holds an empty text, escapes kept as a backslash and a letter, and controls at different depths.
// The literals are split after \x9C and \x96 because the next letters, b and f, would otherwise be
// read as further hex digits.
const char kGermanFile[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Language>\n"
    " <Strings>\n"
    "  <String id=\"2226\" text=\"Benutzerdefiniert\"/>\n"
    "  <String id=\"2238\" text=\"\"/>\n"
    "  <String id=\"3210\" text=\"Zeile eins\\nZeile\\tzwei\"/>\n"
    " </Strings>\n"
    " <Dialogs>\n"
    "  <Dialog id=\"1700\" text=\"Allgemein\">\n"
    "   <Group id=\"1701\" text=\"Standardordner\">\n"
    "    <Control id=\"1704\" text=\"\xC3\x9C" "berschreiben\"/>\n"
    "   </Group>\n"
    "   <Group id=\"1720\" text=\"Zweite\">\n"
    "    <Control id=\"1705\" text=\"Unerreichbar\"/>\n"
    "   </Group>\n"
    "   <Control id=\"1706\" text=\"\xC3\x96" "ffnen\"/>\n"
    "  </Dialog>\n"
    " </Dialogs>\n"
    "</Language>\n";

class LanguageTest : public ::testing::Test {
 protected:
  // A failed lookup shows up as an empty text, because the buffer starts zeroed.
  CFX_WideString String(UINT id) {
    FX_WCHAR buffer[256] = {};
    m_Language.GetString(id, buffer, 256);
    return buffer;
  }
  CFX_WideString Control(const char* dialog, const char* control) {
    FX_WCHAR buffer[256] = {};
    if (!m_Language.FindLanguageText("Dialogs", CFX_WideString::FromUTF8(dialog),
                                     CFX_WideString::FromUTF8(control), buffer, 256))
      return u"<none>";
    return buffer;
  }
  // Folder and instance are set before loading. The instance is merely a non-null number, which is
  // enough for the built-in texts.
  void Load() {
    m_Language.SetLanguageFolder(m_Folder.path());
    m_Language.SetInstance(reinterpret_cast<HANDLE>(1));
    m_Language.LoadLanguageFile();
  }

  fvtest::ScopedTempDir m_Folder;
  CFXC_Language m_Language;
};

TEST_F(LanguageTest, LanguageFile_SuppliesStringsAndFallsBackPerNumber) {
  WriteFile(m_Folder.Child("creator_language_de.xml"), kGermanFile);
  Load();
  ASSERT_TRUE(m_Language.HasLanguageFile());
  EXPECT_EQ(String(2226), u"Benutzerdefiniert");
  EXPECT_EQ(String(3210), u"Zeile eins\nZeile\tzwei");
  // Missing from the file, or empty there: the built-in text.
  EXPECT_EQ(String(2231), u"Quillon Creator Version 1.0.0.1");
  EXPECT_EQ(String(2238), u"Font");
}

TEST_F(LanguageTest, NoLanguageFile_GivesBuiltInEnglishTexts) {
  // Lacks the "creator_" prefix, so the file is passed over although its content is valid.
  WriteFile(m_Folder.Child("language_de.xml"), kGermanFile);
  Load();
  EXPECT_FALSE(m_Language.HasLanguageFile());
  EXPECT_EQ(String(2226), u"Custom-size Form");
  EXPECT_EQ(String(2240), u"1.7");
  EXPECT_EQ(String(2222),
            u"The open document password and permisson password can not be identical.");
  FX_WCHAR buffer[64] = {};
  // Dialogs have no built-in fallback: without a file the answer is FALSE, and the fake window
  // handle 1 is accepted without harm.
  EXPECT_FALSE(m_Language.GetDialogText(1700, buffer, 64));
  EXPECT_FALSE(m_Language.RelabelDialog(reinterpret_cast<HWND>(1), 1700));
}

TEST_F(LanguageTest, WithoutModuleOrText_GetStringAnswersZero) {
  CFXC_Language language;
  FX_WCHAR buffer[64] = {};
  // Without an instance even a built-in text is refused; setting one is enough, with no language
  // file loaded.
  EXPECT_FALSE(language.GetString(2226, buffer, 64));
  language.SetInstance(reinterpret_cast<HANDLE>(1));
  EXPECT_TRUE(language.GetString(2226, buffer, 64));
  EXPECT_EQ(CFX_WideString(buffer), u"Custom-size Form");
}

TEST_F(LanguageTest, FileChoice_FirstByNameAndLongerThanTwentyUnits) {
  // The prefix has 17 units, so "abc" makes 20, and a name must be longer than that. By name this
  // file would otherwise come first and win.
  WriteFile(m_Folder.Child("creator_language_abc"),  // 20 units: skipped
            "<L><Strings><S id=\"2226\" text=\"short name\"/></Strings></L>");
  WriteFile(m_Folder.Child("creator_language_fr.xml"),
            "<L><Strings><S id=\"2226\" text=\"fr\"/></Strings></L>");
  // Written after the French file but chosen before it, so the order of names counts and not that
  // of creation.
  WriteFile(m_Folder.Child("creator_language_es.xml"),
            "<L><Strings><S id=\"2226\" text=\"es\"/></Strings></L>");
  WriteFile(m_Folder.Child("Creator_language_aa.xml"),  // prefix is case-sensitive
            "<L><Strings><S id=\"2226\" text=\"aa\"/></Strings></L>");
  Load();
  EXPECT_EQ(String(2226), u"es");
}

TEST_F(LanguageTest, MalformedFile_LeavesBuiltInTexts) {
  // A file that cannot be parsed is dropped as a whole, and its 2226 is not used.
  WriteFile(m_Folder.Child("creator_language_xx.xml"), "<L><Strings><S id=\"2226\"");
  Load();
  EXPECT_FALSE(m_Language.HasLanguageFile());
  EXPECT_EQ(String(2226), u"Custom-size Form");
}

TEST_F(LanguageTest, Controls_AreFoundAlongTheChainOfFirstChildren) {
  WriteFile(m_Folder.Child("creator_language_de.xml"), kGermanFile);
  Load();
  // The search looks at the dialog's direct children and then goes down through the first child
  // only. 1706 is a direct child and 1704 sits in the first group, but 1705 sits in the second
  // group and is not found.
  EXPECT_EQ(Control("1700", "1706"), u"\u00D6ffnen");
  EXPECT_EQ(Control("1700", "1704"), u"\u00DCberschreiben");  // under the first child
  EXPECT_EQ(Control("1700", "1705"), u"<none>");                 // under the second child
  // Control "0" or an empty one stands for the dialog itself and gives its title.
  EXPECT_EQ(Control("1700", "0"), u"Allgemein");
  EXPECT_EQ(Control("1700", ""), u"Allgemein");
  EXPECT_EQ(Control("1799", "1704"), u"<none>");
  FX_WCHAR title[64] = {};
  EXPECT_TRUE(m_Language.GetDialogText(1700, title, 64));
  EXPECT_EQ(CFX_WideString(title), u"Allgemein");
  FX_WCHAR small[5] = {};
  // A short buffer still counts as success: 5 units hold "Allg" and the terminator.
  EXPECT_TRUE(m_Language.GetDialogText(1700, small, 5));
  EXPECT_EQ(CFX_WideString(small), u"Allg");
}

// Known escapes are converted up to the first unknown one; from there the rest is copied
// unchanged. In the fourth case the first \n becomes a line break, \x ends the conversion, and the
// second \n stays as two characters.
TEST(LanguageText, Unescape_StopsAtTheFirstOtherEscape) {
  printer_test::PrivateFolders folders;
  struct Case {
    const FX_WCHAR* in;
    const FX_WCHAR* out;
  } cases[] = {
      {u"a\\nb\\tc", u"a\nb\tc"},
      {u"\\n\\n", u"\n\n"},
      {u"x\\qy\\nz", u"x\\qy\\nz"},
      {u"\\n1\\x\\n2", u"\n1\\x\\n2"},
      {u"end\\", u"end\\"},
      {u"plain", u"plain"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CFXC_Language::UnescapeLanguageText(c.in), CFX_WideString(c.out));
}

// A tiny window tree for relabelling: handles are numbers.
std::map<HWND, int> g_ControlIds;
// Texts set so far by window; a window without an entry was never relabelled.
std::map<HWND, std::u16string> g_Texts;

TEST_F(LanguageTest, RelabelDialog_SetsTextsOfTheWindowAndItsDescendants) {
  WriteFile(m_Folder.Child("creator_language_de.xml"), kGermanFile);
  Load();
  auto window = [](int n) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(n)); };
  // Window 1 is the dialog; 1999 is a control number that the language file does not have.
  g_ControlIds = {{window(1), 0}, {window(2), 1704}, {window(3), 1706}, {window(4), 1999}};
  g_Texts.clear();
  FXC_RELABEL_SERVICES services;
  // Lists the descendants without the window itself, whose title is therefore set on its own.
  services.EnumDescendants = [](HWND, std::vector<HWND>* out) {
    for (int n = 2; n <= 4; ++n) out->push_back(reinterpret_cast<HWND>(static_cast<uintptr_t>(n)));
  };
  services.GetDlgCtrlID = [](HWND w) { return g_ControlIds[w]; };
  services.SetWindowText = [](HWND w, const FX_WCHAR* text) { g_Texts[w] = text; };
  CFXC_Language::SetRelabelServices(services);

  EXPECT_TRUE(m_Language.RelabelDialog(window(1), 1700));
  EXPECT_EQ(g_Texts[window(1)], u"Allgemein");
  EXPECT_EQ(g_Texts[window(2)], u"\u00DCberschreiben");
  EXPECT_EQ(g_Texts[window(3)], u"\u00D6ffnen");
  // An unknown control keeps its text. count is used because indexing the map would insert an
  // entry.
  EXPECT_EQ(g_Texts.count(window(4)), 0u);
  // The services are static, so they are reset to keep this fake tree out of later tests.
  CFXC_Language::SetRelabelServices(FXC_RELABEL_SERVICES());
}

}  // namespace
