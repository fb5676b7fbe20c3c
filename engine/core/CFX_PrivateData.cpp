#include "engine/core/CFX_PrivateData.h"

#include <utility>

CFX_PrivateData::~CFX_PrivateData() {
  ClearAll();
}

void CFX_PrivateData::SetPrivateData(void* module_id, void* pData, PD_CALLBACK_FREEDATA callback) {
  if (!module_id)
    return;
  for (Entry& entry : entries_) {
    if (entry.module_id != module_id)
      continue;
    Entry old = entry;
    entry.data = pData;
    entry.callback = callback;
    // Freeing data that is being stored again would leave a dangling entry.
    if (old.callback && old.data && old.data != pData)
      old.callback(old.data);
    return;
  }
  entries_.push_back(Entry{module_id, pData, callback});
}

void* CFX_PrivateData::GetPrivateData(void* module_id) const {
  for (const Entry& entry : entries_) {
    if (entry.module_id == module_id)
      return entry.data;
  }
  return nullptr;
}

BOOL CFX_PrivateData::RemovePrivateData(void* module_id) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->module_id == module_id) {
      entries_.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

void CFX_PrivateData::ClearAll() {
  // Callbacks may touch this store (look up other data); take the entries out
  // first so they see a consistent state.
  std::vector<Entry> entries;
  entries.swap(entries_);
  for (const Entry& entry : entries) {
    if (entry.callback && entry.data)
      entry.callback(entry.data);
  }
}
