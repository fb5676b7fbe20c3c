#pragma once
// Visibility of optional content for one use (viewing, printing, export):
// group states from the default configuration and its usage application,
// overridable per context; membership dictionaries with P and VE.
#include <map>
#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"

class CPDF_Array;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Object;
class IPDF_OCNotify;

class CPDF_OCContext {
 public:
  enum UsageType { View = 0, Design, Print, Export };

  CPDF_OCContext(CPDF_Document* pDoc, UsageType eUsageType = View);

  CPDF_Document* GetDocument() const { return m_pDocument; }
  UsageType GetUsageType() const { return m_eUsageType; }

  // Whether content marked with an OCG or OCMD dictionary is shown; content
  // without a dictionary, or with one of another type, is shown.
  BOOL CheckOCGVisible(const CPDF_Dictionary* pOCDict) const;
  // Sets a group's state in this context; with bNotify the registered
  // notifications hear of it.
  void SetOCGState(const CPDF_Dictionary* pOCGDict, BOOL bState, BOOL bNotify = FALSE);
  // Forgets every state set or read, so the document's configuration is read again.
  void ResetOCContext();
  // Takes over the states of another context of the same document (the
  // groups it has read or set).
  void MergeContext(const CPDF_OCContext* pOther);

  // The groups of the document (OCProperties OCGs).
  CPDF_Array* GetOCGs() const;
  // Whether a page's resources use the group: directly under Properties or
  // an XObject's OC, or through a membership dictionary naming it.
  static BOOL IsPageUsingOCG(const CPDF_Dictionary* pPage, const CPDF_Dictionary* pOCG);

  // Process-wide notifications (each object kept once; not owned).
  static void AddOCNotify(IPDF_OCNotify* pNotify);
  static void RemoveOCNotify(IPDF_OCNotify* pNotify);

 private:
  BOOL GetOCGVisible(const CPDF_Dictionary* pOCG) const;
  BOOL LoadOCGState(const CPDF_Dictionary* pOCG) const;
  BOOL EvaluateVE(const CPDF_Object* pExpr, int depth) const;
  BOOL CheckOCMD(const CPDF_Dictionary* pOCMD) const;

  CPDF_Document* m_pDocument;
  UsageType m_eUsageType;
  mutable std::map<const CPDF_Dictionary*, BOOL> m_OCGStates;
};
