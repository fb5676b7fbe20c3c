#pragma once

// The built-in module "CommnCtrls": it owns no menus or tools and opens, on
// behalf of the other modules, the dialogs they share (IGlobalWnd). It keeps
// the go-to-page dialogs it opened and the certificate stores it handed out
// until the host releases it.

#include <QPointer>

#include <vector>

#include "api/IGlobalWnd.h"
#include "api/IPDE_Module.h"

#include "app/dialogs/common/CPDE_CMDlg_GotoPageDlg.h"

class CPDE_CMDlg_Module : public IPDE_Module, public IGlobalWnd {
 public:
  CPDE_CMDlg_Module(HINSTANCE hInstance, IPDE_App* pApp);
  ~CPDE_CMDlg_Module() override;

  // The module table's factory.
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);

  // IPDE_Module
  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override;
  CFX_ByteString GetName() override;
  void LoadUI() override {}
  void LoadToolPaneButtons() override {}

  // IGlobalWnd
  int ShowColorPanel(HWND hParent, const FX_RECT& anchor, COLORREF current, COLORREF* pColor) override;
  int ShowColorPanelWithNone(HWND hParent, const FX_RECT& anchor, int bNoColor, COLORREF current,
                             int* pNoColor, COLORREF* pColor) override;
  CFX_WideString BrowseIconImage(HWND hParent) override;
  int SelectFileFormat(HWND hParent, const CFX_Int32Array& formats, int& nFormat) override;
  void ShowGotoPageDialog(IPDE_PageView* pPageView, uint32_t callerValue, PDE_GotoPageEndProc endProc,
                          IGW_GotoPageView_Notify* pNotify) override;
  int BrowseAnyFile(HWND hParent, CFX_WideString& path) override;
  int EditURL(HWND hParent, CFX_WideString& url) override;
  int SelectShowHideField(HWND hParent, IPDE_PEDocument* pDoc, int& bShow, CPDF_FormField*& pField) override;
  int SelectMenuItem(HWND hParent, CFX_ByteString& name) override;
  int EditSubmitForm(HWND hParent, IPDE_PEDocument* pDoc, int& nFormat, int& nMethod, CFX_WideString& address,
                     int& bAllFields, PDE_FormFieldArray& fields, int& bAnonymous, CFX_WideString& userName,
                     CFX_WideString& password) override;
  int EditResetForm(HWND hParent, IPDE_PEDocument* pDoc, int& bAllFields, PDE_FormFieldArray& fields) override;
  int EditJavaScript(HWND hParent, CFX_WideString& script) override;
  int EditCalculationOrder(HWND hParent, PDE_FormFieldArray& fields) override;
  int BrowseFormDataFile(HWND hParent, int bOpen, CFX_WideString& path, int nKind) override;
  int Reserved14(PDE_Value, PDE_Value) override { return 0; }
  int Reserved15(PDE_Value, PDE_Value) override { return 0; }
  int Reserved16(PDE_Value, PDE_Value, PDE_Value, PDE_Value, PDE_Value) override { return 0; }
  void CloseGotoPageDialogs(IPDE_DocView* pDocView) override;
  int CreateMultipleCopies(HWND hParent, IFieldMulCopiesNotify* pNotify, const std::vector<PDE_FieldCopySource>& sources,
                           float left, float bottom, float right, float top, int nReserved, int nRotation) override;
  int AskDocumentPassword(const CFX_WideString& fileName, int nKind, CFX_WideString& password,
                          const CFX_WideString& prompt) override;
  int Reserved20(void* pObject, CFX_WideString text, PDE_Value value) override;
  HCERTSTORE AddDigitalId(HWND hParent, CFX_WideString& filePath, CFX_WideString& password) override;
  int SyncDigitalIds() override;
  HCERTSTORE OpenDigitalIdStore() override;
  int FindDigitalIdFile(PCCERT_CONTEXT pCert, CFX_WideString& filePath, CFX_WideString& password) override;
  int ConfirmLargeFile(CPDF_Document* pDoc, const CFX_WideString& path, int bAsk, int* pAnswer, int bKeepChoice,
                       int* pChoice, int nPageLimit, int nSizeLimitMB) override;
  // Reopens the file with the decryption callback on the parser; 1 when it
  // opened.
  int OpenWithCertificate(CPDF_Parser* pParser, const CFX_WideString& path, int bFlag) override;
  int PrepareSecurityHandler(CPDF_Parser* pParser) override;

  // The form-data filter of a kind, trimmed for an open or a save dialog.
  CFX_WideString GetFormDataFilter(int nKind, BOOL bOpen) const;
  const std::vector<QPointer<CPDE_CMDlg_GotoPageDlg>>& GetGotoPageDialogs() const { return m_GotoPageDlgs; }
  const std::vector<HCERTSTORE>& GetCertStores() const { return m_CertStores; }
  IPDE_App* GetApp() const { return m_pApp; }

 private:
  void KeepStore(HCERTSTORE hStore);

  HINSTANCE m_hInstance = nullptr;
  IPDE_App* m_pApp = nullptr;
  // Dialogs go with their owner window too; the pointers notice.
  std::vector<QPointer<CPDE_CMDlg_GotoPageDlg>> m_GotoPageDlgs;
  std::vector<HCERTSTORE> m_CertStores;
};
