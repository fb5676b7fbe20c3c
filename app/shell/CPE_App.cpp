#include "app/shell/CPE_App.h"
#include "app/shell/CAboutDlg.h"
#include "engine/core/fx_loader_tables.h"
#include "app/core/CPE_FileAssociation.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPrinterInfo>
#include <QThread>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>

#include "api/IReader_PrintMgr.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "app/core/app_host.h"
#include "app/core/app_routines.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/file_kind_probes.h"
#include "app/core/localisation.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/shell/CPE_OleTemplateServer.h"
#include "app/shell/CPE_PrintSetupDlg.h"
#include "app/shell/CPE_RecentFileList.h"
#include "app/ui/uimgr/CBCGUIInfo.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "engine/pdf/CPDF_Document.h"
#include "app/shell/CPE_View.h"
#include "app/shell/print_settings.h"
#include "app/shell/shell_routines.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/SingleInstance.h"
#include "platform/ui/instance_arguments.h"
#include "platform/ui/qt_string.h"

namespace {

CPE_App* g_pApp = nullptr;
int g_bIdleAllowed = 1;
int g_bRestartPending = 0;

// Document strings of the templates.
const FX_WCHAR kPDFDocString[] =
    u"\nPDF\nPDF\nPDF Files(*.pdf)\n.pdf\nFolivane.Document\nCorvalis PDF Document";
const FX_WCHAR kFDFDocString[] =
    u"\nFDF\nFDF\nFDF Files(*.fdf)\n.fdf\nFolivane.FDFDoc\nCorvalis FDF Document";
const FX_WCHAR kClassIdPDF[] = u"{24CC04C7-7C85-40DA-BC9F-E685FE5192AE}";
const FX_WCHAR kClassIdFDF[] = u"{A4804220-2EFC-4A0A-AE1A-1C98811726DC}";
const FX_WCHAR kClassIdA[] = u"{B801CA65-A1FC-11D0-85AD-444553540000}";
const FX_WCHAR kClassIdB[] = u"{E04C14D2-AD94-48CD-8283-0A1CD5028BCA}";

// Whether this program is the registered local server of a browser-control
// class, and whether another maker's reader is installed: no such
// registrations exist here.
int IsOwnServerForBrowserControlA() { return 0; }
int IsOwnServerForBrowserControlB() { return 0; }
int IsAdobeReaderInstalled() { return 0; }

BOOL LoadResourceString(const CFX_ByteString& section, UINT id, CFX_WideString* text) {
  const platform::ResourceModule* pModule = platform::ResourceModule::Find(section);
  return pModule && pModule->LoadString(id, text) ? TRUE : FALSE;
}

}  // namespace

int IsIdleAllowedFlag() { return g_bIdleAllowed; }

CPE_App* CPE_App::Get() { return g_pApp; }

void CPE_App::SetRestartPending(int bPending) { g_bRestartPending = bPending; }

int CPE_App::IsRestartPending() { return g_bRestartPending; }

CPE_App::CPE_App(std::unique_ptr<IReader_UIMgr> pUIMgr) {
  g_pApp = this;
  g_bIdleAllowed = 1;
  g_bRestartPending = 0;
  SetResourceStringLoader(&LoadResourceString);
  for (int i = 0; i < 6; ++i)
    m_OleServers.push_back(std::make_unique<CPE_OleTemplateServer>());
  m_pCommandLine = std::make_unique<CPE_CommandLine>();
  if (!pUIMgr)
    pUIMgr = std::make_unique<CPE_UIMgrImpl>();
  m_pHost = new CPE_AppImpl(std::move(pUIMgr));
  SetHostApp(m_pHost);
  m_pHost->SetCommandLineMgr(m_pCommandLine.get());
  m_pHost->SetStartupTimerHook([this](HWND hWnd) { StartIdleDelayTimer(hWnd); });
  SetAppPrinterSetup(this);
}

