#include "js/binding/js_binding.h"

#include <fcntl.h>
#include <libplatform/libplatform.h>
#include <unistd.h>

#include "engine/core/fx_loader_tables.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace jsbinding {

namespace {

std::unique_ptr<v8::Platform>& EnginePlatform() {
  static std::unique_ptr<v8::Platform> platform;
  return platform;
}

constexpr int kWrapperField = 0;
constexpr int kClassField = 1;

// The global proxy of the context that made `object`, or empty.
v8::Local<v8::Object> ProxyOfCreationContext(v8::Local<v8::Object> object) {
  v8::Local<v8::Context> context;
  if (!object->GetCreationContext().ToLocal(&context))
    return v8::Local<v8::Object>();
  return context->Global();
}

// The object that carries the internal fields: the object itself, or for a
// global proxy (which has fields of its own, never set) the global object
// behind it.
v8::Local<v8::Object> FieldCarrier(v8::Local<v8::Value> value) {
  if (value.IsEmpty() || !value->IsObject())
    return v8::Local<v8::Object>();
  v8::Local<v8::Object> object = value.As<v8::Object>();
  if (ProxyOfCreationContext(object) == object) {
    v8::Local<v8::Value> proto = object->GetPrototype();
    if (proto.IsEmpty() || !proto->IsObject())
      return v8::Local<v8::Object>();
    object = proto.As<v8::Object>();
  }
  if (object->InternalFieldCount() >= 2)
    return object;
  return v8::Local<v8::Object>();
}

// Whether `object` is the global object of its context.
bool IsContextGlobal(v8::Local<v8::Object> object) {
  v8::Local<v8::Object> proxy = ProxyOfCreationContext(object);
  return !proxy.IsEmpty() && proxy->GetPrototype() == object;
}

}  // namespace

bool FileNamesScripts(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  static constexpr char kName[] = "/JavaScript";
  constexpr size_t kLength = sizeof(kName) - 1;
  // Read piece by piece (not mapped: a file cut meanwhile would fault), each
  // piece after the last bytes of the one before, so that a name across
  // two pieces is seen with the byte after it.
  constexpr size_t kPiece = size_t(1) << 20;
  std::string buffer(kPiece + kLength, '\0');
  size_t kept = 0;
  bool found = false;
  while (!found) {
    const ssize_t n = ::read(fd, buffer.data() + kept, kPiece);
    if (n < 0 && errno == EINTR)
      continue;
    const bool atEnd = n <= 0;
    const size_t have = kept + static_cast<size_t>(std::max<ssize_t>(n, 0));
    const char* const begin = buffer.data();
    const char* const end = begin + have;
    for (const char* p = begin; !found && p < end;) {
      const void* hit = ::memmem(p, static_cast<size_t>(end - p), kName, kLength);
      if (!hit)
        break;
      const char* after = static_cast<const char*>(hit) + kLength;
      // The byte after the name is in the next piece: looked at again there.
      if (after == end && !atEnd)
        break;
      // A longer name (/JavaScriptX) is another name.
      found = after == end || std::strchr(" \t\r\n\f/<>[]()%", *after) != nullptr;
      p = after;
    }
    if (atEnd)
      break;
    kept = std::min(have, kLength);
    std::memmove(buffer.data(), end - kept, kept);
  }
  ::close(fd);
  return found;
}

namespace {

std::atomic<bool> g_StartedAhead{false};
std::atomic<bool> g_Started{false};

// The thread that starts the engine ahead, joined before the engine's
// statics go at exit.
struct AheadThread {
  std::mutex mutex;
  std::thread thread;
  ~AheadThread() {
    if (thread.joinable())
      thread.join();
  }
};

}  // namespace

