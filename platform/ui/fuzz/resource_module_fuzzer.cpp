// Feeds resource files (string tables, menus, toolbars, accelerator tables
// and dialog templates as XML) to the resource reader, then asks for every
// numbered entry the input names and reads each one whole: a menu's items
// down its popups, a dialog's controls, an accelerator table's entries and
// the toolbar's binary form, which must hold its buttons.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ResourceModule.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

std::vector<UINT> IdsIn(const std::string& bytes) {
  std::vector<UINT> ids;
  for (size_t at = bytes.find("id=\""); at != std::string::npos && ids.size() < 64; at = bytes.find("id=\"", at + 4))
    ids.push_back(static_cast<UINT>(std::strtoul(bytes.c_str() + at + 4, nullptr, 10)));
  return ids;
}

size_t CountItems(const std::vector<platform::MenuItemTemplate>& items, int depth) {
  if (depth > 256) std::abort();  // deeper than any file can nest
  size_t n = items.size();
  for (const platform::MenuItemTemplate& item : items) {
    item.text.GetLength();
    n += CountItems(item.children, depth + 1);
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fvfuzz::UsePrivateEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 18) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  QString error;
  std::unique_ptr<platform::ResourceModule> module = platform::ResourceModule::Parse(
      QByteArray(bytes.data(), static_cast<int>(bytes.size())), QString::fromStdString(fvfuzz::WorkFolder()), &error);
  if (!module) return 0;
  for (UINT id : IdsIn(bytes)) {
    CFX_WideString text;
    module->LoadString(id, &text);
    module->GetString(id);
    if (const platform::MenuTemplate* menu = module->GetMenu(id)) CountItems(menu->items, 0);
    if (const platform::DialogTemplate* dialog = module->GetDialog(id)) {
      for (const platform::DialogItemTemplate& item : dialog->items) item.text.GetLength();
    }
    if (const platform::AcceleratorTemplate* table = module->GetAccelerators(id)) {
      for (const platform::AcceleratorEntry& entry : table->entries) (void)entry.key;
    }
    if (const platform::ToolbarTemplate* toolbar = module->GetToolbar(id)) {
      const std::vector<uint8_t> binary = platform::ToolbarResourceBytes(*toolbar);
      if (binary.size() < 8 + 2 * toolbar->commands.size()) std::abort();
    }
  }
  for (const char* name : {"Q", "7", "F8", "F24", "HOME", "ADD", "", "F0", "VK_F1"})
    platform::AcceleratorKeyFromName(QString::fromLatin1(name));
  return 0;
}

// Seeds: a resource file with each kind of entry, escapes in texts, a
// nested popup, a control that starts hidden, and entries with odd values.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  return {
      {"resources.xml",
       "<resources section=\"Quillon\">\n"
       "<string id=\"101\" text=\"Open\\tCtrl+O\\n\\\\\"/><string id=\"102\" text=\"&#xe9;t&#xe9;\"/>\n"
       "<image id=\"200\" file=\"images/x.png\"/><cursor id=\"3\" file=\"cursors/hand.png\" hotx=\"5\" hoty=\"-1\"/>\n"
       "<menu id=\"128\"><popup text=\"&amp;File\"><item id=\"57601\" text=\"&amp;Open\\tCtrl+O\"/><separator/>"
       "<popup text=\"Recent\"><item id=\"57616\" text=\"1\" grayed=\"1\" checked=\"1\"/></popup></popup></menu>\n"
       "<toolbar id=\"599\" width=\"24\" height=\"24\"><button id=\"57601\"/><separator/><button id=\"57603\"/></toolbar>\n"
       "<accelerators id=\"6669\"><accel cmd=\"57665\" key=\"Q\" flags=\"VIRTKEY CONTROL\"/>"
       "<accel cmd=\"70000\" key=\"F8\" flags=\"VIRTKEY SHIFT ALT NOINVERT\"/><accel cmd=\"1\" key=\"NOPE\"/></accelerators>\n"
       "<dialog id=\"130\" caption=\"About\" x=\"0\" y=\"0\" cx=\"186\" cy=\"62\" font=\"MS Shell Dlg\" size=\"8\" "
       "style=\"DS_MODALFRAME | WS_POPUP | WS_CAPTION\"><control id=\"1\" class=\"Button\" text=\"OK\" x=\"7\" y=\"41\" "
       "cx=\"50\" cy=\"14\" style=\"BS_DEFPUSHBUTTON | WS_TABSTOP\"/><control id=\"2\" class=\"Static\" text=\"x\" "
       "x=\"-5\" y=\"99999999999\" cx=\"0\" cy=\"0\" visible=\"0\"/></dialog>\n"
       "</resources>\n"},
  };
}
