/*
 * Takes a signature from the user's choices to the signed file: it places an empty or prepared
 * field, signs a new or existing one, or certifies without a visible one. An entry resets the
 * backup path and the last result, runs the dialog where choices are needed, and lets
 * ChooseTargetPath ask for the file and save a backup copy. The choices go onto the field's value,
 * Sign writes the target, and FinishAction puts the backup over the target after a failed attempt.
 * The paths and the two sign flags are members shared by these steps, so one object handles one
 * action at a time.
 */
#include "security/sign/CSG_SignatureC.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "api/CReader_Annot.h"
#include "api/IBaseForm.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Tool.h"
#include "api/IPDE_Undo.h"
#include "api/IPropertyBox.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_UIMgr.h"
#include "api/pde_ui_types.h"
#include "app/core/document_writer.h"
#include "engine/core/IFX_StreamWrite.h"
#include "engine/doc/CPDF_DefaultAppearance.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/paths/temp_files.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/window_functions.h"
#include "security/ids/CSG_CertStore.h"
#include "security/sign/CSG_DMDetector.h"
#include "security/sign/CSG_Designer.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignDialogs.h"
#include "security/sign/CSG_SignatureF.h"
#include "security/sign/CSG_SignRules.h"
#include "security/sign/CSG_SignatureUndo.h"
#include "security/sign/CSG_UIMgr.h"
#include "security/sign/CSG_SignDocDlg.h"
#include "security/sign/CSG_XFAAnnotHandler.h"

namespace {

constexpr unsigned kUnsafeText = 20088;
constexpr unsigned kEmptyPlacedText = 20263;
constexpr unsigned kCannotSaveText = 20264;
constexpr unsigned kExpiredText = 20278;
constexpr unsigned kSignatureCaption = 20287;
constexpr unsigned kDontShowText = 20288;
constexpr unsigned kPdfFilterText = 20297;
constexpr unsigned kSignedSuffixText = 20299;
// Present in the flags of every backup; SaveBackupCopy joins the document's own save flags to it.
constexpr int kBackupObjectStreams = 8;
// The registry section from which ApplyFieldDefaults reads the look of a new empty field.
constexpr const char16_t kFieldSection[] = u"Annotation\\Widget\\Signature";

std::string Utf8(const CFX_WideString& text) { return text.UTF8Encode().c_str(); }

// Writes into an open descriptor (the backup file made with mode 0600).
class DescriptorWrite : public IFX_StreamWrite {
 public:
  // The descriptor is borrowed: nothing in this class closes it, so SaveBackupCopy does that
  // itself.
  explicit DescriptorWrite(int fd) : m_Fd(fd) {}
  BOOL WriteBlock(const void* data, size_t size) override {
    const char* p = static_cast<const char*>(data);
    while (size) {
      // A write may take fewer bytes than asked. If 4096 of 10000 are taken, the next round asks
      // for the remaining 5904.
      const ssize_t n = ::write(m_Fd, p, size);
      if (n < 0 && errno == EINTR) continue;
      // Zero counts as failure as well, since the loop would otherwise repeat without progress.
      if (n <= 0) return FALSE;
      p += n;
      size -= static_cast<size_t>(n);
    }
    return TRUE;
  }
  // The object lives on its creator's stack, so there is nothing to free here.
  void Release() override {}

 private:
  int m_Fd;
};

int CertificateExpired(const SignDocRequest* pRequest) {
  // A request without a certificate counts as not expired.
  return pRequest && pRequest->certificate && IsOutsideValidity(pRequest->certificate) ? 1 : 0;
}

int DocumentIsUnsafe(IPDE_PEDocument* pDoc) {
  CPDF_Document* pdf = pDoc ? pDoc->GetPDFDocument() : nullptr;
  return pdf && HasUnsafeSignature(pdf->GetParser()) == 1 ? 1 : 0;
}

// Whether the XFA layer shows the widget of an XFA field: a widget of the
// field's name among its page's annotations that the layer lays out with a
// box (a hidden widget gets none). -1 when the document has no XFA layer
// to ask.
int XFAWidgetShown(CSG_Module* pModule, CSG_SignatureF* pField) {
  CSG_XFAAnnotHandler* xfa = pModule ? pModule->GetXFAAnnotHandler() : nullptr;
  ISG_XFAWidgetHandler* layer = xfa ? xfa->GetXFAWidgetHandlerOf(pField->GetDocument()) : nullptr;
  if (!layer) return -1;
  IPDE_PEPage* page = pField->GetPage();
  const CFX_WideString name = pField->GetFullName();
  for (int i = 0; page && !name.IsEmpty() && i < page->CountAnnots(); ++i) {
    void* widget = CSG_XFAAnnotHandler::WidgetOf(page->GetAnnot(i));
    // A field made for a widget has the widget's name, an AcroForm
    // counterpart the widget's full field name.
    if (!widget || (layer->GetWidgetName(widget) != name && layer->GetFieldFullName(widget) != name)) continue;
    CFX_FloatRect box;
    // The first widget with a matching name decides; later ones are not looked at.
    return layer->GetWidgetRect(widget, box) && !CSG_SignatureC::IsEmptyRect(box) ? 1 : 0;
  }
  // The layer exists but knows no such widget, which means "not shown". Only -1 lets
  // SignExistingField fall back to the annotation flags.
  return 0;
}

}  // namespace

