#pragma once

// "Output Options" of the batch file lists (Combine and Bates runs): where
// the results go (each file's own folder or one chosen folder), how they
// are named (kept, with text before and after, or the Bates range),
// whether existing files may be overwritten and where the log is written.
// In the short mode (1) the range naming and the log are hidden and the
// dialog is shorter. The chosen folders are held open while the dialog
// window lives.

#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialogEx.h"

class IPDE_App;

class CPDE_MergeOutputDlg : public platform::CDialogEx {
 public:
  static constexpr UINT kTemplateId = 2466;
  enum : UINT {
    kTargetGroup = 2469, kSameFolder = 2470, kOtherFolder = 2471, kBrowse = 2472, kFolderEdit = 2473,
    kNamingGroup = 2474, kKeepNames = 2475, kAddToNames = 2476, kBeforeLabel = 2477, kAfterLabel = 2478,
    kPrefix = 2479, kNameLabel = 2480, kSuffix = 2481, kExtensionLabel = 2482, kBatesNames = 2483,
    kOverwrite = 2484, kLogGroup = 2485, kCreateLog = 2486, kChangeLog = 2487, kLogText = 2488,
  };
  // The moves of the shorter mode, in pixels at 96 DPI.
  static constexpr int kOverwriteMove = 35;
  static constexpr int kButtonMove = 105;

  CPDE_MergeOutputDlg(IPDE_App* pApp, QWidget* pOwner);
  ~CPDE_MergeOutputDlg() override;

  // Runs the dialog in the mode (0 full, 1 short).
  int DoModal(int mode);
  // Builds it without running (the tests drive it).
  BOOL Create(int mode);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;

  // The user's desktop folder (XDG), proposed for the log.
  static CFX_WideString DesktopFolder();

  // What the caller sets before and reads after a run.
  int m_bOverwrite = 1;
  CFX_WideString m_Prefix;
  CFX_WideString m_Suffix;
  int m_Mode = 1;
  CFX_WideString m_TargetFolder;
  int m_bNameByRange = 0;
  CFX_WideString m_LogFolder;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The texts of the dialog's messages (section "Quillon") and their box.
  CFX_WideString LoadText(UINT id) const;
  virtual int ShowMessage(UINT textId, UINT style);

 private:
  void ArrangeForMode();
  void OnSameFolder();
  void OnOtherFolder();
  void OnBrowse();
  void OnNamingChoice();
  void OnOverwrite();
  void OnCreateLog();
  void OnChangeLog();
  void LockTargetFolder();
  void LockLogFolder();
  void EnableNameEdits(BOOL enable);
  bool Checked(UINT id) const;

  IPDE_App* m_pApp;
  int m_TargetHandle = -1;
  int m_LogHandle = -1;
};
