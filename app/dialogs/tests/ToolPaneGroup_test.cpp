// The task pane's button groups: layout, folding, hosted windows, states,
// clicks and painting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <vector>

#include "platform/ui/ResourceModule.h"
#include "app/dialogs/controls/CPDE_ToolPaneGroup.h"

namespace {

std::vector<PDE_Value> g_Ran;
std::vector<PDE_Value> g_Dropped;
std::vector<PDE_Value> g_Released;
int g_Enabled = 1;

void Run(PDE_Value v) { g_Ran.push_back(v); }
void Drop(PDE_Value v, int, int, int, int) { g_Dropped.push_back(v); }
void Release(PDE_Value v) { g_Released.push_back(v); }
int Enabled(PDE_Value v) { return v == 99 ? 0 : g_Enabled; }

PDE_ToolPaneButtonInfo Info(const char* name, PDE_Value value, int kind = 0) {
  PDE_ToolPaneButtonInfo info;
  info.name = name;
  info.nOption = kind;
  info.userData = value;
  info.execute = Run;
  info.enabled = Enabled;
  info.release = Release;
  return info;
}

class ToolPaneGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Ran.clear();
    g_Dropped.clear();
    g_Released.clear();
    g_Enabled = 1;
    page_.resize(160, 400);
  }
  void Press(const QPoint& p) { QTest::mousePress(&page_, Qt::LeftButton, Qt::NoModifier, p); }
  void Release(const QPoint& p) { QTest::mouseRelease(&page_, Qt::LeftButton, Qt::NoModifier, p); }

  CPDE_ToolPanePage page_;
};

TEST_F(ToolPaneGroupTest, GridWrapsAfterFourButtonsAtWidth160AndListRowsSpanTheWidth) {
  CPDE_ToolPaneGroup* grid = page_.AddGroup("Edit", u"Edit", false);
  for (int i = 0; i < 6; ++i) {
    PDE_ToolPaneButtonInfo info = Info("b", i);
    grid->AddButton(&info);
  }
  grid->SetWidth(160);
  grid->SetPosition(0, 0);
  std::vector<QPoint> at;
  for (int i = 0; i < 6; ++i) at.push_back(grid->GetButton(i)->rect.topLeft());
  EXPECT_EQ(at, (std::vector<QPoint>{{12, 28}, {46, 28}, {80, 28}, {114, 28}, {12, 62}, {46, 62}}));
  EXPECT_EQ(grid->GetRect(), QRect(0, 0, 160, 24));
  EXPECT_EQ(grid->GetBodyRect(), QRect(QPoint(0, 25), QPoint(159, 62 + 36 - 1)));
  // A button with a drop-down is 40 wide.
  PDE_ToolPaneButtonInfo dropInfo = Info("d", 7, 2);
  dropInfo.pCallback2 = reinterpret_cast<void*>(&Drop);
  grid->AddButton(&dropInfo);
  EXPECT_EQ(grid->GetButton(6)->rect.width(), 40);

  CPDE_ToolPaneGroup list(&page_, "Links", u"Links", true);
  PDE_ToolPaneButtonInfo a = Info("a", 1, 1);
  list.AddButton(&a);
  list.AddButton(&a);
  list.SetWidth(160);
  list.SetPosition(0, 100);
  EXPECT_EQ(list.GetButton(0)->rect, QRect(12, 128, 160 - 24, 32));
  EXPECT_EQ(list.GetButton(1)->rect.top(), 128 + 32 + 2);
  EXPECT_EQ(list.GetBodyRect().bottom() + 1, 128 + 32 + 2 + 32 + 4);
}

