#pragma once

// Data that modules attach to an engine object under a key of their own (the
// module's id). A free callback given with the data frees it when it is
// replaced by other data and when the owner is destroyed; RemovePrivateData
// hands the data back to the caller without freeing it.

#include <vector>

#include "engine/core/fx_system.h"

typedef void (*PD_CALLBACK_FREEDATA)(void* pData);

class CFX_PrivateData {
 public:
  CFX_PrivateData() = default;
  CFX_PrivateData(const CFX_PrivateData&) = delete;
  CFX_PrivateData& operator=(const CFX_PrivateData&) = delete;
  virtual ~CFX_PrivateData();

  // Stores pData under module_id. Earlier data under that key is freed with
  // its own callback, unless it is the very same pointer being stored again.
  void SetPrivateData(void* module_id, void* pData, PD_CALLBACK_FREEDATA callback);
  // Null when nothing is stored under module_id.
  void* GetPrivateData(void* module_id) const;
  // Forgets the data under module_id without freeing it; FALSE when absent.
  BOOL RemovePrivateData(void* module_id);
  // Frees every entry with its callback.
  void ClearAll();

 private:
  struct Entry {
    void* module_id;
    void* data;
    PD_CALLBACK_FREEDATA callback;
  };

  std::vector<Entry> entries_;
};
