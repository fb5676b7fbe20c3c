// The comment pages of the Properties box (Appearance, General) on the
// selected comments, offscreen: which rows show, the border styles, one
// slider drag as one undo step, author and subject; the "Comments" page of
// the Preferences dialog with its settings; the popup notes the print
// provider collects; annotations of comment types without a handler.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QTimer>

#include <string>
#include <utility>
#include <vector>

#include "annot/markup/CPDE_MarkupAnnotComboBox.h"
#include "annot/markup/CPDE_MarkupAnnotDataControl.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/CPDE_MarkupAnnotPreferComment.h"
#include "annot/markup/CPDE_MarkupAnnotPreferHandler.h"
#include "annot/markup/CPDE_MarkupAnnotPropertyAppearance.h"
#include "annot/markup/CPDE_MarkupAnnotPropertyGeneral.h"
#include "annot/markup/CPDE_MarkupAnnotSliderCtrl.h"
#include "annot/framework/CPDE_AnnotModule.h"
#include "annot/framework/CPDE_AnnotPropertyNotify.h"
#include "annot/tests/MarkupModuleFixture.h"
#include "api/CReader_MenuBar.h"
#include "api/IPDE_CommentsAnnot.h"
#include "api/IPropertyBox.h"
#include "api/IReader_PrintProvider.h"
#include "api/IReader_RegistryManager.h"
#include "app/dialogs/shell/CPE_PreferencesDlg.h"
#include "app/dialogs/shell/CRP_Module.h"
#include "app/dialogs/shell/CRP_PropertySheet.h"
#include "engine/core/CXML_Element.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Array.h"
#include "platform/ui/owner_drawn_controls.h"
#include "platform/ui/qt_string.h"

namespace {

using annottest::MarkupModuleFixture;

std::string S(const CFX_WideString& s) { return std::string(s.UTF8Encode().AsStringView()); }

class CommentPagesTest : public MarkupModuleFixture {
 protected:
  // The box shown for the selection, the page made and filled.
  template <typename Page>
  Page* Show(Page* pPage, std::initializer_list<CReader_Annot*> annots) {
    Select(annots);
    IPropertyBox* pBox = GetPropertyBox(Host());
    pBox->Show(0);
    pBox->SelectSource(0);
    if (!pPage->IsCreated())
      pPage->CreatePage(pBox->GetWnd());
    pPage->UpdatePage();
    return pPage;
  }
  CPDE_MarkupAnnotPropertyAppearance* Appearance(std::initializer_list<CReader_Annot*> annots) {
    return Show(Module()->GetAppearancePage(), annots);
  }
  static int Opacity(CPDE_MarkupAnnot* p) {
    int n = 100;
    p->GetOpacity(n);
    return n;
  }
  IReader_RegistryManager* Registry() { return Host()->GetRegistryManager(); }
};

TEST_F(CommentPagesTest, AppearanceRowsFollowWhatEverySelectedCommentSupports) {
  ASSERT_NE(OpenDocument(), nullptr);
  IPDE_PEPage* pPage = Page();
  CPDE_MarkupAnnot* sq = ByName(pPage, "sq1");
  CPDE_MarkupAnnot* c2 = ByName(pPage, "c2");
  CPDE_MarkupAnnot* g0 = ByName(pPage, "g0");
  // Mask bits and the control that stands for each row.
  const std::vector<std::pair<int, UINT>> rows = {
      {0x0001, 2472}, {0x0046, 2475}, {0x0080, 2477}, {0x0100, 2479},
      {0x0200, 2481}, {0x0400, 2483}, {0x0800, 2486}, {0x1000, 2487},
  };
  struct Case {
    const char* what;
    std::vector<std::pair<CPDE_MarkupAnnot*, int>> selection;  // comment, its rows (-1: all)
    int mask;
    bool enabled;
  } cases[] = {
      {"one comment with every row", {{sq, -1}}, 0x3FFF, true},
      {"rows both comments have", {{sq, 0x0081}, {c2, 0x0181}}, 0x0081, true},
      {"nothing selected keeps the rows", {}, 0x0081, true},
      {"a comment with no rows", {{g0, 0}}, 0, false},
      {"every row again", {{sq, -1}, {c2, -1}}, 0x3FFF, true},
  };
  CPDE_MarkupAnnotPropertyAppearance* pAppearance = Module()->GetAppearancePage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (CPDE_MarkupAnnot* p : {sq, c2, g0})
      p->GetAnnotDict()->RemoveAt("XMask");
    Doc()->ClearSelectedAnnots();
    for (const auto& [p, mask] : c.selection) {
      if (mask >= 0)
        p->GetAnnotDict()->SetAtInteger("XMask", mask);
      Doc()->AddSelectedAnnot(p);
    }
    Show(pAppearance, {});
    Doc()->ClearSelectedAnnots();
    for (const auto& entry : c.selection)
      Doc()->AddSelectedAnnot(entry.first);
    pAppearance->UpdatePage();
    EXPECT_EQ(pAppearance->GetMask(), c.mask);
    EXPECT_EQ(pAppearance->isEnabled(), c.enabled);
    if (!c.enabled)
      continue;
    for (const auto& [bits, id] : rows)
      EXPECT_EQ(pAppearance->GetDlgItem(id)->isVisibleTo(pAppearance), (c.mask & bits) != 0) << id;
  }
}

