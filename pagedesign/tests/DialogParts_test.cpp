// The parts the page-design settings dialogs share: the number box, the
// position panel, Page Range Options, the existing-element prompt, Save
// Settings and the link button, driven offscreen as a user drives them.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/localisation.h"
#include "pagedesign/dialogs/CPDE_PDExistElementDlg.h"
#include "pagedesign/dialogs/CPDE_PDGetNameOfSetDlg.h"
#include "pagedesign/dialogs/CPDE_PDNumberEdit.h"
#include "pagedesign/dialogs/CPDE_PDPageRangeDlg.h"
#include "pagedesign/dialogs/CPDE_PDPositionAndRangeDlg.h"
#include "pagedesign/dialogs/CPDE_PDWatermarkAppOptDlg.h"
#include "pagedesign/dialogs/CPDE_PD_HpperLinkCtrl.h"
#include "pagedesign/dialogs/page_design_dialogs.h"
#include "pagedesign/format/_tagPDE_PD_SETTINGS.h"
#include "pagedesign/tests/element_host.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/owner_drawn_controls.h"
#include "platform/ui/qt_string.h"

namespace pdtest {
namespace {

// Both helpers yield std::string, so the checks compare against plain literals and a failure
// prints readable text. Utf8 copies the characters before the temporary from UTF8Encode is
// destroyed.
std::string Text(const QLineEdit& edit) { return edit.text().toStdString(); }
std::string Utf8(const CFX_WideString& text) { return text.UTF8Encode().c_str(); }

// A dialog standing in for a settings dialog: records the panel messages.
class OwnerDialog : public platform::CDialog {
 public:
  // Creates its window at once, so a panel can be placed on it straight after construction.
  OwnerDialog() : platform::CDialog(Template()) { Create(); }
  static platform::DialogTemplate Template() {
    platform::DialogTemplate t;
    t.id = 1;
    t.cx = 300;
    t.cy = 200;
    return t;
  }
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kPDE_PanelMessage) {
      // For the two distance codes lParam is the address of a float; for the other codes it is the
      // number itself. The float is read here, during the call, so the log never holds a pointer
      // into the sender. Either way the entry is a float: a change to unit 2 is logged as
      // {kPDE_UnitChanged, 2.0}.
      const bool pointer = wParam == kPDE_VertValueChanged || wParam == kPDE_HorizValueChanged;
      sent.push_back({static_cast<int>(wParam), pointer ? *reinterpret_cast<float*>(lParam) : static_cast<float>(lParam)});
      return 1;
    }
    if (message == kPDE_RangeMessage) {
      // Range notices are only counted; their parameters are not kept.
      ++rangeNotices;
      return 1;
    }
    return platform::CDialog::OnMessage(message, wParam, lParam);
  }
  std::vector<std::pair<int, float>> sent;
  int rangeNotices = 0;
};

// Fixture for the dialog tests. While a test runs, modal_ is the modal service, so message boxes
// are recorded there and can be counted.
class DialogPartsTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    // The settings store of the program's key (the language choice lives there).
    SetAppRegistryNames(u"Corvalis", u"Folivane");
    platform::SetModalService(&modal_);
  }
  void TearDown() override {
    // The service was given the address of a member of this fixture, so it is cleared before the
    // fixture object is destroyed.
    platform::SetModalService(nullptr);
    ElementTest::TearDown();
  }
  CFX_WideString T(UINT id) const { return module_->LoadText(id); }
  platform::ScriptedModalService modal_;
};

