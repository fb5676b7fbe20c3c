// The undo service: stacks, groups (per document), edit undo, temporary
// mode, the enabled switch, event handlers and the Edit menu items.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/CReader_Menu.h"
#include "api/CReader_MenuBar.h"
#include "api/CReader_MenuItem.h"
#include "api/IPDE_Undo.h"
#include "api/IPDE_UndoEventHandler.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPDE_DocUndo.h"
#include "app/core/CPDE_GroupUndoItem.h"
#include "app/core/CPDE_UndoImpl.h"
#include "app/core/CPDE_UndoModule.h"
#include "app/core/app_host.h"
#include "app/core/module_table.h"
#include "app/core/tests/document_test_env.h"

namespace fvtest {
namespace {

// Items and event handlers append to this one log, so a test can check the order of calls across
// different objects. SetUp empties it, since it outlives each test.
std::vector<std::string> g_log;
int g_released = 0;

class Item : public IPDE_UndoItem {
 public:
  explicit Item(std::string name, std::string description = "")
      : m_Name(std::move(name)), m_Description(std::move(description)) {}
  void Undo() override { g_log.push_back("undo " + m_Name); }
  void Redo() override { g_log.push_back("redo " + m_Name); }
  CFX_WideString GetDescription() override { return CFX_WideString::FromUTF8(m_Description); }
  // The item deletes itself, so it must be created with new and not touched after being released.
  // Whoever holds it, a stack or an open group, ends its life through this call.
  void Release() override {
    g_log.push_back("release " + m_Name);
    ++g_released;
    delete this;
  }