CFX_WideString& CPE_App::GetVersionText(CFX_WideString& version) {
  if (m_wsVersionText.IsEmpty())
    m_wsVersionText = GetVersionString(FALSE);
  version = m_wsVersionText;
  return version;
}

CFX_WideString VersionText() {
  CFX_WideString version;
  if (CPE_App* pApp = CPE_App::Get())
    return pApp->GetVersionText(version);
  return GetVersionString(FALSE);
}

CPE_App::~CPE_App() {
  ExitInstance();
  m_pTemplateA.reset();
  m_pTemplateB.reset();
  m_OleServers.clear();
  if (g_pApp == this)
    g_pApp = nullptr;
  if (AppPrinterSetupSlot() == this)
    SetAppPrinterSetup(nullptr);
}

// ---------------------------------------------------------------------------
// Start-up

int CPE_App::InitInstance(const std::vector<CFX_WideString>& args) {
  // Four heaps at most for all threads (unless the environment says
  // otherwise): each thread that draws pages got one of its own, and every
  // heap keeps free space of its own between the objects that stay in it.
  if (!std::getenv("MALLOC_ARENA_MAX"))
    mallopt(M_ARENA_MAX, 4);
  // The settings root HKEY_CURRENT_USER\Software\Corvalis\Folivane.
  SetAppRegistryNames(u"Corvalis", u"Folivane");
  InitLanguage();
  LoadCustomProfile();
  QCoreApplication::setApplicationName(QStringLiteral("Folivane"));
  CPE_Preferences::Get().LoadAll();
  m_nPreviewPages = LoadRecentFileList(CPE_Preferences::Get().m_nRecListSize);
  InstallHostHooks();
  RegisterDocTemplates();

  m_CmdInfo = CPE_CommandLineInfo();
  ApplyCommandLineSwitches(m_CmdInfo, args);
  m_pCommandLine->GetRawArgument(m_wsRawArgument);
  m_bEmbedded = m_CmdInfo.m_bRunEmbedded;
  if (m_bRestart && !CPE_Preferences::Get().m_bLastSession) {
    CPE_Preferences::Get().m_bReopenOnce = 1;
    CPE_Preferences::Get().LoadHistoryPreferences(m_pHost->GetRegistryManager());
  }
  if (m_pCommandLine->HasSwitch(u"register")) {
    // Per user: the desktop entry and the default of PDF and FDF documents.
    RegisterFileTypes();
    return 0;
  }
  if (HandOffToRunningInstance(args))
    return 0;

  m_pMainFrame = std::make_unique<CMainFrame>(this);
  if (!m_pMainFrame->LoadFrame(CMainFrame::IDR_MAINFRAME)) {
    m_pMainFrame.reset();
    return 0;
  }
  if (m_CmdInfo.m_bRunEmbedded || m_CmdInfo.m_bRunAutomated) {
    // Other programs cannot embed documents here: there is no object
    // server to register, so the start ends at once.
    m_pHost->WriteLog(u"Started as an object server: serving embedded documents does not "
                      u"exist in this program; ending.");
    return 0;
  }
  m_pMainFrame->InitAfterLoad();
  // Whether the program runs from a drive that can go away while it runs.
  m_pMainFrame->PostMessage(CMainFrame::kRemovableDriveMessage);
  m_pHost->RaiseMainFrameCreated();
  m_pMainFrame->setAcceptDrops(true);
  m_pHost->NotifyAppStarted();
  if (m_CmdInfo.m_nShellCommand == CPE_CommandLineInfo::FilePrint ||
      m_CmdInfo.m_nShellCommand == CPE_CommandLineInfo::FilePrintTo) {
    // A quiet print: no window, no session; the program ends once the job
    // is handed over or refused, with status 0 only when it printed.
    m_nExitCode = PrintFromCommandLine(m_pCommandLine.get()) ? 0 : 1;
    return 0;
  }
  m_pMainFrame->show();
  CPE_Preferences& prefs = CPE_Preferences::Get();
  if (prefs.m_bLastSession || m_bRestart) {
    if (m_bReopen || prefs.m_bLastSession)
      m_pMainFrame->ReopenLastSession();
    prefs.m_bReopenOnce = 0;
  }
  OpenCommandLineFiles(m_CmdInfo);
  // The running program takes requests of later starts only from now on.
  if (m_pInstance)
    m_pInstance->SetTarget(m_pMainFrame->GetSafeHwnd());
  if (CPE_View* pView = m_pMainFrame->GetActiveView())
    pView->setFocus();
  // The frame's start-up checks learn whether the program is the default
  // reader: wParam 1 when it is, lParam 1 for any other non-zero answer.
  WPARAM wDefault = 0;
  LPARAM lDefault = 0;
  if (prefs.m_bCheckDefaultReader) {
    const int r = IsDefaultPdfViewer(nullptr, nullptr);
    wDefault = r == 1 ? 1 : 0;
    lDefault = (r != 0 && r != 1) ? 1 : 0;
  }
  m_pMainFrame->SendMessage(CMainFrame::kStartupChecksMessage, wDefault, lDefault);
  m_pHost->RaiseCommandLineHandled();
  InstallIdleHook();
  // The libraries are bound by now; their linker tables need not stay.
  FX_ReleaseLoaderTables();
  return 1;
}

