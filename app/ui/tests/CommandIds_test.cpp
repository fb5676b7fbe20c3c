#include <gtest/gtest.h>

#include "api/pde_ui_types.h"
#include "app/ui/uimgr/CBitArray.h"
#include "app/ui/uimgr/CPE_StatusBarBtnImpl.h"
#include "app/ui/uimgr/command_pool.h"

namespace {

TEST(BitArrayTest, BitsAreNumberedFromTheMostSignificantBitAndGrowInPairsOfWords) {
  struct Case {
    std::vector<int> bits;
    int capacity;
    int count;
    uint32_t firstWord;
  };
  const Case cases[] = {
      {{0}, 2, 1, 0x80000000u},
      {{0, 31}, 2, 32, 0x80000001u},
      {{70}, 4, 71, 0u},  // 3 words needed, rounded up to a multiple of 2
      {{64}, 4, 65, 0u},
  };
  for (const Case& c : cases) {
    CBitArray bits;
    for (int bit : c.bits) bits.SetBitGrow(bit, true);
    EXPECT_EQ(bits.GetCapacity(), c.capacity);
    EXPECT_EQ(bits.GetBitCount(), c.count);
    EXPECT_EQ(bits.GetWord(0), c.firstWord);
  }
  CBitArray bits;
  bits.SetBitGrow(70, true);
  for (int i = 0; i < 70; ++i) EXPECT_FALSE(bits.GetBit(i)) << i;
  bits.SetBit(10, true);
  bits.SetBit(10, false);  // clearing below the count keeps the count
  EXPECT_EQ(bits.GetBitCount(), 71);
}

TEST(BitArrayTest, GrowthGranularityAndShrinking) {
  CBitArray bits;
  bits.Grow(100, 0);  // one word at a time
  EXPECT_EQ(bits.GetCapacity(), 4);
  bits.Grow(100, 64);  // two words at a time; 4 already fits
  EXPECT_EQ(bits.GetCapacity(), 4);
  bits.Grow(130, 96);  // 5 needed, in steps of 3
  EXPECT_EQ(bits.GetCapacity(), 6);
  bits.SetBit(150, true);
  bits.Grow(33, 0);  // shrinking lowers the count to what fits
  EXPECT_EQ(bits.GetCapacity(), 2);
  EXPECT_EQ(bits.GetBitCount(), 64);
}

TEST(CommandPoolTest, TakesTheLowestFreeIdAndReusesFreedOnes) {
  ResetPoolCommandIds();
  EXPECT_EQ(TakePoolCommandId(), 46000);
  EXPECT_EQ(TakePoolCommandId(), 46001);
  EXPECT_EQ(TakePoolCommandId(), 46002);
  EXPECT_EQ(TakePoolCommandId(), 46003);
  FreePoolCommandId(46001);
  EXPECT_FALSE(IsPoolCommandIdTaken(46001));
  EXPECT_EQ(TakePoolCommandId(), 46001);
  EXPECT_EQ(TakePoolCommandId(), 46004);
  // Ids outside the pool are ignored.
  FreePoolCommandId(48001);
  FreePoolCommandId(45999);
  EXPECT_TRUE(IsPoolCommandIdTaken(46000));
}

TEST(CommandPoolTest, AnExhaustedPoolGivesNoId) {
  ResetPoolCommandIds();
  for (int i = 0; i <= kLastPoolCommandId - kFirstPoolCommandId; ++i)
    ASSERT_EQ(TakePoolCommandId(), kFirstPoolCommandId + i);
  // Handing out 48001 again and again would collide with toolbar buttons.
  EXPECT_EQ(TakePoolCommandId(), 0);
  EXPECT_EQ(TakePoolCommandId(), 0);
  FreePoolCommandId(47000);
  EXPECT_EQ(TakePoolCommandId(), 47000);
}

// A status-bar button never takes a pool id; freeing 46005 when it goes
// would let a live menu item's id be handed out again.
TEST(CommandPoolTest, AStatusBarButtonLeavesPoolIdsItDidNotTakeAlone) {
  ResetPoolCommandIds();
  for (int i = 0; i < 6; ++i) TakePoolCommandId();
  static int released = 0;
  {
    PDE_StatusBarBtnInfo info;
    info.nCmdId = 46005;
    CPE_StatusBarBtnImpl button(info);
    button.SetUserData(7, [](PDE_Value value) { released = static_cast<int>(value); });
  }
  EXPECT_TRUE(IsPoolCommandIdTaken(46005));
  EXPECT_EQ(TakePoolCommandId(), 46006);
  EXPECT_EQ(released, 7);
}

}  // namespace
