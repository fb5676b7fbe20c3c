#pragma once

// The script object "OCG": one optional-content group (layer) of the
// document as one document view shows it. Reads and renames the layer,
// reads and switches its visibility in the view (repainting the pages that
// use it) and runs a script expression when the document's actions change
// a layer's state. Every member checks that its view is still open.

#include "engine/core/CFX_WideString.h"
#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CPDF_Dictionary;
class IJS_Runtime;
class IPDE_DocView;
class IPDE_PEDocument;

class CJS_OCG : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  // The two tables of the class with their row counts.
  static void GetPropertySpecs(const JSPropertyEntry*& table, int& count);
  static void GetMethodSpecs(const JSMethodEntry*& table, int& count);
  static int Init(CJS_Runtime* pRuntime);
};

class OCG : public CJS_EmbedObj {
 public:
  explicit OCG(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}
  ~OCG() override;

  // The runtime runs the expression of setAction.
  void Attach(IPDE_PEDocument* pDoc, IPDE_DocView* pView, CPDF_Dictionary* pGroup,
              IJS_Runtime* pRuntime);
  const CFX_WideString& GetAction() const { return m_Action; }
  IJS_Runtime* GetActionRuntime() const { return m_pRuntime; }

  bool constants(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool name(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool state(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool getIntent(JSCallArguments& args, CFX_WideString& error);
  bool setAction(JSCallArguments& args, CFX_WideString& error);

 private:
  // The view, while it is still one of the document's.
  IPDE_DocView* LiveView() const;

  IPDE_PEDocument* m_pDocument = nullptr;
  IPDE_DocView* m_pView = nullptr;
  CPDF_Dictionary* m_pGroup = nullptr;
  CFX_WideString m_Action;
  IJS_Runtime* m_pRuntime = nullptr;
};
