#include "forms/CFFL_ComboBox.h"

#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_Undo.h"
#include "engine/doc/CPDF_FormField.h"
#include "forms/CBF_Widget.h"
#include "forms/CFFL_IFormFiller.h"
#include "forms/CFFL_UndoItem_ComboBox.h"
#include "text/controls/CPWL_CBEdit.h"
#include "text/controls/CPWL_ComboBox.h"
#include "text/controls/FieldActionData.h"
#include "text/controls/pwl_wnd_constants.h"

CFFL_ComboBox::~CFFL_ComboBox() {
  // The controls call this object's interfaces while they go.
  DestroyAllControls();
}

CPWL_ComboBox* CFFL_ComboBox::GetComboBox(IPDE_PageView* pPageView, bool bCreate) {
  return static_cast<CPWL_ComboBox*>(GetControl(pPageView, bCreate));
}

void CFFL_ComboBox::BuildCreateParams(CPWL_CreateParam& cp) {
  CFFL_FormFiller::BuildCreateParams(cp);
  if (m_pWidget->GetFieldFlags() & FORMCOMBO_EDIT)
    cp.flags |= PCBS_ALLOWCUSTOMTEXT;
  if (IsDirectionSettingRTL(m_pApp))
    cp.flags |= PWL_STYLE_RTL;
  cp.focusHandler = this;
}

CPWL_Wnd* CFFL_ComboBox::CreateControl(const CPWL_CreateParam& cp, IPDE_PageView* pPageView) {
  (void)pPageView;
  auto* pCombo = new CPWL_ComboBox;
  pCombo->Create(cp);
  if (CFFL_IFormFiller* pFormFiller = GetFormFiller())
    pCombo->SetFillerNotify(pFormFiller);
  const int selected = m_pWidget->GetSelectedIndex(0);
  const CFX_WideString text = selected >= 0 ? m_pWidget->GetOptionLabel(selected) : m_pWidget->GetValue();
  for (int i = 0; i < m_pWidget->CountOptions(); ++i)
    pCombo->AddString(m_pWidget->GetOptionLabel(i));
  pCombo->SetSelect(selected);
  pCombo->SetText(text);
  return pCombo;
}

int CFFL_ComboBox::OnSetFocus(CReader_Annot* pAnnot) {
  CFFL_FormFiller::OnSetFocus(pAnnot);
  CPWL_ComboBox* pCombo = GetComboBox(GetCurPageView(), false);
  if (pCombo && CFFL_IFormFiller::IsLastMessageKeyboard() && pCombo->HasFlag(PCBS_ALLOWCUSTOMTEXT))
    pCombo->SelectEditText();
  return 1;
}

int CFFL_ComboBox::OnChar(CReader_Annot* pAnnot, UINT nChar, UINT nFlags) {
  IPDE_PageView* pPageView = GetCurPageView();
  if (nChar == 27) {
    EndControl(pPageView, true);
    return 1;
  }
  if (nChar == 13) {
    m_bActive = m_bActive ? 0 : 1;
    InvalidateViewBox(pPageView, true);
    if (!m_bActive) {
      const std::weak_ptr<int> alive = GetAliveToken();
      CommitValue(pPageView);
      if (!alive.expired())
        DestroyControl(pPageView);
      return 1;
    }
    if (CPWL_Wnd* pControl = GetControl(pPageView, true))
      pControl->SetFocus();
  }
  return CFFL_FormFiller::OnChar(pAnnot, nChar, nFlags);
}

// ---------------------------------------------------------------------------
// The Edit menu

CPWL_Edit* CFFL_ComboBox::GetMenuEdit(IPDE_PEDocument* pDoc) {
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  CPWL_ComboBox* pCombo = pDocView ? GetComboBox(pDocView->GetCurrentPageView(), false) : nullptr;
  return pCombo ? pCombo->GetEdit() : nullptr;
}

// ---------------------------------------------------------------------------
// Event data and editing state

void CFFL_ComboBox::FillEventData(IPDE_PageView* pPageView, int nTrigger, FieldActionData& data) {
  CPWL_ComboBox* pCombo = GetComboBox(pPageView, false);
  CPWL_Edit* pEdit = pCombo ? pCombo->GetEdit() : nullptr;
  switch (nTrigger) {
    case 4:
    case 5:
      data.value = m_pWidget->GetValue();
      break;
    case 12: {
      if (!pCombo)
        break;
      // A full edit leaves the record as the edit has it.
      if (FillTypingData(pPageView, data) && data.fieldFull)
        break;
      const int picked = pCombo->GetListSelection();
      data.value = picked >= 0 ? m_pWidget->GetOptionLabel(picked) : CFX_WideString();
      const int selected = pCombo->GetSelect();
      data.changeEx = selected >= 0 ? m_pWidget->GetOptionValue(selected) : CFX_WideString();
      break;
    }
    case 14:
      if (pEdit)
        data.value = pEdit->GetText();
      break;
    default:
      break;
  }
}

