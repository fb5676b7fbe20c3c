#include "js/form/js_constants.h"

#include <cstring>
#include <memory>

#include "js/binding/CJS_EngineContext.h"
#include "js/binding/js_binding.h"
#include "js/runtime/CJS_Module.h"
#include "js/runtime/CJS_Runtime.h"

namespace {

#define TEXT(n, t) {n, 0, t, true}
#define NUMBER(n, v) {n, v, nullptr, false}

const JSConstantEntry kBorder[] = {TEXT("s", "solid"), TEXT("b", "beveled"), TEXT("d", "dashed"),
                                   TEXT("i", "inset"), TEXT("u", "underline")};
const JSConstantEntry kDisplay[] = {NUMBER("visible", 0), NUMBER("hidden", 1), NUMBER("noPrint", 2),
                                    NUMBER("noView", 3)};
const JSConstantEntry kFont[] = {
    TEXT("Times", "Times-Roman"),      TEXT("TimesB", "Times-Bold"),
    TEXT("TimesI", "Times-Italic"),    TEXT("TimesBI", "Times-BoldItalic"),
    TEXT("Helv", "Helvetica"),         TEXT("HelvB", "Helvetica-Bold"),
    TEXT("HelvI", "Helvetica-Oblique"), TEXT("HelvBI", "Helvetica-BoldOblique"),
    TEXT("Cour", "Courier"),           TEXT("CourB", "Courier-Bold"),
    TEXT("CourI", "Courier-Oblique"),  TEXT("CourBI", "Courier-BoldOblique"),
    TEXT("Symbol", "Symbol"),          TEXT("ZapfD", "ZapfDingbats"),
};
const JSConstantEntry kHighlight[] = {TEXT("n", "none"), TEXT("i", "invert"), TEXT("p", "push"),
                                      TEXT("o", "outline")};
const JSConstantEntry kPosition[] = {NUMBER("textOnly", 0),  NUMBER("iconOnly", 1), NUMBER("iconTextV", 2),
                                     NUMBER("textIconV", 3), NUMBER("iconTextH", 4), NUMBER("textIconH", 5),
                                     NUMBER("overlay", 6)};
const JSConstantEntry kScaleHow[] = {NUMBER("proportional", 0), NUMBER("anamorphic", 1)};
const JSConstantEntry kScaleWhen[] = {NUMBER("always", 0), NUMBER("never", 1), NUMBER("tooBig", 2),
                                      NUMBER("tooSmall", 3)};
const JSConstantEntry kStyle[] = {TEXT("ch", "check"),   TEXT("cr", "cross"), TEXT("di", "diamond"),
                                  TEXT("ci", "circle"),  TEXT("st", "star"),  TEXT("sq", "square")};
const JSConstantEntry kZoomtype[] = {TEXT("none", "NoVary"),          TEXT("fitP", "FitPage"),
                                     TEXT("fitW", "FitWidth"),        TEXT("fitH", "FitHeight"),
                                     TEXT("fitV", "FitVisibleWidth"), TEXT("pref", "Preferred"),
                                     TEXT("refW", "ReflowWidth")};
#undef TEXT
#undef NUMBER

}  // namespace

#define TABLE_GETTER(Name, t)                                  \
  void GetConstTable##Name(const JSConstantEntry*& table, int& count) { \
    table = t;                                                 \
    count = static_cast<int>(sizeof(t) / sizeof(t[0]));        \
  }
TABLE_GETTER(Border, kBorder)
TABLE_GETTER(Display, kDisplay)
TABLE_GETTER(Font, kFont)
TABLE_GETTER(Highlight, kHighlight)
TABLE_GETTER(Position, kPosition)
TABLE_GETTER(ScaleHow, kScaleHow)
TABLE_GETTER(ScaleWhen, kScaleWhen)
TABLE_GETTER(Style, kStyle)
TABLE_GETTER(Zoomtype, kZoomtype)
#undef TABLE_GETTER

