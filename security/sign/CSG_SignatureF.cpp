/*
 * Keeps signature form fields and their values, and signs a document by saving it first and
 * patching the saved bytes afterwards. Sign fills the value dictionary with fixed-width
 * placeholders, enters the value in a pending map and starts the save; OnSavedFile finds the value
 * there and hands the file to PatchAndSignFile. PatchAndSign then locates the value object, writes
 * the real byte range over its placeholder, signs everything outside the Contents string and
 * writes the signature into the reserved space. The module's last sign result carries the error
 * code, while m_nPatched tells Sign how far the patch came. ClearSignature is the way back: it
 * removes the value, the appearance and the locks, and recomputes the document's permissions.
 */
#include "security/sign/CSG_SignatureF.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "api/IJS_Context.h"
#include "api/IJS_Runtime.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/CReader_Annot.h"
#include "api/IPDE_PEPage.h"
#include "app/core/document_writer.h"
#include "engine/core/fx_pdf_string.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Name.h"
#include "engine/pdf/CPDF_Null.h"
#include "engine/pdf/CPDF_Number.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_String.h"
#include "platform/crypt/crypt_sign_message.h"
#include "security/ids/CSG_CertStore.h"
#include "security/sign/CSG_AnnotHandler.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SigsMgr.h"
#include "security/sign/signature_verify.h"

namespace {

// Bytes assumed for a signature when the trial in EstimateSignatureSize gives no size; the reserve
// is then 4 * 8192 = 32768 hex digits.
constexpr DWORD kDefaultSignatureSize = 8192;
constexpr int kFieldReadOnly = 1;
constexpr int kAnnotLocked = 0x80;
constexpr DWORD kSignFailed = 0x80090020;  // NTE_FAIL: a step of the patch failed

// The document whose save is being signed, and its value.
std::map<IPDE_PEDocument*, CSG_SignatureV*>& PendingSigns() {
  // The map holds plain pointers and owns nothing. Sign adds an entry, and OnSavedFile, Sign or
  // the value's destructor takes it out.
  static std::map<IPDE_PEDocument*, CSG_SignatureV*> pending;
  return pending;
}

CPDF_Document* PdfDocOf(IPDE_PEDocument* pDoc) { return pDoc ? pDoc->GetPDFDocument() : nullptr; }

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

// ---- Styles and parameters ---------------------------------------------------------------

SigAppearanceStyle::SigAppearanceStyle() = default;
SigAppearanceStyle::~SigAppearanceStyle() = default;

void SigAppearanceStyle::CopyFrom(const SigAppearanceStyle& other) {
  if (&other == this) return;
  textDirection = other.textDirection;
  graphicMode = other.graphicMode;
  title = other.title;
  showDN = other.showDN;
  showDate = other.showDate;
  showLabels = other.showLabels;
  showLocation = other.showLocation;
  showLogo = other.showLogo;
  showName = other.showName;
  showReason = other.showReason;
  // The image is cloned, so each style owns its own picture and either one can be destroyed first.
  image = other.image ? other.image->Clone() : nullptr;
  imageOpacity = other.imageOpacity;
  textColor = other.textColor;
}

std::unique_ptr<SigAppearanceStyle> SigAppearanceStyle::Clone() const {
  auto copy = std::make_unique<SigAppearanceStyle>();
  copy->CopyFrom(*this);
  return copy;
}

SigSignParams::SigSignParams() = default;
// Releases the certificate reference that SetSigner took.
SigSignParams::~SigSignParams() { platform::CertFreeCertificateContext(signer); }

// ---- The byte-range patch ------------------------------------------------------------------

CFX_ByteString HexEncode(const BYTE* bytes, DWORD length) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text(static_cast<size_t>(length) * 2, '0');
  for (DWORD i = 0; i < length; ++i) {
    // The high half of the byte comes first: 0x3C becomes "3C". The output has exactly two digits
    // for each byte.
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 0xF];
  }
  return CFX_ByteString(text.data(), static_cast<FX_STRSIZE>(text.size()));
}

// Turns the saved placeholders into a real byte range without changing the buffer's length. With
// "(" at 1000, a reserve of 8 and a buffer of 1500 bytes, ")" must be at 1009, e is 1010 and the
// range reads [0 1000 1010 490]. All checks come before the first write, so a false result leaves
// the buffer as it was.
bool PatchByteRange(std::string* buffer, size_t objectOffset, DWORD reserve, SG_PatchPositions* positions) {
  std::string& b = *buffer;
  if (!reserve || objectOffset >= b.size()) return false;
  // The searches must stay inside this object; a match past its "endobj" would belong to some
  // other object, perhaps another signature.
  size_t end = b.find("endobj", objectOffset);
  if (end == std::string::npos) end = b.size();
  const size_t contents = b.find("/Contents", objectOffset);
  if (contents == std::string::npos || contents >= end) return false;
  const size_t c = b.find('(', contents + 9);
  if (c == std::string::npos || c >= end) return false;
  const size_t close = c + reserve + 1;
  if (close >= b.size() || b[close] != ')') return false;
  // Only the untouched reserve of zeros is accepted, so a string that already holds something else
  // is never overwritten.
  for (size_t i = c + 1; i < close; ++i)
    if (b[i] != '0') return false;
  const size_t byteRange = b.find("/ByteRange", objectOffset);
  if (byteRange == std::string::npos || byteRange >= end) return false;
  const size_t r = b.find('/', byteRange + 10);
  if (r == std::string::npos || r >= end) return false;
  // The placeholder is saved as a PDF name, so its width in the file includes the leading slash.
  const size_t width = std::strlen(kByteRangePlaceholder) + 1;
  if (r + width > b.size() || b.compare(r + 1, width - 1, kByteRangePlaceholder) != 0) return false;
  const size_t e = close + 1;
  char text[64];
  const int n = std::snprintf(text, sizeof text, "[%d %d %d %d]", 0, static_cast<int>(c), static_cast<int>(e),
                              static_cast<int>(b.size() - e));
  // A range text wider than the placeholder would push the following bytes along and make the
  // file's offsets wrong, so it is refused.
  if (n <= 0 || static_cast<size_t>(n) > width) return false;
  // The literal string becomes a hex string of the same length. Both delimiters lie outside the
  // signed ranges, which cover the bytes before c and from e on.
  b[c] = '<';
  b[close] = '>';
  // Spaces fill what the range text leaves of the placeholder's width, so nothing behind it moves.
  b.replace(r, width, std::string(text, static_cast<size_t>(n)) + std::string(width - static_cast<size_t>(n), ' '));
  if (positions) *positions = {c, r, e};
  return true;
}

