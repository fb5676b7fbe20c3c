#pragma once

// The common property-sheet host of printing: the window that shows the
// pages a printer's interface library adds through the host's callback
// (CPSFUNC_ADD_PROPSHEETPAGEW), one tab per page, with OK and Cancel.
//
// A page's dialog is made from its module's template the first time its tab
// is shown, and its procedure gets WM_INITDIALOG then. OK sends WM_COMMAND
// IDOK through the sheet's own procedure chain (which pages may hook); the
// sheet's procedure then sends PSN_APPLY to every page made so far, in page
// order, and closes unless a page answers PSNRET_INVALID or
// PSNRET_INVALID_NOCHANGEPAGE in DWLP_MSGRESULT. Cancel and Esc send
// WM_COMMAND IDCANCEL; closing the window sends WM_CLOSE, which the sheet
// turns into IDCANCEL. The outcome a page reports with CPSFUNC_SET_RESULT is
// kept for the caller.

#include <QDialog>

#include <vector>

#include "engine/core/CFX_WideString.h"
#include "platform/ddi/property_sheet_ui.h"
#include "platform/ui/MessageWindow.h"

class QPushButton;
class QTabWidget;

namespace platform {

class ComPropSheetHost : public QDialog, public MessageWindow {
 public:
  explicit ComPropSheetHost(const CFX_WideString& caption, QWidget* parent = nullptr);
  ~ComPropSheetHost() override;

  // What a library gets in PROPSHEETUI_INFO: the sheet handle and callback.
  HANDLE GetComPropSheet() const;
  static intptr_t ComPropSheetCallback(HANDLE hComPropSheet, UINT function, LPARAM lParam1,
                                       LPARAM lParam2);

  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  CFX_WideString GetPageTitle(int index) const;
  // The page's dialog, null until its tab was first shown.
  HWND GetPageWindow(int index) const;
  int GetActivePage() const;
  // Shows the tab, making its dialog when needed.
  void SetActivePage(int index);

  // Shows the sheet with its first page, without waiting.
  void Start();
  // Shows the sheet and waits until it closes: IDOK or IDCANCEL. The page
  // dialogs are destroyed before it returns.
  int Run();
  // The buttons.
  void PressOk();
  void PressCancel();
  // IDOK or IDCANCEL once the sheet closed, 0 while it is open.
  int GetOutcome() const { return outcome_; }
  // The value reported with CPSFUNC_SET_RESULT; CPSUI_CANCEL when none was.
  LPARAM GetResult() const { return result_; }
  // Destroys the page dialogs (each gets WM_DESTROY and WM_NCDESTROY).
  void DestroyPages();

  // The sheet's own procedure, at the end of its chain.
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void accept() override;
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Page {
    HANDLE hInstance = nullptr;
    LPCWSTR templateName = nullptr;
    CFX_WideString title;
    DLGPROC proc = nullptr;
    LPARAM param = 0;
    HWND hwnd = nullptr;
    QWidget* tab = nullptr;
  };

  intptr_t AddPage(const PROPSHEETPAGEW* page);
  void EnsurePage(int index);
  BOOL ApplyPages();
  void Finish(int outcome);

  QTabWidget* tabs_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::vector<Page> pages_;
  LPARAM result_ = CPSUI_CANCEL;
  int outcome_ = 0;
};

}  // namespace platform