void CFFL_ComboBox::SaveEditState(IPDE_PageView* pPageView) {
  CPWL_ComboBox* pCombo = GetComboBox(pPageView, false);
  if (!pCombo)
    return;
  m_nSavedIndex = pCombo->GetSelect();
  if (CPWL_Edit* pEdit = pCombo->GetEdit()) {
    pEdit->GetSel(m_nSavedStart, m_nSavedEnd);
    m_SavedText = pEdit->GetText();
  }
}

void CFFL_ComboBox::RestoreEditState(IPDE_PageView* pPageView) {
  CPWL_ComboBox* pCombo = GetComboBox(pPageView, true);
  if (!pCombo)
    return;
  if (m_nSavedIndex < 0) {
    if (CPWL_Edit* pEdit = pCombo->GetEdit()) {
      pEdit->SetText(m_SavedText);
      pEdit->SetSel(m_nSavedStart, m_nSavedEnd);
    }
  } else {
    pCombo->SetSelect(m_nSavedIndex);
  }
}

CPWL_Edit* CFFL_ComboBox::GetTypingEdit(IPDE_PageView* pPageView) {
  CPWL_ComboBox* pCombo = GetComboBox(pPageView, false);
  return pCombo ? pCombo->GetEdit() : nullptr;
}

void CFFL_ComboBox::OnListSelectionChanged(int& bExit) {
  if (!(m_pWidget->GetFieldFlags() & FORMCOMBO_COMMITONSELCHANGE) || !m_bActive)
    return;
  IPDE_PageView* pPageView = GetCurPageView();
  const std::weak_ptr<int> alive = GetAliveToken();
  CommitValue(pPageView);
  if (!alive.expired())
    EndControl(pPageView, true);
  bExit = 1;
}

// ---------------------------------------------------------------------------
// The value

int CFFL_ComboBox::IsValueChanged(IPDE_PageView* pPageView) {
  CPWL_ComboBox* pCombo = GetComboBox(pPageView, false);
  if (!pCombo)
    return 0;
  const int selected = pCombo->GetSelect();
  const int fieldSelected = m_pWidget->GetSelectedIndex(0);
  if (!(m_pWidget->GetFieldFlags() & FORMCOMBO_EDIT))
    return selected != fieldSelected ? 1 : 0;
  if (selected >= 0 && selected != fieldSelected)
    return 1;
  return pCombo->GetText() != m_pWidget->GetValue() ? 1 : 0;
}

void CFFL_ComboBox::WriteValue(IPDE_PageView* pPageView) {
  CPWL_ComboBox* pCombo = GetComboBox(pPageView, false);
  if (!pCombo)
    return;
  const CFX_WideString text = pCombo->GetText();
  const int selected = pCombo->GetSelect();
  const bool bCustom = (m_pWidget->GetFieldFlags() & FORMCOMBO_EDIT) &&
                       (selected < 0 || m_pWidget->GetOptionLabel(selected) != text);
  CFX_WideString oldValue;
  int oldIndex = -1;
  if (bCustom) {
    oldValue = m_pWidget->GetValue();
    m_pWidget->SetValue(text, 0);
  } else {
    oldIndex = m_pWidget->GetSelectedIndex(0);
    if (selected >= 0)
      m_pWidget->SetOptionSelection(selected, 1, 0);
    else
      m_pWidget->ClearSelection(0);
  }
  m_pWidget->ResetFieldAppearance(1);
  m_pWidget->UpdateField();
  MarkDocumentModified();
  IPDE_PEDocument* pDoc = GetDocument();
  IPDE_Undo* pUndo = pDoc ? GetUndo(m_pApp) : nullptr;
  if (!pUndo)
    return;
  if (bCustom) {
    pUndo->AddItem(pDoc,
                   new CFFL_UndoItem_ComboBox(m_pApp, m_pWidget->GetPage(), m_pWidget->GetAnnotDict(), oldValue, text),
                   0);
  } else {
    pUndo->AddItem(
        pDoc, new CFFL_UndoItem_ComboBox(m_pApp, m_pWidget->GetPage(), m_pWidget->GetAnnotDict(), oldIndex, selected),
        0);
  }
}
