#pragma once

// The calculation order of a document's form fields (the form's "CO"
// array), edited through the Calculation Order dialog of the common-dialogs
// module. Reached from the main menu (Edit > Field Calculation Order...).

#include "api/IGlobalWnd.h"

// The fields of the document's calculation order, in that order; nothing
// without a form handler or an order.
void CollectCalculationOrder(IPDE_PEDocument* pDoc, PDE_FormFieldArray& fields);

// Shows the dialog with the document's calculation order; on OK with a new
// order writes it into the form as one undoable step and marks the document
// changed. 1 when the order was changed, else 0.
int EditDocumentCalculationOrder(IPDE_App* pApp, IPDE_PEDocument* pDoc, HWND hParent);
