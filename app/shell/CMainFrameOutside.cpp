// The main frame's commands toward the outside world: Combine PDF with the
// create-PDF jobs, making the program the default PDF reader, the interface
// language, the outside service program and the user guide.

#include <fcntl.h>
#include <sys/stat.h>
#include <cstdlib>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include <QLocalSocket>

#include "api/IPDE_OnCreateFilesNotify.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "api/PDFCombiner.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_FileAssociation.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/core/ocr_package.h"
#include "app/core/log_file.h"
#include "app/core/url_services.h"
#include "platform/registry/registry.h"
#include "app/shell/CMainFrame.h"

#include <QRect>
#include "app/shell/CPE_AddMergeFilesDlg.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CFileDialog_Docweaver.h"
#include "app/shell/CPE_Docweaver.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_EditModes.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/shell/ocr_addon.h"
#include "app/shell/shell_routines.h"
#include "engine/pdf/CPDF_Document.h"
#include "app/ui/panes/CPE_RestartDlg.h"
#include "api/CCmdUI.h"
#include "platform/paths/special_folders.h"
#include "platform/paths/temp_files.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/SingleInstance.h"

namespace {

// View > Language: command and language id.
struct LanguageCommand {
  UINT nId;
  WORD language;
};
constexpr LanguageCommand kLanguageCommands[] = {
    {21583, 0},  {21584, 13}, {21585, 15}, {21586, 17}, {21587, 28}, {21588, 23},
    {21589, 9},  {33383, 6},  {33384, 7},  {33385, 32}, {33392, 1},
};

// A language is offered when its language file is there; English is the
// program's own.
bool IsLanguageAvailable(WORD language) {
  if (language == 0)
    return true;
  const CFX_WideString path = BuildLanguageFilePath(language);
  std::error_code error;
  return !path.IsEmpty() && std::filesystem::is_regular_file(path.UTF8Encode().c_str(), error);
}

// The service program's requests.
struct ServiceCommand {
  UINT nId;
  const char* action;
};
// The OCR commands: they need the add-on.
constexpr UINT kOcrCommands[] = {33365, 33366, 33367, 33368, 33369, 33372, 33373};

constexpr ServiceCommand kServiceCommands[] = {
    {33379, "action01"}, {33378, "action02"}, {3269, "action03"}, {33352, "action04"}};

// Tells the frame to combine once the create-PDF jobs are done.
class CPDE_CreateFileNotify : public IPDE_OnCreateFilesNotify {
 public:
  explicit CPDE_CreateFileNotify(CMainFrame* pFrame) : m_pFrame(pFrame) {}
  void OnAllFilesCreated() override {
    if (m_pFrame)
      m_pFrame->CombineMergeList();
  }

 private:
  CMainFrame* m_pFrame;
};

// The file name's extension from its last ".", dot included; empty without
// one, or for a name that only starts with a dot.
CFX_WideString GetFileExtension(const CFX_WideString& path) {
  const FX_STRSIZE dot = path.ReverseFind(u'.');
  const FX_STRSIZE slash = path.ReverseFind(u'/');
  if (dot <= slash + 1)
    return CFX_WideString();
  return path.Mid(dot);
}

CFX_WideString FileTitle(const CFX_WideString& path) {
  CFX_WideString name = path.Mid(path.ReverseFind(u'/') + 1);
  const FX_STRSIZE dot = name.ReverseFind(u'.');
  return dot > 0 ? name.Left(dot) : name;
}

// A combined file's title: its name up to the first dot ("a.b.docx" gives
// "a"); a name that starts with a dot keeps its whole name.
CFX_WideString CombineTitle(const CFX_WideString& path) {
  CFX_WideString name = path.Mid(path.ReverseFind(u'/') + 1);
  const FX_STRSIZE dot = name.Find(u'.');
  return dot > 0 ? name.Left(dot) : name;
}

}  // namespace

