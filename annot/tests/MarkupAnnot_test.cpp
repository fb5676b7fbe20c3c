// The comment object in a running editor, driven by a test comment class
// and handler: markup properties read and written as tables, reply threads,
// groups and review-state chains, a file whose "IRT" links loop, and the
// XFDF attributes exported, checked and imported into a fresh page.

#include <gtest/gtest.h>

#include <QTest>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "annot/framework/CPDE_AnnotModule.h"
#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/CPDE_MarkupAnnotXMLPopup.h"
#include "annot/markup/CPDE_MarkupAnnotXMLReply.h"
#include "annot/markup/markup_colors.h"
#include "annot/tests/MarkupTestSupport.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/module_table.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_View.h"
#include "app/shell/tests/shell_test_env.h"
#include "engine/core/CXML_Element.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "testing/needs.h"
#include "testing/outside_tools.h"
#include "testing/pdf_bytes.h"

using fvtest::W;

namespace {

// Copies the characters into a std::string of its own, so the result stays valid after s is gone
// and a failing EXPECT_EQ prints readable text.
std::string S(const CFX_ByteString& s) {
  return std::string(s.AsStringView());
}

using annottest::CommentHandler;

// A square comment (4) with its popup (10), a reply (5) answered by a reply
// without "RT" (6), a review state (7); two replies whose "IRT" point at
// each other (8, 9); a grouped square (11).
std::string CommentsPdf() {
  // Objects are numbered by their position in this list, so the catalog is 1, the pages node 2 and
  // the square 4, and a reference such as "5 0 R" means the fifth string. Inserting an object in
  // the middle would shift each later one and break the references; add new objects at the end,
  // and list a new annotation in "/Annots" of object 3 as well.
  return fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 12 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R "
      "11 0 R] >>",
      "<< /Type /Annot /Subtype /Square /Rect [100 600 200 700] /NM (sq1) /T (Ann) /Contents (Square note) "
      "/C [1 0 0] /CA 0.5 /Subj (Rectangle) /CreationDate (D:20260101120000Z) /M (D:20260102120000Z) "
      "/Popup 10 0 R /F 4 >>",
      "<< /Type /Annot /Subtype /Text /Rect [0 0 0 0] /IRT 4 0 R /RT /R /NM (r1) /T (Bob) /Contents (First reply) "
      "/M (D:20260103120000Z) >>",
      "<< /Type /Annot /Subtype /Text /Rect [0 0 0 0] /IRT 5 0 R /NM (r2) /T (Cy) /Contents (Reply to reply) >>",
      "<< /Type /Annot /Subtype /Text /Rect [0 0 0 0] /IRT 4 0 R /NM (s1) /StateModel (Review) /State (Accepted) "
      "/F 30 /T (Dee) >>",
      "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /IRT 9 0 R /RT /R /NM (la) /Contents (loop a) >>",
      "<< /Type /Annot /Subtype /Text /Rect [10 40 30 60] /IRT 8 0 R /RT /R /NM (lb) /Contents (loop b) >>",
      "<< /Type /Annot /Subtype /Popup /Rect [400 560 600 700] /Parent 4 0 R /Open true /F 28 >>",
      "<< /Type /Annot /Subtype /Square /Rect [300 300 350 350] /IRT 4 0 R /RT /Group /NM (g1) >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] >>",
  });
}

