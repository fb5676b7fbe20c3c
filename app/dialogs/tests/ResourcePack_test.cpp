/*
 * Builds a small resource pack in memory and checks that CPDE_ResourceMgrEx finds its entries and
 * turns them into strings, images, menus, toolbars, cursors and dialogs. The helpers below write
 * each binary layout field by field, the fixture stores the results in a PackBuilder under a
 * number and a type, and the tests read them back through a manager that is given the pack's
 * address. Entries have to be added before Build is called, and Build has to run before a manager
 * looks anything up. Expected values in the tests repeat numbers written by the helpers, so a
 * change to one side needs the same change to the other.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QToolBar>

#include <cstring>
#include <tuple>

#include "app/core/image_resources.h"
#include "app/dialogs/controls/CDialogBarEx.h"
#include "app/dialogs/controls/CPDE_Dialog.h"
#include "app/dialogs/controls/CPDE_PageDialog.h"
#include "app/dialogs/controls/CPDE_ResourceMgrEx.h"
#include "app/dialogs/controls/resource_formats.h"
#include "app/dialogs/tests/dialogs_test_support.h"
#include "engine/graphics/CFX_DIBitmap.h"

namespace {

using fvtest::ByteWriter;
using fvtest::Bytes;
using fvtest::PackBuilder;

constexpr uint16_t MF_GRAYED = 0x1;
constexpr uint16_t MF_POPUP = 0x10;
// Marks the last item of a menu level. The classic format stores no item count, so this flag is
// what ends a list.
constexpr uint16_t MF_END = 0x80;

// A classic dialog template: caption "Pack Dialog", Arial 9, a static text
// and an OK button.
Bytes MakeDialogTemplate(uint32_t exStyle = 0) {
  ByteWriter w;
  w.U32(0x80000000u | 0x00C00000u | 0x40);  // popup, caption, DS_SETFONT
  w.U32(exStyle);
  // The item count has to match the array below, because the template has no other end mark.
  w.U16(2);
  w.U16(0);
  w.U16(0);
  w.U16(120);
  w.U16(50);
  w.U16(0);  // no menu
  w.U16(0);  // default class
  w.Text(u"Pack Dialog");
  // Font size and face name belong in the header only because the style above contains DS_SETFONT.
  w.U16(9);
  w.Text(u"Arial");
  struct Item {
    uint16_t id;
    uint16_t atom;
    std::u16string text;
    int16_t x, y;
  } items[] = {{1001, 0x82, u"Name:", 5, 5}, {1, 0x80, u"OK", 60, 30}};
  for (const Item& item : items) {
    // Each item header starts on a four-byte boundary, while the text before it may end on any
    // two-byte one.
    w.Align4();
    w.U32(0x50010000u);
    w.U32(0);
    w.U16(static_cast<uint16_t>(item.x));
    w.U16(static_cast<uint16_t>(item.y));
    w.U16(50);
    w.U16(14);
    w.U16(item.id);
    // 0xFFFF says that a class atom follows in place of a class name spelled out as text.
    w.U16(0xFFFF);
    w.U16(item.atom);
    w.Text(item.text);
    w.U16(0);
  }
  return w.bytes;
}

// A popup item stores flags and text but no id, and its children follow it directly. "File"
// carries MF_END as the only top-level item; the level below it then runs over "Open" and a
// separator (zero flags, zero id, empty text) until "Exit" closes it with its own MF_END.
Bytes MakeClassicMenu() {
  ByteWriter w;
  w.U16(0);
  w.U16(0);
  w.U16(MF_POPUP | MF_END);
  w.Text(u"&File");
  w.U16(0);
  w.U16(100);
  w.Text(u"&Open");
  w.U16(0);
  w.U16(0);
  w.Text(u"");
  w.U16(MF_END | MF_GRAYED);
  w.U16(101);
  w.Text(u"E&xit");
  return w.bytes;
}

Bytes MakeExtendedMenu() {
  ByteWriter w;
  w.U16(1);
  w.U16(4);
  // The first zero is the header's help id; the next three are the type, state and id of "View".
  w.U32(0);
  w.U32(0);
  w.U32(0);
  w.U32(0);
  // 0x01 says that a submenu follows and 0x80 that this is the last item of its level.
  w.U16(0x81);
  w.Text(u"&View");
  w.Align4();
  // An item with a submenu has a help id after its aligned text. The zero after it is already the
  // type of "Zoom".
  w.U32(0);
  w.U32(0);
  w.U32(0x8);  // checked
  w.U32(200);
  w.U16(0x80);
  w.Text(u"Zoom");
  w.Align4();
  return w.bytes;
}

// A 32 x 32 24-bit icon image in red whose top-left pixel is masked out.
Bytes MakeIconImage() {
  Bytes dib = fvtest::MakeDib(32, 32, 24, {}, std::vector<uint32_t>(32 * 32, 0xFF0000));
  dib[8] = 64;  // biHeight counts the mask rows too
  for (int row = 0; row < 32; ++row) {
    // Mask rows run bottom-up; the last one is the image's top row.
    const uint8_t first = row == 31 ? 0x80 : 0x00;
    // One mask bit per pixel makes 32 / 8 = 4 bytes, which is already a full four-byte row without
    // padding. The high bit of the first byte is the leftmost pixel, so 0x80 masks out column 0
    // alone.
    dib.insert(dib.end(), {first, 0, 0, 0});
  }
  return dib;
}

class ResourcePackTest : public ::testing::Test {
 protected:
  // Add takes a number, a Windows resource type and the data. The types are 5 dialog, 6 string
  // block, 4 menu, 9 accelerators, 241 toolbar, 2 bitmap, 14 and 3 icon group and image, 12 and 1
  // cursor group and image. A number is unique only within its type: 600 is both a toolbar and the
  // bitmap with its pictures.
  void SetUp() override {
    pack_.Add(300, 5, MakeDialogTemplate());
    pack_.Add(301, 5, MakeDialogTemplate(0x00400000));  // asks for right-to-left
    pack_.Add(2, 6, fvtest::MakeStringBlock({u"sixteen", u"seventeen", u"eighteen"}));
    pack_.Add(1, 6, fvtest::MakeStringBlock({u"zero", u"one"}));
    pack_.Add(400, 4, MakeClassicMenu());
    pack_.Add(401, 4, MakeExtendedMenu());
    ByteWriter accel;
    // Flag 0x80 in the second entry marks the end of the table. The fourth word of each entry is
    // padding.
    for (auto [flags, key, cmd] : {std::tuple{0x09, int{'O'}, 57601}, std::tuple{0x81, 0x74, 3000}}) {
      accel.U16(static_cast<uint16_t>(flags));
      accel.U16(static_cast<uint16_t>(key));
      accel.U16(static_cast<uint16_t>(cmd));
      accel.U16(0);
    }
    pack_.Add(500, 9, accel.bytes);
    ByteWriter toolbar;
    // Version, image width, image height and item count, followed by the three command ids; id 0
    // stands for a separator.
    for (uint16_t v : {1, 16, 15, 3, 100, 0, 101}) toolbar.U16(v);
    pack_.Add(600, 241, toolbar.bytes);
    // Two 16 x 15 images: light grey (index 2), then white (index 3).
    std::vector<uint32_t> strip(32 * 15);
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 32; ++x) strip[static_cast<size_t>(y * 32 + x)] = x < 16 ? 2 : 3;
    pack_.Add(600, 2, fvtest::MakeDib(32, 15, 4, {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF}, strip));
    ByteWriter iconGroup;
    iconGroup.U16(0);
    iconGroup.U16(1);
    iconGroup.U16(2);
    // The group lists images 1 and 2, but only number 2 is stored as type 3, so icon 700 has to
    // load from the 32-pixel image alone.
    for (auto [size, id] : {std::pair{16, 1}, std::pair{32, 2}}) {
      iconGroup.U8(static_cast<uint8_t>(size));
      iconGroup.U8(static_cast<uint8_t>(size));
      iconGroup.U8(0);
      iconGroup.U8(0);
      iconGroup.U16(1);
      iconGroup.U16(24);
      iconGroup.U32(100);
      iconGroup.U16(static_cast<uint16_t>(id));
    }
    pack_.Add(700, 14, iconGroup.bytes);
    pack_.Add(2, 3, MakeIconImage());
    ByteWriter cursorGroup;
    cursorGroup.U16(0);
    cursorGroup.U16(2);
    cursorGroup.U16(1);
    cursorGroup.U16(32);
    // The height is 64 for a 32-pixel cursor because it counts the mask rows as well, as biHeight
    // does in the image.
    cursorGroup.U16(64);
    cursorGroup.U16(1);
    cursorGroup.U16(24);
    cursorGroup.U32(100);
    cursorGroup.U16(5);
    pack_.Add(800, 12, cursorGroup.bytes);
    ByteWriter cursor;
    // A cursor image begins with its hot spot, x then y, ahead of the bitmap header.
    cursor.U16(3);
    cursor.U16(4);
    const Bytes image = MakeIconImage();
    cursor.bytes.insert(cursor.bytes.end(), image.begin(), image.end());
    pack_.Add(5, 1, cursor.bytes);
    pack_.AddEmpty(900, 10);
    pack_.Build();
  }

  PackBuilder pack_;
};

TEST_F(ResourcePackTest, FindsEntriesAndHandsOutBuffers) {
  CPDE_ResourceMgrEx mgr(&pack_);
  // The index starts with the type-1 cursor image.
  EXPECT_EQ(mgr.FindResource(MAKEINTRESOURCE(5), 1), 1);
  // Zero is the answer for "not found": no cursor has number 6, 300 exists as type 5 but not as
  // type 6, and no entry has a text name.
  EXPECT_EQ(mgr.FindResource(MAKEINTRESOURCE(6), 1), 0);
  EXPECT_EQ(mgr.FindResource(MAKEINTRESOURCE(300), 6), 0);
  EXPECT_EQ(mgr.FindResource(u"TEXTNAME", 5), 0);
  EXPECT_EQ(mgr.LoadResource(0), nullptr);
  EXPECT_EQ(mgr.FreeResource(nullptr), 0);

  const int number = mgr.FindResource(MAKEINTRESOURCE(400), 4);
  ASSERT_GT(number, 0);
  void* buffer = mgr.LoadResource(number);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(mgr.LockResource(buffer), buffer);
  EXPECT_EQ(mgr.SizeofResource(number), MakeClassicMenu().size());
  EXPECT_EQ(std::memcmp(buffer, MakeClassicMenu().data(), MakeClassicMenu().size()), 0);
  EXPECT_EQ(mgr.FreeResource(buffer), 1);

  // An empty entry counts as missing.
  resfmt::Bytes bytes;
  EXPECT_FALSE(mgr.Load(MAKEINTRESOURCE(900), 10, &bytes));

  std::vector<UINT> names;
  // Every entry of the type is reported, whatever the callback answers.
  mgr.EnumResourceNames(5, [](UINT, UINT name, PDE_Value user) -> BOOL {
    // The vector travels as an integer in the user value, because a plain callback cannot capture
    // anything.
    reinterpret_cast<std::vector<UINT>*>(user)->push_back(name);
    return FALSE;
  }, reinterpret_cast<PDE_Value>(&names));
  EXPECT_EQ(names, (std::vector<UINT>{300, 301}));
}

TEST(ResourcePack, TypeInTwoRunsKeepsTheLaterRunAndBadOffsetsAreRefused) {
  PackBuilder pack;
  pack.Add(1, 6, fvtest::MakeStringBlock({u"early"}));
  pack.Add(7, 5, {1, 2, 3});
  pack.Add(1, 6, fvtest::MakeStringBlock({u"late"}));
  // Keeping the order leaves the dialog entry between the two string entries, which is what splits
  // type 6 into two runs.
  pack.Build(/*keepOrder=*/true);
  CPDE_ResourceMgrEx mgr(&pack);
  CFX_WideString text;
  EXPECT_EQ(mgr.LoadString(text, 0u), u"late");
  // Entry numbers count from 1, so the late block, added third, is number 3.
  EXPECT_EQ(mgr.FindResource(MAKEINTRESOURCE(1), 6), 3);

  // An entry that points past the data block is refused, not read.
  struct Truncated : PackBuilder {
    // Only the reported length shrinks to 4 bytes; the text "far" alone takes 6, so its block must
    // reach past the end.
    uint64_t GetDataLength() override { return 4; }
  } truncated;
  truncated.Add(1, 6, fvtest::MakeStringBlock({u"far"}));
  truncated.Build();
  CPDE_ResourceMgrEx cut(&truncated);
  EXPECT_TRUE(cut.LoadString(text, 0u).IsEmpty());
}