CSG_SignatureC::CSG_SignatureC(CSG_Module* pModule) : m_pModule(pModule) {}

// Removes a backup that is still held if no FinishAction came after it was saved.
CSG_SignatureC::~CSG_SignatureC() { DeleteBackup(m_BackupPath); }

int CSG_SignatureC::ShowMessage(unsigned textId, unsigned style, unsigned captionId, int* pCheck, unsigned checkId,
                                HWND hOwner) {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  // Without a user interface the answer is 0, which callers comparing with IDOK take as not
  // confirmed.
  if (!pUIMgr) return 0;
  CFX_WideString text, caption, check;
  pApp->LoadLangString(text, "Quillon", textId);
  if (captionId) pApp->LoadLangString(caption, "Quillon", captionId);
  PDE_MsgBoxCheckInfo info;
  if (pCheck && checkId) {
    pApp->LoadLangString(check, "Quillon", checkId);
    info.bShowCheckBox = 1;
    // The structure holds just the address of the text, so `check` has to live until the box has
    // closed.
    info.checkBoxText = reinterpret_cast<PDE_Value>(check.c_str());
    info.nCheckState = *pCheck;
  }
  const int answer = pUIMgr->ShowMessageBox(text.c_str(), style, caption, pCheck ? &info : nullptr, 0, hOwner);
  // The state is handed back whatever button was pressed; the caller decides whether it counts.
  if (pCheck) *pCheck = info.nCheckState;
  return answer;
}

void CSG_SignatureC::SetTool(const char* name) {
  if (IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr) pApp->SetCurrentToolByName(name, 0);
}

// Used for a field that is already in a list. After a nonzero RemoveField the object is no longer
// this method's to delete; a field without an owner, or one the list did not remove, is deleted
// here. The caller must not use the pointer afterwards.
void CSG_SignatureC::DiscardField(CSG_SignatureF* pField) {
  if (!pField) return;
  if (CSG_Signatures* pList = pField->GetOwner()) {
    // The list and the document let go of it first; then it goes.
    if (pList->RemoveField(pField)) return;
  }
  delete pField;
}

// A 1 makes the callers hide the lock option in the dialog.
int CSG_SignatureC::IsOtherFieldWaiting(IPDE_PEDocument* pDoc, CSG_SignatureF* pExcept) {
  CSG_Signatures* pList = m_pModule ? m_pModule->GetOrCreateDocSignatures(pDoc) : nullptr;
  if (!pList) return 0;
  // XFA documents count as having a waiting field without a look at their fields.
  if (pDoc->GetDocumentKind() == 1 || pDoc->GetDocumentKind() == 2) return 1;
  // The dictionary is compared as well as the object, so a second object for the same widget is
  // not taken for another field. Fields without an annotation on a page do not count.
  for (CSG_SignatureF* pField : SG_CollectUnsignedFields(pList))
    if (pField != pExcept && pField->GetDict() != (pExcept ? pExcept->GetDict() : nullptr) && pField->GetAnnot())
      return 1;
  return 0;
}

void CSG_SignatureC::FinishAction() {
  const DWORD result = m_pModule ? m_pModule->GetLastSignResult() : 0;
  // The target is put back only if Sign was really called and a backup exists. A nonzero module
  // result counts as failure even when Sign returned 1, so both are tested.
  if (m_bSignAttempted && !m_TargetPath.IsEmpty() && !m_BackupPath.IsEmpty() && (!m_bSignSucceeded || result != 0)) {
    RestoreFromBackup(m_BackupPath, m_TargetPath, m_nBackupFlags);
    // After a cancel the file is restored without an error message.
    if (result != kCancelled) {
      IPDE_App* pApp = m_pModule->GetApp();
      ShowMessage(kSignFailedText, MB_ICONERROR, 0, nullptr, 0, pApp ? pApp->GetMainHWnd() : nullptr);
    }
  }
  // The backup may go only now, after the restore has read it. Emptying the path keeps a later
  // call from unlinking it again. m_TargetPath keeps its value; the cleared attempt flag is what
  // stops a later action from restoring over that file.
  DeleteBackup(m_BackupPath);
  m_BackupPath.Empty();
  m_nBackupFlags = 0;
  m_bSignAttempted = m_bSignSucceeded = false;
}

// ---- Entries ----------------------------------------------------------------------------------

