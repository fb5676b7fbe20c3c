#include <gtest/gtest.h>

#include "platform/ui/ResourceModule.h"
#include "platform/ui/window_styles.h"

namespace platform {
namespace {

const char kFixture[] = R"(<?xml version="1.0"?>
<resources section="Fixture_DLL">
  <string id="7" text="Line one\nLine two\tend \\n"/>
  <menu id="129">
    <popup text="&amp;Edit">
      <item id="100" text="&amp;Undo\tCtrl+Z" grayed="1"/>
      <separator/>
      <popup text="More"><item id="101" text="Deep" checked="1"/></popup>
    </popup>
  </menu>
  <dialog id="300" caption="Options" cx="200" cy="100" style="WS_CHILD">
    <control id="-1" class="Static" text="Name:" x="5" y="5" cx="40" cy="8"/>
    <control id="1000" class="Button" text="Check" x="5" y="20" cx="60" cy="10"
             style="BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP"/>
    <control id="1001" class="Edit" x="5" y="35" cx="60" cy="12" style="0x2080"/>
  </dialog>
</resources>)";

TEST(ResourceModuleTest, ParsesStringsMenusAndDialogs) {
  QString error;
  auto module = ResourceModule::Parse(QByteArray(kFixture), QString(), &error);
  ASSERT_TRUE(module) << error.toStdString();
  EXPECT_EQ(module->GetSection(), "Fixture_DLL");
  EXPECT_EQ(module->GetString(7), u"Line one\nLine two\tend \\n");
  CFX_WideString text;
  EXPECT_FALSE(module->LoadString(8, &text));

  const MenuTemplate* menu = module->GetMenu(129);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items.size(), 1u);
  const MenuItemTemplate& edit = menu->items[0];
  EXPECT_TRUE(edit.popup);
  ASSERT_EQ(edit.children.size(), 3u);
  EXPECT_EQ(edit.children[0].id, 100u);
  EXPECT_EQ(edit.children[0].text, u"&Undo\tCtrl+Z");
  EXPECT_TRUE(edit.children[0].grayed);
  EXPECT_TRUE(edit.children[1].separator);
  EXPECT_TRUE(edit.children[2].children[0].checked);

  const DialogTemplate* dialog = module->GetDialog(300);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->caption, u"Options");
  EXPECT_EQ(dialog->cx, 200);
  EXPECT_EQ(dialog->pointSize, 8);
  ASSERT_EQ(dialog->items.size(), 3u);
  EXPECT_EQ(dialog->items[0].id, 0xFFFFu);  // IDC_STATIC
  EXPECT_EQ(dialog->items[1].style, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP);
  EXPECT_EQ(dialog->items[2].style, ES_NUMBER | ES_AUTOHSCROLL);
  EXPECT_EQ(dialog->items[2].className, u"Edit");
  EXPECT_EQ(module->GetDialog(301), nullptr);
}

TEST(ResourceModuleTest, RejectsMalformedFiles) {
  const char* bad[] = {
      "<resources><string id=\"1\" text=\"x\"></resources>",           // not well formed
      "<strings/>",                                                    // wrong root
      "<resources><string id=\"abc\" text=\"x\"/></resources>",        // bad id
      "<resources><string id=\"70000\" text=\"x\"/></resources>",      // id out of range
      "<resources><dialog id=\"1\" cx=\"1\" cy=\"1\"><control id=\"1\" class=\"Edit\" "
      "x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" style=\"WS_BOGUS\"/></dialog></resources>",
      "<resources><dialog id=\"1\" cx=\"1\"/></resources>",             // no cy
      "<resources><widget id=\"1\"/></resources>",                     // unknown element
      "<resources><toolbar id=\"1\"><button/></toolbar></resources>",      // button without id
      "<resources><toolbar id=\"1\" width=\"0\"/></resources>",           // no image size
      "<resources><toolbar id=\"1\"><item id=\"2\"/></toolbar></resources>",  // unknown item
  };
  for (const char* xml : bad) {
    QString error;
    EXPECT_EQ(ResourceModule::Parse(QByteArray(xml), QString(), &error), nullptr) << xml;
    EXPECT_FALSE(error.isEmpty()) << xml;
  }
}

