#pragma once

// The signature module "Signature": every open document with signed
// signature fields gets its signature list, read at the first question its
// signatures answer (a permission, the signature panel, a save, a signature
// tool), so a large form does not hold up the first page. A signed document
// loses page changes and assembly (an approval signature), also annotations
// and form filling (a certification with P 1) or annotations (P 2), and is
// saved incrementally from then on (writer flags 1, or 9 over a
// cross-reference stream), so every signed revision stays intact. With
// "OpenWithCheck" 1 in the section "Signature" the signatures are verified
// at once; a modification invalidates every verification.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "api/IPDE_Module.h"
#include "api/IReader_Signature3Handler.h"
#include "api/IReader_DocEventHandler.h"
#include "api/IReader_POEventHandler.h"
#include "api/ISignatureCheck.h"
#include "security/sign/CSG_SigsMgr.h"
#include "security/sign/CSG_PKIIconsProvider.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/doc/CPDF_InterForm.h"
#include "security/sign/CSG_SignatureF.h"
#include "security/sign/CSG_PageBitmaps.h"
#include "security/sign/CSG_PKIVerifyResult.h"
#include "security/sign/CSG_SigHandlersMgr.h"
#include "security/sign/CSG_SignatureService.h"

class CPDF_Array;
class CPDF_Dictionary;
class CPDF_FormControl;
class CPDF_InterForm;
class CPDF_Object;
class CPDF_Parser;
class CReader_Annot;
class CSG_SignatureF;
class IPDE_PEDocument;
class IPDE_PEPage;

// One signature field of a document and its last verification.
struct CSG_SignatureField {
  CPDF_Dictionary* field = nullptr;  // the field (widget) dictionary
  CPDF_Dictionary* value = nullptr;  // its "V", null when unsigned
  bool verified = false;
  // Verified before a later modification dropped `verified`: the form
  // notice that follows the document's change still sees the signature as
  // checked (the result stays readable).
  bool verifiedBeforeChange = false;
  std::unique_ptr<CSG_PKIVerifyResult> result;
  int GetStatus() const { return verified && result ? result->status : -1; }
};

class CSG_Signatures;

// Told when a field of a signature list changes its verification state
// (signed, cleared, verified again, moved), so its status icon is drawn
// again.
class ISG_StatusMonitor {
 public:
  virtual ~ISG_StatusMonitor() = default;
  virtual void Reserved0(CSG_Signatures* pList) { (void)pList; }
  virtual void OnStatusChanged(CSG_SignatureF* pField) = 0;
};

// The signature list of one document.
class CSG_Signatures {
 public:
  explicit CSG_Signatures(IPDE_PEDocument* pDoc) : m_pDoc(pDoc) {}
  // Reads the signature fields of the document's form; their number.
  int LoadSignatures();
  int CountSigned() const;
  CSG_SignatureField* GetSigned(int index);
  const std::vector<std::unique_ptr<CSG_SignatureField>>& GetFields() const { return m_Fields; }
  // The permission bits the signed fields leave of `permissions`.
  DWORD ComputePermissions(DWORD permissions) const;
  // Verifies one field; its status.
  int Verify(CSG_SignatureField* field, CSG_SigHandlersMgr& handlers);
  // The same with the module's handlers and outside handler; the result
  // gets its last-checked text.
  int Verify(CSG_SignatureField* field, CSG_Module& module);
  // Drops every verification; the icons of fields that were verified are
  // drawn again.
  void InvalidateAll();