bool WriteSignatureHex(std::string* buffer, const SG_PatchPositions& positions, DWORD reserve,
                       const CFX_ByteString& hex) {
  // The hex text may be shorter than the reserve; the zeros behind it stay as padding in front of
  // ">". An empty or too long text is refused and nothing is written.
  const size_t length = static_cast<size_t>(hex.GetLength());
  if (!length || length > reserve || positions.c + 1 + reserve > buffer->size()) return false;
  buffer->replace(positions.c + 1, length, hex.c_str(), length);
  return true;
}

// ---- CSG_SignatureF ------------------------------------------------------------------------

CSG_SignatureF::CSG_SignatureF(CSG_Signatures* pOwner) : m_pOwner(pOwner) {
  // A new field starts with a widget dictionary that has no object number yet. The field owns it
  // until it is added to the document, which the destructor tells by that number.
  m_pDict = new CPDF_Dictionary;
  m_pDict->SetAtName("Type", "Annot");
  m_pDict->SetAtName("Subtype", "Widget");
  m_pDict->SetAtName("FT", "Sig");
  m_pDict->SetAt("MK", new CPDF_Dictionary);
  // Flag value 4 is the Print flag of PDF annotations.
  m_pDict->SetAtInteger("F", 4);
}

CSG_SignatureF::CSG_SignatureF(CPDF_FormControl* pControl, CSG_Signatures* pOwner) : m_pOwner(pOwner) {
  m_pDict = pControl ? pControl->GetWidget() : nullptr;
  // The name is kept so that GetFullName can later notice a rename.
  if (pControl && pControl->GetField()) m_FullName = pControl->GetField()->GetFullName();
  // A value object is made here only if the field already has a "V" dictionary; GetOrCreateValue
  // makes one on demand for the others.
  if (m_pDict && m_pDict->GetDict("V")) m_pValue = std::make_unique<CSG_SignatureV>(this);
}

CSG_SignatureF::~CSG_SignatureF() {
  m_pValue.reset();
  // A dictionary that never became part of the document is still ours.
  if (m_pDict && !m_pDict->GetObjNum()) delete m_pDict;
}

IPDE_PEDocument* CSG_SignatureF::GetDocument() const { return m_pOwner ? m_pOwner->GetDocument() : nullptr; }

int CSG_SignatureF::IsUnsigned() const {
  CPDF_Dictionary* value = m_pValue ? m_pValue->GetDict() : nullptr;
  // Having a value object is not enough to count as signed: its dictionary must also pass
  // IsSignedValue.
  return value && IsSignedValue(*value) ? 0 : 1;
}

CSG_SignatureV* CSG_SignatureF::GetOrCreateValue() {
  if (!m_pValue) m_pValue = std::make_unique<CSG_SignatureV>(this);
  return m_pValue.get();
}

// Relies on the widget's "P" entry and gives -1 when it is missing, is not a reference or does not
// lead to a dictionary. The page's annotation list is not searched.
int CSG_SignatureF::GetPageIndex() const {
  CPDF_Document* doc = PdfDocOf(GetDocument());
  CPDF_Object* p = m_pDict ? m_pDict->GetElement("P") : nullptr;
  if (!doc || !p || !p->IsReference()) return -1;
  CPDF_Object* page = p->GetDirect();
  if (!page || !page->IsDictionary()) return -1;
  return doc->GetPageIndex(page->AsDictionary());
}

IPDE_PEPage* CSG_SignatureF::GetPage() const {
  IPDE_PEDocument* doc = GetDocument();
  const int index = GetPageIndex();
  IPDE_PEPage* page = doc && index >= 0 ? doc->GetPage(index) : nullptr;
  // The page is parsed before it is handed out, because callers go on to look up annotations on
  // it.
  if (page && !page->IsParsed()) page->ParsePage();
  return page;
}

CReader_Annot* CSG_SignatureF::GetAnnot() const {
  IPDE_PEPage* page = GetPage();
  return page ? page->GetAnnotByDict(m_pDict) : nullptr;
}

CPDF_FormControl* CSG_SignatureF::GetControl() const {
  CPDF_InterForm* form = m_pOwner ? m_pOwner->GetInterForm() : nullptr;
  return form ? form->GetControlByDict(m_pDict) : nullptr;
}

