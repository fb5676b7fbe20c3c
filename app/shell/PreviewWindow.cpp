/*
 * Shows the first page of a PDF as a pixmap on a label inside a scroll area. OpenFile opens the
 * document, renders page 0 at the current resolution and then replaces the shown page. Both steps
 * that can fail come before the first change to the window, so a failed open leaves the earlier
 * page and document in place.
 */
#include "app/shell/PreviewWindow.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QStatusBar>

#include "engine/pdf/PreviewDocument.h"

PreviewWindow::PreviewWindow(QWidget* parent) : QMainWindow(parent) {
  scroll_ = new QScrollArea(this);
  scroll_->setBackgroundRole(QPalette::Dark);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  page_ = new QLabel(scroll_);
  page_->setAlignment(Qt::AlignCenter);
  // The scroll area does not resize its widget by default, so the label keeps the size OpenFile
  // gives it.
  scroll_->setWidget(page_);
  setCentralWidget(scroll_);
  setWindowTitle(QStringLiteral("Folivane"));
  resize(900, 1000);
}

PreviewWindow::~PreviewWindow() = default;

bool PreviewWindow::OpenFile(const QString& path, QString* message) {
  auto fail = [&](const std::string& reason) {
    if (message) {
      *message = QStringLiteral("Cannot open \"%1\": %2.").arg(path, QString::fromStdString(reason));
    }
    return false;
  };
  std::string error;
  auto document = engine::PreviewDocument::Open(path.toStdString(), std::string(), &error);
  if (!document) return fail(error);

  engine::RenderedPage rendered;
  if (!document->RenderPage(0, dpi_, &rendered, &error)) return fail(error);

  // The rendered pixels are B, G, R, A in memory: Qt's ARGB32 on this machine.
  QImage image(rendered.pixels.data(), rendered.width, rendered.height, rendered.stride,
               QImage::Format_ARGB32);
  // The QImage only borrows rendered.pixels, which end with this call; the copy owns its pixels.
  page_->setPixmap(QPixmap::fromImage(image.copy()));
  page_->resize(rendered.width, rendered.height);
  // Replaces and frees the previous document, after the last failure return.
  document_ = std::move(document);

  setWindowTitle(QStringLiteral("%1 - Folivane").arg(QFileInfo(path).fileName()));
  statusBar()->showMessage(QStringLiteral("Page 1 of %1").arg(document_->CountPages()));
  return true;
}

QWidget* PreviewWindow::PageWidget() const { return page_; }

int PreviewWindow::PageCount() const { return document_ ? document_->CountPages() : 0; }
