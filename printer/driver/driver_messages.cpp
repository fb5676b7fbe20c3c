#include "printer/driver/driver_messages.h"

#include <thread>

#include "platform/ddi/driver_ui.h"
#include "platform/sysinfo/code_page.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_Language.h"

namespace {

bool LoadCaption(FX_WCHAR* caption, int capacity) {
  IFXC_CoreModule* core = GetCoreModule();
  IFXC_Language* language = core ? core->GetLanguage() : nullptr;
  if (!language) return false;
  language->GetString(3211, caption, capacity);
  if (!caption[0]) {
    const char16_t fallback[] = u"TESSAL PDF Creator";
    for (size_t i = 0; i < sizeof(fallback) / sizeof(fallback[0]); ++i) caption[i] = fallback[i];
  }
  return true;
}

}  // namespace

int ShowDriverMessage(HWND owner, const FX_WCHAR* text, UINT flags) {
  FX_WCHAR caption[260] = {};
  if (!LoadCaption(caption, 260)) return -1;
  int result = 0;
  std::thread box([&] { result = platform::ddi::MessageBoxW(owner, text, caption, flags); });
  box.join();
  return result;
}

int ShowDriverMessageA(HWND owner, const char* text, UINT flags) {
  FX_WCHAR caption[260] = {};
  if (!LoadCaption(caption, 260)) return -1;
  std::string narrow = platform::WideToCodePage(caption);
  if (narrow.size() > 259) narrow.resize(259);
  int result = 0;
  std::thread box(
      [&] { result = platform::ddi::MessageBoxA(owner, text, narrow.c_str(), flags); });
  box.join();
  return result;
}