void CPE_App::RegisterDocTemplates() {
  if (m_pPDFTemplate)
    return;
  m_pPDFTemplate = std::make_unique<CPE_MultiDocTemplate>(6670, kPDFDocString);
  m_pFDFTemplate = std::make_unique<CPE_MultiDocTemplate>(6671, kFDFDocString);
  m_pHost->SetDocTemplate(m_pPDFTemplate.get());
  m_OleServers[2]->ConnectTemplate(kClassIdPDF, m_pPDFTemplate.get(), TRUE);
  m_OleServers[3]->ConnectTemplate(kClassIdFDF, m_pFDFTemplate.get(), TRUE);
  // The browser-control classes: only when this program is not already
  // their server (and, for the first, no other maker's reader is there).
  if (!IsOwnServerForBrowserControlA() && !IsAdobeReaderInstalled()) {
    m_pTemplateA = std::make_unique<CPE_MultiDocTemplate>(6670, kPDFDocString);
    m_OleServers[0]->ConnectTemplate(kClassIdA, m_pTemplateA.get(), TRUE);
  }
  if (!IsOwnServerForBrowserControlB()) {
    m_pTemplateB = std::make_unique<CPE_MultiDocTemplate>(6670, kPDFDocString);
    m_OleServers[1]->ConnectTemplate(kClassIdB, m_pTemplateB.get(), TRUE);
  }
}

int CPE_App::ApplyCommandLineSwitches(CPE_CommandLineInfo& info,
                                      const std::vector<CFX_WideString>& args) {
  m_pCommandLine->Parse(args);
  m_wsRawCommandLine.Empty();
  for (size_t i = 1; i < args.size(); ++i) {
    if (i > 1)
      m_wsRawCommandLine += u' ';
    m_wsRawCommandLine += args[i];
  }
  CPE_CommandLine& cmd = *m_pCommandLine;
  if (cmd.HasSwitch(u"pwd")) {
    CFX_WideString password;
    cmd.GetSwitchValueOr(password, u"pwd", 0, CFX_WideString());
    m_pHost->SetPendingOpenPassword(password);
    WipeSecret(password);
    cmd.WipeSwitchValues(u"pwd");
    // The text the raw command line was joined from holds it as well.
    WipeSecret(m_wsRawCommandLine);
  }
  if (cmd.HasSwitch(u"p"))
    info.m_nShellCommand = CPE_CommandLineInfo::FilePrint;
  if (cmd.HasSwitch(u"t"))
    info.m_nShellCommand = CPE_CommandLineInfo::FilePrintTo;
  if (cmd.HasSwitch(u"unregister") || cmd.HasSwitch(u"unregserver")) {
    cmd.SetUnregisterFlag(1);
    info.m_nShellCommand = CPE_CommandLineInfo::AppUnregister;
  }
  if (cmd.HasSwitch(u"dde")) {
    info.m_bUserCtrl = 0;
    info.m_nShellCommand = CPE_CommandLineInfo::FileDDE;
  }
  if (cmd.HasSwitch(u"Embedding")) {
    info.m_bUserCtrl = 0;
    info.m_bRunEmbedded = 1;
    info.m_bShowSplash = 0;
  }
  if (cmd.HasSwitch(u"Automation")) {
    info.m_bUserCtrl = 0;
    info.m_bRunAutomated = 1;
    info.m_bShowSplash = 0;
  }
  if (cmd.HasSwitch(u"restart"))
    m_bRestart = 1;
  if (cmd.HasSwitch(u"openlastfile"))
    m_bReopen = 1;
  info.m_bShowSplash = (info.m_bRunEmbedded || info.m_bRunAutomated) ? 0 : 1;
  return 1;
}