CPDF_FormField* CSG_SignatureF::GetFormField() const {
  CPDF_FormControl* control = GetControl();
  return control ? control->GetField() : nullptr;
}

void CSG_SignatureF::SetRect(const CFX_FloatRect& rect) {
  if (m_pDict) m_pDict->SetAtRect("Rect", rect);
}

void CSG_SignatureF::SetAppearanceStyle(const SigAppearanceStyle& style) {
  if (m_pStyle) m_pStyle->CopyFrom(style);
  else m_pStyle = style.Clone();
}

CFX_WideString CSG_SignatureF::GetFullName() {
  CPDF_FormField* field = GetFormField();
  const CFX_WideString name = field ? field->GetFullName() : CFX_WideString();
  if (name != m_FullName) {
    const bool renamed = !m_FullName.IsEmpty();
    // The new name is stored before the owner is told, so a call back into this method finds both
    // names equal and does not notify again. The first name learned is stored without a notice.
    m_FullName = name;
    if (renamed && m_pOwner) m_pOwner->OnFieldStatusChanged(this);
  }
  return name;
}

// Returns 0 when the page's "Annots" array refers to this widget, and 1 in all other cases,
// including a missing owner, control, object number or page.
int CSG_SignatureF::IsOnPage() const {
  CPDF_Document* doc = PdfDocOf(GetDocument());
  if (!m_pOwner || !m_pDict || !m_pDict->GetObjNum() || !GetControl() || !doc) return 1;
  const int index = GetPageIndex();
  CPDF_Dictionary* page = index >= 0 ? doc->GetPage(index) : nullptr;
  const CPDF_Array* annots = page ? page->GetArray("Annots") : nullptr;
  if (!page) return 1;
  for (DWORD i = 0; annots && i < annots->GetCount(); ++i) {
    const CPDF_Object* item = annots->GetElement(i);
    // Entries are matched by object number, so a dictionary written directly into the array does
    // not count as a match.
    if (item && item->IsReference() && item->AsReference()->GetRefObjNum() == m_pDict->GetObjNum()) return 0;
  }
  return 1;
}

// Sets or clears the read-only flag of the form's fields as the lock dictionary asks. With fields
// A and B and "Fields" holding A, "Include" makes A read-only and clears the flag on B, while
// "Exclude" does the reverse. "All" makes every field read-only and ignores the list.
void CSG_SignatureF::ApplyLock(CPDF_Dictionary* pLock) {
  CPDF_InterForm* form = m_pOwner ? m_pOwner->GetInterForm() : nullptr;
  if (!pLock || !form) return;
  const DWORD count = form->CountFields();
  auto setReadOnly = [](CPDF_FormField* field, bool readOnly) {
    CPDF_Dictionary* dict = field ? field->GetFieldDict() : nullptr;
    if (!dict) return;
    const int flags = dict->GetInteger("Ff");
    // Only the read-only bit changes; the field's other flags are kept.
    dict->SetAtInteger("Ff", readOnly ? flags | kFieldReadOnly : flags & ~kFieldReadOnly);
  };
  const CFX_ByteString action = pLock->GetString("Action");
  if (action == "All") {
    for (DWORD i = 0; i < count; ++i) setReadOnly(form->GetField(i), true);
  } else {
    const CPDF_Array* names = pLock->GetArray("Fields");
    // An unknown action or a missing list ends the call before any field or the signing mode has
    // changed.
    if (!names || (action != "Include" && action != "Exclude")) return;
    // Names are PDF text strings, compared as text (older single-byte
    // entries read as PDFDocEncoding).
    std::vector<CFX_WideString> listed;
    for (DWORD i = 0; i < names->GetCount(); ++i) listed.push_back(names->GetUnicodeText(i));
    auto isListed = [&listed](const CFX_WideString& name) {
      for (const CFX_WideString& item : listed)
        if (item == name) return true;
      return false;
    };
    const bool include = action == "Include";
    for (DWORD i = 0; i < count; ++i) {
      CPDF_FormField* field = form->GetField(i);
      if (!field) continue;
      const bool inList = isListed(field->GetFullName());
      setReadOnly(field, include ? inList : !inList);
    }
  }
  // Mode 5 is a request rather than a stored mode: SetMode keeps a mode of 1 to 4 that was already
  // chosen and otherwise stores 4.
  GetOrCreateValue()->SetMode(5);
}

// A "Lock" dictionary takes precedence, and the format script is looked at only without one. The
// result 1 means that one of the two was found, not that it changed anything.
int CSG_SignatureF::ApplyLockOrScript() {
  if (CPDF_Dictionary* lock = m_pDict ? m_pDict->GetDict("Lock") : nullptr) {
    ApplyLock(lock);
    return 1;
  }
  CPDF_Dictionary* aa = m_pDict ? m_pDict->GetDict("AA") : nullptr;
  CPDF_Dictionary* f = aa ? aa->GetDict("F") : nullptr;
  if (f && f->KeyExist("JS")) {
    RunFieldScript(f->GetUnicodeText("JS"));
    return 1;
  }
  return 0;
}

