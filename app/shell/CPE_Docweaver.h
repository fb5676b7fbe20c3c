#pragma once

// The create-PDF job runner: converts each job's source into its output
// through the host's creator library, one after the other on the event
// loop, and waits for every output to be a readable PDF. A job whose output
// is not readable within the time-out fails by name and the run goes on.

#include <chrono>
#include <memory>
#include <vector>

#include <QTimer>

#include "engine/core/CFX_WideString.h"

class IPDE_App;
class IPDE_OnCreateFilesNotify;
class IReader_UIProgress;

class CPE_Docweaver {
 public:
  struct Job {
    CFX_WideString source;
    CFX_WideString output;
    CFX_WideString name;
    int bFailed = 0;
  };

  explicit CPE_Docweaver(IPDE_App* pApp);
  ~CPE_Docweaver();
  CPE_Docweaver(const CPE_Docweaver&) = delete;
  CPE_Docweaver& operator=(const CPE_Docweaver&) = delete;

  void AddJob(const CFX_WideString& source, const CFX_WideString& output, const CFX_WideString& name);
  // Deletes every job (not their files).
  void ClearJobs();
  int CountJobs() const { return static_cast<int>(m_Jobs.size()); }
  const Job* GetJob(int index) const;
  void SetSilent(int bSilent) { m_bSilent = bSilent; }
  void SetOpenResults(int bOpen) { m_bOpenResults = bOpen; }
  // Not owned unless given with bOwned.
  void SetNotify(IPDE_OnCreateFilesNotify* pNotify, int bOwned);
  // The time-out of one job's output; the "ConvertTimeout" setting
  // ("CmnSettings\Create", seconds, default 300) when not set here.
  void SetTimeout(std::chrono::milliseconds timeout) { m_Timeout = timeout; }
  static std::chrono::milliseconds ReadTimeoutSetting(IPDE_App* pApp);

  // Starts the jobs; the notify hears of each and of the end.
  void Start();
  int IsRunning() const { return m_bRunning; }
  // The step of the output timer (100 ms): the current job's output is
  // taken once readable, or the job fails after the time-out.
  void CheckOutputReady();
  // The step of the next-job timer.
  void RunNextJob();

  // 1 when the file is a PDF the engine reads with at least one page.
  static int IsReadablePdf(const CFX_WideString& path);

 private:
  void FinishJob(int bDone);
  void EndAll();

  IPDE_App* m_pApp;
  IReader_UIProgress* m_pProgress = nullptr;
  int m_nCurrent = -1;
  int m_bSilent = 0;
  int m_bOpenResults = 1;
  int m_bRunning = 0;
  IPDE_OnCreateFilesNotify* m_pNotify = nullptr;
  std::unique_ptr<IPDE_OnCreateFilesNotify> m_pOwnedNotify;
  std::vector<Job> m_Jobs;
  std::chrono::milliseconds m_Timeout{0};
  std::chrono::steady_clock::time_point m_WaitStart;
  QTimer m_OutputTimer;   // the frame's timer 6
  QTimer m_NextJobTimer;  // the frame's timer 7
};