int CPE_App::HandOffToRunningInstance(const std::vector<CFX_WideString>& args) {
  m_pInstance = std::make_unique<platform::SingleInstance>("Folivane");
  // The running program works in another folder: relative paths are made
  // absolute here, in the caller's folder, before they go.
  CFX_WideString folder;
  if (char* cwd = ::getcwd(nullptr, 0)) {
    folder = CFX_WideString::FromUTF8(cwd);
    std::free(cwd);
  }
  const std::vector<CFX_WideString> handed = CPE_CommandLine::MakePathsAbsolute(args, folder);
  const size_t size = platform::EncodeInstanceArguments(handed).size();
  for (;;) {
    const platform::SingleInstance::Role role = m_pInstance->Acquire();
    if (role != platform::SingleInstance::Role::kOtherRunning)
      return 0;  // this process is the running one (or runs on its own)
    // A list that no record can carry would never be taken: this start
    // then runs on its own instead of waiting for ever.
    if (size == 0 || size > platform::SingleInstance::kMaxPayloadBytes)
      return 0;
    m_bSecondInstance = 1;
    // The running program listens before its main window takes requests;
    // the request is repeated until it is taken or nobody listens. A print
    // request's answer says whether it printed.
    LRESULT reply = 0;
    if (m_pInstance->SendArgumentsToRunning(handed, &reply)) {
      if (m_CmdInfo.m_nShellCommand == CPE_CommandLineInfo::FilePrint ||
          m_CmdInfo.m_nShellCommand == CPE_CommandLineInfo::FilePrintTo)
        m_nExitCode = reply == 1 ? 0 : 1;
      return 1;
    }
    QThread::msleep(100);
  }
}

