#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "platform/ui/DlgProcDialog.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_styles.h"

namespace platform {
namespace {

const char kTemplates[] = R"(<?xml version="1.0"?>
<resources section="ProcTest">
  <dialog id="100" caption="Filter" cx="200" cy="80">
    <control id="-1" class="Static" text="&amp;Number:" x="5" y="5" cx="40" cy="8"/>
    <control id="1001" class="Edit" x="50" y="5" cx="60" cy="12" style="WS_TABSTOP"/>
    <control id="1002" class="Edit" x="50" y="20" cx="60" cy="12" style="WS_TABSTOP"/>
    <control id="1003" class="Button" text="Tick" x="5" y="40" cx="60" cy="10"
             style="BS_AUTOCHECKBOX | WS_TABSTOP"/>
    <control id="1004" class="ComboBox" x="5" y="55" cx="60" cy="60" style="CBS_DROPDOWN"/>
  </dialog>
</resources>)";

HANDLE Instance() { return reinterpret_cast<HANDLE>(0x5151); }

struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Message> g_Seen;

intptr_t RecordingDialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  g_Seen.push_back({message, wParam, lParam});
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

// A number filter: digits and backspace pass on to the edit; on leaving the
// field an empty text becomes "0".
WNDPROC g_PreviousEditProc = nullptr;
std::vector<UINT> g_EditMessages;
LRESULT DigitsOnly(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  g_EditMessages.push_back(message);
  if (message == WM_CHAR && !(wParam >= u'0' && wParam <= u'9') && wParam != 8) return 0;
  LRESULT result = CallWindowProcW(g_PreviousEditProc, hwnd, message, wParam, lParam);
  if (message == WM_KILLFOCUS && GetWindowTextW(hwnd).IsEmpty()) SetWindowTextW(hwnd, u"0");
  return result;
}

class WindowProceduresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Seen.clear();
    g_EditMessages.clear();
    ResourceModule::RegisterModule("ProcTest", ResourceModule::Parse(QByteArray(kTemplates), {}));
    RegisterInstanceResources(Instance(), "ProcTest");
  }
  void TearDown() override {
    UnregisterInstanceResources(Instance());
    ResourceModule::RegisterModule("ProcTest", nullptr);
  }
};

TEST_F(WindowProceduresTest, DialogProcedureGetsInitParamCommandsAndDefaults) {
  EXPECT_EQ(CreateDialogParamW(Instance(), reinterpret_cast<LPCWSTR>(999), nullptr,
                               &RecordingDialogProc, 0),
            nullptr);
  EXPECT_EQ(CreateDialogParamW(reinterpret_cast<HANDLE>(7), reinterpret_cast<LPCWSTR>(100),
                               nullptr, &RecordingDialogProc, 0),
            nullptr);

  HWND owner = reinterpret_cast<HWND>(0x77);
  HWND dialog = CreateDialogParamW(Instance(), reinterpret_cast<LPCWSTR>(100), owner,
                                   &RecordingDialogProc, 4242);
  ASSERT_NE(dialog, nullptr);
  ASSERT_FALSE(g_Seen.empty());
  EXPECT_EQ(g_Seen.front().message, WM_INITDIALOG);
  EXPECT_EQ(g_Seen.front().lParam, 4242);
  EXPECT_EQ(GetParent(dialog), owner);

  HWND tick = GetDlgItem(dialog, 1003);
  ASSERT_NE(tick, nullptr);
  EXPECT_EQ(GetDlgCtrlID(tick), 1003);
  EXPECT_EQ(GetParent(tick), dialog);
  EXPECT_EQ(GetDlgItem(dialog, 4242), nullptr);
  g_Seen.clear();
  qobject_cast<QCheckBox*>(WidgetFromWindow(tick))->click();
  ASSERT_EQ(g_Seen.size(), 1u);
  EXPECT_EQ(g_Seen[0].message, WM_COMMAND);
  EXPECT_EQ(g_Seen[0].wParam, MAKEWPARAM(1003, BN_CLICKED));
  EXPECT_EQ(reinterpret_cast<HWND>(g_Seen[0].lParam), tick);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1003), BST_CHECKED);

  // Every control with an id; a static's text keeps its mnemonic marker.
  std::vector<int> ids;
  for (HWND child : EnumChildWindows(dialog)) ids.push_back(GetDlgCtrlID(child));
  EXPECT_EQ(ids, (std::vector<int>{0xFFFF, 1001, 1002, 1003, 1004}));
  EXPECT_EQ(GetWindowTextW(EnumChildWindows(dialog)[0]), u"&Number:");
  SetWindowTextW(dialog, u"Renamed");
  EXPECT_EQ(GetWindowTextW(dialog), u"Renamed");
  EXPECT_NE(GetComboBoxEdit(GetDlgItem(dialog, 1004)), nullptr);
  EXPECT_EQ(GetComboBoxEdit(tick), nullptr);

  // WM_CLOSE left to the dialog becomes IDCANCEL.
  g_Seen.clear();
  SendMessage(dialog, WM_CLOSE, 0, 0);
  ASSERT_EQ(g_Seen.size(), 2u);
  EXPECT_EQ(g_Seen[1].message, WM_COMMAND);
  EXPECT_EQ(LOWORD(g_Seen[1].wParam), IDCANCEL);

  g_Seen.clear();
  EXPECT_TRUE(DestroyWindow(dialog));
  ASSERT_EQ(g_Seen.size(), 2u);
  EXPECT_EQ(g_Seen[0].message, WM_DESTROY);
  EXPECT_EQ(g_Seen[1].message, WM_NCDESTROY);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(DestroyWindow(dialog));
}

