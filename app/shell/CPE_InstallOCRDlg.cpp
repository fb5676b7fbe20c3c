#include "app/shell/CPE_InstallOCRDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "api/IPDE_App.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/app_routines.h"
#include "app/core/localisation.h"
#include "app/shell/CMainFrame.h"
#include "platform/ui/qt_string.h"

namespace {

CFX_WideString Text(UINT nId, const char16_t* fallback) {
  CFX_WideString text = LoadLangString("Quillon", nId);
  return text.IsEmpty() ? CFX_WideString(fallback) : text;
}

}  // namespace

void CPE_InstallOCRDlg::WorkerLink::Post(UINT message, LPARAM lParam) const {
  platform::PostMessage(m_hDialog, message, 0, lParam);
}

void CPE_InstallOCRDlg::WorkerLink::SetStatusText(const CFX_WideString& text) {
  {
    std::lock_guard<std::mutex> lock(m_pMailbox->mutex);
    m_pMailbox->status = text;
    m_pMailbox->bStatus = 1;
  }
  Post(kWorkerNewsMessage);
}

void CPE_InstallOCRDlg::WorkerLink::SetStatusLabel(const CFX_WideString& text) {
  {
    std::lock_guard<std::mutex> lock(m_pMailbox->mutex);
    m_pMailbox->label = text;
    m_pMailbox->bLabel = 1;
  }
  Post(kWorkerNewsMessage);
}

void CPE_InstallOCRDlg::WorkerLink::SetProgressRange(int nLow, int nHigh) {
  {
    std::lock_guard<std::mutex> lock(m_pMailbox->mutex);
    m_pMailbox->nLow = nLow;
    m_pMailbox->nHigh = nHigh;
    m_pMailbox->nPos = nLow;
    m_pMailbox->bRange = 1;
    m_pMailbox->bPos = 1;
  }
  Post(kWorkerNewsMessage);
}

void CPE_InstallOCRDlg::WorkerLink::SetProgress(int nPos) {
  {
    std::lock_guard<std::mutex> lock(m_pMailbox->mutex);
    m_pMailbox->nPos = nPos;
    m_pMailbox->bPos = 1;
  }
  Post(kWorkerNewsMessage);
}

void CPE_InstallOCRDlg::WorkerLink::CompleteProgress() {
  {
    std::lock_guard<std::mutex> lock(m_pMailbox->mutex);
    m_pMailbox->nPos = m_pMailbox->nHigh;
    m_pMailbox->bPos = 1;
  }
  Post(kWorkerNewsMessage);
}

void CPE_InstallOCRDlg::WorkerLink::Finish(int bSucceeded) {
  Post(kDownloadDoneMessage, bSucceeded ? 1 : 0);
}

CPE_InstallOCRDlg::CPE_InstallOCRDlg(QWidget* pParent)
    : QDialog(pParent), m_pMailbox(std::make_shared<WorkerLink::Mailbox>()) {
  if (CPE_AppImpl* pHost = GetHostApp())
    pHost->WriteLog(u"CPE_InstallOCRDlg::OnCreate");
  setModal(false);
  setWindowTitle(platform::ToQString(Text(6711, u"Install Moudle")));
  // The body is 0xFEFEFE with near-black texts; the header band below has
  // its own colours.
  setAutoFillBackground(true);
  QPalette body = palette();
  body.setColor(QPalette::Window, QColor(0xFE, 0xFE, 0xFE));
  body.setColor(QPalette::WindowText, QColor(0x0A, 0x0A, 0x0A));
  setPalette(body);
  auto* pLayout = new QVBoxLayout(this);
  auto* pHeader = new QWidget(this);
  pHeader->setAutoFillBackground(true);
  QPalette header = pHeader->palette();
  header.setColor(QPalette::Window, QColor(0x48, 0x79, 0x90));  // 0x907948
  header.setColor(QPalette::WindowText, QColor(0xFE, 0xFE, 0xFE));
  pHeader->setPalette(header);
  auto* pHeaderLayout = new QVBoxLayout(pHeader);
  auto* pProduct = new QLabel(QStringLiteral("Folivane  "), pHeader);
  pProduct->setAlignment(Qt::AlignRight);
  QFont big = pProduct->font();
  big.setFamily(QStringLiteral("Arial"));
  big.setPointSize(24);
  pProduct->setFont(big);
  m_pVersion = new QLabel(pHeader);
  QFont small = big;
  small.setPointSize(16);
  m_pVersion->setFont(small);
  pHeaderLayout->addWidget(pProduct);
  pHeaderLayout->addWidget(m_pVersion);
  pLayout->addWidget(pHeader);
  m_pHeadline = new QLabel(QStringLiteral("Installing function module..."), this);
  m_pHeadline->setAlignment(Qt::AlignCenter);
  QFont headline = big;
  headline.setPointSize(28);
  m_pHeadline->setFont(headline);
  pLayout->addWidget(m_pHeadline);
  m_pProgress = new QProgressBar(this);
  m_pProgress->setRange(0, 100);
  m_pProgress->setValue(0);
  pLayout->addWidget(m_pProgress);
  auto* pRow = new QGridLayout();
  m_pLabel = new QLabel(QStringLiteral("Downloading:"), this);
  m_pLabel->setAlignment(Qt::AlignRight);
  m_pStatus = new QLabel(QStringLiteral("xx%d"), this);
  pRow->addWidget(m_pLabel, 0, 0);
  pRow->addWidget(m_pStatus, 0, 1);
  pLayout->addLayout(pRow);
  auto* pBackground = new QPushButton(QStringLiteral("In Background"), this);
  connect(pBackground, &QPushButton::clicked, this, [this] { hide(); });
  pLayout->addWidget(pBackground, 0, Qt::AlignRight);
  if (CPE_AppImpl* pHost = GetHostApp())
    pHost->WriteLog(u"CPE_InstallOCRDlg::OnCreate [Exit]");
}

