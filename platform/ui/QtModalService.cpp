/*
 * Runs each modal request as a Qt dialog and turns Qt's result back into the Windows-style value
 * that callers expect. Callers reach the current service through GetModalService(), which gives
 * the built-in Qt one unless SetModalService() has installed another. The file dialogs share a set
 * of helpers that hook onto a QFileDialog before it runs; these translate between Qt's filter
 * strings and the 1-based type index of the options. The text prompt uses a dialog template when
 * there is one and a plain QInputDialog otherwise. Apart from the message box's check state and
 * the custom colours, output arguments are written only when the user accepts.
 */
#include "platform/ui/QtModalService.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QGridLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

#include <atomic>

#include "platform/ui/CDialog.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/file_filters.h"
#include "platform/ui/menu_functions.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_fit.h"

namespace platform {

namespace {

// Null stands for the built-in Qt service. The pointer is not owned, so an installed service must
// stay alive until it is replaced.
std::atomic<IModalService*> g_service{nullptr};

// Swallows Enter and Return on the widgets it watches.
class EnterKeyEater : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Works for a box and its children alike, because the filter looks only at the key and not at
  // the widget that got it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Both events matter: an accepted ShortcutOverride keeps the key from triggering a shortcut,
    // and Qt then delivers it as a KeyPress, which has to be swallowed here too.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        // True ends the event here, so neither the watched widget nor a default button sees the
        // key.
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

// Pairs a Qt button with the Windows id that MessageBox() returns when that button is clicked.
struct ButtonAnswer {
  QMessageBox::StandardButton button;
  int result;
};

// The order of the entries counts: MessageBox() picks the default button by position and falls
// back on the first entry. The list is never empty, since an unknown type gives a lone OK.
std::vector<ButtonAnswer> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
      return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY},
              {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
      return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
  }
}

// The icon bits are masked out first, so button and default-button bits in the same value do not
// disturb the choice. Unknown or absent icon bits give no icon.
QMessageBox::Icon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// Turns the 1-based type index into Qt's filter string. With three filters, index 3 picks the
// third, while 0 or 4 falls back on the first; an empty list gives an empty string.
QString SelectedQtFilter(const QStringList& filters, int index) {
  if (filters.isEmpty()) return QString();
  return filters.value(index >= 1 && index <= filters.size() ? index - 1 : 0);
}

// The way back from Qt's string to the 1-based index. A string that is not in the list counts as
// type 1, and of two equal filter strings the first one's index is returned.
int FilterIndexOf(const QStringList& filters, const QString& selected) {
  const qsizetype i = filters.indexOf(selected);
  return i < 0 ? 1 : static_cast<int>(i) + 1;
}

// The file box follows the chosen type when the caller asks for it; only
// Qt's own dialog tells which type was chosen.
void FollowTypeChanges(QFileDialog* dialog, const QStringList& filters,
                       const FileDialogOptions& options) {
  // Without a hook the dialog is left as it is and may stay the system's own.
  if (!options.typeChanged) return;
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  // The hook and the filter list are copied into the connection, which lives as long as the dialog
  // and longer than this call.
  auto hook = options.typeChanged;
  QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog, filters, hook](const QString& filter) {
    const QStringList selected = dialog->selectedFiles();
    // With nothing selected the hook still runs, with an empty name.
    const QString current = selected.isEmpty() ? QString() : selected.first();
    const CFX_WideString name = hook(FilterIndexOf(filters, filter), FromQString(current));
    // An empty answer from the hook means that the name in the box stays as it is.
    if (!name.IsEmpty()) dialog->selectFile(ToQString(name));
  });
}

// The details view shows its size, type and date columns whole: Qt's
// widths cut them ("12....KiB", "PDF...ent"). Each folder's listing sets
// them to their contents once it is read; the dialog opens wide enough.
void FitDetailColumns(QFileDialog* dialog) {
  // Only ever enlarges: a dialog 900 wide and 400 high becomes 900 by 480.
  dialog->resize(std::max(dialog->width(), 820), std::max(dialog->height(), 480));
  // Both are looked up among the widgets of Qt's own dialog. When they are not there, as with a
  // system dialog, only the size set above applies.
  auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* model = dialog->findChild<QFileSystemModel*>();
  if (!tree || !model) return;
  QObject::connect(model, &QFileSystemModel::directoryLoaded, tree, [tree] {
    // Column 0, the file name, is left out and keeps its width; the columns after it are fitted
    // again for every folder that finishes loading.
    for (int column = 1; column < tree->model()->columnCount(); ++column) tree->resizeColumnToContents(column);
  });
}

