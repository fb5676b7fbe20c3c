/*
 * Runs a dialog whose behaviour lies in a DLGPROC, turning Qt events into the window messages such
 * a procedure expects. CreateDialogParamW finds the template through the section registered for an
 * instance handle, builds the dialog and initialises it. Commands, mouse events, focus changes and
 * list notices then go through CallWindowProcedure, and OnMessage hands them to the procedure.
 * Enter, Esc and the close button only send messages, so closing is left to the procedure.
 */
#include "platform/ui/DlgProcDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QItemSelectionModel>
#include <QTreeWidget>

#include <map>
#include <mutex>

#include "platform/ui/window_functions.h"
#include "platform/ui/window_styles.h"

namespace platform {
namespace {

std::mutex g_sections_mutex;
// Callers hold g_sections_mutex while they use the map. It is allocated once and never deleted, so
// it stays usable while other static objects are destroyed at exit.
std::map<HANDLE, CFX_ByteString>& Sections() {
  static auto* sections = new std::map<HANDLE, CFX_ByteString>();
  return *sections;
}

// Qt leaves the button just released out of buttons(), so a left-button release does not carry
// MK_LBUTTON for itself.
WPARAM MouseKeys(const QMouseEvent* event) {
  WPARAM keys = 0;
  if (event->buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
  if (event->buttons() & Qt::RightButton) keys |= MK_RBUTTON;
  if (event->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
  return keys;
}

// The image number sits from bit 12 upwards: a ticked row gives 0x2000, any other 0x1000.
UINT StateImageOf(const QTreeWidgetItem* item) {
  // State image 2 is the ticked box, 1 the empty one.
  return (item->checkState(0) == Qt::Checked ? 2u : 1u) << 12;
}

}  // namespace

DlgProcDialog::DlgProcDialog(const DialogTemplate& dialogTemplate, const CFX_ByteString& section,
                             DLGPROC proc, LPARAM initParam, HWND parentWindow)
    : CDialog(dialogTemplate, nullptr, section), proc_(proc), init_param_(initParam) {
  // Only the parent by handle is set here; CreateDialogParamW sets the Qt parent afterwards.
  SetParentWindow(parentWindow);
  // Without tracking, Qt reports moves only while a button is held, and the procedure would miss
  // plain WM_MOUSEMOVE.
  setMouseTracking(true);
}

DlgProcDialog::~DlgProcDialog() {
  // The edits outlive this part of the dialog while they are destroyed.
  for (UINT id : GetDlgItemIds()) {
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id))) edit->removeEventFilter(this);
  }
}

BOOL DlgProcDialog::OnInitDialog() {
  // Connected before WM_INITDIALOG, so that changes the procedure makes while filling the controls
  // already send their notices.
  ConnectListViews();
  ConnectEdits();
  // The first control that takes the focus, as the dialog manager offers it.
  HWND focus = nullptr;
  for (UINT id : GetDlgItemIds()) {
    QWidget* widget = GetDlgItem(id);
    if (widget && widget->focusPolicy() & Qt::TabFocus) {
      focus = WindowFromWidget(widget);
      break;
    }
  }
  // The procedure gets the proposed focus control in wParam and the creator's value in lParam; its
  // answer is returned to the caller.
  return static_cast<BOOL>(
      CallWindowProcedure(WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), init_param_));
}

BOOL DlgProcDialog::OnCommand(UINT id, UINT code) {
  // An edit announces a change before it is shown, then the change.
  if (code == EN_CHANGE && qobject_cast<QLineEdit*>(GetDlgItem(id))) {
    // EN_UPDATE is sent first, as a Windows edit control does, so the procedure sees two commands
    // for one change of text.
    CallWindowProcedure(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(EN_UPDATE)),
                        reinterpret_cast<LPARAM>(WindowFromWidget(GetDlgItem(id))));
  }
  CallWindowProcedure(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)),
                      reinterpret_cast<LPARAM>(WindowFromWidget(GetDlgItem(id))));
  // The answer is TRUE whatever the procedure returned.
  return TRUE;
}