TEST_F(CommentPagesTest, BorderStylesAreSelectedAsTheyWereApplied) {
  ASSERT_NE(OpenDocument(), nullptr);
  CPDE_MarkupAnnot* sq = ByName(Page(), "sq1");
  CPDE_MarkupAnnot* c2 = ByName(Page(), "c2");
  CPDE_MarkupAnnotPropertyAppearance* pPage = Appearance({sq});
  ASSERT_NE(pPage->GetStyleList(), nullptr);
  EXPECT_EQ(pPage->GetStyleList()->count(), 9);  // solid, six dashes, two clouds
  struct Case {
    int item;
    const char* style;  // "BS" "S"
    int cloud;          // "BE" "I", 0 without a cloud
  } cases[] = {
      {0, "S", 0}, {1, "D", 0}, {2, "D", 0}, {3, "D", 0}, {4, "D", 0},
      {5, "D", 0}, {6, "D", 0}, {7, nullptr, 1}, {8, nullptr, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    pPage->ApplyStyleItem(c.item);
    EXPECT_EQ(pPage->GetStyleList()->currentIndex(), c.item);
    CPDF_Dictionary* pDict = sq->GetAnnotDict();
    if (c.style) {
      ASSERT_NE(pDict->GetDict("BS"), nullptr);
      EXPECT_EQ(pDict->GetDict("BS")->GetString("S"), c.style);
      EXPECT_EQ(pDict->GetDict("BS")->KeyExist("D"), c.item > 0);
    }
    EXPECT_EQ(pDict->GetDict("BE") ? pDict->GetDict("BE")->GetInteger("I") : 0, c.cloud);
  }
  // Each choice is one undo step: one undo goes back to the lighter cloud.
  Undo()->Undo(Doc());
  pPage->UpdatePage();
  EXPECT_EQ(pPage->GetStyleList()->currentIndex(), 7);
  // Two comments of different styles select nothing; a page without the
  // cloud row offers no clouds.
  pPage->ApplyStyleItem(2);
  Select({sq, c2});
  pPage->UpdatePage();
  EXPECT_EQ(pPage->GetStyleList()->currentIndex(), -1);
  c2->GetAnnotDict()->SetAtInteger("XMask", 0x3FFF & ~0x0040);
  Select({c2});
  pPage->UpdatePage();
  EXPECT_EQ(pPage->GetStyleList()->count(), 7);
}

TEST_F(CommentPagesTest, MixedWidthsLeaveTheEditEmptyAndTheSpinAtTwelve) {
  ASSERT_NE(OpenDocument(), nullptr);
  CPDE_MarkupAnnot* sq = ByName(Page(), "sq1");
  CPDE_MarkupAnnot* c2 = ByName(Page(), "c2");
  sq->SetBorderWidth(3);
  c2->SetBorderWidth(5);
  CPDE_MarkupAnnotPropertyAppearance* pPage = Appearance({sq, c2});
  auto* pEdit = qobject_cast<QLineEdit*>(pPage->GetDlgItem(CPDE_MarkupAnnotPropertyAppearance::kWidthEdit));
  auto* pSpin = dynamic_cast<platform::UpDownControl*>(
      pPage->GetDlgItem(CPDE_MarkupAnnotPropertyAppearance::kWidthSpin));
  ASSERT_NE(pEdit, nullptr);
  ASSERT_NE(pSpin, nullptr);
  EXPECT_TRUE(pEdit->text().isEmpty());
  EXPECT_EQ(pSpin->GetPos(), 12);
  // The down arrow steps from 12, giving both comments the width 11.
  pSpin->Step(false);
  int w = 0;
  ASSERT_TRUE(sq->GetBorderWidth(w));
  EXPECT_EQ(w, 11);
  ASSERT_TRUE(c2->GetBorderWidth(w));
  EXPECT_EQ(w, 11);
  // A common width stands in the edit and in the spin.
  Select({sq});
  pPage->UpdatePage();
  EXPECT_EQ(pEdit->text(), QStringLiteral("11"));
  EXPECT_EQ(pSpin->GetPos(), 11);
}

TEST_F(CommentPagesTest, OneSliderDragIsOneUndoStep) {
  ASSERT_NE(OpenDocument(), nullptr);
  CPDE_MarkupAnnot* sq = ByName(Page(), "sq1");  // no "CA": fully opaque
  CPDE_MarkupAnnot* c2 = ByName(Page(), "c2");   // "CA" 0.6
  ASSERT_EQ(Opacity(sq), 100);
  ASSERT_EQ(Opacity(c2), 60);
  ASSERT_FALSE(Undo()->CanUndo(Doc()));
  CPDE_MarkupAnnotPropertyAppearance* pPage = Appearance({sq, c2});
  CPDE_MarkupAnnotSliderCtrl* pSlider = pPage->GetSlider();
  ASSERT_NE(pSlider, nullptr);

  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(pSlider, &in);  // message 1025: the drag begins
  for (int value : {80, 50, 30})
    pSlider->setValue(value);
  // The comments follow the slider at once.
  EXPECT_EQ(Opacity(sq), 30);
  EXPECT_EQ(Opacity(c2), 30);
  EXPECT_EQ(S(platform::FromQString(qobject_cast<QLineEdit*>(pPage->GetDlgItem(2485))->text())), "30");
  EXPECT_FALSE(Undo()->CanUndo(Doc()));
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(pSlider, &out);  // message 1026: committed
  ASSERT_TRUE(Undo()->CanUndo(Doc()));

  // One undo gives each comment its own opacity back.
  Undo()->Undo(Doc());
  EXPECT_EQ(Opacity(sq), 100);
  EXPECT_EQ(Opacity(c2), 60);
  EXPECT_FALSE(Undo()->CanUndo(Doc()));
  Undo()->Redo(Doc());
  EXPECT_EQ(Opacity(sq), 30);
  EXPECT_EQ(Opacity(c2), 30);
}

TEST_F(CommentPagesTest, GeneralPageWritesAuthorAndSubjectAsOneStep) {
  ASSERT_NE(OpenDocument(), nullptr);
  CPDE_MarkupAnnot* sq = ByName(Page(), "sq1");
  CPDE_MarkupAnnot* c2 = ByName(Page(), "c2");
  CPDE_MarkupAnnotPropertyGeneral* pPage = Show(Module()->GetGeneralPage(), {sq, c2});
  pPage->ApplyAuthor(u"Zed");
  pPage->ApplySubject(u"Checked");
  CFX_WideString text;
  for (CPDE_MarkupAnnot* p : {sq, c2}) {
    p->GetTitle(text);
    EXPECT_EQ(S(text), "Zed");
    p->GetSubject(text);
    EXPECT_EQ(S(text), "Checked");
  }
  Undo()->Undo(Doc());  // the subject
  sq->GetSubject(text);
  EXPECT_EQ(S(text), "Rectangle");
  sq->GetTitle(text);
  EXPECT_EQ(S(text), "Zed");
  Undo()->Undo(Doc());  // the author
  sq->GetTitle(text);
  EXPECT_EQ(S(text), "Ann");
  c2->GetTitle(text);
  EXPECT_EQ(S(text), "Eve");

  // In a shared review nobody changes the author.
  Doc()->SetStateValue(1);
  pPage->UpdatePage();
  EXPECT_FALSE(pPage->GetDlgItem(2492)->isEnabled());
  pPage->ApplyAuthor(u"Zed");
  sq->GetTitle(text);
  EXPECT_EQ(S(text), "Ann");
  Doc()->SetStateValue(0);
}

TEST_F(CommentPagesTest, CommentsPreferencesReadAndWriteTheirSettings) {
  ASSERT_NE(OpenDocument(), nullptr);
  CPDE_MarkupAnnotPreferComment* pPage = Module()->GetPreferPage();
  ASSERT_TRUE(pPage->Create());
  QComboBox* pList = pPage->GetTimeOutList();
  ASSERT_NE(pList, nullptr);
  const FX_WCHAR* kInk = u"Annotation\\Ink";
  struct Case {
    const char* stored;   // "TimeOut" before
    const char* edit;     // typed into the list's field, null: untouched
    const char* shown;    // the list's text
    int items;            // the list's length
    const char* written;  // "TimeOut" after saving
  } cases[] = {
      {"7", nullptr, "7", 8, "7"},
      {"-1", nullptr, "infinite", 7, "-1"},
      {"10", nullptr, "10", 7, "10"},
      {"15", "", "15", 7, "15"},  // an emptied field keeps the stored value
      {"2", "30", "2", 7, "30"},
      {"", nullptr, "2", 7, "2"},  // an empty text begins every item: the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Registry()->WriteString(kInk, u"TimeOut", CFX_WideString::FromUTF8(c.stored).c_str());
    pPage->Reload();
    EXPECT_EQ(pList->currentText().toStdString(), c.shown);
    EXPECT_EQ(pList->count(), c.items);
    if (c.edit)
      pList->setEditText(QString::fromUtf8(c.edit));
    pPage->Save();
    CFX_WideString written;
    Registry()->GetString(written, kInk, u"TimeOut", u"?");
    EXPECT_EQ(S(written), c.written);
  }

  // An opacity above 100 shows at 100 and is kept until the slider moves.
  Registry()->WriteInt(u"Annotation", u"PopupOpacity", 130);
  pPage->Reload();
  EXPECT_EQ(pPage->GetSlider()->value(), 100);
  pPage->Save();
  EXPECT_EQ(Registry()->GetInt(u"Annotation", u"PopupOpacity", 0), 130);
  pPage->GetSlider()->setValue(40);
  pPage->Save();
  EXPECT_EQ(Registry()->GetInt(u"Annotation", u"PopupOpacity", 0), 40);

  // "yes" ticks the box; saving writes "Yes".
  Registry()->WriteString(kInk, u"AllowCreate", u"yes");
  pPage->Reload();
  EXPECT_EQ(pPage->IsDlgButtonChecked(CPDE_MarkupAnnotPreferComment::kAllowCreateCheck), platform::BST_CHECKED);
  pPage->Save();
  CFX_WideString allow;
  Registry()->GetString(allow, kInk, u"AllowCreate", u"?");
  EXPECT_EQ(S(allow), "Yes");
}

TEST_F(CommentPagesTest, PreferencesDialogShowsTheCommentsPageFirst) {
  ASSERT_NE(OpenDocument(), nullptr);
  Registry()->WriteInt(u"Annotation", u"PopupOpacity", 55);
  // Offscreen: built, checked, confirmed.
  {
    CPE_PreferencesDlg dialog(Host(), Frame());
    ASSERT_TRUE(dialog.Create());
    ASSERT_GE(dialog.CountPages(), 1);
    EXPECT_EQ(S(dialog.GetPageTitle(0)), "Comments");
    EXPECT_EQ(dialog.GetPage(0), static_cast<QWidget*>(Module()->GetPreferPage()));
    EXPECT_EQ(dialog.GetSelectedPage(), 0);
    auto* pList = qobject_cast<QListWidget*>(dialog.GetDlgItem(CPE_PreferencesDlg::kPageList));
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->item(0)->text().toStdString(), "Comments");
    EXPECT_EQ(Module()->GetPreferPage()->GetSlider()->value(), 55);
    Module()->GetPreferPage()->GetSlider()->setValue(25);
    QMetaObject::invokeMethod(dialog.GetDlgItem(1), "click");  // OK
    EXPECT_EQ(Registry()->GetInt(u"Annotation", u"PopupOpacity", 0), 25);
    // The page went back to its handler.
    EXPECT_EQ(Module()->GetPreferPage()->parentWidget(), nullptr);
  }
  // Through the Edit menu: the modal dialog shows the page again; Cancel
  // saves nothing.
  std::string first;
  QTimer::singleShot(50, [&first] {
    if (auto* pDialog = dynamic_cast<CPE_PreferencesDlg*>(QApplication::activeModalWidget())) {
      first = S(pDialog->GetPageTitle(0));
      if (auto* pSlider = qobject_cast<QSlider*>(pDialog->GetPage(0)->findChild<QSlider*>()))
        pSlider->setValue(90);
      QMetaObject::invokeMethod(pDialog->GetDlgItem(2), "click");  // Cancel
    }
  });
  EXPECT_TRUE(Frame()->OnCommand(3189));
  EXPECT_EQ(first, "Comments");
  EXPECT_EQ(Registry()->GetInt(u"Annotation", u"PopupOpacity", 0), 25);
}

