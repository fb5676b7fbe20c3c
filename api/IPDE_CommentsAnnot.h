#pragma once

// The application's comments service, installed by the markup module with
// IPDE_App::SetCommentsAnnot: document-wide comment operations, XFDF
// exchange and the listeners told of comment changes.

#include "api/pde_types.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CReader_Annot;
class CXML_Element;

class IPDE_CommentsAnnot {
 public:
  virtual ~IPDE_CommentsAnnot() = default;
  virtual void LoadPage(int nPage) { (void)nPage; }
  virtual int SetMarked(CReader_Annot* pAnnot, int bMarked) { (void)pAnnot; (void)bMarked; return 1; }
  virtual int DeleteComment(CReader_Annot* pReply) { (void)pReply; return 0; }
  virtual int GetPopupRects(IPDE_PEPage* pPage, CFX_ArrayTemplate<CFX_FloatRect>& rects) { (void)pPage; (void)rects; return 0; }
  virtual int GetPopupRectsByIndex(int nPage, CFX_ArrayTemplate<CFX_FloatRect>& rects) { (void)nPage; (void)rects; return 0; }
  virtual int FreePopupRects(CFX_ArrayTemplate<CFX_FloatRect>& rects) { (void)rects; return 0; }
  virtual void SetAnnotModifiable(CReader_Annot* pAnnot, int bModifiable) { (void)pAnnot; (void)bModifiable; }
  virtual int DeleteCommentByName(IPDE_PEDocument* pDoc, int nPage, const CFX_WideString& name, int bNotify) { (void)pDoc; (void)nPage; (void)name; (void)bNotify; return 0; }
  virtual int SetCommentAuthor(CReader_Annot* pAnnot, const CFX_WideString& author) { (void)pAnnot; (void)author; return 0; }
  virtual int SetAuthorOfAll(IPDE_PEDocument* pDoc, const CFX_WideString& author) { (void)pDoc; (void)author; return 0; }
  virtual int ExportXFDF(IPDE_PEDocument* pDoc, const CFX_WideString& path) { (void)pDoc; (void)path; return 0; }
  virtual int ImportXFDF(IPDE_PEDocument* pDoc, const CFX_WideString& path, int bNotify) { (void)pDoc; (void)path; (void)bNotify; return 0; }
  virtual int ExportAnnotXFDF(CReader_Annot* pAnnot, CXML_Element* pElement) { (void)pAnnot; (void)pElement; return 0; }
  virtual CReader_Annot* ImportAnnotXFDF(IPDE_PEDocument* pDoc, CXML_Element* pElement, int bNotify) { (void)pDoc; (void)pElement; (void)bNotify; return nullptr; }
  virtual int AddListener(void* pListener) { (void)pListener; return 0; }
  virtual int RemoveListener(void* pListener) { (void)pListener; return 0; }
  virtual void NotifyCommentsChanged(CReader_Annot* pAnnot) { (void)pAnnot; }
  // 1 when the listeners were told that the comment is about to change.
  virtual int NotifyCommentChanging(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
};
