#pragma once

// The candidate fields of the form-action dialogs: every field of the
// document's interactive form, sorted by full name without regard to case.

#include "api/IGlobalWnd.h"

class QTreeWidget;

// Appends the document's form fields, sorted, to the list (which is not
// cleared first). Nothing without a form handler.
void CollectSortedFormFields(IPDE_PEDocument* pDoc, PDE_FormFieldArray& fields);

namespace form_tree {

// Fills a check-box tree with one item per field (its full name, the field
// as item data), checked when `checkAll` is set or the field is in `checked`.
void Fill(QTreeWidget* tree, const PDE_FormFieldArray& fields, bool checkAll,
          const PDE_FormFieldArray& checked);
// Counts of checked and unchecked items.
void CountChecks(const QTreeWidget* tree, int* checked, int* unchecked);
void CheckAll(QTreeWidget* tree, bool check);
// The fields of the checked items in tree order.
void CheckedFields(const QTreeWidget* tree, PDE_FormFieldArray& fields);

}  // namespace form_tree
