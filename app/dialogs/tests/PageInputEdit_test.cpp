// The page-range edit bound to real documents.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QTest>

#include "app/dialogs/common/CGW_PageInputEdit.h"
#include "app/dialogs/tests/dialogs_test_support.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/clipboard.h"
#include "testing/ui/CTestHost.h"

namespace {

// Puts a scripted service in place of real menus and message boxes, so nothing waits for a user,
// and builds edits whose change notices are counted.
class PageInputTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetModalService(&modal_); }
  // The service is a member of the fixture, so the global pointer has to be cleared before the
  // fixture goes.
  void TearDown() override { platform::SetModalService(nullptr); }

  // An edit bound to a document; counts the change notices.
  std::unique_ptr<CGW_PageInputEdit> Bind(CPDF_Document* doc, int labels) {
    auto edit = std::make_unique<CGW_PageInputEdit>();
    edit->SetDocument(&host_, doc, labels);
    edit->m_pUserData = &changes_;
    // The hook takes a plain function pointer, so the lambda cannot capture. The counter travels
    // through m_pUserData instead.
    edit->m_pChangeProc = [](void* user) { ++*static_cast<int*>(user); };
    return edit;
  }

  // Gives zero-based page indexes in the order parsed: "5,12" comes back as 4 and 11.
  static std::vector<int> Pages(CGW_PageInputEdit* edit) {
    CFX_Int32Array pages;
    edit->ParsePageRange(pages);
    std::vector<int> out;
    for (int i = 0; i < pages.GetSize(); ++i) out.push_back(pages.GetAt(i));
    return out;
  }

  platform::ScriptedModalService modal_;
  fvtest::CTestHost host_;
  int changes_ = 0;
};

TEST_F(PageInputTest, NumberModeKeepsTypedPagesInTheDocument) {
  auto pdf = fvtest::OpenPdf(12);
  auto edit = Bind(pdf->doc, 0);
  // The document has 12 pages, so 40 is cut to 12 while it is being typed.
  QTest::keyClicks(edit.get(), QStringLiteral("5,40"));
  EXPECT_EQ(edit->text(), QStringLiteral("5,12"));
  // One notice for each of the four keys; the correction from 40 to 12 adds none.
  EXPECT_EQ(changes_, 4);
  EXPECT_FALSE(edit->IsTipShown());
  EXPECT_EQ(Pages(edit.get()), (std::vector<int>{4, 11}));

  // A separator must follow a digit: refused with the tip, nothing changes.
  QTest::keyClicks(edit.get(), QStringLiteral("-"));
  QTest::keyClicks(edit.get(), QStringLiteral("-"));
  EXPECT_EQ(edit->text(), QStringLiteral("5,12-"));
  EXPECT_TRUE(edit->IsTipShown());
  EXPECT_TRUE(edit->IsTimerActive(0));
  // The first hyphen was accepted and counted, the second refused without a notice.
  EXPECT_EQ(changes_, 5);
  // Timer 0 takes the tip away.
  edit->OnTimer(0);
  EXPECT_FALSE(edit->IsTipShown());

  // An open range runs from page 1.
  EXPECT_EQ(Pages(edit.get()).size(), 12u);
  // Deleting the comma joins 5 and 12; the list still names an existing page.
  edit->setText(QStringLiteral("5,12"));
  // Places the cursor between the 5 and the comma, so Delete removes the comma.
  edit->setCursorPosition(1);
  QTest::keyClick(edit.get(), Qt::Key_Delete);
  EXPECT_EQ(edit->text(), QStringLiteral("512"));
  // The text stays "512", but parsing limits it to the last page, index 11. Callers get a valid
  // index even when the text is out of range.
  EXPECT_EQ(Pages(edit.get()), (std::vector<int>{11}));
}

TEST_F(PageInputTest, NumberModePastes) {
  auto pdf = fvtest::OpenPdf(10);
  // A refused paste leaves the field empty and shows the tip. In the last row each number is
  // brought into 1 to 10 by itself: 0 becomes 1, while 30 and 99 become 10.
  struct Case {
    const char16_t* clip;
    const char* text;
    bool tip;
  } cases[] = {
      {u"1;2", "", true},
      {u"1,,2", "", true},
      {u"1-,2", "1-,2", false},
      {u"0-30,99", "1-10,10", false},
  };
  // Ctrl+V and Shift+Insert paste alike; neither lets ill-formed text stand.
  const std::pair<Qt::Key, Qt::KeyboardModifier> keys[] = {{Qt::Key_V, Qt::ControlModifier},
                                                           {Qt::Key_Insert, Qt::ShiftModifier}};
  for (const auto& [key, modifier] : keys) {
    for (const Case& c : cases) {
      // A new edit for each case, because the text and the tip of the case before would spoil the
      // checks.
      auto edit = Bind(pdf->doc, 0);
      changes_ = 0;
      platform::SetClipboardText(c.clip);
      QTest::keyClick(edit.get(), key, modifier);
      EXPECT_EQ(edit->text().toStdString(), c.text) << CFX_WideString(c.clip).UTF8Encode().c_str();
      EXPECT_EQ(edit->IsTipShown() != 0, c.tip);
      // An accepted paste gives one notice however long the text is, and a refused one gives none.
      EXPECT_EQ(changes_, c.tip ? 0 : 1);
    }
  }
  // Dropped text would pass by the checks: the edit takes no drops.
  auto edit = Bind(pdf->doc, 0);
  EXPECT_FALSE(edit->acceptDrops());
  // Text an input method commits goes through the keystroke filter.
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("3;-40"));
  changes_ = 0;
  QApplication::sendEvent(edit.get(), &commit);
  // The semicolon is refused and raises the tip, the hyphen may follow the 3, and 40 is cut to 10.
  // Unlike a paste, the rest of the text is kept.
  EXPECT_EQ(edit->text(), QStringLiteral("3-10"));
  EXPECT_TRUE(edit->IsTipShown());
}

