// The floating Properties box with fake pages, sources and listeners: tab
// order, caption and enabling, lock and set-as-default, position, keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>

#include <memory>
#include <random>
#include <string>

#include "api/IPDE_PEDocument.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/app_host.h"
#include "app/dialogs/shell/CRP_Module.h"
#include "app/dialogs/shell/CRP_PageNone.h"
#include "app/dialogs/shell/CRP_PropertySheet.h"
#include "app/dialogs/shell/CRP_TabCtrl.h"
#include "app/dialogs/tests/dialogs_test_support.h"
#include "platform/ui/ScriptedModalService.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_handles.h"
#include "testing/ui/CTestHost.h"

namespace {

// A page with two single-line edits and a multi-line edit, made on demand.
class FakePage : public IRP_PropertyPage {
 public:
  FakePage(std::u16string name, int order) : name_(std::move(name)), order_(order) {}
  // The page owns its window. Deleting a child widget also takes it out of its parent's list, so
  // the parent will not delete it a second time.
  ~FakePage() override { delete window_; }

  void GetCaption(CFX_WideString& caption) override { caption = CFX_WideString(name_); }
  void GetName(CFX_WideString& name) override { name = CFX_WideString(name_); }
  int GetOrder() override { return order_; }
  // Ignores the kind and the source; a test decides the answer through the field.
  int IsApplicable(int, IRP_PropertySource*) override { return applicable; }
  void UpdatePage() override { ++updates; }
  // Null until CreatePage has run, which is how a page shows that its window does not exist yet.
  HWND GetHwnd() override { return window_ ? platform::GetWidgetHandle(window_) : nullptr; }
  int CreatePage(HWND hParent) override {
    window_ = new QWidget(platform::GetHandleWidget(hParent));
    // Qt walks controls in the order they are created, so first, second, notes is also the Tab
    // order. The keyboard tests rely on first and notes being the two ends.
    first = new QLineEdit(window_);
    first->setGeometry(10, 10, 100, 20);
    second = new QLineEdit(window_);
    second->setGeometry(10, 40, 100, 20);
    notes = new QPlainTextEdit(window_);
    notes->setGeometry(10, 70, 200, 40);
    // The layout test computes the box from this 320 by 120, so a change here has to be made there
    // too.
    window_->resize(320, 120);
    return 1;
  }
  // An answer of 0 keeps the box on this page and also keeps it open.
  int CanDeactivate() override { return canDeactivate; }

  QWidget* Window() const { return window_; }
  QLineEdit* first = nullptr;
  QLineEdit* second = nullptr;
  QPlainTextEdit* notes = nullptr;
  int applicable = 1;
  int updates = 0;
  int canDeactivate = 1;

 private:
  std::u16string name_;
  int order_;
  QWidget* window_ = nullptr;
};

class FakeDocument : public IPDE_PEDocument {};

// Its public fields are the answers the box receives. Tests change them and call SelectSource
// again, because the box does not notice a changed field by itself.
class FakeSource : public IRP_PropertySource {
 public:
  IPDE_PEDocument* GetDocument() override { return hasDocument ? &doc : nullptr; }
  // Separate from the number of keys: the test with mixed keys returns two keys while this stays
  // 1.
  int GetCount() override { return count; }
  int GetAll(std::vector<CFX_ByteString>& out) override {
    out = keys;
    return static_cast<int>(keys.size());
  }
  int IsLocked() override { return locked; }
  // The default 0 goes with an enabled page, and the tests expect 1 to disable it. Go by this and
  // not by the name when adding a case.
  int IsModifiable() override { return modifiable; }
  int IsPageSupported(const CFX_ByteString& key) override { return key != unsupported; }
  // An empty key asks for the caption shared by a mixed selection; any other key is put into the
  // caption itself.
  void GetTitle(CFX_WideString& title, const CFX_ByteString& key) override {
    title = key.IsEmpty() ? CFX_WideString(u"Annotation Properties")
                          : CFX_WideString(u"Properties of ") + CFX_WideString::FromUTF8(key.AsStringView());
  }
  int CanSetAsDefault() override { return canDefault; }
  // Packs both arguments into one number, so a call with 1 and 1 is recorded as 11.
  void SetAsDefault(int a, int b) override { defaults.push_back(a * 10 + b); }

