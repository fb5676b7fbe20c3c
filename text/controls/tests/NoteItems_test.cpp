// Comment replies: numbering and subjects after deletes and new authors,
// dates, review marks, the host's modify and read decisions, rich contents,
// reply formats from translations, and layout that stays local.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "text/controls/CPWL_Label.h"
#include "text/controls/CPWL_NoteItem.h"
#include "text/controls/tests/note_test_support.h"

namespace {

using fvtest::FieldHost;
using fvtest::NoteUnderTest;
using fvtest::U8;

TEST(NoteItems, ReplyNumberFormatsTakeOnlyTheirFirstIntegerConversion) {
  const struct {
    const char16_t* format;
    const char* expected;
  } cases[] = {
      {u"Reply", "Reply"},
      {u"Reply %d", "Reply 7"},
      {u"Reply %s %n", "Reply %s %n"},
      {u"%s %d %d", "%s 7 %d"},
      {u"%03d.", "007."},
      {u"100%% %i", "100% 7"},
      {u"%9999d", "%9999d"},
      {u"%.500d", "%.500d"},
      {u"%ld %x", "7 %x"},
      {u"trailing %", "trailing %"},
      {u"%*d %1$d %d", "%*d %1$d 7"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(U8(PWL_FormatReplyNumber(c.format, 7)), c.expected) << U8(c.format);
}

TEST(NoteItems, RepliesAreNumberedAndNamedAfterTheirAuthors) {
  FieldHost host;
  NoteUnderTest t(host);
  CPWL_Note& note = t.note;
  EXPECT_EQ(note.CountSubItems(), 0);
  EXPECT_EQ(note.GetSubItem(0), nullptr);
  EXPECT_EQ(note.GetParentItem(), nullptr);

  note.SetReplyString(u"Reply %d");
  note.SetReplyAuthorFormat(u"<REPLY_NUM>: <AUTHOR_NAME>", true);
  for (const char16_t* author : {u"Bo", u"Cy", u"Di"}) {
    IPWL_NoteItem* pReply = note.CreateSubItem();
    ASSERT_NE(pReply, nullptr);
    pReply->SetAuthorName(author);
  }
  ASSERT_EQ(note.CountSubItems(), 3);
  EXPECT_EQ(note.GetSubItem(3), nullptr);
  EXPECT_EQ(note.GetSubItem(-1), nullptr);
  EXPECT_EQ(U8(note.GetSubItem(2)->GetSubjectName()), "Reply 3: Di");
  EXPECT_EQ(note.GetSubItem(1)->GetParentItem(), static_cast<IPWL_NoteItem*>(&note));

  // The new reply was announced before its date and contents were set.
  const std::vector<std::string>& calls = t.notify.calls;
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], "create");
  EXPECT_LT(std::find(calls.begin(), calls.end(), "create") - calls.begin(),
            std::find(calls.begin(), calls.end(), "date") - calls.begin());

  // Deleting the first renumbers and renames the others.
  IPWL_NoteItem* pFirst = note.GetSubItem(0);
  t.notify.Clear();
  note.DeleteSubItem(pFirst);
  EXPECT_EQ(t.notify.calls.front(), "delete");
  EXPECT_EQ(t.notify.items.front(), pFirst);
  ASSERT_EQ(note.CountSubItems(), 2);
  EXPECT_EQ(U8(note.GetSubItem(0)->GetSubjectName()), "Reply 1: Cy");
  EXPECT_EQ(U8(note.GetSubItem(1)->GetSubjectName()), "Reply 2: Di");
  // Not a reply of this item, or gone: nothing happens.
  note.DeleteSubItem(note.GetSubItem(0)->CreateSubItem());
  note.DeleteSubItem(nullptr);
  EXPECT_EQ(note.CountSubItems(), 2);

  // A translation that holds conversions shows them as written.
  note.SetReplyString(u"Reply %s %n");
  note.SetReplyAuthorFormat(u"<REPLY_NUM>", true);
  IPWL_NoteItem* pReply = note.CreateSubItem();
  EXPECT_EQ(U8(pReply->GetSubjectName()), "Reply %s %n");
}

TEST(NoteItems, ANewAuthorRenamesTheDirectRepliesOnly) {
  FieldHost host;
  NoteUnderTest t(host);
  IPWL_NoteItem* pReply = t.note.CreateSubItem();
  pReply->SetAuthorName(u"Bo");
  IPWL_NoteItem* pAnswer = pReply->CreateSubItem();
  pAnswer->SetAuthorName(u"Cy");
  IPWL_NoteItem* pDeeper = pAnswer->CreateSubItem();
  pDeeper->SetAuthorName(u"Di");
  EXPECT_EQ(U8(pReply->GetSubjectName()), "Bo");
  EXPECT_EQ(U8(pAnswer->GetSubjectName()), "Cy to Bo");
  EXPECT_EQ(U8(pDeeper->GetSubjectName()), "Di to Cy");
  pDeeper->SetSubjectName(u"kept");

  t.notify.Clear();
  pReply->SetAuthorName(u"Eve");
  EXPECT_EQ(U8(pReply->GetSubjectName()), "Eve");
  EXPECT_EQ(U8(pAnswer->GetSubjectName()), "Cy to Eve");
  EXPECT_EQ(U8(pDeeper->GetSubjectName()), "kept");
  EXPECT_EQ(t.notify.calls.back(), "author");
  EXPECT_EQ(t.notify.items.back(), pReply);
  // The note's author is its author label.
  EXPECT_EQ(U8(t.note.GetAuthorName()), "Ann");
  EXPECT_EQ(U8(t.note.GetAuthorLabel()->GetText()), "Ann");
}

TEST(NoteItems, DatesAndReviewMarks) {
  FieldHost host;
  NoteUnderTest t(host);
  IPWL_NoteItem* pReply = t.note.CreateSubItem();
  PDE_DateTime time;
  time.wYear = 2005;
  time.wMonth = 3;
  time.wDay = 9;
  time.wHour = 14;
  time.wMinute = 5;
  time.wSecond = 7;
  pReply->SetDateTime(time, u"yesterday");
  auto* pItem = dynamic_cast<CPWL_NoteItem*>(pReply);
  EXPECT_EQ(U8(pItem->GetDateLabel()->GetText()), "yesterday");
  pReply->SetDateTime(time, CFX_WideString());
  EXPECT_EQ(U8(pItem->GetDateLabel()->GetText()), "3/9/5 14:05:07");
  EXPECT_EQ(pReply->GetDateTime().wYear, 2005);

  // Review state 0 hides the mark; the subject then starts at the left.
  t.note.SetReviewState(0);
  const CFX_FloatRect rcItem = pItem->GetClientRect();
  pItem->SetReviewState(0);
  EXPECT_FALSE(pItem->GetReviewMark()->IsVisible());
  EXPECT_FLOAT_EQ(pItem->GetSubjectLabel()->GetWindowRect().left, rcItem.left + 2);
  pItem->SetReviewState(2);
  EXPECT_TRUE(pItem->GetReviewMark()->IsVisible());
  EXPECT_FLOAT_EQ(pItem->GetSubjectLabel()->GetWindowRect().left, rcItem.left + 16);
  pItem->SetReviewState(0);
  EXPECT_FALSE(pItem->GetReviewMark()->IsVisible());
}

TEST(NoteItems, ANewReplyWithoutASystemHandlerTakesThePlatformClock) {
  FieldHost host;
  host.handler.reset();
  NoteUnderTest bare(host);
  const PDE_DateTime time = bare.note.CreateSubItem()->GetDateTime();
  EXPECT_GE(time.wYear, 2020);
  EXPECT_GE(time.wMonth, 1);
}

TEST(NoteItems, TheHostDecidesWhatMayBeChangedAndCopied) {
  FieldHost host;
  NoteUnderTest t(host);
  IPWL_NoteItem* pReply = t.note.CreateSubItem();
  IPWL_NoteItem* pAnswer = pReply->CreateSubItem();

  t.notify.allowModify = false;
  t.notify.Clear();
  t.note.RefreshModifyState();
  EXPECT_TRUE(t.note.GetEdit()->IsReadOnly());
  EXPECT_TRUE(pReply->GetEdit()->IsReadOnly());
  EXPECT_TRUE(pAnswer->GetEdit()->IsReadOnly());
  EXPECT_FALSE(t.note.IsModifyAllowed());
  // Each item asked for itself.
  EXPECT_EQ(t.notify.calls, (std::vector<std::string>{"canmodify", "canmodify", "canmodify"}));
  // A reply made later follows at the next refresh.
  IPWL_NoteItem* pLater = t.note.CreateSubItem();
  EXPECT_FALSE(pLater->GetEdit()->IsReadOnly());
  t.note.RefreshModifyState();
  EXPECT_TRUE(pLater->GetEdit()->IsReadOnly());
  t.notify.allowModify = true;
  t.note.RefreshModifyState();
  EXPECT_FALSE(pAnswer->GetEdit()->IsReadOnly());

  t.note.EnableRead(false);
  EXPECT_TRUE(pAnswer->GetEdit()->HasFlag(PWL_EDIT_NOCOPY));
  EXPECT_TRUE(t.note.GetEdit()->HasFlag(PWL_EDIT_NOCOPY));
  t.note.EnableRead(true);
  EXPECT_FALSE(pAnswer->GetEdit()->HasFlag(PWL_EDIT_NOCOPY));
}

TEST(NoteItems, ContentsPlainAndRich) {
  FieldHost host;
  NoteUnderTest t(host);
  IPWL_NoteItem* pReply = t.note.CreateSubItem();
  t.notify.Clear();
  pReply->SetContents(u"plain words");
  EXPECT_EQ(U8(pReply->GetContents()), "plain words");
  EXPECT_EQ(t.notify.calls, (std::vector<std::string>{"contents"}));

  pReply->SetRichContents(
      u"<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\"><p>one <b>bold</b> "
      u"word</p></body>");
  EXPECT_EQ(U8(pReply->GetContents()), "one bold word");
  const CFX_WideString sRich = pReply->GetRichContents();
  EXPECT_NE(U8(sRich).find("bold"), std::string::npos);
  // What is read back reads in again unchanged.
  t.note.SetRichContents(sRich);
  EXPECT_EQ(U8(t.note.GetRichContents()), U8(sRich));
  EXPECT_EQ(U8(t.note.GetContents()), "one bold word");

  // Selection through the item.
  pReply->SetSel(4, 8);
  int32_t nStart = -1;
  int32_t nEnd = -1;
  pReply->GetSel(nStart, nEnd);
  EXPECT_EQ(nStart, 4);
  EXPECT_EQ(nEnd, 8);
}

TEST(NoteItems, EditingOneOfManyRepliesMeasuresOnlyItAndWhatFollows) {
  FieldHost host;
  NoteUnderTest t(host, CFX_FloatRect(0, 0, 220, 300));
  t.note.EnableNotify(false);
  std::vector<CPWL_NoteItem*> replies;
  for (int i = 0; i < 200; ++i) {
    replies.push_back(dynamic_cast<CPWL_NoteItem*>(t.note.CreateSubItem()));
    replies.back()->SetContents(u"short");
  }
  t.note.EnableNotify(true);
  std::vector<int32_t> before;
  for (CPWL_NoteItem* pReply : replies) before.push_back(pReply->GetMeasureCount());

  // A second line in reply 120.
  CPWL_Edit* pEdit = replies[120]->GetEdit();
  const float fOldHeight = replies[120]->GetWindowRect().top - replies[120]->GetWindowRect().bottom;
  const float fOldTop121 = replies[121]->GetWindowRect().top;
  pEdit->SetFocus();
  pEdit->SetCaret(5);
  pEdit->OnKeyDown(0x0D);
  pEdit->OnChar(0x0D);
  pEdit->OnChar('x');
  EXPECT_EQ(U8(replies[120]->GetContents()).find("short"), 0u);
  for (int i = 0; i < 120; ++i) ASSERT_EQ(replies[i]->GetMeasureCount(), before[i]) << i;
  EXPECT_GT(replies[120]->GetMeasureCount(), before[120]);
  const float fNewHeight = replies[120]->GetWindowRect().top - replies[120]->GetWindowRect().bottom;
  EXPECT_GT(fNewHeight, fOldHeight);
  // The replies after it moved down by as much.
  EXPECT_FLOAT_EQ(replies[121]->GetWindowRect().top, fOldTop121 - (fNewHeight - fOldHeight));
}

}  // namespace