LRESULT DlgProcDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const intptr_t handled = proc_ ? proc_(GetSafeHwnd(), message, wParam, lParam) : 0;
  // A nonzero answer ends the handling, so a procedure that handles WM_CLOSE itself gets no
  // IDCANCEL after it.
  if (handled) return handled;
  // What the dialog does with what its procedure left alone.
  if (message == WM_CLOSE)
    CallWindowProcedure(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IDCANCEL), BN_CLICKED), 0);
  return 0;
}

void DlgProcDialog::accept() {
  // The base accept() is not called, so the dialog stays open until the procedure closes it.
  // lParam is 0 because no button is named as the sender.
  CallWindowProcedure(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IDOK), BN_CLICKED), 0);
}

void DlgProcDialog::reject() {
  CallWindowProcedure(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IDCANCEL), BN_CLICKED), 0);
}

void DlgProcDialog::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps Qt from hiding the window; what happens next depends on the answer to
  // WM_CLOSE.
  event->ignore();
  CallWindowProcedure(WM_CLOSE, 0, 0);
}

void DlgProcDialog::keyPressEvent(QKeyEvent* event) {
  // A dialog inside another window leaves Enter and Esc to that window.
  if (!isWindow()) {
    // QWidget's handler ignores the key, so Qt offers it to the parent. On a property page, Enter
    // and Esc thus reach the sheet instead of ending the page.
    QWidget::keyPressEvent(event);
    return;
  }
  CDialog::keyPressEvent(event);
}

void DlgProcDialog::SendMouseMessage(UINT message, QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // Each coordinate keeps its low 16 bits, and negative ones must be read back as signed: (300,
  // -2) is packed as 0xFFFE012C.
  CallWindowProcedure(message, MouseKeys(event),
                      MAKELPARAM(static_cast<WORD>(p.x()), static_cast<WORD>(p.y())));
}

void DlgProcDialog::mouseMoveEvent(QMouseEvent* event) { SendMouseMessage(WM_MOUSEMOVE, event); }

void DlgProcDialog::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) SendMouseMessage(WM_LBUTTONDOWN, event);
  if (event->button() == Qt::RightButton) SendMouseMessage(WM_RBUTTONDOWN, event);
}

void DlgProcDialog::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) SendMouseMessage(WM_LBUTTONUP, event);
  if (event->button() == Qt::RightButton) SendMouseMessage(WM_RBUTTONUP, event);
}

void DlgProcDialog::ConnectEdits() {
  for (UINT id : GetDlgItemIds()) {
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id))) edit->installEventFilter(this);
  }
}

bool DlgProcDialog::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
      const UINT id = GetDlgCtrlID(edit);
      const UINT code = type == QEvent::FocusIn ? EN_SETFOCUS : EN_KILLFOCUS;
      // A filter runs before its target, so the procedure hears of the focus change before the
      // edit handles it. The event is then passed on to the base filter.
      CallWindowProcedure(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)),
                          reinterpret_cast<LPARAM>(WindowFromWidget(edit)));
    }
  }
  return CDialog::eventFilter(watched, event);
}