TEST_F(ResourcePackTest, StringsComeFromTheirBlock) {
  CPDE_ResourceMgrEx mgr(&pack_);
  CFX_WideString text;
  // Sixteen strings share a block, and blocks count from 1. Id 17 gives block 17 / 16 + 1 = 2 and
  // slot 1, "seventeen"; id 20 lands in slot 4 of the same block, which holds no text.
  EXPECT_EQ(mgr.LoadString(text, 17u), u"seventeen");
  EXPECT_EQ(mgr.LoadString(text, 16u), u"sixteen");
  EXPECT_EQ(mgr.LoadString(text, 1u), u"one");
  EXPECT_TRUE(mgr.LoadString(text, 20u).IsEmpty());
  EXPECT_TRUE(mgr.LoadString(text, 40u).IsEmpty());  // block 3 is missing
}

TEST(ResourceFormats, BitmapPixelsFollowHeaderAndColourTable) {
  const std::vector<uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF};
  const std::vector<uint32_t> pixels = {0, 1, 2, 1};
  // A colour count of zero means a full table: 256 entries of 4 bytes for 8-bit pixels. With the
  // count filled in, only the three used entries lie between header and pixels.
  EXPECT_EQ(resfmt::DibPixelOffset(fvtest::MakeDib(2, 2, 8, palette, pixels, true)), 40 + 256 * 4);
  EXPECT_EQ(resfmt::DibPixelOffset(fvtest::MakeDib(2, 2, 8, palette, pixels, false)), 40 + 3 * 4);
  EXPECT_EQ(resfmt::DibPixelOffset(fvtest::MakeDib(2, 2, 24, {}, {1, 2, 3, 4})), 40);

  for (bool clrUsedZero : {true, false}) {
    const QImage image = resfmt::DibToImage(fvtest::MakeDib(2, 2, 8, palette, pixels, clrUsedZero));
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));  // the top row comes first
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(0, 1), qRgb(0, 0, 255));
  }
  const QImage rgb = resfmt::DibToImage(fvtest::MakeDib(2, 1, 24, {}, {0x123456, 0xABCDEF}));
  EXPECT_EQ(rgb.pixel(1, 0), qRgb(0xAB, 0xCD, 0xEF));

  // Damaged bitmaps give nothing.
  Bytes cut = fvtest::MakeDib(4, 4, 24, {}, std::vector<uint32_t>(16, 0));
  // Four rows of 12 bytes need 48 bytes of pixels, and one is now gone.
  cut.resize(cut.size() - 1);
  EXPECT_TRUE(resfmt::DibToImage(cut).isNull());
  Bytes huge = fvtest::MakeDib(1, 1, 24, {}, {0});
  // Bytes 4 to 7 hold the width, lowest byte first, which becomes 0x7FFFFFFF. Multiplied by 24
  // bits per pixel it no longer fits in 32 bits.
  huge[4] = 0xFF;
  huge[5] = 0xFF;
  huge[6] = 0xFF;
  huge[7] = 0x7F;
  EXPECT_TRUE(resfmt::DibToImage(huge).isNull());
}