TEST(PageDesignNumbers, RoundingParsingAndTrimming) {
  // Halves go away from zero on both sides. 0.125 is exact in binary, so the check below is a true
  // tie, and it goes up to 0.13.
  EXPECT_DOUBLE_EQ(RoundToDecimals(2, 12.345), 12.35);
  EXPECT_DOUBLE_EQ(RoundToDecimals(2, -12.345), -12.35);
  EXPECT_DOUBLE_EQ(RoundToDecimals(2, 0.125), 0.13);
  // A negative number of decimals rounds to the left of the point: -1 means tens, so 1234 becomes
  // 1230.
  EXPECT_DOUBLE_EQ(RoundToDecimals(-1, 1234), 1230);
  // Beyond what 32 bits hold once scaled (a margin limit on a page with a
  // large /UserUnit): rounded in 64 bits.
  EXPECT_DOUBLE_EQ(RoundToDecimals(2, 30000000.004), 30000000);
  // Scaled by 100 this is -250,000,000,000, and the value above is about 3,000,000,000; a signed
  // 32-bit integer ends at 2,147,483,647.
  EXPECT_DOUBLE_EQ(RoundToDecimals(2, -2.5e9), -2.5e9);
  // Inside the dialogs' ranges nothing differs from the 32-bit form.
  for (double x : {0.0, 0.004, 0.005, 99.995, -100000.0, 100000.0, 1.2, 36.0}) {
    // The 32-bit form scales by 100, adds a half, cuts off the fraction and puts the sign back:
    // 1.2 gives 120.5, then 120, then 1.2. The largest input here, 100000, scales to 10,000,000,
    // which still fits.
    const double old = static_cast<int32_t>(std::fabs(x) * 100 + 0.5) / 100.0 * (x < 0 ? -1 : 1);
    EXPECT_DOUBLE_EQ(RoundToDecimals(2, x), old) << x;
  }
  // Reading stops at the first character that cannot belong to the number, so "12a" is 12. Empty
  // text is 0, and digits may be absent on either side of the point.
  struct Parse {
    const char16_t* text;
    double value;
  } parses[] = {{u"12.5", 12.5}, {u"-5.5", -5.5}, {u"007", 7}, {u"12a", 12}, {u"", 0}, {u".25", 0.25}, {u"3.", 3}};
  for (const Parse& p : parses) EXPECT_DOUBLE_EQ(ParseDecimalText(p.text), p.value) << Utf8(p.text);
  EXPECT_EQ(Utf8(TrimTrailingZeros(u"12.500000")), "12.5");
  EXPECT_EQ(Utf8(TrimTrailingZeros(u"36.000000")), "36");
  // With no decimal point the zeros are part of the number and must stay; in "36.000000" the point
  // goes along with its zeros.
  EXPECT_EQ(Utf8(TrimTrailingZeros(u"100")), "100");
  EXPECT_EQ(Utf8(CPDE_PDNumberEdit::StripLeadingZeros(u"007")), "7");
  // A zero directly before the point is kept, and so is a lone "0": the result is never left
  // without its whole part.
  EXPECT_EQ(Utf8(CPDE_PDNumberEdit::StripLeadingZeros(u"0.5")), "0.5");
  EXPECT_EQ(Utf8(CPDE_PDNumberEdit::StripLeadingZeros(u"0")), "0");
}

TEST_F(DialogPartsTest, NumberEditShowsFiltersAndClampsItsValue) {
  CPDE_PDNumberEdit edit(module_);
  edit.SetInputMode(CPDE_PDNumberEdit::kDecimalInput);
  edit.SetRange(0, 100);
  struct Shown {
    float value;
    FX_WCHAR suffix;
    const char* text;
  } shown[] = {{36, 0, "36"}, {0.5f, 0, "0.5"}, {12.345f, 0, "12.35"}, {100, u'%', "100%"}};
  for (const Shown& s : shown) {
    // The suffix is set before the value because it becomes part of the text that SetValue writes.
    edit.SetSuffixChar(s.suffix);
    EXPECT_EQ(edit.SetValue(s.value), 1);
    EXPECT_EQ(Text(edit), s.text);
  }
  // The box shows "100%" at this point, so this also checks that the suffix is ignored when the
  // value is read.
  EXPECT_FLOAT_EQ(edit.GetValue(), 100);
  edit.SetSuffixChar(0);
  edit.SetValue(12.345f);
  // The value kept is the rounded one that is shown, not the 12.345 passed in.
  EXPECT_FLOAT_EQ(edit.GetValue(), 12.35f);
  // Outside the range: refused, text and value kept.
  EXPECT_EQ(edit.SetValue(100.01f), 0);
  EXPECT_EQ(edit.SetValue(-0.01f), 0);
  EXPECT_EQ(Text(edit), "12.35");

  // What a text becomes (typed or pasted), and what it reads as.
  struct Entered {
    const char* text;
    FX_WCHAR suffix;
    const char* shown;
    float value;
  } entered[] = {
      {"1.2.3", 0, "1.2", 1.2f}, {"1.2.3", u'%', "1.2%", 1.2f},
      {"-5", 0, "-5", 12.35f},  // out of range: the value stays
      {"-5.5", 0, "-5", 12.35f}, {"007", 0, "007", 7}, {"12ab", 0, "12a", 12}, {"ab", 0, "a", 0},
  };
  for (const Entered& e : entered) {
    SCOPED_TRACE(e.text);
    edit.SetSuffixChar(e.suffix);
    // Gives each row the same starting value. The out-of-range rows rely on it: 12.35 is what they
    // must still read afterwards.
    edit.SetValue(12.35f);
    edit.setText(QString::fromUtf8(e.text));
    EXPECT_EQ(Text(edit), e.shown);
    EXPECT_FLOAT_EQ(edit.GetValue(), e.value);
  }
  edit.SetSuffixChar(0);
  // Typed keys: letters are dropped, digits, "." and "-" pass.
  edit.setText(QString());
  // These go through the key handling one at a time, a route setText does not take. That is why no
  // letter is left here, while the "12ab" row above still shows one.
  QTest::keyClicks(&edit, "a1b.5x");
  EXPECT_EQ(Text(edit), "1.5");
  // Leaving the box holds the value to the range.
  for (auto [typed, kept] : {std::pair{"150", "100"}, {"-3", "0"}, {"55.556", "55.56"}}) {
    edit.setText(typed);
    // Called directly in place of a real loss of focus. Besides holding 150 to 100 and -3 to 0, it
    // rounds to two decimals, so 55.556 becomes 55.56.
    edit.ValidateOnKillFocus();
    EXPECT_EQ(Text(edit), kept) << typed;
  }
}

