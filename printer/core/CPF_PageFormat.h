#pragma once

// A stamp put on the pages of a document as page elements: on every page of
// its range a form XObject in an optional content group of its own (the
// layer), whose membership dictionary the forms point to. A derived class
// says where the layer lies and builds each page's form.

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"
#include "printer/core/page_stamping.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_FormObject;
class CPDF_Page;

class CPF_PageFormat {
 public:
  // The document is observed; the layer is named `layerName`.
  CPF_PageFormat(CPDF_Document* pDoc, const CFX_ByteString& layerName);
  virtual ~CPF_PageFormat();
  CPF_PageFormat(const CPF_PageFormat&) = delete;
  CPF_PageFormat& operator=(const CPF_PageFormat&) = delete;

  // 1: behind the page content (background), 2: in front of it.
  virtual int GetLayer() = 0;
  virtual const FXC_PAGE_RANGE& GetPageRange() = 0;
  // Fills the form's dictionary and content for the page; nonzero when the
  // form is complete, 0 when the page gets no element.
  virtual BOOL BuildStamp(CPDF_FormObject* pFormObj, CPDF_Page* pPage) = 0;

  // Makes the layer and its membership dictionary, then stamps every page in
  // the range and regenerates its content. 1 when processed (also without
  // pages), 0 when the layer or the membership could not be made.
  BOOL StampDocument();
  // The optional content group (its page-element subtype from GetLayer) as
  // an indirect object, listed in the catalog's /OCProperties with its /ON
  // entry and three usage applications. 1 on success.
  BOOL RegisterLayer();
  // << /Type /OCMD /OCGs group >> as an indirect object; null on failure.
  CPDF_Dictionary* CreateMembership();

  CPDF_Document* GetDocument() const { return m_pDocument; }
  CPDF_Dictionary* GetLayerGroup() const { return m_pLayerGroup; }
  DWORD GetMembershipObjNum() const { return m_dwMembershipObjNum; }

 protected:
  CPDF_Document* m_pDocument;
  CFX_ByteString m_LayerName;
  CPDF_Dictionary* m_pLayerGroup = nullptr;
  DWORD m_dwMembershipObjNum = 0;

 private:
  void StampPage(int index);
};
