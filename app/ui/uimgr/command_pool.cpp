#include "app/ui/uimgr/command_pool.h"

#include "api/pde_ui_types.h"
#include "app/ui/uimgr/CBitArray.h"

namespace {

constexpr int kPoolSize = kLastPoolCommandId - kFirstPoolCommandId + 1;

CBitArray& Pool() {
  static CBitArray pool;
  return pool;
}

}  // namespace

int TakePoolCommandId() {
  CBitArray& pool = Pool();
  int bit = pool.GetBitCount();
  for (int i = 0; i < pool.GetBitCount(); ++i) {
    if (!pool.GetBit(i)) {
      bit = i;
      break;
    }
  }
  // Handing out ids past the pool again and again would give several items
  // one command, and that command would also collide with run-time toolbar
  // buttons (48001 upward).
  if (bit >= kPoolSize) return 0;
  pool.SetBitGrow(bit, true);
  return kFirstPoolCommandId + bit;
}

void FreePoolCommandId(int nCmdId) {
  const int bit = nCmdId - kFirstPoolCommandId;
  if (bit < 0 || bit >= kPoolSize) return;
  Pool().SetBit(bit, false);
}

bool IsPoolCommandIdTaken(int nCmdId) {
  const int bit = nCmdId - kFirstPoolCommandId;
  return bit >= 0 && bit < kPoolSize && Pool().GetBit(bit);
}

void ResetPoolCommandIds() { Pool() = CBitArray(); }
