#include "forms/CBF_FieldCreationService.h"

#include <vector>

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Widget.h"
#include "forms/widget_appearance.h"

namespace {

// Nested names are followed this deep at most.
constexpr int kMaxNameDepth = 32;

std::vector<CFX_WideString> SplitName(const CFX_WideString& name) {
  std::vector<CFX_WideString> parts;
  FX_STRSIZE start = 0;
  for (FX_STRSIZE i = 0; i <= name.GetLength(); ++i) {
    if (i == name.GetLength() || name[i] == u'.') {
      parts.push_back(name.Mid(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// The node named `part` among the kids, or null.
CPDF_Dictionary* FindNode(CPDF_Array* pKids, const CFX_WideString& part) {
  for (DWORD i = 0; pKids && i < pKids->GetCount(); ++i) {
    CPDF_Dictionary* pKid = pKids->GetDict(i);
    if (pKid && pKid->GetUnicodeText("T") == part)
      return pKid;
  }
  return nullptr;
}

CPDF_Dictionary* EnsureAcroForm(CPDF_Document* pDoc) {
  CPDF_Dictionary* pRoot = pDoc->GetRoot();
  CPDF_Dictionary* pForm = pRoot ? pRoot->GetDict("AcroForm") : nullptr;
  if (!pRoot)
    return nullptr;
  if (!pForm) {
    pForm = new CPDF_Dictionary;
    pDoc->AddIndirectObject(pForm);
    pRoot->SetAtReference("AcroForm", pDoc, pForm->GetObjNum());
  }
  if (!pForm->GetArray("Fields"))
    pForm->SetAt("Fields", new CPDF_Array);
  // The default appearance names a font of the form's resources.
  if (pForm->GetString("DA").IsEmpty())
    pForm->SetAtString("DA", CFX_ByteString("/Helv 0 Tf 0 g"));
  CPDF_InterForm form(pDoc, FALSE);
  if (!form.GetFormFont(CFX_ByteString("Helv"))) {
    CPDF_Font* pFont = CPDF_Font::AddStandardFont(pDoc, "Helvetica");
    CFX_ByteString tag("Helv");
    if (pFont)
      form.AddFormFont(pFont->GetFontDict(), tag);
  }
  return pForm;
}

// The editor's page with its annotations loaded, or null.
IPDE_PEPage* EditorPageOf(IPDE_PEDocument* pDoc, int nPageIndex) {
  IPDE_PEPage* pPage = pDoc->GetPage(nPageIndex);
  return pPage && pPage->GetPDFPage() ? pPage : nullptr;
}

}  // namespace

int CBF_FieldCreationService::CreateField(IPDE_PEDocument* pDoc, int nPageIndex, float left, float right,
                                          float bottom, float top, int nFieldType, int nRotation,
                                          const CFX_WideString& name, int nFlag) {
  (void)nFlag;
  CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
  if (!pPDFDoc || nPageIndex < 0 || nPageIndex >= pPDFDoc->GetPageCount() || nFieldType < 1 || nFieldType > 6)
    return 0;
  CFX_FloatRect rect(left, bottom, right, top);
  rect.Normalize();
  const std::vector<CFX_WideString> parts = SplitName(name);
  if (rect.IsEmpty() || name.IsEmpty() || parts.size() > static_cast<size_t>(kMaxNameDepth))
    return 0;
  for (const CFX_WideString& part : parts) {
    if (part.IsEmpty())
      return 0;
  }
  CPDF_Dictionary* pPage = pPDFDoc->GetPage(nPageIndex);
  CPDF_Dictionary* pAcroForm = pPage ? EnsureAcroForm(pPDFDoc) : nullptr;
  if (!pAcroForm)
    return 0;
  // The ancestors of a dotted name: found, or made as nodes without type.
  CPDF_Array* pKids = pAcroForm->GetArray("Fields");
  CPDF_Dictionary* pParent = nullptr;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    CPDF_Dictionary* pNode = FindNode(pKids, parts[i]);
    if (!pNode) {
      pNode = new CPDF_Dictionary;
      pNode->SetAtString("T", parts[i]);
      pPDFDoc->AddIndirectObject(pNode);
      if (pParent)
        pNode->SetAtReference("Parent", pPDFDoc, pParent->GetObjNum());
      pKids->AddReference(pPDFDoc, pNode->GetObjNum());
    } else if (pNode->KeyExist("FT")) {
      return 0;  // a field of that name stands in the way
    }
    pParent = pNode;
    if (!pNode->GetArray("Kids"))
      pNode->SetAt("Kids", new CPDF_Array);
    pKids = pNode->GetArray("Kids");
  }
  if (FindNode(pKids, parts.back()))
    return 0;  // the name is taken

  // The field and its widget are one dictionary.
  auto* pWidget = new CPDF_Dictionary;
  pWidget->SetAtName("Type", "Annot");
  pWidget->SetAtName("Subtype", "Widget");
  pWidget->SetAtRect("Rect", rect);
  pWidget->SetAtInteger("F", 4);
  pWidget->SetAtString("T", parts.back());
  pPDFDoc->AddIndirectObject(pWidget);
  pWidget->SetAtReference("P", pPDFDoc, pPage->GetObjNum());
  if (pParent)
    pWidget->SetAtReference("Parent", pPDFDoc, pParent->GetObjNum());
  auto* pMK = new CPDF_Dictionary;
  if (nRotation % 360 != 0)
    pMK->SetAtInteger("R", ((nRotation % 360) + 360) % 360);
  auto* pBorder = new CPDF_Array;
  pBorder->AddNumber(0);
  pMK->SetAt("BC", pBorder);
  switch (nFieldType) {
    case 1:
      pWidget->SetAtName("FT", "Btn");
      pWidget->SetAtInteger("Ff", 0x10000);
      break;
    case 2:
      pWidget->SetAtName("FT", "Btn");
      pWidget->SetAtName("V", "Off");
      pWidget->SetAtName("AS", "Off");
      pMK->SetAtString("CA", CFX_ByteString("4"));
      break;
    case 3:
      pWidget->SetAtName("FT", "Btn");
      pWidget->SetAtInteger("Ff", 0x8000 | 0x4000);
      pWidget->SetAtName("V", "Off");
      pWidget->SetAtName("AS", "Off");
      pMK->SetAtString("CA", CFX_ByteString("l"));
      break;
    case 4:
      pWidget->SetAtName("FT", "Ch");
      pWidget->SetAtInteger("Ff", 0x20000);
      break;
    case 5:
      pWidget->SetAtName("FT", "Ch");
      break;
    default:
      pWidget->SetAtName("FT", "Tx");
      break;
  }
  pWidget->SetAt("MK", pMK);
  pKids->AddReference(pPDFDoc, pWidget->GetObjNum());

  // A loaded page takes the widget through its annotation list (which adds
  // it to "Annots"); any other gets it in "Annots" directly.
  auto* pForm = dynamic_cast<CBF_InterForm*>(pDoc->GetFormHandler());
  IPDE_PEPage* pEditorPage = EditorPageOf(pDoc, nPageIndex);
  CBF_Widget* pObject = nullptr;
  if (pEditorPage && pForm) {
    pForm->GetInterForm()->AddControl(pWidget, pWidget);
    pObject = dynamic_cast<CBF_Widget*>(pEditorPage->AddAnnotFromDict(pWidget, -1));
  }
  if (!pObject) {
    CPDF_Array* pAnnots = pPage->GetArray("Annots");
    if (!pAnnots) {
      pAnnots = new CPDF_Array;
      pPage->SetAt("Annots", pAnnots);
    }
    bool bListed = false;
    for (DWORD i = 0; i < pAnnots->GetCount() && !bListed; ++i)
      bListed = pAnnots->GetDict(i) == pWidget;
    if (!bListed)
      pAnnots->AddReference(pPDFDoc, pWidget->GetObjNum());
  }
  if (pObject) {
    pObject->ResetAppearance(nullptr, 1);
  } else if (pForm) {
    pForm->LoadPageWidgets(pPage);
    WriteWidgetAppearanceOfKind(pForm->GetInterForm(), pForm->GetFormModule(), pPDFDoc, pEditorPage, pWidget,
                                nullptr, 0);
  } else {
    CPDF_InterForm form(pPDFDoc, FALSE);
    WriteWidgetAppearanceOfKind(&form, m_pModule, pPDFDoc, nullptr, pWidget, nullptr, 0);
  }
  pDoc->SetModified();
  return 1;
}
