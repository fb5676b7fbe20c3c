#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <QWidget>

#include <memory>

#include "platform/ui/MessageWindow.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/menu_handles.h"
#include "platform/ui/window_handles.h"

namespace {

class PaintRecorder : public QWidget {
 public:
  void paintEvent(QPaintEvent* event) override { painted += event->region(); }
  QRegion painted;
};

TEST(WindowHandles, OneHandlePerWidget_GoneWithTheWidget) {
  EXPECT_EQ(platform::GetWidgetHandle(nullptr), nullptr);
  auto first = std::make_unique<QWidget>();
  QWidget second;
  const HWND h1 = platform::GetWidgetHandle(first.get());
  ASSERT_NE(h1, nullptr);
  EXPECT_EQ(platform::GetWidgetHandle(first.get()), h1);
  EXPECT_NE(platform::GetWidgetHandle(&second), h1);
  EXPECT_EQ(platform::GetHandleWidget(h1), first.get());
  first.reset();
  EXPECT_EQ(platform::GetHandleWidget(h1), nullptr);
  EXPECT_FALSE(platform::InvalidateRect(h1, nullptr));
  int32_t x = 1, y = 2;
  EXPECT_FALSE(platform::ClientToScreen(h1, &x, &y));
  EXPECT_EQ(x, 1);

  // A message window's handle can name its widget.
  platform::MessageWindow window;
  QWidget widget;
  platform::AssociateWidget(window.GetSafeHwnd(), &widget);
  EXPECT_EQ(platform::GetHandleWidget(window.GetSafeHwnd()), &widget);
  EXPECT_EQ(platform::GetWidgetHandle(&widget), window.GetSafeHwnd());
}

TEST(WindowHandles, InvalidationReachesTheWidget_PointsMapToTheScreen) {
  QWidget top;
  top.setGeometry(100, 50, 200, 150);
  PaintRecorder* child = new PaintRecorder();
  child->setParent(&top);
  child->setGeometry(20, 30, 100, 80);
  top.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
  QTest::qWait(20);
  child->painted = QRegion();

  const HWND hwnd = platform::GetWidgetHandle(child);
  platform::WinRect rect;
  rect.left = 10;
  rect.top = 5;
  rect.right = 30;
  rect.bottom = 25;
  ASSERT_TRUE(platform::InvalidateRect(hwnd, &rect));
  ASSERT_TRUE(QTest::qWaitFor([&] { return child->painted.contains(QRect(10, 5, 20, 20)); }, 2000));

  int32_t x = 7, y = 9;
  ASSERT_TRUE(platform::ClientToScreen(hwnd, &x, &y));
  const QPoint expected = top.mapToGlobal(QPoint(20 + 7, 30 + 9));
  EXPECT_EQ(x, expected.x());
  EXPECT_EQ(y, expected.y());
}

TEST(MenuHandles, BuildEnableAndDestroy) {
  const HMENU menu = platform::CreatePopupMenuHandle();
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(platform::CreatePopupMenuHandle(), menu);
  EXPECT_TRUE(platform::AppendMenuHandleItem(menu, 32751, u"Cu&t"));
  EXPECT_TRUE(platform::AppendMenuHandleItem(menu, 0, u"ignored"));
  EXPECT_TRUE(platform::AppendMenuHandleItem(menu, 32752, u"&Copy"));
  platform::MenuTemplate tmpl;
  ASSERT_TRUE(platform::GetMenuHandleTemplate(menu, &tmpl));
  ASSERT_EQ(tmpl.items.size(), 3u);
  EXPECT_TRUE(tmpl.items[1].separator);
  EXPECT_TRUE(tmpl.items[1].text.IsEmpty());
  EXPECT_EQ(tmpl.items[2].text, u"&Copy");
  EXPECT_EQ(tmpl.items[2].id, 32752u);

  EXPECT_EQ(platform::EnableMenuHandleItem(menu, 32752, FALSE), platform::kMenuItemEnabled);
  ASSERT_TRUE(platform::GetMenuHandleTemplate(menu, &tmpl));
  EXPECT_TRUE(tmpl.items[2].grayed);
  EXPECT_EQ(platform::EnableMenuHandleItem(menu, 32752, TRUE), platform::kMenuItemGrayed);
  EXPECT_EQ(platform::EnableMenuHandleItem(menu, 99, TRUE), -1);

  EXPECT_TRUE(platform::DestroyMenuHandle(menu));
  EXPECT_FALSE(platform::GetMenuHandleTemplate(menu, &tmpl));
  EXPECT_FALSE(platform::AppendMenuHandleItem(menu, 1, u"x"));
  EXPECT_FALSE(platform::DestroyMenuHandle(menu));
}

TEST(MenuHandles, PopupItemsAndChecks) {
  const HMENU menu = platform::CreatePopupMenuHandle();
  const HMENU sub = platform::CreatePopupMenuHandle();
  EXPECT_TRUE(platform::AppendMenuHandleItem(sub, 32759, u"Left to right"));
  EXPECT_FALSE(platform::AppendMenuHandlePopup(menu, menu, u"self"));
  EXPECT_TRUE(platform::AppendMenuHandlePopup(menu, sub, u"Direction"));
  EXPECT_EQ(platform::CheckMenuHandleItem(menu, 32759, TRUE), 0);
  EXPECT_EQ(platform::CheckMenuHandleItem(menu, 32759, FALSE), 8);
  EXPECT_EQ(platform::CheckMenuHandleItem(menu, 1, TRUE), -1);
  platform::MenuTemplate tmpl;
  ASSERT_TRUE(platform::GetMenuHandleTemplate(menu, &tmpl));
  ASSERT_EQ(tmpl.items.size(), 1u);
  EXPECT_TRUE(tmpl.items[0].popup);
  EXPECT_EQ(tmpl.items[0].text, u"Direction");
  ASSERT_EQ(tmpl.items[0].children.size(), 1u);
  EXPECT_FALSE(tmpl.items[0].children[0].checked);
  // The submenu goes with its menu.
  EXPECT_TRUE(platform::DestroyMenuHandle(menu));
  EXPECT_FALSE(platform::GetMenuHandleTemplate(sub, &tmpl));
}

}  // namespace