  // ---- Placing signature fields (CSG_SignaturePlacement.cpp) ----
  IPDE_PEDocument* GetDocument() const { return m_pDoc; }
  // The document's interactive form (the forms module's, else one of the
  // list's own); the AcroForm dictionary is made when missing.
  CPDF_InterForm* GetInterForm();
  // Places a widget dictionary (field dictionary F or the widget itself) on
  // the page (null: the page its "P" names); the annotation or null.
  CReader_Annot* PlaceFieldDict(CPDF_Dictionary* pWidget, IPDE_PEPage* pPage, CPDF_Dictionary* pField, int bRename,
                                int bPaste);
  CReader_Annot* InsertField(CSG_SignatureF* pField, IPDE_PEPage* pPage, int bRename, int bPaste,
                             const CFX_WideString& pendingName);
  CSG_SignatureF* InsertFieldCopy(CPDF_Dictionary* pWidget, IPDE_PEPage* pPage, CPDF_Dictionary* pField, int bRename,
                                  int bPaste, const CFX_WideString& pendingName);
  CSG_SignatureF* DuplicateField(CReader_Annot* pAnnot, const CFX_FloatRect& rect, const CFX_WideString& name);
  CSG_SignatureF* AddFieldFromControl(CPDF_FormControl* pControl);
  // "<base>_<n>" with the first n from 0 the form does not have.
  CFX_WideString MakeUniqueFieldName(const CFX_WideString* pBase);
  static int ContainsRef(const CPDF_Array* pArray, const CPDF_Object* pObj, int bFollow);
  // The placed field objects (owned by the list).
  CSG_SignatureF* FindPlaced(const CPDF_Dictionary* pWidget) const;
  void OnFieldStatusChanged(CSG_SignatureF* pField);
  // Told after every field status change (not owned).
  void SetStatusMonitor(ISG_StatusMonitor* pMonitor) { m_pMonitor = pMonitor; }
  ISG_StatusMonitor* GetStatusMonitor() const { return m_pMonitor; }
  // The placed field object of the widget dictionary, made for its control
  // when there is none yet; null when the form has no such control.
  CSG_SignatureF* FindSignatureOfDict(CPDF_Dictionary* pWidget);
  // Takes the field out of the list (the caller owns it from then on).
  std::unique_ptr<CSG_SignatureF> DetachField(CSG_SignatureF* pField);
  // Takes the field's widget off its page and its dictionary out of the
  // field tree; the field object goes to the caller (the dictionary stays an
  // object of the document, so putting it back keeps its number).
  std::unique_ptr<CSG_SignatureF> RemoveField(CSG_SignatureF* pField);
  // Gives the widget's field that full name: its dotted parts become
  // signature field nodes above it (empty nodes it leaves go). 0 when the
  // name is taken by another field or a part is empty.
  int SetFieldFullName(CPDF_Dictionary* pWidget, const CFX_WideString& fullName);
  // After the widget's field was renamed elsewhere: the placed field takes
  // its new name and the document is modified.
  void OnFieldRenamed(CPDF_Dictionary* pWidget);

 private:
  IPDE_PEDocument* m_pDoc;
  std::vector<std::unique_ptr<CSG_SignatureField>> m_Fields;
  std::vector<std::unique_ptr<CSG_SignatureF>> m_Placed;
  std::unique_ptr<CPDF_InterForm> m_pOwnForm;
  CFX_WideString m_PendingName;
  ISG_StatusMonitor* m_pMonitor = nullptr;
  // Tells the status monitor that the field's verification changed.
  void NotifyVerified(CSG_SignatureField* field);

 public:
  ~CSG_Signatures();
};

class CSG_Module;
class CSG_UIMgr;

// A signer in place of the built-in one (an outside signature handler, or
// a plug-in's): a detached PKCS #7 signature of the data with the
// certificate's key. 0 with the signature, else its error code (1223 when
// the user cancelled the key step).
class CSG_ExternalSigner {
 public:
  virtual ~CSG_ExternalSigner() = default;
  virtual int Sign(platform::PCCERT_CONTEXT pCert, const BYTE* data, DWORD size, std::vector<BYTE>* signature) = 0;
};

