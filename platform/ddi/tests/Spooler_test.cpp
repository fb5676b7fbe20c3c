#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/ddi/last_error.h"
#include "platform/ddi/printer_interface.h"
#include "platform/ddi/printer_spooler.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"

namespace {

using platform::spooler::FORM_INFO_1;

TEST(LastError, IsKeptPerThread) {
  platform::SetLastError(ERROR_INSUFFICIENT_BUFFER);
  DWORD seenByOther = 1;
  std::thread other([&] {
    seenByOther = platform::GetLastError();
    platform::SetLastError(ERROR_INVALID_PARAMETER);
  });
  other.join();
  EXPECT_EQ(seenByOther, 0u);
  EXPECT_EQ(platform::GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(Spooler, FailuresReportTheirErrorCode) {
  HANDLE printer = reinterpret_cast<HANDLE>(1);
  EXPECT_FALSE(platform::spooler::OpenPrinterW(u"", &printer));
  EXPECT_EQ(printer, nullptr);
  EXPECT_EQ(platform::GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
  std::vector<FORM_INFO_1> forms;
  EXPECT_FALSE(platform::spooler::EnumFormsW(nullptr, &forms));
  EXPECT_EQ(platform::GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Printer forms keep the numbering of the built-in forms; user forms added
// between them do not take a number.
TEST(Spooler, FormsKeepTheOrderTheyWereAddedIn) {
  fvtest::ScopedTempDir dir;
  fvtest::ScopedEnv registry("FOLIVANE_REGISTRY_DIR", dir.Child("registry"));
  HANDLE printer = nullptr;
  ASSERT_TRUE(platform::spooler::OpenPrinterW(u"Quillon Printer", &printer));
  FORM_INFO_1 user;
  user.Flags = platform::spooler::FORM_USER;
  user.Name = u"Receipt 80mm";
  user.cx = 80000;
  user.cy = 200000;
  FORM_INFO_1 roll = user;
  roll.Flags = platform::spooler::FORM_PRINTER;
  roll.Name = u"Roll 210mm";
  roll.cx = 210000;
  ASSERT_TRUE(platform::spooler::AddFormW(printer, user));
  ASSERT_TRUE(platform::spooler::AddFormW(printer, roll));
  EXPECT_FALSE(platform::spooler::AddFormW(printer, user));
  EXPECT_EQ(platform::GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));

  std::vector<FORM_INFO_1> forms;
  ASSERT_TRUE(platform::spooler::EnumFormsW(printer, &forms));
  const size_t builtin = static_cast<size_t>(platform::spooler::GetBuiltinFormCount());
  ASSERT_EQ(forms.size(), builtin + 2);
  EXPECT_EQ(forms[builtin].Name, u"Receipt 80mm");
  EXPECT_EQ(forms[builtin].Flags, platform::spooler::FORM_USER);
  EXPECT_EQ(forms[builtin + 1].Name, u"Roll 210mm");
  EXPECT_EQ(forms[builtin + 1].Flags, platform::spooler::FORM_PRINTER);
  EXPECT_EQ(forms[builtin + 1].cx, 210000);

  EXPECT_TRUE(platform::spooler::DeleteFormW(printer, u"Roll 210mm"));
  ASSERT_TRUE(platform::spooler::EnumFormsW(printer, &forms));
  EXPECT_EQ(forms.size(), builtin + 1);
  platform::spooler::ClosePrinter(printer);
}

TEST(PrinterInterface, CapabilityNames) {
  EXPECT_STREQ(GetDeviceCapabilityName(DC_FIELDS), "DC_FIELDS");
  EXPECT_STREQ(GetDeviceCapabilityName(DC_MEDIAREADY), "DC_MEDIAREADY");
  EXPECT_STREQ(GetDeviceCapabilityName(DC_NUP), "DC_NUP");
  EXPECT_EQ(GetDeviceCapabilityName(0), nullptr);
  EXPECT_EQ(GetDeviceCapabilityName(34), nullptr);
}

}  // namespace
