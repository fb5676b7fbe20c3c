/*
 * Backs the script class "Icon", whose one property can be read but not set, and the ordered list
 * of named icons. Scripts reach Icon::name through the property table; native code goes the other
 * way with IconOfValue, from a script value to the Icon behind it.
 */
#include "js/document/CJS_Icon.h"

#include "js/runtime/js_define.h"

namespace {

const JSPropertyEntry kProperties[] = {
    {"name", &JSPropertyThunkOf<Icon, &Icon::name>, &JSPropertyThunkOf<Icon, &Icon::name>},
    {nullptr, nullptr, nullptr},
};

}  // namespace

void CJS_Icon::GetPropertySpecs(const JSPropertyEntry*& table, int& count) {
  table = kProperties;
  // The closing null row is not counted, so this number has to grow with each property added.
  count = 1;
}

void CJS_Icon::GetMethodSpecs(const JSMethodEntry*& table, int& count) {
  table = nullptr;
  count = 0;
}

const JSClassDefinition& CJS_Icon::GetClass() {
  static const JSClassDefinition def = JSClassDefinitionOf("Icon", &GetPropertySpecs, &GetMethodSpecs);
  return def;
}

int CJS_Icon::Init(CJS_Runtime* pRuntime) {
  auto* pWrapper = new CJS_Icon(pRuntime);
  return JSDefineSingleton(pRuntime, GetClass(), "Icon", pWrapper, new Icon(pWrapper));
}

bool Icon::name(CJS_Value& vp, CFX_WideString&, bool bPut) {
  if (bPut)
    return false;
  vp.SetWideString(m_Name);
  return true;
}

Icon* IconOfValue(const CJS_Value& value) {
  if (!value.IsObject())
    return nullptr;
  auto* pWrapper = static_cast<CJS_Object*>(jsbinding::GetWrapper(value.GetIsolate(), value.ToV8(), &CJS_Icon::GetClass()));
  return pWrapper ? dynamic_cast<Icon*>(pWrapper->GetEmbedObject()) : nullptr;
}

const IconElement* IconTree::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? &m_Elements[index] : nullptr;
}

// Rebuilds the list, so pointers obtained from GetAt no longer hold afterwards. Removing "a" from
// a, b, a leaves b.
void IconTree::RemoveByName(const CFX_WideString& name) {
  std::vector<IconElement> kept;
  for (const IconElement& element : m_Elements) {
    if (element.name != name)
      kept.push_back(element);
  }
  m_Elements = std::move(kept);
}
