/*
 * Turns a queue of source files into PDF outputs one at a time, driven by two Qt timers, so it
 * needs a running event loop. Start() arms the single-shot timer behind RunNextJob(), which copies
 * or converts one source and then checks its output. While that output is not readable the second
 * timer polls it, until FinishJob() records success or timeout and arms the first timer again.
 * EndAll() runs once the index passes the last job. The timers, the current index and the running
 * flag are shared by all these steps and must change together.
 */
#include "app/shell/CPE_Docweaver.h"

#include <filesystem>

#include "api/IPDE_App.h"
#include "api/IPDE_OnCreateFilesNotify.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"

namespace {

// A dot before the last slash belongs to a folder: "/a.b/file" gives an empty string,
// "/x/Report.PDF" gives "pdf".
CFX_WideString LowerExtension(const CFX_WideString& path) {
  const FX_STRSIZE dot = path.ReverseFind(u'.');
  const FX_STRSIZE slash = path.ReverseFind(u'/');
  if (dot < 0 || dot < slash)
    return CFX_WideString();
  CFX_WideString ext = path.Mid(dot + 1);
  ext.MakeLower();
  return ext;
}

}  // namespace

CPE_Docweaver::CPE_Docweaver(IPDE_App* pApp) : m_pApp(pApp) {
  m_OutputTimer.setInterval(100);
  m_NextJobTimer.setSingleShot(true);
  m_NextJobTimer.setInterval(0);
  QObject::connect(&m_OutputTimer, &QTimer::timeout, [this] { CheckOutputReady(); });
  QObject::connect(&m_NextJobTimer, &QTimer::timeout, [this] { RunNextJob(); });
}

CPE_Docweaver::~CPE_Docweaver() {
  m_OutputTimer.stop();
  m_NextJobTimer.stop();
  if (m_pProgress && m_pApp && m_pApp->GetUIMgr())
    m_pApp->GetUIMgr()->DestroyProgress(m_pProgress);
}

void CPE_Docweaver::AddJob(const CFX_WideString& source, const CFX_WideString& output,
                           const CFX_WideString& name) {
  m_Jobs.push_back({source, output, name, 0});
}

void CPE_Docweaver::ClearJobs() {
  m_OutputTimer.stop();
  m_NextJobTimer.stop();
  m_Jobs.clear();
  m_nCurrent = -1;
  m_bRunning = 0;
}

// Returns null for an index out of range. The pointer goes into the job vector, so adding or
// clearing jobs can invalidate it.
const CPE_Docweaver::Job* CPE_Docweaver::GetJob(int index) const {
  return index >= 0 && index < CountJobs() ? &m_Jobs[static_cast<size_t>(index)] : nullptr;
}

// An owned notifier is deleted when another replaces it; one passed with bOwned 0 must outlive its
// use here.
void CPE_Docweaver::SetNotify(IPDE_OnCreateFilesNotify* pNotify, int bOwned) {
  m_pOwnedNotify.reset(bOwned ? pNotify : nullptr);
  m_pNotify = pNotify;
}

std::chrono::milliseconds CPE_Docweaver::ReadTimeoutSetting(IPDE_App* pApp) {
  int seconds = 300;
  if (IReader_RegistryManager* pStore = pApp ? pApp->GetRegistryManager() : nullptr)
    seconds = pStore->GetInt(u"CmnSettings\\Create", u"ConvertTimeout", 300);
  // Zero or a negative setting falls back to 300 seconds, which the caller receives as 300000 ms.
  if (seconds <= 0)
    seconds = 300;
  return std::chrono::seconds(seconds);
}

int CPE_Docweaver::IsReadablePdf(const CFX_WideString& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path.UTF8Encode().c_str(), error))
    return 0;
  // Existing is not enough: the file must parse and have at least one page, so a half-written
  // output does not count as ready.
  CPDF_Parser parser;
  if (parser.StartParse(path.UTF8Encode().c_str()) != 0 || !parser.GetDocument())
    return 0;
  return parser.GetDocument()->GetPageCount() > 0 ? 1 : 0;
}