CMainFrame::ServiceSender& CMainFrame::GetServiceSender() {
  // The service program listens on a per-user socket named after the
  // number it announced; the request is the record's bytes.
  static ServiceSender sender = [](PDE_Value peer, const COPYDATASTRUCT& record) -> BOOL {
    CFX_ByteString folder;
    if (!platform::SingleInstance::GetRuntimeFolder(&folder))
      return FALSE;
    QLocalSocket socket;
    socket.connectToServer(QString::fromUtf8(folder.c_str()) +
                           QStringLiteral("/Folivane.services.%1").arg(static_cast<qulonglong>(peer)));
    if (!socket.waitForConnected(1000))
      return FALSE;
    socket.write(static_cast<const char*>(record.lpData), static_cast<qint64>(record.cbData));
    return socket.waitForBytesWritten(1000) ? TRUE : FALSE;
  };
  return sender;
}

void CMainFrame::SendServiceAction(const CFX_ByteString& action) {
  if (!m_ServicesWnd)
    return;
  m_ServiceAction = action;
  COPYDATASTRUCT record{};
  record.dwData = 0;
  record.cbData = static_cast<DWORD>(m_ServiceAction.GetLength());
  record.lpData = const_cast<char*>(m_ServiceAction.c_str());
  GetServiceSender()(m_ServicesWnd, record);
}

void CMainFrame::DownloadOCRAddon(CPE_InstallOCRDlg::WorkerLink link, const CFX_WideString& address,
                                  std::shared_ptr<std::atomic<bool>> stop,
                                  const OcrDownloadOptions& options) {
  // The download reports through the link, which only posts to the dialog.
  int bPackageReady = 0;
  OcrDownloadSink sink;
  sink.status = [&link](const CFX_WideString& text) { link.SetStatusText(text); };
  sink.caption = [&link](const CFX_WideString& text) { link.SetStatusLabel(text); };
  sink.range = [&link](int nLow, int nHigh) { link.SetProgressRange(nLow, nHigh); };
  sink.pos = [&link](int nPos) { link.SetProgress(nPos); };
  sink.complete = [&link] { link.CompleteProgress(); };
  sink.messageBox = [&link](const CFX_WideString& text) { link.SetStatusText(text); };
  // The dialog ends after the unpacking below, not when the download does.
  sink.packageReady = [&bPackageReady] { bPackageReady = 1; };
  OcrDownloadOptions run = options;
  run.stop = stop.get();
  const std::string url =
      address.IsEmpty() ? ReadOcrDownloadUrl() : std::string(address.UTF8Encode().c_str());
  if (url.empty()) {
    // No download address is set (none is by default): the add-on comes
    // with the package, whose files are missing.
    link.SetStatusLabel(u"Missing:");
    link.SetStatusText(kOcrFromPackageText);
    return;
  }
  gDoOCRDownloandAndInstallThreadProc(sink, url, run);
  // A failed download leaves its reason on the dialog; a stopped one says
  // nothing more (the dialog is gone).
  if (!bPackageReady || stop->load())
    return;
  link.SetStatusLabel(u"Installing:");
  std::string pin = ReadOcrPackageSha256();
  for (char& c : pin)
    c = static_cast<char>(c >= 'A' && c <= 'F' ? c + 32 : c);
  const std::string package = GetOcrPackagePath(false);
  if (UnpackOcrPackage(package, GetOcrAddonFolder(), pin) != OcrUnpackResult::kOk) {
    link.SetStatusText(u"The OCR package could not be installed.");
    return;
  }
  // Message 2130 unpacks the same package again when asked.
  platform::HKEY hKey = nullptr;
  if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, kOcrAddonKey, 0, nullptr,
                               platform::REG_OPTION_NON_VOLATILE, platform::KEY_ALL_ACCESS, nullptr,
                               &hKey, nullptr) == ERROR_SUCCESS) {
    const CFX_WideString wide = CFX_WideString::FromUTF8(package.c_str());
    platform::RegSetString(hKey, u"Package", platform::REG_SZ, std::u16string(wide.c_str()));
    platform::RegCloseKey(hKey);
  }
  SetOcrInstalled(1);
  link.CompleteProgress();
  link.SetStatusText(u"Install complete...");
  link.Finish(1);
}