int CSG_SignatureC::PlaceAndSign(IPDE_PEDocument* pDoc, IPDE_PageView* pPageView, const CFX_FloatRect& rect, int type,
                                 HWND hParent, int bXFA) {
  // Both outlast this call: ApplyFieldDefaults uses the view when it updates the others, and
  // SignFromXFAWidget passes the stored type on.
  m_pPageView = pPageView;
  m_nType = type;
  if (!pDoc || !m_pModule) return 0;
  // The new field is handed to CreateEmptyField or SignNewField, which delete it on failure or
  // leave it in the list, so it must not be touched after them.
  auto* pField = new CSG_SignatureF();
  pField->SetRect(rect);
  m_BackupPath.Empty();
  m_nBackupFlags = 0;
  // FinishAction reads a nonzero result as a failure, so one left from an earlier action has to be
  // cleared first.
  m_pModule->SetLastSignResult(0);
  CSG_Signatures* pList = m_pModule->GetOrCreateDocSignatures(pDoc);
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : pDoc->GetPage(0);
  int result = 0;
  if (!pList) {
    delete pField;
  } else if (type == 1) {
    // Type 1 places an empty field, type 2 certifies, and other values sign.
    result = CreateEmptyField(pField, pPage, pList, hParent);
  } else {
    result = SignNewField(pField, pPage, pList, type == 2 ? 1 : 0, hParent, bXFA);
  }
  FinishAction();
  return result;
}

void CSG_SignatureC::SignFromXFAWidget(CReader_Annot* pAnnot, IPDE_PageView* pPageView) {
  SyncXFAPages(pPageView);
  const SG_XFAWidgetRef xfa = SG_ResolveXFAWidget(m_pModule, pAnnot);
  CFX_FloatRect rect;
  if (!xfa.ok() || !xfa.handler->GetWidgetPageRect(pAnnot, rect)) return;
  // PlaceAndSign takes no name, so the widget's name travels in this member to InsertField in
  // SignNewField. It is emptied afterwards, or the next ordinary field would receive it.
  m_PendingName = xfa.layer->GetWidgetName(xfa.widget);
  PlaceAndSign(xfa.doc, pPageView, rect, m_nType, pPageView ? pPageView->GetWindowHandle() : nullptr, 1);
  m_PendingName.Empty();
}

// Gives the PDF a page for each page of the XFA layout. Returns 1 only when a single existing page
// was replaced, and 0 when nothing was needed or possible.
int CSG_SignatureC::SyncXFAPages(IPDE_PageView* pPageView) {
  IPDE_PEPage* page = pPageView ? pPageView->GetPage() : nullptr;
  IPDE_PEDocument* doc = page ? page->GetDocument() : nullptr;
  CPDF_Document* pdf = doc ? doc->GetPDFDocument() : nullptr;
  CSG_XFAAnnotHandler* xfa = m_pModule ? m_pModule->GetXFAAnnotHandler() : nullptr;
  ISG_XFAWidgetHandler* layer = xfa ? xfa->GetXFAWidgetHandlerOf(doc) : nullptr;
  if (!pdf || !layer) return 0;
  const int layout = layer->CountLayoutPages();
  const int engine = pdf->GetPageCount();
  // Without layout pages the only page would go and leave none.
  if (layout <= 0) return 0;
  // A lone page is replaced, even by a single layout page, unless it carries annotations, which
  // would be lost with it. With more pages, equal counts mean there is nothing to do.
  if (engine == 1) {
    CPDF_Dictionary* first = pdf->GetPage(0);
    CPDF_Array* annots = first ? first->GetArray("Annots") : nullptr;
    if (annots && annots->GetCount() > 0) return 0;
  } else if (layout == engine) {
    return 0;
  }
  for (int i = 0; i < layout; ++i) {
    CPDF_Dictionary* added = pdf->CreateNewPage(i);
    if (!added) return 0;
    const CFX_FloatRect box = layer->GetLayoutPageBox(i);
    auto* media = new CPDF_Array;
    media->AddNumber(box.left);
    media->AddNumber(box.bottom);
    media->AddNumber(box.right);
    media->AddNumber(box.top);
    added->SetAt("MediaBox", media);
  }
  if (engine != 1) return 0;
  // The new pages went in front of the old one. With three layout pages they take indexes 0 to 2,
  // the old page moves to 3, and index 3 is deleted. Deleting it last means the document is never
  // without a page.
  pdf->DeletePage(layout);
  return 1;
}

int CSG_SignatureC::CreateEmptyField(CSG_SignatureF* pField, IPDE_PEPage* pPage, CSG_Signatures* pList, HWND) {
  CReader_Annot* pAnnot = pList->InsertField(pField, pPage, 0, 0, CFX_WideString());
  if (!pAnnot) {
    delete pField;
    SetTool("Annot");
    return 0;
  }
  // The defaults come before the selection and the Properties box, so these meet a widget that
  // already has its final entries.
  ApplyFieldDefaults(pAnnot);
  IPDE_PEDocument* pDoc = pList->GetDocument();
  pDoc->ClearSelectedAnnots();
  pDoc->AddSelectedAnnot(pAnnot);
  pDoc->SetFocusAnnot(pAnnot, 0);
  // The new field's properties open at once when the forms setting asks
  // for it and the Properties box is not already showing.
  IPDE_App* pApp = m_pModule->GetApp();
  IBaseForm* pForms = GetBaseForm(pApp);
  IPropertyBox* pBox = GetPropertyBox(pApp);
  if (pForms && pBox && !pBox->IsVisible() && pForms->IsOpenPropertyAfterCreate()) pBox->Show(0);
  // The designers keep their own lists of the fields; a new empty field can
  // be undone like any placed field.
  CSG_Designer::NotifyListeners(m_pModule, pAnnot, 1);
  IPDE_Undo* undo = GetUndo(pApp);
  if (undo) undo->AddItem(pDoc, new CSG_CreateUndoRedoItem(m_pModule, pField), 0);
  return 1;
}

