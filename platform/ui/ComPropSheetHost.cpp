/*
 * Shows property pages on tabs and lets each page's dialog procedure decide whether the sheet may
 * close. Pages arrive through ComPropSheetCallback, which finds the sheet from its handle; AddPage
 * keeps what is needed to build the dialog and EnsurePage builds it on first showing. OK, Cancel,
 * Enter, Esc and closing the window become messages sent through the window procedure chain and
 * end in OnMessage. There ApplyPages or a round of PSN_RESET runs before Finish records the
 * outcome and closes the dialog.
 */
#include "platform/ui/ComPropSheetHost.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/DlgProcDialog.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_functions.h"

namespace platform {

ComPropSheetHost::ComPropSheetHost(const CFX_WideString& caption, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(ToQString(caption));
  tabs_ = new QTabWidget(this);
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  ok_->setDefault(true);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_, 1);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, [this] { PressOk(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { PressCancel(); });
  // Qt reports index -1 when no tab is current; EnsurePage ignores it through its range check.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { EnsurePage(index); });
}

ComPropSheetHost::~ComPropSheetHost() { DestroyPages(); }

HANDLE ComPropSheetHost::GetComPropSheet() const { return reinterpret_cast<HANDLE>(GetSafeHwnd()); }

intptr_t ComPropSheetHost::ComPropSheetCallback(HANDLE hComPropSheet, UINT function,
                                                LPARAM lParam1, LPARAM lParam2) {
  auto* host = dynamic_cast<ComPropSheetHost*>(
      MessageWindow::FromHandle(reinterpret_cast<HWND>(hComPropSheet)));
  if (!host) return 0;
  switch (function) {
    case CPSFUNC_ADD_PROPSHEETPAGEW:
      return host->AddPage(reinterpret_cast<const PROPSHEETPAGEW*>(lParam1));
    // The value travels in lParam2. It is only stored here, so the sheet stays open.
    case CPSFUNC_SET_RESULT:
      host->result_ = lParam2;
      return 1;
    default:
      return 0;
  }
}

intptr_t ComPropSheetHost::AddPage(const PROPSHEETPAGEW* page) {
  // Only templates named by number are accepted. The pointer kept in the entry is then just that
  // number, with no string behind it that has to stay alive.
  if (!page || page->dwSize < PROPSHEETPAGEW_MINSIZE || !page->pfnDlgProc ||
      !IS_INTRESOURCE(page->pszTemplate))
    return 0;
  const CFX_ByteString section = GetInstanceResourceSection(page->hInstance);
  ResourceModule* module = section.IsEmpty() ? nullptr : ResourceModule::Find(section);
  const UINT templateId = static_cast<UINT>(reinterpret_cast<uintptr_t>(page->pszTemplate));
  const DialogTemplate* found = module ? module->GetDialog(templateId) : nullptr;
  if (!found) return 0;

  Page entry;
  entry.hInstance = page->hInstance;
  entry.templateName = page->pszTemplate;
  entry.title = (page->dwFlags & PSP_USETITLE) && page->pszTitle
                    ? CFX_WideString(page->pszTitle)
                    : found->caption;
  entry.proc = page->pfnDlgProc;
  entry.param = page->lParam;
  entry.tab = new QWidget();
  // The dialog does not exist yet, so the template's size reserves its room in the tab.
  entry.tab->setMinimumSize(DialogTemplateSize(*found));
  pages_.push_back(entry);
  // Adding the first tab makes it current, which makes its dialog: the page
  // must already be in the list then.
  const int index = static_cast<int>(pages_.size()) - 1;
  tabs_->addTab(entry.tab, ToQString(entry.title));
  // Counts from one because 0 means failure: the third page has index 2 and returns 3.
  return index + 1;
}

CFX_WideString ComPropSheetHost::GetPageTitle(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[index].title : CFX_WideString();
}

HWND ComPropSheetHost::GetPageWindow(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[index].hwnd : nullptr;
}

int ComPropSheetHost::GetActivePage() const { return tabs_->currentIndex(); }

void ComPropSheetHost::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return;
  tabs_->setCurrentIndex(index);
  EnsurePage(index);
}

