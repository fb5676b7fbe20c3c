#pragma once

// The interactive form of a document as the core sees it: the forms module
// installs it on the document (IPDE_PEDocument::SetFormHandler) and the
// document releases it when it goes.

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Dictionary;
class CPDF_InterForm;

class CReader_InterForm {
 public:
  virtual ~CReader_InterForm() = default;
  // Frees the form object.
  virtual void Release() {}
  // The engine's form (its changed flag is the form's modified state).
  virtual CPDF_InterForm* GetInterForm() { return nullptr; }
  virtual int ImportFromFDFFile(const CFX_WideString& path) { (void)path; return 0; }
  virtual int ImportAnnotsFromFDFFile(const CFX_WideString& path) { (void)path; return 0; }
  virtual void SetCalculateEnabled(int bEnabled) { (void)bEnabled; }
  virtual int IsCalculateEnabled() { return 0; }
  virtual int IsHighlightOn() { return 0; }
  virtual int GetHighlightColor() { return 0; }
  // A page of the document was loaded: its fields join the form.
  virtual void LoadPageWidgets(CPDF_Dictionary* pPageDict) { (void)pPageDict; }
  virtual int ImportFromXFDFFile(const CFX_WideString& path) { (void)path; return 0; }
  virtual void OnReserved11(PDE_Value value) { (void)value; }
  virtual void OnReserved12(PDE_Value value, int nEventKind) { (void)value; (void)nEventKind; }
  virtual PDE_Value OnReserved13(PDE_Value a, PDE_Value b, PDE_Value c) { (void)a; (void)c; return b; }
};
