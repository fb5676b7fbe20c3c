#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ddi/last_error.h"
#include "platform/ddi/printer_spooler.h"
#include "printer/core/FXC_DEVMODE.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/ui/spoolix_ui_entry.h"

namespace {

HANDLE Instance() { return reinterpret_cast<HANDLE>(0x7171); }

class EntryPointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FXC_DllMain(Instance(), DLL_PROCESS_ATTACH, nullptr));
    ASSERT_TRUE(platform::spooler::OpenPrinterW(u"Quillon Printer", &m_hPrinter));
  }
  void TearDown() override {
    platform::spooler::ClosePrinter(m_hPrinter);
    FXC_DllMain(Instance(), DLL_PROCESS_DETACH, nullptr);
  }
  std::u16string JobFile() { return GetCoreModule()->GetDataExchange()->GetFilePath(); }
  LPWSTR Name() { return m_Name.data(); }

  HANDLE m_hPrinter = nullptr;
  std::u16string m_Name = u"Quillon Printer";
};

TEST_F(EntryPointsTest, Capabilities_AnswerEveryNumber) {
  const DWORD kError = 0xFFFFFFFF;
  const DWORD expected[35] = {kError, 0x0781FF5F, 118, 118, 0x00010001, 0x7FFF7FFF, 1, 0,
                              kError, 520,   0x0401, 0x0401, 1, 1, 0, 2, 118, 90, 1, 0, 0, 0,
                              0,      0,     kError, 0,      1000, 1, 0x10000, 118, 0, 1000, 1,
                              0,      kError};
  for (WORD capability = 0; capability <= 34; ++capability) {
    EXPECT_EQ(FXC_DrvDeviceCapabilities(m_hPrinter, Name(), capability, nullptr, nullptr),
              expected[capability])
        << capability;
  }
  // What the small buffers receive.
  WORD bin = 0;
  EXPECT_EQ(FXC_DrvDeviceCapabilities(m_hPrinter, Name(), DC_BINS, &bin, nullptr), 1u);
  EXPECT_EQ(bin, 7);
  WCHAR binName[24];
  std::fill_n(binName, 24, u'#');
  FXC_DrvDeviceCapabilities(m_hPrinter, Name(), DC_BINNAMES, binName, nullptr);
  EXPECT_EQ(std::u16string(binName), u"Virtual Bin");
  LONG resolution[2] = {};
  FXC_DrvDeviceCapabilities(m_hPrinter, Name(), DC_ENUMRESOLUTIONS, resolution, nullptr);
  EXPECT_EQ(resolution[0], 300);
  EXPECT_EQ(resolution[1], 300);
  DEVMODEW devMode = {};
  devMode.dmFields = 0x1234;
  EXPECT_EQ(FXC_DrvDeviceCapabilities(m_hPrinter, Name(), DC_FIELDS, nullptr, &devMode), 0x1234u);
  // Without a printer the forms cannot be listed.
  EXPECT_EQ(FXC_DrvDeviceCapabilities(nullptr, Name(), DC_PAPERS, nullptr, nullptr), kError);
}

TEST_F(EntryPointsTest, Capabilities_NumberPrinterFormsPastUserForms) {
  platform::spooler::FORM_INFO_1 user;
  user.Flags = platform::spooler::FORM_USER;
  user.Name = u"Receipt 80mm";
  user.cx = 80000;
  user.cy = 200000;
  platform::spooler::FORM_INFO_1 roll = user;
  roll.Flags = platform::spooler::FORM_PRINTER;
  roll.Name = std::u16string(70, u'R');  // longer than a paper-name slot
  roll.Name.resize(63);
  roll.cx = 210000;
  ASSERT_TRUE(platform::spooler::AddFormW(m_hPrinter, user));
  ASSERT_TRUE(platform::spooler::AddFormW(m_hPrinter, roll));

  const DWORD count = FXC_DrvDeviceCapabilities(m_hPrinter, Name(), DC_PAPERS, nullptr, nullptr);
  ASSERT_EQ(count, 120u);
  std::vector<WORD> papers(count);
  FXC_DrvDeviceCapabilities(m_hPrinter, Name(), DC_PAPERS, papers.data(), nullptr);
  EXPECT_EQ(papers[0], 1);
  EXPECT_EQ(papers[8], 9);
  EXPECT_EQ(papers[117], 118);
  EXPECT_EQ(papers[118], 256);  // the user form
  EXPECT_EQ(papers[119], 119);  // the printer form goes on from the built-in ones

  std::vector<LONG> sizes(2 * count);
  FXC_DrvDeviceCapabilities(m_hPrinter, Name(), DC_PAPERSIZE, sizes.data(), nullptr);
  EXPECT_EQ(sizes[2 * 8], 2100);
  EXPECT_EQ(sizes[2 * 8 + 1], 2970);
  EXPECT_EQ(sizes[2 * 118], 800);

  for (WORD capability : {DC_PAPERNAMES, DC_MEDIAREADY}) {
    std::vector<WCHAR> names(count * CCHPAPERNAME, u'#');
    FXC_DrvDeviceCapabilities(m_hPrinter, Name(), capability, names.data(), nullptr);
    EXPECT_EQ(std::u16string(&names[8 * CCHPAPERNAME]), u"A4");
    EXPECT_EQ(std::u16string(&names[118 * CCHPAPERNAME]), u"Receipt 80mm");
    EXPECT_EQ(std::u16string(&names[119 * CCHPAPERNAME]), roll.Name);
  }
}