CMainFrame::OCRAdapterCheck& CMainFrame::GetOCRAdapterCheck() {
  static OCRAdapterCheck check = [] { return IsOcrAdapterInstalled(); };
  return check;
}

// The add-on check logs what it found (the installed mark); the adapter
// installed with the program counts as well.
int CMainFrame::HasOCRAddon() { return CheckOCRAddons() || GetOCRAdapterCheck()(); }

CMainFrame::OCRWorker& CMainFrame::GetOCRWorker() {
  static OCRWorker worker = [](CPE_InstallOCRDlg::WorkerLink link, CFX_WideString address,
                               std::shared_ptr<std::atomic<bool>> stop) {
    DownloadOCRAddon(link, address, stop, OcrDownloadOptions());
  };
  return worker;
}

int CMainFrame::CheckDefaultPdfReader() {
  if (!IsDefaultPdfViewer(nullptr, nullptr))
    return 0;
  CPE_AppImpl* pHost = GetHostApp();
  IReader_UIMgr* pUIMgr = pHost ? pHost->GetUIMgr() : nullptr;
  if (pUIMgr) {
    CFX_WideString format = LoadLangString("Quillon", 5130);
    if (format.IsEmpty())
      format = u"%s is already your default PDF reader.";
    CFX_WideString product = LoadLangString("Quillon", 5238);
    if (product.IsEmpty())
      product = u"Folivane";
    CFX_WideString text;
    text.Format(format.c_str(), product.c_str());
    pUIMgr->ShowMessageBox(text.c_str(), MB_ICONINFORMATION, product, nullptr, 0, GetSafeHwnd());
  }
  return 1;
}

void CMainFrame::OnSetDefaultPdfReader() {
  // The desktop's own per-user choice lives in mimeapps.list, which the
  // registration rewrites: there is no separate choice to clear first.
  if (CheckDefaultPdfReader())
    return;
  const int ok = RegisterFileTypes();
  // The desktop shows no sign of the change: the user is told either way.
  CPE_AppImpl* pHost = GetHostApp();
  IReader_UIMgr* pUIMgr = pHost ? pHost->GetUIMgr() : nullptr;
  if (!pUIMgr)
    return;
  CFX_WideString format = LoadLangString("Quillon", ok ? 5133 : 5134);
  if (format.IsEmpty()) {
    format = ok ? u"%s is now your default PDF reader: PDF and FDF documents open in it."
                : u"%s could not be made your default PDF reader: its desktop entry or the "
                  u"list of default applications (mimeapps.list) could not be written.";
  }
  CFX_WideString product = LoadLangString("Quillon", 5238);
  if (product.IsEmpty())
    product = u"Folivane";
  CFX_WideString text;
  text.Format(format.c_str(), product.c_str());
  pUIMgr->ShowMessageBox(text.c_str(), ok ? MB_ICONINFORMATION : MB_ICONWARNING, product, nullptr,
                         0, GetSafeHwnd());
}

void CMainFrame::OnOcrAddonCommand() {
  if (HasOCRAddon()) {
    // The task pane in the mode "OCR": the OCR page ("OCRTools") with its
    // "OCR" group open. A look-up of the page by "OCR" finds nothing, and
    // the command opens the mode, never closes it.
    if (CPE_EditModes* pModes = GetEditModes()) {
      if (!pModes->HasEditMode() || pModes->GetEditModeGroup() != CFX_ByteString("OCR"))
        pModes->SwitchEditMode("OCR");
    }
    if (CPE_AppImpl* pHost = GetHostApp())
      pHost->SetCurrentToolByName("Hand", 0);
    return;
  }
  ShowOCRInstall();
}

