/*
 * Tests the byte and wide text buffers, which turn chained << calls into one run of text, and a
 * store that keeps caller pointers under address keys, each with a callback to free it. The
 * callbacks record the integers they are given, so the tests can compare what was freed and in
 * which order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/core/CFX_PrivateData.h"
#include "engine/core/CFX_WideTextBuf.h"

namespace {

TEST(CFX_ByteTextBuf, WritesOperatorsInNumberText) {
  CFX_ByteTextBuf buf;
  buf.EstimateSize(0, 10240);
  // Float and double are both written with up to six significant digits and no trailing zeros: 95
  // / 255 = 0.37254902 gives 0.372549, and 12.0f gives 12.
  buf << 95.0f / 255.0f << " " << 95.0 / 255.0 << " " << 0.627451f << " RG\n";
  buf << 1 << " " << 1u << " " << 0 << " rg\n";
  buf << "/F1 " << 12.0f << " Tf " << CFX_ByteString("(x)") << "Tj\n";
  buf << static_cast<INT64>(-5000000000LL) << ' ';
  buf.AppendChar('E');
  buf.AppendBlock("MC\0", 3);
  const std::string expected =
      std::string("0.372549 0.372549 0.627451 RG\n1 1 0 rg\n/F1 12 Tf (x)Tj\n-5000000000 EMC") +
      '\0';
  EXPECT_EQ(buf.GetByteString(), expected);
  EXPECT_EQ(buf.GetSize(), static_cast<FX_STRSIZE>(expected.size()));
  // Source and target are the same buffer, so growing it may move the very bytes being copied; the
  // text must still come out doubled.
  buf << buf;
  EXPECT_EQ(buf.GetByteString(), expected + expected);
  // The count is cut to what is left after position 4. A start before 0 or past the end, as below,
  // changes nothing.
  buf.Delete(4, 1000);
  EXPECT_EQ(buf.GetByteString(), "0.37");
  buf.Delete(-1, 2);
  buf.Delete(10, 2);
  EXPECT_EQ(buf.GetLength(), 4);
  buf.Clear();
  EXPECT_EQ(buf.GetSize(), 0);
  EXPECT_TRUE(buf.GetByteString().IsEmpty());
}

TEST(CFX_WideTextBuf, AppendsTextAndNumbers) {
  CFX_WideTextBuf buf;
  buf << u"x=" << 18.666666f << u", n=" << -3 << u' ' << CFX_WideString(u"\u4E2D");
  buf.AppendChar(u'!');
  EXPECT_EQ(buf.GetWideString(), u"x=18.6667, n=-3 \u4E2D!");
  EXPECT_EQ(buf.GetLength(), 18);
  buf.Delete(0, 2);
  EXPECT_EQ(buf.AsStringView().substr(0, 7), u"18.6667");
  buf.Clear();
  EXPECT_EQ(buf.GetLength(), 0);
}

// The callback receives nothing but the data pointer, so it finds the running test's list through
// this global. The fixture sets it before each test body; FreeInt must not run while it is null.
std::vector<int>* g_freed = nullptr;

void FreeInt(void* data) {
  g_freed->push_back(*static_cast<int*>(data));
}

class PrivateDataTest : public ::testing::Test {
 protected:
  void SetUp() override { g_freed = &freed_; }
  void TearDown() override { g_freed = nullptr; }
  std::vector<int> freed_;
};

TEST_F(PrivateDataTest, CallbacksRunOnReplaceAndDestruction) {
  int key1 = 0;
  int key2 = 0;
  int one = 1;
  int two = 2;
  int three = 3;
  {
    CFX_PrivateData store;
    store.SetPrivateData(&key1, &one, FreeInt);
    store.SetPrivateData(&key2, &two, FreeInt);
    EXPECT_EQ(store.GetPrivateData(&key1), &one);
    EXPECT_EQ(store.GetPrivateData(&key2), &two);
    EXPECT_EQ(store.GetPrivateData(&three), nullptr);
    store.SetPrivateData(&key1, &three, FreeInt);
    EXPECT_EQ(freed_, std::vector<int>{1});
    EXPECT_EQ(store.GetPrivateData(&key1), &three);
  }
  // Replacing key1's value kept its place ahead of key2, so destruction frees 3 before 2.
  EXPECT_EQ(freed_, (std::vector<int>{1, 3, 2}));
}

TEST_F(PrivateDataTest, RemoveHandsBackWithoutFreeing) {
  int key = 0;
  int one = 1;
  CFX_PrivateData store;
  store.SetPrivateData(&key, &one, FreeInt);
  // Removal returns the pointer to the caller's care without calling FreeInt, so ClearAll has
  // nothing left to free.
  EXPECT_TRUE(store.RemovePrivateData(&key));
  EXPECT_FALSE(store.RemovePrivateData(&key));
  EXPECT_EQ(store.GetPrivateData(&key), nullptr);
  store.ClearAll();
  EXPECT_TRUE(freed_.empty());
}

TEST_F(PrivateDataTest, StoringTheSameDataAgainDoesNotFreeIt) {
  int key = 0;
  int one = 1;
  {
    CFX_PrivateData store;
    store.SetPrivateData(&key, &one, FreeInt);
    // Replacing normally frees the old pointer; here it is also the new one, and freeing it would
    // leave the store with dead data.
    store.SetPrivateData(&key, &one, FreeInt);
    EXPECT_TRUE(freed_.empty());
    EXPECT_EQ(store.GetPrivateData(&key), &one);
    // Storing null frees the old value now and leaves nothing for the destructor to free a second
    // time.
    store.SetPrivateData(&key, nullptr, nullptr);
    EXPECT_EQ(freed_, std::vector<int>{1});
  }
  EXPECT_EQ(freed_, std::vector<int>{1});
}

}  // namespace
