#include "app/shell/mail_composer.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/shell/CMainFrame.h"
#include "platform/process/ChildProcess.h"
#include "platform/ui/win_ui_types.h"

namespace {

constexpr int kComposerWaitMs = 10000;
constexpr int kMailProgramWaitMs = 5000;
constexpr int kPollMs = 50;

// Polls the child from the event loop, so the window goes on meanwhile.
void StartAndWatch(const std::vector<std::string>& argv, int timeoutMs, std::function<void(int)> done) {
  auto child = std::make_shared<platform::ChildProcess>();
  if (!child->Start(argv)) {
    done(-1);
    return;
  }
  auto* timer = new QTimer(QCoreApplication::instance());
  auto waited = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, child, waited, timeoutMs, done] {
    int result = 0;
    if (!child->IsRunning()) {
      result = child->GetExitCode();
    } else if ((*waited += kPollMs) >= timeoutMs) {
      child->Detach();
      result = kProgramStillRunning;
    } else {
      return;
    }
    timer->stop();
    timer->deleteLater();
    done(result);
  });
  timer->start(kPollMs);
}

// The language text, then where the file to attach is.
void TellUser(UINT nTextId, UINT nStyle, const CFX_WideString& path) {
  CPE_AppImpl* pApp = GetHostApp();
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  if (!pUIMgr)
    return;
  const FX_STRSIZE slash = path.ReverseFind(u'/');
  const CFX_WideString folder = slash > 0 ? path.Left(slash) : CFX_WideString(u"/");
  CFX_WideString where;
  where.Format(LoadLangString("Quillon", 19715).c_str(), path.Mid(slash + 1).c_str(), folder.c_str());
  const CFX_WideString text = LoadLangString("Quillon", nTextId) + u"\n\n" + where;
  CMainFrame* pMain = pApp->GetMainFrame();
  pUIMgr->ShowMessageBox(text.c_str(), nStyle, nullptr, nullptr, 0, pMain ? pMain->GetSafeHwnd() : nullptr);
}

}  // namespace

WatchedProgramStarter& GetWatchedProgramStarter() {
  static WatchedProgramStarter starter = &StartAndWatch;
  return starter;
}

void ComposeMailWithAttachment(const CFX_WideString& path) {
  std::string file = path.UTF8Encode().c_str();
  if (file.empty())
    return;
  if (file[0] == '-')
    file = "./" + file;  // never taken for an option
  GetWatchedProgramStarter()({"xdg-email", "--attach", file}, kComposerWaitMs, [path](int composer) {
    if (composer == 0 || composer == kProgramStillRunning)
      return;
    // No composer took the file: the mail program, started empty, and the
    // user attaches the file.
    GetWatchedProgramStarter()({"xdg-open", "mailto:"}, kMailProgramWaitMs, [path, composer](int program) {
      if (program == 0 || program == kProgramStillRunning)
        TellUser(19714, MB_OK, path);
      else
        TellUser(composer < 0 && program < 0 ? 61840 : 61842, MB_ICONINFORMATION, path);
    });
  });
}