// The module's document events: lists made at open, dropped at close,
// invalidated by modifications; page-organisation events keep the lists'
// fields in step with the pages (CSG_EventHandler.cpp). It owns the lists.
class CSG_EventHandler : public IReader_DocEventHandler,
                         public ISG_StatusMonitor,
                         public IReader_POEventHandler,
                         public ISignatureCheck {
 public:
  explicit CSG_EventHandler(CSG_Module* pModule) : m_pModule(pModule) {}
  void OnDocDidOpen(IPDE_PEDocument* pDoc) override;
  void OnDocClosed(IPDE_PEDocument* pDoc) override;
  void OnDocModified(IPDE_PEDocument* pDoc) override;
  void Release() override {}

  // A field's status icon is drawn again in every view of its page (not in
  // design mode, and not for an XFA field, which has no widget).
  void OnStatusChanged(CSG_SignatureF* pField) override;

  void OnDidInsertPages(IPDE_PEDocument* pDoc, int nInsertAt, int nCount) override;
  void OnWillDeletePages(IPDE_PEDocument* pDoc, int nFirst, int nCount) override;
  void OnDidDeletePages(IPDE_PEDocument* pDoc, int nFirst, int nCount) override;
  void OnWillReplacePages(IPDE_PEDocument* pDoc, int nTarget, int nCount, const PageList* pSource) override;
  void OnDidReplacePages(IPDE_PEDocument* pDoc, int nTarget, int nCount, const PageList* pSource) override;
  void OnWillSwapPages(IPDE_PEDocument* pDoc, int nPage, int nOther) override;
  void OnDidSwapPages(IPDE_PEDocument* pDoc, int nPage, int nOther) override;
  void OnWillRotatePage(IPDE_PEDocument* pDoc, int nPage, int nRotation) override;
  void OnDidRotatePage(IPDE_PEDocument* pDoc, int nPage, int nRotation) override;
  void OnWillChangePageBox(IPDE_PEDocument* pDoc, int nPage, const CFX_FloatRect* pMediaBox,
                           const CFX_FloatRect* pCropBox) override;
  void OnDidChangePageBox(IPDE_PEDocument* pDoc, int nPage, const CFX_FloatRect* pMediaBox,
                          const CFX_FloatRect* pCropBox) override;
  void OnWillModifyPages(IPDE_PEDocument* pDoc, int nFirst, int nCount) override;
  void OnDidModifyPages(IPDE_PEDocument* pDoc, int nFirst, int nCount) override;
  void OnDidMovePages(IPDE_PEDocument* pDoc, int nTarget, const PageList* pPages) override;

  int IsAppendOnlySigned(CPDF_Document* pDoc) override;
  void SettleDocument(IPDE_PEDocument* pDoc) override;
  int IsSettlePending(IPDE_PEDocument* pDoc) override;
  DWORD PeekPermissions(IPDE_PEDocument* pDoc) override;
  // Right after the first render the signatures are read, before the user
  // can act on the document.
  void OnDocViewFirstRender(IPDE_DocView* pDocView) override;

  CSG_SigsMgr& GetSigsMgr() { return m_SigsMgr; }
  // Whether the document's list was the last one dropped at close.
  int IsClosingDocument(IPDE_PEDocument* pDoc) const { return pDoc && pDoc == m_pClosing; }
  void SetClosingDocument(IPDE_PEDocument* pDoc) { m_pClosing = pDoc; }

 private:
  // The signature widgets of the pages get their field objects in the
  // list again (last annotation first); `drop` takes them out instead.
  void ReAddPages(IPDE_PEDocument* pDoc, int nFirst, int nCount, bool drop = false);
  // The pages' order or geometry changed: results are judged again.
  void PagesChanged(IPDE_PEDocument* pDoc);
  // The document's list (read first if it was left for later), or null.
  CSG_Signatures* ListOf(IPDE_PEDocument* pDoc);
  void ClearFocus(IPDE_PEDocument* pDoc);

  CSG_Module* m_pModule;
  CSG_SigsMgr m_SigsMgr;
  IPDE_PEDocument* m_pClosing = nullptr;
};

class CSG_AnnotHandler;
class CSG_XFAAnnotHandler;