int CPE_App::OpenCommandLineFiles(CPE_CommandLineInfo& info) {
  if (info.m_nShellCommand == CPE_CommandLineInfo::FilePrint ||
      info.m_nShellCommand == CPE_CommandLineInfo::FilePrintTo) {
    PrintFromCommandLine(m_pCommandLine.get());
    return 1;
  }
  info.m_nShellCommand = m_pCommandLine->HasSwitch(u"file") ? CPE_CommandLineInfo::FileOpen
                                                            : CPE_CommandLineInfo::FileNothing;
  const int count = m_pCommandLine->GetSwitchValueCount(u"file");
  std::vector<CFX_WideString> others;
  for (int i = 0; i < count; ++i) {
    CFX_WideString path;
    m_pCommandLine->GetSwitchValueOr(path, u"file", i, CFX_WideString());
    if (!FileExists(path)) {
      // A path with blanks given unquoted arrives in pieces: the whole text
      // after the program name names the file then.
      if (!m_wsRawCommandLine.IsEmpty() && FileExists(m_wsRawCommandLine) &&
          m_wsRawCommandLine.Find(path.AsStringView()) >= 0) {
        path = m_wsRawCommandLine;
      } else {
        CFX_WideString text = path + LoadLangString("Quillon", 5430);
        m_pHost->GetUIMgr()->ShowMessageBox(text.c_str(), MB_ICONINFORMATION, CFX_WideString(),
                                            nullptr, 0, nullptr);
        continue;
      }
    }
    int bPdf = 0;
    int bXmlData = 0;
    if (m_pMainFrame) {
      bPdf = IsPdfFile(path);
      bXmlData = GetFormDataKind(path, nullptr);
    }
    if (m_pHost->OpenByFileType(path) == 1 || m_pHost->RaiseOpenFile(path) == 1)
      continue;
    CFX_WideString ext = GetPathExtension(path);
    if (ext.EqualNoCase(u".lnk")) {
      const CFX_WideString target = ResolveShortcut(path);
      if (!target.IsEmpty())
        path = target;
      ext = GetPathExtension(path);
    }
    if (!m_pMainFrame)
      continue;
    CPE_Document* pDoc = nullptr;
    if (ext.IsEmpty() || ext.EqualNoCase(u".pdf") || bPdf || bXmlData) {
      CPE_Document* pOpen = nullptr;
      if (m_pPDFTemplate->MatchDocType(path, &pOpen) == CPE_MultiDocTemplate::yesAlreadyOpen) {
        m_pMainFrame->BringDocumentForward(pOpen);
        continue;
      }
      OpenDocumentFile(path);
    } else if (ext.EqualNoCase(u".fdf")) {
      m_pMainFrame->OpenFileByExtension(path, &pDoc, 0, 1, 0, 1);
    } else {
      others.push_back(path);
    }
  }
  // Other files become PDFs through Create PDF, in one run (a second run
  // cannot start while the first works).
  if (!others.empty() && m_pMainFrame)
    m_pMainFrame->OnCreateFromFile(&others);
  // A password given for files that all failed before opening is not kept.
  m_pHost->WipePendingOpenPassword();
  return 1;
}

// ---------------------------------------------------------------------------
// Documents

CPE_Document* CPE_App::OpenDocumentFile(const CFX_WideString& path) {
  if (!m_pPDFTemplate)
    return nullptr;
  m_pHost->SetOpenNotCancelled(1);
  CPE_Document* pDoc = nullptr;
  if (m_pPDFTemplate->MatchDocType(path, &pDoc) == CPE_MultiDocTemplate::yesAlreadyOpen) {
    if (m_pMainFrame)
      m_pMainFrame->BringDocumentForward(pDoc);
  } else {
    pDoc = m_pPDFTemplate->OpenDocumentFile(&path, TRUE);
  }
  m_pHost->WipePendingOpenPassword();
  if (m_pMainFrame) {
    if (m_pHost->IsOpenNotCancelled())
      m_pMainFrame->UpdateRecentFileList(pDoc ? 1 : 0, path);
    else
      m_pHost->SetOpenNotCancelled(1);
    if (CPE_View* pView = m_pMainFrame->GetActiveView())
      pView->setFocus();
  }
  return pDoc;
}

CPE_Document* CPE_App::OpenThroughFrame(const CFX_WideString& path, int bOpenFlag, PDE_Value a, PDE_Value b) {
  if (bOpenFlag && IsEmbedded()) {
    // Serving an embedding the program opens no window of its own: the
    // desktop's program for the file does ("open", normal window).
    OpenWithShell(nullptr, path, 1 /* SW_SHOWNORMAL */, FALSE);
    return nullptr;
  }
  if (!m_pMainFrame)
    return nullptr;
  CPE_Document* pDoc = nullptr;
  const int result = m_pMainFrame->OpenFileByExtension(path, &pDoc, 1, bOpenFlag, static_cast<int>(a),
                                                       static_cast<int>(b));
  // 2: the file was open already and its window came forward.
  return result == 1 || result == 2 ? pDoc : nullptr;
}

