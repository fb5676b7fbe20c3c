/*
 * Checks that dialog and menu texts, control places and cached images come out as expected through
 * the application object. The fixture sets up the registry names and the host application, and a
 * test that wants a language writes an enciphered XML file and loads it. The tests then build
 * dialogs or menus from templates, pass them to the translate calls and read the resulting widgets
 * back. The language document, the DPI provider and the host pointer are shared beyond one test,
 * so each is put back before the next one starts.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

#include <memory>

#include "api/IPDE_ResourceSource.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/core/tests/core_test_env.h"
#include "app/core/ui_translation.h"
#include "app/dialogs/controls/CFX_ResourceMgr.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/DpiProvider.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/menu_functions.h"
#include "platform/ui/menu_handles.h"
#include "platform/ui/qt_string.h"

namespace {

// Control 3 has no height on purpose, for the case where only the text may change. In menu 500 a
// plain id names a command, while "|1|3" names the popup at position 3 inside the popup at
// position 1. Menu 128 uses a popup's own text as its key. The \\t reaches the XML as a backslash
// and a t, and the menu test expects a real tab from it.
const char kLanguageXml[] =
    "<Lang><Quillon>"
    "<Dialogs><d id=\"77\" text=\"Boite\">"
    "<c id=\"1\" text=\"OK\" left=\"10\" top=\"20\" width=\"75\" height=\"23\"/>"
    "<c id=\"2\" text=\"Annuler\" left=\"0\" top=\"0\" width=\"50\" height=\"20\"/>"
    "<c id=\"3\" text=\"Aide\" left=\"5\" top=\"5\" width=\"50\"/>"
    "</d></Dialogs>"
    "<Menus>"
    "<m id=\"500\"><i id=\"|0\" text=\"&amp;Fichier\"/><i id=\"|1\" text=\"&amp;Affichage\"/>"
    "<i id=\"101\" text=\"Ouvrir\\tCtrl+O\"/><i id=\"|1|3\" text=\"Zoom\"/>"
    "<i id=\"102\" text=\"Plus grand\"/></m>"
    "<m id=\"128\"><i id=\"&amp;File\" text=\"&amp;Fichier\"/></m>"
    "</Menus></Quillon></Lang>";

// 144 is one and a half times 96, so scaled odd sizes end in a half and show how the code rounds.
class Dpi144 : public platform::DpiProvider {
 public:
  int GetLogicalDpi() const override { return 144; }
};

platform::MenuItemTemplate Item(UINT id, const char16_t* text) {
  platform::MenuItemTemplate item;
  item.id = id;
  item.text = text;
  return item;
}

// The id is left unset, since popups are looked up by position or by text and not by command id.
platform::MenuItemTemplate Popup(const char16_t* text, std::vector<platform::MenuItemTemplate> children) {
  platform::MenuItemTemplate item;
  item.popup = true;
  item.text = text;
  item.children = std::move(children);
  return item;
}

platform::MenuItemTemplate Separator() {
  platform::MenuItemTemplate item;
  item.separator = true;
  return item;
}

// Two popups; the second holds a command, two separators and a popup at
// position 3.
platform::MenuTemplate SampleMenu() {
  platform::MenuTemplate menu;
  menu.id = 500;
  menu.items = {Popup(u"&File", {Item(101, u"&Open\tCtrl+O")}),
                Popup(u"&View", {Item(103, u"Rulers"), Separator(), Separator(),
                                 Popup(u"&Zoom", {Item(102, u"Zoom In")})})};
  return menu;
}

class UiTranslation : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAppRegistryNames(u"Corvalis", u"Folivane");
    app_ = std::make_unique<CPE_AppImpl>(std::make_unique<IReader_UIMgr>());
    SetHostApp(app_.get());
  }
  // The host pointer is cleared before the application is destroyed, so nothing can reach a dead
  // object through it. The language document goes first, or the next test, which may expect no
  // language, would start with French texts.
  void TearDown() override {
    ReleaseLanguageDocument();
    platform::SetDpiProvider(nullptr);
    SetHostApp(nullptr);
    app_.reset();
  }
  // The file and the language setting must both be in place before InitLanguage, which has to find
  // them. Once loaded, the document stays until TearDown.
  void LoadFrench() {
    fvtest::WriteEncipheredFile(env_.ProgramDir() + "/lang/fr_fr/lang_fr_fr.xml", kLanguageXml,
                                "Orbelk7Qaxun");
    app_->GetRegistryManager()->WriteString(u"CmnSettings\\Lan", u"lang_id", u"13d");
    InitLanguage();
    ASSERT_NE(GetLanguageDocument(), nullptr);
  }
  static std::string Text(QAction* pAction) { return pAction->text().toStdString(); }

  fvtest::CoreTestEnv env_;
  std::unique_ptr<CPE_AppImpl> app_;
};

}  // namespace

// An entry is text, left, top, width and height, separated by "|||". A missing or empty piece
// gives -1, meaning not set. Zero is a valid left or top but not a valid width, and a negative
// left counts as not set: "OK|||-3|||20|||0|||23|||" gives -1, 20, -1, 23.
TEST(DialogEntries, PiecesParseAsTextAndPlace) {
  struct Case {
    const char16_t* entry;
    const char16_t* text;
    int left, top, width, height;
  } cases[] = {
      {u"OK", u"OK", -1, -1, -1, -1},
      {u"OK|||10|||20|||75|||23|||", u"OK", 10, 20, 75, 23},
      {u"OK|||0|||0|||75|||23|||", u"OK", 0, 0, 75, 23},
      {u"OK|||-3|||20|||0|||23|||", u"OK", -1, 20, -1, 23},
      {u"|||10|||20|||||||||", u"", 10, 20, -1, -1},
  };
  for (const Case& c : cases) {
    const platform::DialogItemTranslation entry = ParseDialogEntry(c.entry);
    EXPECT_EQ(entry.text, c.text);
    EXPECT_EQ(entry.left, c.left);
    EXPECT_EQ(entry.top, c.top);
    EXPECT_EQ(entry.width, c.width);
    EXPECT_EQ(entry.height, c.height);
  }
}

TEST_F(UiTranslation, DialogControlsAreMovedAndNamedAtTheScreensDpi) {
  LoadFrench();
  // Static because the provider is kept by pointer until TearDown resets it, which happens after
  // the test body and its locals are gone.
  static Dpi144 dpi;
  platform::SetDpiProvider(&dpi);
  platform::DialogTemplate dialogTemplate;
  dialogTemplate.id = 77;
  dialogTemplate.caption = u"Box";
  dialogTemplate.cx = 200;
  dialogTemplate.cy = 100;
  for (UINT id : {1u, 2u, 3u}) {
    platform::DialogItemTemplate item;
    item.id = id;
    item.className = u"Button";
    item.text = u"Text";
    item.x = 100;
    item.y = 50;
    item.cx = 40;
    item.cy = 14;
    dialogTemplate.items.push_back(item);
  }
  platform::CDialog dialog(dialogTemplate);
  ASSERT_TRUE(dialog.Create());
  // Taken before translating, because controls 2 and 3 are checked against the place the template
  // gave them and not against fixed numbers.
  const QRect thirdBefore = dialog.GetDlgItem(3)->geometry();
  const QPoint secondPos = dialog.GetDlgItem(2)->pos();
  app_->TranslateDialog(dialog.GetSafeHwnd(), "Quillon", 77);

  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Boite"));
  QWidget* pOk = dialog.GetDlgItem(1);
  // The file's 10, 20, 75, 23 times 1.5 are 15, 30, 112.5 and 34.5, and the halves are cut off.
  EXPECT_EQ(pOk->geometry(), QRect(15, 30, 112, 34));
  EXPECT_EQ(dialog.GetDlgItemText(1), u"OK");
  // Left and top 0: only sized.
  EXPECT_EQ(dialog.GetDlgItem(2)->pos(), secondPos);
  EXPECT_EQ(dialog.GetDlgItem(2)->size(), QSize(75, 30));
  // No height: only the text.
  EXPECT_EQ(dialog.GetDlgItem(3)->geometry(), thirdBefore);
  EXPECT_EQ(dialog.GetDlgItemText(3), u"Aide");
}

// A provider stands for a dialog that comes from a pack. Without a language file, its presence
// decides whether the template's texts are put back or the current ones stay.
TEST_F(UiTranslation, WithoutALanguageFileAPacksDialogGetsItsTemplateTextsBack) {
  platform::DialogTemplate dialogTemplate;
  dialogTemplate.id = 77;
  dialogTemplate.caption = u"Box";
  dialogTemplate.cx = 200;
  dialogTemplate.cy = 100;
  for (UINT id : {1u, 2u}) {
    platform::DialogItemTemplate item;
    item.id = id;
    item.className = id == 1 ? u"Button" : u"Static";
    item.text = id == 1 ? u"Apply" : u"";  // 2: a title that is no text
    item.cx = 40;
    item.cy = 14;
    dialogTemplate.items.push_back(item);
  }
  CFX_ResourceMgr pack;
  struct Case {
    bool language;
    CFX_ResourceMgr* provider;
    const char16_t* caption;
    const char16_t* first;
    const char16_t* second;
  } cases[] = {
      {false, &pack, u"Box", u"Apply", u"Label"},          // reset from the template
      {false, nullptr, u"Changed", u"Changed", u"Label"},  // left as it is
      {true, &pack, u"Boite", u"OK", u"Annuler"},          // the language file's texts
  };
  // The case with a language has to be last, as the loaded document would also serve the cases
  // after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(CFX_WideString(c.caption).UTF8Encode().c_str());
    if (c.language)
      LoadFrench();
    platform::CDialog dialog(dialogTemplate);
    ASSERT_TRUE(dialog.Create());
    // These texts differ from both the template's and the language file's, so each outcome can be
    // told apart. Control 2 has an empty template text, so a reset must leave "Label" alone.
    dialog.SetWindowText(u"Changed");
    dialog.SetDlgItemText(1, u"Changed");
    dialog.SetDlgItemText(2, u"Label");
    app_->TranslateDialogItems(dialog.GetSafeHwnd(), "Quillon", 77, c.provider);
    EXPECT_EQ(platform::FromQString(dialog.windowTitle()), CFX_WideString(c.caption));
    EXPECT_EQ(dialog.GetDlgItemText(1), CFX_WideString(c.first));
    EXPECT_EQ(dialog.GetDlgItemText(2), CFX_WideString(c.second));
  }
}

TEST_F(UiTranslation, MenuItemsAreKeyedByIdAndPopupsByPosition) {
  LoadFrench();
  QMenu menu;
  platform::FillMenu(&menu, SampleMenu().items);
  app_->TranslateMenu(1, nullptr, "Quillon", platform::HMenuFromQMenu(&menu), 500);
  const QList<QAction*> top = menu.actions();
  EXPECT_EQ(Text(top[0]), "&Fichier");
  EXPECT_EQ(Text(top[1]), "&Affichage");
  EXPECT_EQ(Text(top[0]->menu()->actions()[0]), "Ouvrir\tCtrl+O");
  // Separators take up positions too: Rulers is 0, the separators are 1 and 2, and Zoom is 3,
  // which matches the key "|1|3".
  QAction* pZoom = top[1]->menu()->actions()[3];
  EXPECT_EQ(Text(pZoom), "Zoom");
  EXPECT_EQ(Text(pZoom->menu()->actions()[0]), "Plus grand");
  EXPECT_EQ(Text(top[1]->menu()->actions()[0]), "Rulers");  // no entry: kept

  // In menu 128 a popup is found by its text.
  QMenu frame;
  platform::FillMenu(&frame, SampleMenu().items);
  app_->TranslateMenu(1, nullptr, "Quillon", platform::HMenuFromQMenu(&frame), 128);
  EXPECT_EQ(Text(frame.actions()[0]), "&Fichier");
  EXPECT_EQ(Text(frame.actions()[1]), "&View");
}

TEST_F(UiTranslation, WithoutALanguageFileMenusGetTheirBuiltInTextsBack) {
  const char xml[] =
      "<resources section=\"Menus_DLL\"><menu id=\"500\">"
      "<popup text=\"&amp;File\"><item id=\"101\" text=\"&amp;Open\\tCtrl+O\"/></popup>"
      "<popup text=\"&amp;View\"><item id=\"103\" text=\"Rulers\"/></popup>"
      "</menu></resources>";
  // The built-in texts are read from the module registered under the name passed to TranslateMenu,
  // so it must be registered before that call.
  platform::ResourceModule::RegisterModule(
      "Menus_DLL", platform::ResourceModule::Parse(QByteArray(xml), QString()));
  QMenu menu;
  platform::FillMenu(&menu, SampleMenu().items);
  menu.actions()[0]->setText(QStringLiteral("changed"));
  menu.actions()[1]->menu()->actions()[0]->setText(QStringLiteral("changed"));
  app_->TranslateMenu(0, nullptr, "Menus_DLL", platform::HMenuFromQMenu(&menu), 500);
  EXPECT_EQ(Text(menu.actions()[0]), "&File");
  EXPECT_EQ(Text(menu.actions()[1]->menu()->actions()[0]), "Rulers");
  // TearDown does not undo this registration, so it is taken back here to keep the module away
  // from other tests.
  platform::ResourceModule::RegisterModule("Menus_DLL", nullptr);
}

TEST_F(UiTranslation, CachedImagesAreDecodedOnceAndBitmapsAreFreshCopies) {
  EXPECT_EQ(app_->LoadCachedImage(nullptr, 0), nullptr);
  // A lookup by id does not load anything, so it finds nothing until LoadCachedImage has run.
  EXPECT_EQ(app_->GetCachedImage(548), nullptr);
  CFX_DIBitmap* pFirst = app_->LoadCachedImage(nullptr, 548);
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(app_->LoadCachedImage(nullptr, 548), pFirst);
  EXPECT_EQ(app_->GetCachedImage(548), pFirst);
  // The caller owns what LoadImageAsBitmap returns and must delete it, whereas the pointer from
  // LoadCachedImage stays with the cache and must not be deleted.
  std::unique_ptr<CFX_DIBitmap> pOwn1(app_->LoadImageAsBitmap(nullptr, 548));
  std::unique_ptr<CFX_DIBitmap> pOwn2(app_->LoadImageAsBitmap(nullptr, 548));
  ASSERT_NE(pOwn1, nullptr);
  EXPECT_NE(pOwn1.get(), pOwn2.get());
  EXPECT_NE(pOwn1.get(), pFirst);
  EXPECT_EQ(pOwn1->GetWidth(), pFirst->GetWidth());
  EXPECT_EQ(app_->LoadImageAsBitmap(nullptr, 0), nullptr);
  EXPECT_EQ(app_->CloseActivePopupMenu(), 0);
}

// A module's image of the same id as one of the program's is its own, and a
// lookup by id alone finds what was cached for it.
TEST_F(UiTranslation, ImagesOfOneIdFromTwoSourcesAreCachedApart) {
  // The width tells which source a bitmap came from, and the counter shows whether the cache asked
  // again. The source keeps no pointer to a bitmap it makes, so ownership passes to the caller.
  struct Source : IPDE_ResourceSource {
    int width;
    int loads = 0;
    explicit Source(int w) : width(w) {}
    CFX_DIBitmap* LoadImage(UINT) override {
      ++loads;
      auto* pBitmap = new CFX_DIBitmap;
      pBitmap->Create(width, 2, FXDIB_Rgb32);
      return pBitmap;
    }
  } narrow(3), wide(7);
  constexpr UINT kId = 40001;  // no image of the program's
  CFX_DIBitmap* pNarrow = app_->LoadCachedImage(&narrow, kId);
  ASSERT_NE(pNarrow, nullptr);
  EXPECT_EQ(app_->GetCachedImage(kId), pNarrow);
  CFX_DIBitmap* pWide = app_->LoadCachedImage(&wide, kId);
  ASSERT_NE(pWide, nullptr);
  EXPECT_EQ(pWide->GetWidth(), 7);
  EXPECT_EQ(app_->LoadCachedImage(&narrow, kId), pNarrow);
  // Three LoadCachedImage calls led to two loads, because the second request for the narrow image
  // was served from the cache.
  EXPECT_EQ(narrow.loads + wide.loads, 2);
  // The program's own image of an id is the one a lookup by id prefers.
  CFX_DIBitmap* pProgram = app_->LoadCachedImage(&wide, 548);
  // Loaded after the other source's image of the same id, so the lookup below cannot succeed
  // merely by returning the first one cached.
  CFX_DIBitmap* pOwn = app_->LoadCachedImage(nullptr, 548);
  ASSERT_NE(pOwn, nullptr);
  EXPECT_NE(pOwn, pProgram);
  EXPECT_EQ(app_->GetCachedImage(548), pOwn);
}
