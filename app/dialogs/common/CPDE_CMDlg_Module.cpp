/*
 * Opens shared dialogs on request and carries their results back to the caller. Most entry points
 * follow one pattern: build a modal dialog from the caller's values, run it, and write the
 * reference parameters only when it ends with IDOK, so a cancelled dialog leaves them as they were
 * and yields 0 or an empty string. Go-to-page dialogs outlive the call and are tracked in a list
 * until they are closed by document view or by the destructor. The digital ID calls go through a
 * provider fetched from the application, and the stores they return are recorded so that the
 * destructor can close them.
 */
#include "app/dialogs/common/CPDE_CMDlg_Module.h"

#include <QApplication>

#include <sys/stat.h>

#include "api/IPDE_DigitalIdProvider.h"
#include "api/IReader_UIMgr.h"
#include "app/dialogs/common/CGW_PassWord.h"
#include "app/dialogs/common/CGW_ResetForm.h"
#include "app/dialogs/common/CGW_SelectMenuTree.h"
#include "app/dialogs/common/CGW_ShowHideField.h"
#include "app/dialogs/common/CGW_SubmitForm.h"
#include "app/dialogs/common/CPDE_CMDlg_BrowseImagDlg.h"
#include "app/dialogs/common/CPDE_CMDlg_ColorPanel.h"
#include "app/dialogs/common/CPDE_CMDlg_FileDlg.h"
#include "app/dialogs/common/CPDE_CMDlg_FileFormatDlg.h"
#include "app/dialogs/common/CPDE_CMDlg_FormCtrlOrderDlg.h"
#include "app/dialogs/common/CPDE_CMDlg_JSDlg.h"
#include "app/dialogs/common/CPDE_CMDlg_MulCopiesDlg.h"
#include "app/dialogs/common/CPDE_CMDlg_OpenURLDlg.h"
#include "app/dialogs/common/cmdlg_routines.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_PubKeySecurityHandler.h"