TEST_F(CommentPagesTest, PrintingCollectsTheNotesOfAPage) {
  ASSERT_NE(OpenDocument(), nullptr);
  IReader_PrintProvider* pProvider = Frame()->GetActiveView()->GetPrintProvider();
  ASSERT_NE(pProvider, nullptr);
  // Page 1 has two open notes (the square's and the circle's).
  ASSERT_EQ(pProvider->CollectPopupRects(0), 2);
  std::vector<std::vector<float>> rects;
  for (int i = 0; i < 2; ++i) {
    auto* pRecord = static_cast<PDE_PopupRectRecord*>(pProvider->GetPopupRect(i));
    ASSERT_NE(pRecord, nullptr);
    ASSERT_NE(pRecord->pBitmap, nullptr);
    EXPECT_GT(pRecord->pBitmap->GetWidth(), 0);
    rects.push_back({pRecord->left, pRecord->bottom, pRecord->right, pRecord->top});
  }
  std::sort(rects.begin(), rects.end());
  EXPECT_EQ(rects, (std::vector<std::vector<float>>{{300, 100, 500, 250}, {400, 560, 600, 700}}));
  EXPECT_EQ(pProvider->GetPopupRect(2), nullptr);
  // A closed note is printed too; one that sticks out past the right and
  // the top edge of the page is moved inside it, its size kept.
  CPDE_MarkupAnnot* sq = ByName(Page(), "sq1");
  CPDE_MarkupAnnot* circle = ByName(Page(), "c2");
  ASSERT_NE(sq, nullptr);
  ASSERT_NE(circle, nullptr);
  circle->GetPopup(false)->SetOpen(0);
  sq->GetPopup(false)->SetRect(CFX_FloatRect(450, 690, 650, 840));
  ASSERT_EQ(pProvider->CollectPopupRects(0), 2);
  rects.clear();
  for (int i = 0; i < 2; ++i) {
    auto* pRecord = static_cast<PDE_PopupRectRecord*>(pProvider->GetPopupRect(i));
    ASSERT_NE(pRecord, nullptr);
    rects.push_back({pRecord->left, pRecord->bottom, pRecord->right, pRecord->top});
  }
  std::sort(rects.begin(), rects.end());
  // The page box comes back from device pixels: a few millionths off.
  const std::vector<std::vector<float>> expected{{300, 100, 500, 250}, {400, 650, 600, 800}};
  for (size_t i = 0; i < expected.size(); ++i)
    for (size_t k = 0; k < 4; ++k)
      EXPECT_NEAR(rects[i][k], expected[i][k], 0.01) << i << " " << k;
  // Printing changes nothing in the file.
  auto edges = [](const CFX_FloatRect& r) { return std::vector<float>{r.left, r.bottom, r.right, r.top}; };
  EXPECT_EQ(edges(circle->GetPopup(false)->GetRect()), (std::vector<float>{300, 100, 500, 250}));
  EXPECT_EQ(edges(sq->GetPopup(false)->GetRect()), (std::vector<float>{450, 690, 650, 840}));
  // The next page frees them; it has none.
  EXPECT_EQ(pProvider->CollectPopupRects(1), 0);
  EXPECT_EQ(pProvider->GetPopupRect(0), nullptr);
  pProvider->FreePopupRects();
}

