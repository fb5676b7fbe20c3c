#pragma once

// The signature lists of the open documents, keyed by each document's
// engine document, and the document-level checks run at open and after
// signing.

#include "engine/core/CFX_MapPtrTemplate.h"
#include "engine/core/fx_system.h"

class CPDF_Document;
class CSG_Signatures;
class IPDE_PEDocument;

// Owns its lists: the destructor deletes every list still in the map.
class CSG_SigsMgr : public CFX_MapPtrTemplate<CPDF_Document*, CSG_Signatures*> {
 public:
  CSG_SigsMgr() : CFX_MapPtrTemplate(10) {}
  virtual ~CSG_SigsMgr();
  CSG_SigsMgr(const CSG_SigsMgr&) = delete;
  CSG_SigsMgr& operator=(const CSG_SigsMgr&) = delete;

  // The list of the document's engine document, or null.
  CSG_Signatures* Find(IPDE_PEDocument* pDoc) const;
  CSG_Signatures* FindByPDFDocument(CPDF_Document* pDoc) const;
  // Stores (or replaces) the entry; the manager owns the list from then on.
  // A list it replaces is deleted. Without an engine document the list is
  // deleted and nothing is stored.
  void Set(IPDE_PEDocument* pDoc, CSG_Signatures* pList);
  // Takes the entry out; the caller deletes the list.
  void Remove(IPDE_PEDocument* pDoc);
  // Deletes every list and empties the map.
  void DeleteAll();
};

// Gives the document its keep-pages flag: 1 when a top-level entry of the
// form's "Fields" is a signature field with a value whose permission level
// is 2 (fields under a parent's "Kids" do not count). Null does nothing.
void MarkLevel2Certification(IPDE_PEDocument* pDoc);

// Copies the signature bytes into the buffer (at most *pSize bytes) and
// sets *pSize to the copied length, cut one byte after the start of a final
// run of zero bytes (the signature with one terminating zero). Answers 1.
int TrimSignaturePadding(const BYTE* src, DWORD length, BYTE* buffer, DWORD* pSize);