CPE_InstallOCRDlg::~CPE_InstallOCRDlg() { ReleaseHandle(); }

BOOL CPE_InstallOCRDlg::OnInitDialog() {
  CPE_AppImpl* pHost = GetHostApp();
  if (pHost)
    pHost->WriteLog(u"CPE_InstallOCRDlg::OnInitDialog");
  const CFX_WideString label = Text(2828, u"Version:");
  CFX_WideString version = GetVersionString(FALSE);
  CFX_WideString line;
  if (GetCurrentLanguageId() == 1)
    line = version + u" " + label;
  else
    line = label + u" " + version;
  m_pVersion->setText(platform::ToQString(line));
  if (!m_bPassive)
    PostMessage(kStartDownloadMessage);
  if (pHost)
    pHost->WriteLog(u"CPE_InstallOCRDlg::OnInitDialog [Exit]");
  return TRUE;
}

CPE_InstallOCRDlg::WorkerLink CPE_InstallOCRDlg::GetWorkerLink() const {
  WorkerLink link;
  link.m_pMailbox = m_pMailbox;
  link.m_hDialog = GetSafeHwnd();
  return link;
}

CFX_WideString CPE_InstallOCRDlg::GetStatusText() const {
  return platform::FromQString(m_pStatus->text());
}

CFX_WideString CPE_InstallOCRDlg::GetVersionLine() const {
  return platform::FromQString(m_pVersion->text());
}

int CPE_InstallOCRDlg::GetProgress() const { return m_pProgress->value(); }

void CPE_InstallOCRDlg::ApplyNews() {
  std::lock_guard<std::mutex> lock(m_pMailbox->mutex);
  WorkerLink::Mailbox& box = *m_pMailbox;
  if (box.bStatus)
    m_pStatus->setText(platform::ToQString(box.status));
  if (box.bLabel)
    m_pLabel->setText(platform::ToQString(box.label));
  if (box.bRange)
    m_pProgress->setRange(box.nLow, box.nHigh);
  if (box.bPos)
    m_pProgress->setValue(box.nPos);
  box.bStatus = box.bLabel = box.bRange = box.bPos = 0;
}

LRESULT CPE_InstallOCRDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  switch (message) {
    case kStartDownloadMessage:
      if (m_pOwner)
        m_pOwner->StartOCRDownload(this);
      return 0;
    case kWorkerNewsMessage:
      ApplyNews();
      return 0;
    case kDownloadDoneMessage:
      ApplyNews();
      m_nResult = lParam ? IDOK : IDCANCEL;
      done(m_nResult);
      hide();
      if (!m_bPassive && m_pOwner)
        m_pOwner->StopOCRDownload();  // destroys this dialog
      return 0;
    default:
      return 0;
  }
}
