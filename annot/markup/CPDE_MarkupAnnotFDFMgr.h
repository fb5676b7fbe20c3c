#pragma once

// Copies the comments of an FDF file into a document: the comment
// dictionaries of the file's "FDF"/"Annots" array, each with its replies,
// popup and (for stamps and free text) appearance, as new objects of the
// document, attached to their pages, replies linked to their new parents
// and the fonts of their default appearance re-targeted to fonts of the
// page. Comments already on their page (same "NM") are not copied again.
//
// The file is outside input: every walk over its objects keeps a copy map
// and a depth bound, so a reply loop is imported once, and numbers that
// are not finite are not written.

#include <map>
#include <vector>

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/pdf/CPDF_Object.h"

class CFDF_Document;
class CPDF_Array;
class CPDF_Dictionary;
class CPDF_Document;

class CPDE_MarkupAnnotFDFMgr {
 public:
  CPDE_MarkupAnnotFDFMgr(IPDE_App* pApp, int nUnused) : m_pApp(pApp) { (void)nUnused; }
  virtual ~CPDE_MarkupAnnotFDFMgr() = default;

  // 1 when the file's comment array was found and processed, else 0 (and
  // nothing changed). *pCreated becomes 1 when a comment was copied, -1
  // when the array is empty.
  int Import(IPDE_PEDocument* pDoc, const CFX_WideString& path, int* pCreated);
  int ImportDocument(IPDE_PEDocument* pDoc, CFDF_Document* pFDF, int* pCreated);

  // The font names of a default appearance: "HeBo" gives "Helvetica-Bold".
  static CFX_ByteString NormaliseFontName(const CFX_ByteString& name);
  static bool IsStandardFont(const CFX_ByteString& name);
  // The installed face a name stands for, blanks and hyphens ignored;
  // empty when no installed font matches.
  CFX_ByteString MatchSystemFont(const CFX_ByteString& name);
  // A font resource of the page for the font name, made when the page has
  // none of the program's own; empty when none can be had.
  CFX_ByteString MapFont(const CFX_ByteString& fontName, int nPage);

 private:
  struct State {
    IPDE_PEDocument* pDoc = nullptr;
    CPDF_Document* pTarget = nullptr;
    CPDF_Array* pSource = nullptr;
    std::map<const CPDF_Dictionary*, CPDF_Dictionary*> copies;
    std::vector<CPDF_Dictionary*> created;
    CPDF_ObjNumMap numbers;
  };

  CPDF_Dictionary* ImportAnnot(State& state, CPDF_Dictionary* pSource, int nPage, int* pCreated, int depth);
  void CopySpecialEntries(State& state, CPDF_Dictionary* pSource, CPDF_Dictionary* pNew);
  void LinkReplies(State& state);
  void AttachToPages(State& state);
  void AttachToPage(State& state, CPDF_Dictionary* pDict, std::vector<CPDF_Dictionary*>& attached, int depth);
  static bool IsSkipped(CPDF_Dictionary* pDict);
  int GetTargetPage(IPDE_PEDocument* pDoc, CPDF_Dictionary* pDict);
  CPDF_Object* CopyValue(State& state, CPDF_Object* pValue);

  IPDE_App* m_pApp;
};
