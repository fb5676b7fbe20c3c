// The host's file-type handlers: the Save As numbers of their items, items
// an earlier handler serves, removal, the look-ups by extension, and the
// desktop association of a type a handler wants opened here.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/IOwnerFileTypeHandler.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_FileAssociation.h"
#include "app/core/url_services.h"
#include "platform/paths/special_folders.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"

namespace {

// A handler of items "A", "B", ... with extensions ".a", ".b", ...
class ItemHandler : public IOwnerFileTypeHandler {
 public:
  explicit ItemHandler(std::vector<std::string> items) : items_(std::move(items)) {}
  int CountItems() override { return static_cast<int>(items_.size()); }
  // An index outside the list gives an empty item.
  CFX_ByteString GetItem(int index) override {
    return index >= 0 && index < CountItems() ? CFX_ByteString(items_[static_cast<size_t>(index)].c_str())
                                               : CFX_ByteString();
  }
  // A text and a pattern in the form of a dialog filter, "A files|*.A" for item "A"; the closing
  // bar is added by the host.
  CFX_WideString GetItemText(CFX_ByteString item) override {
    return CFX_WideString::FromUTF8((std::string(item.c_str()) + " files|*." + item.c_str()).c_str());
  }
  // Item "ABC" gives ".abc". The cast to unsigned char is needed because tolower is not defined
  // for negative values.
  CFX_WideString GetItemExtension(CFX_ByteString item) override {
    std::string extension = "." + std::string(item.c_str());
    for (char& c : extension)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return CFX_WideString::FromUTF8(extension.c_str());
  }
  // The answers differ by item so that a test can tell which one the host asked about: only "B"
  // has settings, "C" may not be saved and "A" may not be exported.
  int HasSettings(CFX_ByteString item) override { return item == "B" ? 1 : 0; }
  // Agrees to any file, so whether a path can be opened is decided by the host's match on the
  // extension.
  int CanOpenFile(CFX_ByteString, const CFX_WideString&) override { return 1; }
  int OpenFile(CFX_ByteString item, const CFX_WideString&) override {
    opened.push_back(item.c_str());
    return 1;
  }
  int CanSave(CFX_ByteString item, IPDE_PEDocument*) override { return item != "C"; }
  int SaveAs(CFX_ByteString item, const CFX_WideString&) override {
    saved.push_back(item.c_str());
    return 1;
  }
  int CanExport(CFX_ByteString item) override { return item != "A"; }
  int ExportFile(CFX_ByteString item, const CFX_WideString&) override {
    exported.push_back(item.c_str());
    return 1;
  }
  int AddToRecentList() override { return 0; }
  // These lists record which items the host really passed on, in order. A request the host turns
  // down itself leaves no trace in them.
  std::vector<std::string> opened;
  std::vector<std::string> saved;
  std::vector<std::string> exported;

 private:
  std::vector<std::string> items_;
};

}  // namespace