// Copies the registry's field settings into the widget dictionary and then renews the appearance.
// It does nothing without a widget or a registry.
void CSG_SignatureC::ApplyFieldDefaults(CReader_Annot* pAnnot) {
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  CPDF_Dictionary* pWidget = pPDFAnnot ? pPDFAnnot->GetAnnotDict() : nullptr;
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  IReader_RegistryManager* pReg = pApp ? pApp->GetRegistryManager() : nullptr;
  if (!pWidget || !pReg) return;
  auto get = [&](const char16_t* name, int def) { return pReg->GetInt(kFieldSection, name, def); };
  // Settings keep red in the low byte, while PDF wants three numbers from 0 to 1: 0x00FF8000
  // becomes 0, 0.502 and 1.
  auto rgb = [](CPDF_Array* pArray, int color) {
    pArray->AddNumber((color & 0xFF) / 255.0f);
    pArray->AddNumber(((color >> 8) & 0xFF) / 255.0f);
    pArray->AddNumber(((color >> 16) & 0xFF) / 255.0f);
  };
  // An existing "MK" is extended, not replaced, so its other entries stay.
  CPDF_Dictionary* mk = pWidget->GetDict("MK");
  if (!mk) {
    mk = new CPDF_Dictionary;
    pWidget->SetAt("MK", mk);
  }
  if (get(u"HasBorderColor", 0)) {
    auto* bc = new CPDF_Array;
    rgb(bc, get(u"BorderColor", 0));
    mk->SetAt("BC", bc);
  }
  if (get(u"HasFillColor", 0)) {
    auto* bg = new CPDF_Array;
    rgb(bg, get(u"FillColor", 0));
    mk->SetAt("BG", bg);
  }
  auto* bs = new CPDF_Dictionary;
  bs->SetAtInteger("W", get(u"LineThickness", 1));
  // The setting is an index into this table (solid, dashed, beveled, inset, underline), so the
  // order must stay. A value outside 0 to 4, such as 7, falls back to "S".
  static const char* const kStyles[] = {"S", "D", "B", "I", "U"};
  const int style = get(u"LineStyle", 0);
  bs->SetAtName("S", kStyles[style >= 0 && style < 5 ? style : 0]);
  pWidget->SetAt("BS", bs);
  const int color = get(u"FontColor", 0);
  int size = get(u"FontSize", 0);
  // The face of the setting as a font of the form's resources; one the
  // system cannot make keeps the font the widget names, else Helvetica.
  CFX_WideString face;
  CFX_WideString defaultFace;
  pApp->GetDefaultFontName(defaultFace);
  pReg->GetString(face, kFieldSection, u"Font", defaultFace.c_str());
  CFX_ByteString font;
  IPDE_PEPage* pFontPage = pAnnot->GetPage();
  IPDE_PEDocument* pFontDoc = pFontPage ? pFontPage->GetDocument() : nullptr;
  CSG_UIMgr* pUIMgr = m_pModule->GetUIMgr();
  if (pUIMgr) pUIMgr->ResolveFieldFont(font, face, pFontDoc);
  if (font.IsEmpty()) {
    CPDF_DefaultAppearance old(pWidget->GetString("DA"));
    if (old.HasFont()) {
      float oldSize = 0;
      // Only the font's name is taken over; the old size is dropped in favour of the setting.
      old.GetFont(font, oldSize);
    }
    if (font.IsEmpty()) {
      // Neither the setting's face nor a font of the widget: Helvetica at
      // the size new signature fields get (an empty font name would draw
      // no text).
      if (pUIMgr) size = pUIMgr->GetDefaultFont(nullptr);
      if (pUIMgr) pUIMgr->ResolveFieldFont(font, u"Helvetica", pFontDoc);
      if (font.IsEmpty()) font = "Helv";
    }
  }
  char da[160];
  // Font "Helv", size 12 and colour 0x00FF0000 give "/Helv 12 Tf 0.000 0.000 1.000 rg". Size 0 is
  // the PDF way to ask for automatic sizing.
  std::snprintf(da, sizeof da, "/%s %d Tf %.3f %.3f %.3f rg", font.c_str(), size, (color & 0xFF) / 255.0,
                ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0);
  pWidget->SetAtString("DA", CFX_ByteString(da));
  // The default 4 is the annotation's Print flag. It also makes SignExistingField regard the field
  // as shown, because a value of 0 there means hidden.
  pWidget->SetAtInteger("F", get(u"Flag", 4));
  if (const int ff = get(u"FieldFlag", 0)) pWidget->SetAtInteger("Ff", ff);
  // The reset follows all the entries above, and the other views are updated after it.
  pAnnot->ResetAppearance();
  if (IPDE_PEPage* pPage = pAnnot->GetPage()) pPage->UpdateAnnotInOtherViews(m_pPageView, pAnnot);
}

