#include "app/dialogs/common/CGW_ResetForm.h"

#include <QTreeWidget>

#include "app/dialogs/common/form_field_list.h"
#include "engine/doc/CPDF_FormField.h"

namespace {

constexpr UINT kTemplate = 2198;
constexpr UINT kTree = 2200;
constexpr UINT kSelectAll = 2201;
constexpr UINT kDeselectAll = 2202;

}  // namespace

CGW_ResetForm::CGW_ResetForm(IPDE_App* pApp, QWidget* parent, IPDE_PEDocument* pDoc, int bAllFields,
                             const PDE_FormFieldArray& fields)
    : platform::CDialogEx(kTemplate, "Quillon", parent),
      m_bAllFields(bAllFields),
      m_Fields(fields),
      m_pApp(pApp),
      m_pDoc(pDoc) {}

QTreeWidget* CGW_ResetForm::GetTree() const { return qobject_cast<QTreeWidget*>(GetDlgItem(kTree)); }

BOOL CGW_ResetForm::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  QTreeWidget* tree = GetTree();
  PDE_FormFieldArray all;
  CollectSortedFormFields(m_pDoc, all);
  PDE_FormFieldArray candidates;
  for (int i = 0; i < all.GetSize(); ++i)
    if (all.GetAt(i)->GetFieldType() != FIELDTYPE_PUSHBUTTON) candidates.Add(all.GetAt(i));
  form_tree::Fill(tree, candidates, m_bAllFields != 0, m_Fields);
  if (tree) connect(tree, &QTreeWidget::itemChanged, this, [this] { UpdateButtons(); });
  UpdateButtons();
  return TRUE;
}

void CGW_ResetForm::UpdateButtons() {
  int checked = 0;
  int unchecked = 0;
  form_tree::CountChecks(GetTree(), &checked, &unchecked);
  EnableDlgItem(kSelectAll, unchecked > 0);
  EnableDlgItem(kDeselectAll, checked > 0);
  EnableDlgItem(IDOK, checked > 0);
}

BOOL CGW_ResetForm::OnCommand(UINT id, UINT code) {
  if ((id == kSelectAll || id == kDeselectAll) && code == BN_CLICKED) {
    form_tree::CheckAll(GetTree(), id == kSelectAll);
    UpdateButtons();
    return TRUE;
  }
  return platform::CDialogEx::OnCommand(id, code);
}

void CGW_ResetForm::OnOK() {
  int checked = 0;
  int unchecked = 0;
  form_tree::CountChecks(GetTree(), &checked, &unchecked);
  m_Fields.RemoveAll();
  if (unchecked == 0) {
    m_bAllFields = 1;
  } else {
    m_bAllFields = 0;
    form_tree::CheckedFields(GetTree(), m_Fields);
  }
  EndDialog(IDOK);
}