// A typed name without an extension gets the chosen type's, as the system
// dialog does: "scan" saved as PNG is "scan.png", not the caller's default.
// Without a default extension nothing is added.
void FollowTypeSuffix(QFileDialog* dialog, const QStringList& filters,
                      const FileDialogOptions& options) {
  if (options.defaultExt.IsEmpty()) return;
  // These entries run parallel to the Qt filter strings, as both come from options.filter, so one
  // index serves both lists.
  const std::vector<FileFilter> entries = ParseMfcFilter(options.filter);
  // Captures copies, because the function object is kept in the connection below. The index is
  // checked against the parsed entries before use; with no entries, FilterIndexOf() gives 1 and
  // the default extension is taken.
  auto suffixOf = [entries, filters, fallback = options.defaultExt](const QString& filter) {
    const int index = FilterIndexOf(filters, filter);
    return index >= 1 && index <= static_cast<int>(entries.size())
               ? ToQString(DefaultSuffixOf(entries[index - 1], fallback))
               : ToQString(fallback);
  };
  // Set once now for the type already chosen, since the signal below reports only later changes.
  // The caller must therefore select the name filter before calling this function.
  dialog->setDefaultSuffix(suffixOf(dialog->selectedNameFilter()));
  QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                   [dialog, suffixOf](const QString& filter) { dialog->setDefaultSuffix(suffixOf(filter)); });
}

// The caller's button below the button box (Cancel ends it), enabled as the
// caller says for the chosen type.
void AddExtraButton(QFileDialog* dialog, const QStringList& filters,
                    const FileDialogOptions& options) {
  // The button's text decides whether there is a button at all; the two callbacks are optional.
  if (options.extraButtonText.IsEmpty()) return;
  // Must come before the lookups below: the grid and the button box belong to Qt's own dialog and
  // cannot be reached in a system dialog.
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  auto* grid = qobject_cast<QGridLayout*>(dialog->layout());
  auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  auto* button = new QPushButton(ToQString(options.extraButtonText), dialog);
  button->setObjectName(QStringLiteral("extraButton"));
  // Keeps Enter for the dialog's own default button; a push button in a dialog is otherwise
  // auto-default and could take the key when focused.
  button->setAutoDefault(false);
  const int index = grid && buttons ? grid->indexOf(buttons) : -1;
  if (index >= 0) {
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    // The first row below the button box: a box at row 2 that spans 2 rows puts the button in row
    // 4, in the same column.
    grid->addWidget(button, row + rowSpan, column, Qt::AlignTop);
  } else if (dialog->layout()) {
    // Reached when the layout is not a grid or the button box was not found; the button then goes
    // at the layout's end.
    dialog->layout()->addWidget(button);
  }
  auto enabled = options.extraButtonEnabled;
  auto clicked = options.extraButtonClicked;
  // Reads the type at the moment of the call, so the enable check and the click both work with the
  // current choice.
  auto currentType = [dialog, filters] { return FilterIndexOf(filters, dialog->selectedNameFilter()); };
  // Sets the first state, before any type change is signalled. Without a callback the button is
  // enabled throughout.
  button->setEnabled(enabled ? enabled(currentType()) != FALSE : true);
  QObject::connect(dialog, &QFileDialog::filterSelected, button, [button, enabled, currentType] {
    if (enabled) button->setEnabled(enabled(currentType()) != FALSE);
  });
  // The dialog is handed to the callback, and the click itself does not close it.
  QObject::connect(button, &QPushButton::clicked, dialog, [dialog, clicked, currentType] {
    if (clicked) clicked(currentType(), dialog);
  });
}

}  // namespace

IModalService* GetModalService() {
  // Built on the first call, even if another service is installed by then; C++ makes that
  // construction thread-safe.
  static QtModalService qt_service;
  IModalService* service = g_service.load();
  return service ? service : &qt_service;
}

