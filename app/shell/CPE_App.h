#pragma once

// The program's one application object: the start-up sequence (single
// instance, command line, document templates, main frame, the files named on
// the command line), the idle gate and the shutdown sequence. It creates the
// host (CPE_AppImpl) and publishes it as the process's host.

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "api/IPDE_AppPrinterSetup.h"
#include "api/IReader_UIMgr.h"
#include "app/shell/CPE_CommandLine.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/win_ui_types.h"

class QTimer;
class CMainFrame;
class CPE_AppImpl;
class CPE_Document;
class CPE_MultiDocTemplate;
class CPE_OleTemplateServer;
class CPE_RecentFileList;
class QMenu;
namespace platform {
class SingleInstance;
}

// The platform's command-line record that the switches are mapped onto.
struct CPE_CommandLineInfo {
  enum ShellCommand {
    FileNew = 0,
    FileOpen = 1,
    FilePrint = 2,
    FilePrintTo = 3,
    FileDDE = 4,
    AppUnregister = 7,
    FileNothing = -1
  };
  int m_nShellCommand = FileNew;
  int m_bRunEmbedded = 0;
  int m_bRunAutomated = 0;
  int m_bShowSplash = 1;
  int m_bUserCtrl = 1;
};

class CPE_App : public IPDE_AppPrinterSetup {
 public:
  // Commands the application handles.
  static constexpr UINT ID_APP_ABOUT = 57664;
  static constexpr UINT ID_SET_DEFAULT_READER = 3241;
  static constexpr UINT ID_FILE_PRINT_SETUP = 57606;
  static constexpr UINT ID_FILE_NEW = 57600;
  static constexpr UINT ID_HOME_PAGE = 3245;
  static constexpr UINT ID_SUPPORT = 33374;
  static constexpr UINT ID_TICKET_SUPPORT = 3244;
  static constexpr UINT_PTR kIdleDelayTimer = 1000;
  static constexpr int kIdleDelayMs = 100;

  // pUIMgr: the user-interface manager the host owns (a stand-in when null).
  explicit CPE_App(std::unique_ptr<IReader_UIMgr> pUIMgr = nullptr);
  ~CPE_App();
  CPE_App(const CPE_App&) = delete;
  CPE_App& operator=(const CPE_App&) = delete;

  // The application object of the process, null when none exists.
  static CPE_App* Get();
  // The program's version without its build number ("1.2.3"), worked out
  // once (the About box, the OCR add-on dialogs and the save prompt).
  CFX_WideString& GetVersionText(CFX_WideString& version);

  // args: the process's argument vector, the program first. 1 enters the
  // event loop; 0 ends the process (ExitInstance still runs). A print start
  // ("-p FILE", "-t FILE [PRINTER]") ends once its job is handed over or
  // refused.
  int InitInstance(const std::vector<CFX_WideString>& args);
  // The process's exit status: 0, or 1 after a print start that did not
  // print.
  int ExitInstance();
  // 0 while the idle-allowed flag is 0; otherwise runs the idle pass and
  // answers whether more idle time is wanted.
  int OnIdle(long nCount);
  CPE_Document* OpenDocumentFile(const CFX_WideString& path);
  // The host's opening of a file (IPDE_App::OpenFile): handed to the shell
  // when the open flag is set while the program serves an embedding; else
  // the main frame's open routine, quiet, with the flag as its activate
  // value and the two values as open value and add-to-recent. The document
  // opened, or the open one the file is; null otherwise.
  CPE_Document* OpenThroughFrame(const CFX_WideString& path, int bOpenFlag, PDE_Value a, PDE_Value b);
  // The host's IPDE_App::OpenDocumentFile: the file in a new window. With
  // a name, the document is a new one of that name read from the file (not
  // listed, saved with Save As, asked for when closed); a Create output it
  // reads goes with the document.
  CPE_Document* OpenDocumentFileAs(const CFX_WideString& path, const CFX_WideString& shownName);
  // Gives the host the shell's document, recent-file and credential roads.
  void InstallHostHooks();
  void AddToRecentFileList(const CFX_WideString& path);
  BOOL OnCommand(UINT nID);

  // Recent files (File > Recent Files, commands 58000-58100).
  // Creates the list (or resizes it) and reads it from the settings; the
  // stored number of preview pages.
  int LoadRecentFileList(int nSize);
  CPE_RecentFileList* GetRecentFileList() const { return m_pRecentFiles.get(); }
  // Opens an entry; a file that no longer opens leaves the list (unless the
  // user cancelled its password prompt). 1.
  int OnRecentFile(UINT nID);
  // Empties the list (keeping its settings with bKeep) and writes it.
  void ResetRecentFiles(int bKeep);
  void ResetRecentMenu();
  // Writes the most recently used files to the settings as they are here.
  void WriteRecentFileList();
  // Reads the list afresh from the settings (another program of this user
  // may have added to it), applies the change (none when empty) and writes
  // it back, the three as one step of the settings store.
  void UpdateRecentFiles(const std::function<void(CPE_RecentFileList&)>& change);
  // Fills the Recent Files submenu as it opens, from the list as stored.
  void UpdateRecentMenu(QMenu* pMenu);
  // Lets modules reach the custom lists through the UI manager.
  void HandRecentListToUIMgr();