// The annotation handlers are members because Open registers them by address: they have to stay
// alive while the running application can still call them, which a local in a helper would not.
class MarkupAnnotTest : public fvtest::ShellTest {
 protected:
  // Starts the application, registers the handlers, writes CommentsPdf under the given name and
  // returns the first page. The result is null if the document does not open, so tests assert on
  // it before going further.
  IPDE_PEPage* Open(const std::string& name = "comments.pdf") {
    // The factory has to be set before Start and the handlers registered before the document
    // opens, so that both are in place when the page's annotations are loaded. Registered later,
    // they would miss the comments that come from the file.
    SetModuleFactory("BaseAnnot", &CPDE_AnnotModule::Create);
    Start();
    if (IPDE_Annot* pBase = GetBaseAnnot(app_->GetHost())) {
      for (IPDE_AnnotHandler* h : std::initializer_list<IPDE_AnnotHandler*>{&square_, &text_, &popup_})
        pBase->RegisterAnnotHandler(h);
    }
    if (!app_->OpenDocumentFile(W(WriteFile(name, CommentsPdf()))))
      return nullptr;
    // Gives the preview a fixed size, layout and zoom and lets rendering finish before the page is
    // taken from page view 0, so that tests start from a page that is fully loaded.
    CPE_Preview* p = Frame()->GetActiveView()->GetPreview();
    p->resize(800, 900);
    p->ChangeLayoutMode(1);
    p->ApplyZoom(1, 1.0);
    p->FinishRendering();
    return Frame()->GetActiveView()->GetDocViewImpl()->GetPageView(0)->GetPage();
  }
  // Page indexes start at 0, so this is object 12, which has no annotations. It is fetched from
  // the document and not from a page view, hence the explicit ParsePage before a test adds or
  // looks up comments on it.
  IPDE_PEPage* SecondPage() {
    IPDE_PEDocument* pDoc = app_->GetHost()->GetActiveDocument();
    IPDE_PEPage* pPage = pDoc ? pDoc->GetPage(1) : nullptr;
    if (pPage)
      pPage->ParsePage();
    return pPage;
  }
  // Finds a comment by its "NM" entry and returns the first match. Annotations of another class,
  // such as popups, fail the cast and are skipped. Null means that the page has no such comment,
  // which the move test uses to show that a comment has left a page.
  static CPDE_MarkupAnnot* ByName(IPDE_PEPage* pPage, const char* name) {
    for (int i = 0; i < pPage->CountAnnots(); ++i) {
      auto* p = dynamic_cast<CPDE_MarkupAnnot*>(pPage->GetAnnot(i));
      if (p && p->GetAnnotDict()->GetString("NM") == name)
        return p;
    }
    return nullptr;
  }
  // Adds an empty comment in a fixed rectangle. The subtype should be one that Open registered a
  // comment handler for; an annotation of another class comes back as null from the cast.
  static CPDE_MarkupAnnot* NewComment(IPDE_PEPage* pPage, const char* subtype = "Square") {
    return dynamic_cast<CPDE_MarkupAnnot*>(pPage->CreateAnnot(subtype, CFX_FloatRect(50, 50, 150, 150)));
  }

  CommentHandler square_{"Square"};
  CommentHandler text_{"Text"};
  annottest::RecordingHandler popup_{"Popup"};
};

