// Placing signature fields into a document: the field tree, the page's
// widget annotation, a unique name, the rotation and the appearance a new
// field shows until it is signed.

#include <algorithm>
#include <cstdio>

#include "api/CReader_Annot.h"
#include "api/CReader_InterForm.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/core/fx_pdf_string.h"
#include "forms/CBF_InterForm.h"
#include "forms/field_tree.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignatureF.h"
#include "security/sign/signature_verify.h"

namespace {

// Bounds the walk up the "Parent" links, so that a chain that loops back on itself still ends.
constexpr int kMaxTreeDepth = 32;

// The localized base name; the fixed word steps in when there is no application or the string
// comes back empty.
CFX_WideString FieldBaseName(IPDE_App* pApp) {
  CFX_WideString text;
  if (pApp) pApp->LoadLangString(text, "Quillon", 20296);
  return text.IsEmpty() ? CFX_WideString(u"Signature") : text;
}

CFX_WideString NumberedName(const CFX_WideString& base, int n) {
  return base + u"_" + CFX_WideString::FromUTF8(std::to_string(n));
}

}  // namespace

CSG_Signatures::~CSG_Signatures() = default;

// Has a side effect: a document without an "AcroForm" gets one, with an empty "Fields", as an
// indirect object. PlaceFieldDict and DuplicateField read the root's "AcroForm" without a null
// test and depend on this call having come first.
CPDF_InterForm* CSG_Signatures::GetInterForm() {
  CPDF_Document* pdf = m_pDoc ? m_pDoc->GetPDFDocument() : nullptr;
  CPDF_Dictionary* root = pdf ? pdf->GetRoot() : nullptr;
  if (!root) return nullptr;
  if (!root->GetDict("AcroForm")) {
    auto* form = new CPDF_Dictionary;
    form->SetAt("Fields", new CPDF_Array);
    const DWORD objnum = pdf->AddIndirectObject(form);
    root->SetAtReference("AcroForm", pdf, objnum);
  }
  // The form handler's form is preferred, so that both sides work on the same controls. The
  // private one is made once, on first need, and kept in m_pOwnForm.
  if (CReader_InterForm* handler = m_pDoc->GetFormHandler())
    if (CPDF_InterForm* form = handler->GetInterForm()) return form;
  if (!m_pOwnForm) m_pOwnForm = std::make_unique<CPDF_InterForm>(pdf);
  return m_pOwnForm.get();
}

// Matches by pointer or by object number. Number 0 marks a direct object and is not compared, or
// two unrelated direct dictionaries would count as the same. `bFollow` also lets elements held
// directly in the array match, not just references.
int CSG_Signatures::ContainsRef(const CPDF_Array* pArray, const CPDF_Object* pObj, int bFollow) {
  if (!pArray || !pObj) return 0;
  for (DWORD i = pArray->GetCount(); i-- > 0;) {
    const CPDF_Object* item = pArray->GetElement(i);
    if (!item) continue;
    if (item->IsReference()) {
      const CPDF_Object* target = item->GetDirect();
      if (target && target->GetType() == pObj->GetType() &&
          (target == pObj || (pObj->GetObjNum() && target->GetObjNum() == pObj->GetObjNum())))
        return 1;
    } else if (bFollow && item->GetType() == pObj->GetType() &&
               (item == pObj || (pObj->GetObjNum() && item->GetObjNum() == pObj->GetObjNum()))) {
      return 1;
    }
  }
  return 0;
}

// Appends a number even when the base itself is free: "Signature" gives "Signature_0", or
// "Signature_1" when that is taken. A base that already ends in a number gets another one, so
// "Signature_0" gives "Signature_0_0".
CFX_WideString CSG_Signatures::MakeUniqueFieldName(const CFX_WideString* pBase) {
  const CFX_WideString base = pBase ? *pBase : CFX_WideString(u"Signature");
  CPDF_InterForm* form = GetInterForm();
  if (!form || form->CountFields() == 0) return NumberedName(base, 0);
  for (int n = 0;; ++n) {
    const CFX_WideString name = NumberedName(base, n);
    if (!form->GetFieldByFullName(name)) return name;
  }
}

CSG_SignatureF* CSG_Signatures::FindPlaced(const CPDF_Dictionary* pWidget) const {
  for (const auto& field : m_Placed)
    if (field->GetDict() == pWidget) return field.get();
  return nullptr;
}

