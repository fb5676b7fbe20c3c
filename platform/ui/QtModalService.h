/*
 * Declares the IModalService implementation whose calls block until the user has closed a Qt
 * dialog.
 */
#pragma once

// The modal services shown with Qt's own dialogs.

#include "platform/ui/IModalService.h"

namespace platform {

// Has no data members: what a call needs lives in its own arguments and dialog, so one shared
// instance serves all callers.
class QtModalService : public IModalService {
 public:
  // Returns a Windows button id even if the box is closed without a button. checked may be null.
  int MessageBox(QWidget* parent, const CFX_WideString& text, const CFX_WideString& caption,
                 UINT type, const CFX_WideString& checkText, BOOL* checked) override;
  // filterIndex counts from 1. On FALSE neither output is written.
  BOOL GetOpenFileName(QWidget* parent, const FileDialogOptions& options,
                       std::vector<CFX_WideString>* files, int* filterIndex) override;
  BOOL GetSaveFileName(QWidget* parent, const FileDialogOptions& options, CFX_WideString* file,
                       int* filterIndex) override;
  BOOL BrowseForFolder(QWidget* parent, const CFX_WideString& title,
                       const CFX_WideString& initialDir, CFX_WideString* folder) override;
  BOOL ChooseColor(QWidget* parent, COLORREF initial, COLORREF* chosen) override;
  // customColors is read before and written after the dialog, even on cancel; null leaves it out.
  BOOL ChooseColor(QWidget* parent, COLORREF initial, COLORREF* chosen,
                   COLORREF* customColors) override;
  UINT TrackPopupMenu(const MenuTemplate& menu, UINT flags, int x, int y, HWND owner,
                      QWidget* parent) override;
  BOOL PromptText(QWidget* parent, const CFX_WideString& question, const CFX_WideString& title,
                  const CFX_WideString& label, const CFX_WideString& defaultText, BOOL password,
                  CFX_WideString* answer) override;
  BOOL GetPassword(QWidget* parent, const CFX_WideString& fileName,
                   CFX_WideString* password) override;
  // Returns IDOK or IDCANCEL, and IDCANCEL at once for a null mode.
  int EditPrinterProperties(QWidget* parent, const CFX_WideString& printer,
                            const std::vector<PrinterPaperChoice>& papers, DEVMODEW* mode) override;
};

}  // namespace platform