  // Start-up pieces.
  int ApplyCommandLineSwitches(CPE_CommandLineInfo& info, const std::vector<CFX_WideString>& args);
  int OpenCommandLineFiles(CPE_CommandLineInfo& info);
  // 1 when the command line was handed to the running program.
  int HandOffToRunningInstance(const std::vector<CFX_WideString>& args);
  void RegisterDocTemplates();
  // Carries out a handed-over command line (print switches); 1 when it
  // printed.
  int ExecuteCommandLine(CPE_CommandLine& commandLine);
  // Prints the file of the print switches without a dialog; 1 when the job
  // was handed over, 0 when nothing was printed (no file, a file that does
  // not open, printing refused or failed).
  int PrintFromCommandLine(CPE_CommandLine* pCommandLine);
  void CloseAllForEndSession(int bEndSession);
  // The main frame closed: later starts no longer hand over to this process.
  void OnMainFrameClosed();
  // The pointer of the idle pass: the frame's command-state updates.
  void SetIdleTask(std::function<void()> task) { m_IdleTask = std::move(task); }

  // Idle gate.
  void StartIdleDelayTimer(HWND hWnd);
  int IsIdleAllowed() const;

  // Printer selection: the printer Print Setup chose, else the system's
  // default printer.
  CFX_WideString& GetDefaultPrinterName(CFX_WideString& name);
  // File > New (57600): a new blank document of one Letter page, named
  // "Untitled.pdf" (then "Untitled1.pdf", ...); null when it could not be
  // made.
  CPE_Document* OnFileNew();
  // File > Print Setup (57606): the printer the program prints to; without
  // printers the user is told so.
  void OnFilePrintSetup();
  // The device mode of the printer printing starts on, as the last Print
  // dialog left it; null when there is none (the caller does not keep it).
  void* LockDevMode() { return m_AppDevMode.empty() ? nullptr : m_AppDevMode.data(); }
  // The printer setup behind api/ (IPDE_AppPrinterSetup): a Print dialog
  // hands its printer and device mode to the application.
  std::vector<BYTE> LockAppDevMode() override { return m_AppDevMode; }
  void SelectAppPrinter(std::vector<BYTE> devNames, std::vector<BYTE> devMode) override;

  CPE_AppImpl* GetHost() const { return m_pHost; }
  CPE_CommandLine* GetCommandLine() const { return m_pCommandLine.get(); }
  CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
  CPE_MultiDocTemplate* GetPDFTemplate() const { return m_pPDFTemplate.get(); }
  int IsSecondInstance() const { return m_bSecondInstance; }
  int IsRestartRequested() const { return m_bRestart; }
  int IsReopenRequested() const { return m_bReopen; }
  int IsEmbedded() const { return m_bEmbedded; }
  const CFX_WideString& GetRawArgument() const { return m_wsRawArgument; }
  // The process-wide restart-pending flag (set by the frame's restart).
  static void SetRestartPending(int bPending);
  static int IsRestartPending();
  // The text after the program name, arguments joined by blanks.
  const CFX_WideString& GetRawCommandLineText() const { return m_wsRawCommandLine; }

 private:
  void OnAppAbout();
  void OnHomePage();
  void OnSupport();
  void InstallIdleHook();
  CFX_WideString ReadLinkSetting(const CFX_WideString& name);

  CPE_AppImpl* m_pHost = nullptr;  // owned; deleted in ExitInstance
  std::unique_ptr<CPE_RecentFileList> m_pRecentFiles;
  std::unique_ptr<CPE_CommandLine> m_pCommandLine;
  std::unique_ptr<CPE_MultiDocTemplate> m_pPDFTemplate;
  std::unique_ptr<CPE_MultiDocTemplate> m_pFDFTemplate;
  std::unique_ptr<CPE_MultiDocTemplate> m_pTemplateA;
  std::unique_ptr<CPE_MultiDocTemplate> m_pTemplateB;
  std::vector<std::unique_ptr<CPE_OleTemplateServer>> m_OleServers;
  std::unique_ptr<CMainFrame> m_pMainFrame;
  std::unique_ptr<platform::SingleInstance> m_pInstance;
  CPE_CommandLineInfo m_CmdInfo;
  int m_bSecondInstance = 0;
  int m_bRestart = 0;
  int m_bReopen = 0;
  int m_bEmbedded = 0;
  int m_bExited = 0;
  int m_nExitCode = 0;
  CFX_WideString m_wsPrinterSelection;
  CFX_WideString m_wsVersionText;
  std::vector<BYTE> m_AppDevNames;
  std::vector<BYTE> m_AppDevMode;
  CFX_WideString m_wsRawArgument;
  CFX_WideString m_wsRawCommandLine;
  std::map<HWND, std::unique_ptr<QTimer>> m_IdleTimers;
  std::unique_ptr<QObject> m_pIdleHookOwner;
  std::function<void()> m_IdleTask;
  long m_nIdleCount = 0;
  int m_nPreviewPages = 0;  // "RecentFiles"/"PreviewPages" as read at start-up
};

// The idle-allowed flag: 0 from StartIdleDelayTimer until its timer fired.
int IsIdleAllowedFlag();

// The application object's version text; worked out here when no
// application object exists.
CFX_WideString VersionText();