TEST(FileTypeHandlers, ItemsAreNumberedFromTwoAndSearchedByExtension) {
  CPE_AppImpl app;
  ItemHandler first({"A", "B", "C"});
  // "B" is already served by the first handler, so this one adds only "D" and the numbers run on
  // without a gap.
  ItemHandler second({"B", "D"});
  EXPECT_EQ(app.RegisterFileTypeHandler(nullptr), 0);
  EXPECT_EQ(app.RegisterFileTypeHandler(&first), 1);
  EXPECT_EQ(app.RegisterFileTypeHandler(&second), 1);
  // 2, 3, 4 are the first handler's; "B" stays with it, so 5 is "D".
  EXPECT_EQ(app.ProviderItemHasSettings(3), 1);
  EXPECT_EQ(app.ProviderItemHasSettings(2), 0);
  EXPECT_EQ(app.SaveAsFileType(2, u"/x.a"), 1);
  // The number picks the item and CanSave is asked before SaveAs, which is why "C" is missing from
  // the saved list below.
  EXPECT_EQ(app.SaveAsFileType(4, u"/x.c"), 0);  // it may not save as "C"
  EXPECT_EQ(app.SaveAsFileType(5, u"/x.d"), 1);
  // The last number in use is 5.
  EXPECT_EQ(app.SaveAsFileType(6, u"/x"), 0);
  EXPECT_EQ(first.saved, std::vector<std::string>{"A"});
  EXPECT_EQ(second.saved, std::vector<std::string>{"D"});
  EXPECT_EQ(app.GetFileTypeFilter(), CFX_WideString(u"A files|*.A|B files|*.B|C files|*.C|D files|*.D|"));
  // Extensions compare without case.
  EXPECT_EQ(app.CanOpenByFileType(u"/docs/x.A"), 1);
  EXPECT_EQ(app.OpenByFileType(u"/docs/x.d"), 1);
  EXPECT_EQ(app.CanOpenByFileType(u"/docs/x.pdf"), 0);
  EXPECT_EQ(second.opened, std::vector<std::string>{"D"});
  // A known extension gets its handler's answer, which is 0 here; one that no handler serves
  // counts as a file for the recent list.
  EXPECT_EQ(app.AddsToRecentList(u"/x.a"), 0);
  EXPECT_EQ(app.AddsToRecentList(u"/x.zz"), 1);
  // Export by extension: the first item of that extension that may export.
  EXPECT_EQ(app.ExportByExtension(u"/out/x.a"), 0);
  EXPECT_EQ(app.ExportByExtension(u"/out/x.C"), 1);
  EXPECT_EQ(app.ExportByExtension(u"/out/x.zz"), 0);
  EXPECT_EQ(first.exported, std::vector<std::string>{"C"});
  // Registered twice, a handler keeps nothing the second time; removed,
  // its items go.
  EXPECT_EQ(app.RegisterFileTypeHandler(&first), 1);
  // Number 6 is still free, so the second registration added no items although it returned 1.
  EXPECT_EQ(app.SaveAsFileType(6, u"/x.a"), 0);
  EXPECT_EQ(app.UnregisterFileTypeHandler(&first), 1);
  // With the first handler's items gone the numbering starts again at 2 with what the second
  // handler has left.
  EXPECT_EQ(app.SaveAsFileType(2, u"/x.d"), 1);
  EXPECT_EQ(app.CanOpenByFileType(u"/x.a"), 0);
  EXPECT_EQ(app.UnregisterFileTypeHandler(&first), 0);
  // The handlers are declared after the app and are destroyed before it, so the last one is taken
  // out while it still exists.
  app.UnregisterFileTypeHandler(&second);
}

namespace {

// A handler whose one type wants the program as its desktop handler.
class AssociatingHandler : public ItemHandler {
 public:
  explicit AssociatingHandler(std::vector<std::string> items) : ItemHandler(std::move(items)) {}
  int WantsAssociation(const CFX_WideString&) override { return 1; }
  int GetAssociation(const CFX_WideString&, CFX_WideString& progId, CFX_WideString& description,
                     CFX_WideString& iconFile, int& iconIndex) override {
    progId = u"Folivane.Drawing";
    // The markup characters are there to show that the description is escaped when it is written
    // into the XML package.
    description = u"Drawings <A & B>";
    iconFile = u"drawing.ico";
    iconIndex = 2;
    return 1;
  }
};

// A missing file reads as an empty text, so a package that was not written shows up as a failed
// search below.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(FileTypeHandlers, AnAssociatedTypeIsDeclaredToTheDesktopAndOpensInTheProgram) {
  fvtest::ScopedTempDir xdg;
  // Both folders are redirected before an app exists, so the packages, entries and default list
  // are written below the temporary folder and not into the user's own settings.
  fvtest::ScopedEnv data("XDG_DATA_HOME", xdg.Child("data"));
  fvtest::ScopedEnv config("XDG_CONFIG_HOME", xdg.Child("config"));
  std::vector<std::vector<std::string>> started;
  const ProgramLauncher saved = GetProgramLauncher();
  GetProgramLauncher() = [&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return TRUE;
  };
  // "ABC" becomes a type of its own, while the slash in "X/Y" cannot be part of a type name. The
  // handler is declared outside the blocks because both apps use it.
  AssociatingHandler handler({"ABC", "X/Y"});
  {
    // The app lives only in this block. The second one below starts with no memory of it and can
    // know of the association only from the files on disk.
    CPE_AppImpl app;
    EXPECT_EQ(app.RegisterFileTypeHandler(&handler), 1);
    app.UnregisterFileTypeHandler(&handler);
  }
  const std::string package = ReadText(xdg.Child("data/mime/packages/folivane-abc.xml"));
  EXPECT_NE(package.find("<mime-type type=\"application/vnd.abc\">"), std::string::npos) << package;
  EXPECT_NE(package.find("<comment>Drawings &lt;A &amp; B&gt;</comment>"), std::string::npos) << package;
  EXPECT_NE(package.find("<glob pattern=\"*.abc\"/>"), std::string::npos) << package;
  if (fvtest::IsToolAvailable("xmllint")) {
    const fvtest::ToolResult lint = fvtest::RunTool({"xmllint", "--noout", xdg.Child("data/mime/packages/folivane-abc.xml")});
    EXPECT_EQ(lint.status, 0) << lint.output;
  }
  // Writing the package only declares the type; this entry in the default list is what makes the
  // program open it.
  EXPECT_EQ(CPE_FileAssociation::DefaultInList(ReadText(xdg.Child("config/mimeapps.list")), "application/vnd.abc"),
            "folivane.desktop");
  // The extension "x/y" names no type: nothing is written for it.
  EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"update-mime-database", xdg.Child("data/mime")}}));
  // At the next start the type is the program's already: nothing again.
  started.clear();
  {
    CPE_AppImpl app;
    EXPECT_EQ(app.RegisterFileTypeHandler(&handler), 1);
    app.UnregisterFileTypeHandler(&handler);
  }
  EXPECT_TRUE(started.empty());
  GetProgramLauncher() = saved;
}

