/*
 * Drives a property sheet host through the callback that a printer driver's pages would use, and
 * checks which messages the pages get and in what order. Add hands the host a page built from the
 * XML templates, Start shows the first one, and the OK, Cancel and close paths notify the pages
 * through the sheet's window procedure. PageProc and SheetHook append to one global log, which the
 * tests compare with the expected sequence. The fixture resets that log and the pages' answer
 * before each test.
 */
#include "platform/ui/ComPropSheetHost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "platform/ui/DlgProcDialog.h"
#include "platform/ui/window_functions.h"

namespace platform {
namespace {

const char kTemplates[] = R"(<?xml version="1.0"?>
<resources section="SheetTest">
  <dialog id="200" caption="First" cx="180" cy="100" style="WS_CHILD">
    <control id="2001" class="Edit" x="5" y="5" cx="60" cy="12" style="WS_TABSTOP"/>
  </dialog>
  <dialog id="201" caption="Second from template" cx="220" cy="140" style="WS_CHILD">
    <control id="2011" class="Button" text="Tick" x="5" y="5" cx="60" cy="10"
             style="BS_AUTOCHECKBOX"/>
  </dialog>
</resources>)";

// Not the address of anything: it serves as a key that ties the pages to the SheetTest templates.
HANDLE Instance() { return reinterpret_cast<HANDLE>(0x6161); }

// Global because the dialog procedure and the hook are plain function pointers, with no room for a
// test object.
std::vector<std::string> g_Log;
// What a page answers to PSN_APPLY; a test changes it to make the pages refuse.
LONG_PTR g_ApplyAnswer = PSNRET_NOERROR;

// Control 2001 exists in template 200 alone, so finding it identifies the first page.
std::string Name(HWND hwnd) { return GetDlgItem(hwnd, 2001) ? "first" : "second"; }

intptr_t PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    g_Log.push_back(Name(hwnd) + ".init");
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code == PSN_APPLY) {
      g_Log.push_back(Name(hwnd) + ".apply");
      // A dialog procedure's return value just says whether it handled the message. The real
      // answer to a notification goes into DWLP_MSGRESULT, and the sheet reads it there after
      // TRUE.
      SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, g_ApplyAnswer);
      return TRUE;
    }
    if (header->code == PSN_RESET) g_Log.push_back(Name(hwnd) + ".reset");
  }
  if (message == WM_DESTROY) g_Log.push_back(Name(hwnd) + ".destroy");
  return FALSE;
}

// A hook on the sheet, as a page installs one: sees OK first, lets the sheet
// apply the pages, then acts.
WNDPROC g_SheetProc = nullptr;
LRESULT SheetHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    g_Log.push_back("hook.ok");
    // The sheet applies its pages inside this call, so their log entries fall between hook.ok and
    // hook.after.
    CallWindowProcW(g_SheetProc, hwnd, message, wParam, lParam);
    g_Log.push_back("hook.after");
    // The message has already been forwarded; falling through would apply the pages a second time.
    return 0;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) g_Log.push_back("hook.cancel");
  return CallWindowProcW(g_SheetProc, hwnd, message, wParam, lParam);
}

class ComPropSheetHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Log.clear();
    g_ApplyAnswer = PSNRET_NOERROR;
    // The templates are registered under the section name first, then the instance is bound to
    // that name; TearDown undoes the two in reverse.
    ResourceModule::RegisterModule("SheetTest", ResourceModule::Parse(QByteArray(kTemplates), {}));
    RegisterInstanceResources(Instance(), "SheetTest");
  }
  void TearDown() override {
    UnregisterInstanceResources(Instance());
    ResourceModule::RegisterModule("SheetTest", nullptr);
  }

  // Returns what the callback gives: nonzero for an added page, 0 when the template does not
  // exist. A null title leaves PSP_USETITLE out, so the caption in the template becomes the title.
  intptr_t Add(ComPropSheetHost& host, UINT templateId, const char16_t* title) {
    PROPSHEETPAGEW page = {};
    page.dwSize = sizeof(page);
    page.dwFlags = title ? PSP_USETITLE : PSP_DEFAULT;
    page.hInstance = Instance();
    page.pszTemplate = MAKEINTRESOURCEW(templateId);
    page.pszTitle = title;
    page.pfnDlgProc = &PageProc;
    return ComPropSheetHost::ComPropSheetCallback(host.GetComPropSheet(),
                                                  CPSFUNC_ADD_PROPSHEETPAGEW,
                                                  reinterpret_cast<LPARAM>(&page), 0);
  }

  void Hook(ComPropSheetHost& host) {
    // The former procedure is kept for forwarding. Hooking the same sheet twice would store
    // SheetHook as its own predecessor and recurse without end.
    g_SheetProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        host.GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SheetHook)));
  }
};