CPE_Document* CPE_App::OpenDocumentFileAs(const CFX_WideString& path, const CFX_WideString& shownName) {
  if (!m_pPDFTemplate || path.IsEmpty())
    return nullptr;
  if (shownName.IsEmpty())
    return OpenDocumentFile(path);
  CPE_OpenDocOptions options;
  options.path = path;
  options.bMakeVisible = TRUE;
  options.openValue = 0;
  options.displayPath = path;
  options.displayName = shownName;
  options.bAddToRecent = TRUE;
  options.nOpenFlag = 0;
  CPE_Document* pDoc = m_pPDFTemplate->OpenDocumentFileEx(options);
  m_pHost->WipePendingOpenPassword();
  // Create PDF's output lives in a folder of this run: read by the
  // document, it goes when the document closes.
  if (pDoc && IsPrivateOutputPath(path))
    pDoc->SetTemporaryFileToDelete(path);
  if (m_pMainFrame) {
    if (CPE_View* pView = m_pMainFrame->GetActiveView())
      pView->setFocus();
  }
  return pDoc;
}

void CPE_App::AddToRecentFileList(const CFX_WideString& path) {
  // Create PDF's outputs go with the run: they are not listed.
  if (!m_pRecentFiles || IsPrivateOutputPath(path))
    return;
  // Kept at once, whatever road opened the file (the start window reads the
  // list when it shows).
  UpdateRecentFiles([&path](CPE_RecentFileList& list) { list.Add(path); });
}

int CPE_App::ExecuteCommandLine(CPE_CommandLine& commandLine) {
  if (commandLine.HasSwitch(u"p") || commandLine.HasSwitch(u"t"))
    return PrintFromCommandLine(&commandLine);
  const int count = commandLine.GetSwitchValueCount(u"file");
  for (int i = 0; i < count && m_pMainFrame; ++i) {
    CFX_WideString path;
    commandLine.GetSwitchValueOr(path, u"file", i, CFX_WideString());
    CPE_Document* pDoc = nullptr;
    if (!m_pMainFrame->OpenFileByExtension(path, &pDoc, 0, 1, 0, 1))
      m_pMainFrame->ConvertToPdf(path);
  }
  return 0;
}

int CPE_App::PrintFromCommandLine(CPE_CommandLine* pCommandLine) {
  // A password handed over with the request ("pwd") serves this one open and
  // is gone when the request ends, whatever happened to it.
  struct PasswordEnd {
    CPE_AppImpl* pHost;
    ~PasswordEnd() {
      if (pHost)
        pHost->WipePendingOpenPassword();
    }
  } passwordEnd{m_pHost};
  if (!pCommandLine || !m_pMainFrame)
    return 0;
  CFX_WideString file;
  CFX_WideString printer;
  if (pCommandLine->HasSwitch(u"p")) {
    if (pCommandLine->HasSwitch(u"h"))
      pCommandLine->GetSwitchValueOr(file, u"h", 0, CFX_WideString());
    else
      pCommandLine->GetSwitchValueOr(file, u"p", 0, CFX_WideString());
  } else if (pCommandLine->GetSwitchValueCount(u"t") > 0) {
    pCommandLine->GetSwitchValueOr(file, u"t", 0, CFX_WideString());
    pCommandLine->GetSwitchValueOr(printer, u"t", 1, CFX_WideString());
  }
  if (file.IsEmpty())
    return 0;
  CPE_Document* pDoc = nullptr;
  m_pMainFrame->OpenFileByExtension(file, &pDoc, 1, 1, 0, 1);
  CPE_DocumentImpl* pImpl = pDoc ? pDoc->GetDocumentImpl() : nullptr;
  CPDF_Document* pPDFDoc = pImpl ? pImpl->GetPDFDocument() : nullptr;
  if (!pPDFDoc)
    return 0;
  IReader_PrintMgr* pJob = CreatePrintMgrForDocument(file, pPDFDoc, 1);
  if (!pJob)
    return 0;
  if (!printer.IsEmpty())
    pJob->SetPrinterName(printer);
  pJob->SetPageRange(0, 0, 0);
  ApplySavedPrintSettings(pJob, m_pHost->GetRegistryManager(), 1);
  const int printed = pJob->Print() > 0 ? 1 : 0;
  pJob->Release();
  // The document's frames close themselves once this request has returned.
  for (CPE_ChildFrame* pFrame : pDoc->GetFrames())
    pFrame->PostMessage(CPE_ChildFrame::kCloseRequestMessage, 1, 1);
  return printed;
}

