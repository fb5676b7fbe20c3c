#pragma once

// The OCR command while the add-on is missing: a modeless install dialog
// (status line, "Downloading:" caption, progress bar, "In Background") and
// the download worker behind it. The worker reaches the dialog only through
// posts to the user-interface thread; the stop request is an atomic flag the
// transfer checks between chunks. One download runs at a time.

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include <QDialog>
#include <QObject>
#include <QPointer>

#include "app/shell/ocr_addon.h"

class QLabel;
class QProgressBar;
class IPDE_App;

class CPE_OcrInstallDlg : public QDialog {
 public:
  static constexpr int IDD = 6711;
  explicit CPE_OcrInstallDlg(QWidget* pParent);

  QString GetStatusText() const;
  QString GetCaptionText() const;
  int GetProgress() const;
  int GetProgressMax() const;

  QLabel* m_pCaption = nullptr;   // 2831
  QLabel* m_pStatus = nullptr;    // 2926
  QProgressBar* m_pProgress = nullptr;  // 2830
};

class CPE_OcrAddonInstaller : public QObject {
 public:
  static constexpr unsigned kOcrCommand = 21424;
  static constexpr int kJoinTimeoutMs = 3000;

  explicit CPE_OcrAddonInstaller(QWidget* pFrame);
  ~CPE_OcrAddonInstaller() override;

  // Command 21424: the OCR pane with the Hand tool when the add-on is
  // installed, otherwise the install dialog (made once, then shown again).
  void OnOcrCommand(IPDE_App* pHost);
  void ShowInstallDialog();
  // Starts the worker unless one runs.
  void StartOCRInstallThread();
  // Asks the worker to stop and waits for it (the transfer aborts at its
  // next check; after kJoinTimeoutMs the wait goes on, logged).
  void StopOCRInstallThread();

  CPE_OcrInstallDlg* GetDialog() const { return m_pDialog; }
  bool IsRunning() const { return m_pThread != nullptr && !m_pDone->load(); }
  int GetLastResult() const { return m_nLastResult.load(); }

  // Tests aim the download elsewhere (a local server over plain http).
  std::string m_Url;
  OcrDownloadOptions m_Options;

 private:
  void OnDialogFinished(int bSucceeded);
  OcrDownloadSink MakeSink();

  QWidget* m_pFrame;
  QPointer<CPE_OcrInstallDlg> m_pDialog;
  std::unique_ptr<std::thread> m_pThread;
  std::shared_ptr<std::atomic<bool>> m_pStop = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> m_pDone = std::make_shared<std::atomic<bool>>(true);
  std::atomic<int> m_nLastResult{0};
};
