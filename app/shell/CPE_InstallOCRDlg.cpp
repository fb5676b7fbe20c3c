#include "app/shell/CPE_InstallOCRDlg.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPalette>
#include <QProgressBar>

#include "api/IPDE_App.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/app_routines.h"
#include "app/core/localisation.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/qt_string.h"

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
    : platform::CDialogEx(IDD, "Quillon", pParent), m_pMailbox(std::make_shared<WorkerLink::Mailbox>()) {
  if (CPE_AppImpl* pHost = GetHostApp())
    pHost->WriteLog(u"CPE_InstallOCRDlg::OnCreate");
  setModal(false);
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  QFont arial(QStringLiteral("Arial"));
  arial.setPointSize(24);
  m_pBigFont = std::make_unique<QFont>(arial);
  arial.setPointSize(16);
  m_pSmallFont = std::make_unique<QFont>(arial);
  arial.setPointSize(28);
  m_pHeadlineFont = std::make_unique<QFont>(arial);
  if (CPE_AppImpl* pHost = GetHostApp())
    pHost->WriteLog(u"CPE_InstallOCRDlg::OnCreate [Exit]");
}

CPE_InstallOCRDlg::~CPE_InstallOCRDlg() { ReleaseHandle(); }

namespace {

// Text and ground of one control.
void Paint(QWidget* pControl, const QColor& text, const QColor& ground) {
  if (!pControl)
    return;
  QPalette colours = pControl->palette();
  colours.setColor(QPalette::WindowText, text);
  colours.setColor(QPalette::Window, ground);
  pControl->setPalette(colours);
  pControl->setAutoFillBackground(true);
}

}  // namespace

BOOL CPE_InstallOCRDlg::OnInitDialog() {
  CPE_AppImpl* pHost = GetHostApp();
  if (pHost)
    pHost->WriteLog(u"CPE_InstallOCRDlg::OnInitDialog");
  platform::CDialogEx::OnInitDialog();
  AppTranslateDialog("Quillon", GetSafeHwnd(), IDD);
  // The program's own icon (the main frame's 3249), big and small.
  setWindowIcon(QApplication::windowIcon());
  // The header picture on the band colour.
  if (QLabel* pPicture = qobject_cast<QLabel*>(GetDlgItem(kHeaderPicture))) {
    const platform::ResourceModule* pModule = platform::ResourceModule::Find("Quillon");
    QImage image = pModule ? pModule->LoadImage2x(kHeaderImage) : QImage();
    if (image.isNull() && pModule)
      image = pModule->LoadImage(kHeaderImage);
    if (!image.isNull()) {
      pPicture->setPixmap(QPixmap::fromImage(image));
      pPicture->setAlignment(Qt::AlignCenter);
    }
  }
  // The header band in white on 0x907948; the body near-black on 0xFEFEFE.
  const QColor band(0x48, 0x79, 0x90);
  const QColor white(0xFE, 0xFE, 0xFE);
  const QColor ink(0x0A, 0x0A, 0x0A);
  SetBackgroundColor(0xFEFEFE);
  Paint(this, Qt::black, white);
  for (UINT id : {kHeaderBand, kProductName, kVersionLine, kHeaderPicture})
    Paint(GetDlgItem(id), white, band);
  for (UINT id : {kHeadline, kStatusLabel, kStatusText})
    Paint(GetDlgItem(id), ink, white);
  if (QWidget* pProduct = GetDlgItem(kProductName))
    pProduct->setFont(*m_pBigFont);
  if (QWidget* pVersion = GetDlgItem(kVersionLine))
    pVersion->setFont(*m_pSmallFont);
  if (QWidget* pHeadline = GetDlgItem(kHeadline))
    pHeadline->setFont(*m_pHeadlineFont);
  // The version line: label and version, the other way round in Arabic.
  const CFX_WideString label = GetDlgItemText(kVersionLine);
  const CFX_WideString version = VersionText();
  SetDlgItemText(kVersionLine, GetCurrentLanguageId() == 1 ? version + u" " + label : label + u" " + version);
  if (!m_bPassive)
    PostMessage(kStartDownloadMessage);
  if (pHost)
    pHost->WriteLog(u"CPE_InstallOCRDlg::OnInitDialog [Exit]");
  return TRUE;
}

BOOL CPE_InstallOCRDlg::OnCommand(UINT id, UINT code) {
  if (id == kBackgroundButton && code == BN_CLICKED) {
    hide();
    return TRUE;
  }
  return platform::CDialogEx::OnCommand(id, code);
}

void CPE_InstallOCRDlg::OnCancel() {
  m_nResult = IDCANCEL;
  EndDialog(IDCANCEL);
  if (!m_bPassive && m_pOwner)
    m_pOwner->StopOCRDownload();  // destroys this dialog later
}

CPE_InstallOCRDlg::WorkerLink CPE_InstallOCRDlg::GetWorkerLink() const {
  WorkerLink link;
  link.m_pMailbox = m_pMailbox;
  link.m_hDialog = GetSafeHwnd();
  return link;
}

QProgressBar* CPE_InstallOCRDlg::Progress() const {
  return qobject_cast<QProgressBar*>(GetDlgItem(kProgressBar));
}

CFX_WideString CPE_InstallOCRDlg::GetStatusText() const { return GetDlgItemText(kStatusText); }

CFX_WideString CPE_InstallOCRDlg::GetVersionLine() const { return GetDlgItemText(kVersionLine); }

int CPE_InstallOCRDlg::GetProgress() const {
  const QProgressBar* pProgress = Progress();
  return pProgress ? pProgress->value() : 0;
}

void CPE_InstallOCRDlg::ApplyNews() {
  std::lock_guard<std::mutex> lock(m_pMailbox->mutex);
  WorkerLink::Mailbox& box = *m_pMailbox;
  if (box.bStatus)
    SetDlgItemText(kStatusText, box.status);
  if (box.bLabel)
    SetDlgItemText(kStatusLabel, box.label);
  if (QProgressBar* pProgress = Progress()) {
    if (box.bRange)
      pProgress->setRange(box.nLow, box.nHigh);
    if (box.bPos)
      pProgress->setValue(box.nPos);
  }
  box.bStatus = box.bLabel = box.bRange = box.bPos = 0;
}

LRESULT CPE_InstallOCRDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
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
      EndDialog(m_nResult);
      if (!m_bPassive && m_pOwner)
        m_pOwner->StopOCRDownload();  // destroys this dialog
      return 0;
    default:
      return platform::CDialogEx::OnMessage(message, wParam, lParam);
  }
}
