/*
 * Keeps keyboard shortcuts as tables from command id to key record and resolves keys to commands.
 * The manager holds three tables: defaults from accelerator entries, user changes from the
 * settings store, and the active one merged from both. ReloadAccelerators reads the user table and
 * then rebuilds the active one, so defaults should be loaded before it. Changes to the default or
 * user table reach the active table only through that merge.
 */
#include "app/core/CPE_AccelMgr.h"

#include <cstring>

#include "api/IReader_RegistryManager.h"
#include "platform/ui/ResourceModule.h"

namespace {

// Virtual key, Shift, Ctrl and Alt: the bits a lookup compares.
constexpr uint16_t kComparedFlags = 0x1D;
constexpr int kBindingBytes = 4;

// A key code carries the flags in its low byte and the key in its upper 16 bits; bits 8 to 15 are
// dropped.
PE_AccelRecord RecordOf(uint32_t keyCode) {
  PE_AccelRecord record;
  record.flags = static_cast<uint16_t>(keyCode & 0xFF);
  record.key = static_cast<uint16_t>(keyCode >> 16);
  return record;
}

}  // namespace

CPE_AccelTable::~CPE_AccelTable() = default;

// The table owns the record. Update changes an existing record in place, while Set replaces it and
// leaves earlier pointers dangling.
const PE_AccelRecord* CPE_AccelTable::GetRecord(int nCmdId) const {
  auto it = m_Map.find(static_cast<uint16_t>(nCmdId));
  return it == m_Map.end() ? nullptr : it->second.get();
}

int CPE_AccelTable::FindCommand(uint32_t keyCode) const {
  if (keyCode == 0)
    return 0;
  const uint16_t flags = static_cast<uint16_t>(keyCode & kComparedFlags);
  const uint16_t key = static_cast<uint16_t>(keyCode >> 16);
  for (const auto& [cmd, pRecord] : m_Map) {
    // Both sides are masked, so flag bits outside the mask never prevent a match: 0x0B and 0x09
    // compare equal.
    if ((pRecord->flags & kComparedFlags) == flags && pRecord->key == key)
      return cmd;
  }
  return 0;
}

// Replaces the command's earlier binding; another command holding the same key code is left alone.
int CPE_AccelTable::Set(uint32_t keyCode, int nCmdId) {
  m_Map[static_cast<uint16_t>(nCmdId)] = std::make_unique<PE_AccelRecord>(RecordOf(keyCode));
  return 1;
}

// Returns 1 only when an existing binding was changed; adding a new one returns 0, as does command
// 0, which is never stored here.
int CPE_AccelTable::Update(uint32_t keyCode, int nCmdId) {
  if (nCmdId == 0)
    return 0;
  auto it = m_Map.find(static_cast<uint16_t>(nCmdId));
  if (it == m_Map.end()) {
    Set(keyCode, nCmdId);
    return 0;
  }
  *it->second = RecordOf(keyCode);
  return 1;
}

int CPE_AccelTable::Remove(int nCmdId) {
  return m_Map.erase(static_cast<uint16_t>(nCmdId)) ? 1 : 0;
}

void CPE_AccelTable::Clear() { m_Map.clear(); }

void CPE_AccelTable::CopyFrom(const CPE_AccelTable& other) {
  // Clearing first would empty the source when a table is copied onto itself.
  if (&other == this)
    return;
  Clear();
  for (const auto& [cmd, pRecord] : other.m_Map)
    Set(MakeAccelKeyCode(pRecord->key, static_cast<uint8_t>(pRecord->flags)), cmd);
}

void CPE_AccelTable::Merge(const CPE_AccelTable& defaults, const CPE_AccelTable& user) {
  CopyFrom(defaults);
  for (const auto& [cmd, pRecord] : user.m_Map) {
    // A user record of all zeros means the default shortcut was removed. Defaults for 100 and 101
    // with a zero record for 101 and a key for 102 leave 100 and 102.
    if (pRecord->flags == 0 && pRecord->key == 0)
      Remove(cmd);
    else
      Update(MakeAccelKeyCode(pRecord->key, static_cast<uint8_t>(pRecord->flags)), cmd);
  }
}