TEST_F(MarkupAnnotTest, PropertiesReadAndWrittenAsTables) {
  IPDE_PEPage* pPage = Open();
  ASSERT_NE(pPage, nullptr);
  CPDE_MarkupAnnot* c = NewComment(pPage);
  ASSERT_NE(c, nullptr);
  CPDF_Dictionary* d = c->GetAnnotDict();
  EXPECT_EQ(S(d->GetString("Type")), "Annot");

  // Opacity: written clamped, read rounded half up.
  for (auto [set, ca] : std::vector<std::pair<int, float>>{{150, 1}, {-5, 0}, {42, 0.42f}}) {
    // Percent goes in and a fraction is stored: 150 is cut to 100 and stored as 1, -5 becomes 0,
    // and 42 is stored as 0.42.
    c->SetOpacity(set);
    EXPECT_FLOAT_EQ(d->GetNumber("CA"), ca) << set;
  }
  for (auto [ca, read] : std::vector<std::pair<float, int>>{{1.7f, 100}, {0.335f, 34}, {-1, 0}}) {
    // The value is written straight into the dictionary to get past the clamping of SetOpacity, as
    // a file might hold it. 0.335 is 33.5 percent and reads as 34; 1.7 reads as 100 and -1 as 0.
    d->SetAtNumber("CA", ca);
    int percent = -1;
    EXPECT_TRUE(c->GetOpacity(percent));
    EXPECT_EQ(percent, read) << ca;
  }
  // Without "CA" the getter returns false, so a caller can tell a missing opacity from a stored
  // one.
  d->RemoveAt("CA");
  int percent = -1;
  EXPECT_FALSE(c->GetOpacity(percent));

  // Negative angles are brought into 0 to 359 by adding a full turn: -90 gives 270, -1 gives 359,
  // and -360 gives 0 and not 360. Angles above 360 are stored unchanged, as 450 shows.
  for (auto [set, stored] : std::vector<std::pair<int, int>>{{-90, 270}, {-360, 0}, {-1, 359}, {450, 450}}) {
    c->SetRotate(set);
    EXPECT_EQ(d->GetInteger("Rotate"), stored) << set;
  }

  // Border width: clamped, mirrored into a legacy "Border".
  auto* pBorder = new CPDF_Array;
  // The third entry of "Border" is the width, so after SetBorderWidth(20) both "BS" "W" and this
  // entry must hold the upper limit of 12. A reader that knows just the old array then sees the
  // same width.
  for (int v : {0, 0, 1})
    pBorder->AddInteger(v);
  d->SetAt("Border", pBorder);
  c->SetBorderWidth(20);
  EXPECT_EQ(d->GetDict("BS")->GetInteger("W"), 12);
  EXPECT_EQ(d->GetArray("Border")->GetInteger(2), 12);
  int width = 0;
  EXPECT_TRUE(c->GetBorderWidth(width));
  EXPECT_EQ(width, 12);

  // Dashes: odd counts, empty arrays and no array at all.
  struct DashCase {
    const char* what;
    std::vector<int> d;
    bool present;
    // Dash and gap lengths in one flat list. An odd array reuses its last number as the gap: 4 2 1
    // becomes 4 on, 2 off, then 1 on, 1 off. An empty array gives one pair of zeros, while a
    // missing one falls back to 3 on, 3 off.
    std::vector<int> pairs;
  } dashes[] = {{"odd", {4, 2, 1}, true, {4, 2, 1, 1}}, {"empty", {}, true, {0, 0}}, {"none", {}, false, {3, 3}}};
  for (const DashCase& dc : dashes) {
    // Exists for the first rows because SetBorderWidth created "BS" above. The "none" row deletes
    // it and so has to come last; a row with an array after it would find no dictionary to write
    // to.
    CPDF_Dictionary* pBS = d->GetDict("BS");
    if (dc.present) {
      auto* pDash = new CPDF_Array;
      for (int v : dc.d)
        pDash->AddInteger(v);
      pBS->SetAt("D", pDash);
    } else {
      d->RemoveAt("BS");
      d->RemoveAt("Border");
    }
    CPDE_MarkupAnnotDashPattern pattern;
    c->GetDashPattern(pattern);
    std::vector<int> got;
    for (uint32_t i = 0; i < pattern.GetCount(); ++i) {
      got.push_back(pattern.At(i).dash);
      got.push_back(pattern.At(i).gap);
    }
    EXPECT_EQ(got, dc.pairs) << dc.what;
  }
  // A style-5 border keeps its style through the dash array.
  c->SetDashPattern(MKA_DashPatternFromIndex(5));
  CPDE_MarkupAnnotDashPattern back;
  c->GetDashPattern(back);
  EXPECT_EQ(MKA_GetStandardDashStyle(back), 5);

  // Colours: gray, RGB, CMYK (the under-colour case included), none.
  struct ColorCase {
    std::vector<float> c;
    // A COLORREF keeps red in the lowest byte, so pure red is 0x0000FF. Components are cut and not
    // rounded: 0.5 * 255 = 127.5 gives 0x7F. In the CMYK row, cyan plus black is 1.1, capped at 1,
    // so red is 0; green and blue are 0.1 * 255 = 25.5, cut to 25. An array of two numbers fits no
    // colour space and reads as black, still with a true result.
    COLORREF color;
  } colors[] = {{{0.5f}, 0x7F7F7F},
                {{1, 0, 0}, 0x0000FF},
                {{0, 0, 0, 1}, 0},
                {{0.2f, 0, 0, 0.9f}, MKA_RGB(0, 25, 25)},
                {{1, 1}, 0}};
  for (const ColorCase& cc : colors) {
    auto* pC = new CPDF_Array;
    for (float v : cc.c)
      pC->AddNumber(v);
    d->SetAt("C", pC);
    // Filled with a value that no row expects, so a getter that returns true without writing the
    // colour is caught.
    COLORREF got = 0x123456;
    EXPECT_TRUE(c->GetColor(got));
    EXPECT_EQ(got, cc.color) << cc.c.size();
  }
  // The second argument asks for no colour. GetColor then returns false, unlike the malformed
  // array above, which still counts as a colour.
  c->SetColor(0, 1);
  COLORREF none = 0;
  EXPECT_FALSE(c->GetColor(none));

  // Line endings: a single name counts for both ends; setters fill in "None".
  d->SetAtName("LE", "OpenArrow");
  int start = -1, end = -1;
  c->GetLineEndings(start, end);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 4);
  d->RemoveAt("LE");
  // With "LE" gone, setting one end has to create the whole array, and the other end becomes
  // "None". Setting the start afterwards must leave the end at 5, which the last two checks
  // confirm.
  c->SetLineEndStyle(5);
  EXPECT_EQ(S(d->GetArray("LE")->GetString(0)), "None");
  EXPECT_EQ(S(d->GetArray("LE")->GetString(1)), "ClosedArrow");
  c->SetLineStartStyle(9);
  EXPECT_EQ(c->GetLineStartStyle(), 9);
  EXPECT_EQ(c->GetLineEndStyle(), 5);

  // Interior colour: none without "IC", rounded half up with it.
  COLORREF ic = 0;
  int bNone = 0;
  EXPECT_FALSE(c->GetInteriorColor(ic, bNone));
  EXPECT_EQ(bNone, 1);
  // 0x33, 0x66 and 0x99 are 0.2, 0.4 and 0.6 of 255. Stored as floats these may land just below
  // the whole number, so cutting as GetColor does could lose one; rounding brings back the same
  // bytes.
  c->SetInteriorColor(0x336699, 0);
  EXPECT_TRUE(c->GetInteriorColor(ic, bNone));
  EXPECT_EQ(ic, 0x336699u);

  // Free text gets a width of 1 before a visible style, not before cloudy.
  CPDE_MarkupAnnot* ft = NewComment(pPage, "Square");
  // The comment is made as a square, a subtype that has a handler here, and relabelled in its
  // dictionary. The border setters therefore have to look at "Subtype" when they are called to
  // apply the free text rule.
  ft->GetAnnotDict()->SetAtName("Subtype", "FreeText");
  ft->SetBorderWidth(0);
  ft->SetBorderEffect(1);
  ft->GetBorderWidth(width);
  EXPECT_EQ(width, 0);
  ft->SetBorderStyle(2);
  ft->GetBorderWidth(width);
  EXPECT_EQ(width, 1);
  // A free text without any width counts as width 1: a style adds none.
  CPDE_MarkupAnnot* bare = NewComment(pPage, "Square");
  bare->GetAnnotDict()->SetAtName("Subtype", "FreeText");
  bare->SetBorderStyle(2);
  bare->SetBorderEffect(0);
  ASSERT_NE(bare->GetAnnotDict()->GetDict("BS"), nullptr);
  // The style created "BS" but no "W": a width is written for a stored 0, as in the case before,
  // and not for an absent one.
  EXPECT_FALSE(bare->GetAnnotDict()->GetDict("BS")->KeyExist("W"));
}