TEST_F(DialogPartsTest, NumberEditUsesTheLanguagesDecimalComma) {
  SetLanguageId(15);  // German
  CPDE_PDNumberEdit edit(module_);
  edit.SetInputMode(CPDE_PDNumberEdit::kDecimalInput);
  edit.SetRange(-100, 100);
  edit.SetValue(0.5f);
  EXPECT_EQ(Text(edit), "0,5");
  // Moves the value away from 0.5 first, so that the 0.5 read below can only come from parsing the
  // text with the comma.
  edit.SetValue(3);
  edit.setText("0,5");
  EXPECT_FLOAT_EQ(edit.GetValue(), 0.5f);
  // The language is not a property of the edit box, so it is put back for the tests that follow.
  // Only EXPECT checks stand above: a failing ASSERT would return early and skip this line.
  SetLanguageId(0);
}

TEST_F(DialogPartsTest, PositionPanelReportsEachChangeOnce) {
  OwnerDialog owner;
  CPDE_PDPositionAndRangeDlg panel(module_, &owner);
  // Values set before the window exists are only stored.
  panel.SetValues(1, 1, 1);
  // The horizontal origin comes first, then the vertical one, as the two combo box checks below
  // show.
  panel.SetOrigins(0, 2);
  ASSERT_EQ(panel.CreateIn(&owner, 10, 10, 400, 110), 1);
  EXPECT_EQ(Text(panel.GetVerticalEdit()), "1");
  auto* pVertUnit = qobject_cast<QComboBox*>(panel.GetDlgItem(CPDE_PDPositionAndRangeDlg::kVertUnit));
  auto* pHorizUnit = qobject_cast<QComboBox*>(panel.GetDlgItem(CPDE_PDPositionAndRangeDlg::kHorizUnit));
  ASSERT_TRUE(pVertUnit && pHorizUnit);
  EXPECT_EQ(pVertUnit->currentText().toStdString(), "Inches");
  EXPECT_EQ(qobject_cast<QComboBox*>(panel.GetDlgItem(CPDE_PDPositionAndRangeDlg::kHorizOrigin))->currentIndex(), 0);
  EXPECT_EQ(qobject_cast<QComboBox*>(panel.GetDlgItem(CPDE_PDPositionAndRangeDlg::kVertOrigin))->currentIndex(), 2);
  // Creating the panel and filling its controls must not look like a user's change to the owner.
  EXPECT_TRUE(owner.sent.empty());

  // Correcting 200000 to the limit of 100000 changes the text a second time, yet the owner must
  // get one message, with the corrected value.
  panel.GetVerticalEdit().setText("200000");
  EXPECT_EQ(Text(panel.GetVerticalEdit()), "100000");
  ASSERT_EQ(owner.sent.size(), 1u);
  EXPECT_EQ(owner.sent[0], (std::pair<int, float>{kPDE_VertValueChanged, 100000}));

  owner.sent.clear();
  pVertUnit->setCurrentIndex(pVertUnit->findText("Millimeters"));
  // The test hands the selection notification to the panel itself. The panel then brings the other
  // unit box into line and reports the new unit once.
  panel.OnCommand(CPDE_PDPositionAndRangeDlg::kVertUnit, platform::CBN_SELCHANGE);
  EXPECT_EQ(pHorizUnit->currentText().toStdString(), "Millimeters");
  ASSERT_EQ(owner.sent.size(), 1u);
  EXPECT_EQ(owner.sent[0], (std::pair<int, float>{kPDE_UnitChanged, 2}));
  panel.OnCommand(CPDE_PDPositionAndRangeDlg::kHorizUnit, platform::CBN_SELCHANGE);
  EXPECT_EQ(owner.sent.size(), 1u) << "the same unit again sends nothing";

  owner.sent.clear();
  panel.GetHorizontalEdit().setText("1");
  auto* pSpin = dynamic_cast<platform::UpDownControl*>(panel.GetDlgItem(CPDE_PDPositionAndRangeDlg::kHorizSpin));
  ASSERT_NE(pSpin, nullptr);
  // Each step up adds 0.1, so two steps take 1 to 1.2.
  pSpin->Step(true);
  pSpin->Step(true);
  EXPECT_EQ(Text(panel.GetHorizontalEdit()), "1.2");
  float h = 0, v = 0;
  panel.GetValues(h, v);
  EXPECT_FLOAT_EQ(h, 1.2f);
  // The pair is compared exactly, so the value reported after stepping must be the very float
  // 1.2f, with no error left over from adding tenths.
  EXPECT_EQ(owner.sent.back(), (std::pair<int, float>{kPDE_HorizValueChanged, 1.2f}));
}