TEST_F(ToolPaneGroupTest, FoldedGroupsPaintTheHeaderAndClickingItShowsHostedWindows) {
  CPDE_ToolPaneGroup* group = page_.AddGroup("Form", u"Form", true);
  PDE_ToolPaneButtonInfo info = Info("edit", 3);
  CPDE_ToolPaneButton* hosted = group->AddButton(&info);
  auto* edit = new QLineEdit(&page_);
  hosted->pHosted = edit;
  hosted->nHostedWidth = 100;
  hosted->nHostedHeight = 22;
  page_.RelayoutGroups();
  EXPECT_FALSE(edit->isVisibleTo(&page_));
  QImage folded = page_.grab().toImage();
  EXPECT_EQ(QColor(folded.pixel(150, 12)).rgb(), qRgb(250, 250, 250));
  EXPECT_EQ(QColor(folded.pixel(0, 12)).rgb(), qRgb(203, 203, 203));  // header border

  Press(QPoint(80, 12));
  EXPECT_TRUE(group->IsExpanded());
  EXPECT_TRUE(edit->isVisibleTo(&page_));
  EXPECT_EQ(edit->geometry(), hosted->rect);
  QImage open = page_.grab().toImage();
  EXPECT_EQ(QColor(open.pixel(150, 12)).rgb(), qRgb(255, 240, 221));
  // A hosted button is pressed (and stays so over its release), but never
  // clicked by the group.
  page_.UpdateButtonStates();
  Press(hosted->rect.center());
  EXPECT_EQ(hosted->bPressed, 1);
  Release(hosted->rect.center());
  EXPECT_EQ(hosted->bPressed, 1);
  EXPECT_TRUE(g_Ran.empty());
  EXPECT_TRUE(group->OnLButtonUp(hosted->rect.center()));
  EXPECT_TRUE(g_Ran.empty());
  group->ToggleExpanded();
  EXPECT_FALSE(edit->isVisibleTo(&page_));
}

// Titles are read whole: a short one keeps its place and the header font, a
// long one moves left and gets smaller until it ends inside the header.
TEST_F(ToolPaneGroupTest, LongTitlesFitTheirHeader) {
  page_.resize(230, 400);
  CPDE_ToolPaneGroup* shortTitle = page_.AddGroup("Pages", u"Pages", true);
  CPDE_ToolPaneGroup* longTitle = page_.AddGroup("Sign", u"Work with Certificates", true);
  page_.RelayoutGroups();
  QFont font;
  int left = 0;
  shortTitle->LayoutTitle(font, left);
  EXPECT_EQ(font, page_.GetHeaderFont());
  const int usual = left;
  longTitle->LayoutTitle(font, left);
  EXPECT_LE(left, usual);
  EXPECT_LE(left + QFontMetrics(font).horizontalAdvance(QStringLiteral("Work with Certificates")),
            longTitle->GetRect().right() - 3);
}

TEST_F(ToolPaneGroupTest, StatesClicksAndReleases) {
  {
    CPDE_ToolPanePage page;
    page.resize(200, 200);
    CPDE_ToolPaneGroup* group = page.AddGroup("Edit", u"Edit", false);
    PDE_ToolPaneButtonInfo one = Info("one", 1);
    PDE_ToolPaneButtonInfo two = Info("two", 2);
    PDE_ToolPaneButtonInfo off = Info("off", 99);
    CPDE_ToolPaneButton* b1 = group->AddButton(&one);
    CPDE_ToolPaneButton* b2 = group->AddButton(&two);
    EXPECT_EQ(b1->nState, CPDE_ToolPaneButton::kDisabled);  // until the page sets it
    CPDE_ToolPaneButton* b3 = group->AddButton(&off);
    group->ToggleExpanded();
    page.RelayoutGroups();
    page.UpdateButtonStates();
    EXPECT_EQ(b1->nState, CPDE_ToolPaneButton::kNormal);
    EXPECT_EQ(b3->nState, CPDE_ToolPaneButton::kDisabled);

    // Hot follows the mouse; a disabled button never turns hot.
    EXPECT_TRUE(group->OnMouseMove(b1->rect.center()));
    EXPECT_EQ(b1->nState, CPDE_ToolPaneButton::kHot);
    group->OnMouseMove(b3->rect.center());
    EXPECT_EQ(b1->nState, CPDE_ToolPaneButton::kNormal);
    EXPECT_EQ(b3->nState, CPDE_ToolPaneButton::kDisabled);
    QImage hot = (group->OnMouseMove(b2->rect.center()), page.grab().toImage());
    EXPECT_EQ(QColor(hot.pixel(b2->rect.left(), b2->rect.center().y())).rgb(), qRgb(203, 203, 203));

    // Press one, release over another: nothing runs.
    QTest::mousePress(&page, Qt::LeftButton, Qt::NoModifier, b1->rect.center());
    QTest::mouseRelease(&page, Qt::LeftButton, Qt::NoModifier, b2->rect.center());
    EXPECT_TRUE(g_Ran.empty());
    QTest::mousePress(&page, Qt::LeftButton, Qt::NoModifier, b2->rect.center());
    QTest::mouseRelease(&page, Qt::LeftButton, Qt::NoModifier, b2->rect.center());
    EXPECT_EQ(g_Ran, std::vector<PDE_Value>{2});
    QTest::mousePress(&page, Qt::LeftButton, Qt::NoModifier, b3->rect.center());
    QTest::mouseRelease(&page, Qt::LeftButton, Qt::NoModifier, b3->rect.center());
    EXPECT_EQ(g_Ran.size(), 1u);
  }
  // Destroying the groups releases every button's user value.
  EXPECT_EQ(g_Released, (std::vector<PDE_Value>{1, 2, 99}));
}

