#pragma once

// The print progress window: runs a print job on a worker thread and stays
// on the UI thread until the job has finished. The job reports through a
// progress sink that posts window messages to it (1028 progress, 1029
// finished, 1030 band progress, 1031 file started); Cancel sets the job's
// cancel flag. With a screen it shows a progress dialog; without one it
// waits all the same (the job still runs on its own thread).

#include <functional>
#include <memory>

#include "platform/ui/MessageWindow.h"

class CPDE_PrinterBasePrinter;
class QEventLoop;
class QProgressDialog;
class QWidget;

class CPDE_PrinterProgressCtrl : public platform::MessageWindow {
 public:
  explicit CPDE_PrinterProgressCtrl(QWidget* pParent);
  ~CPDE_PrinterProgressCtrl() override;

  // Runs pPrinter->Print on the worker thread; its result.
  int Run(CPDE_PrinterBasePrinter* pPrinter);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Called on the UI thread for every message the window gets (tests).
  static void SetMessageObserver(std::function<void(CPDE_PrinterProgressCtrl*, UINT, WPARAM, LPARAM)> observer);
  void Cancel();

 private:
  QWidget* m_pParent;
  CPDE_PrinterBasePrinter* m_pPrinter = nullptr;
  QEventLoop* m_pLoop = nullptr;
  std::unique_ptr<QProgressDialog> m_pDialog;
  bool m_bFinished = false;
};
