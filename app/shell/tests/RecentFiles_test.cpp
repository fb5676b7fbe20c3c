// The recent files: the list's rules, the File > Recent Files submenu, the
// settings across a restart and opening an entry.

#include <gtest/gtest.h>

#include <QAction>

#include <algorithm>
#include <filesystem>
#include <QMenu>
#include <QMenuBar>

#include "api/IReader_RegistryManager.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/shell/CPE_RecentFileList.h"
#include "app/shell/shell_routines.h"
#include "app/shell/tests/shell_test_env.h"
#include "engine/graphics/CFX_DIBitmap.h"

using fvtest::U8;
using fvtest::W;

namespace {

std::vector<std::string> Texts(const std::vector<CPE_RecentFileList::MenuItem>& items) {
  std::vector<std::string> out;
  for (const auto& item : items)
    out.push_back(item.separator ? "-" : U8(item.text) + "#" + std::to_string(item.id) + (item.enabled ? "" : "(off)"));
  return out;
}

int g_Opened = 0;
int OpenCustom(const CFX_WideString&, void* pValue) {
  g_Opened = *static_cast<int*>(pValue);
  return 7;
}

TEST(RecentFileList, RulesOfTheListsAndTheirMenu) {
  CPE_RecentFileList list(10);
  EXPECT_EQ(Texts(list.BuildMenu(u"No Recent Items")), std::vector<std::string>{"No Recent Items#58000(off)"});

  // Custom list of size 3 given four paths keeps the last three in order; a
  // duplicate in other case changes nothing and answers 1.
  ASSERT_EQ(list.AddList("mod", u".pdf", u"Module files", 3), 1);
  EXPECT_EQ(list.AddList("mod", u".pdf", u"again", 3), 0);
  EXPECT_EQ(list.AddList("bad", u"", u"no extension", 3), 0);
  int value = 42;
  for (const char16_t* p : {u"/a/1.pdf", u"/a/2.pdf", u"/a/3.pdf", u"/a/4.pdf"})
    EXPECT_EQ(list.AddEntry("mod", p, &OpenCustom, &value, CFX_WideString(), CFX_WideString()), 1);
  EXPECT_EQ(list.AddEntry("mod", u"/A/3.PDF", nullptr, nullptr, CFX_WideString(), CFX_WideString()), 1);
  EXPECT_EQ(list.AddEntry("mod", u"/a/5.txt", nullptr, nullptr, CFX_WideString(), CFX_WideString()), 0);
  EXPECT_EQ(list.GetEntryCount("mod"), 3);

  // Twelve files: "&1" .. "&9", then "&0"; the custom entries follow after a
  // separator with ids continuing.
  for (int i = 12; i >= 1; --i) {
    CFX_WideString path;
    path.Format(u"/d/f%d.pdf", i);
    list.Add(path);
  }
  list.Add(u"/d/f&1.pdf");  // moves nothing else, shows a literal "&"
  std::vector<std::string> texts = Texts(list.BuildMenu(u"No Recent Items"));
  ASSERT_EQ(texts.size(), 14u);
  EXPECT_EQ(texts[0], "&1 /d/f&&1.pdf#58000");
  EXPECT_EQ(texts[1], "&2 /d/f1.pdf#58001");
  EXPECT_EQ(texts[8], "&9 /d/f8.pdf#58008");
  EXPECT_EQ(texts[9], "&0 /d/f9.pdf#58009");
  EXPECT_EQ(texts[10], "-");
  EXPECT_EQ(texts[11], "/a/2.pdf#58010");
  EXPECT_EQ(texts[13], "/a/4.pdf#58012");
  EXPECT_EQ(U8(list.GetCustomPathById(58011)), "/a/3.pdf");
  EXPECT_EQ(list.RunCustomEntry(58012), 7);
  EXPECT_EQ(g_Opened, 42);
  EXPECT_EQ(list.RunCustomEntry(58001), 0);

  // Entry texts keep their head when the new text has none.
  ASSERT_EQ(list.SetEntryText("mod", 0, u"Head\nTail"), 1);
  ASSERT_EQ(list.SetEntryText("mod", 0, u"\nNew tail"), 1);
  texts = Texts(list.BuildMenu(u"No Recent Items"));
  EXPECT_EQ(texts[11], "Head\nNew tail#58010");
  EXPECT_EQ(list.RemoveEntry("mod", u"/A/2.PDF"), 1);
  EXPECT_EQ(list.RemoveEntry("mod", u"/a/none.pdf"), 0);
  EXPECT_EQ(list.RemoveEntry("missing", u"/a/none.pdf"), 1);
  list.ClearList(CFX_ByteString());
  EXPECT_EQ(list.GetCustomEntryCount(), 0);
}

class RecentFiles : public fvtest::ShellTest {
 protected:
  QMenu* RecentMenu() {
    for (QAction* pTop : Frame()->menuBar()->actions()) {
      if (!pTop->menu())
        continue;
      for (QAction* pItem : pTop->menu()->actions()) {
        if (pItem->menu() && pItem->text().contains(QStringLiteral("Recent")))
          return pItem->menu();
      }
    }
    return nullptr;
  }
  std::vector<std::string> MenuTexts() {
    QMenu* pMenu = RecentMenu();
    if (!pMenu)
      return {};
    emit pMenu->aboutToShow();  // as when the user opens it
    std::vector<std::string> texts;
    for (QAction* pAction : pMenu->actions())
      texts.push_back(pAction->text().toStdString() + (pAction->isEnabled() ? "" : "(off)"));
    return texts;
  }
};

TEST_F(RecentFiles, OpenedFilesAreListedKeptAcrossARestartAndOpenAgain) {
  const std::string a = CopySample("a.pdf");
  const std::string b = CopySample("b.pdf");
  Start();
  // Earlier tests of this process may have left files in the settings.
  app_->ResetRecentFiles(1);
  EXPECT_EQ(MenuTexts(), std::vector<std::string>{"No Recent Items(off)"});
  ASSERT_TRUE(app_->OpenDocumentFile(W(a)));
  ASSERT_TRUE(app_->OpenDocumentFile(W(b)));
  std::vector<std::string> texts = MenuTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("b.pdf"), std::string::npos);
  EXPECT_EQ(texts[0].rfind("&1 ", 0), 0u);
  EXPECT_NE(texts[1].find("a.pdf"), std::string::npos);
  ASSERT_TRUE(Frame()->OnClose());