void StartEngineAheadFor(const char* path) {
  if (!path || !*path)
    return;
  // Made before the thread's holder, so gone after it.
  EnginePlatform();
  static AheadThread ahead;
  std::lock_guard<std::mutex> lock(ahead.mutex);
  // The engine never stops once started; a look that found nothing has
  // ended or is about to.
  if (g_StartedAhead.load(std::memory_order_acquire) || g_Started.load(std::memory_order_acquire))
    return;
  if (ahead.thread.joinable())
    ahead.thread.join();
  ahead.thread = std::thread([file = std::string(path)] {
    if (!FileNamesScripts(file))
      return;
    g_StartedAhead.store(true, std::memory_order_release);
    StartEngine();
  });
}

bool StartedAhead() { return g_StartedAhead.load(std::memory_order_acquire); }

void StartEngine() {
  static std::once_flag once;
  std::call_once(once, [] {
    EnginePlatform() = v8::platform::NewDefaultPlatform();
    // Document scripts get no WebAssembly: its memories are kept outside
    // the heap cap and the array-buffer budget.
    static constexpr char kFlags[] = "--no-expose-wasm";
    v8::V8::SetFlagsFromString(kFlags, sizeof(kFlags) - 1);
    v8::V8::InitializePlatform(EnginePlatform().get());
    v8::V8::Initialize();
    // V8 binds all its symbols as it loads; its tables are not read again.
    FX_ReleaseLoaderTables();
    g_Started.store(true, std::memory_order_release);
  });
}

v8::Local<v8::String> NewString(v8::Isolate* isolate, const CFX_WideString& text) {
  return v8::String::NewFromTwoByte(isolate, reinterpret_cast<const uint16_t*>(text.c_str()),
                                    v8::NewStringType::kNormal, text.GetLength())
      .FromMaybe(v8::String::Empty(isolate));
}

v8::Local<v8::String> NewString(v8::Isolate* isolate, const char* utf8) {
  return v8::String::NewFromUtf8(isolate, utf8 ? utf8 : "").FromMaybe(v8::String::Empty(isolate));
}

CFX_WideString ToWideString(v8::Isolate* isolate, v8::Local<v8::Value> value) {
  if (value.IsEmpty())
    return CFX_WideString();
  v8::Local<v8::String> text;
  if (!value->ToString(isolate->GetCurrentContext()).ToLocal(&text))
    return CFX_WideString();
  const int length = text->Length();
  std::u16string buffer(static_cast<size_t>(length), u'\0');
  text->Write(isolate, reinterpret_cast<uint16_t*>(buffer.data()), 0, length,
              v8::String::NO_NULL_TERMINATION);
  return CFX_WideString(buffer);
}

double FloatToScriptNumber(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  const int exponent = static_cast<int>((bits >> 23) & 0xFF);
  if (exponent < 22 || exponent > 149)
    return value;
  const double magnitude = std::fabs(static_cast<double>(value));
  const double spacing = std::ldexp(1.0, exponent - 150);
  const double low = magnitude - spacing / 2;
  const double high = magnitude + spacing / 2;
  int places = 38;
  if (std::floor(low) != std::floor(high)) {
    places = 0;
  } else {
    for (int n = 1; n <= 37; ++n) {
      const double scale = std::pow(10.0, n);
      if (std::trunc(low * scale) != std::trunc(high * scale)) {
        places = n;
        break;
      }
    }
  }
  const double scale = std::pow(10.0, places);
  const double rounded = std::floor(magnitude * scale + 0.5) / scale;
  return value < 0 ? -rounded : rounded;
}

void ThrowError(v8::Isolate* isolate, const CFX_WideString& name, const CFX_WideString& message) {
  v8::Local<v8::String> text = NewString(isolate, message);
  v8::Local<v8::Value> error;
  if (name == u"RangeError") {
    error = v8::Exception::RangeError(text);
  } else if (name == u"ReferenceError") {
    error = v8::Exception::ReferenceError(text);
  } else if (name == u"SyntaxError") {
    error = v8::Exception::SyntaxError(text);
  } else if (name == u"TypeError") {
    error = v8::Exception::TypeError(text);
  } else {
    error = v8::Exception::Error(text);
    if (!name.IsEmpty() && name != u"Error" && error->IsObject()) {
      error.As<v8::Object>()
          ->Set(isolate->GetCurrentContext(), NewString(isolate, "name"), NewString(isolate, name))
          .Check();
    }
  }
  isolate->ThrowException(error);
}