void CPE_App::CloseAllForEndSession(int bEndSession) {
  (void)bEndSession;
  if (m_pMainFrame) {
    if (CPE_Preferences::Get().m_bLastSession || CPE_Preferences::Get().m_bReopenOnce) {
      m_pMainFrame->SaveOpenDocumentStates();
      m_pMainFrame->StoreLastSession();
    }
    CPE_Preferences::Get().SaveAll();
  }
  if (m_pPDFTemplate)
    m_pPDFTemplate->CloseAllDocuments();
  // The closed documents put their views into the file history.
  if (m_pMainFrame && m_pHost)
    m_pHost->SaveFileHistory();
}

void CPE_App::OnMainFrameClosed() {
  // Later starts no longer hand their command lines to this process.
  m_pInstance.reset();
}

// ---------------------------------------------------------------------------
// Shutdown

int CPE_App::ExitInstance() {
  if (m_bExited)
    return m_nExitCode;
  m_bExited = 1;
  // Documents closed from here on leave their objects' memory to the
  // process's end (freeing a page of many thousand links object by object
  // took longer than drawing it).
  const CPDF_Document::ExitScope exiting;
  m_pIdleHookOwner.reset();
  m_IdleTimers.clear();
  m_pMainFrame.reset();
  if (m_pPDFTemplate)
    m_pPDFTemplate->CloseAllDocuments();
  // What Create PDF left of its outputs goes with the run.
  RemovePrivateOutputFolders();
  m_pInstance.reset();
  // The standard settings: the number of preview pages, when there is one
  // (not for a start that only unregisters).
  if (m_CmdInfo.m_nShellCommand != CPE_CommandLineInfo::AppUnregister && m_nPreviewPages && m_pHost)
    m_pHost->GetRegistryManager()->WriteInt(u"RecentFiles", u"PreviewPages", m_nPreviewPages);
  m_pFDFTemplate.reset();
  if (m_pHost) {
    m_pHost->SetCommandLineMgr(nullptr);
    m_pHost->SetDocTemplate(nullptr);
  }
  m_pPDFTemplate.reset();
  m_pCommandLine.reset();
  // Modules loaded without a main frame (or left by one) are released with
  // their handlers before the host goes.
  if (m_pHost && m_pHost->IsModulesLoaded())
    m_pHost->ReleaseAll();
  delete m_pHost;
  m_pHost = nullptr;
  // The toolkit's callback object goes with the run, after everything that
  // could still ask it.
  CBCGUIInfo::Destroy();
  SetResourceStringLoader(nullptr);
  return m_nExitCode;
}

// ---------------------------------------------------------------------------
// Idle

void CPE_App::InstallIdleHook() {
  QAbstractEventDispatcher* pDispatcher = QAbstractEventDispatcher::instance();
  if (!pDispatcher || m_pIdleHookOwner)
    return;
  m_pIdleHookOwner = std::make_unique<QObject>();
  QObject::connect(pDispatcher, &QAbstractEventDispatcher::aboutToBlock, m_pIdleHookOwner.get(),
                   [this] {
                     for (long n = 0; n < 4 && OnIdle(n); ++n) {
                     }
                   });
}

int CPE_App::OnIdle(long nCount) {
  if (!g_bIdleAllowed)
    return 0;
  if (nCount == 0 && m_IdleTask)
    m_IdleTask();
  return nCount < 1 ? 1 : 0;
}

int CPE_App::IsIdleAllowed() const { return g_bIdleAllowed; }

void CPE_App::StartIdleDelayTimer(HWND hWnd) {
  g_bIdleAllowed = 0;
  std::unique_ptr<QTimer>& pTimer = m_IdleTimers[hWnd];
  if (!pTimer) {
    pTimer = std::make_unique<QTimer>();
    pTimer->setSingleShot(true);
    QObject::connect(pTimer.get(), &QTimer::timeout, [] { g_bIdleAllowed = 1; });
  }
  pTimer->start(kIdleDelayMs);
}

