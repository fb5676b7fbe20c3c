/*
 * Checks the list of recently opened files against a registry store that a fixture fills with
 * numbered sections. Loading takes only the file names, a lookup by name brings in the other
 * values, and remembering a file moves it to the front with its view state turned into text.
 * Saving writes the list back in its new order and trimmed to the maximum, which a second store
 * then reads.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/core/CPE_HistoryEx.h"
#include "app/core/CReader_RegistryManager.h"
#include "app/core/app_host.h"
#include "app/core/tests/core_test_env.h"

namespace {

class FileHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override { SetAppRegistryNames(u"Corvalis", u"Folivane"); }

  // Writes one numbered section with a name and a page only, so the other values of an entry come
  // out as their defaults.
  void StoreEntry(int n, const std::u16string& file, const std::u16string& page = u"0") {
    const std::u16string section = std::u16string(CPE_FileHistory::kSection) + u"\\" +
                                   std::u16string(CFX_WideString::FormatInteger(n).c_str());
    store_.WriteString(section.c_str(), u"FileName", file.c_str());
    store_.WriteString(section.c_str(), u"Page", page.c_str());
  }

  static std::u16string Name(int i) {
    return u"/docs/file" + std::u16string(CFX_WideString::FormatInteger(i).c_str()) + u".pdf";
  }

  // Members are built in this order and destroyed in reverse, so the environment is there before
  // the store and outlasts it.
  fvtest::CoreTestEnv env_;
  CReader_RegistryManager store_;
};

TEST_F(FileHistoryTest, LoadingKeepsTheFirstSectionsUpToTheMaximumAndReadsValuesOnLookup) {
  for (int i = 1; i <= 12; ++i)
    StoreEntry(i, Name(i), CFX_WideString::FormatInteger(i * 2).c_str());
  CPE_FileHistory history(&store_, 10);
  history.Load();
  ASSERT_EQ(history.GetCount(), 10);
  // Sections count from 1 and the list from 0. Going through the entries by index does not read
  // their values, so the loaded flag is still 0.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(history.GetAt(i)->FileName, Name(i + 1).c_str());
    EXPECT_EQ(history.GetAt(i)->m_bLoaded, 0);
  }
  EXPECT_EQ(history.GetAt(-1), nullptr);
  EXPECT_EQ(history.GetAt(10), nullptr);

  // Names compare ignoring case; the values come in with the lookup.
  int index = -1;
  CPE_HistoryEx* pEntry = history.Find(u"/DOCS/FILE3.PDF", &index);
  ASSERT_NE(pEntry, nullptr);
  EXPECT_EQ(index, 2);
  // Section 3 was stored with page 3 * 2. Its scale was never stored and reads as "0".
  EXPECT_EQ(pEntry->Page, u"6");
  EXPECT_EQ(pEntry->Scale, u"0");
  EXPECT_EQ(history.Find(u"/docs/file11.pdf"), nullptr);
  EXPECT_EQ(history.Find(CFX_WideString()), nullptr);
}

TEST_F(FileHistoryTest, RememberingMovesTheEntryFirstAndFormatsTheValues) {
  for (int i = 1; i <= 4; ++i)
    StoreEntry(i, Name(i));
  CPE_FileHistory history(&store_, 10);
  history.Load();
  CPE_ViewStateValues state;
  state.page = 4;
  state.scale = 1.5;
  state.posY = 12.25f;
  state.zoomMode = 1;
  state.mode = 3;
  history.Remember(Name(3).c_str(), state);
  // Only the remembered entry moves; the others close the gap in their old order.
  const int order[] = {3, 1, 2, 4};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(history.GetAt(i)->FileName, Name(order[i]).c_str()) << i;
  EXPECT_EQ(history.GetAt(0)->Page, u"4");
  // Numbers become text with six decimals. 12.25 has an exact float value, so no rounding shows in
  // the position.
  EXPECT_EQ(history.GetAt(0)->Scale, u"1.500000");
  EXPECT_EQ(history.GetAt(0)->PosY, u"12.250000");

  // A file not in the list gets a new first entry that never reads the store.
  history.Remember(u"/new.pdf", state);
  EXPECT_EQ(history.GetCount(), 5);
  // The index -1 says that no stored section belongs to the entry, so a lookup has nothing to
  // fetch and the remembered values stand.
  EXPECT_EQ(history.GetAt(0)->m_nStoreIndex, -1);
  EXPECT_EQ(history.Find(u"/NEW.pdf")->Mode, u"3");
}

TEST_F(FileHistoryTest, SavedListComesBackInAFreshStoreTrimmedAndMostRecentFirst) {
  for (int i = 1; i <= 3; ++i)
    StoreEntry(i, Name(i), u"7");
  {
    CPE_FileHistory history(&store_, 3);
    history.Load();
    CPE_ViewStateValues state;
    state.page = 9;
    state.scale = 2.0;
    state.zoomMode = 1;
    state.hasPaneSizes = 1;
    state.leftWidth = 240;
    history.Remember(u"/docs/opened.pdf", state);
    history.Save();
  }
  CReader_RegistryManager freshStore;
  CPE_FileHistory again(&freshStore, 3);
  again.Load();
  ASSERT_EQ(again.GetCount(), 3);
  CPE_HistoryEx* pEntry = again.Find(u"/docs/opened.pdf");
  ASSERT_NE(pEntry, nullptr);
  EXPECT_EQ(pEntry->GetPage(), 9);
  EXPECT_DOUBLE_EQ(pEntry->GetScale(), 2.0);
  EXPECT_EQ(pEntry->GetZoomMode(), 1);
  EXPECT_EQ(pEntry->LeftWidth, 240);
  // The oldest entry went; the stored ones kept their values through the save.
  EXPECT_EQ(again.Find(Name(3).c_str()), nullptr);
  EXPECT_EQ(again.GetAt(1)->FileName, Name(1).c_str());
  // File 2 was not looked up before the save, so its page was still unread when its place in the
  // list moved from second to third. The save has to carry such values along with the entry.
  EXPECT_EQ(again.Find(Name(2).c_str())->Page, u"7");
}

TEST_F(FileHistoryTest, KeyIsTheCanonicalAbsolutePath) {
  // The path is resolved by its parts: "/tmp/.." falls back to the root and "." drops out. An
  // empty path stays empty.
  const CFX_WideString key = CPE_FileHistory::MakeKey(u"/tmp/../tmp/./x.pdf");
  EXPECT_EQ(key, u"/tmp/x.pdf");
  EXPECT_TRUE(CPE_FileHistory::MakeKey(CFX_WideString()).IsEmpty());
}

}  // namespace
