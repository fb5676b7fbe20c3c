#include "security/sign/CSG_BasePreDlg.h"

#include <QKeyEvent>
#include <QListWidget>

#include "api/IPDE_App.h"
#include "api/IReader_UIMgr.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_handles.h"
#include "security/sign/CSG_CfgStyleDlg.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SigStyleData.h"
#include "security/sign/CSG_SignatureF.h"

namespace {

constexpr UINT kOpenWithCheck = 20184;
constexpr UINT kInstantlySign = 20230;
constexpr UINT kNameSigned = 20265;
constexpr UINT kStyleList = 20236;
constexpr UINT kNew = 20232;
constexpr UINT kDuplicate = 20233;
constexpr UINT kDelete = 20234;
constexpr UINT kEdit = 20235;

}  // namespace

CSG_BasePreDlg::CSG_BasePreDlg(CSG_Module* pModule)
    : CPDE_DialogEx(kTemplate, nullptr, pModule ? pModule->GetApp() : nullptr, nullptr, "Quillon", TRUE, FALSE,
                    TRUE),
      m_pModule(pModule) {}

CSG_BasePreDlg::~CSG_BasePreDlg() { delete m_pStyles; }

void CSG_BasePreDlg::OnCreatePage(HWND hParent) {
  QWidget* pParent = platform::GetHandleWidget(hParent);
  if (!pParent) return;
  if (IsCreated()) {
    // Shown again: in this dialog, with the settings as they are now.
    setParent(pParent);
    Reload();
  } else if (!CreateAsChild(pParent)) {
    return;
  }
  IPDE_App* pApp = GetApp();
  if (IReader_UIMgr* pUI = pApp ? pApp->GetUIMgr() : nullptr)
    pUI->AddPreferencePage(hParent, GetWindowText(), reinterpret_cast<void*>(GetSafeHwnd()));
}

void CSG_BasePreDlg::OnDestroyPage() {
  if (IsCreated()) {
    // The page leaves the dialog before the dialog goes.
    hide();
    setParent(nullptr);
  }
  delete m_pStyles;
  m_pStyles = nullptr;
  m_bStylesChanged = 0;
}

void CSG_BasePreDlg::OnOK() {
  if (!m_pModule || !IsCreated()) return;
  m_pModule->SetOpenWithCheck(m_bOpenWithCheck);
  m_pModule->SetInstantlySign(m_bInstantlySign);
  m_pModule->SetNameSigned(m_bNameSigned);
  // Only the page's own edits are written: a file it could not read stays.
  if (m_pStyles && m_bStylesChanged) m_pStyles->Save();
  m_bStylesChanged = 0;
}

void CSG_BasePreDlg::OnCancel() {}

BOOL CSG_BasePreDlg::OnInitDialog() {
  CPDE_DialogEx::OnInitDialog();
  Reload();
  return TRUE;
}

void CSG_BasePreDlg::Reload() {
  if (m_pModule) {
    m_bOpenWithCheck = m_pModule->GetOpenWithCheck();
    m_bInstantlySign = m_pModule->GetInstantlySign();
    m_bNameSigned = m_pModule->GetNameSigned();
  }
  CheckDlgButton(kOpenWithCheck, m_bOpenWithCheck);
  CheckDlgButton(kInstantlySign, m_bInstantlySign);
  CheckDlgButton(kNameSigned, m_bNameSigned);
  delete m_pStyles;
  m_pStyles = new CSG_SigStyleData(m_pModule);
  m_bStylesChanged = 0;
  m_bStylesRead = m_pStyles->Load();
  FillStyleList(0);
}

QListWidget* CSG_BasePreDlg::StyleList() const { return qobject_cast<QListWidget*>(GetDlgItem(kStyleList)); }

void CSG_BasePreDlg::FillStyleList(int select) {
  QListWidget* pList = StyleList();
  if (!pList || !m_pStyles) return;
  pList->clear();
  for (int i = 0; i < m_pStyles->GetCount(); ++i) {
    SigAppearanceStyle* pStyle = m_pStyles->GetItem(i);
    auto* item = new QListWidgetItem(platform::ToQString(pStyle->title), pList);
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(pStyle)));
  }
  if (pList->count() > 0) pList->setCurrentRow(std::clamp(select, 0, pList->count() - 1));
  UpdateStyleButtons();
}

void CSG_BasePreDlg::UpdateStyleButtons() {
  const bool any = m_pStyles && m_pStyles->GetCount() > 0;
  for (UINT id : {kEdit, kDuplicate, kDelete}) EnableDlgItem(id, any);
}

int CSG_BasePreDlg::SelectedIndex() const {
  QListWidget* pList = StyleList();
  return pList && m_pStyles ? std::min(pList->currentRow(), m_pStyles->GetCount() - 1) : -1;
}

int CSG_BasePreDlg::RunStyleDialog(SigAppearanceStyle* pStyle) {
  CSG_CfgStyleDlg dialog(m_pStyles, m_pModule, this);
  dialog.SetStyle(pStyle);
  return dialog.DoModal();
}

void CSG_BasePreDlg::OnNewStyle(const SigAppearanceStyle* pCopyOf) {
  if (!m_pStyles) return;
  SigAppearanceStyle* pStyle = m_pStyles->NewStyle();
  // A duplicate keeps the original's title: the dialog asks for a new one.
  if (pCopyOf) pStyle->CopyFrom(*pCopyOf);
  if (RunStyleDialog(pStyle) == IDOK) {
    m_bStylesChanged = 1;
    FillStyleList(m_pStyles->GetCount() - 1);
  } else {
    m_pStyles->DiscardLastStyle();
  }
}

BOOL CSG_BasePreDlg::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return CPDE_DialogEx::OnCommand(id, code);
  const int on = IsDlgButtonChecked(id) == platform::BST_CHECKED ? 1 : 0;
  const int index = SelectedIndex();
  SigAppearanceStyle* pSelected = index >= 0 ? m_pStyles->GetItem(index) : nullptr;
  switch (id) {
    case kOpenWithCheck:
      m_bOpenWithCheck = on;
      return TRUE;
    case kInstantlySign:
      m_bInstantlySign = on;
      return TRUE;
    case kNameSigned:
      m_bNameSigned = on;
      return TRUE;
    case kNew:
      OnNewStyle(nullptr);
      return TRUE;
    case kDuplicate:
      if (pSelected) OnNewStyle(pSelected);
      return TRUE;
    case kEdit:
      if (pSelected && RunStyleDialog(pSelected) == IDOK) {
        m_bStylesChanged = 1;
        FillStyleList(index);
      }
      return TRUE;
    case kDelete:
      if (pSelected) {
        m_pStyles->RemoveStyle(index);
        m_bStylesChanged = 1;
        FillStyleList(index);
      }
      return TRUE;
    default:
      return CPDE_DialogEx::OnCommand(id, code);
  }
}

void CSG_BasePreDlg::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape typed in the page close nothing.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  CPDE_DialogEx::keyPressEvent(event);
}