// Until InsertField succeeds the field belongs to this method alone, so each early return deletes
// it directly. Afterwards the list knows it and DiscardField has to be used.
int CSG_SignatureC::SignNewField(CSG_SignatureF* pField, IPDE_PEPage* pPage, CSG_Signatures* pList, int bCertify,
                                 HWND hParent, int bXFA) {
  IPDE_PEDocument* pDoc = pList->GetDocument();
  const int waiting = bCertify ? (pDoc->GetDocumentKind() == 1 || pDoc->GetDocumentKind() == 2)
                               : IsOtherFieldWaiting(pDoc, pField);
  SignDocRequest request;
  SG_SignDocDialogArgs args;
  args.mode = bCertify ? 1 : 0;
  args.parent = hParent;
  args.hideLock = !bCertify && waiting ? 1 : 0;
  if (GetSignDialogs()->RunSignDocDialog(m_pModule, &request, args) != IDOK) {
    delete pField;
    return 0;
  }
  const int instantly = m_pModule->GetInstantlySign();
  if (instantly) {
    // The path is asked for before the field is inserted. A cancel therefore leaves the document
    // as it was, and the backup made along the way does not contain the new field.
    if (!ChooseTargetPath(pDoc, &m_TargetPath, hParent)) {
      delete pField;
      SetTool("Hand");
      return 0;
    }
  } else if (m_pModule->GetShowPESPDialog()) {
    int check = 0;
    // The setting changes only on OK: a ticked box stores 0 and the hint stays away from then on.
    if (ShowMessage(kEmptyPlacedText, MB_ICONINFORMATION, kSignatureCaption, &check, kDontShowText, hParent) == IDOK)
      m_pModule->SetShowPESPDialog(check ? 0 : 1);
  }
  // Tested before the insertion, so an expired certificate leaves no field behind.
  if (CertificateExpired(&request)) {
    ShowMessage(kExpiredText, MB_ICONINFORMATION, 0, nullptr, 0, hParent);
    delete pField;
    SetTool("Annot");
    return 0;
  }
  if (!pList->InsertField(pField, pPage, 0, bXFA, m_PendingName)) {
    delete pField;
    SetTool("Annot");
    return 0;
  }
  if (instantly) {
    // The failed field leaves the document here; the file on disk is put right later by
    // FinishAction in PlaceAndSign.
    if (!SignField(pField, &request, m_TargetPath, 1)) DiscardField(pField);
    SetTool("Hand");
    return m_bSignSucceeded ? 1 : 0;
  }
  // Without instant signing the choices wait in the field's unsigned value. Once it has a signer
  // and a style, SG_IsReadyToSign reports it and SignExistingField can sign it without asking
  // again.
  ApplyDialogChoices(&request, pField);
  SetTool("Annot");
  return 1;
}

// Expects a target from ChooseTargetPath, so that a backup was tried first, and a FinishAction
// after it. A false `bBuild` skips the appearance, as for an invisible certification.
int CSG_SignatureC::SignField(CSG_SignatureF* pField, SignDocRequest* pRequest, const CFX_WideString& target,
                              int bBuild) {
  if (!pField || !pRequest) return 0;
  // Returning before the attempt flag is set keeps FinishAction from restoring a target that was
  // not touched.
  if (CertificateExpired(pRequest)) {
    ShowMessage(kExpiredText, MB_ICONINFORMATION);
    return 0;
  }
  ApplyDialogChoices(pRequest, pField);
  CPDF_Dictionary* pWidget = pField->GetDict();
  if (bBuild && pWidget) {
    // The appearance is built at a scale of at least 200 by 150 points and
    // drawn scaled into the widget.
    const CFX_FloatRect rect = pWidget->GetRect("Rect");
    const float w = rect.Width(), h = rect.Height();
    // A side of zero would divide by zero below, so such a widget gets no appearance here.
    if (w > 0 && h > 0) {
      // The side with the smaller ratio sets the scale, so that neither ends up short. A widget of
      // 100 by 50 has ratios 0.5 and 0.33, giving s = 3 and 300 by 150; one of 400 by 300 shrinks
      // to 200 by 150.
      const float s = w / 200 < h / 150 ? 200 / w : 150 / h;
      pWidget->SetAtRect("Rect", CFX_FloatRect(rect.left, rect.bottom, rect.left + w * s, rect.bottom + h * s));
      pField->BuildAppearance(m_pModule);
      // The true rectangle has to be back before Sign, or the signed file would hold the enlarged
      // one.
      pWidget->SetAtRect("Rect", rect);
    }
  }
  CSG_SignatureV* pValue = pField->GetOrCreateValue();
  // Set before the call, so that a failure within Sign still counts as an attempt and leads to the
  // restore.
  m_bSignAttempted = true;
  m_bSignSucceeded = pValue->Sign(target) == 1;
  return m_bSignSucceeded ? 1 : 0;
}

