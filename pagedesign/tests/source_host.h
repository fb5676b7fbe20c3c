#pragma once

// A host for the picture-source tests: texts from the resources, message
// boxes through the process's modal service (a scripted one in the tests),
// the page-design module over it, and a driver that answers the source
// password dialogs in turn.

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <deque>
#include <string>
#include <vector>

#include "api/IPDE_App.h"
#include "api/IReader_UIMgr.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/source/CPDE_PDPasswordDlg.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/qt_string.h"

namespace pdtest {

class SourceUIMgr : public IReader_UIMgr {
 public:
  int ShowMessageBox(const FX_WCHAR* text, UINT type, CFX_WideString caption, void*, PDE_Value, HWND) override {
    return platform::GetModalService()->MessageBox(nullptr, CFX_WideString(text), caption, type);
  }
};

class SourceHost : public IPDE_App {
 public:
  IReader_UIMgr* GetUIMgr() override { return &uiMgr; }
  CFX_WideString& LoadLangString(CFX_WideString& out, const char* section, UINT id) override {
    out.Empty();
    if (platform::ResourceModule* pRes = platform::ResourceModule::Find(section)) pRes->LoadString(id, &out);
    return out;
  }
  void TranslateDialogItems(HWND, const char* section, PDE_Value dialogId, CFX_ResourceMgr*) override {
    translated.push_back(std::string(section) + " " + std::to_string(dialogId));
  }
  SourceUIMgr uiMgr;
  std::vector<std::string> translated;  // "section id" of each translation asked for
};

// The module over the host, with the scripted modal service installed.
class SourceEnvironment {
 public:
  SourceEnvironment() : module(&host) {
    module.CreateUIMgr();
    platform::SetModalService(&modal);
  }
  ~SourceEnvironment() { platform::SetModalService(nullptr); }
  // The texts of the message boxes shown so far.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& call : modal.MessageBoxCalls()) out.push_back(call.text.UTF8Encode().c_str());
    return out;
  }
  std::string Text(UINT id) { return module.LoadText(id).UTF8Encode().c_str(); }

  SourceHost host;
  CPDE_PageDesignModule module;
  platform::ScriptedModalService modal;
};

// Answers each source password dialog that opens with the next queued
// password (OK) or, when none is left, Cancel; records the prompts shown.
class PasswordAnswers {
 public:
  explicit PasswordAnswers(std::vector<std::u16string> answers) : answers_(answers.begin(), answers.end()) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = dynamic_cast<CPDE_PDPasswordDlg*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool()) return;
      dialog->setProperty("answered", true);
      prompts_.push_back(dialog->GetDlgItemText(CPDE_PDPasswordDlg::kPrompt).UTF8Encode().c_str());
      auto* edit = qobject_cast<QLineEdit*>(dialog->GetDlgItem(CPDE_PDPasswordDlg::kPasswordEdit));
      hidden_.push_back(edit && edit->echoMode() == QLineEdit::Password);
      if (answers_.empty()) {
        dialog->OnCancel();
        return;
      }
      if (edit) edit->setText(QString::fromStdU16String(answers_.front()));
      answers_.pop_front();
      dialog->OnOK();
    });
    timer_.start();
  }
  const std::vector<std::string>& Prompts() const { return prompts_; }
  bool AllHidden() const {
    for (bool h : hidden_)
      if (!h) return false;
    return true;
  }

 private:
  std::deque<std::u16string> answers_;
  std::vector<std::string> prompts_;
  std::vector<bool> hidden_;
  QTimer timer_;
};

}  // namespace pdtest
