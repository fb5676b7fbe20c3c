#pragma once

// The page objects of a form XObject. Objects are parsed in the space given
// by the form's Matrix (the parse starts with it as the current
// transformation), so a form object maps them to the page with its own
// matrix alone.

#include "engine/pdf/CPDF_PageObjectHolder.h"

class CPDF_Stream;

class CPDF_Form : public CPDF_PageObjectHolder {
 public:
  // pFormStream is observed (held by the document); pPageResources are the
  // resources to fall back on when the form has none of its own. A stream
  // that is not yet an indirect object is handed to the document when a
  // form object painting it is written into content, so the caller gives it
  // up then.
  CPDF_Form(CPDF_Document* pDoc, CPDF_Dictionary* pPageResources, CPDF_Stream* pFormStream,
            CPDF_Dictionary* pParentResources = nullptr);
  ~CPDF_Form() override;

  BOOL IsForm() const override { return TRUE; }
  CPDF_Stream* GetFormStream() const { return m_pFormStream; }
  CFX_Matrix GetFormMatrix() const;
  CFX_FloatRect GetBBox() const;

  // Parses at once. pStates are the graphics states at the point where the
  // form is painted (null: defaults); level is the nesting depth; pChain the
  // form streams of the enclosing parses (cycle guard).
  void ParseContent(const CPDF_AllStates* pStates = nullptr, int level = 0,
                    const std::set<const CPDF_Stream*>* pChain = nullptr);
  void StartParse(const CPDF_AllStates* pStates = nullptr, int level = 0,
                  const std::set<const CPDF_Stream*>* pChain = nullptr);
  CPDF_Form* Clone() const;

 private:
  CPDF_Stream* m_pFormStream;
};
