// The colour panel of the "Format" toolbar: swatch colours, the item opened
// hot, its size and cells, and how each way out leaves the colour.

#include <gtest/gtest.h>

#include <QTest>

#include "app/dialogs/common/CPDE_CMDlg_ColorPanel.h"
#include "app/dialogs/format/CPDE_FormatToolColorPanel.h"
#include "app/dialogs/tests/dialogs_test_support.h"
#include "platform/ui/ScriptedModalService.h"

namespace fvtest {
namespace {

class FormatColorPanel : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetModalService(&modal_); }
  void TearDown() override { platform::SetModalService(nullptr); }

  // Opens a panel preset to the colour, runs the action on it, returns the
  // result; the panel's outputs are left in `out`.
  int Run(COLORREF preset, BOOL noColorRow, const std::function<void(CPDE_FormatToolColorPanel*)>& action,
          COLORREF* out = nullptr, BOOL* noColor = nullptr) {
    CPDE_FormatToolColorPanel panel(&host_, 100, 80, 100, 80, nullptr, noColorRow);
    panel.m_Color = preset;
    OnNextModal driver([&](QWidget*) { action(&panel); });
    const int result = panel.DoModal();
    EXPECT_TRUE(driver.Ran());
    if (out) *out = panel.m_Color;
    if (noColor) *noColor = panel.m_bNoColor;
    return result;
  }

  platform::ScriptedModalService modal_;
  RecordingHost host_;
};

void Click(CPDE_FormatToolColorPanel* panel, const QPoint& point) {
  QTest::mouseMove(panel, point);
  QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, point);
}

TEST(FormatColorPanelColours, SwatchesUseTheSharedConversion) {
  struct {
    int item;
    COLORREF color;
  } rows[] = {{4, 0x0000FF}, {1, 0xBFBFFF}, {85, 0xFFFFFF}, {91, 0x000000}, {0, 0}, {92, 0}};
  for (const auto& row : rows)
    EXPECT_EQ(CPDE_FormatToolColorPanel::GetSwatchColor(row.item), row.color) << row.item;
  for (int item = 1; item <= 91; ++item)
    EXPECT_EQ(CPDE_FormatToolColorPanel::GetSwatchColor(item), CPDE_CMDlg_ColorPanel::GetCellColor(item)) << item;
}

TEST_F(FormatColorPanel, OpensWithThePresetSwatchHotAndTheSizeOfItsRows) {
  struct {
    COLORREF preset;
    BOOL noColorRow;
    int hot;
    int height;
  } rows[] = {
      {0x0000FF, FALSE, 4, 148 + 3 * 2},  // pure red: column 0, row 3
      {0x123456, FALSE, 92, 154},         // no swatch colour: "More color..."
      {0x000000, TRUE, 91, 172},          // black is the last grey
  };
  for (const auto& row : rows) {
    int hot = -1;
    int height = 0;
    QRect first;
    Run(row.preset, row.noColorRow, [&](CPDE_FormatToolColorPanel* panel) {
      hot = panel->GetHotItem();
      height = panel->height();
      first = panel->GetItemRect(1);
      QTest::keyClick(panel, Qt::Key_Escape);
    });
    EXPECT_EQ(hot, row.hot) << row.preset;
    EXPECT_EQ(height, row.height) << row.preset;
    EXPECT_EQ(first, QRect(2, row.noColorRow ? 20 : 2, 18, 18)) << row.preset;
  }
}

TEST_F(FormatColorPanel, ChoicesAndTheWaysOutThatKeepTheColour) {
  // A swatch.
  COLORREF color = 0;
  BOOL noColor = TRUE;
  EXPECT_EQ(Run(0x123456, FALSE, [](auto* panel) { Click(panel, panel->GetItemRect(8).center()); }, &color,
                &noColor),
            IDOK);
  EXPECT_EQ(color, CPDE_FormatToolColorPanel::GetSwatchColor(8));
  EXPECT_FALSE(noColor);
  // "no color".
  EXPECT_EQ(Run(0x123456, TRUE, [](auto* panel) { Click(panel, panel->GetItemRect(0).center()); }, &color,
                &noColor),
            IDOK);
  EXPECT_TRUE(noColor);
  // "More color..." through the colour picker, and its Cancel.
  modal_.QueueColor(0x00ABCDEF);
  EXPECT_EQ(Run(0x123456, FALSE, [](auto* panel) { Click(panel, panel->GetItemRect(92).center()); }, &color),
            IDOK);
  EXPECT_EQ(color, 0x00ABCDEFu);
  modal_.QueueCancel();
  EXPECT_EQ(Run(0x123456, FALSE, [](auto* panel) { Click(panel, panel->GetItemRect(92).center()); }, &color),
            IDCANCEL);
  EXPECT_EQ(color, 0x123456u);
  // Escape, and a click outside the panel.
  EXPECT_EQ(Run(0x123456, FALSE, [](auto* panel) { QTest::keyClick(panel, Qt::Key_Escape); }, &color), IDCANCEL);
  EXPECT_EQ(color, 0x123456u);
  EXPECT_EQ(Run(0x123456, FALSE,
                [](auto* panel) {
                  const QPoint outside(panel->width() + 40, panel->height() + 40);
                  QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, outside);
                },
                &color),
            IDCANCEL);
  EXPECT_EQ(color, 0x123456u);
}

}  // namespace
}  // namespace fvtest