// A type the desktop knows (".pdf") is made the program's unless its default
// entry already starts this program; the program's entry id naming another
// program is not enough.
TEST(FileTypeHandlers, AKnownTypeIsTakenOverUnlessItsDefaultStartsThisProgram) {
  fvtest::ScopedTempDir xdg;
  fvtest::ScopedEnv data("XDG_DATA_HOME", xdg.Child("data"));
  // Points to a folder that is never created, so desktop entries installed on the machine have no
  // say in the result.
  fvtest::ScopedEnv dirs("XDG_DATA_DIRS", xdg.Child("none"));
  fvtest::ScopedEnv config("XDG_CONFIG_HOME", xdg.Child("config"));
  const ProgramLauncher saved = GetProgramLauncher();
  GetProgramLauncher() = [](const std::vector<std::string>&) { return TRUE; };
  const std::string entryPath = xdg.Child("data/applications/folivane.desktop");
  const std::string listPath = xdg.Child("config/mimeapps.list");
  const std::string ownEntry = CPE_FileAssociation::DesktopEntryText(platform::GetProgramPath());
  // The other program has the same file name in another folder, so comparing names alone would
  // take it for this one.
  const std::string otherEntry = "[Desktop Entry]\nType=Application\nExec=/opt/other/folivane %F\n";
  struct Case {
    const char* what;
    // The first two rows leave the entry pointing to the other program, and it must be rewritten
    // in both, whether or not the list already names its id. In the third row entry and list are
    // right and must come out as they were.
    std::string entry;
    const char* list;
    std::string entryAfter;
  } cases[] = {
      {"our id on another program", otherEntry, "[Default Applications]\napplication/pdf=folivane.desktop;\n",
       ownEntry},
      {"another program's entry id", otherEntry, "[Default Applications]\napplication/pdf=other.desktop;\n",
       ownEntry},
      {"already this program", ownEntry, "[Default Applications]\napplication/pdf=folivane.desktop;\n", ownEntry},
  };
  for (const Case& c : cases) {
    std::filesystem::create_directories(xdg.Child("data/applications"));
    std::filesystem::create_directories(xdg.Child("config"));
    // Entry and list are written afresh for each case, so what one registration changed does not
    // reach the next.
    std::ofstream(entryPath, std::ios::binary | std::ios::trunc) << c.entry;
    std::ofstream(listPath, std::ios::binary | std::ios::trunc) << c.list;
    // Declared before the app so that it is destroyed after it.
    AssociatingHandler handler({"PDF"});
    CPE_AppImpl app;
    EXPECT_EQ(app.RegisterFileTypeHandler(&handler), 1) << c.what;
    app.UnregisterFileTypeHandler(&handler);
    EXPECT_EQ(ReadText(entryPath), c.entryAfter) << c.what;
    EXPECT_EQ(CPE_FileAssociation::DefaultInList(ReadText(listPath), "application/pdf"), "folivane.desktop") << c.what;
    // Set by the constructor through the pointer; 1 tells that the default is this very program,
    // beyond the type merely having a default.
    int own = 0;
    EXPECT_EQ(CPE_FileAssociation(u".pdf", CFX_WideString(), &own).IsDefault(), 1) << c.what;
    EXPECT_EQ(own, 1) << c.what;
  }
  GetProgramLauncher() = saved;
}

