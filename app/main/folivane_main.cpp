// The editor program.
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_ConsentService.h"
#include "app/dialogs/shell/CPDF_DlgPassword.h"
#include "app/main/program_modules.h"
#include "app/shell/CPE_App.h"
#include "engine/pdf/fx_background_work.h"
#include "app/ui/skin/CFXMessageBox.h"
#include "app/ui/ui_setup.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/qt_string.h"
#include "print/export/CPDE_DocConverter.h"
#include "security/protect/cert_decrypt_callbacks.h"

namespace {

// Every switch the program takes; the manual page folivane(1) lists the
// same ones (the install check compares them).
void PrintUsage() {
  std::fputs(
      "Usage: folivane [SWITCH...] [FILE...]\n"
      "Opens each FILE (a PDF, or an FDF or XFDF file, which opens the PDF it names) in a\n"
      "tab of the user's one running Folivane: a later start hands its files over and ends.\n"
      "\n"
      "  FILE...            open the files\n"
      "  -p FILE            print FILE without a dialog, with the saved print settings,\n"
      "                     on the printer that printing starts on\n"
      "  -p -h FILE         the same (-h names the file)\n"
      "  -t FILE PRINTER    print FILE on PRINTER without a dialog\n"
      "  -pwd PASSWORD      the open password of the files given before it (other users\n"
      "                     can see command lines; the password dialog is safer)\n"
      "  -A NAME=VALUE...   how the files open: page=N, zoom=PERCENT, nameddest=NAME,\n"
      "                     navpanes=0|1, pagemode=bookmarks|thumbs|layers|none,\n"
      "                     toolbar=0|1, fdf=FILE (form data to import), nolock=1\n"
      "  -register          make Folivane the user's program for PDF and FDF files, end\n"
      "  --version          print the version and end\n"
      "  --help             print this help and end\n"
      "\n"
      "Accepted and ignored (they serve Windows object servers and restarts):\n"
      "  -Embedding         write a line to the log and end\n"
      "  -Automation        write a line to the log and end\n"
      "  -dde               nothing\n"
      "  -unregister        nothing\n"
      "  -unregserver       nothing\n"
      "  -restart           used by the program when it restarts itself\n"
      "  -openlastfile      used with -restart: reopen the files that were open\n"
      "\n"
      "A switch takes the arguments after it up to the next switch (-A only the\n"
      "NAME=VALUE pairs): give FILE... first or right after -A's pairs. Switches may also\n"
      "start with \"/\" (/p, /t, /A ...), as on Windows.\n",
      stdout);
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
  // The desktop matches the windows to folivane.desktop and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("folivane"));
  {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
      icon.addFile(QStringLiteral(":/folivane/appicon/%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
  }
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
  // The documents are closed: the engine's workers end before static
  // destruction takes away what they draw with.
  FX_StopBackgroundWork();
  ReleaseCertDecryptModule();
  platform::SetModalService(nullptr);
  return code;
}
