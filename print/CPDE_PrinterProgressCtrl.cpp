/*
 * Runs a print loop on a worker thread while a modal dialog shows how far it has got. The progress
 * callbacks only post messages to the dialog's window, and OnMessage turns those into the bar, the
 * text and the title. Cancelling goes the other way, through a flag on the printer object that
 * both sides share. Run shows the dialog, waits for the worker and only then hands back its
 * result, so the printer must outlive the call.
 */
#include "print/CPDE_PrinterProgressCtrl.h"

#include <QProgressBar>

#include "print/job/CPDE_PrinterBasePrinter.h"
#include "print/job/CPDE_PrinterSettings.h"
#include "print/job/print_messages.h"

namespace {

// A function-local static, so one observer serves all dialogs and is constructed at first use.
std::function<void(CPDE_PrinterProgressCtrl*, UINT, WPARAM, LPARAM)>& Observer() {
  static std::function<void(CPDE_PrinterProgressCtrl*, UINT, WPARAM, LPARAM)> observer;
  return observer;
}

std::function<int(CPDE_PrinterBasePrinter*)>& ThreadProc() {
  static std::function<int(CPDE_PrinterBasePrinter*)> proc;
  return proc;
}

// Multiplies in long long so that large int counts don't overflow, and rounds down: 1 of 3 gives
// 33. A zero or negative whole gives 0 instead of a division by zero.
int Percent(long long part, long long whole) { return whole > 0 ? static_cast<int>(part * 100 / whole) : 0; }

}  // namespace

CPDE_PrinterProgressCtrl::CPDE_PrinterProgressCtrl(CPDE_PrinterBasePrinter* pPrinter, QWidget* parent)
    : platform::CDialogEx(kTemplate, "Quillon", parent), m_pPrinter(pPrinter) {
  if (m_pPrinter)
    m_pPrinter->progress = this;
}

CPDE_PrinterProgressCtrl::~CPDE_PrinterProgressCtrl() {
  // The join comes first because the worker writes to this object, and destroying a std::thread
  // that is still joinable ends the process.
  Join();
  // No loop reports to a dialog that is gone.
  if (m_pPrinter && m_pPrinter->progress == this)
    m_pPrinter->progress = nullptr;
  ReleaseHandle();
}

void CPDE_PrinterProgressCtrl::SetMessageObserver(
    std::function<void(CPDE_PrinterProgressCtrl*, UINT, WPARAM, LPARAM)> observer) {
  Observer() = std::move(observer);
}

void CPDE_PrinterProgressCtrl::SetThreadProc(std::function<int(CPDE_PrinterBasePrinter*)> proc) {
  ThreadProc() = std::move(proc);
}

void CPDE_PrinterProgressCtrl::Join() {
  if (m_Worker.joinable())
    m_Worker.join();
}

int CPDE_PrinterProgressCtrl::Run() {
  DoModal();
  // The loop's finish is its last report; the thread ends right after it.
  Join();
  // The comparison leaves alone a different dialog that has registered with the printer.
  if (m_pPrinter && m_pPrinter->progress == this)
    m_pPrinter->progress = nullptr;
  return m_nResult;
}

BOOL CPDE_PrinterProgressCtrl::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  m_Caption = GetWindowText();
  // Stored before the worker starts, since the progress callbacks post to this handle.
  m_hWnd = GetSafeHwnd();
  if (!m_pPrinter) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  // Cleared before the thread starts, so that no cancel is lost.
  m_pPrinter->cancelled = 0;
  CPDE_PrinterBasePrinter* pPrinter = m_pPrinter;
  const HWND hWnd = m_hWnd;
  // Copied into the worker, so a later SetThreadProc doesn't affect a loop already running.
  const std::function<int(CPDE_PrinterBasePrinter*)> proc = ThreadProc() ? ThreadProc() : PrintThreadProc;
  m_Worker = std::thread([this, pPrinter, hWnd, proc] {
    m_nResult = proc(pPrinter);
    // Whatever path the loop took, the dialog learns that it ended.
    platform::PostMessage(hWnd, kMsgFinished, 1, 0);
  });
  return TRUE;
}

// Leaves the dialog open; it closes when kMsgFinished arrives.
void CPDE_PrinterProgressCtrl::OnCancel() {
  // The loop stops at its next check and then reports that it finished.
  if (m_pPrinter)
    m_pPrinter->cancelled = 1;
}

void CPDE_PrinterProgressCtrl::Post(UINT message, WPARAM wParam, LPARAM lParam) {
  platform::PostMessage(m_hWnd, message, wParam, lParam);
}

void CPDE_PrinterProgressCtrl::OnPageProgress(int done, int total) { Post(kMsgProgress, done, total); }
void CPDE_PrinterProgressCtrl::OnFlattenProgress(int band, int bands) { Post(kMsgFlattening, band, bands); }
// Sends wParam 0, while the end of the thread sends 1; OnMessage treats both alike.
void CPDE_PrinterProgressCtrl::OnFinished() { Post(kMsgFinished, 0, 0); }
void CPDE_PrinterProgressCtrl::OnFileStarted(int file, int files) { Post(kMsgFileStarted, file, files); }

LRESULT CPDE_PrinterProgressCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The observer sees each message before it is handled, including those passed on to the base
  // class.
  if (Observer())
    Observer()(this, message, wParam, lParam);
  auto* pBar = qobject_cast<QProgressBar*>(GetDlgItem(kBarId));
  switch (message) {
    case kMsgProgress: {
      // Counts from zero, hence the + 1 below: 2 with a total of 8 sets the bar to 3 and gives 37
      // percent.
      const int current = static_cast<int>(wParam);
      const int total = static_cast<int>(lParam);
      if (pBar) {
        pBar->setRange(0, total);
        pBar->setValue(current + 1);
      }
      CFX_WideString text;
      const CFX_WideString format = LoadPrintString(5401, u"Printing %d of %d : %d ");
      text.Format(format.c_str(), current + 1, total, Percent(current + 1, total));
      SetDlgItemText(kTextId, text + u"%");
      return 0;
    }
    case kMsgFlattening: {
      // Shown without adding one, unlike the page count: 2 of 8 gives 25 percent.
      const int done = static_cast<int>(wParam);
      const int total = static_cast<int>(lParam);
      if (pBar) {
        pBar->setRange(0, total);
        pBar->setValue(done);
      }
      CFX_WideString text;
      text.Format(u"Flattening : %d", Percent(done, total));
      SetDlgItemText(kTextId, text + u"%");
      return 0;
    }
    case kMsgFileStarted: {
      // The file's name by its position in the list that prints.
      CFX_WideString name;
      if (m_pPrinter && m_pPrinter->settings) {
        CPDE_PrinterSettings& s = *m_pPrinter->settings;
        auto& files = s.pageRangeType != 0 ? s.selectedFiles : s.allFiles;
        // A number not in the list, or a null entry, leaves the name empty, and the title is then
        // the plain caption.
        auto it = files.find(static_cast<int>(wParam));
        if (it != files.end() && it->second)
          name = it->second->fileName;
      }
      // Built from the caption saved in OnInitDialog, so names of earlier files don't pile up.
      SetWindowText(name.IsEmpty() ? m_Caption : m_Caption + u" - '" + name + u"'");
      return 0;
    }
    case kMsgFinished:
      // The same code closes the dialog after success and after a cancel; Run ignores it and
      // returns m_nResult.
      EndDialog(IDCANCEL);
      return 0;
    default:
      return platform::CDialogEx::OnMessage(message, wParam, lParam);
  }
}