  FakeDocument doc;
  bool hasDocument = true;
  int count = 1;
  std::vector<CFX_ByteString> keys{"Square Square"};
  int locked = 0;
  int modifiable = 0;
  // Empty by default, which matches none of the keys used here, so each key counts as supported
  // until a test names one.
  CFX_ByteString unsupported;
  int canDefault = 1;
  std::vector<int> defaults;
};

class FakeNotify : public IRP_PropertyNotify {
 public:
  void OnLockChanged(int bLocked) override { calls.push_back(bLocked); }
  std::vector<int> calls;
};

class PropertyBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAppRegistryNames(u"Corvalis", u"Folivane");
    platform::SetModalService(&modal_);
    // module_ owns the created object, while box_ is only borrowed from it and has to be fetched
    // again whenever module_ is replaced.
    module_.reset(static_cast<CRP_Module*>(CRP_Module::Create(nullptr, &host_)));
    box_ = module_->GetSheet();
  }
  void TearDown() override {
    // Done here and not left to the destructors: source_ and notify_ are declared after module_,
    // so they would be destroyed first while the box still points to them. The modal service also
    // stays in place until the module is gone.
    module_.reset();
    platform::SetModalService(nullptr);
  }

  // Registers the pages in order and the source as kind 0.
  void Register(std::vector<FakePage*> pages) {
    // Pages are added in the order given, which matters because the sort does not treat equal
    // orders evenly.
    for (FakePage* page : pages) box_->AddPage(page);
    box_->RegisterSource(0, 1, &source_, &notify_);
  }
  // Each title is followed by a blank, so three tabs read "B A C " with one at the end.
  std::string TabTexts() const {
    std::string out;
    QTabBar* tabs = box_->GetTabCtrl()->GetTabBar();
    for (int i = 0; i < tabs->count(); ++i) out += tabs->tabText(i).toStdString() + " ";
    return out;
  }
  // The keyboard tests need an active window, because QApplication::focusWidget() gives null while
  // no window of the application has the focus.
  void ShowActive() {
    box_->Show(0);
    box_->activateWindow();
    // A failure here leaves only this helper; the calling test goes on and is reported as failed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(box_));
  }

  platform::ScriptedModalService modal_;
  fvtest::CTestHost host_;
  std::unique_ptr<CRP_Module> module_;
  CRP_PropertySheet* box_ = nullptr;
  FakeSource source_;
  FakeNotify notify_;
};

struct Named {
  std::u16string name;
  int order;
};

std::string SortedNames(const std::vector<Named>& input) {
  // Keeps the pages alive while the raw pointers in the other list are sorted.
  std::vector<std::unique_ptr<FakePage>> owned;
  std::vector<IRP_PropertyPage*> pages;
  for (const Named& n : input) {
    owned.push_back(std::make_unique<FakePage>(n.name, n.order));
    pages.push_back(owned.back().get());
  }
  CRP_PropertySheet::SortPages(pages);
  std::string out;
  for (IRP_PropertyPage* page : pages) {
    CFX_WideString name;
    page->GetName(name);
    out += name.UTF8Encode().c_str();
  }
  return out;
}

TEST(PropertyBoxSort, OrdersOfThePart) {
  EXPECT_EQ(SortedNames({{u"A", 1}, {u"B", 0}, {u"C", 1}}), "BAC");
  // Equal orders need not keep their places: C and D, both 0, come out as D, C, while A and B keep
  // theirs. A stable sort would give "CDAB" and fail, so the routine cannot simply be replaced by
  // one.
  EXPECT_EQ(SortedNames({{u"A", 1}, {u"B", 1}, {u"C", 0}, {u"D", 0}}), "DCAB");
  EXPECT_EQ(SortedNames({{u"A", 20}, {u"B", 10}}), "BA");
  EXPECT_EQ(SortedNames({{u"A", 0}}), "A");
}