// Moves the dialog's results onto the field and its value. A null style leaves the field's own in
// place.
void CSG_SignatureC::ApplyDialogChoices(SignDocRequest* pRequest, CSG_SignatureF* pField) {
  if (!pRequest || !pField) return;
  if (pRequest->style) pField->SetAppearanceStyle(*pRequest->style);
  CSG_SignatureV* pValue = pField->GetOrCreateValue();
  // The value takes its own copy of the certificate and the request's
  // store; the request frees its certificate.
  if (pRequest->certificate) pValue->SetSigner(pRequest->certificate, std::move(pRequest->store));
  // With a certificate the request's store has been moved into the value, so the same request
  // cannot serve a second field in full.
  pValue->SetTextEntry("Reason", pRequest->reason.get());
  pValue->SetTextEntry("Location", pRequest->location.get());
  // The lock is tested first because a locked request also has permission 1, which would otherwise
  // select mode 1 in place of 4. With neither set, the mode is left alone.
  if (pRequest->lock)
    pValue->SetMode(4);
  else if (pRequest->permission > 0)
    pValue->SetMode(pRequest->permission);
}

int CSG_SignatureC::SignExistingField(CSG_SignatureF* pField, int bCertify, int bXFA) {
  IPDE_PEDocument* pDoc = pField ? pField->GetDocument() : nullptr;
  if (!pDoc || !m_pModule) return 0;
  IPDE_App* pApp = m_pModule->GetApp();
  if (DocumentIsUnsafe(pDoc)) {
    ShowMessage(kUnsafeText, MB_ICONINFORMATION);
    return 0;
  }
  HWND hParent = pApp ? pApp->GetMainHWnd() : nullptr;
  m_BackupPath.Empty();
  m_nBackupFlags = 0;
  m_pModule->SetLastSignResult(0);
  int result = 0;
  // The field was prepared earlier, so only the target is asked for. The certificate is tested
  // again because it may have expired since then.
  if (SG_IsReadyToSign(pField)) {
    if (ChooseTargetPath(pDoc, &m_TargetPath, hParent)) {
      SigSignParams* pParams = pField->GetOrCreateValue()->GetSignParams();
      if (pParams->signer && IsOutsideValidity(pParams->signer)) {
        ShowMessage(kExpiredText, MB_ICONINFORMATION);
      } else {
        pField->BuildAppearance(m_pModule);
        m_bSignAttempted = true;
        m_bSignSucceeded = pField->GetOrCreateValue()->Sign(m_TargetPath) == 1;
        result = m_bSignSucceeded ? 1 : 0;
        SetTool("Hand");
      }
    }
    FinishAction();
    return result;
  }
  int mode = 0;
  if (bCertify) {
    // Visible: shown (an XFA field by its XFA widget, any other by its
    // annotation flags) and with a rectangle.
    CPDF_Dictionary* pWidget = pField->GetDict();
    const int xfaShown = bXFA || pField->IsXFA() ? XFAWidgetShown(m_pModule, pField) : -1;
    // The XFA layer's answer wins when there is one; flags decide only at -1. A shown widget with
    // an empty rectangle still ends up in mode 2.
    const bool shown = xfaShown >= 0 ? xfaShown == 1 : pWidget && pWidget->GetInteger("F") != 0;
    const bool visible = shown && pWidget && !IsEmptyRect(pWidget->GetRect("Rect"));
    mode = visible ? 1 : 2;
  }
  SignDocRequest request;
  SG_SignDocDialogArgs args;
  args.mode = mode;
  args.parent = hParent;
  // XFA documents always count as waiting. Elsewhere the other fields are searched only when
  // signing, since the lock option belongs to that mode.
  const int waiting = bXFA || pDoc->GetDocumentKind() == 1 || pDoc->GetDocumentKind() == 2
                          ? 1
                          : (mode == 0 ? IsOtherFieldWaiting(pDoc, pField) : 0);
  args.hideLock = waiting;
  if (!bXFA) {
    // The field's default-appearance face (the base font of its resource)
    // and text colour for the preview.
    CPDF_Dictionary* pWidget = pField->GetDict();
    CFX_ByteString da = pWidget ? pWidget->GetString("DA") : CFX_ByteString();
    CPDF_Document* pdf = pDoc->GetPDFDocument();
    CPDF_Dictionary* root = pdf ? pdf->GetRoot() : nullptr;
    CPDF_Dictionary* acro = root ? root->GetDict("AcroForm") : nullptr;
    // A widget without its own "DA" uses the one of the form.
    if (da.IsEmpty() && acro) da = acro->GetString("DA");
    if (!da.IsEmpty()) {
      CPDF_DefaultAppearance appearance(da);
      CFX_ByteString tag;
      float size = 0;
      appearance.GetFont(tag, size);
      CPDF_Dictionary* dr = acro ? acro->GetDict("DR") : nullptr;
      CPDF_Dictionary* fonts = dr ? dr->GetDict("Font") : nullptr;
      // The name in "DA" is only a resource key: "Helv" is looked up under "DR" and "Font", and
      // that font's "BaseFont" is the face shown.
      CPDF_Dictionary* font = fonts && !tag.IsEmpty() ? fonts->GetDict(tag) : nullptr;
      const CFX_ByteString base = font ? font->GetString("BaseFont") : CFX_ByteString();
      FX_ARGB color = 0;
      int colorType = 0;
      // The conversion below swaps red and blue and drops alpha: 0xFF112233 becomes 0x00332211.
      appearance.GetColor(color, colorType);
      args.hasFieldFont = 1;
      args.fieldFont = base.IsEmpty() ? CFX_WideString(u"Helvetica") : CFX_WideString::FromUTF8(base.c_str());
      // 0xAARRGGBB to 0x00BBGGRR.
      args.fieldColor = ((color >> 16) & 0xFF) | (color & 0xFF00) | ((color & 0xFF) << 16);
    }
  }
  if (GetSignDialogs()->RunSignDocDialog(m_pModule, &request, args) == IDOK) {
    if (IPDE_PEDocument* pActive = pApp ? pApp->GetActiveDocument() : nullptr) pActive->SetFocusAnnot(nullptr, 0);
    // Mode 2 builds no appearance. If signing fails the field stays, unlike in SignNewField, since
    // it was there before this action.
    if (ChooseTargetPath(pDoc, &m_TargetPath, hParent)) result = SignField(pField, &request, m_TargetPath, mode != 2);
    SetTool("Hand");
  }
  FinishAction();
  return result;
}

