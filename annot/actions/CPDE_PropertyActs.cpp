/*
 * Shows the actions of the current selection as a tree of triggers, actions and description lines,
 * and turns the buttons into calls on the back-end for the box's current kind. UpdatePage fills
 * the two lists with what that back-end offers and then calls ReloadActions, which loads m_Entries
 * afresh and builds the tree on them. The tree items hold plain pointers to these entries, so both
 * are rebuilt together after a change. SetContext has to come before RegisterHandler, which passes
 * the box on to the back-end, and CreatePage before the first fill.
 */
#include "annot/actions/CPDE_PropertyActs.h"

#include <QComboBox>
#include <QTreeWidget>

#include "annot/actions/CPDE_PropertyActsWnd.h"
#include "app/dialogs/common/cmdlg_routines.h"
#include "platform/ui/qt_string.h"

namespace {

// The page's own names of the triggers (0-9) and the action kinds (0-9;
// 0 stands for different actions of several selected owners).
const char16_t* const kTriggerNames[] = {u"Mouse Up",     u"Mouse Down",     u"Mouse Enter", u"Mouse Exit",
                                         u"Page Visible", u"Page Invisible", u"Page Open",   u"Page Close",
                                         u"On Focus",     u"On Blur"};
const char16_t* const kKindNames[] = {u"(different actions)", u"Go to a page view", u"Open a file",
                                      u"Open a web link",     u"Show/hide a field", u"Execute a menu item",
                                      u"Submit a form",       u"Reset a form",      u"Import form data",
                                      u"Run a JavaScript"};

// kEntryRole is set on action items and kTriggerRole on trigger items; description lines carry
// neither, which is how the handlers tell them apart.
constexpr int kEntryRole = Qt::UserRole;
constexpr int kTriggerRole = Qt::UserRole + 1;

// Gives null for a trigger item or a description line, since a role without data yields a null
// pointer.
ActionListEntry* EntryOf(QTreeWidgetItem* pItem) {
  return pItem ? static_cast<ActionListEntry*>(pItem->data(0, kEntryRole).value<void*>()) : nullptr;
}

}  // namespace

CPDE_PropertyActs::CPDE_PropertyActs(IPDE_App* pApp) : m_pApp(pApp) {
  for (const char16_t* name : kTriggerNames)
    m_TriggerNames.push_back(name);
  for (const char16_t* name : kKindNames)
    m_KindNames.push_back(name);
}

CPDE_PropertyActs::~CPDE_PropertyActs() {
  // m_pWnd is null by itself if the box has already destroyed the window. The window goes before
  // the entries its tree items point to.
  delete m_pWnd.data();
  ClearEntries();
}

CFX_WideString CPDE_PropertyActs::TriggerName(int nTrigger) {
  return nTrigger >= 0 && nTrigger < 10 ? CFX_WideString(kTriggerNames[nTrigger]) : CFX_WideString();
}

CFX_WideString CPDE_PropertyActs::KindName(int nKind) {
  return nKind >= 0 && nKind < 10 ? CFX_WideString(kKindNames[nKind]) : CFX_WideString();
}

int CPDE_PropertyActs::IsApplicable(int nKind, IRP_PropertySource* pSource) {
  if (nKind == 1 || nKind == 2)
    return 1;
  if (nKind != 0 || !pSource)
    return 0;
  std::vector<CFX_ByteString> keys;
  pSource->GetAll(keys);
  // A mixed selection gives several keys and so hides the page.
  if (keys.size() != 1)
    return 0;
  // A key is the type, a blank and the kind name: a type without a kind
  // ("Link ") stands as the type alone.
  CFX_ByteString key = keys.front();
  key.TrimRight(' ');
  return key == "Link" || key == "Screen" || key == "Screen Movie" || key == "Screen Image" ||
                 (key.GetLength() >= 6 && key.Left(6) == "Widget")
             ? 1
             : 0;
}

HWND CPDE_PropertyActs::GetHwnd() { return m_pWnd ? m_pWnd->GetSafeHwnd() : nullptr; }