TEST_F(MarkupAnnotTest, RepliesGroupsAndStatesOfALoadedFile) {
  IPDE_PEPage* pPage = Open();
  ASSERT_NE(pPage, nullptr);
  CPDE_MarkupAnnot* sq = ByName(pPage, "sq1");
  CPDE_MarkupAnnot* r1 = ByName(pPage, "r1");
  CPDE_MarkupAnnot* r2 = ByName(pPage, "r2");
  CPDE_MarkupAnnot* s1 = ByName(pPage, "s1");
  CPDE_MarkupAnnot* g1 = ByName(pPage, "g1");
  ASSERT_TRUE(sq && r1 && r2 && s1 && g1);

  // Four annotations hang on the square's thread, yet one counts: g1 is a group member, s1 carries
  // a review state, and r2 answers r1 and is counted there. Replies, group members and states are
  // numbered from 1, so index 0 and an index past the count give null.
  EXPECT_EQ(sq->CountReplies(), 1);
  EXPECT_EQ(sq->GetReply(1), r1);
  EXPECT_EQ(sq->GetReply(0), nullptr);
  EXPECT_EQ(sq->GetReply(2), nullptr);
  EXPECT_EQ(r1->CountReplies(), 1);
  // No "RT" still makes a reply, yet only an explicit "RT" "R" bars a popup.
  EXPECT_TRUE(r2->IsReply());
  EXPECT_TRUE(r2->SupportsPopup());
  EXPECT_FALSE(r1->SupportsPopup());
  // s1 points at the square and has no "RT", just as r2 has none, but its "StateModel" makes it a
  // state and not a reply.
  EXPECT_FALSE(s1->IsReply());
  EXPECT_FALSE(s1->SupportsPopup());
  EXPECT_EQ(r2->GetReplyParent(), r1);

  EXPECT_EQ(sq->CountGroupMembers(), 1);
  EXPECT_EQ(sq->GetGroupMember(1), g1);
  EXPECT_EQ(sq->GetGroupMember(0), nullptr);
  EXPECT_TRUE(sq->IsSameGroup(g1));
  EXPECT_EQ(g1->GetGroupHead(), sq);
  EXPECT_FALSE(sq->LeaveGroup());  // a head with members stays
  // The member may leave where its head may not: dropping the head would leave members pointing at
  // a comment that is no longer in the group.
  EXPECT_TRUE(g1->LeaveGroup());
  EXPECT_FALSE(g1->IsInGroup());

  EXPECT_EQ(sq->CountStates("Review"), 1);
  EXPECT_EQ(S(sq->GetCurrentState("Review")), "Accepted");
  ASSERT_NE(sq->GetPopup(false), nullptr);
  EXPECT_EQ(sq->GetPopup(false)->GetOpen(), 1);
  EXPECT_FLOAT_EQ(sq->GetPopup(false)->GetRect().left, 400);

  // Review states chain; "Marked" keeps one annotation; a newer
  // "MigrationStatus" is what the "Review" class finds.
  CReader_Annot* second = sq->ApplyState("Review", "Rejected");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(sq->CountStates("Review"), 2);
  EXPECT_EQ(S(sq->GetCurrentState("Review")), "Rejected");
  CPDF_Dictionary* pSecond = second->GetPDFAnnot()->GetAnnotDict();
  // The new state answers the previous state and not the square, so the chain runs from the square
  // to s1 to the new one. The current state is the one at the end, and the older entries remain as
  // history.
  EXPECT_EQ(pSecond->GetDict("IRT"), s1->GetAnnotDict());
  EXPECT_EQ(pSecond->GetInteger("F"), 30);
  EXPECT_NE(pSecond->GetUnicodeText("Contents").Find(u"Rejected set by "), -1);
  CReader_Annot* m1 = sq->ApplyState("Marked", "Marked");
  // A second "Marked" state overwrites "State" in the existing annotation and returns that same
  // annotation, so the count stays at 1 where "Review" would have grown to 2.
  CReader_Annot* m2 = sq->ApplyState("Marked", "Unmarked");
  EXPECT_EQ(m1, m2);
  EXPECT_EQ(S(m1->GetPDFAnnot()->GetAnnotDict()->GetString("State")), "Unmarked");
  EXPECT_EQ(sq->CountStates("Marked"), 1);
  auto* pSecondComment = dynamic_cast<CPDE_MarkupAnnot*>(second);
  pSecondComment->ApplyState("MigrationStatus", "Completed");
  CReader_Annot* latest = CPDE_MarkupAnnot::FindLatestState(pSecondComment, "Review", "");
  ASSERT_NE(latest, nullptr);
  EXPECT_EQ(S(latest->GetPDFAnnot()->GetAnnotDict()->GetString("StateModel")), "MigrationStatus");

  // Replies made through the comment are linked, named and dated.
  CReader_Annot* made = sq->CreateReply();
  ASSERT_NE(made, nullptr);
  CPDF_Dictionary* pMade = made->GetPDFAnnot()->GetAnnotDict();
  EXPECT_EQ(pMade->GetDict("IRT"), sq->GetAnnotDict());
  EXPECT_EQ(S(pMade->GetString("RT")), "R");
  EXPECT_EQ(pMade->GetString("NM").GetLength(), 36);
  EXPECT_TRUE(pMade->KeyExist("CreationDate") && pMade->KeyExist("M"));
  EXPECT_EQ(sq->CountReplies(), 2);
  // Removal unlinks the reply and sets its flags but leaves its dictionary in place, which is why
  // pMade can still be read below.
  sq->RemoveReply(made);
  EXPECT_EQ(sq->CountReplies(), 1);
  EXPECT_EQ(pMade->GetInteger("F"), 3);
  EXPECT_FALSE(pMade->KeyExist("IRT"));
}

