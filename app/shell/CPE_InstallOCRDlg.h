#pragma once

// The OCR add-on's install dialog: a modeless progress window that shows
// what the download worker does and can go to the background. The worker
// never touches the dialog: it reaches it through a link that posts to the
// dialog's handle, so a dialog destroyed while the worker runs is simply not
// found.

#include <memory>
#include <mutex>

#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialogEx.h"

class CMainFrame;
class QFont;
class QProgressBar;

class CPE_InstallOCRDlg : public platform::CDialogEx {
 public:
  static constexpr UINT IDD = 6711;
  // Controls of dialog 6711.
  static constexpr UINT kHeaderBand = 2825;
  static constexpr UINT kProductName = 2826;
  static constexpr UINT kVersionLine = 2828;
  static constexpr UINT kHeadline = 2829;
  static constexpr UINT kProgressBar = 2830;
  static constexpr UINT kStatusLabel = 2831;
  static constexpr UINT kHeaderPicture = 2887;
  static constexpr UINT kHeaderImage = 6738;
  static constexpr UINT kStatusText = 2926;
  static constexpr UINT kBackgroundButton = 2832;
  static constexpr UINT kStartDownloadMessage = 2063;
  static constexpr UINT kDownloadDoneMessage = 2064;
  // The worker's news are waiting in the link's mailbox.
  static constexpr UINT kWorkerNewsMessage = WM_USER + 1043;

  // What the worker thread holds: every call only records and posts.
  class WorkerLink {
   public:
    void SetStatusText(const CFX_WideString& text);
    void SetStatusLabel(const CFX_WideString& text);
    void SetProgressRange(int nLow, int nHigh);
    void SetProgress(int nPos);
    void CompleteProgress();
    // Ends the dialog: IDOK when bSucceeded, IDCANCEL otherwise.
    void Finish(int bSucceeded);

   private:
    friend class CPE_InstallOCRDlg;
    struct Mailbox {
      std::mutex mutex;
      CFX_WideString status, label;
      int bStatus = 0, bLabel = 0, bRange = 0, bPos = 0;
      int nLow = 0, nHigh = 100, nPos = 0;
    };
    void Post(UINT message, LPARAM lParam = 0) const;
    std::shared_ptr<Mailbox> m_pMailbox;
    HWND m_hDialog = nullptr;
  };

  explicit CPE_InstallOCRDlg(QWidget* pParent);
  ~CPE_InstallOCRDlg() override;

  void SetOwner(CMainFrame* pOwner) { m_pOwner = pOwner; }
  void SetDownloadAddress(const CFX_WideString& address) { m_wsAddress = address; }
  const CFX_WideString& GetDownloadAddress() const { return m_wsAddress; }
  void SetPassive(int bPassive) { m_bPassive = bPassive; }
  // Translates the controls, sets the header, fonts and version line and
  // (unless passive) asks the owner to start the download once the dialog
  // runs. Create builds the controls and calls it.
  BOOL OnInitDialog() override;
  // "In Background" hides the dialog; the download goes on.
  BOOL OnCommand(UINT id, UINT code) override;
  // Closing the dialog (not "In Background") ends it with IDCANCEL and,
  // unless passive, stops the download.
  void OnCancel() override;
  WorkerLink GetWorkerLink() const;

  // The controls' texts and the progress, for the frame and tests.
  CFX_WideString GetStatusText() const;
  CFX_WideString GetVersionLine() const;
  int GetProgress() const;
  int GetResult() const { return m_nResult; }

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ApplyNews();

  CMainFrame* m_pOwner = nullptr;
  CFX_WideString m_wsAddress;
  int m_bPassive = 0;
  int m_nResult = 0;
  std::shared_ptr<WorkerLink::Mailbox> m_pMailbox;
  QProgressBar* Progress() const;
  // Fonts of the product name, the version line and the headline.
  std::unique_ptr<QFont> m_pBigFont, m_pSmallFont, m_pHeadlineFont;
};