// Without a previewed page the owners take no distance (they cannot be
// turned into points) and answer 0; the background keeps a new unit and
// answers 0 to everything, the watermark keeps nothing but the origins.
TEST(PageDesignPositionMessages, WithoutAPreviewedPage) {
  // The last three columns are the record as it must stand after the message. Each row starts from
  // unit 1, alignment 1 and distance 36, so the 2 sent as a distance must leave 36 in place.
  struct Case {
    BOOL background;
    WPARAM code;
    LPARAM value;
    LRESULT answer;
    int unit, horizalign;
    float horizvalue;
  };
  float two = 2;
  // Distances travel as the address of a float, so the variable must outlive the loop that sends
  // them.
  const LPARAM pTwo = reinterpret_cast<LPARAM>(&two);
  const Case cases[] = {
      {TRUE, kPDE_HorizValueChanged, pTwo, 0, 1, 1, 36},
      {FALSE, kPDE_HorizValueChanged, pTwo, 0, 1, 1, 36},
      {TRUE, kPDE_UnitChanged, 0, 0, 0, 1, 36},
      {FALSE, kPDE_UnitChanged, 0, 0, 1, 1, 36},
      {TRUE, kPDE_HorizAlignChanged, 2, 0, 1, 2, 36},
      {FALSE, kPDE_HorizAlignChanged, 2, 1, 1, 2, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.background ? " background" : " watermark"));
    // A new record for each row keeps a unit or alignment stored by one row from showing up in the
    // next.
    _tagPDE_PD_ALIGNMENT alignment;
    alignment.unit = 1;
    alignment.horizalign = 1;
    alignment.horizvalue = 36;
    EXPECT_EQ(ApplyPositionMessage(c.code, c.value, &alignment, nullptr, nullptr, c.background),
              c.answer);
    EXPECT_EQ(alignment.unit, c.unit);
    EXPECT_EQ(alignment.horizalign, c.horizalign);
    EXPECT_FLOAT_EQ(alignment.horizvalue, c.horizvalue);
  }
}

