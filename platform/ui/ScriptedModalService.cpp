/*
 * Answers modal requests from queues filled beforehand, so no window opens and no user is needed.
 * Message boxes, passwords, text prompts, printer properties and menus each have a queue of their
 * own, while the file, folder and color pickers share one through NextPicker. The Queue methods
 * append at the back and the requests take from the front, so answers must be queued in the order
 * in which the program will ask. An empty queue gives the cancelled or default result instead of
 * blocking.
 */
#include "platform/ui/ScriptedModalService.h"

#include "platform/ui/MessageWindow.h"
#include "platform/ui/window_handles.h"

#include <QVariant>
#include <QWidget>

namespace platform {

void ScriptedModalService::QueueMessageBoxAnswer(int result, BOOL checked) {
  box_answers_.emplace_back(result, checked);
}

void ScriptedModalService::QueueOpenFiles(std::vector<CFX_WideString> files, int filterIndex) {
  picker_answers_.push_back({TRUE, std::move(files), filterIndex, 0});
}

void ScriptedModalService::QueueSaveFile(const CFX_WideString& file, int filterIndex) {
  picker_answers_.push_back({TRUE, {file}, filterIndex, 0});
}

// ok keeps its default FALSE, so GetOpenFileName or GetSaveFileName first runs the type-change
// hook and then reports a cancel.
void ScriptedModalService::QueueTypeChangeThenCancel(int filterIndex) {
  PickerAnswer answer;
  answer.typeChange = filterIndex;
  picker_answers_.push_back(answer);
}

void ScriptedModalService::RunTypeChange(const FileDialogOptions& options,
                                         const PickerAnswer& answer) {
  // A typeChange of 0 means that no type was picked. The hook is then skipped and the name
  // recorded by an earlier change stays.
  if (answer.typeChange > 0 && options.typeChanged)
    last_type_change_name_ = options.typeChanged(answer.typeChange, options.initialName);
}

void ScriptedModalService::QueueFolder(const CFX_WideString& folder) {
  picker_answers_.push_back({TRUE, {folder}, 1, 0});
}

// The color entry has ok set but no texts. If a file or folder picker takes it by a wrong queue
// order, that picker finds the texts empty and answers cancelled.
void ScriptedModalService::QueueColor(COLORREF color) {
  picker_answers_.push_back({TRUE, {}, 1, color});
}

void ScriptedModalService::QueueMenuCommand(UINT id) { menu_answers_.push_back(id); }

// The empty braces build a PickerAnswer with its defaults, of which ok = FALSE is the cancel.
void ScriptedModalService::QueueCancel() { picker_answers_.push_back({}); }

void ScriptedModalService::QueuePassword(const CFX_WideString& password) {
  password_answers_.emplace_back(TRUE, password);
}

void ScriptedModalService::QueuePasswordCancel() {
  password_answers_.emplace_back(FALSE, CFX_WideString());
}

BOOL ScriptedModalService::GetPassword(QWidget* parent, const CFX_WideString& fileName,
                                       CFX_WideString* password) {
  // Recorded before the queue is checked, so a prompt that ends up cancelled is listed too.
  password_calls_.push_back(fileName);
  if (password_answers_.empty()) return FALSE;
  auto [ok, text] = password_answers_.front();
  password_answers_.pop_front();
  if (ok && password) *password = text;
  return ok;
}

void ScriptedModalService::QueueText(const CFX_WideString& text) { text_answers_.emplace_back(TRUE, text); }

void ScriptedModalService::QueueTextCancel() { text_answers_.emplace_back(FALSE, CFX_WideString()); }

BOOL ScriptedModalService::PromptText(QWidget* parent, const CFX_WideString& question,
                                      const CFX_WideString& title, const CFX_WideString& label,
                                      const CFX_WideString& defaultText, BOOL password,
                                      CFX_WideString* answer) {
  prompt_calls_.push_back({question, title, label, defaultText, password});
  // The hook runs before the queue is read, so it can still queue the answer for the very prompt
  // that is up.
  if (while_shown_) while_shown_();
  if (text_answers_.empty()) return FALSE;
  auto [ok, text] = text_answers_.front();
  text_answers_.pop_front();
  if (ok && answer) *answer = text;
  return ok;
}

void ScriptedModalService::QueuePrinterProperties(std::function<void(DEVMODEW&)> edit) {
  properties_answers_.push_back(std::move(edit));
}

// An empty function stands for the cancel; EditPrinterProperties tests for it before calling.
void ScriptedModalService::QueuePrinterPropertiesCancel() { properties_answers_.emplace_back(); }

int ScriptedModalService::EditPrinterProperties(QWidget* parent, const CFX_WideString& printer,
                                                const std::vector<PrinterPaperChoice>& papers,
                                                DEVMODEW* mode) {
  properties_calls_.push_back(printer);
  if (properties_answers_.empty()) return IDCANCEL;
  std::function<void(DEVMODEW&)> edit = std::move(properties_answers_.front());
  properties_answers_.pop_front();
  // The answer is already off the queue here, so a null mode uses it up as well.
  if (!edit || !mode) return IDCANCEL;
  edit(*mode);
  return IDOK;
}

ScriptedModalService::PickerAnswer ScriptedModalService::NextPicker() {
  if (picker_answers_.empty()) return {};
  PickerAnswer answer = picker_answers_.front();
  picker_answers_.pop_front();
  return answer;
}

int ScriptedModalService::MessageBox(QWidget* parent, const CFX_WideString& text,
                                     const CFX_WideString& caption, UINT type,
                                     const CFX_WideString& checkText, BOOL* checked) {
  message_boxes_.push_back({text, caption, type, checkText});
  if (while_shown_) while_shown_();
  if (!box_answers_.empty()) {
    auto [result, check] = box_answers_.front();
    box_answers_.pop_front();
    // The check state is written only for a box that has a check text; otherwise the caller's
    // variable keeps its value.
    if (checked && !checkText.IsEmpty()) *checked = check;
    return result;
  }
  // The mask strips icon and default-button bits: MB_YESNO | MB_ICONQUESTION is 0x24, and masked
  // with 0x0F it leaves 0x04, MB_YESNO, so the answer is IDNO.
  switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDCANCEL;
  }
}

