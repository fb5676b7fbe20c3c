/*
 * Keeps at most one error object per thread. ReportError builds it and stores it through
 * SetErrorInfo; GetErrorInfo hands it out and empties the slot. A newer report releases the one
 * before it, so only the latest can be read.
 */
#include <string>

#include "platform/ocrengine/com/com_types.h"

namespace {

class ErrorInfo : public platform::ComObject<IErrorInfo> {
 public:
  ErrorInfo(std::u16string_view description, std::u16string_view source)
      : m_Description(description), m_Source(source) {}

  HRESULT GetDescription(BSTR* description) override { return Copy(m_Description, description); }
  HRESULT GetSource(BSTR* source) override { return Copy(m_Source, source); }

 private:
  static HRESULT Copy(const std::u16string& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  std::u16string m_Description;
  std::u16string m_Source;
};

// The thread's slot; holds one reference.
struct ErrorSlot {
  IErrorInfo* info = nullptr;
  ~ErrorSlot() {
    if (info) info->Release();
  }
};
thread_local ErrorSlot t_Error;

}  // namespace

HRESULT SetErrorInfo(ULONG, IErrorInfo* info) {
  // Taking the new reference before releasing the old one keeps the object alive when the same one
  // is set again.
  if (info) info->AddRef();
  IErrorInfo* old = t_Error.info;
  t_Error.info = info;
  if (old) old->Release();
  return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** info) {
  if (!info) return E_POINTER;
  *info = t_Error.info;
  // The slot's reference passes to the caller without an AddRef, so a second call gives S_FALSE.
  t_Error.info = nullptr;
  return *info ? S_OK : S_FALSE;
}

namespace platform {

HRESULT ReportError(HRESULT result, std::u16string_view description, std::u16string_view source) {
  auto* info = new ErrorInfo(description, source);
  ::SetErrorInfo(0, info);
  // Drops the creation reference, which leaves the slot's own.
  info->Release();
  return result;
}

}  // namespace platform