void CSG_SignatureF::RunFieldScript(const CFX_WideString& text) {
  // The document's script context runs field scripts; without one (scripts
  // off, or no runtime) nothing runs. The script runs as the field's format
  // event, the action the field's "AA" "F" names.
  IPDE_PEDocument* doc = GetDocument();
  IJS_Runtime* runtime = doc && !text.IsEmpty() ? doc->GetJSContext() : nullptr;
  if (!runtime) return;
  runtime->SetReaderDocument(doc);
  IJS_Context* context = runtime->NewContext();
  if (!context) return;
  CPDF_FormField* field = GetFormField();
  CFX_WideString value = field ? field->GetValue() : CFX_WideString();
  // The event is set up before the script runs, so the script runs as this field's format event.
  // The value is a local copy and is not written back to the field afterwards.
  context->OnFieldFormat(0, field, value, 1);
  CFX_WideString info;
  context->RunScriptAlt(text, info);
  runtime->ReleaseContext(context);
}

// Returns the field to its unsigned state. The order matters: the permission level is read from
// the value before the value goes, and the permissions are recomputed at the end, when the
// signature no longer counts.
void CSG_SignatureF::ClearSignature() {
  IPDE_PEDocument* doc = GetDocument();
  CPDF_Document* pdf = PdfDocOf(doc);
  if (!doc || !pdf || !m_pDict) return;
  const int level = m_pValue ? m_pValue->GetPermissionLevel() : 3;
  DWORD permissions = doc->GetPermissions();
  // Level 2 adds 0x20 and, with the bits below, 0x428 in all; level 3 adds just 0x408; other
  // levels add 0x528.
  if (level == 2) permissions |= 0x20;
  else if (level != 3) permissions |= 0x120;
  permissions |= 0x408;
  doc->SetPermissions(permissions);
  if (m_pValue) {
    m_pValue->RemoveValue();
    m_pValue.reset();
  }
  if (CPDF_Dictionary* ap = m_pDict->GetDict("AP")) {
    CPDF_Object* n = ap->GetElement("N");
    // The object number is taken before the entry is removed, since the reference that holds it
    // goes away with the entry.
    const DWORD objnum = n && n->IsReference() ? n->AsReference()->GetRefObjNum() : 0;
    ap->RemoveAt("N");
    if (objnum) pdf->DeleteIndirectObject(objnum);
    m_pDict->RemoveAt("AP");
  }
  m_pDict->RemoveAt("Lock");
  // For XFA fields the flags, the owner's notice and the repaint below are skipped.
  if (!m_bXFA) {
    if (CPDF_FormField* field = GetFormField()) {
      CPDF_Dictionary* dict = field->GetFieldDict();
      dict->SetAtInteger("Ff", dict->GetInteger("Ff") & ~kFieldReadOnly);
    }
    m_pDict->SetAtInteger("F", m_pDict->GetInteger("F") & ~kAnnotLocked);
    if (m_pOwner) m_pOwner->OnFieldStatusChanged(this);
    // The unsigned field's own look (border, fill) comes back, in every
    // view of its page.
    if (CReader_Annot* annot = GetAnnot()) {
      annot->ResetAppearance();
      IPDE_PEPage* page = annot->GetPage();
      if (page) page->UpdateAnnotInOtherViews(nullptr, annot);
      CFX_FloatRect rect = m_pDict->GetRect("Rect");
      rect.Normalize();
      sigfield::InvalidatePageRect(page, nullptr, rect, 1);
    }
  }
  // This field's own entry may still be in the owner's list, so it is left out; only signatures of
  // other fields count. They keep "SigFlags" at 3 (signatures exist, append only); without them it
  // drops to 1.
  bool anySigned = false;
  if (m_pOwner)
    for (int i = 0; i < m_pOwner->CountSigned(); ++i)
      anySigned = anySigned || m_pOwner->GetSigned(i)->field != m_pDict;
  CPDF_Dictionary* root = pdf->GetRoot();
  if (CPDF_Dictionary* form = root ? root->GetDict("AcroForm") : nullptr)
    form->SetAtInteger("SigFlags", anySigned ? 3 : 1);
  if (anySigned) {
    MarkLevel2Certification(doc);
  } else {
    // Without a signature the next save writes the file anew, so the
    // cleared signature's revision is gone from it; usage rights signed
    // into the catalog still need their revision kept.
    const CPDF_Dictionary* perms = root ? root->GetDict("Perms") : nullptr;
    if (!perms || !perms->GetDict("UR3")) doc->SetSaveFlags(0);
    doc->SetKeepPages(0);
  }
  doc->SetModified();
  if (m_pOwner) doc->SetPermissions(m_pOwner->ComputePermissions(doc->GetPermissions()));
}

void CSG_SignatureF::GoToField() {
  IPDE_PEPage* page = GetPage();
  CReader_Annot* annot = page ? page->GetAnnotByDict(m_pDict) : nullptr;
  if (!annot) return;
  // The old focus widget loses its focus frame, the field gets one: both
  // are repainted in the page's other views.
  CFX_FloatRect rect = m_pDict->GetRect("Rect");
  rect.Normalize();
  // The old focus widget must be read before SetFocusAnnot replaces it. One rectangle that spans
  // both widgets is then sent to the other views.
  CReader_Annot* focus = page->GetFocusAnnot();
  CPDF_Annot* focusPdf = focus && focus->GetType() == "Widget" ? focus->GetPDFAnnot() : nullptr;
  if (CPDF_Dictionary* focusDict = focusPdf ? focusPdf->GetAnnotDict() : nullptr) {
    CFX_FloatRect old = focusDict->GetRect("Rect");
    old.Normalize();
    rect.Union(old);
  }
  page->SetFocusAnnot(annot);
  PDE_FloatRectArray rects;
  rects.Add(rect);
  page->NotifyOtherViews(nullptr, rects);
  IPDE_PEDocument* doc = GetDocument();
  for (int i = 0; doc && i < doc->CountDocViews(); ++i)
    if (IPDE_DocView* view = doc->GetDocView(i)) view->ScrollToAnnot(annot);
}

