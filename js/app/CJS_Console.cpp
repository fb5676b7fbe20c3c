/*
 * Forwards the script's console calls to the module that keeps the console. Each method looks the
 * module up through its runtime on every call and returns true to the script even when there is
 * none, in which case nothing is shown.
 */
#include "js/app/CJS_Console.h"

#include "js/runtime/CJS_Module.h"
#include "js/runtime/js_define.h"

namespace {

#define METHOD(n) {#n, &JSMethodThunkOf<console, &console::n>}
const JSMethodEntry kMethods[] = {METHOD(clear), METHOD(hide), METHOD(println), METHOD(show), {nullptr, nullptr}};
#undef METHOD

CJS_Module* ModuleOf(CJS_EmbedObj* pObject) {
  CJS_Runtime* pRuntime = pObject->GetRuntime();
  return pRuntime ? pRuntime->GetModule() : nullptr;
}

}  // namespace

const JSClassDefinition& CJS_Console::GetClass() {
  // The 4 has to equal the number of method rows before the null one.
  static const JSClassDefinition def = {"console", 0, nullptr, kMethods, 0, 4};
  return def;
}

int CJS_Console::Init(CJS_Runtime* pRuntime) {
  // The engine's own console object would hide this one from the scripts.
  {
    // Deleting a global property needs a handle scope and an entered context; the block ends both
    // before the new object is defined.
    v8::Isolate* isolate = pRuntime->GetIsolate();
    v8::HandleScope scope(isolate);
    CJS_EngineContext* pEngine = pRuntime->GetEngine();
    v8::Local<v8::Context> context = pEngine->Get();
    v8::Context::Scope contextScope(context);
    v8::Local<v8::Object> global = context->Global();
    // FromMaybe takes a failed deletion as false instead of aborting, and the result is not used.
    global->Delete(context, jsbinding::NewString(isolate, "console")).FromMaybe(false);
  }
  auto* pWrapper = new CJS_Console(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "console", pWrapper, new console(pWrapper));
}

bool console::clear(JSCallArguments& args, CFX_WideString&) {
  if (CJS_Module* pModule = ModuleOf(this))
    pModule->ClearConsole();
  args.Return().SetBool(true);
  return true;
}

bool console::hide(JSCallArguments& args, CFX_WideString&) {
  if (CJS_Module* pModule = ModuleOf(this))
    pModule->HideConsole();
  args.Return().SetBool(true);
  return true;
}

bool console::println(JSCallArguments& args, CFX_WideString&) {
  // Without an argument the call fails; it does not print an empty line.
  if (args.GetLength() < 1)
    return false;
  if (CJS_Module* pModule = ModuleOf(this))
    pModule->PrintlnConsole(args.Get(0).ToWideString());
  args.Return().SetBool(true);
  return true;
}

bool console::show(JSCallArguments& args, CFX_WideString&) {
  if (CJS_Module* pModule = ModuleOf(this))
    pModule->ShowConsole();
  args.Return().SetBool(true);
  return true;
}
