#pragma once

// The signing controller: one user action about signatures, from the Sign
// page, the sign tool or a field's context menu, carried to the field and
// value objects. It runs the Sign Document dialog, asks for the target
// file, keeps a backup copy of the document (a unique 0600 temporary file)
// from the choice of the target to the end of the action, signs, and puts
// the target back to the backup's document whenever signing did not
// complete (a cancelled key step or any failure), so the reloaded document
// never carries an unsigned placeholder.

#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "platform/win_window_types.h"

class CReader_Annot;
class CSG_Module;
class CSG_Signatures;
class CSG_SignatureF;
class IPDE_PEDocument;
class IPDE_PEPage;
class IPDE_PageView;
struct SignDocRequest;

class CSG_SignatureC {
 public:
  // The result a cancelled key or PIN step leaves (ERROR_CANCELLED).
  static constexpr unsigned kCancelled = 1223;
  // "The document could not be signed."
  static constexpr unsigned kSignFailedText = 20330;

  explicit CSG_SignatureC(CSG_Module* pModule);
  virtual ~CSG_SignatureC();
  CSG_SignatureC(const CSG_SignatureC&) = delete;
  CSG_SignatureC& operator=(const CSG_SignatureC&) = delete;

  // 0 sign, 1 place an empty field, 2 certify; -1 until set.
  void SetWorkflowType(int type) { m_nType = type; }
  int GetWorkflowType() const { return m_nType; }

  // A rectangle (page space) dragged with the sign tool: a new field,
  // signed or certified (types 0 and 2) or left empty (type 1). 1 when a
  // field remains.
  int PlaceAndSign(IPDE_PEDocument* pDoc, IPDE_PageView* pPageView, const CFX_FloatRect& rect, int type,
                   HWND hParent, int bXFA);
  // Signs (or certifies with) an existing unsigned field.
  int SignExistingField(CSG_SignatureF* pField, int bCertify, int bXFA);
  // Signs (or certifies with, by the workflow type) a new field at an XFA
  // signature widget that has no field: named and placed as the widget.
  void SignFromXFAWidget(CReader_Annot* pAnnot, IPDE_PageView* pPageView);
  // Gives the view's document engine pages matching its XFA layout; 1 when
  // a single stand-in page was replaced.
  int SyncXFAPages(IPDE_PageView* pPageView);
  // Nonzero: only prepares a visible certification (type 2); 0: certifies
  // the active document with an invisible signature on its first page.
  int CertifyInvisible(int bPrepareOnly);

  // The steps (reached by the entries above).
  int CreateEmptyField(CSG_SignatureF* pField, IPDE_PEPage* pPage, CSG_Signatures* pList, HWND hParent);
  void ApplyFieldDefaults(CReader_Annot* pAnnot);
  int SignNewField(CSG_SignatureF* pField, IPDE_PEPage* pPage, CSG_Signatures* pList, int bCertify, HWND hParent,
                   int bXFA);
  int SignField(CSG_SignatureF* pField, SignDocRequest* pRequest, const CFX_WideString& target, int bBuild);
  // Asks for the target until a usable one is chosen (1, with the backup
  // made) or the user cancels (0).
  int ChooseTargetPath(IPDE_PEDocument* pDoc, CFX_WideString* pPath, HWND hParent);
  int SaveBackupCopy(IPDE_PEDocument* pDoc, CFX_WideString* pPath, int* pFlags);
  static int RestoreFromBackup(const CFX_WideString& backup, const CFX_WideString& target, int flags);
  static void DeleteBackup(const CFX_WideString& path);
  void ApplyDialogChoices(SignDocRequest* pRequest, CSG_SignatureF* pField);
  static int IsEmptyRect(const CFX_FloatRect& rect) { return rect.Width() <= 0 || rect.Height() <= 0; }
  // The proposed target: the document's path, with "_signed" before
  // ".pdf" when "NameSigned" is on.
  CFX_WideString ProposeTargetPath(IPDE_PEDocument* pDoc);
  // Whether two paths name one file (canonical forms, compared with case).
  static bool IsSameFile(const CFX_WideString& a, const CFX_WideString& b);

  const CFX_WideString& GetTargetPath() const { return m_TargetPath; }
  const CFX_WideString& GetBackupPath() const { return m_BackupPath; }
  IPDE_PageView* GetPageView() const { return m_pPageView; }

 private:
  // The end of every entry: a signing that did not complete puts the
  // target back to the backup's document (and says so unless cancelled);
  // the backup goes.
  void FinishAction();
  int ShowMessage(unsigned textId, unsigned style, unsigned captionId = 0, int* pCheck = nullptr,
                  unsigned checkId = 0, HWND hOwner = nullptr);
  void SetTool(const char* name);
  // Takes a new field out of its list and the document, then deletes it.
  void DiscardField(CSG_SignatureF* pField);
  // Whether another unsigned field of the document waits (not `pExcept`).
  int IsOtherFieldWaiting(IPDE_PEDocument* pDoc, CSG_SignatureF* pExcept);

  CSG_Module* m_pModule;
  IPDE_PageView* m_pPageView = nullptr;
  CFX_WideString m_TargetPath;
  int m_nType = -1;
  int m_nReserved = 0;
  CFX_WideString m_BackupPath;
  int m_nBackupFlags = 0;
  CFX_WideString m_PendingName;
  // A signing ran in this action (its outcome decides the restore).
  bool m_bSignAttempted = false;
  bool m_bSignSucceeded = false;
};
