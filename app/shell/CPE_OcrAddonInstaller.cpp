#include "app/shell/CPE_OcrAddonInstaller.h"

#include <chrono>

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "api/IPDE_App.h"
#include "api/IReader_UIMgr.h"
#include "app/core/log_file.h"
#include "app/shell/elevation.h"

namespace {

QString ToQString(const CFX_WideString& text) {
  return QString::fromUtf8(text.UTF8Encode().c_str());
}

}  // namespace

CPE_OcrInstallDlg::CPE_OcrInstallDlg(QWidget* pParent) : QDialog(pParent) {
  setObjectName(QStringLiteral("OcrInstallDialog"));
  setWindowTitle(QStringLiteral("OCR Add-on"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("The text recognition add-on is being installed."), this));
  auto* row = new QHBoxLayout;
  m_pCaption = new QLabel(QStringLiteral("Downloading:"), this);
  m_pStatus = new QLabel(this);
  m_pStatus->setMinimumWidth(260);
  row->addWidget(m_pCaption);
  row->addWidget(m_pStatus, 1);
  layout->addLayout(row);
  m_pProgress = new QProgressBar(this);
  m_pProgress->setTextVisible(false);
  layout->addWidget(m_pProgress);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* background = new QPushButton(QStringLiteral("In Background"), this);
  background->setObjectName(QStringLiteral("InBackground"));
  connect(background, &QPushButton::clicked, this, &QWidget::hide);
  buttons->addWidget(background);
  layout->addLayout(buttons);
}

QString CPE_OcrInstallDlg::GetStatusText() const { return m_pStatus->text(); }
QString CPE_OcrInstallDlg::GetCaptionText() const { return m_pCaption->text(); }
int CPE_OcrInstallDlg::GetProgress() const { return m_pProgress->value(); }
int CPE_OcrInstallDlg::GetProgressMax() const { return m_pProgress->maximum(); }

CPE_OcrAddonInstaller::CPE_OcrAddonInstaller(QWidget* pFrame) : QObject(pFrame), m_pFrame(pFrame) {}

CPE_OcrAddonInstaller::~CPE_OcrAddonInstaller() {
  StopOCRInstallThread();
  delete m_pDialog.data();
}

void CPE_OcrAddonInstaller::OnOcrCommand(IPDE_App* pHost) {
  if (CheckOCRAddons()) {
    if (pHost) {
      if (IReader_UIMgr* pUIMgr = pHost->GetUIMgr())
        pUIMgr->ShowTaskPanePage("OCR", 1);
      pHost->SetCurrentToolByName("Hand", 0);
    }
    return;
  }
  ShowInstallDialog();
}

void CPE_OcrAddonInstaller::ShowInstallDialog() {
  const bool created = !m_pDialog;
  if (created) {
    m_pDialog = new CPE_OcrInstallDlg(m_pFrame);
    // Closing the dialog stops the download; "In Background" only hides it.
    connect(m_pDialog.data(), &QDialog::rejected, this, [this] {
      StopOCRInstallThread();
      if (m_pDialog)
        m_pDialog->deleteLater();
    });
  }
  m_pDialog->show();
  if (m_pFrame) {
    const QPoint centre = m_pFrame->geometry().center();
    m_pDialog->move(centre - m_pDialog->rect().center());
  }
  if (created)
    QMetaObject::invokeMethod(this, [this] { StartOCRInstallThread(); }, Qt::QueuedConnection);
}

OcrDownloadSink CPE_OcrAddonInstaller::MakeSink() {
  // Every update is posted: the dialog may be gone by the time it arrives,
  // and then the post is dropped with it.
  QPointer<CPE_OcrInstallDlg> dialog = m_pDialog;
  QPointer<CPE_OcrAddonInstaller> self = this;
  auto post = [dialog](auto fn) {
    if (dialog)
      QMetaObject::invokeMethod(dialog.data(), [dialog, fn] { if (dialog) fn(dialog.data()); },
                                Qt::QueuedConnection);
  };
  OcrDownloadSink sink;
  sink.status = [post](const CFX_WideString& text) {
    const QString q = ToQString(text);
    post([q](CPE_OcrInstallDlg* d) { d->m_pStatus->setText(q); });
  };
  sink.caption = [post](const CFX_WideString& text) {
    const QString q = ToQString(text).trimmed();
    post([q](CPE_OcrInstallDlg* d) { d->m_pCaption->setText(q); });
  };
  sink.range = [post](int nLow, int nHigh) {
    post([nLow, nHigh](CPE_OcrInstallDlg* d) { d->m_pProgress->setRange(nLow, nHigh); });
  };
  sink.pos = [post](int nPos) { post([nPos](CPE_OcrInstallDlg* d) { d->m_pProgress->setValue(nPos); }); };
  sink.complete = [post] {
    post([](CPE_OcrInstallDlg* d) { d->m_pProgress->setValue(d->m_pProgress->maximum()); });
  };
  sink.finish = [self](int bSucceeded) {
    QMetaObject::invokeMethod(self.data(), [self, bSucceeded] { if (self) self->OnDialogFinished(bSucceeded); },
                              Qt::QueuedConnection);
  };
  sink.packageReady = [self] {
    // The unpacking copy starts with the user's own rights.
    QMetaObject::invokeMethod(self.data(), [] { RunAsAdmin({"-unzipocr"}, 1); }, Qt::QueuedConnection);
  };
  sink.messageBox = [post](const CFX_WideString& text) {
    const QString q = ToQString(text);
    post([q](CPE_OcrInstallDlg* d) { QMessageBox::warning(d, QStringLiteral("Folivane"), q); });
  };
  return sink;
}

void CPE_OcrAddonInstaller::StartOCRInstallThread() {
  if (!m_pDialog || IsRunning())
    return;
  if (m_pThread)
    StopOCRInstallThread();
  m_pStop = std::make_shared<std::atomic<bool>>(false);
  m_pDone = std::make_shared<std::atomic<bool>>(false);
  OcrDownloadOptions options = m_Options;
  const std::string url = m_Url.empty() ? ReadOcrDownloadUrl() : m_Url;
  m_pThread = std::make_unique<std::thread>(
      [sink = MakeSink(), url, options, stop = m_pStop, done = m_pDone, this]() mutable {
        options.stop = stop.get();
        m_nLastResult.store(gDoOCRDownloandAndInstallThreadProc(sink, url, options));
        done->store(true);
      });
}

void CPE_OcrAddonInstaller::StopOCRInstallThread() {
  if (!m_pThread)
    return;
  m_pStop->store(true);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kJoinTimeoutMs);
  while (!m_pDone->load() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!m_pDone->load())
    WriteLogLine(u"The OCR download did not stop in time; its transfer is aborted.");
  // The flag aborts the transfer at libcurl's next progress check, so the
  // join ends shortly after.
  m_pThread->join();
  m_pThread.reset();
}

void CPE_OcrAddonInstaller::OnDialogFinished(int bSucceeded) {
  StopOCRInstallThread();
  if (m_pDialog) {
    if (bSucceeded)
      m_pDialog->accept();
    m_pDialog->deleteLater();
    m_pDialog = nullptr;
  }
}