TEST_F(MarkupAnnotTest, PopupAndReplyRecordsLeaveTheirLinksOut) {
  IPDE_PEPage* pPage = Open();
  ASSERT_NE(pPage, nullptr);
  CPDE_MarkupAnnot* sq = ByName(pPage, "sq1");
  CPDE_MarkupAnnot* r1 = ByName(pPage, "r1");
  ASSERT_TRUE(sq && r1);
  CPDF_Document* pDoc = sq->GetPDFDocument();

  CPDE_MarkupAnnotXMLReply replies(pDoc);
  CXML_Element reply;
  ASSERT_EQ(replies.WriteAnnot(r1->GetAnnotDict(), &reply), 1);
  EXPECT_EQ(S(reply.GetTagName()), "Reply");
  const std::string replyText = S(reply.OutputStream());
  // The link is left out because it refers to an object of this document, which means nothing
  // where the record is pasted.
  EXPECT_EQ(replyText.find("IRT"), std::string::npos) << replyText;
  EXPECT_NE(replyText.find("r1"), std::string::npos);  // the name is written
  CXML_Element holder("Record");
  // An unrelated first child, so ReadAnnot has to search for the "Reply" element and cannot simply
  // take the first one.
  holder.AddChildElement(new CXML_Element("Other"));
  auto* pCopy = new CXML_Element;
  replies.WriteAnnot(r1->GetAnnotDict(), pCopy);
  holder.AddChildElement(pCopy);
  CPDF_Dictionary rebuilt;
  ASSERT_EQ(replies.ReadAnnot(&holder, &rebuilt), 1);
  EXPECT_TRUE(rebuilt.GetUnicodeText("Contents") == u"First reply");
  EXPECT_FALSE(rebuilt.KeyExist("NM"));  // a pasted reply gets a name of its own

  CPDE_MarkupAnnotXMLPopup popups(pDoc);
  CXML_Element popup;
  ASSERT_EQ(popups.WriteAnnot(sq->GetPopup(false)->GetPopupDict(), &popup), 1);
  EXPECT_EQ(S(popup.GetTagName()), "Popup");
  const std::string popupText = S(popup.OutputStream());
  EXPECT_EQ(popupText.find("Parent"), std::string::npos) << popupText;
  EXPECT_NE(popupText.find("Open"), std::string::npos) << popupText;
  CXML_Element none("Record");
  CPDF_Dictionary nothing;
  // A record without a "Popup" child gives 0, which tells the caller that there was nothing to
  // read.
  EXPECT_EQ(popups.ReadAnnot(&none, &nothing), 0);
}