TEST_F(ResourcePackTest, ToolbarSizesAndColoursFollowThePalette) {
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Button, QColor(10, 20, 30));
  QApplication::setPalette(palette);
  CPDE_ResourceMgrEx mgr(&pack_);
  resfmt::ToolBarResource res;
  QImage strip;
  ASSERT_TRUE(mgr.LoadToolBarResource(MAKEINTRESOURCE(600), &res, &strip));
  EXPECT_EQ(res.commandIds, (std::vector<UINT>{100, 0, 101}));
  // This pixel is stored as light grey 0xC0C0C0 and replaced by the button colour on loading, so
  // the palette has to be set before the strip is loaded.
  EXPECT_EQ(strip.pixel(0, 0), qRgb(10, 20, 30));

  QToolBar toolbar;
  ASSERT_TRUE(mgr.LoadToolBar(&toolbar, 600u));
  EXPECT_EQ(toolbar.iconSize(), QSize(16, 15));
  // The button is 7 pixels larger than its image each way: 16 + 7 by 15 + 7.
  EXPECT_EQ(toolbar.property("fvButtonSize").toSize(), QSize(23, 22));
  const QList<QAction*> actions = toolbar.actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[0]->data().toUInt(), 100u);
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(actions[2]->data().toUInt(), 101u);
  // The second button shows the second image of the strip.
  const QImage second = actions[2]->icon().pixmap(QSize(16, 15)).toImage();
  // The separator uses up no image, and the stored white comes out as the palette's light colour.
  EXPECT_EQ(second.pixel(0, 0), QApplication::palette().color(QPalette::Light).rgb());
}

