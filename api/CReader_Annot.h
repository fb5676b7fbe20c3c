#pragma once

// The framework's annotation object: what pages, documents and views hold of
// every annotation. The annotation framework derives its annotation classes
// from it and fills the operations; the bodies here are the framework's
// defaults.

#include "api/CDataType.h"
#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"

class CPDF_Annot;

class CReader_Annot : public CDataType {
 public:
  // Every annotation is selected, hit and routed under this data type.
  CFX_ByteString GetDataType() override { return "Annotation"; }
  // The engine annotation object: an entry of its page's annotation list.
  virtual CPDF_Annot* GetPDFAnnot() { return nullptr; }
  // Nonzero only for XFA widgets (which have no engine annotation).
  virtual int IsReserved3() { return 0; }
  // The page that holds the annotation, and its replacement after a move.
  virtual IPDE_PEPage* GetPage() { return nullptr; }
  virtual int SetPage(IPDE_PEPage* pPage) { (void)pPage; return 0; }
  // The annotation flags ("F").
  virtual int GetFlags() { return 0; }
  virtual int IsSelected() { return 0; }
  virtual void SetSelected(int bSelected) { (void)bSelected; }
  // The position the page keeps for the annotation (a widget's 1-based place
  // in the page's widget order); -1 until assigned.
  virtual int GetIndex() { return -1; }
  virtual void SetIndex(int nIndex) { (void)nIndex; }
  // The type key (the "Subtype" for plain annotations).
  virtual CFX_ByteString GetType() { return CFX_ByteString(); }
  virtual CFX_ByteString GetKindName() { return CFX_ByteString(); }
  virtual int IsSameGroup(CReader_Annot* pOther) { (void)pOther; return 0; }
  // -1 framework default, 2 link, 3 form widget, 5 other editor annotations.
  virtual int GetAnnotKind() { return -1; }
  virtual void IsReserved15(PDE_Value value) { (void)value; }
  virtual void ScrollIntoView(IPDE_PageView* pPageView) { (void)pPageView; }
  // Regenerates the annotation's appearance from its dictionary (each
  // annotation kind its own way; nothing by default).
  virtual void ResetAppearance() {}
};
