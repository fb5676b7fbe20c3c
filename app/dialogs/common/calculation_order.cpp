/*
 * Lets the user reorder the form fields listed in the form dictionary's "CO" array, the order in
 * which calculated fields are worked out. EditDocumentCalculationOrder collects the fields, passes
 * a copy of the list to the dialog and builds a new array from the result. The old and new arrays
 * go into an undo item as copies before the new one is put in. Undo and redo then go through
 * SetOrderArray, which looks the form up again from the document.
 */
#include "app/dialogs/common/calculation_order.h"

#include <memory>

#include "api/CReader_InterForm.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_Undo.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"

namespace {

CPDF_InterForm* FormOf(IPDE_PEDocument* pDoc) {
  CReader_InterForm* handler = pDoc ? pDoc->GetFormHandler() : nullptr;
  return handler ? handler->GetInterForm() : nullptr;
}

// Puts a copy of the array in as the form's order (none for null).
void SetOrderArray(IPDE_PEDocument* pDoc, const CPDF_Array* pOrder) {
  CPDF_InterForm* form = FormOf(pDoc);
  CPDF_Dictionary* pFormDict = form ? form->GetFormDict() : nullptr;
  if (!pFormDict) return;
  // The dictionary gets its own copy, so the undo item keeps its array and can put it back any
  // number of times.
  if (pOrder)
    pFormDict->SetAt("CO", pOrder->Clone());
  else
    pFormDict->RemoveAt("CO");
  pDoc->SetModified();
}

// The step back to the order before the edit and forward again.
class CalculationOrderUndo : public IPDE_UndoItem {
 public:
  // Takes over both arrays and releases them in the destructor, so callers have to pass copies
  // that nothing else owns. The document is just pointed to and has to outlive the item.
  CalculationOrderUndo(IPDE_PEDocument* pDoc, CPDF_Array* pBefore, CPDF_Array* pAfter)
      : m_pDoc(pDoc), m_pBefore(pBefore), m_pAfter(pAfter) {}
  ~CalculationOrderUndo() override {
    if (m_pBefore) m_pBefore->Release();
    if (m_pAfter) m_pAfter->Release();
  }
  void Undo() override { SetOrderArray(m_pDoc, m_pBefore); }
  void Redo() override { SetOrderArray(m_pDoc, m_pAfter); }
  CFX_WideString GetDescription() override { return CFX_WideString(u"Calculation Order"); }

 private:
  IPDE_PEDocument* m_pDoc;
  CPDF_Array* m_pBefore;
  CPDF_Array* m_pAfter;
};

}  // namespace

void CollectCalculationOrder(IPDE_PEDocument* pDoc, PDE_FormFieldArray& fields) {
  CPDF_InterForm* form = FormOf(pDoc);
  if (!form) return;
  const int count = form->CountFieldsInCalculationOrder();
  for (int i = 0; i < count; ++i) {
    // Appends without clearing `fields` first, and skips positions that yield no field, so fewer
    // than `count` may be added.
    if (CPDF_FormField* field = form->GetFieldInCalculationOrder(i)) fields.Add(field);
  }
}

int EditDocumentCalculationOrder(IPDE_App* pApp, IPDE_PEDocument* pDoc, HWND hParent) {
  IGlobalWnd* pDialogs = GetGlobalWnd(pApp);
  CPDF_InterForm* form = FormOf(pDoc);
  CPDF_Dictionary* pFormDict = form ? form->GetFormDict() : nullptr;
  CPDF_Array* pOrder = pFormDict ? pFormDict->GetArray("CO") : nullptr;
  if (!pDialogs || !pOrder) return 0;
  PDE_FormFieldArray fields;
  CollectCalculationOrder(pDoc, fields);
  if (fields.IsEmpty()) return 0;
  PDE_FormFieldArray edited;
  edited.Append(fields);
  if (!pDialogs->EditCalculationOrder(hParent, edited)) return 0;
  // The dialog hands back the same fields; anything else leaves the order.
  if (edited.GetSize() != fields.GetSize()) return 0;
  CPDF_Document* pPDFDoc = pDoc->GetPDFDocument();
  auto* pNew = new CPDF_Array;
  for (int i = 0; i < edited.GetSize(); ++i) {
    CPDF_Dictionary* pFieldDict = edited.GetAt(i) ? edited.GetAt(i)->GetFieldDict() : nullptr;
    // The array refers to fields by object number, so a field dictionary without one cannot be
    // listed. The document has not been touched yet; giving up here just means releasing the new
    // array.
    if (!pFieldDict || !pFieldDict->GetObjNum()) {
      pNew->Release();
      return 0;
    }
    pNew->AddReference(pPDFDoc, pFieldDict->GetObjNum());
  }
  // Entries that name no field of the form stay behind the fields.
  for (DWORD i = 0; i < pOrder->GetCount(); ++i) {
    if (!form->GetFieldByDict(pOrder->GetDict(i))) {
      if (CPDF_Object* pEntry = pOrder->GetElement(i)) pNew->Add(pEntry->Clone());
    }
  }
  IPDE_Undo* pUndo = GetUndo(pApp);
  if (pUndo) {
    // Both arrays are cloned: pNew itself goes into the dictionary below, and pOrder is the entry
    // it replaces. Without an undo manager the edit is still made, but no undo step is recorded.
    pUndo->AddItem(pDoc,
                   new CalculationOrderUndo(pDoc, static_cast<CPDF_Array*>(pOrder->Clone()),
                                            static_cast<CPDF_Array*>(pNew->Clone())),
                   0);
  }
  // pOrder is the array being replaced here, so it has to be read and copied before this call and
  // not used after it.
  pFormDict->SetAt("CO", pNew);
  pDoc->SetModified();
  return 1;
}