int CSG_SignatureC::CertifyInvisible(int bPrepareOnly) {
  // Only notes the type; a later SignFromXFAWidget then certifies with it.
  if (bPrepareOnly) {
    m_nType = 2;
    return 1;
  }
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  if (!pDoc) return 0;
  if (DocumentIsUnsafe(pDoc)) {
    ShowMessage(kUnsafeText, MB_ICONINFORMATION);
    return 0;
  }
  IPDE_DocView* pView = pDoc->GetActiveDocView();
  IPDE_PageView* pPageView = pView ? pView->GetCurrentPageView() : nullptr;
  HWND hParent = pPageView ? pPageView->GetWindowHandle() : nullptr;
  m_BackupPath.Empty();
  m_nBackupFlags = 0;
  m_pModule->SetLastSignResult(0);
  SignDocRequest request;
  SG_SignDocDialogArgs args;
  args.mode = 2;
  args.parent = hParent;
  int result = 0;
  // The target and the backup come before the field is created, so a cancel changes nothing in the
  // document and the backup is free of the new field.
  if (GetSignDialogs()->RunSignDocDialog(m_pModule, &request, args) == IDOK &&
      ChooseTargetPath(pDoc, &m_TargetPath, hParent)) {
    if (CertificateExpired(&request)) {
      ShowMessage(kExpiredText, MB_ICONINFORMATION);
    } else if (CSG_Signatures* pList = m_pModule->GetOrCreateDocSignatures(pDoc)) {
      auto* pField = new CSG_SignatureF(pList);
      ApplyDialogChoices(&request, pField);
      // The empty rectangle is what makes the certification invisible; the field sits on the first
      // page only because it needs a page.
      pField->SetRect(CFX_FloatRect(0, 0, 0, 0));
      if (pList->InsertField(pField, pDoc->GetPage(0), 0, 0, CFX_WideString())) {
        m_bSignAttempted = true;
        m_bSignSucceeded = pField->GetOrCreateValue()->Sign(m_TargetPath) == 1;
        result = m_bSignSucceeded ? 1 : 0;
        // Once inserted, a failed field has to leave through the list; one that was never inserted
        // is simply deleted.
        if (!m_bSignSucceeded) DiscardField(pField);
      } else {
        delete pField;
      }
    }
    SetTool("Hand");
  }
  FinishAction();
  return result;
}

// ---- Target and backup ------------------------------------------------------------------------

CFX_WideString CSG_SignatureC::ProposeTargetPath(IPDE_PEDocument* pDoc) {
  CFX_WideString path;
  if (pDoc) pDoc->GetFilePath(path, 1, 1);
  // Cuts the last four characters as the extension, hence the length test: "/docs/a.pdf" becomes
  // "/docs/a_signed.pdf" with the fallback suffix.
  if (m_pModule && m_pModule->GetNameSigned() && path.GetLength() >= 4) {
    CFX_WideString suffix;
    if (IPDE_App* pApp = m_pModule->GetApp()) pApp->LoadLangString(suffix, "Quillon", kSignedSuffixText);
    if (suffix.IsEmpty()) suffix = u"_signed";
    path = path.Left(path.GetLength() - 4) + suffix + u".pdf";
  }
  return path;
}

// Compares resolved paths, so links and ".." do not matter, and a file that does not exist yet can
// be compared as well. An empty path or an error counts as different.
bool CSG_SignatureC::IsSameFile(const CFX_WideString& a, const CFX_WideString& b) {
  if (a.IsEmpty() || b.IsEmpty()) return false;
  std::error_code ec;
  const std::filesystem::path pa = std::filesystem::weakly_canonical(Utf8(a), ec);
  if (ec) return false;
  const std::filesystem::path pb = std::filesystem::weakly_canonical(Utf8(b), ec);
  return !ec && pa == pb;
}