int CPDE_PropertyActs::CreatePage(HWND hParent) {
  if (m_pWnd)
    return 1;
  QWidget* pParent = cmdlg::WidgetOf(hParent);
  auto* pWnd = new CPDE_PropertyActsWnd(this, m_pApp, pParent);
  // m_pWnd is set after the window exists, so a failed call leaves it null and can be tried again.
  if (!(pParent ? pWnd->CreateAsChild(pParent) : pWnd->Create())) {
    delete pWnd;
    return 0;
  }
  m_pWnd = pWnd;
  return 1;
}

// The map does not own the back-ends; the caller has to keep each alive as long as it is
// registered here.
void CPDE_PropertyActs::RegisterHandler(int nKind, IPDE_AnnotActPageHandler* pHandler) {
  if (!pHandler)
    return;
  pHandler->SetTarget(m_pBox);
  m_Handlers[nKind] = pHandler;
}

IPDE_AnnotActPageHandler* CPDE_PropertyActs::CurrentHandler() {
  if (!m_pBox)
    return nullptr;
  auto it = m_Handlers.find(m_pBox->GetCurrentKind());
  return it == m_Handlers.end() ? nullptr : it->second;
}

void CPDE_PropertyActs::ClearEntries() {
  for (ActionListEntry* pEntry : m_Entries)
    delete pEntry;
  m_Entries.clear();
}

void CPDE_PropertyActs::UpdatePage() {
  IPDE_AnnotActPageHandler* pHandler = CurrentHandler();
  if (!pHandler || !m_pWnd)
    return;
  // The lists keep the selected position, not the item.
  auto refill = [](QComboBox* pList, const std::vector<CFX_WideString>& names, auto available, int nFirst) {
    if (!pList)
      return;
    int position = pList->currentIndex();
    pList->clear();
    for (int i = nFirst; i < static_cast<int>(names.size()); ++i) {
      if (available(i))
        pList->addItem(platform::ToQString(names[static_cast<size_t>(i)]), i);
    }
    // Row 5 of a field's triggers has no match in a bookmark's single row, so the list falls back
    // to row 0.
    if (position < 0 || position >= pList->count())
      position = 0;
    pList->setCurrentIndex(position);
  };
  refill(m_pWnd->TriggerList(), m_TriggerNames, [pHandler](int i) { return pHandler->IsTriggerAvailable(i) != 0; }, 0);
  refill(m_pWnd->ActionList(), m_KindNames, [pHandler](int i) { return pHandler->IsActionTypeAvailable(i) != 0; }, 0);
  ReloadActions();
}

void CPDE_PropertyActs::ReloadActions() {
  IPDE_AnnotActPageHandler* pHandler = CurrentHandler();
  QTreeWidget* pTree = m_pWnd ? m_pWnd->Tree() : nullptr;
  if (!pHandler || !pTree)
    return;
  // LoadActions appends, so the old entries go first.
  ClearEntries();
  pHandler->LoadActions(m_Entries);
  pTree->clear();
  pTree->setHeaderHidden(true);
  for (ActionListEntry* pEntry : m_Entries) {
    // An entry of a trigger not on offer stays in m_Entries but gets no item.
    if (!pHandler->IsTriggerAvailable(pEntry->trigger))
      continue;
    QTreeWidgetItem* pTop = nullptr;
    // Entries of one trigger share a top item, found by its number, even when they do not come in
    // a row.
    for (int i = 0; i < pTree->topLevelItemCount() && !pTop; ++i) {
      if (pTree->topLevelItem(i)->data(0, kTriggerRole).toInt() == pEntry->trigger)
        pTop = pTree->topLevelItem(i);
    }
    if (!pTop) {
      pTop = new QTreeWidgetItem(pTree, QStringList(platform::ToQString(TriggerName(pEntry->trigger))));
      pTop->setData(0, kTriggerRole, pEntry->trigger);
    }
    auto* pAction = new QTreeWidgetItem(pTop, QStringList(platform::ToQString(KindName(pEntry->kind))));
    pAction->setData(0, kEntryRole, QVariant::fromValue(static_cast<void*>(pEntry)));
    for (const CFX_WideString& line : pEntry->description)
      new QTreeWidgetItem(pAction, QStringList(platform::ToQString(line)));
    pAction->setExpanded(true);
    pTop->setExpanded(true);
  }
  if (pTree->topLevelItemCount() > 0)
    pTree->setCurrentItem(pTree->topLevelItem(0));
}