TEST_F(DialogPartsTest, WatermarkAppearanceOptionsShowAndReturnTheFlags) {
  // Runs the same steps through both exits. The box is ticked after Create, so m_OnScreen is 1
  // only if OnOK copies it back; after OnCancel it is still the 0 set at the start.
  for (bool ok : {false, true}) {
    CPDE_PDWatermarkAppOptDlg dialog(module_, nullptr);
    dialog.m_OnScreen = 0;
    dialog.m_OnPrint = 1;
    dialog.m_FixedPrint = 1;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.IsDlgButtonChecked(CPDE_PDWatermarkAppOptDlg::kOnScreen), platform::BST_UNCHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CPDE_PDWatermarkAppOptDlg::kOnPrint), platform::BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CPDE_PDWatermarkAppOptDlg::kFixedPrint), platform::BST_CHECKED);
    dialog.CheckDlgButton(CPDE_PDWatermarkAppOptDlg::kOnScreen, platform::BST_CHECKED);
    if (ok) dialog.OnOK(); else dialog.OnCancel();
    EXPECT_EQ(dialog.m_OnScreen, ok ? 1 : 0);
  }
}

TEST_F(DialogPartsTest, PageRangeOptionsRefuseChoicesWithoutPages) {
  OwnerDialog owner;
  auto open = [&](int pages, _tagPDE_PD_PAGERANGE range) {
    auto dialog = std::make_unique<CPDE_PDPageRangeDlg>(module_, &owner);
    // The order matters: LoadRange checks the range against the page count, and Create then shows
    // what was loaded.
    dialog->m_PageCount = pages;
    dialog->LoadRange(&range);
    dialog->Create();
    return dialog;
  };
  // Returns the index the box holds after the dialog has reacted: the requested one if accepted, 0
  // if refused.
  auto choose = [](CPDE_PDPageRangeDlg& dialog, int subset) {
    auto* pBox = qobject_cast<QComboBox*>(dialog.GetDlgItem(CPDE_PDPageRangeDlg::kSubset));
    pBox->setCurrentIndex(subset);
    dialog.OnCommand(CPDE_PDPageRangeDlg::kSubset, platform::CBN_SELCHANGE);
    return pBox->currentIndex();
  };
  // A one-page document: even pages are refused, odd ones kept.
  {
    auto dialog = open(1, {});
    // Subset 1 is the even pages and 2 the odd ones. Page 1 alone contains no even page, so the
    // box falls back to 0 and a message is shown.
    EXPECT_EQ(choose(*dialog, 1), 0);
    EXPECT_EQ(dialog->m_Subset, 0);
    ASSERT_EQ(modal_.MessageBoxCalls().size(), 1u);
    EXPECT_EQ(modal_.MessageBoxCalls()[0].text, T(6181));
    EXPECT_EQ(choose(*dialog, 2), 2);
    // Still the one box from the refusal: an accepted choice shows no message.
    EXPECT_EQ(modal_.MessageBoxCalls().size(), 1u);
  }
  // Pages 3 to 3 and 3 to 4 of five.
  struct Range {
    int first, last, subset;
    bool valid;
  } ranges[] = {{3, 3, 1, false}, {3, 3, 2, true}, {3, 4, 1, true}, {3, 4, 2, true}};
  for (const Range& r : ranges) {
    SCOPED_TRACE(std::to_string(r.first) + "-" + std::to_string(r.last) + "/" + std::to_string(r.subset));
    // The record holds the end before the start, both counted from 0, then the two parity flags.
    // Pages 3 to 4 are therefore {3, 2, -1, -1}.
    auto dialog = open(5, {r.last - 1, r.first - 1, -1, -1});
    EXPECT_EQ(dialog->IsDlgButtonChecked(CPDE_PDPageRangeDlg::kPagesFrom), platform::BST_CHECKED);
    EXPECT_EQ(choose(*dialog, r.subset), r.valid ? r.subset : 0);
  }
  // Start 9 and end 9 on five pages: the record is corrected, pages 1-5.
  {
    _tagPDE_PD_PAGERANGE range{9, 9, -1, -1};
    CPDE_PDPageRangeDlg dialog(module_, &owner);
    dialog.m_PageCount = 5;
    dialog.LoadRange(&range);
    // LoadRange writes the correction back into the caller's record. Index 9 is past the last
    // index, 4, so the range becomes 0 to 4, shown as 1 to 5.
    EXPECT_EQ(range.start, 0);
    EXPECT_EQ(range.end, 4);
    dialog.Create();
    EXPECT_EQ(dialog.GetDlgItemInt(CPDE_PDPageRangeDlg::kFirstEdit), 1);
    EXPECT_EQ(dialog.GetDlgItemInt(CPDE_PDPageRangeDlg::kLastEdit), 5);
    EXPECT_EQ(Utf8(dialog.GetDlgItemText(CPDE_PDPageRangeDlg::kPageCountLabel)), "5");
    // 0 typed into the first page becomes 1; the owner hears of changes.
    const int notices = owner.rangeNotices;
    // Moves the box off the 1 it already shows, so that the 1 expected after typing 0 must come
    // from the correction.
    dialog.SetDlgItemText(CPDE_PDPageRangeDlg::kFirstEdit, u"3");
    dialog.SetDlgItemText(CPDE_PDPageRangeDlg::kFirstEdit, u"0");
    EXPECT_EQ(dialog.GetDlgItemInt(CPDE_PDPageRangeDlg::kFirstEdit), 1);
    EXPECT_GT(owner.rangeNotices, notices);
    // Cancel gives back what was loaded.
    dialog.SetDlgItemText(CPDE_PDPageRangeDlg::kLastEdit, u"4");
    // Leaving the box lets the dialog take in the 4 before it is cancelled, so Cancel has a change
    // to undo.
    dialog.OnCommand(CPDE_PDPageRangeDlg::kLastEdit, EN_KILLFOCUS);
    dialog.OnCancel();
    EXPECT_EQ(dialog.m_FirstPage, 1);
    EXPECT_EQ(dialog.m_LastPage, 5);
    EXPECT_EQ(dialog.m_AllPages, 0);
  }
  // Neither parity set: the subset stays as the dialog had it.
  {
    CPDE_PDPageRangeDlg dialog(module_, &owner);
    dialog.m_PageCount = 5;
    dialog.m_Subset = 2;
    // A start and end of -1 stand for all pages. With both parity flags 0 there is nothing to
    // derive a subset from, so the 2 set beforehand survives.
    _tagPDE_PD_PAGERANGE range{-1, -1, 0, 0};
    dialog.LoadRange(&range);
    EXPECT_EQ(dialog.m_Subset, 2);
    EXPECT_EQ(dialog.m_AllPages, 1);
  }
  // The spins move the numbers within the range; OK takes what is shown.
  {
    // Loads pages 2 to 4. Two steps take the first page from 2 to 4; the third must do nothing,
    // because the first page may not pass the last.
    auto dialog = open(5, {3, 1, -1, -1});
    auto* pSpin = dynamic_cast<platform::UpDownControl*>(dialog->GetDlgItem(CPDE_PDPageRangeDlg::kFirstSpin));
    pSpin->Step(true);
    pSpin->Step(true);
    pSpin->Step(true);
    EXPECT_EQ(dialog->GetDlgItemInt(CPDE_PDPageRangeDlg::kFirstEdit), 4);
    dialog->OnOK();
    EXPECT_EQ(dialog->m_FirstPage, 4);
    EXPECT_EQ(dialog->m_LastPage, 4);
  }
}