BOOL CMainFrame::ShowOCRInstall() {
  if (!m_pOCRDialog) {
    m_pOCRDialog = new CPE_InstallOCRDlg(this);
    m_pOCRDialog->SetOwner(this);
    platform::HKEY hKey = nullptr;
    CFX_WideString address;
    if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, kOcrAddonKey, 0, platform::KEY_READ,
                               &hKey) == ERROR_SUCCESS) {
      address = CFX_WideString(platform::RegGetString(hKey, u"Url", platform::REG_SZ, u"").c_str());
      platform::RegCloseKey(hKey);
    }
    m_pOCRDialog->SetDownloadAddress(address);
    // Builds dialog 6711; closing it (not "In Background") stops the
    // download. A dialog that could not be built is tried again next time.
    if (!m_pOCRDialog->Create()) {
      delete m_pOCRDialog;
      m_pOCRDialog = nullptr;
      return FALSE;
    }
  }
  m_pOCRDialog->show();
  // Centred over the main window, also when it is shown again.
  QRect place = m_pOCRDialog->frameGeometry();
  place.moveCenter(frameGeometry().center());
  m_pOCRDialog->move(place.topLeft());
  m_pOCRDialog->raise();
  return TRUE;
}

void CMainFrame::StartOCRDownload(CPE_InstallOCRDlg* pDialog) {
  if (!pDialog || m_pOCRThread)
    return;
  m_pOCRStop = std::make_shared<std::atomic<bool>>(false);
  m_pOCRDone = std::make_shared<std::atomic<bool>>(false);
  OCRWorker worker = GetOCRWorker();
  m_pOCRThread = std::make_unique<std::thread>(
      [worker, link = pDialog->GetWorkerLink(), address = pDialog->GetDownloadAddress(),
       stop = m_pOCRStop, done = m_pOCRDone] {
        worker(link, address, stop);
        done->store(true);
      });
}