// Brings the entries of m_Fields in line after a field was signed or cleared: the value is read
// again from the dictionary, and the earlier verification is dropped because it belonged to the
// old value. The monitor is told even when no entry matches.
void CSG_Signatures::OnFieldStatusChanged(CSG_SignatureF* pField) {
  if (!pField) return;
  for (const auto& entry : m_Fields) {
    if (entry->field != pField->GetDict()) continue;
    CPDF_Dictionary* value = entry->field->GetDict("V");
    entry->value = value && IsSignedValue(*value) ? value : nullptr;
    entry->verified = false;
    entry->result.reset();
  }
  if (m_pMonitor) m_pMonitor->OnStatusChanged(pField);
}

// Enters a widget into the document in a fixed order: name, page, form control, field tree, page
// annotation, then rotation and appearance. `pField` is the field dictionary when it differs from
// the widget; null means the widget is its own field. Returns null when a step fails.
CReader_Annot* CSG_Signatures::PlaceFieldDict(CPDF_Dictionary* pWidget, IPDE_PEPage* pPage, CPDF_Dictionary* pField,
                                              int bRename, int bPaste) {
  CPDF_InterForm* form = GetInterForm();
  CPDF_Document* pdf = m_pDoc ? m_pDoc->GetPDFDocument() : nullptr;
  if (!form || !pdf || !pWidget) return nullptr;
  CPDF_Dictionary* field = pField ? pField : pWidget;
  // Name.
  if (!field->KeyExist("T")) {
    const CFX_WideString base = FieldBaseName(m_pDoc->GetApp());
    CFX_WideString name = NumberedName(base, 0);
    // Tries _0, _1, _2 and so on until a name is free; a form without fields takes _0 at once.
    for (int n = 0; form->CountFields() && form->GetFieldByFullName(name); ++n) name = NumberedName(base, n + 1);
    field->SetAtString("T", name);
  } else {
    const CFX_WideString current = field->GetUnicodeText("T");
    // A name that is already in use is changed even without `bRename`; the current name serves as
    // the base of the new one.
    if (bRename || form->GetFieldByFullName(current)) field->SetAtString("T", MakeUniqueFieldName(&current));
  }
  // Page.
  IPDE_PEPage* page = pPage;
  if (page) {
    const int index = page->GetPageIndex();
    CPDF_Dictionary* pageDict = pdf->GetPage(index);
    // A dynamic XFA form lays out pages the engine document may not have;
    // the widget then gets a letter-sized engine page of its own.
    if (!pageDict && m_pDoc->GetDocumentKind() == 1 && index >= 0) {
      pageDict = pdf->CreateNewPage(index);
      if (pageDict) pageDict->SetAtRect("MediaBox", CFX_FloatRect(0, 0, 612, 792));
    }
    if (!pageDict) return nullptr;
    pWidget->SetAtReference("P", pdf, pageDict->GetObjNum());
  } else {
    // Without a page from the caller, the widget's own "P" entry must lead to a page of this
    // document, else nothing is placed.
    CPDF_Object* p = pWidget->GetElement("P");
    CPDF_Object* target = p ? p->GetDirect() : nullptr;
    const int index = target && target->IsDictionary() ? pdf->GetPageIndex(target->AsDictionary()) : -1;
    page = index >= 0 ? m_pDoc->GetPage(index) : nullptr;
    if (!page) return nullptr;
  }
  // The tree and the page refer to the widget by object number, so it needs one before the steps
  // below.
  if (!pWidget->GetObjNum()) pdf->AddIndirectObject(pWidget);
  CPDF_FormControl* control = form->AddControl(field, pWidget);
  if (!control) return nullptr;
  // The field tree up to the form's Fields.
  CPDF_Dictionary* node = pWidget;
  // Climbs from the widget to the topmost field and makes sure that each parent lists its child in
  // "Kids". Children already listed are left alone, so placing a widget again adds no second
  // reference. A widget without "Parent" ends the loop at once and is itself the top node.
  for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
    CPDF_Dictionary* parent = node->GetDict("Parent");
    if (!parent) break;
    CPDF_Array* kids = parent->GetArray("Kids");
    if (!kids) {
      kids = new CPDF_Array;
      parent->SetAt("Kids", kids);
    }
    if (!node->GetObjNum()) pdf->AddIndirectObject(node);
    if (!ContainsRef(kids, node, 1)) kids->AddReference(pdf, node->GetObjNum());
    node = parent;
  }
  CPDF_Dictionary* acroForm = pdf->GetRoot()->GetDict("AcroForm");
  CPDF_Array* fields = acroForm->GetArray("Fields");
  if (!fields) {
    fields = new CPDF_Array;
    acroForm->SetAt("Fields", fields);
  }
  if (!node->GetObjNum()) pdf->AddIndirectObject(node);
  // Just the top node belongs in "Fields"; the nodes below it are reached through "Kids".
  if (!ContainsRef(fields, node, 1)) fields->AddReference(pdf, node->GetObjNum());
  // Annotation.
  if (!page->IsParsed()) page->ParsePage();
  page->LoadAnnots();
  CReader_Annot* annot = bPaste ? page->AddAnnotDict(pWidget) : page->AddAnnotFromDict(pWidget, -1);
  if (!annot) {
    form->ReloadForm();
    return nullptr;
  }
  CPDF_Dictionary* pageDict = pdf->GetPage(page->GetPageIndex());
  if (bPaste) {
    // The name set by InsertField or InsertFieldCopy for the length of this call. When it is
    // empty, the pasted field keeps the name chosen above.
    if (!m_PendingName.IsEmpty()) {
      form->RenameControl(control, m_PendingName);
      pWidget->SetAtString("TM", m_PendingName);
    }
  } else {
    // A new field is turned by the page's rotation plus the view's quarter turns, so that it
    // stands upright as the user sees the page. A pasted field skips this and keeps the "MK" it
    // came with.
    CPDF_Object* rotate = pageDict ? pageDict->GetElementValue("Rotate") : nullptr;
    int rotation = rotate && rotate->IsNumber() ? rotate->GetInteger() : 0;
    IPDE_DocView* view = m_pDoc->GetActiveDocView();
    const int turns = view ? view->GetRotation() : 0;
    if (turns >= 1 && turns <= 3) rotation += 90 * turns;
    CPDF_Dictionary* mk = pWidget->GetDict("MK");
    if (!mk) {
      mk = new CPDF_Dictionary;
      pWidget->SetAt("MK", mk);
    }
    // Brings the sum into 0 to 359, also for negative values: 270 plus one quarter turn gives 360
    // and is stored as 0, while -90 is stored as 270.
    mk->SetAtInteger("R", ((rotation % 360) + 360) % 360);
  }
  // The placement appearance: the widget draws itself at a scale of at
  // least 200 by 150 (the stream keeps that box and is drawn scaled into
  // the widget).
  const CFX_FloatRect rect = pWidget->GetRect("Rect");
  const float w = rect.Width(), h = rect.Height();
  // An empty rectangle is skipped, as the scale divides by its width or height.
  if (w > 0 && h > 0) {
    // The side that is smaller relative to 200 by 150 sets the scale, and the proportions are
    // kept. A field of 100 by 50 compares 0.5 with 0.33, takes 150 / 50 = 3 and is drawn at 300 by
    // 150; one of 400 by 300 is drawn at half size.
    const float s = w / 200 < h / 150 ? 200 / w : 150 / h;
    pWidget->SetAtRect("Rect", CFX_FloatRect(rect.left, rect.bottom, rect.left + w * s, rect.bottom + h * s));
    annot->ResetAppearance();
    // The enlarged rectangle is there just for ResetAppearance; the real one must be back before
    // the other views are updated.
    pWidget->SetAtRect("Rect", rect);
    page->UpdateAnnotInOtherViews(nullptr, annot);
    // InsertField registers its field before placing it, so it is found here. A widget with no
    // entry in m_Placed yet goes without the mark.
    if (CSG_SignatureF* placed = FindPlaced(pWidget)) placed->SetFreshAppearance(1);
  }
  return annot;
}

