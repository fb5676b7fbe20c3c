#pragma once

// What the page-design dialogs share: their language texts and
// translation, message boxes through the command manager, kill-focus
// notifications of plain edits, and the window messages their child panels
// send them.

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "platform/ui/CDialog.h"

class CPDE_PageDesignModule;

// Sent by the position panel (wParam a code below, lParam the value) and the
// page-range dialog (lParam an unset page range) to their owner.
constexpr UINT kPDE_PanelMessage = 1125;
constexpr UINT kPDE_RangeMessage = 1126;
enum {
  kPDE_VertValueChanged = 10000,
  kPDE_VertAlignChanged = 10001,
  kPDE_HorizValueChanged = 10002,
  kPDE_HorizAlignChanged = 10003,
  kPDE_UnitChanged = 10004,
};

// The dialog's caption and control texts from the language table (section
// "Quillon", its template number).
void TranslatePageDesignDialog(CPDE_PageDesignModule* pModule, platform::CDialog* pDialog);
// A message box through the command manager with the application title.
int PageDesignMessage(CPDE_PageDesignModule* pModule, const CFX_WideString& text, UINT style);
int PageDesignMessage(CPDE_PageDesignModule* pModule, UINT textId, UINT style);
// The control tells its dialog when it loses the focus (OnCommand with
// EN_KILLFOCUS).
void NotifyKillFocus(platform::CDialog* pDialog, UINT id);
// Puts a widget the dialog owns as a member in place of a template item
// (the way a dialog subclasses an item with its member control).
platform::CDialog::ControlFactory AdoptAsControl(QWidget* pWidget);
