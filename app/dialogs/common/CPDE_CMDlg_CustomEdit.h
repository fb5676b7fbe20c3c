#pragma once

// The base of the shared edits: a single-line edit that knows the host,
// through which the derived edits reach the clipboard, the decimal
// separator and the language texts. Owners set the host before use (it is
// null after construction). Dialogs put these edits in place of a
// template's edit with a control factory.

#include <QLineEdit>

#include "api/IPDE_App.h"

class CPDE_CMDlg_CustomEdit : public QLineEdit {
 public:
  explicit CPDE_CMDlg_CustomEdit(QWidget* parent = nullptr);

  void SetApp(IPDE_App* pApp) { m_pApp = pApp; }
  IPDE_App* GetApp() const { return m_pApp; }

  // The selection as start and end (equal without a selection), and setting
  // it; the caret stands at the end.
  void GetSel(int& start, int& end) const;
  void SetSel(int start, int end);
  // Removes the selected text (nothing without a selection).
  void Clear();
  // The edit's window handle, for the platform handler's clipboard calls.
  HWND GetHandle();

 protected:
  // The edit's own context menu with Copy, Cut, Delete and Paste: runs it at
  // the screen point and returns the chosen command (769 copy, 768 cut, 771
  // delete, 770 paste; 0 none).
  UINT TrackContextMenu(const QPoint& screenPos, bool grayCopyWhenPassword);

  IPDE_App* m_pApp = nullptr;
};

// The commands of the edit context menus: the numbers of the clipboard
// messages they stand for.
constexpr UINT kEditCmdCut = 768;    // WM_CUT
constexpr UINT kEditCmdCopy = 769;   // WM_COPY
constexpr UINT kEditCmdPaste = 770;  // WM_PASTE
constexpr UINT kEditCmdClear = 771;  // WM_CLEAR