TEST_F(MarkupAnnotTest, RepliesAndStatesFollowTheCommentToAnotherPage) {
  IPDE_PEPage* pPage = Open();
  ASSERT_NE(pPage, nullptr);
  IPDE_PEPage* pOther = SecondPage();
  ASSERT_NE(pOther, nullptr);
  CPDE_MarkupAnnot* sq = ByName(pPage, "sq1");
  ASSERT_NE(sq, nullptr);
  ASSERT_TRUE(pPage->MoveAnnotToPage(pOther, sq));
  // The page call moves the square itself and comes first; the comment's own MoveToPage then
  // brings what hangs on it. r2 is in the list because it answers r1 and not the square, so the
  // move has to follow the thread to its full depth.
  sq->MoveToPage(pPage, pOther);
  for (const char* name : {"r1", "r2", "s1"}) {
    EXPECT_NE(ByName(pOther, name), nullptr) << name;
    EXPECT_EQ(ByName(pPage, name), nullptr) << name;
  }
  EXPECT_EQ(sq->GetPage(), pOther);
  // The looped pair stays where it was.
  EXPECT_NE(ByName(pPage, "la"), nullptr);
}

TEST_F(MarkupAnnotTest, XfdfEdgesAndRichTextStyles) {
  IPDE_PEPage* pPage = Open();
  ASSERT_NE(pPage, nullptr);
  CPDE_MarkupAnnot* g1 = ByName(pPage, "g1");
  ASSERT_NE(g1, nullptr);
  CXML_Element group("square");
  g1->ExportXFDF(&group);
  EXPECT_EQ(group.GetAttrValue("replyType").UTF8Encode(), "group");
  // "inreplyto" holds the "NM" of the comment that "IRT" points at, here object 4, since XFDF has
  // no object numbers to refer to.
  EXPECT_EQ(group.GetAttrValue("inreplyto").UTF8Encode(), "sq1");

  // An empty intent leaves "IT"; an "IT" attribute stands in for "intent".
  CPDE_MarkupAnnot* c = NewComment(pPage);
  c->SetIntent("PolygonCloud");
  CXML_Element empty("square");
  empty.SetAttrValue("intent", CFX_WideString());
  c->ImportXFDF(&empty);
  EXPECT_EQ(S(c->GetIntent()), "PolygonCloud");
  CXML_Element legacy("square");
  legacy.SetAttrValue("IT", CFX_WideString(u"LineArrow"));
  c->ImportXFDF(&legacy);
  EXPECT_EQ(S(c->GetIntent()), "LineArrow");

  // Style from the "DA" font name even without appearance fonts; size,
  // leading and colour from "DA".
  CPDE_MarkupAnnot* t = NewComment(pPage);
  // Each part of the expected style comes from this string: "11 Tf" is the size, "13 Tl" the line
  // height, "0 0 1 rg" the colour #0000FF, and bold and italic come from the words in the font
  // name.
  t->GetAnnotDict()->SetAtString("DA", "/Helvetica-BoldOblique 11 Tf 13 Tl 0 0 1 rg");
  t->SetContents(u"styled");
  t->BuildRichContents();
  const std::string rc = t->GetAnnotDict()->GetUnicodeText("RC").UTF8Encode().ToStdString();
  EXPECT_NE(rc.find("line-height:13pt,font-size:11pt;font-style:italic;font-weight:bold;color:#0000FF;"
                    "font-family:Helvetica-BoldOblique"),
            std::string::npos)
      << rc;
}

TEST_F(MarkupAnnotTest, CommentsWithoutContentsGetAnEmptySpan) {
  // A square (or a note) with nothing typed: reading its rich text (a hover,
  // its note, an export) adds "RC" holding an empty span, and so does an
  // import without rich text; once it has contents the span holds them.
  IPDE_PEPage* pPage = Open();
  ASSERT_NE(pPage, nullptr);
  // Reads the dictionary directly. GetRichContents would build a missing "RC" and so hide whether
  // the import or the setter had written it.
  auto rc = [](CPDE_MarkupAnnot* c) { return c->GetAnnotDict()->GetUnicodeText("RC").UTF8Encode().ToStdString(); };
  for (const char* subtype : {"Square", "Text"}) {
    SCOPED_TRACE(subtype);
    CPDE_MarkupAnnot* c = NewComment(pPage, subtype);
    ASSERT_NE(c, nullptr);
    ASSERT_FALSE(c->GetAnnotDict()->KeyExist("RC"));
    EXPECT_NE(c->GetRichContents().UTF8Encode().ToStdString().find("<body"), std::string::npos);
    ASSERT_TRUE(c->GetAnnotDict()->KeyExist("RC"));
    // The quote closes the style attribute and the end tag follows at once, so the span is there
    // but holds no text.
    EXPECT_NE(rc(c).find("\"></span>"), std::string::npos) << rc(c);

    CPDE_MarkupAnnot* imported = NewComment(pPage, subtype);
    CXML_Element bare("square");
    imported->ImportXFDF(&bare);
    ASSERT_TRUE(imported->GetAnnotDict()->KeyExist("RC"));
    EXPECT_NE(rc(imported).find("\"></span>"), std::string::npos) << rc(imported);

    c->SetContents(u"typed");
    c->BuildRichContents();
    EXPECT_NE(rc(c).find(">typed</span>"), std::string::npos) << rc(c);
  }
}