int CSG_SignatureF::IsSignatureWidget(CReader_Annot* pAnnot) {
  return pAnnot && pAnnot->GetType() == "Widget" && pAnnot->GetKindName() == "Signature" ? 1 : 0;
}

// ---- CSG_SignatureV ------------------------------------------------------------------------

CSG_SignatureV::CSG_SignatureV(CSG_SignatureF* pField) : m_pField(pField) {
  // Uses the field's existing "V" dictionary if there is one. Otherwise it makes its own, which
  // stays owned by this object until it becomes an indirect object of the document.
  CPDF_Dictionary* field = pField ? pField->GetDict() : nullptr;
  m_pDict = field ? field->GetDict("V") : nullptr;
  if (!m_pDict) {
    m_pDict = new CPDF_Dictionary;
    m_bOwnDict = true;
    m_pDict->SetAtName("Type", "Sig");
    m_pDict->SetAtName("Filter", "Adobe.PPKLite");
    m_pDict->SetAtName("SubFilter", "adbe.pkcs7.detached");
    // Null entries stand in for the contents and the range until Sign sets their placeholders.
    m_pDict->SetAt("Contents", new CPDF_Null);
    m_pDict->SetAt("ByteRange", new CPDF_Null);
  }
}

CSG_SignatureV::~CSG_SignatureV() {
  // Takes this value out of the pending map, so that a save finishing later cannot call into a
  // destroyed object.
  for (auto it = PendingSigns().begin(); it != PendingSigns().end();)
    it = it->second == this ? PendingSigns().erase(it) : std::next(it);
  if (m_bOwnDict && m_pDict && !m_pDict->GetObjNum()) delete m_pDict;
}

CSG_Module* CSG_SignatureV::Module() const {
  IPDE_PEDocument* doc = m_pField ? m_pField->GetDocument() : nullptr;
  return doc ? CSG_Module::Get(doc->GetApp()) : nullptr;
}

void CSG_SignatureV::SetLastResult(DWORD result) {
  // Without a document there is no module, and the result is dropped.
  if (CSG_Module* module = Module()) module->SetLastSignResult(result);
}

// Takes its own reference to the certificate, so the caller keeps and releases its own. A null
// certificate clears the signer but leaves the "Name" entry as it was.
void CSG_SignatureV::SetSigner(platform::PCCERT_CONTEXT pCert, std::unique_ptr<CSG_CertStore> store) {
  SigSignParams* params = GetSignParams();
  platform::CertFreeCertificateContext(params->signer);
  params->signer = pCert ? platform::CertDuplicateCertificateContext(pCert) : nullptr;
  params->store = std::move(store);
  if (pCert) m_pDict->SetAtString("Name", GetCertDisplayName(pCert, 0));
}

// A null pointer removes the entry, while an empty text is still set.
void CSG_SignatureV::SetTextEntry(const char* key, const CFX_WideString* text) {
  if (text) m_pDict->SetAtString(key, *text);
  else m_pDict->RemoveAt(key);
}

void CSG_SignatureV::SetMode(int mode) {
  SigSignParams* params = GetSignParams();
  // Asking for mode 5 keeps a stored 2 as 2 but turns a stored 0 into 4.
  if (mode == 5) params->mode = params->mode >= 1 && params->mode <= 4 ? params->mode : 4;
  else params->mode = mode;
}

// The parameters are made on first use and destroyed after a successful patch, so a pointer from
// here must not be kept across a save that signs.
SigSignParams* CSG_SignatureV::GetSignParams() {
  if (!m_pParams) m_pParams = std::make_unique<SigSignParams>();
  return m_pParams.get();
}

int CSG_SignatureV::GetPermissionLevel() const { return m_pDict ? GetMDPPermission(*m_pDict) : 3; }

// Adds a FieldMDP transform to the value. Modes 2 and 3 name this field alone; the other modes
// cover all fields and, unless bSkipP is set, carry the mode as "P".
void CSG_SignatureV::AddFieldMDPReference(int mode, int bSkipP) {
  CPDF_Document* pdf = PdfDocOf(m_pField->GetDocument());
  if (!pdf) return;
  auto* ref = new CPDF_Dictionary;
  ref->SetAtName("Type", "SigRef");
  ref->SetAtName("TransformMethod", "FieldMDP");
  auto* params = new CPDF_Dictionary;
  if (mode != 2 && mode != 3) {
    params->SetAtName("Action", "All");
    if (GetSignParams()->mode != 5 && !bSkipP) params->SetAtInteger("P", mode);
  } else {
    params->SetAtName("Action", "Include");
    auto* fields = new CPDF_Array;
    fields->Add(new CPDF_String(PDF_EncodeText(m_pField->GetFullName())));
    params->SetAt("Fields", fields);
  }
  params->SetAtName("Type", "TransformParams");
  params->SetAtName("V", "1.2");
  const DWORD objnum = pdf->AddIndirectObject(params);
  ref->SetAtReference("TransformParams", pdf, objnum);
  // An existing array is extended, so the FieldMDP and DocMDP references of one signature end up
  // side by side.
  CPDF_Array* refs = m_pDict->GetArray("Reference");
  if (!refs) {
    refs = new CPDF_Array;
    m_pDict->SetAt("Reference", refs);
  }
  refs->Add(ref);
}

