// The editor program.
#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>

#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/font_map_host.h"
#include "app/shell/PreviewWindow.h"
#include "app/ui/ui_setup.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "platform/ui/qt_string.h"
#include "text/engine/font_map_factory.h"

namespace {

void PrintUsage() {
  std::fprintf(stdout, "Usage: folivane [--version] [FILE.pdf]\n");
}

// Message boxes need a screen; headless platforms only get the text on stderr.
bool HasScreen() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fprintf(stdout, "folivane %s\n", FV_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintUsage();
      return 0;
    }
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Folivane"));
  QApplication::setApplicationVersion(QStringLiteral(FV_VERSION));
  InstallUserInterface(app);
  // The host makes each document's font map with the text engine's factory.
  SetFontMapFactory(&CreateDocumentFontMap, &DestroyDocumentFontMap);
  CPE_AppImpl host(std::make_unique<CPE_UIMgrImpl>());
  SetHostApp(&host);

  PreviewWindow window;
  const QStringList args = QApplication::arguments();
  if (args.size() > 1) {
    QString message;
    if (!window.OpenFile(args.at(1), &message)) {
      std::fprintf(stderr, "folivane: %s\n", message.toLocal8Bit().constData());
      if (HasScreen())
        host.GetUIMgr()->ShowMessageBox(platform::FromQString(message).c_str(), MB_OK | MB_ICONHAND,
                                        CFX_WideString(), nullptr, 0, nullptr);
      return 1;
    }
  }
  window.show();
  return app.exec();
}
