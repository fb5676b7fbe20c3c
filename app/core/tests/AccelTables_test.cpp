#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "app/core/CPE_AccelMgr.h"
#include "app/core/CReader_RegistryManager.h"
#include "app/core/app_host.h"
#include "app/core/tests/core_test_env.h"
#include "platform/ui/ResourceModule.h"

namespace {

constexpr uint8_t kVirt = 0x01, kNoInvert = 0x02, kShift = 0x04, kCtrl = 0x08, kAlt = 0x10;
constexpr uint16_t kZ = 'Z', kY = 'Y';
constexpr int kUndo = 46101, kRedo = 46102, kNoName = 46999;

// Menu items by key name, as the menu bar answers.
class FakeNames : public IPE_AccelCommandNames {
 public:
  std::map<CFX_ByteString, int> items{{"Undo", kUndo}, {"Redo", kRedo}, {"Copy", 57634}};
  CFX_ByteString GetMenuName(int nCmdId) override {
    for (const auto& [name, id] : items) {
      if (id == nCmdId)
        return name;
    }
    return CFX_ByteString();
  }
  int FindCommandByName(const CFX_ByteString& name) override {
    auto it = items.find(name);
    return it == items.end() ? 0 : it->second;
  }
};

platform::AcceleratorEntry Entry(uint16_t key, uint8_t flags, uint16_t cmd) {
  platform::AcceleratorEntry entry;
  entry.key = key;
  entry.flags = flags;
  entry.cmd = cmd;
  return entry;
}

class AccelTables : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAppRegistryNames(u"Corvalis", u"Folivane");
    mgr_.SetStore(&store_);
    mgr_.SetCommandNames(&names_);
    mgr_.LoadDefaultAccelerators({Entry(kZ, kVirt | kCtrl, kUndo), Entry(kY, kVirt | kCtrl, kRedo),
                                  Entry('C', kVirt | kCtrl | kNoInvert, 57634)});
  }
  void StoreBinding(const char16_t* name, uint16_t flags, uint16_t key, int size = 4) {
    const BYTE bytes[5] = {static_cast<BYTE>(flags), static_cast<BYTE>(flags >> 8),
                           static_cast<BYTE>(key), static_cast<BYTE>(key >> 8), 0};
    store_.WriteBinary(CPE_AccelTable::kSection, name, bytes, size);
  }
  int Find(uint16_t key, uint8_t flags) {
    return mgr_.GetActiveTable().FindCommand(MakeAccelKeyCode(key, flags));
  }

  fvtest::CoreTestEnv env_;
  CReader_RegistryManager store_;
  FakeNames names_;
  CPE_AccelMgr mgr_;
};

TEST_F(AccelTables, UserBindingsRemoveReplaceAndAddOverTheDefaults) {
  // Four zero bytes take Undo's Ctrl+Z away; Ctrl+Shift+Z moves Redo; a
  // value with no menu item and one of the wrong length are skipped.
  StoreBinding(u"Undo", 0, 0);
  StoreBinding(u"Redo", kVirt | kCtrl | kShift, kZ);
  StoreBinding(u"NoSuchItem", kVirt | kCtrl, 'Q');
  StoreBinding(u"Copy", kVirt | kAlt, 'C', 3);
  mgr_.ReloadAccelerators();

  EXPECT_EQ(Find(kZ, kVirt | kCtrl), 0);
  EXPECT_NE(mgr_.GetDefaultTable().GetRecord(kUndo), nullptr);
  EXPECT_EQ(Find(kZ, kVirt | kCtrl | kShift), kRedo);
  EXPECT_EQ(Find(kY, kVirt | kCtrl), 0);
  EXPECT_EQ(Find('Q', kVirt | kCtrl), 0);
  EXPECT_EQ(Find('C', kVirt | kCtrl), 57634);
  EXPECT_EQ(mgr_.GetUserTable().GetCount(), 2);
}

