/*
 * Finds dialog texts, converts between window handles and widgets, fills markers in texts and
 * shows the context menu of edit boxes. Both TrackEditMenu overloads focus the edit, reduce its
 * state to two flags and pass them to TrackMenu, which labels the entries through LoadText and
 * returns the chosen command. Nothing is remembered between calls.
 */
#include "app/dialogs/common/cmdlg_routines.h"

#include <QLineEdit>

#include "app/dialogs/common/CPDE_CMDlg_CustomEdit.h"
#include "app/ui/uimgr/ui_windows.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/window_handles.h"

namespace cmdlg {

// The four items with their grayed states, tracked at the point.
static UINT TrackMenu(QWidget* pEdit, IPDE_App* pApp, const QPoint& screenPos, bool grayCopy, bool bReadOnly);

CFX_WideString LoadText(IPDE_App* pApp, UINT nId) {
  CFX_WideString text;
  if (pApp) pApp->LoadLangString(text, "Quillon", nId);
  // An empty text counts as missing, so a blank entry from the host falls back to the built-in
  // table as well.
  if (text.IsEmpty()) text = platform::LoadResString("Quillon", nId);
  return text;
}

QWidget* WidgetOf(HWND hWnd) {
  if (!hWnd) return nullptr;
  if (QWidget* widget = WidgetFromHWnd(hWnd)) return widget;
  return platform::GetHandleWidget(hWnd);
}

HWND HandleOf(QWidget* pWidget) {
  if (!pWidget) return nullptr;
  if (HWND hWnd = HWndFromWidget(pWidget)) return hWnd;
  return platform::GetWidgetHandle(pWidget);
}

CFX_WideString ReplaceFirst(const CFX_WideString& text, const FX_WCHAR* marker,
                            const CFX_WideString& value) {
  // Only the first marker is filled: "%d of %d" with "3" becomes "3 of %d", and a second call on
  // that result fills the other.
  const FX_STRSIZE at = text.Find(marker);
  if (at < 0) return text;
  const FX_STRSIZE length = CFX_WideString(marker).GetLength();
  return text.Left(at) + value + text.Mid(at + length);
}

UINT TrackEditMenu(QLineEdit* pEdit, IPDE_App* pApp, const QPoint& screenPos,
                   bool grayCopyWhenPassword) {
  if (!pEdit) return 0;
  pEdit->setFocus(Qt::PopupFocusReason);
  const bool noSelection = !pEdit->hasSelectedText();
  // Every echo mode but Normal counts as a password, including the one that shows nothing at all.
  const bool password = pEdit->echoMode() != QLineEdit::Normal;
  const bool grayCopy = noSelection || (grayCopyWhenPassword && password);
  return TrackMenu(pEdit, pApp, screenPos, grayCopy, pEdit->isReadOnly());
}

UINT TrackEditMenu(QWidget* pEdit, IPDE_App* pApp, const QPoint& screenPos, bool bHasSelection, bool bReadOnly) {
  if (!pEdit) return 0;
  pEdit->setFocus(Qt::PopupFocusReason);
  return TrackMenu(pEdit, pApp, screenPos, !bHasSelection, bReadOnly);
}

static UINT TrackMenu(QWidget* pEdit, IPDE_App* pApp, const QPoint& screenPos, bool grayCopy, bool bReadOnly) {
  const bool grayCut = grayCopy || bReadOnly;
  const bool grayPaste = !platform::IsClipboardTextAvailable() || bReadOnly;
  platform::MenuTemplate menu;
  const struct {
    UINT id;
    UINT text;
    bool grayed;
  } items[] = {{kEditCmdCopy, 6494, grayCopy},
               {kEditCmdCut, 6561, grayCut},
               {kEditCmdClear, 6478, grayCut},
               {kEditCmdPaste, 6495, grayPaste}};
  for (const auto& item : items) {
    platform::MenuItemTemplate entry;
    entry.id = item.id;
    entry.text = LoadText(pApp, item.text);
    entry.grayed = item.grayed;
    menu.items.push_back(entry);
  }
  // TPM_RETURNCMD makes the chosen id the return value and TPM_NONOTIFY keeps the menu from
  // sending notifications, so the caller must carry out the command itself.
  constexpr UINT kFlags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON;
  return platform::GetModalService()->TrackPopupMenu(menu, kFlags, screenPos.x(), screenPos.y(),
                                                     nullptr, pEdit);
}

}  // namespace cmdlg