TEST_F(DialogPartsTest, ExistingElementPromptNamesTheKind) {
  struct Kind {
    UINT kind, question;
  } kinds[] = {{4466, 4548}, {6175, 4549}, {4467, 4546}};
  for (const Kind& k : kinds) {
    CPDE_PDExistElementDlg dialog(module_, nullptr);
    // The kind is given as the localised text, not as an id, and decides which question the prompt
    // shows.
    dialog.SetKind(T(k.kind));
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetDlgItemText(CPDE_PDExistElementDlg::kQuestion), T(k.question));
    EXPECT_FALSE(qobject_cast<QLabel*>(dialog.GetDlgItem(CPDE_PDExistElementDlg::kIcon))->pixmap().isNull());
  }
  CPDE_PDExistElementDlg dialog(module_, nullptr);
  dialog.SetKind(T(4467));
  dialog.Create();
  EXPECT_EQ(Utf8(dialog.GetDlgItemText(CPDE_PDExistElementDlg::kNote)),
            "Note: If you choose to add another Watermark, it might overlap the existing one.");
  // Setting the kind on an open dialog updates it at once. A text that matches no known kind
  // leaves the question empty rather than keeping the Watermark one.
  dialog.SetKind(u"Sticker");
  EXPECT_TRUE(dialog.GetDlgItemText(CPDE_PDExistElementDlg::kQuestion).IsEmpty());
}