BOOL ScriptedModalService::GetOpenFileName(QWidget* parent, const FileDialogOptions& options,
                                           std::vector<CFX_WideString>* files, int* filterIndex) {
  file_dialogs_.push_back(options);
  PickerAnswer answer = NextPicker();
  RunTypeChange(options, answer);
  if (!answer.ok || answer.texts.empty()) return FALSE;
  // The texts are known to be non-empty here, so resize(1) only cuts extra files and cannot add an
  // empty name.
  if (!options.multiSelect) answer.texts.resize(1);
  // A refused choice keeps the dialog open: the next queued answer is the
  // user's next try.
  while (options.refuseChoice && options.refuseChoice(answer.texts)) {
    ++refused_choices_;
    // With A and B queued and A refused, the count goes up by one and B is tried next. An
    // exhausted queue yields a cancel, which ends the loop even if the hook refuses everything. A
    // type change in such a retry is not run.
    answer = NextPicker();
    if (!answer.ok || answer.texts.empty()) return FALSE;
    if (!options.multiSelect) answer.texts.resize(1);
  }
  if (files) *files = answer.texts;
  if (filterIndex) *filterIndex = answer.filterIndex;
  return TRUE;
}

BOOL ScriptedModalService::GetSaveFileName(QWidget* parent, const FileDialogOptions& options,
                                           CFX_WideString* file, int* filterIndex) {
  file_dialogs_.push_back(options);
  PickerAnswer answer = NextPicker();
  RunTypeChange(options, answer);
  if (!answer.ok || answer.texts.empty()) return FALSE;
  if (file) *file = answer.texts.front();
  if (filterIndex) *filterIndex = answer.filterIndex;
  return TRUE;
}

BOOL ScriptedModalService::BrowseForFolder(QWidget* parent, const CFX_WideString& title,
                                           const CFX_WideString& initialDir,
                                           CFX_WideString* folder) {
  PickerAnswer answer = NextPicker();
  if (!answer.ok || answer.texts.empty()) return FALSE;
  if (folder) *folder = answer.texts.front();
  return TRUE;
}

BOOL ScriptedModalService::ChooseColor(QWidget* parent, COLORREF initial, COLORREF* chosen) {
  PickerAnswer answer = NextPicker();
  // Only ok is tested, since a color answer has no texts. A queued file or folder taken here would
  // count as a choice of color 0.
  if (!answer.ok) return FALSE;
  if (chosen) *chosen = answer.color;
  return TRUE;
}

UINT ScriptedModalService::TrackPopupMenu(const MenuTemplate& menu, UINT flags, int x, int y,
                                          HWND owner, QWidget* parent) {
  ++menu_calls_;
  last_menu_ = menu;
  last_menu_x_ = x;
  last_menu_y_ = y;
  last_menu_owner_ = owner;
  // Owner id and parent are read now because the owner may be gone by the time a test asks. The
  // parent pointer is not owned and does not keep the widget alive.
  const QWidget* pOwner = owner ? GetHandleWidget(owner) : nullptr;
  last_menu_owner_id_ = pOwner ? static_cast<int>(pOwner->property("fvCtrlId").toUInt()) : 0;
  last_menu_owner_parent_ = pOwner ? pOwner->parentWidget() : nullptr;
  if (menu_answers_.empty()) return 0;
  const UINT id = menu_answers_.front();
  menu_answers_.pop_front();
  // As with the Windows call, the choice is posted to the owner unless the caller wants it
  // returned or asked for no notification. Id 57601 (0xE101) travels in the low word of wParam,
  // with 0 in the high word.
  if (id && !(flags & TPM_RETURNCMD) && !(flags & TPM_NONOTIFY) && owner)
    PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
  return id;
}

}  // namespace platform