TEST(NoteItems, AnEditChecksSpellingWhileFocusedAndReportsItsTextOnLeaving) {
  FieldHost host;
  NoteUnderTest t(host);
  IPWL_NoteItem* pFirst = t.note.CreateSubItem();
  IPWL_NoteItem* pSecond = t.note.CreateSubItem();
  CPWL_Edit* pFirstEdit = pFirst->GetEdit();
  CPWL_Edit* pSecondEdit = pSecond->GetEdit();

  pFirst->SetFocus();
  ASSERT_TRUE(pFirstEdit->IsFocused());
  EXPECT_TRUE(pFirstEdit->HasFlag(PWL_EDIT_SPELLCHECK));
  t.notify.Clear();
  pSecond->SetFocus();
  ASSERT_TRUE(pSecondEdit->IsFocused());
  // The edit left behind stops underlining and hands its text to the host.
  EXPECT_FALSE(pFirstEdit->HasFlag(PWL_EDIT_SPELLCHECK));
  EXPECT_TRUE(pSecondEdit->HasFlag(PWL_EDIT_SPELLCHECK));
  ASSERT_FALSE(t.notify.items.empty());
  EXPECT_EQ(t.notify.calls.front(), "contents");
  EXPECT_EQ(t.notify.items.front(), pFirst);
  // Focused again, it checks spelling again.
  pFirst->SetFocus();
  EXPECT_TRUE(pFirstEdit->HasFlag(PWL_EDIT_SPELLCHECK));
  EXPECT_FALSE(pSecondEdit->HasFlag(PWL_EDIT_SPELLCHECK));
}
