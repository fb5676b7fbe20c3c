#pragma once

// The base of the four page-element kinds (background, header/footer,
// watermark, Bates numbering). An element is a short-lived worker for one
// document: it finds the element of its kind already stored there, loads
// its settings back, and runs one pass that adds, updates or removes it on
// the pages of its page range, with a progress window, cancellation, one
// undo step and rollback. It works on an open document or, for the batch
// run, on a bare engine document. The kinds say what they draw on a page,
// how they recognise their objects and how they read them back.

#include <memory>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CFX_DIBitmap;
class CPDE_PDBatchPageCache;
class CPDE_PDUndoMgr;
class CPDE_PD_UIMgr;
class CPDE_PageDesignModule;
class CPDF_Annot;
class CPDF_AnnotDisplayList;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_FormObject;
class CPDF_Page;
class CPDF_PageObject;
class CPDF_Stream;
class CReader_Annot;
class IPDE_PEDocument;
class IPDE_PEPage;
class IReader_UIProgress;
class _tagPDE_PD_SETTINGS;

// Told what a Find found, for the settings dialogs' previews.
class IPDE_PDFoundNotify {
 public:
  virtual ~IPDE_PDFoundNotify() = default;
  // The picture of a found background or watermark; the receiver owns it.
  virtual void OnSourceFound(std::unique_ptr<CFX_DIBitmap> bitmap) { (void)bitmap; }
};

// Where FindOnPage found the element: an annotation (kind 0, its index) or
// a page object (kind 1, the list position after it).
struct PDE_PDFoundAt {
  int kind = -1;
  CReader_Annot* pAnnot = nullptr;
  CPDF_FormObject* pObject = nullptr;
  int annotIndex = -1;
  FX_POSITION next = nullptr;
};

// Pass results.
enum {
  kPDE_FindCancelled = 2,
  kPDE_FindFound = 3,
  kPDE_FindNotFound = 4,
};

// The element's annotation holds a form of the kind in its normal
// appearance, and its type key is `type`.
BOOL IsElementAnnot(CReader_Annot* pAnnot, const char* type, const char* word);

class CPDE_PDArtElement {
 public:
  // Operations of the undo descriptions (BeginUndoStep).
  enum { kUndoAdd = 1, kUndoUpdate = 3, kUndoRemove = 4, kUndoCurrent = -1 };

  CPDE_PDArtElement(IPDE_PEDocument* pDoc, _tagPDE_PD_SETTINGS* pSettings, CPDE_PD_UIMgr* pOwner);
  CPDE_PDArtElement(CPDF_Document* pDoc, _tagPDE_PD_SETTINGS* pSettings, CPDE_PD_UIMgr* pOwner);
  virtual ~CPDE_PDArtElement();
  CPDE_PDArtElement(const CPDE_PDArtElement&) = delete;
  CPDE_PDArtElement& operator=(const CPDE_PDArtElement&) = delete;

  // What the kinds supply.
  virtual BOOL IsOwnAnnot(CReader_Annot* pAnnot) { (void)pAnnot; return FALSE; }
  virtual BOOL IsOwnPageObject(const CPDF_PageObject* pObj) { (void)pObj; return FALSE; }
  virtual int GetKind() const = 0;
  // Working settings to defaults, loaded ones dropped; after a search that
  // found an element with a group, new objects carry no /OC.
  virtual void Reset();
  virtual void PrepareAdd() {}
  virtual void PrepareUpdate() {}
  // 1 added, 2 cancelled, anything else failed.
  virtual int AddToBatchPage(CPDF_Page* pPage, int pageIndex, CPDF_AnnotDisplayList* pAnnots) = 0;
  virtual int AddToPage(IPDE_PEPage* pPage) = 0;
  // 0 unchanged, 1 changed, 2 cancelled.
  virtual int UpdateOnPage(IPDE_PEPage* pPage) = 0;
  virtual int RemoveFromBatchPage(CPDF_Page* pPage, CPDF_AnnotDisplayList* pAnnots);
  // 0 nothing removed, 1 removed, 2 cancelled after removing.
  virtual int RemoveFromPage(IPDE_PEPage* pPage);
  virtual void EndAdd() {}
  // state 0 pages were updated, 1 none was, 2 cancelled; nonzero when the
  // document changed.
  virtual int FinishUpdate(int state) { return state == 0 ? 1 : 0; }
  virtual PDE_PDFoundAt FindOnPage(IPDE_PEPage* pPage);
  virtual void LoadFromAnnot(CReader_Annot* pAnnot, int annotIndex, IPDE_PEPage* pPage, IPDE_PDFoundNotify* pNotify);
  virtual void LoadFromPageObject(CPDF_PageObject* pObj, FX_POSITION next, CPDF_Page* pPage,
                                  IPDE_PDFoundNotify* pNotify);