TEST(PropertyBoxSort, EveryListEndsSortedByOrder) {
  // The seed is fixed, so a failing round comes back with the same list on the next run.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    // Lists have 2 to 13 pages with orders from 0 to 4, so equal orders turn up often.
    const int count = 2 + static_cast<int>(random() % 12);
    std::vector<std::unique_ptr<FakePage>> owned;
    std::vector<IRP_PropertyPage*> pages;
    for (int i = 0; i < count; ++i) {
      owned.push_back(std::make_unique<FakePage>(u"p", static_cast<int>(random() % 5)));
      pages.push_back(owned.back().get());
    }
    CRP_PropertySheet::SortPages(pages);
    ASSERT_EQ(pages.size(), static_cast<size_t>(count));
    // Checks only that orders never fall. The sequence among equal orders is fixed by the test
    // above.
    for (size_t i = 1; i < pages.size(); ++i) ASSERT_LE(pages[i - 1]->GetOrder(), pages[i]->GetOrder()) << round;
  }
}

TEST(PropertyBoxPosition, SavedTextTable) {
  const QSize screen(1200, 900);
  // Each coordinate falls back by itself to a third of the screen, 400 or 300, when it is missing,
  // negative or too large: "-5,10" gives (400, 10) and "30,901" gives (30, 300). Empty text is a
  // case of its own and gives (0, 0). Letters read as 0, which is within the screen, so they also
  // give (0, 0).
  struct Case {
    const char16_t* text;
    QPoint position;
  } cases[] = {
      {u"", QPoint(0, 0)},          {u"200,150", QPoint(200, 150)}, {u"-5,10", QPoint(400, 10)},
      {u"200", QPoint(200, 300)},   {u",", QPoint(400, 300)},        {u"5000,50", QPoint(400, 50)},
      {u"30,-1", QPoint(30, 300)},  {u"30,901", QPoint(30, 300)},    {u"abc,def", QPoint(0, 0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CRP_PropertySheet::ParsePosition(CFX_WideString(c.text), screen), c.position)
        << platform::ToQString(CFX_WideString(c.text)).toStdString();
}

TEST_F(PropertyBoxTest, ModuleOffersTheBoxByName) {
  EXPECT_EQ(module_->GetName(), "PropertyBox");
  // No kind is current before a source has been selected.
  EXPECT_EQ(box_->GetCurrentKind(), -1);
  // The placeholder page is registered from the start.
  EXPECT_TRUE(box_->FindPage(u"None") == module_->GetPlaceholderPage());
  EXPECT_EQ(GetPropertyBox(nullptr), nullptr);
}

TEST_F(PropertyBoxTest, ALeavingModuleTakesItsSourceOut) {
  FakeSource second;
  box_->RegisterSource(0, 1, &source_, &notify_);
  box_->RegisterSource(2, 0, &second, nullptr);
  // Registering null empties the slot of kind 0 and leaves kind 2 as it was. The slot can then be
  // taken by another source.
  box_->RegisterSource(0, 1, nullptr, nullptr);
  EXPECT_EQ(box_->GetSource(0), nullptr);
  EXPECT_EQ(box_->GetSource(2), &second);
  box_->RegisterSource(0, 1, &second, nullptr);
  EXPECT_EQ(box_->GetSource(0), &second);
}

TEST_F(PropertyBoxTest, TabsFollowTheOrdersAndTheCaptionTheKey) {
  FakePage a(u"A", 1), b(u"B", 0), c(u"C", 1);
  // Added as A, B, C with orders 1, 0, 1: B moves to the front, and A stays before C.
  Register({&a, &b, &c});
  box_->Show(0);
  EXPECT_EQ(TabTexts(), "B A C ");
  EXPECT_EQ(box_->windowTitle().toStdString(), "Properties of Square Square");
  EXPECT_EQ(box_->GetCurrentPage(), &b);
  // Showing the box updates the page exactly once; a second update would mean doing the work of
  // filling it twice.
  EXPECT_EQ(b.updates, 1);
  EXPECT_TRUE(b.Window()->isVisible());
  EXPECT_FALSE(a.Window()->isVisible());
  EXPECT_EQ(box_->GetCurrentKind(), 0);
  EXPECT_TRUE(box_->GetLockedBox()->isVisible());
  box_->Hide();
}

TEST_F(PropertyBoxTest, MixedKeysGiveTheMixedCaptionAndEveryKeyMustBeSupported) {
  FakePage a(u"A", 0);
  Register({&a});
  source_.keys = {"Square Square", "Circle Circle"};
  source_.unsupported = "Circle Circle";
  box_->Show(0);
  EXPECT_EQ(box_->windowTitle().toStdString(), "Annotation Properties");
  // One unsupported key among several is enough to disable the page and the Locked box.
  EXPECT_FALSE(a.first->isEnabled());
  EXPECT_FALSE(box_->GetLockedBox()->isEnabled());
  // Both supported: a new key set rebuilds, and the page is enabled.
  source_.unsupported = CFX_ByteString();
  source_.keys = {"Square Square", "Line Line"};
  box_->SelectSource(0);
  EXPECT_TRUE(a.first->isEnabled());
  EXPECT_TRUE(box_->GetLockedBox()->isEnabled());
  // A selection that may not be changed disables the page again.
  source_.modifiable = 1;
  box_->SelectSource(0);
  EXPECT_FALSE(a.first->isEnabled());
  box_->Hide();
}

TEST_F(PropertyBoxTest, SameKeysKeepTheTabAndUpdateOnce) {
  FakePage a(u"A", 0), b(u"B", 1);
  Register({&a, &b});
  box_->Show(0);
  box_->ActivatePage(&b);
  EXPECT_EQ(box_->GetCurrentPage(), &b);
  // Taken after the tab change, so that only the update caused by SelectSource is counted.
  const int before = b.updates;
  box_->SelectSource(0);
  EXPECT_EQ(box_->GetCurrentPage(), &b);
  EXPECT_EQ(b.updates, before + 1);
  // A changed key set rebuilds the tabs and keeps the page while it applies.
  source_.keys = {"Ink Ink"};
  box_->SelectSource(0);
  EXPECT_EQ(box_->GetCurrentPage(), &b);
  EXPECT_EQ(box_->windowTitle().toStdString(), "Properties of Ink Ink");
  b.applicable = 0;
  // The key has to change as well: with the same keys the tabs are kept, and the page that no
  // longer applies would not be looked at again.
  source_.keys = {"Line Line"};
  box_->SelectSource(0);
  // B no longer applies, so the choice falls on the page that is left.
  EXPECT_EQ(box_->GetCurrentPage(), &a);
  box_->Hide();
}

TEST_F(PropertyBoxTest, NoApplicablePageShowsInfoAndKeepsTheSize) {
  FakePage a(u"A", 0);
  a.applicable = 0;
  Register({&a});
  box_->Show(0);
  // The placeholder page fills in when nothing applies. It is registered as "None", but its tab
  // reads "Info".
  EXPECT_EQ(TabTexts(), "Info ");
  EXPECT_EQ(box_->size(), QSize(500, 200));
  box_->Hide();
}

TEST_F(PropertyBoxTest, LayoutFitsThePageUnderTheTabs) {
  FakePage a(u"A", 0);
  Register({&a});
  box_->Show(0);
  const QFontMetrics metrics(box_->font());
  // The bottom row needs room for two texts whose width depends on the font, so the least width is
  // measured here and not written as a fixed number. The page gets this or its own 320, whichever
  // is larger.
  const int minimum = metrics.horizontalAdvance(QStringLiteral("Locked")) +
                      metrics.horizontalAdvance(QStringLiteral("Set Current Properties as Default")) + 115;
  const int width = std::max(320, minimum);
  // Taken from the real tab, since its height depends on the style.
  const int tabHeight = box_->GetTabCtrl()->GetItemRect(0).height();
  // With a width of 400 and a tab height of 30, the box is 428 by 207, the page starts at (14,
  // 44), the tab control covers 406 by 156 from (11, 11), and Close sits at (342, 175).
  EXPECT_EQ(box_->size(), QSize(width + 28, tabHeight + 120 + 57));
  EXPECT_EQ(a.Window()->geometry(), QRect(14, tabHeight + 14, width, 120));
  // The control reaches 3 pixels beyond the page on the left, right and bottom, and leaves 3
  // between the tab row and the page.
  EXPECT_EQ(box_->GetTabCtrl()->geometry(), QRect(11, 11, width + 6, tabHeight + 126));
  EXPECT_EQ(box_->GetCloseButton()->pos(), QPoint(width + 28 - 86, 11 + tabHeight + 126 + 8));
  box_->Hide();
}

TEST_F(PropertyBoxTest, NoSelectionDisablesTheControlsAndKeepsTheTabs) {
  FakePage a(u"A", 0);
  Register({&a});
  box_->Show(0);
  // An empty selection is not the same as no applicable page: the controls are disabled, but the
  // tabs stay and no placeholder appears.
  source_.count = 0;
  box_->SelectSource(0);
  EXPECT_FALSE(a.first->isEnabled());
  EXPECT_FALSE(box_->GetLockedBox()->isEnabled());
  EXPECT_FALSE(box_->GetDefaultBox()->isEnabled());
  EXPECT_EQ(TabTexts(), "A ");
  // A kind nobody registered changes nothing.
  box_->SelectSource(3);
  EXPECT_EQ(box_->GetCurrentKind(), 0);
  box_->Hide();
}

TEST_F(PropertyBoxTest, LockedTellsTheListenerAndLocksThePage) {
  FakePage a(u"A", 0);
  Register({&a});
  box_->Show(0);
  box_->GetLockedBox()->click();
  EXPECT_EQ(notify_.calls, std::vector<int>({1}));
  // The source still answers that it is not locked. The page follows the check box at once,
  // without waiting for the source.
  EXPECT_FALSE(a.first->isEnabled());
  const int before = a.updates;
  box_->GetLockedBox()->click();
  EXPECT_EQ(notify_.calls, std::vector<int>({1, 0}));
  EXPECT_TRUE(a.first->isEnabled());
  // Unlocking refreshes the page once, so its controls show current values when they can be used
  // again.
  EXPECT_EQ(a.updates, before + 1);
  // A locked selection shows the check and a disabled page.
  source_.locked = 1;
  box_->SelectSource(0);
  EXPECT_TRUE(box_->GetLockedBox()->isChecked());
  EXPECT_FALSE(a.first->isEnabled());
  box_->Hide();
}

TEST_F(PropertyBoxTest, SetAsDefaultIsCalledOnceAndHidingClearsIt) {
  FakePage a(u"A", 0);
  Register({&a});
  box_->Show(0);
  box_->GetDefaultBox()->click();
  // One call with both arguments 1, recorded as 11.
  EXPECT_EQ(source_.defaults, std::vector<int>({11}));
  EXPECT_TRUE(box_->IsSetAsDefaultChecked());
  box_->GetDefaultBox()->click();
  // The second click removes the check and must not call the source.
  EXPECT_EQ(source_.defaults.size(), 1u);
  box_->GetDefaultBox()->click();
  box_->Hide();
  EXPECT_FALSE(box_->GetDefaultBox()->isChecked());
  EXPECT_FALSE(box_->IsSetAsDefaultChecked());
  // The third click made the second call. Hiding clears the check without making another.
  EXPECT_EQ(source_.defaults.size(), 2u);
}

TEST_F(PropertyBoxTest, APageThatRefusesKeepsItsTabAndTheBox) {
  FakePage a(u"A", 0), b(u"B", 1);
  Register({&a, &b});
  box_->Show(0);
  a.canDeactivate = 0;
  box_->ActivatePage(&b);
  // The page is asked before the change, so after a refusal both the current page and the selected
  // tab remain on A.
  EXPECT_EQ(box_->GetCurrentPage(), &a);
  EXPECT_EQ(box_->GetTabCtrl()->GetCurSel(), 0);
  // Hiding asks the page too, and a refusal leaves the box open.
  box_->Hide();
  EXPECT_TRUE(box_->isVisible());
  a.canDeactivate = 1;
  box_->Hide();
  EXPECT_FALSE(box_->isVisible());
}

TEST_F(PropertyBoxTest, ClosingSavesThePlaceAndTheNextRunRestoresIt) {
  FakePage a(u"A", 0);
  Register({&a});
  box_->Show(0);
  box_->move(120, 80);
  box_->GetCloseButton()->click();  // posts the close
  // The button only posts the close, so the box stays visible until the events have run.
  QApplication::processEvents();
  EXPECT_FALSE(box_->isVisible());
  CFX_WideString position, page;
  host_.GetRegistryManager()->GetString(position, u"Option\\Property", u"Position", u"");
  host_.GetRegistryManager()->GetString(page, u"Option\\Property", u"ActivePage", u"");
  // Read back from the window and not assumed to be (120, 80), because the window system may place
  // it elsewhere. The outer frame is used, as that is what the saved text is compared with.
  const QPoint saved = box_->frameGeometry().topLeft();
  EXPECT_EQ(position.UTF8Encode(), CFX_ByteString(QStringLiteral("%1,%2").arg(saved.x()).arg(saved.y()).toStdString()));
  EXPECT_EQ(page, u"A");
  // A new box reads the place back.
  module_.reset(static_cast<CRP_Module*>(CRP_Module::Create(nullptr, &host_)));
  // The old pointer belonged to the module just replaced.
  box_ = module_->GetSheet();
  // Creating the box is enough to restore the place; it need not be shown.
  ASSERT_TRUE(box_->CreateBox());
  EXPECT_EQ(box_->frameGeometry().topLeft(), saved);
}

TEST_F(PropertyBoxTest, TabAndShiftTabWalkTheBox) {
  FakePage a(u"A", 0);
  Register({&a});
  ShowActive();
  box_->GetTabCtrl()->setFocus();
  // The key goes to whatever holds the focus, because the tab control may pass the focus on to a
  // widget inside it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), a.first);
  // Shift+Tab from the page's first control goes to Close, Tab from Close to the tabs.
  QTest::keyClick(a.first, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), box_->GetCloseButton());
  QTest::keyClick(box_->GetCloseButton(), Qt::Key_Tab);
  EXPECT_TRUE(box_->GetTabCtrl()->isAncestorOf(QApplication::focusWidget()));
  // Locked: forward to set-as-default, backward to the page's last control.
  box_->GetLockedBox()->setFocus();
  QTest::keyClick(box_->GetLockedBox(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), box_->GetDefaultBox());
  box_->GetLockedBox()->setFocus();
  QTest::keyClick(box_->GetLockedBox(), Qt::Key_Backtab, Qt::ShiftModifier);
  // Going backward, the page is entered at its last control, the multi-line edit.
  EXPECT_EQ(QApplication::focusWidget(), a.notes);
  // The page's last control: forward to Locked.
  QTest::keyClick(a.notes, Qt::Key_Tab);
  // A QPlainTextEdit would normally insert a tab character, so the box has to take the key before
  // the edit sees it.
  EXPECT_EQ(QApplication::focusWidget(), box_->GetLockedBox());
  // Within the page the box leaves the move to the page's own navigation
  // (kind 0): it does not take the key.
  a.first->setFocus();
  // The message is sent directly to see its result. An answer of 0 means the key was not taken,
  // and the focus stays where it was.
  EXPECT_EQ(box_->SendMessage(CRP_PropertySheet::kTabMessage, 0, 0), 0);
  EXPECT_EQ(QApplication::focusWidget(), a.first);
}

TEST_F(PropertyBoxTest, ATabClickGivesTheNewPageTheFocus) {
  FakePage a(u"A", 0), b(u"B", 1);
  Register({&a, &b});
  ShowActive();
  QTabBar* tabs = box_->GetTabCtrl()->GetTabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  ASSERT_EQ(box_->GetCurrentPage(), &b);
  // The focus goes into the new page and does not stay on the tab bar that was clicked.
  EXPECT_EQ(QApplication::focusWidget(), b.first);
  // Back by the interface: the first page's first control.
  box_->ActivatePage(&a);
  EXPECT_EQ(QApplication::focusWidget(), a.first);
}

TEST_F(PropertyBoxTest, AltLTogglesLockedAndTellsTheListener) {
  FakePage a(u"A", 0);
  Register({&a});
  ShowActive();
  a.first->setFocus();
  QTest::keyClick(a.first, Qt::Key_L, Qt::AltModifier);
  EXPECT_TRUE(box_->GetLockedBox()->isChecked());
  EXPECT_EQ(notify_.calls, std::vector<int>({1}));
  EXPECT_EQ(QApplication::focusWidget(), box_->GetLockedBox());
  // The shortcut is used up by the box, so no letter reaches the edit that had the focus.
  EXPECT_TRUE(a.first->text().isEmpty());
}

TEST_F(PropertyBoxTest, EnterBreaksALineInAMultiLineEditAndClosesFromASingleLineEdit) {
  FakePage a(u"A", 0);
  Register({&a});
  ShowActive();
  a.notes->setFocus();
  QTest::keyClicks(a.notes, QStringLiteral("one"));
  QTest::keyClick(a.notes, Qt::Key_Return);
  QTest::keyClicks(a.notes, QStringLiteral("two"));
  QApplication::processEvents();
  EXPECT_EQ(a.notes->toPlainText(), QStringLiteral("one\ntwo"));
  // Checked after the events have run, since a close is posted and would not show before that.
  EXPECT_TRUE(box_->isVisible());
  a.first->setFocus();
  QTest::keyClick(a.first, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(box_->isVisible());
}

TEST_F(PropertyBoxTest, KeysOfOtherWindowsPassAndOtherFiltersStillSeeThem) {
  FakePage a(u"A", 0);
  Register({&a});
  // A filter installed before the box's own.
  struct Counter : QObject {
    QObject* target = nullptr;
    int keys = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (watched == target && event->type() == QEvent::KeyPress) ++keys;
      // Passes the event on, so counting does not change what the edit receives.
      return false;
    }
  } counter;
  // Qt calls the filter installed last first, so the box's filter runs ahead of this one. A key it
  // swallowed would be missing from the count.
  qApp->installEventFilter(&counter);
  ShowActive();
  ASSERT_TRUE(box_->IsFilterInstalled());
  QWidget other;
  auto* edit = new QLineEdit(&other);
  counter.target = edit;
  other.show();
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Escape);
  QTest::keyClick(edit, Qt::Key_L, Qt::AltModifier);
  QTest::keyClicks(edit, QStringLiteral("ok"));
  QApplication::processEvents();
  EXPECT_EQ(edit->text(), QStringLiteral("ok"));
  // Escape, Alt+L, o and k. All four arrive, though the first two would act on the box if they
  // were typed in it.
  EXPECT_EQ(counter.keys, 4);
  EXPECT_TRUE(box_->isVisible());
  EXPECT_FALSE(box_->GetLockedBox()->isChecked());
  qApp->removeEventFilter(&counter);
  box_->Hide();
  // The filter is there only while the box is shown, so a hidden box does not look at the
  // application's keys.
  EXPECT_FALSE(box_->IsFilterInstalled());
}

TEST_F(PropertyBoxTest, UIChangeHidesAVisibleBoxAndShowsItAgain) {
  FakePage a(u"A", 0);
  Register({&a});
  box_->Show(0);
  module_->OnBeforeUIChange();
  EXPECT_FALSE(box_->isVisible());
  // Shown again only because the first call found it visible.
  module_->OnAfterUIChange();
  EXPECT_TRUE(box_->isVisible());
  box_->Hide();
  module_->OnBeforeUIChange();
  module_->OnAfterUIChange();
  // A box that was already hidden stays hidden: the earlier round must not leave a mark that opens
  // it now.
  EXPECT_FALSE(box_->isVisible());
}

}  // namespace
