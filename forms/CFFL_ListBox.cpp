#include "forms/CFFL_ListBox.h"

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_Undo.h"
#include "engine/doc/CPDF_FormField.h"
#include "forms/CBF_Widget.h"
#include "forms/CFFL_IFormFiller.h"
#include "forms/CFFL_UndoItem_ListBox.h"
#include "text/controls/CPWL_ListBox.h"
#include "text/controls/FieldActionData.h"
#include "text/controls/pwl_wnd_constants.h"

CFFL_ListBox::~CFFL_ListBox() { DestroyAllControls(); }

bool CFFL_ListBox::IsMultiple() { return (m_pWidget->GetFieldFlags() & FORMLIST_MULTISELECT) != 0; }

CPWL_ListBox* CFFL_ListBox::GetListBox(IPDE_PageView* pPageView, bool bCreate) {
  return static_cast<CPWL_ListBox*>(GetControl(pPageView, bCreate));
}

void CFFL_ListBox::BuildCreateParams(CPWL_CreateParam& cp) {
  CFFL_FormFiller::BuildCreateParams(cp);
  if (IsMultiple())
    cp.flags |= PLBS_MULTIPLESEL;
  cp.flags |= PWL_STYLE_VSCROLL;
  if (IsDirectionSettingRTL(m_pApp))
    cp.flags |= PWL_STYLE_RTL;
  if (cp.flags & PWL_STYLE_AUTOFONTSIZE)
    cp.fontSize = 12.0f;
}

CPWL_Wnd* CFFL_ListBox::CreateControl(const CPWL_CreateParam& cp, IPDE_PageView* pPageView) {
  (void)pPageView;
  auto* pList = new CPWL_ListBox;
  pList->Create(cp);
  if (CFFL_IFormFiller* pFormFiller = GetFormFiller())
    pList->SetFillerNotify(pFormFiller);
  const int count = m_pWidget->CountOptions();
  for (int i = 0; i < count; ++i)
    pList->AddString(m_pWidget->GetOptionLabel(i));
  if (pList->HasFlag(PLBS_MULTIPLESEL)) {
    m_Snapshot.clear();
    bool bFirst = true;
    for (int i = 0; i < count; ++i) {
      if (!m_pWidget->IsOptionSelected(i))
        continue;
      pList->Select(i);
      m_Snapshot.insert(i);
      if (bFirst) {
        pList->SetCaret(i);
        bFirst = false;
      }
    }
  } else {
    for (int i = 0; i < count; ++i) {
      if (m_pWidget->IsOptionSelected(i)) {
        pList->Select(i);
        break;
      }
    }
  }
  pList->SetTopItem(m_pWidget->GetTopVisibleIndex());
  return pList;
}

void CFFL_ListBox::FillEventData(IPDE_PageView* pPageView, int nTrigger, FieldActionData& data) {
  switch (nTrigger) {
    case 4:
    case 5:
      if (IsMultiple()) {
        data.value.Empty();
      } else if (m_pWidget->CountSelectedItems() > 0) {
        const int index = m_pWidget->GetSelectedIndex(0);
        if (index >= 0)
          data.value = m_pWidget->GetOptionLabel(index);
      }
      break;
    case 14:
      if (IsMultiple()) {
        data.value.Empty();
      } else if (CPWL_ListBox* pList = GetListBox(pPageView, false)) {
        const int index = pList->GetCurSel();
        if (index >= 0)
          data.value = m_pWidget->GetOptionLabel(index);
      }
      break;
    default:
      break;
  }
}

void CFFL_ListBox::SaveEditState(IPDE_PageView* pPageView) {
  CPWL_ListBox* pList = GetListBox(pPageView, false);
  if (!pList)
    return;
  m_Saved.clear();
  for (int i = 0; i < pList->GetCount(); ++i) {
    if (pList->IsItemSelected(i))
      m_Saved.push_back(i);
  }
}

void CFFL_ListBox::RestoreEditState(IPDE_PageView* pPageView) {
  CPWL_ListBox* pList = GetListBox(pPageView, true);
  if (!pList)
    return;
  for (int index : m_Saved)
    pList->Select(index);
}

void CFFL_ListBox::OnListSelectionChanged(int& bExit) {
  (void)bExit;
  if (!(m_pWidget->GetFieldFlags() & FORMCOMBO_COMMITONSELCHANGE) || !m_bActive)
    return;
  CommitValue(GetCurPageView());
}

int CFFL_ListBox::IsValueChanged(IPDE_PageView* pPageView) {
  CPWL_ListBox* pList = GetListBox(pPageView, false);
  if (!pList)
    return 0;
  if (IsMultiple()) {
    size_t selected = 0;
    for (int i = 0; i < pList->GetCount(); ++i) {
      if (!pList->IsItemSelected(i))
        continue;
      ++selected;
      if (!m_Snapshot.count(i))
        return 1;
    }
    return selected != m_Snapshot.size() ? 1 : 0;
  }
  if (m_pWidget->CountSelectedItems() != 1)
    return 1;
  return m_pWidget->GetSelectedIndex(0) != pList->GetCurSel() ? 1 : 0;
}

void CFFL_ListBox::WriteValue(IPDE_PageView* pPageView) {
  CPWL_ListBox* pList = GetListBox(pPageView, false);
  if (!pList)
    return;
  std::vector<int> oldSelection, newSelection;
  for (int i = 0; i < m_pWidget->CountOptions(); ++i) {
    if (m_pWidget->IsOptionSelected(i))
      oldSelection.push_back(i);
  }
  const int oldTop = m_pWidget->GetTopVisibleIndex();
  const int newTop = pList->GetTopVisibleIndex();
  m_pWidget->ClearSelection(0);
  if (IsMultiple()) {
    for (int i = 0; i < pList->GetCount(); ++i) {
      if (pList->IsItemSelected(i)) {
        m_pWidget->SetOptionSelection(i, 1, 0);
        newSelection.push_back(i);
      }
    }
    // The next comparison starts from what the field now holds.
    m_Snapshot = std::set<int>(newSelection.begin(), newSelection.end());
  } else if (const int current = pList->GetCurSel(); current >= 0) {
    m_pWidget->SetOptionSelection(current, 1, 0);
    newSelection.push_back(current);
  }
  m_pWidget->SetTopVisibleIndex(newTop);
  m_pWidget->ResetFieldAppearance(1);
  m_pWidget->UpdateField();
  MarkDocumentModified();
  IPDE_PEDocument* pDoc = GetDocument();
  if (IPDE_Undo* pUndo = pDoc ? GetUndo(m_pApp) : nullptr) {
    pUndo->AddItem(pDoc,
                   new CFFL_UndoItem_ListBox(m_pApp, m_pWidget->GetPage(), m_pWidget->GetAnnotDict(), oldSelection,
                                             oldTop, newSelection, newTop),
                   0);
  }
}