// Makes this signature the document's certification: it adds a DocMDP transform with the given
// permission and points the catalog's "Perms" at the value.
void CSG_SignatureV::AddDocMDPReference(int permission) {
  CPDF_Document* pdf = PdfDocOf(m_pField->GetDocument());
  if (!pdf) return;
  auto* ref = new CPDF_Dictionary;
  ref->SetAtName("Type", "SigRef");
  ref->SetAtName("TransformMethod", "DocMDP");
  auto* params = new CPDF_Dictionary;
  params->SetAtInteger("P", permission);
  params->SetAtName("Type", "TransformParams");
  params->SetAtName("V", "1.2");
  ref->SetAt("TransformParams", params);
  CPDF_Array* refs = m_pDict->GetArray("Reference");
  if (!refs) {
    refs = new CPDF_Array;
    m_pDict->SetAt("Reference", refs);
  }
  refs->Add(ref);
  // "Perms" refers to the value by object number, so the dictionary must be an indirect object
  // first. From then on the document owns it, and the destructor must not delete it.
  if (!m_pDict->GetObjNum()) {
    pdf->AddIndirectObject(m_pDict);
    m_bOwnDict = false;
  }
  auto* perms = new CPDF_Dictionary;
  perms->SetAtReference("DocMDP", pdf, m_pDict->GetObjNum());
  pdf->GetRoot()->SetAt("Perms", perms);
}

// With a document, a new dictionary becomes an indirect object and the entry a reference to it;
// without one, it is stored directly. An existing dictionary is returned as it is.
CPDF_Dictionary* CSG_SignatureV::GetOrCreateDict(CPDF_Dictionary* pDict, const char* key, CPDF_Document* pDoc) {
  if (!pDict) return nullptr;
  if (CPDF_Dictionary* found = pDict->GetDict(key)) return found;
  auto* made = new CPDF_Dictionary;
  if (pDoc) {
    const DWORD objnum = pDoc->AddIndirectObject(made);
    pDict->SetAtReference(key, pDoc, objnum);
  } else {
    pDict->SetAt(key, made);
  }
  return made;
}

CFX_WideString CSG_SignatureV::FormatSigningTime(IPDE_App* pApp, int bDisplay) {
  return GetSignDateText(pApp, bDisplay);
}

void CSG_SignatureV::RemoveValue() {
  CPDF_Document* pdf = PdfDocOf(m_pField->GetDocument());
  CPDF_Dictionary* field = m_pField->GetDict();
  if (field) field->RemoveAt("V");
  if (!pdf || !m_pDict) return;
  CPDF_Dictionary* root = pdf->GetRoot();
  CPDF_Dictionary* perms = root ? root->GetDict("Perms") : nullptr;
  // The catalog entry goes only if it leads to this very value, so another signature's
  // certification stays. An emptied "Perms" is removed as well.
  if (perms && perms->GetDict("DocMDP") == m_pDict) {
    perms->RemoveAt("DocMDP");
    if (perms->GetCount() == 0) root->RemoveAt("Perms");
  }
  if (const DWORD objnum = m_pDict->GetObjNum()) {
    // The pointer is cleared before the object is deleted, so the destructor does not touch a
    // freed dictionary.
    m_pDict = nullptr;
    pdf->DeleteIndirectObject(objnum);
  }
}

int CSG_SignatureV::AreCryptoPluginsPresent(IPDE_App* pApp) {
  CSG_CertStore probe(pApp);
  return probe.HasPlugins() ? 1 : 0;
}

int CSG_SignatureV::SignWithCryptoApi(const BYTE* pieces[], DWORD lengths[], DWORD count,
                                      platform::PCCERT_CONTEXT pCert, CFX_ByteString* hex) {
  platform::CRYPT_SIGN_MESSAGE_PARA para{};
  para.cbSize = sizeof para;
  para.dwMsgEncodingType = platform::X509_ASN_ENCODING | platform::PKCS_7_ASN_ENCODING;
  para.pSigningCert = pCert;
  para.HashAlgorithm.pszObjId = const_cast<char*>(platform::szOID_NIST_SHA256);
  // The signer's certificate is put into the signature message, so a reader can find it there.
  para.cMsgCert = 1;
  para.rgpMsgCert = &pCert;
  DWORD size = 0;
  // The first call, without an output buffer, only asks for the size. TRUE makes the signature
  // detached: the pieces are hashed in order as one message but not stored in it.
  if (!platform::CryptSignMessage(&para, TRUE, count, pieces, lengths, nullptr, &size) || !size) return 0;
  std::vector<BYTE> signature(size);
  // The second call writes the signature and sets size to the length really used, which can be
  // below the first answer; the hex text is made from that length.
  if (!platform::CryptSignMessage(&para, TRUE, count, pieces, lengths, signature.data(), &size)) return 0;
  *hex = HexEncode(signature.data(), size);
  return 1;
}

