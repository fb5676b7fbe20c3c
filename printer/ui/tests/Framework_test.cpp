#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <string>
#include <vector>

#include "platform/ui/DlgProcDialog.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/window_functions.h"
#include "printer/ui/CFXC_PropertyPage.h"
#include "printer/ui/framework_wrappers.h"
#include "printer/ui/CFXC_PropertyProcMap.h"
#include "printer/ui/CFXC_PropertySheet.h"
#include "printer/ui/window_framework.h"

namespace {

const char kTemplates[] = R"(<?xml version="1.0"?>
<resources section="FrameworkTest">
  <dialog id="4000" caption="Probe" cx="120" cy="60" style="WS_CHILD">
    <control id="4001" class="Edit" x="5" y="5" cx="60" cy="12"/>
  </dialog>
</resources>)";

HANDLE Instance() { return reinterpret_cast<HANDLE>(0x8181); }

// Records which handler each message reached, with its arguments.
class ProbePage : public CFXC_PropertyPage {
 public:
  explicit ProbePage(int kind = 42) : CFXC_PropertyPage(Instance(), nullptr, 4000), m_Kind(kind) {}
  int GetPageKind() override { return m_Kind; }

  BOOL OnMouseMove(WPARAM keys, int x, int y) override { return Note("MouseMove", x, y); }
  BOOL OnLButtonDown(WPARAM keys, int x, int y) override { return Note("LButtonDown", x, y); }
  BOOL OnRButtonUp(WPARAM keys, int x, int y) override { return Note("RButtonUp", x, y); }
  BOOL OnHScroll(UINT code, UINT position, HWND bar) override {
    return Note("HScroll", code, position);
  }
  BOOL OnVScroll(UINT code, UINT position, HWND bar) override {
    return Note("VScroll", code, position);
  }
  BOOL OnCtlColor(HDC dc, HWND control, LRESULT* result) override {
    Note("CtlColor", 0, 0);
    return CFXC_PropertyPage::OnCtlColor(dc, control, result);
  }
  BOOL OnEditChange(HWND, UINT id) override { return Note("EditChange", id, 0); }
  BOOL OnEditUpdate(HWND, UINT id) override { return Note("EditUpdate", id, 0); }
  BOOL OnSelChange(HWND, UINT id) override { return Note("SelChange", id, 0); }
  BOOL OnCommand(HWND, UINT id) override { return Note("Command", id, 0); }
  BOOL OnDoubleClicked(HWND, UINT id) override { return Note("DoubleClicked", id, 0); }
  BOOL OnSetFocus(HWND, UINT id) override { return Note("SetFocus", id, 0); }
  BOOL OnKillFocus(HWND, UINT id) override { return Note("KillFocus", id, 0); }
  BOOL OnDeltaPos(UINT id, NMHDR* header) override {
    return Note("DeltaPos", id, static_cast<int>(header->code));
  }
  BOOL OnItemChanged(UINT id, NMHDR* header) override { return Note("ItemChanged", id, 0); }
  BOOL OnApply(NMHDR* header) override {
    Note("Apply", 0, 0);
    return m_bApply;
  }

  BOOL Note(const char* name, int a, int b) {
    m_Calls.push_back(std::string(name) + "(" + std::to_string(a) + "," + std::to_string(b) + ")");
    return 1;
  }
  std::string Last() const { return m_Calls.empty() ? "none" : m_Calls.back(); }

  std::vector<std::string> m_Calls;
  BOOL m_bApply = 0;
  int m_Kind;
};

ProbePage* g_pProbe = nullptr;
intptr_t ProbeProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  g_pProbe->SetParentWnd(platform::GetParent(hWnd));
  FXC_SetCreatingWindow(g_pProbe);
  return FirstMessageHook(hWnd, message, wParam, lParam);
}

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResourceModule::RegisterModule(
        "FrameworkTest", platform::ResourceModule::Parse(QByteArray(kTemplates), {}));
    platform::RegisterInstanceResources(Instance(), "FrameworkTest");
    g_pProbe = &m_Page;
    m_hPage = platform::CreateDialogParamW(Instance(), reinterpret_cast<LPCWSTR>(4000), m_hOwner,
                                           &ProbeProc, 0);
    ASSERT_NE(m_hPage, nullptr);
  }
  void TearDown() override {
    platform::UnregisterInstanceResources(Instance());
    platform::ResourceModule::RegisterModule("FrameworkTest", nullptr);
    FXC_ResetWindowMap();
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return platform::SendMessage(m_hPage, message, wParam, lParam);
  }

  HWND m_hOwner = reinterpret_cast<HWND>(0x99);
  ProbePage m_Page;
  HWND m_hPage = nullptr;
};