TEST_F(AccelTables, LookupComparesVirtualShiftCtrlAndAltOnly) {
  mgr_.ReloadAccelerators();
  struct Case {
    uint16_t key;
    uint8_t flags;
    int expected;
  } cases[] = {
      {'C', kVirt | kCtrl, 57634},               // the no-invert bit is not compared
      {'C', kVirt | kCtrl | kNoInvert, 57634},
      {'C', kVirt | kCtrl | kShift, 0},          // Shift added: another binding, or none
      {'C', kVirt | kCtrl | kAlt, 0},
      {'C', kCtrl, 0},                           // not a virtual key
      {kZ, kVirt | kCtrl, kUndo},
      {0, 0, 0},                                 // key code 0 finds nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(Find(c.key, c.flags), c.expected) << char(c.key) << " flags " << int(c.flags);
}

TEST_F(AccelTables, DefaultResourceKeepsTheFirstBindingOfACommandAndUpdatesFollowTheRules) {
  CPE_AccelTable table;
  table.LoadFromHandle({Entry('A', kVirt | kCtrl, 100), Entry('B', kVirt | kCtrl, 100),
                        Entry('B', kVirt | kCtrl, 200)});
  EXPECT_EQ(table.GetCount(), 2);
  EXPECT_EQ(table.GetRecord(100)->key, 'A');
  // Two commands on one key: the lookup finds one of them.
  const int found = table.FindCommand(MakeAccelKeyCode('B', kVirt | kCtrl));
  EXPECT_EQ(found, 200);

  EXPECT_EQ(table.Update(MakeAccelKeyCode('Q', kVirt), 0), 0);  // command 0: nothing
  EXPECT_EQ(table.Update(MakeAccelKeyCode('Q', kVirt), 300), 0);  // new: stored, 0
  EXPECT_EQ(table.Update(MakeAccelKeyCode('R', kVirt), 300), 1);  // overwritten, 1
  EXPECT_EQ(table.GetRecord(300)->key, 'R');
  EXPECT_EQ(table.Remove(300), 1);
  EXPECT_EQ(table.Remove(300), 0);

  CPE_AccelTable copy;
  copy.CopyFrom(table);
  copy.CopyFrom(copy);
  EXPECT_EQ(copy.GetCount(), 2);
  EXPECT_NE(copy.GetRecord(100), table.GetRecord(100));  // fresh records

  CPE_AccelMgr mgr;
  for (int id : {3252, 3253, 3254, 3255, 3257, 3258})
    EXPECT_EQ(mgr.IsAcceleratorCommand(id), 1) << id;
  EXPECT_EQ(mgr.IsAcceleratorCommand(3256), 0);
}

TEST_F(AccelTables, SavedBindingsAreReadBackByAFreshManager) {
  StoreBinding(u"Undo", 0, 0);
  StoreBinding(u"Redo", kVirt | kCtrl | kShift, kZ);
  mgr_.ReloadAccelerators();
  // A user binding of a command without a named menu item is not written.
  mgr_.GetUserTable().Set(MakeAccelKeyCode('N', kVirt | kCtrl), kNoName);
  mgr_.SaveUserAccelerators();

  EXPECT_EQ(store_.CountValues(CPE_AccelTable::kSection), 2);
  BYTE* pData = nullptr;
  int nSize = 0;
  ASSERT_TRUE(store_.GetBinary(CPE_AccelTable::kSection, u"Redo", &pData, &nSize));
  ASSERT_EQ(nSize, 4);
  EXPECT_EQ(pData[0], kVirt | kCtrl | kShift);
  EXPECT_EQ(pData[1], 0);
  EXPECT_EQ(pData[2], kZ);
  EXPECT_EQ(pData[3], 0);
  delete[] pData;

  CReader_RegistryManager freshStore;
  CPE_AccelMgr fresh;
  fresh.SetStore(&freshStore);
  fresh.SetCommandNames(&names_);
  fresh.LoadDefaultAccelerators({Entry(kZ, kVirt | kCtrl, kUndo), Entry(kY, kVirt | kCtrl, kRedo)});
  fresh.ReloadAccelerators();
  EXPECT_EQ(fresh.GetActiveTable().FindCommand(MakeAccelKeyCode(kZ, kVirt | kCtrl | kShift)), kRedo);
  EXPECT_EQ(fresh.GetActiveTable().GetRecord(kUndo), nullptr);
  EXPECT_EQ(fresh.GetActiveTable().GetRecord(kNoName), nullptr);
}

TEST(AcceleratorResource, TheFramesTableBindsItsKeys) {
  const platform::ResourceModule* pResources = platform::ResourceModule::Find("Quillon");
  ASSERT_NE(pResources, nullptr);
  const platform::AcceleratorTemplate* pTable = pResources->GetAccelerators(6669);
  ASSERT_NE(pTable, nullptr);
  CPE_AccelTable table;
  table.LoadFromHandle(pTable->entries);
  EXPECT_EQ(table.GetCount(), 32);
  struct Case {
    uint16_t key;
    uint8_t flags;
    int cmd;
  } cases[] = {{'Q', kVirt | kCtrl, 57665},         {'W', kVirt | kCtrl | kShift, 3288},
               {0x24, kVirt, 3252},                 {0x77, kVirt | kAlt, 3203},
               {0x6B, kVirt | kCtrl | kShift, 3239}, {0x6D, kVirt | kCtrl, 3238},
               {0x7A, kVirt, 3236},                 {'S', kVirt | kCtrl, 57603}};
  for (const Case& c : cases)
    EXPECT_EQ(table.FindCommand(MakeAccelKeyCode(c.key, c.flags)), c.cmd) << c.cmd;
}

}  // namespace