TEST_F(EntryPointsTest, ConvertDevMode_WritesOnlyWhatTheBufferHolds) {
  DEVMODEW in = {};
  in.dmSize = sizeof(DEVMODEW);
  in.dmSpecVersion = DM_SPECVERSION;
  in.dmFields = DM_ORIENTATION;
  in.dmOrientation = 2;
  struct Case {
    LONG count;
    BOOL ok;
    LONG reported;
    DWORD error;
    WORD extra;
  } cases[] = {{100, FALSE, 220, ERROR_INSUFFICIENT_BUFFER, 0xEEEE},
               {220, TRUE, 220, 0, 0},
               {500, TRUE, 220, 0, 0},
               {740, TRUE, 740, 0, 520},
               {1000, TRUE, 740, 0, 520}};
  for (const Case& c : cases) {
    std::vector<BYTE> out(1000, 0xEE);
    reinterpret_cast<DEVMODEW*>(out.data())->dmSpecVersion = DM_SPECVERSION;
    LONG count = c.count;
    platform::SetLastError(0);
    EXPECT_EQ(FXC_DrvConvertDevMode(Name(), &in, reinterpret_cast<DEVMODEW*>(out.data()), &count,
                                    CDM_CONVERT),
              c.ok)
        << c.count;
    EXPECT_EQ(count, c.reported) << c.count;
    EXPECT_EQ(platform::GetLastError(), c.error) << c.count;
    const auto* dm = reinterpret_cast<const FXC_DEVMODE*>(out.data());
    EXPECT_EQ(dm->dmDriverExtra, c.extra) << c.count;
    if (c.ok) {
      EXPECT_EQ(dm->dmOrientation, 2) << c.count;
    }
    if (c.reported == 740) {
      EXPECT_EQ(std::u16string(dm->dmSettingsFilePath), JobFile());
    } else {
      EXPECT_EQ(out[220], 0xEE) << c.count;  // nothing beyond the public part
    }
  }

  // The driver default, an unknown mode, and what the conversion refuses.
  std::vector<BYTE> out(740, 0);
  LONG count = 740;
  EXPECT_TRUE(FXC_DrvConvertDevMode(Name(), nullptr, reinterpret_cast<DEVMODEW*>(out.data()),
                                    &count, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(count, 740);
  EXPECT_EQ(reinterpret_cast<FXC_DEVMODE*>(out.data())->dmOrientation, 1);
  platform::SetLastError(0);
  EXPECT_FALSE(FXC_DrvConvertDevMode(Name(), &in, reinterpret_cast<DEVMODEW*>(out.data()), &count,
                                     8));
  EXPECT_EQ(platform::GetLastError(), 0u);
  reinterpret_cast<DEVMODEW*>(out.data())->dmSpecVersion = 0x0300;
  EXPECT_FALSE(FXC_DrvConvertDevMode(Name(), &in, reinterpret_cast<DEVMODEW*>(out.data()), &count,
                                     CDM_CONVERT));
  EXPECT_EQ(platform::GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(FXC_DrvConvertDevMode(Name(), &in, reinterpret_cast<DEVMODEW*>(out.data()), &count,
                                    CDM_CONVERT351));
  std::u16string empty;
  EXPECT_FALSE(FXC_DrvConvertDevMode(empty.data(), &in, reinterpret_cast<DEVMODEW*>(out.data()),
                                     &count, CDM_CONVERT351));
  EXPECT_EQ(platform::GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(EntryPointsTest, DocumentProperties_SizeDefaultAndMergeWithoutSheet) {
  DOCUMENTPROPERTYHEADER header = {};
  header.cbSize = sizeof(header);
  header.hPrinter = m_hPrinter;
  header.pszPrinterName = Name();
  EXPECT_EQ(FXC_DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 740);
  EXPECT_EQ(header.cbOut, 740u);
  EXPECT_EQ(FXC_DrvDocumentPropertySheets(nullptr, 0), 0);

  // Too small an output buffer gets nothing.
  std::vector<BYTE> out(740, 0xEE);
  header.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
  header.cbOut = 220;
  header.fMode = DM_OUT_BUFFER;
  platform::SetLastError(0);
  EXPECT_EQ(FXC_DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), -1);
  EXPECT_EQ(platform::GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(out[0], 0xEE);

  // Defaults merged with the input: orientation kept, 600 dpi lowered (GDIPunt on).
  DEVMODEW in = {};
  in.dmSize = sizeof(DEVMODEW);
  in.dmFields = DM_ORIENTATION | DM_PRINTQUALITY;
  in.dmOrientation = 2;
  in.dmPrintQuality = 600;
  header.pdmIn = &in;
  header.cbOut = 740;
  header.fMode = DM_OUT_BUFFER | DM_IN_BUFFER;
  EXPECT_EQ(FXC_DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 1);
  const auto* dm = reinterpret_cast<const FXC_DEVMODE*>(out.data());
  EXPECT_EQ(dm->dmSize, 220);
  EXPECT_EQ(dm->dmDriverExtra, 520);
  EXPECT_EQ(dm->dmOrientation, 2);
  EXPECT_EQ(dm->dmPrintQuality, 300);
  EXPECT_EQ(dm->dmPaperSize, 1);  // letter in the C locale
  EXPECT_EQ(std::u16string(dm->dmSettingsFilePath), JobFile());
  // A device mode that says it is short is read no further.
  in.dmSize = 68;
  out.assign(740, 0);
  EXPECT_EQ(FXC_DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 1);
  EXPECT_EQ(reinterpret_cast<const FXC_DEVMODE*>(out.data())->dmOrientation, 1);
}

// The library exports its entry points under their plain names and
// nothing else of its own.
TEST(SpoolixUiLibrary, ExportsOnlyTheEntryPoints) {
  void* library = dlopen(FV_SPOOLIX_UI_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* name : {"DllMain", "DrvDeviceCapabilities", "DrvConvertDevMode",
                           "DrvDocumentPropertySheets", "DrvDevicePropertySheets",
                           "DrvPrinterEvent", "GetCoreModule"}) {
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  }
  for (const char* name : {"FXC_DllMain", "BuildDefaultDevMode", "MergeDevMode", "GetDialogProc",
                           "_Z13GetCoreModulev", "_Z19BuildDefaultDevModeP11FXC_DEVMODEPv"}) {
    EXPECT_EQ(dlsym(library, name), nullptr) << name;
  }
  auto dllMain = reinterpret_cast<PFN_DllMain>(dlsym(library, "DllMain"));
  auto getCore = reinterpret_cast<IFXC_CoreModule* (*)()>(dlsym(library, "GetCoreModule"));
  auto capabilities =
      reinterpret_cast<PFN_DrvDeviceCapabilities>(dlsym(library, "DrvDeviceCapabilities"));
  EXPECT_EQ(getCore(), nullptr);  // nothing runs before attach
  ASSERT_TRUE(dllMain(library, DLL_PROCESS_ATTACH, nullptr));
  EXPECT_NE(getCore(), nullptr);
  EXPECT_EQ(GetCoreModule(), nullptr);  // the library keeps its own core
  EXPECT_EQ(capabilities(nullptr, nullptr, DC_EXTRA, nullptr, nullptr), 520u);
  EXPECT_TRUE(dllMain(library, DLL_PROCESS_DETACH, nullptr));
  EXPECT_EQ(getCore(), nullptr);
  dlclose(library);
}

}  // namespace