TEST_F(FrameworkTest, FirstMessageBindsTheWindowToItsObject) {
  EXPECT_EQ(m_Page.GetSafeHwnd(), m_hPage);
  EXPECT_EQ(m_Page.GetParentWnd(), m_hOwner);
  EXPECT_EQ(FXC_FindWindow(m_hPage), &m_Page);
  EXPECT_EQ(FXC_GetCreatingWindow(), nullptr);
  EXPECT_EQ(platform::GetWindowLongPtrW(m_hPage, GWLP_WNDPROC),
            reinterpret_cast<LONG_PTR>(&FrameworkWindowProc));
  // A window the framework does not know answers 0.
  EXPECT_EQ(FrameworkWindowProc(reinterpret_cast<HWND>(0x1234), WM_COMMAND, 0, 0), 0);
  // Without an object being created, the first message gets the default.
  EXPECT_EQ(FirstMessageHook(reinterpret_cast<HWND>(0x1234), WM_INITDIALOG, 0, 0), 0);
}

TEST_F(FrameworkTest, MessagesReachTheirHandlers) {
  const HWND bar = reinterpret_cast<HWND>(0x55);
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const char* reached;
  } cases[] = {
      {WM_HSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(bar), "HScroll(1,0)"},
      {WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 77), 0, "HScroll(5,77)"},
      {WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 12), 0, "VScroll(4,12)"},
      {WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 12), 0, "VScroll(3,0)"},
      {WM_MOUSEMOVE, 0, MAKELPARAM(10, 20), "MouseMove(10,20)"},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4), "LButtonDown(3,4)"},
      {WM_RBUTTONUP, 0, MAKELPARAM(5, 6), "RButtonUp(5,6)"},
      {WM_CTLCOLORSTATIC, 0, 0, "CtlColor(0,0)"},
      {WM_CTLCOLOREDIT, 0, 0, "CtlColor(0,0)"},
      {WM_CTLCOLORSCROLLBAR, 0, 0, "none"},
      {WM_CTLCOLORMSGBOX, 0, 0, "none"},
      {WM_COMMAND, MAKEWPARAM(4001, 0), 0, "Command(4001,0)"},
      {WM_COMMAND, MAKEWPARAM(4001, 1), 0, "SelChange(4001,0)"},
      {WM_COMMAND, MAKEWPARAM(4001, 9), 0, "SelChange(4001,0)"},
      {WM_COMMAND, MAKEWPARAM(4001, 3), 0, "SetFocus(4001,0)"},
      {WM_COMMAND, MAKEWPARAM(4001, 6), 0, "SetFocus(4001,0)"},
      {WM_COMMAND, MAKEWPARAM(4001, 0x100), 0, "SetFocus(4001,0)"},
      {WM_COMMAND, MAKEWPARAM(4001, 4), 0, "KillFocus(4001,0)"},
      {WM_COMMAND, MAKEWPARAM(4001, 7), 0, "KillFocus(4001,0)"},
      {WM_COMMAND, MAKEWPARAM(4001, 0x200), 0, "KillFocus(4001,0)"},
      {WM_COMMAND, MAKEWPARAM(4001, 5), 0, "DoubleClicked(4001,0)"},
      {WM_COMMAND, MAKEWPARAM(4001, 0x300), 0, "EditChange(4001,0)"},
      {WM_COMMAND, MAKEWPARAM(4001, 0x400), 0, "EditUpdate(4001,0)"},
      {WM_COMMAND, MAKEWPARAM(4001, 2), 0, "none"},
  };
  for (const Case& c : cases) {
    m_Page.m_Calls.clear();
    Send(c.message, c.wParam, c.lParam);
    EXPECT_EQ(m_Page.Last(), c.reached) << std::hex << c.message << " " << c.wParam;
  }

  // Colour messages hand out a brush of the window colour and keep it.
  const LRESULT brush = Send(WM_CTLCOLORDLG);
  EXPECT_NE(brush, 0);
  EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), m_Page.GetKeptBrush());
  EXPECT_EQ(platform::GetBrushColor(reinterpret_cast<HBRUSH>(brush)), platform::GetWindowColor());
}

TEST_F(FrameworkTest, NotificationsAndApplyFallingToDeltaPos) {
  NMHDR header;
  header.hwndFrom = m_hPage;
  header.idFrom = 4001;
  header.code = PSN_APPLY;
  // OnApply leaves it: the same notification goes to OnDeltaPos.
  m_Page.m_bApply = 0;
  Send(WM_NOTIFY, 4001, reinterpret_cast<LPARAM>(&header));
  EXPECT_EQ(m_Page.m_Calls, (std::vector<std::string>{
                                "Apply(0,0)", "DeltaPos(4001," + std::to_string(int(PSN_APPLY)) + ")"}));
  // OnApply handles it: no error is left for the sheet and the answer is 1.
  m_Page.m_Calls.clear();
  m_Page.m_bApply = 1;
  platform::SetWindowLongPtrW(m_hPage, DWLP_MSGRESULT, 99);
  EXPECT_EQ(Send(WM_NOTIFY, 4001, reinterpret_cast<LPARAM>(&header)), 1);
  EXPECT_EQ(platform::GetWindowLongPtrW(m_hPage, DWLP_MSGRESULT), PSNRET_NOERROR);
  EXPECT_EQ(m_Page.m_Calls, (std::vector<std::string>{"Apply(0,0)"}));

  m_Page.m_Calls.clear();
  header.code = UDN_DELTAPOS;
  Send(WM_NOTIFY, 4001, reinterpret_cast<LPARAM>(&header));
  header.code = LVN_ITEMCHANGED;
  Send(WM_NOTIFY, 4001, reinterpret_cast<LPARAM>(&header));
  header.code = static_cast<UINT>(-12345);
  Send(WM_NOTIFY, 4001, reinterpret_cast<LPARAM>(&header));
  Send(WM_NOTIFY, 4001, 0);
  EXPECT_EQ(m_Page.m_Calls,
            (std::vector<std::string>{"DeltaPos(4001," + std::to_string(int(UDN_DELTAPOS)) + ")",
                                      "ItemChanged(4001,0)"}));
}