DWORD CSG_SignatureV::EstimateSignatureSize(platform::PCCERT_CONTEXT pCert) {
  // A detached signature's size does not depend on what it signs, so the
  // trial signs nothing and the document needs no copy.
  platform::CRYPT_SIGN_MESSAGE_PARA para{};
  para.cbSize = sizeof para;
  para.dwMsgEncodingType = platform::X509_ASN_ENCODING | platform::PKCS_7_ASN_ENCODING;
  para.pSigningCert = pCert;
  para.HashAlgorithm.pszObjId = const_cast<char*>(platform::szOID_NIST_SHA256);
  para.cMsgCert = 1;
  para.rgpMsgCert = &pCert;
  DWORD size = 0;
  if (!pCert || !platform::CryptSignMessage(&para, TRUE, 0, nullptr, nullptr, nullptr, &size) || !size)
    size = kDefaultSignatureSize;
  // Two hex digits for each byte, then doubled as a margin: a trial size of 1500 bytes reserves
  // 6000 digits, room for 3000 bytes.
  return 4 * size;
}

// Works on a copy and swaps it in only after the signature has been written, so the caller's
// buffer is unchanged on failure. Both outcomes set the module's last result, and success sets it
// to 0.
int CSG_SignatureV::PatchAndSign(std::string* buffer) {
  m_nPatched = 0;
  IPDE_PEDocument* doc = m_pField ? m_pField->GetDocument() : nullptr;
  SigSignParams* params = GetSignParams();
  if (!buffer || !doc || !m_pDict || !m_pDict->GetObjNum() || !params->signer || !params->reserve) {
    SetLastResult(kSignFailed);
    return 0;
  }
  // The saved file's own cross-reference gives the value object's offset.
  CPDF_Parser parser;
  CPDF_Document* pdf = doc->GetPDFDocument();
  // The saved file may be encrypted like its source, so the parser gets the document's own
  // password.
  if (CPDF_Parser* own = pdf ? pdf->GetParser() : nullptr) parser.SetPassword(own->GetPassword().c_str());
  if (CSG_Module::ParseDocumentAgain(doc, &parser, [&](CPDF_Parser* p) {
        return p->StartParse(reinterpret_cast<const BYTE*>(buffer->data()), buffer->size());
      }) != PDFPARSE_ERROR_SUCCESS) {
    SetLastResult(kSignFailed);
    return 0;
  }
  // The offset must be read while the parser is still open. A value of 0 or less is treated as not
  // found.
  const FX_FILESIZE offset = parser.GetObjectOffset(m_pDict->GetObjNum());
  parser.CloseParser();
  std::string patched = *buffer;
  SG_PatchPositions positions;
  if (offset <= 0 || !PatchByteRange(&patched, static_cast<size_t>(offset), params->reserve, &positions)) {
    SetLastResult(kSignFailed);
    return 0;
  }
  // The pieces are taken after the range has been written, because the range text is part of the
  // signed bytes. With c = 1000, e = 1010 and 1500 bytes, the lengths are 1000 and 490.
  const BYTE* pieces[2] = {reinterpret_cast<const BYTE*>(patched.data()),
                           reinterpret_cast<const BYTE*>(patched.data()) + positions.e};
  DWORD lengths[2] = {static_cast<DWORD>(positions.c), static_cast<DWORD>(patched.size() - positions.e)};
  CFX_ByteString hex;
  DWORD result = 0;
  CSG_Module* module = Module();
  if (CSG_ExternalSigner* signer = module ? module->GetExternalSigner() : nullptr) {
    // The external signer takes a single block, so the two pieces are joined without the gap
    // between them. A result of 0 without any signature bytes counts as a failure.
    std::string data(patched.data(), positions.c);
    data.append(patched, positions.e, std::string::npos);
    std::vector<BYTE> signature;
    result = static_cast<DWORD>(signer->Sign(params->signer, reinterpret_cast<const BYTE*>(data.data()),
                                             static_cast<DWORD>(data.size()), &signature));
    if (result == 0 && !signature.empty()) hex = HexEncode(signature.data(), static_cast<DWORD>(signature.size()));
    else if (result == 0) result = kSignFailed;
  } else if (!SignWithCryptoApi(pieces, lengths, 2, params->signer, &hex)) {
    result = platform::GetCryptoLastError();
    // A failed call that left no error code still needs a nonzero result, since 0 means success
    // from here on.
    if (!result) result = kSignFailed;
  }
  // A signature longer than the reserve is a failure: nothing past ">".
  if (result == 0 && !WriteSignatureHex(&patched, positions, params->reserve, hex)) result = kSignFailed;
  SetLastResult(result);
  if (result != 0) return 0;
  buffer->swap(patched);
  m_nPatched = 1;
  // The signing is done, so the certificate and the store are released. The owner is told last,
  // when the value already counts as patched.
  m_pParams.reset();
  if (CSG_Signatures* owner = m_pField->GetOwner()) owner->OnFieldStatusChanged(m_pField);
  return 1;
}

int CSG_SignatureV::PatchAndSignFile(const CFX_WideString& path) {
  const std::string target = path.UTF8Encode().c_str();
  std::string bytes;
  if (!ReadWholeFile(target, &bytes)) {
    m_nPatched = 0;
    SetLastResult(kSignFailed);
    return 0;
  }
  if (!PatchAndSign(&bytes)) return 0;
  // The patched bytes replace the file only once they are all written.
  std::unique_ptr<SiblingFileOutput> out = SiblingFileOutput::Create(target);
  if (!out || !out->WriteBlock(bytes.data(), bytes.size()) || !out->Finish() || !out->Commit()) {
    if (out) out->Discard();
    // PatchAndSign has already set this to 1, but the signed bytes did not reach the file, so the
    // success is taken back along with its result code.
    m_nPatched = 0;
    SetLastResult(kSignFailed);
    return 0;
  }
  return 1;
}