void CMainFrame::StopOCRDownload() {
  if (m_pOCRThread) {
    m_pOCRStop->store(true);
    // The stop flag aborts the transfer at its next check; the worker is
    // joined, never left running after the frame's objects go.
    for (int i = 0; i < 300 && !m_pOCRDone->load(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!m_pOCRDone->load())
      WriteLogLine(u"The OCR download did not stop in time; waiting for its transfer to abort.");
    m_pOCRThread->join();
    m_pOCRThread.reset();
  }
  if (m_pOCRDialog) {
    m_pOCRDialog->ReleaseHandle();
    m_pOCRDialog->deleteLater();
    m_pOCRDialog = nullptr;
  }
}

BOOL CMainFrame::OnOutsideCommand(UINT nID) {
  for (UINT command : kOcrCommands) {
    if (command == nID) {
      // The conversion module carries it out through the conversion
      // engine object, or the OCR module does.
      if (HasOCRAddon() || (GetHostApp() && GetHostApp()->GetOCRConverter()))
        return FALSE;
      ShowOCRInstall();
      return TRUE;
    }
  }
  for (const LanguageCommand& command : kLanguageCommands) {
    if (command.nId == nID) {
      // Without its language file the language cannot be shown.
      if (!IsLanguageAvailable(command.language))
        return TRUE;
      SetLanguageId(command.language);
      CPE_RestartDlg::AskRestart(nullptr, GetSafeHwnd());
      return TRUE;
    }
  }
  for (const ServiceCommand& command : kServiceCommands) {
    if (command.nId == nID) {
      SendServiceAction(command.action);
      return TRUE;
    }
  }
  switch (nID) {
    case ID_SET_DEFAULT_READER:
      OnSetDefaultPdfReader();
      return TRUE;
    case ID_COMBINE_FILES:
      OnCombineFiles();
      return TRUE;
    case ID_CREATE_FROM_FILE:
    case ID_CREATE_FROM_FILE_ITEM:
      OnCreateFromFile();
      return TRUE;
    case ID_CREATE_DROPDOWN:
      OnCreateDropDown();
      return TRUE;
    case ID_BLANK_DOCUMENT:
      OnBlankDocument();
      return TRUE;
    case ID_USER_GUIDE: {
      // The address is a setting (with the custom profile's per-language
      // value first); the program's own command opens it without asking.
      CPE_AppImpl* pHost = GetHostApp();
      if (!pHost)
        return TRUE;
      CFX_WideString address;
      pHost->GetLocalizedValue(address, "UserGuide");
      if (address.IsEmpty())
        pHost->GetRegistryManager()->GetString(address, u"CmnSettings\\Links", u"UserGuide", u"");
      if (address.Left(8).EqualNoCase(u"https://") || address.Left(7).EqualNoCase(u"http://")) {
        pHost->LaunchURL(address);
        return TRUE;
      }
      OpenInstalledUserGuide();
      return TRUE;
    }
    default:
      return FALSE;
  }
}

std::string CMainFrame::FindInstalledUserGuide() {
  // An installed program keeps its data in <prefix>/share/folivane and the
  // guide beside the other documents in <prefix>/share/doc/folivane/docs.
  const std::string data = platform::GetProgramDataDir();
  const std::string tail = "/share/folivane";
  if (data.size() <= tail.size() || data.compare(data.size() - tail.size(), tail.size(), tail) != 0)
    return {};
  const std::string guide = data.substr(0, data.size() - tail.size()) + "/share/doc/folivane/docs";
  std::error_code error;
  return std::filesystem::is_directory(guide, error) ? guide : std::string();
}

void CMainFrame::OpenInstalledUserGuide() {
  // Without an address the guide installed with the program opens on the
  // desktop (its folder of pages); where it cannot, the user is told where
  // it is.
  CPE_AppImpl* pHost = GetHostApp();
  IReader_UIMgr* pUIMgr = pHost ? pHost->GetUIMgr() : nullptr;
  const std::string guide = FindInstalledUserGuide();
  if (!guide.empty() && GetProgramLauncher()({"xdg-open", guide}))
    return;
  CFX_WideString text;
  if (guide.empty()) {
    text = u"The user guide is not installed with this copy of the program. It is the folder "
           u"\"docs\" of the program's sources, and is installed in share/doc/folivane/docs.";
  } else {
    text = u"The user guide could not be opened. It is installed in:\n\n" +
           CFX_WideString::FromUTF8(guide.c_str());
  }
  if (pUIMgr)
    pUIMgr->ShowMessageBox(text.c_str(), MB_ICONINFORMATION, CFX_WideString(), nullptr, 0, GetSafeHwnd());
}

int CMainFrame::OnUpdateOutsideCommand(CCmdUI* pCmdUI) {
  const UINT nID = pCmdUI->m_nID;
  for (UINT command : kOcrCommands) {
    if (command == nID && !HasOCRAddon() && !(GetHostApp() && GetHostApp()->GetOCRConverter())) {
      pCmdUI->Enable(TRUE);
      return 1;
    }
  }
  for (const LanguageCommand& command : kLanguageCommands) {
    if (command.nId == nID) {
      // The chosen language is ticked (from the next start on, the one
      // shown); one without its file is listed greyed.
      pCmdUI->Enable(IsLanguageAvailable(command.language));
      pCmdUI->SetCheck(GetLanguageId() == command.language ? 1 : 0);
      return 1;
    }
  }
  // The service items stay offered; until the service program has
  // announced itself choosing one does nothing.
  for (const ServiceCommand& command : kServiceCommands) {
    if (command.nId == nID) {
      pCmdUI->Enable(TRUE);
      return 1;
    }
  }
  switch (nID) {
    case ID_SET_DEFAULT_READER:
      pCmdUI->Enable(TRUE);
      pCmdUI->SetCheck(IsDefaultPdfViewer(nullptr, nullptr) ? 1 : 0);
      return 1;
    case ID_COMBINE_FILES:
    case ID_CREATE_FROM_FILE:
    case ID_CREATE_FROM_FILE_ITEM:
      pCmdUI->Enable(!m_pDocweaver || !m_pDocweaver->IsRunning());
      return 1;
    case ID_USER_GUIDE:
    case ID_OCR_ADDON:
    case ID_CREATE_DROPDOWN:
    case ID_BLANK_DOCUMENT:
    case CPE_App::ID_FILE_NEW:
    case CPE_App::ID_FILE_PRINT_SETUP:
      pCmdUI->Enable(TRUE);
      return 1;
    default:
      return 0;
  }
}

LRESULT CMainFrame::OnOutsideMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  switch (message) {
    case kOpenJobOutputMessage: {
      const CPE_Docweaver::Job* pJob =
          m_pDocweaver ? m_pDocweaver->GetJob(static_cast<int>(lParam)) : nullptr;
      if (!pJob)
        return 0;
      if (CPE_AppImpl* pHost = GetHostApp()) {
        if (IPDE_PEDocument* pDoc = pHost->OpenDocumentFile(pJob->output, pJob->name))
          pDoc->SetModifiedBy("Create");
      }
      return 1;
    }
    case kUnpackOcrMessage: {
      // Per user, in this process: nothing needs rights the user lacks.
      std::string package;
      platform::HKEY hKey = nullptr;
      if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, kOcrAddonKey, 0,
                                 platform::KEY_READ, &hKey) == ERROR_SUCCESS) {
        package = CFX_WideString(platform::RegGetString(hKey, u"Package", platform::REG_SZ, u"").c_str())
                      .UTF8Encode()
                      .c_str();
        platform::RegCloseKey(hKey);
      }
      const int ok = !package.empty() && UnpackOcrPackage(package, GetOcrAddonFolder(),
                                                          ReadPinnedOcrSha256()) == OcrUnpackResult::kOk;
      if (ok)
        SetOcrInstalled(1);
      return ok;
    }
    case kClearJobsMessage:
      if (!m_pDocweaver)
        return 0;
      m_pDocweaver->ClearJobs();
      return 1;
    default:
      return -1;
  }
}

