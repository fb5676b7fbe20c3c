// The Windows printing calls over a fake print system: enumeration into the
// caller's buffer, the default printer, default device modes by level,
// DocumentPropertiesW (sizes, merging, the properties prompt, the virtual
// printer's own device mode) and CreateDCW.

#include <gtest/gtest.h>

#include <vector>

#include "platform/ddi/last_error.h"
#include "platform/ddi/printer_spooler.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/print_system.h"
#include "platform/print/printer_api.h"

namespace platform {
namespace {

// Two printers, Office and Lab, serve most tests. The back end's lambdas read printers_ and
// defaultName_ when they are called, so a test can change either member and later calls see the
// new state without another SetPrinterBackend.
class PrinterApi : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char16_t* name : {u"Office", u"Lab"}) {
      PrinterDescription printer;
      printer.name = name;
      printer.port = CFX_WideString(u"ipp://localhost/printers/") + name;
      printer.driver = u"Generic PCL Laser";
      printer.globalDefaults = MakeBareDevMode(name);
      printers_.push_back(printer);
    }
    // Index 1 is Lab, the same printer defaultName_ names. The two are separate inputs: this flag
    // shows up in the enumerated attributes, the name answers GetDefaultPrinterW, so a test that
    // changes one must change the other to keep them in step.
    printers_[1].attributes |= PRINTER_ATTRIBUTE_DEFAULT;
    backend_.list = [this] { return printers_; };
    backend_.defaultPrinter = [this] { return defaultName_; };
    SetPrinterBackend(&backend_);
  }
  void TearDown() override {
    // The back end's lambdas hold this fixture's address, and a test's prompt may hold references
    // to its locals, so both have to go before the next test runs.
    SetPrinterBackend(nullptr);
    SetDevModePrompt(nullptr);
  }
  // Opening succeeds for a name that is not in printers_ too; the bad name shows up in the calls
  // that use the handle. The test closes the handle itself.
  HANDLE Open(const char16_t* name) {
    HANDLE h = nullptr;
    EXPECT_TRUE(spooler::OpenPrinterW(name, &h));
    return h;
  }

  std::vector<PrinterDescription> printers_;
  CFX_WideString defaultName_ = u"Lab";
  PrinterBackend backend_;
};

TEST_F(PrinterApi, EnumerationFillsTheCallersBuffer) {
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  for (DWORD level : {1u, 2u}) {
    DWORD needed = 0;
    // Starts at 7 so that the later check for 0 proves the failing call wrote the count.
    DWORD count = 7;
    // Without room: the size, and nothing returned.
    EXPECT_FALSE(EnumPrintersW(flags, nullptr, level, nullptr, 0, &needed, &count));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(count, 0u);
    ASSERT_GT(needed, 0u);
    // One byte short is the tightest size that must still be refused.
    std::vector<BYTE> small(needed - 1);
    EXPECT_FALSE(EnumPrintersW(flags, nullptr, level, small.data(), needed - 1, &needed, &count));
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(EnumPrintersW(flags, nullptr, level, buffer.data(), needed, &needed, &count));
    ASSERT_EQ(count, 2u);
    // Every string lies inside the buffer.
    auto inside = [&](const void* p) {
      // The end is exclusive, and only the start of the string or record is tested. A pointer into
      // the print system's own memory would fail here, as it could dangle once the call returns.
      return p >= static_cast<const void*>(buffer.data()) && p < static_cast<const void*>(buffer.data() + needed);
    };
    if (level == 2) {
      const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
      EXPECT_EQ(CFX_WideString(info[0].pPrinterName), CFX_WideString(u"Office"));
      EXPECT_EQ(CFX_WideString(info[1].pPortName), CFX_WideString(u"ipp://localhost/printers/Lab"));
      EXPECT_EQ(CFX_WideString(info[1].pDriverName), CFX_WideString(u"Generic PCL Laser"));
      EXPECT_TRUE(info[1].Attributes & PRINTER_ATTRIBUTE_DEFAULT);
      EXPECT_TRUE(inside(info[1].pDriverName) && inside(info[1].pDevMode));
      // Even a printer with no user defaults gets a complete public device mode at level 2.
      EXPECT_EQ(info[0].pDevMode->dmSize, sizeof(DEVMODEW));
    } else {
      const auto* info = reinterpret_cast<const PRINTER_INFO_1W*>(buffer.data());
      EXPECT_EQ(CFX_WideString(info[1].pName), CFX_WideString(u"Lab"));
      EXPECT_TRUE(inside(info[1].pName));
    }
  }
  // Another server, other kinds or levels: nothing.
  DWORD needed = 0;
  DWORD count = 0;
  // A server name is a valid question with an empty answer, hence TRUE without a buffer; the
  // unsupported level 4 below is a failure.
  EXPECT_TRUE(EnumPrintersW(flags, u"\\\\server", 2, nullptr, 0, &needed, &count));
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count));
  // No printers at all.
  printers_.clear();
  EXPECT_TRUE(EnumPrintersW(flags, nullptr, 2, nullptr, 0, &needed, &count) || needed == 0);
  EXPECT_EQ(count, 0u);
}