// The common value of a selection: the first comment's value is the
// reference, a later comment that lacks the entry or differs makes it
// mixed; opacity passes over comments without "CA" until one has it; dates
// that differ give the earliest.
TEST_F(CommentPagesTest, CommonValuesOfTheSelection) {
  const std::string bytes = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [4 0 R 5 0 R 6 0 R 7 0 R] >>",
      "<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] /NM (none1) /CreationDate (D:20260301000000Z) >>",
      "<< /Type /Annot /Subtype /Square /Rect [60 10 90 50] /NM (none2) /CreationDate (D:20260201000000Z) >>",
      "<< /Type /Annot /Subtype /Square /Rect [10 60 50 90] /NM (black) /C [0 0 0] /CA 0.5 >>",
      "<< /Type /Annot /Subtype /Square /Rect [60 60 90 90] /NM (half) /C [0 0 0] /CA 0.5 >>",
  });
  ASSERT_NE(OpenDocument(bytes), nullptr);
  IPDE_PEPage* pPage = Page();
  CPDE_MarkupAnnot* none1 = ByName(pPage, "none1");
  CPDE_MarkupAnnot* none2 = ByName(pPage, "none2");
  CPDE_MarkupAnnot* black = ByName(pPage, "black");
  CPDE_MarkupAnnot* half = ByName(pPage, "half");
  ASSERT_TRUE(none1 && none2 && black && half);
  struct Case {
    std::initializer_list<CReader_Annot*> selection;
    int color;    // result of GetCommonColor
    int opacity;  // result of GetCommonOpacity
    int percent;  // its value
  } cases[] = {
      {{none1, black}, 1, 1, 50},  // the reference without "C" reads as black
      {{black, none1}, 0, 0, 0},   // a later one without "C" or "CA"
      {{none1, none2}, 0, 0, 100}, // neither has the entries
      {{none1, black, half}, 1, 1, 50},
  };
  for (const Case& c : cases) {
    Select(c.selection);
    CPDE_MarkupAnnotDataControl control(Doc(), 0);
    COLORREF color = 0x123456;
    int percent = -1;
    EXPECT_EQ(control.GetCommonColor(color), c.color);
    EXPECT_EQ(color, 0u);
    EXPECT_EQ(control.GetCommonOpacity(percent), c.opacity);
    EXPECT_EQ(percent, c.percent);
  }
  Select({none1, none2});
  CPDE_MarkupAnnotDataControl dates(Doc(), 0);
  CPDE_DateTime created;
  EXPECT_EQ(dates.GetCommonCreationDate(created), 0);
  CPDE_DateTime earliest;
  none2->GetCreationDate(earliest);
  EXPECT_FALSE(created.IsDifferent(earliest));
}