namespace {

struct ConstObject {
  const char* name;
  void (*table)(const JSConstantEntry*& table, int& count);
};

const ConstObject kObjects[] = {
    {"border", GetConstTableBorder},       {"display", GetConstTableDisplay},
    {"font", GetConstTableFont},           {"highlight", GetConstTableHighlight},
    {"position", GetConstTablePosition},   {"scaleHow", GetConstTableScaleHow},
    {"scaleWhen", GetConstTableScaleWhen}, {"style", GetConstTableStyle},
    {"zoomtype", GetConstTableZoomtype},
};

struct PatternArray {
  const char* name;
  const char* patterns[6];
};

const PatternArray kPatterns[] = {
    {"RE_NUMBER_ENTRY_DOT_SEP", {R"([+-]?\d*\.?\d*)"}},
    {"RE_NUMBER_COMMIT_DOT_SEP", {R"([+-]?\d+(\.\d+)?)", R"([+-]?\.\d+)", R"([+-]?\d+\.)"}},
    {"RE_NUMBER_ENTRY_COMMA_SEP", {R"([+-]?\d*,?\d*)"}},
    {"RE_NUMBER_COMMIT_COMMA_SEP", {R"([+-]?\d+([.,]\d+)?)", R"([+-]?[.,]\d+)", R"([+-]?\d+[.,])"}},
    {"RE_ZIP_ENTRY", {R"(\d{0,5})"}},
    {"RE_ZIP_COMMIT", {R"(\d{5})"}},
    {"RE_ZIP4_ENTRY", {R"(\d{0,5}(\.|[- ])?\d{0,4})"}},
    {"RE_ZIP4_COMMIT", {R"(\d{5}(\.|[- ])?\d{4})"}},
    {"RE_PHONE_ENTRY",
     {R"(\d{0,3}(\.|[- ])?\d{0,3}(\.|[- ])?\d{0,4})", R"(\(\d{0,3})",
      R"(\(\d{0,3}\)(\.|[- ])?\d{0,3}(\.|[- ])?\d{0,4})", R"(\(\d{0,3}(\.|[- ])?\d{0,3}(\.|[- ])?\d{0,4})",
      R"(\d{0,3}\)(\.|[- ])?\d{0,3}(\.|[- ])?\d{0,4})", R"(011(\.|[- \d])*)"}},
    {"RE_PHONE_COMMIT",
     {R"(\d{3}(\.|[- ])?\d{4})", R"(\d{3}(\.|[- ])?\d{3}(\.|[- ])?\d{4})",
      R"(\(\d{3}\)(\.|[- ])?\d{3}(\.|[- ])?\d{4})", R"(011(\.|[- \d])*)"}},
    {"RE_SSN_ENTRY", {R"(\d{0,3}(\.|[- ])?\d{0,2}(\.|[- ])?\d{0,4})"}},
    {"RE_SSN_COMMIT", {R"(\d{3}(\.|[- ])?\d{2}(\.|[- ])?\d{4})"}},
};

int DefineConstObject(CJS_Runtime* pRuntime, int index) {
  const ConstObject& def = kObjects[index];
  v8::Isolate* isolate = pRuntime->GetIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context = pRuntime->GetEngine()->Get();
  v8::Context::Scope contextScope(context);
  v8::Local<v8::Object> object = v8::Object::New(isolate);
  const JSConstantEntry* rows = nullptr;
  int count = 0;
  def.table(rows, count);
  for (int i = 0; i < count; ++i) {
    const JSConstantEntry& row = rows[i];
    v8::Local<v8::Value> value = row.bText ? v8::Local<v8::Value>(jsbinding::NewString(isolate, row.text))
                                           : v8::Local<v8::Value>(v8::Integer::New(isolate, static_cast<int32_t>(row.number)));
    object->Set(context, jsbinding::NewString(isolate, row.name), value).Check();
  }
  pRuntime->SetNamedObject(def.name, object);
  return 1;
}

}  // namespace

int DefineConstBorder(CJS_Runtime* pRuntime) { return DefineConstObject(pRuntime, 0); }
int DefineConstDisplay(CJS_Runtime* pRuntime) { return DefineConstObject(pRuntime, 1); }
int DefineConstFont(CJS_Runtime* pRuntime) { return DefineConstObject(pRuntime, 2); }
int DefineConstHighlight(CJS_Runtime* pRuntime) { return DefineConstObject(pRuntime, 3); }
int DefineConstPosition(CJS_Runtime* pRuntime) { return DefineConstObject(pRuntime, 4); }
int DefineConstScaleHow(CJS_Runtime* pRuntime) { return DefineConstObject(pRuntime, 5); }
int DefineConstScaleWhen(CJS_Runtime* pRuntime) { return DefineConstObject(pRuntime, 6); }
int DefineConstStyle(CJS_Runtime* pRuntime) { return DefineConstObject(pRuntime, 7); }
int DefineConstZoomtype(CJS_Runtime* pRuntime) { return DefineConstObject(pRuntime, 8); }

const JSConstantEntry* GetConstTable(const char* objectName, int& count) {
  for (const ConstObject& object : kObjects) {
    if (objectName && std::strcmp(object.name, objectName) == 0) {
      const JSConstantEntry* rows = nullptr;
      object.table(rows, count);
      return rows;
    }
  }
  count = 0;
  return nullptr;
}

int DefineRegExpConstants(CJS_Runtime* pRuntime) {
  CJS_Module* pModule = pRuntime->GetModule();
  CJS_EngineContext* pRoot = pModule->GetRootContext();
  v8::Isolate* isolate = pRoot->GetIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context = pRoot->Get();
  v8::Context::Scope contextScope(context);
  for (const PatternArray& def : kPatterns) {
    v8::Local<v8::Array> array = v8::Array::New(isolate);
    for (uint32_t i = 0; i < 6 && def.patterns[i]; ++i)
      array->Set(context, i, jsbinding::NewString(isolate, def.patterns[i])).Check();
    // Every document reads the same arrays: none may change them for the
    // others.
    array->SetIntegrityLevel(context, v8::IntegrityLevel::kFrozen).Check();
    pModule->SetGlobalObject(def.name, std::make_unique<CJS_ValueHolder>(isolate, array));
  }
  return 0;
}