TEST_F(ToolPaneGroupTest, DropDownsOpenOnPressAndDisabledImagesShow) {
  CPDE_ToolPaneGroup* group = page_.AddGroup("Edit", u"Edit", false);
  PDE_ToolPaneButtonInfo info = Info("drop", 5, 2);
  info.pCallback2 = reinterpret_cast<void*>(&Drop);
  CPDE_ToolPaneButton* drop = group->AddButton(&info);
  PDE_ToolPaneButtonInfo off = Info("off", 99);
  CPDE_ToolPaneButton* disabled = group->AddButton(&off);
  disabled->image = QImage(16, 16, QImage::Format_ARGB32);
  disabled->image.fill(QColor(255, 0, 0));
  disabled->disabledImage = QImage(16, 16, QImage::Format_ARGB32);
  disabled->disabledImage.fill(QColor(0, 0, 255));
  group->ToggleExpanded();
  page_.RelayoutGroups();
  page_.UpdateButtonStates();
  Press(drop->rect.center());
  EXPECT_EQ(g_Dropped, std::vector<PDE_Value>{5});
  const QImage image = page_.grab().toImage();
  EXPECT_EQ(QColor(image.pixel(disabled->rect.left() + 4, disabled->rect.top() + 4)).rgb(), qRgb(0, 0, 255));
}

int g_Checked = 0;
int Checked(PDE_Value) { return g_Checked; }

TEST_F(ToolPaneGroupTest, HeaderClicksKeepAtMostOneGroupOpenAndTheLayoutFollows) {
  CPDE_ToolPaneGroup* annots = page_.AddGroup("Annotations", u"Annotations", false);
  CPDE_ToolPaneGroup* markups = page_.AddGroup("MarkupAnnots", u"Drawing Markups", false);
  for (CPDE_ToolPaneGroup* group : {annots, markups}) {
    PDE_ToolPaneButtonInfo info = Info("b", 1);
    group->AddButton(&info);
  }
  // Folded: two headers, one pixel apart.
  EXPECT_EQ(page_.LayoutGroups(), 2 * (24 + 1));
  EXPECT_EQ(markups->GetRect().top(), 25);

  Press(markups->GetRect().center());
  EXPECT_TRUE(markups->IsExpanded());
  EXPECT_FALSE(annots->IsExpanded());
  Press(annots->GetRect().center());
  EXPECT_TRUE(annots->IsExpanded());
  EXPECT_FALSE(markups->IsExpanded());
  // The second header moved below the first group's body: header height,
  // body height and one pixel, so it touches the body.
  EXPECT_EQ(markups->GetRect().top(), 24 + annots->GetBodyRect().height() + 1);
  EXPECT_EQ(markups->GetRect().top(), annots->GetBodyRect().bottom() + 1);
  EXPECT_EQ(page_.LayoutGroups(), markups->GetRect().bottom() + 2);
  // The only open group's header folds it: none stays open.
  Press(annots->GetRect().center());
  EXPECT_FALSE(annots->IsExpanded());
  EXPECT_FALSE(markups->IsExpanded());

  // The wheel scrolls nothing and a double click toggles nothing more.
  const QRect before = markups->GetRect();
  QWheelEvent wheel(QPointF(20, 20), page_.mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&page_, &wheel);
  EXPECT_TRUE(wheel.isAccepted());
  EXPECT_EQ(markups->GetRect(), before);

  // The page paints its background itself, in one off-screen pass.
  const QImage image = page_.grab().toImage();
  EXPECT_EQ(QColor(image.pixel(80, 300)).rgb(), qRgb(250, 250, 250));
  EXPECT_EQ(page_.GetGroupArrowBitmap(2), nullptr);
  // The folded and unfolded arrows are the program's images 546 and 547.
  const platform::ResourceModule* module = platform::ResourceModule::Find("Quillon");
  ASSERT_NE(module, nullptr);
  for (int expanded : {0, 1}) {
    const QImage* arrow = page_.GetGroupArrowBitmap(expanded);
    ASSERT_NE(arrow, nullptr) << expanded;
    EXPECT_EQ(arrow->size(), QSize(16, 16));
    EXPECT_EQ(*arrow, module->LoadImage(expanded ? 547 : 546).convertToFormat(arrow->format()));
  }
  EXPECT_NE(*page_.GetGroupArrowBitmap(0), *page_.GetGroupArrowBitmap(1));
}

