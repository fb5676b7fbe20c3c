/*
 * Finds the page's controls by number and passes each button press to the page, which does the
 * work.
 */
#include "annot/actions/CPDE_PropertyActsWnd.h"

#include <QComboBox>
#include <QTreeWidget>

#include "annot/actions/CPDE_PropertyActs.h"

CPDE_PropertyActsWnd::CPDE_PropertyActsWnd(CPDE_PropertyActs* pPage, IPDE_App* pApp, QWidget* pParent)
    : CPDE_PageDialog(kTemplate, pParent, pApp, nullptr, "Quillon", TRUE, FALSE, TRUE), m_pPage(pPage) {}

// A control that is missing or of another class gives null, which the page tests before use.
QComboBox* CPDE_PropertyActsWnd::TriggerList() const { return qobject_cast<QComboBox*>(GetDlgItem(kTriggerList)); }

QComboBox* CPDE_PropertyActsWnd::ActionList() const { return qobject_cast<QComboBox*>(GetDlgItem(kActionList)); }

QTreeWidget* CPDE_PropertyActsWnd::Tree() const { return qobject_cast<QTreeWidget*>(GetDlgItem(kTree)); }

BOOL CPDE_PropertyActsWnd::OnCommand(UINT id, UINT code) {
  switch (id) {
    // The command counts as handled even when the page had nothing to do.
    case kAdd: m_pPage->OnAdd(); return TRUE;
    case kUp: m_pPage->OnUp(); return TRUE;
    case kDown: m_pPage->OnDown(); return TRUE;
    case kEdit: m_pPage->OnEdit(); return TRUE;
    case kDelete: m_pPage->OnDelete(); return TRUE;
    default: return platform::CDialog::OnCommand(id, code);
  }
}
