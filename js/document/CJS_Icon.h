#pragma once

// The script object "Icon": a form XObject of the document that push
// buttons show, with the name it has in the Document's icon list (empty
// for icons from elsewhere). The stream belongs to the document.

#include <vector>

#include "engine/core/CFX_WideString.h"
#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CPDF_Stream;

class CJS_Icon : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  // The two tables of the class with their row counts.
  static void GetPropertySpecs(const JSPropertyEntry*& table, int& count);
  static void GetMethodSpecs(const JSMethodEntry*& table, int& count);
  // Defines the class and makes the runtime's one unbound Icon object.
  static int Init(CJS_Runtime* pRuntime);
};

class Icon : public CJS_EmbedObj {
 public:
  explicit Icon(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}

  // A null stream leaves the one set before.
  void SetStream(CPDF_Stream* pStream) {
    if (pStream)
      m_pStream = pStream;
  }
  CPDF_Stream* GetStream() const { return m_pStream; }
  void SetName(const CFX_WideString& name) { m_Name = name; }
  const CFX_WideString& GetIconName() const { return m_Name; }

  bool name(CJS_Value& vp, CFX_WideString& error, bool bPut);

 private:
  CPDF_Stream* m_pStream = nullptr;
  CFX_WideString m_Name;
};

// The Icon of a script value made from the class "Icon", or null.
Icon* IconOfValue(const CJS_Value& value);

// One entry of a Document's icon list: its own name and stream, so an
// entry never refers to an Icon object the engine may have collected.
struct IconElement {
  CFX_WideString name;
  CPDF_Stream* pStream = nullptr;
};

// A Document's named icons in the order they were added; several entries
// may share a name, which is compared exactly.
class IconTree {
 public:
  virtual ~IconTree() { DeleteAll(); }

  void Append(const IconElement& element) { m_Elements.push_back(element); }
  int GetCount() const { return static_cast<int>(m_Elements.size()); }
  // Null outside 0 to count - 1.
  const IconElement* GetAt(int index) const;
  // Every entry of that name goes; the others keep their order.
  void RemoveByName(const CFX_WideString& name);
  void DeleteAll() { m_Elements.clear(); }

 private:
  std::vector<IconElement> m_Elements;
};
