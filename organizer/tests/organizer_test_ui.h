#pragma once

// What the organizer's tests give the host in place of the user: a UI
// manager whose message boxes go to the scripted modal service (noted in a
// log when one is given) and whose progress windows record their texts and
// are cancelled once a text names the given step, and a document opener
// for the files a command opens (documents without windows).

#include <QFileInfo>

#include <memory>
#include <string>
#include <vector>

#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/tests/document_test_env.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/qt_string.h"

namespace fvtest {

class RecordingProgress : public IReader_UIProgress {
 public:
  RecordingProgress(std::vector<std::string>* texts, std::string cancelAt)
      : texts_(texts), cancelAt_(std::move(cancelAt)) {}
  void SetText(CFX_WideString text) override {
    texts_->push_back(text.UTF8Encode().c_str());
    if (!cancelAt_.empty() && texts_->back().find(cancelAt_) != std::string::npos)
      cancelled_ = 1;
  }
  int IsCancelled() override { return cancelled_; }

 private:
  std::vector<std::string>* texts_;
  std::string cancelAt_;
  int cancelled_ = 0;
};

class ModalProgressUIMgr : public IReader_UIMgr {
 public:
  explicit ModalProgressUIMgr(std::vector<std::string>* log = nullptr) : log_(log) {}
  int ShowMessageBox(const FX_WCHAR* text, UINT nStyle, CFX_WideString caption, void*, PDE_Value, HWND) override {
    if (log_)
      log_->push_back(std::string("message ") + CFX_WideString(text).UTF8Encode().c_str());
    return platform::GetModalService()->MessageBox(nullptr, CFX_WideString(text), caption, nStyle);
  }
  IReader_UIProgress* CreateProgress(HWND, int) override {
    ++openProgress_;
    return new RecordingProgress(&texts, cancelAt);
  }
  void DestroyProgress(IReader_UIProgress* pProgress) override {
    --openProgress_;
    delete pProgress;
  }
  // Progress windows made and not yet destroyed.
  int OpenProgressCount() const { return openProgress_; }

  std::vector<std::string> texts;
  std::string cancelAt;

 private:
  std::vector<std::string>* log_;
  int openProgress_ = 0;
};

// Opens the files the host is asked to open as documents without windows
// (with the password handed to the host) and closes them again, noting
// "open NAME", "open NAME with PASSWORD" and "close NAME" in the log.
inline void InstallDocumentOpener(CPE_AppImpl* pApp, std::vector<std::unique_ptr<TestDocSource>>* pOpened,
                                  std::vector<std::string>* pLog) {
  auto name = [](const CFX_WideString& path) {
    return QFileInfo(platform::ToQString(path)).fileName().toStdString();
  };
  CPE_AppImpl::ShellHooks hooks;
  hooks.openPath = [pApp, pOpened, pLog, name](const CFX_WideString& path, int, PDE_Value, PDE_Value) -> IPDE_PEDocument* {
    const CFX_WideString password = pApp->TakePendingOpenPassword();
    // Opening wipes the password it was given.
    const std::string given = password.UTF8Encode().c_str();
    auto source = std::make_unique<TestDocSource>();
    if (!source->OpenFile(path.UTF8Encode().c_str(), password))
      return nullptr;
    pLog->push_back("open " + name(path) + (given.empty() ? "" : " with " + given));
    pOpened->push_back(std::move(source));
    return pOpened->back()->GetDocumentImpl();
  };
  hooks.closeDocument = [pApp, pOpened, pLog, name](IPDE_PEDocument* pDoc, PDE_Value, int, PDE_Value) {
    for (auto it = pOpened->begin(); it != pOpened->end(); ++it) {
      if ((*it)->GetDocumentImpl() == pDoc) {
        CFX_WideString path;
        pDoc->GetFilePath(path, 1, 1);
        pLog->push_back("close " + name(path));
        pApp->RemoveDocument(pDoc);
        pOpened->erase(it);
        return 1;
      }
    }
    return 0;
  };
  pApp->SetShellHooks(std::move(hooks));
}

}  // namespace fvtest
