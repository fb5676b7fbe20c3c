// The signed appearance of a signature field: the appearance preview of the
// field (its detail lines and, in graphic mode 1 or 2, the image or the
// signer's name in one half, all in Helvetica and the style's text colour)
// written into a new form XObject over the field's earlier appearance
// ("Fm0"), turned with the widget's rotation.

#include <memory>

#include "api/CReader_Annot.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "engine/pdf/CPDF_ContentGenerator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_Reference.h"
#include "engine/pdf/CPDF_Stream.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignatureF.h"
#include "security/sign/CSG_SignaturePreview.h"

int CSG_SignatureF::BuildAppearance(CSG_Module* pModule) {
  IPDE_PEDocument* doc = GetDocument();
  CPDF_Document* pdf = doc ? doc->GetPDFDocument() : nullptr;
  if (!pdf || !m_pDict) return 0;
  IPDE_DocView* view = doc->GetActiveDocView();
  IPDE_PageView* pageView = view ? view->GetPageView(GetPageIndex()) : nullptr;
  const CFX_FloatRect rect = m_pDict->GetRect("Rect");
  const float w = rect.Width(), h = rect.Height();
  if (w <= 0 || h <= 0) return 0;

  // Read before "N" goes: without "MK" "R" the old appearance's matrix
  // tells (the preview's box is turned the same way).
  const int rotation = m_bXFA ? 0 : GetWidgetRotation(m_pDict);
  // The style's colour goes into the default appearance, which the preview
  // of the field reads back. Made first, so that a preview that cannot be
  // made leaves the appearance as it was.
  if (m_pStyle)
    m_pDict->SetAtString("DA", CSG_SignaturePreview::SetDAFillColour(m_pDict->GetString("DA"), m_pStyle->textColor));
  std::unique_ptr<CSG_SignaturePreview> preview(CreatePreviewForField(this, pageView, doc, pModule));
  if (!preview) return 0;
  // The new appearance has no matrix: a turn its predecessor's matrix gave
  // goes into "MK" "R", where later previews and readers find it.
  if (rotation && !(m_pDict->GetDict("MK") && m_pDict->GetDict("MK")->KeyExist("R"))) {
    if (!m_pDict->GetDict("MK")) m_pDict->SetAt("MK", new CPDF_Dictionary);
    m_pDict->GetDict("MK")->SetAtInteger("R", rotation);
  }
  CPDF_Dictionary* ap = m_pDict->GetDict("AP");
  DWORD oldAppearance = 0;
  if (ap) {
    CPDF_Object* n = ap->GetElement("N");
    if (n && n->IsReference()) oldAppearance = n->AsReference()->GetRefObjNum();
    ap->RemoveAt("N");
  } else {
    ap = new CPDF_Dictionary;
    m_pDict->SetAt("AP", ap);
  }

  auto* dict = new CPDF_Dictionary;
  dict->SetAtName("Type", "XObject");
  dict->SetAtName("Subtype", "Form");
  dict->SetAtRect("BBox", CFX_FloatRect(0, 0, w, h));
  auto* resources = new CPDF_Dictionary;
  auto* xobjects = new CPDF_Dictionary;
  resources->SetAt("XObject", xobjects);
  dict->SetAt("Resources", resources);
  static const char kUnderneath[] = "q 1 0 0 1 0 0 cm /Fm0 Do Q";
  CPDF_Stream* oldStream = nullptr;
  if (oldAppearance)
    if (CPDF_Object* old = pdf->GetIndirectObject(oldAppearance)) oldStream = old->AsStream();
  // An appearance the field brought along (not the one its placement has
  // just drawn at this scale) is drawn again by the widget at the size the
  // signature is built at; that one goes underneath.
  CReader_Annot* annot = oldStream ? GetAnnot() : nullptr;
  if (oldStream && annot && doc->GetDocumentKind() != 1 && !m_bFreshAppearance) {
    oldStream->GetDict()->SetAtRect("BBox", CFX_FloatRect(0, 0, w, h));
    annot->ResetAppearance();
    CPDF_Object* n = ap->GetElement("N");
    if (n && n->IsReference()) {
      CPDF_Object* made = pdf->GetIndirectObject(n->AsReference()->GetRefObjNum());
      if (made && made->AsStream()) {
        oldAppearance = made->GetObjNum();
        oldStream = made->AsStream();
      }
    }
    ap->RemoveAt("N");
  }
  if (oldStream) xobjects->SetAtReference("Fm0", pdf, oldAppearance);
  auto* stream = oldStream ? new CPDF_Stream(reinterpret_cast<const BYTE*>(kUnderneath), sizeof kUnderneath - 1, dict)
                           : new CPDF_Stream(dict);
  const DWORD objnum = pdf->AddIndirectObject(stream);
  CPDF_Form form(pdf, nullptr, stream);
  form.ParseContent();

  CFX_Matrix matrix;
  switch (rotation) {
    case 90: matrix = CFX_Matrix(0, 1, -1, 0, w, 0); break;
    case 180: matrix = CFX_Matrix(-1, 0, 0, -1, w, h); break;
    case 270: matrix = CFX_Matrix(0, -1, 1, 0, 0, h); break;
    default: break;
  }
  if (!preview->DrawIntoForm(&form, pdf, matrix)) return 0;
  CPDF_ContentGenerator(&form).GenerateContent();
  ap->SetAtReference("N", pdf, objnum);
  m_pDict->SetAtString("DA", preview->ApplyTextColourToDA(m_pDict->GetString("DA")));
  doc->SetModified();
  return 1;
}