TEST_F(CommentPagesTest, CommentsWithoutTheirHandlerArePlainAndSkipped) {
  without_ = {"Polygon"};
  const std::string bytes = fvtest::MakePdfBytes({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Annots [4 0 R 5 0 R 6 0 R] >>",
      "<< /Type /Annot /Subtype /Square /Rect [100 600 200 700] /NM (sq) /T (Ann) /F 4 >>",
      "<< /Type /Annot /Subtype /Polygon /Rect [0 0 0 0] /IRT 4 0 R /NM (pg) /T (Bob) /Vertices [1 1 5 5 9 1] >>",
      "<< /Type /Annot /Subtype /Text /Rect [0 0 0 0] /IRT 5 0 R /NM (deep) /T (Cy) >>",
  });
  ASSERT_NE(OpenDocument(bytes), nullptr);
  IPDE_PEPage* pPage = Page();
  CPDE_MarkupAnnot* sq = ByName(pPage, "sq");
  ASSERT_NE(sq, nullptr);
  CReader_Annot* pPlain = nullptr;
  for (int i = 0; i < pPage->CountAnnots(); ++i)
    if (pPage->GetAnnot(i)->GetPDFAnnot()->GetSubType() == "Polygon")
      pPlain = pPage->GetAnnot(i);
  ASSERT_NE(pPlain, nullptr);
  EXPECT_EQ(dynamic_cast<CPDE_MarkupAnnot*>(pPlain), nullptr);
  CPDF_Dictionary* pPlainDict = pPlain->GetPDFAnnot()->GetAnnotDict();

  // The author change leaves the plain reply alone.
  EXPECT_EQ(Module()->SetAuthorRecursive(sq, u"Zed"), 1);
  EXPECT_EQ(pPlainDict->GetString("T"), "Bob");
  // Deleting by name finds it but does not take it.
  EXPECT_EQ(Module()->DeleteCommentByName(Doc(), 0, u"pg", 0), 1);
  EXPECT_NE(pPage->GetAnnotByDict(pPlainDict), nullptr);
  // The data control counts only the comments.
  Select({sq, pPlain});
  CPDE_MarkupAnnotDataControl control(Doc(), 0);
  EXPECT_EQ(control.GetCount(), 1);
  // A pasted record of that type stays a plain annotation with what the
  // record gave it.
  std::unique_ptr<CXML_Element> pRecord(Handler("Square")->CopyAnnot(sq));
  ASSERT_NE(pRecord, nullptr);
  ASSERT_NE(pRecord->GetElement("", "Subtype"), nullptr);
  pRecord->GetElement("", "Subtype")->SetAttrValue("Value", CFX_WideString(u"Polygon"));
  const int before = pPage->CountAnnots();
  CReader_Annot* pPasted = Handler("Square")->PasteAnnot(pRecord.get(), pPage, CFX_FloatRect(300, 300, 350, 350));
  ASSERT_NE(pPasted, nullptr);
  EXPECT_EQ(pPasted->GetPDFAnnot()->GetSubType(), "Polygon");
  EXPECT_EQ(dynamic_cast<CPDE_MarkupAnnot*>(pPasted), nullptr);
  EXPECT_EQ(pPage->CountAnnots(), before + 1);  // no popup
}

}  // namespace

