/*
 * Gathers a form's fields in name order and presents them as rows of a check-box tree. Fill stores
 * a plain field pointer in each row and CheckedFields reads it back through FieldOf, so a row is
 * of use only while the form keeps that field.
 */
#include "app/dialogs/common/form_field_list.h"

#include <QTreeWidget>

#include <algorithm>
#include <vector>

#include "api/CReader_InterForm.h"
#include "api/IPDE_PEDocument.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "platform/ui/qt_string.h"

void CollectSortedFormFields(IPDE_PEDocument* pDoc, PDE_FormFieldArray& fields) {
  CReader_InterForm* handler = pDoc ? pDoc->GetFormHandler() : nullptr;
  CPDF_InterForm* form = handler ? handler->GetInterForm() : nullptr;
  if (!form) return;
  // The names are fetched once and kept beside their fields, so the sort need not ask for them
  // again at each comparison.
  std::vector<std::pair<CFX_WideString, CPDF_FormField*>> found;
  const DWORD count = form->CountFields();
  for (DWORD i = 0; i < count; ++i) {
    if (CPDF_FormField* field = form->GetField(i)) found.emplace_back(field->GetFullName(), field);
  }
  // Equal names (without case) keep the form's order.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first.CompareNoCase(b.first) < 0;
  });
  for (const auto& entry : found) fields.Add(entry.second);
}

namespace form_tree {

namespace {

CPDF_FormField* FieldOf(const QTreeWidgetItem* item) {
  // The type must match the void* that Fill stores; a QVariant holding an unrelated type would
  // yield null here.
  return static_cast<CPDF_FormField*>(item->data(0, Qt::UserRole).value<void*>());
}

}  // namespace

void Fill(QTreeWidget* tree, const PDE_FormFieldArray& fields, bool checkAll,
          const PDE_FormFieldArray& checked) {
  if (!tree) return;
  tree->clear();
  for (int i = 0; i < fields.GetSize(); ++i) {
    CPDF_FormField* field = fields.GetAt(i);
    bool isChecked = checkAll;
    // Fields are matched by pointer, not by name. The search stops at the first match and is
    // skipped entirely when everything is to be checked.
    for (int j = 0; !isChecked && j < checked.GetSize(); ++j) isChecked = checked.GetAt(j) == field;
    auto* item = new QTreeWidgetItem(tree, QStringList(platform::ToQString(field->GetFullName())));
    item->setData(0, Qt::UserRole, QVariant::fromValue<void*>(field));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, isChecked ? Qt::Checked : Qt::Unchecked);
  }
}

void CountChecks(const QTreeWidget* tree, int* checked, int* unchecked) {
  *checked = 0;
  *unchecked = 0;
  // Only top-level items are visited, which suffices because Fill creates no children. A null tree
  // leaves both counts at 0.
  for (int i = 0; tree && i < tree->topLevelItemCount(); ++i) {
    if (tree->topLevelItem(i)->checkState(0) == Qt::Checked)
      ++*checked;
    else
      ++*unchecked;
  }
}

void CheckAll(QTreeWidget* tree, bool check) {
  for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
    tree->topLevelItem(i)->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
}

void CheckedFields(const QTreeWidget* tree, PDE_FormFieldArray& fields) {
  for (int i = 0; tree && i < tree->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = tree->topLevelItem(i);
    if (item->checkState(0) == Qt::Checked) fields.Add(FieldOf(item));
  }
}

}  // namespace form_tree
