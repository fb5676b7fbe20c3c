#pragma once

// What the page-design undo listeners share: the page reached afresh for
// each undo and redo, the element objects they save and put back, and the
// end of a pass over a page (text page read again, content rewritten).

#include <memory>

#include "engine/pdf/CPDF_PageObject.h"

class CPDF_Page;
class IPDE_PEDocument;

// The document's engine page of the index with its content parsed; null
// when the page cannot be had.
CPDF_Page* GetParsedUndoPage(IPDE_PEDocument* pDoc, int pageIndex);

// A form object whose form has its dictionary and its stream.
bool IsElementObject(const CPDF_PageObject* pObj);

// A copy of the object that keeps its "Artifact" mark.
std::unique_ptr<CPDF_PageObject> CloneAsArtifact(const CPDF_PageObject* pObj);

// Inserts after the object now at position - 1, or at the head; the page
// takes the object.
void InsertObjectAtPosition(CPDF_Page* pPage, int position, std::unique_ptr<CPDF_PageObject> pObj);

// The element object at the position saved (CloneAsArtifact) and removed
// with its /XObject entry; null (nothing removed) when no element object is
// there.
std::unique_ptr<CPDF_PageObject> TakeElementObjectAt(CPDF_Page* pPage, int position);

// The page's text page, when it has one, parsed again.
void ReparseTextPage(IPDE_PEDocument* pDoc, int pageIndex);

// The page's content written from its object list.
void RewritePageContent(CPDF_Page* pPage);

class IPDE_PEPage;
class CPDF_Dictionary;

// The page wrapper of the index, got afresh (the document rebuilds its
// wrappers when it reloads pages, so none is kept across passes).
IPDE_PEPage* GetUndoPageWrapper(IPDE_PEDocument* pDoc, int pageIndex);
// Deletes the page's annotation of that dictionary; FALSE when none.
bool DeleteAnnotByDict(IPDE_PEPage* pPage, const CPDF_Dictionary* pDict);
