#include <gtest/gtest.h>

#include "text/engine/CFX_Edit.h"
#include "text/engine/tests/text_test_support.h"

namespace {

using fvtest::TestEdit;
using fvtest::TextTestHost;

class EditTest : public ::testing::Test {
 protected:
  TextTestHost host_;
};

TEST_F(EditTest, TypeUndoRedo_Smoke) {
  TestEdit e(host_);
  e.Type(u"ab\rc");
  EXPECT_EQ(e.Text(), "ab\r\nc");
  EXPECT_EQ(e->GetCaret(), 4);
  e->Undo();
  EXPECT_EQ(e.Text(), "ab\r\n");
  e->Undo();
  EXPECT_EQ(e.Text(), "ab");
  e->Redo();
  e->Redo();
  EXPECT_EQ(e.Text(), "ab\r\nc");
}

}  // namespace