void CMainFrame::ClearMergeEntries() {
  for (MergeEntry& entry : m_MergeEntries) {
    WipeSecret(entry.password);
    if (!entry.converted.IsEmpty())
      ::unlink(entry.converted.UTF8Encode().c_str());
  }
  m_MergeEntries.clear();
}

void CMainFrame::OnCombineFiles(const std::vector<CFX_WideString>* pFiles) {
  if (m_pDocweaver && m_pDocweaver->IsRunning())
    return;
  std::vector<CFX_WideString> files;
  std::vector<CFX_ByteString> passwords;  // wiped with the merge entries
  if (pFiles) {
    files = *pFiles;
  } else {
    // Cancel keeps the dialog and its list for the next command.
    if (!m_pAddMergeFilesDlg)
      m_pAddMergeFilesDlg = std::make_unique<CPE_AddMergeFilesDlg>(this);
    if (m_pAddMergeFilesDlg->RunModal(0, nullptr) != QDialog::Accepted)
      return;
    files = m_pAddMergeFilesDlg->GetFiles();
    for (const CFX_WideString& path : files)
      passwords.push_back(m_pAddMergeFilesDlg->GetPassword(path));
  }
  if (files.empty())
    return;
  ClearMergeEntries();
  CPE_AppImpl* pHost = GetHostApp();
  if (!m_pDocweaver)
    m_pDocweaver = std::make_unique<CPE_Docweaver>(pHost);
  m_pDocweaver->ClearJobs();
  m_pDocweaver->SetOpenResults(0);
  m_pDocweaver->SetNotify(new CPDE_CreateFileNotify(this), 1);
  for (const CFX_WideString& path : files) {
    MergeEntry entry;
    entry.source = path;
    if (m_MergeEntries.size() < passwords.size())
      std::swap(entry.password, passwords[m_MergeEntries.size()]);
    CFX_WideString extension = GetFileExtension(path);
    extension.MakeLower();
    if (extension != u".pdf") {
      // A private, unique output for each conversion.
      const std::string output =
          platform::CreateTempFile(platform::GetTempDir(), "fvc", ".pdf");
      if (!output.empty()) {
        entry.converted = CFX_WideString::FromUTF8(output);
        entry.name = CombineTitle(path);
        m_pDocweaver->AddJob(path, entry.converted, entry.name);
      }
    }
    m_MergeEntries.push_back(entry);
  }
  m_pDocweaver->Start();
}

