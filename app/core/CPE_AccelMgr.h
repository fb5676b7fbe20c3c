#pragma once

// The keyboard shortcuts of the program. Three tables map a command to its
// one accelerator record: the default table (the frame's accelerator
// resource plus the shortcuts that menu items bring), the user table (the
// settings section "Accelerator") and the active table (the default table
// with the user table merged over it), in which every key press is looked
// up. A key code holds the virtual key in bits 16-31 and the accelerator
// flags in bits 0-7.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/CFX_ByteString.h"

class IReader_RegistryManager;

namespace platform {
struct AcceleratorEntry;
}

// The settings name of a binding is the key name of the menu item that
// carries the command; the menu bar answers both ways.
class IPE_AccelCommandNames {
 public:
  virtual ~IPE_AccelCommandNames() = default;
  // The key name of the first menu item with the command (depth first),
  // empty when none.
  virtual CFX_ByteString GetMenuName(int nCmdId) = 0;
  // The command of the item with that key name anywhere in the menus, 0
  // when none.
  virtual int FindCommandByName(const CFX_ByteString& name) = 0;
};

// One binding as stored: flags (low byte: 0x01 virtual key, 0x02 no-invert,
// 0x04 Shift, 0x08 Ctrl, 0x10 Alt) and the virtual-key code.
struct PE_AccelRecord {
  uint16_t flags = 0;
  uint16_t key = 0;
};

constexpr uint32_t MakeAccelKeyCode(uint16_t key, uint8_t flags) {
  return (static_cast<uint32_t>(key) << 16) | flags;
}

class CPE_AccelTable {
 public:
  CPE_AccelTable() = default;
  virtual ~CPE_AccelTable();
  CPE_AccelTable(const CPE_AccelTable&) = delete;
  CPE_AccelTable& operator=(const CPE_AccelTable&) = delete;

  // The command's record, null when it has none.
  const PE_AccelRecord* GetRecord(int nCmdId) const;
  // The command of the first record whose virtual-key, Shift, Ctrl and Alt
  // flags and key agree with the key code; 0 when none (and for code 0).
  int FindCommand(uint32_t keyCode) const;
  // Stores a fresh record for the command, replacing one it had.
  int Set(uint32_t keyCode, int nCmdId);
  // Command 0: nothing, 0. No record yet: as Set, 0. Else overwrites, 1.
  int Update(uint32_t keyCode, int nCmdId);
  int Remove(int nCmdId);
  void Clear();
  void CopyFrom(const CPE_AccelTable& other);
  // Copies the default table, then applies the user table: a record of
  // flags and key 0 takes the command's binding away, any other replaces or
  // adds it.
  void Merge(const CPE_AccelTable& defaults, const CPE_AccelTable& user);
  // Loads an accelerator resource in table order; the first entry of a
  // command wins.
  void LoadFromHandle(const std::vector<platform::AcceleratorEntry>& entries);
  // Adds the bindings of the settings section "Accelerator" (4-byte values
  // named after menu items); the table is not emptied first.
  void LoadFromSettings(IReader_RegistryManager* pStore, IPE_AccelCommandNames* pNames);
  // Rewrites the section: one value per record whose command has a named
  // menu item.
  void SaveToSettings(IReader_RegistryManager* pStore, IPE_AccelCommandNames* pNames) const;

  int GetCount() const { return static_cast<int>(m_Map.size()); }
  // The commands in the table, in no particular order.
  std::vector<int> GetCommands() const;

  static constexpr const char16_t* kSection = u"Accelerator";

 private:
  std::unordered_map<uint16_t, std::unique_ptr<PE_AccelRecord>> m_Map;
};

class CPE_AccelMgr {
 public:
  CPE_AccelMgr();
  virtual ~CPE_AccelMgr();
  CPE_AccelMgr(const CPE_AccelMgr&) = delete;
  CPE_AccelMgr& operator=(const CPE_AccelMgr&) = delete;

  void SetStore(IReader_RegistryManager* pStore) { m_pStore = pStore; }
  void SetCommandNames(IPE_AccelCommandNames* pNames) { m_pNames = pNames; }

  void LoadDefaultAccelerators(const std::vector<platform::AcceleratorEntry>& entries);
  // Reads the user table and builds the active table.
  void ReloadAccelerators();
  void SaveUserAccelerators();
  // 1 for the page and view navigation commands that only the page window
  // posts.
  int IsAcceleratorCommand(int nCmdId) const;
  // 1 once the active table was built from the default and user tables.
  int IsMerged() const { return m_bMerged; }

  CPE_AccelTable& GetActiveTable() { return m_Active; }
  CPE_AccelTable& GetDefaultTable() { return m_Default; }
  CPE_AccelTable& GetUserTable() { return m_User; }

 private:
  CPE_AccelTable m_Active;
  CPE_AccelTable m_Default;
  CPE_AccelTable m_User;
  std::vector<int> m_PageNavigation;
  IReader_RegistryManager* m_pStore = nullptr;
  IPE_AccelCommandNames* m_pNames = nullptr;
  int m_bMerged = 0;
};
