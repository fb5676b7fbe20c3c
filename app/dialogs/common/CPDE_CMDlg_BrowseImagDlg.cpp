/*
 * Lets the user choose an image file and previews it inside the dialog. The path in m_Path is the
 * shared state: Browse writes it, the sample box reads it through a pointer whenever it paints,
 * and OnOK fills it a last time from the path edit. The preview therefore needs no message of its
 * own, only a repaint after the path changes.
 */
#include "app/dialogs/common/CPDE_CMDlg_BrowseImagDlg.h"

#include <QFrame>
#include <QImageReader>
#include <QPainter>

#include "app/dialogs/common/CPDE_CMDlg_FileDlg.h"
#include "app/dialogs/common/cmdlg_routines.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr UINT kTemplate = 2168;
constexpr UINT kPathEdit = 2170;
constexpr UINT kBrowse = 2171;
constexpr UINT kSample = 2173;

// The black-framed box that shows the chosen image.
class SampleBox : public QFrame {
 public:
  // Keeps only a pointer to the path, so the string must outlive the box.
  SampleBox(QWidget* parent, const CFX_WideString* path) : QFrame(parent), path_(path) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    if (!path_ || path_->IsEmpty()) return;
    // The file is decoded again on each paint; an unreadable one leaves just the frame.
    QImageReader reader(platform::ToQString(*path_));
    const QImage image = reader.read();
    if (image.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(CPDE_CMDlg_BrowseImagDlg::SampleRect(image.size(), size()), image);
  }

 private:
  const CFX_WideString* path_;
};

}  // namespace

CPDE_CMDlg_BrowseImagDlg::CPDE_CMDlg_BrowseImagDlg(IPDE_App* pApp, QWidget* parent)
    : platform::CDialogEx(kTemplate, "Quillon", parent), m_pApp(pApp) {
  SetControlFactory(kSample, [this](QWidget* dialog, const platform::DialogItemTemplate&) -> QWidget* {
    return new SampleBox(dialog, &m_Path);
  });
}

QRect CPDE_CMDlg_BrowseImagDlg::SampleRect(const QSize& image, const QSize& box) {
  const int w = box.width();
  const int h = box.height();
  const int imageW = image.width();
  const int imageH = image.height();
  if (imageW <= 0 || imageH <= 0) return QRect();
  // A 400x100 image in a 100x50 box first gets height 50 and width 200. That is too wide, so the
  // width becomes 100 and the height 100 * 100 / 400 = 25, placed at (0, 12).
  int targetH = std::min(h, imageH);
  const float ratio = static_cast<float>(imageW) / static_cast<float>(imageH);
  int targetW = static_cast<int>(static_cast<float>(targetH) * ratio);
  if (targetW > w) {
    targetW = w;
    targetH = static_cast<int>(static_cast<int64_t>(w) * imageH / imageW);
  }
  return QRect((w - targetW) / 2, (h - targetH) / 2, targetW, targetH);
}

CFX_WideString CPDE_CMDlg_BrowseImagDlg::GetImageFilter() const {
  CFX_WideString filter = cmdlg::LoadText(m_pApp, 6396);
  filter.Remove(u'\r');
  filter.Remove(u'\n');
  return filter;
}

void CPDE_CMDlg_BrowseImagDlg::Browse() {
  CPDE_CMDlg_FileDlg dialog(TRUE, CFX_WideString(), CFX_WideString(),
                            OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, GetImageFilter(), this);
  // Drops the callback set by the constructor, so OnTypeChange does not run for this dialog.
  dialog.m_ofn.typeChanged = nullptr;
  if (dialog.DoModal() != IDOK) return;
  m_Path = dialog.GetPathName();
  SetDlgItemText(kPathEdit, m_Path);
  update();
  if (QWidget* sample = GetDlgItem(kSample)) sample->update();
  EnableDlgItem(IDOK, TRUE);
}

BOOL CPDE_CMDlg_BrowseImagDlg::OnCommand(UINT id, UINT code) {
  if (id == kBrowse && code == BN_CLICKED) {
    Browse();
    return TRUE;
  }
  return platform::CDialogEx::OnCommand(id, code);
}

void CPDE_CMDlg_BrowseImagDlg::OnOK() {
  // The text in the edit at this moment wins over the path Browse stored.
  m_Path = GetDlgItemText(kPathEdit);
  EndDialog(IDOK);
}