TEST_F(MarkupAnnotTest, LoopedReplyLinksLoadWalkAndExport) {
  IPDE_PEPage* pPage = Open();
  ASSERT_NE(pPage, nullptr);
  CPDE_MarkupAnnot* la = ByName(pPage, "la");
  CPDE_MarkupAnnot* lb = ByName(pPage, "lb");
  ASSERT_TRUE(la && lb);
  // Loading walked the loop once: each holds the other as its reply.
  EXPECT_EQ(la->CountReplies(), 1);
  EXPECT_EQ(lb->CountReplies(), 1);
  // The calls from here on follow reply links that never reach an end. A walk that failed to
  // notice a comment it had already visited would hang or overflow the stack instead of failing a
  // check.
  la->RebuildRelations();
  EXPECT_EQ(la->CountStates("Review"), 0);
  EXPECT_EQ(la->GetNthState("Review", 1), nullptr);
  la->ApplyState("Review", "Accepted");
  EXPECT_EQ(la->CountStates("Review"), 1);
  la->RefreshStateIcon();
  la->MoveToPage(pPage, pPage);
  CXML_Element element("text");
  la->ExportXFDF(&element);
  EXPECT_EQ(element.GetAttrValue("inreplyto").UTF8Encode(), "lb");

  // Importing a reply link that would close a loop leaves the comment
  // unlinked.
  CPDE_MarkupAnnot* fresh = NewComment(pPage, "Text");
  fresh->SetName("fresh");
  // fresh now answers la, so importing fresh as the parent of la would give la to fresh to la. The
  // import refuses this and also drops the link that la had to lb. fresh needs its name first, as
  // "inreplyto" is looked up by name.
  fresh->SetIRT(la->GetAnnotDict());
  fresh->GetAnnotDict()->SetAtName("RT", "R");
  CXML_Element loopBack("text");
  loopBack.SetAttrValue("inreplyto", CFX_WideString(u"fresh"));
  la->ImportXFDF(&loopBack);
  EXPECT_FALSE(la->GetAnnotDict()->KeyExist("IRT"));
  EXPECT_FALSE(la->GetAnnotDict()->KeyExist("RT"));

  // A reply naming a comment the page does not have keeps its link.
  CXML_Element unknown("text");
  unknown.SetAttrValue("inreplyto", CFX_WideString(u"nobody"));
  fresh->ImportXFDF(&unknown);
  EXPECT_EQ(fresh->GetIRTAnnot(), la);
  EXPECT_EQ(S(fresh->GetAnnotDict()->GetString("RT")), "R");
}