// The module's icon file goes with its type: into the user's icon theme under
// the type's icon name, which the package names; a file that is no square
// PNG or SVG picture gives the type no icon.
TEST(FileTypeHandlers, TheIconOfATypeGoesIntoTheUsersIconTheme) {
  fvtest::ScopedTempDir xdg;
  fvtest::ScopedEnv data("XDG_DATA_HOME", xdg.Child("data"));
  fvtest::ScopedEnv config("XDG_CONFIG_HOME", xdg.Child("config"));
  const ProgramLauncher saved = GetProgramLauncher();
  GetProgramLauncher() = [](const std::vector<std::string>&) { return TRUE; };
  // Builds only the start of a PNG file, up to the end of its header block, with no picture data:
  // enough to tell the kind and the size. Width and height go in with the highest byte first, so
  // 48 becomes 0, 0, 0, 48.
  auto png = [](uint32_t width, uint32_t height) {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t value : {width, height})
      for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    // These 5 bytes and the 8 of width and height make up the 13 that the block's length field
    // announces. The lengths are given explicitly because the texts contain zero bytes.
    return bytes + std::string("\x08\x06\0\0\0", 5);
  };
  struct Case {
    const char* extension;
    const char* file;  // beside the test's folders; null: a relative name
    std::string bytes;
    // A square PNG goes into the folder named after its size and an SVG into the scalable one. The
    // file is named after the type with the slash turned into a dash.
    const char* installed;  // below data/icons/hicolor, null: none
  } cases[] = {
      {"PIC", "square.png", png(48, 48), "48x48/mimetypes/application-vnd.pic.png"},
      {"VEC", "drawing.svg", "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>",
       "scalable/mimetypes/application-vnd.vec.svg"},
      {"WIDE", "wide.png", png(64, 32), nullptr},
      {"DRW", "drawing.ico", std::string("\0\0\1\0", 4), nullptr},
      {"REL", nullptr, std::string(), nullptr},
  };
  for (const Case& c : cases) {
    // Without a file the handler names a bare "drawing.png", which has no folder to be found in
    // and so gives no icon.
    const std::string path = c.file ? xdg.Child(c.file) : std::string("drawing.png");
    if (c.file) {
      std::ofstream out(path, std::ios::binary);
      out << c.bytes;
    }
    // Each pass has a handler with one extension and one icon path; the class adds only the
    // association to the item handling it inherits.
    class IconHandler : public ItemHandler {
     public:
      IconHandler(std::vector<std::string> items, std::string icon) : ItemHandler(std::move(items)), icon_(icon) {}
      int WantsAssociation(const CFX_WideString&) override { return 1; }
      int GetAssociation(const CFX_WideString&, CFX_WideString& progId, CFX_WideString& description,
                         CFX_WideString& iconFile, int& iconIndex) override {
        progId = u"Folivane.Type";
        description = u"A type";
        iconFile = CFX_WideString::FromUTF8(icon_);
        iconIndex = 0;
        return 1;
      }
      std::string icon_;
    } handler({c.extension}, path);
    CPE_AppImpl app;
    EXPECT_EQ(app.RegisterFileTypeHandler(&handler), 1);
    app.UnregisterFileTypeHandler(&handler);
    std::string lower(c.extension);
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const std::string package = ReadText(xdg.Child("data/mime/packages/folivane-" + lower + ".xml"));
    // The type is declared even when its icon is refused. Stopping here on an empty text also
    // keeps the search for a missing icon tag below from passing merely because there was no
    // package.
    ASSERT_FALSE(package.empty()) << c.extension;
    if (c.installed) {
      // The picture is copied byte for byte, not converted.
      EXPECT_EQ(ReadText(xdg.Child(std::string("data/icons/hicolor/") + c.installed)), c.bytes) << c.extension;
      EXPECT_NE(package.find("<icon name=\"application-vnd." + lower + "\"/>"), std::string::npos) << package;
      if (fvtest::IsToolAvailable("xmllint")) {
        const fvtest::ToolResult lint =
            fvtest::RunTool({"xmllint", "--noout", xdg.Child("data/mime/packages/folivane-" + lower + ".xml")});
        EXPECT_EQ(lint.status, 0) << lint.output;
      }
    } else {
      EXPECT_EQ(package.find("<icon"), std::string::npos) << package;
    }
  }
  // The 64 by 32 picture must not leave even an empty size folder behind.
  EXPECT_FALSE(std::filesystem::exists(xdg.Child("data/icons/hicolor/64x32")));
  GetProgramLauncher() = saved;
}