namespace {

// The OPENFILENAME flags of the form-data file dialog.
constexpr DWORD kFormDataFlags = OFN_ENABLESIZING | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;

// The file name with its extension, without folders (either separator).
CFX_WideString FileNameOf(const CFX_WideString& path) {
  // ReverseFind gives -1 for a separator that does not occur, so a bare name such as "a.pdf"
  // starts at -1 + 1 = 0 and is returned whole. Taking the larger index copes with mixed paths:
  // "C:\docs/a.pdf" is cut after the later slash.
  const FX_STRSIZE slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  return path.Mid(slash + 1);
}

// The size of a file; -1 when it cannot be examined.
int64_t FileSize(const CFX_WideString& path) {
  struct stat info {};
  // An empty path is turned away before stat. Callers must treat -1 as unknown, not as a small
  // file.
  if (path.IsEmpty() || stat(path.UTF8Encode().c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

// The wizard's pages in the order of their states.
enum class WizardState { Mode, NewStore, Identity, NewFile, Import, Details, Create, Open, End };

// A copy with a buffer of its own, so that wiping one never wipes the other.
CFX_WideString CopyOf(const CFX_WideString& text) {
  return text.IsEmpty() ? CFX_WideString() : CFX_WideString(text.c_str(), text.GetLength());
}

// Overwrites the characters in the string's own buffer, going round the class by const_cast, and
// only then empties it; emptying first would give the buffer up with the text still in it. The
// volatile pointer keeps the compiler from dropping writes that nobody reads back. Any string
// sharing the buffer is blanked as well, which is why values meant to survive go through CopyOf.
void WipeText(CFX_WideString& secret) {
  if (!secret.IsEmpty()) {
    volatile FX_WCHAR* p = const_cast<FX_WCHAR*>(secret.c_str());
    for (FX_STRSIZE i = 0; i < secret.GetLength(); ++i) p[i] = 0;
  }
  secret.Empty();
}

}  // namespace

CPDE_CMDlg_Module::CPDE_CMDlg_Module(HINSTANCE hInstance, IPDE_App* pApp)
    : m_hInstance(hInstance), m_pApp(pApp) {}

// Ends whatever this module still holds. The force flag closes each store even while certificate
// contexts from it are in use, so neither the handles returned by AddDigitalId and
// OpenDigitalIdStore nor contexts taken from them may be used after the module is released.
CPDE_CMDlg_Module::~CPDE_CMDlg_Module() {
  for (QPointer<CPDE_CMDlg_GotoPageDlg>& dialog : m_GotoPageDlgs) {
    if (!dialog) continue;
    dialog->DestroyWindow();
    // The pointer is read again after DestroyWindow: if that call already deleted the dialog, the
    // QPointer has become null and the delete does nothing.
    delete dialog.data();
  }
  m_GotoPageDlgs.clear();
  for (HCERTSTORE store : m_CertStores) CertCloseStore(store, CERT_CLOSE_STORE_FORCE_FLAG);
  m_CertStores.clear();
}

// The caller owns the result and gives it back through Release, not through delete.
IPDE_Module* CPDE_CMDlg_Module::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  auto* module = new CPDE_CMDlg_Module(hInstance, pApp);
  module->Initialize(hInstance, pApp);
  return module;
}

int CPDE_CMDlg_Module::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  m_pApp = pApp;
  return 1;
}

// The object must come from new, as in Create, and nothing may touch it after this call.
void CPDE_CMDlg_Module::Release() { delete this; }

CFX_ByteString CPDE_CMDlg_Module::GetName() { return "CommnCtrls"; }

int CPDE_CMDlg_Module::ShowColorPanel(HWND hParent, const FX_RECT& anchor, COLORREF current,
                                      COLORREF* pColor) {
  CPDE_CMDlg_ColorPanel panel(m_pApp, cmdlg::WidgetOf(hParent), anchor, FALSE);
  panel.m_Color = current;
  if (panel.DoModal() != IDOK) return 0;
  if (pColor) *pColor = panel.m_Color;
  return 1;
}

// Differs from ShowColorPanel by the TRUE passed to the panel and by the extra no-colour state,
// which travels in and out beside the colour. On OK both outputs are written, so a caller has to
// look at *pNoColor before it uses *pColor. Either output pointer may be null.
int CPDE_CMDlg_Module::ShowColorPanelWithNone(HWND hParent, const FX_RECT& anchor, int bNoColor,
                                              COLORREF current, int* pNoColor, COLORREF* pColor) {
  CPDE_CMDlg_ColorPanel panel(m_pApp, cmdlg::WidgetOf(hParent), anchor, TRUE);
  panel.m_bNoColor = bNoColor;
  panel.m_Color = current;
  if (panel.DoModal() != IDOK) return 0;
  if (pNoColor) *pNoColor = panel.m_bNoColor;
  if (pColor) *pColor = panel.m_Color;
  return 1;
}

CFX_WideString CPDE_CMDlg_Module::BrowseIconImage(HWND hParent) {
  CPDE_CMDlg_BrowseImagDlg dialog(m_pApp, cmdlg::WidgetOf(hParent));
  return dialog.DoModal() == IDOK ? dialog.m_Path : CFX_WideString();
}

// nFormat is both the initial choice and the result. The offered formats are copied into a vector
// in the caller's order.
int CPDE_CMDlg_Module::SelectFileFormat(HWND hParent, const CFX_Int32Array& formats, int& nFormat) {
  std::vector<int> offered;
  for (int i = 0; i < formats.GetSize(); ++i) offered.push_back(formats.GetAt(i));
  CPDE_CMDlg_FileFormatDlg dialog(m_pApp, cmdlg::WidgetOf(hParent), offered, nFormat);
  if (dialog.DoModal() != IDOK) return 0;
  nFormat = dialog.m_nFormat;
  return 1;
}

// Returns while the dialog is still open, so pPageView, endProc and pNotify must stay valid for as
// long as the dialog may use them. Each call adds a new dialog; one that is already open is not
// reused. The list holds QPointers because a dialog can be destroyed elsewhere, which turns its
// entry null instead of leaving it dangling.
void CPDE_CMDlg_Module::ShowGotoPageDialog(IPDE_PageView* pPageView, uint32_t callerValue,
                                           PDE_GotoPageEndProc endProc, IGW_GotoPageView_Notify* pNotify) {
  auto* dialog = new CPDE_CMDlg_GotoPageDlg(m_pApp, pPageView, callerValue, endProc, pNotify);
  dialog->CreateAndShow();
  m_GotoPageDlgs.emplace_back(dialog);
}

// Closes the dialogs that were started from pDocView and also drops entries whose dialog is
// already gone, whichever view they came from.
void CPDE_CMDlg_Module::CloseGotoPageDialogs(IPDE_DocView* pDocView) {
  // Runs from the back because erase shifts the later entries down. With three entries, erasing
  // index 1 moves the old index 2 to 1, and that one has already been visited.
  for (size_t i = m_GotoPageDlgs.size(); i-- > 0;) {
    QPointer<CPDE_CMDlg_GotoPageDlg> dialog = m_GotoPageDlgs[i];
    if (dialog && dialog->GetStartDocView() != pDocView) continue;
    if (dialog) {
      dialog->DestroyWindow();
      delete dialog.data();
    }
    m_GotoPageDlgs.erase(m_GotoPageDlgs.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

int CPDE_CMDlg_Module::BrowseAnyFile(HWND hParent, CFX_WideString& path) {
  // The file given is the one shown at first.
  CPDE_CMDlg_FileDlg dialog(TRUE, CFX_WideString(), path,
                            OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                            cmdlg::LoadText(m_pApp, 4473), cmdlg::WidgetOf(hParent));
  dialog.m_ofn.typeChanged = nullptr;
  if (dialog.DoModal() != IDOK) return 0;
  path = dialog.GetPathName();
  return 1;
}

int CPDE_CMDlg_Module::EditURL(HWND hParent, CFX_WideString& url) {
  CPDE_CMDlg_OpenURLDlg dialog(m_pApp, cmdlg::WidgetOf(hParent), url);
  if (dialog.DoModal() != IDOK) return 0;
  url = dialog.m_URL;
  return 1;
}

// pField and bShow give the initial selection and are replaced together on OK. The field is handed
// back as a bare pointer, with no ownership passed to the caller.
int CPDE_CMDlg_Module::SelectShowHideField(HWND hParent, IPDE_PEDocument* pDoc, int& bShow,
                                           CPDF_FormField*& pField) {
  CGW_ShowHideField dialog(m_pApp, cmdlg::WidgetOf(hParent), pDoc, bShow, pField);
  if (dialog.DoModal() != IDOK) return 0;
  bShow = dialog.m_bShow;
  pField = dialog.m_pField;
  return 1;
}

int CPDE_CMDlg_Module::SelectMenuItem(HWND hParent, CFX_ByteString& name) {
  CGW_SelectMenuTree dialog(m_pApp, cmdlg::WidgetOf(hParent), name);
  if (dialog.DoModal() != IDOK) return 0;
  name = dialog.m_ChosenName;
  return 1;
}

// All nine settings are in-out and are written back as a group after OK, so the caller never sees
// a half-edited action.
int CPDE_CMDlg_Module::EditSubmitForm(HWND hParent, IPDE_PEDocument* pDoc, int& nFormat, int& nMethod,
                                      CFX_WideString& address, int& bAllFields, PDE_FormFieldArray& fields,
                                      int& bAnonymous, CFX_WideString& userName, CFX_WideString& password) {
  CGW_SubmitForm dialog(m_pApp, cmdlg::WidgetOf(hParent), pDoc, nFormat, nMethod, address, bAllFields,
                        fields, bAnonymous, userName, password);
  if (dialog.DoModal() != IDOK) return 0;
  nFormat = dialog.m_nFormat;
  nMethod = dialog.m_nMethod;
  address = dialog.m_Address;
  bAllFields = dialog.m_bAllFields;
  // Append adds to the end, so the caller's array is cleared first; otherwise the earlier
  // selection would stay in front of the new one.
  fields.RemoveAll();
  fields.Append(dialog.m_Fields);
  bAnonymous = dialog.m_bAnonymous;
  userName = dialog.m_UserName;
  password = dialog.m_Password;
  return 1;
}

int CPDE_CMDlg_Module::EditResetForm(HWND hParent, IPDE_PEDocument* pDoc, int& bAllFields,
                                     PDE_FormFieldArray& fields) {
  CGW_ResetForm dialog(m_pApp, cmdlg::WidgetOf(hParent), pDoc, bAllFields, fields);
  if (dialog.DoModal() != IDOK) return 0;
  fields.RemoveAll();
  fields.Append(dialog.m_Fields);
  bAllFields = dialog.m_bAllFields;
  return 1;
}

int CPDE_CMDlg_Module::EditJavaScript(HWND hParent, CFX_WideString& script) {
  CPDE_CMDlg_JSDlg dialog(m_pApp, cmdlg::WidgetOf(hParent), script);
  if (dialog.DoModal() != IDOK) return 0;
  script = dialog.m_Script;
  return 1;
}

// The sequence of the array is the result here: on OK it is rebuilt in the order arranged in the
// dialog.
int CPDE_CMDlg_Module::EditCalculationOrder(HWND hParent, PDE_FormFieldArray& fields) {
  CPDE_CMDlg_FormCtrlOrderDlg dialog(m_pApp, cmdlg::WidgetOf(hParent), fields);
  if (dialog.DoModal() != IDOK) return 0;
  fields.RemoveAll();
  fields.Append(dialog.m_Order);
  return 1;
}

// Loads the filter text for a kind and cuts it for the direction. The text is a row of
// "name|pattern" pairs closed by "||". Kind 0 is used whole, kinds 1 and 2 lose one pair, and any
// other kind gives an empty filter. For example, "All|*.a;*.b|A|*.a|B|*.b||" becomes
// "All|*.a;*.b|A|*.a||" for opening and "A|*.a|B|*.b||" for saving.
CFX_WideString CPDE_CMDlg_Module::GetFormDataFilter(int nKind, BOOL bOpen) const {
  UINT textId = 0;
  switch (nKind) {
    case 0: textId = 4474; break;
    case 1: textId = 4478; break;
    case 2: textId = 6416; break;
    default: return CFX_WideString();
  }
  CFX_WideString filter = cmdlg::LoadText(m_pApp, textId);
  if (nKind == 0) return filter;
  if (bOpen) {
    // Without its last pair (the CSV entry), still closed by "||".
    CFX_WideString body = filter;
    while (!body.IsEmpty() && body[body.GetLength() - 1] == u'|') body.Delete(body.GetLength() - 1);
    // The closing bars are gone by now, so each pass removes one item from the end: first the
    // pattern, then its name. If the bars run out, the body becomes empty.
    for (int cut = 0; cut < 2; ++cut) {
      const FX_STRSIZE bar = body.ReverseFind(u'|');
      body = bar < 0 ? CFX_WideString() : body.Left(bar);
    }
    return body + u"||";
  }
  // Without its first pair (the "All Files" entry of several patterns).
  const FX_STRSIZE first = filter.Find(u'|');
  // The second bar ends the first pair. In "A|*.a|B|*.b||" the bars are at 1 and 5, and the text
  // from 6 on, "B|*.b||", keeps its closing bars.
  const FX_STRSIZE second = first < 0 ? -1 : filter.Find(u'|', first + 1);
  return second < 0 ? CFX_WideString() : filter.Mid(second + 1);
}

// One dialog serves both opening and saving; bOpen selects the mode and, through
// GetFormDataFilter, the file types offered. The path passed in is handed to the dialog as its
// starting name.
int CPDE_CMDlg_Module::BrowseFormDataFile(HWND hParent, int bOpen, CFX_WideString& path, int nKind) {
  CPDE_CMDlg_FileDlg dialog(bOpen, CFX_WideString(), path, kFormDataFlags, GetFormDataFilter(nKind, bOpen),
                            cmdlg::WidgetOf(hParent));
  if (dialog.DoModal() != IDOK) return 0;
  path = dialog.GetPathName();
  return 1;
}

// There is no parent parameter, so the dialog is attached to the application's main window, or to
// none when there is no application. A return of 0 means cancelled and is the only way to tell
// that from an empty password.
int CPDE_CMDlg_Module::AskDocumentPassword(const CFX_WideString& fileName, int nKind,
                                           CFX_WideString& password, const CFX_WideString& prompt) {
  CGW_PassWord dialog(m_pApp, fileName, nKind, prompt,
                      cmdlg::WidgetOf(m_pApp ? m_pApp->GetMainHWnd() : nullptr));
  if (dialog.DoModal() != IDOK) return 0;
  password = dialog.m_Password;
  return 1;
}

int CPDE_CMDlg_Module::Reserved20(void* pObject, CFX_WideString text, PDE_Value value) { return 0; }

// Records a store for the destructor to close. Null is ignored, and a handle already in the list
// is not added again, since that would close it twice. As the module closes what it records, a
// caller that closes the handle itself would leave a stale one here.
void CPDE_CMDlg_Module::KeepStore(HCERTSTORE hStore) {
  if (hStore && std::find(m_CertStores.begin(), m_CertStores.end(), hStore) == m_CertStores.end())
    m_CertStores.push_back(hStore);
}

// Runs the wizard as a state machine in which each page's result picks the next state. A new ID
// goes Mode, NewStore, Identity, then NewFile unless the Windows store was chosen, then Create. An
// existing one goes Mode, Import, Details, Open. Back returns to the page before, and any other
// result goes to End. Ending that way returns null and leaves filePath and password untouched.
HCERTSTORE CPDE_CMDlg_Module::AddDigitalId(HWND hParent, CFX_WideString& filePath, CFX_WideString& password) {
  IPDE_DigitalIdProvider* provider = GetDigitalIdProvider(m_pApp);
  if (!provider) return nullptr;
  auto data = std::make_unique<DigitalIdWizardData>();
  HCERTSTORE result = nullptr;
  WizardState state = WizardState::Mode;
  // Every page receives the same record, which is how choices made on one page steer later
  // transitions and reach Create or Open.
  auto run = [&](UINT page) { return provider->RunWizardPage(page, m_pApp, data.get(), hParent); };
  while (state != WizardState::End) {
    switch (state) {
      case WizardState::Mode: {
        const int r = run(kCertCreateModePage);
        state = r == kWizardNext ? (data->createNew == 1 ? WizardState::NewStore : WizardState::Import)
                                 : WizardState::End;
        break;
      }
      case WizardState::NewStore: {
        const int r = run(kCertStoreSelPage);
        state = r == kWizardNext ? WizardState::Identity : r == kWizardBack ? WizardState::Mode : WizardState::End;
        break;
      }
      case WizardState::Identity: {
        const int r = run(kCertIdentityPage);
        state = r == kWizardNext ? (data->windowsStore == 1 ? WizardState::Create : WizardState::NewFile)
                : r == kWizardBack ? WizardState::NewStore
                                   : WizardState::End;
        break;
      }
      case WizardState::NewFile: {
        const int r = run(kFinishCreateCertPage);
        // This page confirms with IDOK, and Details with kWizardFinish, where the other pages use
        // kWizardNext. Comparing with the wrong constant would end the wizard as if it had been
        // cancelled.
        state = r == IDOK ? WizardState::Create : r == kWizardBack ? WizardState::Identity : WizardState::End;
        break;
      }
      case WizardState::Import: {
        const int r = run(kCertImportPage);
        state = r == kWizardNext ? WizardState::Details : r == kWizardBack ? WizardState::Mode : WizardState::End;
        break;
      }
      case WizardState::Details: {
        const int r = run(kCertDetailPage);
        state = r == kWizardFinish ? WizardState::Open : r == kWizardBack ? WizardState::Import : WizardState::End;
        break;
      }
      case WizardState::Create:
        result = provider->CreateSelfSignedId(data.get());
        // The caller's strings need buffers of their own, because the record's passwords are
        // zeroed in place before this method returns.
        filePath = CopyOf(data->newFilePath);
        password = CopyOf(data->newFilePassword);
        provider->AddDigitalIdsToList(filePath, password, result);
        state = WizardState::End;
        break;
      case WizardState::Open:
        result = provider->ImportPfxFile(data.get());
        KeepStore(result);
        filePath = CopyOf(data->importPath);
        password = CopyOf(data->importPassword);
        provider->AddDigitalIdsToList(filePath, password, result);
        state = WizardState::End;
        break;
      case WizardState::End:
        break;
    }
  }
  // Covers the Create path; a store from Open is already recorded and is skipped as a duplicate,
  // and null after a cancelled wizard is ignored. The wiping that follows is reached from every
  // state, cancelled runs included.
  KeepStore(result);
  // The passwords do not outlive the record.
  WipeText(data->newFilePassword);
  WipeText(data->importPassword);
  return result;
}

// The result is 1 even when there is no provider, so it does not tell whether a synchronisation
// took place.
int CPDE_CMDlg_Module::SyncDigitalIds() {
  if (IPDE_DigitalIdProvider* provider = GetDigitalIdProvider(m_pApp)) provider->SyncDigitalIdStore();
  return 1;
}

// Synchronises first and then opens the store file. The handle belongs to this module until its
// release; null means that there is no provider or that the provider returned no store.
HCERTSTORE CPDE_CMDlg_Module::OpenDigitalIdStore() {
  IPDE_DigitalIdProvider* provider = GetDigitalIdProvider(m_pApp);
  if (!provider) return nullptr;
  provider->SyncDigitalIdStore();
  HCERTSTORE store = provider->OpenDigitalIdStoreFile();
  KeepStore(store);
  return store;
}

int CPDE_CMDlg_Module::FindDigitalIdFile(PCCERT_CONTEXT pCert, CFX_WideString& filePath,
                                         CFX_WideString& password) {
  IPDE_DigitalIdProvider* provider = GetDigitalIdProvider(m_pApp);
  return provider ? provider->FindDigitalIdFile(pCert, filePath, password) : 0;
}

// Gives the parser the callback that decrypts with a certificate. It has to be in place before
// StartParse for the parse to make use of it, so OpenWithCertificate calls this first.
int CPDE_CMDlg_Module::PrepareSecurityHandler(CPDF_Parser* pParser) {
  PDF_CertDecryptProc proc = CPDF_PubKeySecurityHandler::GetDecryptProc();
  if (!pParser || !proc) return 0;
  pParser->SetCertDecryptProc(proc);
  return 1;
}

int CPDE_CMDlg_Module::OpenWithCertificate(CPDF_Parser* pParser, const CFX_WideString& path, int bFlag) {
  (void)bFlag;
  if (!pParser || path.IsEmpty() || !PrepareSecurityHandler(pParser)) return 0;
  // A parser that already holds a document with a public-key handler is not parsed again; it has
  // just received the callback above, and that counts as success.
  if (pParser->GetDocument() && pParser->GetPubKeySecurityHandler()) return 1;
  return pParser->StartParse(path.UTF8Encode().c_str()) == PDFPARSE_ERROR_SUCCESS && pParser->GetDocument() ? 1 : 0;
}

// Returns 1 only when neither limit is exceeded. Over a limit it returns 0 whatever the user
// answers, so the caller has to read the answer from *pAnswer. That value is written only if the
// question was put, so it should be preset when bAsk may be 0.
int CPDE_CMDlg_Module::ConfirmLargeFile(CPDF_Document* pDoc, const CFX_WideString& path, int bAsk,
                                        int* pAnswer, int bKeepChoice, int* pChoice, int nPageLimit,
                                        int nSizeLimitMB) {
  const CFX_WideString name = FileNameOf(path);
  CFX_WideString message;
  // The page count is tested first, and the file size only when the page count is within its limit
  // or there is no document, so at most one message is built.
  if (pDoc && pDoc->GetPageCount() > nPageLimit) {
    message = cmdlg::ReplaceFirst(cmdlg::LoadText(m_pApp, 6496), u"%s", name);
    message = cmdlg::ReplaceFirst(message, u"%d", CFX_WideString::FormatInteger(nPageLimit));
  } else {
    const int64_t size = FileSize(path);
    // The cast makes the product 64-bit: 2048 * 1048576 is 2147483648, one more than a 32-bit int
    // can hold. The comparison is strict, so with a limit of 5 a file of exactly 5242880 bytes
    // passes.
    if (size >= 0 && size > static_cast<int64_t>(nSizeLimitMB) * 1048576) {
      message = cmdlg::ReplaceFirst(cmdlg::LoadText(m_pApp, 6493), u"%s", name);
      message = cmdlg::ReplaceFirst(message, u"%d", CFX_WideString::FormatInteger(nSizeLimitMB));
    }
  }
  if (pChoice) *pChoice = 0;
  if (message.IsEmpty()) return 1;
  if (!bAsk) return 0;
  const CFX_WideString checkText = cmdlg::LoadText(m_pApp, 6497);
  PDE_MsgBoxCheckInfo check;
  check.bShowCheckBox = pChoice ? 1 : 0;
  // The structure carries only the address of the text, so checkText must stay alive until the
  // message box has returned.
  check.checkBoxText = reinterpret_cast<PDE_Value>(checkText.c_str());
  check.nCheckState = 0;
  IReader_UIMgr* uiMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  // With no UI manager nobody can be asked, and the answer counts as No.
  const int result =
      uiMgr ? uiMgr->ShowMessageBox(message.c_str(), MB_YESNO, CFX_WideString(), &check, 0, nullptr) : IDNO;
  if (bKeepChoice && pChoice) *pChoice = check.nCheckState;
  if (pAnswer) *pAnswer = result;
  return 0;
}

// Runs the copies dialog modally. The computed rectangles do not come back from here: they reach
// the caller through pNotify while the user edits, so pNotify is required and the return value
// only tells OK from Cancel.
int CPDE_CMDlg_Module::CreateMultipleCopies(HWND hParent, IFieldMulCopiesNotify* pNotify,
                                            const std::vector<PDE_FieldCopySource>& sources, float left,
                                            float bottom, float right, float top, int nReserved, int nRotation) {
  (void)nReserved;
  (void)nRotation;
  if (!pNotify || sources.empty()) return 0;
  CPDE_CMDlg_MulCopiesDlg dialog(m_pApp, cmdlg::WidgetOf(hParent), pNotify, sources,
                                 CFX_FloatRect(left, bottom, right, top));
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}