// On success this object owns `pField`; on null the caller still owns it and must release it.
CReader_Annot* CSG_Signatures::InsertField(CSG_SignatureF* pField, IPDE_PEPage* pPage, int bRename, int bPaste,
                                           const CFX_WideString& pendingName) {
  if (!pField) return nullptr;
  m_PendingName = pendingName;
  std::unique_ptr<CSG_SignatureF> owned(pField);
  pField->SetOwner(this);
  // Registered before the placement, because PlaceFieldDict looks the field up through FindPlaced.
  m_Placed.push_back(std::move(owned));
  CReader_Annot* annot = PlaceFieldDict(pField->GetDict(), pPage, nullptr, bRename, bPaste);
  m_PendingName.Empty();
  if (!annot) {
    // The caller keeps a field that could not be placed.
    m_Placed.back().release();
    // The pointer was released first, so removing the entry does not delete the caller's field.
    // The last entry is still this field, since PlaceFieldDict adds none to m_Placed.
    m_Placed.pop_back();
    pField->SetOwner(nullptr);
    return nullptr;
  }
  m_pDoc->SetModified();
  // Called for its effect: it reads the final name into the field's cached full name.
  pField->GetFullName();
  return annot;
}

// Keeps one CSG_SignatureF per widget: a second call for the same widget returns the first object.
// The pointer is borrowed, m_Placed owns it.
CSG_SignatureF* CSG_Signatures::AddFieldFromControl(CPDF_FormControl* pControl) {
  if (!pControl) return nullptr;
  if (CSG_SignatureF* placed = FindPlaced(pControl->GetWidget())) return placed;
  m_Placed.push_back(std::make_unique<CSG_SignatureF>(pControl, this));
  if (m_pDoc && m_pDoc->GetDocumentKind() == 1) m_Placed.back()->SetXFA(1);
  return m_Placed.back().get();
}