ActionListEntry* CPDE_PropertyActs::SelectedEntry(QTreeWidgetItem** ppItem) {
  QTreeWidget* pTree = m_pWnd ? m_pWnd->Tree() : nullptr;
  QTreeWidgetItem* pItem = pTree ? pTree->currentItem() : nullptr;
  // A description line stands for its action.
  if (pItem && !EntryOf(pItem) && pItem->parent() && EntryOf(pItem->parent()))
    pItem = pItem->parent();
  if (ppItem)
    *ppItem = pItem;
  return EntryOf(pItem);
}

void CPDE_PropertyActs::OnAdd() {
  IPDE_AnnotActPageHandler* pHandler = CurrentHandler();
  QComboBox* pTriggers = m_pWnd ? m_pWnd->TriggerList() : nullptr;
  QComboBox* pKinds = m_pWnd ? m_pWnd->ActionList() : nullptr;
  if (!pHandler || !pTriggers || !pKinds || pTriggers->currentIndex() < 0 || pKinds->currentIndex() < 0)
    return;
  // The entry lives for this call alone; a back-end that writes later must copy what it needs from
  // it.
  ActionListEntry entry;
  entry.trigger = pTriggers->currentData().toInt();
  entry.kind = pKinds->currentData().toInt();
  if (pHandler->AddAction(&entry))
    ReloadActions();
}

void CPDE_PropertyActs::OnUp() {
  IPDE_AnnotActPageHandler* pHandler = CurrentHandler();
  QTreeWidgetItem* pItem = nullptr;
  ActionListEntry* pB = SelectedEntry(&pItem);
  QTreeWidgetItem* pParent = pItem ? pItem->parent() : nullptr;
  const int index = pParent ? pParent->indexOfChild(pItem) : -1;
  // The first child has none above it and a trigger item has no parent, so both end without a
  // move.
  ActionListEntry* pA = index > 0 ? EntryOf(pParent->child(index - 1)) : nullptr;
  // Only an action that directly follows the one above moves.
  if (!pHandler || !pA || !pB || !pA->pAction || pB->pParentAction != pA->pAction)
    return;
  pHandler->MoveActionUp(pA, pB);
  ReloadActions();
}

void CPDE_PropertyActs::OnDown() {
  IPDE_AnnotActPageHandler* pHandler = CurrentHandler();
  QTreeWidgetItem* pItem = nullptr;
  ActionListEntry* pA = SelectedEntry(&pItem);
  QTreeWidgetItem* pParent = pItem ? pItem->parent() : nullptr;
  const int index = pParent ? pParent->indexOfChild(pItem) : -1;
  // Here the selected action is the upper one: both moves get the upper action first and the lower
  // second.
  ActionListEntry* pB = index >= 0 && index + 1 < pParent->childCount() ? EntryOf(pParent->child(index + 1)) : nullptr;
  if (!pHandler || !pA || !pB || !pA->pAction || pB->pParentAction != pA->pAction)
    return;
  pHandler->MoveActionDown(pA, pB);
  ReloadActions();
}

void CPDE_PropertyActs::OnEdit() {
  IPDE_AnnotActPageHandler* pHandler = CurrentHandler();
  ActionListEntry* pEntry = SelectedEntry();
  // Kind 0 stands for differing actions, so there is no single one to open.
  if (pHandler && pEntry && pEntry->kind != 0 && pHandler->EditAction(pEntry))
    ReloadActions();
}

void CPDE_PropertyActs::OnDelete() {
  IPDE_AnnotActPageHandler* pHandler = CurrentHandler();
  QTreeWidgetItem* pItem = nullptr;
  ActionListEntry* pEntry = SelectedEntry(&pItem);
  if (!pHandler || !pItem)
    return;
  if (pEntry) {
    pHandler->DeleteAction(pEntry);
  } else {
    // A trigger item: all its actions go.
    ActionListEntry whole;
    whole.trigger = pItem->data(0, kTriggerRole).toInt();
    whole.kind = 0;
    pHandler->DeleteAction(&whole);
  }
  // Reloads whatever the back-end did, because an entry may now point at an action that is gone.
  ReloadActions();
}

CPDE_PropertyActsWnd* CPDE_PropertyActs::GetWindow() const { return m_pWnd.data(); }