void CMainFrame::OnCreateFromFile(const std::vector<CFX_WideString>* pFiles) {
  if (!m_pDocweaver)
    m_pDocweaver = std::make_unique<CPE_Docweaver>(GetHostApp());
  MakePdfsFromFiles(pFiles);
}

void CMainFrame::MakePdfsFromFiles(const std::vector<CFX_WideString>* pFiles) {
  if (!m_pDocweaver || m_pDocweaver->IsRunning())
    return;
  std::vector<CFX_WideString> files;
  if (pFiles) {
    files = *pFiles;
  } else {
    static const struct {
      UINT id;
      const char16_t* text;
    } kFilters[] = {
        {6489, u"All Supported Files (*.*)|*.xls;*.xlt;*.xlsx;*.xltx;*.xlsm;*.xlsb;*.xltm;*.csv;*.doc;*.docx;"
               u"*.dot;*.dotx;*.docm;*.dotm;*.wpd;*.ppt;*.pptx;*.pot;*.potx;*.pptm;*.ppsx;*.ppsm;*.potm;"
               u"*.txt;*.text;*.rtf;*.htm;*.html;*.shtml;*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.jpe;*.tif;*.tiff;"
               u"*.png;*.pdf;*.mpp;*.mppx;*.vsd;*.vsdx;*.wps|"},
        {6490, u"Microsoft Office Excel (*.xls,*.xlt,*.xlsx,*.xltx,*.xlsm,*.xlsb,*.xltm,*.csv)|*.xls;*.xlt;"
               u"*.xlsx;*.xltx;*.xlsm;*.xlsb;*.xltm;*.csv|"},
        {6491, u"Microsoft Office Word (*.doc,*.rtf,*.docx,*.dot,*.dotx,*.docm,*.dotm,*.wpd)|*.doc;*.rtf;"
               u"*.docx;*.dot;*.dotx;*.docm;*.dotm;*.wpd|"},
        {6492, u"Microsoft Office PowerPoint (*.ppt,*.pptx,*.pot,*.potx,*.pptm,*.ppsx,*.ppsm,*.potm)|*.ppt;"
               u"*.pptx;*.pot;*.potx;*.pptm;*.ppsx;*.ppsm;*.potm;|"},
        {6484, u"Txt (*.txt,*.text)|*.txt;*.text|"},
        {6487, u"All Image Files (*.bmp,*.dib,*.jpg,*.jpeg,*.jpe,*.gif,*.tif,*.tiff,*.png)|*.bmp;*.dib;*.jpg;"
               u"*.jpeg;*.jpe;*.gif;*.tif;*.tiff;*.png|"},
    };
    platform::FileDialogOptions options;
    for (const auto& filter : kFilters) {
      const CFX_WideString text = LoadLangString("Quillon", filter.id);
      options.filter += text.IsEmpty() ? CFX_WideString(filter.text) : text;
    }
    options.multiSelect = true;
    options.overwritePrompt = false;
    CFileDialog_Docweaver dialog(this, options);
    if (!dialog.DoModal())
      return;
    files = dialog.GetFiles();
  }
  if (files.empty())
    return;
  // The outputs go into a folder of this run that only the user can enter,
  // each made new (0600): nobody can plant or read them in between.
  const std::string folder = MakePrivateOutputFolder();
  if (folder.empty()) {
    WriteLogLine(u"MakePdfsFromFiles [no private folder]");
    return;
  }
  m_pDocweaver->ClearJobs();
  m_pDocweaver->SetOpenResults(1);
  m_pDocweaver->SetNotify(nullptr, 0);
  int n = 1;
  for (const CFX_WideString& path : files) {
    const std::string output = folder + "/" + std::to_string(n) + ".pdf";
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
      continue;
    ::close(fd);
    m_pDocweaver->AddJob(path, CFX_WideString::FromUTF8(output), FileTitle(path));
    ++n;
  }
  m_pDocweaver->Start();
}

