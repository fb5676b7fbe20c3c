/*
 * Opens PDF files in a PreviewWindow and checks the page count, title, grabbed page image and
 * error text, then runs the program itself as a separate process. InkRatio reduces a grabbed page
 * to one number, so that a page opened but left blank does not pass. The corpus test skips itself
 * when no corpus directory is given.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "app/shell/PreviewWindow.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"
#include "testing/test_paths.h"

namespace {

// A pixel is ink when one of its channels is below 250, so near-white counts as paper. A null
// image gives 0 instead of dividing by zero.
double InkRatio(const QImage& image) {
  qint64 ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) < 250 || qGreen(p) < 250 || qBlue(p) < 250) ++ink;
    }
  }
  return image.isNull() ? 0.0 : double(ink) / (double(image.width()) * image.height());
}

}  // namespace

TEST(PreviewWindow, ShowsFirstPageOfACorpusFile) {
  const std::string corpus = fvtest::CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  PreviewWindow window;
  QString message;
  ASSERT_TRUE(window.OpenFile(QString::fromStdString(corpus + "/pdfjs/two_pages.pdf"), &message))
      << message.toStdString();
  window.show();
  EXPECT_EQ(window.PageCount(), 2);
  const QImage shot = window.PageWidget()->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // A US Letter page at 96 DPI.
  EXPECT_NEAR(shot.width(), 816, 2);
  // 11 inches at 96 DPI make 1056 pixels; up to two pixels either way pass.
  EXPECT_NEAR(shot.height(), 1056, 2);
  EXPECT_GT(InkRatio(shot), 0.0005) << "the page area is blank";
}

TEST(PreviewWindow, ShowsTheSampleDocument) {
  PreviewWindow window;
  QString message;
  const QString sample = QString::fromStdString(fvtest::SourceDir() + "/samples/welcome.pdf");
  ASSERT_TRUE(window.OpenFile(sample, &message)) << message.toStdString();
  EXPECT_EQ(window.PageCount(), 3);
  EXPECT_GT(InkRatio(window.PageWidget()->grab().toImage()), 0.01);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("welcome.pdf - Folivane"));
}

TEST(PreviewWindow, FailureMessageNamesTheFileAndTheReason) {
  fvtest::ScopedTempDir dir;
  PreviewWindow window;
  QString message;
  const QString missing = QString::fromStdString(dir.Child("missing.pdf"));
  EXPECT_FALSE(window.OpenFile(missing, &message));
  EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot open \"") + missing + "\": "))
      << message.toStdString();
  // The fixed text around the path takes 16 characters, so more than 20 extra leaves at least five
  // for the reason.
  EXPECT_GT(message.size(), missing.size() + 20) << "the reason is given";
  EXPECT_EQ(window.PageCount(), 0);
}

TEST(FolivaneProgram, PrintsVersionAndReportsUnopenableFiles) {
  auto version = fvtest::RunTool({FOLIVANE_PROGRAM, "--version"});
  EXPECT_EQ(version.status, 0);
  // rfind with start 0 can match only at the beginning, which makes this a prefix test.
  EXPECT_EQ(version.output.rfind("folivane ", 0), 0u) << version.output;

  fvtest::ScopedTempDir dir;
  const std::string missing = dir.Child("no such file.pdf");
  auto failed = fvtest::RunTool({FOLIVANE_PROGRAM, missing});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.output.find("Cannot open \"" + missing + "\""), std::string::npos)
      << failed.output;
}
