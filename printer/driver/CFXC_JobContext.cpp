/*
 * Runs a print job from its settings to the finished PDF. LoadSettings copies the device's values,
 * and StartDocument checks the job, settles the output path, creates the file and writes the head.
 * EndDocument writes the closing structure, commits the file and only then publishes its path in
 * the registry, before post-processing, the companion program and opening the result. The output
 * path and the hand-off key are chosen at the start and outlive ResetJob, because the steps after
 * it still need the path.
 */
#include "printer/driver/CFXC_JobContext.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/ddi/driver_ui.h"
#include "platform/ddi/last_error.h"
#include "platform/paths/path_names.h"
#include "platform/paths/special_folders.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/process/ChildProcess.h"
#include "platform/process/command_line.h"
#include "platform/process/document_open.h"
#include "platform/registry/registry.h"
#include "printer/core/CFXC_FontSettings.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/core_access.h"
#include "printer/driver/PDEV.h"
#include "printer/driver/driver_messages.h"
#include "printer/driver/image_writer.h"
#include "printer/driver/job_settings_check.h"
#include "printer/driver/map_data.h"
#include "platform/filemap/NamedFileMapping.h"
#include "printer/driver/post_processing.h"

namespace {

// Counts the terminating NUL, so a path may have at most 259 characters.
constexpr int kPathCapacity = 260;

// A registry text as the Windows calls leave it: the value's UTF-16 units up
// to the first NUL.
std::u16string UnitsOf(const std::vector<BYTE>& bytes) {
  std::u16string text;
  // Units are stored low byte first: 44 00 3A 00 reads as "D:". A single byte left at the end is
  // ignored.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

// Writes a text value as the driver does: twice the number of characters,
// without the terminating NUL.
void WriteHandOffValue(const std::u16string& keyName, const FX_WCHAR* name,
                       const std::u16string& text) {
  // Creating a key that exists just opens it. When neither works the value is silently left out,
  // and the job goes on.
  platform::HKEY key = nullptr;
  if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, keyName.c_str(), 0, nullptr,
                               platform::REG_OPTION_NON_VOLATILE, platform::KEY_ALL_ACCESS,
                               nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  // The stored size leaves out the NUL, so a reader has to stop at the size, as UnitsOf does.
  platform::RegSetValueEx(key, name, 0, platform::REG_SZ,
                          reinterpret_cast<const BYTE*>(text.data()),
                          static_cast<DWORD>(text.size() * sizeof(char16_t)));
  platform::RegCloseKey(key);
}

// "FileName" of a hand-off key; false when the key or the value is missing
// or the value has another type.
bool ReadHandOffPath(const std::u16string& keyName, std::u16string* path) {
  // The output path is changed only on success. A value that exists but is empty counts as success
  // and gives an empty text.
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, keyName.c_str(), 0,
                             platform::KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return false;
  DWORD type = 0, size = 0;
  bool ok = false;
  // The first query asks for type and size alone, and the second fetches the data into a buffer of
  // that size.
  if (platform::RegQueryValueEx(key, u"FileName", nullptr, &type, nullptr, &size) ==
          ERROR_SUCCESS &&
      (type == platform::REG_SZ || type == platform::REG_EXPAND_SZ ||
       type == platform::REG_DWORD)) {
    std::vector<BYTE> bytes(size);
    if (platform::RegQueryValueEx(key, u"FileName", nullptr, &type, bytes.data(), &size) ==
        ERROR_SUCCESS) {
      // The second query reports how many bytes it really delivered, so the buffer is cut to that
      // before it is read.
      bytes.resize(size);
      *path = UnitsOf(bytes);
      ok = true;
    }
  }
  platform::RegCloseKey(key);
  return ok;
}

// The separator is required: "D:\a.pdf" and "D:/a.pdf" match, "D:a.pdf" does not. The test against
// 0x80 keeps the argument of isalpha within its valid range.
bool IsDriveLetterPath(const std::u16string& path) {
  return path.size() >= 3 && path[0] < 0x80 && std::isalpha(static_cast<int>(path[0])) &&
         path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
}

CFX_WideString Widen(const std::string& utf8) {
  return CFX_WideString(std::u16string_view(platform::Utf8ToUtf16(utf8)));
}

}  // namespace

std::u16string FXC_BuildCompanionCommandLine(const std::u16string& program,
                                             const std::u16string& outputPath) {
  return u"\"" + program + u"\" -o 1 -c " + platform::QuoteArgument(outputPath);
}

// A null device is accepted and leaves the printer handle null. The other settings keep their
// defaults until LoadSettings runs.
CFXC_JobContext::CFXC_JobContext(PDEV* pdev) { m_hPrinter = pdev ? pdev->m_hPrinter : nullptr; }

CFXC_JobContext::~CFXC_JobContext() {
  ResetJob();
  m_File.Abandon();
}

void CFXC_JobContext::LoadSettings(PDEV* pdev) {
  const FXC_DEVMODE& dm = pdev->m_DevMode;
  m_hPrinter = pdev->m_hPrinter;
  m_bShowProgress = pdev->m_nShowDialog ? TRUE : FALSE;
  m_bOpenFile = pdev->m_nOpenFile ? TRUE : FALSE;
  m_nPageWidth = pdev->m_nPageWidth;
  m_nPageHeight = pdev->m_nPageHeight;
  // Points per pixel: 600 dpi gives 0.12, 300 dpi gives 0.24. The print quality must be a positive
  // resolution here, as it is the divisor.
  m_dFactor = 72.0 / dm.dmPrintQuality;
  m_bImageCompress = pdev->m_nImageCompress ? TRUE : FALSE;
  m_bPDFA1B = pdev->m_nPDFA1B ? 1 : 0;
  // PDF/A-1b requires embedded fonts, so it overrides the user's choice with mode 2, which embeds
  // all.
  m_nFontEmbed = m_bPDFA1B ? 2 : pdev->m_nFontEmbed;
  m_bFontWarnMsg = pdev->m_nFontWarnMsg ? TRUE : FALSE;
  m_bGDIPunt = pdev->m_nGDIPunt ? TRUE : FALSE;
  m_bMergeImages = pdev->m_nMergeImages ? 1 : 0;
  m_nPDFVersion = pdev->m_nPDFVersion;
  // Paper sizes come in tenths of a millimetre, 254 to the inch. A4, 2100 by 2970, gives 595 by
  // 841 points after truncation. Multiplying first keeps the precision an early integer division
  // would lose.
  int widthPt = static_cast<int>(dm.dmPaperWidth * 72 / 254);
  int heightPt = static_cast<int>(dm.dmPaperLength * 72 / 254);
  // The paper size ignores orientation, so the pixel size decides: a page of 3508 by 2480 pixels
  // on A4 paper turns 595 by 841 into 841 by 595.
  if ((m_nPageWidth > m_nPageHeight) != (widthPt > heightPt)) std::swap(widthPt, heightPt);
  m_nPageWidthPt = widthPt;
  m_nPageHeightPt = heightPt;
  m_SelectedFonts.clear();
  if (m_nFontEmbed != 0) m_SelectedFonts = CFXC_FontSettings::ReadFaces(m_hPrinter);
}

BOOL CFXC_JobContext::StartDocument(PDEV* pdev) {
  if (!GetCoreModule()) return 0;
  // The job settings file must be the one the interface library made; a job
  // that names another is refused instead of running on defaults.
  std::string reason;
  // The file is examined only when the device accepted it earlier; otherwise the reason is still
  // empty and the general one below is used.
  if (!pdev->m_bJobFileAccepted ||
      !FXC_IsAcceptableJobSettingsFile(pdev->m_DevMode.dmSettingsFilePath, &reason)) {
    if (reason.empty()) reason = "the device mode names no usable job settings file";
    ReportFailure(Widen("The print job was refused: " + reason + "."));
    return 0;
  }
  // The context serves several documents, and each file needs object numbers from 1 and offsets
  // from its own first byte.
  m_nObjectCount = 0;
  m_nOffset = 0;
  // Kept from the start, so that a settings file gone by the job's end
  // cannot turn asked-for encryption into none.
  m_nEncryptType = FXC_GetRequestedEncryption();
  // A spooler that gave this job its own output path made a key named
  // after the job's settings file; other jobs use the user's key.
  const std::u16string jobKey = FXC_JOB_HANDOFF_FOLDER +
                                platform::GetFileNamePart(std::u16string_view(
                                    pdev->m_DevMode.dmSettingsFilePath));
  std::u16string ignored;
  // Only whether the job's key has a readable path matters here. SelectOutput reads the value
  // again through m_HandOffKey, and the results are later written under the same key.
  m_HandOffKey = ReadHandOffPath(jobKey, &ignored) ? jobKey : std::u16string(FXC_HANDOFF_KEY);
  // The file must exist before the head is written into it.
  if (!SelectOutput()) return 0;
  WriteDocumentHead();
  return 1;
}

BOOL CFXC_JobContext::SelectOutput() {
  // With map data the path lookup, the file creation and the progress window below are all
  // skipped.
  if (ReadMapData(this)) {
    m_bMapMode = TRUE;
    return TRUE;
  }
  std::u16string path;
  // The default is itself a drive path, so it passes through the drive rule below and ends up as
  // xxxxx.pdf in the home folder.
  if (!ReadHandOffPath(m_HandOffKey, &path)) path = FXC_DEFAULT_OUTPUT_PATH;
  // The path must fit the 260 units the hand-off allows; a longer one would
  // be cut into another path.
  if (path.size() >= static_cast<size_t>(kPathCapacity)) {
    ReportFailure(Widen("The print job was refused: the output path is longer than 259 "
                        "characters."));
    return FALSE;
  }
  // The path as first read is kept for the status text and for the virtualized lookup, both of
  // which need it before any redirection.
  const std::u16string registryPath = path;
  // A drive letter means nothing here: the file goes to the home folder
  // under its own name.
  if (IsDriveLetterPath(path)) {
    const std::u16string name = platform::GetFileNamePart(path);
    path = platform::Utf8ToUtf16(platform::JoinPath(platform::GetHomeDir(),
                                                    platform::Utf16ToUtf8(name)));
    platform::ddi::GetDriverUiSink()->ReportStatus(
        u"The output path \"" + registryPath + u"\" names a drive; the PDF is written to \"" +
        path + u"\".");
  }
  m_OutputPath = CFX_WideString(std::u16string_view(path));
  const std::string fsPath = platform::ToPosixPath(platform::Utf16ToUtf8(path));
  if (!m_File.Create(fsPath)) {
    ReportFailure(Widen("The PDF file \"" + fsPath + "\" cannot be created: " +
                        m_File.GetError() + "."));
    return FALSE;
  }
  // The destination is published under its own name at the start. "FileName" follows only after
  // the commit, so that whoever reads it finds a complete file.
  WriteHandOffValue(m_HandOffKey, u"FileNameDest", path);
  if (IFXC_CoreModule* core = GetCoreModule()) {
    CFX_WideString virtualPath;
    if (core->GetVirtualizedPath(CFX_WideString(std::u16string_view(registryPath)),
                                 &virtualPath))
      unlink(platform::ToPosixPath(platform::Utf16ToUtf8(virtualPath.AsStringView())).c_str());
  }
  // Opened last, so that a job refused above leaves no window behind.
  m_hProgress =
      m_bShowProgress ? platform::ddi::GetDriverUiSink()->OpenProgressDialog() : nullptr;
  return TRUE;
}

void CFXC_JobContext::UpdateProgress(const FX_WCHAR* text, int percent) {
  // ShowDialog off keeps progress out of every window, the converter's too.
  if (!m_hProgress || !m_bShowProgress) return;
  platform::ddi::IDriverUiSink* sink = platform::ddi::GetDriverUiSink();
  // The message carries a bare pointer to the caller's text and is therefore sent; the bar
  // position below needs no memory and is posted.
  if (text)
    sink->SendProgressMessage(m_hProgress, platform::ddi::kProgressTextId, WM_SETTEXT, 0,
                              reinterpret_cast<LPARAM>(text));
  // A value outside 1 to 100 leaves the bar where it is, so passing 0 changes the text alone.
  if (percent >= 1 && percent <= 100)
    sink->PostProgressMessage(m_hProgress, platform::ddi::kProgressBarId,
                              platform::ddi::PBM_SETPOS, static_cast<WPARAM>(percent), 0);
}

void CFXC_JobContext::ReportFailure(const CFX_WideString& text) {
  platform::SetLastError(ERROR_WRITE_FAULT);
  // A negative result means the message was not shown, and the text goes to the status report
  // instead.
  if (ShowDriverMessage(nullptr, text.c_str(), platform::ddi::MB_ICONERROR) < 0)
    platform::ddi::GetDriverUiSink()->ReportStatus(text.ToU16String());
}

BOOL CFXC_JobContext::EndDocument(SURFOBJ* pso) {
  if (!WriteDocumentStructure(pso)) return 0;
  platform::ddi::IDriverUiSink* sink = platform::ddi::GetDriverUiSink();
  // The commit decides the outcome: the hand-off, post-processing and opening below all rely on a
  // complete file at the path.
  if (!m_File.Commit()) {
    // Nothing is left at the path and nothing is handed over.
    if (m_hProgress)
      sink->SendProgressMessage(m_hProgress, 0, platform::ddi::kProgressCloseMessage, 0, 0);
    ReportFailure(Widen("The PDF file \"" + m_File.GetTargetPath() +
                        "\" could not be written: " + m_File.GetError() + "."));
    // ResetJob forgets the window handle, so the close message has to be sent before it, here and
    // on the successful path.
    ResetJob();
    return 0;
  }
  WriteHandOffValue(m_HandOffKey, u"FileName", m_OutputPath.ToU16String());
  UpdateProgress(FXC_LoadText(3220).c_str(), 100);
  if (m_hProgress)
    sink->SendProgressMessage(m_hProgress, 0, platform::ddi::kProgressCloseMessage, 0, 0);
  // Fonts, images and map data are released before other programs run. The output path and the
  // encryption type are not reset and stay available to post-processing.
  ResetJob();
  // A failed step has already removed the file, so there is nothing to open.
  if (!RunPostProcessing()) return 0;
  if (m_bOpenFile && sink->IsInteractive())
    platform::OpenWithDefaultApplication(
        platform::ToPosixPath(platform::Utf16ToUtf8(m_OutputPath.AsStringView())));
  return 1;
}

void CFXC_JobContext::ResetJob() {
  // These are plain pointers to fonts owned by m_Deferred, so they are dropped before their owners
  // are.
  m_Fonts.clear();
  m_Deferred.clear();
  m_TextState = TextState();
  m_Pages.clear();
  m_Offsets.clear();
  m_WrittenImages.clear();
  m_WrittenShadings.clear();
  ReleaseMapData(this);
  // Forgets the handle without closing the window, which is up to the caller.
  m_hProgress = nullptr;
  // LoadSettings fills the list again for the next document.
  m_SelectedFonts.clear();
}

// Only a failed outcome fails the job. A finished one also starts the companion, and any other
// outcome counts as success without it.
BOOL CFXC_JobContext::RunPostProcessing() {
  const FXC_POST_OUTCOME outcome = FXC_RunPluginSteps(this);
  if (outcome.result == FXC_POST_FAILED) {
    // What was asked to be encrypted must not stay readable at the path.
    unlink(platform::ToPosixPath(platform::Utf16ToUtf8(m_OutputPath.AsStringView())).c_str());
    // Reported after the removal, so the file is already gone when the user sees the message.
    ReportFailure(outcome.reason);
    return 0;
  }
  if (outcome.result == FXC_POST_DONE) RunCompanionProgram();
  return 1;
}

// Optional: when the folder is unknown, or the program is missing or not executable, the job still
// counts as successful.
void CFXC_JobContext::RunCompanionProgram() {
  // The companion sits beside the driver library.
  const std::string folder =
      platform::GetComponentDir(reinterpret_cast<const void*>(&FXC_BuildCompanionCommandLine));
  if (folder.empty()) return;
  const std::string program = platform::JoinPath(folder, FXC_COMPANION_PROGRAM);
  if (access(program.c_str(), X_OK) != 0) return;
  const std::u16string commandLine = FXC_BuildCompanionCommandLine(
      platform::Utf8ToUtf16(program), m_OutputPath.ToU16String());
  std::vector<std::string> argv;
  // The command line is split back into arguments because the child takes a list. The quoting
  // makes a path with spaces come back as a single argument.
  for (const std::u16string& arg : platform::CommandLineToArgv(commandLine))
    argv.push_back(platform::Utf16ToUtf8(arg));
  platform::ChildProcess child;
  // Waiting holds the job until the companion has ended, so the result is opened only afterwards.
  // Neither a failed start nor the exit status changes the job's result.
  if (child.Start(argv)) child.Wait();
}