TEST_F(FrameworkTest, DestroyForgetsTheWindow) {
  EXPECT_TRUE(platform::DestroyWindow(m_hPage));
  EXPECT_EQ(FXC_FindWindow(m_hPage), nullptr);
  EXPECT_EQ(m_Page.GetSafeHwnd(), nullptr);
  EXPECT_EQ(m_Page.GetParentWnd(), nullptr);
  m_Page.m_Calls.clear();
  EXPECT_EQ(FrameworkWindowProc(m_hPage, WM_COMMAND, 0, 0), 0);
  EXPECT_TRUE(m_Page.m_Calls.empty());
}

TEST_F(FrameworkTest, TopLevelWindowStillMappedAtNcDestroyEndsTheLoop) {
  m_Page.SetParentWnd(nullptr);
  QEventLoop loop;
  bool timedOut = false;
  QTimer::singleShot(0, [this] { FrameworkWindowProc(m_hPage, WM_NCDESTROY, 0, 0); });
  QTimer::singleShot(5000, [&] {
    timedOut = true;
    loop.quit();
  });
  loop.exec();
  EXPECT_FALSE(timedOut);
}

TEST(PropertySheetParts, PagesProcsAndPositions) {
  CFXC_PropertyProcMap map;
  auto first = reinterpret_cast<FXC_DLGPROC>(&ProbeProc);
  auto second = reinterpret_cast<FXC_DLGPROC>(&FirstMessageHook);
  map.SetProc(5, first);
  map.SetProc(5, second);
  EXPECT_EQ(map.GetProc(5), first);
  EXPECT_EQ(map.GetProc(6), nullptr);

  CFXC_PropertySheet sheet;
  EXPECT_EQ(sheet.GetFirstPagePosition(), 0);
  ProbePage one(5), two(1);
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  int position = sheet.GetFirstPagePosition();
  EXPECT_EQ(sheet.GetNextPage(position), &one);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(sheet.GetNextPage(position), &two);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(sheet.GetPageWindow(5), nullptr);  // not made yet
  EXPECT_EQ(sheet.GetPageWindow(9), nullptr);
}

}  // namespace

namespace {

TEST(FrameworkChoosers, GoThroughTheModalService) {
  platform::ScriptedModalService modal;
  platform::SetModalService(&modal);
  FX_WCHAR file[520] = {};
  modal.QueueOpenFiles({CFX_WideString(u"/tmp/mark.png")});
  EXPECT_TRUE(ChooseFile(TRUE, CFX_WideString(u"Images(*.png)|*.png||"), file,
                         CFX_WideString(), CFX_WideString(u"png")));
  EXPECT_EQ(std::u16string(file), u"/tmp/mark.png");
  modal.QueueSaveFile(CFX_WideString(u"/tmp/out.cer"));
  EXPECT_TRUE(ChooseFile(FALSE, CFX_WideString(u"Certificates(*.cer)|*.cer||"), file,
                         CFX_WideString(u"me.cer"), CFX_WideString(u"cer")));
  EXPECT_EQ(std::u16string(file), u"/tmp/out.cer");
  ASSERT_EQ(modal.FileDialogCalls().size(), 2u);
  EXPECT_EQ(modal.FileDialogCalls()[1].initialName, u"me.cer");
  EXPECT_EQ(modal.FileDialogCalls()[1].filterIndex, 1);
  modal.QueueCancel();
  FX_WCHAR folder[16] = u"unchanged";
  EXPECT_FALSE(BrowseForFolder(nullptr, folder, 16));
  EXPECT_EQ(std::u16string(folder), u"unchanged");
  modal.QueueFolder(CFX_WideString(u"/a/rather/long/folder/name"));
  EXPECT_TRUE(BrowseForFolder(nullptr, folder, 16));
  EXPECT_EQ(std::u16string(folder), u"/a/rather/long/");  // cut to the buffer
  platform::SetModalService(nullptr);
}

}  // namespace
