#pragma once

// Small routines the common dialogs share: their texts by number (section
// "Quillon", the language file first, then the built-in table), window
// handles and widgets, and the modal dialog parent of a handle.

#include "api/IPDE_App.h"
#include "engine/core/CFX_WideString.h"

class QLineEdit;
class QPoint;
class QWidget;

namespace cmdlg {

// The text of that number; the built-in text when there is no host.
CFX_WideString LoadText(IPDE_App* pApp, UINT nId);
// The widget behind a window handle (any kind of handle), null when none.
QWidget* WidgetOf(HWND hWnd);
// The handle of a widget, made when it has none.
HWND HandleOf(QWidget* pWidget);

// The text with its first "%s" (or "%d") replaced by the value; texts come
// from language files, so they are never used as format strings.
CFX_WideString ReplaceFirst(const CFX_WideString& text, const FX_WCHAR* marker,
                            const CFX_WideString& value);

// The edits' own context menu (Copy, Cut, Delete, Paste) at a screen point:
// the chosen command (769 copy, 768 cut, 771 delete, 770 paste; 0 none).
// Copy, Cut and Delete are grayed without a selection, and Copy and Cut of a
// password edit when asked; Cut, Delete and Paste in a read-only edit;
// Paste without text on the clipboard.
UINT TrackEditMenu(QLineEdit* pEdit, IPDE_App* pApp, const QPoint& screenPos,
                   bool grayCopyWhenPassword);
// The same menu for any edit, from its state: whether it has a selection
// and whether it is read-only (the edit takes the focus first).
UINT TrackEditMenu(QWidget* pEdit, IPDE_App* pApp, const QPoint& screenPos, bool bHasSelection, bool bReadOnly);

}  // namespace cmdlg