TEST(ResourceModuleTest, ToolbarResourcesKeepTheirOrderAndBinaryForm) {
  auto module = ResourceModule::Parse(
      "<resources><toolbar id=\"599\" width=\"24\" height=\"24\"><button id=\"57601\"/>"
      "<separator/><button id=\"3253\"/></toolbar></resources>",
      QString());
  ASSERT_NE(module, nullptr);
  const ToolbarTemplate* toolbar = module->GetToolbar(599);
  ASSERT_NE(toolbar, nullptr);
  EXPECT_EQ(toolbar->commands, (std::vector<UINT>{57601, 0, 3253}));
  EXPECT_EQ(module->GetToolbar(600), nullptr);
  // Words: version 1, 24, 24, count 3, then 57601 (0xE101), 0, 3253 (0x0CB5).
  EXPECT_EQ(ToolbarResourceBytes(*toolbar),
            (std::vector<uint8_t>{1, 0, 24, 0, 24, 0, 3, 0, 0x01, 0xE1, 0, 0, 0xB5, 0x0C}));
}

TEST(ResourceModuleTest, RefusesMenusNestedBeyondTheLimit) {
  QByteArray xml = "<resources><menu id=\"1\">";
  for (int i = 0; i < 40; ++i) xml += "<popup text=\"p\">";
  for (int i = 0; i < 40; ++i) xml += "</popup>";
  xml += "</menu></resources>";
  EXPECT_EQ(ResourceModule::Parse(xml, QString()), nullptr);
}

TEST(ResourceModuleTest, CompiledInSectionServesStringsImagesAndCursors) {
  ResourceModule* module = ResourceModule::Find("Sample");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(LoadResString("Sample", 101), u"Cannot open file:");
  EXPECT_EQ(LoadResString("Sample", 102), u"Name:\tvalue");
  EXPECT_TRUE(LoadResString("Sample", 999).IsEmpty());
  const QImage image = module->LoadImage(200);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(16, 16));
  EXPECT_TRUE(module->LoadImage(201).isNull());
  const QCursor cursor = module->LoadCursor(3);
  EXPECT_EQ(cursor.hotSpot(), QPoint(4, 2));
  ASSERT_NE(module->GetDialog(130), nullptr);
  // Unknown or odd section names find nothing.
  EXPECT_EQ(ResourceModule::Find("NoSuchSection"), nullptr);
  EXPECT_EQ(ResourceModule::Find("../Sample"), nullptr);
}

TEST(ResourceModuleTest, RegisteredModuleTakesThePlaceOfTheBuiltInOne) {
  auto module = ResourceModule::Parse(
      QByteArray("<resources section=\"Sample\"><string id=\"101\" text=\"Other\"/></resources>"),
      QString());
  ASSERT_TRUE(module);
  ResourceModule::RegisterModule("Sample", std::move(module));
  EXPECT_EQ(LoadResString("Sample", 101), u"Other");
  ResourceModule::RegisterModule("Sample", nullptr);
  EXPECT_EQ(LoadResString("Sample", 101), u"Cannot open file:");
}

TEST(WindowStylesTest, StyleTextsParse) {
  bool ok = false;
  EXPECT_EQ(ParseStyleText("BS_AUTORADIOBUTTON|WS_GROUP | WS_TABSTOP", &ok),
            BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
  EXPECT_TRUE(ok);
  EXPECT_EQ(ParseStyleText("0x10 | 4", &ok), 0x14u);
  EXPECT_EQ(ParseStyleText("WS_TABSTOP | WS_GROUP | NOT WS_TABSTOP", &ok), WS_GROUP);
  EXPECT_EQ(ParseStyleText("", &ok), 0u);
  EXPECT_TRUE(ok);
  EXPECT_EQ(ParseStyleText("WS_GROUP | XX_UNKNOWN", &ok), WS_GROUP);
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace platform