void CMainFrame::CombineMergeList() {
  CPE_AppImpl* pHost = GetHostApp();
  IReader_UIMgr* pUIMgr = pHost ? pHost->GetUIMgr() : nullptr;
  IReader_UIProgress* pProgress = pUIMgr ? pUIMgr->CreateProgress(nullptr, 1) : nullptr;
  if (pProgress) {
    pProgress->SetRange(0, static_cast<int>(m_MergeEntries.size()));
    pProgress->SetPos(1);
    pProgress->PumpMessages();
  }
  if (!m_pCombiner)
    m_pCombiner.reset(CreatePDFCombiner());
  if (!m_pCombiner) {
    if (pProgress)
      pUIMgr->DestroyProgress(pProgress);
    ClearMergeEntries();
    m_pAddMergeFilesDlg.reset();
    return;
  }
  m_pCombiner->Reset();
  std::vector<CFX_WideString> names;
  std::vector<CFX_WideString> leftOut;
  for (size_t i = 0; i < m_MergeEntries.size(); ++i) {
    const MergeEntry& entry = m_MergeEntries[i];
    // Cancel stops between files; what was combined so far still opens.
    if (pProgress && pProgress->IsCancelled())
      break;
    if (pProgress) {
      pProgress->SetPos(static_cast<int>(i));
      CFX_WideString text;
      text.Format(u"Combining '%s'", entry.source.c_str());
      pProgress->SetText(text);
      pProgress->PumpMessages();
    }
    const CFX_WideString& path = entry.converted.IsEmpty() ? entry.source : entry.converted;
    const CFX_WideString display = entry.converted.IsEmpty() ? CFX_WideString() : entry.source;
    // Each appended file's bookmark is titled with its source's file name.
    if (m_pCombiner->AppendFile(path, entry.password, display))
      names.push_back(entry.source);
    else
      leftOut.push_back(entry.source);
  }
  CombineDocInfo info;
  info.title = info.author = info.subject = info.keywords = info.creator = info.producer =
      u"Folivane";
  m_pCombiner->Finish(CFX_WideString(), names, info, 0, 0);
  if (pProgress)
    pUIMgr->DestroyProgress(pProgress);
  CPDF_Document* pCombined = m_pCombiner->TakeDocument();
  m_pCombiner->Reset();
  if (pCombined && m_pApp && m_pApp->GetPDFTemplate())
    m_pApp->GetPDFTemplate()->OpenEngineDocument(pCombined, u"Combine1.pdf");
  else
    delete pCombined;  // nowhere to open it
  ClearMergeEntries();
  // The next combine starts from an empty list.
  m_pAddMergeFilesDlg.reset();
  if (!leftOut.empty() && pUIMgr) {
    // Nothing is dropped silently: the files that could not be combined are
    // named.
    CFX_WideString text = pCombined ? u"These files could not be combined and were left out:\n"
                                    : u"None of the files could be combined:\n";
    for (const CFX_WideString& path : leftOut)
      text += u"\n" + path;
    pUIMgr->ShowMessageBox(text.c_str(), MB_ICONEXCLAMATION, CFX_WideString(), nullptr, 0,
                           GetSafeHwnd());
  }
}
