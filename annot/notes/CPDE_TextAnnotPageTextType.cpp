#include "annot/notes/CPDE_TextAnnotPageTextType.h"

#include <QVBoxLayout>

#include "annot/markup/CPDE_MarkupAnnotDataControl.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_colors.h"
#include "annot/markup/markup_property_pages.h"
#include "annot/markup/markup_utilities.h"
#include "annot/notes/CPDE_TextAnnot.h"
#include "annot/notes/CPDE_TextAnnotTextTypeList.h"
#include "annot/notes/CPDE_TextAnnotUndoItem.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_Undo.h"

CPDE_TextAnnotPageTextType::CPDE_TextAnnotPageTextType(IPDE_App* pApp, QWidget* pParent)
    : CPDE_PageDialog(kTemplate, pParent, pApp, nullptr, "MarkupAnnot", TRUE, FALSE, FALSE), m_pApp(pApp) {}

CPDE_TextAnnotPageTextType::~CPDE_TextAnnotPageTextType() = default;

int CPDE_TextAnnotPageTextType::IsApplicable(int nKind, IRP_PropertySource* pSource) {
  if (nKind != 0 || !pSource)
    return 0;
  std::vector<CFX_ByteString> keys;
  pSource->GetAll(keys);
  if (keys.size() != 1)
    return 0;
  // The key is the type and the kind name ("Text " for a note).
  CFX_ByteString key = keys.front();
  key.TrimRight(' ');
  return key == "Text" ? 1 : 0;
}

int CPDE_TextAnnotPageTextType::CreatePage(HWND hParent) { return MKA_CreatePage(this, hParent); }

BOOL CPDE_TextAnnotPageTextType::OnInitDialog() {
  CPDE_PageDialog::OnInitDialog();
  m_pList = new CPDE_TextAnnotTextTypeList(m_pApp, this);
  m_pList->setObjectName(QStringLiteral("NoteTypeList"));
  auto* pLayout = new QVBoxLayout(this);
  pLayout->setContentsMargins(6, 6, 6, 6);
  pLayout->addWidget(m_pList);
  m_pList->resize(std::max(60, width() - 12), std::max(60, height() - 12));
  m_pList->Attach(this);
  return TRUE;
}

int CPDE_TextAnnotPageTextType::GetCommonIcon(IPDE_App* pApp) {
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  if (!pDoc)
    return -1;
  CPDE_MarkupAnnotDataControl control(pDoc, 0);
  int nIcon = -1;
  bool bFirst = true;
  for (int i = 0; i < control.GetCount(); ++i) {
    CPDE_MarkupAnnot* pComment = control.GetAt(i);
    if (!pComment)
      continue;
    const int n = pComment->GetIconIndex();
    if (bFirst) {
      nIcon = n;
      bFirst = false;
    } else if (n != nIcon) {
      return -1;
    }
  }
  return nIcon;
}

COLORREF CPDE_TextAnnotPageTextType::GetCommonColor(IPDE_App* pApp) {
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  if (!pDoc)
    return 0xFFFFFF;
  CPDE_MarkupAnnotDataControl control(pDoc, 0);
  bool bFirst = true;
  bool bHas = false;
  COLORREF common = 0;
  for (int i = 0; i < control.GetCount(); ++i) {
    CPDE_MarkupAnnot* pComment = control.GetAt(i);
    if (!pComment)
      continue;
    COLORREF color = 0;
    const bool b = pComment->GetColor(color);
    if (bFirst) {
      bHas = b;
      common = color;
      bFirst = false;
    } else if (b != bHas || (b && color != common)) {
      return 0;
    }
  }
  return bHas ? common : 0;
}

void CPDE_TextAnnotPageTextType::UpdatePage() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  CPWL_IconList* pList = m_pList ? m_pList->GetIconList() : nullptr;
  if (!IsCreated() || !pDoc || !pList)
    return;
  const int nIcon = GetCommonIcon(m_pApp);
  const COLORREF color = GetCommonColor(m_pApp);
  pList->EnableNotify(false);
  pList->SetSelect(nIcon);
  pList->SetTopItem(nIcon);
  pList->SetIconFillColor(
      PWL_Color(COLORTYPE_RGB, MKA_Red(color) / 255.0f, MKA_Green(color) / 255.0f, MKA_Blue(color) / 255.0f));
  m_pList->EnableList(nIcon != -1);
  m_pList->setEnabled(nIcon != -1);
  pList->EnableNotify(true);
  m_pList->SyncScrollBar();
}

void CPDE_TextAnnotPageTextType::OnIconChanged(int nIcon) {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  CReader_Annot* pFocus = pDoc ? pDoc->GetFocusAnnot() : nullptr;
  if (pFocus && pFocus->GetType().CompareNoCase("Text") == 0)
    OnListSelChange(nIcon);
}

void CPDE_TextAnnotPageTextType::OnListSelChange(int32_t nItemIndex) {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pDoc)
    return;
  CPDE_MarkupAnnotDataControl control(pDoc, 0);
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  if (pUndo)
    pUndo->BeginGroup(pDoc, u"Change Note Properties", 1);
  for (int i = 0; i < control.GetCount(); ++i) {
    // Only notes take an icon; other comments of the selection stay as they are.
    auto* pNote = dynamic_cast<CPDE_TextAnnot*>(control.GetAt(i));
    if (!pNote)
      continue;
    const int nOld = pNote->GetIconIndex();
    CPDE_DateTime oldDate;
    pNote->GetModDate(oldDate);
    const CPDE_DateTime now;
    pNote->SetModDate(now);
    pNote->SetIconByIndex(nItemIndex);
    pNote->ClearCachedAppearance();
    pNote->ResetAppearance();
    pNote->MarkReported();
    if (nItemIndex != nOld && pUndo && !pUndo->IsBusy(pDoc)) {
      auto* pItem = new CPDE_TextAnnotUndoItem(pNote->GetPage(), pNote, CPDE_TextAnnotUndoItem::kChangeIcon);
      pItem->m_Description = u"Change Note Properties";
      pItem->m_nOldIcon = nOld;
      pItem->m_nNewIcon = nItemIndex;
      pItem->m_OldDate = oldDate;
      pItem->m_NewDate = now;
      pUndo->AddItem(pDoc, pItem, 0);
    }
    if (CPDE_MarkupAnnotPopup* pPopup = pNote->GetPopup(true))
      pPopup->SetNoteIcon(nItemIndex, nullptr);
    MKA_RefreshPropertyBox(m_pApp);
    if (pNote->GetPage())
      pNote->GetPage()->UpdateAnnotInOtherViews(nullptr, pNote);
    pDoc->SetModified();
    if (i == 0) {
      IPropertyBox* pBox = GetPropertyBox(m_pApp);
      if (pBox && pBox->IsSetAsDefaultChecked())
        pNote->SaveIconDefault(m_pApp->GetRegistryManager(), CFX_WideString::FromUTF8(CPDE_TextAnnot::kSection));
    }
  }
  if (pUndo)
    pUndo->EndGroup(pDoc, 0);
}
