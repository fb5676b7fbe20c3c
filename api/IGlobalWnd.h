#pragma once

// The common-dialogs service: the dialogs several modules share (colour
// panel, file and format choosers, URL with history, JavaScript editor,
// calculation order, form actions, menu-item picker, go-to-page destination,
// document password, digital IDs, large-file question). The module named
// "CommnCtrls" offers it; modules reach it with GetGlobalWnd.
//
// A parent is the window that owns a modal dialog. Modal operations return 1
// after OK with their outputs written, else 0 with every output untouched.

#include <cstdint>
#include <vector>

#include "api/IPDE_App.h"
#include "api/IPDE_DigitalIdProvider.h"
#include "api/IPDE_Module.h"
#include "api/IPDE_PageView.h"
#include "api/pde_types.h"
#include "api/pde_ui_types.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_FormField;
class CPDF_Parser;

// Page lists: 0-based page indices, ascending and without duplicates.
using CFX_Int32Array = CFX_ArrayTemplate<int32_t>;
// Lists of form fields handed in and out of the form-action dialogs.
using PDE_FormFieldArray = CFX_ArrayTemplate<CPDF_FormField*>;

// Told the result of the go-to-page dialog.
class IGW_GotoPageView_Notify {
 public:
  virtual ~IGW_GotoPageView_Notify() = default;
  // After "Set here": 1 with the chosen document, page view and destination;
  // after Cancel: 0, null document and page view, empty destination.
  virtual void OnSetDestination(int bSet, uint32_t callerValue, IPDE_PEDocument* pDoc,
                                IPDE_PageView* pPageView, const PDE_DestInfo& dest) {
    (void)bSet; (void)callerValue; (void)pDoc; (void)pPageView; (void)dest;
  }
};

class CReader_Annot;

// A field the copies dialog multiplies, with its page rectangle.
struct PDE_FieldCopySource {
  CReader_Annot* pAnnot = nullptr;
  CFX_FloatRect rect;
};

// The copies of one source: the page rectangles, row by row (the first is
// the source's own place), in `columns` columns.
struct PDE_FieldCopies {
  CReader_Annot* pAnnot = nullptr;
  std::vector<CFX_FloatRect> rects;
  int columns = 1;
};

// Told by the copies dialog whenever the user changes the layout.
class IFieldMulCopiesNotify {
 public:
  virtual ~IFieldMulCopiesNotify() = default;
  virtual void OnCopiesChanged(const std::vector<PDE_FieldCopies>& entries, int bPreview, int bKeepNames) = 0;
};

// Called with the caller value when a go-to-page dialog's window goes.
using PDE_GotoPageEndProc = void (*)(uint32_t callerValue);