  app_.reset();
  fvtest::RunEvents(1);
  Start();
  EXPECT_EQ(MenuTexts().size(), 2u);
  // The second entry opens a.pdf; a file gone from the disk leaves the list.
  EXPECT_TRUE(Frame()->OnCommand(58001));
  ASSERT_EQ(Template()->GetDocuments().size(), 1u);
  EXPECT_EQ(TabTitles(), std::vector<std::string>{"a.pdf"});
  ASSERT_EQ(std::remove(b.c_str()), 0);
  EXPECT_TRUE(Frame()->OnCommand(58001));
  texts = MenuTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("a.pdf"), std::string::npos);

  // A module's list through the UI manager follows after a separator, and
  // its entry opens the file.
  const std::string c = CopySample("c.pdf");
  IReader_UIMgr* pUIMgr = app_->GetHost()->GetUIMgr();
  ASSERT_EQ(pUIMgr->AddCustomRecentFileList("mod", u".pdf", nullptr, u"Module files", 3), 1);
  pUIMgr->AddCustomRecentFile("mod", W(c), 0, 0, u"Module's file", CFX_WideString());
  EXPECT_EQ(pUIMgr->GetCustomRecentFileCount("mod"), 1);
  texts = MenuTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], "");
  EXPECT_EQ(texts[2], "Module's file");
  // The list's icon shows on its entries; taking it away leaves none.
  auto entryIcon = [&] {
    QMenu* pMenu = RecentMenu();
    emit pMenu->aboutToShow();
    return !pMenu->actions().back()->icon().isNull();
  };
  EXPECT_FALSE(entryIcon());
  CFX_DIBitmap icon;
  ASSERT_TRUE(icon.Create(16, 16, FXDIB_Argb));
  icon.Clear(0xFF2060C0);
  ASSERT_EQ(pUIMgr->SetCustomRecentFileListIcon("mod", &icon), 1);
  EXPECT_TRUE(entryIcon());
  EXPECT_EQ(pUIMgr->SetCustomRecentFileListIcon("missing", &icon), 0);
  ASSERT_EQ(pUIMgr->SetCustomRecentFileListIcon("mod", nullptr), 1);
  EXPECT_FALSE(entryIcon());
  EXPECT_TRUE(Frame()->OnCommand(58001));
  EXPECT_EQ(Template()->GetDocuments().size(), 2u);
}

}  // namespace

