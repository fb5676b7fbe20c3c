/*
 * Holds print settings that a script fills in and offers the named constants to fill them with.
 * The properties binaryOK, interactive and bitmapDPI each read or write one member, and constants
 * turns the static list of Groups into a script object. Document::print takes the interactive
 * level from here as its starting value; page range, subset and printer name it reads as
 * properties of the script object itself.
 */
#include "js/document/CJS_PrintParams.h"

#include <vector>

#include "js/runtime/js_define.h"

namespace {

#define PROP(n)                                                                               \
  {                                                                                           \
#n, &JSPropertyThunkOf < PrintParams, &PrintParams::n>, &JSPropertyThunkOf < PrintParams, \
        &PrintParams::n>                                                                      \
  }
const JSPropertyEntry kProperties[] = {
    PROP(binaryOK),  PROP(interactive),           PROP(constants),
    PROP(bitmapDPI), {nullptr, nullptr, nullptr},
};
#undef PROP

struct Constant {
  const char* name;
  int value;
};

struct ConstantGroup {
  const char* name;
  std::vector<Constant> members;
};

// Built on the first call and kept for later ones. Document::print tests some of these numbers
// literally, so both places must change together: subset -5 becomes 2 for the job, -4 becomes 1
// and anything else 0. The members of flagValues and rasterFlagValues are separate single bits and
// can be combined: setPageSize with suppressBG is 0x400 | 0x10 = 0x410.
const std::vector<ConstantGroup>& Groups() {
  static const std::vector<ConstantGroup> groups = {
      {"bookletBindings", {{"Left", 0}, {"Right", 1}, {"LeftTall", 2}, {"RightTall", 3}}},
      {"bookletDuplexModes", {{"BothSides", 0}, {"FrontSideOnly", 1}, {"BackSideOnly", 2}}},
      {"colorOverrides", {{"auto", 0}, {"gray", 1}, {"mono", 2}}},
      {"fontPolicies", {{"everyPage", 2}, {"jobStart", 0}, {"pageRange", 1}}},
      {"handling",
       {{"none", 1},
        {"fit", 2},
        {"shrink", 3},
        {"tileAll", 4},
        {"tileLarge", 5},
        {"nUp", 6},
        {"booklet", 7}}},
      {"nUpPageOrders", {{"Horizontal", 0}, {"HorizontalReversed", 1}, {"Vertical", 2}}},
      {"printContents", {{"doc", 0}, {"docAndComments", 1}, {"formFieldsOnly", 2}}},
      {"flagValues",
       {{"applyOverPrint", 0x20000},
        {"applySoftProofSettings", 0x200000},
        {"applyWorkingColorSpaces", 0x40000},
        {"emitHalftones", 0x1},
        {"emitPostScriptXObjects", 0x80000},
        {"emitFormsAsPSForms", 0x400000},
        {"maxJP2KRes", 0x800000},
        {"setPageSize", 0x400},
        {"suppressBG", 0x10},
        {"suppressCenter", 0x100},
        {"suppressCJKFontSubst", 0x40},
        {"suppressCropClip", 0x4},
        {"suppressRotate", 0x80},
        {"suppressTransfer", 0x8},
        {"suppressUCR", 0x20},
        {"useTrapAnnots", 0x1000000},
        {"usePrintersMarks", 0x2000000}}},
      {"rasterFlagValues",
       {{"textToOutline", 1},
        {"strokesToOutline", 2},
        {"allowComplexClip", 4},
        {"preserveOverprint", 8}}},
      {"subsets", {{"all", -3}, {"even", -5}, {"odd", -4}}},
      {"tileMarks", {{"none", 0}, {"west", 1}, {"east", 2}}},
      {"usages", {{"auto", 0}, {"use", 1}, {"noUse", 2}}},
      {"interactionLevel", {{"full", 0}, {"automatic", 1}, {"silent", 2}}},
  };
  return groups;
}

}  // namespace

void CJS_PrintParams::GetPropertySpecs(const JSPropertyEntry*& table, int& count) {
  table = kProperties;
  // Four real rows; the null row that closes the table is not counted.
  count = 4;
}

void CJS_PrintParams::GetMethodSpecs(const JSMethodEntry*& table, int& count) {
  table = nullptr;
  count = 0;
}

const JSClassDefinition& CJS_PrintParams::GetClass() {
  static const JSClassDefinition def = JSClassDefinitionOf("PrintParams", &GetPropertySpecs, &GetMethodSpecs);
  return def;
}

int CJS_PrintParams::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_PrintParams(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "PrintParams", pWrapper,
                           new PrintParams(pWrapper));
}

// A put accepts any script value and reduces it to 1 or 0 by its truth value.
bool PrintParams::binaryOK(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    m_bBinaryOK = vp.ToBool() ? 1 : 0;
  else
    vp.SetBool(m_bBinaryOK != 0);
  return true;
}

// The number is stored without a range check. Document::print treats 1 and 2 as quiet, which makes
// it ask for consent first, and any other number as not quiet.
bool PrintParams::interactive(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    m_nInteractive = vp.ToInt();
  else
    vp.SetInt(m_nInteractive);
  return true;
}

bool PrintParams::bitmapDPI(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    m_nBitmapDPI = vp.ToInt();
  else
    vp.SetInt(m_nBitmapDPI);
  return true;
}

// Each read builds a new object, so a script that alters the result does not affect the next read.
// A put is refused.
bool PrintParams::constants(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut) return false;
  v8::Isolate* isolate = vp.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Object> table = v8::Object::New(isolate);
  for (const ConstantGroup& group : Groups()) {
    // Each group is an array used only for its named properties: constants.subsets.even gives -5,
    // while constants.subsets.length stays 0.
    v8::Local<v8::Array> members = v8::Array::New(isolate);
    for (const Constant& member : group.members)
      members
          ->Set(context, jsbinding::NewString(isolate, member.name),
                v8::Integer::New(isolate, member.value))
          .Check();
    table->Set(context, jsbinding::NewString(isolate, group.name), members).Check();
  }
  vp.Set(table);
  return true;
}
