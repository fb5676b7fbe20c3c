// Feeds the printer's language file: the input is written as the folder's
// "creator_language_*" file and read; then the strings and dialogs it names
// are asked for into buffers of several sizes (the reader must stay within
// each, and end it), and a dialog with controls is relabelled through
// stand-in window services.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <string>
#include <vector>

#include "printer/core/CFXC_Language.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

// Windows 1..4 with control ids 1704..1707 under any dialog.
void FakeDescendants(HWND, std::vector<HWND>* out) {
  for (uintptr_t i = 1; i <= 4; ++i) out->push_back(reinterpret_cast<HWND>(i));
}
int FakeCtrlID(HWND hWnd) { return 1703 + static_cast<int>(reinterpret_cast<uintptr_t>(hWnd)); }
void FakeSetText(HWND, const FX_WCHAR* text) {
  size_t n = 0;
  while (text[n]) ++n;  // the text must end
}

// The numbers that follow `id="` in the input: the ids it defines.
std::vector<std::string> IdsIn(const std::string& bytes) {
  std::vector<std::string> ids;
  for (size_t at = bytes.find("id=\""); at != std::string::npos && ids.size() < 64; at = bytes.find("id=\"", at + 4)) {
    const size_t end = bytes.find('"', at + 4);
    if (end == std::string::npos) break;
    ids.push_back(bytes.substr(at + 4, std::min<size_t>(end - at - 4, 12)));
  }
  return ids;
}

void Ask(CFXC_Language& language, UINT id) {
  for (int capacity : {1, 2, 7, 300}) {
    std::vector<FX_WCHAR> buffer(static_cast<size_t>(capacity), u'x');
    // A text given is ended within the buffer.
    if (language.GetString(id, buffer.data(), capacity) && std::find(buffer.begin(), buffer.end(), 0) == buffer.end())
      std::abort();
    std::fill(buffer.begin(), buffer.end(), u'x');
    if (language.GetDialogText(id, buffer.data(), capacity) &&
        std::find(buffer.begin(), buffer.end(), 0) == buffer.end())
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fvfuzz::UsePrivateEnvironment();
  FXC_RELABEL_SERVICES services;
  services.EnumDescendants = &FakeDescendants;
  services.GetDlgCtrlID = &FakeCtrlID;
  services.SetWindowText = &FakeSetText;
  CFXC_Language::SetRelabelServices(services);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 18) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string folder = fvfuzz::WorkFolder() + "/lang";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!fvfuzz::WriteFile(folder + "/creator_language_fuzz_input.xml", bytes)) std::abort();
  CFXC_Language language;
  language.SetLanguageFolder(folder);
  if (!language.LoadLanguageFile()) return 0;
  const std::vector<std::string> ids = IdsIn(bytes);
  for (const std::string& id : ids) Ask(language, static_cast<UINT>(std::strtoul(id.c_str(), nullptr, 10)));
  for (const std::string& id : ids) {
    FX_WCHAR buffer[16];
    language.FindLanguageText("Dialogs", CFX_WideString::FromUTF8(id), CFX_WideString::FromUTF8(ids.front()), buffer, 16);
    language.FindLanguageText("Strings", CFX_WideString::FromUTF8(id), CFX_WideString(), buffer, 16);
    CFXC_Language::UnescapeLanguageText(CFX_WideString::FromUTF8(id));
  }
  language.RelabelDialog(reinterpret_cast<HWND>(100), 1700);
  return 0;
}

// Seeds: strings with escapes, dialogs with controls (one nested down a
// chain of first children), a long text, and ids that are not numbers.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  return {
      {"strings-and-dialogs.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><lang><Strings><s id=\"2226\" text=\"Save\\tas\\nPDF\"/>"
       "<s id=\"2231\" text=\"Producer \xC3\xA9\"/><s id=\"7\" text=\"bad\\q escape\"/></Strings>"
       "<Dialogs><d id=\"1700\" text=\"Printing Preferences\"><c id=\"1704\" text=\"Layout\"/>"
       "<c id=\"1705\" text=\"\"/></d><d id=\"1701\" text=\"Nested\"><g><h><c id=\"1706\" text=\"Deep\"/></h></g></d>"
       "</Dialogs></lang>"},
      {"long-text.xml", "<a><Strings><s id=\"1\" text=\"" + std::string(400, 'w') + "\\\"/></Strings></a>"},
      {"odd-ids.xml", "<a><Strings><s id=\"-1\" text=\"minus\"/><s id=\"99999999999\" text=\"big\"/><s id=\"x\"/>"
                      "<s text=\"no id\"/></Strings><Dialogs><d id=\"1700\"><c id=\"0\" text=\"zero\"/></d></Dialogs></a>"},
  };
}
