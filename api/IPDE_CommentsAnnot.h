#pragma once

// The application's comments service, installed by the markup module with
// IPDE_App::SetCommentsAnnot: document-wide comment operations, XFDF
// exchange, the popup notes of a page drawn for printing, and the listeners
// told of comment changes.

#include "api/pde_types.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CFX_DIBitmap;
class CReader_Annot;
class CXML_Element;

// One open popup note of a page, for printing: its rectangle in page space
// (kept inside the page box) and the note window drawn into a bitmap. Made
// by GetPopupRects, freed by FreePopupRects.
struct PDE_PopupRectRecord {
  float left = 0;
  float right = 0;
  float bottom = 0;
  float top = 0;
  CFX_DIBitmap* pBitmap = nullptr;
};
using PDE_PopupRectArray = CFX_ArrayTemplate<void*>;

// Told of comment changes; the service deletes the listeners it still holds
// when it goes.
class IPDE_CommentsListener {
 public:
  virtual ~IPDE_CommentsListener() = default;
  virtual void OnCommentsChanged(IPDE_PEDocument* pDoc, CReader_Annot* pAnnot) { (void)pDoc; (void)pAnnot; }
  virtual void OnCommentChanging(IPDE_PEDocument* pDoc, CReader_Annot* pAnnot) { (void)pDoc; (void)pAnnot; }
};

class IPDE_CommentsAnnot {
 public:
  virtual ~IPDE_CommentsAnnot() = default;
  virtual void LoadPage(int nPage) { (void)nPage; }
  virtual int SetMarked(CReader_Annot* pAnnot, int bMarked) { (void)pAnnot; (void)bMarked; return 1; }
  // 1 when the reply (and what lies below it) was deleted; 0 when it is no
  // reply below a comment with a popup.
  virtual int DeleteComment(CReader_Annot* pReply) { (void)pReply; return 0; }
  // Records (PDE_PopupRectRecord*) of the page's comments with a popup;
  // nonzero when the list is not empty.
  virtual int GetPopupRects(IPDE_PEPage* pPage, PDE_PopupRectArray& records) { (void)pPage; (void)records; return 0; }
  virtual int GetPopupRectsByIndex(int nPage, PDE_PopupRectArray& records) { (void)nPage; (void)records; return 0; }
  // Frees every record and empties the list; 0.
  virtual int FreePopupRects(PDE_PopupRectArray& records) { (void)records; return 0; }
  virtual void SetAnnotModifiable(CReader_Annot* pAnnot, int bModifiable) { (void)pAnnot; (void)bModifiable; }
  virtual int DeleteCommentByName(IPDE_PEDocument* pDoc, int nPage, const CFX_WideString& name, int bNotify) { (void)pDoc; (void)nPage; (void)name; (void)bNotify; return 0; }
  virtual int SetCommentAuthor(CReader_Annot* pAnnot, const CFX_WideString& author) { (void)pAnnot; (void)author; return 0; }
  virtual int SetAuthorOfAll(IPDE_PEDocument* pDoc, const CFX_WideString& author) { (void)pDoc; (void)author; return 0; }
  virtual int ExportXFDF(IPDE_PEDocument* pDoc, const CFX_WideString& path) { (void)pDoc; (void)path; return 0; }
  virtual int ImportXFDF(IPDE_PEDocument* pDoc, const CFX_WideString& path, int bNotify) { (void)pDoc; (void)path; (void)bNotify; return 0; }
  virtual int ExportAnnotXFDF(CReader_Annot* pAnnot, CXML_Element* pElement) { (void)pAnnot; (void)pElement; return 0; }
  virtual CReader_Annot* ImportAnnotXFDF(IPDE_PEDocument* pDoc, CXML_Element* pElement, int bNotify) { (void)pDoc; (void)pElement; (void)bNotify; return nullptr; }
  // 1 added (and for null), 0 already present; the service owns it then.
  virtual int AddListener(IPDE_CommentsListener* pListener) { (void)pListener; return 0; }
  // 1 removed (no longer owned), the list length when absent, 0 for null.
  virtual int RemoveListener(IPDE_CommentsListener* pListener) { (void)pListener; return 0; }
  virtual void NotifyCommentsChanged(CReader_Annot* pAnnot) { (void)pAnnot; }
  // 1 when the listeners were told that the comment is about to change.
  virtual int NotifyCommentChanging(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
};
