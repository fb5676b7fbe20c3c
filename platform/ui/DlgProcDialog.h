#pragma once

// A dialog built from a template that hands its messages to a dialog
// procedure, the way CreateDialogParam makes one: WM_INITDIALOG with the
// creation parameter once the controls exist, WM_COMMAND for control
// notifications (the control's id and notification code in wParam, its
// handle in lParam; an edit's change comes as EN_UPDATE then EN_CHANGE, its
// focus as EN_SETFOCUS and EN_KILLFOCUS), WM_NOTIFY for list-view changes
// and up-down arrows, WM_DRAWITEM for owner-drawn controls, and the mouse
// messages of the dialog's own area. The procedure's answer is the
// message's result; what it leaves unhandled gets the dialog's defaults
// (WM_CLOSE becomes IDCANCEL). A module's templates are found through the
// resource section registered for its instance handle.

#include "platform/ui/CDialog.h"
#include "platform/win_types.h"

namespace platform {

class DlgProcDialog : public CDialog {
 public:
  DlgProcDialog(const DialogTemplate& dialogTemplate, const CFX_ByteString& section,
                DLGPROC proc, LPARAM initParam, HWND parentWindow);
  ~DlgProcDialog() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void accept() override;
  void reject() override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ConnectListViews();
  void ConnectEdits();
  void SendMouseMessage(UINT message, QMouseEvent* event);

  DLGPROC proc_;
  LPARAM init_param_;
};

// Which resource section holds the templates of a module: the instance
// handle a module passes with its pages names it.
void RegisterInstanceResources(HANDLE hInstance, const CFX_ByteString& section);
void UnregisterInstanceResources(HANDLE hInstance);
// Empty when the instance has no section.
CFX_ByteString GetInstanceResourceSection(HANDLE hInstance);

// Makes a modeless dialog from template `templateName` (a resource number,
// MAKEINTRESOURCEW) of the module `hInstance`. A template with WS_CHILD
// becomes a child of the parent's widget; otherwise the dialog is a window
// of its own. `parent` is what GetParent answers. The procedure receives
// WM_INITDIALOG with `initParam` before the call returns. Null when the
// module or the template is unknown.
HWND CreateDialogParamW(HANDLE hInstance, LPCWSTR templateName, HWND parent, DLGPROC proc,
                        LPARAM initParam);

}  // namespace platform