void CPE_AccelTable::LoadFromHandle(const std::vector<platform::AcceleratorEntry>& entries) {
  Clear();
  for (const platform::AcceleratorEntry& entry : entries) {
    // The first entry for a command wins; without this test Set would let the last one win.
    if (m_Map.count(entry.cmd))
      continue;
    Set(MakeAccelKeyCode(entry.key, entry.flags), entry.cmd);
  }
}

void CPE_AccelTable::LoadFromSettings(IReader_RegistryManager* pStore, IPE_AccelCommandNames* pNames) {
  if (!pStore)
    return;
  const int nCount = pStore->CountValues(kSection);
  IReader_RegistryManager::HKEY hKey = pStore->OpenSectionKey(kSection);
  for (int i = 0; i < nCount; ++i) {
    CFX_WideString name;
    pStore->GetKeyValueName(name, hKey, i);
    const int nCmdId = pNames ? pNames->FindCommandByName(name.UTF8Encode()) : 0;
    BYTE* pData = nullptr;
    int nSize = 0;
    if (!pStore->GetKeyBinary(hKey, name.c_str(), &pData, &nSize))
      continue;
    // A binding is its first four bytes; a shorter value has none to read.
    if (pData && nSize >= kBindingBytes) {
      // Low byte first, matching SaveToSettings: bytes 09 00 50 00 give flags 0x0009 and key
      // 0x0050.
      const uint16_t flags = static_cast<uint16_t>(pData[0] | (pData[1] << 8));
      const uint16_t key = static_cast<uint16_t>(pData[2] | (pData[3] << 8));
      Update(MakeAccelKeyCode(key, static_cast<uint8_t>(flags & 0xFF)), nCmdId);
    }
    // The buffer belongs to this loop once read, so it is freed even when the value was too short
    // to use.
    delete[] pData;
  }
  if (hKey)
    pStore->CloseKey(hKey);
}

void CPE_AccelTable::SaveToSettings(IReader_RegistryManager* pStore, IPE_AccelCommandNames* pNames) const {
  if (!pStore)
    return;
  // The section is emptied first so that bindings no longer in the table do not return at the next
  // load.
  pStore->DeleteSection(kSection);
  // Zero records are written too; they keep a removed default removed after a reload.
  for (const auto& [cmd, pRecord] : m_Map) {
    if (cmd == 0 || !pRecord || !pNames)
      continue;
    const CFX_ByteString name = pNames->GetMenuName(cmd);
    // The name is the value's key in the store, so a command without one cannot be saved.
    if (name.IsEmpty())
      continue;
    const BYTE bytes[kBindingBytes] = {
        static_cast<BYTE>(pRecord->flags & 0xFF), static_cast<BYTE>(pRecord->flags >> 8),
        static_cast<BYTE>(pRecord->key & 0xFF), static_cast<BYTE>(pRecord->key >> 8)};
    pStore->WriteBinary(kSection, CFX_WideString::FromUTF8(name.AsStringView()).c_str(), bytes,
                        kBindingBytes);
  }
}

std::vector<int> CPE_AccelTable::GetCommands() const {
  std::vector<int> commands;
  for (const auto& entry : m_Map)
    commands.push_back(entry.first);
  return commands;
}

CPE_AccelMgr::CPE_AccelMgr() : m_PageNavigation{3252, 3253, 3254, 3255, 3257, 3258} {}

CPE_AccelMgr::~CPE_AccelMgr() = default;

void CPE_AccelMgr::LoadDefaultAccelerators(const std::vector<platform::AcceleratorEntry>& entries) {
  m_Default.LoadFromHandle(entries);
}

void CPE_AccelMgr::ReloadAccelerators() {
  // The user table must be read before the merge, which copies its bindings over the defaults.
  m_User.LoadFromSettings(m_pStore, m_pNames);
  m_Active.Merge(m_Default, m_User);
  m_bMerged = 1;
}

// Only the user table is written, so the defaults are not turned into user settings.
void CPE_AccelMgr::SaveUserAccelerators() { m_User.SaveToSettings(m_pStore, m_pNames); }

// Tests the fixed id list from the constructor, not whether the command has a shortcut in a table.
int CPE_AccelMgr::IsAcceleratorCommand(int nCmdId) const {
  for (int nId : m_PageNavigation) {
    if (nId == nCmdId)
      return 1;
  }
  return 0;
}