// Passing null brings the Qt service back. The caller keeps ownership of the service it passes.
void SetModalService(IModalService* service) { g_service = service; }

int ShowMessageBox(QWidget* parent, const CFX_WideString& text, const CFX_WideString& caption,
                   UINT type) {
  return GetModalService()->MessageBox(parent, text, caption, type);
}

int QtModalService::MessageBox(QWidget* parent, const CFX_WideString& text,
                               const CFX_WideString& caption, UINT type,
                               const CFX_WideString& checkText, BOOL* checked) {
  QMessageBox box(IconOf(type), ToQString(caption), ToQString(text), QMessageBox::NoButton, parent);
  const std::vector<ButtonAnswer> buttons = ButtonsOf(type);
  // Links each created button to its result, in the order of ButtonsOf(), so that both the default
  // index and the clicked button can be looked up here.
  std::vector<std::pair<QAbstractButton*, int>> results;
  for (const ButtonAnswer& answer : buttons) results.emplace_back(box.addButton(answer.button), answer.result);
  // The default-button bits count in steps of 0x100: MB_DEFBUTTON2 is 0x100 and gives index 1. An
  // index past the last button, such as 2 for a Yes/No box, sets no default here and leaves the
  // choice to Qt.
  const size_t default_index = ((type & MB_DEFMASK) >> 8);
  if (default_index < results.size())
    box.setDefaultButton(static_cast<QPushButton*>(results[default_index].first));
  QCheckBox* check = nullptr;
  if (!checkText.IsEmpty()) {
    check = new QCheckBox(ToQString(checkText), &box);
    // A null pointer starts the box unchecked, and its state is then not reported.
    check->setChecked(checked && *checked);
    box.setCheckBox(check);
  }
  // Declared outside the condition so that it lives through exec(); a filter local to the block
  // below would be gone before the box is shown.
  EnterKeyEater enterEater;
  if (type & kMessageBoxKeepOnEnter) {
    // The box and every child that can hold the focus (its buttons take
    // Enter themselves).
    box.installEventFilter(&enterEater);
    // Runs after the buttons and the check box have been added, because children created later
    // would not be watched.
    for (QWidget* child : box.findChildren<QWidget*>()) child->installEventFilter(&enterEater);
  }
  box.exec();
  // Stored however the box was closed, so a tick is reported together with Cancel too.
  if (check && checked) *checked = check->isChecked() ? TRUE : FALSE;
  QAbstractButton* clicked = box.clickedButton();
  for (const auto& [button, result] : results)
    if (button == clicked) return result;
  // Closed without a button: Cancel when there is one, else No, else the
  // first button's answer.
  for (const int fallback : {IDCANCEL, IDNO}) {
    // Tries Cancel over all the buttons before No, so a Yes/No/Cancel box that is closed gives
    // IDCANCEL and a Yes/No box gives IDNO.
    for (const auto& [button, result] : results)
      if (result == fallback) return fallback;
  }
  // Reached for sets with neither Cancel nor No: a lone OK gives IDOK, and Abort/Retry/Ignore
  // gives IDABORT.
  return buttons.front().result;
}