// Called by the save with the document and the written path; the map leads back to the value being
// signed. A document that is not pending gives 0.
int CSG_SignatureV::OnSavedFile(IPDE_PEDocument* pDoc, const CFX_WideString& path) {
  auto at = PendingSigns().find(pDoc);
  if (at == PendingSigns().end()) return 0;
  CSG_SignatureV* value = at->second;
  // The entry is removed before patching, so a second call for the same document cannot sign
  // again.
  PendingSigns().erase(at);
  return value->PatchAndSignFile(path);
}

// Prepares the field, the value and the catalog, saves to the target path and lets the save
// callback do the signing. It returns 1 only if the save succeeded and the patch went through.
int CSG_SignatureV::Sign(const CFX_WideString& targetPath) {
  IPDE_PEDocument* doc = m_pField ? m_pField->GetDocument() : nullptr;
  CPDF_Document* pdf = PdfDocOf(doc);
  CPDF_Dictionary* field = m_pField ? m_pField->GetDict() : nullptr;
  SigSignParams* params = GetSignParams();
  // -1 means the patch has not run. PatchAndSign changes it to 0 or 1, which the checks after the
  // save tell apart.
  m_nPatched = -1;
  if (!doc || !pdf || !field || !params->signer || targetPath.IsEmpty()) {
    SetLastResult(kSignFailed);
    return 0;
  }
  field->SetAtInteger("F", field->GetInteger("F") | kAnnotLocked);
  // The value needs an object number: "V" refers to it, and PatchAndSign looks up its offset in
  // the saved file by it.
  if (!m_pDict->GetObjNum()) {
    pdf->AddIndirectObject(m_pDict);
    m_bOwnDict = false;
  }
  CPDF_Object* v = field->GetElement("V");
  if (!v || !v->IsReference() || v->AsReference()->GetRefObjNum() != m_pDict->GetObjNum())
    field->SetAtReference("V", pdf, m_pDict->GetObjNum());
  // This must run before the mode is read, because a lock dictionary can raise the mode from 0 to
  // 4.
  m_pField->ApplyLockOrScript();
  const int mode = params->mode;
  // Modes 1 to 3 certify the document; 4 and above lock fields without certifying; 0 adds neither.
  // Mode 2, for example, gives a FieldMDP naming this field, a DocMDP with "P" 2 and, below, a
  // lock that includes this field.
  if (mode >= 1 && mode <= 3) {
    AddFieldMDPReference(mode, 0);
    AddDocMDPReference(mode);
  } else if (mode >= 4) {
    AddFieldMDPReference(1, 0);
  }
  if (mode > 0) {
    CPDF_Dictionary* lock = GetOrCreateDict(field, "Lock", pdf);
    lock->SetAtName("Type", "SigFieldLock");
    if (mode == 1 || mode >= 4) {
      lock->SetAtName("Action", "All");
      lock->SetAtInteger("P", 1);
      // A field list has no place next to "All", so one left in an existing lock is dropped.
      lock->RemoveAt("Fields");
    } else {
      lock->SetAtName("Action", "Include");
      CPDF_Array* fields = lock->GetArray("Fields");
      if (!fields) {
        fields = new CPDF_Array;
        lock->SetAt("Fields", fields);
      }
      fields->Add(new CPDF_String(PDF_EncodeText(m_pField->GetFullName())));
    }
  }
  m_pDict->SetAtString("M", FormatSigningTime(doc->GetApp(), 0));
  // The reserve is fixed before "Contents" is written and kept in the parameters, because
  // PatchByteRange expects exactly this many zeros between the parentheses.
  params->reserve = EstimateSignatureSize(params->signer);
  m_pDict->SetAt("Contents", new CPDF_String(CFX_ByteString(std::string(params->reserve, '0').c_str())));
  // A name of fixed width holds the place of the range, whose numbers are known only once the file
  // has been written.
  m_pDict->SetAtName("ByteRange", kByteRangePlaceholder);
  if (CPDF_Dictionary* root = pdf->GetRoot())
    if (CPDF_Dictionary* form = root->GetDict("AcroForm")) form->SetAtInteger("SigFlags", 3);
  doc->SetModified();
  // Save flags of 0 are what ClearSignature sets to have the file written anew. They are replaced
  // here, and other flags are kept.
  if (doc->GetSaveFlags() == 0) doc->SetSaveFlags(8);
  // The entry must be in place before the save starts, since OnSavedFile finds the value only
  // through it.
  PendingSigns()[doc] = this;
  int saved = 0;
  if (doc->IsUpdateMode()) {
    // Embedded documents have no container on this system: never reached.
    saved = 0;
  } else {
    // A successful patch destroys the parameters during this call, so params must not be used
    // after it.
    saved = doc->SaveAsEx(targetPath, reinterpret_cast<PDE_Value>(&CSG_SignatureV::OnSavedFile),
                          reinterpret_cast<PDE_Value>(this), 0, 1, 1);
  }
  // Removes an entry left by a save that failed before its callback; if the callback has already
  // taken it, this does nothing.
  PendingSigns().erase(doc);
  if (!saved) {
    // When the patch itself failed, a more exact code is already recorded and is kept.
    if (m_nPatched != 0) SetLastResult(kSignFailed);
    return 0;
  }
  return m_nPatched == 1 ? 1 : 0;
}
