#include "app/dialogs/common/CPDE_CMDlg_FormCtrlOrderDlg.h"

#include <QListWidget>

#include "engine/doc/CPDF_FormField.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr UINT kTemplate = 2249;
constexpr UINT kFieldList = 2212;
constexpr UINT kUp = 2251;
constexpr UINT kDown = 2252;

CPDF_FormField* FieldOf(const QListWidgetItem* item) {
  return item ? static_cast<CPDF_FormField*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

}  // namespace

CPDE_CMDlg_FormCtrlOrderDlg::CPDE_CMDlg_FormCtrlOrderDlg(IPDE_App* pApp, QWidget* parent,
                                                         const PDE_FormFieldArray& fields)
    : platform::CDialogEx(kTemplate, "Quillon", parent), m_Order(fields), m_pApp(pApp), m_Initial(fields) {}

QListWidget* CPDE_CMDlg_FormCtrlOrderDlg::List() const {
  return qobject_cast<QListWidget*>(GetDlgItem(kFieldList));
}

BOOL CPDE_CMDlg_FormCtrlOrderDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  QListWidget* list = List();
  if (!list) return TRUE;
  for (int i = 0; i < m_Order.GetSize(); ++i) {
    CPDF_FormField* field = m_Order.GetAt(i);
    auto* item = new QListWidgetItem(field ? platform::ToQString(field->GetFullName()) : QString());
    item->setData(Qt::UserRole, QVariant::fromValue<void*>(field));
    list->addItem(item);
  }
  if (list->count() > 0) list->setCurrentRow(0);
  EnableDlgItem(IDOK, FALSE);
  UpdateButtons();
  return TRUE;
}

void CPDE_CMDlg_FormCtrlOrderDlg::UpdateButtons() {
  QListWidget* list = List();
  const int count = list ? list->count() : 0;
  const int row = list ? list->currentRow() : -1;
  EnableDlgItem(kUp, count > 0 && row != 0);
  EnableDlgItem(kDown, count > 0 && row != count - 1);
}

bool CPDE_CMDlg_FormCtrlOrderDlg::OrderDiffers() const {
  QListWidget* list = List();
  if (!list || m_Initial.IsEmpty() || list->count() == 0 || list->count() != m_Initial.GetSize())
    return false;
  for (int i = 0; i < list->count(); ++i)
    if (FieldOf(list->item(i)) != m_Initial.GetAt(i)) return true;
  return false;
}

void CPDE_CMDlg_FormCtrlOrderDlg::Move(int delta) {
  QListWidget* list = List();
  if (!list) return;
  const int row = list->currentRow();
  const int target = row + delta;
  if (row < 0 || target < 0 || target >= list->count()) return;
  QListWidgetItem* item = list->takeItem(row);
  list->insertItem(target, item);
  list->setCurrentRow(target);
  EnableDlgItem(IDOK, OrderDiffers());
  UpdateButtons();
}

BOOL CPDE_CMDlg_FormCtrlOrderDlg::OnCommand(UINT id, UINT code) {
  if (id == kUp && code == BN_CLICKED) {
    Move(-1);
    return TRUE;
  }
  if (id == kDown && code == BN_CLICKED) {
    Move(1);
    return TRUE;
  }
  if (id == kFieldList && code == platform::LBN_SELCHANGE) {
    UpdateButtons();
    return TRUE;
  }
  return platform::CDialogEx::OnCommand(id, code);
}

void CPDE_CMDlg_FormCtrlOrderDlg::OnOK() {
  QListWidget* list = List();
  m_Order.RemoveAll();
  for (int i = 0; list && i < list->count(); ++i) m_Order.Add(FieldOf(list->item(i)));
  EndDialog(IDOK);
}