// The box's "Locked" check box over the selected comments: one undo group
// "Lock" over those whose state changes; undo and redo set "F" back and
// forth and reload the box.
TEST_F(CommentPagesTest, LockingTheSelectionIsOneUndoStepOverTheCommentsItChanges) {
  ASSERT_NE(OpenDocument(), nullptr);
  IPDE_PEPage* pPage = Page();
  CPDE_MarkupAnnot* sq = ByName(pPage, "sq1");
  CPDE_MarkupAnnot* g0 = ByName(pPage, "g0");
  CPDE_MarkupAnnot* c2 = ByName(pPage, "c2");
  ASSERT_TRUE(sq && g0 && c2);
  c2->SetFlags(0x84);
  auto* pBoxModule = dynamic_cast<CRP_Module*>(Host()->GetModuleByName("PropertyBox"));
  ASSERT_NE(pBoxModule, nullptr);
  CRP_PropertySheet* pSheet = pBoxModule->GetSheet();
  IPropertyBox* pBox = GetPropertyBox(Host());
  auto flags = [&] { return std::vector<int>{sq->GetFlags(), g0->GetFlags(), c2->GetFlags()}; };

  // Through the source's notify: the one already locked gets no item.
  Select({sq, g0, c2});
  pBox->Show(0);
  ASSERT_TRUE(pBox->GetSource(0));
  CPDE_AnnotPropertyNotify notify(Host(), pBox, dynamic_cast<CPDE_AnnotModule*>(GetBaseAnnot(Host()))->GetHandlerMgr());
  IRP_PropertyNotify* pNotify = &notify;
  pNotify->OnLockChanged(1);
  EXPECT_EQ(flags(), (std::vector<int>{0x84, 0x84, 0x84}));
  // Locking again changes nothing and leaves no step of its own.
  pNotify->OnLockChanged(1);
  Undo()->Undo(Doc());
  EXPECT_EQ(flags(), (std::vector<int>{4, 4, 0x84}));
  Undo()->Redo(Doc());
  EXPECT_EQ(flags(), (std::vector<int>{0x84, 0x84, 0x84}));

  // Through the check box of the shown box, which undo reloads.
  Undo()->Undo(Doc());
  Select({sq, g0});
  pBox->SelectSource(0);
  ASSERT_FALSE(pSheet->GetLockedBox()->isChecked());
  pSheet->GetLockedBox()->click();
  EXPECT_EQ(flags(), (std::vector<int>{0x84, 0x84, 0x84}));
  Undo()->Undo(Doc());
  EXPECT_EQ(flags(), (std::vector<int>{4, 4, 0x84}));
  EXPECT_FALSE(pSheet->GetLockedBox()->isChecked());
  Undo()->Redo(Doc());
  EXPECT_TRUE(pSheet->GetLockedBox()->isChecked());
}