void ComPropSheetHost::EnsurePage(int index) {
  if (index < 0 || index >= GetPageCount() || pages_[index].hwnd) return;
  Page& page = pages_[index];
  // The sheet is the parent by handle, although the Qt parent becomes the tab below.
  HWND hwnd = CreateDialogParamW(page.hInstance, page.templateName, GetSafeHwnd(), page.proc,
                                 page.param);
  // Indexed afresh, because the page's procedure runs during creation and may add pages, which can
  // move the vector's elements and leave the reference dangling.
  pages_[index].hwnd = hwnd;
  if (QWidget* dialog = WidgetFromWindow(hwnd)) {
    // Qt::Widget turns the dialog into a plain child of the tab. Changing the parent hides a
    // widget, so show() has to follow.
    dialog->setParent(pages_[index].tab, Qt::Widget);
    dialog->move(0, 0);
    dialog->show();
  }
}

void ComPropSheetHost::Start() {
  if (GetPageCount() > 0) SetActivePage(std::max(0, GetActivePage()));
  show();
}

int ComPropSheetHost::Run() {
  if (GetPageCount() > 0) SetActivePage(std::max(0, GetActivePage()));
  exec();
  // Page procedures get their destroy messages while the sheet's own window still exists.
  DestroyPages();
  return outcome_ ? outcome_ : IDCANCEL;
}

void ComPropSheetHost::PressOk() {
  CallWindowProcedure(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IDOK), BN_CLICKED),
                      reinterpret_cast<LPARAM>(WindowFromWidget(ok_)));
}

void ComPropSheetHost::PressCancel() {
  CallWindowProcedure(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IDCANCEL), BN_CLICKED),
                      reinterpret_cast<LPARAM>(WindowFromWidget(cancel_)));
}

LRESULT ComPropSheetHost::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    CallWindowProcedure(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IDCANCEL), BN_CLICKED), 0);
    return 0;
  }
  // Once an outcome is set, further commands are ignored, so pages are not applied or reset again.
  if (message != WM_COMMAND || outcome_) return 0;
  if (LOWORD(wParam) == IDOK) {
    if (ApplyPages()) Finish(IDOK);
  } else if (LOWORD(wParam) == IDCANCEL) {
    for (const Page& page : pages_) {
      if (!page.hwnd) continue;
      PSHNOTIFY reset;
      reset.hdr = NMHDR{GetSafeHwnd(), 0, PSN_RESET};
      platform::SendMessage(page.hwnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&reset));
    }
    Finish(IDCANCEL);
  }
  return 0;
}

BOOL ComPropSheetHost::ApplyPages() {
  for (int i = 0; i < GetPageCount(); ++i) {
    HWND hwnd = pages_[i].hwnd;
    if (!hwnd) continue;
    // Clears the answer left by an earlier message; a page that sets none then counts as agreeing.
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, PSNRET_NOERROR);
    PSHNOTIFY apply;
    apply.hdr = NMHDR{GetSafeHwnd(), 0, PSN_APPLY};
    apply.lParam = 1;  // the sheet closes after this
    platform::SendMessage(hwnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply));
    const LONG_PTR answer = GetWindowLongPtrW(hwnd, DWLP_MSGRESULT);
    if (answer == PSNRET_INVALID || answer == PSNRET_INVALID_NOCHANGEPAGE) {
      // With pages 0 and 2 made, a PSNRET_INVALID from page 2 brings its tab forward. Page 0 has
      // already handled its PSN_APPLY by then.
      if (answer == PSNRET_INVALID) SetActivePage(i);
      return FALSE;
    }
  }
  return TRUE;
}

void ComPropSheetHost::Finish(int outcome) {
  // Set before done(), whose closing of the window may reach closeEvent. done() is used because
  // accept() and reject() would only send the command again.
  outcome_ = outcome;
  done(outcome);
}

void ComPropSheetHost::DestroyPages() {
  for (Page& page : pages_) {
    if (page.hwnd) DestroyWindow(page.hwnd);
    // Clearing the handle lets the destructor call this again after Run without destroying a page
    // twice.
    page.hwnd = nullptr;
  }
}

void ComPropSheetHost::accept() { PressOk(); }

void ComPropSheetHost::reject() { PressCancel(); }

void ComPropSheetHost::closeEvent(QCloseEvent* event) {
  if (!outcome_) {
    event->ignore();
    CallWindowProcedure(WM_CLOSE, 0, 0);
  }
}

}  // namespace platform