BOOL QtModalService::GetOpenFileName(QWidget* parent, const FileDialogOptions& options,
                                     std::vector<CFX_WideString>* files, int* filterIndex) {
  QFileDialog dialog(parent, ToQString(options.title), ToQString(options.initialDir));
  const QStringList filters = MfcFilterToQtFilters(options.filter);
  dialog.setNameFilters(filters);
  // Done before the helpers run and before the dialog opens, so it starts on the caller's type.
  dialog.selectNameFilter(SelectedQtFilter(filters, options.filterIndex));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(options.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  if (!options.initialName.IsEmpty()) dialog.selectFile(ToQString(options.initialName));
  // Comes before FitDetailColumns() because it may switch to Qt's own dialog, whose tree view that
  // helper needs.
  FollowTypeChanges(&dialog, filters, options);
  FitDetailColumns(&dialog);
  std::vector<CFX_WideString> chosen;
  do {
    if (dialog.exec() != QDialog::Accepted) return FALSE;
    // Emptied on each round, or the files of a refused choice would be returned along with the new
    // ones.
    chosen.clear();
    for (const QString& file : dialog.selectedFiles()) chosen.push_back(FromQString(file));
  } while (options.refuseChoice && options.refuseChoice(chosen));
  if (files) *files = chosen;
  // Reports the type on show at the end, 1-based, which may differ from the one passed in.
  if (filterIndex) *filterIndex = FilterIndexOf(filters, dialog.selectedNameFilter());
  return TRUE;
}

BOOL QtModalService::GetSaveFileName(QWidget* parent, const FileDialogOptions& options,
                                     CFX_WideString* file, int* filterIndex) {
  QFileDialog dialog(parent, ToQString(options.title), ToQString(options.initialDir));
  const QStringList filters = MfcFilterToQtFilters(options.filter);
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(SelectedQtFilter(filters, options.filterIndex));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The name may be of a file that does not exist yet.
  dialog.setFileMode(QFileDialog::AnyFile);
  // Needs the filter selected above, as the first suffix is taken from it.
  FollowTypeSuffix(&dialog, filters, options);
  // Qt's option is the negative of the caller's: it switches the overwrite question off, so the
  // value is inverted.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.overwritePrompt);
  if (!options.initialName.IsEmpty()) dialog.selectFile(ToQString(options.initialName));
  FollowTypeChanges(&dialog, filters, options);
  // This and the call before it may switch to Qt's own dialog, so the column fitting comes after
  // both.
  AddExtraButton(&dialog, filters, options);
  FitDetailColumns(&dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return FALSE;
  if (file) *file = FromQString(dialog.selectedFiles().first());
  if (filterIndex) *filterIndex = FilterIndexOf(filters, dialog.selectedNameFilter());
  return TRUE;
}

BOOL QtModalService::BrowseForFolder(QWidget* parent, const CFX_WideString& title,
                                     const CFX_WideString& initialDir, CFX_WideString* folder) {
  // The same dialog as the file dialogs, for folders: its details view
  // shows every column whole.
  QFileDialog dialog(parent, ToQString(title), ToQString(initialDir));
  dialog.setFileMode(QFileDialog::Directory);
  // Files are hidden, as only a folder can be the answer.
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  FitDetailColumns(&dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return FALSE;
  const QString chosen = dialog.selectedFiles().first();
  if (chosen.isEmpty()) return FALSE;
  // Written only for an accepted, non-empty path; a caller that passes null learns just that a
  // folder was chosen.
  if (folder) *folder = FromQString(chosen);
  return TRUE;
}

BOOL QtModalService::ChooseColor(QWidget* parent, COLORREF initial, COLORREF* chosen) {
  // A COLORREF holds red in the low byte, then green, then blue: 0x00FF8000 is red 0, green 0x80
  // and blue 0xFF. QColor takes them in the order red, green, blue.
  const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
  const QColor color = QColorDialog::getColor(start, parent);
  // Qt reports a cancelled dialog as an invalid colour; chosen then keeps its value.
  if (!color.isValid()) return FALSE;
  if (chosen)
    *chosen = static_cast<COLORREF>(color.red()) | (static_cast<COLORREF>(color.green()) << 8) |
              (static_cast<COLORREF>(color.blue()) << 16);
  return TRUE;
}

// Wraps the plain overload: it loads the caller's custom colours into Qt's palette, runs the
// dialog and copies the palette back.
BOOL QtModalService::ChooseColor(QWidget* parent, COLORREF initial, COLORREF* chosen,
                                 COLORREF* customColors) {
  auto toQColor = [](COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
  // At most 16 entries are touched, the size of the Windows custom colour array, and fewer if Qt
  // has fewer places. A non-null customColors must hold at least that many.
  const int count = std::min(QColorDialog::customCount(), 16);
  // Qt's custom colours are shared by the whole application, so they are loaded anew on each call.
  // A null array skips this loop and the one after the dialog.
  for (int i = 0; customColors && i < count; ++i)
    QColorDialog::setCustomColor(i, toQColor(customColors[i]));
  const BOOL chose = ChooseColor(parent, initial, chosen);
  // Copied back whether or not a colour was chosen, so custom colours that the user set up survive
  // a cancelled dialog.
  for (int i = 0; customColors && i < count; ++i) {
    const QColor c = QColorDialog::customColor(i);
    customColors[i] = static_cast<COLORREF>(c.red()) | (static_cast<COLORREF>(c.green()) << 8) |
                      (static_cast<COLORREF>(c.blue()) << 16);
  }
  return chose;
}

// Shows the menu and waits for the choice. Of the flags only TPM_RETURNCMD and TPM_NONOTIFY are
// looked at, and x and y are global screen coordinates, as QMenu::exec() expects.
UINT QtModalService::TrackPopupMenu(const MenuTemplate& menu, UINT flags, int x, int y, HWND owner,
                                    QWidget* parent) {
  QMenu qmenu(parent);
  platform::FillMenu(&qmenu, menu.items);
  QAction* chosen = qmenu.exec(QPoint(x, y));
  // The command id travels in the action's data. A dismissed menu gives 0, so an item with id 0
  // cannot be told from no choice.
  const UINT id = chosen ? chosen->data().toUInt() : 0;
  // The owner is told only if neither flag forbids it. The message is posted, not sent, so the
  // command is handled later from the message queue. The id is returned in either case.
  if (id && !(flags & TPM_RETURNCMD) && !(flags & TPM_NONOTIFY) && owner)
    PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
  return id;
}

namespace {

// The text prompt on its resource template: the question (2049) above, the
// label (2046) left of the answer field, which the template leaves out and
// which is placed on the label's row, up to the question's right edge.
class PromptTextDialog : public CDialog {
 public:
  // Only stores the texts; the controls that show them are filled in OnInitDialog().
  PromptTextDialog(QWidget* parent, const CFX_WideString& question, const CFX_WideString& title,
                   const CFX_WideString& label, const CFX_WideString& defaultText, BOOL password)
      : CDialog(kPromptTextDialogId, "Quillon", parent),
        question_(question), title_(title), label_(label), default_(defaultText), password_(password) {
    setObjectName(QStringLiteral("textPrompt"));
  }

  BOOL OnInitDialog() override {
    // The base runs first, as the lines below set texts on the template's controls and measure
    // them.
    CDialog::OnInitDialog();
    SetWindowText(title_);
    SetDlgItemText(kQuestion, question_);
    SetDlgItemText(kLabel, label_);
    const QRect labelRect = GetDlgItemRect(kLabel);
    const QRect questionRect = GetDlgItemRect(kQuestion);
    // Dialog units scale with the font: 4 across is one average character width and 12 down is one
    // and a half character heights. The first serves as the gap and the second as the field's
    // height.
    const QRect unit = MapDialogRect(QRect(0, 0, 4, 12));
    answer_ = new QLineEdit(this);
    answer_->setObjectName(QStringLiteral("answer"));
    const int left = labelRect.right() + unit.width();
    // Reaches to the question's right edge but is never narrower than four character widths, which
    // also keeps the width positive when the label ends near or past that edge.
    answer_->setGeometry(left, labelRect.top() - 2, std::max(questionRect.right() - left, unit.width() * 4),
                         unit.height());
    answer_->setEchoMode(password_ ? QLineEdit::Password : QLineEdit::Normal);
    answer_->setText(ToQString(default_));
    answer_->selectAll();
    // Shown explicitly, because a child created after its parent has become visible stays hidden
    // until it is.
    answer_->show();
    answer_->setFocus();
    // FALSE follows the MFC convention for a dialog that has set the focus itself; the answer
    // field has it already.
    return FALSE;
  }

  BOOL OnCommand(UINT id, UINT code) override {
    // Takes the template's own button id as well as the standard IDOK; Cancel below is handled the
    // same way.
    if (code == BN_CLICKED && (id == kOK || id == static_cast<UINT>(IDOK))) {
      // The text must be copied out before the field is dropped on the next line, and it is cut to
      // kPromptTextMaxLength characters.
      answer_text_ = FromQString(answer_->text().left(kPromptTextMaxLength));
      DropAnswerField();
      EndDialog(IDOK);
      return TRUE;
    }
    if (code == BN_CLICKED && (id == kCancel || id == static_cast<UINT>(IDCANCEL))) {
      OnCancel();
      return TRUE;
    }
    return CDialog::OnCommand(id, code);
  }
  // Leaves answer_text_ empty, and drops the field before the base class closes the dialog.
  void OnCancel() override {
    DropAnswerField();
    CDialog::OnCancel();
  }

  const CFX_WideString& Answer() const { return answer_text_; }

 private:
  static constexpr UINT kLabel = 2046;
  static constexpr UINT kOK = 2047;
  static constexpr UINT kCancel = 2048;
  static constexpr UINT kQuestion = 2049;

  // The typed text (a password perhaps) does not outlive the dialog.
  void DropAnswerField() {
    // May be called more than once, or before OnInitDialog() has made the field.
    if (!answer_) return;
    answer_->clear();
    // Deleting a child widget also takes it off its parent's list, so the dialog does not delete
    // it a second time.
    delete answer_;
    answer_ = nullptr;
  }

  CFX_WideString question_, title_, label_, default_, answer_text_;
  BOOL password_;
  // Created in OnInitDialog() and null again after DropAnswerField(). As a child it would
  // otherwise go with the dialog.
  QLineEdit* answer_ = nullptr;
};

}  // namespace

BOOL QtModalService::PromptText(QWidget* parent, const CFX_WideString& question, const CFX_WideString& title,
                                const CFX_WideString& label, const CFX_WideString& defaultText, BOOL password,
                                CFX_WideString* answer) {
  PromptTextDialog dialog(parent, question, title, label, defaultText, password);
  // Without the template a standard input dialog asks the question under the same object name. It
  // has one text above the field, so label is not shown there.
  if (!dialog.HasTemplate()) {
    QInputDialog input(parent);
    input.setObjectName(QStringLiteral("textPrompt"));
    input.setWindowTitle(ToQString(title));
    input.setLabelText(ToQString(question));
    input.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    input.setTextValue(ToQString(defaultText));
    const bool ok = input.exec() == QDialog::Accepted;
    // The same length limit as in the template dialog, so both ways give the same answer for the
    // same typing.
    if (ok && answer) *answer = FromQString(input.textValue().left(kPromptTextMaxLength));
    // Empties the editor on acceptance and on cancel alike, after the answer has been copied.
    input.setTextValue(QString());
    return ok ? TRUE : FALSE;
  }
  if (dialog.DoModal() != IDOK) return FALSE;
  if (answer) *answer = dialog.Answer();
  return TRUE;
}

// The file name only words the prompt; an empty one gives the short form. An accepted empty entry
// returns TRUE with an empty password, which differs from a cancel.
BOOL QtModalService::GetPassword(QWidget* parent, const CFX_WideString& fileName,
                                 CFX_WideString* password) {
  QInputDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("passwordPrompt"));
  dialog.setWindowTitle(QGuiApplication::applicationDisplayName());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setTextEchoMode(QLineEdit::Password);
  dialog.setLabelText(fileName.IsEmpty()
                          ? QStringLiteral("Password:")
                          : QStringLiteral("Password for \"%1\":").arg(ToQString(fileName)));
  const bool ok = dialog.exec() == QDialog::Accepted;
  if (ok && password) *password = FromQString(dialog.textValue());
  // The typed text does not stay in the dialog's editor.
  dialog.setTextValue(QString());
  return ok ? TRUE : FALSE;
}

// Fills the form from mode, and writes the choices back into the same structure only after OK. A
// cancel returns IDCANCEL with mode unchanged.
int QtModalService::EditPrinterProperties(QWidget* parent, const CFX_WideString& printer,
                                          const std::vector<PrinterPaperChoice>& papers,
                                          DEVMODEW* mode) {
  if (!mode) return IDCANCEL;
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("printerProperties"));
  dialog.setWindowTitle(QStringLiteral("%1 Properties").arg(ToQString(printer)));
  auto* layout = new QFormLayout(&dialog);
  auto* paper = new QComboBox(&dialog);
  paper->setObjectName(QStringLiteral("paper"));
  // Each entry carries its code as item data, so the lists can be in any order and the code is
  // read back without regard to position.
  for (const PrinterPaperChoice& choice : papers) paper->addItem(ToQString(choice.name), choice.code);
  // Size code 256 goes with the structure's own width and length, held in tenths of a millimetre:
  // 2100 by 2970 is listed as "210 x 297 mm". Without both measures no such entry is added.
  if (mode->dmPaperSize == 256 && mode->dmPaperWidth > 0 && mode->dmPaperLength > 0) {
    paper->addItem(QStringLiteral("%1 x %2 mm").arg(mode->dmPaperWidth / 10.0).arg(mode->dmPaperLength / 10.0),
                   256);
  }
  // The code is looked up among the item data. One that is not listed gives -1, which becomes 0
  // and so selects the first entry.
  paper->setCurrentIndex(std::max(0, paper->findData(static_cast<int>(mode->dmPaperSize))));
  layout->addRow(QStringLiteral("Paper:"), paper);
  auto* orientation = new QComboBox(&dialog);
  orientation->setObjectName(QStringLiteral("orientation"));
  orientation->addItem(QStringLiteral("Portrait"), 1);
  orientation->addItem(QStringLiteral("Landscape"), 2);
  // Anything other than 2 shows as Portrait.
  orientation->setCurrentIndex(mode->dmOrientation == 2 ? 1 : 0);
  layout->addRow(QStringLiteral("Orientation:"), orientation);
  auto* copies = new QSpinBox(&dialog);
  copies->setObjectName(QStringLiteral("copies"));
  copies->setRange(1, 999);
  // Brought into the spin box's range, so a count of 0 shows as 1.
  copies->setValue(std::clamp<int>(mode->dmCopies, 1, 999));
  layout->addRow(QStringLiteral("Copies:"), copies);
  auto* color = new QComboBox(&dialog);
  color->setObjectName(QStringLiteral("color"));
  color->addItem(QStringLiteral("Colour"), 2);
  color->addItem(QStringLiteral("Black and white"), 1);
  // The list position is not the code: black and white has code 1 and stands second. Values other
  // than 1 show as Colour.
  color->setCurrentIndex(mode->dmColor == 1 ? 1 : 0);
  layout->addRow(QStringLiteral("Colour:"), color);
  auto* duplex = new QComboBox(&dialog);
  duplex->setObjectName(QStringLiteral("duplex"));
  duplex->addItem(QStringLiteral("One-sided"), 1);
  duplex->addItem(QStringLiteral("Two-sided, long edge"), 2);
  duplex->addItem(QStringLiteral("Two-sided, short edge"), 3);
  duplex->setCurrentIndex(std::max(0, duplex->findData(static_cast<int>(mode->dmDuplex))));
  layout->addRow(QStringLiteral("Two-sided:"), duplex);
  auto* source = new QComboBox(&dialog);
  source->setObjectName(QStringLiteral("source"));
  source->addItem(QStringLiteral("Automatically select"), 7);
  source->addItem(QStringLiteral("Upper tray"), 1);
  source->addItem(QStringLiteral("Lower tray"), 2);
  source->addItem(QStringLiteral("Manual feed"), 4);
  source->setCurrentIndex(std::max(0, source->findData(static_cast<int>(mode->dmDefaultSource))));
  layout->addRow(QStringLiteral("Paper source:"), source);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addRow(buttons);
  // The title names the printer: the window is wide enough to show it whole.
  dialog.setMinimumWidth(TitleFitWidth(&dialog));
  if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
  mode->dmPaperSize = static_cast<short>(paper->currentData().toInt());
  mode->dmOrientation = static_cast<short>(orientation->currentData().toInt());
  mode->dmCopies = static_cast<short>(copies->value());
  mode->dmColor = static_cast<short>(color->currentData().toInt());
  mode->dmDuplex = static_cast<short>(duplex->currentData().toInt());
  mode->dmDefaultSource = static_cast<short>(source->currentData().toInt());
  // Marks the six written members as valid, as readers of a DEVMODE go by these bits. They are
  // added with OR, so flags already set for other members remain.
  mode->dmFields |= DM_PAPERSIZE | DM_ORIENTATION | DM_COPIES | DM_COLOR | DM_DUPLEX | DM_DEFAULTSOURCE;
  return IDOK;
}

}  // namespace platform