  // The passes. Find: 2 cancelled, 3 found (settings loaded unless
  // findOnly), 4 not found. Add: 0 nothing added, 1 added, 2 cancelled
  // (rolled back), -1 a page failed. Update: 0, 1, 2 (rolled back).
  // Remove: 0 nothing removed or refused, 1 removed, 2 cancelled.
  int Find(IPDE_PDFoundNotify* pNotify, BOOL bFindOnly);
  int Add(BOOL bQuiet);
  int Update();
  int Remove(BOOL bQuiet);

  // Services for the kinds.
  int GetPageCount() const;
  _tagPDE_PD_SETTINGS* GetLoadedSettings() const { return m_pLoadedSettings.get(); }
  // The settings the passes work with (the kind's own record).
  _tagPDE_PD_SETTINGS* GetWorkingSettings() const { return m_pSettings; }
  CPDF_Document* GetPDFDocument() const;
  IPDE_PEDocument* GetDocument() const { return m_pDocument; }
  BOOL IsDocumentBound() const { return m_pDocument != nullptr; }
  CPDE_PageDesignModule* GetModule() const;
  CPDF_Dictionary* GetOCRef() const { return m_pOCRef; }
  void SetOCRef(CPDF_Dictionary* pOCRef) { m_pOCRef = pOCRef; }
  BOOL UsesOC() const { return m_bUseOC; }
  const CFX_ByteString& GetFoundLastModified() const { return m_FoundLastModified; }
  // The date of every form and stamp of this element, made once.
  const CFX_ByteString& GetLastModified();

  BOOL IsCancelled();
  CPDE_PDUndoMgr* BeginUndoStep(int operation);
  void CommitUndoStep();
  void RecordFormDict(CPDF_FormObject* pForm);
  void EnsurePageResources(CPDF_Page* pPage, int pageIndex);

  CPDF_FormObject* CreateElementForm(const char* word, BOOL bAttachOC);
  CPDF_Stream* CreateSettingsStream();
  // The working settings' document into the stream.
  BOOL WriteSettingsStream(CPDF_Stream* pStream);
  // A new settings stream with the working settings, set as the form's.
  void AttachNewSettings(CPDF_FormObject* pForm);
  void StampLastModified(CPDF_FormObject* pForm);
  CPDF_Dictionary* CreateOCG(const CFX_ByteString& name, int placement);
  CPDF_Dictionary* CreateOCMD(CPDF_Dictionary* pGroup);
  BOOL RegisterOCG(CPDF_Dictionary* pGroup);
  // After a removal: the kind's layers that no page shows any more leave the
  // document (with an undo record when asked).
  void DropEmptiedGroups(BOOL bUndoable);
  CReader_Annot* CreateFixedPrintAnnot(const CFX_ByteString& subtype, IPDE_PEPage* pPage, BOOL bAttachOC);
  std::unique_ptr<CPDF_Annot> CreateBatchFixedPrintAnnot(const CFX_ByteString& subtype, BOOL bAttachOC);

  PDE_PDFoundAt FindOwnObject(IPDE_PEPage* pPage, BOOL bWithAnnots);
  CPDF_FormObject* NextOwnPageObject(CPDF_Page* pPage, FX_POSITION* pPos, BOOL bSameOC);
  CReader_Annot* NextOwnAnnot(IPDE_PEPage* pPage, int* pIndex, BOOL bSameOC);
  BOOL HasSameOC(const CPDF_FormObject* pForm) const;
  BOOL AnnotHasSameOC(CReader_Annot* pAnnot) const;
  int RemoveOwnAnnots(IPDE_PEPage* pPage);
  int LoadSettingsFromForm(const CPDF_PageObject* pObj);
  int LoadSettingsFromAnnot(CReader_Annot* pAnnot);

  // A text of section "Quillon".
  CFX_WideString LoadText(UINT id) const;

 protected:
  _tagPDE_PD_SETTINGS* m_pSettings;
  std::unique_ptr<_tagPDE_PD_SETTINGS> m_pLoadedSettings;

 private:
  void OpenProgress(int pass, int range, BOOL bSetPos);
  void CloseProgress();
  void SetProgressPos(int pos);
  // The step rolled back and released.
  void RollbackUndoStep();
  void ReleaseUndoStep();
  int AddToDocument();
  int AddToBatchDocument();
  int RemoveFromDocument();
  int RemoveFromBatchDocument();
  // The engine page of the wrapper, its content parsed.
  static CPDF_Page* ParsedPage(IPDE_PEPage* pPage);

  CPDF_Dictionary* m_pOCRef = nullptr;
  CPDE_PD_UIMgr* m_pOwner;
  IPDE_PEDocument* m_pDocument = nullptr;
  std::unique_ptr<CPDE_PDBatchPageCache> m_pBatchPages;
  CFX_ByteString m_LastModified;
  CFX_ByteString m_FoundLastModified;
  IReader_UIProgress* m_pProgress = nullptr;
  CPDE_PDUndoMgr* m_pUndoStep = nullptr;
  BOOL m_bUseOC = TRUE;
  BOOL m_bSearched = FALSE;
};