TEST_F(ResourcePackTest, MenusAcceleratorsIconsAndCursors) {
  CPDE_ResourceMgrEx mgr(&pack_);
  platform::MenuTemplate menu;
  ASSERT_TRUE(mgr.LoadMenu(400u, &menu));
  ASSERT_EQ(menu.items.size(), 1u);
  const platform::MenuItemTemplate& file = menu.items[0];
  EXPECT_TRUE(file.popup);
  EXPECT_EQ(file.text, u"&File");
  ASSERT_EQ(file.children.size(), 3u);
  EXPECT_EQ(file.children[0].id, 100u);
  EXPECT_TRUE(file.children[1].separator);
  EXPECT_TRUE(file.children[2].grayed);

  // The same template object is filled again; a single top-level item shows that the first menu
  // was replaced, not extended.
  ASSERT_TRUE(mgr.LoadMenu(401u, &menu));
  ASSERT_EQ(menu.items.size(), 1u);
  EXPECT_EQ(menu.items[0].text, u"&View");
  ASSERT_EQ(menu.items[0].children.size(), 1u);
  EXPECT_EQ(menu.items[0].children[0].id, 200u);
  EXPECT_TRUE(menu.items[0].children[0].checked);

  std::vector<PDE_Accel> accels;
  ASSERT_TRUE(mgr.LoadAccelerators(500u, &accels));
  ASSERT_EQ(accels.size(), 2u);
  EXPECT_EQ(accels[0].fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ(accels[0].key, 'O');
  EXPECT_EQ(accels[1].cmd, 3000);

  const QIcon icon = mgr.LoadIcon(700u);
  ASSERT_FALSE(icon.isNull());
  const QImage picture = icon.pixmap(QSize(32, 32)).toImage();
  EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
  EXPECT_EQ(picture.pixel(1, 0), qRgb(255, 0, 0));

  const QCursor cursor = mgr.LoadCursor(800u);
  EXPECT_EQ(cursor.hotSpot(), QPoint(3, 4));
  // The mask half of the 64 stored rows must not show up in the picture.
  EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
}

TEST_F(ResourcePackTest, DialogTemplateFromThePackOpens) {
  fvtest::RecordingHost host;
  CPDE_Dialog dialog(300u, nullptr, &host, &pack_, "Quillon", TRUE, TRUE, TRUE);
  ASSERT_NE(dialog.GetTemplateMemory(), nullptr);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.GetWindowText(), u"Pack Dialog");
  EXPECT_EQ(dialog.GetDlgItemText(1001), u"Name:");
  EXPECT_EQ(dialog.GetDlgItemClass(1), u"Button");
  EXPECT_EQ(dialog.GetDlgItemText(1), u"OK");
  // The item's position is stored in dialog units, so the expected point goes through the same
  // mapping. The 1 by 1 size is only filler.
  EXPECT_EQ(dialog.GetDlgItemRect(1).topLeft(), dialog.MapDialogRect(QRect(60, 30, 1, 1)).topLeft());
  // Checked before the next dialogs are made, since they are given the same host and could add
  // steps of their own.
  EXPECT_EQ(host.steps, (std::vector<std::string>{"scrollbars", "theme",
                                                   "translate items Quillon 300 with pack"}));
  // The template asks for right-to-left layout itself.
  CPDE_Dialog mirrored(301u, nullptr, &host, &pack_, "Quillon", FALSE, FALSE, FALSE);
  ASSERT_TRUE(mirrored.Create());
  EXPECT_TRUE(mirrored.IsLayoutRtl());
  // A template the pack lacks falls back to the program's resources.
  CPDE_Dialog fallback(2193u, nullptr, &host, &pack_, "Quillon", FALSE, FALSE, FALSE);
  // Null template memory tells that nothing came from the pack, although the dialog does have a
  // template.
  EXPECT_EQ(fallback.GetTemplateMemory(), nullptr);
  EXPECT_EQ(fallback.GetTemplate().caption, u"URL Edit");

  QWidget parent;
  // A page built from the pack has its window at once and keeps no template
  // memory; its texts still come through the pack, now and on demand.
  fvtest::RecordingHost pageHost;
  CPDE_PageDialog page(300u, &parent, &pageHost, &pack_, "", FALSE, FALSE, TRUE);
  EXPECT_EQ(page.parentWidget(), &parent);
  EXPECT_EQ(page.GetTemplateMemory(), nullptr);
  EXPECT_EQ(page.GetDlgItemText(1001), u"Name:");
  page.ApplyLanguage();
  // The empty name leaves two spaces in the text. The first step comes from construction and the
  // second from ApplyLanguage.
  EXPECT_EQ(pageHost.steps, (std::vector<std::string>{"translate items  300 with pack",
                                                       "translate items  300 with pack"}));

  CDialogBarEx bar;
  CPDE_ResourceMgrEx mgr(&pack_);
  EXPECT_TRUE(mgr.CreateDialogBar(&bar, &parent, 300u, 0x1234, 77));
  EXPECT_EQ(bar.parentWidget(), &parent);
  EXPECT_EQ(bar.GetBarId(), 77u);
  EXPECT_EQ(bar.GetDlgItemText(1), u"OK");
  EXPECT_FALSE(bar.GetDefaultSize().isEmpty());
}

// The host's image loader: a module that hands over a pack gets its images
// from the pack's bitmaps; a source without a pack and a missing id give
// nothing.
TEST(ResourcePack, HostImageLoaderReadsPackBitmaps) {
  // The reader has to be registered before LoadSourceImage is called, as the pack is read through
  // this function.
  SetPackImageReader(&CPDE_ResourceMgrEx::LoadPackImage);
  PackBuilder pack;
  pack.Add(700, 2, fvtest::MakeDib(2, 1, 24, {}, {0x123456, 0xABCDEF}));
  pack.Build();
  std::unique_ptr<CFX_DIBitmap> pBitmap = LoadSourceImage(&pack, 700);
  ASSERT_TRUE(pBitmap);
  EXPECT_EQ(pBitmap->GetWidth(), 2);
  EXPECT_EQ(pBitmap->GetHeight(), 1);
  // The top byte is the alpha value: a 24-bit bitmap comes out fully opaque.
  EXPECT_EQ(pBitmap->GetPixel(1, 0), 0xFFABCDEFu);
  EXPECT_FALSE(LoadSourceImage(&pack, 701));
  struct NoPack : IPDE_ResourceSource {} plain;
  EXPECT_FALSE(LoadSourceImage(&plain, 700));
}

}  // namespace
