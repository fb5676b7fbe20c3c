#pragma once
// The annotations of one page, in the order of its Annots array. Every edit
// goes straight into Annots, so the list and the page stay in step.
#include <vector>
#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_Matrix.h"

class CPDF_Dictionary;
class CPDF_Document;

// Annotation flags (F).
#define PDFANNOT_FLAG_INVISIBLE 0x01
#define PDFANNOT_FLAG_HIDDEN 0x02
#define PDFANNOT_FLAG_PRINT 0x04
#define PDFANNOT_FLAG_NOZOOM 0x08
#define PDFANNOT_FLAG_NOROTATE 0x10
#define PDFANNOT_FLAG_NOVIEW 0x20
#define PDFANNOT_FLAG_READONLY 0x40
#define PDFANNOT_FLAG_LOCKED 0x80

class CPDF_AnnotList {
 public:
  CPDF_AnnotList(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict);

  CPDF_Document* GetDocument() const { return m_pDocument; }
  CPDF_Dictionary* GetPageDict() const { return m_pPageDict; }

  // Reads Annots again (after outside changes). Entries that are not
  // dictionaries are left out; an annotation listed twice counts once.
  void Reload();
  int Count() const { return static_cast<int>(m_Annots.size()); }
  CPDF_Dictionary* GetAt(int index) const;
  int GetIndex(const CPDF_Dictionary* pAnnot) const;

  // Inserts an annotation dictionary (made indirect when it is not) before
  // index (at the end for -1 or past the end) and sets its P to the page.
  // Returns its index; -1 on failure.
  int Insert(CPDF_Dictionary* pAnnot, int index = -1);
  // Removes the annotation from Annots (the object itself stays). FALSE
  // when it is not on the page.
  BOOL Remove(const CPDF_Dictionary* pAnnot);
  BOOL RemoveAt(int index);
  // Moves an annotation to another position (z-order).
  BOOL MoveTo(const CPDF_Dictionary* pAnnot, int newIndex);

  // The matrix that draws an annotation: the page-to-device matrix, except
  // that NoZoom keeps the annotation's size and NoRotate its upright
  // orientation, both about its upper-left corner, which stays where the
  // page puts it.
  static CFX_Matrix GetDisplayMatrix(const CPDF_Dictionary* pAnnot, const CFX_Matrix& mtUser2Device);

 private:
  CPDF_Document* m_pDocument;
  CPDF_Dictionary* m_pPageDict;
  std::vector<CPDF_Dictionary*> m_Annots;
};
