/*
 * Checks the string functions, the per-thread error slot, the texts for result codes and the
 * message pump hook. The slot and the hook outlive a single test, so the tests that use them
 * expect both empty at the start and leave them empty at the end.
 */
#include <gtest/gtest.h>

#include "platform/ocrengine/com/com_types.h"
#include "platform/ocrengine/com/message_pump.h"

namespace {

TEST(ComRuntime, SystemStringsKeepTheirLength) {
  // The zero in the middle shows that the length is stored and not found by scanning, which would
  // stop at 1.
  const char16_t text[] = {u'a', 0, u'b'};
  BSTR s = SysAllocStringLen(text, 3);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 3u);
  EXPECT_EQ(s[3], 0) << "terminated";
  EXPECT_EQ(platform::BStrView(s), std::u16string_view(text, 3));
  SysFreeString(s);
  BSTR t = SysAllocString(u"hello");
  EXPECT_EQ(SysStringLen(t), 5u);
  SysFreeString(t);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  BSTR blank = SysAllocStringLen(nullptr, 2);
  EXPECT_EQ(SysStringLen(blank), 2u);
  EXPECT_EQ(blank[0], 0);
  SysFreeString(blank);
}

TEST(ComRuntime, ErrorInformationIsTakenOnce) {
  IErrorInfo* info = nullptr;
  EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(platform::ReportError(E_ABORT, u"stopped"), E_ABORT);
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  BSTR text = nullptr;
  info->GetDescription(&text);
  EXPECT_EQ(platform::BStrView(text), u"stopped");
  SysFreeString(text);
  info->Release();
  EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE) << "taken";

  platform::ReportError(E_FAIL, u"old");
  SetErrorInfo(0, nullptr);
  EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE) << "cleared";
}

TEST(ComRuntime, MessagesOfResultCodes) {
  // For the numbered dispatch errors the expected number is the low word less 0x200: 0xFFFF -
  // 0x200 = 65535 - 512 = 65023. Code 0x80040200 has a text of its own instead of number 0.
  struct Row {
    uint32_t code;
    const char16_t* text;
  } rows[] = {
      {0x80004004u, u"Operation aborted"},
      {0x80070002u, u"The system cannot find the file specified."},
      {0x80040200u, u"Cannot connect: the connection does not exist."},
      {0x80040201u, u"IDispatch error #1"},
      {0x8004FFFFu, u"IDispatch error #65023"},
      {0x80050000u, u"Unknown error 0x80050000"},
  };
  for (const Row& r : rows) EXPECT_EQ(platform::ComErrorMessage(static_cast<HRESULT>(r.code)), r.text) << r.code;
  EXPECT_EQ(platform::SystemMessageText(S_OK), u"The operation completed successfully.\r\n");
  EXPECT_EQ(platform::SystemMessageText(static_cast<HRESULT>(0x80040201u)), u"");
}

TEST(ComRuntime, PumpRunsTheInstalledHook) {
  // Static because the hook is a plain function pointer, so its lambda cannot capture a local.
  static int pumped = 0;
  platform::PumpThreadMessages();
  EXPECT_EQ(pumped, 0);
  EXPECT_EQ(platform::SetMessagePumpHook([] { ++pumped; }), nullptr);
  platform::PumpThreadMessages();
  EXPECT_EQ(pumped, 1);
  // Removes the hook again; the non-null result shows that it was still installed.
  EXPECT_NE(platform::SetMessagePumpHook(nullptr), nullptr);
}

}  // namespace