class IGlobalWnd {
 public:
  virtual ~IGlobalWnd() = default;
  // The colour panel under the anchor (screen pixels).
  virtual int ShowColorPanel(HWND hParent, const FX_RECT& anchor, COLORREF current, COLORREF* pColor) = 0;
  virtual int ShowColorPanelWithNone(HWND hParent, const FX_RECT& anchor, int bNoColor, COLORREF current,
                                     int* pNoColor, COLORREF* pColor) = 0;
  // The chosen image file, empty when cancelled.
  virtual CFX_WideString BrowseIconImage(HWND hParent) = 0;
  // Formats are positions in the list "FDF, XML, Text, XFDF, XDP".
  virtual int SelectFileFormat(HWND hParent, const CFX_Int32Array& formats, int& nFormat) = 0;
  virtual void ShowGotoPageDialog(IPDE_PageView* pPageView, uint32_t callerValue,
                                  PDE_GotoPageEndProc endProc, IGW_GotoPageView_Notify* pNotify) = 0;
  // An existing file of any kind; `path` is shown at first (empty: none)
  // and receives the chosen file.
  virtual int BrowseAnyFile(HWND hParent, CFX_WideString& path) = 0;
  virtual int EditURL(HWND hParent, CFX_WideString& url) = 0;
  virtual int SelectShowHideField(HWND hParent, IPDE_PEDocument* pDoc, int& bShow, CPDF_FormField*& pField) = 0;
  virtual int SelectMenuItem(HWND hParent, CFX_ByteString& name) = 0;
  // Export format 0 FDF, 3 XFDF, 5 HTML, 6 PDF; method 0 e-mail, 1 FTP,
  // 2 HTTP, 3 local file. The password leaves only through its out value.
  virtual int EditSubmitForm(HWND hParent, IPDE_PEDocument* pDoc, int& nFormat, int& nMethod,
                             CFX_WideString& address, int& bAllFields, PDE_FormFieldArray& fields,
                             int& bAnonymous, CFX_WideString& userName, CFX_WideString& password) = 0;
  virtual int EditResetForm(HWND hParent, IPDE_PEDocument* pDoc, int& bAllFields, PDE_FormFieldArray& fields) = 0;
  virtual int EditJavaScript(HWND hParent, CFX_WideString& script) = 0;
  virtual int EditCalculationOrder(HWND hParent, PDE_FormFieldArray& fields) = 0;
  // Kinds 0 FDF, 1 form data (FDF, XML, XFDF, text, CSV), 2 XML data.
  virtual int BrowseFormDataFile(HWND hParent, int bOpen, CFX_WideString& path, int nKind) = 0;
  virtual int Reserved14(PDE_Value a, PDE_Value b) = 0;
  virtual int Reserved15(PDE_Value a, PDE_Value b) = 0;
  virtual int Reserved16(PDE_Value a, PDE_Value b, PDE_Value c, PDE_Value d, PDE_Value e) = 0;
  virtual void CloseGotoPageDialogs(IPDE_DocView* pDocView) = 0;
  // The Create Multiple Copies dialog over the selected fields (each with
  // its page rectangle) of a page with that box and "Rotate": it lays out
  // rows and columns of copies inside the box, tells the notify of every
  // change, and answers nonzero after OK (0 when cancelled).
  virtual int CreateMultipleCopies(HWND hParent, IFieldMulCopiesNotify* pNotify,
                                   const std::vector<PDE_FieldCopySource>& sources, float left, float bottom,
                                   float right, float top, int nReserved, int nRotation) {
    (void)hParent; (void)pNotify; (void)sources; (void)left; (void)bottom; (void)right; (void)top;
    (void)nReserved; (void)nRotation;
    return 0;
  }
  virtual int AskDocumentPassword(const CFX_WideString& fileName, int nKind, CFX_WideString& password,
                                  const CFX_WideString& prompt) = 0;
  virtual int Reserved20(void* pObject, CFX_WideString text, PDE_Value value) = 0;
  // The store of the added digital ID (kept by the service), null when
  // cancelled or without the signature module.
  virtual HCERTSTORE AddDigitalId(HWND hParent, CFX_WideString& filePath, CFX_WideString& password) = 0;
  virtual int SyncDigitalIds() = 0;
  virtual HCERTSTORE OpenDigitalIdStore() = 0;
  virtual int FindDigitalIdFile(PCCERT_CONTEXT pCert, CFX_WideString& filePath, CFX_WideString& password) = 0;
  // 1 when no limit is exceeded; 0 when one is (the answer, IDYES or IDNO,
  // tells what the user chose when asked).
  virtual int ConfirmLargeFile(CPDF_Document* pDoc, const CFX_WideString& path, int bAsk, int* pAnswer,
                               int bKeepChoice, int* pChoice, int nPageLimit, int nSizeLimitMB) = 0;
  // Opens a PDF protected by certificate security with the parser; 1 when it
  // did, 0 when it declines (no digital ID of the user opens the file).
  virtual int OpenWithCertificate(CPDF_Parser* pParser, const CFX_WideString& path, int bFlag) {
    (void)pParser;
    (void)path;
    (void)bFlag;
    return 0;
  }
  // Gives the parser the decryption callback for certificate security: 1,
  // or 0 while the certificate decryption module is not initialised.
  virtual int PrepareSecurityHandler(CPDF_Parser* pParser) {
    (void)pParser;
    return 0;
  }
  // The slot's former placeholder, still overridden by older test doubles.
  virtual int Reserved18(PDE_Value a, PDE_Value b, PDE_Value c, PDE_Value d, PDE_Value e, PDE_Value f,
                         PDE_Value g, PDE_Value h, PDE_Value i) {
    (void)a; (void)b; (void)c; (void)d; (void)e; (void)f; (void)g; (void)h; (void)i;
    return 0;
  }
};

// The service of the module named "CommnCtrls"; null when it is not loaded.
inline IGlobalWnd* GetGlobalWnd(IPDE_App* pApp) {
  if (!pApp) return nullptr;
  return dynamic_cast<IGlobalWnd*>(pApp->GetModuleByName("CommnCtrls"));
}
