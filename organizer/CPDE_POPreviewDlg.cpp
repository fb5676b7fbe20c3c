#include "organizer/CPDE_POPreviewDlg.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_RegistryManager.h"
#include "app/dialogs/common/CPDE_CMDlg_NumberSpinEdit.h"
#include "organizer/CPDE_POPreviewer.h"
#include "organizer/host_images.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT_PTR kPreviewTimer = 0;
constexpr UINT kPreviewDelayMs = 40;
constexpr UINT kNoteImage = 309;
const char16_t kSection[] = u"PageOrganizer";

}  // namespace

CPDE_POPreviewDlg::CPDE_POPreviewDlg(UINT templateId, IPDE_App* pApp, PreviewIds ids)
    : CPDE_PODlg(templateId, pApp), m_nPreviewPage(CurrentPageIndex(m_pDocument) + 1), m_Ids(std::move(ids)) {
  UsePageScrollBar(m_Ids.scrollBar, &m_pScroll, [this](int nCode, int nPos) { OnVScroll(nCode, nPos); });
}

CPDE_POPreviewDlg::~CPDE_POPreviewDlg() = default;

int CPDE_POPreviewDlg::PreviewPageCount() const { return m_pDocument ? m_pDocument->GetPageCount() : 0; }

BOOL CPDE_POPreviewDlg::OnInitDialog() {
  CPDE_PODlg::OnInitDialog();
  const int count = PreviewPageCount();
  const int n = count > 0 ? count : 1;
  if (m_nPreviewPage > n)
    m_nPreviewPage = n;
  m_pPreviewEdit = CreateSpinEdit(m_Ids.pageEditPlace, 0, 1, n, m_nPreviewPage, m_Ids.pageEditWiden);
  if (QWidget* pStatic = GetDlgItem(m_Ids.previewStatic)) {
    pStatic->installEventFilter(this);
    m_pPreview = std::make_unique<CPDE_POPreviewer>(m_pApp, 0, 0, pStatic->width(), pStatic->height());
    m_pPreview->SetPage(m_nPreviewPage);
  }
  for (UINT id : m_Ids.countStatics)
    SetDlgItemInt(id, count);
  if (m_pScroll) {
    m_pScroll->setRange(1, n);
    m_pScroll->setPageStep(1);
    m_pScroll->setValue(m_nPreviewPage);
    m_pScroll->setEnabled(n > 1);
  }
  m_CheckRect = GetDlgItemRect(m_Ids.checkBox);
  m_OKRect = GetDlgItemRect(IDOK);
  m_CancelRect = GetDlgItemRect(IDCANCEL);
  m_FullSize = size();
  IReader_RegistryManager* pStore = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  const int bShow = pStore ? pStore->GetInt(kSection, m_Ids.setting, 0) : 0;
  CheckDlgButton(m_Ids.checkBox, bShow ? platform::BST_CHECKED : platform::BST_UNCHECKED);
  OnShowPreview();
  return TRUE;
}

void CPDE_POPreviewDlg::OnShowPreview() {
  const bool bShow = IsDlgButtonChecked(m_Ids.checkBox) == platform::BST_CHECKED;
  if (IReader_RegistryManager* pStore = m_pApp ? m_pApp->GetRegistryManager() : nullptr)
    pStore->WriteInt(kSection, m_Ids.setting, bShow ? 1 : 0);
  std::vector<QWidget*> block;
  for (UINT id : m_Ids.blockStatics)
    block.push_back(GetDlgItem(id));
  block.push_back(GetDlgItem(m_Ids.previewStatic));
  block.push_back(m_pPreviewEdit.get());
  for (QWidget* pWidget : block) {
    if (pWidget)
      pWidget->setVisible(bShow);
  }
  // The swap dialog shows its (then disabled) bar with the block; the
  // others only when there is a page to scroll to.
  if (m_pScroll)
    m_pScroll->setVisible(bShow && (m_Ids.vertical || PreviewPageCount() > 1));
  auto place = [this](UINT id, const QRect& rect) { MoveDlgItem(id, rect); };
  if (bShow) {
    place(m_Ids.checkBox, m_CheckRect);
    place(IDOK, m_OKRect);
    place(IDCANCEL, m_CancelRect);
    resize(m_FullSize);
    return;
  }
  QWidget* pPreview = GetDlgItem(m_Ids.previewStatic);
  if (m_Ids.vertical) {
    // The check box takes the preview's place, the buttons follow it.
    const int top = pPreview ? pPreview->y() : m_CheckRect.y();
    place(m_Ids.checkBox, QRect(m_CheckRect.x(), top, m_CheckRect.width(), m_CheckRect.height()));
    const int buttonTop = top + m_CheckRect.height() + 5;
    place(IDOK, QRect(m_OKRect.x(), buttonTop, m_OKRect.width(), m_OKRect.height()));
    place(IDCANCEL, QRect(m_CancelRect.x(), buttonTop, m_CancelRect.width(), m_CancelRect.height()));
    resize(m_FullSize.width(), buttonTop + 2 * m_OKRect.height());
    return;
  }
  // Cancel ends at the right edge of the left group; the dialog with it.
  const QRect group = GetDlgItemRect(m_Ids.leftGroup);
  const int right = group.right() + 1;
  const int shift = m_CancelRect.right() + 1 - right;
  const int rise = m_Ids.buttonsToCheckRow ? m_OKRect.center().y() - m_CheckRect.center().y() : 0;
  place(IDOK, m_OKRect.translated(-shift, -rise));
  place(IDCANCEL, m_CancelRect.translated(-shift, -rise));
  resize(right + group.left(), m_FullSize.height());
}

