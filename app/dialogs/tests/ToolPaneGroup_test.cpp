// The task pane's button groups: layout, folding, hosted windows, states,
// clicks and painting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <vector>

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
  // A hosted button is never clicked by the group.
  page_.UpdateButtonStates();
  Press(hosted->rect.center());
  Release(hosted->rect.center());
  EXPECT_TRUE(g_Ran.empty());
  group->ToggleExpanded();
  EXPECT_FALSE(edit->isVisibleTo(&page_));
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

}  // namespace
