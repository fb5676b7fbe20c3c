#include "app/dialogs/common/CGW_ShowHideField.h"

#include <QListWidget>

#include "app/dialogs/common/form_field_list.h"
#include "engine/doc/CPDF_FormField.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr UINT kTemplate = 2210;
constexpr UINT kList = 2212;
constexpr UINT kShow = 2213;
constexpr UINT kHide = 2214;

}  // namespace

CGW_ShowHideField::CGW_ShowHideField(IPDE_App* pApp, QWidget* parent, IPDE_PEDocument* pDoc,
                                     int bShow, CPDF_FormField* pField)
    : platform::CDialogEx(kTemplate, "Quillon", parent),
      m_bShow(bShow),
      m_pField(pField),
      m_pApp(pApp),
      m_pDoc(pDoc) {}

QListWidget* CGW_ShowHideField::GetList() const { return qobject_cast<QListWidget*>(GetDlgItem(kList)); }

BOOL CGW_ShowHideField::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  QListWidget* list = GetList();
  if (list) {
    list->setFocus();
    PDE_FormFieldArray fields;
    CollectSortedFormFields(m_pDoc, fields);
    int selected = -1;
    for (int i = 0; i < fields.GetSize(); ++i) {
      CPDF_FormField* field = fields.GetAt(i);
      auto* item = new QListWidgetItem(platform::ToQString(field->GetFullName()));
      item->setData(Qt::UserRole, QVariant::fromValue<void*>(field));
      list->addItem(item);
      if (field == m_pField && selected < 0) selected = i;
    }
    if (selected < 0 && list->count() > 0) selected = 0;
    list->setCurrentRow(selected);
  }
  CheckRadioButton(kShow, kHide, m_bShow ? kShow : kHide);
  EnableDlgItem(IDOK, list && list->currentRow() >= 0);
  return FALSE;
}

BOOL CGW_ShowHideField::OnCommand(UINT id, UINT code) {
  if (id == kList && code == platform::LBN_SELCHANGE) {
    QListWidget* list = GetList();
    EnableDlgItem(IDOK, list && list->currentRow() >= 0);
    return TRUE;
  }
  return platform::CDialogEx::OnCommand(id, code);
}

void CGW_ShowHideField::OnOK() {
  QListWidget* list = GetList();
  QListWidgetItem* item = list ? list->currentItem() : nullptr;
  if (!item) return;
  m_bShow = IsDlgButtonChecked(kShow) == platform::BST_CHECKED ? 1 : 0;
  m_pField = static_cast<CPDF_FormField*>(item->data(Qt::UserRole).value<void*>());
  EndDialog(IDOK);
}
