#pragma once

// The COM shapes the OCR adapter and the engine talk through: result codes,
// interface identifiers, IUnknown, system strings (BSTR), the thread's error
// information and connection points. Written for this system; objects are
// used on one thread and live by reference counts.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/fx_system.h"

using HRESULT = int32_t;
using VARIANT_BOOL = int16_t;
using OLECHAR = char16_t;
using BSTR = OLECHAR*;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200u);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202u);

// A Win32 error code as a result code (HRESULT_FROM_WIN32).
constexpr HRESULT HResultFromWin32(uint32_t code) {
  return code == 0 ? S_OK : static_cast<HRESULT>((code & 0xFFFFu) | 0x80070000u);
}

inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
using IID = GUID;
using REFIID = const GUID&;

constexpr bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
constexpr bool IsEqualGUID(const GUID& a, const GUID& b) { return a == b; }

// Every interface declares its identifier as `kIid`; uuidof<T>() reads it.
template <class T>
constexpr const IID& uuidof() {
  return T::kIid;
}

class IUnknown {
 public:
  static constexpr IID kIid = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

// The error information a failing call leaves for its caller's thread.
class IErrorInfo : public IUnknown {
 public:
  static constexpr IID kIid = {0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
  virtual HRESULT GetDescription(BSTR* description) = 0;
  virtual HRESULT GetSource(BSTR* source) = 0;
};

class IConnectionPoint : public IUnknown {
 public:
  static constexpr IID kIid = {0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
  // Connects a sink; it is asked for the event interface and held until
  // Unadvise. The cookie names the connection.
  virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
  virtual HRESULT Unadvise(DWORD cookie) = 0;
};

class IConnectionPointContainer : public IUnknown {
 public:
  static constexpr IID kIid = {0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
  virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) = 0;
};

// System strings: UTF-16 with a length prefix and a terminating zero. A null
// BSTR is the empty string. Allocated and freed by this library only.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

// The calling thread's error information. SetErrorInfo replaces it (null
// clears it); GetErrorInfo hands it over and clears it, answering S_OK with
// the object, or S_FALSE and null when there is none.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);

namespace platform {

// Leaves a new error information with `description` (and `source`) for the
// calling thread; returns `result` so a failing call can end with
// `return ReportError(E_FAIL, u"...")`.
HRESULT ReportError(HRESULT result, std::u16string_view description,
                    std::u16string_view source = u"FREngine");

// The message text the system gives for a result code, as the COM error
// object reports it: the system text without its final line break; for
// 0x80040200 to 0x8004FFFF without one "IDispatch error #N"; otherwise
// "Unknown error 0xXXXXXXXX".
std::u16string ComErrorMessage(HRESULT result);

// The system text for a result code with its final line break, empty when
// the system has none.
std::u16string SystemMessageText(HRESULT result);

// A BSTR's text (empty for null).
inline std::u16string_view BStrView(BSTR text) {
  return text ? std::u16string_view(text, SysStringLen(text)) : std::u16string_view();
}

// Owns one BSTR.
class BStr {
 public:
  BStr() = default;
  explicit BStr(std::u16string_view text)
      : m_Text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~BStr() { SysFreeString(m_Text); }
  BStr(const BStr&) = delete;
  BStr& operator=(const BStr&) = delete;
  BSTR get() const { return m_Text; }
  // Frees the held string and gives the slot for an out-argument.
  BSTR* GetBuffer() {
    SysFreeString(m_Text);
    m_Text = nullptr;
    return &m_Text;
  }
  std::u16string_view view() const { return BStrView(m_Text); }
  operator BSTR() const { return m_Text; }

 private:
  BSTR m_Text = nullptr;
};

// Holds one reference to an interface.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes over a reference the caller owns.
  explicit ComPtr(T* p) : m_p(p) {}
  ComPtr(const ComPtr& other) : m_p(other.m_p) {
    if (m_p) m_p->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
  ~ComPtr() { Reset(); }
  ComPtr& operator=(ComPtr other) {
    std::swap(m_p, other.m_p);
    return *this;
  }
  void Reset() {
    if (m_p) {
      T* p = m_p;
      m_p = nullptr;
      p->Release();
    }
  }
  // Releases what is held and gives the slot for an out-argument.
  T** GetBuffer() {
    Reset();
    return &m_p;
  }
  // The same for QueryInterface.
  void** GetQIBuffer() { return reinterpret_cast<void**>(GetBuffer()); }
  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  // Hands the reference to the caller.
  T* Detach() {
    T* p = m_p;
    m_p = nullptr;
    return p;
  }
  // A new reference (AddRef), as an out-argument wants it.
  T* CopyOut() const {
    if (m_p) m_p->AddRef();
    return m_p;
  }

 private:
  T* m_p = nullptr;
};

// A reference-counted object offering one interface (and IUnknown); more
// interfaces are answered by QueryOther. Objects start with one reference,
// the creator's.
template <class Interface>
class ComObject : public Interface {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IUnknown::kIid || riid == Interface::kIid) {
      *ppv = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    return QueryOther(riid, ppv);
  }
  ULONG AddRef() override { return ++m_Refs; }
  ULONG Release() override {
    ULONG left = --m_Refs;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ~ComObject() override = default;
  virtual HRESULT QueryOther(REFIID riid, void** ppv) { return E_NOINTERFACE; }

 private:
  ULONG m_Refs = 1;
};

// Makes an object (one reference, the caller's) and hands it out through an
// out-argument as the interface T.
template <class Object, class T, class... Args>
HRESULT CreateOut(T** out, Args&&... args) {
  if (!out) return E_POINTER;
  *out = new Object(std::forward<Args>(args)...);
  return S_OK;
}

}  // namespace platform
