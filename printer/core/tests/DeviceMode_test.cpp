/*
 * Checks how the printer's default device mode is built and how a caller's device mode is merged
 * into it. The defaults come from the Windows country setting and the per-user settings, so the
 * tests write those first, then build, then merge. Both steps need a running core module and an
 * open printer handle, which the fixture provides and gives back. Merge cases start from fresh
 * defaults, so no result carries over from the case before.
 */
#include "printer/core/device_mode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/ddi/printer_spooler.h"
#include "platform/registry/registry.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/settings_names.h"
#include "printer/core/settings_store.h"
#include "printer/core/tests/private_folders.h"

namespace {

// Creates the key if needed and stores the country as text. A failed assertion leaves this helper
// only; the calling test goes on.
void SetCountry(const char16_t* value) {
  platform::HKEY key = nullptr;
  ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, u"Control Panel\\International",
                                     0, nullptr, 0, platform::KEY_ALL_ACCESS, nullptr, &key,
                                     nullptr),
            ERROR_SUCCESS);
  platform::RegSetString(key, u"iCountry", platform::REG_SZ, value);
  platform::RegCloseKey(key);
}

std::u16string FormName(const FXC_DEVMODE& dm) { return std::u16string(dm.dmFormName); }

class DeviceModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The module must exist before anything is built; without it both functions answer FALSE, as
    // the last test shows.
    ASSERT_NE(CreateCoreModule(nullptr), nullptr);
    ASSERT_TRUE(platform::spooler::OpenPrinterW(u"Quillon Printer", &m_hPrinter));
  }
  void TearDown() override {
    platform::spooler::ClosePrinter(m_hPrinter);
    // Ends the global module, so the next test starts with its own.
    GetCoreModule()->Release();
  }
  printer_test::PrivateFolders m_Folders;
  HANDLE m_hPrinter = nullptr;
};

TEST_F(DeviceModeTest, Defaults_FollowTheCountry) {
  struct Case {
    const char16_t* country;
    short paper;
    const char16_t* form;
    short length;
    short width;
  } cases[] = {{u"1", 1, u"Letter", 2794, 2159}, {u"49", 9, u"A4", 2970, 2100}};
  // Sizes are in tenths of a millimetre: Letter is 2794 by 2159, which is 279.4 by 215.9 mm or 11
  // by 8.5 inches.
  for (const Case& c : cases) {
    SetCountry(c.country);
    FXC_DEVMODE dm;
    // A non-zero fill exposes any public field the builder forgets; dmLogPixels, for example, is 0
    // only if it was written.
    std::memset(&dm, 0xAB, sizeof(dm));
    ASSERT_TRUE(BuildDefaultDevMode(&dm, m_hPrinter));
    EXPECT_EQ(std::u16string(dm.dmDeviceName), u"Quillon Printer");
    EXPECT_EQ(dm.dmSpecVersion, 0x0401);
    EXPECT_EQ(dm.dmDriverVersion, 0x0401);
    // 220 bytes are the public DEVMODEW; the 520 private bytes behind them are counted separately
    // in dmDriverExtra.
    EXPECT_EQ(dm.dmSize, 220);
    EXPECT_EQ(dm.dmDriverExtra, 520);
    EXPECT_EQ(dm.dmFields, 0x0781FF5Fu);
    EXPECT_EQ(dm.dmOrientation, 1);
    EXPECT_EQ(dm.dmPaperSize, c.paper) << std::string(c.country, c.country + 2);
    EXPECT_EQ(FormName(dm), c.form);
    EXPECT_EQ(dm.dmPaperLength, c.length);
    EXPECT_EQ(dm.dmPaperWidth, c.width);
    EXPECT_EQ(dm.dmScale, 100);
    EXPECT_EQ(dm.dmCopies, 1);
    EXPECT_EQ(dm.dmDefaultSource, 1);
    EXPECT_EQ(dm.dmPrintQuality, 300);
    EXPECT_EQ(dm.dmYResolution, 300);
    EXPECT_EQ(dm.dmColor, 2);
    EXPECT_EQ(dm.dmDuplex, 1);
    EXPECT_EQ(dm.dmTTOption, 4);
    EXPECT_EQ(dm.dmCollate, 0);
    EXPECT_EQ(dm.dmNup, 2u);
    EXPECT_EQ(dm.dmICMMethod, 2u);
    EXPECT_EQ(dm.dmICMIntent, 1u);
    EXPECT_EQ(dm.dmMediaType, 1u);
    EXPECT_EQ(dm.dmDitherType, 1u);
    EXPECT_EQ(dm.dmLogPixels, 0);
    // The private part is not the defaults' business.
    EXPECT_EQ(dm.dmSettingsFilePath[0], 0xABAB);
  }
  FXC_DEVMODE dm = {};
  EXPECT_FALSE(BuildDefaultDevMode(&dm, nullptr));
}

