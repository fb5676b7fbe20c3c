#include "forms/CFFL_UndoItem.h"

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/doc/CPDF_FormField.h"
#include "forms/CBF_Widget.h"
#include "forms/CFFL_FormFiller.h"
#include "forms/CFFL_IFormFiller.h"
#include "forms/CFFL_Module.h"

CFX_WideString CFFL_UndoItem::ShortFieldName(const CFX_WideString& name) {
  if (name.GetLength() <= 10)
    return name;
  return name.Left(1) + u"..." + name.Right(9);
}

CBF_Widget* CFFL_UndoItem::FindWidget() {
  CReader_Annot* pAnnot = m_pPage ? m_pPage->GetAnnotByDict(m_pWidgetDict) : nullptr;
  return dynamic_cast<CBF_Widget*>(pAnnot);
}

CFX_WideString CFFL_UndoItem::GetDescription() {
  CBF_Widget* pWidget = FindWidget();
  CPDF_FormField* pField = pWidget ? pWidget->GetFormField() : nullptr;
  if (!pField)
    return CFX_WideString();
  return CFX_WideString(u"Change value of ") + ShortFieldName(pField->GetFullName());
}

void CFFL_UndoItem::AfterWrite(CBF_Widget* pWidget, bool bUndo) {
  if (IPDE_PEDocument* pDoc = m_pPage ? m_pPage->GetDocument() : nullptr)
    pDoc->SetModified();
  if (!bUndo)
    return;
  CFFL_IFormFiller* pFormFiller = GetFormFiller(m_pApp);
  if (CFFL_FormFiller* pFiller = pFormFiller ? pFormFiller->GetFiller(pWidget, false) : nullptr)
    pFiller->DestroyAllControls();
}