void DlgProcDialog::ConnectListViews() {
  for (UINT id : GetDlgItemIds()) {
    auto* view = qobject_cast<QTreeWidget*>(GetDlgItem(id));
    // Other tree widgets are skipped, since the notices below are those of a list view.
    if (!view || !GetDlgItemClass(id).EqualNoCase(u"SysListView32")) continue;
    connect(view, &QTreeWidget::itemChanged, this, [this, id, view](QTreeWidgetItem* item, int) {
      NMLISTVIEW change;
      change.hdr.hwndFrom = WindowFromWidget(view);
      change.hdr.idFrom = id;
      change.hdr.code = LVN_ITEMCHANGED;
      change.iItem = view->indexOfTopLevelItem(item);
      change.uChanged = LVIF_STATE;
      change.uNewState = StateImageOf(item);
      // The signal does not carry the earlier state, so the opposite image is reported: ticking a
      // row gives 0x1000 as old and 0x2000 as new.
      change.uOldState = change.uNewState == (2u << 12) ? (1u << 12) : (2u << 12);
      // The notice lives on the stack, so the procedure may use the pointer only during the call.
      CallWindowProcedure(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&change));
    });
    // A row selected or unselected, one notice per row.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, id, view](const QItemSelection& selected, const QItemSelection& deselected) {
              auto notify = [&](const QItemSelection& rows, bool nowSelected) {
                for (const QModelIndex& index : rows.indexes()) {
                  // The selection holds an index for each selected cell; keeping column 0 leaves
                  // one notice per row.
                  if (index.column() != 0) continue;
                  NMLISTVIEW change;
                  change.hdr.hwndFrom = WindowFromWidget(view);
                  change.hdr.idFrom = id;
                  change.hdr.code = LVN_ITEMCHANGED;
                  change.iItem = index.row();
                  change.uChanged = LVIF_STATE;
                  change.uNewState = nowSelected ? LVIS_SELECTED : 0;
                  change.uOldState = nowSelected ? 0 : LVIS_SELECTED;
                  CallWindowProcedure(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&change));
                }
              };
              // Deselected rows come first. Moving from row 1 to row 4 reports row 1 losing
              // LVIS_SELECTED, then row 4 gaining it, so the last notice describes the new
              // selection.
              notify(deselected, false);
              notify(selected, true);
            });
  }
}

void RegisterInstanceResources(HANDLE hInstance, const CFX_ByteString& section) {
  std::lock_guard<std::mutex> lock(g_sections_mutex);
  // Registering a handle again replaces its section.
  Sections()[hInstance] = section;
}

void UnregisterInstanceResources(HANDLE hInstance) {
  std::lock_guard<std::mutex> lock(g_sections_mutex);
  Sections().erase(hInstance);
}

CFX_ByteString GetInstanceResourceSection(HANDLE hInstance) {
  std::lock_guard<std::mutex> lock(g_sections_mutex);
  auto it = Sections().find(hInstance);
  // Returns by value, so the caller's string does not depend on the map once the lock is released.
  // An unregistered handle gives an empty string, which callers treat as having no module.
  return it == Sections().end() ? CFX_ByteString() : it->second;
}

HWND CreateDialogParamW(HANDLE hInstance, LPCWSTR templateName, HWND parent, DLGPROC proc,
                        LPARAM initParam) {
  const uintptr_t id = reinterpret_cast<uintptr_t>(templateName);
  if (id == 0 || id > 0xFFFF) return nullptr;  // templates are named by number
  const CFX_ByteString section = GetInstanceResourceSection(hInstance);
  ResourceModule* module = section.IsEmpty() ? nullptr : ResourceModule::Find(section);
  const DialogTemplate* found = module ? module->GetDialog(static_cast<UINT>(id)) : nullptr;
  if (!found) return nullptr;
  auto* dialog = new DlgProcDialog(*found, section, proc, initParam, parent);
  if (QWidget* owner = WidgetFromWindow(parent)) {
    // A WS_CHILD template is embedded in its owner; any other becomes a separate dialog window
    // above it.
    dialog->setParent(owner, (found->style & WS_CHILD) ? Qt::Widget : Qt::Dialog);
  }
  // The handle is taken before Create(), because the pointer may no longer be usable afterwards.
  HWND hwnd = dialog->GetSafeHwnd();
  dialog->Create();
  // The procedure may have destroyed the dialog while it initialised.
  if (!MessageWindow::FromHandle(hwnd)) return nullptr;
  // Without WS_VISIBLE the dialog stays hidden until the caller shows it, as EnsurePage does for a
  // property page.
  if (found->style & WS_VISIBLE) dialog->show();
  return hwnd;
}

}  // namespace platform