// Repeats the file dialog until the user picks a usable file or cancels. A 1 means the path is set
// and a backup was tried; a 0 leaves `pPath` unchanged.
int CSG_SignatureC::ChooseTargetPath(IPDE_PEDocument* pDoc, CFX_WideString* pPath, HWND hParent) {
  if (!pDoc || !pPath) return 0;
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  for (;;) {
    const CFX_WideString proposed = ProposeTargetPath(pDoc);
    platform::FileDialogOptions options;
    if (pApp) pApp->LoadLangString(options.filter, "Quillon", kPdfFilterText);
    if (options.filter.IsEmpty()) options.filter = u"PDF Files (*.pdf)|*.pdf||";
    options.defaultExt = u"pdf";
    options.overwritePrompt = true;
    const std::filesystem::path p(Utf8(proposed));
    options.initialDir = CFX_WideString::FromUTF8(p.parent_path().string().c_str());
    options.initialName = CFX_WideString::FromUTF8(p.filename().string().c_str());
    CFX_WideString chosen;
    int filterIndex = 1;
    if (!platform::GetModalService()->GetSaveFileName(platform::WidgetFromWindow(hParent), options, &chosen,
                                                      &filterIndex) ||
        chosen.IsEmpty())
      return 0;
    CFX_WideString own;
    pDoc->GetFilePath(own, 1, 1);
    const bool isOwn = IsSameFile(chosen, own);
    // The document lets go of its own file for the write test and must take it up again before the
    // backup is saved from it.
    if (isOwn) pDoc->CloseIfPath(own);
    // Usable: a new file, or one that may be written (a write bit, not
    // held against writing), whoever runs the program.
    bool usable = true;
    std::error_code ec;
    if (std::filesystem::exists(Utf8(chosen), ec)) {
      // Opened without O_CREAT or O_TRUNC, so the test neither makes a file nor changes its
      // contents.
      const int fd = ::open(Utf8(chosen).c_str(), O_RDWR | O_CLOEXEC);
      usable = fd >= 0 && CanReplaceFile(Utf8(chosen));
      if (fd >= 0) ::close(fd);
    }
    if (isOwn) pDoc->ReopenIfPath(own);
    if (usable) {
      // A failed backup does not stop the signing. The empty path then tells FinishAction that
      // there is nothing to restore from.
      if (!SaveBackupCopy(pDoc, &m_BackupPath, &m_nBackupFlags)) m_BackupPath.Empty();
      *pPath = chosen;
      return 1;
    }
    ShowMessage(kCannotSaveText, MB_ICONERROR, 0, nullptr, 0, hParent);
  }
}

int CSG_SignatureC::SaveBackupCopy(IPDE_PEDocument* pDoc, CFX_WideString* pPath, int* pFlags) {
  CPDF_Document* pdf = pDoc ? pDoc->GetPDFDocument() : nullptr;
  if (!pdf || !pPath || !pFlags) return 0;
  // The caller's path may still name an earlier backup, which is removed before its name is lost.
  DeleteBackup(*pPath);
  pPath->Empty();
  // A unique file only this user can read, in the temporary folder.
  const std::string path = platform::CreateTempFile("", "TessalSignedPDF", ".pdf");
  if (path.empty()) return 0;
  const int saveFlags = pDoc->GetSaveFlags();
  const int flags = saveFlags ? (kBackupObjectStreams | saveFlags) : kBackupObjectStreams;
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  bool ok = fd >= 0;
  if (ok) {
    DescriptorWrite out(fd);
    CPDF_Parser* parser = pdf->GetParser();
    if (!pDoc->IsModified() && parser && !parser->GetFileData().empty()) {
      // Unchanged since it was read: the file's own bytes are the document
      // as it stands, and the live document is not written twice.
      const std::span<const BYTE> bytes = parser->GetFileData();
      ok = out.WriteBlock(bytes.data(), bytes.size()) != FALSE;
    } else {
      CPDF_Creator creator(pdf);
      // The progressive flag is taken out so that this one call writes the whole file.
      ok = creator.Create(&out, static_cast<DWORD>(flags & ~FPDFCREATE_PROGRESSIVE)) != FALSE;
    }
    // The close stands first so that it also runs after a failed write; its own error makes the
    // backup unusable too.
    ok = ::close(fd) == 0 && ok;
  }
  // A partly written backup must not be kept, since a restore would copy it over the target.
  // `pPath` stays empty in that case.
  if (!ok) {
    ::unlink(path.c_str());
    return 0;
  }
  *pPath = CFX_WideString::FromUTF8(path.c_str());
  *pFlags = flags;
  return 1;
}

// Reads the backup with a parser of its own, so the open document plays no part. If the backup
// cannot be parsed, the target is not touched. The parser owns the document being written and has
// to outlive the creator.
int CSG_SignatureC::RestoreFromBackup(const CFX_WideString& backup, const CFX_WideString& target, int flags) {
  if (backup.IsEmpty() || target.IsEmpty()) return 0;
  CPDF_Parser parser;
  if (parser.StartParse(Utf8(backup).c_str()) != PDFPARSE_ERROR_SUCCESS || !parser.GetDocument()) return 0;
  // Written beside the target and renamed over it: the target is whole
  // before and after, and a reader of the old file keeps its bytes.
  CPDF_Creator creator(parser.GetDocument());
  return creator.Create(Utf8(target).c_str(), static_cast<DWORD>(flags & ~FPDFCREATE_PROGRESSIVE)) ? 1 : 0;
}

void CSG_SignatureC::DeleteBackup(const CFX_WideString& path) {
  // The result of unlink is ignored, so a file that is already gone does no harm.
  if (!path.IsEmpty()) ::unlink(Utf8(path).c_str());
}