// Takes a bare widget dictionary instead of a field object. The object is made afterwards, from
// the control that the placement entered in the form.
CSG_SignatureF* CSG_Signatures::InsertFieldCopy(CPDF_Dictionary* pWidget, IPDE_PEPage* pPage, CPDF_Dictionary* pField,
                                                int bRename, int bPaste, const CFX_WideString& pendingName) {
  m_PendingName = pendingName;
  CReader_Annot* annot = PlaceFieldDict(pWidget, pPage, pField, bRename, bPaste);
  m_PendingName.Empty();
  CPDF_InterForm* form = GetInterForm();
  return annot && form ? AddFieldFromControl(form->GetControlByDict(pWidget)) : nullptr;
}

// Puts a copy of the widget on the same page at `rect`. When `name` belongs to an existing field,
// the copy becomes one more widget of it; otherwise it becomes a new field with that name.
CSG_SignatureF* CSG_Signatures::DuplicateField(CReader_Annot* pAnnot, const CFX_FloatRect& rect,
                                               const CFX_WideString& name) {
  CPDF_Annot* source = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  CPDF_Dictionary* from = source ? source->GetAnnotDict() : nullptr;
  IPDE_PEPage* page = pAnnot ? pAnnot->GetPage() : nullptr;
  CPDF_InterForm* form = GetInterForm();
  CPDF_Document* pdf = m_pDoc ? m_pDoc->GetPDFDocument() : nullptr;
  if (!from || !page || !form || !pdf || name.IsEmpty()) return nullptr;
  auto* widget = new CPDF_Dictionary;
  for (const CFX_ByteString& key : from->GetKeys()) {
    // These three depend on the place and the name of the copy and are set anew below; every other
    // entry is cloned.
    if (key == "T" || key == "Rect" || key == "Parent") continue;
    if (CPDF_Object* value = from->GetElement(key)) widget->SetAt(key, value->Clone());
  }
  widget->SetAtRect("Rect", rect);
  CPDF_Dictionary* fieldDict = widget;
  if (CPDF_FormField* existing = form->GetFieldByFullName(name)) {
    fieldDict = existing->GetFieldDict();
    // Type and value are inherited from the parent field, so the widget must not carry its own
    // copies.
    widget->RemoveAt("FT");
    widget->RemoveAt("V");
    widget->SetAtReference("Parent", pdf, fieldDict->GetObjNum());
  } else {
    widget->SetAtString("T", name);
  }
  // Gives the widget the object number that the references in "Kids" or "Fields" need.
  pdf->AddIndirectObject(widget);
  CPDF_FormControl* control = form->AddControl(fieldDict, widget);
  if (!control) return nullptr;
  if (fieldDict != widget) {
    CPDF_Array* kids = fieldDict->GetArray("Kids");
    if (!kids) {
      kids = new CPDF_Array;
      fieldDict->SetAt("Kids", kids);
    }
    // No search for an earlier entry is needed, as the widget has just been created.
    kids->AddReference(pdf, widget->GetObjNum());
  } else if (CPDF_Array* fields = pdf->GetRoot()->GetDict("AcroForm")->GetArray("Fields")) {
    fields->AddReference(pdf, widget->GetObjNum());
  }
  if (!page->AddAnnotFromDict(widget, -1)) return nullptr;
  return AddFieldFromControl(control);
}

// Finds the field object of a widget or makes it on first request. Null when the form has no
// control for the widget, or when neither the field nor the widget has the type "Sig".
CSG_SignatureF* CSG_Signatures::FindSignatureOfDict(CPDF_Dictionary* pWidget) {
  if (!pWidget) return nullptr;
  if (CSG_SignatureF* placed = FindPlaced(pWidget)) return placed;
  CPDF_InterForm* form = GetInterForm();
  CPDF_FormControl* control = form ? form->GetControlByDict(pWidget) : nullptr;
  if (!control || !control->GetField() || control->GetField()->GetFieldDict()->GetString("FT") != "Sig") {
    // A signature widget whose field has the type on the widget itself.
    if (!control || pWidget->GetString("FT") != "Sig") return nullptr;
  }
  return AddFieldFromControl(control);
}