TEST_F(DeviceModeTest, Defaults_TakeTheUsersCustomSizeAndResolution) {
  SetCountry(u"49");
  // Paper number 256 is the custom size. Only the width is stored, so the length stays at 2970
  // from the country's A4.
  WriteUserDword(FXC_USER_PAPER_SIZE, 256);
  WriteUserDword(FXC_USER_PAPER_WIDTH, 1234);
  WriteUserDword(FXC_USER_DPI, 600);
  WriteUserDword(FXC_USER_ORIENTATION, 2);
  FXC_DEVMODE dm = {};
  ASSERT_TRUE(BuildDefaultDevMode(&dm, m_hPrinter));
  EXPECT_EQ(dm.dmPaperSize, 256);
  EXPECT_EQ(FormName(dm), u"Custom-size Form");
  EXPECT_EQ(dm.dmPaperWidth, 1234);
  EXPECT_EQ(dm.dmPaperLength, 2970);
  EXPECT_EQ(dm.dmPrintQuality, 600);
  EXPECT_EQ(dm.dmOrientation, 2);
}

TEST_F(DeviceModeTest, Merge_TakesWhatThePrinterHonours) {
  SetCountry(u"49");
  // Everything is zero except the field bits, so a merge can act only on what a case sets
  // explicitly.
  auto source = [](DWORD fields) {
    DEVMODEW dm = {};
    dm.dmFields = fields;
    return dm;
  };
  struct Case {
    const char* what;
    DEVMODEW in;
    DWORD gdiPunt;
    short quality;
    short paper;
    const char16_t* form;
    short length;
    short width;
  };
  DEVMODEW q600 = source(DM_PRINTQUALITY);
  q600.dmPrintQuality = 600;
  DEVMODEW q50 = source(DM_PRINTQUALITY);
  q50.dmPrintQuality = 50;
  DEVMODEW draft = source(DM_PRINTQUALITY);
  // Negative qualities are device-independent codes, not dots per inch, and leave the default of
  // 300.
  draft.dmPrintQuality = -1;  // DMRES_DRAFT
  DEVMODEW custom = source(DM_PAPERLENGTH | DM_PAPERWIDTH);
  custom.dmPaperLength = 1500;
  custom.dmPaperWidth = 1000;
  DEVMODEW byName = source(DM_FORMNAME);
  std::u16string a5 = u"a5";
  // Copies no terminator; the zeroed structure supplies it. The lookup ignores case and finds form
  // 11, but the merged name keeps the caller's spelling "a5".
  std::copy(a5.begin(), a5.end(), byName.dmFormName);
  DEVMODEW byNumber = source(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH);
  byNumber.dmPaperSize = 5;
  // Deliberately absurd sizes: a known paper number wins over them, and the result has the
  // measurements of Legal.
  byNumber.dmPaperLength = 1;
  byNumber.dmPaperWidth = 1;
  DEVMODEW user256 = source(DM_PAPERSIZE | DM_FORMNAME);
  // 256 names no fixed form, so the form name decides and turns the number into 5.
  user256.dmPaperSize = 256;
  std::u16string legal = u"Legal";
  std::copy(legal.begin(), legal.end(), user256.dmFormName);
  // 600 dpi is taken over only while the GDI punt setting is 0; with 1 it stays at 300. 50 dpi is
  // refused even with 0.
  const Case cases[] = {
      {"600 with GDIPunt", q600, 1, 300, 9, u"A4", 2970, 2100},
      {"600 without GDIPunt", q600, 0, 600, 9, u"A4", 2970, 2100},
      {"50 dpi", q50, 0, 300, 9, u"A4", 2970, 2100},
      {"draft code", draft, 1, 300, 9, u"A4", 2970, 2100},
      {"custom size", custom, 1, 300, 256, u"Custom-size Form", 1500, 1000},
      {"form by name", byName, 1, 300, 11, u"a5", 2100, 1480},
      {"paper number", byNumber, 1, 300, 5, u"Legal", 3556, 2159},
      {"user paper number falls to the name", user256, 1, 300, 5, u"Legal", 3556, 2159},
  };
  for (const Case& c : cases) {
    // Written for each case, so none inherits the value of the one before.
    WriteUserDword(FXC_USER_GDI_PUNT, c.gdiPunt);
    FXC_DEVMODE dm = {};
    ASSERT_TRUE(BuildDefaultDevMode(&dm, m_hPrinter));
    // Cleared so that the bits found afterwards come from the merge alone.
    dm.dmFields = 0;
    ASSERT_TRUE(MergeDevMode(&dm, &c.in, m_hPrinter)) << c.what;
    EXPECT_EQ(dm.dmPrintQuality, c.quality) << c.what;
    EXPECT_EQ(dm.dmPaperSize, c.paper) << c.what;
    EXPECT_EQ(FormName(dm), c.form) << c.what;
    EXPECT_EQ(dm.dmPaperLength, c.length) << c.what;
    EXPECT_EQ(dm.dmPaperWidth, c.width) << c.what;
    // Any change of paper sets the whole group of paper bits, even if the caller gave only a name.
    // A quality change alone sets none.
    const bool paperChanged = c.in.dmFields & (DM_PAPERSIZE | DM_FORMNAME | DM_PAPERLENGTH);
    EXPECT_EQ(dm.dmFields, paperChanged ? FXC_PAPER_FIELDS : 0u) << c.what;
    EXPECT_EQ(dm.dmOrientation, 1) << c.what;
  }

  // Orientation and scale only with their bits.
  DEVMODEW turned = source(DM_ORIENTATION);
  turned.dmOrientation = 2;
  // DM_SCALE is not set, so this 50 must be ignored and the scale stays at 100.
  turned.dmScale = 50;
  FXC_DEVMODE dm = {};
  ASSERT_TRUE(BuildDefaultDevMode(&dm, m_hPrinter));
  ASSERT_TRUE(MergeDevMode(&dm, &turned, m_hPrinter));
  EXPECT_EQ(dm.dmOrientation, 2);
  EXPECT_EQ(dm.dmScale, 100);
}

TEST(DeviceModeWithoutCore, NothingIsBuiltOrMerged) {
  printer_test::PrivateFolders folders;
  HANDLE printer = nullptr;
  // The handle is valid, so the refusals below are due to the absent module.
  ASSERT_TRUE(platform::spooler::OpenPrinterW(u"Quillon Printer", &printer));
  FXC_DEVMODE dm = {};
  DEVMODEW in = {};
  EXPECT_FALSE(BuildDefaultDevMode(&dm, printer));
  EXPECT_FALSE(MergeDevMode(&dm, &in, printer));
  platform::spooler::ClosePrinter(printer);
}

}  // namespace
