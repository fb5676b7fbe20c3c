// The host's file-type handlers: the Save As numbers of their items, items
// an earlier handler serves, removal, and the look-ups by extension.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/IOwnerFileTypeHandler.h"
#include "app/core/CPE_AppImpl.h"

namespace {

// A handler of items "A", "B", ... with extensions ".a", ".b", ...
class ItemHandler : public IOwnerFileTypeHandler {
 public:
  explicit ItemHandler(std::vector<std::string> items) : items_(std::move(items)) {}
  int CountItems() override { return static_cast<int>(items_.size()); }
  CFX_ByteString GetItem(int index) override {
    return index >= 0 && index < CountItems() ? CFX_ByteString(items_[static_cast<size_t>(index)].c_str())
                                               : CFX_ByteString();
  }
  CFX_WideString GetItemText(CFX_ByteString item) override {
    return CFX_WideString::FromUTF8((std::string(item.c_str()) + " files|*." + item.c_str()).c_str());
  }
  CFX_WideString GetItemExtension(CFX_ByteString item) override {
    std::string extension = "." + std::string(item.c_str());
    for (char& c : extension)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return CFX_WideString::FromUTF8(extension.c_str());
  }
  int HasSettings(CFX_ByteString item) override { return item == "B" ? 1 : 0; }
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
  int AddToRecentList() override { return 0; }
  std::vector<std::string> opened;
  std::vector<std::string> saved;

 private:
  std::vector<std::string> items_;
};

}  // namespace

TEST(FileTypeHandlers, ItemsAreNumberedFromTwoAndSearchedByExtension) {
  CPE_AppImpl app;
  ItemHandler first({"A", "B", "C"});
  ItemHandler second({"B", "D"});
  EXPECT_EQ(app.RegisterFileTypeHandler(nullptr), 0);
  EXPECT_EQ(app.RegisterFileTypeHandler(&first), 1);
  EXPECT_EQ(app.RegisterFileTypeHandler(&second), 1);
  // 2, 3, 4 are the first handler's; "B" stays with it, so 5 is "D".
  EXPECT_EQ(app.ProviderItemHasSettings(3), 1);
  EXPECT_EQ(app.ProviderItemHasSettings(2), 0);
  EXPECT_EQ(app.SaveAsFileType(2, u"/x.a"), 1);
  EXPECT_EQ(app.SaveAsFileType(4, u"/x.c"), 0);  // it may not save as "C"
  EXPECT_EQ(app.SaveAsFileType(5, u"/x.d"), 1);
  EXPECT_EQ(app.SaveAsFileType(6, u"/x"), 0);
  EXPECT_EQ(first.saved, std::vector<std::string>{"A"});
  EXPECT_EQ(second.saved, std::vector<std::string>{"D"});
  EXPECT_EQ(app.GetFileTypeFilter(), CFX_WideString(u"A files|*.A|B files|*.B|C files|*.C|D files|*.D|"));
  // Extensions compare without case.
  EXPECT_EQ(app.CanOpenByFileType(u"/docs/x.A"), 1);
  EXPECT_EQ(app.OpenByFileType(u"/docs/x.d"), 1);
  EXPECT_EQ(app.CanOpenByFileType(u"/docs/x.pdf"), 0);
  EXPECT_EQ(second.opened, std::vector<std::string>{"D"});
  EXPECT_EQ(app.AddsToRecentList(u"/x.a"), 0);
  EXPECT_EQ(app.AddsToRecentList(u"/x.zz"), 1);
  // Registered twice, a handler keeps nothing the second time; removed,
  // its items go.
  EXPECT_EQ(app.RegisterFileTypeHandler(&first), 1);
  EXPECT_EQ(app.SaveAsFileType(6, u"/x.a"), 0);
  EXPECT_EQ(app.UnregisterFileTypeHandler(&first), 1);
  EXPECT_EQ(app.SaveAsFileType(2, u"/x.d"), 1);
  EXPECT_EQ(app.CanOpenByFileType(u"/x.a"), 0);
  EXPECT_EQ(app.UnregisterFileTypeHandler(&first), 0);
  app.UnregisterFileTypeHandler(&second);
}