// A replaced procedure sees messages first and passes the rest down the
// chain; putting the old one back restores the window's own handling.
class CountingWindow : public MessageWindow {
 public:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    ++own;
    return 10;
  }
  int own = 0;
};
WNDPROC g_Previous = nullptr;
int g_Hooked = 0;
LRESULT Hook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ++g_Hooked;
  if (message == WM_USER + 1) return 99;
  return CallWindowProcW(g_Previous, hwnd, message, wParam, lParam) + 1;
}

TEST_F(WindowProceduresTest, ReplacedProcedureChainsToThePreviousOne) {
  CountingWindow window;
  HWND hwnd = window.GetSafeHwnd();
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&BaseWindowProc));
  g_Previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Hook)));
  EXPECT_EQ(g_Previous, &BaseWindowProc);
  EXPECT_EQ(SendMessage(hwnd, WM_USER + 1, 0, 0), 99);
  EXPECT_EQ(SendMessage(hwnd, WM_USER + 2, 0, 0), 11);
  EXPECT_EQ(window.own, 1);
  EXPECT_EQ(g_Hooked, 2);

  EXPECT_EQ(SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 5), 0);
  EXPECT_EQ(GetWindowLongPtrW(hwnd, DWLP_MSGRESULT), 5);

  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_Previous));
  EXPECT_EQ(SendMessage(hwnd, WM_USER + 1, 0, 0), 10);
  EXPECT_EQ(g_Hooked, 2);
}

TEST_F(WindowProceduresTest, EditFilterSeesTypedCharactersAndFocusLoss) {
  HWND dialog = CreateDialogParamW(Instance(), reinterpret_cast<LPCWSTR>(100), nullptr,
                                   &RecordingDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  QWidget* page = WidgetFromWindow(dialog);
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
  HWND edit = GetDlgItem(dialog, 1001);
  auto* line = qobject_cast<QLineEdit*>(WidgetFromWindow(edit));
  ASSERT_NE(line, nullptr);
  g_PreviousEditProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DigitsOnly)));

  line->setFocus();
  QTest::keyClicks(line, "1a2.3");
  EXPECT_EQ(line->text(), QStringLiteral("123"));
  QTest::keyClick(line, Qt::Key_Backspace);
  EXPECT_EQ(line->text(), QStringLiteral("12"));
  SendMessage(edit, WM_CHAR, u'7', 0);
  SendMessage(edit, WM_CHAR, u'x', 0);
  EXPECT_EQ(line->text(), QStringLiteral("127"));

  line->clear();
  QWidget* other = WidgetFromWindow(GetDlgItem(dialog, 1002));
  other->setFocus();
  QApplication::processEvents();
  EXPECT_NE(std::find(g_EditMessages.begin(), g_EditMessages.end(), WM_KILLFOCUS),
            g_EditMessages.end());
  EXPECT_EQ(line->text(), QStringLiteral("0"));
  DestroyWindow(dialog);
}

}  // namespace
}  // namespace platform