TEST_F(MarkupAnnotTest, XfdfAttributesExportImportAndRichContents) {
  for (const char* tool : {"xmllint", "qpdf"})
    ASSERT_TRUE(fvtest::NeedTool(tool));
  IPDE_PEPage* pPage = Open();
  ASSERT_NE(pPage, nullptr);
  CPDE_MarkupAnnot* sq = ByName(pPage, "sq1");
  CPDE_MarkupAnnot* r1 = ByName(pPage, "r1");
  CPDE_MarkupAnnot* s1 = ByName(pPage, "s1");
  ASSERT_TRUE(sq && r1 && s1);
  // Checked before the export, so that the "RC" found afterwards is known to come from exporting
  // and not from the file.
  EXPECT_FALSE(sq->GetAnnotDict()->KeyExist("RC"));

  auto xfdf = std::make_unique<CXML_Element>("xfdf");
  xfdf->SetAttrValue("xmlns", CFX_WideString(u"http://ns.adobe.com/xfdf/"));
  auto* annots = new CXML_Element("annots");
  xfdf->AddChildElement(annots);
  for (CPDE_MarkupAnnot* c : {sq, r1, s1}) {
    auto* e = new CXML_Element("annot");
    // The export also sets the tag name: the element starts as "annot" and becomes "square" for
    // sq.
    c->ExportXFDF(e);
    annots->AddChildElement(e);
  }
  // Exporting built "RC" in the document.
  const CFX_WideString rc = sq->GetAnnotDict()->GetUnicodeText("RC");
  EXPECT_NE(rc.Find(u"<?xml version=\"1.0\"?><body"), -1);
  EXPECT_NE(rc.Find(u"font-family:Helvetica"), -1);
  EXPECT_NE(rc.Find(u">Square note</span>"), -1);

  // e0 and e1 point into the tree that xfdf owns, so xfdf has to stay alive until both have been
  // imported further down.
  CXML_Element* e0 = annots->GetElement(0);
  EXPECT_EQ(S(e0->GetTagName()), "square");
  EXPECT_EQ(e0->GetAttrValue("opacity").UTF8Encode(), "0.5");
  EXPECT_EQ(e0->GetAttrValue("subject").UTF8Encode(), "Rectangle");
  EXPECT_EQ(e0->GetAttrValue("creationdate").UTF8Encode(), "D:20260101120000Z");
  ASSERT_NE(e0->GetElement("", "popup"), nullptr);
  EXPECT_EQ(e0->GetElement("", "popup")->GetAttrValue("open").UTF8Encode(), "yes");
  ASSERT_NE(e0->GetElement("", "contents-richtext"), nullptr);
  EXPECT_NE(e0->GetElement("", "contents-richtext")->GetElement("", "body"), nullptr);
  CXML_Element* e1 = annots->GetElement(1);
  EXPECT_EQ(e1->GetAttrValue("inreplyto").UTF8Encode(), "sq1");
  EXPECT_EQ(e1->GetAttrValue("replyType").UTF8Encode(), "reply");
  CXML_Element* e2 = annots->GetElement(2);
  EXPECT_EQ(e2->GetAttrValue("state").UTF8Encode(), "Accepted");
  EXPECT_EQ(e2->GetAttrValue("statemodel").UTF8Encode(), "Review");
  EXPECT_FALSE(e2->HasAttr("replyType"));  // no "RT": no reply type

  const std::string xfdfPath = dir_.Child("comments.xfdf");
  {
    std::ofstream out(xfdfPath, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << S(xfdf->OutputStream());
  }
  const fvtest::ToolResult lint = fvtest::RunTool({"xmllint", "--noout", xfdfPath});
  EXPECT_EQ(lint.status, 0) << lint.output;

  // Imported into the empty second page: the same dictionary keys, the
  // reply linked to the imported square.
  IPDE_PEPage* pFresh = SecondPage();
  ASSERT_NE(pFresh, nullptr);
  CPDE_MarkupAnnot* isq = NewComment(pFresh, "Square");
  CPDE_MarkupAnnot* ir1 = NewComment(pFresh, "Text");
  ASSERT_TRUE(isq && ir1);
  // The square goes first because the reply finds its parent by name on its own page. With the
  // order reversed, "sq1" would not be there yet and the reply would stay unlinked.
  isq->ImportXFDF(e0);
  ir1->ImportXFDF(e1);
  EXPECT_EQ(ir1->GetAnnotDict()->GetDict("IRT"), isq->GetAnnotDict());
  EXPECT_EQ(isq->CountReplies(), 1);
  EXPECT_FLOAT_EQ(isq->GetAnnotDict()->GetNumber("CA"), 0.5f);
  // The body comes back as written, without the XML declaration.
  EXPECT_EQ(isq->GetAnnotDict()->GetUnicodeText("RC").UTF8Encode(), rc.Mid(21).UTF8Encode());
  ASSERT_NE(isq->GetPopup(false), nullptr);
  EXPECT_EQ(isq->GetPopup(false)->GetOpen(), 1);

  EXPECT_TRUE(Frame()->OnCommand(57603));
  // The name has to match the default of Open, as this is the file the command saves to. The
  // original bytes hold no "/RC", so finding that key in the output of qpdf shows that the changes
  // reached the disk.
  const std::string path = dir_.Child("comments.pdf");
  EXPECT_EQ(fvtest::QpdfCheck(path).status, 0);
  const fvtest::ToolResult json = fvtest::RunTool({"qpdf", "--json", path});
  ASSERT_EQ(json.status, 0);
  // Every key of the original square is on the imported one.
  for (const char* key : {"/CA", "/Subj", "/CreationDate", "/M", "/NM", "/T", "/Contents", "/C", "/Popup", "/RC"}) {
    // key + 1 skips the slash, which qpdf prints but the dictionary's keys do not have.
    EXPECT_TRUE(isq->GetAnnotDict()->KeyExist(key + 1)) << key;
    EXPECT_NE(json.output.find(std::string("\"") + key + "\""), std::string::npos) << key;
  }
  std::set<std::string> sqKeys, isqKeys;
  for (const CFX_ByteString& k : sq->GetAnnotDict()->GetKeys())
    sqKeys.insert(S(k));
  for (const CFX_ByteString& k : isq->GetAnnotDict()->GetKeys())
    isqKeys.insert(S(k));
  // "P" refers to the page, and the square in the file was written without it, so it says nothing
  // about the import. Comparing the full sets also catches keys that the import added or lost
  // beyond those listed above.
  sqKeys.erase("P");
  isqKeys.erase("P");
  EXPECT_EQ(sqKeys, isqKeys);
}

}  // namespace
