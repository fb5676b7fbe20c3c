#pragma once

// Everything that runs a modal loop for the user: message boxes, file and
// folder pickers, the colour picker and popup menus. One service serves the
// process so that offscreen tests can answer in place of the user.

#include <functional>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "platform/ddi/printer_interface.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/win_ui_types.h"

class QWidget;

namespace platform {

struct FileDialogOptions {
  CFX_WideString title;
  CFX_WideString filter;       // MFC form, "PDF Files(*.pdf)|*.pdf||"
  int filterIndex = 1;         // 1-based, as in OPENFILENAME
  CFX_WideString initialDir;
  CFX_WideString initialName;
  CFX_WideString defaultExt;   // without the dot; added to a typed name that has none
  bool multiSelect = false;
  bool overwritePrompt = true;
  // Called when the user picks another file type (1-based index) with the
  // name the file box holds; a non-empty answer becomes the box's text.
  std::function<CFX_WideString(int filterIndex, const CFX_WideString& fileName)> typeChanged;
  // A button of the caller's below Cancel (the Qt dialog then uses its own
  // dialog): its text, whether it is enabled (asked after every type
  // change, with the 1-based type) and what a click does (with the type
  // and the dialog window).
  CFX_WideString extraButtonText;
  std::function<BOOL(int filterIndex)> extraButtonEnabled;
  std::function<void(int filterIndex, QWidget* dialog)> extraButtonClicked;
  // Asked with the chosen files before an open dialog closes with them: a
  // nonzero answer refuses the choice and the dialog stays open.
  std::function<int(const std::vector<CFX_WideString>& files)> refuseChoice;
};

// One paper a printer's properties offer: its Windows paper code and name.
struct PrinterPaperChoice {
  short code = 0;
  CFX_WideString name;
};

class IModalService {
 public:
  virtual ~IModalService() = default;
  // MB_* type and icon bits; returns IDOK, IDCANCEL, IDYES, IDNO ... With a
  // check text the box shows a check box whose state comes in and goes out
  // through *checked.
  virtual int MessageBox(QWidget* parent, const CFX_WideString& text,
                         const CFX_WideString& caption, UINT type,
                         const CFX_WideString& checkText = CFX_WideString(),
                         BOOL* checked = nullptr) {
    return 0;
  }
  // TRUE with the chosen files (and the 1-based filter index), FALSE on cancel.
  virtual BOOL GetOpenFileName(QWidget* parent, const FileDialogOptions& options,
                               std::vector<CFX_WideString>* files, int* filterIndex) {
    return FALSE;
  }
  virtual BOOL GetSaveFileName(QWidget* parent, const FileDialogOptions& options,
                               CFX_WideString* file, int* filterIndex) {
    return FALSE;
  }
  virtual BOOL BrowseForFolder(QWidget* parent, const CFX_WideString& title,
                               const CFX_WideString& initialDir, CFX_WideString* folder) {
    return FALSE;
  }
  virtual BOOL ChooseColor(QWidget* parent, COLORREF initial, COLORREF* chosen) { return FALSE; }
  // The same with the dialog's 16 custom colours, which come in and go out
  // through `customColors` (null: none).
  virtual BOOL ChooseColor(QWidget* parent, COLORREF initial, COLORREF* chosen,
                           COLORREF* customColors) {
    return ChooseColor(parent, initial, chosen);
  }
  // Shows the menu at (x, y) in screen pixels and returns the chosen command
  // id, 0 when nothing was chosen. Without TPM_RETURNCMD the command is also
  // posted to `owner` as WM_COMMAND.
  virtual UINT TrackPopupMenu(const MenuTemplate& menu, UINT flags, int x, int y, HWND owner,
                              QWidget* parent) {
    return 0;
  }
  // Asks for the open password of the named file; the typed text is never
  // shown. TRUE with the password, FALSE when the user cancelled.
  virtual BOOL GetPassword(QWidget* parent, const CFX_WideString& fileName,
                           CFX_WideString* password) {
    return FALSE;
  }
  // Asks for one line of text: the question above, the label left of the
  // answer field, which starts with `defaultText` and hides what is typed
  // when `password` is set. TRUE with the answer (at most
  // kPromptTextMaxLength characters) after OK, FALSE when cancelled.
  virtual BOOL PromptText(QWidget* parent, const CFX_WideString& question, const CFX_WideString& title,
                          const CFX_WideString& label, const CFX_WideString& defaultText, BOOL password,
                          CFX_WideString* answer) {
    return FALSE;
  }
  // A printer's properties: paper (one of `papers`), orientation, copies,
  // colour, two-sided printing and paper source of the device mode, edited
  // in place. IDOK after the user confirmed, IDCANCEL otherwise.
  virtual int EditPrinterProperties(QWidget* parent, const CFX_WideString& printer,
                                    const std::vector<PrinterPaperChoice>& papers, DEVMODEW* mode) {
    return IDCANCEL;
  }
};

// The text prompt's dialog template in the application's resource section,
// and the longest answer it gives back.
constexpr UINT kPromptTextDialogId = 2045;
constexpr int kPromptTextMaxLength = 249;

// A type bit of MessageBox: Enter (the OK command of the box) leaves the box
// open; only its buttons, Escape and the close box end it. Script alerts use
// it, so that a key meant for the page does not dismiss them unread.
constexpr UINT kMessageBoxKeepOnEnter = 0x01000000;

// The service in use: the Qt one until another is installed (not owned;
// null restores the Qt one).
IModalService* GetModalService();
void SetModalService(IModalService* service);

// Convenience for the common case.
int ShowMessageBox(QWidget* parent, const CFX_WideString& text, const CFX_WideString& caption,
                   UINT type);

}  // namespace platform