// ---------------------------------------------------------------------------
// Commands

BOOL CPE_App::OnCommand(UINT nID) {
  switch (nID) {
    case ID_APP_ABOUT:
      OnAppAbout();
      return TRUE;
    case ID_HOME_PAGE:
      OnHomePage();
      return TRUE;
    case ID_SUPPORT:
      OnSupport();
      return TRUE;
    case ID_FILE_NEW:
      OnFileNew();
      return TRUE;
    case ID_FILE_PRINT_SETUP:
      OnFilePrintSetup();
      return TRUE;
    case ID_TICKET_SUPPORT:
    case ID_SET_DEFAULT_READER:
      return TRUE;
    default:
      if (nID >= CPE_RecentFileList::kFirstCommand && nID <= CPE_RecentFileList::kLastCommand)
        return OnRecentFile(nID) ? TRUE : FALSE;
      return FALSE;
  }
}

void CPE_App::OnAppAbout() {
  CAboutDlg dialog(m_pMainFrame.get(), m_pHost);
  dialog.DoModal();
}

CFX_WideString CPE_App::ReadLinkSetting(const CFX_WideString& name) {
  CFX_WideString value;
  m_pHost->GetRegistryManager()->GetString(value, u"CmnSettings\\Links", name.c_str(), u"");
  value.Replace(u" ", u"%20");
  return value;
}

void CPE_App::OnHomePage() { OpenWebAddress(ReadLinkSetting(u"HomePage")); }

void CPE_App::OnSupport() {
  const int id = m_pHost->GetLanguageId();
  CFX_WideString address;
  for (int known : {6, 7, 9, 13, 15, 17, 23, 28, 32}) {
    if (id == known) {
      CFX_WideString name;
      name.Format(u"Support%d", id);
      address = ReadLinkSetting(name);
    }
  }
  if (address.IsEmpty())
    address = ReadLinkSetting(u"Support");
  OpenWebAddress(address);
}

CFX_WideString& CPE_App::GetDefaultPrinterName(CFX_WideString& name) {
  name = m_wsPrinterSelection.IsEmpty() ? platform::FromQString(QPrinterInfo::defaultPrinterName())
                                        : m_wsPrinterSelection;
  return name;
}

CPE_Document* CPE_App::OnFileNew() {
  return m_pPDFTemplate ? m_pPDFTemplate->OpenDocumentFile(nullptr, TRUE) : nullptr;
}

void CPE_App::OnFilePrintSetup() {
  const std::vector<CFX_WideString> printers = CPE_PrintSetupDlg::GetPrinterLister()();
  if (printers.empty()) {
    if (IReader_UIMgr* pUIMgr = m_pHost ? m_pHost->GetUIMgr() : nullptr) {
      pUIMgr->ShowMessageBox(u"No printer is installed. Add a printer to the system's print settings.",
                             MB_ICONEXCLAMATION, CFX_WideString(), nullptr, 0,
                             m_pMainFrame ? m_pMainFrame->GetSafeHwnd() : nullptr);
    }
    return;
  }
  CFX_WideString current;
  GetDefaultPrinterName(current);
  CPE_PrintSetupDlg dialog(m_pMainFrame.get(), printers, current);
  if (dialog.exec() == QDialog::Accepted && dialog.GetPrinter() != m_wsPrinterSelection) {
    // Another printer starts from its own device mode.
    m_wsPrinterSelection = dialog.GetPrinter();
    m_AppDevNames.clear();
    m_AppDevMode.clear();
  }
}

void CPE_App::SelectAppPrinter(std::vector<BYTE> devNames, std::vector<BYTE> devMode) {
  m_AppDevNames = std::move(devNames);
  m_AppDevMode = std::move(devMode);
  const CFX_WideString device = DevNamesText(m_AppDevNames, 1);
  if (!device.IsEmpty())
    m_wsPrinterSelection = device;
}