namespace {

// The enabled items of a menu of the menu bar (its submenus too), as the
// user sees them when opening it.
std::vector<UINT> EnabledCommands(QMenu* pMenu) {
  std::vector<UINT> ids;
  emit pMenu->aboutToShow();
  for (QAction* pItem : pMenu->actions()) {
    if (pItem->menu()) {
      const std::vector<UINT> more = EnabledCommands(pItem->menu());
      ids.insert(ids.end(), more.begin(), more.end());
    } else if (!pItem->isSeparator() && pItem->isEnabled()) {
      ids.push_back(pItem->data().toUInt());
    }
  }
  return ids;
}

TEST_F(RecentFiles, EveryOpenedFileIsListedButCreatePdfsPrivateOutputs) {
  const std::string a = CopySample("a.pdf");
  const std::string b = CopySample("b.pdf");
  // Opened from the command line: first in the list (earlier tests of this
  // process may have left more).
  Start({a});
  // Long paths are shortened in the menu: the entries are told by name.
  auto isEntry = [](const std::string& text, const char* number, const char* name) {
    return text.rfind(std::string("&") + number + " ", 0) == 0 && text.find(name) != std::string::npos;
  };
  std::vector<std::string> texts = MenuTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_TRUE(isEntry(texts[0], "1", "a.pdf")) << texts[0];
  // Handed over by a second start.
  SendSecondStart({b});
  ASSERT_TRUE(fvtest::WaitFor([&] { return TabTitles().size() == 2; }));
  texts = MenuTexts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_TRUE(isEntry(texts[0], "1", "b.pdf")) << texts[0];
  EXPECT_TRUE(isEntry(texts[1], "2", "a.pdf")) << texts[1];
  // Kept in the settings at once, not only when the program ends.
  CPE_RecentFileList stored(10);
  stored.ReadList(app_->GetHost()->GetRegistryManager());
  ASSERT_GE(stored.GetNames().size(), 2u);
  EXPECT_EQ(U8(stored.GetNames()[0]), b);
  // A file in Create PDF's private output folder goes with the run.
  const std::string folder = MakePrivateOutputFolder();
  ASSERT_FALSE(folder.empty());
  std::filesystem::copy_file(a, folder + "/1.pdf");
  ASSERT_NE(app_->OpenDocumentFile(W(folder + "/1.pdf")), nullptr);
  EXPECT_EQ(MenuTexts(), texts);
  EXPECT_FALSE(IsPrivateOutputPath(W(folder + "/sub/1.pdf")));
  EXPECT_FALSE(IsPrivateOutputPath(W(a)));
  std::filesystem::remove_all(folder);
}

TEST_F(RecentFiles, CommandsOfADocumentAreGreyedWithoutOne) {
  Start();
  QMenu* pFile = nullptr;
  for (QAction* pTop : Frame()->menuBar()->actions())
    if (pTop->menu() && pTop->menu()->actions().contains(RecentMenu()->menuAction()))
      pFile = pTop->menu();
  ASSERT_NE(pFile, nullptr);
  const UINT kEmail = 3272, kReload = 6112, kPrint = 57607;
  auto has = [](const std::vector<UINT>& ids, UINT id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  std::vector<UINT> enabled = EnabledCommands(pFile);
  EXPECT_TRUE(has(enabled, CMainFrame::ID_FILE_OPEN));
  for (UINT id : {kEmail, kReload, kPrint})
    EXPECT_FALSE(has(enabled, id)) << id;
  // Every other menu: what stays enabled does something without a document.
  std::vector<UINT> others;
  for (QAction* pTop : Frame()->menuBar()->actions()) {
    if (!pTop->menu() || pTop->menu() == pFile)
      continue;
    for (UINT id : EnabledCommands(pTop->menu()))
      others.push_back(id);
  }
  for (UINT id : {3237u /* zoom in */, 3169u /* single page */, 3256u /* go to page */, 3404u /* rotate page */,
                  57634u /* copy */, 3236u /* full screen */})
    EXPECT_FALSE(has(others, id)) << id;
  // With a document they are there again.
  ASSERT_NE(app_->OpenDocumentFile(W(CopySample("a.pdf"))), nullptr);
  enabled = EnabledCommands(pFile);
  for (UINT id : {kEmail, kReload, kPrint})
    EXPECT_TRUE(has(enabled, id)) << id;
}

// Another program of the user keeps the same list (it read the list, added
// its file and wrote the list back): this program's menu shows that entry,
// and its own next file keeps it.
TEST_F(RecentFiles, EntriesAnotherProgramWroteAreShownAndKept) {
  const std::string a = CopySample("a.pdf");
  const std::string b = CopySample("b.pdf");
  Start();
  app_->ResetRecentFiles(1);
  ASSERT_TRUE(app_->OpenDocumentFile(W(a)));
  IReader_RegistryManager* pStore = app_->GetHost()->GetRegistryManager();
  CPE_RecentFileList other(4);
  other.ReadList(pStore);
  other.Add(u"/elsewhere/x.pdf");
  other.WriteList(pStore);
  auto shown = [&] {
    std::vector<std::string> names;
    for (const std::string& text : MenuTexts())
      names.push_back(text.substr(text.rfind('/') + 1));
    return names;
  };
  EXPECT_EQ(shown(), (std::vector<std::string>{"x.pdf", "a.pdf"}));
  ASSERT_TRUE(app_->OpenDocumentFile(W(b)));
  EXPECT_EQ(shown(), (std::vector<std::string>{"b.pdf", "x.pdf", "a.pdf"}));
  CPE_RecentFileList stored(4);
  stored.ReadList(pStore);
  EXPECT_EQ(stored.GetNames(), (std::vector<CFX_WideString>{W(b), u"/elsewhere/x.pdf", W(a)}));
}

}  // namespace