void CPE_Docweaver::Start() {
  m_nCurrent = -1;
  m_bRunning = 1;
  // A positive timeout already set wins over the stored setting.
  if (m_Timeout.count() <= 0)
    m_Timeout = ReadTimeoutSetting(m_pApp);
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  if (!m_bSilent && pUIMgr && !m_pProgress) {
    m_pProgress = pUIMgr->CreateProgress(nullptr, 1);
    if (m_pProgress) {
      m_pProgress->SetRange(0, 100);
      m_pProgress->SetPos(10);
      m_pProgress->PumpMessages();
    }
  }
  m_NextJobTimer.start();
}

void CPE_Docweaver::RunNextJob() {
  m_NextJobTimer.stop();
  // A notifier may call ClearJobs() before FinishJob() arms the timer; that late tick ends here.
  if (!m_bRunning)
    return;
  if (m_pProgress && !m_bSilent)
    m_pProgress->SetPos(10);
  ++m_nCurrent;
  if (m_nCurrent >= CountJobs()) {
    EndAll();
    return;
  }
  Job& job = m_Jobs[static_cast<size_t>(m_nCurrent)];
  if (m_pProgress && !m_bSilent) {
    CFX_WideString text;
    text.Format(u"Creating %s", job.source.c_str());
    m_pProgress->SetText(text);
  }
  if (LowerExtension(job.source) == u"pdf") {
    std::error_code error;
    // The error_code overloads keep file errors from being thrown out of the timer callback.
    std::filesystem::copy_file(job.source.UTF8Encode().c_str(), job.output.UTF8Encode().c_str(),
                               std::filesystem::copy_options::overwrite_existing, error);
    // The copy takes the source's mode; the output stays the user's own.
    std::filesystem::permissions(job.output.UTF8Encode().c_str(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, error);
  } else if (m_pApp) {
    // The result of the call is not used; only the output file decides whether the job succeeded.
    m_pApp->ConvertToPDF(job.source, job.output, 1);
  }
  // Every output is taken only once it reads as a PDF: some converters
  // finish writing after they return.
  m_WaitStart = std::chrono::steady_clock::now();
  CheckOutputReady();
  // An active next-job timer means the check above already finished this job, and polling it again
  // would finish it twice.
  if (m_bRunning && m_nCurrent < CountJobs() && !m_NextJobTimer.isActive())
    m_OutputTimer.start();
}

void CPE_Docweaver::CheckOutputReady() {
  if (m_nCurrent < 0 || m_nCurrent >= CountJobs())
    return;
  const Job& job = m_Jobs[static_cast<size_t>(m_nCurrent)];
  // Readability is tested before the timeout, so an output that becomes ready by the last poll
  // still succeeds.
  if (IsReadablePdf(job.output)) {
    FinishJob(1);
    return;
  }
  if (std::chrono::steady_clock::now() - m_WaitStart >= m_Timeout)
    FinishJob(0);
}

void CPE_Docweaver::FinishJob(int bDone) {
  m_OutputTimer.stop();
  Job& job = m_Jobs[static_cast<size_t>(m_nCurrent)];
  job.bFailed = bDone ? 0 : 1;
  if (m_pProgress && !m_bSilent)
    m_pProgress->SetPos(100);
  if (bDone && m_bOpenResults && m_pApp) {
    if (IPDE_PEDocument* pDoc = m_pApp->OpenDocumentFile(job.output, job.name))
      pDoc->SetModifiedBy("Create");
  }
  if (m_pNotify)
    m_pNotify->OnFileCreated(bDone, m_nCurrent, job.output);
  // Going through the timer lets this call return before the next job starts; a failed job does
  // not stop the queue.
  m_NextJobTimer.start();
}

void CPE_Docweaver::EndAll() {
  m_bRunning = 0;
  m_OutputTimer.stop();
  if (m_pProgress) {
    m_pProgress->SetPos(100);
    if (m_pApp && m_pApp->GetUIMgr())
      m_pApp->GetUIMgr()->DestroyProgress(m_pProgress);
    m_pProgress = nullptr;
  }
  // The state is idle again before the notifier runs, while the jobs and their failure flags stay
  // available to it.
  m_nCurrent = -1;
  if (m_pNotify)
    m_pNotify->OnAllFilesCreated();
}