void* GetWrapper(v8::Isolate* isolate, v8::Local<v8::Value> object, const JSClassDefinition* pClass) {
  (void)isolate;
  v8::Local<v8::Object> carrier = FieldCarrier(object);
  // A document's global object passes a member of the global scope on to
  // the global-scope object behind it, so unqualified calls of global
  // functions work in document scripts.
  for (int depth = 0; !carrier.IsEmpty() && depth < 4; ++depth) {
    if (!pClass || carrier->GetAlignedPointerFromInternalField(kClassField) == pClass)
      return carrier->GetAlignedPointerFromInternalField(kWrapperField);
    if (!IsContextGlobal(carrier))
      return nullptr;
    carrier = FieldCarrier(carrier->GetPrototype());
  }
  return nullptr;
}

const JSClassDefinition* GetObjectClass(v8::Local<v8::Value> object) {
  v8::Local<v8::Object> carrier = FieldCarrier(object);
  if (carrier.IsEmpty())
    return nullptr;
  return static_cast<const JSClassDefinition*>(carrier->GetAlignedPointerFromInternalField(kClassField));
}

}  // namespace jsbinding

// ---------------------------------------------------------------------------
// Values

bool CJS_Value::ToBool() const {
  return !IsEmpty() && m_Value->BooleanValue(m_pIsolate);
}

double CJS_Value::ToDouble() const {
  if (IsEmpty())
    return 0;
  return m_Value->NumberValue(m_pIsolate->GetCurrentContext()).FromMaybe(0);
}

int32_t CJS_Value::ToInt() const {
  if (IsEmpty())
    return 0;
  return m_Value->Int32Value(m_pIsolate->GetCurrentContext()).FromMaybe(0);
}

CFX_WideString CJS_Value::ToWideString() const {
  return jsbinding::ToWideString(m_pIsolate, m_Value);
}

void CJS_Value::SetUndefined() { m_Value = v8::Undefined(m_pIsolate); }
void CJS_Value::SetNull() { m_Value = v8::Null(m_pIsolate); }
void CJS_Value::SetBool(bool value) { m_Value = v8::Boolean::New(m_pIsolate, value); }
void CJS_Value::SetInt(int32_t value) { m_Value = v8::Integer::New(m_pIsolate, value); }
void CJS_Value::SetDouble(double value) { m_Value = v8::Number::New(m_pIsolate, value); }
void CJS_Value::SetFloat(float value) {
  m_Value = v8::Number::New(m_pIsolate, jsbinding::FloatToScriptNumber(value));
}
void CJS_Value::SetWideString(const CFX_WideString& text) {
  m_Value = jsbinding::NewString(m_pIsolate, text);
}
void CJS_Value::SetUTF8(const char* text) { m_Value = jsbinding::NewString(m_pIsolate, text); }

// ---------------------------------------------------------------------------
// Call records and holders

JSCallArguments::JSCallArguments(const v8::FunctionCallbackInfo<v8::Value>& info)
    : m_Info(info), m_Return(info.GetIsolate()) {}

CJS_Value JSCallArguments::Get(int index) const {
  if (index < 0 || index >= m_Info.Length())
    return CJS_Value(m_Info.GetIsolate(), v8::Undefined(m_Info.GetIsolate()));
  return CJS_Value(m_Info.GetIsolate(), m_Info[index]);
}

void* JSCallArguments::GetWrapper(int index, const JSClassDefinition* pClass) const {
  if (index < 0 || index >= m_Info.Length())
    return nullptr;
  return jsbinding::GetWrapper(m_Info.GetIsolate(), m_Info[index], pClass);
}

CJS_ValueHolder::CJS_ValueHolder(v8::Isolate* isolate, v8::Local<v8::Value> value)
    : m_pIsolate(isolate), m_Value(isolate, value) {}
