/*
 * Checks the list of page objects through its positions and indexes, then the sharing of state
 * records between objects and the effect of a transform on a path. The list tests give each object
 * a number as its line width and read the numbers back in list order, so an expected order is a
 * plain vector of ints. Positions taken early in a test are used again after inserts, removals and
 * moves.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/pdf/CPDF_PageObjectHolder.h"
#include "engine/pdf/CPDF_PathObject.h"

namespace {

// A path object tagged by its line width so the order can be read back.
CPDF_PathObject* Tagged(int tag) {
  // The caller receives a raw pointer and hands it straight to a holder, which owns it until it is
  // detached.
  auto* p = new CPDF_PathObject;
  p->m_GraphState.GetModify()->m_LineWidth = static_cast<float>(tag);
  return p;
}

std::vector<int> Order(const CPDF_PageObjectHolder& holder) {
  std::vector<int> tags;
  // GetNextObject returns the object at pos and moves pos on. The loop ends when pos becomes null.
  FX_POSITION pos = holder.GetFirstObjectPosition();
  while (pos) tags.push_back(static_cast<int>(holder.GetNextObject(pos)->m_GraphState->m_LineWidth));
  return tags;
}

TEST(PageObjectList, PositionsStayValidThroughInsertsAndRemovals) {
  CPDF_PageObjectHolder holder;
  FX_POSITION p1 = holder.AppendObject(Tagged(1));
  FX_POSITION p3 = holder.AppendObject(Tagged(3));
  FX_POSITION p2 = holder.InsertObject(p1, Tagged(2));
  FX_POSITION p0 = holder.InsertObject(nullptr, Tagged(0));  // null: at the head
  holder.InsertObjectAtHead(Tagged(-1));
  EXPECT_EQ(Order(holder), (std::vector<int>{-1, 0, 1, 2, 3}));

  holder.RemoveObject(p0);
  // The head is now the object tagged -1, so with 0 gone as well, 1, 2 and 3 remain and p3 has
  // index 2.
  holder.RemoveObject(holder.GetFirstObjectPosition());
  // Positions of the remaining objects still work.
  EXPECT_EQ(holder.GetObjectAt(p2)->m_GraphState->m_LineWidth, 2);
  EXPECT_EQ(holder.GetObjectIndexByPos(p3), 2);
  EXPECT_EQ(Order(holder), (std::vector<int>{1, 2, 3}));

  // Move after another, and to the head.
  p1 = holder.MoveObjectAfter(p1, p3);
  EXPECT_EQ(Order(holder), (std::vector<int>{2, 3, 1}));
  // A null target moves the object to the head, the same meaning null has for InsertObject.
  holder.MoveObjectAfter(p1, nullptr);
  EXPECT_EQ(Order(holder), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(holder.GetObjectAt(p3)->m_GraphState->m_LineWidth, 3);
}

TEST(PageObjectList, IndexAndPositionAgree) {
  CPDF_PageObjectHolder holder;
  std::vector<FX_POSITION> positions;
  for (int i = 0; i < 5; ++i) positions.push_back(holder.AppendObject(Tagged(i)));
  EXPECT_EQ(holder.CountObjects(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(holder.GetObjectPosByIndex(i), positions[i]);
    EXPECT_EQ(holder.GetObjectIndexByPos(positions[i]), i);
    EXPECT_EQ(holder.GetObjectIndex(holder.GetObjectByIndex(i)), i);
    EXPECT_EQ(holder.FindObject(holder.GetObjectByIndex(i)), positions[i]);
  }
  // The valid indexes are 0 to 4. One past the end and a negative index both give null.
  EXPECT_EQ(holder.GetObjectByIndex(5), nullptr);
  EXPECT_EQ(holder.GetObjectByIndex(-1), nullptr);
  EXPECT_EQ(holder.GetObjectIndexByPos(nullptr), -1);
  CPDF_PathObject stranger;
  EXPECT_EQ(holder.GetObjectIndex(&stranger), -1);
  // Walking backwards.
  std::vector<int> reversed;
  FX_POSITION pos = holder.GetLastObjectPosition();
  while (pos) reversed.push_back(static_cast<int>(holder.GetPrevObject(pos)->m_GraphState->m_LineWidth));
  EXPECT_EQ(reversed, (std::vector<int>{4, 3, 2, 1, 0}));
}

TEST(PageObjectList, DetachHandsOwnershipOver) {
  CPDF_PageObjectHolder holder;
  FX_POSITION p = holder.AppendObject(Tagged(7));
  // The unique_ptr deletes the object at the end of the test, so the holder must have given it up
  // completely; otherwise it would be freed twice.
  std::unique_ptr<CPDF_PageObject> obj(holder.DetachObject(p));
  ASSERT_TRUE(obj);
  EXPECT_EQ(holder.CountObjects(), 0);
  EXPECT_EQ(holder.AppendObject(nullptr), nullptr);
}

TEST(SharedStates, CopyOnWriteLeavesOtherHoldersAlone) {
  CPDF_PathObject a;
  a.m_GraphState.GetModify()->m_LineWidth = 2;
  std::unique_ptr<CPDF_PageObject> b(a.Clone());
  EXPECT_EQ(a.m_GraphState, b->m_GraphState);  // shared record
  // GetModify gives b a record of its own before the write, so the 5 does not reach a, which keeps
  // 2.
  b->m_GraphState.GetModify()->m_LineWidth = 5;
  EXPECT_NE(a.m_GraphState, b->m_GraphState);
  EXPECT_EQ(a.m_GraphState->m_LineWidth, 2);
  EXPECT_EQ(b->m_GraphState->m_LineWidth, 5);
}

TEST(PathObject, TransformMovesPathAndBox) {
  CPDF_PathObject path;
  path.m_Path.AppendRect(0, 0, 10, 20);
  path.m_FillType = PDFFILL_WINDING;
  path.CalcBoundingBox();
  path.m_ClipPath.GetModify();
  CFX_PathData clip;
  clip.AppendRect(0, 0, 5, 5);
  path.m_ClipPath.AppendPath(clip, PDFFILL_WINDING, FALSE);
  // Scales by 2, then shifts by (100, 50): the corner (10, 20) goes to (120, 90), and the clip's
  // corner (5, 5) to (110, 60).
  path.Transform(CFX_Matrix(2, 0, 0, 2, 100, 50));
  EXPECT_EQ(path.GetRect(), CFX_FloatRect(100, 50, 120, 90));
  // The clip path has no matrix of its own here: its points themselves are moved, unlike those of
  // the path below.
  EXPECT_EQ(path.m_ClipPath.GetPath(0)->GetBoundingBox(), CFX_FloatRect(100, 50, 110, 60));
  // The points stay in path space; the matrix carries the change.
  EXPECT_EQ(path.m_Path.GetBoundingBox(), CFX_FloatRect(0, 0, 10, 20));
}

}  // namespace
