#include "print/CPDE_PrinterProgressCtrl.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QProgressDialog>

#include <thread>

#include "print/job/CPDE_PrinterBasePrinter.h"
#include "print/job/CPDE_PrinterProgressEventHandler.h"

namespace {

constexpr UINT kMsgProgress = 1028;
constexpr UINT kMsgFinished = 1029;
constexpr UINT kMsgBandProgress = 1030;
constexpr UINT kMsgFileStarted = 1031;

std::function<void(CPDE_PrinterProgressCtrl*, UINT, WPARAM, LPARAM)>& Observer() {
  static std::function<void(CPDE_PrinterProgressCtrl*, UINT, WPARAM, LPARAM)> observer;
  return observer;
}

bool HasScreen() {
  const QString name = QGuiApplication::platformName();
  return !name.isEmpty() && name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

// The job's progress as messages to the window (any thread).
class PostingSink : public CPDE_PrinterProgressEventHandler {
 public:
  explicit PostingSink(HWND hwnd) : m_hWnd(hwnd) {}
  void OnProgress(int done, int total) override { platform::PostMessage(m_hWnd, kMsgProgress, done, total); }
  void OnBandProgress(int band, int bands) override {
    platform::PostMessage(m_hWnd, kMsgBandProgress, band, bands);
  }
  void OnFinished() override { platform::PostMessage(m_hWnd, kMsgFinished, 0, 0); }
  void OnFileStarted(int file, int files) override {
    platform::PostMessage(m_hWnd, kMsgFileStarted, file, files);
  }

 private:
  HWND m_hWnd;
};

}  // namespace

CPDE_PrinterProgressCtrl::CPDE_PrinterProgressCtrl(QWidget* pParent) : m_pParent(pParent) {}

CPDE_PrinterProgressCtrl::~CPDE_PrinterProgressCtrl() { ReleaseHandle(); }

void CPDE_PrinterProgressCtrl::SetMessageObserver(
    std::function<void(CPDE_PrinterProgressCtrl*, UINT, WPARAM, LPARAM)> observer) {
  Observer() = std::move(observer);
}

void CPDE_PrinterProgressCtrl::Cancel() {
  if (m_pPrinter)
    m_pPrinter->cancelled = 1;
}

int CPDE_PrinterProgressCtrl::Run(CPDE_PrinterBasePrinter* pPrinter) {
  m_pPrinter = pPrinter;
  m_bFinished = false;
  PostingSink sink(GetSafeHwnd());
  pPrinter->progress = &sink;
  if (HasScreen()) {
    m_pDialog = std::make_unique<QProgressDialog>(QObject::tr("Printing..."), QObject::tr("Cancel"), 0, 0, m_pParent);
    m_pDialog->setWindowTitle(QObject::tr("Print"));
    m_pDialog->setWindowModality(Qt::ApplicationModal);
    m_pDialog->setMinimumDuration(0);
    QObject::connect(m_pDialog.get(), &QProgressDialog::canceled, [this] { Cancel(); });
    m_pDialog->show();
  }
  int result = 0;
  const HWND hWnd = GetSafeHwnd();
  // Cleared here, before the thread starts, so that no cancel is lost.
  pPrinter->cancelled = 0;
  std::thread worker([pPrinter, &result, hWnd] {
    result = pPrinter->Print();
    // Whatever path the job took, the window learns that it ended.
    platform::PostMessage(hWnd, kMsgFinished, 1, 0);
  });
  QEventLoop loop;
  m_pLoop = &loop;
  while (!m_bFinished)
    loop.exec();
  m_pLoop = nullptr;
  worker.join();
  pPrinter->progress = nullptr;
  if (m_pDialog) {
    m_pDialog->hide();
    m_pDialog.reset();
  }
  m_pPrinter = nullptr;
  return result;
}

LRESULT CPDE_PrinterProgressCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (Observer())
    Observer()(this, message, wParam, lParam);
  switch (message) {
    case kMsgProgress:
    case kMsgBandProgress:
      if (m_pDialog && message == kMsgProgress && lParam > 0) {
        m_pDialog->setMaximum(static_cast<int>(lParam));
        m_pDialog->setValue(static_cast<int>(wParam) + 1 < lParam ? static_cast<int>(wParam) + 1
                                                                   : static_cast<int>(lParam) - 1);
      }
      return 0;
    case kMsgFileStarted:
      if (m_pDialog)
        m_pDialog->setLabelText(QObject::tr("Printing file %1 of %2...").arg(wParam).arg(lParam));
      return 0;
    case kMsgFinished:
      // The job's own end (wParam 0) or the thread's (1): only the thread's
      // end lets the window go, so nothing is left running behind it.
      if (wParam == 1) {
        m_bFinished = true;
        if (m_pLoop)
          m_pLoop->quit();
      }
      return 0;
    default:
      return 0;
  }
}
