#pragma once

#include <QMainWindow>

#include <memory>

class QLabel;
class QScrollArea;

namespace engine {
class PreviewDocument;
}

// The first viewer window: shows the first page of a PDF document, scrollable.
class PreviewWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit PreviewWindow(QWidget* parent = nullptr);
  ~PreviewWindow() override;

  // Opens a PDF and shows its first page. On failure returns false and a
  // message naming the file and the reason.
  bool OpenFile(const QString& path, QString* message);

  // Resolution the page is rendered at (screen dots per inch at 100 % zoom).
  void SetDpi(float dpi) { dpi_ = dpi; }

  // The widget that shows the page.
  QWidget* PageWidget() const;
  int PageCount() const;

 private:
  std::unique_ptr<engine::PreviewDocument> document_;
  QScrollArea* scroll_ = nullptr;
  QLabel* page_ = nullptr;
  float dpi_ = 96.0f;
};