TEST_F(DialogPartsTest, SaveSettingsKeepsTheNameUsableAsAFileName) {
  CPDE_PDGetNameOfSetDlg dialog(nullptr, module_);
  ASSERT_TRUE(dialog.Create());
  auto* pEdit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(CPDE_PDGetNameOfSetDlg::kNameEdit));
  ASSERT_NE(pEdit, nullptr);
  // There is no name yet, so there is nothing to confirm.
  EXPECT_FALSE(dialog.IsDlgItemEnabled(IDOK));
  pEdit->setText("Draft");
  EXPECT_TRUE(dialog.IsDlgItemEnabled(IDOK));
  EXPECT_TRUE(dialog.GetBalloonText().IsEmpty());
  // 101 characters pasted: the previous name comes back.
  pEdit->setText(QString(101, u'x'));
  EXPECT_EQ(Text(*pEdit), "Draft");
  EXPECT_EQ(dialog.GetBalloonText(), T(4435));
  EXPECT_TRUE(dialog.IsTimerActive(CPDE_PDGetNameOfSetDlg::kBalloonTimer));
  // Delivers the timer message by hand, so the test need not wait for the balloon to time out.
  dialog.OnMessage(WM_TIMER, CPDE_PDGetNameOfSetDlg::kBalloonTimer, 0);
  EXPECT_TRUE(dialog.GetBalloonText().IsEmpty());
  // Forbidden characters are removed, the caret at the end.
  pEdit->setText("a/b");
  EXPECT_EQ(Text(*pEdit), "ab");
  EXPECT_EQ(pEdit->cursorPosition(), 2);
  EXPECT_EQ(dialog.GetBalloonText(), T(4433));
  pEdit->setText("x:y*z");
  EXPECT_EQ(Text(*pEdit), "xyz");
  // Empty: no OK.
  pEdit->setText(QString());
  EXPECT_FALSE(dialog.IsDlgItemEnabled(IDOK));
  // Calls the handler past the disabled button: the dialog itself must also refuse to close on an
  // empty name.
  dialog.OnOK();
  EXPECT_FALSE(dialog.result() == IDOK);
  pEdit->setText("Q");
  EXPECT_TRUE(dialog.IsDlgItemEnabled(IDOK));
  dialog.OnOK();
  EXPECT_EQ(Utf8(dialog.m_Name), "Q");
}

TEST_F(DialogPartsTest, LinkButtonKeepsTheVisitedColourOnceClicked) {
  // Declared before the link so that it is destroyed after it. In the other order the parent would
  // try to delete a child that lives on the stack.
  QWidget parent;
  CPDE_PD_HpperLinkCtrl link(&parent);
  link.setText("Page Range Options...");
  link.resize(120, 16);
  int clicks = 0;
  QObject::connect(&link, &QAbstractButton::clicked, [&] { ++clicks; });
  EXPECT_EQ(link.GetTextColor(), CPDE_PD_HpperLinkCtrl::kLinkColor);
  // Only the left mouse button visits it: the space bar clicks, and the
  // button drawn while it is held down stays in the link colour.
  QTest::keyPress(&link, Qt::Key_Space);
  (void)link.grab();
  QTest::keyRelease(&link, Qt::Key_Space);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(link.GetTextColor(), CPDE_PD_HpperLinkCtrl::kLinkColor);
  EXPECT_FALSE(link.GetLinkState() & CPDE_PD_HpperLinkCtrl::kWasPressed);
  clicks = 0;
  QTest::mouseClick(&link, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(link.GetTextColor(), CPDE_PD_HpperLinkCtrl::kVisitedColor);
  EXPECT_TRUE(link.GetLinkState() & CPDE_PD_HpperLinkCtrl::kWasPressed);
  // Takes away the focus and moves the pointer off the link, so the colour checked next cannot
  // depend on either.
  link.clearFocus();
  QTest::mouseMove(&parent, QPoint(200, 200));
  EXPECT_EQ(link.GetTextColor(), CPDE_PD_HpperLinkCtrl::kVisitedColor);
  // Drawn in the visited colour, underlined.
  const QImage image = link.grab().toImage();
  // One pixel of exactly this colour is enough, and the scan stops there. Smoothed glyph edges
  // blend with the background and would not match.
  bool visited = false;
  for (int y = 0; y < image.height() && !visited; ++y)
    for (int x = 0; x < image.width() && !visited; ++x)
      visited = QColor(image.pixel(x, y)) == QColor(205, 50, 153);
  EXPECT_TRUE(visited);
}

}  // namespace
}  // namespace pdtest
