// The exports of libdocforge.so, in the order a caller uses them. Nothing
// throws across them.

#include <new>

#include "creator/Creator.h"
#include "platform/registry/registry.h"

using HRESULT_T = int32_t;

namespace {

constexpr HRESULT_T kS_OK = 0;
constexpr HRESULT_T kCLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT_T>(0x80040111u);

// The library's application object, alive from load to unload. The engine
// needs no start-up of its own here; what the library must end is its own
// registry connections: a host that unloads it would otherwise lose them
// with the library's memory (and their files would stay open).
class CDocforgeApp {
 public:
  ~CDocforgeApp() { platform::RegCloseHives(); }
} g_DocforgeApp;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* CreateCreator() {
  return new (std::nothrow) Creator();
}

__attribute__((visibility("default"))) void SetFileInfo(void* handle, const char16_t* source,
                                                        const char16_t* output, int flag1,
                                                        int flag2, int flag3) {
  auto* creator = static_cast<Creator*>(handle);
  if (!creator) return;
  try {
    creator->source = source ? source : u"";
    creator->output = output ? output : u"";
    creator->flag1 = static_cast<uint8_t>(flag1 & 0xFF);
    creator->flag2 = static_cast<uint8_t>(flag2 & 0xFF);
    creator->flag3 = static_cast<uint8_t>(flag3 & 0xFF);
    // "FileName" is the user's one hand-off value: it is written under the
    // conversion lock, kept until the job ends. While another conversion
    // holds it, `Create` waits and writes it then.
    if (creator->lock.IsHeld() || creator->lock.Acquire(kCreatorLockName, false))
      WriteCreatorFileName(creator->output);
  } catch (...) {
  }
}

__attribute__((visibility("default"))) void SetPrinterName(void* handle, const char16_t* printer) {
  auto* creator = static_cast<Creator*>(handle);
  if (!creator) return;
  try {
    creator->printer = printer ? printer : u"";
  } catch (...) {
  }
}

__attribute__((visibility("default"))) int Create(void* handle) {
  auto* creator = static_cast<Creator*>(handle);
  if (!creator) return kCreateBadSource;
  try {
    return RunCreate(creator);
  } catch (...) {
    return kCreateFailed;
  }
}

__attribute__((visibility("default"))) void DestroyCreator(void* handle) {
  delete static_cast<Creator*>(handle);
}

// The COM entry points: there is no class to hand out and nothing to
// register on this system.
__attribute__((visibility("default"))) HRESULT_T DllGetClassObject(const void*, const void*,
                                                                   void** object) {
  if (object) *object = nullptr;
  return kCLASS_E_CLASSNOTAVAILABLE;
}

__attribute__((visibility("default"))) HRESULT_T DllCanUnloadNow() { return kS_OK; }
__attribute__((visibility("default"))) HRESULT_T DllRegisterServer() { return kS_OK; }
__attribute__((visibility("default"))) HRESULT_T DllUnregisterServer() { return kS_OK; }

}  // extern "C"