BOOL CPDE_POPreviewDlg::OnCommand(UINT id, UINT code) {
  if (id == m_Ids.checkBox && code == BN_CLICKED) {
    OnShowPreview();
    return TRUE;
  }
  return CPDE_PODlg::OnCommand(id, code);
}

LRESULT CPDE_POPreviewDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kNumberSpinEditChanged && m_pPreviewEdit &&
      wParam == reinterpret_cast<WPARAM>(m_pPreviewEdit->GetSafeHwnd())) {
    OnPreviewPageChanged();
    return 0;
  }
  return CPDE_PODlg::OnMessage(message, wParam, lParam);
}

void CPDE_POPreviewDlg::OnPreviewPageChanged() {
  m_nPreviewPage = SpinValue(m_pPreviewEdit.get(), m_nPreviewPage);
  KillTimer(kPreviewTimer);
  SetTimer(kPreviewTimer, kPreviewDelayMs);
  if (m_Ids.thumbAtOnce && m_pScroll && m_pScroll->value() != m_nPreviewPage) {
    const QSignalBlocker quiet(m_pScroll);
    m_pScroll->setValue(m_nPreviewPage);
  }
}

void CPDE_POPreviewDlg::OnTimer(UINT_PTR id) {
  if (id != kPreviewTimer) {
    CPDE_PODlg::OnTimer(id);
    return;
  }
  KillTimer(kPreviewTimer);
  if (m_pScroll && m_pScroll->value() != m_nPreviewPage) {
    const QSignalBlocker quiet(m_pScroll);
    m_pScroll->setValue(m_nPreviewPage);
  }
  if (m_pPreview)
    m_pPreview->SetPage(m_nPreviewPage);
  if (QWidget* pStatic = GetDlgItem(m_Ids.previewStatic))
    pStatic->update();
}

void CPDE_POPreviewDlg::OnVScroll(int nCode, int nPos) {
  const int page = ScrolledPage(nCode, nPos, m_nPreviewPage, PreviewPageCount());
  if (page <= 0)
    return;
  if (nCode == SB_THUMBTRACK) {
    m_nPreviewPage = nPos;
    if (m_pPreviewEdit)
      m_pPreviewEdit->SetValue(nPos, 1);
    return;
  }
  if (!m_pPreviewEdit || page == SpinValue(m_pPreviewEdit.get(), 0))
    return;
  if (m_pScroll) {
    const QSignalBlocker quiet(m_pScroll);
    m_pScroll->setValue(page);
  }
  m_pPreviewEdit->SetValue(page, 1);
}

void CPDE_POPreviewDlg::DrawNoteImage(UINT nStaticId) {
  m_nNoteImageStatic = nStaticId;
  if (QWidget* pStatic = GetDlgItem(nStaticId))
    pStatic->installEventFilter(this);
}

bool CPDE_POPreviewDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint) {
    QWidget* pPreview = GetDlgItem(m_Ids.previewStatic);
    if (watched == pPreview && m_pPreview) {
      QPainter painter(pPreview);
      m_pPreview->Draw(&painter, palette().color(QPalette::Window), true);
      return true;
    }
    QWidget* pNote = m_nNoteImageStatic ? GetDlgItem(m_nNoteImageStatic) : nullptr;
    if (watched == pNote) {
      QPainter painter(pNote);
      DrawHostImage(m_pApp, kNoteImage, &painter, QRect(0, 0, 24, 24).intersected(pNote->rect()));
      return true;
    }
  }
  return CPDE_PODlg::eventFilter(watched, event);
}