TEST_F(PrinterApi, DefaultPrinterAndDefaultDeviceModes) {
  // "Lab" takes four characters with its end zero, so room for three fails and size is raised from
  // 3 to 4.
  WCHAR name[3];
  DWORD size = 3;
  EXPECT_FALSE(GetDefaultPrinterW(name, &size));
  EXPECT_EQ(size, 4u);
  WCHAR enough[8];
  size = 8;
  ASSERT_TRUE(GetDefaultPrinterW(enough, &size));
  EXPECT_EQ(CFX_WideString(enough), CFX_WideString(u"Lab"));
  // An empty name from the back end stands for having no default printer.
  defaultName_.Empty();
  EXPECT_FALSE(GetDefaultPrinterW(enough, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // Level 8 is the printer's own default, level 9 the user's (none yet).
  printers_[0].globalDefaults.dmPaperSize = DMPAPER_LETTER;
  HANDLE h = Open(u"Office");
  for (DWORD level : {8u, 9u}) {
    DWORD needed = 0;
    EXPECT_FALSE(GetPrinterW(h, level, nullptr, 0, &needed));
    std::vector<BYTE> block(needed);
    ASSERT_TRUE(GetPrinterW(h, level, block.data(), needed, &needed));
    const DEVMODEW* pMode = reinterpret_cast<const PRINTER_INFO_8W*>(block.data())->pDevMode;
    if (level == 8) {
      ASSERT_NE(pMode, nullptr);
      EXPECT_EQ(pMode->dmPaperSize, DMPAPER_LETTER);
    } else {
      // userDefaults was left zeroed, so its dmSize is 0. The call still succeeds and returns a
      // record, and the missing mode is told by the null pointer in it.
      EXPECT_EQ(pMode, nullptr);
    }
  }
  spooler::ClosePrinter(h);
  // The handle opens although no such printer is listed; GetPrinterW is where the lookup fails.
  HANDLE unknown = Open(u"Garage");
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(unknown, 8, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
  spooler::ClosePrinter(unknown);
}

TEST_F(PrinterApi, DocumentPropertiesMergeAndPrompt) {
  // With user defaults present, they and not the global ones are the starting point: the 2 copies
  // set here must come out of the merge below.
  printers_[0].userDefaults = printers_[0].globalDefaults;
  printers_[0].userDefaults.dmCopies = 2;
  HANDLE h = Open(u"Office");
  // This printer's driver has no private part, so the size is exactly that of the public
  // structure.
  EXPECT_EQ(DocumentPropertiesW(nullptr, h, u"Office", nullptr, nullptr, 0), static_cast<LONG>(sizeof(DEVMODEW)));
  // The user's defaults, with only the fields the caller declares.
  DEVMODEW in = MakeBareDevMode(u"Office");
  // Overwrites the whole mask, so orientation is the one field the merge may take from this input.
  in.dmFields = DM_ORIENTATION;
  in.dmOrientation = DMORIENT_LANDSCAPE;
  in.dmPaperSize = DMPAPER_LETTER;  // not declared: ignored
  DEVMODEW out{};
  EXPECT_EQ(DocumentPropertiesW(nullptr, h, u"Office", &out, &in, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(out.dmCopies, 2);
  EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
  // A4 comes from the bare device mode the defaults were made of; Letter would mean that dmFields
  // had been ignored.
  EXPECT_EQ(out.dmPaperSize, DMPAPER_A4);
  // The prompt edits the device mode; cancelling leaves the output alone.
  CFX_WideString prompted;
  // Changes two fields and leaves the orientation alone, so the checks can tell the user's edits
  // from values that were merged in before the prompt.
  SetDevModePrompt([&](HWND, const CFX_WideString& printer, DEVMODEW& mode) {
    prompted = printer;
    mode.dmDuplex = DMDUP_VERTICAL;
    mode.dmColor = DMCOLOR_MONOCHROME;
    return IDOK;
  });
  // The same structure is input and output, so the landscape setting from the previous call has to
  // survive its own round trip.
  EXPECT_EQ(DocumentPropertiesW(nullptr, h, u"Office", &out, &out, DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER),
            IDOK);
  EXPECT_EQ(prompted, CFX_WideString(u"Office"));
  EXPECT_EQ(out.dmDuplex, DMDUP_VERTICAL);
  EXPECT_EQ(out.dmColor, DMCOLOR_MONOCHROME);
  EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
  SetDevModePrompt([](HWND, const CFX_WideString&, DEVMODEW& mode) {
    mode.dmCopies = 99;
    return IDCANCEL;
  });
  EXPECT_EQ(DocumentPropertiesW(nullptr, h, u"Office", &out, &out, DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER),
            IDCANCEL);
  // The prompt wrote 99 into the mode it was handed. Still reading 2 here shows that its edits
  // reach the output only after IDOK.
  EXPECT_EQ(out.dmCopies, 2);
  spooler::ClosePrinter(h);
  // Without a handle the printer is looked up by the device name, and an unknown one gives a
  // negative result, distinct from IDOK and IDCANCEL.
  EXPECT_LT(DocumentPropertiesW(nullptr, nullptr, u"Garage", &out, nullptr, DM_OUT_BUFFER), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
}

TEST_F(PrinterApi, TheVirtualPrinterMakesItsOwnDeviceMode) {
  PrinterDescription virtualPrinter;
  virtualPrinter.name = u"Quillon_Printer";
  virtualPrinter.port = u"spoolix:/";
  virtualPrinter.driver = kVirtualPrinterDriver;
  virtualPrinter.globalDefaults = MakeBareDevMode(virtualPrinter.name);
  printers_.push_back(virtualPrinter);
  HANDLE h = Open(u"Quillon_Printer");
  const LONG size = DocumentPropertiesW(nullptr, h, u"Quillon_Printer", nullptr, nullptr, 0);
  // A size above the public structure's means the interface library added a private part. This has
  // to stop the test on failure, since the buffer below is allocated from the size.
  ASSERT_GT(size, static_cast<LONG>(sizeof(DEVMODEW))) << "libspoolix_ui.so beside the test program";
  std::vector<BYTE> block(static_cast<size_t>(size));
  ASSERT_EQ(DocumentPropertiesW(nullptr, h, u"Quillon_Printer", reinterpret_cast<DEVMODEW*>(block.data()), nullptr,
                                DM_OUT_BUFFER),
            IDOK);
  const auto* pMode = reinterpret_cast<const DEVMODEW*>(block.data());
  EXPECT_EQ(pMode->dmSize, sizeof(DEVMODEW));
  // The private bytes follow the public part directly, so the two lengths recorded in the mode
  // must add up to the size reported earlier.
  EXPECT_EQ(static_cast<LONG>(pMode->dmSize + pMode->dmDriverExtra), size);
  spooler::ClosePrinter(h);
}

TEST_F(PrinterApi, CreateDCMakesAComposingDeviceContext) {
  DEVMODEW mode = MakeBareDevMode(u"Lab");
  mode.dmPaperSize = DMPAPER_LETTER;
  // The port given here is not Lab's own, yet a context is made: the device name is enough to find
  // the printer.
  std::unique_ptr<PrinterDC> dc = CreateDCW(u"Generic PCL Laser", u"Lab", u"ipp://x", &mode);
  ASSERT_TRUE(dc);
  EXPECT_EQ(dc->GetDevMode().dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(dc->GetDeviceCaps(PHYSICALWIDTH), 2550);  // 8.5 inches at 300 dpi
  // Three ways to leave out the device mode: an unknown name fails, the print-to-file port is
  // enough without any name, and neither name nor port fails.
  EXPECT_FALSE(CreateDCW(nullptr, u"Garage", nullptr, nullptr));
  EXPECT_TRUE(CreateDCW(nullptr, nullptr, PrintToFilePort(), nullptr));
  EXPECT_FALSE(CreateDCW(nullptr, nullptr, nullptr, nullptr));
  // A paper of the user's size, in tenths of a millimetre.
  mode.dmPaperSize = DMPAPER_USER;
  mode.dmPaperWidth = 1000;
  mode.dmPaperLength = 2000;
  // Resets the existing context in place. 1000 tenths are 100 mm, and 100 / 25.4 * 300 = 1181.1,
  // cut to 1181; the length of 200 mm gives 2362.2, cut to 2362.
  dc->ResetDC(mode);
  EXPECT_EQ(dc->GetDeviceCaps(PHYSICALWIDTH), 1181);  // 100 mm at 300 dpi
  EXPECT_EQ(dc->GetDeviceCaps(PHYSICALHEIGHT), 2362);
}

}  // namespace
}  // namespace platform
