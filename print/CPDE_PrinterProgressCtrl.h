#pragma once

// The "Progress" dialog (template 1747) that prints a job of the Print
// dialog: it starts the print loop on a worker thread when it opens and
// stays modal on the UI thread. The loop reports through this dialog's
// handler part, which only posts window messages to it (1028 page
// progress, 1030 flattening progress, 1031 file started, 1029 finished), so
// that all drawing happens on the UI thread. Cancel sets the loop's cancel
// flag; the dialog stays open until the loop has stopped. When it ends it
// is no longer the loop's progress handler.

#include <functional>
#include <thread>

#include "platform/ui/CDialogEx.h"
#include "print/job/CPDE_PrinterProgressEventHandler.h"

class CPDE_PrinterBasePrinter;

class CPDE_PrinterProgressCtrl : public platform::CDialogEx, public CPDE_PrinterProgressEventHandler {
 public:
  static constexpr UINT kTemplate = 1747;
  static constexpr UINT kMsgProgress = 1028;
  static constexpr UINT kMsgFinished = 1029;
  static constexpr UINT kMsgFlattening = 1030;
  static constexpr UINT kMsgFileStarted = 1031;
  static constexpr UINT kTextId = 1750;
  static constexpr UINT kBarId = 1749;

  // Registers itself as the printer's progress handler.
  explicit CPDE_PrinterProgressCtrl(CPDE_PrinterBasePrinter* pPrinter, QWidget* parent = nullptr);
  ~CPDE_PrinterProgressCtrl() override;

  // Shows the dialog, prints, and returns the print thread's result (1 when
  // the job printed, 0 when it failed).
  int Run();

  BOOL OnInitDialog() override;
  void OnCancel() override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The handler part: called on the print thread, posts to the dialog.
  void OnPageProgress(int done, int total) override;
  void OnFlattenProgress(int band, int bands) override;
  void OnFinished() override;
  void OnFileStarted(int file, int files) override;

  // Replaces the print loop the thread runs (tests); null restores it.
  static void SetThreadProc(std::function<int(CPDE_PrinterBasePrinter*)> proc);
  // Called on the UI thread for every message the dialog gets (tests).
  static void SetMessageObserver(std::function<void(CPDE_PrinterProgressCtrl*, UINT, WPARAM, LPARAM)> observer);

 private:
  void Post(UINT message, WPARAM wParam, LPARAM lParam);
  void Join();

  CPDE_PrinterBasePrinter* m_pPrinter;
  std::thread m_Worker;
  CFX_WideString m_Caption;
  int m_nResult = 0;
  HWND m_hWnd = nullptr;
};
