#pragma once

// Small records and callback types shared by the user-interface objects that
// modules get from the UI manager: menu items, toolbar and status-bar buttons,
// tool-pane buttons, message boxes and accelerators.

#include <cstdint>

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/win_ui_types.h"

class CReader_Menu;

// A module command: run, asked whether enabled or checked, and told to free
// its user data when the owning object goes. The user data is passed as given.
using PDE_ExecuteProc = void (*)(PDE_Value userData);
using PDE_ComputeEnabledProc = int (*)(PDE_Value userData);
using PDE_ComputeMarkedProc = int (*)(PDE_Value userData);
using PDE_ReleaseProc = void (*)(PDE_Value userData);

// Called while a context menu of that name is built.
using PDE_ContextMenuProc = void (*)(PDE_Value userData, CReader_Menu* pMenu);

// A drop-down part was pressed: the button's rectangle in screen pixels.
using PDE_DropDownProc = void (*)(PDE_Value userData, int left, int top, int right, int bottom);
// The text of a toolbar combo box or its edit changed.
using PDE_TextChangedProc = void (*)(PDE_Value userData, const CFX_WideString& text);

// First and last command ids that the UI manager hands out to module menu
// items (the command-id pool), and where run-time toolbar buttons start.
constexpr int kFirstPoolCommandId = 46000;
constexpr int kLastPoolCommandId = 48000;
constexpr int kFirstRuntimeButtonId = 48001;
constexpr int kLastRuntimeButtonId = 49000;
constexpr int kFirstCaptionButtonId = 50001;
constexpr int kFirstToolbarMenuId = 45051;
constexpr int kFirstTaskPaneToolId = 45701;

// The check box of IReader_UIMgr::ShowMessageBox: three words. In: show it
// (nonzero), its text (a wide-string pointer, or a string id up to 0xFFFF of
// the program's strings), its initial state (nonzero checked). Out: the
// third word becomes the pressed button's id when the box was checked, else 0.
struct PDE_MsgBoxCheckInfo {
  int bShowCheckBox = 0;
  PDE_Value checkBoxText = 0;
  int nCheckState = 0;
};

// An accelerator: ACCEL flags (FVIRTKEY 0x01, FSHIFT 0x04, FCONTROL 0x08,
// FALT 0x10), the virtual-key code and the command.
struct PDE_Accel {
  uint8_t fVirt = 0;
  uint16_t key = 0;
  int cmd = 0;
};
constexpr uint8_t FVIRTKEY = 0x01;
constexpr uint8_t FSHIFT = 0x04;
constexpr uint8_t FCONTROL = 0x08;
constexpr uint8_t FALT = 0x10;

// What a module passes to IReader_UIMgr::AddStatusBarButton.
struct PDE_StatusBarBtnInfo {
  CFX_ByteString name;
  CFX_WideString title;
  int nCmdId = -1;
  int nValueA = 0;
  int nValueB = 0;
};
