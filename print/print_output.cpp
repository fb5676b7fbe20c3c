/*
 * Runs the print system's command-line programs and builds PDF files for printing. ListPrinters,
 * DefaultPrinter and SendToPrinter all go through RunTool, which blocks the calling thread until
 * the program ends or a time limit passes. SendToPrinter gets its arguments from BuildLpArguments.
 * WritePrintFile works apart from these: it copies pages into a new document and saves it, and its
 * path can then be given to SendToPrinter.
 */
#include "print/print_output.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "app/core/CPE_PageOrganizerMgr.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/ui/qt_string.h"

namespace printout {
namespace {

// Limits lpstat as well as lp; the wait for the program to start is counted separately.
constexpr int kLpWaitMs = 60000;

// Runs a print-system program; its standard output, or nothing when it could
// not run or failed.
bool RunTool(const QString& program, const QStringList& args, QString* pOut, QString* pErr) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForStarted(5000)) {
    if (pErr)
      *pErr = QStringLiteral("%1 could not be started (is cups-client installed?)").arg(program);
    return false;
  }
  // Gives the program end-of-file on its input, so one that reads standard input does not sit
  // waiting until the time limit.
  process.closeWriteChannel();
  if (!process.waitForFinished(kLpWaitMs)) {
    process.kill();
    // Gives the killed process a moment to be reaped before the QProcess is destroyed.
    process.waitForFinished(1000);
    if (pErr)
      *pErr = QStringLiteral("%1 did not finish").arg(program);
    return false;
  }
  // Filled before the exit code is checked, so the caller must go by the return value and not by
  // whether there is output.
  if (pOut)
    *pOut = QString::fromLocal8Bit(process.readAllStandardOutput());
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    if (pErr) {
      *pErr = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
      // A program can fail without writing a message; the caller still gets a text to show.
      if (pErr->isEmpty())
        *pErr = QStringLiteral("%1 failed").arg(program);
    }
    return false;
  }
  return true;
}

}  // namespace

std::vector<CFX_WideString> ListPrinters() {
  std::vector<CFX_WideString> names;
  QString out;
  if (!RunTool(QStringLiteral("lpstat"), {QStringLiteral("-e")}, &out, nullptr))
    return names;
  for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QString name = line.trimmed();
    if (!name.isEmpty())
      names.push_back(platform::FromQString(name));
  }
  return names;
}

CFX_WideString DefaultPrinter() {
  QString out;
  if (!RunTool(QStringLiteral("lpstat"), {QStringLiteral("-d")}, &out, nullptr))
    return CFX_WideString();
  // "system default destination: NAME"
  const int colon = out.indexOf(QLatin1Char(':'));
  // Without a default, lpstat prints a line that has no colon, which ends here as an empty name.
  // "system default destination: Office" yields "Office".
  if (colon < 0)
    return CFX_WideString();
  return platform::FromQString(out.mid(colon + 1).trimmed());
}

std::vector<CFX_WideString> BuildLpArguments(const CFX_WideString& printer, const PrinterOptions& options,
                                             const CFX_WideString& file) {
  std::vector<CFX_WideString> args;
  if (!printer.IsEmpty()) {
    args.push_back(u"-d");
    args.push_back(printer);
  }
  // Clamped to 1 through 999: 0 becomes 1 and 5000 becomes 999.
  const int copies = options.copies < 1 ? 1 : (options.copies > 999 ? 999 : options.copies);
  args.push_back(u"-n");
  args.push_back(CFX_WideString::FormatInteger(copies));
  args.push_back(u"-o");
  args.push_back(options.collate ? u"collate=true" : u"collate=false");
  if (options.fitToPage) {
    args.push_back(u"-o");
    args.push_back(u"fit-to-page");
  }
  if (options.gray) {
    args.push_back(u"-o");
    args.push_back(u"print-color-mode=monochrome");
  }
  if (options.reverse) {
    args.push_back(u"-o");
    args.push_back(u"outputorder=reverse");
  }
  // One page per sheet is left out of the arguments; 4 adds "-o" and "number-up=4".
  if (options.numberUp > 1) {
    args.push_back(u"-o");
    {
      CFX_WideString value(u"number-up=");
      value += CFX_WideString::FormatInteger(options.numberUp);
      args.push_back(value);
    }
  }
  // Everything after "--" is a file, whatever it starts with.
  args.push_back(u"--");
  args.push_back(file);
  return args;
}

int SendToPrinter(const CFX_WideString& printer, const PrinterOptions& options, const CFX_WideString& file,
                  CFX_WideString* pError) {
  QStringList args;
  for (const CFX_WideString& arg : BuildLpArguments(printer, options, file))
    args << platform::ToQString(arg);
  QString err;
  if (RunTool(QStringLiteral("lp"), args, nullptr, &err))
    return 1;
  if (pError)
    *pError = platform::FromQString(err);
  return 0;
}

int WritePrintFile(const std::vector<PrintPart>& parts, const CFX_WideString& path) {
  if (path.IsEmpty())
    return 0;
  CPDF_Document target;
  if (!target.CreateNewDoc())
    return 0;
  int copied = 0;
  bool first = true;
  for (const PrintPart& part : parts) {
    if (!part.pDoc)
      continue;
    CPE_PageOrganizerMgr organizer(part.pDoc, nullptr);
    // The flag is 1 for the first part that has a document, which need not be the first in the
    // list, and 0 for later ones.
    if (!organizer.Begin(&target, first ? 1 : 0))
      return 0;
    first = false;
    for (int page : part.pages)
      copied += organizer.CopyPageOut(page) ? 1 : 0;
    organizer.End();
  }
  // Stops before anything is written, so a print without copied pages leaves an existing file at
  // the path as it was.
  if (copied == 0)
    return 0;
  // Written beside the target and renamed over it, so a failed print never
  // leaves half a file under the chosen name.
  const QString finalPath = platform::ToQString(path);
  const QString partPath = finalPath + QStringLiteral(".part");
  CPDF_Creator creator(&target);
  if (!creator.Create(platform::FromQString(partPath).UTF8Encode().c_str())) {
    QFile::remove(partPath);
    return 0;
  }
  // QFile::rename does not overwrite, so an existing file has to be removed first. This waits
  // until the new file has been written in full.
  QFile::remove(finalPath);
  if (!QFile::rename(partPath, finalPath)) {
    QFile::remove(partPath);
    return 0;
  }
  return 1;
}

}  // namespace printout
