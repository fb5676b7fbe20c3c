/*
 * Checks how the general, font and layout settings get their defaults, how they are converted and
 * limited, and where they end up. Defaults go from the module's settings objects into the job file
 * at once, but reach the per-user key only when the printer context asks for it. The fixture
 * therefore creates the core module and its job file before each of its tests, and the helpers
 * read that file back. The font and conversion tests need no module: they call static functions
 * directly, and one of them goes through the spooler's printer data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ddi/printer_spooler.h"
#include "platform/registry/registry.h"
#include "printer/core/CFXC_UIBaseModule.h"
#include "printer/core/FXC_DEVMODE.h"
#include "printer/core/FXC_PRINTER_CONTEXT.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/settings_names.h"
#include "printer/core/settings_store.h"
#include "printer/core/tests/private_folders.h"

namespace {

// The private folders are a member, so they exist before SetUp creates the module and outlast its
// release in TearDown.
class PageSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pCore = CreateCoreModule(nullptr);
    ASSERT_NE(m_pCore, nullptr);
    ASSERT_TRUE(m_pCore->GetDataExchange()->CreateFile());
  }
  void TearDown() override {
    // The data exchange is obtained from the core module, so the job file has to be deleted before
    // the module is released.
    m_pCore->GetDataExchange()->DeleteFile();
    m_pCore->Release();
  }
  // Returns -1 for a key that is absent, which keeps a missing key apart from a stored 0.
  int JobInt(const FX_WCHAR* section, const FX_WCHAR* key) {
    int value = -1;
    m_pCore->GetDataExchange()->ReadInt(section, key, &value, -1);
    return value;
  }
  std::u16string JobText(const FX_WCHAR* section, const FX_WCHAR* key) {
    FX_WCHAR text[300] = {};
    m_pCore->GetDataExchange()->ReadString(section, key, text, u"", 300);
    return text;
  }
  printer_test::PrivateFolders m_Folders;
  IFXC_CoreModule* m_pCore = nullptr;
};

TEST_F(PageSettingsTest, EmptyKeyGivesTheDefaultsAndTheJobFileTheirNames) {
  // A stored 1 is planted here so that the 0 expected below shows this setting being reset and not
  // read from the key.
  WriteUserDword(FXC_USER_IGNORE_BACKGROUND, 1);
  // The module can be fetched only after it has been registered, and registration relies on the
  // core module made in SetUp.
  ASSERT_TRUE(FXC_RegisterUIBaseModule(nullptr));
  CFXC_UIBaseModule* module = FXC_GetUIBaseModule();
  module->LoadDefaults();
  const CFXC_GeneralSettings& general = *module->GetGeneralSettings();
  EXPECT_EQ(general.m_bOverwrite, 1);
  EXPECT_EQ(general.m_bUseDefFileName, 1);
  EXPECT_EQ(general.m_bOpenFile, 1);
  EXPECT_EQ(general.m_bGDIPunt, 1);
  EXPECT_EQ(general.m_bImageCompress, 1);
  EXPECT_EQ(general.m_bIgnoreBackground, 0);  // whatever was stored
  EXPECT_EQ(general.m_bMergeImages, 1);
  EXPECT_EQ(general.m_bPDFA1B, 0);
  EXPECT_EQ(general.m_nPDFVersion, 17);
  EXPECT_EQ(general.m_Folder, u"");
  EXPECT_EQ(general.m_bShowDialog, 1);
  // The key names in the job file are not the member names: m_bUseDefFileName, for example, is
  // kept as UseDefaultFile. Both sides have to be changed together.
  EXPECT_EQ(JobInt(u"General", u"UseDefaultFile"), 1);
  EXPECT_EQ(JobInt(u"General", u"IgonareBK"), 0);
  EXPECT_EQ(JobInt(u"General", u"MergeImage"), 1);
  EXPECT_EQ(JobInt(u"General", u"PDFVersion"), 17);
  EXPECT_EQ(JobInt(u"Font", u"Embed"), 2);
  EXPECT_EQ(JobInt(u"Font", u"FontWarnMsg"), 1);
  EXPECT_EQ(JobInt(u"Font", u"BitmapFontSize"), 100);
  EXPECT_EQ(JobInt(u"DocumentInfo", u"IsAddDocInfo"), 0);
  EXPECT_EQ(module->GetDocInfoSettings()->m_Producer, u"Quillon Creator Version 1.0.0.1");

  // Without the save-as-default flag nothing reaches the per-user key.
  module->GetGeneralSettings()->m_bOpenFile = 0;
  // The call reports 1 even when the flag is off and nothing is stored, so its result does not
  // tell whether the key was written.
  EXPECT_EQ(m_pCore->StoreDefaults(), 1);
  // 7 is the fallback for a missing value. Reading 7 proves that nothing was stored, while the 0
  // expected after the second call is the changed m_bOpenFile.
  EXPECT_EQ(ReadUserDword(FXC_USER_OPEN_FILE, 7), 7u);
  m_pCore->GetPrinterContext()->bSaveAsDefault = 1;
  m_pCore->StoreDefaults();
  EXPECT_EQ(ReadUserDword(FXC_USER_OPEN_FILE, 7), 0u);
  EXPECT_EQ(ReadUserDword(FXC_USER_DPI, 7), 300u);
  EXPECT_EQ(ReadUserDword(FXC_USER_UOM, 7), 0u);  // C locale: letter, inch
  // Document texts are stored only while the information is added.
  EXPECT_EQ(ReadUserDword(FXC_USER_ADD_DOC_INFO, 7), 0u);
  FX_WCHAR producer[64] = {};
  ReadUserString(FXC_USER_DOC_PRODUCER, producer, 64, u"none");
  EXPECT_EQ(std::u16string(producer), u"none");
}

// The added separator follows the style of the path: a backslash for C:\Out, a slash for
// /home/me/pdf. A separator already there is not doubled, and an empty folder stays empty instead
// of turning into a root path.
TEST(GeneralSettings, FolderGetsItsSeparator) {
  struct Case {
    const char16_t* typed;
    const char16_t* stored;
  } cases[] = {{u"C:\\Out", u"C:\\Out\\"},
               {u"C:\\Out\\", u"C:\\Out\\"},
               {u"/home/me/pdf", u"/home/me/pdf/"},
               {u"/tmp/", u"/tmp/"},
               {u"", u""}};
  for (const Case& c : cases)
    EXPECT_EQ(CFXC_GeneralSettings::NormalizeFolder(c.typed), c.stored);
}

// The value starts with its total size in four little-endian bytes, the size field included,
// followed by the names in UTF-16, each with a terminating zero. For Arial and Tahoma that is 4 +
// 6 * 2 + 7 * 2 = 30 bytes, or 0x1E. The first terminator is at bytes 14 and 15, and the second
// name starts at 16.
TEST(FontSettings, FacesValueLayout) {
  std::vector<BYTE> none = CFXC_FontSettings::BuildFacesValue({});
  // An empty list still has its size field, which then counts just itself.
  EXPECT_EQ(none, (std::vector<BYTE>{4, 0, 0, 0}));
  std::vector<BYTE> two = CFXC_FontSettings::BuildFacesValue({u"Arial", u"Tahoma"});
  ASSERT_EQ(two.size(), 30u);
  EXPECT_EQ(std::vector<BYTE>(two.begin(), two.begin() + 4), (std::vector<BYTE>{0x1E, 0, 0, 0}));
  EXPECT_EQ(two[4], 'A');
  EXPECT_EQ(two[14], 0);
  EXPECT_EQ(two[15], 0);
  EXPECT_EQ(two[16], 'T');
  EXPECT_EQ(CFXC_FontSettings::ParseFacesValue(two.data(), two.size()),
            (std::vector<CFX_WideString>{u"Arial", u"Tahoma"}));

  // Names beyond 1024 bytes grow the buffer.
  std::vector<CFX_WideString> many(40, CFX_WideString(u"Some Long Family Name"));
  std::vector<BYTE> big = CFXC_FontSettings::BuildFacesValue(many);
  // The name has 21 characters, so with its zero it takes 22 * 2 = 44 bytes. Forty of them and the
  // size field make 1764.
  EXPECT_EQ(big.size(), 4u + 40u * 44u);
  EXPECT_EQ(CFXC_FontSettings::ParseFacesValue(big.data(), big.size()).size(), 40u);
}

// A stored size larger than what was read, and a last name without its
// terminator, end the walk instead of reading past the data.
TEST(FontSettings, ParseWalksOnlyTheBytesRead) {
  std::vector<BYTE> value = CFXC_FontSettings::BuildFacesValue({u"Arial", u"Tahoma"});
  value[0] = 0xFF;  // claims 255 bytes
  EXPECT_EQ(CFXC_FontSettings::ParseFacesValue(value.data(), value.size()).size(), 2u);
  std::vector<BYTE> cut(value.begin(), value.end() - 4);  // "Taho" without its zero
  // The size field still claims 255 bytes while 26 are passed in. The walk ends at the 26th byte,
  // and the name left without a zero is dropped, not returned in part.
  EXPECT_EQ(CFXC_FontSettings::ParseFacesValue(cut.data(), cut.size()),
            (std::vector<CFX_WideString>{u"Arial"}));
  std::vector<BYTE> shortStored = CFXC_FontSettings::BuildFacesValue({u"Arial", u"Tahoma"});
  // The smaller of the stored size and the bytes read wins. 16 is 4 + 12, so Tahoma is ignored
  // although its bytes are present.
  shortStored[0] = 16;  // the first name ends at byte 16
  EXPECT_EQ(CFXC_FontSettings::ParseFacesValue(shortStored.data(), shortStored.size()),
            (std::vector<CFX_WideString>{u"Arial"}));
  // Three bytes cannot hold the size field, so there is nothing to walk.
  EXPECT_TRUE(CFXC_FontSettings::ParseFacesValue(value.data(), 3).empty());
}

TEST(FontSettings, FacesRoundTripThroughThePrinterData) {
  printer_test::PrivateFolders folders;
  HANDLE printer = nullptr;
  ASSERT_TRUE(platform::spooler::OpenPrinterW(u"Quillon Printer", &printer));
  // With fresh private folders the printer has no faces value yet, and a missing value reads as an
  // empty list.
  EXPECT_TRUE(CFXC_FontSettings::ReadFaces(printer).empty());
  EXPECT_EQ(CFXC_FontSettings::WriteFaces(
                printer, CFXC_FontSettings::BuildFacesValue({u"DejaVu Sans", u"Noto Serif"})),
            ERROR_SUCCESS);
  EXPECT_EQ(CFXC_FontSettings::ReadFaces(printer),
            (std::vector<CFX_WideString>{u"DejaVu Sans", u"Noto Serif"}));
  platform::spooler::ClosePrinter(printer);
}

TEST(FontSettings, InstalledFacesAreOutlineFamiliesOnce) {
  std::vector<CFX_WideString> faces = CFXC_FontSettings::ListInstalledFaces();
  ASSERT_FALSE(faces.empty());
  for (size_t i = 0; i < faces.size(); ++i) {
    // Windows puts an @ before the names of fonts for vertical writing, and those must not be
    // listed.
    EXPECT_NE(faces[i].GetAt(0), u'@');
    if (i > 0) {
      // Comparing neighbours catches a repeated family when equal names stand next to each other
      // in the list.
      EXPECT_NE(faces[i], faces[i - 1]);
    }
  }
}

// The number is cut to 16 bits: 70000 - 65536 = 4464. Reading stops at the first character that is
// not a digit, so 12.9 gives 12, and text without leading digits gives 0.
TEST(FontSettings, BitmapFontSizeText) {
  struct Case {
    const char16_t* text;
    int value;
  } cases[] = {{u"100", 100}, {u"70000", 4464}, {u"", 0}, {u"12.9", 12}, {u"abc", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(CFXC_FontSettings::ParseBitmapFontSize(c.text), c.value)
        << std::string(c.text, c.text + 2);
}

// Sizes are held in tenths of a millimetre, so an inch counts 254: 8.5 * 254 = 2159, shown as
// 215.90 in millimetres.
TEST(LayoutSettings, UnitConversionsAndLimits) {
  EXPECT_EQ(CFXC_LayoutSettings::ToTenths(8.5, FXC_UNIT_INCH), 2159);
  EXPECT_EQ(CFXC_LayoutSettings::ToTenths(11, FXC_UNIT_INCH), 2794);
  EXPECT_EQ(CFXC_LayoutSettings::ToTenths(21, FXC_UNIT_CENTIMETER), 2100);
  EXPECT_EQ(CFXC_LayoutSettings::ToTenths(5, FXC_UNIT_MILLIMETER), 50);
  EXPECT_EQ(CFXC_LayoutSettings::FormatSize(CFXC_LayoutSettings::FromTenths(
                CFXC_LayoutSettings::ToTenths(8.5, FXC_UNIT_INCH), FXC_UNIT_MILLIMETER)),
            u"215.90");
  // The upper limit is the same length in each unit: 44 inches, 111.76 cm or 1117.6 mm. The lower
  // one is 0.39 inch or 1 mm. A value a hair under the limit, such as 0.3899995, is kept and not
  // reported as changed. An unknown unit, 7 here, is limited as millimetres.
  struct Case {
    double typed;
    int unit;
    double held;
    bool changed;
  } cases[] = {{50, FXC_UNIT_INCH, 44, true},        {0, FXC_UNIT_INCH, 0.39, true},
               {0, FXC_UNIT_MILLIMETER, 1, true},    {0.3899995, FXC_UNIT_INCH, 0.3899995, false},
               {111.76, FXC_UNIT_CENTIMETER, 111.76, false}, {2000, 7, 1117.6, true}};
  for (const Case& c : cases) {
    bool changed = false;
    EXPECT_DOUBLE_EQ(CFXC_LayoutSettings::ClampToUnit(c.typed, c.unit, &changed), c.held);
    EXPECT_EQ(changed, c.changed) << c.typed;
  }
  EXPECT_EQ(CFXC_LayoutSettings::FormatSize(44), u"44.00");
  EXPECT_DOUBLE_EQ(CFXC_LayoutSettings::ParseSize(u"8.50"), 8.5);
}

TEST_F(PageSettingsTest, LayoutDefaultsAndApply) {
  CFXC_LayoutSettings layout;
  layout.LoadDefaults();  // C locale: letter
  EXPECT_EQ(layout.m_nUnit, FXC_UNIT_INCH);
  EXPECT_EQ(layout.m_nPaperSize, 1);
  EXPECT_EQ(layout.m_FormName, u"Letter");
  EXPECT_EQ(layout.m_nOrientation, 1);
  // 7 is no known unit, so the stored value is passed over and the unit stays at inches.
  WriteUserDword(FXC_USER_UOM, 7);
  layout.LoadDefaults();
  EXPECT_EQ(layout.m_nUnit, FXC_UNIT_INCH);

  FXC_DEVMODE dm = {};
  dm.dmPaperLength = 2970;
  dm.dmPaperWidth = 2100;
  // A refused size must leave the device mode as it was, which is why the old width is checked
  // next.
  EXPECT_FALSE(layout.ApplyCustomSize(&dm, 2970, 50));  // 5 mm
  EXPECT_EQ(dm.dmPaperWidth, 2100);
  EXPECT_TRUE(layout.ApplyCustomSize(&dm, 2794, 2159));
  EXPECT_EQ(dm.dmPaperSize, 256);
  EXPECT_EQ(std::u16string(dm.dmFormName), u"Custom-size Form");
  // In a Windows device mode these bits mark the paper size (2), length (4), width (8) and form
  // name (0x10000) as valid. Without them a reader of the mode would ignore the values just
  // written.
  EXPECT_EQ(dm.dmFields & 0x1000Eu, 0x1000Eu);

  HANDLE printer = nullptr;
  ASSERT_TRUE(platform::spooler::OpenPrinterW(u"Quillon Printer", &printer));
  // A known form supplies its number and both dimensions, replacing the custom size set above.
  layout.ApplyForm(&dm, printer, u"A5");
  EXPECT_EQ(dm.dmPaperSize, 11);
  EXPECT_EQ(dm.dmPaperLength, 2100);
  EXPECT_EQ(layout.m_FormName, u"A5");
  layout.ApplyForm(&dm, printer, u"No Such Form");
  EXPECT_EQ(dm.dmPaperLength, 2100);  // sizes kept
  platform::spooler::ClosePrinter(printer);
}

}  // namespace