TEST_F(ToolPaneGroupTest, IdleUpdateSetsStatesOfOpenGroupsFromTheirQueries) {
  CPDE_ToolPaneGroup* open = page_.AddGroup("Open", u"Open", true);
  CPDE_ToolPaneGroup* folded = page_.AddGroup("Folded", u"Folded", true);
  PDE_ToolPaneButtonInfo plain = Info("plain", 1);
  plain.checked = Checked;
  PDE_ToolPaneButtonInfo noEnable = Info("noEnable", 2);
  noEnable.enabled = nullptr;
  CPDE_ToolPaneButton* b = open->AddButton(&plain);
  CPDE_ToolPaneButton* bare = open->AddButton(&noEnable);
  CPDE_ToolPaneButton* hidden = folded->AddButton(&plain);
  open->ToggleExpanded();
  page_.RelayoutGroups();
  const auto idle = [this] { page_.OnMessage(0x0363, 0, 0); };

  struct Step {
    int enabled;
    int checked;
    int before;  // -1: keep the state the previous step left
    int after;
  };
  using B = CPDE_ToolPaneButton;
  const Step steps[] = {
      {1, 0, -1, B::kNormal},         // disabled at creation, enabled now
      {1, 1, -1, B::kChecked},        // checked query set
      {1, 0, -1, B::kNormal},         // no longer checked
      {0, 1, -1, B::kDisabled},       // not enabled wins
      {1, 0, B::kHot, B::kHot},       // hot is left alone
      {1, 1, B::kHot, B::kChecked},   // but the active tool shows under the pointer too
      {1, 0, B::kPressed, B::kPressed},
      {0, 0, B::kHot, B::kDisabled},  // but disabling reaches it
  };
  for (const Step& step : steps) {
    g_Enabled = step.enabled;
    g_Checked = step.checked;
    if (step.before >= 0) b->nState = step.before;
    idle();
    EXPECT_EQ(b->nState, step.after) << step.enabled << step.checked << step.before;
    // Without an enable query a button is disabled; folded groups are not updated.
    EXPECT_EQ(bare->nState, B::kDisabled);
    EXPECT_EQ(hidden->nState, B::kDisabled);
  }
}

// The pointer leaving the page takes the hot frame with it: the buttons show
// again which tool is active.
TEST_F(ToolPaneGroupTest, LeavingThePageClearsTheHotButton) {
  CPDE_ToolPaneGroup* group = page_.AddGroup("Open", u"Open", false);
  PDE_ToolPaneButtonInfo active = Info("active", 1);
  active.checked = Checked;
  PDE_ToolPaneButtonInfo other = Info("other", 2);
  CPDE_ToolPaneButton* a = group->AddButton(&active);
  CPDE_ToolPaneButton* b = group->AddButton(&other);
  group->ToggleExpanded();
  page_.RelayoutGroups();
  g_Checked = 1;
  page_.UpdateButtonStates();
  ASSERT_EQ(a->nState, CPDE_ToolPaneButton::kChecked);
  group->OnMouseMove(b->rect.center());
  ASSERT_EQ(b->nState, CPDE_ToolPaneButton::kHot);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&page_, &leave);
  EXPECT_EQ(b->nState, CPDE_ToolPaneButton::kNormal);
  EXPECT_EQ(a->nState, CPDE_ToolPaneButton::kChecked);
}

}  // namespace
