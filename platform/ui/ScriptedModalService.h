#pragma once

// Modal services answered from a script, for tests and quiet runs: each
// kind of request takes the next queued answer, and every request is
// recorded. With nothing queued a message box answers Cancel (No for
// MB_YESNO, OK for MB_OK, Abort for MB_ABORTRETRYIGNORE) and the pickers
// answer "cancelled".

#include <deque>
#include <functional>
#include <vector>

#include "platform/ui/IModalService.h"

namespace platform {

class ScriptedModalService : public IModalService {
 public:
  struct MessageBoxCall {
    CFX_WideString text;
    CFX_WideString caption;
    UINT type = 0;
    CFX_WideString checkText;
  };
  struct FileAnswer {
    BOOL ok = FALSE;
    std::vector<CFX_WideString> files;
    int filterIndex = 1;
  };

  void QueueMessageBoxAnswer(int result, BOOL checked = FALSE);
  void QueueOpenFiles(std::vector<CFX_WideString> files, int filterIndex = 1);
  void QueueSaveFile(const CFX_WideString& file, int filterIndex = 1);
  // The user picks the file type `filterIndex` (the dialog's type-change
  // hook runs with the initial name), then cancels.
  void QueueTypeChangeThenCancel(int filterIndex);
  // What the last type-change hook put into the file box.
  const CFX_WideString& LastTypeChangeName() const { return last_type_change_name_; }
  void QueueFolder(const CFX_WideString& folder);
  void QueueColor(COLORREF color);
  void QueueMenuCommand(UINT id);
  // Queues a cancel for the next picker of any kind.
  void QueueCancel();
  // Password prompts take these answers in order; with none left a prompt
  // is cancelled.
  void QueuePassword(const CFX_WideString& password);
  void QueuePasswordCancel();
  // Text prompts take these answers in order (given back as queued); with
  // none left a prompt is cancelled.
  void QueueText(const CFX_WideString& text);
  void QueueTextCancel();
  struct PromptTextCall {
    CFX_WideString question;
    CFX_WideString title;
    CFX_WideString label;
    CFX_WideString defaultText;
    BOOL password = FALSE;
  };
  const std::vector<PromptTextCall>& PromptTextCalls() const { return prompt_calls_; }
  // Runs while each message box or text prompt is up, before it answers
  // (what a test looks at in the middle of the modal loop).
  void SetWhileShown(std::function<void()> hook) { while_shown_ = std::move(hook); }
  // Printer properties take these answers in order: the edit runs on the
  // device mode and the sheet answers IDOK; without an edit (or with none
  // queued) the sheet is cancelled.
  void QueuePrinterProperties(std::function<void(DEVMODEW&)> edit);
  void QueuePrinterPropertiesCancel();

  const std::vector<MessageBoxCall>& MessageBoxCalls() const { return message_boxes_; }
  const std::vector<FileDialogOptions>& FileDialogCalls() const { return file_dialogs_; }
  // Choices an open dialog refused (each took the next queued answer).
  int RefusedChoices() const { return refused_choices_; }
  int MenuCalls() const { return menu_calls_; }
  // The file names the password prompts were shown for, in order.
  const std::vector<CFX_WideString>& PasswordCalls() const { return password_calls_; }
  // The printers whose properties were shown, in order.
  const std::vector<CFX_WideString>& PrinterPropertiesCalls() const { return properties_calls_; }
  // The last popup menu shown, with its screen position.
  const MenuTemplate& LastMenu() const { return last_menu_; }
  int LastMenuX() const { return last_menu_x_; }
  int LastMenuY() const { return last_menu_y_; }
  // The owner window of the last popup menu, its control id (0 without one)
  // and the widget it was a child of, as they were while the menu was up.
  HWND LastMenuOwner() const { return last_menu_owner_; }
  int LastMenuOwnerId() const { return last_menu_owner_id_; }
  const QWidget* LastMenuOwnerParent() const { return last_menu_owner_parent_; }

  int MessageBox(QWidget* parent, const CFX_WideString& text, const CFX_WideString& caption,
                 UINT type, const CFX_WideString& checkText, BOOL* checked) override;
  BOOL GetOpenFileName(QWidget* parent, const FileDialogOptions& options,
                       std::vector<CFX_WideString>* files, int* filterIndex) override;
  BOOL GetSaveFileName(QWidget* parent, const FileDialogOptions& options, CFX_WideString* file,
                       int* filterIndex) override;
  BOOL BrowseForFolder(QWidget* parent, const CFX_WideString& title,
                       const CFX_WideString& initialDir, CFX_WideString* folder) override;
  BOOL ChooseColor(QWidget* parent, COLORREF initial, COLORREF* chosen) override;
  UINT TrackPopupMenu(const MenuTemplate& menu, UINT flags, int x, int y, HWND owner,
                      QWidget* parent) override;
  BOOL GetPassword(QWidget* parent, const CFX_WideString& fileName,
                   CFX_WideString* password) override;
  BOOL PromptText(QWidget* parent, const CFX_WideString& question, const CFX_WideString& title,
                  const CFX_WideString& label, const CFX_WideString& defaultText, BOOL password,
                  CFX_WideString* answer) override;
  int EditPrinterProperties(QWidget* parent, const CFX_WideString& printer,
                            const std::vector<PrinterPaperChoice>& papers, DEVMODEW* mode) override;

 private:
  struct PickerAnswer {
    BOOL ok = FALSE;
    std::vector<CFX_WideString> texts;
    int filterIndex = 1;
    COLORREF color = 0;
    int typeChange = 0;  // a file type picked before answering
  };
  // Runs the type-change hook when the answer picks a type.
  void RunTypeChange(const FileDialogOptions& options, const PickerAnswer& answer);
  CFX_WideString last_type_change_name_;
  PickerAnswer NextPicker();

  std::deque<std::pair<int, BOOL>> box_answers_;
  std::deque<PickerAnswer> picker_answers_;
  std::deque<UINT> menu_answers_;
  std::deque<std::pair<BOOL, CFX_WideString>> password_answers_;
  std::vector<CFX_WideString> password_calls_;
  std::deque<std::pair<BOOL, CFX_WideString>> text_answers_;
  std::vector<PromptTextCall> prompt_calls_;
  std::function<void()> while_shown_;
  std::deque<std::function<void(DEVMODEW&)>> properties_answers_;
  std::vector<CFX_WideString> properties_calls_;
  std::vector<MessageBoxCall> message_boxes_;
  std::vector<FileDialogOptions> file_dialogs_;
  int menu_calls_ = 0;
  int refused_choices_ = 0;
  MenuTemplate last_menu_;
  int last_menu_x_ = 0;
  int last_menu_y_ = 0;
  HWND last_menu_owner_ = nullptr;
  int last_menu_owner_id_ = 0;
  const QWidget* last_menu_owner_parent_ = nullptr;
};

}  // namespace platform
