/*
 * Checks how name trees and number trees are read from and written to a PDF document. The reading
 * tests open small documents built from object text and query them by key, by position and as
 * named destinations, including trees with contradictory limits, loops or great depth. The writing
 * tests fill a root through WriteTree or SetValue, then read it back and inspect the raw
 * dictionaries. Object numbers in the fixtures matter: with one page the first extra object is
 * number 4, and references such as 5 0 R count on from there.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/doc/CPDF_NameTree.h"
#include "engine/doc/CPDF_NumberTree.h"
#include "engine/doc/tests/DocFixtures.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_String.h"

namespace {

// Catalog 1, pages 2, page 3; Names dictionary with a Dests tree at 4: a
// root with two leaves (5, 6) whose Limits are set, plus catalog Dests 7.
doctest::OpenDoc DestsDoc() {
  // The values differ in form: alpha and gamma are arrays, beta is a dictionary with D, and zeta
  // is the plain number 42. The name old exists only in object 7, outside the tree.
  return doctest::Open(doctest::PagesPlus(
      1, "/Names << /Dests 4 0 R >> /Dests 7 0 R",
      {"<< /Kids [5 0 R 6 0 R] >>",
       "<< /Limits [(alpha) (beta)] /Names [(alpha) [3 0 R /Fit] (beta) << /D [3 0 R /XYZ 0 0 0] >>] >>",
       "<< /Limits [(gamma) (zeta)] /Names [(gamma) [3 0 R /FitH 700] (zeta) 42] >>",
       "<< /old [3 0 R /FitV 10] >>"}));
}

TEST(NameTree, LookupAcrossLeavesAndInOrder) {
  auto opened = DestsDoc();
  ASSERT_TRUE(opened);
  CPDF_NameTree tree(opened.doc, "Dests");
  ASSERT_NE(tree.GetRoot(), nullptr);
  EXPECT_EQ(tree.GetCount(), 4);
  ASSERT_NE(tree.LookupValue("gamma"), nullptr);
  EXPECT_TRUE(tree.LookupValue("gamma")->IsArray());
  EXPECT_EQ(tree.LookupValue("zeta")->GetInteger(), 42);
  EXPECT_EQ(tree.LookupValue("missing"), nullptr);
  // Positions run on across leaves: alpha 0 and beta 1 in object 5, gamma 2 and zeta 3 in object
  // 6. That makes 4 and -1 below out of range.
  EXPECT_EQ(tree.GetIndex("beta"), 1);
  EXPECT_EQ(tree.GetIndex("zeta"), 3);
  EXPECT_EQ(tree.GetIndex("nothing"), -1);
  CFX_ByteString name;
  ASSERT_NE(tree.LookupValue(2, name), nullptr);
  EXPECT_EQ(name, "gamma");
  EXPECT_EQ(tree.LookupValue(4, name), nullptr);
  EXPECT_EQ(tree.LookupValue(-1, name), nullptr);
}

TEST(NameTree, NamedDestsFromTreeDictionaryValueAndCatalogDests) {
  auto opened = DestsDoc();
  ASSERT_TRUE(opened);
  CPDF_Array* pAlpha = CPDF_NameTree::LookupNamedDest(opened.doc, "alpha");
  ASSERT_NE(pAlpha, nullptr);
  // Element 1 of a destination array is its fit name, which differs per entry here and so shows
  // which entry was found.
  EXPECT_EQ(pAlpha->GetString(1), "Fit");
  CPDF_Array* pBeta = CPDF_NameTree::LookupNamedDest(opened.doc, "beta");  // a dictionary with D
  ASSERT_NE(pBeta, nullptr);
  EXPECT_EQ(pBeta->GetString(1), "XYZ");
  CPDF_Array* pOld = CPDF_NameTree::LookupNamedDest(opened.doc, "old");  // catalog Dests
  ASSERT_NE(pOld, nullptr);
  EXPECT_EQ(pOld->GetString(1), "FitV");
  EXPECT_EQ(CPDF_NameTree::LookupNamedDest(opened.doc, "zeta"), nullptr);  // not a destination
}

TEST(NameTree, WrongLimitsDoNotHideNames) {
  // Limits that contradict themselves are not trusted for pruning.
  auto opened = doctest::Open(doctest::PagesPlus(
      1, "/Names << /Dests 4 0 R >>", {"<< /Kids [5 0 R] >>", "<< /Limits [(z) (a)] /Names [(m) 1] >>"}));
  ASSERT_TRUE(opened);
  CPDF_NameTree tree(opened.doc, "Dests");
  // No name is both at or after z and at or before a, so pruning by these limits would skip the
  // leaf that holds m.
  ASSERT_NE(tree.LookupValue("m"), nullptr);
}

TEST(NameTree, HostileTreesEndCleanly) {
  // Kids that loop back to the root and to themselves, and a kid that
  // points at a parent two levels up.
  auto opened = doctest::Open(doctest::PagesPlus(
      1, "/Names << /Dests 4 0 R >>",
      {"<< /Kids [5 0 R 4 0 R] >>", "<< /Kids [5 0 R 6 0 R] >>", "<< /Names [(x) 1 (y)] /Kids [4 0 R] >>"}));
  ASSERT_TRUE(opened);
  CPDF_NameTree tree(opened.doc, "Dests");
  EXPECT_EQ(tree.GetCount(), 1);  // "y" has no value and is dropped
  EXPECT_EQ(tree.LookupValue("x")->GetInteger(), 1);
  // A miss cannot stop early at a match, so this search has to get through the loops and still
  // end.
  EXPECT_EQ(tree.LookupValue("nope"), nullptr);
}

TEST(NameTree, DeepChainStopsAtDepthLimit) {
  std::vector<std::string> extra;
  const int kDepth = 200;
  for (int i = 0; i < kDepth; ++i)  // object 4 + i has kid 5 + i
    extra.push_back("<< /Kids [" + std::to_string(5 + i) + " 0 R] >>");
  // The loop fills objects 4 to 203, so this leaf is object 204, the kid named when i is 199. It
  // lies 200 levels below the root.
  extra.push_back("<< /Names [(bottom) 7] >>");
  auto opened = doctest::Open(doctest::PagesPlus(1, "/Names << /Dests 4 0 R >>", extra));
  ASSERT_TRUE(opened);
  CPDF_NameTree tree(opened.doc, "Dests");
  // Giving up at the depth limit looks like an ordinary miss: null here and a count of 0, though
  // the name is in the document.
  EXPECT_EQ(tree.LookupValue("bottom"), nullptr);
  EXPECT_EQ(tree.GetCount(), 0);
}

TEST(NameTree, WriteSplitsIntoLeavesWithLimits) {
  auto opened = doctest::Open(doctest::PagesPlus(1, ""));
  ASSERT_TRUE(opened);
  CPDF_Dictionary* pRoot = CPDF_NameTree::GetOrCreateRoot(opened.doc, "JavaScript");
  ASSERT_NE(pRoot, nullptr);
  CPDF_NameTree tree(pRoot);
  // At 50 pairs a leaf, 52 leaves hold 2600, so one more pair needs a 53rd. That exceeds 50 kids,
  // so the root cannot list the leaves directly.
  const int kCount = 2601;  // 53 leaves: needs an intermediate level
  std::vector<std::pair<CFX_ByteString, CPDF_Object*>> pairs;
  // The test keeps ownership of the numbers here; pairs carries only raw pointers to them.
  std::vector<std::unique_ptr<CPDF_Object, CPDF_ObjectDeleter>> owned;
  for (int i = kCount - 1; i >= 0; --i) {  // unsorted on purpose
    char name[16];
    // Zero padding makes the byte order of the names equal their numeric order, which the index
    // checks below rely on.
    std::snprintf(name, sizeof name, "n%05d", i);
    owned.emplace_back(new CPDF_Number(i));
    pairs.emplace_back(name, owned.back().get());
  }
  CPDF_NameTree::WriteTree(opened.doc, pRoot, pairs);

  EXPECT_FALSE(pRoot->KeyExist("Limits"));
  EXPECT_FALSE(pRoot->KeyExist("Names"));
  EXPECT_EQ(tree.GetCount(), kCount);
  EXPECT_EQ(tree.LookupValue("n01234")->GetInteger(), 1234);
  EXPECT_EQ(tree.GetIndex("n00000"), 0);
  EXPECT_EQ(tree.GetIndex("n02600"), kCount - 1);

  // Every leaf has at most 50 pairs and Limits equal to its first and last
  // names; every node's kids count at most 50.
  std::vector<CPDF_Dictionary*> pending{pRoot};
  int leaves = 0;
  while (!pending.empty()) {
    CPDF_Dictionary* pNode = pending.back();
    pending.pop_back();
    if (CPDF_Array* pNames = pNode->GetArray("Names")) {
      ++leaves;
      EXPECT_LE(pNames->GetCount(), 100u);
      CPDF_Array* pLimits = pNode->GetArray("Limits");
      ASSERT_NE(pLimits, nullptr);
      EXPECT_EQ(pLimits->GetString(0), pNames->GetString(0));
      // Names alternates name and value, so the last name sits two before the end, and 100
      // elements make 50 pairs.
      EXPECT_EQ(pLimits->GetString(1), pNames->GetString(pNames->GetCount() - 2));
    }
    if (CPDF_Array* pKids = pNode->GetArray("Kids")) {
      EXPECT_LE(pKids->GetCount(), 50u);
      for (DWORD i = 0; i < pKids->GetCount(); ++i) {
        CPDF_Dictionary* pKid = pKids->GetDict(i);
        ASSERT_NE(pKid, nullptr);
        // GetDict resolves the reference, so only the raw element shows that the kid is stored as
        // an indirect object.
        EXPECT_TRUE(pKids->GetElement(i)->IsReference());
        pending.push_back(pKid);
      }
    }
  }
  EXPECT_EQ(leaves, 53);
}

TEST(NameTree, SetAndRemoveKeepSmallTreeFlat) {
  auto opened = doctest::Open(doctest::PagesPlus(1, ""));
  ASSERT_TRUE(opened);
  CPDF_NameTree tree(CPDF_NameTree::GetOrCreateRoot(opened.doc, "Dests"));
  EXPECT_TRUE(tree.SetValue(opened.doc, "b", new CPDF_Number(2)));
  EXPECT_TRUE(tree.SetValue(opened.doc, "a", new CPDF_Number(1)));
  EXPECT_TRUE(tree.SetValue(opened.doc, "b", new CPDF_Number(3)));  // replaces
  ASSERT_NE(tree.GetRoot()->GetArray("Names"), nullptr);
  // Two pairs give four elements; six would mean the second value for b was added beside the
  // first.
  EXPECT_EQ(tree.GetRoot()->GetArray("Names")->GetCount(), 4u);
  EXPECT_EQ(tree.GetIndex("a"), 0);
  EXPECT_EQ(tree.LookupValue("b")->GetInteger(), 3);
  EXPECT_TRUE(tree.RemoveValue(opened.doc, "a"));
  EXPECT_FALSE(tree.RemoveValue(opened.doc, "a"));
  EXPECT_EQ(tree.GetCount(), 1);
}

TEST(NumberTree, LookupRangeAndWriteRoundTrip) {
  auto opened = doctest::Open(doctest::PagesPlus(
      1, "/PageLabels 4 0 R",
      {"<< /Kids [5 0 R 6 0 R 4 0 R] >>", "<< /Limits [0 9] /Nums [0 (a) 5 (b)] >>",
       "<< /Limits [10 20] /Nums [10 (c)] >>"}));
  ASSERT_TRUE(opened);
  CPDF_NumberTree tree(opened.doc->GetRoot()->GetDict("PageLabels"));
  // The root lists itself as its third kid. That loop adds nothing, which leaves the keys 0, 5 and
  // 10.
  EXPECT_EQ(tree.GetCount(), 3);
  EXPECT_EQ(tree.LookupValue(5)->GetString(), "b");
  EXPECT_EQ(tree.LookupValue(6), nullptr);
  int key = -1;
  // Key 9 has no entry, so the greatest key below it answers and is reported through key. Likewise
  // 1000 falls back to key 10, while -1 has nothing before it.
  EXPECT_EQ(tree.LookupValueAtOrBefore(9, &key)->GetString(), "b");
  EXPECT_EQ(key, 5);
  EXPECT_EQ(tree.LookupValueAtOrBefore(1000, &key)->GetString(), "c");
  EXPECT_EQ(tree.LookupValueAtOrBefore(-1, &key), nullptr);

  CPDF_Dictionary* pNew = new CPDF_Dictionary;
  opened.doc->AddIndirectObject(pNew);
  std::vector<std::pair<int, CPDF_Object*>> pairs;
  std::vector<std::unique_ptr<CPDF_Object, CPDF_ObjectDeleter>> owned;
  for (int i = 120; i > 0; --i) {
    owned.emplace_back(new CPDF_Number(i * 10));
    pairs.emplace_back(i, owned.back().get());
  }
  CPDF_NumberTree::WriteTree(opened.doc, pNew, pairs);
  CPDF_NumberTree written(pNew);
  EXPECT_EQ(written.GetCount(), 120);
  EXPECT_EQ(written.LookupValue(77)->GetInteger(), 770);
  ASSERT_NE(pNew->GetArray("Kids"), nullptr);
  // 120 pairs split into leaves of 50, 50 and 20, so the middle kid covers keys 51 to 100.
  EXPECT_EQ(pNew->GetArray("Kids")->GetCount(), 3u);
  CPDF_Array* pLimits = pNew->GetArray("Kids")->GetDict(1)->GetArray("Limits");
  ASSERT_NE(pLimits, nullptr);
  EXPECT_EQ(pLimits->GetInteger(0), 51);
  EXPECT_EQ(pLimits->GetInteger(1), 100);
}

}  // namespace