class CSG_Module : public IPDE_Module, public IReader_Signature3Handler {
 public:
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);
  // The host's signature module, or null.
  static CSG_Module* Get(IPDE_App* pApp);
  // The module's signature lists.
  CSG_SigsMgr& GetSigsMgr() { return m_EventHandler.GetSigsMgr(); }

  CSG_Module();
  ~CSG_Module() override;
  CSG_Module(const CSG_Module&) = delete;
  CSG_Module& operator=(const CSG_Module&) = delete;

  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  // The Sign page's buttons, the "Sign" menu and the sign tool.
  void LoadUI() override;
  void LoadToolPaneButtons() override;
  CSG_UIMgr* GetUIMgr() const { return m_pUIMgr.get(); }
  void Release() override;
  CFX_ByteString GetName() override { return "Signature"; }

  CSG_SigHandlersMgr& GetHandlersMgr() { return m_Handlers; }
  CSG_SignatureService& GetService() { return m_Service; }
  ISG_IconsProvider* GetIconsProvider() { return m_pIcons.get(); }
  // Page bitmaps for the sign tool, cleared when a document is modified.
  CSG_PageBitmaps& GetPageBitmaps() { return m_PageBitmaps; }
  // The sign tool's bitmap of a page, drawn with the layers of the active
  // view (cached, null past the time limit).
  CFX_DIBitmap* RenderPageBitmap(CPDF_Document* pDoc, CPDF_Dictionary* pPage);
  // The form control that stands for an XFA signature widget: the first
  // control of the form's fields with the widget's full name (asked of the
  // XFA layer each time: the layer reuses widget objects when it lays the
  // form out again, so a control remembered by widget could be another
  // field's).
  CPDF_FormControl* FindFormControl(CPDF_InterForm* pForm, class ISG_XFAWidgetHandler* pLayer, void* pWidget);
  // The status icon of a field: unsigned, not verified, or its result's.
  CFX_DIBitmap* GetFieldIcon(const CSG_SignatureField* field, int bLarge);
  IPDE_App* GetApp() const { return m_pApp; }
  // Parses the document's file again (start runs the parser): with the
  // password the document was opened with, and after a password error once
  // more with the open password its security policy holds (security staged
  // since opening may have changed what opens the file). The parser's result.
  static DWORD ParseDocumentAgain(IPDE_PEDocument* pDoc, CPDF_Parser* pParser,
                                  const std::function<DWORD(CPDF_Parser*)>& start);
  // The document's list, or null when it has no signature fields (read
  // first when its reading was left for later).
  CSG_Signatures* GetDocSignatures(IPDE_PEDocument* pDoc);
  // Reads the signatures of a document whose reading was left for later at
  // open (its locks take effect then); nothing otherwise.
  void SettleDocument(IPDE_PEDocument* pDoc);
  // Whether the document's signatures are still to be read.
  bool IsSettlePending(IPDE_PEDocument* pDoc) const { return m_Pending.count(pDoc) != 0; }
  // The document's permissions without reading its signatures first.
  DWORD PeekPermissions(IPDE_PEDocument* pDoc);
  // The document's list, made (empty) when it has none yet: placing the
  // first signature field needs one.
  CSG_Signatures* GetOrCreateDocSignatures(IPDE_PEDocument* pDoc);

  // The last signing result: 0 on success, the failing step's code
  // otherwise (1223 for a cancelled key step).
  DWORD GetLastSignResult() const { return m_nLastSignResult; }
  void SetLastSignResult(DWORD result) { m_nLastSignResult = result; }
  // The outside signer (not owned), or null: CryptoAPI signs.
  // An attached outside handler signs when no signer was set.
  CSG_ExternalSigner* GetExternalSigner() const {
    return m_pExternalSigner ? m_pExternalSigner : m_pOutside ? const_cast<OutsideSigner*>(&m_OutsideSigner) : nullptr;
  }
  void SetExternalSigner(CSG_ExternalSigner* pSigner) { m_pExternalSigner = pSigner; }

  // The settings of the section "Signature": flags read as 0 or 1 (any
  // other stored number as 1), a missing one as its default.
  int GetOpenWithCheck() const { return GetFlag(u"OpenWithCheck", 0); }
  void SetOpenWithCheck(int bOn) { SetFlag(u"OpenWithCheck", bOn); }
  int GetInstantlySign() const { return GetFlag(u"InstantlySign", 1); }
  void SetInstantlySign(int bOn) { SetFlag(u"InstantlySign", bOn); }
  int GetNameSigned() const { return GetFlag(u"NameSigned", 0); }
  void SetNameSigned(int bOn) { SetFlag(u"NameSigned", bOn); }
  int GetShowPESPDialog() const { return GetFlag(u"ShowPESPDialog", 1); }
  void SetShowPESPDialog(int bOn) { SetFlag(u"ShowPESPDialog", bOn); }
  CFX_WideString GetDefaultSigner() const { return GetText(u"DefaultSigner"); }
  void SetDefaultSigner(const CFX_WideString& text) { SetText(u"DefaultSigner", text); }
  CFX_WideString GetDefaultSigStyles() const { return GetText(u"DefaultSigStyles"); }
  void SetDefaultSigStyles(const CFX_WideString& text) { SetText(u"DefaultSigStyles", text); }

  // The outside handler (not owned): null is refused.
  int SetExternalHandler(IReader_SignatureOutsideHandler* pHandler) override;
  IReader_SignatureOutsideHandler* GetExternalHandler() override { return m_pOutside; }
  // Detaches the outside handler (when it goes away before the module).
  void ClearExternalHandler() { m_pOutside = nullptr; }

  void OnDocDidOpen(IPDE_PEDocument* pDoc);
  void OnDocClosed(IPDE_PEDocument* pDoc);
  void OnDocModified(IPDE_PEDocument* pDoc);

  // ---- Signing entry points of the user interface (CSG_SignatureCommands.cpp) ----
  // A new empty signature field at `rect` on the page (an empty rectangle:
  // an invisible field); null when it cannot be placed.
  CSG_SignatureF* PlaceSignatureField(IPDE_PEDocument* pDoc, int nPage, const CFX_FloatRect& rect);
  // Signs the field into `target`: the signer (duplicated) and its store,
  // reason and location when given, the appearance in the style (none for
  // an invisible field), and the mode (0 approval, 1 to 3 certification
  // with that permission, 4 approval that locks the document). 1 when the
  // target is saved and signed; 0 otherwise with GetLastSignResult telling
  // the failing step.
  int SignField(CSG_SignatureF* pField, platform::PCCERT_CONTEXT pSigner, std::unique_ptr<CSG_CertStore> store,
                int mode, const CFX_WideString* pReason, const CFX_WideString* pLocation,
                const SigAppearanceStyle* pStyle, const CFX_WideString& target);
  // Both at once: the field placed, then signed (a field that was placed
  // stays in the document when signing fails, unsigned).
  int PlaceAndSignField(IPDE_PEDocument* pDoc, int nPage, const CFX_FloatRect& rect, platform::PCCERT_CONTEXT pSigner,
                        std::unique_ptr<CSG_CertStore> store, int mode, const CFX_WideString* pReason,
                        const CFX_WideString* pLocation, const SigAppearanceStyle* pStyle,
                        const CFX_WideString& target);
  // The signature widget handlers the forms module routes to.
  CSG_AnnotHandler* GetAnnotHandler() const { return m_pAnnotHandler.get(); }
  CSG_XFAAnnotHandler* GetXFAAnnotHandler() const { return m_pXFAHandler.get(); }

 private:
  std::unique_ptr<CSG_AnnotHandler> m_pAnnotHandler;
  std::unique_ptr<CSG_XFAAnnotHandler> m_pXFAHandler;
  std::unique_ptr<class CSG_FieldUIBridge> m_pFieldUI;
  int GetFlag(const char16_t* name, int def) const;
  void SetFlag(const char16_t* name, int bOn);
  CFX_WideString GetText(const char16_t* name) const;
  void SetText(const char16_t* name, const CFX_WideString& text);
  // Reads the document's signature fields and applies what the signed
  // ones lock (permissions, kept pages, incremental saves, the check at
  // open).
  void ReadDocSignatures(IPDE_PEDocument* pDoc);

  IPDE_App* m_pApp = nullptr;
  // Open documents whose signatures are still to be read.
  std::set<IPDE_PEDocument*> m_Pending;
  // Set while the permissions are peeked at: nothing is read then.
  bool m_bPeeking = false;
  CSG_EventHandler m_EventHandler{this};
  CSG_SigHandlersMgr m_Handlers;
  CSG_SignatureService m_Service;
  std::unique_ptr<CSG_PKIIconsProvider> m_pIcons;
  CSG_PageBitmaps m_PageBitmaps;
  std::unique_ptr<CSG_UIMgr> m_pUIMgr;
  DWORD m_nLastSignResult = 0;
  CSG_ExternalSigner* m_pExternalSigner = nullptr;
  IReader_SignatureOutsideHandler* m_pOutside = nullptr;
  // Signing through the outside handler's sign operation.
  struct OutsideSigner : CSG_ExternalSigner {
    CSG_Module* module;
    explicit OutsideSigner(CSG_Module* m) : module(m) {}
    int Sign(platform::PCCERT_CONTEXT pCert, const BYTE* data, DWORD size, std::vector<BYTE>* signature) override {
      return module->m_pOutside ? module->m_pOutside->Sign(pCert, data, size, signature) : 1;
    }
  } m_OutsideSigner{this};
};