TEST_F(PageInputTest, RangeTextRoundTrips) {
  auto pdf = fvtest::OpenPdf(10);
  auto edit = Bind(pdf->doc, 0);
  CFX_Int32Array pages;
  // Indexes 0, 1 and 2 join into "1-3" and index 4 becomes "5". The text ends with a comma, which
  // the parser has to accept for the round trip.
  for (int index : {0, 1, 2, 4}) pages.Add(index);
  edit->SetRangeText(pages);
  EXPECT_EQ(edit->text(), QStringLiteral("1-3,5,"));
  EXPECT_EQ(edit->cursorPosition(), 6);
  EXPECT_EQ(Pages(edit.get()), (std::vector<int>{0, 1, 2, 4}));
  // Menu Delete changes the text without a change notice.
  changes_ = 0;
  // Selects "1-", so what remains is "3,5,".
  edit->setSelection(0, 2);
  // Queued before the event, since the menu takes its answer from the script while the event is
  // handled.
  modal_.QueueMenuCommand(771);
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
  QApplication::sendEvent(edit.get(), &event);
  EXPECT_EQ(edit->text(), QStringLiteral("3,5,"));
  EXPECT_EQ(changes_, 0);

  // The destroy hook runs first when the edit goes.
  static int destroyed = 0;
  edit->m_pDestroyProc = [](CGW_PageInputEdit*) { ++destroyed; };
  // Destroys the edit here, so the count can be checked while the test still runs.
  edit.reset();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(PageInputTest, LabelModeResolvesLabelsAndReportsTheRest) {
  // i, ii, iii, 1, 2, A-1, A-2.
  auto pdf = fvtest::OpenPdf(
      7, "/PageLabels << /Nums [0 << /S /r >> 3 << /S /D >> 5 << /P (A-) /S /D >>] >>");
  auto edit = Bind(pdf->doc, 1);
  EXPECT_TRUE(edit->IsLabelMode());
  // A label wins over a page number: "2" is the page labelled 2, index 4. No page is labelled 3,
  // so "3" falls back to the third page, index 2. Quotes keep the hyphen of A-1 from being read as
  // a range, though A-2 is also found without them.
  struct Case {
    const char* text;
    std::vector<int> pages;
  } cases[] = {
      {"ii-1", {1, 2, 3}}, {"2", {4}}, {"3", {2}}, {"\"A-1\"", {5}}, {"i,A-2", {0, 6}},
  };
  for (const Case& c : cases) {
    edit->setText(QString::fromLatin1(c.text));
    EXPECT_EQ(Pages(edit.get()), c.pages) << c.text;
    EXPECT_TRUE(edit->GetInvalidRefs().empty()) << c.text;
  }
  // Any keystroke is taken in label mode.
  edit->clear();
  // Number mode would refuse the semicolon with a tip; here the text is judged only when it is
  // parsed.
  QTest::keyClicks(edit.get(), QStringLiteral("x;y"));
  EXPECT_EQ(edit->text(), QStringLiteral("x;y"));

  CFX_Int32Array pages;
  pages.Add(5);
  edit->SetRangeText(pages);
  // The label contains a hyphen and is written in quotes, so that parsing gives back the same
  // page.
  EXPECT_EQ(edit->text(), QStringLiteral("\"A-1\","));
  EXPECT_EQ(Pages(edit.get()), (std::vector<int>{5}));

  // With 7 pages, 8 is neither a label nor a page number, so both entries fail and no page is
  // returned.
  edit->setText(QStringLiteral("8,xyz"));
  EXPECT_TRUE(Pages(edit.get()).empty());
  EXPECT_EQ(edit->ShowRangeError(2), 1);
  // Fatal, because back() on an empty list is undefined.
  ASSERT_FALSE(modal_.MessageBoxCalls().empty());
  EXPECT_EQ(modal_.MessageBoxCalls().back().text, u"There is no page numbered '8,xyz' in this document.");
  EXPECT_EQ(edit->ShowRangeError(0), 1);
  EXPECT_EQ(modal_.MessageBoxCalls().back().text, u"No page is selected. Please select appropriate options.");
  EXPECT_EQ(modal_.MessageBoxCalls().back().type & MB_ICONMASK, MB_ICONEXCLAMATION);
  const size_t shown = modal_.MessageBoxCalls().size();
  edit->setText(QStringLiteral("ii"));
  // Run for its effect: parsing "ii" replaces the failed outcome of "8,xyz", and so the same error
  // code 2 now shows nothing.
  Pages(edit.get());
  EXPECT_EQ(edit->ShowRangeError(2), 0);
  // A code the edit does not know answers 0 and opens no message box.
  EXPECT_EQ(edit->ShowRangeError(7), 0);
  EXPECT_EQ(modal_.MessageBoxCalls().size(), shown);
}

}  // namespace
