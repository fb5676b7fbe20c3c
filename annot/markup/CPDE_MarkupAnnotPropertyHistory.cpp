/*
 * Lists review states as children of one root item that OnInitDialog creates and UpdatePage
 * refills. Until that root exists, UpdatePage returns without doing anything.
 */
#include "annot/markup/CPDE_MarkupAnnotPropertyHistory.h"

#include <QTreeWidget>

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotDataControl.h"
#include "annot/markup/markup_property_pages.h"
#include "app/dialogs/common/cmdlg_routines.h"

CPDE_MarkupAnnotPropertyHistory::CPDE_MarkupAnnotPropertyHistory(IPDE_App* pApp, void* pUnused)
    : CPDE_PageDialog(kTemplate, nullptr, pApp, nullptr, "MarkupAnnot", TRUE, FALSE, TRUE) {
  (void)pUnused;
}

int CPDE_MarkupAnnotPropertyHistory::IsApplicable(int nKind, IRP_PropertySource* pSource) {
  return MKA_PagesApply(nKind, pSource, true);
}

int CPDE_MarkupAnnotPropertyHistory::CreatePage(HWND hParent) { return MKA_CreatePage(this, hParent); }

QTreeWidget* CPDE_MarkupAnnotPropertyHistory::GetTree() const {
  return qobject_cast<QTreeWidget*>(GetDlgItem(kTree));
}

BOOL CPDE_MarkupAnnotPropertyHistory::OnInitDialog() {
  CPDE_PageDialog::OnInitDialog();
  if (QTreeWidget* pTree = GetTree()) {
    m_pRoot = new QTreeWidgetItem(QStringList{QStringLiteral("Review History")});
    // The tree owns the item from here on; m_pRoot is just a reference to it.
    pTree->addTopLevelItem(m_pRoot);
  }
  return TRUE;
}

void CPDE_MarkupAnnotPropertyHistory::UpdatePage() {
  IPDE_PEDocument* pDoc = MKA_PageDocument(m_pBox);
  QTreeWidget* pTree = GetTree();
  if (!IsCreated() || !pDoc || !pTree || !m_pRoot)
    return;
  CPDE_MarkupAnnotDataControl control(pDoc, 0);
  if (control.GetMissingHistory())
    return;
  // takeChildren detaches the items without freeing them, hence qDeleteAll. Clearing comes before
  // the selection check so that a disabled tree shows no lines of an earlier selection.
  qDeleteAll(m_pRoot->takeChildren());
  const int count = control.GetCount();
  // One comment passes; three pass if they form one reply group, otherwise the tree is disabled
  // and stays empty.
  if (count == 0 || (count > 1 && !control.IsOneReplyGroup())) {
    pTree->setEnabled(false);
    return;
  }
  pTree->setEnabled(true);
  control.FillStateHistory(m_Model, pTree, m_pRoot);
  m_pRoot->setExpanded(true);
}
