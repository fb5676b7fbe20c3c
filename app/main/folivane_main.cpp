// The editor program.
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstring>

#include "app/shell/PreviewWindow.h"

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

  PreviewWindow window;
  const QStringList args = QApplication::arguments();
  if (args.size() > 1) {
    QString message;
    if (!window.OpenFile(args.at(1), &message)) {
      std::fprintf(stderr, "folivane: %s\n", message.toLocal8Bit().constData());
      if (HasScreen()) QMessageBox::critical(nullptr, QStringLiteral("Folivane"), message);
      return 1;
    }
  }
  window.show();
  return app.exec();
}