// Hands ownership to the caller and leaves the document untouched; null when the field is not in
// m_Placed. The loop returns right after the erase, which invalidates its iterator.
std::unique_ptr<CSG_SignatureF> CSG_Signatures::DetachField(CSG_SignatureF* pField) {
  for (auto at = m_Placed.begin(); at != m_Placed.end(); ++at) {
    if (at->get() != pField) continue;
    std::unique_ptr<CSG_SignatureF> out = std::move(*at);
    m_Placed.erase(at);
    return out;
  }
  return nullptr;
}

// Takes the field out of the page, the field tree and the lists, and returns the object, which the
// caller then owns. The widget dictionary is still read after the detach, through the returned
// object.
std::unique_ptr<CSG_SignatureF> CSG_Signatures::RemoveField(CSG_SignatureF* pField) {
  std::unique_ptr<CSG_SignatureF> owned = DetachField(pField);
  if (!owned) return nullptr;
  CPDF_Dictionary* widget = owned->GetDict();
  CPDF_Document* pdf = m_pDoc ? m_pDoc->GetPDFDocument() : nullptr;
  // The widget leaves its page first (the page releases its annotation).
  if (IPDE_PEPage* page = owned->GetPage()) {
    if (CReader_Annot* annot = page->GetAnnotByDict(widget)) page->DeleteAnnot(annot);
  }
  if (pdf && widget) {
    // Goes through every page, so that references to the widget on pages other than its own
    // disappear too.
    for (int i = 0; i < pdf->GetPageCount(); ++i)
      if (CPDF_Dictionary* pageDict = pdf->GetPage(i)) RemoveFieldRef(pageDict->GetArray("Annots"), widget);
    CPDF_Dictionary* parent = widget->GetDict("Parent");
    CPDF_Dictionary* acroForm = pdf->GetRoot() ? pdf->GetRoot()->GetDict("AcroForm") : nullptr;
    // "Fields" is searched just when the parent's "Kids" did not hold the widget, which is the
    // case for a top-level field.
    if (!(parent && RemoveFieldRef(parent->GetArray("Kids"), widget)) && acroForm)
      RemoveFieldRef(acroForm->GetArray("Fields"), widget);
  }
  if (auto* forms = dynamic_cast<CBF_InterForm*>(m_pDoc ? m_pDoc->GetFormHandler() : nullptr)) {
    // The forms module's widget map names controls of the old tree.
    forms->ReloadFields();
  } else if (m_pOwnForm) {
    m_pOwnForm->ReloadForm();
  }
  for (auto at = m_Fields.begin(); at != m_Fields.end();)
    at = (*at)->field == widget ? m_Fields.erase(at) : at + 1;
  // Without signature fields the form no longer says it has signatures.
  CPDF_Dictionary* acroForm = pdf && pdf->GetRoot() ? pdf->GetRoot()->GetDict("AcroForm") : nullptr;
  // Both lists must be empty: m_Fields has lost its entries for this widget just above, and
  // m_Placed lost the field in DetachField.
  if (acroForm && m_Fields.empty() && m_Placed.empty()) acroForm->RemoveAt("SigFlags");
  // The object keeps its owner although m_Placed no longer holds it.
  owned->SetOwner(this);
  if (m_pDoc) m_pDoc->SetModified();
  return owned;
}


// Returns 0 when the move fails, with no reload and no rename notice. After a move the form is
// reloaded first, so that OnFieldRenamed reads the name from the new tree.
int CSG_Signatures::SetFieldFullName(CPDF_Dictionary* pWidget, const CFX_WideString& fullName) {
  CPDF_Document* pdf = m_pDoc ? m_pDoc->GetPDFDocument() : nullptr;
  CPDF_InterForm* form = GetInterForm();
  if (!MoveFieldToFullName(pdf, form, pWidget, fullName)) return 0;
  if (auto* forms = dynamic_cast<CBF_InterForm*>(m_pDoc->GetFormHandler())) forms->ReloadFields();
  else if (m_pOwnForm) m_pOwnForm->ReloadForm();
  OnFieldRenamed(pWidget);
  return 1;
}

// GetFullName is called to refresh the cached name of a placed field. The document counts as
// modified even when the widget has no field object.
void CSG_Signatures::OnFieldRenamed(CPDF_Dictionary* pWidget) {
  if (CSG_SignatureF* placed = FindPlaced(pWidget)) placed->GetFullName();
  if (m_pDoc) m_pDoc->SetModified();
}