TEST_F(ComPropSheetHostTest, PagesAreMadeWhenShownAndOkAppliesThoseInOrder) {
  ComPropSheetHost host(CFX_WideString(u"Printing Preferences"));
  EXPECT_NE(Add(host, 200, u"General"), 0);
  EXPECT_NE(Add(host, 201, nullptr), 0);
  // No template has id 999, so the page is refused and the count below stays at 2.
  EXPECT_EQ(Add(host, 999, u"Missing"), 0);
  ASSERT_EQ(host.GetPageCount(), 2);
  EXPECT_EQ(host.GetPageTitle(0), u"General");
  EXPECT_EQ(host.GetPageTitle(1), u"Second from template");

  host.Start();
  EXPECT_NE(host.GetPageWindow(0), nullptr);
  // The second page has no window until it is activated, which is why its init entry comes after
  // the first one's.
  EXPECT_EQ(host.GetPageWindow(1), nullptr);
  EXPECT_EQ(GetParent(host.GetPageWindow(0)), host.GetSafeHwnd());
  host.SetActivePage(1);
  ASSERT_NE(host.GetPageWindow(1), nullptr);
  EXPECT_EQ(g_Log, (std::vector<std::string>{"first.init", "second.init"}));

  Hook(host);
  g_Log.clear();
  // A page reports its result this way before OK. GetOutcome tells which button ended the sheet,
  // while GetResult tells what was reported.
  EXPECT_EQ(ComPropSheetHost::ComPropSheetCallback(host.GetComPropSheet(), CPSFUNC_SET_RESULT,
                                                   reinterpret_cast<LPARAM>(host.GetComPropSheet()),
                                                   CPSUI_OK),
            1);
  host.PressOk();
  EXPECT_EQ(g_Log, (std::vector<std::string>{"hook.ok", "first.apply", "second.apply",
                                             "hook.after"}));
  EXPECT_EQ(host.GetOutcome(), IDOK);
  EXPECT_EQ(host.GetResult(), CPSUI_OK);
  g_Log.clear();
  host.DestroyPages();
  EXPECT_EQ(g_Log, (std::vector<std::string>{"first.destroy", "second.destroy"}));
}

TEST_F(ComPropSheetHostTest, PageRefusingApplyKeepsTheSheetOpen) {
  ComPropSheetHost host(CFX_WideString(u"Sheet"));
  Add(host, 200, u"One");
  Add(host, 201, u"Two");
  host.Start();
  g_ApplyAnswer = PSNRET_INVALID;
  host.PressOk();
  EXPECT_EQ(host.GetOutcome(), 0);
  // The first refusal stops the round: the second page is not asked, and the outcome stays 0 while
  // the sheet is open.
  EXPECT_EQ(g_Log.back(), "first.apply");
  g_ApplyAnswer = PSNRET_NOERROR;
  host.PressOk();
  EXPECT_EQ(host.GetOutcome(), IDOK);
  EXPECT_EQ(host.GetResult(), CPSUI_CANCEL);  // nobody reported a result
}

TEST_F(ComPropSheetHostTest, CancelAndClosingGoThroughTheSheetsProcedure) {
  for (bool viaClose : {false, true}) {
    ComPropSheetHost host(CFX_WideString(u"Sheet"));
    Add(host, 200, u"One");
    host.Start();
    Hook(host);
    g_Log.clear();
    if (viaClose)
      host.close();
    else
      host.PressCancel();
    // Closing the window must arrive as the same IDCANCEL command, so a hook sees both ways out
    // before the pages are reset.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"hook.cancel", "first.reset"})) << viaClose;
    EXPECT_EQ(host.GetOutcome(), IDCANCEL);
  }
}

TEST_F(ComPropSheetHostTest, RunReturnsTheOutcomeAndDestroysThePages) {
  ComPropSheetHost host(CFX_WideString(u"Sheet"));
  Add(host, 200, u"One");
  // Run blocks in its event loop, so OK is queued beforehand and pressed once the loop is turning.
  QTimer::singleShot(0, &host, [&host] { host.PressOk(); });
  EXPECT_EQ(host.Run(), IDOK);
  EXPECT_EQ(host.GetPageWindow(0), nullptr);
  EXPECT_EQ(g_Log.back(), "first.destroy");
}

}  // namespace
}  // namespace platform