 private:
  std::string m_Name;
  std::string m_Description;
};

// A document that keeps private data, as every document object does.
class Doc : public IPDE_PEDocument, public CFX_PrivateData {
 public:
  // Runs the free callbacks of the stored private data. The undo history of a document hangs on it
  // this way, so destroying the document also releases its undo items.
  ~Doc() override { ClearAll(); }
  void SetPrivateData(void* key, void* data, PD_CALLBACK_FREEDATA callback) override {
    CFX_PrivateData::SetPrivateData(key, data, callback);
  }
  void* GetPrivateData(void* key) override { return CFX_PrivateData::GetPrivateData(key); }
};

class UndoTest : public DocumentTest {
 protected:
  void SetUp() override {
    g_log.clear();
    g_released = 0;
    undo_ = std::make_unique<CPDE_UndoImpl>(app_.get());
  }
  // Declared before doc_ so that it is destroyed after it: the document's private data is then
  // freed while the service still exists.
  std::unique_ptr<CPDE_UndoImpl> undo_;
  Doc doc_;
};

TEST_F(UndoTest, ANewChangeAfterUndoingDropsTheUndoneSteps) {
  for (int i = 1; i <= 5; ++i)
    undo_->AddItem(&doc_, new Item(std::to_string(i)), 0);
  // Five steps put the position at 5 and two undos bring it to 3. Adding "6" first releases the
  // undone steps from the newest down, 5 and then 4, which leaves 1, 2, 3, 6 with the position at
  // 4.
  undo_->Undo(&doc_);
  undo_->Undo(&doc_);
  undo_->AddItem(&doc_, new Item("6"), 0);
  CPDE_DocUndo* pStack = undo_->GetStack(&doc_, 0);
  EXPECT_EQ(pStack->Length(), 4);
  EXPECT_EQ(pStack->Position(), 4);
  EXPECT_FALSE(undo_->CanRedo(&doc_));
  EXPECT_EQ(g_log, std::vector<std::string>({"undo 5", "undo 4", "release 5", "release 4"}));
  // Redo goes forward again, undo past the start does nothing.
  undo_->Undo(&doc_);
  undo_->Redo(&doc_);
  // Six undos on four applied steps: the last two find nothing and must not move the position
  // below zero.
  for (int i = 0; i < 6; ++i)
    undo_->Undo(&doc_);
  EXPECT_FALSE(undo_->CanUndo(&doc_));
  EXPECT_TRUE(undo_->CanRedo(&doc_));
}

TEST_F(UndoTest, TheOldestStepGoesAtTheLimit) {
  for (int i = 0; i < CPDE_DocUndo::kCapacity; ++i)
    undo_->AddItem(&doc_, new Item("x"), 0);
  g_log.clear();
  undo_->AddItem(&doc_, new Item("last"), 0);
  CPDE_DocUndo* pStack = undo_->GetStack(&doc_, 0);
  EXPECT_EQ(pStack->Length(), CPDE_DocUndo::kCapacity);
  EXPECT_EQ(pStack->Position(), CPDE_DocUndo::kCapacity);
  // The one released item is an "x" and not "last", so room was made at the old end. The position
  // stays at the capacity, as the new step counts as applied.
  EXPECT_EQ(g_log, std::vector<std::string>({"release x"}));
}

// With keep 0 a group of a single item is unwrapped and the item itself is recorded. With keep 1
// the group stays around it. Two items need the group in either case, and an empty group records
// nothing.
TEST_F(UndoTest, GroupsCombineStepsAndKeepOrLeaveTheirShell) {
  struct Case {
    const char* name;
    int keep;
    int items;
    int length;       // history length afterwards
    bool isGroup;     // the step is a group
  };
  const Case cases[] = {
      {"empty group", 1, 0, 0, false},
      {"keep 0, one item", 0, 1, 1, false},
      {"keep 1, one item", 1, 1, 1, true},
      {"keep 0, two items", 0, 2, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new document for each case, so that the history length counts only what this group added.
    Doc doc;
    CPDE_GroupUndoItem* pGroup = undo_->BeginGroup(&doc, CFX_WideString(u"Format Property"), c.keep);
    ASSERT_NE(pGroup, nullptr);
    for (int i = 0; i < c.items; ++i)
      undo_->AddItem(&doc, new Item("i" + std::to_string(i)), 0);
    EXPECT_EQ(undo_->GetStack(&doc, 0), nullptr);  // nothing recorded yet
    undo_->EndGroup(&doc, 0);
    CPDE_DocUndo* pStack = undo_->GetStack(&doc, 0);
    // An empty group does not even create a stack, hence the null check.
    EXPECT_EQ(pStack ? pStack->Length() : 0, c.length);
    if (c.length) {
      EXPECT_EQ(dynamic_cast<CPDE_GroupUndoItem*>(pStack->GetItem(0)) != nullptr, c.isGroup);
    }
  }
}

TEST_F(UndoTest, NestedGroupsKeepTheOuterDescriptionAndPushOnce) {
  CPDE_GroupUndoItem* outer = undo_->BeginGroup(&doc_, CFX_WideString(u"A"), 1);
  CPDE_GroupUndoItem* inner = undo_->BeginGroup(&doc_, CFX_WideString(u"B"), 0);
  // The inner call only goes one level deeper into the open group and returns the same object. Its
  // description is ignored and its keep 0 does not cancel the outer keep 1, so the single item is
  // still wrapped at the end.
  EXPECT_EQ(outer, inner);
  undo_->AddItem(&doc_, new Item("1"), 0);
  // Closes the inner level only; the group is recorded when the outermost level is closed.
  undo_->EndGroup(&doc_, 0);
  EXPECT_EQ(undo_->GetStack(&doc_, 0), nullptr);
  undo_->EndGroup(&doc_, 0);
  CPDE_DocUndo* pStack = undo_->GetStack(&doc_, 0);
  ASSERT_EQ(pStack->Length(), 1);
  EXPECT_EQ(pStack->GetItem(0)->GetDescription(), CFX_WideString(u"A"));
  ASSERT_NE(dynamic_cast<CPDE_GroupUndoItem*>(pStack->GetItem(0)), nullptr);  // keep 1 held
  // A group without description takes the first child's that has one.
  CPDE_GroupUndoItem group{CFX_WideString()};
  group.AddChild(new Item("a", ""));
  group.AddChild(new Item("b", "Move Circle"));
  group.AddChild(new Item("c", "Other"));
  EXPECT_EQ(group.GetDescription(), CFX_WideString(u"Move Circle"));
  g_log.clear();
  // Children are undone last to first and redone first to last, since a later change may build on
  // an earlier one.
  group.Undo();
  group.Redo();
  EXPECT_EQ(g_log, std::vector<std::string>({"undo c", "undo b", "undo a", "redo a", "redo b", "redo c"}));
}

TEST_F(UndoTest, AGroupBelongsToItsDocumentAndStraysAreIgnored) {
  Doc other;
  undo_->BeginGroup(&doc_, CFX_WideString(u"Group"), 1);
  undo_->AddItem(&doc_, new Item("mine"), 0);
  // Recorded for another document while the group is open: its own history.
  undo_->AddItem(&other, new Item("theirs"), 0);
  ASSERT_NE(undo_->GetStack(&other, 0), nullptr);
  EXPECT_EQ(undo_->GetStack(&other, 0)->Length(), 1);
  // Closing "for" the other document closes nothing.
  undo_->EndGroup(&other, 0);
  EXPECT_EQ(undo_->GetStack(&other, 0)->Length(), 1);
  EXPECT_EQ(undo_->GetStack(&doc_, 0), nullptr);
  undo_->EndGroup(&doc_, 0);
  ASSERT_EQ(undo_->GetStack(&doc_, 0)->Length(), 1);
  // An unbalanced closing changes nothing.
  undo_->EndGroup(&doc_, 0);
  // Goes straight into the history, taking it from 1 to 2. Had the extra EndGroup upset the
  // nesting count, this item could have been held back or lost.
  undo_->AddItem(&doc_, new Item("after"), 0);
  EXPECT_EQ(undo_->GetStack(&doc_, 0)->Length(), 2);
  // Undoing the other document reaches only its own step.
  g_log.clear();
  undo_->Undo(&other);
  EXPECT_EQ(g_log, std::vector<std::string>({"undo theirs"}));
}

// The group is never closed, so its item is in no history yet. It must still be released with the
// document, and without being undone.
TEST_F(UndoTest, AGroupLeftOpenGoesWithItsDocument) {
  {
    Doc doc;
    undo_->BeginGroup(&doc, CFX_WideString(u"Open"), 1);
    undo_->AddItem(&doc, new Item("pending"), 0);
  }
  EXPECT_EQ(g_log, std::vector<std::string>({"release pending"}));
}

TEST_F(UndoTest, EditUndoRunsFirstThenEndsThroughItsCallback) {
  // Static so that the lambda can set it without a capture, which a plain function pointer could
  // not carry.
  static int endedWith = 0;
  undo_->AddItem(&doc_, new Item("main"), 0);
  undo_->BeginEditUndo(&doc_, [](intptr_t data) { endedWith = static_cast<int>(data); }, 42);
  EXPECT_EQ(undo_->IsInEditUndo(&doc_), 1);
  undo_->AddItem(&doc_, new Item("key1"), 1);
  undo_->AddItem(&doc_, new Item("key2"), 1);
  // The first two undos take key2 and key1 from the edit stack (last argument 1). The third finds
  // that stack used up, calls the end callback with 42 and undoes "main" from the document's own
  // history.
  undo_->Undo(&doc_);
  undo_->Undo(&doc_);
  EXPECT_EQ(endedWith, 0);
  undo_->Undo(&doc_);
  EXPECT_EQ(endedWith, 42);
  EXPECT_EQ(g_log, std::vector<std::string>({"undo key2", "undo key1", "undo main"}));
  // Reopening while open keeps the stack; after EndEditUndo it starts empty.
  undo_->Redo(&doc_);  // the edit stack can redo: it goes first
  EXPECT_EQ(g_log.back(), "redo key1");
  undo_->BeginEditUndo(&doc_, nullptr, 0);
  EXPECT_EQ(undo_->GetStack(&doc_, 1)->Length(), 2);
  // Empties the edit stack but leaves the stack object in place, so GetStack still returns one,
  // with length 0.
  undo_->EndEditUndo(&doc_);
  EXPECT_EQ(undo_->GetStack(&doc_, 1)->Length(), 0);
  undo_->BeginEditUndo(&doc_, nullptr, 0);
  EXPECT_EQ(undo_->GetStack(&doc_, 1)->Length(), 0);
}

TEST_F(UndoTest, TemporaryModeThrowsAwayWhatItRecorded) {
  undo_->AddItem(&doc_, new Item("kept"), 0);
  undo_->SetTempMode(&doc_, 1);
  undo_->AddItem(&doc_, new Item("t1"), 0);
  undo_->AddItem(&doc_, new Item("t2"), 0);
  // Steps recorded since SetTempMode are released oldest first and without being undone. "kept"
  // came before the mode and stays, so length and position return to 1.
  undo_->EndTempMode(&doc_);
  CPDE_DocUndo* pStack = undo_->GetStack(&doc_, 0);
  EXPECT_EQ(pStack->Length(), 1);
  EXPECT_EQ(pStack->Position(), 1);
  EXPECT_EQ(g_log, std::vector<std::string>({"release t1", "release t2"}));
  // Stacks made while the mode is on start temporary.
  Doc fresh;
  undo_->SetTempMode(&fresh, 1);
  undo_->AddItem(&fresh, new Item("f"), 0);
  EXPECT_TRUE(undo_->GetStack(&fresh, 0)->IsTemporary());
  undo_->EndTempMode(&fresh);
}

class Watcher : public IPDE_UndoEventHandler {
 public:
  void OnBeforeUndo(IPDE_PEDocument*) override { g_log.push_back("before undo"); }
  void OnAfterUndo(IPDE_PEDocument*) override { g_log.push_back("after undo"); }
  void OnBeforeRedo(IPDE_PEDocument*) override { g_log.push_back("before redo"); }
  void OnAfterRedo(IPDE_PEDocument*) override { g_log.push_back("after redo"); }
};

TEST_F(UndoTest, SwitchHandlersRemovalAndTheBusyFlag) {
  Watcher watcher;
  undo_->AddUndoEventHandler(&watcher);
  // The pointer is kept because RemoveItem finds the step by its address. The service still owns
  // the item.
  Item* pItem = new Item("a");
  undo_->AddItem(&doc_, pItem, 0);
  // Switching undo off only makes CanUndo answer 0. Recording goes on, so no step is missing when
  // it is switched on again.
  undo_->EnableUndo(0);
  EXPECT_EQ(undo_->CanUndo(&doc_), 0);
  undo_->AddItem(&doc_, new Item("b"), 0);  // still recorded
  undo_->EnableUndo(1);
  EXPECT_EQ(undo_->CanUndo(&doc_), 1);
  undo_->Undo(&doc_);
  undo_->Redo(&doc_);
  EXPECT_EQ(g_log, std::vector<std::string>({"before undo", "undo b", "after undo", "before redo",
                                             "redo b", "after redo"}));
  undo_->Undo(&doc_);
  // The history is a, b with b undone. Removing a leaves b alone and the position at 1, so b now
  // counts as applied although it was undone last.
  undo_->RemoveItem(&doc_, pItem);
  EXPECT_EQ(undo_->GetStack(&doc_, 0)->Position(), 1);  // every remaining item counts as applied
  undo_->ClearUndo(&doc_);
  EXPECT_EQ(undo_->CanUndo(&doc_), 0);
  EXPECT_EQ(undo_->IsBusy(&doc_), 0);
  EXPECT_EQ(undo_->CanUndo(nullptr), 0);
  // AddItem takes ownership even when there is no document to record for, so the item is released
  // and not leaked.
  undo_->AddItem(nullptr, new Item("nowhere"), 0);  // no document: released
  EXPECT_EQ(g_log.back(), "release nowhere");
}

// ---------------------------------------------------------------------------
// The module and its menu items

class FakeItem : public CReader_MenuItem {
 public:
  explicit FakeItem(const PDE_MenuItemInfo& info) : name(info.name), title(info.title), separator(info.bSeparator) {}
  ~FakeItem() override {
    // Mirrors the contract of SetUserData: the release procedure is given the data once, when the
    // item goes away.
    if (release)
      release(data);
  }
  CFX_ByteString GetName() override { return name; }
  CFX_WideString GetTitle() override { return title; }
  void SetTitle(CFX_WideString t) override { title = t; ++titleSets; }
  int IsSeparator() override { return separator; }
  void Execute() override { if (execute) execute(data); }
  // An item without an enable procedure counts as enabled.
  int IsEnabled() override { return enable ? enable(data) : 1; }
  void SetUserData(PDE_Value d, PDE_ReleaseProc r) override { data = d; release = r; }
  void SetShortcut(int c, int s, int a, uint8_t k) override { ctrl = c; shift = s; alt = a; key = k; }
  PDE_ExecuteProc SetExecuteProc(PDE_ExecuteProc p) override { execute = p; return nullptr; }
  PDE_ComputeEnabledProc SetEnableProc(PDE_ComputeEnabledProc p) override { enable = p; return nullptr; }
  CReader_Menu* GetSubMenu() override { return sub; }

  CFX_ByteString name;
  CFX_WideString title;
  int separator;
  int titleSets = 0;
  PDE_Value data = 0;
  PDE_ReleaseProc release = nullptr;
  PDE_ExecuteProc execute = nullptr;
  PDE_ComputeEnabledProc enable = nullptr;
  int ctrl = 0, shift = 0, alt = 0;
  uint8_t key = 0;
  CReader_Menu* sub = nullptr;
};

// Owns the items put into it, including those the module inserts, and deletes them at the end.
class FakeMenu : public CReader_Menu {
 public:
  ~FakeMenu() override {
    for (CReader_MenuItem* p : items)
      delete p;
  }
  int InsertItem(CReader_MenuItem* pItem, int nPos, int) override {
    // A position past the end appends. A negative one does too, as it turns into a very large
    // unsigned number: -1 in a menu of 3 items becomes 3.
    items.insert(items.begin() + std::min<size_t>(nPos, items.size()), pItem);
    return 1;
  }
  int GetItemCount() override { return static_cast<int>(items.size()); }
  CReader_MenuItem* GetItem(int i) override { return items[static_cast<size_t>(i)]; }
  std::vector<CReader_MenuItem*> items;
};

class FakeBar : public CReader_MenuBar {
 public:
  CReader_MenuItem* FindItemByName(CFX_ByteString name, int) override {
    return name == "Edit" ? &edit : nullptr;
  }
  FakeItem edit{PDE_MenuItemInfo()};
};

// The menu bar is borrowed, not owned. Left null, it stands for a frame that has no menu bar.
class FakeUIMgr : public IReader_UIMgr {
 public:
  CReader_MenuItem* CreateMenuItem(const PDE_MenuItemInfo* pInfo, CReader_Menu*, int) override {
    return new FakeItem(*pInfo);
  }
  CReader_MenuBar* GetMenuBar() override { return bar; }
  CReader_MenuBar* bar = nullptr;
};

TEST_F(UndoTest, TheModulePutsUndoAndRedoAtTheTopOfTheEditMenu) {
  FakeMenu editMenu;
  editMenu.items.push_back(new FakeItem(PDE_MenuItemInfo()));  // the frame's own first item
  FakeBar bar;
  bar.edit.sub = &editMenu;
  // The application takes ownership of the manager below; this pointer is only for setting the bar
  // first, because LoadModuleUI looks for the Edit menu through it.
  auto* pUIMgr = new FakeUIMgr;
  pUIMgr->bar = &bar;
  CPE_AppImpl app{std::unique_ptr<IReader_UIMgr>(pUIMgr)};
  SetHostApp(&app);
  // The factory must be registered before LoadModules, which uses it to create the undo service.
  // The menu items come only with LoadModuleUI.
  SetModuleFactory("Undo", &CPDE_UndoModule::Create);
  app.LoadModules();
  IPDE_Undo* pUndo = GetUndo(&app);
  ASSERT_NE(pUndo, nullptr);
  app.LoadModuleUI();
  // Undo, Redo and a separator go in front of the frame's own item, which moves from position 0 to
  // 3.
  ASSERT_EQ(editMenu.GetItemCount(), 4);
  auto* undoItem = static_cast<FakeItem*>(editMenu.GetItem(0));
  auto* redoItem = static_cast<FakeItem*>(editMenu.GetItem(1));
  EXPECT_EQ(undoItem->name, "Undo");
  EXPECT_EQ(undoItem->title, CFX_WideString(u"Undo"));
  EXPECT_EQ(redoItem->name, "Redo");
  EXPECT_EQ(redoItem->title, CFX_WideString(u"Redo"));
  EXPECT_TRUE(static_cast<FakeItem*>(editMenu.GetItem(2))->separator);
  EXPECT_EQ(undoItem->key, 'Z');
  // The sums count modifiers: one of Ctrl and Shift for undo, both for redo. Both items use the
  // key Z or differ only as the module decides, so just undo's key is checked.
  EXPECT_EQ(undoItem->ctrl + undoItem->shift, 1);
  EXPECT_EQ(redoItem->ctrl + redoItem->shift, 2);

  // The items act on the active document.
  EXPECT_EQ(undoItem->IsEnabled(), 0);
  app.SetActiveDocument(&doc_);
  pUndo->AddItem(&doc_, new Item("typed"), 0);
  EXPECT_EQ(undoItem->IsEnabled(), 1);
  undoItem->Execute();
  EXPECT_EQ(redoItem->IsEnabled(), 1);
  redoItem->Execute();
  EXPECT_EQ(g_log, std::vector<std::string>({"undo typed", "redo typed"}));
  // The titles stay the plain words whatever the last step was.
  EXPECT_GT(undoItem->titleSets, 0);
  EXPECT_EQ(undoItem->title, CFX_WideString(u"Undo"));
  app.SetActiveDocument(nullptr);
  app.ReleaseAll();
  // ReleaseAll also takes the service away, so a pointer obtained from GetUndo earlier must not be
  // used after it.
  EXPECT_EQ(GetUndo(&app), nullptr);
}

TEST_F(UndoTest, WithoutAMenuBarTheServiceWorksWithoutItems) {
  SetModuleFactory("Undo", &CPDE_UndoModule::Create);
  app_->LoadModules();
  app_->LoadModuleUI();  // no menu bar: nothing added, nothing fails
  IPDE_Undo* pUndo = GetUndo(app_.get());
  ASSERT_NE(pUndo, nullptr);
  pUndo->AddItem(&doc_, new Item("a"), 0);
  EXPECT_EQ(pUndo->CanUndo(&doc_), 1);
  EXPECT_EQ(pUndo->GetUndoText(), CFX_WideString(u"Undo"));
  app_->ReleaseAll();
}

}  // namespace
}  // namespace fvtest
