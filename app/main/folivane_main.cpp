// The editor program.
#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_ConsentService.h"
#include "app/dialogs/shell/CPDF_DlgPassword.h"
#include "app/main/program_modules.h"
#include "app/shell/CPE_App.h"
#include "app/ui/skin/CFXMessageBox.h"
#include "app/ui/ui_setup.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/qt_string.h"
#include "print/export/CPDE_DocConverter.h"
#include "security/protect/cert_decrypt_callbacks.h"

namespace {

void PrintUsage() {
  std::fprintf(stdout, "Usage: folivane [--version] [FILE.pdf ...]\n");
}

// Modal windows need a screen and a user.
bool HasScreen() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Without a screen nobody can answer: messages go to standard error and
// every question is answered as if cancelled (No, Cancel).
class HeadlessModalService : public platform::ScriptedModalService {
 public:
  int MessageBox(QWidget* parent, const CFX_WideString& text, const CFX_WideString& caption,
                 UINT type, const CFX_WideString& checkText, BOOL* checked) override {
    const CFX_ByteString line = text.UTF8Encode();
    std::fprintf(stderr, "folivane: %s\n", line.c_str());
    return ScriptedModalService::MessageBox(parent, text, caption, type, checkText, checked);
  }
};

// With a screen: the program's message boxes and its open-password dialog.
class ProgramModalService : public CFXMessageBoxService {
 public:
  BOOL GetPassword(QWidget* parent, const CFX_WideString& fileName,
                   CFX_WideString* password) override {
    return AskOpenPassword(parent, fileName, password);
  }
};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fprintf(stdout, "folivane %s\n", FV_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      PrintUsage();
      return 0;
    }
  }

  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Folivane"));
  QApplication::setApplicationVersion(QStringLiteral(FV_VERSION));
  InstallUserInterface(qapp);
  // Insert toggles overwrite in the page-text and form-field editors.
  platform::InstallKeyStateTracker();
  // The modules, text services and factories of the program.
  RegisterProgramModules();

  // With a screen the open-password dialog asks for passwords; without one
  // every question, the password prompt included, is cancelled.
  HeadlessModalService headless;
  ProgramModalService program;
  platform::SetModalService(HasScreen() ? static_cast<platform::IModalService*>(&program) : &headless);

  std::vector<CFX_WideString> args;
  for (const QString& arg : QApplication::arguments())
    args.push_back(platform::FromQString(arg));

  int code = 0;
  // Certificate-secured documents open with the user's digital IDs.
  InitCertDecryptModule();
  {
    // The conversion engine object the Office, RTF and HTML conversions use.
    std::unique_ptr<CPDE_DocConverter> converter;
    CPE_App app(std::make_unique<CPE_UIMgrImpl>());
    if (CPE_AppImpl* pHost = app.GetHost()) {
      converter = std::make_unique<CPDE_DocConverter>(pHost);
      pHost->SetOCRConverter(converter.get());
    }
    // Without a screen nobody can consent: scripts' requests are refused.
    if (CPE_AppImpl* pHost = app.GetHost())
      pHost->GetConsent()->SetInteractive(HasScreen());
    if (app.InitInstance(args))
      code = QApplication::exec();
    const int exitCode = app.ExitInstance();
    if (code == 0)
      code = exitCode;
  }
  ReleaseCertDecryptModule();
  platform::SetModalService(nullptr);
  return code;
}
